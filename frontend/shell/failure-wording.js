// Plain words for the download failures users meet most, read from the host's own text, which
// stays available under Technical details. The shell's rows and the catalog pages both use it.
import { fill } from './format.js';

const FAILURE_PATTERNS = [
  ['verification', /SHA-256 verification failed/i],
  ['proxy', /proxy server asked for a sign-in/i],
  ['missing', /downloaded file is missing/i],
  ['interrupted', /app closed before the download finished/i],
  ['resolve', /(?:Could not|Couldn't) resolve (?:host|proxy)(?: name)?(?::\s*([^\s;,]+))?/i],
  ['timeout', /timed out|Timeout was reached/i],
  ['reset', /Connection reset|Recv failure|transfer closed with|Connection died|Empty reply|Failure when receiving|Send failure/i],
  ['connect', /Failed to connect|Couldn't connect|Connection refused|No route to host|Network is unreachable/i],
  ['certificate', /SSL|certificate|TLS/i],
  ['http', /returned HTTP (\d{3})/i],
  ['disk', /No space left|Disk full|not enough (?:free )?space|disk is almost full/i]
];

// An HTTP status in the words of what it means for the download: the file is not there (asking
// again cannot help), the server is in trouble or busy (later may help), or it said no.
function httpKind(code) {
  if (code === '404' || code === '410') return 'gone';
  if (code === '429' || code.startsWith('5')) return 'server';
  return 'http';
}

// { kind, host, code, raw }: kind is one of the pattern names ("http" split into "gone", "server"
// and "http"), "other" for an unknown text and empty when there is no text at all.
export function describeFailure(error) {
  const raw = String(error ?? '');
  for (const [kind, pattern] of FAILURE_PATTERNS) {
    const match = raw.match(pattern);
    if (!match) continue;
    if (kind === 'http') return { kind: httpKind(match[1]), host: '', code: match[1], raw };
    return { kind, host: kind === 'resolve' ? match[1] || '' : '', code: '', raw };
  }
  return { kind: raw ? 'other' : '', host: '', code: '', raw };
}

const FAILURE_KEYS = {
  verification: 'failedVerification', interrupted: 'failureInterrupted', timeout: 'failureTimeout', reset: 'failureReset',
  connect: 'failureConnect', certificate: 'failureCertificate', http: 'failureHttp', gone: 'failureGone',
  server: 'failureServer', disk: 'failureDisk', proxy: 'failureProxy'
};

// One line saying why in the labels' language, or empty when the text fits no known case.
export function failureReason(failure, labels) {
  if (failure.kind === 'resolve') return failure.host ? fill(labels.failureResolve, { host: failure.host }) : labels.failureConnect;
  const key = FAILURE_KEYS[failure.kind];
  return key ? fill(labels[key], { code: failure.code }) : '';
}

const NEXT_STEP_KEYS = {
  resolve: 'nextConnection', connect: 'nextConnection', timeout: 'nextTryAgain', reset: 'nextTryAgain',
  interrupted: 'nextTryAgain', http: 'nextLater', server: 'nextLater', gone: 'nextNewCatalog',
  certificate: 'nextCertificate', disk: 'nextDisk', verification: 'nextVerification', missing: 'nextDownloadAgain',
  proxy: 'nextProxy', other: 'nextDetails'
};

// What the user can do about it, as one sentence; empty when there is no failure.
export function failureNextStep(failure, labels) {
  const key = NEXT_STEP_KEYS[failure.kind];
  return key ? labels[key] : '';
}

// The reason and the next step as one text, for a toast or a page's status line.
export function withNextStep(line, failure, labels) {
  const next = failureNextStep(failure, labels);
  return next && line ? fill(labels.withNextStep, { status: line, next }) : line || next;
}

// Asking the same server for the same file again cannot help: it said the file is not there.
export function retryCannotHelp(item) {
  return item.state === 'failed' && describeFailure(item.error).kind === 'gone';
}

// Nothing is left to continue from: the file failed its digest or went away outside the app.
export function mustStartOver(item) {
  if (item.state !== 'failed') return false;
  const kind = describeFailure(item.error).kind;
  return kind === 'verification' || kind === 'missing';
}

// The one way on from a stopped or failed download, named the same wherever it is offered:
// Continue after a stop, Try again after a failure, Download again when nothing is left to
// continue from, and nothing when the server said the file is not there.
export function retryAction(item) {
  if (item.state === 'canceled') return 'continue';
  if (item.state !== 'failed' || retryCannotHelp(item)) return null;
  return mustStartOver(item) ? 'downloadAgain' : 'tryAgain';
}

// Plain words for the download failures users meet most, read from the host's own text, which
// stays available under Technical details. The shell's rows and the catalog pages both use it.
import { fill } from './format.js';

const FAILURE_PATTERNS = [
  ['verification', /SHA-256 verification failed/i],
  ['missing', /downloaded file is missing/i],
  ['interrupted', /app closed before the download finished/i],
  ['resolve', /(?:Could not|Couldn't) resolve (?:host|proxy)(?: name)?(?::\s*([^\s;,]+))?/i],
  ['timeout', /timed out|Timeout was reached/i],
  ['reset', /Connection reset|Recv failure|transfer closed with|Connection died|Empty reply|Failure when receiving|Send failure/i],
  ['connect', /Failed to connect|Couldn't connect|Connection refused|No route to host|Network is unreachable/i],
  ['certificate', /SSL|certificate|TLS/i],
  ['http', /returned HTTP (\d{3})/i],
  ['disk', /No space left|Disk full|not enough space/i]
];

// { kind, host, code, raw }: kind is one of the pattern names, "other" for an unknown text and
// empty when there is no text at all.
export function describeFailure(error) {
  const raw = String(error ?? '');
  for (const [kind, pattern] of FAILURE_PATTERNS) {
    const match = raw.match(pattern);
    if (match) return { kind, host: kind === 'resolve' ? match[1] || '' : '', code: kind === 'http' ? match[1] : '', raw };
  }
  return { kind: raw ? 'other' : '', host: '', code: '', raw };
}

const FAILURE_KEYS = {
  verification: 'failedVerification', interrupted: 'failureInterrupted', timeout: 'failureTimeout', reset: 'failureReset',
  connect: 'failureConnect', certificate: 'failureCertificate', http: 'failureHttp', disk: 'failureDisk'
};

// One line saying why in the labels' language, or empty when the text fits no known case.
export function failureReason(failure, labels) {
  if (failure.kind === 'resolve') return failure.host ? fill(labels.failureResolve, { host: failure.host }) : labels.failureConnect;
  const key = FAILURE_KEYS[failure.kind];
  return key ? fill(labels[key], { code: failure.code }) : '';
}

// Nothing is left to continue from: the file failed its digest or went away outside the app.
export function mustStartOver(item) {
  if (item.state !== 'failed') return false;
  const kind = describeFailure(item.error).kind;
  return kind === 'verification' || kind === 'missing';
}

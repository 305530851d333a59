// What one download record says in the Downloads view: its status line, its progress bar's
// limits, whether it is still running and what is left of its file, and its transfer speed.
// Plain functions of the record and the UI language, so that node can check them.
import { downloadLabels } from './download-labels.js';
import { describeFailure, failureReason, mustStartOver } from './failure-wording.js';
import { fill, formatBytes, formatDuration } from './format.js';
import { isWaitingToRetry, retryText } from './retry-wording.js';

export const ACTIVE_STATES = ['queued', 'downloading', 'verifying', 'stopping'];
export const STOPPABLE_STATES = ['queued', 'downloading', 'verifying'];

export function isActive(item) {
  return ACTIVE_STATES.includes(item.state);
}

// A failed or stopped download keeps its partial file, except when the file failed its digest:
// the host deleted that one.
export function hasLocalFile(item) {
  if (item.state === 'ready') return true;
  if (item.state === 'failed' || item.state === 'canceled') return !mustStartOver(item) && Number(item.bytes) > 0;
  return true;
}

export function receivedText(item, locale) {
  const total = Number(item.totalBytes);
  return total ? `${formatBytes(item.bytes, locale)} / ${formatBytes(total, locale)}` : formatBytes(item.bytes, locale);
}

export function stateText(item, locale = 'en', now = Date.now()) {
  const labels = downloadLabels(locale);
  if (isWaitingToRetry(item)) return retryText(item, labels, now);
  switch (item.state) {
    case 'ready': return labels.verified;
    case 'failed': {
      const failure = describeFailure(item.error);
      if (failure.kind === 'verification') return labels.failedVerification;
      if (failure.kind === 'missing') return labels.packageMissing;
      const reason = failureReason(failure, labels);
      // The language's own colon: "下载失败：…".
      const line = reason ? fill(labels.failedBecause, { reason }) : labels.failed;
      return Number(item.bytes) ? `${line} · ${receivedText(item, locale)}` : line;
    }
    case 'canceled': return Number(item.bytes) ? `${labels.stopped} · ${receivedText(item, locale)}` : labels.stopped;
    case 'stopping': return labels.stopping;
    case 'verifying': return labels.verifying;
    case 'downloading': {
      let line = `${labels.downloading} · ${formatBytes(item.bytes, locale)}`;
      const total = Number(item.totalBytes);
      if (total) {
        const percent = Math.min(100, Math.round((Number(item.bytes) || 0) / total * 100));
        line += ` / ${formatBytes(total, locale)} · ${percent}%`;
      }
      return line;
    }
    default: return labels.queued;
  }
}

// A download of unknown size has nothing to measure against: its bar runs without a value
// (null) rather than standing full as if it had finished.
export function progressLimits(item) {
  if (item.state === 'downloading' && !Number(item.totalBytes)) return { max: 1, value: null };
  // The bytes were thrown away; a full bar would say otherwise.
  if (mustStartOver(item)) return { max: 1, value: 0 };
  const max = Number(item.totalBytes) || Number(item.bytes) || 1;
  return { max, value: item.state === 'ready' ? max : Number(item.bytes) || 0 };
}

const RATE_HALF_LIFE_MS = 3000;
const RATE_SETTLE_MS = 2000;
const RATE_STEP_MS = 500;
const LONGEST_ESTIMATE_S = 100 * 3600;

// Transfer speed per download id, learned from successive lists and smoothed so that one burst
// or stall does not swing it.
export class TransferRates {
  constructor() {
    this.rates = new Map();
    this.turn = 0;
  }

  observe(records, now) {
    this.turn += 1;
    let seen = 0;
    for (const item of records) {
      if (item.state !== 'downloading') continue;
      const id = String(item.id);
      const bytes = Number(item.bytes) || 0;
      let rate = this.rates.get(id);
      // A first sight, or a transfer that started over, begins a new measure.
      if (!rate || bytes < rate.bytes) {
        rate = { since: now, time: now, bytes, speed: null };
      } else if (now - rate.time >= RATE_STEP_MS) {
        const elapsed = now - rate.time;
        const sample = (bytes - rate.bytes) * 1000 / elapsed;
        const weight = 1 - Math.pow(0.5, elapsed / RATE_HALF_LIFE_MS);
        rate.speed = rate.speed === null ? sample : rate.speed + weight * (sample - rate.speed);
        rate.time = now;
        rate.bytes = bytes;
      }
      if (rate.turn !== this.turn) seen += 1;
      rate.turn = this.turn;
      this.rates.set(id, rate);
    }
    // Forget downloads that have finished, stopped or gone.
    if (this.rates.size > seen) {
      for (const [id, rate] of this.rates) if (rate.turn !== this.turn) this.rates.delete(id);
    }
  }

  // "2.4 MB/s · 23 sec left" once enough has been seen; the time left only when the total is
  // known. The text changes only with a new measure, so most renderings write nothing.
  text(item, locale, timeLeft) {
    if (item.state !== 'downloading') return '';
    const rate = this.rates.get(String(item.id));
    if (!rate || rate.speed === null || rate.time - rate.since < RATE_SETTLE_MS) return '';
    const key = `${rate.time} ${locale}`;
    if (rate.textKey !== key) {
      rate.text = describeRate(rate.speed, item, locale, timeLeft);
      rate.textKey = key;
    }
    return rate.text;
  }
}

function describeRate(measured, item, locale, timeLeft) {
  const speed = Math.max(0, measured);
  const parts = [`${formatBytes(speed, locale)}/s`];
  const remaining = (Number(item.totalBytes) || 0) - (Number(item.bytes) || 0);
  if (Number(item.totalBytes) && remaining > 0 && speed > 0) {
    const seconds = remaining / speed;
    if (seconds < LONGEST_ESTIMATE_S) parts.push(fill(timeLeft, { time: formatDuration(seconds, locale) }));
  }
  return parts.join(' · ');
}

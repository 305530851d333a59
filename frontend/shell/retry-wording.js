// What a download waiting to try again says, for the shell's rows and the product page.
import { fill } from './format.js';

// A run that lost its connection or found the server busy waits before it tries again: how long
// is left, counted down from the host's time for the next try ("Trying again in 8 s (2 of 5)").
export function isWaitingToRetry(item) {
  return Boolean(item.retry) && (item.state === 'queued' || item.state === 'downloading');
}

// A machine without any network: one notice says so, and each waiting row only that it waits.
export function isWaitingForNetwork(item) {
  return isWaitingToRetry(item) && item.retry.reason === 'offline';
}

export function retryText(item, labels, now = Date.now()) {
  const { attempt, of, at, reason } = item.retry;
  if (reason === 'offline') return labels.retryOffline;
  const seconds = Math.ceil((Number(at) - now) / 1000);
  if (!(seconds > 0)) return fill(labels.retryNow, { attempt, of });
  return fill(reason === 'server' ? labels.retryServer : labels.retryConnection, { seconds, attempt, of });
}

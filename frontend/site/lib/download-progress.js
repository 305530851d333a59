// What the download control shows for the program's download and install of this product: the
// shell reports each download's state with its bytes and failure, and which version is installed.
// Pure, so that every state can be checked without a page.

import { versionLabel } from './catalog.js';
import { describeFailure, failureReason, withNextStep } from '../../shell/failure-wording.js';
import { fill } from '../../shell/format.js';
import { isWaitingToRetry, retryText } from '../../shell/retry-wording.js';

const ACTIVE = ['queued', 'downloading', 'verifying', 'stopping'];

export const fillLabel = fill;

export function formatSize(value) {
  const bytes = Number(value) || 0;
  if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(1)} GB`;
  if (bytes >= 1e6) return `${(bytes / 1e6).toFixed(1)} MB`;
  return `${Math.round(bytes / 1e3)} KB`;
}

const sameVersion = (a, b) => String(a ?? '').replace(/^[vV]/, '') === String(b ?? '').replace(/^[vV]/, '');

// The host's text is read as the shell reads it; a message that carries only the shell's reading
// of the failure still counts.
function failureOf(download) {
  const failure = describeFailure(download.error);
  if (failure.kind || !download.failure) return failure;
  return { kind: download.failure, host: download.failureHost ?? '', code: '', raw: '' };
}

// A record of another version than the one listed says nothing about the package offered here,
// unless it is still running.
function relevantDownload(download, version) {
  if (!download || typeof download.state !== 'string') return null;
  if (ACTIVE.includes(download.state)) return download;
  if (download.version && version && !sameVersion(download.version, version)) return null;
  return download;
}

// Answers null when nothing the program reported changes the plain download button. Otherwise:
// { state, label, icon, action ('none', 'install', 'retry', 'download' or 'open-folder'), disabled, status,
// statusKind ('progress', 'info' or 'error'), meter: { value, max } or null (indeterminate
// when value is null), uninstall: the label of a second button, for an installed product,
// stop: the label of a second button, for a running download }.
// A waiting run also has `countdown: true`: its label changes each second.
export function progressView({ download = null, installed = null, version = '', labels, now = Date.now() }) {
  const current = relevantDownload(download, version);
  const upToDate = installed && !installed.latestVersion;
  const base = { icon: 'download', disabled: false, status: '', statusKind: 'info', meter: null };
  if (current && ACTIVE.includes(current.state)) {
    const bytes = Number(current.bytes) || 0;
    const total = Number(current.totalBytes) || 0;
    // Stop beside the busy button while the transfer can still be stopped.
    const view = { ...base, state: current.state, action: 'none', disabled: true, statusKind: 'progress', stop: current.state === 'stopping' ? '' : labels.pageStop };
    if (isWaitingToRetry(current) && Number.isFinite(Number(current.retry.at))) {
      const status = total ? fillLabel(labels.receivedOf, { received: formatSize(bytes), total: formatSize(total) }) : '';
      return { ...view, label: retryText(current, labels, now), status, countdown: true, meter: { value: total ? Math.min(bytes, total) : null, max: total || 1 } };
    }
    switch (current.state) {
      case 'queued':
        return { ...view, label: labels.pageQueued, meter: { value: null, max: 1 } };
      case 'downloading': {
        const percent = total ? Math.min(100, Math.floor((bytes / total) * 100)) : null;
        return {
          ...view,
          label: percent === null ? labels.pageDownloading : fillLabel(labels.downloadingPercent, { percent }),
          status: total ? fillLabel(labels.receivedOf, { received: formatSize(bytes), total: formatSize(total) }) : formatSize(bytes),
          meter: { value: total ? Math.min(bytes, total) : null, max: total || 1 },
        };
      }
      case 'verifying':
        return { ...view, label: labels.pageVerifying, status: labels.verifyingHint, meter: { value: null, max: 1 } };
      default:
        return { ...view, label: labels.stopping };
    }
  }
  if (upToDate) {
    // Installed and current: what is left to do is open its folder or uninstall it.
    return {
      ...base, state: 'installed', action: 'open-folder', icon: 'folder', label: labels.openAppFolder,
      status: fillLabel(labels.installedVersion, { version: versionLabel(installed.version) }), uninstall: labels.uninstall,
    };
  }
  if (current?.state === 'ready') {
    return { ...base, state: 'ready', action: 'install', icon: 'package-check', label: labels.install, status: labels.pageVerified };
  }
  if (current?.state === 'failed') {
    const failure = failureOf(current);
    const failed = { ...base, state: 'failed', action: 'retry', statusKind: 'error' };
    if (failure.kind === 'verification') {
      return { ...failed, label: labels.downloadAgain, status: withNextStep(labels.failedVerification, failure, labels) };
    }
    if (failure.kind === 'missing') return { ...failed, label: labels.downloadAgain, status: labels.packageMissing };
    const reason = failureReason(failure, labels);
    const status = withNextStep(reason ? fillLabel(labels.failedBecause, { reason }) : labels.failed, failure, labels);
    // The server said the file is not there: asking again cannot help, so nothing is offered.
    if (failure.kind === 'gone') return { ...failed, action: 'none', disabled: true, label: labels.notAvailable, status };
    return { ...failed, label: labels.tryAgain, status };
  }
  if (current?.state === 'canceled') {
    return { ...base, state: 'canceled', action: 'retry', label: labels.continue, status: fillLabel(labels.pageStopped, { received: formatSize(current.bytes) }) };
  }
  if (installed?.latestVersion) {
    // An older version is installed: its update, and its uninstall beside it.
    return {
      ...base, state: 'update', action: 'download', label: fillLabel(labels.updateTo, { version: versionLabel(installed.latestVersion) }),
      status: fillLabel(labels.installedVersion, { version: versionLabel(installed.version) }), uninstall: labels.uninstall,
    };
  }
  return null;
}

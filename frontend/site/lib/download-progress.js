// What the download control shows for the program's download and install of this product: the
// shell reports each download's state with its bytes and failure, and which version is installed.
// Pure, so that every state can be checked without a page.

import { versionLabel } from './catalog.js';

const ACTIVE = ['queued', 'downloading', 'verifying', 'stopping'];

const FAILURE_LABELS = {
  interrupted: 'failureInterrupted', timeout: 'failureTimeout', reset: 'failureReset', connect: 'failureConnect',
  certificate: 'failureCertificate', http: 'failureHttp', disk: 'failureDisk',
};

export function fillLabel(template, values) {
  return String(template).replace(/\{(\w+)\}/g, (whole, key) => (key in values ? String(values[key]) : whole));
}

export function formatSize(value) {
  const bytes = Number(value) || 0;
  if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(1)} GB`;
  if (bytes >= 1e6) return `${(bytes / 1e6).toFixed(1)} MB`;
  return `${Math.round(bytes / 1e3)} KB`;
}

const sameVersion = (a, b) => String(a ?? '').replace(/^[vV]/, '') === String(b ?? '').replace(/^[vV]/, '');

function failureReason(download, labels) {
  if (download.failure === 'resolve') {
    return download.failureHost ? fillLabel(labels.failureResolve, { host: download.failureHost }) : labels.failureConnect;
  }
  const key = FAILURE_LABELS[download.failure];
  if (!key) return '';
  const code = /HTTP (\d{3})/.exec(download.error ?? '')?.[1] ?? '';
  return fillLabel(labels[key], { code });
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
// { state, label, icon, action ('none', 'install', 'retry' or 'download'), disabled, status,
// statusKind ('progress', 'info' or 'error'), meter: { value, max } or null (indeterminate
// when value is null) }.
export function progressView({ download = null, installed = null, version = '', labels }) {
  const current = relevantDownload(download, version);
  const upToDate = installed && !installed.latestVersion;
  const base = { icon: 'download', disabled: false, status: '', statusKind: 'info', meter: null };
  if (current && ACTIVE.includes(current.state)) {
    const bytes = Number(current.bytes) || 0;
    const total = Number(current.totalBytes) || 0;
    const view = { ...base, state: current.state, action: 'none', disabled: true, statusKind: 'progress' };
    switch (current.state) {
      case 'queued':
        return { ...view, label: labels.queued, meter: { value: null, max: 1 } };
      case 'downloading': {
        const percent = total ? Math.min(100, Math.floor((bytes / total) * 100)) : null;
        return {
          ...view,
          label: percent === null ? labels.downloading : fillLabel(labels.downloadingPercent, { percent }),
          status: total ? fillLabel(labels.receivedOf, { received: formatSize(bytes), total: formatSize(total) }) : formatSize(bytes),
          meter: { value: total ? Math.min(bytes, total) : null, max: total || 1 },
        };
      }
      case 'verifying':
        return { ...view, label: labels.verifying, status: labels.verifyingHint, meter: { value: null, max: 1 } };
      default:
        return { ...view, label: labels.stopping };
    }
  }
  if (upToDate) {
    return { ...base, state: 'installed', action: 'none', disabled: true, icon: 'package-check', label: fillLabel(labels.installedVersion, { version: versionLabel(installed.version) }) };
  }
  if (current?.state === 'ready') {
    return { ...base, state: 'ready', action: 'install', icon: 'package-check', label: labels.install, status: labels.verified };
  }
  if (current?.state === 'failed') {
    if (current.failure === 'verification') {
      return { ...base, state: 'failed', action: 'retry', label: labels.downloadAgain, status: labels.failedVerification, statusKind: 'error' };
    }
    if (current.failure === 'missing') {
      return { ...base, state: 'failed', action: 'retry', label: labels.downloadAgain, status: labels.packageMissing, statusKind: 'error' };
    }
    const reason = failureReason(current, labels);
    return { ...base, state: 'failed', action: 'retry', label: labels.retry, status: reason ? fillLabel(labels.failedBecause, { reason }) : labels.failed, statusKind: 'error' };
  }
  if (current?.state === 'canceled') {
    return { ...base, state: 'canceled', action: 'retry', label: labels.continueDownload, status: fillLabel(labels.stopped, { received: formatSize(current.bytes) }) };
  }
  if (installed?.latestVersion) {
    return { ...base, state: 'update', action: 'download', label: fillLabel(labels.updateTo, { version: versionLabel(installed.latestVersion) }), status: fillLabel(labels.installedVersion, { version: versionLabel(installed.version) }) };
  }
  return null;
}

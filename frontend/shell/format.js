// How the shell writes sizes, versions, platforms, dates and durations. Plain functions of their
// arguments and the UI language, so that node can check them.
import { compareVersions } from './version-order.js';

const PLATFORM_LABELS = { macos: 'macOS', android: 'Android' };

export function platformLabel(value) {
  return PLATFORM_LABELS[value] || 'Windows';
}

// Catalog versions are often written with their own leading "v"; "vv3.5.2" would be wrong.
export function versionLabel(version) {
  const text = String(version ?? '');
  return /^[vV]/.test(text) ? text : `v${text}`;
}

// Texts with {name}-style slots; a slot without a value stays as written.
export function fill(template, values) {
  return String(template).replace(/\{(\w+)\}/g, (whole, key) => (key in values ? String(values[key]) : whole));
}

// Sizes with one decimal in the UI language's digits and separators ("2.5 MB", "2,5 MB").
const sizeFormats = new Map();
export function formatBytes(value, locale = 'en') {
  const bytes = Number(value);
  if (!bytes) return '0 B';
  if (!sizeFormats.has(locale)) {
    sizeFormats.set(locale, new Intl.NumberFormat(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false }));
  }
  const format = sizeFormats.get(locale);
  if (bytes >= 1000000) return `${format.format(Math.round(bytes / 100000) / 10)} MB`;
  return `${format.format(Math.round(bytes / 100) / 10)} KB`;
}

const unitFormats = new Map();
function formatUnit(value, unit, locale) {
  const key = `${locale} ${unit}`;
  if (!unitFormats.has(key)) {
    unitFormats.set(key, new Intl.NumberFormat(locale, { style: 'unit', unit, unitDisplay: 'short', maximumFractionDigits: 0 }));
  }
  return unitFormats.get(key).format(value);
}

export function formatDuration(seconds, locale = 'en') {
  if (seconds < 60) return formatUnit(Math.max(1, Math.ceil(seconds)), 'second', locale);
  const minutes = Math.ceil(seconds / 60);
  if (minutes < 60) return formatUnit(minutes, 'minute', locale);
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest ? `${formatUnit(hours, 'hour', locale)} ${formatUnit(rest, 'minute', locale)}` : formatUnit(hours, 'hour', locale);
}

// Install records carry seconds since 1970 as digits, or a date-time text; anything else is no date.
function recordedInstant(value) {
  const raw = String(value ?? '');
  const date = /^\d+$/.test(raw) ? new Date(Number(raw) * 1000) : new Date(raw);
  return Number.isNaN(date.getTime()) ? null : date;
}

export function recordedDate(value, locale = 'en') {
  const date = recordedInstant(value);
  return date ? date.toLocaleDateString(locale) : '';
}

export function recordedTime(value, locale = 'en') {
  const date = recordedInstant(value);
  return date ? date.toLocaleString(locale) : '';
}

// Version texts as users read them, one order for the shell, the pages and the host.
export { compareVersions };

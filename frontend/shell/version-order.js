// Versions compared as people mean them, so an installed version equal to the catalog's is never
// offered as an update again: numeric parts ("1.10" after "1.9"), dates written as versions
// ("2024-01-15"), a leading "v" ignored, missing parts zero ("8.6" equals "8.6.0"), build
// metadata after "+" ignored, and a pre-release ("2.0-beta.2") before its release. The shell and
// the catalog pages import it; the host's catalog/version_order.cpp follows the same steps, and
// tests/catalog/version-order-cases.json holds the cases all must answer alike.

function parseVersion(text) {
  let rest = String(text ?? '').trim().replace(/^[vV](?=\d)/, '');
  const core = /^\d+(?:[._-]\d+)*/.exec(rest)?.[0];
  if (core === undefined) return null;
  const numbers = core.split(/[._-]/).map((part) => BigInt(part));
  rest = rest.slice(core.length);
  const plus = rest.indexOf('+');
  if (plus !== -1) rest = rest.slice(0, plus);
  const tag = rest.replace(/^[-._ ]+/, '').toLowerCase();
  return { numbers, pre: tag === '' ? null : tag.match(/\d+|[a-z]+/g) ?? [] };
}

function compareNumbers(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Numbers before words, as in semantic versioning.
function compareIdentifiers(a, b) {
  const aNumeric = /^\d/.test(a);
  const bNumeric = /^\d/.test(b);
  if (aNumeric && bNumeric) return compareNumbers(BigInt(a), BigInt(b));
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// A release (null) after any of its pre-releases; a shorter tag before a longer one it begins.
function comparePreRelease(a, b) {
  if (a === null || b === null) return a === b ? 0 : a === null ? 1 : -1;
  for (let i = 0; i < Math.max(a.length, b.length); i += 1) {
    if (a[i] === undefined || b[i] === undefined) return a[i] === undefined ? -1 : 1;
    const order = compareIdentifiers(a[i], b[i]);
    if (order !== 0) return order;
  }
  return 0;
}

// -1, 0 or 1 as `a` is older than, the same as or newer than `b`; null when either has no
// number to compare ("latest", "").
export function compareVersions(a, b) {
  const left = parseVersion(a);
  const right = parseVersion(b);
  if (!left || !right) return null;
  for (let i = 0; i < Math.max(left.numbers.length, right.numbers.length); i += 1) {
    const order = compareNumbers(left.numbers[i] ?? 0n, right.numbers[i] ?? 0n);
    if (order !== 0) return order;
  }
  return comparePreRelease(left.pre, right.pre);
}

// True only when `available` is certainly newer than `installed`: no update is offered on a
// version that cannot be read.
export function isNewerVersion(available, installed) {
  return compareVersions(available, installed) === 1;
}

// Small helpers the shell's actions and views share about the host's answers.
export function storeSessionPlatform(value) {
  try {
    window.sessionStorage.setItem('quillmere.platform', value);
  } catch (_) {
    // Without session storage the site falls back to its own platform choice.
  }
}

export function ignoreFailure() {}

// String-aware: a host refusal is a string; a thrown error carries its message.
export function errorText(error, fallback) {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof error.message === 'string') return error.message;
  return fallback;
}

export function operationError(error) {
  return errorText(error, '');
}

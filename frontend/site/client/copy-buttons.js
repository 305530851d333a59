// Copy buttons beside package digests: the text goes to the clipboard and the button says so.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // A frame without clipboard access: copy through a selection instead.
    const field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.append(field);
    field.select();
    const copied = document.execCommand('copy');
    field.remove();
    return copied;
  }
}

export function bindCopyButtons(root = document) {
  for (const button of root.querySelectorAll('button[data-copy]')) {
    const label = button.textContent;
    let timer = null;
    button.addEventListener('click', async () => {
      if (!(await copyText(button.dataset.copy))) return;
      button.textContent = button.dataset.copiedLabel || label;
      button.classList.add('copied');
      clearTimeout(timer);
      timer = setTimeout(() => {
        button.textContent = label;
        button.classList.remove('copied');
      }, 2000);
    });
  }
}

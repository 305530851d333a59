// A lasting notice under the top bar: it stays through navigation, unlike the toast. One element
// per id, made on first use and removed when there is nothing to say.
export function showLastingNotice(id, role, text) {
  let notice = document.getElementById(id);
  if (text === null) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) {
    notice = document.createElement('p');
    notice.id = id;
    notice.className = 'catalog-notice';
    notice.setAttribute('role', role);
    placeUnderTopBar(notice);
  }
  notice.textContent = text;
}

export function placeUnderTopBar(notice) {
  const topbar = document.querySelector('.topbar');
  if (topbar) topbar.after(notice);
  else document.body.prepend(notice);
}

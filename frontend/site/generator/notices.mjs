// The self-contained licence table of the edition's repository listings.
import { html, safeHref } from './html.mjs';
import { SUPPORT_EMAIL } from './strings.mjs';
import { siteIconSvg } from './images.mjs';

// The page stands alone (it is also opened from disk), so its icon travels inside it.
const ICON_HREF = `data:image/svg+xml,${encodeURIComponent(siteIconSvg().trim())}`;

const STYLE = `
body{margin:0;font:15px/1.5 "Segoe UI",system-ui,-apple-system,Helvetica,Arial,sans-serif;color:#1d2333;background:#f6f7fb}
header,main,footer{max-width:1040px;margin:0 auto;padding:24px}
h1{font-size:28px;margin:8px 0}
.count{color:#4a5268;font-weight:600}
table{width:100%;border-collapse:collapse;background:#fff;border-radius:12px;overflow:hidden;box-shadow:0 1px 3px rgba(20,30,60,.08)}
th,td{text-align:left;padding:10px 14px;border-bottom:1px solid #e5e8f0;vertical-align:top}
th{background:#eef1f8;font-size:13px;text-transform:uppercase;letter-spacing:.04em;color:#3c4459}
a{color:#2447b8}
td a{overflow-wrap:anywhere}
td:nth-child(3){white-space:nowrap}
footer{color:#4a5268}
@media (max-width:760px){header,main,footer{padding:16px}h1{font-size:24px}table{font-size:14px}th,td{padding:8px}th{font-size:12px;letter-spacing:.02em}}`;

export function noticesPage(products) {
  const listings = products.filter((p) => p.source?.kind === 'github');
  return `<!doctype html>
${html`<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Open Source Notices</title>
<link rel="icon" href="${ICON_HREF}" type="image/svg+xml">
<style>${STYLE}</style>
</head>
<body>
<header>
<h1>Open Source Notices</h1>
<p>License information for GitHub software included in this edition. License details are attributed to each upstream repository.</p>
<p class="count">${listings.length} software listings</p>
</header>
<main>
<table>
<thead><tr><th scope="col">Software</th><th scope="col">License</th><th scope="col">Collected</th><th scope="col">License evidence</th></tr></thead>
<tbody>
${listings.map((p) => {
  const s = p.source;
  const repo = safeHref(s.repositoryUrl);
  const evidence = safeHref(s.licenseUrl);
  return html`<tr><td>${p.name}${repo ? html` — <a href="${repo}" rel="noopener noreferrer">Repository</a>` : ''}</td><td>${s.licenseName} (${s.license})</td><td>${String(s.licenseCollectedAt ?? '').slice(0, 10)}</td><td>${evidence ? html`<a href="${evidence}" rel="noopener noreferrer">${evidence}</a>` : ''}</td></tr>\n`;
})}
</tbody>
</table>
</main>
<footer><p>Questions about these notices: <a href="mailto:${SUPPORT_EMAIL}">${SUPPORT_EMAIL}</a></p></footer>
</body>
</html>`}
`;
}

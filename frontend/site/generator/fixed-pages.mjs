// Pages whose content does not come from the listings: membership, the desktop program's
// download page, the legal pages and the page-not-found page.
import { html } from './html.mjs';
import { page, pageUrl, siteUrl } from './layout.mjs';
import { SUPPORT_EMAIL } from './strings.mjs';

export const DESKTOP_INSTALLER = 'downloads/Quillmere-Setup-x64.exe';

const TEXT = {
  en: {
    membership: {
      title: 'Membership',
      lead: 'Membership adds a few listings from our own and our partner’s products to the free catalog.',
      items: [
        ['Member listings', 'Products marked as part of the membership offer, shown as previews until membership opens.'],
        ['Early releases', 'Access to new versions of our own products before they reach the public catalog.'],
        ['Priority support', 'Answers from the people who review the catalog.'],
      ],
      notice: 'Accounts, membership and checkout are not connected yet. Nothing on this page can charge you or create an account.',
    },
    desktop: {
      title: 'Quillmere for the desktop',
      lead: 'The desktop program browses this catalog, downloads packages over HTTPS from their publishers, checks every file against its SHA-256 digest and keeps a record of what you installed.',
      windows: 'Windows', windowsText: 'For 64-bit Windows 10 and 11.', windowsLink: 'Download the Windows installer',
      macos: 'macOS', macosText: 'A macOS edition is planned. Until then, the catalog works in any browser.',
    },
    privacy: {
      title: 'Privacy policy',
      paragraphs: [
        'This catalog is a static site. It sets no cookies, runs no analytics and sends nothing about you to anyone.',
        'Inside the desktop program, the site keeps three values in the window’s session storage: that it runs inside the program, which platform you chose and which kind of processor your computer has. They are gone when the window closes.',
        'Packages are downloaded from their publishers’ servers. Those servers see your address as they would for any download.',
      ],
    },
    terms: {
      title: 'Terms of use',
      paragraphs: [
        'The applications listed here belong to their publishers and are offered under their own licences, which each product page names.',
        'We review each listing before it appears and verify each package against its recorded digest, but the software itself comes without warranty from us.',
        'Membership, accounts and payment are not offered yet; no terms for them apply.',
      ],
    },
    publishers: {
      title: 'Publisher policy',
      paragraphs: [
        'A listing names its publisher, its licence or other basis for redistribution, and for every package the address, the allowed hosts and the SHA-256 digest of the file.',
        'We write descriptions ourselves and generate the images from each listing’s name and colour; we do not copy artwork.',
        'Publishers who want a listing corrected or removed can write to us at the address below.',
      ],
    },
    notFound: { title: 'Page not found', text: 'This page does not exist. The software directory lists everything in the catalog.', link: 'Go to the software directory' },
    contact: 'Contact',
  },
  zh: {
    membership: {
      title: '会员',
      lead: '会员计划在免费目录之外加入少量我们自己和合作伙伴的产品。',
      items: [
        ['会员应用', '标记为会员内容的产品，在会员开放前仅作预览。'],
        ['抢先版本', '在公开目录之前获得我们自己产品的新版本。'],
        ['优先支持', '由审核目录的团队直接答复。'],
      ],
      notice: '账户、会员和结账服务尚未接入。本页不会收费，也不会创建账户。',
    },
    desktop: {
      title: 'Quillmere 桌面版',
      lead: '桌面程序可浏览本目录，通过 HTTPS 从发布者处下载安装包，核对每个文件的 SHA-256 摘要，并记录您安装的软件。',
      windows: 'Windows', windowsText: '适用于 64 位 Windows 10 和 11。', windowsLink: '下载 Windows 安装程序',
      macos: 'macOS', macosText: 'macOS 版正在计划中。在此之前，可在任何浏览器中使用本目录。',
    },
    privacy: {
      title: '隐私政策',
      paragraphs: [
        '本目录是静态网站，不设置 Cookie，不做统计分析，也不向任何人发送您的信息。',
        '在桌面程序中，网站会在窗口的会话存储中保存三个值：它在程序中运行、您选择的平台，以及您电脑的处理器类型。窗口关闭后即被清除。',
        '安装包从发布者的服务器下载，这些服务器会像任何下载一样看到您的地址。',
      ],
    },
    terms: {
      title: '使用条款',
      paragraphs: [
        '此处列出的应用归其发布者所有，并按各自的许可证提供，每个产品页面都注明了许可证。',
        '每个应用在上架前都经过审核，每个安装包都按记录的摘要核对，但软件本身不附带我们的任何担保。',
        '会员、账户和付款尚未提供，相关条款不适用。',
      ],
    },
    publishers: {
      title: '发布者政策',
      paragraphs: [
        '每个条目注明其发布者、许可证或其他再分发依据，并为每个安装包记录地址、允许的主机和文件的 SHA-256 摘要。',
        '介绍文字由我们撰写，图片根据条目的名称和颜色生成，不复制任何美术作品。',
        '希望更正或删除条目的发布者可以通过下方地址联系我们。',
      ],
    },
    notFound: { title: '页面不存在', text: '此页面不存在。软件目录列出了目录中的全部内容。', link: '前往软件目录' },
    contact: '联系',
  },
};

function legalPage(ctx, locale, key, route) {
  const t = TEXT[locale][key];
  const body = html`<article class="prose page-head">
  <h1>${t.title}</h1>
  ${t.paragraphs.map((p) => html`<p>${p}</p>`)}
  <p>${TEXT[locale].contact}: <a href="mailto:${SUPPORT_EMAIL}">${SUPPORT_EMAIL}</a></p>
</article>`;
  return { path: `${route}index.html`, html: page(ctx, { locale, title: t.title, counterpart: route, body }) };
}

function membershipPage(ctx, locale) {
  const t = TEXT[locale].membership;
  const body = html`<section class="page-head">
  <h1>${t.title}</h1>
  <p class="lead">${t.lead}</p>
</section>
<ul class="benefits">${t.items.map(([title, text]) => html`<li class="panel"><h2>${title}</h2><p>${text}</p></li>`)}</ul>
<p class="notice" role="note">${t.notice}</p>`;
  return { path: 'membership/index.html', html: page(ctx, { locale, title: t.title, current: 'membership', counterpart: 'membership/', body }) };
}

function desktopPage(ctx, locale) {
  const t = TEXT[locale].desktop;
  const body = html`<section class="page-head">
  <h1>${t.title}</h1>
  <p class="lead">${t.lead}</p>
</section>
<div class="platform-sections">
  <section id="windows" class="panel"><h2>${t.windows}</h2><p>${t.windowsText}</p>
    <a class="primary-button" href="${siteUrl(ctx.prefix, DESKTOP_INSTALLER)}">${t.windowsLink}</a></section>
  <section id="macos" class="panel"><h2>${t.macos}</h2><p>${t.macosText}</p></section>
</div>`;
  return { path: 'desktop-app/index.html', html: page(ctx, { locale, title: t.title, current: 'desktop-app', counterpart: 'desktop-app/', body }) };
}

function notFoundPages(ctx) {
  const t = TEXT.en.notFound;
  const body = html`<section class="page-head not-found">
  <p class="big-code" aria-hidden="true">404</p>
  <h1>${t.title}</h1>
  <p class="lead">${t.text}</p>
  <a class="primary-button" href="${pageUrl(ctx.prefix, 'en', 'software/')}">${t.link}</a>
</section>`;
  const markup = page(ctx, { locale: 'en', title: t.title, body });
  return [{ path: '404/index.html', html: markup }, { path: '404.html', html: markup }];
}

export function fixedPages(ctx, locale) {
  return [
    membershipPage(ctx, locale),
    desktopPage(ctx, locale),
    legalPage(ctx, locale, 'privacy', 'legal/privacy/'),
    legalPage(ctx, locale, 'terms', 'legal/terms/'),
    legalPage(ctx, locale, 'publishers', 'legal/publishers/'),
    ...(locale === 'en' ? notFoundPages(ctx) : []),
  ];
}

// Listings of the partner's and our own products, written by us from their
// product pages. They carry no packages: the publishers distribute them.

const ostrel = (slug, page) => ({ kind: 'ostrel', slug, publisher: 'Ostrel', siteUrl: 'https://ostrel.app/', pageUrl: `https://ostrel.app/products/${page}/` });
const quillmere = (slug, page) => ({ kind: 'quillmere', slug, publisher: 'Quillmere', siteUrl: 'https://quillmere.app/', pageUrl: `https://quillmere.app/${page}/` });

export const publisherSiteNotes = [
  {
    ...ostrel('sketchbook', 'sketchbook'),
    name: 'Ostrel Sketchbook',
    category: 'Design',
    platforms: ['windows', 'macos'],
    color: 'coral',
    mark: 'OS',
    line: 'An infinite canvas for quick sketches and layout ideas.',
    description:
      'Ostrel Sketchbook is a drawing space without edges for rough sketches, wireframes and mood boards. Pen input feels direct, and every stroke stays editable as a vector.\n\n' +
      'Boards can be arranged into pages and exported as images or PDF for sharing with a team.',
    features: ['Unlimited canvas with smooth zoom', 'Pressure-sensitive pen and highlighter tools', 'Vector strokes that can be moved and reshaped later', 'Export of boards to PNG and PDF'],
    screenshotAlt: 'Ostrel Sketchbook canvas with a wireframe sketch and a colour palette',
    zh: {
      name: 'Ostrel 速写本',
      line: '用于快速草图和版式构思的无限画布。',
      description: 'Ostrel 速写本是一个没有边界的绘图空间，适合草图、线框图和灵感板。手写笔输入自然直接，每一笔都以矢量形式保留，可随时修改。\n\n画板可以整理成多个页面，并导出为图片或 PDF 与团队分享。',
      features: ['可平滑缩放的无限画布', '支持压感的画笔和荧光笔', '之后仍可移动和调整的矢量笔画', '将画板导出为 PNG 和 PDF'],
    },
  },
  {
    ...ostrel('ledger', 'ledger'),
    name: 'Ostrel Ledger',
    category: 'Productivity',
    platforms: ['windows', 'macos', 'android'],
    color: 'yellow',
    mark: 'OL',
    line: 'Household budgets and shared expenses in one tidy ledger.',
    description:
      'Ostrel Ledger keeps track of income, bills and shared costs without connecting to a bank. Entries are grouped by month and category, and a summary shows where the money went.\n\n' +
      'Households can split expenses and see at a glance who owes whom.',
    features: ['Monthly budgets by category', 'Shared expenses with automatic splitting', 'Charts of spending over time', 'Export to CSV for spreadsheets'],
    screenshotAlt: 'Ostrel Ledger monthly overview with a spending chart by category',
    zh: {
      name: 'Ostrel 账本',
      line: '在一本整洁的账本里管理家庭预算和共同开销。',
      description: 'Ostrel 账本无需连接银行即可记录收入、账单和共同开销。条目按月份和类别分组，汇总页清楚显示钱花在了哪里。\n\n家庭成员可以分摊费用，并一眼看出谁欠谁多少。',
      features: ['按类别制定月度预算', '自动分摊共同开销', '随时间变化的支出图表', '导出 CSV 供电子表格使用'],
    },
  },
  {
    ...ostrel('tidal-player', 'tidal-player'),
    name: 'Ostrel Tidal Player',
    category: 'Media',
    platforms: ['windows', 'macos'],
    color: 'violet',
    mark: 'OT',
    line: 'A calm music player for large local libraries.',
    description:
      'Ostrel Tidal Player organises a music collection stored on your own drives by album, artist and year. It plays gapless albums and remembers where each audiobook or podcast stopped.\n\n' +
      'Smart playlists update themselves from rules such as genre, rating or date added.',
    features: ['Library views by album, artist and year', 'Gapless playback and replay gain', 'Resume points for long recordings', 'Rule-based smart playlists'],
    screenshotAlt: 'Ostrel Tidal Player album grid with the now-playing bar',
    zh: {
      name: 'Ostrel 潮汐播放器',
      line: '适合大型本地曲库的安静音乐播放器。',
      description: 'Ostrel 潮汐播放器按专辑、艺术家和年份整理保存在本地磁盘上的音乐收藏。它支持无缝播放专辑，并会记住每本有声书或每期播客停在哪里。\n\n智能播放列表会根据流派、评分或添加日期等规则自动更新。',
      features: ['按专辑、艺术家和年份浏览曲库', '无缝播放与音量平衡', '长录音的续播位置', '基于规则的智能播放列表'],
    },
  },
  {
    ...quillmere('desktop', 'desktop'),
    name: 'Quillmere Desktop',
    category: 'Utilities',
    platforms: ['windows', 'macos'],
    color: 'blue',
    mark: 'Q',
    line: 'Browse free software and download verified packages.',
    description:
      'Quillmere Desktop brings this catalog to your computer. It downloads only reviewed packages from their publishers, checks every file against its published SHA-256 digest, and keeps a record of what you installed.\n\n' +
      'Downloads can be paused and resumed, and the installer is never started without your say.',
    features: ['Catalog of reviewed free and open-source applications', 'SHA-256 verification of every downloaded package', 'Resumable downloads from the publishers\' own servers', 'Install log with a shortcut to each uninstaller'],
    screenshotAlt: 'Quillmere Desktop window with the catalog and the downloads list',
    zh: {
      name: 'Quillmere 桌面版',
      line: '浏览自由软件，下载经过校验的安装包。',
      description: 'Quillmere 桌面版把本目录带到你的电脑上。它只从发布者处下载经过审核的安装包，用公布的 SHA-256 摘要校验每个文件，并记录你安装过的软件。\n\n下载可以暂停和续传，未经你同意绝不会启动安装程序。',
      features: ['经过审核的自由与开源应用目录', '对每个下载的安装包进行 SHA-256 校验', '从发布者自己的服务器断点续传', '安装记录，并可直接打开每个卸载程序'],
    },
  },
  {
    ...quillmere('notes', 'notes'),
    name: 'Quillmere Notes',
    category: 'Notes',
    platforms: ['windows', 'macos', 'android'],
    color: 'lilac',
    mark: 'QN',
    line: 'Plain-text notes that follow you between devices.',
    description:
      'Quillmere Notes keeps notes as ordinary Markdown files in a folder you choose. Links between notes, tags and a fast search make a growing collection easy to find your way around.\n\n' +
      'Because the files are plain text, they stay readable by any editor, today and years from now.',
    features: ['Markdown notes stored as ordinary files', 'Links and backlinks between notes', 'Tags and instant full-text search', 'Daily notes for journals and meeting logs'],
    screenshotAlt: 'Quillmere Notes with a Markdown note open beside the note list',
    zh: {
      name: 'Quillmere 笔记',
      line: '在你的各台设备之间同步的纯文本笔记。',
      description: 'Quillmere 笔记把笔记保存为你所选文件夹中的普通 Markdown 文件。笔记间链接、标签和快速搜索，让不断增长的笔记库依然井井有条。\n\n由于文件是纯文本，无论现在还是多年以后，任何编辑器都能读取它们。',
      features: ['以普通文件保存的 Markdown 笔记', '笔记之间的链接与反向链接', '标签和即时全文搜索', '用于日记和会议记录的每日笔记'],
    },
  },
];

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/s/Streetwriters/Notesnook/3.0.9/Streetwriters.Notesnook.installer.yaml', '99bedb985a728254b20525594555d513a792a715');

export default {
  kind: 'github',
  slug: 'notesnook',
  name: 'Notesnook',
  publisher: 'Streetwriters',
  repository: 'streetwriters/notesnook',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Notes',
  color: 'mint',
  mark: 'NN',
  line: 'Private notes, encrypted on your device before they sync.',
  description:
    'Notesnook is a note-taking app that encrypts every note on your own device before it is synced, so the service never sees what you write.\n\n' +
    'Notebooks, tags, reminders and a rich editor cover everyday notes, and individual notes can be locked with an extra password or published as read-only pages.',
  features: [
    'End-to-end encryption of all synced notes',
    'Rich-text editor with tables, checklists and code blocks',
    'Notebooks, tags, colours and reminders',
    'Per-note locks with a separate password',
    'Export to Markdown, HTML, PDF and plain text',
  ],
  zh: {
    name: 'Notesnook 加密笔记',
    description: 'Notesnook 是一款笔记应用，每条笔记在同步之前都会先在你的设备上加密，服务端永远看不到你写的内容。\n\n笔记本、标签、提醒和富文本编辑器能满足日常记录，单条笔记还可以用额外的密码锁定，或发布为只读页面。',
    features: ['所有同步笔记的端到端加密', '支持表格、清单和代码块的富文本编辑器', '笔记本、标签、颜色和提醒', '使用独立密码锁定单条笔记', '导出为 Markdown、HTML、PDF 和纯文本'],
  },
  version: '3.0.9',
  releaseDate: '2024-07-08',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/streetwriters/notesnook/releases/download/v3.0.9/notesnook_win_x64.exe', sha256: 'DC5366B1D82E39CE304930D370EA6C9CC2152F81BEA8E430DA42B7DB3616AE7D' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/streetwriters/notesnook/releases/download/v3.0.9/notesnook_win_arm64.exe', sha256: 'FFE62C81C0B6C0F860D14C0D454B4C1A5F1156AFEF0E296611609462311D9B85' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/n/notesnook.rb', '0295d2a3230e4e75afd494e5e6b4e225c5ccd5e5'),
    version: '3.0.9',
    url: 'https://github.com/streetwriters/notesnook/releases/download/v#{version}/notesnook_mac_#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '3f28ce12c98d9f6ab28964e29083d994499c08669cd0c1195af53193454a7080', intel: '859ea2236e5081cbc7245950442651e8794c89e1884195ed78aed686e6d8c2f1' },
  }),
};

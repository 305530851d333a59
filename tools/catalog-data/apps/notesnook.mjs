import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/s/Streetwriters/Notesnook/3.0.13/Streetwriters.Notesnook.installer.yaml', '5e4df806a95232b51ef63d943115b1788655d088');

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
    line: '私密笔记，在同步之前就已在你的设备上加密。',
    description: 'Notesnook 是一款笔记应用，每条笔记在同步之前都会先在你的设备上加密，服务端永远看不到你写的内容。\n\n笔记本、标签、提醒和富文本编辑器能满足日常记录，单条笔记还可以用额外的密码锁定，或发布为只读页面。',
    features: ['所有同步笔记的端到端加密', '支持表格、清单和代码块的富文本编辑器', '笔记本、标签、颜色和提醒', '使用独立密码锁定单条笔记', '导出为 Markdown、HTML、PDF 和纯文本'],
  },
  version: '3.0.13',
  releaseDate: '2024-07-27',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/streetwriters/notesnook/releases/download/v3.0.13/notesnook_win_x64.exe', sha256: '35C6F66B9D3554BB80E24C3C553A67B2B6B4C63A7EA4260DA579113C4AD67B19' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/streetwriters/notesnook/releases/download/v3.0.13/notesnook_win_arm64.exe', sha256: '551BDF00AD833555322E2C68FD59D7DEB28EEAFA590C074B0A614F75DDF5A48E' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/n/notesnook.rb', 'd4c8284df8863dc46997e14be2e2af2fecdc43ff'),
    version: '3.0.13',
    url: 'https://github.com/streetwriters/notesnook/releases/download/v#{version}/notesnook_mac_#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '942e7ce6f186082c1d1c13d1c49feb5495a8db62a1c76f39434cf28522069143', intel: '96d9aea3b90a2c9dd28d8a9a1681c3c18f8b6a93e22e0c10e468cb5b05ff93e7' },
  }),
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/k/KeePassXCTeam/KeePassXC/2.7.11/KeePassXCTeam.KeePassXC.installer.yaml', 'f3d8c7d456525b4e4b2302cf70cc93b4b751ee32');

export default {
  kind: 'github',
  slug: 'keepassxc',
  name: 'KeePassXC',
  publisher: 'KeePassXC Team',
  repository: 'keepassxreboot/keepassxc',
  // COPYING offers the GPL version 2 or version 3; the catalog records the version 3 choice.
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0 (offered as v2 or v3)', file: 'COPYING' },
  category: 'Utilities',
  color: 'indigo',
  mark: 'KX',
  line: 'An offline password manager that keeps your vault in one encrypted file.',
  description:
    'KeePassXC stores passwords, notes and one-time codes in a single encrypted database file that stays on your own disk. Nothing is sent to a server, and the file can be synced with any tool you already trust.\n\n' +
    'It fills in logins through browser extensions, generates strong passwords and passphrases, and warns about weak or reused entries.',
  features: [
    'Encrypted database in the open KDBX format',
    'Browser integration for filling in logins',
    'Password and passphrase generator',
    'Time-based one-time codes stored with each entry',
    'Health report for weak, old or reused passwords',
  ],
  zh: {
    name: 'KeePassXC 密码管理器',
    line: '离线密码管理器，把你的密码库保存在一个加密文件中。',
    description: 'KeePassXC 把密码、备注和一次性验证码保存在一个加密的数据库文件中，文件始终留在你自己的磁盘上。它不会向服务器发送任何内容，你可以用已信任的任何工具同步该文件。\n\n它可以通过浏览器扩展自动填写登录信息，生成高强度密码和口令，并提醒你哪些条目过弱或被重复使用。',
    features: ['采用开放 KDBX 格式的加密数据库', '浏览器集成，自动填写登录信息', '密码与口令生成器', '为条目保存基于时间的一次性验证码', '检查弱密码、旧密码和重复密码的健康报告'],
  },
  version: '2.7.11',
  releaseDate: '2025-11-23',
  releaseNotes: 'The macOS disk images are the corrected 2.7.11-1 rebuild that the project published under its own tag.',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/keepassxreboot/keepassxc/releases/download/2.7.11/KeePassXC-2.7.11-Win64.msi', sha256: '74ABEA9E12282CC2B0FEB51EBC6DB65299EB4EF0086E89CFAD8DCAAFC94A6F67' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/k/keepassxc.rb', '0073d31c16c2ab7ffd44fef6c235520f89357619'),
    version: '2.7.11-1',
    url: 'https://github.com/keepassxreboot/keepassxc/releases/download/#{version}/KeePassXC-#{version}-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: '11c514ed9fcc33b82d2a8e113bfc989b5834335dafd7a5dadd8942410cfbd025', intel: 'fc04dfbba1f5208ea547af68617f7a6022a73fb841f307ff5f7b2c537320e2c9' },
  }),
};

import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/k/KeePassXCTeam/KeePassXC/2.7.12/KeePassXCTeam.KeePassXC.installer.yaml', '7d1525a410d855dd71bec7cc2e3200b8f08466df');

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
    description: 'KeePassXC 把密码、备注和一次性验证码保存在一个加密的数据库文件中，文件始终留在你自己的磁盘上。它不会向服务器发送任何内容，你可以用已信任的任何工具同步该文件。\n\n它可以通过浏览器扩展自动填写登录信息，生成高强度密码和口令，并提醒你哪些条目过弱或被重复使用。',
    features: ['采用开放 KDBX 格式的加密数据库', '浏览器集成，自动填写登录信息', '密码与口令生成器', '为条目保存基于时间的一次性验证码', '检查弱密码、旧密码和重复密码的健康报告'],
  },
  version: '2.7.12',
  releaseDate: '2026-03-10',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/keepassxreboot/keepassxc/releases/download/2.7.12/KeePassXC-2.7.12-Win64.msi', sha256: 'FEEE096C1D5D0D7BB7B36B18174818F7BAC889BE7668C550FF0E5EF9206EA9A5' }),
  ],
};

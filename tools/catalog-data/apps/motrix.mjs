import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'motrix',
  name: 'Motrix',
  publisher: 'Motrix',
  repository: 'agalwood/Motrix',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Utilities',
  color: 'violet',
  mark: 'MX',
  line: 'A tidy download manager for web, torrent and magnet links.',
  description:
    'Motrix collects downloads from web addresses, torrent files and magnet links in one clean window. Large files are split into several connections to finish sooner, and transfers can be paused and resumed.\n\n' +
    'Speed limits, a queue and notifications keep big downloads from getting in the way of everything else.',
  features: [
    'Web, FTP, torrent and magnet downloads in one list',
    'Multiple connections per file for faster transfers',
    'Pause and resume, with a download queue',
    'Global and per-task speed limits',
    'Light and dark appearance',
  ],
  zh: {
    name: 'Motrix 下载管理器',
    line: '整洁的下载管理器，支持网页、BT 种子和磁力链接。',
    description: 'Motrix 在一个简洁的窗口中管理来自网址、种子文件和磁力链接的下载。大文件会拆分成多个连接以更快完成，传输可以随时暂停和继续。\n\n限速、队列和通知功能让大文件下载不影响其他工作。',
    features: ['网页、FTP、种子和磁力链接统一列表', '单个文件多连接，加快传输', '暂停与继续，并提供下载队列', '全局和单个任务限速', '浅色与深色外观'],
  },
  version: '1.8.19',
  releaseDate: '2023-05-03',
  windows: [
    // One installer serves every Windows processor, so it names none.
    recordedPackage({ manifest: winget('manifests/a/agalwood/Motrix/1.8.19/agalwood.Motrix.installer.yaml', '5d9372f343fa05cb3bff049b658654bdd2f04898'), url: 'https://github.com/agalwood/Motrix/releases/download/v1.8.19/Motrix-Setup-1.8.19.exe', sha256: 'EB8AFBDA006962DA47BF99F5ECC2D73AE2D51F293965AE4AD637ACBF55108645' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/m/motrix.rb', '0c5929abad581fb9b998887b6e64c06bef87c1ae'),
    version: '1.8.19',
    url: 'https://github.com/agalwood/Motrix/releases/download/v#{version}/Motrix-#{version}#{arch}.dmg',
    arch: { arm: '-arm64', intel: '' },
    sha256: { arm: 'd73f4d69f3597ad8f98b821aa0fb58ba964bf85061b4a13f00edcb3618001c0e', intel: 'b644cc83aa98224147ef2942fd49ecfc8cdcebfce9616550fa35caa6850c4178' },
  }),
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'localsend',
  name: 'LocalSend',
  publisher: 'LocalSend',
  repository: 'localsend/localsend',
  license: { spdx: 'Apache-2.0', name: 'Apache License 2.0', file: 'LICENSE' },
  category: 'Utilities',
  color: 'mint',
  mark: 'LSd',
  line: 'Send files to nearby devices over your own network.',
  description:
    'LocalSend moves files and text between computers and phones on the same network, with no account and no cloud in between. Devices find each other automatically and transfers are encrypted.\n\n' +
    'It works across operating systems, so a photo from a phone reaches a Windows laptop or a Mac as easily as a file between two desktops.',
  features: [
    'Automatic discovery of nearby devices on the local network',
    'Encrypted transfers that never leave your network',
    'Files, folders and text snippets in one place',
    'No sign-up, no server and no size limit from a service',
    'Apps for desktop and mobile systems',
  ],
  zh: {
    name: 'LocalSend 局域网传输',
    line: '通过你自己的网络把文件发送到附近的设备。',
    description: 'LocalSend 在同一网络中的电脑和手机之间传送文件和文字，不需要账号，也不经过云端。设备会自动发现彼此，传输全程加密。\n\n它支持多种操作系统，手机上的照片可以像两台电脑之间传文件一样轻松地发到 Windows 笔记本或 Mac 上。',
    features: ['自动发现局域网内的附近设备', '加密传输，数据不离开你的网络', '文件、文件夹和文字片段一站式发送', '无需注册、无需服务器，也没有服务端的大小限制', '提供桌面和移动系统版本'],
  },
  version: '1.17.0',
  releaseDate: '2025-02-20',
  windows: [
    recordedPackage({ manifest: winget('manifests/l/LocalSend/LocalSend/1.17.0/LocalSend.LocalSend.installer.yaml', '19cf5bab7377fa06a51addc484cf62d65209d958'), architecture: 'x64', url: 'https://github.com/localsend/localsend/releases/download/v1.17.0/LocalSend-1.17.0-windows-x86-64.exe', sha256: 'E554DCF9DC94DD842B54D464B559AC1D3631427BB02480C9A74785EC47CE639C' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/l/localsend.rb', '130e882bc136c81a7473c6ab4b77608571f5e2b0'),
    version: '1.17.0',
    url: 'https://github.com/localsend/localsend/releases/download/v#{version}/LocalSend-#{version}.dmg',
    sha256: 'fdf1a42ee13eb9fdd6ae94dc5883981e8a09599e758bde23f6e677c4fab5c93c',
  }),
};

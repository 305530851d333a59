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
    description: 'LocalSend 在同一网络中的电脑和手机之间传送文件和文字，不需要账号，也不经过云端。设备会自动发现彼此，传输全程加密。\n\n它支持多种操作系统，手机上的照片可以像两台电脑之间传文件一样轻松地发到 Windows 笔记本或 Mac 上。',
    features: ['自动发现局域网内的附近设备', '加密传输，数据不离开你的网络', '文件、文件夹和文字片段一站式发送', '无需注册、无需服务器，也没有服务端的大小限制', '提供桌面和移动系统版本'],
  },
  version: '1.16.0',
  releaseDate: '2024-11-03',
  windows: [
    recordedPackage({ manifest: winget('manifests/l/LocalSend/LocalSend/1.16.0/LocalSend.LocalSend.installer.yaml', '1aaf8d41e5033d8fcaab6934a3adeea183c31caf'), architecture: 'x64', url: 'https://github.com/localsend/localsend/releases/download/v1.16.0/LocalSend-1.16.0-windows-x86-64.exe', sha256: 'C0EA378D050386DBD1BDB1BECB2CA20112EB92AD9C30F54308AF08F3098D44A4' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/l/localsend.rb', '0e506241175ec3a737b0b6c9193c07dbabd3ace5'),
    version: '1.16.0',
    url: 'https://github.com/localsend/localsend/releases/download/v#{version}/LocalSend-#{version}.dmg',
    sha256: '08f01c545430905c76f01957270f1d1016472eaf9fd0351d12d586582d834bca',
  }),
};

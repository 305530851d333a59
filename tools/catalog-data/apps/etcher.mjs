import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'etcher',
  name: 'balenaEtcher',
  publisher: 'Balena',
  repository: 'balena-io/etcher',
  license: { spdx: 'Apache-2.0', name: 'Apache License 2.0', file: 'LICENSE' },
  category: 'Utilities',
  color: 'aqua',
  mark: 'BE',
  line: 'Write operating system images to USB drives and SD cards safely.',
  description:
    'balenaEtcher writes disk images to USB sticks and memory cards in three steps: pick the image, pick the drive, flash. It hides system disks from the list so an important drive is not overwritten by mistake.\n\n' +
    'After writing, it reads the card back and compares it with the image, so a faulty card is caught before you boot from it.',
  features: [
    'Three-step flow: image, target drive, flash',
    'System drives hidden to prevent accidental overwrites',
    'Verification of the written data after flashing',
    'Images from a file or straight from an address',
    'Writing to several drives at once',
  ],
  zh: {
    name: 'balenaEtcher 镜像烧录',
    line: '把操作系统镜像安全地写入 U 盘和 SD 卡。',
    description: 'balenaEtcher 只需三步就能把磁盘镜像写入 U 盘和存储卡：选择镜像、选择驱动器、开始烧录。它会在列表中隐藏系统磁盘，避免误写重要的驱动器。\n\n写入完成后，它会回读并与镜像比对，在你从中启动之前就发现有问题的存储卡。',
    features: ['三步流程：镜像、目标驱动器、烧录', '隐藏系统磁盘，防止误覆盖', '烧录后校验写入的数据', '可从文件或直接从网址获取镜像', '同时写入多个驱动器'],
  },
  version: '2.1.6',
  releaseDate: '2026-05-13',
  windows: [
    recordedPackage({ manifest: winget('manifests/b/Balena/Etcher/2.1.6/Balena.Etcher.installer.yaml', '689eb66f8c762ef2d0f911d484e1448b64e188c2'), architecture: 'x64', url: 'https://github.com/balena-io/etcher/releases/download/v2.1.6/balenaEtcher-2.1.6.Setup.exe', sha256: '78D1C45A55428E65AB2AC96E462AD6D77ADBF7D1C0AA4B704B214BC00E1FCDFC' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/b/balenaetcher.rb', '0c5929abad581fb9b998887b6e64c06bef87c1ae'),
    version: '2.1.6',
    url: 'https://github.com/balena-io/etcher/releases/download/v#{version}/balenaEtcher-#{version}-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: 'ecf71fb5e74803ea8d7d16c54378a6a8d964e9808594b867c088222a8cfe3d2b', intel: 'a09909789aee9d6a35863bcdec069103dd4883eb45b6e5e218e66abc043a9e05' },
  }),
};

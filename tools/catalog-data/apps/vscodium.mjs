import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/v/VSCodium/VSCodium/1.95.3.24320/VSCodium.VSCodium.installer.yaml', 'd77cef00602139819bc7d40bc1b4cd5e091a1279');

export default {
  kind: 'github',
  slug: 'vscodium',
  name: 'VSCodium',
  publisher: 'VSCodium',
  repository: 'VSCodium/vscodium',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Productivity',
  color: 'indigo',
  mark: 'VSC',
  line: 'A community build of a popular code editor, without telemetry.',
  description:
    'VSCodium is a code editor built straight from the open-source code of a widely used editor, with usage reporting switched off and the result released under the MIT licence.\n\n' +
    'It keeps the familiar workflow: an integrated terminal, debugging, version control and a large catalogue of extensions from an open registry.',
  features: [
    'Editing with IntelliSense-style completion for many languages',
    'Integrated terminal, debugger and Git support',
    'Extensions from an open extension registry',
    'Telemetry disabled in the build itself',
    'Builds for x64 and ARM64 Windows and for both kinds of Mac',
  ],
  zh: {
    name: 'VSCodium 代码编辑器',
    line: '流行代码编辑器的社区构建版，不含使用数据上报。',
    description: 'VSCodium 是直接由一款流行编辑器的开源代码构建的代码编辑器，关闭了使用数据上报，并以 MIT 许可证发布。\n\n它保留了熟悉的工作方式：内置终端、调试、版本控制，以及来自开放注册表的大量扩展。',
    features: ['为多种语言提供智能补全的编辑体验', '内置终端、调试器和 Git 支持', '来自开放扩展注册表的扩展', '构建时即关闭遥测', '提供 x64 与 ARM64 Windows 版本以及两种 Mac 版本'],
  },
  version: '1.95.3.24320',
  releaseDate: '2024-11-15',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/VSCodium/vscodium/releases/download/1.95.3.24320/VSCodiumSetup-x64-1.95.3.24320.exe', sha256: 'D575DAEB671F76D6802A163BA065741D991578EC77448B0CBD986DC5005623BE' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/VSCodium/vscodium/releases/download/1.95.3.24320/VSCodiumSetup-arm64-1.95.3.24320.exe', sha256: '6557BBA09D5359E878D0681649FFA55299399A3093D6260386A745FC93F96899' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/v/vscodium.rb', '79774e50e15a0afdfa22ac73517804880a5f4d6b'),
    version: '1.95.3.24320',
    url: 'https://github.com/VSCodium/vscodium/releases/download/#{version}/VSCodium.#{arch}.#{version}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '33f0ff0bc16e899aafed387f4b89eada58fe24c1e89ec9c2b0bec014e6bcc05a', intel: '403988450e99e25af36e120c7c1f62d784e39f410f8c2f0df3583b0b71b1029b' },
  }),
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/v/VSCodium/VSCodium/1.88.0.24096/VSCodium.VSCodium.installer.yaml', '02c5c74f98dc93f618a9d8b5100124aae5ca9f40');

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
    description: 'VSCodium 是直接由一款流行编辑器的开源代码构建的代码编辑器，关闭了使用数据上报，并以 MIT 许可证发布。\n\n它保留了熟悉的工作方式：内置终端、调试、版本控制，以及来自开放注册表的大量扩展。',
    features: ['为多种语言提供智能补全的编辑体验', '内置终端、调试器和 Git 支持', '来自开放扩展注册表的扩展', '构建时即关闭遥测', '提供 x64 与 ARM64 Windows 版本以及两种 Mac 版本'],
  },
  version: '1.88.0.24096',
  releaseDate: '2024-04-05',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/VSCodium/vscodium/releases/download/1.88.0.24096/VSCodiumSetup-x64-1.88.0.24096.exe', sha256: '854875C6D4BAAE13A509E4257440ACB18AFB82809D28FFA41C6C777EC520021A' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/VSCodium/vscodium/releases/download/1.88.0.24096/VSCodiumSetup-arm64-1.88.0.24096.exe', sha256: 'D6ECAE323F52AA4DB543376BF7D3BB24DC0DC96751E8D1A05407256908C838DF' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/v/vscodium.rb', '00f9f61147945457d258397dc34e9dd093e4615f'),
    version: '1.88.0.24096',
    url: 'https://github.com/VSCodium/vscodium/releases/download/#{version}/VSCodium.#{arch}.#{version}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '74d51d50f9eeb86eac8f7d94f8e14464d90f83d3e8ca729306749171a5691102', intel: '6b76a709221df8d424a76387653cec78960c4206c2750f5e856bd07affff59fc' },
  }),
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'pinta',
  name: 'Pinta',
  publisher: 'Pinta Project',
  repository: 'PintaProject/Pinta',
  license: { spdx: 'MIT', name: 'MIT License', file: 'license-mit.txt' },
  category: 'Design',
  color: 'aqua',
  mark: 'P',
  line: 'Simple image editing with layers, effects and unlimited undo.',
  description:
    'Pinta is an easy-going image editor for quick retouching, drawing and annotation. It offers layers, a full history of every step and a set of adjustments and effects without the learning curve of a professional suite.\n\n' +
    'The interface stays the same on every desktop system, so it is equally at home on Windows, macOS and Linux.',
  features: [
    'Layers with blend modes and opacity',
    'Unlimited undo through a visible history panel',
    'Adjustments such as curves, levels and hue',
    'Effects including blur, distortion and artistic filters',
    'Drawing, selection and text tools',
  ],
  zh: {
    name: 'Pinta 画图',
    line: '简单的图像编辑，支持图层、效果和无限次撤销。',
    description: 'Pinta 是一款轻松上手的图像编辑器，适合快速修图、绘画和标注。它提供图层、完整的操作历史以及一系列调整和特效，却没有专业软件那样陡峭的学习曲线。\n\n它在各个桌面系统上的界面都保持一致，在 Windows、macOS 和 Linux 上同样顺手。',
    features: ['支持混合模式和不透明度的图层', '通过可见的历史面板无限撤销', '曲线、色阶、色相等调整', '模糊、扭曲和艺术滤镜等特效', '绘图、选区和文字工具'],
  },
  version: '3.0.4',
  releaseDate: '2025-10-07',
  windows: [
    recordedPackage({ manifest: winget('manifests/p/Pinta/Pinta/3.0.4/Pinta.Pinta.installer.yaml', 'ae4109a5c098ba90d98a9e41d29f29784c6d7749'), architecture: 'x64', url: 'https://github.com/PintaProject/Pinta/releases/download/3.0.4/Pinta.exe', sha256: 'AC7D2A487D942801FF3EDCF124BE021A40C6C3F727A17AE4FF15F94BDB061CA0' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/p/pinta.rb', '130e882bc136c81a7473c6ab4b77608571f5e2b0'),
    version: '3.0.4',
    url: 'https://github.com/PintaProject/Pinta/releases/download/#{version}/Pinta-macos-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: '162e1a5a874905377a4aaa728d29a11b751237d24230484d1662b7d9c5501d32', intel: '461261e1fb96c23a913d57c5e0a18400a6418a6f415209fe6c69c8cb5e0b4464' },
  }),
};

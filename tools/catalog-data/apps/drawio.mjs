import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'drawio-desktop',
  name: 'draw.io Desktop',
  publisher: 'JGraph',
  repository: 'jgraph/drawio-desktop',
  license: { spdx: 'Apache-2.0', name: 'Apache License 2.0', file: 'LICENSE' },
  category: 'Design',
  color: 'orange',
  mark: 'DIO',
  line: 'Diagrams, flowcharts and wireframes, drawn offline.',
  description:
    'draw.io Desktop is a diagram editor for flowcharts, network maps, org charts, UML and wireframes. It works completely offline and saves diagrams as files on your own disk.\n\n' +
    'Large shape libraries, smart connectors and layout tools keep diagrams tidy, and exports to PNG, SVG and PDF make them easy to share.',
  features: [
    'Shape libraries for flowcharts, UML, networks and cloud diagrams',
    'Connectors that stay attached as shapes move',
    'Automatic layouts and alignment guides',
    'Diagrams saved as local files, with no account needed',
    'Export to PNG, SVG, PDF and HTML',
  ],
  zh: {
    name: 'draw.io 桌面版',
    description: 'draw.io 桌面版是一款图表编辑器，可绘制流程图、网络拓扑、组织结构图、UML 和线框图。它完全离线工作，图表以文件形式保存在你自己的磁盘上。\n\n丰富的图形库、智能连接线和排版工具让图表保持整洁，导出为 PNG、SVG 和 PDF 也便于分享。',
    features: ['流程图、UML、网络和云架构图形库', '图形移动时保持连接的连接线', '自动布局和对齐辅助线', '图表保存为本地文件，无需账号', '导出为 PNG、SVG、PDF 和 HTML'],
  },
  version: '24.0.4',
  releaseDate: '2024-03-09',
  windows: [
    recordedPackage({ manifest: winget('manifests/j/JGraph/Draw/24.0.4/JGraph.Draw.installer.yaml', 'a40e5632882ba2c8825d4d0f0ec4b9c85231adc8'), architecture: 'x64', url: 'https://github.com/jgraph/drawio-desktop/releases/download/v24.0.4/draw.io-24.0.4-windows-installer.exe', sha256: '27E651932F53B0AB9966B1A1E83E37AAFEE91CD00BCA1FCC551FB384C4068BA3' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/d/drawio.rb', '00be52979b9ea1d365ecb86f630168ce687970e5'),
    version: '24.0.4',
    url: 'https://github.com/jgraph/drawio-desktop/releases/download/v#{version}/draw.io-#{arch}-#{version}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '59607679428796befc6e9e76988ee6f0f257b004fbc7631cbd671941a7650024', intel: 'f2667de935d9e1e84da570b7742fd21d966ee81fa8ce97f86ebb4a7721d4df19' },
  }),
};

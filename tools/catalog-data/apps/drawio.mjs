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
    line: '离线绘制图表、流程图和线框图。',
    description: 'draw.io 桌面版是一款图表编辑器，可绘制流程图、网络拓扑、组织结构图、UML 和线框图。它完全离线工作，图表以文件形式保存在你自己的磁盘上。\n\n丰富的图形库、智能连接线和排版工具让图表保持整洁，导出为 PNG、SVG 和 PDF 也便于分享。',
    features: ['流程图、UML、网络和云架构图形库', '图形移动时保持连接的连接线', '自动布局和对齐辅助线', '图表保存为本地文件，无需账号', '导出为 PNG、SVG、PDF 和 HTML'],
  },
  version: '24.7.5',
  windows: [
    recordedPackage({ manifest: winget('manifests/j/JGraph/Draw/24.7.5/JGraph.Draw.installer.yaml', '5b22684b556001b1a729b33f59d44d16df09717b'), architecture: 'x64', url: 'https://github.com/jgraph/drawio-desktop/releases/download/v24.7.5/draw.io-24.7.5-windows-installer.exe', sha256: '49FE13E576710CA4ADB647CDDC17AF374C7FBAF29FCC9B7EED897817FD8C2E60' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/d/drawio.rb', 'b2191dbdf619d09a609bed8eb92a4abde498688d'),
    version: '24.7.5',
    url: 'https://github.com/jgraph/drawio-desktop/releases/download/v#{version}/draw.io-#{arch}-#{version}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '510d20c8d2fc1564217c8b5ce2cd00d80c88c96926a9ef1a341ead028ba27087', intel: '919c5b41066cd74f7d18d42de473a4b206fbf9103353d3aa0e6529ac892bdbca' },
  }),
};

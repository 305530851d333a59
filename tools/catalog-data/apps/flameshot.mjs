import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'flameshot',
  name: 'Flameshot',
  publisher: 'Flameshot',
  repository: 'flameshot-org/flameshot',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Utilities',
  color: 'pink',
  mark: 'FS',
  line: 'Take a screenshot and mark it up in the same moment.',
  description:
    'Flameshot turns a screenshot into a quick drawing session: select an area, and a toolbar appears around it with arrows, boxes, text, numbering, highlighting and pixelation.\n\n' +
    'When the capture is ready it can be copied, saved or pinned to the screen, and a keyboard shortcut starts the whole thing again.',
  features: [
    'Area selection with an editing toolbar right on the capture',
    'Arrows, shapes, text, counters, highlighter and blur',
    'Copy to clipboard, save to a folder or pin on screen',
    'Configurable keyboard shortcuts and interface colours',
    'Command-line options for scripted captures',
  ],
  zh: {
    name: 'Flameshot 截图标注',
    line: '截图的同时就能在上面标注。',
    description: 'Flameshot 把截图变成一次快速的标注：选中一块区域后，周围会出现工具栏，提供箭头、方框、文字、编号、高亮和马赛克。\n\n截图完成后可以复制、保存或钉在屏幕上，按下快捷键即可再来一次。',
    features: ['选区后直接在截图上出现编辑工具栏', '箭头、形状、文字、编号、荧光笔和模糊', '复制到剪贴板、保存到文件夹或钉在屏幕上', '可配置的快捷键和界面颜色', '支持脚本化截图的命令行选项'],
  },
  version: '14.0.0',
  releaseDate: '2026-06-19',
  windows: [
    recordedPackage({ manifest: winget('manifests/f/Flameshot/Flameshot/14.0.0/Flameshot.Flameshot.installer.yaml', '15a01919d01ec5a52c337de49ec271330baf9723'), architecture: 'x64', url: 'https://github.com/flameshot-org/flameshot/releases/download/v14.0.0/Flameshot-14.0.0-win64.msi', sha256: 'B3C38680C792410812E787D48AC1825C771FB044380D45789719B9E8373327EA' }),
  ],
  // The cask's version "14.0.0,14.0,git0.da6121bd" splits into tag and file versions.
  macos: caskPackages({
    manifest: cask('Casks/f/flameshot.rb', '10ffbc63a578f030df0f3125e787fead51399af8'),
    version: '14.0.0,14.0,git0.da6121bd',
    url: 'https://github.com/flameshot-org/flameshot/releases/download/v#{version.csv.first}/Flameshot-#{version.csv.second}-macos-#{arch}.dmg',
    parts: { '#{version.csv.first}': '14.0.0', '#{version.csv.second}': '14.0' },
    arch: { arm: 'arm64', intel: 'intel' },
    sha256: { arm: 'bb0cccb2223ce0f4bfea00d90658e85fb5dc17aa7773bf2b22c70ffdb23d7221', intel: '871653260d9298db2e2a85e121c514f753dfdca94dccabbd74c142a2438f3d78' },
  }),
};

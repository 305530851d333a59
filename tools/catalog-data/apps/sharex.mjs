import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/s/ShareX/ShareX/21.0.0/ShareX.ShareX.installer.yaml', '6c6cf0a492e6975323f071244897bb1eaaa18db2');

export default {
  kind: 'github',
  slug: 'sharex',
  name: 'ShareX',
  publisher: 'ShareX Team',
  repository: 'ShareX/ShareX',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE.txt' },
  category: 'Utilities',
  color: 'aqua',
  mark: 'SX',
  line: 'Capture, annotate and share anything on your screen.',
  description:
    'ShareX captures the whole screen, a window, a region or a scrolling page, and can record the screen as video or an animated image. Every capture can pass through an editor for arrows, text and blurring before it is saved.\n\n' +
    'After-capture steps are configurable: copy to the clipboard, save with a naming pattern, or upload to one of many services, all bound to hotkeys of your choice.',
  features: [
    'Region, window, full-screen and scrolling captures',
    'Screen recording to video or animated GIF',
    'Built-in editor for annotations, highlighting and blurring',
    'Automatic actions after each capture, including uploads',
    'Extra tools such as a colour picker, ruler and text recognition',
  ],
  zh: {
    name: 'ShareX 截图工具',
    line: '截取、标注并分享屏幕上的任何内容。',
    description: 'ShareX 可以截取整个屏幕、单个窗口、任意区域或滚动页面，也能把屏幕录制为视频或动图。每张截图在保存前都可以进入编辑器添加箭头、文字或模糊处理。\n\n截图后的步骤可以自由配置：复制到剪贴板、按命名规则保存，或上传到多种服务，并可绑定到自定义快捷键。',
    features: ['区域、窗口、全屏和滚动截图', '将屏幕录制为视频或 GIF 动图', '内置编辑器，可标注、高亮和模糊', '每次截图后自动执行操作，包括上传', '取色器、标尺和文字识别等附加工具'],
  },
  version: '21.0.0',
  releaseDate: '2026-07-03',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/ShareX/ShareX/releases/download/v21.0.0/ShareX-21.0.0-setup-x64.exe', sha256: 'F213ACA04D30E0E2DC7C43BC79ACAE8622BE291CEE6014A90962ED87EA5F10CC' }),
  ],
};

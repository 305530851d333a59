import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/n/NickeManarin/ScreenToGif/2.41.1/NickeManarin.ScreenToGif.installer.yaml', '33ac90e44b5a85d709d8967fb755bfe93f4f9140');

export default {
  kind: 'github',
  slug: 'screentogif',
  name: 'ScreenToGif',
  publisher: 'Nicke Manarin',
  repository: 'NickeManarin/ScreenToGif',
  license: { spdx: 'MS-PL', name: 'Microsoft Public License', file: 'LICENSE.txt' },
  category: 'Media',
  color: 'yellow',
  mark: 'S2G',
  line: 'Record part of the screen and edit it into a short animation.',
  description:
    'ScreenToGif records a chosen part of the screen, a webcam or a sketch board, then opens the recording frame by frame in its own editor.\n\n' +
    'Frames can be trimmed, reordered, captioned and decorated before the result is saved as an animated GIF, a video or a set of images.',
  features: [
    'Recorder for a screen region, a webcam or freehand drawing',
    'Frame-by-frame editor with delete, reorder and delay controls',
    'Captions, arrows, progress bars and transitions',
    'Export to GIF, APNG, WebP, video and image sequences',
    'Builds for x64 and ARM64 Windows',
  ],
  zh: {
    name: 'ScreenToGif 动图录制',
    description: 'ScreenToGif 可以录制屏幕的指定区域、摄像头或手绘板，然后在自带的编辑器中逐帧打开录制内容。\n\n在保存为 GIF 动图、视频或图片序列之前，可以裁剪帧、调整顺序、添加字幕和装饰。',
    features: ['录制屏幕区域、摄像头或手绘内容', '逐帧编辑器，可删除、排序并调整延时', '字幕、箭头、进度条和转场效果', '导出为 GIF、APNG、WebP、视频和图片序列', '提供 x64 与 ARM64 Windows 版本'],
  },
  version: '2.41.1',
  releaseDate: '2024-09-08',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/NickeManarin/ScreenToGif/releases/download/2.41.1/ScreenToGif.2.41.1.Setup.x64.msi', sha256: 'BDE8F006F87CB11F0B0C45229FA1809D311F880010DFA7F20A8E54CFDF8989FC' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/NickeManarin/ScreenToGif/releases/download/2.41.1/ScreenToGif.2.41.1.Setup.Arm64.msi', sha256: '2DC542CC5C0F7DE9B3436BBA2EFDC36F5DFB099A72B035A9FE381167E7C3A472' }),
  ],
};

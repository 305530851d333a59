import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/n/NickeManarin/ScreenToGif/2.43.2/NickeManarin.ScreenToGif.installer.yaml', '6c6cf0a492e6975323f071244897bb1eaaa18db2');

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
    line: '录制屏幕的一部分，并剪辑成简短的动画。',
    description: 'ScreenToGif 可以录制屏幕的指定区域、摄像头或手绘板，然后在自带的编辑器中逐帧打开录制内容。\n\n在保存为 GIF 动图、视频或图片序列之前，可以裁剪帧、调整顺序、添加字幕和装饰。',
    features: ['录制屏幕区域、摄像头或手绘内容', '逐帧编辑器，可删除、排序并调整延时', '字幕、箭头、进度条和转场效果', '导出为 GIF、APNG、WebP、视频和图片序列', '提供 x64 与 ARM64 Windows 版本'],
  },
  version: '2.43.2',
  releaseDate: '2026-07-28',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/NickeManarin/ScreenToGif/releases/download/2.43.2/ScreenToGif.2.43.2.Setup.x64.msi', sha256: 'B494E929AC250D0E09CF2803CD172CC5580D9C35DF179B022B451304A06DF4A7' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/NickeManarin/ScreenToGif/releases/download/2.43.2/ScreenToGif.2.43.2.Setup.Arm64.msi', sha256: '6E5F16CAFDCDB6C83096AD8AEC647FAE60E53734EBD1884CCF39E7008CDF81DF' }),
  ],
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/m/Meltytech/Shotcut/26.4.30/Meltytech.Shotcut.installer.yaml', 'dd604623589589e456080a2890e22c348be4d34b');

export default {
  kind: 'github',
  slug: 'shotcut',
  name: 'Shotcut',
  publisher: 'Meltytech',
  repository: 'mltframework/shotcut',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'COPYING' },
  category: 'Media',
  color: 'coral',
  mark: 'SC',
  line: 'A timeline video editor that opens almost any media file.',
  description:
    'Shotcut is a video editor with a multi-track timeline, built on a media framework that reads a very wide range of formats without importing or converting them first.\n\n' +
    'Filters for colour, audio and motion, keyframes, and exports tuned for common devices and websites cover everything from a quick trim to a finished film.',
  features: [
    'Multi-track timeline for video and audio',
    'Native editing of most audio, video and image formats',
    'Colour grading, audio and transition filters with keyframes',
    'Hardware-accelerated encoding on supported systems',
    'Export presets for devices and video websites',
  ],
  zh: {
    name: 'Shotcut 视频剪辑',
    line: '几乎能打开任何媒体文件的时间线视频编辑器。',
    description: 'Shotcut 是一款带多轨时间线的视频编辑器，基于一个媒体框架构建，可以直接读取非常多的格式，无需先导入或转换。\n\n色彩、音频和运动滤镜、关键帧，以及针对常见设备和网站优化的导出设置，从简单剪切到完整成片都能胜任。',
    features: ['视频和音频的多轨时间线', '原生编辑绝大多数音频、视频和图片格式', '可设关键帧的调色、音频和转场滤镜', '在支持的系统上进行硬件加速编码', '面向设备和视频网站的导出预设'],
  },
  version: '26.4.30',
  releaseDate: '2026-04-30',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/mltframework/shotcut/releases/download/v26.4.30/shotcut-win64-26.4.30.exe', sha256: '7A710C3E7AC14BBAB91BC2C96C54B5F906E2183F5264F4CBD65411A1A7943B22' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/mltframework/shotcut/releases/download/v26.4.30/shotcut-win_ARM-26.4.30.exe', sha256: 'AC3DDD5F5ECB33F7240337660546EB573462AA49C4A67A8F1745362D9C883C04' }),
  ],
  // The cask's version has no second part, so its file name repeats the tag version.
  macos: caskPackages({
    manifest: cask('Casks/s/shotcut.rb', '041cc140b84ea7bb3db7eccacfc1280b7be472a9'),
    version: '26.4.30',
    url: 'https://github.com/mltframework/shotcut/releases/download/v#{version}/shotcut-macos-#{version}.dmg',
    sha256: '07bcf7d53086a804892b66dab50b2fc03bf0c2dfd67a33923517f8d22a3fe17e',
  }),
};

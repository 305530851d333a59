import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'obs-studio',
  name: 'OBS Studio',
  publisher: 'OBS Project',
  repository: 'obsproject/obs-studio',
  license: { spdx: 'GPL-2.0', name: 'GNU General Public License v2.0', file: 'COPYING' },
  category: 'Media',
  color: 'violet',
  mark: 'OBS',
  line: 'Record and live-stream your screen, camera and audio.',
  description:
    'OBS Studio mixes screens, windows, cameras, images and audio into scenes, then records them to a file or streams them live. Switching between scenes is instant, and transitions keep a broadcast smooth.\n\n' +
    'An audio mixer with filters, hardware-accelerated encoding and a large family of plugins make it a standard tool for tutorials, meetings and live shows.',
  features: [
    'Scenes built from screens, windows, cameras, media and text',
    'Recording and live streaming at the same time',
    'Audio mixer with noise suppression and other filters',
    'Hardware video encoding on supported graphics cards',
    'Studio mode to prepare the next scene while one is live',
  ],
  zh: {
    name: 'OBS Studio 录屏直播',
    line: '录制并直播你的屏幕、摄像头和声音。',
    description: 'OBS Studio 把屏幕、窗口、摄像头、图片和音频组合成场景，并录制为文件或进行直播。场景之间可以即时切换，转场效果让直播保持流畅。\n\n带滤镜的音频混音器、硬件加速编码和丰富的插件，使它成为制作教程、会议和直播节目的常用工具。',
    features: ['由屏幕、窗口、摄像头、媒体和文字组成的场景', '同时录制和直播', '带降噪等滤镜的音频混音器', '在支持的显卡上进行硬件视频编码', '工作室模式：直播当前场景时准备下一个场景'],
  },
  version: '32.1.2',
  releaseDate: '2026-04-21',
  windows: [
    recordedPackage({ manifest: winget('manifests/o/OBSProject/OBSStudio/32.1.2/OBSProject.OBSStudio.installer.yaml', '10e58949fc3f06f4f29220a01664539522dc9142'), architecture: 'x64', url: 'https://github.com/obsproject/obs-studio/releases/download/32.1.2/OBS-Studio-32.1.2-Windows-x64-Installer.exe', sha256: '94D180C1FC481CCC307B95513F795D088D63AC4F61AD3253C2AC0D94D0844110' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/o/obs.rb', '05909bdc346a783e8594d1d745018b7640c2f62c'),
    version: '32.1.2',
    url: 'https://cdn-fastly.obsproject.com/downloads/obs-studio-#{version}-macos-#{arch}.dmg',
    arch: { arm: 'apple', intel: 'intel' },
    sha256: { arm: '2aeb3aaa99544fefd557f10ac6550e73df71540dd57528b2a1e6f39a55ebacfb', intel: 'f7febee4c52e97930ffa9d8bcae79ee4c60c411827688cfbe36bc53edc51616e' },
  }),
};

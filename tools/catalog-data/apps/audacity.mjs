import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const windowsManifest = winget('manifests/a/Audacity/Audacity/3.7.7/Audacity.Audacity.installer.yaml', '2ec00cb03115c400a8b68788550668b28e533688');

export default {
  kind: 'github',
  slug: 'audacity',
  name: 'Audacity',
  publisher: 'Audacity Team',
  repository: 'audacity/audacity',
  license: { spdx: 'GPL-2.0', name: 'GNU General Public License v2.0', file: 'LICENSE.txt' },
  category: 'Media',
  color: 'blue',
  mark: 'AU',
  line: 'Record, cut and clean up audio on a multi-track timeline.',
  description:
    'Audacity records from a microphone or the computer itself and edits audio on a multi-track timeline. Cutting, fading, mixing and level changes are quick, and every step can be undone.\n\n' +
    'Built-in effects remove noise, adjust pitch and tempo or even out loudness, which makes it a favourite for podcasts, interviews and digitising old tapes.',
  features: [
    'Recording from microphones, line inputs and system audio',
    'Multi-track editing with cut, copy, fade and envelope tools',
    'Noise reduction, equalisation, compression and other effects',
    'Spectrogram view for precise clean-up',
    'Import and export of WAV, MP3, FLAC, Ogg and more',
  ],
  zh: {
    name: 'Audacity 音频编辑',
    line: '在多轨时间线上录制、剪切和清理音频。',
    description: 'Audacity 可以从麦克风或电脑本身录音，并在多轨时间线上编辑音频。剪切、淡入淡出、混音和音量调整都很快捷，每一步都可以撤销。\n\n内置效果可以降噪、调整音高和速度或统一响度，因此深受播客、采访和旧磁带数字化用户的喜爱。',
    features: ['从麦克风、线路输入和系统声音录音', '支持剪切、复制、淡变和包络工具的多轨编辑', '降噪、均衡、压缩等效果', '用于精细清理的频谱视图', '导入导出 WAV、MP3、FLAC、Ogg 等格式'],
  },
  version: '3.7.7',
  releaseDate: '2025-12-11',
  windows: [
    recordedPackage({ manifest: windowsManifest, architecture: 'x64', url: 'https://github.com/audacity/audacity/releases/download/Audacity-3.7.7/audacity-win-3.7.7-64bit.exe', sha256: 'A96F41F21EFCDFEC1D2F7F332544F8A8FB00A6C411E3BEE2AA0031B691DD91A7' }),
    recordedPackage({ manifest: windowsManifest, architecture: 'arm64', url: 'https://github.com/audacity/audacity/releases/download/Audacity-3.7.7/audacity-win-3.7.7-arm64.exe', sha256: 'D647A3C943DEEEE6138E9EB2AFAF2877147B37C425A922E0AA7A536A792CFAC9' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/a/audacity.rb', 'e68787172b5533dfbbaa1761799d5da1f2c35e03'),
    version: '3.7.7',
    url: 'https://github.com/audacity/audacity/releases/download/Audacity-#{version}/audacity-macOS-#{version}-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: '8b3c43a06eef2977bd81fd14f349d93c6295f1760a93fc5bd4dba86c0ec104eb', intel: '8c9bf8bdca75ffb1d6cfe5c28b04869ec1150c65f246983e70d901847e94d4b9' },
  }),
};

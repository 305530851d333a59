import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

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
    description: 'Audacity 可以从麦克风或电脑本身录音，并在多轨时间线上编辑音频。剪切、淡入淡出、混音和音量调整都很快捷，每一步都可以撤销。\n\n内置效果可以降噪、调整音高和速度或统一响度，因此深受播客、采访和旧磁带数字化用户的喜爱。',
    features: ['从麦克风、线路输入和系统声音录音', '支持剪切、复制、淡变和包络工具的多轨编辑', '降噪、均衡、压缩等效果', '用于精细清理的频谱视图', '导入导出 WAV、MP3、FLAC、Ogg 等格式'],
  },
  version: '3.3.3',
  windows: [
    recordedPackage({ manifest: winget('manifests/a/Audacity/Audacity/3.3.3/Audacity.Audacity.installer.yaml', '0df548ed9d53a7f785850db916b7330bbdcf4c52'), architecture: 'x64', url: 'https://github.com/audacity/audacity/releases/download/Audacity-3.3.3/audacity-win-3.3.3-x64.exe', sha256: '379a03b37fba8d4b71e10cb0034e303e43cb2fbffb9af423a7b87be3b32bf94d' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/a/audacity.rb', '03714744b326c56faa6da49619cfe1ee5f5e2ed8'),
    version: '3.3.3',
    url: 'https://github.com/audacity/audacity/releases/download/Audacity-#{version}/audacity-macOS-#{version}-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: '783262df08e76fd247590a47b42e921d8b1a0ad38bb050854654e10f6030760e', intel: 'eab0687b4f218a80ee4b661f45a09e7674b387033b6aa04efdd31a1f0d9f77c6' },
  }),
};

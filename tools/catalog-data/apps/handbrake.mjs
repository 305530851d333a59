import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/h/HandBrake/HandBrake/1.11.2/HandBrake.HandBrake.installer.yaml', '45036847724d2bc0d3f2c6ed113a3291529fdaf9');

export default {
  kind: 'github',
  slug: 'handbrake',
  name: 'HandBrake',
  publisher: 'HandBrake Team',
  repository: 'HandBrake/HandBrake',
  license: { spdx: 'GPL-2.0', name: 'GNU General Public License v2.0', file: 'LICENSE' },
  category: 'Media',
  color: 'orange',
  mark: 'HB',
  line: 'Convert video files into formats that play almost anywhere.',
  description:
    'HandBrake converts video from nearly any source into modern, widely supported formats. Ready-made presets cover phones, tablets, streaming boxes and the web, so a good result takes only a couple of clicks.\n\n' +
    'For finer control it exposes cropping, filters, audio tracks, subtitles and chapter markers, and a queue lets a batch of files convert unattended.',
  features: [
    'Presets for common devices and for sharing on the web',
    'Encoding to H.264, H.265 and AV1 video with several audio codecs',
    'Cropping, scaling, deinterlacing and denoising filters',
    'Subtitle and audio track selection, with chapter markers kept',
    'A queue for converting many files in one run',
  ],
  zh: {
    name: 'HandBrake 视频转换器',
    line: '把视频文件转换成几乎在哪里都能播放的格式。',
    description: 'HandBrake 可以把几乎任何来源的视频转换为现代、通用的格式。内置预设覆盖手机、平板、电视盒子和网页，只需点几下即可得到满意的结果。\n\n需要精细控制时，它还提供裁剪、滤镜、音轨、字幕和章节标记等选项，并可通过队列批量无人值守地转换文件。',
    features: ['针对常见设备和网页分享的预设', '输出 H.264、H.265 与 AV1 视频及多种音频编码', '裁剪、缩放、去隔行和降噪滤镜', '选择字幕与音轨，并保留章节标记', '使用队列一次转换多个文件'],
  },
  version: '1.11.2',
  releaseDate: '2026-06-07',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/HandBrake/HandBrake/releases/download/1.11.2/HandBrake-1.11.2-x86_64-Win_GUI.exe', sha256: '6BECB8E5A041941D5F2FD6FE83C66FC15B2B16190E2E79F5AD47EB4CD18DF8CD' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/HandBrake/HandBrake/releases/download/1.11.2/HandBrake-1.11.2-arm64-Win_GUI.exe', sha256: 'FB69BAFCEB4E0EC208E3A7EA08EB1D119C49EB42E9954AD665CC75AA94D020B8' }),
  ],
};

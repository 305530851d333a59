import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'upscayl',
  name: 'Upscayl',
  publisher: 'Upscayl',
  repository: 'upscayl/upscayl',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE' },
  category: 'Design',
  color: 'violet',
  mark: 'UP',
  line: 'Enlarge low-resolution images with on-device AI models.',
  description:
    'Upscayl enlarges photos and artwork while restoring detail, using image models that run entirely on your own graphics card. Nothing is uploaded, so private pictures stay private.\n\n' +
    'Several models suit photos, digital art or sharp line work, and whole folders can be upscaled in one batch.',
  features: [
    'AI upscaling that runs locally on the graphics card',
    'Models for photographs, illustrations and sharp details',
    'Batch processing of whole folders',
    'Choice of scale factor and output format',
    'Side-by-side comparison of the original and the result',
  ],
  zh: {
    name: 'Upscayl 图片放大',
    description: 'Upscayl 在放大照片和作品的同时还原细节，所用的图像模型完全在你自己的显卡上运行。不会上传任何内容，私人图片始终保持私密。\n\n多种模型分别适合照片、数字绘画或清晰的线稿，并可一次批量放大整个文件夹。',
    features: ['在本地显卡上运行的 AI 放大', '适用于照片、插画和锐利细节的模型', '整个文件夹批量处理', '可选放大倍数和输出格式', '原图与结果并排对比'],
  },
  version: '2.9.8',
  releaseDate: '2024-01-16',
  windows: [
    recordedPackage({ manifest: winget('manifests/u/Upscayl/Upscayl/2.9.8/Upscayl.Upscayl.installer.yaml', '3445fa4d54fb3b8b43ec44da399ba8f3d822c0af'), architecture: 'x64', url: 'https://github.com/upscayl/upscayl/releases/download/v2.9.8/upscayl-2.9.8-win.exe', sha256: '9FB867159886603E08DE1E4AAEB0E77BD39EB6BDD765654D9C6BC1D4FC208DA9' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/u/upscayl.rb', '054a0f424f21ab5cad31e310270d943a750d8dd0'),
    version: '2.9.8',
    url: 'https://github.com/upscayl/upscayl/releases/download/v#{version}/upscayl-#{version}-mac.dmg',
    sha256: '39946611bed5fbbf860efd21b69bb8d345eb9d7897ec38c3d4c704880180731a',
  }),
};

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
    line: '用在本机运行的 AI 模型放大低分辨率图片。',
    description: 'Upscayl 在放大照片和作品的同时还原细节，所用的图像模型完全在你自己的显卡上运行。不会上传任何内容，私人图片始终保持私密。\n\n多种模型分别适合照片、数字绘画或清晰的线稿，并可一次批量放大整个文件夹。',
    features: ['在本地显卡上运行的 AI 放大', '适用于照片、插画和锐利细节的模型', '整个文件夹批量处理', '可选放大倍数和输出格式', '原图与结果并排对比'],
  },
  version: '2.15.0',
  releaseDate: '2024-12-25',
  windows: [
    recordedPackage({ manifest: winget('manifests/u/Upscayl/Upscayl/2.15.0/Upscayl.Upscayl.installer.yaml', 'a6cac9434ffed8db098fd7a42d3c9040a8e6f95e'), architecture: 'x64', url: 'https://github.com/upscayl/upscayl/releases/download/v2.15.0/upscayl-2.15.0-win.exe', sha256: '5DD7F58ABAFAE2907FEDE489324A074CB6959A93C5714F3D0609650AB942FF3C' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/u/upscayl.rb', '8cf38c1b3494fea912bb25f1b954e50dfcc6651f'),
    version: '2.15.0',
    url: 'https://github.com/upscayl/upscayl/releases/download/v#{version}/upscayl-#{version}-mac.dmg',
    sha256: '0e53c9ee8c1800cb3e2ce0f574e4e1a35a51945e19ff2b93f33928bbd7fd4c5a',
  }),
};

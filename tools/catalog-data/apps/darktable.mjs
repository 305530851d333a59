import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'darktable',
  name: 'darktable',
  publisher: 'darktable',
  repository: 'darktable-org/darktable',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Design',
  color: 'indigo',
  mark: 'dt',
  line: 'A photo workflow and raw developer for photographers.',
  description:
    'darktable manages a photo library and develops camera raw files without ever changing the originals. Every edit is stored as a list of steps that can be revised, copied to other photos or undone at any time.\n\n' +
    'Its processing modules cover exposure, colour, tone curves, noise and lens correction, with masks that limit an adjustment to part of the image.',
  features: [
    'Non-destructive editing of raw and other image files',
    'Library with ratings, colour labels, tags and collections',
    'Processing modules for tone, colour, sharpness and noise',
    'Drawn and parametric masks for local adjustments',
    'Tethered shooting and export to several formats',
  ],
  zh: {
    name: 'darktable 照片冲印',
    line: '为摄影师打造的照片工作流与 RAW 冲印工具。',
    description: 'darktable 管理照片库并冲印相机 RAW 文件，始终不改动原始文件。每次编辑都以步骤列表保存，可以随时修改、复制到其他照片或撤销。\n\n它的处理模块涵盖曝光、色彩、色调曲线、降噪和镜头校正，并可用蒙版把调整限定在画面的局部。',
    features: ['对 RAW 及其他图片进行无损编辑', '带评分、颜色标签、标签和收藏集的图库', '色调、色彩、锐度和降噪处理模块', '用于局部调整的绘制蒙版和参数蒙版', '联机拍摄并导出为多种格式'],
  },
  version: '5.4.1',
  releaseDate: '2026-02-05',
  windows: [
    recordedPackage({ manifest: winget('manifests/d/darktable/darktable/5.4.1/darktable.darktable.installer.yaml', '373a603dcad71e05c6586a8d09caaf8b10b04349'), architecture: 'x64', url: 'https://github.com/darktable-org/darktable/releases/download/release-5.4.1/darktable-5.4.1-win64.exe', sha256: 'DF3B9F2F9F1375B9166C2FB2F1503455C3CEAA44C702B8A9144419E65E0CFDF9' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/d/darktable.rb', '00e47988669e151f67f3023e847b71acefb28a19'),
    version: '5.4.1',
    url: 'https://github.com/darktable-org/darktable/releases/download/release-#{version.major_minor_patch}/darktable-#{version}-#{arch}.dmg',
    parts: { '#{version.major_minor_patch}': '5.4.1' },
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: '23ce74a4d7cbab30dc5e55043f97480b2a4eb1d96d602d529c9f9a428b99d041', intel: 'd615f7e78af9fb23d7c8017a5d35be50ea13f1ccf89491ef4b927e23eff0f43a' },
  }),
};

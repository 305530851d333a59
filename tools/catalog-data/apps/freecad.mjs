import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'freecad',
  name: 'FreeCAD',
  publisher: 'FreeCAD',
  repository: 'FreeCAD/FreeCAD',
  license: { spdx: 'LGPL-2.1', name: 'GNU Lesser General Public License v2.1', file: 'LICENSE' },
  category: 'Design',
  color: 'blue',
  mark: 'FC',
  line: 'Parametric 3D modelling for product design and engineering.',
  description:
    'FreeCAD models real-world objects from sketches and constraints. Because every shape remembers how it was built, changing a dimension reshapes the whole model.\n\n' +
    'Workbenches add tools for parts, assemblies, technical drawings, architecture, finite-element analysis and CNC paths, and Python scripting automates the rest.',
  features: [
    'Parametric modelling driven by constrained sketches',
    'Workbenches for parts, drawings, architecture and simulation',
    'Import and export of STEP, IGES, STL, DXF and more',
    'Technical drawings generated from the 3D model',
    'Python console and macros for automation',
  ],
  zh: {
    name: 'FreeCAD 三维建模',
    description: 'FreeCAD 通过草图和约束为现实中的物体建模。每个形状都记得自己的构建过程，修改一个尺寸就会让整个模型随之改变。\n\n各种工作台提供零件、装配、工程图、建筑、有限元分析和数控加工路径等工具，其余工作可以用 Python 脚本自动完成。',
    features: ['由约束草图驱动的参数化建模', '零件、工程图、建筑和仿真等工作台', '导入导出 STEP、IGES、STL、DXF 等格式', '由三维模型生成工程图', '用于自动化的 Python 控制台和宏'],
  },
  version: '0.21.2',
  releaseDate: '2023-11-14',
  windows: [
    recordedPackage({ manifest: winget('manifests/f/FreeCAD/FreeCAD/0.21.2/FreeCAD.FreeCAD.installer.yaml', '02c5c74f98dc93f618a9d8b5100124aae5ca9f40'), architecture: 'x64', url: 'https://github.com/FreeCAD/FreeCAD/releases/download/0.21.2/FreeCAD-0.21.2-WIN-x64-installer-1.exe', sha256: '31C499E76701D72A3819349E68E02287045911AB1EE42BD36CDE96C55F8E0A8E' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/f/freecad.rb', '024790d86bc038e5843b69594af8b852cd69e2b8'),
    version: '0.21.2',
    url: 'https://github.com/FreeCAD/FreeCAD/releases/download/#{version}/FreeCAD-#{version}-macOS-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'intel-x86_64' },
    sha256: { arm: '88f51e816075c586bcde89eab0b5edc4a260294eefc11bf5a917d7818330ad50', intel: 'e22dfd804c2b09aa559cd3ec2de6e1d7321022c04a354857fc9936b7b6d2e5bb' },
  }),
};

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
    line: '用于产品设计和工程的参数化三维建模。',
    description: 'FreeCAD 通过草图和约束为现实中的物体建模。每个形状都记得自己的构建过程，修改一个尺寸就会让整个模型随之改变。\n\n各种工作台提供零件、装配、工程图、建筑、有限元分析和数控加工路径等工具，其余工作可以用 Python 脚本自动完成。',
    features: ['由约束草图驱动的参数化建模', '零件、工程图、建筑和仿真等工作台', '导入导出 STEP、IGES、STL、DXF 等格式', '由三维模型生成工程图', '用于自动化的 Python 控制台和宏'],
  },
  version: '1.0.0',
  releaseDate: '2024-11-19',
  windows: [
    recordedPackage({ manifest: winget('manifests/f/FreeCAD/FreeCAD/1.0.0/FreeCAD.FreeCAD.installer.yaml', 'df74f052bae6a3045e135f26cac65c64556e4c0c'), architecture: 'x64', url: 'https://github.com/FreeCAD/FreeCAD/releases/download/1.0.0/FreeCAD_1.0.0-conda-Windows-x86_64-installer-1.exe', sha256: '2A173C91FB61B4EB4A086B7DA5DB9FA51536412DB2452559C02A91F39CA55D7D' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/f/freecad.rb', '0dbfdf9aae61dfff7e901fea35075f3f3cd55723'),
    version: '1.0.0',
    url: 'https://github.com/FreeCAD/FreeCAD/releases/download/#{version}/FreeCAD_#{version}-conda-macOS-#{arch}-py311.dmg',
    arch: { arm: 'arm64', intel: 'x86_64' },
    sha256: { arm: 'ec287b388cb94876214678b8f9f586166261883e2591df274a52b19b73d48183', intel: '48a38173a7181bd24f647d162488284a94e5cbf8678b15de8bbe41d5dbad4bd4' },
  }),
};

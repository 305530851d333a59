import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/n/Notepad++/Notepad++/8.8/Notepad++.Notepad++.installer.yaml', '007de77ed00975e91eb047b0881c554ac996e63b');

export default {
  kind: 'github',
  slug: 'notepad-plus-plus',
  name: 'Notepad++',
  publisher: 'Notepad++ Team',
  repository: 'notepad-plus-plus/notepad-plus-plus',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Utilities',
  color: 'mint',
  mark: 'N++',
  line: 'A quick, tabbed text and source editor for Windows.',
  description:
    'Notepad++ is a lightweight editor for plain text and program source. It opens in a moment, keeps many files in tabs, and colours the syntax of dozens of languages.\n\n' +
    'It suits quick edits of configuration files as well as long sessions on code, and a plugin system adds whatever the built-in tools leave out.',
  features: [
    'Syntax colouring and code folding for many programming and markup languages',
    'Tabbed editing with split views of the same or different files',
    'Search and replace across open files or whole folders, with regular expressions',
    'Recorded macros to repeat a series of edits',
    'Plugins for comparison, formatting and other extra tools',
  ],
  zh: {
    name: 'Notepad++',
    line: '一款快速、支持多标签页的 Windows 文本与源代码编辑器。',
    description: 'Notepad++ 是一款轻量的文本与源代码编辑器。它启动迅速，以标签页同时打开多个文件，并为数十种语言提供语法高亮。\n\n无论是快速修改配置文件还是长时间编写代码都很合适，插件系统还能补充内置工具没有的功能。',
    features: ['多种编程和标记语言的语法高亮与代码折叠', '标签页编辑，可分屏查看同一文件或不同文件', '在打开的文件或整个文件夹中查找替换，支持正则表达式', '录制宏以重复一系列编辑操作', '通过插件获得比较、格式化等扩展工具'],
  },
  version: '8.8',
  releaseDate: '2025-04-28',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/notepad-plus-plus/notepad-plus-plus/releases/download/v8.8/npp.8.8.Installer.x64.exe', sha256: 'E4A3C1B6D84C41CE21E1D687580B84CC0BAFB6AF7DBFDC5B1C21EDF6FE27A07F' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/notepad-plus-plus/notepad-plus-plus/releases/download/v8.8/npp.8.8.Installer.arm64.exe', sha256: 'D2DB35341B8B1A60EF43C370FAB1296D7EAC1C073B188AAA23E488C7B6C6A18D' }),
  ],
};

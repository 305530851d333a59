import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'flow-launcher',
  name: 'Flow Launcher',
  publisher: 'Flow Launcher',
  repository: 'Flow-Launcher/Flow.Launcher',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Productivity',
  color: 'coral',
  mark: 'FL',
  line: 'A keyboard launcher for apps, files, web searches and more.',
  description:
    'Flow Launcher opens a search bar with one shortcut and finds applications, files, settings and web results as you type. Pressing Enter launches the top match, so common tasks never need the mouse.\n\n' +
    'Plugins add calculators, unit conversion, clipboard history, window switching and hundreds of other actions.',
  features: [
    'Instant search across apps, files and system settings',
    'Web searches with custom keywords',
    'Built-in calculator and shell commands',
    'Plugin store with hundreds of community plugins',
    'Themes and a configurable hotkey',
  ],
  zh: {
    name: 'Flow Launcher 快速启动',
    line: '用键盘启动应用、查找文件、进行网页搜索等。',
    description: 'Flow Launcher 用一个快捷键打开搜索栏，输入时即可找到应用、文件、设置和网页结果。按下回车就会启动最匹配的一项，常用操作完全不需要鼠标。\n\n插件还能提供计算器、单位换算、剪贴板历史、窗口切换等数百种功能。',
    features: ['即时搜索应用、文件和系统设置', '使用自定义关键词进行网页搜索', '内置计算器和命令行命令', '拥有数百个社区插件的插件商店', '主题和可自定义的快捷键'],
  },
  version: '1.20.2',
  releaseDate: '2025-07-13',
  windows: [
    // The manifest lists this one setup program for every Windows processor.
    recordedPackage({ manifest: winget('manifests/f/Flow-Launcher/Flow-Launcher/1.20.2/Flow-Launcher.Flow-Launcher.installer.yaml', '38a5120d10bb3020581e5b114608d837777c2f84'), url: 'https://github.com/Flow-Launcher/Flow.Launcher/releases/download/v1.20.2/Flow-Launcher-Setup.exe', sha256: 'B341BD3EB24866DF56A6ECD0DF6193777793A061237B341C37080BC4141F7C8F' }),
  ],
};

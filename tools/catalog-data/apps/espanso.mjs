import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'espanso',
  name: 'Espanso',
  publisher: 'Espanso',
  repository: 'espanso/espanso',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Productivity',
  color: 'lilac',
  mark: 'ES',
  line: 'Type a short trigger and get the full text, in any app.',
  description:
    'Espanso watches for short triggers you define and replaces them with longer text as you type, in any application. A trigger can insert a signature, an address, today\'s date or the output of a script.\n\n' +
    'Snippets live in plain configuration files, so they are easy to back up, share and keep under version control.',
  features: [
    'Text expansion that works in every application',
    'Dynamic snippets with dates, clipboard contents and forms',
    'Snippets stored in readable configuration files',
    'Packages of ready-made snippets from a shared hub',
    'Search bar to find a snippet when you forget its trigger',
  ],
  zh: {
    name: 'Espanso 文本扩展',
    line: '输入一个简短的触发词，即可在任何应用中得到完整文本。',
    description: 'Espanso 会留意你定义的简短触发词，在任何应用中输入时把它替换成较长的文本。触发词可以插入签名、地址、当天日期或脚本的输出。\n\n片段保存在纯文本配置文件中，便于备份、分享和版本管理。',
    features: ['在所有应用中都能使用的文本扩展', '包含日期、剪贴板内容和表单的动态片段', '以易读的配置文件保存片段', '来自共享中心的现成片段包', '忘记触发词时可用搜索栏查找片段'],
  },
  version: '2.4.0',
  releaseDate: '2026-07-21',
  windows: [
    recordedPackage({ manifest: winget('manifests/e/Espanso/Espanso/2.4.0/Espanso.Espanso.installer.yaml', '7140a3dd6dc207f1a0dc2db546f924ac25dd8168'), architecture: 'x64', url: 'https://github.com/espanso/espanso/releases/download/v2.4.0/Espanso-Win-Installer-x86_64.exe', sha256: '2301F98FE5516720528606318B6A05F9F5D142EAACA9E0E397337015D288B415' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/e/espanso.rb', '1af76e54ea932772d29af6fe53d1946603873c9f'),
    version: '2.4.0',
    url: 'https://github.com/espanso/espanso/releases/download/v#{version}/Espanso-Mac-Universal.dmg',
    sha256: 'aaf81d7573db785e5447b867e0f2f1d6f061ea9fa1756fda02f21b0402407669',
  }),
};

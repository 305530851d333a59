import { winget } from '../manifests.mjs';
import { recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/m/MarkText/MarkText/0.19.1/MarkText.MarkText.installer.yaml', 'c0a974e2576bc29a0f366527dbb8545b786f143e');

export default {
  kind: 'github',
  slug: 'marktext',
  name: 'MarkText',
  publisher: 'MarkText',
  repository: 'marktext/marktext',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Notes',
  color: 'coral',
  mark: 'MT',
  line: 'A clean Markdown editor that formats as you type.',
  description:
    'MarkText shows Markdown the way it will look while you write it: headings, lists, tables and images render in place, and the raw syntax appears only where the cursor is.\n\n' +
    'Focus and typewriter modes keep attention on the current paragraph, and finished documents export to HTML or PDF.',
  features: [
    'Live rendering of Markdown as you type',
    'Tables, task lists, math formulas and diagrams',
    'Source-code mode for editing the raw text',
    'Focus and typewriter modes for distraction-free writing',
    'Export to HTML and PDF with selectable themes',
  ],
  zh: {
    name: 'MarkText 编辑器',
    line: '简洁的 Markdown 编辑器，边输入边排版。',
    description: 'MarkText 在你书写时就按最终效果显示 Markdown：标题、列表、表格和图片会就地渲染，只有光标所在处才显示原始语法。\n\n专注模式和打字机模式让注意力停留在当前段落，完成的文档可以导出为 HTML 或 PDF。',
    features: ['输入时实时渲染 Markdown', '表格、任务列表、数学公式和图表', '可直接编辑原始文本的源代码模式', '专注模式和打字机模式，写作不受打扰', '可选主题导出为 HTML 和 PDF'],
  },
  version: '0.19.1',
  releaseDate: '2026-06-06',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/marktext/marktext/releases/download/v0.19.1/marktext-win-x64-0.19.1-setup.exe', sha256: '0DE6C0AA854728F3E5C21D74B4138F0A515D70CD80921EB3AED6B8E975838A2F' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/marktext/marktext/releases/download/v0.19.1/marktext-win-arm64-0.19.1-setup.exe', sha256: 'F3DF6115BAAB13478CE605DB76BF4F676FDD305416F0048AA69ACB1BC8E5700A' }),
  ],
};

import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'zettlr',
  name: 'Zettlr',
  publisher: 'Zettlr',
  repository: 'Zettlr/Zettlr',
  license: { spdx: 'GPL-3.0', name: 'GNU General Public License v3.0', file: 'LICENSE' },
  category: 'Notes',
  color: 'lilac',
  mark: 'Z',
  line: 'A Markdown workspace for research notes and long texts.',
  description:
    'Zettlr is a writing environment for Markdown aimed at students, researchers and authors. It works directly on a folder of files, links notes by identifiers in the Zettelkasten manner, and keeps citations from a reference library at hand.\n\n' +
    'When a text is ready, it exports to Word, PDF, LaTeX or a web page through a built-in document converter.',
  features: [
    'Distraction-free Markdown editor with readability aids',
    'Zettelkasten links, tags and full-text search across a folder',
    'Citations from a reference manager\'s library',
    'Export to PDF, Word, LaTeX and HTML',
    'Projects that combine many files into one document',
  ],
  zh: {
    name: 'Zettlr 写作工作台',
    line: '面向研究笔记和长篇文字的 Markdown 工作台。',
    description: 'Zettlr 是面向学生、研究者和作者的 Markdown 写作环境。它直接在文件夹中的文件上工作，以卡片盒笔记法的标识符互相链接笔记，并随时调用文献库中的引用。\n\n文稿完成后，可通过内置的文档转换器导出为 Word、PDF、LaTeX 或网页。',
    features: ['专注写作的 Markdown 编辑器，附带可读性提示', '卡片盒式链接、标签和整个文件夹的全文搜索', '从文献管理软件的库中插入引用', '导出为 PDF、Word、LaTeX 和 HTML', '把多个文件合并成一份文档的项目功能'],
  },
  version: '4.5.0',
  macos: caskPackages({
    manifest: cask('Casks/z/zettlr.rb', '0b104b77de751abfce134e2ed9afb27492478705'),
    version: '4.5.0',
    url: 'https://github.com/Zettlr/Zettlr/releases/download/v#{version}/Zettlr-#{version}-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: 'fd1e964378f4130703754ceee48ad99db57a5917e7d961af0e83ddf52d392a4b', intel: '4ab3fde2ab4cc103797c2f74f035738c3f735e09bd1d5c16529bb5db64790ceb' },
  }),
};

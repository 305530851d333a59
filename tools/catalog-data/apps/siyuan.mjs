import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'siyuan',
  name: 'SiYuan',
  publisher: 'SiYuan',
  repository: 'siyuan-note/siyuan',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE' },
  category: 'Notes',
  color: 'pink',
  mark: 'SY',
  line: 'A local-first knowledge base built from linked blocks.',
  description:
    'SiYuan stores notes as documents made of blocks, and any block can be referenced, embedded or queried from anywhere else. The data lives on your own machine first, with optional end-to-end encrypted sync.\n\n' +
    'A Markdown-style editor, database views, flashcards and a plugin marketplace make it a workspace for study and research.',
  features: [
    'Block references and embeds across all documents',
    'Markdown-style editing that renders as you type',
    'Database views, flashcards and PDF annotation',
    'Local-first storage with optional encrypted sync',
    'Themes and plugins from a community marketplace',
  ],
  zh: {
    name: '思源笔记',
    line: '由互相链接的内容块构成、本地优先的知识库。',
    description: '思源笔记以块为单位组织文档，任意块都可以在其他地方被引用、嵌入或查询。数据首先保存在你自己的电脑上，并可选择端到端加密同步。\n\nMarkdown 风格的编辑器、数据库视图、闪卡和插件市场，使它成为学习与研究的工作空间。',
    features: ['跨所有文档的块引用与嵌入', '输入即渲染的 Markdown 风格编辑', '数据库视图、闪卡和 PDF 标注', '本地优先存储，可选加密同步', '来自社区集市的主题和插件'],
  },
  version: '3.8.6',
  macos: caskPackages({
    manifest: cask('Casks/s/siyuan.rb', '010e197a1b92271729c9b260b928f1e66d004af0'),
    version: '3.8.6',
    url: 'https://github.com/siyuan-note/siyuan/releases/download/v#{version}/siyuan-#{version}-mac#{arch}.dmg',
    arch: { arm: '-arm64', intel: '' },
    sha256: { arm: '35ebb716c549001bb4dd3c048a3fa6b966b5993e5b14af61b5266877b9e62d7d', intel: '9945cee25c29d4875b2fc0af99ba79c67b8433ff6e56be8ef21f71f270dc7820' },
  }),
};

import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/l/Logseq/Logseq/0.10.15/Logseq.Logseq.installer.yaml', '38a5120d10bb3020581e5b114608d837777c2f84');

export default {
  kind: 'github',
  slug: 'logseq',
  name: 'Logseq',
  publisher: 'Logseq',
  repository: 'logseq/logseq',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE.md' },
  category: 'Notes',
  color: 'aqua',
  mark: 'LS',
  line: 'An outliner for linked notes, journals and tasks.',
  description:
    'Logseq organises thinking as outlines of blocks. Every block can link to pages or other blocks, and backlinks show where an idea has come up before, so a knowledge base grows from daily journal entries.\n\n' +
    'Pages are stored as Markdown or Org files in a folder on your disk, and queries, task states and a whiteboard help turn notes into plans.',
  features: [
    'Block outliner with page links and block references',
    'Daily journal pages as the default place to write',
    'Backlinks and a graph view of how pages connect',
    'Tasks, scheduled dates and queries across all notes',
    'Plain Markdown or Org files kept in a local folder',
  ],
  zh: {
    name: 'Logseq 大纲笔记',
    line: '用于互相链接的笔记、日记和任务的大纲工具。',
    description: 'Logseq 以块为单位的大纲来组织思考。每个块都可以链接到页面或其他块，反向链接会显示某个想法曾经出现在哪里，知识库就这样从每天的日志中逐渐成形。\n\n页面以 Markdown 或 Org 文件保存在本地文件夹中，查询、任务状态和白板功能帮助你把笔记变成计划。',
    features: ['支持页面链接和块引用的大纲编辑', '以每日日志页作为默认的书写位置', '反向链接和展示页面关系的图谱', '跨全部笔记的任务、日程和查询', '保存在本地文件夹的纯 Markdown 或 Org 文件'],
  },
  version: '0.10.15',
  releaseDate: '2025-12-01',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/logseq/logseq/releases/download/0.10.15/Logseq-win-x64-0.10.15.exe', sha256: 'B9335B55D4449A22628BDD4CEA856183B2512AA9F2B07DDC17C5B36452802A21' }),
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/logseq/logseq/releases/download/0.10.15/Logseq-win-x64-0.10.15.msi', sha256: 'A71AACE5050EABA8DF351B1108E0199701795A7776D6A5CA14F6A2B5C94C343A' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/l/logseq.rb', '041cc140b84ea7bb3db7eccacfc1280b7be472a9'),
    version: '0.10.15',
    url: 'https://github.com/logseq/logseq/releases/download/#{version}/logseq-darwin-#{arch}-#{version}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: 'a0b83e5bdc2b8bb639cec5747cedcc0f0a8cd840ca6fa0d44242dc05312d27cb', intel: 'adad3a8d50692a79b2643b6c4d36d29ea0cc9d4123f3b48b5f72790a9ec5aca9' },
  }),
};

import { fdroidIndex } from '../manifests.mjs';
import { fdroidPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'gitjournal',
  name: 'GitJournal',
  publisher: 'GitJournal',
  repository: 'GitJournal/GitJournal',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE' },
  category: 'Notes',
  color: 'orange',
  mark: 'GJ',
  line: 'Mobile notes kept in a Git repository you control.',
  description:
    'GitJournal is a note-taking app for phones that stores every note as a Markdown file in a Git repository. Notes sync with any Git host, and the full history of each change travels with them.\n\n' +
    'Because the notes are ordinary files, they open just as well in a desktop editor or on the web view of your Git host.',
  features: [
    'Markdown notes saved as plain files in a Git repository',
    'Sync with any Git host over SSH',
    'Journal, checklist and standard note types',
    'Tags, links between notes and full-text search',
    'Works offline and syncs when a connection returns',
  ],
  zh: {
    name: 'GitJournal 手机笔记',
    line: '保存在你自己掌控的 Git 仓库中的手机笔记。',
    description: 'GitJournal 是一款手机笔记应用，它把每条笔记保存为 Git 仓库中的 Markdown 文件。笔记可与任意 Git 托管服务同步，每次修改的完整历史都会随之保留。\n\n由于笔记就是普通文件，你同样可以在电脑上的编辑器或 Git 托管网站上打开它们。',
    features: ['以纯文件形式保存在 Git 仓库中的 Markdown 笔记', '通过 SSH 与任意 Git 托管服务同步', '日记、清单和普通笔记等类型', '标签、笔记间链接和全文搜索', '离线可用，恢复连接后自动同步'],
  },
  version: '1.89.0',
  android: fdroidPackage({
    manifest: fdroidIndex('GitJournal/fdroid', 'repo/index-v1.json', '00118642ca94765d36763b31131dd5e8c3d9a25b'),
    address: 'https://gitjournal.io/fdroid/repo',
    // The index's suggested version code for this app.
    apkName: 'io.gitjournal.gitjournal_3798.apk',
    hash: 'a50321f3aab8d27c608988c79ae20a604fde4601a711df8b1f1ef73afceeb06e',
    size: 39017721,
  }),
};

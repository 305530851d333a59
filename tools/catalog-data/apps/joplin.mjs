import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'joplin',
  name: 'Joplin',
  publisher: 'Joplin',
  repository: 'laurent22/joplin',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE' },
  category: 'Notes',
  color: 'blue',
  mark: 'J',
  line: 'Notes and to-do lists in Markdown, synced the way you choose.',
  description:
    'Joplin collects notes, to-do lists and web clippings into notebooks written in Markdown. Notes can carry attachments, tags and reminders, and a split view shows the formatted result next to the text.\n\n' +
    'Synchronisation works with several cloud and self-hosted targets, with optional end-to-end encryption so only your devices can read the notes.',
  features: [
    'Markdown editor with a live preview and a rich-text mode',
    'Notebooks, sub-notebooks, tags and to-do items with alarms',
    'Sync through several cloud and self-hosted services',
    'Optional end-to-end encryption of synced notes',
    'Import from other note formats and export to Markdown or PDF',
  ],
  zh: {
    name: 'Joplin 笔记',
    line: '用 Markdown 写的笔记和待办事项，按你选择的方式同步。',
    description: 'Joplin 把笔记、待办清单和网页剪藏整理到以 Markdown 编写的笔记本中。笔记可以带附件、标签和提醒，分栏视图可以在文字旁边显示排版后的效果。\n\n同步支持多种云端和自托管目标，并可选择端到端加密，只有你自己的设备能读取笔记。',
    features: ['带实时预览和富文本模式的 Markdown 编辑器', '笔记本、子笔记本、标签以及带提醒的待办事项', '通过多种云服务或自托管服务同步', '可选的同步笔记端到端加密', '从其他笔记格式导入，并导出为 Markdown 或 PDF'],
  },
  version: '3.6.11',
  releaseDate: '2026-05-08',
  windows: [
    // One installer serves every Windows processor, so it names none.
    recordedPackage({ manifest: winget('manifests/j/Joplin/Joplin/3.6.11/Joplin.Joplin.installer.yaml', 'dd604623589589e456080a2890e22c348be4d34b'), url: 'https://github.com/laurent22/joplin/releases/download/v3.6.11/Joplin-Setup-3.6.11.exe', sha256: '961AAF5C7D008C1546BE227816AA2712595F1EF4B95FE459EFB802119C168DED' }),
  ],
  macos: caskPackages({
    manifest: cask('Casks/j/joplin.rb', '041cc140b84ea7bb3db7eccacfc1280b7be472a9'),
    version: '3.6.11',
    url: 'https://github.com/laurent22/joplin/releases/download/v#{version}/Joplin-#{version}#{arch}.DMG',
    arch: { arm: '-arm64', intel: '' },
    sha256: { arm: '5090dd38adf855d068944922d1089746cfa4d7e3aae06288b2f5a6d1d9778759', intel: 'd9a8f0158e2520a5ea5bd0e4e3a2b821dc315926959d053e72433517405a0a70' },
  }),
};

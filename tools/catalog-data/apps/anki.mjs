import { cask, winget } from '../manifests.mjs';
import { caskPackages, recordedPackage } from '../package-notes.mjs';

const manifest = winget('manifests/a/Anki/Anki/26.08.1/Anki.Anki.installer.yaml', '6c6cf0a492e6975323f071244897bb1eaaa18db2');

export default {
  kind: 'github',
  slug: 'anki',
  name: 'Anki',
  publisher: 'Ankitects',
  repository: 'ankitects/anki',
  license: { spdx: 'AGPL-3.0', name: 'GNU Affero General Public License v3.0', file: 'LICENSE' },
  category: 'Productivity',
  color: 'pink',
  mark: 'A',
  line: 'Flashcards that schedule your reviews for lasting memory.',
  description:
    'Anki helps you remember facts by showing flashcards just before you would forget them. Each answer adjusts when the card comes back, so study time goes to what you find hard.\n\n' +
    'Cards can hold text, images, audio and formulas, and shared decks cover languages, medicine, law and much more.',
  features: [
    'Spaced-repetition scheduler that adapts to each answer',
    'Cards with images, sound, formulas and custom layouts',
    'Shared decks for many subjects',
    'Statistics on reviews, retention and workload',
    'Add-ons that extend the editor and the review screen',
  ],
  zh: {
    name: 'Anki 记忆卡片',
    line: '为你安排复习时间、帮你长久记忆的记忆卡片。',
    description: 'Anki 会在你快要忘记之前展示记忆卡片，帮助你牢牢记住知识。每次作答都会调整卡片下次出现的时间，让学习时间集中在你觉得困难的内容上。\n\n卡片可以包含文字、图片、音频和公式，共享卡组涵盖语言、医学、法律等众多领域。',
    features: ['根据每次作答自动调整的间隔重复调度', '支持图片、声音、公式和自定义版式的卡片', '涵盖众多学科的共享卡组', '复习量、记忆保持率和工作量统计', '扩展编辑器和复习界面的插件'],
  },
  version: '26.08.1',
  releaseDate: '2026-06-15',
  windows: [
    recordedPackage({ manifest, architecture: 'x64', url: 'https://github.com/ankitects/anki/releases/download/26.08.1/anki-26.08.1-win-x64.msi', sha256: 'D79170C3CD2E6225F9C2BA33212117A8FE70C10735C3F0E5A2864E2F0CCF7C8C' }),
    recordedPackage({ manifest, architecture: 'arm64', url: 'https://github.com/ankitects/anki/releases/download/26.08.1/anki-26.08.1-win-arm64.msi', sha256: '0F3821D09FAABFC742642BED649E207E6692344DD0632C62BC66313C3880EBA5' }),
  ],
  // The cask's build for macOS Ventura or newer.
  macos: caskPackages({
    manifest: cask('Casks/a/anki.rb', '06713682d344d8401f1686cb2bce600a9308dc1d'),
    version: '26.08.1',
    url: 'https://github.com/ankitects/anki/releases/download/#{version}/anki-#{version}-mac-#{arch}.dmg',
    arch: { arm: 'apple', intel: 'intel' },
    sha256: { arm: 'fa9ddd3c005a2246a349d6b571f925fed4a4624a7d2151ccd87ef3eaf46b9993', intel: '180c9ded2f7d3661699de151d9fcfa1128132cefca620ae66977dc404d782d56' },
  }),
};

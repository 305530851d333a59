import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'rectangle',
  name: 'Rectangle',
  publisher: 'Ryan Hanson',
  repository: 'rxhanson/Rectangle',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Utilities',
  color: 'blue',
  mark: 'R',
  line: 'Snap and resize Mac windows with shortcuts or by dragging.',
  description:
    'Rectangle arranges windows on a Mac with keyboard shortcuts or by dragging them to the edges of the screen. Halves, thirds, quarters and centred layouts are one keystroke away.\n\n' +
    'It moves windows between displays as well, and every shortcut can be changed or switched off.',
  features: [
    'Keyboard shortcuts for halves, thirds, quarters and maximise',
    'Snap areas when a window is dragged to a screen edge',
    'Moving windows to the next or previous display',
    'Configurable gaps between tiled windows',
    'Every shortcut can be remapped or disabled',
  ],
  zh: {
    name: 'Rectangle 窗口管理',
    line: '用快捷键或拖动来吸附和调整 Mac 窗口的大小。',
    description: 'Rectangle 通过快捷键或把窗口拖到屏幕边缘，在 Mac 上排列窗口。半屏、三分之一、四分之一和居中布局只需一次按键。\n\n它也能在多个显示器之间移动窗口，每个快捷键都可以修改或关闭。',
    features: ['半屏、三分屏、四分屏和最大化快捷键', '拖动窗口到屏幕边缘时自动吸附', '把窗口移到下一个或上一个显示器', '可配置平铺窗口之间的间隙', '每个快捷键都可重新设置或停用'],
  },
  version: '0.95',
  macos: caskPackages({
    manifest: cask('Casks/r/rectangle.rb', '05b0f1d659a508a4f5b777f381c446a856ddaed5'),
    version: '0.95',
    url: 'https://github.com/rxhanson/Rectangle/releases/download/v#{version}/Rectangle#{version}.dmg',
    sha256: '7f2912817006c68b811c095c5b8adc2ad840a5056461f462bb0e469c8ea12000',
  }),
};

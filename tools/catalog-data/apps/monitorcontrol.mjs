import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'monitorcontrol',
  name: 'MonitorControl',
  publisher: 'MonitorControl',
  repository: 'MonitorControl/MonitorControl',
  license: { spdx: 'MIT', name: 'MIT License', file: 'License.txt' },
  category: 'Utilities',
  color: 'indigo',
  mark: 'MC',
  line: 'Control external display brightness and volume from a Mac.',
  description:
    'MonitorControl lets the Mac brightness and volume keys work on external displays, sending the change straight to the monitor over its control channel.\n\n' +
    'A menu bar panel shows a slider for every connected screen, and displays that cannot be controlled directly can be dimmed in software instead.',
  features: [
    'Brightness, contrast and volume of external displays',
    'Native Mac brightness and volume keys for every screen',
    'Menu bar sliders for each connected display',
    'Software dimming for displays without hardware control',
    'Syncing the brightness of built-in and external screens',
  ],
  zh: {
    name: 'MonitorControl 显示器调节',
    line: '在 Mac 上调节外接显示器的亮度和音量。',
    description: 'MonitorControl 让 Mac 的亮度和音量键也能控制外接显示器，直接通过显示器的控制通道发送调整。\n\n菜单栏面板为每块已连接的屏幕提供滑块，无法直接控制的显示器也可以改用软件调暗。',
    features: ['调节外接显示器的亮度、对比度和音量', 'Mac 原生亮度和音量键适用于所有屏幕', '菜单栏中为每台显示器提供滑块', '为不支持硬件控制的显示器提供软件调暗', '同步内置屏幕与外接屏幕的亮度'],
  },
  version: '4.3.3',
  macos: caskPackages({
    manifest: cask('Casks/m/monitorcontrol.rb', '130e882bc136c81a7473c6ab4b77608571f5e2b0'),
    version: '4.3.3',
    url: 'https://github.com/MonitorControl/MonitorControl/releases/download/v#{version}/MonitorControl.#{version}.dmg',
    sha256: '9b2c7769da14dc5618aece8b1514a25edc12b286ae8e343f3d880017f5ee9368',
  }),
};

import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'stats',
  name: 'Stats',
  publisher: 'Serhiy Mytrovtsiy',
  repository: 'exelban/stats',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Utilities',
  color: 'orange',
  mark: 'ST',
  line: 'System monitoring in the Mac menu bar.',
  description:
    'Stats puts small live readouts of processor load, memory, disks, network, battery and sensors into the macOS menu bar. Clicking a readout opens a panel with charts and the busiest processes.\n\n' +
    'Each module can be switched on or off and styled separately, so the menu bar shows exactly what you care about.',
  features: [
    'Processor, graphics, memory and disk usage',
    'Network throughput and connection details',
    'Battery state, fan speeds and temperature sensors',
    'Detail panels with charts and top processes',
    'Per-module choice of widget style',
  ],
  zh: {
    name: 'Stats 系统监控',
    line: '在 Mac 菜单栏中监控系统状态。',
    description: 'Stats 在 macOS 菜单栏中显示处理器负载、内存、磁盘、网络、电池和传感器的小型实时读数。点击读数会打开一个带图表和最占资源进程的面板。\n\n每个模块都可以单独开关和设置样式，菜单栏只显示你关心的内容。',
    features: ['处理器、显卡、内存和磁盘占用', '网络吞吐量和连接信息', '电池状态、风扇转速和温度传感器', '带图表和高占用进程的详情面板', '为每个模块选择小部件样式'],
  },
  // The cask's build for macOS Catalina or newer.
  version: '2.10.16',
  macos: caskPackages({
    manifest: cask('Casks/s/stats.rb', '719b1c8fd8257552baff1cf6dc578008b28b8097'),
    version: '2.10.16',
    url: 'https://github.com/exelban/stats/releases/download/v#{version}/Stats.dmg',
    // The cask's version for Catalina and newer.
    sha256: '7d29f8a993174655b1a88676261d5a9cb40f6f1fd3a8703b50546afa9477a3ee',
  }),
};

import { cask } from '../manifests.mjs';
import { caskPackages } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'super-productivity',
  name: 'Super Productivity',
  publisher: 'Johannes Millan',
  repository: 'johannesjo/super-productivity',
  license: { spdx: 'MIT', name: 'MIT License', file: 'LICENSE' },
  category: 'Productivity',
  color: 'yellow',
  mark: 'SP',
  line: 'A to-do list with time tracking and focus sessions.',
  description:
    'Super Productivity combines a task list with a timer, so every task records how long it really took. Focus sessions and break reminders help keep a steady pace through the day.\n\n' +
    'Tasks can be pulled in from issue trackers, planned on a timeline and summarised in daily and weekly worklogs.',
  features: [
    'Tasks, sub-tasks and projects with time estimates',
    'Time tracking per task with idle detection',
    'Focus mode and break reminders',
    'Import of issues from common development trackers',
    'Daily summaries and exportable worklogs',
  ],
  zh: {
    name: 'Super Productivity 任务计时',
    line: '带时间记录和专注时段的待办清单。',
    description: 'Super Productivity 把任务清单和计时器结合在一起，每项任务都会记录实际花费的时间。专注时段和休息提醒帮助你全天保持稳定的节奏。\n\n任务可以从问题跟踪系统导入，在时间线上安排，并汇总成每日和每周的工作日志。',
    features: ['带时间预估的任务、子任务和项目', '按任务计时并检测空闲', '专注模式和休息提醒', '从常见开发跟踪系统导入问题', '每日总结和可导出的工作日志'],
  },
  version: '18.2.7',
  macos: caskPackages({
    manifest: cask('Casks/s/super-productivity.rb', '01583ea6d909a17ebf77d410801efd56a108f01c'),
    version: '18.2.7',
    url: 'https://github.com/johannesjo/super-productivity/releases/download/v#{version}/superProductivity-#{arch}.dmg',
    arch: { arm: 'arm64', intel: 'x64' },
    sha256: { arm: '34181494fc941fe711298e54642d039a4cf9e7859b90cf4cf1ea9be0ee216074', intel: '19d4cd61615c55da89d9b7eac315122363ce5d35d3e554d8cfa52480e1d30fdf' },
  }),
};

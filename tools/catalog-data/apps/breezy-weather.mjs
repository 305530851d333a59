import { fdroidIndex } from '../manifests.mjs';
import { fdroidPackage } from '../package-notes.mjs';

export default {
  kind: 'github',
  slug: 'breezy-weather',
  name: 'Breezy Weather',
  publisher: 'Breezy Weather',
  repository: 'breezy-weather/breezy-weather',
  license: { spdx: 'LGPL-3.0', name: 'GNU Lesser General Public License v3.0', file: 'LICENSE' },
  category: 'Utilities',
  color: 'yellow',
  mark: 'BW',
  line: 'Detailed weather forecasts from many open data sources.',
  description:
    'Breezy Weather shows current conditions, hourly and daily forecasts, air quality and weather warnings on Android. It draws on national weather services and open forecast providers, and lets you combine sources per location.\n\n' +
    'This build uses only sources that are free to use and can be self-hosted, and it comes with home-screen widgets and a live wallpaper.',
  features: [
    'Hourly and daily forecasts up to about two weeks ahead',
    'Rain in the next hour, air quality and pollen levels',
    'Severe weather alerts from official services',
    'A choice of weather sources for each saved place',
    'Home-screen widgets and an animated wallpaper',
  ],
  zh: {
    name: 'Breezy 天气',
    line: '来自多个开放数据源的详细天气预报。',
    description: 'Breezy 天气在 Android 上显示实时天气、逐小时和逐日预报、空气质量以及天气预警。它使用各国气象服务和开放的预报数据源，并允许为每个地点组合不同的数据源。\n\n此版本只包含可自由使用并可自行托管的数据源，并提供桌面小部件和动态壁纸。',
    features: ['最长约两周的逐小时和逐日预报', '未来一小时降水、空气质量和花粉指数', '来自官方机构的灾害天气预警', '为每个收藏地点选择天气数据源', '桌面小部件和动态壁纸'],
  },
  version: '6.0.12',
  android: fdroidPackage({
    manifest: fdroidIndex('breezy-weather/fdroid-repo', 'fdroid-version/fdroid/repo/index-v1.json', '4df9ab0006d868615ca7b3baa670d3c637a55a33'),
    address: 'https://breezy-weather.github.io/fdroid-repo/fdroid-version/fdroid/repo',
    apkName: 'breezy-weather-v6.0.12_freenet.apk',
    hash: '7285a37774ea1db53bc8d6bf46861ce8467315fa77b4d7f66b5ecff7b9c9125f',
    size: 15905735,
  }),
};

// Short Markdown READMEs for listings, composed from the texts we wrote in
// each app note, in English and Chinese.

const PLATFORM_LABEL = {
  en: { windows: 'Windows', macos: 'macOS', android: 'Android' },
  zh: { windows: 'Windows', macos: 'macOS', android: 'Android' },
};

const ARCH_LABEL = { x64: 'x64', arm64: 'ARM64', 'armeabi-v7a': 'ARMv7' };

const HEADINGS = {
  en: { features: 'Features', downloads: 'Downloads in this catalog', licence: 'Licence' },
  zh: { features: '主要功能', downloads: '本目录提供的下载', licence: '许可证' },
};

function packageLine(locale, platform, packages) {
  const label = PLATFORM_LABEL[locale][platform];
  const archs = [...new Set(packages.map((p) => p.architecture).filter(Boolean))].map((a) => ARCH_LABEL[a]);
  const formats = [...new Set(packages.map((p) => p.format))].join(', ');
  if (locale === 'zh') {
    return archs.length ? `- ${label}：${archs.join('、')}（${formats}）` : `- ${label}：${formats}`;
  }
  return archs.length ? `- ${label}: ${archs.join(' and ')} (${formats})` : `- ${label}: ${formats}`;
}

function licenceLine(locale, license, repositoryUrl) {
  if (locale === 'zh') return `本项目以 ${license.name}（${license.spdx}）发布，源代码见 ${repositoryUrl}。`;
  return `The project is published under the ${license.name} (${license.spdx}). Source code: ${repositoryUrl}.`;
}

/**
 * @param {'en'|'zh'} locale
 * @param {{name: string, description: string, features: string[]}} text
 * @param {{[platform: string]: object[]}} packagesByPlatform
 * @param {{license?: object, repositoryUrl?: string}} project
 */
export function composeReadme(locale, text, packagesByPlatform, project = {}) {
  const h = HEADINGS[locale];
  const parts = [`# ${text.name}`, text.description];
  if (text.features?.length) parts.push(`## ${h.features}`, text.features.map((f) => `- ${f}`).join('\n'));
  const platforms = Object.keys(packagesByPlatform).filter((p) => packagesByPlatform[p].length);
  if (platforms.length) {
    parts.push(`## ${h.downloads}`, platforms.map((p) => packageLine(locale, p, packagesByPlatform[p])).join('\n'));
  }
  if (project.license) parts.push(`## ${h.licence}`, licenceLine(locale, project.license, project.repositoryUrl));
  return parts.join('\n\n') + '\n';
}

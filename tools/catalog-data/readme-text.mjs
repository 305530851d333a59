// Short Markdown READMEs for listings, in English and Chinese. The product page already
// shows the description and features under About, so a README says what About does not:
// how to get started, what each package installs and where to get help.

const SUPPORT_EMAIL = 'support@quillmere.app';

const PLATFORM_LABEL = { windows: 'Windows', macos: 'macOS', android: 'Android' };

const ARCH_LABEL = { x64: 'x64', arm64: 'ARM64', 'armeabi-v7a': 'ARMv7' };

const TEXT = {
  en: {
    gettingStarted: 'Getting started',
    installs: 'What the package installs',
    help: 'Where to get help',
    and: ' and ',
    list: ', ',
    start: {
      windows: (name, archs) => `Windows: download the installer${archs ? ` for your processor (${archs})` : ''} and open it; the publisher’s setup installs ${name}. In the Quillmere desktop program, confirm the install afterwards so that ${name} appears under Installed and can be uninstalled from there.`,
      macos: (name) => `macOS: open the disk image and drag ${name} into the Applications folder.`,
      android: () => 'Android: open the APK on your device; Android asks you to allow installs from the app you opened it with.',
      publisher: (name, page) => `${name} is distributed by its publisher. Its product page tells how to get it: ${page}`,
    },
    installsLine: {
      exe: (name) => `${name} through the publisher’s own Windows setup program, which adds it to the Start menu and registers an uninstaller under Settings › Apps`,
      msi: (name) => `${name} through a Windows Installer package, which registers an uninstaller under Settings › Apps`,
      zip: (name) => `a ZIP archive whose setup program installs ${name}`,
      dmg: (name) => `a disk image holding the ${name} app; nothing is installed until you copy the app`,
      apk: (name) => `the ${name} app itself, installed by Android`,
    },
    installsItem: (platform, formats, lines) => `- ${PLATFORM_LABEL[platform]} (${formats}): ${lines}.`,
    helpProject: (url) => `- Questions, bug reports and documentation: the project at ${url}`,
    helpPublisher: (url) => `- Questions about the app: its publisher at ${url}`,
    helpCatalog: `- Trouble with a download from this catalog: ${SUPPORT_EMAIL}`,
  },
  zh: {
    gettingStarted: '快速上手',
    installs: '安装包会安装什么',
    help: '获取帮助',
    and: '、',
    list: '、',
    start: {
      windows: (name, archs) => `Windows：下载${archs ? `适合您处理器（${archs}）的` : ''}安装程序并打开，由发布者的安装向导安装 ${name}。在 Quillmere 桌面程序中，安装完成后请确认安装，这样 ${name} 会出现在“已安装”中，并可从那里卸载。`,
      macos: (name) => `macOS：打开磁盘映像，将 ${name} 拖到“应用程序”文件夹。`,
      android: () => 'Android：在设备上打开 APK；Android 会请您允许来自打开它的应用的安装。',
      publisher: (name, page) => `${name} 由其发布者分发，获取方式见其产品页面：${page}`,
    },
    installsLine: {
      exe: (name) => `通过发布者自己的 Windows 安装程序安装 ${name}，它会添加到“开始”菜单，并在“设置 › 应用”中登记卸载程序`,
      msi: (name) => `通过 Windows Installer 安装包安装 ${name}，并在“设置 › 应用”中登记卸载程序`,
      zip: (name) => `一个 ZIP 压缩包，其中的安装程序会安装 ${name}`,
      dmg: (name) => `一个包含 ${name} 应用的磁盘映像；拷贝应用之前不会安装任何内容`,
      apk: (name) => `${name} 应用本身，由 Android 安装`,
    },
    installsItem: (platform, formats, lines) => `- ${PLATFORM_LABEL[platform]}（${formats}）：${lines}。`,
    helpProject: (url) => `- 使用问题、错误报告和文档：项目主页 ${url}`,
    helpPublisher: (url) => `- 关于应用的问题：发布者网站 ${url}`,
    helpCatalog: `- 从本目录下载时遇到问题：${SUPPORT_EMAIL}`,
  },
};

function architecturesOf(packages, t) {
  const archs = [...new Set(packages.map((p) => p.architecture).filter(Boolean))].map((a) => ARCH_LABEL[a]);
  return archs.join(t.and);
}

function installsItem(t, name, platform, packages) {
  const formats = [...new Set(packages.map((p) => p.format))];
  const lines = formats.map((format) => t.installsLine[format](name)).join(t.locale === 'zh' ? '；' : '; ');
  return t.installsItem(platform, formats.map((f) => f.toUpperCase()).join(t.list), lines);
}

/**
 * @param {'en'|'zh'} locale
 * @param {{name: string}} text the listing's texts in that language
 * @param {{[platform: string]: object[]}} packagesByPlatform
 * @param {{repositoryUrl?: string, pageUrl?: string}} project where the project or publisher answers questions
 */
export function composeReadme(locale, text, packagesByPlatform, project = {}) {
  const t = { ...TEXT[locale], locale };
  const platforms = Object.keys(packagesByPlatform).filter((p) => packagesByPlatform[p].length);
  const parts = [`# ${text.name}`, `## ${t.gettingStarted}`];
  if (platforms.length) {
    parts.push(platforms.map((p) => `- ${t.start[p](text.name, architecturesOf(packagesByPlatform[p], t))}`).join('\n'));
    parts.push(`## ${t.installs}`, platforms.map((p) => installsItem(t, text.name, p, packagesByPlatform[p])).join('\n'));
  } else {
    parts.push(t.start.publisher(text.name, project.pageUrl));
  }
  const help = [project.repositoryUrl ? t.helpProject(project.repositoryUrl) : t.helpPublisher(project.pageUrl)];
  if (platforms.length) help.push(t.helpCatalog);
  parts.push(`## ${t.help}`, help.join('\n'));
  return `${parts.join('\n\n')}\n`;
}

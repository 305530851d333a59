// Locale runtime and string tables of the shell. Imported first, before the views.
import { DOWNLOAD_LABELS } from './download-labels.js';


const STORAGE_KEY = 'quillmere.locale';

const tables = {
  en: {
    language: 'Language',
    languageHelp: 'Choose the language used in the desktop app.',
    yourLibrary: 'YOUR LIBRARY',
    browse: 'Browse',
    downloads: 'Downloads',
    installed: 'Installed',
    settings: 'Settings',
    manager: 'Download manager',
    previewBuild: 'Preview build',
    browseSoftware: 'Browse software',
    nativeDownloads: 'VERIFIED DOWNLOADS',
    nativeInstalled: 'QUILLMERE INSTALL LOG',
    verifiedSaved: 'Verified packages are saved to your Quillmere downloads folder.',
    installLogOnly: 'This list contains only installations recorded by Quillmere.',
    openFolder: 'Open folder',
    noDownloads: 'No downloads yet.',
    noInstalls: 'No installations recorded yet.',
    preferences: 'APP PREFERENCES',
    manageVerified: 'Manage your verified packages.',
    downloadsFolder: 'Downloads folder',
    profileFolder: 'Quillmere-managed folder in your user profile',
    packageHandling: 'Package handling',
    neverRun: 'Packages are checksum-verified and are never run automatically',
    sha256: 'SHA-256 verification',
    catalog: 'Catalog',
    unreviewed: 'Unreviewed preview listings cannot be downloaded',
    humanReviewed: 'Human-reviewed only',
    footer: 'Downloads are verified before you open them.',
    technicalDetails: 'Technical details',
    cancel: 'Cancel',
    showFile: 'Show file',
    install: 'Install package',
    confirmInstalled: 'After completing the publisher installer, click OK to save this installation in Quillmere.',
    installStarted: 'The publisher installer was opened.',
    installRecorded: 'Installation recorded.',
    installFailed: 'The installer could not be opened.',
    recorded: 'Recorded',
    removeRecord: 'Remove record',
    confirmRemoveRecord: 'Remove this Quillmere record? This does not uninstall the software.',
    retry: 'Retry',
    requestFailed: 'Download could not be started.',
    added: 'Download added to your queue.',
    app: 'Quillmere',
    all: 'All apps',
    platforms: 'All platforms',
    membership: 'Membership benefits',
    getApp: 'Get the app',
    signIn: 'Sign in'
  },
  zh: {
    language: '语言',
    languageHelp: '选择桌面应用使用的语言。',
    yourLibrary: '我的软件库',
    browse: '浏览',
    downloads: '下载',
    installed: '已安装',
    settings: '设置',
    manager: '下载管理器',
    previewBuild: '预览版',
    browseSoftware: '浏览软件',
    nativeDownloads: '已校验的下载',
    nativeInstalled: 'QUILLMERE 安装记录',
    verifiedSaved: '经过校验的安装包保存在 Quillmere 下载文件夹中。',
    installLogOnly: '此列表仅包含通过 Quillmere 记录的安装。',
    openFolder: '打开文件夹',
    noDownloads: '暂无下载。',
    noInstalls: '暂无安装记录。',
    preferences: '应用偏好设置',
    manageVerified: '管理已校验的安装包。',
    downloadsFolder: '下载文件夹',
    profileFolder: '用户目录中由 Quillmere 管理的文件夹',
    packageHandling: '安装包处理',
    neverRun: '安装包均经过校验和验证，且绝不会被自动运行',
    sha256: 'SHA-256 校验',
    catalog: '目录',
    unreviewed: '未经审核的预览条目无法下载',
    humanReviewed: '仅限人工审核',
    footer: '下载内容在打开前均已校验。',
    technicalDetails: '技术详情',
    cancel: '取消',
    showFile: '显示文件',
    install: '安装',
    confirmInstalled: '完成发布者的安装程序后，请点击“确定”，在 Quillmere 中保存此安装。',
    installStarted: '已打开发布者的安装程序。',
    installRecorded: '已记录安装。',
    installFailed: '无法打开安装程序。',
    recorded: '已记录',
    removeRecord: '移除记录',
    confirmRemoveRecord: '要移除这条 Quillmere 记录吗？这不会卸载该软件。',
    retry: '重试',
    requestFailed: '无法开始下载。',
    added: '已将下载加入队列。',
    app: 'Quillmere',
    all: '全部应用',
    platforms: '全部平台',
    membership: '会员权益',
    getApp: '获取应用',
    signIn: '登录',
    installLocationPrompt: '请输入软件安装所在的现有文件夹或可执行文件：',
    uninstallerPathPrompt: '请输入官方卸载程序的完整路径（可选）：',
    location: '位置',
    notRecorded: '未记录',
    openUninstaller: '运行卸载程序',
    uninstallerFailed: '无法打开卸载程序。',
    confirmUninstalled: '卸载程序完成后，仅当记录的安装路径已不存在时才点击“确定”。',
    uninstallRecorded: '已记录卸载。',
    openSourceNotices: '开源声明',
    openSourceNoticesHelp: '此版本所含软件的许可信息。',
    openNotices: '打开声明',
    contactSupport: '联系支持',
    emailSupport: '发送邮件',
    stop: '停止',
    open: '打开',
    removeFromList: '移除',
    deleteFile: '删除文件',
    confirmDeleteDownload: '要删除此下载记录及其本地安装包或未完成的文件吗？'
  },
  de: {
    language: 'Sprache',
    languageHelp: 'Wählen Sie die Sprache der Desktop-App.',
    yourLibrary: 'IHRE BIBLIOTHEK',
    browse: 'Entdecken',
    downloads: 'Downloads',
    settings: 'Einstellungen',
    manager: 'Download-Manager',
    previewBuild: 'Vorschauversion',
    browseSoftware: 'Software entdecken',
    nativeDownloads: 'GEPRÜFTE DOWNLOADS',
    verifiedSaved: 'Geprüfte Pakete werden in Ihrem Quillmere-Downloadordner gespeichert.',
    openFolder: 'Ordner öffnen',
    noDownloads: 'Noch keine Downloads.',
    preferences: 'APP-EINSTELLUNGEN',
    manageVerified: 'Verwalten Sie Ihre geprüften Pakete.',
    downloadsFolder: 'Downloadordner',
    profileFolder: 'Von Quillmere verwalteter Ordner in Ihrem Benutzerprofil',
    packageHandling: 'Umgang mit Paketen',
    neverRun: 'Pakete werden per Prüfsumme geprüft und nie automatisch ausgeführt',
    sha256: 'SHA-256-Prüfung',
    catalog: 'Katalog',
    unreviewed: 'Ungeprüfte Vorschaueinträge können nicht heruntergeladen werden',
    humanReviewed: 'Nur von Menschen geprüft',
    footer: 'Downloads werden geprüft, bevor Sie sie öffnen.',
    technicalDetails: 'Technische Details',
    cancel: 'Abbrechen',
    showFile: 'Datei anzeigen',
    retry: 'Erneut versuchen',
    requestFailed: 'Der Download konnte nicht gestartet werden.',
    added: 'Download zur Warteschlange hinzugefügt.',
    app: 'Quillmere',
    all: 'Alle Apps',
    platforms: 'Alle Plattformen',
    membership: 'Vorteile der Mitgliedschaft',
    getApp: 'App herunterladen',
    signIn: 'Anmelden'
  },
  fr: {
    language: 'Langue',
    languageHelp: "Choisissez la langue de l'application de bureau.",
    yourLibrary: 'VOTRE BIBLIOTHÈQUE',
    browse: 'Découvrir',
    downloads: 'Téléchargements',
    settings: 'Paramètres',
    manager: 'Gestionnaire de téléchargements',
    previewBuild: 'Version préliminaire',
    browseSoftware: 'Découvrir des logiciels',
    nativeDownloads: 'TÉLÉCHARGEMENTS VÉRIFIÉS',
    verifiedSaved: 'Les paquets vérifiés sont enregistrés dans votre dossier de téléchargements Quillmere.',
    openFolder: 'Ouvrir le dossier',
    noDownloads: 'Aucun téléchargement pour le moment.',
    preferences: "PRÉFÉRENCES DE L'APPLICATION",
    manageVerified: 'Gérez vos paquets vérifiés.',
    downloadsFolder: 'Dossier de téléchargements',
    profileFolder: 'Dossier géré par Quillmere dans votre profil utilisateur',
    packageHandling: 'Gestion des paquets',
    neverRun: 'Les paquets sont vérifiés par somme de contrôle et ne sont jamais exécutés automatiquement',
    sha256: 'Vérification SHA-256',
    catalog: 'Catalogue',
    unreviewed: 'Les fiches en aperçu non vérifiées ne peuvent pas être téléchargées',
    humanReviewed: 'Vérifié par des humains uniquement',
    footer: 'Les téléchargements sont vérifiés avant que vous les ouvriez.',
    technicalDetails: 'Détails techniques',
    cancel: 'Annuler',
    showFile: 'Afficher le fichier',
    retry: 'Réessayer',
    requestFailed: "Le téléchargement n'a pas pu démarrer.",
    added: "Téléchargement ajouté à votre file d'attente.",
    app: 'Quillmere',
    all: 'Toutes les applications',
    platforms: 'Toutes les plateformes',
    membership: "Avantages de l'abonnement",
    getApp: "Obtenir l'application",
    signIn: 'Se connecter'
  },
  ja: {
    language: '言語',
    languageHelp: 'デスクトップアプリで使用する言語を選択します。',
    yourLibrary: 'ライブラリ',
    browse: '見つける',
    downloads: 'ダウンロード',
    settings: '設定',
    manager: 'ダウンロードマネージャー',
    previewBuild: 'プレビュー版',
    browseSoftware: 'ソフトウェアを見つける',
    nativeDownloads: '検証済みのダウンロード',
    verifiedSaved: '検証済みのパッケージは Quillmere のダウンロードフォルダーに保存されます。',
    openFolder: 'フォルダーを開く',
    noDownloads: 'ダウンロードはまだありません。',
    preferences: 'アプリの設定',
    manageVerified: '検証済みのパッケージを管理します。',
    downloadsFolder: 'ダウンロードフォルダー',
    profileFolder: 'ユーザープロファイル内の Quillmere 管理フォルダー',
    packageHandling: 'パッケージの取り扱い',
    neverRun: 'パッケージはチェックサムで検証され、自動で実行されることはありません',
    sha256: 'SHA-256 検証',
    catalog: 'カタログ',
    unreviewed: '未審査のプレビュー掲載はダウンロードできません',
    humanReviewed: '人による審査済みのみ',
    footer: 'ダウンロードは開く前に検証されます。',
    technicalDetails: '技術的な詳細',
    cancel: 'キャンセル',
    showFile: 'ファイルを表示',
    retry: '再試行',
    requestFailed: 'ダウンロードを開始できませんでした。',
    added: 'ダウンロードをキューに追加しました。',
    app: 'Quillmere',
    all: 'すべてのアプリ',
    platforms: 'すべてのプラットフォーム',
    membership: 'メンバー特典',
    getApp: 'アプリを入手',
    signIn: 'サインイン'
  },
  ko: {
    language: '언어',
    languageHelp: '데스크톱 앱에서 사용할 언어를 선택하세요.',
    yourLibrary: '내 라이브러리',
    browse: '둘러보기',
    downloads: '다운로드',
    settings: '설정',
    manager: '다운로드 관리자',
    previewBuild: '미리 보기 빌드',
    browseSoftware: '소프트웨어 둘러보기',
    nativeDownloads: '검증된 다운로드',
    verifiedSaved: '검증된 패키지는 Quillmere 다운로드 폴더에 저장됩니다.',
    openFolder: '폴더 열기',
    noDownloads: '아직 다운로드가 없습니다.',
    preferences: '앱 환경설정',
    manageVerified: '검증된 패키지를 관리합니다.',
    downloadsFolder: '다운로드 폴더',
    profileFolder: '사용자 프로필 안의 Quillmere 관리 폴더',
    packageHandling: '패키지 처리',
    neverRun: '패키지는 체크섬으로 검증되며 자동으로 실행되지 않습니다',
    sha256: 'SHA-256 검증',
    catalog: '카탈로그',
    unreviewed: '검토되지 않은 미리 보기 항목은 다운로드할 수 없습니다',
    humanReviewed: '사람이 검토한 항목만',
    footer: '다운로드는 열기 전에 검증됩니다.',
    technicalDetails: '기술 세부 정보',
    cancel: '취소',
    showFile: '파일 보기',
    retry: '다시 시도',
    requestFailed: '다운로드를 시작할 수 없습니다.',
    added: '다운로드를 대기열에 추가했습니다.',
    app: 'Quillmere',
    all: '모든 앱',
    platforms: '모든 플랫폼',
    membership: '멤버십 혜택',
    getApp: '앱 받기',
    signIn: '로그인'
  }
};

Object.assign(tables.en, {
  installLocationPrompt: 'Enter the existing folder or executable where the software was installed:',
  uninstallerPathPrompt: 'Enter the full path to the official uninstaller (optional):',
  location: 'Location',
  notRecorded: 'Not recorded',
  openUninstaller: 'Run uninstaller',
  uninstallerFailed: 'The uninstaller could not be opened.',
  confirmUninstalled: 'After the uninstaller finishes, click OK only if the recorded installation path no longer exists.',
  uninstallRecorded: 'Uninstallation recorded.'
});

const noticeAndSupportTexts = {
  en: {
    openSourceNotices: 'Open source notices',
    openSourceNoticesHelp: 'License information for software in this edition.',
    openNotices: 'Open notices',
    contactSupport: 'Contact support',
    emailSupport: 'Email support'
  },
  de: {
    openSourceNotices: 'Open-Source-Hinweise',
    openSourceNoticesHelp: 'Lizenzinformationen zur Software in dieser Edition.',
    openNotices: 'Hinweise öffnen',
    contactSupport: 'Support kontaktieren',
    emailSupport: 'E-Mail an den Support'
  },
  fr: {
    openSourceNotices: 'Mentions open source',
    openSourceNoticesHelp: 'Informations de licence des logiciels de cette édition.',
    openNotices: 'Ouvrir les mentions',
    contactSupport: 'Contacter le support',
    emailSupport: 'Écrire au support'
  },
  ja: {
    openSourceNotices: 'オープンソースに関する表示',
    openSourceNoticesHelp: 'このエディションに含まれるソフトウェアのライセンス情報です。',
    openNotices: '表示を開く',
    contactSupport: 'サポートへの問い合わせ',
    emailSupport: 'サポートにメール'
  },
  ko: {
    openSourceNotices: '오픈 소스 고지',
    openSourceNoticesHelp: '이 에디션에 포함된 소프트웨어의 라이선스 정보입니다.',
    openNotices: '고지 열기',
    contactSupport: '지원팀 문의',
    emailSupport: '이메일 문의'
  }
};

const downloadActionTexts = {
  en: {
    stop: 'Stop',
    open: 'Open',
    removeFromList: 'Remove',
    deleteFile: 'Delete file',
    confirmDeleteDownload: 'Delete this download record and its local package or partial file?'
  },
  de: {
    stop: 'Stoppen',
    open: 'Öffnen',
    removeFromList: 'Entfernen',
    deleteFile: 'Datei löschen',
    confirmDeleteDownload: 'Diesen Download-Eintrag und das lokale Paket oder die Teildatei löschen?'
  },
  fr: {
    stop: 'Arrêter',
    open: 'Ouvrir',
    removeFromList: 'Retirer',
    deleteFile: 'Supprimer le fichier',
    confirmDeleteDownload: 'Supprimer ce téléchargement ainsi que son paquet local ou son fichier partiel ?'
  },
  ja: {
    stop: '停止',
    open: '開く',
    removeFromList: '削除',
    deleteFile: 'ファイルを削除',
    confirmDeleteDownload: 'このダウンロード記録と、ローカルのパッケージまたは途中までのファイルを削除しますか？'
  },
  ko: {
    stop: '중지',
    open: '열기',
    removeFromList: '제거',
    deleteFile: '파일 삭제',
    confirmDeleteDownload: '이 다운로드 기록과 로컬 패키지 또는 일부만 받은 파일을 삭제할까요?'
  }
};

const removalFailureTexts = {
  en: {
    removeFailed: 'Could not remove the download record.',
    deleteFailed: 'Could not delete the local file.'
  },
  zh: {
    removeFailed: '无法移除下载记录。',
    deleteFailed: '无法删除本地文件。'
  }
};

// The Installed view, its dialogs and the removal messages.
const installLogTexts = {
  de: {
    installed: 'Installiert',
    nativeInstalled: 'QUILLMERE-INSTALLATIONSPROTOKOLL',
    installLogOnly: 'Diese Liste enthält nur Installationen, die Quillmere erfasst hat.',
    noInstalls: 'Noch keine Installationen erfasst.',
    install: 'Installieren',
    confirmInstalled: 'Wenn das Installationsprogramm des Herausgebers fertig ist, klicken Sie auf OK, um diese Installation in Quillmere zu speichern.',
    installStarted: 'Das Installationsprogramm des Herausgebers wurde geöffnet.',
    installRecorded: 'Installation erfasst.',
    installFailed: 'Das Installationsprogramm konnte nicht geöffnet werden.',
    recorded: 'Erfasst',
    removeRecord: 'Eintrag entfernen',
    confirmRemoveRecord: 'Diesen Quillmere-Eintrag entfernen? Die Software wird dadurch nicht deinstalliert.',
    installLocationPrompt: 'Vorhandener Ordner oder ausführbare Datei der installierten Software:',
    uninstallerPathPrompt: 'Vollständiger Pfad zum offiziellen Deinstallationsprogramm (optional):',
    location: 'Speicherort',
    notRecorded: 'Nicht erfasst',
    openUninstaller: 'Deinstallation starten',
    uninstallerFailed: 'Das Deinstallationsprogramm konnte nicht geöffnet werden.',
    confirmUninstalled: 'Klicken Sie nach Abschluss der Deinstallation nur dann auf OK, wenn der erfasste Installationspfad nicht mehr existiert.',
    uninstallRecorded: 'Deinstallation erfasst.',
    removeFailed: 'Der Download-Eintrag konnte nicht entfernt werden.',
    deleteFailed: 'Die lokale Datei konnte nicht gelöscht werden.'
  },
  fr: {
    installed: 'Installés',
    nativeInstalled: 'JOURNAL DES INSTALLATIONS QUILLMERE',
    installLogOnly: 'Cette liste ne contient que les installations enregistrées par Quillmere.',
    noInstalls: 'Aucune installation enregistrée pour le moment.',
    install: 'Installer',
    confirmInstalled: "Une fois le programme d'installation de l'éditeur terminé, cliquez sur OK pour enregistrer cette installation dans Quillmere.",
    installStarted: "Le programme d'installation de l'éditeur a été ouvert.",
    installRecorded: 'Installation enregistrée.',
    installFailed: "Le programme d'installation n'a pas pu être ouvert.",
    recorded: 'Enregistrée',
    removeRecord: "Retirer l'entrée",
    confirmRemoveRecord: 'Retirer cette entrée Quillmere ? Le logiciel ne sera pas désinstallé.',
    installLocationPrompt: 'Dossier ou exécutable existant où le logiciel a été installé :',
    uninstallerPathPrompt: 'Chemin complet du programme de désinstallation officiel (facultatif) :',
    location: 'Emplacement',
    notRecorded: 'Non enregistré',
    openUninstaller: 'Désinstaller',
    uninstallerFailed: "Le programme de désinstallation n'a pas pu être ouvert.",
    confirmUninstalled: "Une fois la désinstallation terminée, cliquez sur OK uniquement si le chemin d'installation enregistré n'existe plus.",
    uninstallRecorded: 'Désinstallation enregistrée.',
    removeFailed: "L'entrée de téléchargement n'a pas pu être retirée.",
    deleteFailed: "Le fichier local n'a pas pu être supprimé."
  },
  ja: {
    installed: 'インストール済み',
    nativeInstalled: 'QUILLMERE のインストール記録',
    installLogOnly: 'この一覧には Quillmere で記録したインストールだけが表示されます。',
    noInstalls: '記録されたインストールはまだありません。',
    install: 'インストール',
    confirmInstalled: '発行元のインストーラーが完了したら、[OK] をクリックしてこのインストールを Quillmere に保存してください。',
    installStarted: '発行元のインストーラーを開きました。',
    installRecorded: 'インストールを記録しました。',
    installFailed: 'インストーラーを開けませんでした。',
    recorded: '記録済み',
    removeRecord: '記録を削除',
    confirmRemoveRecord: 'この Quillmere の記録を削除しますか？ソフトウェアはアンインストールされません。',
    installLocationPrompt: 'ソフトウェアがインストールされている既存のフォルダーまたは実行ファイル:',
    uninstallerPathPrompt: '公式アンインストーラーのフルパス (省略可):',
    location: '場所',
    notRecorded: '記録なし',
    openUninstaller: 'アンインストーラーを実行',
    uninstallerFailed: 'アンインストーラーを開けませんでした。',
    confirmUninstalled: 'アンインストーラーが完了し、記録されたインストール先が存在しなくなった場合にのみ [OK] をクリックしてください。',
    uninstallRecorded: 'アンインストールを記録しました。',
    removeFailed: 'ダウンロード記録を削除できませんでした。',
    deleteFailed: 'ローカルファイルを削除できませんでした。'
  },
  ko: {
    installed: '설치됨',
    nativeInstalled: 'QUILLMERE 설치 기록',
    installLogOnly: '이 목록에는 Quillmere에서 기록한 설치만 표시됩니다.',
    noInstalls: '아직 기록된 설치가 없습니다.',
    install: '설치',
    confirmInstalled: '게시자의 설치 프로그램을 마친 후 [확인]을 클릭하면 이 설치가 Quillmere에 저장됩니다.',
    installStarted: '게시자의 설치 프로그램을 열었습니다.',
    installRecorded: '설치를 기록했습니다.',
    installFailed: '설치 프로그램을 열 수 없습니다.',
    recorded: '기록됨',
    removeRecord: '기록 삭제',
    confirmRemoveRecord: '이 Quillmere 기록을 삭제할까요? 소프트웨어는 제거되지 않습니다.',
    installLocationPrompt: '소프트웨어가 설치된 기존 폴더 또는 실행 파일:',
    uninstallerPathPrompt: '공식 제거 프로그램의 전체 경로(선택 사항):',
    location: '위치',
    notRecorded: '기록되지 않음',
    openUninstaller: '제거 프로그램 실행',
    uninstallerFailed: '제거 프로그램을 열 수 없습니다.',
    confirmUninstalled: '제거 프로그램이 끝난 뒤 기록된 설치 경로가 더 이상 없을 때만 [확인]을 클릭하세요.',
    uninstallRecorded: '제거를 기록했습니다.',
    removeFailed: '다운로드 기록을 제거할 수 없습니다.',
    deleteFailed: '로컬 파일을 삭제할 수 없습니다.'
  }
};

// Beside a running download's speed; {time} is a duration such as "4 min".
const transferTexts = {
  en: { timeLeft: '{time} left' },
  zh: { timeLeft: '剩余 {time}' },
  de: { timeLeft: 'noch {time}' },
  fr: { timeLeft: 'encore {time}' },
  ja: { timeLeft: '残り {time}' },
  ko: { timeLeft: '{time} 남음' }
};

// The lasting notice of an expired catalog; {date} is the day it was last updated.
const catalogNoticeTexts = {
  en: { catalogStale: 'The catalog has not been updated since {date}. Updates for your apps may be missing.' },
  zh: { catalogStale: '目录自 {date} 起未再更新。您的应用可能缺少更新。' },
  de: { catalogStale: 'Der Katalog wurde seit dem {date} nicht aktualisiert. Updates für Ihre Apps fehlen möglicherweise.' },
  fr: { catalogStale: 'Le catalogue n\'a pas été mis à jour depuis le {date}. Des mises à jour de vos applications peuvent manquer.' },
  ja: { catalogStale: 'カタログは {date} 以降更新されていません。アプリの更新が反映されていない可能性があります。' },
  ko: { catalogStale: '카탈로그가 {date} 이후 업데이트되지 않았습니다. 앱 업데이트가 누락되었을 수 있습니다.' }
};

// The lasting notice of a program that cannot save its files; {reason} is the system's.
const saveNoticeTexts = {
  en: { cannotSave: 'Quillmere cannot save its files ({reason}). Changes you make now may be lost. Free some disk space or check the data folder.' },
  zh: { cannotSave: 'Quillmere 无法保存其文件（{reason}）。现在所做的更改可能会丢失。请释放磁盘空间或检查数据文件夹。' },
  de: { cannotSave: 'Quillmere kann seine Dateien nicht speichern ({reason}). Änderungen gehen möglicherweise verloren. Geben Sie Speicherplatz frei oder prüfen Sie den Datenordner.' },
  fr: { cannotSave: 'Quillmere ne peut pas enregistrer ses fichiers ({reason}). Les modifications faites maintenant peuvent être perdues. Libérez de l\'espace disque ou vérifiez le dossier de données.' },
  ja: { cannotSave: 'Quillmere はファイルを保存できません（{reason}）。今行った変更は失われる可能性があります。ディスクの空き容量を増やすか、データフォルダーを確認してください。' },
  ko: { cannotSave: 'Quillmere가 파일을 저장할 수 없습니다({reason}). 지금 변경한 내용이 손실될 수 있습니다. 디스크 공간을 확보하거나 데이터 폴더를 확인하세요.' }
};

// What happened to a download and what to do next: reasons in plain words, notices, the app's own
// dialogs, empty lists and updates. {host}, {code}, {name}, {from} and {to} are filled in.
const journeyTexts = {
  en: {
    removeFromList: 'Remove from list',
    removeFromListHint: 'Removes the row only; a downloaded file stays in the downloads folder.',
    deleteFileHint: 'Deletes the downloaded or partial file and removes the row.',
    browseCatalog: 'Browse the catalog',
    failedNotice: 'A download failed',
    downloadReady: '{name} is downloaded and verified.',
    downloadFailedNotice: '{name} could not be downloaded.',
    verificationFailedNotice: '{name} failed verification and was deleted.',
    details: 'Details',
    showFileFailed: 'The file could not be shown.',
    openFolderFailed: 'The downloads folder could not be opened.',
    openNoticesFailed: 'The notices could not be opened.',
    uninstallNotRecorded: 'The uninstall was not recorded.',
    afterInstaller: 'When the publisher\'s installer has finished, record where the software now lives. Cancel if you did not install it.',
    ok: 'OK',
    update: 'Update',
    updateAvailable: 'Update available: {from} → {to}',
    choose: 'Browse…',
    chooseFailed: 'The file chooser could not be opened.'
  },
  zh: {
    removeFromList: '从列表移除',
    removeFromListHint: '只移除此行；已下载的文件仍保留在下载文件夹中。',
    deleteFileHint: '删除已下载或未完成的文件，并移除此行。',
    browseCatalog: '浏览目录',
    failedNotice: '有下载失败',
    downloadReady: '{name} 已下载并通过校验。',
    downloadFailedNotice: '{name} 下载失败。',
    verificationFailedNotice: '{name} 校验失败，文件已删除。',
    details: '详情',
    showFileFailed: '无法显示该文件。',
    openFolderFailed: '无法打开下载文件夹。',
    openNoticesFailed: '无法打开开源声明。',
    uninstallNotRecorded: '未记录卸载。',
    afterInstaller: '发布者的安装程序完成后，请记录软件的安装位置。如果没有安装，请取消。',
    ok: '确定',
    update: '更新',
    updateAvailable: '有可用更新：{from} → {to}',
    choose: '浏览…',
    chooseFailed: '无法打开文件选择器。'
  },
  de: {
    removeFromList: 'Aus Liste entfernen',
    removeFromListHint: 'Entfernt nur die Zeile; eine heruntergeladene Datei bleibt im Download-Ordner.',
    deleteFileHint: 'Löscht die heruntergeladene oder unvollständige Datei und entfernt die Zeile.',
    browseCatalog: 'Katalog durchsuchen',
    failedNotice: 'Ein Download ist fehlgeschlagen',
    downloadReady: '{name} ist heruntergeladen und geprüft.',
    downloadFailedNotice: '{name} konnte nicht heruntergeladen werden.',
    verificationFailedNotice: '{name} hat die Prüfung nicht bestanden und wurde gelöscht.',
    details: 'Details',
    showFileFailed: 'Die Datei konnte nicht angezeigt werden.',
    openFolderFailed: 'Der Download-Ordner konnte nicht geöffnet werden.',
    openNoticesFailed: 'Die Hinweise konnten nicht geöffnet werden.',
    uninstallNotRecorded: 'Die Deinstallation wurde nicht erfasst.',
    afterInstaller: 'Wenn das Installationsprogramm des Herausgebers fertig ist, erfassen Sie, wo die Software jetzt liegt. Brechen Sie ab, wenn Sie sie nicht installiert haben.',
    ok: 'OK',
    update: 'Aktualisieren',
    updateAvailable: 'Update verfügbar: {from} → {to}',
    choose: 'Durchsuchen…',
    chooseFailed: 'Die Dateiauswahl konnte nicht geöffnet werden.'
  },
  fr: {
    removeFromList: 'Retirer de la liste',
    removeFromListHint: 'Retire seulement la ligne ; un fichier téléchargé reste dans le dossier des téléchargements.',
    deleteFileHint: 'Supprime le fichier téléchargé ou partiel et retire la ligne.',
    browseCatalog: 'Parcourir le catalogue',
    failedNotice: 'Un téléchargement a échoué',
    downloadReady: '{name} est téléchargé et vérifié.',
    downloadFailedNotice: '{name} n\'a pas pu être téléchargé.',
    verificationFailedNotice: '{name} a échoué à la vérification et a été supprimé.',
    details: 'Détails',
    showFileFailed: 'Le fichier n\'a pas pu être affiché.',
    openFolderFailed: 'Le dossier des téléchargements n\'a pas pu être ouvert.',
    openNoticesFailed: 'Les mentions n\'ont pas pu être ouvertes.',
    uninstallNotRecorded: 'La désinstallation n\'a pas été enregistrée.',
    afterInstaller: 'Une fois le programme d\'installation de l\'éditeur terminé, indiquez où se trouve le logiciel. Annulez si vous ne l\'avez pas installé.',
    ok: 'OK',
    update: 'Mettre à jour',
    updateAvailable: 'Mise à jour disponible : {from} → {to}',
    choose: 'Parcourir…',
    chooseFailed: 'Le sélecteur de fichiers n\'a pas pu être ouvert.'
  },
  ja: {
    removeFromList: '一覧から削除',
    removeFromListHint: '行だけを削除します。ダウンロードしたファイルはダウンロードフォルダーに残ります。',
    deleteFileHint: 'ダウンロード済みまたは途中のファイルを削除し、行も削除します。',
    browseCatalog: 'カタログを見る',
    failedNotice: 'ダウンロードに失敗しました',
    downloadReady: '{name} をダウンロードして検証しました。',
    downloadFailedNotice: '{name} をダウンロードできませんでした。',
    verificationFailedNotice: '{name} は検証に失敗したため削除しました。',
    details: '詳細',
    showFileFailed: 'ファイルを表示できませんでした。',
    openFolderFailed: 'ダウンロードフォルダーを開けませんでした。',
    openNoticesFailed: '表示を開けませんでした。',
    uninstallNotRecorded: 'アンインストールは記録されませんでした。',
    afterInstaller: '発行元のインストーラーが完了したら、ソフトウェアのインストール先を記録してください。インストールしなかった場合はキャンセルしてください。',
    ok: 'OK',
    update: '更新',
    updateAvailable: '更新があります：{from} → {to}',
    choose: '参照…',
    chooseFailed: 'ファイルの選択画面を開けませんでした。'
  },
  ko: {
    removeFromList: '목록에서 제거',
    removeFromListHint: '행만 제거합니다. 다운로드한 파일은 다운로드 폴더에 남습니다.',
    deleteFileHint: '다운로드했거나 일부만 받은 파일을 삭제하고 행을 제거합니다.',
    browseCatalog: '카탈로그 둘러보기',
    failedNotice: '다운로드가 실패했습니다',
    downloadReady: '{name} 다운로드 및 검증을 마쳤습니다.',
    downloadFailedNotice: '{name}을(를) 다운로드하지 못했습니다.',
    verificationFailedNotice: '{name}이(가) 검증에 실패하여 삭제했습니다.',
    details: '자세히',
    showFileFailed: '파일을 표시할 수 없습니다.',
    openFolderFailed: '다운로드 폴더를 열 수 없습니다.',
    openNoticesFailed: '고지를 열 수 없습니다.',
    uninstallNotRecorded: '제거가 기록되지 않았습니다.',
    afterInstaller: '게시자의 설치 프로그램이 끝나면 소프트웨어가 설치된 위치를 기록하세요. 설치하지 않았다면 취소하세요.',
    ok: '확인',
    update: '업데이트',
    updateAvailable: '업데이트 가능: {from} → {to}',
    choose: '찾아보기…',
    chooseFailed: '파일 선택 창을 열 수 없습니다.'
  }
};

for (const extra of [DOWNLOAD_LABELS, noticeAndSupportTexts, downloadActionTexts, removalFailureTexts, installLogTexts, transferTexts, catalogNoticeTexts, saveNoticeTexts, journeyTexts]) {
  for (const [code, entries] of Object.entries(extra)) Object.assign(tables[code], entries);
}

// Every table gets the English text for each key it has no text of its own for.
for (const table of Object.values(tables)) {
  for (const [key, value] of Object.entries(tables.en)) {
    if (!Object.prototype.hasOwnProperty.call(table, key)) table[key] = value;
  }
}

function readStored() {
  try {
    return window.localStorage.getItem(STORAGE_KEY) || '';
  } catch (_) {
    return '';
  }
}

function hasTable(code) {
  return typeof code === 'string' && Object.prototype.hasOwnProperty.call(tables, code);
}

// Kept in memory because every rendered text asks for it; other documents of this origin
// (the catalog frame) announce their changes through the storage event.
let storedLocale = readStored();
window.addEventListener('storage', (event) => {
  if (event.key === STORAGE_KEY || event.key === null) storedLocale = readStored();
});

const runtime = {
  get locale() {
    return storedLocale || 'en';
  },
  set(locale) {
    if (!hasTable(locale)) return;
    try {
      window.localStorage.setItem(STORAGE_KEY, locale);
    } catch (_) {
      // Storage may be unavailable; the document still follows the choice for this session.
    }
    storedLocale = locale;
    document.documentElement.lang = locale;
    document.dispatchEvent(new CustomEvent('quillmere:locale-changed', { detail: locale }));
  },
  text(key) {
    const own = (tables[this.locale] || {})[key];
    if (own) return own;
    return tables.en[key] || key;
  },
  // A text about a number: its forms by the language's plural category ("one", "few", "other"…);
  // a language without such forms has one text.
  plural(key, count) {
    const forms = this.text(key);
    if (typeof forms !== 'object') return forms;
    let category = 'other';
    try {
      category = new Intl.PluralRules(this.locale).select(Number(count));
    } catch (_) {
      category = 'other';
    }
    return forms[category] || forms.other;
  }
};

function detectSystemLocale() {
  const candidates = [];
  if (Array.isArray(navigator.languages)) candidates.push(...navigator.languages);
  candidates.push(navigator.language);
  let formatterLocale = '';
  try {
    formatterLocale = Intl.DateTimeFormat().resolvedOptions().locale;
  } catch (_) {
    formatterLocale = '';
  }
  candidates.push(formatterLocale);
  for (const candidate of candidates) {
    const lowered = String(candidate || '').toLowerCase();
    if (lowered.startsWith('zh')) return 'zh';
    for (const code of ['de', 'fr', 'ja', 'ko', 'en']) {
      if (lowered.startsWith(code)) return code;
    }
  }
  return 'en';
}

window.quillmereLocales = tables;
window.detectSystemLocale = detectSystemLocale;
window.quillmereLocaleRuntime = runtime;

if (!storedLocale) runtime.set(detectSystemLocale());
document.documentElement.lang = runtime.locale;

const markInstalledTexts = {
  en: ['Record install', 'Confirm that this software is already installed. Quillmere will save its name and the current date and time.'],
  zh: ['记录安装', '请确认此软件已经安装。Quillmere 将保存其名称以及当前的日期和时间。'],
  de: ['Installation erfassen', 'Bestätigen Sie, dass diese Software bereits installiert ist. Quillmere speichert ihren Namen sowie das aktuelle Datum und die Uhrzeit.'],
  fr: ["Enregistrer l'installation", "Confirmez que ce logiciel est déjà installé. Quillmere enregistrera son nom ainsi que la date et l'heure actuelles."],
  ja: ['インストールを記録', 'このソフトウェアがすでにインストールされていることを確認してください。Quillmere は名前と現在の日時を保存します。'],
  ko: ['설치 기록', '이 소프트웨어가 이미 설치되어 있는지 확인하세요. Quillmere가 이름과 현재 날짜 및 시간을 저장합니다.']
};
for (const [code, [markInstalled, confirmMarkInstalled]] of Object.entries(markInstalledTexts)) {
  Object.assign(tables[code], { markInstalled, confirmMarkInstalled });
}

// The skip link, and the line that tells readers of the other four languages why the
// catalog is in English.
const findingTexts = {
  en: ['Skip to content', 'The catalog is available in English and Chinese.'],
  zh: ['跳到正文', '软件目录提供英文和中文版本。'],
  de: ['Zum Inhalt springen', 'Der Katalog ist auf Englisch und Chinesisch verfügbar.'],
  fr: ['Aller au contenu', 'Le catalogue est disponible en anglais et en chinois.'],
  ja: ['本文へ移動', 'カタログは英語と中国語で提供されています。'],
  ko: ['본문으로 건너뛰기', '카탈로그는 영어와 중국어로 제공됩니다.']
};
for (const [code, [skipToContent, catalogLanguages]] of Object.entries(findingTexts)) {
  Object.assign(tables[code], { skipToContent, catalogLanguages });
}

// A product page's Open folder, for an app recorded as installed.
const appFolderTexts = {
  en: 'The app’s folder could not be opened.', zh: '无法打开该应用的文件夹。', de: 'Der Ordner der App konnte nicht geöffnet werden.',
  fr: 'Le dossier de l’application n’a pas pu être ouvert.', ja: 'アプリのフォルダーを開けませんでした。', ko: '앱 폴더를 열 수 없습니다.'
};
for (const [code, openAppFolderFailed] of Object.entries(appFolderTexts)) Object.assign(tables[code], { openAppFolderFailed });

// On Browse the one skip link leads into the catalog, to its search.
const skipToSearchTexts = { en: 'Skip to search', zh: '跳到搜索', de: 'Zur Suche springen', fr: 'Aller à la recherche', ja: '検索へ移動', ko: '검색으로 건너뛰기' };
for (const [code, skipToSearch] of Object.entries(skipToSearchTexts)) Object.assign(tables[code], { skipToSearch });

// Uninstalls that finish, updates that install and downloads that stop: what the rows say.
const journeyEndTexts = {
  en: {
    markUninstalled: 'Mark as uninstalled',
    uninstallerRunning: 'The uninstaller is running…',
    uninstallerStarted: 'The uninstaller was started. When it has finished, choose Mark as uninstalled.',
    uninstallerEndedAppRemains: 'The uninstaller has ended, but the app is still at its recorded location.',
    installUpdate: 'Install update',
    installedOn: 'Installed {date}',
    openLinkFailed: 'The link could not be opened.'
  },
  zh: {
    markUninstalled: '标记为已卸载',
    uninstallerRunning: '卸载程序正在运行…',
    uninstallerStarted: '卸载程序已启动。完成后，请选择“标记为已卸载”。',
    uninstallerEndedAppRemains: '卸载程序已结束，但应用仍在记录的位置。',
    installUpdate: '安装更新',
    installedOn: '已安装 {date}',
    openLinkFailed: '无法打开该链接。'
  },
  de: {
    markUninstalled: 'Als deinstalliert markieren',
    uninstallerRunning: 'Das Deinstallationsprogramm läuft…',
    uninstallerStarted: 'Das Deinstallationsprogramm wurde gestartet. Wählen Sie danach „Als deinstalliert markieren“.',
    uninstallerEndedAppRemains: 'Das Deinstallationsprogramm ist beendet, aber die App liegt noch am erfassten Ort.',
    installUpdate: 'Update installieren',
    installedOn: 'Installiert {date}',
    openLinkFailed: 'Der Link konnte nicht geöffnet werden.'
  },
  fr: {
    markUninstalled: 'Marquer comme désinstallé',
    uninstallerRunning: 'Le programme de désinstallation est en cours…',
    uninstallerStarted: 'Le programme de désinstallation a été lancé. Une fois terminé, choisissez Marquer comme désinstallé.',
    uninstallerEndedAppRemains: "Le programme de désinstallation est terminé, mais l'application est toujours à l'emplacement enregistré.",
    installUpdate: 'Installer la mise à jour',
    installedOn: 'Installé le {date}',
    openLinkFailed: "Le lien n'a pas pu être ouvert."
  },
  ja: {
    markUninstalled: 'アンインストール済みにする',
    uninstallerRunning: 'アンインストーラーを実行中…',
    uninstallerStarted: 'アンインストーラーを起動しました。完了したら [アンインストール済みにする] を選んでください。',
    uninstallerEndedAppRemains: 'アンインストーラーは終了しましたが、アプリは記録された場所に残っています。',
    installUpdate: '更新をインストール',
    installedOn: 'インストール済み {date}',
    openLinkFailed: 'リンクを開けませんでした。'
  },
  ko: {
    markUninstalled: '제거됨으로 표시',
    uninstallerRunning: '제거 프로그램 실행 중…',
    uninstallerStarted: '제거 프로그램을 시작했습니다. 끝나면 [제거됨으로 표시]를 선택하세요.',
    uninstallerEndedAppRemains: '제거 프로그램이 끝났지만 앱이 기록된 위치에 아직 있습니다.',
    installUpdate: '업데이트 설치',
    installedOn: '설치됨 {date}',
    openLinkFailed: '링크를 열 수 없습니다.'
  }
};
for (const [code, entries] of Object.entries(journeyEndTexts)) Object.assign(tables[code], entries);

// Apps found on this PC, updates all at once and updates the user chose to leave out.
const detectedUpdateTexts = {
  en: {
    installLogOnly: 'Apps recorded by Quillmere, and the catalog’s apps found on this PC.',
    foundOnPc: 'Found on this PC',
    updateAll: 'Update all',
    skipVersion: 'Skip this version',
    neverUpdate: 'Never update',
    versionSkipped: 'Version {version} skipped.',
    updatesOff: 'No updates for this app.',
    undo: 'Undo',
    installFound: 'Installation found and recorded.',
    updateAllProgress: { one: '{ready} of {total} update ready', other: '{ready} of {total} updates ready' },
    confirmInstallUpdate: 'Install the update of {name} now?',
    updatesAvailable: { one: '{count} update available', other: '{count} updates available' }
  },
  zh: {
    installLogOnly: '通过 Quillmere 记录的应用，以及在此电脑上找到的目录应用。',
    foundOnPc: '在此电脑上找到',
    updateAll: '全部更新',
    skipVersion: '跳过此版本',
    neverUpdate: '从不更新',
    versionSkipped: '已跳过版本 {version}。',
    updatesOff: '此应用不再提供更新。',
    undo: '撤销',
    installFound: '已找到并记录安装。',
    updateAllProgress: '{total} 个更新中已就绪 {ready} 个',
    confirmInstallUpdate: '现在安装 {name} 的更新吗？',
    updatesAvailable: '有 {count} 个可用更新'
  },
  de: {
    installLogOnly: 'Von Quillmere erfasste Apps und die Apps des Katalogs, die auf diesem PC gefunden wurden.',
    foundOnPc: 'Auf diesem PC gefunden',
    updateAll: 'Alle aktualisieren',
    skipVersion: 'Diese Version überspringen',
    neverUpdate: 'Nie aktualisieren',
    versionSkipped: 'Version {version} übersprungen.',
    updatesOff: 'Keine Updates für diese App.',
    undo: 'Rückgängig',
    installFound: 'Installation gefunden und erfasst.',
    updateAllProgress: { one: '{ready} von {total} Update bereit', other: '{ready} von {total} Updates bereit' },
    confirmInstallUpdate: 'Das Update von {name} jetzt installieren?',
    updatesAvailable: { one: '{count} Update verfügbar', other: '{count} Updates verfügbar' }
  },
  fr: {
    installLogOnly: 'Les applications enregistrées par Quillmere et celles du catalogue trouvées sur ce PC.',
    foundOnPc: 'Trouvée sur ce PC',
    updateAll: 'Tout mettre à jour',
    skipVersion: 'Ignorer cette version',
    neverUpdate: 'Ne jamais mettre à jour',
    versionSkipped: 'Version {version} ignorée.',
    updatesOff: 'Aucune mise à jour pour cette application.',
    undo: 'Annuler',
    installFound: 'Installation trouvée et enregistrée.',
    updateAllProgress: { one: '{ready} mise à jour prête sur {total}', other: '{ready} mises à jour prêtes sur {total}' },
    confirmInstallUpdate: 'Installer maintenant la mise à jour de {name} ?',
    updatesAvailable: { one: '{count} mise à jour disponible', other: '{count} mises à jour disponibles' }
  },
  ja: {
    installLogOnly: 'Quillmere で記録したアプリと、この PC で見つかったカタログのアプリです。',
    foundOnPc: 'この PC で見つかりました',
    updateAll: 'すべて更新',
    skipVersion: 'このバージョンをスキップ',
    neverUpdate: '更新しない',
    versionSkipped: 'バージョン {version} をスキップしました。',
    updatesOff: 'このアプリは更新しません。',
    undo: '元に戻す',
    installFound: 'インストールを見つけて記録しました。',
    updateAllProgress: '{total} 件中 {ready} 件の更新が準備完了',
    confirmInstallUpdate: '{name} の更新を今すぐインストールしますか？',
    updatesAvailable: '{count} 件の更新があります'
  },
  ko: {
    installLogOnly: 'Quillmere에서 기록한 앱과 이 PC에서 찾은 카탈로그 앱입니다.',
    foundOnPc: '이 PC에서 찾음',
    updateAll: '모두 업데이트',
    skipVersion: '이 버전 건너뛰기',
    neverUpdate: '업데이트 안 함',
    versionSkipped: '버전 {version}을(를) 건너뛰었습니다.',
    updatesOff: '이 앱은 업데이트하지 않습니다.',
    undo: '실행 취소',
    installFound: '설치를 찾아 기록했습니다.',
    updateAllProgress: '업데이트 {total}개 중 {ready}개 준비됨',
    confirmInstallUpdate: '지금 {name} 업데이트를 설치할까요?',
    updatesAvailable: '사용 가능한 업데이트 {count}개'
  }
};
for (const [code, entries] of Object.entries(detectedUpdateTexts)) Object.assign(tables[code], entries);

export const locales = runtime;
export function text(key) {
  return runtime.text(key);
}

export function plural(key, count) {
  return runtime.plural(key, count);
}

// Browse when the catalog site does not come, and the expired catalog's check for a new one.
// {seconds} is filled in.
const browseFallbackTexts = {
  en: {
    catalogLoading: 'Loading the catalog…',
    catalogUnavailable: 'The catalog site could not be loaded',
    frameTimeout: 'It did not answer within {seconds} seconds. Check your internet connection and try again, or browse the catalog built into Quillmere.',
    frameFailed: 'It could not be reached, or it answered with an error. Check your internet connection and try again, or browse the catalog built into Quillmere.',
    browseBuiltIn: 'Browse the catalog in this program',
    catalogCheck: 'Check for a new catalog',
    catalogChecking: 'Checking…',
    catalogCheckFailed: 'No new catalog could be fetched. Check your internet connection and try again later.',
    catalogStillOld: 'No newer catalog is available yet. Downloads still work from this one.',
    catalogNowCurrent: 'A new catalog is in use.',
    usingLastCatalog: 'Using the last catalog snapshot'
  },
  zh: {
    catalogLoading: '正在加载目录…',
    catalogUnavailable: '无法加载目录网站',
    frameTimeout: '网站在 {seconds} 秒内没有响应。请检查网络连接后重试，或浏览 Quillmere 内置的目录。',
    frameFailed: '无法连接到网站，或网站返回了错误。请检查网络连接后重试，或浏览 Quillmere 内置的目录。',
    browseBuiltIn: '浏览本程序内置的目录',
    catalogCheck: '检查新目录',
    catalogChecking: '正在检查…',
    catalogCheckFailed: '无法获取新目录。请检查网络连接，稍后再试。',
    catalogStillOld: '目前还没有更新的目录。仍可从当前目录下载。',
    catalogNowCurrent: '已开始使用新目录。',
    usingLastCatalog: '正在使用上次的目录快照'
  },
  de: {
    catalogLoading: 'Katalog wird geladen…',
    catalogUnavailable: 'Die Katalog-Website konnte nicht geladen werden',
    frameTimeout: 'Sie hat nicht innerhalb von {seconds} Sekunden geantwortet. Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut, oder durchsuchen Sie den in Quillmere eingebauten Katalog.',
    frameFailed: 'Sie war nicht erreichbar oder hat mit einem Fehler geantwortet. Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut, oder durchsuchen Sie den in Quillmere eingebauten Katalog.',
    browseBuiltIn: 'Katalog in diesem Programm durchsuchen',
    catalogCheck: 'Nach neuem Katalog suchen',
    catalogChecking: 'Wird geprüft…',
    catalogCheckFailed: 'Es konnte kein neuer Katalog geladen werden. Prüfen Sie Ihre Internetverbindung und versuchen Sie es später erneut.',
    catalogStillOld: 'Es gibt noch keinen neueren Katalog. Downloads funktionieren weiter mit diesem.',
    catalogNowCurrent: 'Ein neuer Katalog wird verwendet.',
    usingLastCatalog: 'Der zuletzt geladene Katalog wird verwendet'
  },
  fr: {
    catalogLoading: 'Chargement du catalogue…',
    catalogUnavailable: 'Le site du catalogue n’a pas pu être chargé',
    frameTimeout: 'Il n’a pas répondu en {seconds} secondes. Vérifiez votre connexion Internet et réessayez, ou parcourez le catalogue intégré à Quillmere.',
    frameFailed: 'Il est injoignable ou a répondu par une erreur. Vérifiez votre connexion Internet et réessayez, ou parcourez le catalogue intégré à Quillmere.',
    browseBuiltIn: 'Parcourir le catalogue de ce programme',
    catalogCheck: 'Rechercher un nouveau catalogue',
    catalogChecking: 'Vérification…',
    catalogCheckFailed: 'Aucun nouveau catalogue n’a pu être récupéré. Vérifiez votre connexion Internet et réessayez plus tard.',
    catalogStillOld: 'Aucun catalogue plus récent n’est encore disponible. Les téléchargements fonctionnent toujours avec celui-ci.',
    catalogNowCurrent: 'Un nouveau catalogue est utilisé.',
    usingLastCatalog: 'Le dernier catalogue chargé est utilisé'
  },
  ja: {
    catalogLoading: 'カタログを読み込んでいます…',
    catalogUnavailable: 'カタログのサイトを読み込めませんでした',
    frameTimeout: '{seconds} 秒以内に応答がありませんでした。インターネット接続を確認して再試行するか、Quillmere に組み込まれたカタログをご覧ください。',
    frameFailed: 'サイトに接続できないか、エラーが返されました。インターネット接続を確認して再試行するか、Quillmere に組み込まれたカタログをご覧ください。',
    browseBuiltIn: 'このプログラムのカタログを見る',
    catalogCheck: '新しいカタログを確認',
    catalogChecking: '確認中…',
    catalogCheckFailed: '新しいカタログを取得できませんでした。インターネット接続を確認し、後でもう一度お試しください。',
    catalogStillOld: 'まだ新しいカタログはありません。このカタログからのダウンロードは引き続き使えます。',
    catalogNowCurrent: '新しいカタログを使用しています。',
    usingLastCatalog: '前回のカタログを使用しています'
  },
  ko: {
    catalogLoading: '카탈로그를 불러오는 중…',
    catalogUnavailable: '카탈로그 사이트를 불러올 수 없습니다',
    frameTimeout: '{seconds}초 안에 응답하지 않았습니다. 인터넷 연결을 확인하고 다시 시도하거나 Quillmere에 내장된 카탈로그를 둘러보세요.',
    frameFailed: '사이트에 연결할 수 없거나 오류로 응답했습니다. 인터넷 연결을 확인하고 다시 시도하거나 Quillmere에 내장된 카탈로그를 둘러보세요.',
    browseBuiltIn: '이 프로그램의 카탈로그 둘러보기',
    catalogCheck: '새 카탈로그 확인',
    catalogChecking: '확인 중…',
    catalogCheckFailed: '새 카탈로그를 가져올 수 없습니다. 인터넷 연결을 확인하고 나중에 다시 시도하세요.',
    catalogStillOld: '아직 더 새로운 카탈로그가 없습니다. 이 카탈로그로 계속 다운로드할 수 있습니다.',
    catalogNowCurrent: '새 카탈로그를 사용합니다.',
    usingLastCatalog: '마지막으로 받은 카탈로그를 사용합니다'
  }
};
for (const [code, entries] of Object.entries(browseFallbackTexts)) Object.assign(tables[code], entries);

// Tidying downloads: the installer of a recorded install, and every download that has finished.
const tidyTexts = {
  en: { deleteInstaller: 'Delete installer', clearFinished: 'Clear finished', moreActions: 'More' },
  zh: { deleteInstaller: '删除安装包', clearFinished: '清除已结束的', moreActions: '更多' },
  de: { deleteInstaller: 'Installer löschen', clearFinished: 'Beendete entfernen', moreActions: 'Mehr' },
  fr: { deleteInstaller: 'Supprimer l’installateur', clearFinished: 'Effacer les terminés', moreActions: 'Plus' },
  ja: { deleteInstaller: 'インストーラーを削除', clearFinished: '完了したものを消去', moreActions: 'その他' },
  ko: { deleteInstaller: '설치 파일 삭제', clearFinished: '끝난 항목 지우기', moreActions: '더 보기' }
};
for (const [code, entries] of Object.entries(tidyTexts)) Object.assign(tables[code], entries);

// A label and its value, with the language's own colon.
const labelValueTexts = { en: '{label}: {value}', zh: '{label}：{value}', de: '{label}: {value}', fr: '{label} : {value}', ja: '{label}：{value}', ko: '{label}: {value}' };
for (const [code, labelValue] of Object.entries(labelValueTexts)) Object.assign(tables[code], { labelValue });

// The breadcrumb's Back, to the catalog page before this one.
const backTexts = { en: 'Back', zh: '返回', de: 'Zurück', fr: 'Retour', ja: '戻る', ko: '뒤로' };
for (const [code, back] of Object.entries(backTexts)) Object.assign(tables[code], { back });

// Uninstalling an app Quillmere knows no uninstaller for, and marking it uninstalled with Undo.
const uninstallHelpTexts = {
  en: {
    uninstallHow: 'Quillmere does not know this app’s uninstaller. Uninstall it in Windows Settings › Apps › Installed apps, then choose Mark as uninstalled.',
    uninstallHowFound: 'Uninstall this app in Windows Settings › Apps › Installed apps; it leaves this list once Windows no longer lists it.',
    openAppsSettings: 'Open Windows Settings',
    openAppsSettingsFailed: 'Windows Settings could not be opened.',
    markedUninstalled: 'Marked as uninstalled.'
  },
  zh: {
    uninstallHow: 'Quillmere 不知道此应用的卸载程序。请在 Windows 设置 › 应用 › 已安装的应用 中卸载它，然后选择“标记为已卸载”。',
    uninstallHowFound: '请在 Windows 设置 › 应用 › 已安装的应用 中卸载此应用；Windows 不再列出它后，它会从此列表中消失。',
    openAppsSettings: '打开 Windows 设置',
    openAppsSettingsFailed: '无法打开 Windows 设置。',
    markedUninstalled: '已标记为已卸载。'
  },
  de: {
    uninstallHow: 'Quillmere kennt das Deinstallationsprogramm dieser App nicht. Deinstallieren Sie sie unter Windows-Einstellungen › Apps › Installierte Apps und wählen Sie dann „Als deinstalliert markieren“.',
    uninstallHowFound: 'Deinstallieren Sie diese App unter Windows-Einstellungen › Apps › Installierte Apps; sie verschwindet aus dieser Liste, sobald Windows sie nicht mehr aufführt.',
    openAppsSettings: 'Windows-Einstellungen öffnen',
    openAppsSettingsFailed: 'Die Windows-Einstellungen konnten nicht geöffnet werden.',
    markedUninstalled: 'Als deinstalliert markiert.'
  },
  fr: {
    uninstallHow: 'Quillmere ne connaît pas le programme de désinstallation de cette application. Désinstallez-la dans Paramètres Windows › Applications › Applications installées, puis choisissez Marquer comme désinstallé.',
    uninstallHowFound: 'Désinstallez cette application dans Paramètres Windows › Applications › Applications installées ; elle quitte cette liste dès que Windows ne la liste plus.',
    openAppsSettings: 'Ouvrir les Paramètres Windows',
    openAppsSettingsFailed: 'Les Paramètres Windows n’ont pas pu être ouverts.',
    markedUninstalled: 'Marquée comme désinstallée.'
  },
  ja: {
    uninstallHow: 'Quillmere はこのアプリのアンインストーラーを把握していません。Windows の設定 › アプリ › インストールされているアプリ でアンインストールしてから、[アンインストール済みにする] を選んでください。',
    uninstallHowFound: 'Windows の設定 › アプリ › インストールされているアプリ でこのアプリをアンインストールしてください。Windows の一覧から消えると、この一覧からも消えます。',
    openAppsSettings: 'Windows の設定を開く',
    openAppsSettingsFailed: 'Windows の設定を開けませんでした。',
    markedUninstalled: 'アンインストール済みにしました。'
  },
  ko: {
    uninstallHow: 'Quillmere는 이 앱의 제거 프로그램을 알지 못합니다. Windows 설정 › 앱 › 설치된 앱에서 제거한 다음 [제거됨으로 표시]를 선택하세요.',
    uninstallHowFound: 'Windows 설정 › 앱 › 설치된 앱에서 이 앱을 제거하세요. Windows 목록에서 사라지면 이 목록에서도 사라집니다.',
    openAppsSettings: 'Windows 설정 열기',
    openAppsSettingsFailed: 'Windows 설정을 열 수 없습니다.',
    markedUninstalled: '제거됨으로 표시했습니다.'
  }
};
for (const [code, entries] of Object.entries(uninstallHelpTexts)) Object.assign(tables[code], entries);

// Uninstalling an app found on this PC with its own uninstaller.
const foundUninstallTexts = {
  en: {
    confirmUninstallFound: 'Run the uninstaller of {name} now? Windows lists it as installed on this PC.',
    foundUninstalled: '{name} was uninstalled.',
    foundUninstallerEnded: 'The uninstaller has ended, but Windows still lists this app.',
    foundUninstallerStarted: 'The uninstaller was started. This list is read again when you come back to Quillmere.'
  },
  zh: {
    confirmUninstallFound: '现在运行 {name} 的卸载程序吗？Windows 将它列为已安装在此电脑上。',
    foundUninstalled: '已卸载 {name}。',
    foundUninstallerEnded: '卸载程序已结束，但 Windows 仍列出此应用。',
    foundUninstallerStarted: '卸载程序已启动。回到 Quillmere 时会重新读取此列表。'
  },
  de: {
    confirmUninstallFound: 'Das Deinstallationsprogramm von {name} jetzt ausführen? Windows führt die App als auf diesem PC installiert.',
    foundUninstalled: '{name} wurde deinstalliert.',
    foundUninstallerEnded: 'Das Deinstallationsprogramm ist beendet, aber Windows führt diese App noch auf.',
    foundUninstallerStarted: 'Das Deinstallationsprogramm wurde gestartet. Diese Liste wird neu gelesen, wenn Sie zu Quillmere zurückkehren.'
  },
  fr: {
    confirmUninstallFound: 'Lancer maintenant le programme de désinstallation de {name} ? Windows l’indique comme installée sur ce PC.',
    foundUninstalled: '{name} a été désinstallée.',
    foundUninstallerEnded: 'Le programme de désinstallation est terminé, mais Windows liste toujours cette application.',
    foundUninstallerStarted: 'Le programme de désinstallation a été lancé. Cette liste est relue quand vous revenez dans Quillmere.'
  },
  ja: {
    confirmUninstallFound: '{name} のアンインストーラーを今すぐ実行しますか？ Windows はこの PC にインストール済みとして一覧に載せています。',
    foundUninstalled: '{name} をアンインストールしました。',
    foundUninstallerEnded: 'アンインストーラーは終了しましたが、Windows はまだこのアプリを一覧に載せています。',
    foundUninstallerStarted: 'アンインストーラーを起動しました。Quillmere に戻ると、この一覧を読み直します。'
  },
  ko: {
    confirmUninstallFound: '지금 {name}의 제거 프로그램을 실행할까요? Windows에는 이 PC에 설치된 것으로 표시되어 있습니다.',
    foundUninstalled: '{name}을(를) 제거했습니다.',
    foundUninstallerEnded: '제거 프로그램이 끝났지만 Windows에 이 앱이 아직 표시됩니다.',
    foundUninstallerStarted: '제거 프로그램을 시작했습니다. Quillmere로 돌아오면 이 목록을 다시 읽습니다.'
  }
};
for (const [code, entries] of Object.entries(foundUninstallTexts)) Object.assign(tables[code], entries);

// How an installer ended, what an update really installed, and the app in use before its update;
// the dialog that asks where an app went when Windows' list did not say.
const installerEndTexts = {
  en: {
    installerCancelled: 'The installer was cancelled, so nothing was changed.',
    installerBusy: 'Another installation is running. Wait until it has finished, then try again.',
    installerFailed: 'The installer ended with error {code}, so nothing was recorded. Try again, or ask the app’s publisher.',
    restartToFinishUpdate: 'Restart Windows to finish updating {name}.',
    restartToFinishInstall: 'Restart Windows to finish installing {name}.',
    updatedTo: 'Updated to {version}.',
    updateNotInstalled: 'The installer ended, but {version} is still installed.',
    closeBeforeUpdate: 'Close {name} before updating.',
    updateAnyway: 'Update anyway',
    installDialogTitle: 'Where is this app installed?',
    afterInstallerEnded: 'The installer has ended, but Windows does not list where this app went. Choose its folder or program file, or Cancel if you did not install it.',
    saveLocation: 'Save'
  },
  zh: {
    installerCancelled: '安装程序已取消，没有做任何更改。',
    installerBusy: '另一个安装正在进行。请等它完成后再试。',
    installerFailed: '安装程序以错误 {code} 结束，因此没有记录任何内容。请重试，或联系应用的发布者。',
    restartToFinishUpdate: '请重启 Windows 以完成 {name} 的更新。',
    restartToFinishInstall: '请重启 Windows 以完成 {name} 的安装。',
    updatedTo: '已更新到 {version}。',
    updateNotInstalled: '安装程序已结束，但安装的仍是 {version}。',
    closeBeforeUpdate: '更新前请先关闭 {name}。',
    updateAnyway: '仍然更新',
    installDialogTitle: '此应用安装在哪里？',
    afterInstallerEnded: '安装程序已结束，但 Windows 没有列出此应用的安装位置。请选择它的文件夹或程序文件；如果没有安装，请取消。',
    saveLocation: '保存'
  },
  de: {
    installerCancelled: 'Das Installationsprogramm wurde abgebrochen, es wurde nichts geändert.',
    installerBusy: 'Eine andere Installation läuft. Warten Sie, bis sie fertig ist, und versuchen Sie es dann erneut.',
    installerFailed: 'Das Installationsprogramm endete mit Fehler {code}, daher wurde nichts erfasst. Versuchen Sie es erneut oder fragen Sie den Herausgeber der App.',
    restartToFinishUpdate: 'Starten Sie Windows neu, um das Update von {name} abzuschließen.',
    restartToFinishInstall: 'Starten Sie Windows neu, um die Installation von {name} abzuschließen.',
    updatedTo: 'Auf {version} aktualisiert.',
    updateNotInstalled: 'Das Installationsprogramm ist beendet, aber installiert ist noch {version}.',
    closeBeforeUpdate: 'Schließen Sie {name} vor dem Update.',
    updateAnyway: 'Trotzdem aktualisieren',
    installDialogTitle: 'Wo ist diese App installiert?',
    afterInstallerEnded: 'Das Installationsprogramm ist beendet, aber Windows nennt nicht, wohin die App installiert wurde. Wählen Sie ihren Ordner oder ihre Programmdatei, oder brechen Sie ab, wenn Sie sie nicht installiert haben.',
    saveLocation: 'Speichern'
  },
  fr: {
    installerCancelled: 'Le programme d’installation a été annulé : rien n’a été modifié.',
    installerBusy: 'Une autre installation est en cours. Attendez qu’elle se termine, puis réessayez.',
    installerFailed: 'Le programme d’installation s’est terminé avec l’erreur {code} : rien n’a été enregistré. Réessayez ou contactez l’éditeur de l’application.',
    restartToFinishUpdate: 'Redémarrez Windows pour terminer la mise à jour de {name}.',
    restartToFinishInstall: 'Redémarrez Windows pour terminer l’installation de {name}.',
    updatedTo: 'Mise à jour vers {version} effectuée.',
    updateNotInstalled: 'Le programme d’installation est terminé, mais {version} est toujours installée.',
    closeBeforeUpdate: 'Fermez {name} avant la mise à jour.',
    updateAnyway: 'Mettre à jour quand même',
    installDialogTitle: 'Où cette application est-elle installée ?',
    afterInstallerEnded: 'Le programme d’installation est terminé, mais Windows n’indique pas où l’application a été installée. Choisissez son dossier ou son fichier programme, ou annulez si vous ne l’avez pas installée.',
    saveLocation: 'Enregistrer'
  },
  ja: {
    installerCancelled: 'インストーラーがキャンセルされたため、何も変更されていません。',
    installerBusy: '別のインストールを実行中です。終わるまで待ってから、もう一度お試しください。',
    installerFailed: 'インストーラーがエラー {code} で終了したため、何も記録していません。もう一度お試しいただくか、アプリの発行元にお問い合わせください。',
    restartToFinishUpdate: '{name} の更新を完了するには Windows を再起動してください。',
    restartToFinishInstall: '{name} のインストールを完了するには Windows を再起動してください。',
    updatedTo: '{version} に更新しました。',
    updateNotInstalled: 'インストーラーは終了しましたが、インストールされているのはまだ {version} です。',
    closeBeforeUpdate: '更新する前に {name} を閉じてください。',
    updateAnyway: 'このまま更新',
    installDialogTitle: 'このアプリはどこにインストールされましたか？',
    afterInstallerEnded: 'インストーラーは終了しましたが、Windows にはこのアプリのインストール先が載っていません。フォルダーまたはプログラム ファイルを選ぶか、インストールしなかった場合はキャンセルしてください。',
    saveLocation: '保存'
  },
  ko: {
    installerCancelled: '설치 프로그램이 취소되어 아무것도 바뀌지 않았습니다.',
    installerBusy: '다른 설치가 진행 중입니다. 끝날 때까지 기다린 다음 다시 시도하세요.',
    installerFailed: '설치 프로그램이 오류 {code}(으)로 끝나 아무것도 기록하지 않았습니다. 다시 시도하거나 앱 게시자에게 문의하세요.',
    restartToFinishUpdate: '{name} 업데이트를 마치려면 Windows를 다시 시작하세요.',
    restartToFinishInstall: '{name} 설치를 마치려면 Windows를 다시 시작하세요.',
    updatedTo: '{version}(으)로 업데이트했습니다.',
    updateNotInstalled: '설치 프로그램이 끝났지만 설치된 버전은 아직 {version}입니다.',
    closeBeforeUpdate: '업데이트하기 전에 {name}을(를) 닫으세요.',
    updateAnyway: '그래도 업데이트',
    installDialogTitle: '이 앱은 어디에 설치되었나요?',
    afterInstallerEnded: '설치 프로그램이 끝났지만 Windows에 이 앱의 설치 위치가 없습니다. 폴더나 프로그램 파일을 선택하거나, 설치하지 않았다면 취소하세요.',
    saveLocation: '저장'
  }
};
for (const [code, entries] of Object.entries(installerEndTexts)) Object.assign(tables[code], entries);

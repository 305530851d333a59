// The words of Settings' proxy row, in the six languages, and the lines it shows from the host's
// answer (the route a request for the sample address takes now, and the system's own answer).
import { fill } from './format.js';

export const PROXY_LABELS = {
  en: {
    proxy: 'Proxy',
    system: 'Use the system’s (default)',
    none: 'None',
    manual: 'This proxy',
    address: 'Proxy as host:port',
    save: 'Save',
    now: 'Requests for {url} go {route}.',
    systemAnswer: 'The system answers: {route}.',
    direct: 'directly',
    through: 'through {proxy}'
  },
  zh: {
    proxy: '代理',
    system: '使用系统设置（默认）',
    none: '不使用',
    manual: '使用此代理',
    address: '代理（主机:端口）',
    save: '保存',
    now: '访问 {url} 的请求{route}。',
    systemAnswer: '系统的答复：{route}。',
    direct: '直接连接',
    through: '经由 {proxy}'
  },
  de: {
    proxy: 'Proxy',
    system: 'Systemeinstellung verwenden (Standard)',
    none: 'Keiner',
    manual: 'Diesen Proxy',
    address: 'Proxy als Host:Port',
    save: 'Speichern',
    now: 'Anfragen an {url} gehen {route}.',
    systemAnswer: 'Das System antwortet: {route}.',
    direct: 'direkt',
    through: 'über {proxy}'
  },
  fr: {
    proxy: 'Proxy',
    system: 'Utiliser celui du système (par défaut)',
    none: 'Aucun',
    manual: 'Ce proxy',
    address: 'Proxy sous la forme hôte:port',
    save: 'Enregistrer',
    now: 'Les requêtes vers {url} passent {route}.',
    systemAnswer: 'Le système répond : {route}.',
    direct: 'en direct',
    through: 'par {proxy}'
  },
  ja: {
    proxy: 'プロキシ',
    system: 'システムの設定を使う（既定）',
    none: '使わない',
    manual: 'このプロキシ',
    address: 'プロキシ（ホスト:ポート）',
    save: '保存',
    now: '{url} へのリクエストは{route}接続します。',
    systemAnswer: 'システムの回答: {route}。',
    direct: '直接',
    through: '{proxy} 経由で'
  },
  ko: {
    proxy: '프록시',
    system: '시스템 설정 사용(기본값)',
    none: '사용 안 함',
    manual: '이 프록시',
    address: '프록시(호스트:포트)',
    save: '저장',
    now: '{url} 요청은 {route} 연결됩니다.',
    systemAnswer: '시스템의 답: {route}.',
    direct: '직접',
    through: '{proxy}을(를) 거쳐'
  }
};

export function proxyLabels(locale) {
  return PROXY_LABELS[locale] ?? PROXY_LABELS.en;
}

export function routeText(route, labels) {
  return route ? fill(labels.through, { proxy: route }) : labels.direct;
}

// The two lines under the row's title, from the host's answer.
export function proxyLines(settings, labels) {
  if (!settings) return { now: '', system: '' };
  return {
    now: fill(labels.now, { url: settings.sampleUrl, route: routeText(settings.route, labels) }),
    system: fill(labels.systemAnswer, { route: routeText(settings.systemRoute, labels) })
  };
}

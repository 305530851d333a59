// The system's opener as a user's Linux desktop has it: GIO picks the default application for a
// file's type from the XDG folders. These folders make a small script that default for Windows
// programs and installer packages. It writes down every path it is handed and runs the ones that
// are shell scripts, so a test can play an uninstaller that removes the app and itself.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const TYPES = ['application/x-ms-dos-executable', 'application/x-msi', 'application/x-msdownload'];

export function systemOpener(folder) {
  const dataHome = join(folder, 'xdg-data');
  const configHome = join(folder, 'xdg-config');
  const log = join(folder, 'opened.log');
  const script = join(folder, 'opener.sh');
  mkdirSync(join(dataHome, 'applications'), { recursive: true });
  mkdirSync(configHome, { recursive: true });
  writeFileSync(script, `#!/bin/sh
printf '%s\\n' "$1" >> '${log}'
if [ "$(head -c 9 "$1")" = '#!/bin/sh' ]; then exec /bin/sh "$1"; fi
`);
  writeFileSync(join(dataHome, 'applications', 'quillmere-test-opener.desktop'), `[Desktop Entry]
Type=Application
Name=Test opener
Exec=/bin/sh ${script} %f
MimeType=${TYPES.join(';')};
NoDisplay=true
`);
  writeFileSync(join(configHome, 'mimeapps.list'),
    `[Default Applications]\n${TYPES.map((type) => `${type}=quillmere-test-opener.desktop`).join('\n')}\n`);
  return {
    env: { XDG_DATA_HOME: dataHome, XDG_CONFIG_HOME: configHome },
    // The paths handed over so far, oldest first.
    opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
  };
}

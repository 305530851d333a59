// The catalog's listings in the order they are shipped.
import notepadPlusPlus from './notepad-plus-plus.mjs';
import handbrake from './handbrake.mjs';
import sharex from './sharex.mjs';
import keepassxc from './keepassxc.mjs';
import { publisherSiteNotes } from './publisher-sites.mjs';

// When the licences and product pages were read for this edition.
export const COLLECTED_AT = '2026-12-13T09:00:00Z';

export const appNotes = [
  notepadPlusPlus,
  handbrake,
  sharex,
  keepassxc,
  ...publisherSiteNotes,
];

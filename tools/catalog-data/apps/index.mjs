// The catalog's listings in the order they are shipped.
import notepadPlusPlus from './notepad-plus-plus.mjs';
import handbrake from './handbrake.mjs';
import sharex from './sharex.mjs';
import keepassxc from './keepassxc.mjs';
import joplin from './joplin.mjs';
import logseq from './logseq.mjs';
import vscodium from './vscodium.mjs';
import localsend from './localsend.mjs';
import zettlr from './zettlr.mjs';
import gitjournal from './gitjournal.mjs';
import breezyWeather from './breezy-weather.mjs';
import obsStudio from './obs-studio.mjs';
import shotcut from './shotcut.mjs';
import anki from './anki.mjs';
import upscayl from './upscayl.mjs';
import drawio from './drawio.mjs';
import darktable from './darktable.mjs';
import flameshot from './flameshot.mjs';
import freecad from './freecad.mjs';
import screentogif from './screentogif.mjs';
import marktext from './marktext.mjs';
import espanso from './espanso.mjs';
import pinta from './pinta.mjs';
import notesnook from './notesnook.mjs';
import rectangle from './rectangle.mjs';
import stats from './stats.mjs';
import etcher from './etcher.mjs';
import motrix from './motrix.mjs';
import siyuan from './siyuan.mjs';
import audacity from './audacity.mjs';
import monitorcontrol from './monitorcontrol.mjs';
import flowLauncher from './flow-launcher.mjs';
import superProductivity from './super-productivity.mjs';
import { publisherSiteNotes } from './publisher-sites.mjs';

// When the licences and product pages were read for this edition.
export const COLLECTED_AT = '2026-12-13T09:00:00Z';

export const appNotes = [
  notepadPlusPlus,
  handbrake,
  sharex,
  keepassxc,
  joplin,
  logseq,
  vscodium,
  localsend,
  zettlr,
  gitjournal,
  breezyWeather,
  obsStudio,
  shotcut,
  anki,
  upscayl,
  drawio,
  darktable,
  flameshot,
  freecad,
  screentogif,
  marktext,
  espanso,
  pinta,
  notesnook,
  rectangle,
  stats,
  etcher,
  motrix,
  siyuan,
  audacity,
  monitorcontrol,
  flowLauncher,
  superProductivity,
  ...publisherSiteNotes,
];

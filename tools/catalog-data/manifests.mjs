// Where package data was read. Each helper names one manifest file in one
// public repository, so sources.md can point a reviewer straight at it.

export const winget = (path, commit) => ({ kind: 'winget', repo: 'microsoft/winget-pkgs', path, commit });

export const cask = (path, commit) => ({ kind: 'homebrew-cask', repo: 'Homebrew/homebrew-cask', path, commit });

export const scoop = (repo, path, commit) => ({ kind: 'scoop', repo, path, commit });

export const fdroidIndex = (repo, path, commit) => ({ kind: 'fdroid-index', repo, path, commit });

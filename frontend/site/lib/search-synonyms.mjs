// The catalog's synonym groups for search, kept as catalog data beside the app notes.
import { readFileSync } from 'node:fs';

export const SEARCH_SYNONYMS = JSON.parse(readFileSync(new URL('../../../tools/catalog-data/search-synonyms.json', import.meta.url), 'utf8'));

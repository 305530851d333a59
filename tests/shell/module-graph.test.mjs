// The front end's modules import each other without a cycle, so that each one can be read, loaded
// and tested on its own. Checked for the shell and the site alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../frontend');

function modules(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory() && entry.name !== 'node_modules') found.push(...modules(path));
    else if (/\.m?js$/.test(entry.name)) found.push(path);
  }
  return found;
}

// Static imports and re-exports of relative paths; dynamic import() is not a load-time edge.
const IMPORT = /^\s*(?:import|export)\s[^'"]*?from\s*['"](\.{1,2}\/[^'"]+)['"]|^\s*import\s*['"](\.{1,2}\/[^'"]+)['"]/gm;

function importGraph(files) {
  const graph = new Map();
  for (const file of files) {
    const edges = [];
    for (const match of readFileSync(file, 'utf8').matchAll(IMPORT)) edges.push(resolve(dirname(file), match[1] || match[2]));
    graph.set(file, edges);
  }
  return graph;
}

// Every cycle's modules, found by a depth-first walk that reports the path back to a module on it.
function findCycles(graph) {
  const cycles = [];
  const done = new Set();
  const onPath = [];
  function visit(node) {
    const at = onPath.indexOf(node);
    if (at >= 0) {
      cycles.push(onPath.slice(at));
      return;
    }
    if (done.has(node)) return;
    onPath.push(node);
    for (const next of graph.get(node) || []) visit(next);
    onPath.pop();
    done.add(node);
  }
  for (const node of graph.keys()) visit(node);
  return cycles;
}

test('the walk finds a cycle where there is one and none in a chain', () => {
  const loop = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', ['a']]]);
  assert.deepEqual(findCycles(loop), [['a', 'b', 'c']]);
  assert.deepEqual(findCycles(new Map([['a', ['b']], ['b', ['c']], ['c', []]])), []);
});

test('no import cycle anywhere under frontend/', () => {
  const graph = importGraph(modules(root));
  for (const [file, edges] of graph) {
    for (const target of edges) assert.ok(graph.has(target), `${relative(root, file)} imports a missing ${relative(root, target)}`);
  }
  const cycles = findCycles(graph).map((cycle) => cycle.map((file) => relative(root, file)).join(' -> '));
  assert.deepEqual(cycles, []);
});

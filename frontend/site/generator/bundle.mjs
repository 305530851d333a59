// Joins the page script's ES modules into one module, so a page makes one script request.
// Each module keeps its own scope; imports become reads of the imported module's exports.
// It understands the import and export forms this site's own modules use, and refuses others.
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const IMPORT = /^import\s*\{([^}]*)\}\s*from\s*'(\.{1,2}\/[^']+)';?\s*$/;
const EXPORT_DECLARATION = /^export\s+((?:async\s+)?function\*?|const|let|class)\s+([A-Za-z_$][\w$]*)/;
const EXPORT_LIST = /^export\s*\{([^}]*)\};?\s*$/;

function names(list) {
  return list.split(',').map((part) => part.trim()).filter(Boolean).map((part) => {
    const [name, alias] = part.split(/\s+as\s+/);
    return { name: name.trim(), alias: (alias ?? name).trim() };
  });
}

async function collect(entry) {
  const modules = new Map();
  const visit = async (file) => {
    if (modules.has(file)) return;
    modules.set(file, null);
    const lines = withoutCommentLines((await readFile(file, 'utf8')).split('\n'));
    const deps = [];
    for (const line of lines) {
      const m = IMPORT.exec(line);
      if (m) deps.push(path.resolve(path.dirname(file), m[2]));
      else if (/^\s*import[\s{(*]/.test(line) || /^\s*export\s+(default|\*)/.test(line)) throw new Error(`${file}: unsupported module syntax: ${line}`);
    }
    for (const dep of deps) await visit(dep);
    modules.delete(file);
    modules.set(file, lines);
  };
  await visit(entry);
  return modules;
}

// Lines that are only a comment, or empty, are left out: they are a sixth of the page script's
// weight. A line inside a multi-line template literal is text, so it always stays.
export function withoutCommentLines(lines) {
  let inTemplate = false;
  return lines.filter((line) => {
    if (!inTemplate && /^\s*(\/\/.*)?$/.test(line)) return false;
    if ((line.replace(/\\./g, '').match(/`/g) ?? []).length % 2 === 1) inTemplate = !inTemplate;
    return true;
  });
}

export async function bundleModules(entry) {
  const modules = await collect(path.resolve(entry));
  const ids = new Map([...modules.keys()].map((file, i) => [file, `__module${i}`]));
  const out = [];
  for (const [file, lines] of modules) {
    const exported = [];
    const body = lines.map((line) => {
      const imported = IMPORT.exec(line);
      if (imported) {
        const bindings = names(imported[1]).map(({ name, alias }) => (name === alias ? name : `${name}: ${alias}`));
        return `const { ${bindings.join(', ')} } = ${ids.get(path.resolve(path.dirname(file), imported[2]))};`;
      }
      const list = EXPORT_LIST.exec(line);
      if (list) {
        exported.push(...names(list[1]).map(({ name, alias }) => (name === alias ? name : `${alias}: ${name}`)));
        return '';
      }
      const declaration = EXPORT_DECLARATION.exec(line);
      if (declaration) {
        exported.push(declaration[2]);
        return line.replace(/^export\s+/, '');
      }
      return line;
    });
    const isEntry = file === path.resolve(entry);
    if (isEntry) {
      out.push(body.join('\n'));
    } else {
      out.push(`const ${ids.get(file)} = (() => {\n${body.join('\n')}\nreturn { ${exported.join(', ')} };\n})();`);
    }
  }
  return `${out.join('\n')}\n`;
}

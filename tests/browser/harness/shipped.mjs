// The shipped pages, built once per run with the program's own page build,
// served from loopback with the content-security policy the program sends.
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { build } from 'vite';
import { pagesOut, repoRoot } from './runner.mjs';
import { serveFolder } from './server.mjs';

export const shippedOut = join(dirname(pagesOut), 'shipped-ui');

let built;

/** Builds the pages once per run; resolves to the policy text their scripts need. */
export function buildShippedPages() {
  built ??= (async () => {
    await build({
      configFile: join(repoRoot, 'ui', 'vite.config.ts'),
      logLevel: 'warn',
      build: { outDir: shippedOut, emptyOutDir: true },
    });
    return policyFor(shippedOut);
  })();
  return built;
}

// The directives the program sends with its pages; 'self' is the loopback
// origin here, as it is the app scheme's in the program.
async function policyFor(folder) {
  const scripts = (await readdir(join(folder, 'assets'))).filter((f) => /\.m?js$/.test(f));
  const hashes = [];
  for (const file of scripts) {
    const bytes = await readFile(join(folder, 'assets', file));
    hashes.push(`'sha256-${createHash('sha256').update(bytes).digest('base64')}'`);
  }
  hashes.sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
  const origin = 'orvanta://localhost';
  return [
    `default-src 'self' data: asset: ${origin}`,
    `script-src 'self' 'unsafe-inline' ${hashes.join(' ')}`,
    "style-src 'self' 'unsafe-inline'",
    `img-src 'self' data: asset: ${origin}`,
    `connect-src 'self' ipc: ${origin}`,
  ].join('; ');
}

/** { url, close } of a server for the built pages, with the policy on HTML only. */
export async function serveShippedPages() {
  const policy = await buildShippedPages();
  return serveFolder(shippedOut, {
    headers: (_path, type) => (type.startsWith('text/html') ? { 'Content-Security-Policy': policy } : {}),
  });
}

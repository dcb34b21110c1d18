// Builds the toolbar test page once per run and serves it on loopback.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { pagesOut } from '../harness/runner.mjs';
import { serveFolder } from '../harness/server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const toolbarPageOut = join(dirname(pagesOut), 'toolbar-page');
export const screenshotFolder = join(dirname(pagesOut), 'toolbar-shots');

let built;

export function buildToolbarPage() {
  built ??= build({ configFile: join(here, 'vite.config.mjs'), logLevel: 'warn', build: { outDir: toolbarPageOut, emptyOutDir: true } });
  return built;
}

export async function serveToolbarPage() {
  await buildToolbarPage();
  return serveFolder(toolbarPageOut);
}

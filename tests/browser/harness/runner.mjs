// Runs the browser suites: builds the test pages, serves them on loopback,
// launches one Chromium and runs every test of every suite in a fresh page.
// A test fails on a thrown error and on any console error, page error or
// CSP violation its pages recorded. Ends with "N passed, N failed".
//
// A suite is a module in tests/browser/suites/ exporting
//   export const name = '...';
//   export const tests = [['what it shows', async ({ open, baseUrl, context }) => { ... }], ...];
// `open(path, options)` opens a page of the built test pages (or an absolute URL).
import { readdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { build } from 'vite';
import { launchChromium, openPage } from './chromium.mjs';
import { serveFolder } from './server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../../..');
export const pagesOut = process.env.ORVANTA_BROWSER_OUT ?? join(repoRoot, 'build-browser-tests', 'pages');

export async function buildTestPages(outDir = pagesOut) {
  await build({ configFile: join(here, '..', 'vite.config.mjs'), logLevel: 'warn', build: { outDir, emptyOutDir: true } });
  return outDir;
}

async function loadSuites(filter) {
  const folder = join(here, '..', 'suites');
  const files = (await readdir(folder)).filter((f) => f.endsWith('.mjs')).sort();
  const suites = [];
  for (const file of files) {
    const suite = await import(pathToFileURL(join(folder, file)).href);
    suites.push({ name: suite.name ?? file, tests: suite.tests ?? [] });
  }
  return suites.filter((s) => !filter || s.name.includes(filter) || s.tests.some(([t]) => t.includes(filter)));
}

export async function runBrowserTests({ filter = process.env.ORVANTA_BROWSER_FILTER } = {}) {
  let passed = 0;
  let failed = 0;
  const suites = await loadSuites(filter);
  const out = await buildTestPages();
  const server = await serveFolder(out);
  const browser = await launchChromium();
  try {
    for (const suite of suites) {
      for (const [title, run] of suite.tests) {
        if (filter && !suite.name.includes(filter) && !title.includes(filter)) continue;
        const pages = [];
        const open = async (path, options) => {
          const page = await openPage(browser.context, /^https?:/.test(path) ? path : server.url + path, options);
          pages.push(page);
          return page;
        };
        const started = Date.now();
        try {
          await withTimeout(run({ open, baseUrl: server.url, context: browser.context }), 60_000);
          const problems = pages.flatMap((p) => p.errors());
          if (problems.length) throw new Error(problems.join('\n'));
          passed++;
          console.log(`ok   ${suite.name} > ${title} (${Date.now() - started} ms)`);
        } catch (error) {
          failed++;
          console.log(`FAIL ${suite.name} > ${title}\n     ${String(error?.stack ?? error).replaceAll('\n', '\n     ')}`);
        } finally {
          await Promise.all(pages.map((p) => p.close().catch(() => {})));
        }
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 && passed > 0;
}

function withTimeout(promise, ms) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`timed out after ${ms} ms`)), ms);
    }),
  ]);
}

/** Throws with `message` unless `condition` holds. */
export function check(condition, message) {
  if (!condition) throw new Error(message);
}

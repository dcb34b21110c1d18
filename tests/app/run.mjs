// The real program under Xvfb. Each test starts its own instance and ends
// only the processes it started.
import { Program, findWindow, windowGeometry, windowProperty, waitFor, sh } from './harness.mjs';
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const binary = process.argv[2];
const here = dirname(fileURLToPath(import.meta.url));
const tests = [];
export function test(name, fn) {
  tests.push({ name, fn });
}
globalThis.appTest = test;
globalThis.appContext = { binary, Program, findWindow, windowGeometry, windowProperty, waitFor, sh };

for (const file of readdirSync(join(here, 'cases')).filter((f) => f.endsWith('.mjs')).sort()) {
  await import(join(here, 'cases', file));
}

let passed = 0;
let failed = 0;
for (const t of tests) {
  const started = Date.now();
  try {
    await t.fn(globalThis.appContext);
    passed++;
    console.log(`ok - ${t.name} (${Date.now() - started} ms)`);
  } catch (error) {
    failed++;
    console.log(`not ok - ${t.name}\n${error?.stack ?? error}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

// A clipboard of many megabytes pasted into the text editor: the page takes
// a note's worth of it and goes on answering the toolbar.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { overlayShown } from '../keys.mjs';
import { TYPED_AT, activeTool, clickAt, keys, settledRows, typeIntoNewEditor } from '../text.mjs';

const LINE = 'Any program may offer a clipboard of any size; this one is large.\n';
const CLIPBOARD_BYTES = 24 * 1024 * 1024;
// The pen button of the default horizontal toolbar at 5,5.
const PEN = { x: 407, y: 28 };

globalThis.appTest('a paste of 24 MB into the text editor leaves the toolbar answering', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const file = join(app.home, 'clipboard.txt');
  writeFileSync(file, LINE.repeat(Math.ceil(CLIPBOARD_BYTES / LINE.length)));
  // In the foreground, so it is ended by its own id.
  const owner = ctx.launch('xclip', ['-quiet', '-selection', 'clipboard', '-i', file]);
  try {
    await ctx.waitFor('the clipboard offered', async () => (await ctx.sh('xclip', ['-selection', 'clipboard', '-o', '-t', 'TARGETS'])).stdout.includes('STRING'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    await typeIntoNewEditor(ctx, app, 'Note');
    await keys(ctx, ['ctrl+v']);
    await clickAt(ctx, PEN);
    await ctx.waitFor('the pen chosen on the toolbar after the paste', () => activeTool(app) === 'pen', { timeout: 10000 });
    // The click committed the note, pasted lines and all.
    const below = { x: TYPED_AT.x, y: TYPED_AT.y + 150, width: 200, height: 200 };
    if (!(await settledRows(ctx, app, 5000, below))) throw new Error('the pasted lines are not drawn below the note');
  } catch (error) {
    error.message += `\n${app.describe()}\n--- xclip\n${owner.log}`;
    throw error;
  } finally {
    await app.stop();
    await owner.stop();
  }
}, { setups: ['default'] });

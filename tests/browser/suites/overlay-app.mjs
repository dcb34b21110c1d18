// The shipped overlay page in Chromium, behind a fake shell interface: its
// start, drawing with the real mouse and keyboard for every tool, the
// on-demand modules, Shift and the wheel, and the suppressed context menu.
import { check } from '../harness/runner.mjs';
import { fakeShellScript, overlaySettings, serveOverlay } from '../overlay-app/fixture.mjs';
import { screenPixels } from '../harness/pixels.mjs';

export const name = 'overlay-app';

async function overlayPage(open, settings) {
  const server = await serveOverlay();
  try {
    const page = await open(`${server.url}/app.html`, { initScript: fakeShellScript(settings) });
    page.once('close', () => server.close());
    await page.waitForSelector('#canvas');
    await frames(page);
    return page;
  } catch (error) {
    await server.close();
    throw error;
  }
}

const frames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
const calls = (page) => page.evaluate(() => window.__fakeShell.calls);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** The largest canvas alpha within `radius` CSS px of (x, y). */
async function alphaNear(page, x, y, radius = 2) {
  await frames(page);
  return page.evaluate(([cx, cy, r]) => {
    const canvas = document.getElementById('canvas');
    // A canvas with nothing to show holds no bitmap.
    if (canvas.width === 0) return 0;
    const scale = canvas.width / canvas.clientWidth;
    const size = Math.ceil((2 * r + 1) * scale);
    const data = canvas.getContext('2d').getImageData(Math.round((cx - r) * scale), Math.round((cy - r) * scale), size, size).data;
    let max = 0;
    for (let i = 3; i < data.length; i += 4) max = Math.max(max, data[i]);
    return max;
  }, [x, y, radius]);
}

/** The box of the red text's pixels in `clip`, as the page shows it (editor and canvas alike). */
async function inkBox(page, clip) {
  const pixels = await screenPixels(page, clip);
  const box = { top: Infinity, bottom: -1, left: Infinity, right: -1 };
  for (let y = 0; y < clip.height; y++) {
    for (let x = 0; x < clip.width; x++) {
      const [r, g, b] = pixels.slice(4 * (y * clip.width + x), 4 * (y * clip.width + x) + 3);
      if (r > 200 && g < 120 && b < 160) {
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
      }
    }
  }
  return { top: box.top + clip.y, bottom: box.bottom + clip.y, left: box.left + clip.x, right: box.right + clip.x };
}

async function drag(page, from, to, { steps = 12, button = 'left' } = {}) {
  await page.mouse.move(...from);
  await page.mouse.down({ button });
  await page.mouse.move(...to, { steps });
  await page.mouse.up({ button });
}

async function expectPainted(page, x, y, what) {
  const alpha = await alphaNear(page, x, y);
  check(alpha > 100, `${what}: alpha ${alpha} at ${x},${y}`);
}

async function expectClear(page, x, y, what, radius = 2) {
  const alpha = await alphaNear(page, x, y, radius);
  check(alpha === 0, `${what}: alpha ${alpha} at ${x},${y}`);
}

export const tests = [
  ['boots with its start-up trace and draws every figure with the mouse', async ({ open }) => {
    const page = await overlayPage(open);
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.args?.metric?.name === 'renderer_application_mounted'));
    const metrics = (await calls(page)).filter((c) => c.cmd === 'startup_metric').map((c) => c.args.metric.name);
    check(
      JSON.stringify(metrics) === JSON.stringify([
        'renderer_entry_loaded', 'renderer_shell_rendered', 'renderer_settings_requested',
        'renderer_settings_resolved', 'renderer_application_render_requested', 'renderer_application_mounted',
      ]),
      `metrics ${metrics}`,
    );

    // key, from, to, a point the figure covers
    const figures = [
      ['2', [40, 60], [240, 60], [140, 60], 'pen'],
      ['3', [40, 120], [240, 120], [140, 120], 'highlighter'],
      ['4', [40, 180], [240, 180], [140, 180], 'line'],
      ['5', [40, 240], [240, 240], [140, 240], 'arrow'],
      ['6', [300, 60], [500, 160], [400, 60], 'rectangle'],
      ['7', [300, 200], [500, 300], [500, 250], 'oval'],
    ];
    for (const [key, from, to, at, what] of figures) {
      await page.keyboard.press(key);
      await drag(page, from, to);
      await expectPainted(page, ...at, what);
    }
    // An unfilled rectangle is only its outline.
    await expectClear(page, 400, 110, 'inside the rectangle');

    await page.keyboard.press('Control+z');
    await expectClear(page, 500, 250, 'undone oval');
    await page.keyboard.press('Control+Shift+z');
    await expectPainted(page, 500, 250, 'redone oval');
  }],

  ['text is typed into the on-demand editor and drawn when Escape commits it', async ({ open }) => {
    const page = await overlayPage(open);
    const chunks = [];
    page.on('request', (request) => chunks.push(request.url()));
    await page.keyboard.press('8');
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => /TextEditor-[^/]*\.js$/.test(e.name)));
    await page.mouse.click(100, 100);
    await page.waitForFunction(() => document.activeElement?.id === 'contentEditable');
    const look = await page.$eval('#contentEditable', (e) => [getComputedStyle(e).whiteSpace, getComputedStyle(e).position]);
    check(look.join() === 'pre,fixed', `editor style sheet: ${look}`);
    await page.keyboard.type('Hello');
    // Keys typed into the editor never reach the key map.
    await page.keyboard.press('2');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('contentEditable'));
    let inked = 0;
    for (let x = 105; x < 220; x += 5) inked = Math.max(inked, await alphaNear(page, x, 125, 3));
    check(inked > 100, `no text drawn (alpha ${inked})`);
    // Escape left the editor; the next Escapes are the overlay's.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'hide_app'));
  }],

  ['a text is drawn on the pixels it was typed on, at every width and when opened again', async ({ open }) => {
    const page = await overlayPage(open);
    // The caret and the selection of a reopened text out of the picture.
    await page.addStyleTag({ content: '#contentEditable { caret-color: transparent } #contentEditable::selection { background: transparent }' });
    const area = { x: 60, y: 250, width: 400, height: 150 };
    const settled = async () => {
      await frames(page);
      return inkBox(page, area);
    };
    for (const width of ['Digit1', 'Digit4']) {
      await page.keyboard.press('8');
      await page.keyboard.press(`Shift+${width}`);
      await page.mouse.click(100, 300);
      await page.waitForFunction(() => document.activeElement?.id === 'contentEditable');
      await page.keyboard.type('Hlgy');
      await page.mouse.move(700, 100);
      await page.waitForFunction(() => document.fonts.status === 'loaded');
      const typed = await settled();
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('contentEditable'));
      const drawn = await settled();
      await page.keyboard.press('1');
      await page.mouse.dblclick(110, 320);
      await page.waitForFunction(() => document.activeElement?.id === 'contentEditable');
      await page.mouse.move(700, 100);
      const reopened = await settled();
      const boxes = JSON.stringify({ typed, drawn, reopened });
      check(typed.bottom > typed.top, `nothing typed with Shift+${width}: ${boxes}`);
      for (const box of [drawn, reopened]) {
        check(['top', 'bottom', 'left', 'right'].every((side) => Math.abs(box[side] - typed[side]) <= 1), `with Shift+${width} the text moves: ${boxes}`);
      }
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('contentEditable'));
      await page.keyboard.press('Control+l');
    }
  }],

  ['a rainbow text editor fits its gradient to the height a Shift-wheel step gives it, keeping what was typed', async ({ open }) => {
    const page = await overlayPage(open);
    await page.keyboard.press('8');
    await page.click('.toolbar__color-picker--rainbow');
    // Keys go to the editor once it is open, so Shift is held from before.
    await page.keyboard.down('Shift');
    await page.mouse.click(300, 300);
    await page.waitForFunction(() => document.activeElement?.id === 'contentEditable');
    await page.keyboard.type('Hi');
    const look = () => page.$eval('#contentEditable', (e) => ({ height: e.offsetHeight, text: e.textContent, background: e.style.background }));
    const before = await look();
    await page.mouse.move(600, 500);
    // Twice the size: the gradient spans enough more hues to tell apart.
    for (let i = 0; i < 42; i++) await page.mouse.wheel(0, -100);
    await page.keyboard.up('Shift');
    await page.waitForFunction((h) => document.getElementById('contentEditable').offsetHeight > 1.8 * h, before.height);
    await frames(page);
    const after = await look();
    // what a key would make of the editor as it now stands
    const keyed = await page.$eval('#contentEditable', (e) => {
      const shown = e.style.background;
      e.dispatchEvent(new Event('input', { bubbles: true }));
      const fitted = e.style.background;
      e.style.background = shown;
      return fitted;
    });
    check(before.background.startsWith('linear-gradient('), `no rainbow before the step: ${before.background}`);
    check(after.text === before.text && after.text !== '', `typed text lost: ${before.text} -> ${after.text}`);
    check(after.background !== before.background && after.background === keyed, `gradient at ${after.height} px: ${after.background}, fitted: ${keyed}`);
  }],

  ['a text committed before its face arrived is measured again once the face is there', async ({ open }) => {
    const page = await overlayPage(open);
    // Latin Extended-A comes in a subset of its own, fetched when a text needs
    // it; here it is held back until the text has been committed.
    const subset = await page.evaluate(() => {
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (rule instanceof CSSFontFaceRule && /^U\+100-130\b/i.test(rule.style.getPropertyValue('unicode-range'))) {
            return new URL(/url\("?([^")]+)"?\)/.exec(rule.style.getPropertyValue('src'))[1], sheet.href).href;
          }
        }
      }
      return null;
    });
    check(subset, 'no Latin Extended-A subset of Excalifont');
    let release;
    const held = new Promise((done) => (release = done));
    await page.route(subset, async (route) => {
      await held;
      // The page may be gone by then.
      await route.continue().catch(() => {});
    });
    try {
      const text = 'Ŵŵŵŵ ŷŷŷŷ ĉĉĉĉ ĝĝĝĝ';
      await page.keyboard.press('8');
      await page.mouse.click(100, 100);
      await page.waitForFunction(() => document.activeElement?.id === 'contentEditable');
      await page.keyboard.type(text);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('contentEditable'));
      check(!(await page.evaluate((t) => document.fonts.check('42px "Excalifont"', t), text)), 'the subset was there before the commit');
      release();
      await page.waitForFunction((t) => document.fonts.check('42px "Excalifont"', t), text, { timeout: 10_000 });
      await frames(page);
      const [real, fallback] = await page.evaluate((t) => {
        const ctx = document.createElement('canvas').getContext('2d');
        const width = (font) => {
          ctx.font = font;
          return ctx.measureText(t).width;
        };
        return [width('42px "Excalifont"'), width('42px "No Such Face"')];
      }, text);
      check(Math.abs(real - fallback) > 10, `the faces measure alike (${real} vs ${fallback})`);

      // The selection box stands 5 px beyond the text's measured width.
      await page.keyboard.press('1');
      await page.mouse.click(110, 115);
      await frames(page);
      const right = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const scale = canvas.width / canvas.clientWidth;
        const row = canvas.getContext('2d').getImageData(0, Math.round(120 * scale), canvas.width, 1).data;
        let last = -1;
        for (let x = 0; x < canvas.width; x++) {
          const [r, g, b, a] = row.slice(4 * x, 4 * x + 4);
          if (a > 100 && g > 150 && r < 120 && b > 100 && b < 200) last = x;
        }
        return last / scale;
      });
      check(Math.abs(right - (100 + real + 5)) <= 2, `selection box ends at ${right}; the text is ${real} px wide from 100 (${fallback} in the fallback face)`);
    } finally {
      release();
    }
  }],

  ['a press on the canvas takes the keys back from a field of the text popover', async ({ open }) => {
    const page = await overlayPage(open);
    await page.keyboard.press('1');
    await page.click('.toolbar__tool[title^="Text"]', { button: 'right' });
    await page.click('.toolbar__font-size');
    await page.keyboard.press('3');
    check(await page.inputValue('.toolbar__font-size') === '423', 'the field takes what is typed into it');
    await page.mouse.click(640, 400);
    await page.keyboard.press('2');
    await page.waitForSelector('.toolbar__items > li.active > .toolbar__tool[title^="Freehand"]', { timeout: 2000 });
    check(await page.evaluate(() => !document.activeElement?.closest('#toolbar')), 'a toolbar field kept the focus');
    await page.waitForSelector('.toolbar__submenu--text', { state: 'detached', timeout: 2000 });
  }],

  ['a rainbow figure starts at the hue where the one before it ended', async ({ open }) => {
    const page = await overlayPage(open, overlaySettings({ tool_bar_active_color_index: 0, tool_bar_active_tool: 'line' }));
    await page.setViewportSize({ width: 1280, height: 720 });
    await frames(page);
    const hueAt = (x, y) =>
      page.evaluate(([cx, cy]) => {
        const canvas = document.getElementById('canvas');
        const scale = canvas.width / canvas.clientWidth;
        const [r, g, b] = canvas.getContext('2d').getImageData(Math.round(cx * scale), Math.round(cy * scale), 1, 1).data;
        const max = Math.max(r, g, b);
        const min = Math.min(r, g, b);
        if (max === min) return null;
        const d = max - min;
        const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
        return (h * 60 + 360) % 360;
      }, [x, y]);
    const apart = (a, b) => Math.abs(((a - b + 540) % 360) - 180);
    // 1000 px of rainbow line turn the hue by 30 degrees.
    await drag(page, [100, 300], [1100, 300]);
    await drag(page, [100, 500], [1100, 500]);
    await frames(page);
    const [firstStart, firstEnd, secondStart, secondEnd] = [await hueAt(104, 300), await hueAt(1096, 300), await hueAt(104, 500), await hueAt(1096, 500)];
    check([firstStart, firstEnd, secondStart, secondEnd].every((h) => h !== null), `no rainbow drawn: ${[firstStart, firstEnd, secondStart, secondEnd]}`);
    check(apart(firstEnd, firstStart) > 25, `the first line turns ${apart(firstEnd, firstStart)} degrees`);
    check(apart(secondStart, firstEnd) < 4, `the second line starts at ${secondStart}, the first ended at ${firstEnd}`);
    check(apart(secondEnd, secondStart) > 25, `the second line turns ${apart(secondEnd, secondStart)} degrees`);
  }],

  ['the laser trail fades within two seconds and a click shows a ripple', async ({ open }) => {
    const page = await overlayPage(open);
    await page.keyboard.press('9');
    await drag(page, [100, 300], [400, 300], { steps: 20 });
    await expectPainted(page, 250, 300, 'laser trail');
    await sleep(2300);
    await expectClear(page, 250, 300, 'faded laser trail', 6);
    await page.mouse.click(600, 200);
    await page.waitForSelector('#ripple-wrapper .ripple-loader', { state: 'attached' });
    const ripple = await page.$eval('.ripple-loader', (e) => [e.style.left, e.style.top, getComputedStyle(e.firstElementChild).animationName]);
    check(ripple.join() === '600px,200px,ripple-loader', `ripple ${ripple}`);
    await expectClear(page, 600, 200, 'no trail for a click', 6);
  }],

  ['the eraser takes a stroke away and the select tool drags a rectangle', async ({ open }) => {
    const page = await overlayPage(open);
    await drag(page, [100, 400], [400, 400]);
    await expectPainted(page, 250, 400, 'pen stroke');
    await page.keyboard.press('0');
    await drag(page, [250, 350], [250, 450], { steps: 6 });
    // The trail itself lives 100 ms.
    await sleep(200);
    await expectClear(page, 250, 400, 'erased stroke', 4);
    await expectClear(page, 120, 400, 'the rest of the erased stroke', 4);

    await page.keyboard.press('6');
    await drag(page, [500, 100], [650, 200]);
    await page.keyboard.press('1');
    await drag(page, [500, 150], [560, 150]);
    await expectPainted(page, 560, 150, 'moved left edge');
    await expectClear(page, 500, 150, 'old left edge');
    // Delete removes the selected figure.
    await page.keyboard.press('Delete');
    await expectClear(page, 560, 150, 'deleted rectangle');
  }],

  ['Shift and the wheel widen the pen and show the width beside the cursor', async ({ open }) => {
    const page = await overlayPage(open);
    const thickness = (x) => page.evaluate((cx) => {
      const canvas = document.getElementById('canvas');
      if (canvas.width === 0) return 0;
      const scale = canvas.width / canvas.clientWidth;
      const column = canvas.getContext('2d').getImageData(Math.round(cx * scale), 0, 1, canvas.height).data;
      let rows = 0;
      for (let i = 3; i < column.length; i += 4) if (column[i] > 128) rows++;
      return rows / scale;
    }, x);
    await drag(page, [100, 200], [500, 200]);
    await frames(page);
    const before = await thickness(300);

    await page.mouse.move(300, 300);
    await page.keyboard.down('Shift');
    for (let i = 0; i < 8; i++) await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => document.querySelector('.cute-cursor__size-badge')?.textContent === '16 px');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Control+z');
    await drag(page, [100, 200], [500, 200]);
    await frames(page);
    const after = await thickness(300);
    check(before > 0 && after > 1.6 * before, `stroke ${before} px thick at width 8, ${after} px at 16`);
    await sleep(1300);
    check((await page.$('.cute-cursor__size-badge')) === null, 'the size badge stayed');
  }],

  ['a stroke runs over the toolbar and ends on it without touching a button', async ({ open }) => {
    const page = await overlayPage(open);
    const tool = await page.$eval('.toolbar__tool[title^="Arrow"]', (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    const active = () => page.$eval('.toolbar__items > li.active > .toolbar__tool', (e) => e.title);
    const before = await active();
    const hovered = () => page.evaluate(() => Boolean(document.querySelector('#toolbar :hover')));
    // What the engine finds under the pointer is what shows a tooltip.
    const hit = () => page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('#toolbar') ? 'toolbar' : 'drawing', [tool.x, tool.y]);
    await page.evaluate(() => {
      window.__movedOver = [];
      window.addEventListener('mousemove', (e) => e.buttons && window.__movedOver.push(e.target.closest?.('#toolbar') ? 'toolbar' : 'drawing'), true);
    });
    await page.mouse.move(tool.x, tool.y + 200);
    await page.mouse.down();
    await page.mouse.move(tool.x, tool.y, { steps: 10 });
    check(!(await hovered()), 'the toolbar reacts to the pointer while drawing');
    check((await hit()) === 'drawing', 'the toolbar button is under the pointer while drawing');
    const movedOver = await page.evaluate(() => window.__movedOver);
    check(movedOver.length > 0 && !movedOver.includes('toolbar'), `moves of the stroke reached the toolbar: ${movedOver}`);
    await page.mouse.move(tool.x + 30, tool.y, { steps: 4 });
    await page.mouse.up();
    await expectPainted(page, tool.x, tool.y + 100, 'the stroke below the toolbar');
    await expectPainted(page, tool.x + 15, tool.y, 'the stroke over the toolbar');
    check((await active()) === before, `a button under the stroke was pressed: ${await active()}`);
    // Once the stroke is over, the toolbar takes the pointer again.
    await page.mouse.move(tool.x, tool.y + 1);
    check(await hovered(), 'the toolbar does not take the pointer after the stroke');
  }],

  ['the secondary button draws nothing and opens no menu; the middle button draws', async ({ open }) => {
    const page = await overlayPage(open);
    await page.evaluate(() => {
      window.__menus = [];
      window.addEventListener('contextmenu', (e) => window.__menus.push(e.defaultPrevented));
    });
    await drag(page, [100, 200], [400, 200], { button: 'right' });
    await expectClear(page, 250, 200, 'secondary-button drag', 4);
    const menus = await page.evaluate(() => window.__menus);
    check(menus.length > 0 && menus.every(Boolean), `context menus ${menus}`);
    await drag(page, [100, 300], [400, 300], { button: 'middle' });
    await expectPainted(page, 250, 300, 'middle-button drag');
  }],

  ['tool changes are saved once, 300 ms after the last one', async ({ open }) => {
    const page = await overlayPage(open);
    const logs = [];
    page.on('console', (m) => logs.push(m.text()));
    for (const key of ['4', '5', '6']) await page.keyboard.press(key);
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'set_settings'));
    await sleep(400);
    const saves = (await calls(page)).filter((c) => c.cmd === 'set_settings');
    check(saves.length === 1, `${saves.length} saves`);
    const patch = saves[0].args.newSettings;
    check(patch.tool_bar_active_tool === 'rectangle' && patch.tool_bar_default_figure === 'rectangle', JSON.stringify(patch));
    check(Object.keys(patch).length === 10, `keys ${Object.keys(patch)}`);
    check(logs.includes('Renderer -> Main: Invoke Set Settings'), `logs ${logs}`);
  }],
];

// The toolbar and the page layers in Chromium: what needs real layout, real
// pointer events and pixels. Screenshots of every layout and theme are kept
// in build-browser-tests/toolbar-shots for people to look at.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { check } from '../harness/runner.mjs';
import { fakeShellScript, overlaySettings, serveOverlay } from '../overlay-app/fixture.mjs';
import { settled } from '../harness/settle.mjs';
import { screenshotFolder, serveToolbarPage } from '../toolbar-page/fixture.mjs';
import { screenPixels as pixels } from '../harness/pixels.mjs';

export const name = 'toolbar';

const WINDOW = { width: 1280, height: 720 };
const LAYOUTS = ['horizontal', 'vertical', 'panel', 'wheel'];
const THEMES = { dark: [0, 0, 0], light: [255, 255, 255], brutalism: [255, 228, 77], 'fluent-light': [243, 246, 251], 'fluent-dark': [47, 51, 57] };

async function toolbarPage(open) {
  const server = await serveToolbarPage();
  try {
    const page = await open(`${server.url}/toolbar.html`);
    page.once('close', () => server.close());
    await page.setViewportSize(WINDOW);
    await page.waitForSelector('#toolbar');
    return page;
  } catch (error) {
    await server.close();
    throw error;
  }
}

const frames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function set(page, patch) {
  await page.evaluate((p) => window.toolbarTest.set(p), patch);
  await frames(page);
}

const box = (page, selector) =>
  page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  });
const calls = (page, name) => page.evaluate((n) => window.toolbarTest.calls.filter((c) => c.name === n).map((c) => c.args), name);
const position = (page) => page.evaluate(() => window.toolbarTest.state().position);

const at = (data, width, x, y) => data.slice((y * width + x) * 4, (y * width + x) * 4 + 3);
const luminance = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;

export const tests = [
  ['every theme gives the toolbar its own colour, and a colour of the user overrides it', async ({ open }) => {
    const page = await toolbarPage(open);
    for (const [theme, [r, g, b]] of Object.entries(THEMES)) {
      await set(page, { theme });
      // the colours ease over 0.3 s
      const settled = await page
        .waitForFunction(
          (want) => {
            const got = getComputedStyle(document.querySelector('.toolbar__container')).backgroundColor.match(/[\d.]+/g).slice(0, 3).map(Number);
            return got.every((v, i) => v === want[i]);
          },
          [r, g, b],
          { timeout: 2000 },
        )
        .then(() => true, () => false);
      const bg = await page.$eval('.toolbar__container', (e) => getComputedStyle(e).backgroundColor);
      check(settled, `${theme}: background ${bg}`);
    }
    await set(page, { theme: 'fluent' });
    check(await page.$eval('#toolbar', (e) => e.classList.contains('theme-fluent-dark') && e.classList.contains('is-fluent')), 'fluent shows as fluent-dark');
    await set(page, { theme: 'dark', toolbarBackgroundColor: '#FFD400' });
    await sleep(350);
    const look = await page.$eval('.toolbar__container', (e) => [getComputedStyle(e).backgroundColor, getComputedStyle(e).color]);
    check(look[0] === 'rgba(255, 212, 0, 0.95)' && look[1] === 'rgb(30, 30, 30)', `user colour ${look}`);
  }],

  ['each theme paints the toolbar in its own colours, and a colour of the user in shades that go with it', async ({ open }) => {
    const page = await toolbarPage(open);
    const look = () =>
      page.evaluate(() => {
        const css = (selector, ...names) => {
          const e = document.querySelector(selector);
          if (!e) return null;
          const style = getComputedStyle(e);
          return names.map((n) => style[n]).join(' / ');
        };
        return {
          container: css('.toolbar__container', 'backgroundColor', 'color', 'borderTopColor', 'borderTopWidth', 'borderTopLeftRadius', 'boxShadow'),
          activeTool: css('.toolbar__items > li.active > .toolbar__tool', 'backgroundColor', 'color'),
          action: css('.toolbar__items.actions > li > .toolbar__action', 'backgroundColor'),
          separator: css('.toolbar__body > .separator', 'backgroundColor', 'opacity'),
          activeSwatch: css('.toolbar__items.colors > li.active > .toolbar__color-picker', 'borderTopColor', 'borderTopWidth', 'boxShadow'),
          panel: css('.orient-panel .toolbar__container', 'backgroundColor', 'borderTopColor'),
          panelTile: css('.toolbar__panel-tool-tile.active', 'color', 'borderTopColor'),
          hubSwatch: css('.toolbar__wheel-color-item.active .toolbar__color-picker', 'boxShadow'),
          wheelTool: css('.toolbar__wheel-tool', 'borderTopLeftRadius'),
          outerButton: css('.toolbar__wheel-outer-btn', 'borderTopLeftRadius'),
        };
      });
    // theme, colour of the user, layout, and what the parts must show
    const cases = [
      ['dark', '', 'horizontal', {
        container: 'rgba(0, 0, 0, 0.95) / rgb(255, 255, 255) / rgba(255, 255, 255, 0.15) / 1px / 5px / rgba(0, 0, 0, 0.25) 0px 4px 24px 0px',
        activeTool: 'rgba(16, 185, 129, 0.2) / rgb(16, 185, 129)',
        separator: 'rgba(255, 255, 255, 0.15) / 0.6',
        activeSwatch: 'rgb(255, 255, 255) / 2px / rgba(128, 128, 128, 0.3) 0px 0px 0px 1px, rgba(0, 0, 0, 0.2) 0px 2px 6px 0px',
      }],
      ['light', '', 'horizontal', {
        container: 'rgba(255, 255, 255, 0.95) / rgb(30, 30, 30) / rgba(0, 0, 0, 0.15) / 1px / 5px / rgba(0, 0, 0, 0.25) 0px 4px 24px 0px',
        activeTool: 'rgba(16, 185, 129, 0.15) / rgb(16, 185, 129)',
        activeSwatch: 'rgb(0, 0, 0) / 2px / rgba(128, 128, 128, 0.3) 0px 0px 0px 1px, rgba(0, 0, 0, 0.2) 0px 2px 6px 0px',
      }],
      ['brutalism', '', 'horizontal', {
        container: 'rgba(255, 228, 77, 0.96) / rgb(17, 17, 17) / rgba(17, 17, 17, 0.92) / 2px / 0px / rgba(17, 17, 17, 0.92) 6px 6px 0px 0px',
        activeTool: 'rgba(255, 90, 54, 0.3) / rgb(17, 17, 17)',
        activeSwatch: 'rgb(17, 17, 17) / 2px / rgba(17, 17, 17, 0.22) 3px 3px 0px 0px',
      }],
      ['brutalism', '', 'wheel', {
        wheelTool: '0px',
        outerButton: '0px',
        hubSwatch: 'rgba(255, 228, 77, 0.96) 0px 0px 0px 2px, rgb(17, 17, 17) 0px 0px 0px 3.5px',
      }],
      ['fluent-light', '', 'horizontal', {
        container: 'rgb(243, 246, 251) / rgb(27, 27, 27) / rgb(223, 230, 240) / 1px / 14px / rgba(0, 0, 0, 0.12) 0px 12px 36px 0px',
        action: 'rgb(230, 235, 243)',
        separator: 'rgba(0, 0, 0, 0.1) / 1',
      }],
      ['fluent-dark', '', 'horizontal', {
        container: 'rgb(47, 51, 57) / rgb(255, 255, 255) / rgb(72, 78, 87) / 1px / 14px / rgba(0, 0, 0, 0.5) 0px 16px 48px 0px',
        action: 'rgb(58, 64, 72)',
        separator: 'rgba(255, 255, 255, 0.14) / 1',
        activeSwatch: 'rgb(52, 211, 153) / 2px / rgba(255, 255, 255, 0.4) 0px 0px 0px 1px, rgba(52, 211, 153, 0.55) 0px 0px 14px 0px',
      }],
      ['fluent-dark', '', 'panel', {
        panel: 'rgb(47, 51, 57) / rgb(72, 78, 87)',
        panelTile: 'rgb(52, 211, 153) / rgb(52, 211, 153)',
      }],
      ['fluent-dark', '', 'wheel', {
        hubSwatch: 'rgb(47, 51, 57) 0px 0px 0px 2px, rgb(52, 211, 153) 0px 0px 0px 3.5px',
      }],
      // A light colour of the user's: dark text, and the surfaces follow the colour.
      ['fluent-dark', '#FFD400', 'panel', {
        panel: 'rgb(255, 212, 0) / rgba(0, 0, 0, 0.15)',
      }],
      ['fluent-dark', '#FFD400', 'horizontal', {
        container: 'rgb(255, 212, 0) / rgb(30, 30, 30) / rgba(0, 0, 0, 0.15) / 1px / 14px / rgba(0, 0, 0, 0.5) 0px 16px 48px 0px',
        action: 'rgba(0, 0, 0, 0.08)',
      }],
      ['fluent-light', '#203040', 'horizontal', {
        container: 'rgb(32, 48, 64) / rgb(255, 255, 255) / rgba(255, 255, 255, 0.18) / 1px / 14px / rgba(0, 0, 0, 0.12) 0px 12px 36px 0px',
        action: 'rgba(255, 255, 255, 0.12)',
      }],
      ['dark', '#FFD400', 'horizontal', {
        container: 'rgba(255, 212, 0, 0.95) / rgb(30, 30, 30) / rgba(0, 0, 0, 0.15) / 1px / 5px / rgba(0, 0, 0, 0.25) 0px 4px 24px 0px',
        activeTool: 'rgba(16, 185, 129, 0.22) / rgb(16, 185, 129)',
      }],
    ];
    const wrong = [];
    for (const [theme, colour, orientation, want] of cases) {
      await set(page, { theme, toolbarBackgroundColor: colour, orientation, position: { x: 300, y: 200 } });
      await settled(page);
      const got = await look();
      for (const [part, value] of Object.entries(want)) {
        if (got[part] !== value) wrong.push(`${theme} ${colour || '(theme colour)'} ${orientation} ${part}: ${got[part]}, not ${value}`);
      }
    }
    check(wrong.length === 0, wrong.join('\n'));
  }],

  ['lays out each layout at its sizes, in every theme (screenshots kept)', async ({ open }) => {
    const page = await toolbarPage(open);
    await mkdir(screenshotFolder, { recursive: true });
    const expected = { horizontal: [null, 46], panel: [332, null], wheel: [296, 296] };
    // The parts inside the frame, as laid out: [selector, width, height] of the
    // first match, or the distance between neighbours.
    const sizesOf = (selector) =>
      page.$$eval(selector, (els) => els.map((e) => {
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      }));
    const geometry = {
      horizontal: [['.toolbar__brand', 32, 36], ['.toolbar__drag-dot', 4, 4], ['.toolbar__tool', 36, 36], ['.toolbar__action', 36, 36], ['.toolbar__color-picker', 22, 22], ['.toolbar__body > .separator', 1, 24]],
      'horizontal fluent': [['.toolbar__brand', 38, null], ['.toolbar__action', 44, 44], ['.toolbar__body > .separator', 1, 40]],
      vertical: [['.toolbar__brand', 48, 30], ['.toolbar__tool', 36, 36], ['.toolbar__body > .separator', 24, 1]],
      'vertical fluent': [['.toolbar__brand', 100, 30], ['.toolbar__action', 44, 44]],
      panel: [['.toolbar__panel-action-btn', 30, 30], ['.toolbar__panel-color-item .toolbar__color-picker', 26, 26], ['.toolbar__panel-stroke-btn', null, 30], ['.toolbar__panel-collapse-btn', null, 30]],
      wheel: [['.toolbar__wheel-tool', 40, 40], ['.toolbar__wheel-hub', 170, 170], ['.toolbar__wheel-outer-btn', 34, 34], ['.toolbar__wheel-action-btn', 24, 24]],
    };
    const gaps = { horizontal: ['.toolbar__items.colors > li', 20], 'horizontal fluent': ['.toolbar__items.colors > li', 12] };
    const wrong = [];
    for (const theme of Object.keys(THEMES)) {
      for (const orientation of LAYOUTS) {
        await set(page, { theme, orientation, position: { x: 40, y: 40 }, toolbarBackgroundColor: '' });
        await settled(page);
        const kind = (orientation === 'horizontal' || orientation === 'vertical') && theme.startsWith('fluent') ? `${orientation} fluent` : orientation;
        const border = theme === 'brutalism' ? 2 : 1;
        for (const [selector, w, h] of geometry[kind]) {
          const [first] = await sizesOf(selector);
          // The strip of the vertical bar and the panel's collapse button span the frame's inside.
          const wantW = w === null ? null : selector === '.toolbar__brand' && orientation === 'vertical' ? w - 2 * border : w;
          if (!first) wrong.push(`${theme} ${orientation}: no ${selector}`);
          else if ((wantW !== null && Math.abs(first[2] - wantW) > 0.5) || (h !== null && Math.abs(first[3] - h) > 0.5)) {
            wrong.push(`${theme} ${orientation} ${selector}: ${first[2]} x ${first[3]}, not ${wantW} x ${h}`);
          }
        }
        if (gaps[kind]) {
          const [selector, gap] = gaps[kind];
          const items = await sizesOf(selector);
          const spaces = items.slice(1).map((b, i) => Math.round(b[0] - (items[i][0] + items[i][2])));
          if (!spaces.every((d) => d === gap)) wrong.push(`${theme} ${orientation}: colour gaps ${spaces}, not ${gap}`);
          // The colours keep 8 px from the grip strip and from the separator after them.
          const [list] = await sizesOf('.toolbar__items.colors');
          const [grip] = await sizesOf('.toolbar__brand');
          if (Math.round(items[0][0] - (grip[0] + grip[2])) < 8 || Math.round(list[0] + list[2] - (items.at(-1)[0] + items.at(-1)[2])) !== 8) {
            wrong.push(`${theme} ${orientation}: colours ${JSON.stringify(items.map((b) => b[0]))} in ${JSON.stringify(list)} after the grip ${JSON.stringify(grip)}`);
          }
        }
        const size = await box(page, '.toolbar__container');
        // the brutalist frame is 2 px thick
        const frame = theme === 'brutalism' ? 2 : 0;
        const base = theme.startsWith('fluent') && orientation === 'horizontal' ? [null, 68] : expected[orientation];
        const want = base && (orientation === 'panel' ? base : base.map((v) => (v === null ? v : v + frame)));
        if (want) {
          check(!want[0] || Math.abs(size.width - want[0]) < 1, `${theme} ${orientation}: width ${size.width}`);
          check(!want[1] || Math.abs(size.height - want[1]) < 1, `${theme} ${orientation}: height ${size.height}`);
        }
        if (orientation === 'vertical') check(Math.abs(size.width - (theme.startsWith('fluent') ? 100 : 48)) < 1, `${theme} vertical width ${size.width}`);
        const clip = { x: 0, y: 0, width: Math.min(WINDOW.width, Math.ceil(size.x + size.width + 40)), height: Math.min(WINDOW.height, Math.ceil(size.y + size.height + 40)) };
        await page.screenshot({ path: join(screenshotFolder, `${orientation}-${theme}.png`), clip });
      }
    }
    check(wrong.length === 0, wrong.join('\n'));
  }],

  ['drags with the magnetic border: preview, turn at the edge, glide and save', async ({ open }) => {
    const page = await toolbarPage(open);
    await set(page, { position: { x: 300, y: 300 } });
    const grip = await box(page, '.toolbar__brand');
    await page.mouse.move(grip.cx, grip.cy);
    await page.mouse.down();
    await page.mouse.move(grip.cx - 250, grip.cy + 20, { steps: 8 });
    await settled(page); // the preview eases to its place
    const zone = await page.$eval('.magnetic-drop-overlay__zone.is-active', (e) => e.getAttribute('points'));
    check(zone === '0,100 0,0 50,50', `active zone ${zone}`);
    const preview = await box(page, '.magnetic-drop-overlay__preview');
    const bar = await box(page, '#toolbar');
    // turned: as wide as the bar is high, and as high as it is long (within the work area)
    check(preview.x === 8 && Math.abs(preview.width - bar.height) < 1 && Math.abs(preview.height - bar.width) < 1, `preview ${JSON.stringify(preview)} for ${JSON.stringify(bar)}`);
    // the drop overlay lies under the toolbar: the white swatch inside the lit zone stays white
    const white = await box(page, '.toolbar__color-picker.color_white');
    const swatch = at(await pixels(page, { x: Math.round(white.cx), y: Math.round(white.cy), width: 1, height: 1 }), 1, 0, 0);
    check(swatch.join() === '255,255,255', `white swatch under the drop overlay: ${swatch}`);
    await page.screenshot({ path: join(screenshotFolder, 'magnetic-preview.png') });
    await page.mouse.up();
    check(await page.$eval('#toolbar', (e) => e.classList.contains('orient-vertical') && e.classList.contains('is-magnetic-snapping')), 'turns vertical and glides');
    await sleep(650);
    const landed = await box(page, '#toolbar');
    check(landed.x === 8, `landed at ${landed.x}`);
    // the column is as high as the window allows, so it sticks to the top margin
    check(landed.height === WINDOW.height - 10 && landed.y === 8, `within the height: ${JSON.stringify(landed)}`);
    check(!(await page.$eval('#toolbar', (e) => e.classList.contains('is-magnetic-snapping'))), 'snapping ends');
    const saved = await calls(page, 'onPersistMagneticSnap');
    check(saved.length === 1 && saved[0][1] === 'vertical' && saved[0][0].x === 8 && saved[0][0].y === landed.y, `saved ${JSON.stringify(saved)}`);
    check(JSON.stringify(await calls(page, 'onChangeOrientation')) === '[["vertical"]]', 'orientation changed once');
  }],

  ['without the magnetic border the toolbar keeps 5 px from the edges it comes near', async ({ open }) => {
    const page = await toolbarPage(open);
    await set(page, { magneticBorder: false, position: { x: 300, y: 300 } });
    const grip = await box(page, '.toolbar__brand');
    await page.mouse.move(grip.cx, grip.cy);
    await page.mouse.down();
    await page.mouse.move(grip.cx - 285, grip.cy + 500, { steps: 6 });
    check((await page.$$('.magnetic-drop-overlay')).length === 0, 'no drop overlay');
    await page.mouse.up();
    const bar = await box(page, '#toolbar');
    check(bar.x === 5 && bar.y + bar.height === WINDOW.height - 5, `dropped at ${JSON.stringify(bar)}`);
    check((await calls(page, 'onPersistMagneticSnap')).length === 0, 'nothing persisted by the toolbar');
  }],

  ['opens a popover beside its item and keeps it inside the window', async ({ open }) => {
    const page = await toolbarPage(open);
    await set(page, { position: { x: 8, y: 8 } });
    const arrow = await box(page, '.toolbar__tool[title="Arrow"]');
    await page.mouse.move(arrow.cx, arrow.cy);
    await sleep(100);
    check((await page.$$('.toolbar__submenu--arrow')).length === 0, 'not open after 100 ms');
    await sleep(150);
    // measured where its opening slide ends
    await settled(page);
    const popover = await box(page, '.toolbar__submenu--arrow');
    const tip = await box(page, '.toolbar__submenu--arrow .toolbar__submenu-arrow');
    check(Math.abs(tip.cx - arrow.cx) <= 1, `arrow at ${tip.cx}, item at ${arrow.cx}`);
    check(Math.abs(popover.y - (arrow.y + arrow.height + 4 + 1 + 8)) <= 1, `popover top ${popover.y}`);
    await page.mouse.move(popover.cx, popover.cy, { steps: 5 });
    await sleep(400);
    check(await page.$eval('.toolbar__submenu--arrow', (e) => e.classList.contains('is-open')), 'stays open over the popover');
    await settled(page);
    await page.screenshot({ path: join(screenshotFolder, 'popover-arrow.png'), clip: { x: 0, y: 0, width: 900, height: 140 } });

    // the rainbow swatch is near the window's left edge: the popover stops 8 px from it
    await page.mouse.move(600, 600);
    await sleep(600);
    const rainbow = await box(page, '.toolbar__color-picker--rainbow');
    await page.mouse.click(rainbow.cx, rainbow.cy, { button: 'right' });
    await settled(page);
    const left = await box(page, '.toolbar__submenu--rainbow');
    const leftTip = await box(page, '.toolbar__submenu--rainbow .toolbar__submenu-arrow');
    check(Math.abs(left.x - 8) <= 1, `rainbow popover at ${left.x}`);
    check(Math.abs(leftTip.cx - rainbow.cx) <= 1, `rainbow arrow ${leftTip.cx} vs ${rainbow.cx}`);

    // The font-list toggle sits inside the search field, centred on it.
    const text = await box(page, '.toolbar__tool[title="Text"]');
    await page.mouse.click(text.cx, text.cy, { button: 'right' });
    await settled(page);
    const field = await box(page, '.toolbar__font-search');
    const toggle = await box(page, '.toolbar__font-dropdown-toggle');
    check(Math.abs(toggle.cy - field.cy) <= 0.5 && toggle.x + toggle.width <= field.x + field.width, `toggle ${JSON.stringify(toggle)} in the field ${JSON.stringify(field)}`);
  }],

  ['places popovers of the vertical bar, the panel and the wheel (screenshots kept)', async ({ open }) => {
    const page = await toolbarPage(open);
    const cases = [
      ['vertical', { x: 1220, y: 40 }, '.toolbar__tool[title="Text"]', 'text'],
      ['panel', { x: 40, y: 40 }, '.toolbar__panel-tool-tile[title="Rectangle"]', 'shape'],
      ['wheel', { x: 60, y: 300 }, '.toolbar__wheel-tool[title="Line"]', 'line'],
    ];
    for (const [orientation, at, item, kind] of cases) {
      await set(page, { orientation, position: at });
      await page.mouse.move(640, 700);
      await sleep(600);
      const anchor = await box(page, item);
      await page.mouse.click(anchor.cx, anchor.cy, { button: 'right' });
      await settled(page);
      const popover = await box(page, `.toolbar__submenu--${kind}`);
      const bar = await box(page, '#toolbar');
      if (orientation === 'vertical') {
        check(popover.x + popover.width <= bar.x - 7, `vertical popover left of the bar: ${JSON.stringify(popover)}`);
        check(Math.abs(popover.cy - anchor.cy) <= 1, `vertical popover centred on its item: ${popover.cy} ${anchor.cy}`);
      } else if (orientation === 'panel') {
        check(Math.abs(popover.y - (anchor.y + anchor.height + 8)) <= 1, `panel popover under its tile: ${popover.y}`);
      } else {
        check(popover.x >= bar.x + bar.width, `wheel popover right of the disc: ${JSON.stringify(popover)} ${JSON.stringify(bar)}`);
        const radius = await page.$eval(`.toolbar__submenu--${kind}`, (e) => getComputedStyle(e).borderTopRightRadius);
        check(radius === '120px', `wheel popover radius ${radius}`);
      }
      await page.screenshot({ path: join(screenshotFolder, `popover-${orientation}.png`) });
    }
  }],

  ['a submenu slides in from 70 % of its size toward the toolbar and back out the same way', async ({ open }) => {
    const page = await toolbarPage(open);
    // The transform of the submenu's animation held at its start (opening)
    // or its end (closing), with the size the percentages refer to.
    const heldAt = (selector, phase) =>
      page.evaluate(
        ([sel, wanted]) =>
          new Promise((done, fail) => {
            const deadline = performance.now() + 2000;
            const look = () => {
              const element = document.querySelector(sel);
              const [animation] = element?.classList.contains(wanted) ? element.getAnimations() : [];
              if (!animation) {
                if (performance.now() > deadline) fail(new Error(`no ${wanted} animation on ${sel}`));
                else requestAnimationFrame(look);
                return;
              }
              animation.pause();
              animation.currentTime = wanted === 'is-open' ? 0 : animation.effect.getComputedTiming().endTime;
              const m = new DOMMatrixReadOnly(getComputedStyle(element).transform);
              done({ x: m.e, y: m.f, scale: m.a, width: element.offsetWidth, height: element.offsetHeight, opacity: getComputedStyle(element).opacity });
            };
            look();
          }),
        [selector, phase],
      );
    const cases = [
      // where the bar is, the item, the submenu, the displacement toward the bar
      ['horizontal', { x: 300, y: 8 }, '.toolbar__tool[title="Arrow"]', 'arrow', (b) => ({ x: 0, y: -0.7 * b.height })],
      ['horizontal', { x: 300, y: 600 }, '.toolbar__tool[title="Arrow"]', 'arrow', (b) => ({ x: 0, y: 0.7 * b.height })],
      ['vertical', { x: 8, y: 40 }, '.toolbar__tool[title="Text"]', 'text', (b) => ({ x: -0.7 * b.width, y: 0 })],
      ['vertical', { x: 1220, y: 40 }, '.toolbar__tool[title="Text"]', 'text', (b) => ({ x: 0.7 * b.width, y: 0 })],
    ];
    for (const [orientation, at, item, kind, toward] of cases) {
      const where = `${orientation} at ${at.x},${at.y}`;
      await set(page, { orientation, position: at });
      await page.mouse.move(640, 360);
      await sleep(600);
      const anchor = await box(page, item);
      await page.mouse.click(anchor.cx, anchor.cy, { button: 'right' });
      const selector = `.toolbar__submenu--${kind}`;
      for (const phase of ['is-open', 'is-closing']) {
        const held = await heldAt(selector, phase);
        const want = toward(held);
        check(
          Math.abs(held.x - want.x) <= 1 && Math.abs(held.y - want.y) <= 1 && Math.abs(held.scale - 0.96) < 0.001 && held.opacity === '0',
          `${where}, ${phase}: held at ${JSON.stringify(held)}, want a shift of ${JSON.stringify(want)}`,
        );
        if (phase === 'is-open') {
          await page.evaluate((sel) => document.querySelector(sel).getAnimations().forEach((a) => a.finish()), selector);
          await page.mouse.click(anchor.cx, anchor.cy, { button: 'right' });
        }
      }
      await page.waitForSelector(selector, { state: 'detached', timeout: 2000 });
    }
  }],

  ['draws the whiteboard patterns, the chalkboard and the drawing border (screenshots kept)', async ({ open }) => {
    const page = await toolbarPage(open);
    await mkdir(screenshotFolder, { recursive: true });
    await set(page, { showToolbar: false, showWhiteboard: true, whiteboardPatternStyle: 'grid', whiteboardBackgroundColor: '#ffffff', whiteboardPatternColor: '#000000' });
    const row = await pixels(page, { x: 0, y: 20, width: 48, height: 1 });
    const dark = [...Array(48).keys()].filter((x) => luminance(at(row, 48, x, 0)) < 128);
    check(dark.join() === '15,31,47', `grid lines at ${dark}`);
    await page.screenshot({ path: join(screenshotFolder, 'whiteboard-grid.png') });

    await set(page, { whiteboardPatternStyle: 'ruled' });
    const column = await pixels(page, { x: 20, y: 0, width: 1, height: 70 });
    const ruled = [...Array(70).keys()].filter((y) => luminance(at(column, 1, 0, y)) < 128);
    check(ruled.join() === '31,63', `ruled lines at ${ruled}`);
    await page.screenshot({ path: join(screenshotFolder, 'whiteboard-ruled.png') });

    await set(page, { whiteboardPatternStyle: 'dots', whiteboardBackgroundColor: '#f5faff', whiteboardPatternColor: '#9d9d9d' });
    const tile = await pixels(page, { x: 0, y: 0, width: 16, height: 16 });
    const darkest = Math.min(...[7, 8].flatMap((x) => [7, 8].map((y) => luminance(at(tile, 16, x, y)))));
    check(darkest < luminance(at(tile, 16, 0, 0)) - 20, `a dot in the middle of the tile: ${darkest}`);
    check(luminance(at(tile, 16, 2, 2)) > 240, 'no dot elsewhere');
    await page.screenshot({ path: join(screenshotFolder, 'whiteboard-cross.png') });

    await set(page, { whiteboardStyle: 'chalkboard', whiteboardBackgroundColor: '#ff0000', showBorder: true });
    const [r, g, b] = at(await pixels(page, { x: 640, y: 360, width: 1, height: 1 }), 1, 0, 0);
    check(g > r + 30 && g > b + 10, `chalkboard surface ${[r, g, b]}`);
    const frame = at(await pixels(page, { x: 10, y: 360, width: 1, height: 1 }), 1, 0, 0);
    check(frame[0] > frame[1] && frame[1] > frame[2], `wooden frame ${frame}`);
    const edge = at(await pixels(page, { x: 2, y: 360, width: 1, height: 1 }), 1, 0, 0);
    check(edge.join() === '178,242,187', `drawing border ${edge}`);
    await page.screenshot({ path: join(screenshotFolder, 'whiteboard-chalkboard.png') });
  }],

  ['the drawing border runs 5 px deep along every edge and turns every corner alike, as one window-sized frame would', async ({ open }) => {
    const page = await toolbarPage(open);
    await page.evaluate(() => document.body.classList.add('plain'));
    await set(page, { showToolbar: false, showBorder: true });
    const { width: W, height: H } = WINDOW;
    const D = 30;
    // The four strips along the edges, where the border lies.
    const strips = { top: { x: 0, y: 0, width: W, height: D }, bottom: { x: 0, y: H - D, width: W, height: D }, left: { x: 0, y: 0, width: D, height: H }, right: { x: W - D, y: 0, width: D, height: H } };
    const shoot = async () => Object.fromEntries(await Promise.all(Object.entries(strips).map(async ([edge, clip]) => [edge, await pixels(page, clip)])));
    const shot = await shoot();
    // Green against the white page; the edges of the curves are blended.
    const green = (edge, x, y) => {
      const [r, g, b] = at(shot[edge], strips[edge].width, x - strips[edge].x, y - strips[edge].y);
      return r < 216 && g > 220 && b < 222;
    };

    // Inwards from the middle of each edge: the 5 px band and nothing beyond it.
    const inwards = { top: (d) => [W / 2, d], bottom: (d) => [W / 2, H - 1 - d], left: (d) => [d, H / 2], right: (d) => [W - 1 - d, H / 2] };
    for (const [edge, point] of Object.entries(inwards)) {
      const depth = [...Array(D).keys()].filter((d) => green(edge, ...point(d)));
      check(depth.join() === '0,1,2,3,4', `${edge} edge green at ${depth}`);
    }
    // Each corner, read from its own corner inwards, is the top-left one.
    const corner = (fromRight, fromBottom) =>
      [...Array(D * D).keys()].map((i) => {
        const dx = i % D;
        const dy = Math.floor(i / D);
        return green(fromBottom ? 'bottom' : 'top', fromRight ? W - 1 - dx : dx, fromBottom ? H - 1 - dy : dy) ? 1 : 0;
      }).join('');
    const topLeft = corner(false, false);
    const drawn = (pattern) => [...Array(D).keys()].map((y) => pattern.slice(y * D, y * D + D));
    // Rounded outside, rounder inside: the band is wider across the corner than along the edges.
    const shape = [[0, 0, '0'], [7, 7, '1'], [12, 12, '0'], [20, 3, '1'], [3, 20, '1']];
    check(shape.every(([x, y, ink]) => topLeft[y * D + x] === ink), `top-left corner:\n${drawn(topLeft).join('\n')}`);
    for (const [name, right, bottom] of [['top-right', true, false], ['bottom-left', false, true], ['bottom-right', true, true]]) {
      const mirrored = corner(right, bottom);
      // The rasteriser blends the curves of the four corners a little differently.
      const differ = [...topLeft].filter((ink, i) => mirrored[i] !== ink).length;
      const rows = drawn(topLeft).map((row, y) => `${row}  ${drawn(mirrored)[y]}`);
      check(differ <= 12, `the ${name} corner differs from the top-left one in ${differ} pixels:\n${rows.join('\n')}`);
    }

    // The same frame drawn once over the whole window.
    await page.evaluate(() => {
      document.getElementById('zone_borders').style.visibility = 'hidden';
      const one = document.createElement('div');
      one.style.cssText = 'position:fixed;inset:0;z-index:9999;pointer-events:none';
      one.innerHTML = '<div class="zone_borders__frame" style="left:0;top:0"></div>';
      document.body.appendChild(one);
    });
    await frames(page);
    const reference = await shoot();
    for (const edge of Object.keys(strips)) {
      const [a, b] = [reference[edge], shot[edge]];
      // Only the blending along the curves may differ a little.
      const gap = (i) => Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      let differing = 0;
      for (let i = 0; i < a.length; i += 4) if (gap(i) > 48) differing++;
      check(differing === 0, `${differing} pixels of the ${edge} strip differ from one frame`);
    }
  }],

  ['shows the tool cursor and the update notice (screenshots kept)', async ({ open }) => {
    const page = await toolbarPage(open);
    await mkdir(screenshotFolder, { recursive: true });
    await set(page, { cursor: { x: 600, y: 300 }, sizeBadge: '24px', activeTool: 'rectangle', notice: { latestVersion: '1.2.0', currentVersion: '1.1.101', downloadUrl: 'https://orvanta.invalid/download' } });
    const cursor = await box(page, '.cute-cursor__icon');
    check(Math.abs(cursor.x - 615) < 1 && Math.abs(cursor.y - 275) < 1, `cursor at ${cursor.x},${cursor.y}`);
    const dialog = await box(page, '.update-dialog');
    check(Math.abs(dialog.cx - WINDOW.width / 2) <= 1 && Math.abs(dialog.cy - WINDOW.height / 2) <= 1 && dialog.width <= 420, `notice ${JSON.stringify(dialog)}`);
    await settled(page);
    await page.screenshot({ path: join(screenshotFolder, 'cursor-and-notice.png') });
    await page.click('.update-dialog__action');
    check((await page.$$('.update-dialog')).length === 0, 'the notice closes');
  }],

  ['in the shipped overlay: a drop at the left edge saves the position, then the vertical layout', async ({ open }) => {
    const server = await serveOverlay();
    try {
      const page = await open(`${server.url}/app.html`, { initScript: fakeShellScript(overlaySettings({ tool_bar_x: 400, tool_bar_y: 300 })) });
      await page.setViewportSize(WINDOW);
      await page.waitForSelector('#toolbar');
      await settled(page);
      await mkdir(screenshotFolder, { recursive: true });
      await page.screenshot({ path: join(screenshotFolder, 'shipped-overlay.png') });
      const sent = () => page.evaluate(() => window.__fakeShell.calls.filter((c) => c.cmd !== 'startup_metric'));
      const before = (await sent()).length;
      const grip = await box(page, '.toolbar__brand');
      await page.mouse.move(grip.cx, grip.cy);
      await page.mouse.down();
      await page.mouse.move(20, grip.cy + 20, { steps: 10 });
      await page.mouse.up();
      await sleep(700);
      check(await page.$eval('#toolbar', (e) => e.classList.contains('orient-vertical')), 'turned vertical');
      const bar = await box(page, '#toolbar');
      check(bar.x === 8, `stuck at x ${bar.x}`);
      const after = (await sent()).slice(before).filter((c) => c.cmd === 'set_settings' || c.cmd === 'set_toolbar_orientation');
      const first = after.findIndex((c) => c.cmd === 'set_settings' && JSON.stringify(Object.keys(c.args.newSettings)) === '["tool_bar_x","tool_bar_y"]');
      check(first >= 0 && after[first].args.newSettings.tool_bar_x === 8 && after[first].args.newSettings.tool_bar_y === bar.y, `position saved: ${JSON.stringify(after)}`);
      const turn = after.findIndex((c) => c.cmd === 'set_toolbar_orientation');
      check(turn > first && after[turn].args.value === 'vertical', `then the orientation: ${JSON.stringify(after)}`);

      await page.click('.toolbar__tool[title^="Rectangle"]');
      await page.click('.btn-close');
      const quit = (await sent()).filter((c) => c.cmd === 'quit_app');
      check(quit.length === 1, 'the close button quits');
    } finally {
      await server.close();
    }
  }],
];

// The shipped settings page in Chromium, behind a fake shell interface: its
// start, its commands and events, real key presses in the recorder, and its
// look in the 700 x 760 window (screenshots are kept for people to look at).
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { check } from '../harness/runner.mjs';
import { settled } from '../harness/settle.mjs';
import { defaultConfiguration, fakeShellScript, screenshotFolder, serveShippedPages } from '../settings-page/fixture.mjs';

export const name = 'settings-page';

const WINDOW = { width: 700, height: 760 };

async function settingsPage(open, shell = {}) {
  const server = await serveShippedPages();
  try {
    const page = await open(`${server.url}/settings.html`, { initScript: fakeShellScript(shell) });
    page.once('close', () => server.close());
    await page.setViewportSize(WINDOW);
    return page;
  } catch (error) {
    await server.close();
    throw error;
  }
}

const calls = (page) => page.evaluate(() => window.__fakeShell.calls);
const commandsSent = async (page, ...names) => (await calls(page)).filter((c) => names.includes(c.cmd));
const deliver = (page, event, payload) =>
  page.evaluate(([e, p]) => window.__orvantaShell.deliver(e, p), [event, JSON.stringify(payload)]);

async function waitForTabs(page) {
  await page.waitForSelector('.settings-tab.active');
}

export const tests = [
  ['boots: logs, renders the tabs, then shows and focuses its window', async ({ open }) => {
    const logs = [];
    const server = await serveShippedPages();
    try {
      const page = await open(`${server.url}/settings.html`, { initScript: fakeShellScript() });
      page.on('console', (m) => logs.push(m.text()));
      await page.reload({ waitUntil: 'load' });
      await waitForTabs(page);
      const tabs = await page.$$eval('.settings-tab', (els) => els.map((e) => e.textContent));
      check(JSON.stringify(tabs) === JSON.stringify(['Appearance', 'Whiteboard', 'Tools/Shortcuts', 'Help', 'About']), `tabs ${tabs}`);
      await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'get_screenshot_folder'));
      const sent = (await calls(page)).map((c) => c.cmd);
      const order = ['get_configuration', 'shell:window_show', 'shell:window_focus'].map((c) => sent.indexOf(c));
      check(order.every((i, k) => i >= 0 && (k === 0 || i > order[k - 1])), `calls ${sent}`);
      check(sent.includes('get_app_version'), `calls ${sent}`);
      const shown = (await calls(page)).find((c) => c.cmd === 'shell:window_show').shown;
      check(shown.includes('Appearance'), `the window was shown before the page rendered: "${shown}"`);
      check(logs[0] === '[Morlith]: Settings page loading...', `first log ${logs[0]}`);
      check(logs.some((l) => l.startsWith('[Morlith]: Settings page config: ')), `logs ${logs}`);
      check(await page.textContent('.settings-titlebar-title') === 'Orvanta', 'title bar name');
      await page.waitForFunction(() => document.querySelector('.settings-titlebar-logo').complete);
      check(await page.$eval('.settings-titlebar-logo', (img) => img.naturalWidth > 0 && img.alt === 'Orvanta'), 'logo did not load');
    } finally {
      await server.close();
    }
  }],

  ['a failed configuration shows the failure screen and still shows the window', async ({ open }) => {
    const page = await settingsPage(open, { rejections: { get_configuration: 'expected value at line 1 column 1' } });
    await page.waitForSelector('text=Settings failed to load.');
    check(await page.textContent('.settings-load-failure__detail') === 'Failed to load configuration', 'detail line');
    const sent = (await calls(page)).map((c) => c.cmd);
    check(sent.includes('shell:window_show') && sent.includes('shell:window_focus'), `calls ${sent}`);
    const shown = (await calls(page)).find((c) => c.cmd === 'shell:window_show').shown;
    check(shown.includes('Settings failed to load.'), `the window was shown before the page rendered: "${shown}"`);
    await page.click('text=Close');
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'settings_close_window'));
  }],

  ['a switch sends its one-key command and shows the new state at once', async ({ open }) => {
    const page = await settingsPage(open);
    await waitForTabs(page);
    const toggle = page.getByRole('switch', { name: 'Magnetic Border' });
    await toggle.click();
    check((await toggle.getAttribute('class')) === 'toggle', 'switch still on');
    await page.getByRole('switch', { name: 'Launch on system startup' }).click();
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'set_launch_on_login'));
    const sent = await commandsSent(page, 'set_magnetic_border', 'set_launch_on_login');
    check(JSON.stringify(sent) === JSON.stringify([
      { cmd: 'set_magnetic_border', args: { value: false } },
      { cmd: 'set_launch_on_login', args: { value: true } },
    ]), `sent ${JSON.stringify(sent)}`);
  }],

  ['a language change renders the page in that language, left to right', async ({ open }) => {
    const page = await settingsPage(open);
    await waitForTabs(page);
    await page.getByRole('combobox', { name: 'Language' }).selectOption('pt');
    await page.waitForSelector('.settings-tab:has-text("Ajuda")');
    await page.getByRole('combobox', { name: 'Idioma' }).selectOption('ar');
    await page.waitForSelector('.settings-tab:has-text("مساعدة")');
    check(await page.evaluate(() => getComputedStyle(document.querySelector('.settings-container')).direction) === 'ltr', 'direction');
    const sent = await commandsSent(page, 'set_language');
    check(sent.map((c) => c.args.value).join() === 'pt,ar', `sent ${JSON.stringify(sent)}`);
  }],

  ['events: a refresh changes the theme, a navigation the tab', async ({ open }) => {
    const page = await settingsPage(open);
    await waitForTabs(page);
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'get_screenshot_folder'));
    await deliver(page, 'refresh_settings', { theme: 'light', show_whiteboard: true });
    await page.waitForSelector('.settings-container.theme-light');
    // The frame's colours move over in 0.3 s.
    await page.waitForFunction(
      () => getComputedStyle(document.querySelector('.settings-container')).backgroundColor === 'rgb(245, 245, 245)',
      null,
      { timeout: 5000 },
    );
    await deliver(page, 'settings_navigate_tab', 'about');
    await page.waitForSelector('.about-version:has-text("v1.1.101")');
  }],

  ['the recorder takes real key presses, checks them and stores them', async ({ open }) => {
    const page = await settingsPage(open, { configuration: defaultConfiguration({ initial_settings_tab: 'shortcuts' }) });
    await waitForTabs(page);
    const row = page.locator('.settings-item', { has: page.locator('.settings-item-title', { hasText: 'Clear Desk' }) });
    await row.locator('.record-block').click();
    await page.waitForSelector('.shortcut-recorder--recording');
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyJ');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'set_shortcut'));
    const sent = await commandsSent(page, 'can_register_shortcut', 'set_shortcut');
    check(JSON.stringify(sent) === JSON.stringify([
      { cmd: 'can_register_shortcut', args: { value: 'Alt+J' } },
      { cmd: 'set_shortcut', args: { key: 'key_binding_clear_desk', value: 'Alt+J' } },
    ]), `sent ${JSON.stringify(sent)}`);
    const caps = await row.locator('.key').allTextContents();
    check(caps.join() === 'Alt,J', `caps ${caps}`);

    // A new recording started at once stays open until keys come, however
    // long that takes; a reserved combination is refused before anything is asked.
    await page.waitForSelector('.shortcut-recorder--recording', { state: 'detached' });
    await row.locator('.record-block').click();
    await page.waitForSelector('.shortcut-recorder--recording');
    await page.waitForTimeout(400);
    check((await row.locator('.shortcut-recorder').getAttribute('class')) === 'shortcut-recorder shortcut-recorder--recording', 'the new recording ended by itself');
    await page.keyboard.press('Control+KeyW');
    await page.waitForSelector('.shortcut-recorder--error');
    check(await row.locator('.record-block-status').textContent() === 'Shortcut unavailable', 'refusal text');
    check((await commandsSent(page, 'can_register_shortcut')).length === 1, 'asked about a reserved combination');
  }],

  ['the title bar moves the window from its marked parts and closes it from the button', async ({ open }) => {
    const page = await settingsPage(open);
    await waitForTabs(page);
    const box = await page.locator('.settings-titlebar').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.up();
    await page.click('.settings-titlebar-logo');
    await page.click('.settings-titlebar-close');
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.cmd === 'settings_close_window'));
    const drags = await commandsSent(page, 'shell:start_dragging');
    check(drags.length === 1, `${drags.length} moves started`);
  }],

  ['each theme gives the page its colours, on the measures of the common look', async ({ open }) => {
    const page = await settingsPage(open);
    await waitForTabs(page);
    const read = (pairs) =>
      page.evaluate((list) => list.map(([selector, names]) => {
        const e = document.querySelector(selector);
        if (!e) return `no ${selector}`;
        const style = getComputedStyle(e);
        return names.split(' ').map((n) => style[n]).join(' / ');
      }), pairs);
    const colours = [
      ['.settings-container', 'backgroundColor color borderTopColor borderTopWidth'],
      ['.settings-titlebar', 'backgroundColor'],
      ['.settings-section', 'backgroundColor borderTopColor'],
      ['.settings-item-description', 'color'],
      ['.selectbar', 'backgroundColor'],
    ];
    // --bg-color, --text-color, --window-border and the frame's border width; --titlebar-bg; --item-bg and --border-color; --secondary-text; --input-bg
    const themes = {
      dark: ['rgb(30, 30, 30) / rgb(255, 255, 255) / rgba(255, 255, 255, 0.16) / 1px', 'rgb(30, 30, 30)', 'rgb(45, 45, 45) / rgb(61, 61, 61)', 'rgb(160, 160, 160)', 'rgb(30, 30, 30)'],
      light: ['rgb(245, 245, 245) / rgb(30, 30, 30) / rgb(217, 217, 217) / 1px', 'rgb(255, 255, 255)', 'rgb(255, 255, 255) / rgb(224, 224, 224)', 'rgb(102, 102, 102)', 'rgb(255, 255, 255)'],
      brutalism: ['rgb(255, 248, 214) / rgb(17, 17, 17) / rgb(17, 17, 17) / 2px', 'rgb(255, 90, 54)', 'rgb(255, 255, 255) / rgb(17, 17, 17)', 'rgb(63, 63, 63)', 'rgb(255, 255, 255)'],
      'fluent-light': ['rgba(243, 243, 243, 0.78) / rgb(27, 27, 27) / rgba(0, 0, 0, 0.09) / 1px', null, 'rgba(255, 255, 255, 0.66) / rgba(0, 0, 0, 0.08)', 'rgb(97, 97, 97)', 'rgba(255, 255, 255, 0.72)'],
      'fluent-dark': ['rgb(38, 41, 46) / rgb(243, 245, 247) / rgb(72, 78, 87) / 1px', 'rgb(38, 41, 46)', 'rgb(47, 51, 57) / rgb(58, 63, 70)', 'rgb(167, 176, 186)', 'rgb(47, 51, 57)'],
    };
    // The common look, the same in every theme.
    const measures = [
      ['.toggle', 'width height borderTopLeftRadius'],
      ['.button:not(.button--icon)', 'paddingTop paddingLeft fontSize fontWeight borderTopLeftRadius'],
      ['.button--icon', 'paddingTop paddingLeft'],
      ['.selectbar', 'minHeight paddingTop paddingRight paddingBottom paddingLeft fontSize borderTopLeftRadius'],
      ['.settings-tab', 'paddingTop paddingLeft fontSize borderTopLeftRadius'],
      ['.settings-section', 'paddingTop paddingLeft borderTopLeftRadius marginTop'],
      ['.settings-item', 'minHeight paddingTop columnGap'],
      ['.settings-item-title', 'fontSize fontWeight'],
      ['.settings-item-description', 'fontSize marginTop'],
      ['.settings-title', 'fontSize fontWeight textTransform letterSpacing'],
    ];
    const common = [
      '40px / 22px / 11px',
      '6px / 14px / 11px / 600 / 8px',
      '5px / 8px',
      '32px / 6px / 28px / 6px / 10px / 11px / 8px',
      '6px / 12px / 11px / 8px',
      '2px / 14px / 10px / 0px',
      '44px / 10px / 12px',
      '13px / 600',
      '11px / 3px',
      '11px / 600 / uppercase / 0.5px',
    ];
    const wrong = [];
    for (const [theme, want] of Object.entries(themes)) {
      await page.getByRole('combobox', { name: 'Theme' }).selectOption(theme);
      await page.waitForSelector(`.settings-container.theme-${theme}`);
      await settled(page);
      const got = await read(colours);
      want.forEach((value, i) => {
        if (value !== null && got[i] !== value) wrong.push(`${theme} ${colours[i][0]}: ${got[i]}, not ${value}`);
      });
      const sized = await read(measures);
      common.forEach((value, i) => {
        if (sized[i] !== value) wrong.push(`${theme} ${measures[i][0]}: ${sized[i]}, not ${value}`);
      });
    }

    // Spacings: the first card of the Help tab sits the tab bar's 10 px below
    // it, and the licence title 8 px above its first entry.
    await page.getByRole('combobox', { name: 'Theme' }).selectOption('dark');
    await page.getByRole('tab', { name: 'Help' }).click();
    const below = (upper, lower) =>
      page.evaluate(([a, b]) => document.querySelector(b).getBoundingClientRect().top - document.querySelector(a).getBoundingClientRect().bottom, [upper, lower]);
    const helpGap = await below('.settings-tabs', '.settings-section');
    if (helpGap !== 10) wrong.push(`help: first card ${helpGap} px below the tab bar, not 10`);
    await page.getByRole('tab', { name: 'About' }).click();
    await page.click('.about-licenses-header');
    const licenceGap = await below('.about-license-title', '.about-license-entry');
    if (licenceGap !== 8) wrong.push(`licences: first entry ${licenceGap} px below the title, not 8`);
    const content = await read([['.about-licenses-content', 'rowGap paddingTop borderTopWidth'], ['.about-license-entry', 'columnGap paddingTop paddingLeft borderTopLeftRadius']]);
    if (content.join() !== '12px / 14px / 1px,10px / 10px / 12px / 8px') wrong.push(`licences: ${content}`);
    check(wrong.length === 0, wrong.join('\n'));
  }],

  ['looks right in the 700 x 760 window: each tab and each theme', async ({ open }) => {
    await mkdir(screenshotFolder, { recursive: true });
    const page = await settingsPage(open, {
      configuration: defaultConfiguration({ toolbar_items: { tool_eraser: { enabled: false, shortcut: '0' } } }),
    });
    await waitForTabs(page);
    await page.evaluate(() => document.fonts.ready);
    check(await page.evaluate(() => document.fonts.check('600 13px Inter')), 'Inter is not loaded');
    const measures = await page.evaluate(() => {
      const style = (sel) => getComputedStyle(document.querySelector(sel));
      const tabs = document.querySelector('.settings-tabs');
      const wrapper = document.querySelector('.settings-content-wrapper');
      const frame = document.querySelector('.settings-container').getBoundingClientRect();
      return {
        tabPadding: style('.settings-tab').padding,
        sidePadding: style('.settings-content-wrapper').paddingLeft,
        radius: style('.settings-container').borderTopLeftRadius,
        frame: [frame.width, frame.height],
        tabsFit: tabs.scrollWidth <= tabs.clientWidth,
        noSideScroll: wrapper.scrollWidth <= wrapper.clientWidth,
        body: getComputedStyle(document.body).backgroundColor,
      };
    });
    check(measures.tabPadding === '6px 12px' && measures.sidePadding === '20px', `narrow measures ${JSON.stringify(measures)}`);
    check(measures.radius === '12px' && measures.frame.join() === '700,760', `frame ${JSON.stringify(measures)}`);
    check(measures.tabsFit && measures.noSideScroll, `overflow ${JSON.stringify(measures)}`);
    check(measures.body === 'rgba(0, 0, 0, 0)', `body ${measures.body}`);

    const shot = (file) => page.screenshot({ path: join(screenshotFolder, file), omitBackground: true });
    for (const tab of ['Appearance', 'Whiteboard', 'Tools/Shortcuts', 'Help', 'About']) {
      await page.getByRole('tab', { name: tab }).click();
      if (tab === 'About') await page.click('.about-licenses-header');
      await settled(page);
      await shot(`dark-${tab.replace('/', '-').toLowerCase()}.png`);
      const sideScroll = await page.$eval('.settings-content-wrapper', (w) => w.scrollWidth > w.clientWidth);
      check(!sideScroll, `${tab} scrolls sideways`);
    }
    await page.getByRole('tab', { name: 'Tools/Shortcuts' }).click();
    await page.$eval('.settings-content-wrapper', (w) => w.scrollTo(0, w.scrollHeight));
    await settled(page);
    await shot('dark-tools-shortcuts-end.png');
    const switches = await page.$$eval('.toggle', (els) => els.map((e) => `${e.offsetWidth}x${e.offsetHeight}`));
    check(switches.length > 0 && switches.every((s) => s === '40x22'), `switch sizes ${switches}`);
    const eraser = page.locator('.toolbar-item.disabled .settings-item-title');
    check((await eraser.textContent()) === 'Eraser', 'disabled row');
    check(await eraser.evaluate((e) => getComputedStyle(e).textDecorationLine) === 'line-through', 'struck through');

    await page.getByRole('tab', { name: 'Appearance' }).click();
    for (const theme of ['light', 'brutalism', 'fluent-light', 'fluent-dark']) {
      await page.getByRole('combobox', { name: 'Theme' }).selectOption(theme);
      await page.waitForSelector(`.settings-container.theme-${theme}`);
      await settled(page);
      await shot(`${theme}-appearance.png`);
    }
    const fluentFont = await page.$eval('.settings-container', (e) => getComputedStyle(e).fontFamily);
    check(fluentFont.startsWith('"Segoe UI Variable"'), `fluent font ${fluentFont}`);
    await page.getByRole('tab', { name: 'Whiteboard' }).click();
    await page.getByRole('button', { name: 'Green Chalkboard' }).click();
    await page.waitForSelector('.settings-color-input', { state: 'detached' });
    await settled(page);
    await shot('fluent-dark-chalkboard.png');
  }],
];

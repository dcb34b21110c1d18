import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { HotkeyPill } from './HotkeyPill';
import { isValidShortcut, keyFromCode, keysFromEvent } from './keys';
import { FINISH_DELAY_MS, ShortcutRecorder, type ShortcutRecorderProps } from './ShortcutRecorder';

describe('key lists', () => {
  it.each([
    ['KeyA', 'A'],
    ['KeyZ', 'Z'],
    ['Digit0', '0'],
    ['Digit9', '9'],
    ['Space', 'Space'],
    ['Minus', '-'],
    ['Equal', '='],
    ['BracketLeft', '['],
    ['BracketRight', ']'],
    ['Semicolon', ';'],
    ['Quote', "'"],
    ['Backquote', '`'],
    ['Period', '.'],
    ['Slash', '/'],
    ['Comma', null],
    ['Backslash', null],
    ['F5', null],
    ['ArrowUp', null],
    ['Escape', null],
    ['Enter', null],
    ['Numpad1', null],
    ['KeyAB', null],
    ['constructor', null],
  ])('code %s gives %j', (code, token) => {
    expect(keyFromCode(code)).toBe(token);
  });

  const press = (code: string, mods: Partial<Record<'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey', boolean>> = {}) => ({
    code,
    metaKey: false,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });

  it.each([
    ['Control+Alt+Shift+K on Linux', press('KeyK', { ctrlKey: true, altKey: true, shiftKey: true }), false, ['Control', 'Alt', 'Shift', 'K']],
    ['the Meta key is not recorded on Linux', press('KeyK', { metaKey: true, ctrlKey: true }), false, ['Control', 'K']],
    ['Meta wins over Control on a Mac', press('KeyK', { metaKey: true, ctrlKey: true }), true, ['Meta', 'K']],
    ['Control alone on a Mac', press('KeyK', { ctrlKey: true }), true, ['Control', 'K']],
    ['a modifier with a key without token', press('F5', { ctrlKey: true }), false, ['Control']],
    ['a key without token alone', press('Escape'), false, []],
  ])('%s', (_, event, mac, keys) => {
    expect(keysFromEvent(event, mac)).toEqual(keys);
  });

  it.each([
    [['Control', 'K'], false, true],
    [['Shift', 'K'], false, true],
    [['K'], false, false],
    [['K'], true, true],
    [['Control'], false, false],
    [['Control'], true, false],
    [['Alt', 'Shift'], true, false],
    [[], true, false],
    [['Control', 'C'], false, false],
    [['Control', 'C'], true, false],
    [['Control', 'Shift', 'Z'], true, false],
    [['Control', 'W'], false, false],
    [['Meta', ','], false, false],
    [['Control', 'Alt', 'C'], false, true],
  ])('%j (lone key allowed: %s) is valid: %s', (keys, lone, valid) => {
    expect(isValidShortcut(keys, lone)).toBe(valid);
  });
});

describe('ShortcutRecorder', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  function setup(props: Partial<ShortcutRecorderProps> = {}) {
    const onCheck = vi.fn(async () => true as unknown);
    const onChange = vi.fn();
    const all: ShortcutRecorderProps = { accelerator: 'Control+B', onCheck, onChange, ...props };
    const view = render(<ShortcutRecorder {...all} />);
    const block = () => view.container.querySelector('.record-block') as HTMLElement;
    const root = () => view.container.querySelector('.shortcut-recorder') as HTMLElement;
    const status = () => view.container.querySelector('.record-block-status')!.textContent;
    return { ...view, onCheck: (props.onCheck as typeof onCheck) ?? onCheck, onChange, block, root, status, props: all };
  }

  const down = (code: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(document.activeElement ?? document.body, { code, ...init });
  const up = (code: string, init: KeyboardEventInit = {}) => fireEvent.keyUp(document.activeElement ?? document.body, { code, ...init });
  const settle = async (ms = FINISH_DELAY_MS) => {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms);
    });
  };

  it('shows the accelerator as key caps, or the idle label for none', () => {
    const { container, rerender, props } = setup({ accelerator: 'CmdOrCtrl+Shift+D' });
    expect([...container.querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Ctrl', 'Shift', 'D']);
    for (const none of ['[NULL]', '']) {
      rerender(<ShortcutRecorder {...props} accelerator={none} labels={{ idle: 'Nothing yet' }} />);
      expect(container.querySelector('.placeholder')!.textContent).toBe('Nothing yet');
      expect(container.querySelector('.key')).toBeNull();
    }
  });

  it('records Control+K once the keys are let go, and gives nothing to other handlers meanwhile', async () => {
    const other = vi.fn();
    document.addEventListener('keydown', other);
    const r = setup();
    fireEvent.click(r.block());
    expect(r.root().className).toContain('shortcut-recorder--recording');
    expect(document.activeElement?.className).toBe('shortcut-input');
    expect(r.status()).toBe('Press the desired keys');
    expect(r.container.querySelector('.placeholder')!.textContent).toBe('Recording...');

    down('ControlLeft', { key: 'Control', ctrlKey: true });
    const keyK = down('KeyK', { key: 'k', ctrlKey: true });
    expect(keyK).toBe(false);
    expect(other).not.toHaveBeenCalled();
    expect([...r.container.querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Ctrl', 'K']);
    up('KeyK', { ctrlKey: true });
    await settle(FINISH_DELAY_MS - 50);
    up('ControlLeft');
    await settle(FINISH_DELAY_MS - 1);
    expect(r.onCheck).not.toHaveBeenCalled();
    await settle(1);
    expect(r.onCheck).toHaveBeenCalledWith('Control+K');
    expect(r.onChange).toHaveBeenCalledWith('Control+K');
    expect(r.root().className).toBe('shortcut-recorder');
    expect(r.container.querySelector('.shortcut-input')).toBeNull();
    document.removeEventListener('keydown', other);
  });

  it('starts over when a further key comes within the delay; auto-repeat does not', async () => {
    const r = setup();
    fireEvent.click(r.block());
    down('KeyK', { ctrlKey: true });
    up('KeyK', { ctrlKey: true });
    await settle(100);
    down('KeyL', { ctrlKey: true });
    down('KeyL', { ctrlKey: true, repeat: true });
    down('Quote', { key: 'Dead', ctrlKey: true });
    await settle(300);
    expect(r.onCheck).not.toHaveBeenCalled();
    up('KeyL', { ctrlKey: true });
    await settle();
    expect(r.onCheck.mock.calls).toEqual([['Control+L']]);
  });

  it('finishes with the combination held before a modifier was let go, whatever the auto-repeat says', async () => {
    const r = setup();
    fireEvent.click(r.block());
    down('ControlLeft', { key: 'Control', ctrlKey: true });
    down('KeyK', { key: 'k', ctrlKey: true });
    up('ControlLeft', { key: 'Control' });
    // K is still held: its repeats come without Control now.
    for (let i = 0; i < 3; i++) down('KeyK', { key: 'k', repeat: true });
    up('KeyK', { key: 'k' });
    await settle();
    expect(r.onCheck.mock.calls).toEqual([['Control+K']]);
    expect(r.onChange).toHaveBeenCalledWith('Control+K');
  });

  it('a recording started right after another is not ended by the blur of the input that went away', async () => {
    // As in the browser: removing the focused input blurs it, inside React's commit.
    const removeChild = Node.prototype.removeChild;
    const spy = vi.spyOn(Node.prototype, 'removeChild').mockImplementation(function (this: Node, child) {
      if (child === document.activeElement) child.dispatchEvent(new FocusEvent('blur'));
      return removeChild.call(this, child) as typeof child;
    });
    try {
      const r = setup();
      fireEvent.click(r.block());
      down('KeyJ', { altKey: true });
      up('KeyJ');
      await settle();
      expect(r.onChange).toHaveBeenCalledWith('Alt+J');
      expect(r.container.querySelector('.shortcut-input')).toBeNull();
      await settle(50);
      fireEvent.click(r.block());
      // Nothing pressed yet, and longer than the delay since the blur.
      await settle(400);
      expect(r.root().className).toBe('shortcut-recorder shortcut-recorder--recording');
      expect(r.status()).toBe('Press the desired keys');
      down('KeyL', { shiftKey: true });
      up('KeyL', { shiftKey: true });
      await settle();
      expect(r.onChange).toHaveBeenLastCalledWith('Shift+L');
    } finally {
      spy.mockRestore();
    }
  });

  // What the overlay and the global shortcut match is the character, so that
  // is what is recorded; the position only where the key gives no character
  // a shortcut can hold. Reserved combinations are those the user pressed.
  it.each<[string, string, KeyboardEventInit, string | null]>([
    ['us: Ctrl+Alt+Y', 'KeyY', { key: 'y', ctrlKey: true, altKey: true }, 'Control+Alt+Y'],
    ['de: Ctrl+Alt+Y, Y where us has Z', 'KeyZ', { key: 'y', ctrlKey: true, altKey: true }, 'Control+Alt+Y'],
    ['de: Ctrl+Y is no undo', 'KeyZ', { key: 'y', ctrlKey: true }, 'Control+Y'],
    ['de: Ctrl+Z, Z where us has Y, is undo', 'KeyY', { key: 'z', ctrlKey: true }, null],
    ['fr: Ctrl+Alt+A, A where us has Q', 'KeyQ', { key: 'a', ctrlKey: true, altKey: true }, 'Control+Alt+A'],
    ['fr: Ctrl+Alt with the comma, where us has M', 'KeyM', { key: ',', ctrlKey: true, altKey: true }, 'Control+Alt+,'],
    ['fr: Ctrl+W, W where us has Z, is close', 'KeyZ', { key: 'w', ctrlKey: true }, null],
    ['fr: the 1 key gives "&"', 'Digit1', { key: '&', ctrlKey: true, altKey: true }, 'Control+Alt+1'],
    ['fr: Shift makes a digit of it', 'Digit1', { key: '1', ctrlKey: true, shiftKey: true }, 'Control+Shift+1'],
    ['us: Shift makes "!" of the 1 key', 'Digit1', { key: '!', ctrlKey: true, shiftKey: true }, 'Control+Shift+1'],
    ['ru: a Cyrillic letter is its position', 'KeyZ', { key: 'я', ctrlKey: true, altKey: true }, 'Control+Alt+Z'],
    ['de: "ü", whose position names another key there', 'BracketLeft', { key: 'ü', ctrlKey: true, altKey: true }, null],
  ])('%s', async (_, code, init, recorded) => {
    const r = setup();
    fireEvent.click(r.block());
    down(code, init);
    up(code, { key: init.key });
    await settle();
    if (recorded === null) {
      expect(r.onCheck).not.toHaveBeenCalled();
      expect(r.status()).toBe('Shortcut unavailable');
    } else {
      expect(r.onCheck).toHaveBeenCalledWith(recorded);
      expect(r.onChange).toHaveBeenCalledWith(recorded);
    }
  });

  it.each([
    ['Control+C', 'KeyC', { ctrlKey: true }, false],
    ['Control+Shift+Z', 'KeyZ', { ctrlKey: true, shiftKey: true }, false],
    ['Control+W', 'KeyW', { ctrlKey: true }, true],
    ['a lone K', 'KeyK', {}, false],
    ['Control alone', 'ControlLeft', { ctrlKey: true }, false],
    ['Control with F5', 'F5', { ctrlKey: true }, true],
  ])('refuses %s without asking', async (_, code, mods, compact) => {
    const r = setup({ compact });
    fireEvent.click(r.block());
    down(code, mods);
    up(code);
    await settle();
    expect(r.onCheck).not.toHaveBeenCalled();
    expect(r.onChange).not.toHaveBeenCalled();
    expect(r.status()).toBe('Shortcut unavailable');
    expect(r.root().className).toBe('shortcut-recorder shortcut-recorder--error');
  });

  it('accepts a lone key in a compact recorder', async () => {
    const r = setup({ compact: true });
    fireEvent.click(r.block());
    down('Digit7');
    up('Digit7');
    await settle();
    expect(r.onChange).toHaveBeenCalledWith('7');
  });

  it('ends silently on Escape, and after a blur with nothing pressed', async () => {
    const r = setup();
    fireEvent.click(r.block());
    down('Escape', { key: 'Escape' });
    up('Escape');
    await settle();
    expect(r.root().className).toBe('shortcut-recorder');
    expect(r.status()).toBe('');
    fireEvent.click(r.block());
    fireEvent.blur(document.activeElement!);
    await settle();
    expect(r.root().className).toBe('shortcut-recorder');
    expect(r.onCheck).not.toHaveBeenCalled();
  });

  it('shows the refusal of the check in the language of that moment, and clears it on the next start', async () => {
    const onCheck = vi.fn(async () => false as unknown);
    const r = setup({ onCheck, labels: { unavailable: 'Indisponible' } });
    fireEvent.click(r.block());
    r.rerender(<ShortcutRecorder {...r.props} onCheck={onCheck} labels={{ unavailable: 'Atalho indisponível' }} />);
    down('KeyK', { ctrlKey: true });
    up('KeyK');
    await settle();
    expect(onCheck).toHaveBeenCalledWith('Control+K');
    expect(r.onChange).not.toHaveBeenCalled();
    expect(r.status()).toBe('Atalho indisponível');
    expect(r.container.querySelectorAll('.key')).toHaveLength(2);
    fireEvent.click(r.block());
    expect(r.status()).toBe('Press the desired keys');
  });

  it('stays recording when the check fails, and tries again on the next key up', async () => {
    const onCheck = vi.fn<(text: string) => Promise<unknown>>().mockRejectedValueOnce('not available yet').mockResolvedValue(true);
    const r = setup({ onCheck });
    fireEvent.click(r.block());
    down('KeyK', { altKey: true });
    up('KeyK');
    await settle();
    expect(r.root().className).toContain('shortcut-recorder--recording');
    expect([...r.container.querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Alt', 'K']);
    expect(r.onChange).not.toHaveBeenCalled();
    up('AltLeft');
    await settle();
    expect(onCheck).toHaveBeenCalledTimes(2);
    expect(r.onChange).toHaveBeenCalledWith('Alt+K');
  });

  it('leaves the document alone once recording has ended', async () => {
    const r = setup();
    fireEvent.click(r.block());
    down('KeyK', { ctrlKey: true });
    up('KeyK');
    await settle();
    expect(down('KeyJ', { ctrlKey: true })).toBe(true);
  });
});

describe('HotkeyPill', () => {
  afterEach(() => {
    cleanup();
    delete window.electronAPI;
  });

  it('draws the modifier symbols on a Mac and writes every other key', () => {
    window.electronAPI = { isMac: true } as unknown as typeof window.electronAPI;
    const { container } = render(<HotkeyPill keys={['CmdOrCtrl', 'Shift', 'D', 'constructor']} />);
    const caps = [...container.querySelectorAll('.hotkey-pill > .key')];
    expect(caps.map((cap) => cap.querySelector('svg')?.getAttribute('aria-label') ?? cap.textContent)).toEqual(['⌘', '⇧', 'D', 'constructor']);
  });
});

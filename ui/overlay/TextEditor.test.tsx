import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { TextEditorContainer } from './figures';
import { MAX_PASTE_LENGTH, TextEditor } from './TextEditor';

const editorState = (extra: Partial<TextEditorContainer> = {}): TextEditorContainer => ({
  isActive: true, startAt: [30, 40], colorIndex: 2, widthIndex: 1, rainbowColorDeg: 0, rainbowSpeed: 1, text: '', scale: 1,
  fontFamily: 'Excalifont', fontSize: 42, bold: false, italic: false, underline: false, strikethrough: false, ...extra,
});

afterEach(cleanup);

describe('TextEditor', () => {
  it('opens on an existing text with all of it selected, and blurs into the commit with what was typed', () => {
    const commit = vi.fn();
    const { container } = render(<TextEditor textEditorContainer={editorState({ text: 'Hello' })} handleTextEditorBlur={commit} />);
    const element = container.querySelector('#contentEditable') as HTMLElement;
    expect(element.textContent).toBe('Hello');
    expect(document.activeElement).toBe(element);
    expect(window.getSelection()?.toString()).toBe('Hello');
    element.textContent = 'Bye';
    fireEvent.keyDown(element, { key: 'Escape' });
    expect(commit).toHaveBeenCalledWith('Bye');
  });

  it('a later change of its state (a new font size) keeps what was typed', () => {
    const { container, rerender } = render(<TextEditor textEditorContainer={editorState({ text: 'Hello' })} handleTextEditorBlur={vi.fn()} />);
    const element = container.querySelector('#contentEditable') as HTMLElement;
    element.textContent = 'Hello there';
    rerender(<TextEditor textEditorContainer={editorState({ text: 'Hello', fontSize: 43 })} handleTextEditorBlur={vi.fn()} />);
    expect(element.style.fontSize).toBe('43px');
    expect(element.textContent).toBe('Hello there');
  });

  describe('a rainbow editor fits its gradient to its height', () => {
    const rainbow = (extra: Partial<TextEditorContainer> = {}) => editorState({ colorIndex: 0, rainbowColorDeg: 30, ...extra });
    const setHeight = (element: HTMLElement, px: number) =>
      Object.defineProperty(element, 'offsetHeight', { configurable: true, value: px });
    // What the editor shows at its current height, as a key would leave it.
    const lookAfterInput = (element: HTMLElement) => {
      const saved = element.style.background;
      fireEvent.input(element);
      const look = element.style.background;
      element.style.background = saved;
      return look;
    };

    it('when a state change (a Shift-wheel font-size step) makes it taller, keeping what was typed', () => {
      const { container, rerender } = render(<TextEditor textEditorContainer={rainbow()} handleTextEditorBlur={vi.fn()} />);
      const element = container.querySelector('#contentEditable') as HTMLElement;
      setHeight(element, 53);
      element.textContent = 'typed';
      fireEvent.input(element);
      const before = element.style.background;
      setHeight(element, 200);
      rerender(<TextEditor textEditorContainer={rainbow({ fontSize: 160 })} handleTextEditorBlur={vi.fn()} />);
      expect(element.textContent).toBe('typed');
      expect(element.style.background).not.toBe(before);
      expect(element.style.background).toBe(lookAfterInput(element));
    });

    it('when it grows on its own (its face arrives late)', () => {
      const observed: Array<() => void> = [];
      vi.stubGlobal('ResizeObserver', class {
        constructor(callback: () => void) {
          observed.push(callback);
        }
        observe() {}
        disconnect() {}
      });
      try {
        const { container } = render(<TextEditor textEditorContainer={rainbow({ text: 'Hello' })} handleTextEditorBlur={vi.fn()} />);
        const element = container.querySelector('#contentEditable') as HTMLElement;
        const before = element.style.background;
        setHeight(element, 200);
        observed.forEach((callback) => callback());
        expect(element.style.background).not.toBe(before);
        expect(element.style.background).toBe(lookAfterInput(element));
      } finally {
        vi.unstubAllGlobals();
      }
    });
  });

  describe('a paste', () => {
    // What a paste offers, by type; the event as the engine would send it.
    const paste = (element: HTMLElement, offered: Record<string, string>) => {
      const event = new Event('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'clipboardData', { value: { getData: (type: string) => offered[type] ?? '' } });
      element.dispatchEvent(event);
      return event;
    };
    const a = 'a'.repeat(MAX_PASTE_LENGTH - 1);

    it.each<[string, Record<string, string>, string]>([
      ['plain text, line breaks and blanks as they are', { 'text/plain': ' two\n  lines ' }, ' two\n  lines '],
      ['the line breaks of other systems as its own', { 'text/plain': 'one\r\ntwo\rthree' }, 'one\ntwo\nthree'],
      ['formatted text as its plain text', { 'text/plain': 'bold', 'text/html': '<b>bold</b><img src="x">' }, 'bold'],
      ['formatting alone as nothing', { 'text/html': '<b>bold</b>' }, ''],
      ['a huge text cut to the bound', { 'text/plain': `${a}bc`.repeat(400) }, `${a}b`],
      ['a character across the bound left out whole', { 'text/plain': `${a}\u{1F600}` }, a],
    ])('takes %s', (_what, offered, taken) => {
      const { container } = render(<TextEditor textEditorContainer={editorState()} handleTextEditorBlur={vi.fn()} />);
      const element = container.querySelector('#contentEditable') as HTMLElement;
      const event = paste(element, offered);
      expect(event.defaultPrevented).toBe(true);
      expect(element.textContent).toBe(taken);
      expect(element.querySelector('*')).toBeNull();
    });

    it('holds a text dropped on it to the same bound', () => {
      const { container } = render(<TextEditor textEditorContainer={editorState({ text: 'Hi ' })} handleTextEditorBlur={vi.fn()} />);
      const element = container.querySelector('#contentEditable') as HTMLElement;
      window.getSelection()?.collapseToEnd();
      const event = new Event('drop', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'dataTransfer', { value: { getData: (type: string) => (type === 'text/plain' ? 'b'.repeat(3 * MAX_PASTE_LENGTH) : '<i>b</i>') } });
      element.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
      expect(element.textContent).toBe(`Hi ${'b'.repeat(MAX_PASTE_LENGTH)}`);
    });

    it('replaces the selection and goes on at the caret, the rainbow fitted to it', () => {
      const commit = vi.fn();
      const { container } = render(<TextEditor textEditorContainer={editorState({ text: 'Hello', colorIndex: 0 })} handleTextEditorBlur={commit} />);
      const element = container.querySelector('#contentEditable') as HTMLElement;
      Object.defineProperty(element, 'offsetHeight', { configurable: true, value: 100 });
      element.style.background = '';
      paste(element, { 'text/plain': 'Bye' });
      paste(element, { 'text/plain': ' now' });
      expect(element.style.background).toMatch(/^linear-gradient/);
      fireEvent.keyDown(element, { key: 'Escape' });
      expect(commit).toHaveBeenCalledWith('Bye now');
    });
  });

  it('gives up the focus, and so commits, when its state turns inactive', () => {
    const commit = vi.fn();
    const { rerender } = render(<TextEditor textEditorContainer={editorState()} handleTextEditorBlur={commit} />);
    act(() => rerender(<TextEditor textEditorContainer={editorState({ isActive: false })} handleTextEditorBlur={commit} />));
    expect(commit).toHaveBeenCalledWith('');
  });

  it('shows the style it will be drawn in', () => {
    const { container } = render(
      <TextEditor textEditorContainer={editorState({ bold: true, underline: true, strikethrough: true, scale: 2, fontSize: 0 })} handleTextEditorBlur={vi.fn()} />,
    );
    const style = (container.querySelector('#contentEditable') as HTMLElement).style;
    expect([style.top, style.left, style.fontSize, style.fontWeight, style.textDecoration, style.transform]).toEqual([
      '40px', '30px', '28px', 'bold', 'underline line-through', 'scale(2)',
    ]);
  });

  it('shows a vertical rainbow over its height from the first input on, and a one-colour text in its colour', () => {
    const { container } = render(<TextEditor textEditorContainer={editorState({ colorIndex: 0, rainbowColorDeg: 30 })} handleTextEditorBlur={vi.fn()} />);
    const element = container.querySelector('#contentEditable') as HTMLElement;
    Object.defineProperty(element, 'offsetHeight', { configurable: true, value: 100 });
    expect(element.style.background).toBe('');
    element.textContent = 'Hi';
    fireEvent.input(element);
    // 100 px at 0.03 degrees a pixel: three degrees, four stops (the page writes the hues as rgb)
    expect(element.style.background).toMatch(/^linear-gradient\(180deg, rgb\(224, 153, 82\)(, rgb\([^)]*\)){3}\)( text)?$/);
    expect(element.style.getPropertyValue('-webkit-text-fill-color')).toBe('transparent');
    cleanup();
    render(<TextEditor textEditorContainer={editorState({ colorIndex: 2 })} handleTextEditorBlur={vi.fn()} />);
    const plain = document.querySelector('#contentEditable') as HTMLElement;
    fireEvent.input(plain);
    expect(plain.style.background).toBe('');
    expect(plain.style.color).toBe('rgb(255, 41, 86)');
  });
});

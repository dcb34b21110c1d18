// The submenus in a page with fake timers: when they open and close, what
// their controls change, and how they follow the selection.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Figure } from '../../figures';
import { Toolbar } from '../Toolbar';
import { callOrder, toolbarTestProps } from '../testing/props';
import type { ToolbarProps } from '../types';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete (window as { electronAPI?: unknown }).electronAPI;
});

const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

function mount(patch: Partial<ToolbarProps> = {}) {
  const props = toolbarTestProps(patch);
  const view = render(<Toolbar {...props} />);
  const root = view.container.querySelector('#toolbar') as HTMLElement;
  const $ = (s: string) => root.querySelector(s) as HTMLElement | null;
  const tool = (title: string) => [...root.querySelectorAll<HTMLElement>('.toolbar__tool')].find((b) => b.title.startsWith(title))!;
  const popover = () => $('.toolbar__submenu--popover');
  const rerender = (next: Partial<ToolbarProps>) => view.rerender(<Toolbar {...props} {...next} />);
  return { props, root, $, tool, popover, rerender };
}

const arrowFigure: Figure = { id: 7, type: 'arrow', colorIndex: 1, widthIndex: 1, points: [[0, 0], [50, 50]], rainbowColorDeg: 0, lineStyle: 'dashed', arrowSettings: { doubleHead: true, headType: 'circle' } };

describe('opening and closing', () => {
  it('opens after the pointer rests 150 ms on the item, and stays while it moves into the popover', () => {
    const { tool, popover } = mount();
    fireEvent.mouseEnter(tool('Arrow'));
    wait(100);
    fireEvent.mouseLeave(tool('Arrow'));
    wait(1000);
    expect(popover()).toBeNull();

    fireEvent.mouseEnter(tool('Arrow'));
    wait(150);
    expect(popover()!.className).toBe('toolbar__submenu toolbar__submenu--popover toolbar__submenu--arrow is-open');
    fireEvent.mouseLeave(tool('Arrow'));
    wait(200);
    fireEvent.mouseEnter(popover()!);
    wait(1000);
    expect(popover()!.classList).toContain('is-open');

    fireEvent.mouseLeave(popover()!);
    wait(249);
    expect(popover()!.classList).toContain('is-open');
    wait(1);
    expect(popover()!.classList).toContain('is-closing');
    wait(260);
    expect(popover()).toBeNull();
  });

  it('opens and closes on a right-click, without a context menu', () => {
    const { tool, popover } = mount();
    const first = fireEvent.contextMenu(tool('Rectangle'));
    expect(first).toBe(false);
    expect(popover()!.classList).toContain('toolbar__submenu--shape');
    fireEvent.contextMenu(tool('Rectangle'));
    expect(popover()!.classList).toContain('is-closing');
    // a different anchor of the same popover opens it there instead
    fireEvent.contextMenu(tool('Circle'));
    expect(popover()!.classList).toContain('is-open');
  });

  it('keeps one popover at a time and closes all on a tool change from the toolbar', () => {
    const { tool, root, popover, props } = mount();
    fireEvent.contextMenu(tool('Line'));
    fireEvent.contextMenu(tool('Text'));
    expect([...root.querySelectorAll('.toolbar__submenu--popover.is-open')].map((e) => e.className)).toEqual(['toolbar__submenu toolbar__submenu--popover toolbar__submenu--text is-open']);
    fireEvent.click(tool('Freehand'));
    expect(popover()!.classList).toContain('is-open');
    fireEvent.click(tool('Select'));
    expect(popover()!.classList).toContain('is-closing');
    expect(props.handleChangeTool).toHaveBeenLastCalledWith('select');
  });

  it('closes everything when drawing starts', () => {
    const { tool, popover, rerender } = mount();
    fireEvent.contextMenu(tool('Arrow'));
    rerender({ isDrawing: true });
    expect(popover()!.classList).toContain('is-closing');
  });

  it('opens from the rainbow swatch', () => {
    const { $, popover } = mount();
    fireEvent.contextMenu($('.toolbar__color-picker--rainbow')!);
    expect(popover()!.classList).toContain('toolbar__submenu--rainbow');
  });
});

describe('controls', () => {
  it('changes an arrow selected with another tool before switching to the arrow tool', () => {
    const { tool, popover, props } = mount({ activeTool: 'select' });
    fireEvent.contextMenu(tool('Arrow'));
    fireEvent.click(popover()!.querySelector('[title="Triangle"]')!);
    expect(props.handleChangeArrowSettings).toHaveBeenCalledWith({ doubleHead: false, headType: 'triangle' });
    expect(props.handleChangeTool).toHaveBeenCalledWith('arrow');
    expect(callOrder(props, 'handleChangeArrowSettings', 'handleChangeTool')).toEqual(['handleChangeArrowSettings', 'handleChangeTool']);
    expect(popover()!.classList).toContain('is-open');
  });

  it('leaves the tool alone when it already fits', () => {
    const { tool, popover, props } = mount({ activeTool: 'arrow' });
    fireEvent.contextMenu(tool('Arrow'));
    fireEvent.click(popover()!.querySelector('[title="Double Arrow"]')!);
    fireEvent.click(popover()!.querySelector('[title="Dotted"]')!);
    expect(props.handleChangeArrowSettings).toHaveBeenCalledWith({ doubleHead: true, headType: 'arrow' });
    expect(props.handleChangeLineStyle).toHaveBeenCalledWith('dotted');
    expect(props.handleChangeTool).not.toHaveBeenCalled();
  });

  it('switches the shape tool by the item the popover opened from', () => {
    const { tool, popover, props } = mount({ activeTool: 'pen' });
    fireEvent.contextMenu(tool('Circle'));
    fireEvent.click(popover()!.querySelector('[title="Fill"]')!);
    expect(props.handleChangeShapeSettings).toHaveBeenCalledWith({ hasFill: true, fillOpacity: 50 });
    expect(props.handleChangeTool).toHaveBeenLastCalledWith('oval');
  });

  it('stores a fill opacity of 0 and disables the slider without a fill', () => {
    const { tool, popover, props, rerender } = mount({ activeTool: 'rectangle', shapeSettings: { hasFill: false, fillOpacity: 50 } });
    fireEvent.contextMenu(tool('Rectangle'));
    const slider = () => popover()!.querySelector('.toolbar__submenu-slider') as HTMLInputElement;
    expect(slider().disabled).toBe(true);
    expect(slider().classList).toContain('disabled');
    rerender({ shapeSettings: { hasFill: true, fillOpacity: 50 } });
    fireEvent.change(slider(), { target: { value: '0' } });
    expect(props.handleChangeShapeSettings).toHaveBeenCalledWith({ hasFill: true, fillOpacity: 0 });
    rerender({ shapeSettings: { hasFill: true, fillOpacity: 0 } });
    expect(popover()!.querySelector('.toolbar__submenu-label')!.textContent).toBe('0%');
    expect(slider().disabled).toBe(false);
  });

  it('makes the rainbow the colour when its speed changes', () => {
    const { $, popover, props } = mount({ activeColorIndex: 1 });
    fireEvent.contextMenu($('.toolbar__color-picker--rainbow')!);
    const slider = popover()!.querySelector('.toolbar__submenu-slider') as HTMLInputElement;
    expect([slider.min, slider.max, slider.step, slider.value]).toEqual(['0.25', '16', '0.25', '1']);
    expect(popover()!.querySelector('[title="Normal"]')!.classList).toContain('active');
    fireEvent.change(slider, { target: { value: '4.25' } });
    expect(props.handleChangeColor).toHaveBeenCalledWith(0);
    expect(props.handleChangeRainbowSettings).toHaveBeenCalledWith({ speed: 4.25 });
    expect(props.handleChangeTool).not.toHaveBeenCalled();
  });

  it('keeps the keys typed into its fields from the overlay', () => {
    const { tool, popover } = mount({ activeTool: 'text' });
    fireEvent.contextMenu(tool('Text'));
    const overlayKeys = vi.fn();
    window.addEventListener('keydown', overlayKeys);
    for (const field of popover()!.querySelectorAll('input')) fireEvent.keyDown(field, { key: '4' });
    fireEvent.keyDown(popover()!.querySelector('[title="Bold"]')!, { key: '4' });
    window.removeEventListener('keydown', overlayKeys);
    expect(overlayKeys).toHaveBeenCalledTimes(1);
  });

  it('gives the keys back to the overlay when a press lands outside the toolbar', () => {
    const { tool, popover } = mount({ activeTool: 'select' });
    fireEvent.contextMenu(tool('Text'));
    const size = popover()!.querySelector('.toolbar__font-size') as HTMLInputElement;
    act(() => size.focus());
    fireEvent.focus(size);
    const overlayKeys = vi.fn();
    window.addEventListener('keydown', overlayKeys);
    // A press on the canvas, which does not move the focus itself.
    fireEvent.mouseDown(document.body);
    fireEvent.keyDown(document.activeElement!, { key: '2' });
    window.removeEventListener('keydown', overlayKeys);
    expect(document.activeElement).not.toBe(size);
    expect(overlayKeys).toHaveBeenCalledTimes(1);
    // and the popover closes as one the pointer has left
    wait(250);
    expect(popover()!.classList).toContain('is-closing');
  });

  it('sets the text style and size, passing only whole sizes within bounds', () => {
    const { tool, popover, props } = mount({ activeTool: 'text' });
    fireEvent.contextMenu(tool('Text'));
    fireEvent.click(popover()!.querySelector('[title="Italic"]')!);
    expect(props.handleChangeTextSettings).toHaveBeenLastCalledWith({ fontFamily: 'Excalifont', fontSize: 42, bold: false, italic: true, underline: false, strikethrough: false });
    const size = popover()!.querySelector('.toolbar__font-size') as HTMLInputElement;
    expect(size.value).toBe('42');
    fireEvent.change(size, { target: { value: '1' } });
    fireEvent.change(size, { target: { value: '' } });
    expect(props.handleChangeTextSettings).toHaveBeenCalledTimes(1);
    fireEvent.change(size, { target: { value: '14' } });
    expect(props.handleChangeTextSettings).toHaveBeenLastCalledWith(expect.objectContaining({ fontSize: 14, italic: false }));
  });
});

describe('fonts', () => {
  const names = ['DejaVu Sans', 'DejaVu Sans Mono', 'Liberation Mono', 'Noto Serif', ...Array.from({ length: 150 }, (_, i) => `Mono Family ${i}`)];

  it('asks once, lists the matches of a search and closes the list on a press outside', async () => {
    const getSystemFonts = vi.fn().mockResolvedValue(names);
    (window as { electronAPI?: unknown }).electronAPI = { getSystemFonts };
    const { tool, popover, props, $ } = mount({ activeTool: 'text' });
    fireEvent.contextMenu(tool('Text'));
    await act(async () => undefined);
    expect(getSystemFonts).toHaveBeenCalledTimes(1);

    const field = popover()!.querySelector('.toolbar__font-search') as HTMLInputElement;
    expect(field.value).toBe('Excalifont');
    expect(field.placeholder).toBe('Search font...');
    fireEvent.focus(field);
    expect(field.value).toBe('');
    fireEvent.change(field, { target: { value: 'mONO' } });
    const listed = [...popover()!.querySelectorAll('.toolbar__font-option')].map((o) => o.textContent);
    expect(listed).toHaveLength(100);
    expect(listed.slice(0, 3)).toEqual(['DejaVu Sans Mono', 'Liberation Mono', 'Mono Family 0']);

    // with the list open, leaving the popover does not close it
    fireEvent.mouseLeave(popover()!);
    wait(1000);
    expect(popover()!.classList).toContain('is-open');
    fireEvent.mouseDown(document.body);
    expect(popover()!.querySelector('.toolbar__font-dropdown')).toBeNull();
    fireEvent.blur(field);
    fireEvent.mouseLeave(popover()!);
    wait(250);
    expect(popover()!.classList).toContain('is-closing');

    wait(300);
    fireEvent.contextMenu(tool('Text'));
    await act(async () => undefined);
    expect(getSystemFonts).toHaveBeenCalledTimes(1);
    fireEvent.click(popover()!.querySelector('.toolbar__font-dropdown-toggle')!);
    fireEvent.click([...popover()!.querySelectorAll('.toolbar__font-option')].find((o) => o.textContent === 'Noto Serif')!);
    expect(props.handleChangeTextSettings).toHaveBeenLastCalledWith(expect.objectContaining({ fontFamily: 'Noto Serif' }));
    expect($('.toolbar__font-dropdown')).toBeNull();
  });

  it('keeps the built-in list on a failure and asks again next time', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const getSystemFonts = vi.fn().mockRejectedValueOnce('no fontconfig').mockResolvedValue(['Ubuntu']);
    (window as { electronAPI?: unknown }).electronAPI = { getSystemFonts };
    const { tool, popover } = mount({ activeTool: 'text' });
    fireEvent.contextMenu(tool('Text'));
    await act(async () => undefined);
    expect(error).toHaveBeenCalledWith('Failed to fetch system fonts:', 'no fontconfig');
    fireEvent.click(popover()!.querySelector('.toolbar__font-dropdown-toggle')!);
    expect([...popover()!.querySelectorAll('.toolbar__font-option')].map((o) => o.textContent)).toEqual(['Excalifont', 'Arial', 'Times New Roman', 'Courier New', 'Georgia']);
    fireEvent.contextMenu(tool('Text'));
    wait(300);
    fireEvent.contextMenu(tool('Text'));
    await act(async () => undefined);
    expect(getSystemFonts).toHaveBeenCalledTimes(2);
    fireEvent.click(popover()!.querySelector('.toolbar__font-dropdown-toggle')!);
    expect([...popover()!.querySelectorAll('.toolbar__font-option')].map((o) => o.textContent)).toEqual(['Excalifont', 'Ubuntu']);
    error.mockRestore();
  });
});

describe('selection', () => {
  it('copies the style of a new selection and opens its submenu', () => {
    const { popover, props, rerender } = mount({ activeTool: 'select' });
    rerender({ activeFigure: arrowFigure });
    expect(props.handleChangeArrowSettings).toHaveBeenCalledWith({ doubleHead: true, headType: 'circle' });
    expect(props.handleChangeLineStyle).toHaveBeenCalledWith('dashed');
    expect(props.handleChangeTool).not.toHaveBeenCalled();
    expect(popover()!.classList).toContain('toolbar__submenu--arrow');

    // the same figure changed by the submenu is no new selection
    rerender({ activeFigure: { ...arrowFigure, lineStyle: 'solid' } });
    expect(props.handleChangeLineStyle).toHaveBeenCalledTimes(1);

    const text: Figure = { id: 8, type: 'text', colorIndex: 1, widthIndex: 1, points: [[0, 0]], rainbowColorDeg: 0, text: 'Hi', fontFamily: 'Georgia', fontSize: 20, bold: true };
    rerender({ activeFigure: text, isTextSelected: true });
    expect(props.handleChangeTextSettings).toHaveBeenCalledWith({ fontFamily: 'Georgia', fontSize: 20, bold: true });
    expect(popover()!.classList).toContain('toolbar__submenu--text');

    const pen: Figure = { id: 9, type: 'pen', colorIndex: 1, widthIndex: 1, points: [[0, 0]], rainbowColorDeg: 0 };
    rerender({ activeFigure: pen, isTextSelected: false });
    expect(popover()!.classList).toContain('is-closing');
  });
});

describe('stroke submenu', () => {
  it('opens from the compact button of the vertical bar and closes when the layout leaves it', () => {
    const { $, rerender, props } = mount({ orientation: 'vertical', activeTool: 'text' });
    fireEvent.contextMenu([...document.querySelectorAll<HTMLElement>('.toolbar__tool')].find((b) => b.title === 'Arrow')!);
    fireEvent.click($('.toolbar__stroke-compact')!);
    expect($('.toolbar__submenu--popover')!.classList).toContain('is-closing');
    const stroke = $('.toolbar__submenu--stroke')!;
    expect(stroke.classList).toContain('is-open');
    expect($('.toolbar__stroke-compact-item')!.classList).toContain('active');
    expect(stroke.title).toBe('Strokes (8px)');
    fireEvent.change(stroke.querySelector('input')!, { target: { value: '30' } });
    expect(callOrder(props, 'handleChangeTool', 'handleChangeCustomWidth')).toEqual(['handleChangeTool', 'handleChangeCustomWidth']);
    expect(stroke.classList).toContain('is-closing');

    fireEvent.click($('.toolbar__stroke-compact')!);
    expect($('.toolbar__submenu--stroke')!.classList).toContain('is-open');
    rerender({ orientation: 'wheel' });
    expect($('.toolbar__submenu--stroke')!.classList).toContain('is-closing');
  });

  it('opens from the wheel pill and closes when the wheel folds', () => {
    const { $ } = mount({ orientation: 'wheel' });
    fireEvent.click($('.toolbar__wheel-stroke-btn')!);
    expect($('.toolbar__submenu--stroke')!.classList).toContain('is-open');
    fireEvent.click($('.toolbar__wheel-collapse-btn')!);
    expect($('.toolbar__submenu--stroke')!.classList).toContain('is-closing');
    wait(260);
    expect($('.toolbar__submenu--stroke')).toBeNull();
  });
});

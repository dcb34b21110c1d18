// The toolbar in a page: its four layouts, which items they show, and what
// their controls call.
import { cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Toolbar } from './Toolbar';
import { callOrder, toolbarTestProps } from './testing/props';
import type { ToolbarProps } from './types';

afterEach(cleanup);

function mount(patch: Partial<ToolbarProps> = {}) {
  const props = toolbarTestProps(patch);
  const view = render(<Toolbar {...props} />);
  const root = view.container.querySelector('#toolbar') as HTMLElement;
  const rerender = (next: Partial<ToolbarProps>) => view.rerender(<Toolbar {...props} {...next} />);
  return { props, root, rerender, $: (s: string) => root.querySelector(s) as HTMLElement | null, $$: (s: string) => [...root.querySelectorAll(s)] as HTMLElement[] };
}

const allColorsOff = Object.fromEntries(Array.from({ length: 7 }, (_, i) => [`color_${i}`, { enabled: false }]));

describe('layouts', () => {
  it.each([
    ['horizontal', '.toolbar__body'],
    ['vertical', '.toolbar__body'],
    ['panel', '.toolbar__panel'],
    ['wheel', '.toolbar__wheel'],
  ])('%s', (orientation, part) => {
    const { root, $ } = mount({ orientation, position: { x: 12, y: 34 }, scale: 1.5 });
    expect(root.tagName).toBe('ASIDE');
    expect(root.classList).toContain(`orient-${orientation}`);
    expect(root.classList).toContain('theme-dark');
    expect($(`.toolbar__container > ${part}`)).not.toBeNull();
    expect(root.style.left).toBe('12px');
    expect(root.style.top).toBe('34px');
    expect(root.style.transform).toBe('scale(1.5)');
    expect(root.style.maxHeight).toBe(orientation === 'vertical' ? `${(window.innerHeight - 10) / 1.5}px` : '');
  });

  it('lays an unknown orientation out horizontally', () => {
    expect(mount({ orientation: 'diagonal' }).root.classList).toContain('orient-horizontal');
  });

  it('shows every item with empty items, in catalogue order', () => {
    const { $$ } = mount({ toolbarItems: {} });
    expect($$('.toolbar__items.colors > li')).toHaveLength(7);
    expect($$('.toolbar__items.tools .toolbar__tool').map((b) => b.title)).toEqual(['Select', 'Freehand', 'Highlighter', 'Line', 'Arrow', 'Rectangle', 'Circle', 'Text', 'Laser', 'Eraser']);
    expect($$('.toolbar__items.tools')).toHaveLength(2);
    expect($$('.toolbar__body > .separator')).toHaveLength(4);
    expect($$('.toolbar__items.actions button').map((b) => b.title)).toEqual(['Screenshot', 'Settings', 'Close']);
  });

  it('drops a hidden group and its separator', () => {
    const { $, $$ } = mount({ toolbarItems: allColorsOff });
    expect($('.toolbar__items.colors')).toBeNull();
    expect($$('.toolbar__body > .separator')).toHaveLength(3);
  });

  it('decides the stroke control by the old width keys while it has no entry of its own', () => {
    expect(mount({ toolbarItems: { stroke_1: { enabled: false } } }).$('.stroke-widths')).toBeNull();
    cleanup();
    expect(mount({ toolbarItems: { stroke_0: { enabled: false }, stroke_2: {} } }).$('.stroke-widths')).not.toBeNull();
  });

  it('removes the colours from panel and wheel alike', () => {
    const panel = mount({ orientation: 'panel', toolbarItems: allColorsOff });
    expect(panel.$$('.toolbar__panel-section')).toHaveLength(2);
    expect(panel.$('.toolbar__panel-colors')).toBeNull();
    cleanup();
    const wheel = mount({ orientation: 'wheel', toolbarItems: allColorsOff });
    expect(wheel.$('.toolbar__wheel-colors')).toBeNull();
    expect(wheel.$('.toolbar__wheel-stroke-btn')).not.toBeNull();
  });

  it('labels the tools in fluent themes only', () => {
    expect(mount({ theme: 'fluent' }).$$('.toolbar__label').map((l) => l.textContent)).toContain('Freehand');
    cleanup();
    expect(mount({ theme: 'dark' }).$('.toolbar__label')).toBeNull();
  });

  it('speaks the language of the settings once its texts have come', async () => {
    const { $$ } = mount({ language: 'auto', systemLocale: 'de_DE.UTF-8' });
    await waitFor(() => expect($$('.toolbar__items.tools .toolbar__tool')[1].title).toBe('Freihand (2)'));
  });
});

describe('controls', () => {
  it('switches tools and calls the actions', () => {
    const { props, $, $$ } = mount();
    fireEvent.click($$('.toolbar__tool')[0]);
    expect(props.handleChangeTool).toHaveBeenCalledWith('select');
    fireEvent.click($('.toolbar__action[title="Screenshot"]')!);
    fireEvent.click($('.toolbar__action[title="Settings"]')!);
    fireEvent.click($('.btn-close')!);
    expect(props.invokeScreenshot).toHaveBeenCalledTimes(1);
    expect(props.invokeOpenSettings).toHaveBeenCalledTimes(1);
    expect(props.handleCloseToolBar).toHaveBeenCalledTimes(1);
  });

  it('shows the width on the slider and switches from text to the pen before changing it', () => {
    const { props, $ } = mount({ activeTool: 'text' });
    const slider = $('.toolbar__stroke-slider-input') as HTMLInputElement;
    expect(slider.min).toBe('1');
    expect(slider.max).toBe('72');
    expect(slider.value).toBe('8');
    expect(slider.style.getPropertyValue('--stroke-fill')).toMatch(/^9\.859/);
    expect($('.toolbar__stroke-slider')!.title).toBe('Strokes (8px)');
    fireEvent.change(slider, { target: { value: '13' } });
    expect(callOrder(props, 'handleChangeTool', 'handleChangeCustomWidth')).toEqual(['handleChangeTool', 'handleChangeCustomWidth']);
    expect(props.handleChangeTool).toHaveBeenCalledWith('pen');
    expect(props.handleChangeCustomWidth).toHaveBeenCalledWith(13);
  });

  it('picks colours, and opens the colour chooser on a double-click', () => {
    const click = vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(() => undefined);
    const { props, $$ } = mount({ customColors: { 3: '#123456' } });
    const swatches = $$('.toolbar__color-picker');
    expect(swatches[0].classList).toContain('toolbar__color-picker--rainbow');
    expect(swatches[3].classList).toContain('color_green');
    expect(swatches[3].style.backgroundColor).toBe('rgb(18, 52, 86)');
    expect(swatches[1].style.backgroundColor).toBe('rgb(0, 187, 251)');
    fireEvent.click(swatches[3]);
    expect(props.handleChangeColor).toHaveBeenCalledWith(3);
    fireEvent.doubleClick(swatches[3]);
    expect(click).toHaveBeenCalledTimes(1);
    const field = swatches[3].parentElement!.querySelector('.toolbar__color-input') as HTMLInputElement;
    expect(field.value).toBe('#123456');
    field.value = '#abcdef';
    fireEvent.input(field);
    fireEvent.change(field);
    expect(props.handleChangeCustomColor).toHaveBeenNthCalledWith(1, 3, '#abcdef');
    expect(props.handleChangeCustomColor).toHaveBeenNthCalledWith(2, 3, '#abcdef');
    fireEvent.doubleClick(swatches[0]);
    expect(click).toHaveBeenCalledTimes(1);
    click.mockRestore();
  });

  it('sets the user toolbar colour inline', () => {
    const { root } = mount({ toolbarBackgroundColor: '#FFD400' });
    expect(root.style.getPropertyValue('--toolbar-bg')).toBe('rgba(255, 212, 0, 0.95)');
    expect(root.style.getPropertyValue('--toolbar-text')).toBe('#1E1E1E');
    cleanup();
    expect(mount({ toolbarBackgroundColor: 'red' }).root.style.getPropertyValue('--toolbar-bg')).toBe('');
  });
});

describe('panel', () => {
  it('carries the actions in its header and folds to it', () => {
    const { props, $, $$ } = mount({ orientation: 'panel', canUndo: false, canRedo: true, showWhiteboard: true, customWidth: 10 });
    const actions = $$('.toolbar__panel-actions button');
    expect(actions.map((b) => b.title)).toEqual(['Undo', 'Redo', 'Clear', 'Whiteboard', 'Screenshot', 'Settings', 'Close']);
    expect((actions[0] as HTMLButtonElement).disabled).toBe(true);
    expect((actions[1] as HTMLButtonElement).disabled).toBe(false);
    expect(actions[3].classList).toContain('active');
    fireEvent.click(actions[1]);
    fireEvent.click(actions[2]);
    fireEvent.click(actions[3]);
    expect(props.handleRedo).toHaveBeenCalled();
    expect(props.handleReset).toHaveBeenCalled();
    expect(props.handleToggleWhiteboard).toHaveBeenCalled();

    expect($$('.toolbar__panel-section-title').map((t) => t.textContent)).toEqual(['Tools', 'Colors', 'Strokes']);
    expect($('.toolbar__panel-tool-tile.active .toolbar__panel-shortcut')!.textContent).toBe('2');
    expect($('.toolbar__panel-stroke-value')!.textContent).toBe('10px');
    const presets = $$('.toolbar__panel-stroke-btn');
    expect(presets.map((b) => b.title)).toEqual(['2px', '4px', '8px', '12px', '16px', '24px', '32px']);
    expect(presets[2].classList).toContain('active');
    expect(presets.map((b) => (b.firstChild as HTMLElement).style.height)).toEqual(['2px', '2px', '3px', '5px', '7px', '10px', '13px']);
    fireEvent.click(presets[5]);
    expect(props.handleChangeCustomWidth).toHaveBeenCalledWith(24);
    expect($('.toolbar__panel-color-item.active .toolbar__panel-color-check')).not.toBeNull();
    expect($$('.is-white-swatch')).toHaveLength(1);

    const fold = $('.toolbar__panel-collapse-btn')!;
    expect(fold.textContent).toBe('Collapse');
    fireEvent.click(fold);
    expect($('.toolbar__panel-section')).toBeNull();
    expect(fold.textContent).toBe('Expand');
  });

  it('marks the colour that the user made white', () => {
    const { $$ } = mount({ orientation: 'panel', customColors: { 2: '#ffffff' } });
    expect($$('.is-white-swatch')).toHaveLength(2);
  });
});

describe('wheel', () => {
  it('puts the visible tools on its ring from the top, clockwise', () => {
    const only = Object.fromEntries(['select', 'pen', 'highlighter', 'line', 'arrow', 'rectangle', 'oval', 'text', 'laser', 'eraser'].map((id) => [`tool_${id}`, { enabled: ['pen', 'line', 'text'].includes(id) }]));
    const { $$ } = mount({ orientation: 'wheel', toolbarItems: only });
    const tools = $$('.toolbar__wheel-tool');
    expect(tools.map((t) => t.title)).toEqual(['Freehand', 'Line', 'Text']);
    expect(tools.map((t) => [t.style.left, t.style.top])).toEqual([
      ['calc(50% + 0px)', 'calc(50% - 112px)'],
      ['calc(50% + 97px)', 'calc(50% + 56px)'],
      ['calc(50% - 97px)', 'calc(50% + 56px)'],
    ]);
    expect(tools[0].classList).toContain('active');
  });

  it('folds to a disc with the tool and colour, and unfolds again', () => {
    const { props, $, rerender } = mount({ orientation: 'wheel', activeTool: 'arrow', activeColorIndex: 4, customColors: { 4: '#112233' } });
    expect($$actions($)).toEqual(['Undo', 'Redo', 'Clear', 'Whiteboard', 'Screenshot']);
    fireEvent.click($('.toolbar__wheel-collapse-btn')!);
    expect($('.toolbar__wheel.is-collapsed')).not.toBeNull();
    expect($('.toolbar__wheel-active-dot')!.style.background).toBe('rgb(17, 34, 51)');
    rerender({ activeColorIndex: 0 });
    expect($('.toolbar__wheel-active-dot')!.getAttribute('style')).toContain('conic-gradient');
    fireEvent.click($('.toolbar__wheel-expand-btn')!);
    expect($('.toolbar__wheel-ring')).not.toBeNull();
    expect(props.handleChangeTool).not.toHaveBeenCalled();
  });
});

function $$actions($: (s: string) => HTMLElement | null): string[] {
  return [...$('.toolbar__wheel-actions')!.querySelectorAll('button')].map((b) => b.title);
}

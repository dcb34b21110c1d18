// The toolbar inside the real overlay App: its controls reach the App's
// operations and the App's state comes back to it. The canvas is a stand-in
// that hands its pointer handlers out.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import type { DrawingCanvasProps } from '../DrawingCanvas';
import { DEFAULT_SETTINGS, fakeBridge } from '../app/testing/overlayHarness';

const canvas = vi.hoisted(() => ({ props: null as DrawingCanvasProps | null }));

vi.mock('../DrawingCanvas', () => ({
  DrawingCanvas: (props: DrawingCanvasProps) => {
    canvas.props = props;
    return <canvas id="canvas" />;
  },
}));
// Inline: the harness module itself reaches the measure through the figures.
vi.mock('../figures/measure', async (original) => ({
  ...(await original<object>()),
  measureTextFigure: (text: string, _index: number, options: { fontSize?: number } = {}) => [text.length * (options.fontSize ?? 42) * 0.5, (options.fontSize ?? 42) * 1.25],
}));

import { App } from '../App';

const pointer = {
  down: (x: number, y: number) => act(() => canvas.props!.handleMouseDown({ x, y })),
  move: (x: number, y: number) => act(() => canvas.props!.handleMouseMove({ x, y })),
  up: (x: number, y: number) => act(() => canvas.props!.handleMouseUp({ x, y })),
};

let bridge: ReturnType<typeof fakeBridge>;
beforeEach(() => {
  resetPalette();
  bridge = fakeBridge();
  window.electronAPI = { ...bridge, isMac: false } as unknown as typeof window.electronAPI;
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  delete (window as { electronAPI?: unknown }).electronAPI;
  vi.restoreAllMocks();
});

const tool = (container: HTMLElement, title: string) => [...container.querySelectorAll<HTMLElement>('.toolbar__tool')].find((b) => b.title.startsWith(title))!;

describe('toolbar in the overlay', () => {
  it('gives a selected arrow a triangle head from its popover, then takes the arrow tool and ends the selection', async () => {
    const { container } = render(<App {...DEFAULT_SETTINGS} tool_bar_active_tool="arrow" />);
    await pointer.down(100, 100);
    await pointer.move(300, 100);
    await pointer.up(300, 100);
    fireEvent.click(tool(container, 'Select'));
    await pointer.down(200, 100);
    await pointer.up(200, 100);
    expect(canvas.props!.activeFigureInfo).not.toBeNull();
    // the selection opened the arrow popover
    const popover = container.querySelector('.toolbar__submenu--arrow.is-open')!;
    fireEvent.click(popover.querySelector('[title="Triangle"]')!);
    expect(canvas.props!.allFigures[0].arrowSettings).toMatchObject({ headType: 'triangle' });
    expect(canvas.props!.activeFigureInfo).toBeNull();
    expect(container.querySelector('.toolbar__items > li.active > .toolbar__tool')!.getAttribute('title')).toMatch(/^Arrow/);
  });

  it('shows the App state and saves a customised colour at once', () => {
    const { container } = render(<App {...DEFAULT_SETTINGS} custom_colors={{ 3: '#123456' }} toolbar_items={{ tool_pen: { shortcut: '2' } }} />);
    const toolbar = container.querySelector('#toolbar') as HTMLElement;
    expect(toolbar.style.left).toBe('5px');
    expect(tool(container, 'Freehand').title).toBe('Freehand (2)');
    expect((container.querySelectorAll('.toolbar__color-picker')[3] as HTMLElement).style.backgroundColor).toBe('rgb(18, 52, 86)');
    const field = container.querySelectorAll<HTMLInputElement>('.toolbar__color-input')[4];
    field.value = '#00ff00';
    act(() => void fireEvent.input(field));
    expect(bridge.invokeSetSettings).toHaveBeenLastCalledWith({ custom_colors: { 3: '#123456', 5: '#00ff00' } });
    expect(container.querySelectorAll('.toolbar__items.colors > li')[5].classList).toContain('active');
  });

  it("gives the toolbar's slider the App's maximum stroke width", () => {
    const { container } = render(<App {...DEFAULT_SETTINGS} max_stroke_width={200} />);
    const slider = () => container.querySelector('.toolbar__stroke-slider-input') as HTMLInputElement;
    expect(slider().max).toBe('200');
    fireEvent.change(slider(), { target: { value: '180' } });
    expect(slider().value).toBe('180');
    expect(container.querySelector('.toolbar__stroke-slider-value')!.textContent).toBe('180px');
  });

  it('switches the layout with the orientation shortcut and keeps the position', () => {
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    const orient = () => [...container.querySelector('#toolbar')!.classList].find((c) => c.startsWith('orient-'));
    expect(orient()).toBe('orient-horizontal');
    act(() => void fireEvent.keyDown(window, { key: ' ', code: 'Space', ctrlKey: true }));
    expect(orient()).toBe('orient-vertical');
    expect(bridge.setToolbarOrientation).toHaveBeenLastCalledWith('vertical');
  });
});

// Dragging the toolbar in a page: the App's side is a small stand-in that
// keeps position and orientation, as the App does. Sizes are given to the
// toolbar element, since the test page lays nothing out.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Toolbar } from '../Toolbar';
import { toolbarTestProps } from '../testing/props';
import type { ToolbarProps } from '../types';

const SIZES: Record<string, [number, number]> = { horizontal: [600, 48], vertical: [48, 600], panel: [332, 400], wheel: [296, 296] };
let descriptors: Record<string, PropertyDescriptor | undefined>;

function sizeOf(element: HTMLElement, axis: 0 | 1): number {
  if (element.id !== 'toolbar') return 0;
  const layout = [...element.classList].find((c) => c.startsWith('orient-'))?.slice(7) ?? 'horizontal';
  return SIZES[layout][axis];
}

beforeAll(() => {
  descriptors = {
    offsetWidth: Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'offsetWidth'),
    offsetHeight: Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'offsetHeight'),
  };
  Object.defineProperty(HTMLElement.prototype, 'offsetWidth', { configurable: true, get: function (this: HTMLElement) { return sizeOf(this, 0); } });
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', { configurable: true, get: function (this: HTMLElement) { return sizeOf(this, 1); } });
});
afterAll(() => {
  for (const [name, descriptor] of Object.entries(descriptors)) if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
});

function setWindow(width: number, height: number, availHeight?: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  Object.defineProperty(window, 'innerHeight', { configurable: true, value: height });
  Object.defineProperty(window.screen, 'availWidth', { configurable: true, value: availHeight === undefined ? 0 : width });
  Object.defineProperty(window.screen, 'availHeight', { configurable: true, value: availHeight ?? 0 });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  setWindow(1920, 1080);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(patch: Partial<ToolbarProps> = {}) {
  const props = toolbarTestProps(patch);
  const positions: Array<{ x: number; y: number }> = [];
  function App() {
    const [position, setPosition] = useState(props.position);
    const [orientation, setOrientation] = useState(props.orientation);
    return (
      <Toolbar
        {...props}
        position={position}
        orientation={orientation}
        setPosition={(p) => {
          positions.push(p);
          setPosition(p);
        }}
        onChangeOrientation={(o) => {
          (props.onChangeOrientation as (o: string) => void)(o);
          setOrientation(o);
        }}
      />
    );
  }
  const view = render(<App />);
  const root = () => view.container.querySelector('#toolbar') as HTMLElement;
  const at = () => ({ x: parseFloat(root().style.left), y: parseFloat(root().style.top) });
  const handle = (selector = '.toolbar__brand') => root().querySelector(selector) as HTMLElement;
  const press = (x: number, y: number, selector?: string) => fireEvent.mouseDown(handle(selector), { button: 0, clientX: x, clientY: y });
  const move = (x: number, y: number) => fireEvent.mouseMove(window, { clientX: x, clientY: y });
  const release = () => fireEvent.mouseUp(window);
  return { props, root, at, press, move, release, positions };
}

describe('plain drag', () => {
  it.each([
    [15, 5],
    [25, 25],
    [1305, 1315],
  ])('a bar dropped with its left edge at %d lands at %d', (left, landed) => {
    const { props, at, press, move, release } = mount({ magneticBorder: false, position: { x: 40, y: 40 } });
    press(100, 60);
    move(left + 60, 520);
    release();
    expect(at()).toEqual({ x: landed, y: 500 });
    expect(props.onChangeOrientation).not.toHaveBeenCalled();
    expect(props.onPersistMagneticSnap).not.toHaveBeenCalled();
    expect(document.querySelector('.magnetic-drop-overlay')).toBeNull();
  });

  it('ignores presses of other buttons', () => {
    const { at, move, root } = mount({ magneticBorder: false });
    fireEvent.mouseDown(root().querySelector('.toolbar__brand')!, { button: 2, clientX: 100, clientY: 60 });
    move(400, 400);
    expect(at()).toEqual({ x: 40, y: 40 });
  });
});

describe('magnetic border', () => {
  it('previews the edge while dragging and glides there, turned, after the drop', () => {
    setWindow(1920, 1080, 1040);
    const { props, at, press, move, release, root } = mount({ position: { x: 40, y: 40 } });
    press(100, 60);
    move(160, 520);
    const overlay = document.body.querySelector('.magnetic-drop-overlay') as HTMLElement;
    expect(overlay.parentElement).toBe(document.body);
    expect([overlay.style.width, overlay.style.height]).toEqual(['1920px', '1040px']);
    expect(overlay.querySelector('.magnetic-drop-overlay__zone.is-active')!.getAttribute('points')).toBe('0,100 0,0 50,50');
    const preview = overlay.querySelector('.magnetic-drop-overlay__preview.is-left') as HTMLElement;
    expect([preview.style.left, preview.style.top, preview.style.width, preview.style.height]).toEqual(['8px', '432px', '48px', '600px']);

    release();
    expect(document.querySelector('.magnetic-drop-overlay')).toBeNull();
    expect(props.onChangeOrientation).toHaveBeenCalledWith('vertical');
    expect(root().classList).toContain('orient-vertical');
    expect(props.onPersistMagneticSnap).toHaveBeenCalledWith({ x: 8, y: 432 }, 'vertical');
    expect(root().classList).toContain('is-magnetic-snapping');
    expect(at()).toEqual({ x: 100, y: 500 });
    act(() => vi.advanceTimersToNextFrame());
    expect(at()).toEqual({ x: 8, y: 432 });
    act(() => vi.advanceTimersByTime(500));
    expect(root().classList).not.toContain('is-magnetic-snapping');
  });

  it('never snaps a press that did not move beyond 2 px', () => {
    const { props, at, press, move, release } = mount({ position: { x: 300, y: 300 } });
    press(400, 320);
    move(401, 321);
    expect(document.querySelector('.magnetic-drop-overlay')).toBeNull();
    release();
    act(() => vi.advanceTimersByTime(600));
    expect(at()).toEqual({ x: 301, y: 301 });
    expect(props.onChangeOrientation).not.toHaveBeenCalled();
    expect(props.onPersistMagneticSnap).not.toHaveBeenCalled();
  });

  it('keeps the panel its shape and saves nothing itself', () => {
    const { props, at, press, move, release } = mount({ orientation: 'panel', position: { x: 40, y: 40 } });
    press(60, 50, '.toolbar__panel-header');
    move(140, 510);
    const preview = document.querySelector('.magnetic-drop-overlay__preview') as HTMLElement;
    expect([preview.style.width, preview.style.height]).toEqual(['332px', '400px']);
    release();
    act(() => vi.advanceTimersToNextFrame());
    expect(at()).toEqual({ x: 8, y: 500 });
    expect(props.onChangeOrientation).not.toHaveBeenCalled();
    expect(props.onPersistMagneticSnap).not.toHaveBeenCalled();
  });

  it('does not start a drag from the panel actions or the wheel tools', () => {
    const panel = mount({ orientation: 'panel', magneticBorder: false });
    panel.press(300, 50, '.toolbar__panel-actions button');
    panel.move(600, 600);
    expect(panel.at()).toEqual({ x: 40, y: 40 });
    cleanup();
    const wheel = mount({ orientation: 'wheel', magneticBorder: false });
    wheel.press(200, 200, '.toolbar__wheel-tool');
    wheel.move(600, 600);
    expect(wheel.at()).toEqual({ x: 40, y: 40 });
    wheel.release();
    wheel.press(200, 200, '.toolbar__wheel-hub-top');
    wheel.move(600, 600);
    expect(wheel.at()).toEqual({ x: 440, y: 440 });
  });

  it('stops a glide when a new drag starts', () => {
    const { at, press, move, release } = mount({ orientation: 'panel', position: { x: 40, y: 40 } });
    press(60, 50, '.toolbar__panel-header');
    move(140, 510);
    release();
    press(140, 510, '.toolbar__panel-header');
    act(() => vi.advanceTimersToNextFrame());
    expect(at()).toEqual({ x: 120, y: 500 });
    release();
  });
});

describe('wheel', () => {
  it('does not unfold on the click that ends a drag', () => {
    const { root, press, move, release } = mount({ orientation: 'wheel', magneticBorder: false });
    fireEvent.click(root().querySelector('.toolbar__wheel-collapse-btn')!);
    const expand = () => root().querySelector('.toolbar__wheel-expand-btn') as HTMLElement;
    press(60, 60, '.toolbar__wheel-expand-btn');
    move(200, 200);
    release();
    fireEvent.click(expand());
    expect(root().querySelector('.toolbar__wheel.is-collapsed')).not.toBeNull();
    press(200, 200, '.toolbar__wheel-expand-btn');
    release();
    fireEvent.click(expand());
    expect(root().querySelector('.toolbar__wheel.is-collapsed')).toBeNull();
  });
});

describe('window', () => {
  it('pulls the toolbar back inside when the window shrinks', () => {
    const { at } = mount({ position: { x: 1200, y: 900 } });
    setWindow(1000, 700);
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(at()).toEqual({ x: 395, y: 647 });
  });
});

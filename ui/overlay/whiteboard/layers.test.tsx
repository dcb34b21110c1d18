// The page layers around the drawings: the board's patterns and the
// chalkboard, the tool cursor's looks and the update notice.
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTranslator } from '../../i18n';
import { resetPalette, setCustomColor } from '../../shared/palette';
import { CuteCursor, cursorPaint } from './CuteCursor';
import { whiteboardStyle } from './patterns';
import { UpdateDialog } from './UpdateDialog';
import { Whiteboard } from './Whiteboard';

afterEach(() => {
  cleanup();
  resetPalette();
});

describe('standard whiteboard', () => {
  const B = '#102030';
  const P = '#abcdef';

  it.each([
    ['grid', `repeating-linear-gradient(to right, transparent 0 15px, ${P} 15px 16px), repeating-linear-gradient(to bottom, transparent 0 15px, ${P} 15px 16px)`, '16px 16px, 16px 16px'],
    ['ruled', `repeating-linear-gradient(to bottom, transparent 0 31px, ${P} 31px 32px)`, '100% 32px'],
    ['none', 'none', undefined],
    ['cross', `radial-gradient(${P} 0.8px, ${B} 0.8px)`, '16px 16px'],
    ['dots', `radial-gradient(${P} 0.8px, ${B} 0.8px)`, '16px 16px'],
  ])('%s', (pattern, image, size) => {
    expect(whiteboardStyle(pattern, B, P)).toEqual({ backgroundColor: B, backgroundImage: image, ...(size ? { backgroundSize: size } : {}) });
  });

  it('renders the board with its pattern behind the drawings', () => {
    const { container } = render(<Whiteboard style="standard" backgroundColor="#f5faff" patternColor="#9d9d9d" patternStyle="grid" />);
    const board = container.querySelector('#whiteboard') as HTMLElement;
    expect(board.className).toBe('');
    expect(board.style.backgroundColor).toBe('rgb(245, 250, 255)');
    expect(board.style.backgroundSize).toBe('16px 16px, 16px 16px');
  });
});

describe('chalkboard', () => {
  it('is a framed board with a chalk tray, whatever the board colours say', () => {
    const { container } = render(<Whiteboard style="chalkboard" backgroundColor="#ff0000" patternColor="#00ff00" patternStyle="grid" />);
    const board = container.querySelector('#whiteboard') as HTMLElement;
    expect(board.className).toBe('whiteboard--chalkboard');
    expect(board.getAttribute('aria-hidden')).toBe('true');
    expect(board.getAttribute('style')).toBeNull();
    expect(board.querySelector('.chalkboard-frame > .chalkboard-surface')).not.toBeNull();
    expect([...board.querySelectorAll('.chalkboard-frame > .chalkboard-tray > .chalkboard-chalk')].map((c) => c.className)).toEqual([
      'chalkboard-chalk chalkboard-chalk--white',
      'chalkboard-chalk chalkboard-chalk--yellow',
      'chalkboard-chalk chalkboard-chalk--blue',
    ]);
  });
});

describe('tool cursor', () => {
  it.each([
    ['select', 2, { fill: '#333', stroke: '#DDD', strokeWidth: 10 }],
    ['laser', 0, { fill: '#333', stroke: '#DDD', strokeWidth: 10 }],
    ['eraser', 6, { fill: '#333', stroke: '#DDD', strokeWidth: 10 }],
    ['pen', 2, { fill: '#FF2956', stroke: '#FFF', strokeWidth: 20 }],
    ['highlighter', 6, { fill: '#FFFFFF', stroke: '#777', strokeWidth: 20 }],
    ['text', 0, { fill: 'url(#svg-gradient)', stroke: '#777', strokeWidth: 10 }],
  ])('paints %s in colour %d', (tool, colour, paint) => {
    expect(cursorPaint(tool, colour)).toEqual(paint);
  });

  it('follows custom colours of the moment', () => {
    setCustomColor(3, '#123456');
    expect(cursorPaint('oval', 3).fill).toBe('#123456');
  });

  it('follows the pointer at the size of the width row, with the size badge', () => {
    const { container, rerender } = render(<CuteCursor mouseCoordinates={{ x: 100, y: 200 }} activeColorIndex={1} activeWidthIndex={3} activeTool="arrow" />);
    const cursor = container.querySelector('#cute_cursor') as HTMLElement;
    expect(cursor.style.transform).toBe('translate3d(115px, 175px, 0)');
    const icon = cursor.querySelector('.cute-cursor__icon') as SVGElement;
    expect([icon.getAttribute('width'), icon.dataset.tool]).toEqual(['20', 'arrow']);
    expect(container.querySelector('#svg-gradient')!.getAttribute('gradientTransform')).toBe('rotate(350)');
    expect(cursor.querySelector('.cute-cursor__size-badge')).toBeNull();
    rerender(<CuteCursor mouseCoordinates={{ x: 0, y: 0 }} activeColorIndex={1} activeWidthIndex={0} activeTool="pen" sizeFeedback={{ label: '24px' }} />);
    expect(cursor.querySelector('.cute-cursor__icon')!.getAttribute('width')).toBe('14');
    const badge = cursor.querySelector('.cute-cursor__size-badge')!;
    expect([badge.textContent, badge.getAttribute('aria-live')]).toEqual(['24px', 'polite']);
  });
});

describe('update notice', () => {
  it('tells both versions and offers the download and a close', () => {
    const onDownload = vi.fn();
    const onClose = vi.fn();
    const { container, getByText } = render(
      <UpdateDialog notice={{ latestVersion: '1.2.0', currentVersion: '1.1.101', downloadUrl: 'https://x.invalid/download' }} t={createTranslator('en')} onDownload={onDownload} onClose={onClose} />,
    );
    expect(container.querySelector('.update-dialog__title')!.textContent).toBe('New version available');
    expect(container.querySelector('.update-dialog__message')!.textContent).toBe('Orvanta 1.2.0 is now available for download. You are currently using version 1.1.101.');
    expect([...container.querySelectorAll('.update-dialog__buttons button')].map((b) => b.textContent)).toEqual(['Close', 'Visit website']);
    fireEvent.click(getByText('Visit website'));
    fireEvent.click(getByText('Close'));
    expect(onDownload).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

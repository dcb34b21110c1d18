import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ToolbarItemRow } from './ShortcutsTab';

afterEach(cleanup);

const off = { enabled: false };

describe('the Strokes row with settings from before the width slider', () => {
  it.each<[string, Record<string, unknown>, boolean]>([
    ['only stroke_0, off', { stroke_0: off }, true],
    ['stroke_0 off, stroke_1 on', { stroke_0: off, stroke_1: { enabled: true } }, true],
    ['three of four off', { stroke_0: off, stroke_1: off, stroke_2: off }, true],
    ['all four off', { stroke_0: off, stroke_1: off, stroke_2: off, stroke_3: off }, false],
    ['all four present, one without a flag', { stroke_0: off, stroke_1: off, stroke_2: {}, stroke_3: off }, true],
    ['all four "false" as text', { stroke_0: { enabled: 'false' }, stroke_1: off, stroke_2: off, stroke_3: off }, true],
    ['the slider entry decides over the legacy ones', { stroke_slider: {}, stroke_0: off, stroke_1: off, stroke_2: off, stroke_3: off }, true],
    ['the slider entry off', { stroke_slider: off }, false],
    ['nothing stored', {}, true],
  ])('%s: the switch shows its state and a click writes the opposite', (_what, items, enabled) => {
    const onToggle = vi.fn();
    render(
      <ToolbarItemRow
        row={{ key: 'stroke_slider', title: 'Strokes', preview: null }}
        items={items}
        labels={{}}
        enabledTitle="Enabled"
        disabledTitle="Disabled"
        onShortcut={vi.fn()}
        onToggle={onToggle}
      />,
    );
    const toggle = screen.getByRole('switch');
    expect(toggle.getAttribute('aria-checked')).toBe(String(enabled));
    expect(toggle.closest('.settings-item')!.classList.contains('disabled')).toBe(!enabled);
    fireEvent.click(toggle);
    expect(onToggle).toHaveBeenCalledWith('stroke_slider', !enabled);
  });
});

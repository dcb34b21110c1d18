// The four modifier symbols of a Mac keyboard, drawn rather than typed: the
// font of the key caps has no reliable glyphs for them.
import type { ReactElement } from 'react';

interface GlyphProps {
  size?: number;
}

function Glyph({ size = 11, label, children }: GlyphProps & { label: string; children: ReactElement | ReactElement[] }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
      role="img"
      aria-label={label}
    >
      {children}
    </svg>
  );
}

export const CommandKeyIcon = (props: GlyphProps) => (
  <Glyph {...props} label="⌘">
    <path d="M6 6V4.5A1.5 1.5 0 1 0 4.5 6H6Zm0 0h4m-4 0v4m4-4V4.5A1.5 1.5 0 1 1 11.5 6H10Zm0 0v4m0 0h1.5A1.5 1.5 0 1 1 10 11.5V10Zm0 0H6m0 0v1.5A1.5 1.5 0 1 1 4.5 10H6Z" />
  </Glyph>
);

export const ControlKeyIcon = (props: GlyphProps) => (
  <Glyph {...props} label="⌃">
    <polyline points="4,10 8,5.5 12,10" />
  </Glyph>
);

export const OptionKeyIcon = (props: GlyphProps) => (
  <Glyph {...props} label="⌥">
    <path d="M2.5 4.5h3.5l4 7h3.5M9.5 4.5h4" />
  </Glyph>
);

export const ShiftKeyIcon = (props: GlyphProps) => (
  <Glyph {...props} label="⇧">
    <path d="M8 2.5 13.5 8.5H10.5V13.5H5.5V8.5H2.5Z" />
  </Glyph>
);

const MAC_KEY_ICONS: ReadonlyMap<string, (props: GlyphProps) => ReactElement> = new Map([
  ['⌘', CommandKeyIcon],
  ['⌃', ControlKeyIcon],
  ['⌥', OptionKeyIcon],
  ['⇧', ShiftKeyIcon],
]);

/** The drawn glyph of a modifier symbol, or undefined for any other text. */
export function macKeyIcon(symbol: string): ((props: GlyphProps) => ReactElement) | undefined {
  return MAC_KEY_ICONS.get(symbol);
}

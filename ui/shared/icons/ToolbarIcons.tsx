// The toolbar's own glyphs: the rainbow colour's swatch and the stroke-width
// bars. Both are drawn in fixed boxes; the bars take the current text colour.
import { useId } from 'react';

interface IconProps {
  size?: number;
  className?: string;
}

// Several swatches share a page; each needs a gradient id of its own.
function useGradientId(prefix: string): string {
  return `${prefix}-${useId().replace(/[^A-Za-z0-9_-]/g, '')}`;
}

export const RAINBOW_SWATCH_STOPS: ReadonlyArray<readonly [number, string]> = Object.freeze([
  [0, '#FF2549'],
  [0.25, '#FEFE00'],
  [0.5, '#24FE03'],
  [0.75, '#01B5FD'],
  [1, '#F001FD'],
] as const);

export function RainbowSwatchIcon({ size = 22, className }: IconProps) {
  const id = useGradientId('rainbow-swatch');
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 22 22" aria-hidden="true">
      <defs>
        <linearGradient id={id} x1="0" y1="0" x2="0" y2="1">
          {RAINBOW_SWATCH_STOPS.map(([offset, colour]) => (
            <stop key={offset} offset={offset} stopColor={colour} />
          ))}
        </linearGradient>
      </defs>
      <circle cx={11} cy={11} r={11} fill={`url(#${id})`} />
    </svg>
  );
}

export function StrokeWidthIcon({ size = 20, className }: IconProps) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 20 20" aria-hidden="true">
      <rect x={2} y={4} width={16} height={2} rx={1} fill="currentColor" opacity={0.5} />
      <rect x={2} y={9} width={16} height={3} rx={1.5} fill="currentColor" opacity={0.7} />
      <rect x={2} y={15} width={16} height={4} rx={2} fill="currentColor" />
    </svg>
  );
}

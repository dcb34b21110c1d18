// Tool glyphs of our own drawing, shared by the overlay's toolbar and the
// settings page. Each is drawn in the current text colour; `size` is the
// width, the height follows the glyph's own proportions.

interface IconProps {
  size?: number;
  className?: string;
}

export function SelectCursorIcon({ size = 18, className }: IconProps) {
  return (
    <svg className={className} width={size} height={(size * 21) / 16} viewBox="0 0 16 21" aria-hidden="true">
      <path
        d="M1.5 1.2v15.9l4.1-3.7 2.9 6.5 2.7-1.2-2.9-6.4h5.6Z"
        fill="currentColor"
        stroke="currentColor"
        strokeWidth={0.8}
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function LineIcon({ size = 18, className }: IconProps) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 24 24" aria-hidden="true">
      <line x1={4} y1={20} x2={20} y2={4} stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function ArrowIcon({ size = 18, className }: IconProps) {
  return (
    <svg className={className} width={size} height={(size * 30) / 31} viewBox="0 0 31 30" aria-hidden="true">
      <path d="M2 28 5.6 13.9l4.6 4.6L26.6 2.1l2.3 2.3-16.4 16.4 4.6 4.6Z" fill="currentColor" />
    </svg>
  );
}

// A disc with seven short rays around it and one long beam to the right.
const LASER_RAYS = [90, 135, 180, 225, 270, 315, 45];

export function LaserIcon({ size = 24, className }: IconProps) {
  const cx = 34;
  const cy = 49.9;
  return (
    <svg className={className} width={size} height={(size * 99.81) / 122.88} viewBox="0 0 122.88 99.81" aria-hidden="true">
      <circle cx={cx} cy={cy} r={13} fill="currentColor" />
      {LASER_RAYS.map((degrees) => {
        const a = (degrees * Math.PI) / 180;
        return (
          <line
            key={degrees}
            x1={cx + Math.cos(a) * 21}
            y1={cy - Math.sin(a) * 21}
            x2={cx + Math.cos(a) * 32}
            y2={cy - Math.sin(a) * 32}
            stroke="currentColor"
            strokeWidth={7}
            strokeLinecap="round"
          />
        );
      })}
      <rect x={50} y={45.4} width={70} height={9} rx={4.5} fill="currentColor" />
    </svg>
  );
}

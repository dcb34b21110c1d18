// Small controls the submenus share.
import type { CSSProperties, ReactNode } from 'react';

export interface RangeSliderProps {
  className: string;
  min: number;
  max: number;
  step?: number;
  value: number;
  /** Percent of the track filled, as `--stroke-fill`. */
  fill: number;
  disabled?: boolean;
  title?: string;
  onChange(value: number): void;
}

export function RangeSlider({ className, min, max, step, value, fill, disabled, title, onChange }: RangeSliderProps) {
  return (
    <input
      type="range"
      className={disabled ? `${className} disabled` : className}
      min={min}
      max={max}
      step={step}
      value={value}
      disabled={disabled}
      title={title}
      style={{ '--stroke-fill': `${fill}%` } as CSSProperties}
      onChange={(event) => onChange(Number(event.currentTarget.value))}
    />
  );
}

export interface SubmenuButtonProps {
  active?: boolean;
  title: string;
  onClick(): void;
  children: ReactNode;
}

export function SubmenuButton({ active, title, onClick, children }: SubmenuButtonProps) {
  return (
    <button type="button" className={active ? 'toolbar__submenu-btn active' : 'toolbar__submenu-btn'} title={title} aria-label={title} aria-pressed={Boolean(active)} onClick={onClick}>
      {children}
    </button>
  );
}

export function SubmenuGroup({ className, children }: { className?: string; children: ReactNode }) {
  return <div className={className ? `toolbar__submenu-group ${className}` : 'toolbar__submenu-group'}>{children}</div>;
}

export function SubmenuSeparator() {
  return <span className="separator" aria-hidden="true" />;
}

export function SubmenuLabel({ small, children }: { small?: boolean; children: ReactNode }) {
  return <span className={small ? 'toolbar__submenu-label toolbar__submenu-label--small' : 'toolbar__submenu-label'}>{children}</span>;
}

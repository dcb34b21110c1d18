// The small building blocks every tab is made of: headings, group cards,
// rows, switches, selects and colour inputs.
import type { ReactNode } from 'react';
import { ChevronDown, RotateCcw } from 'lucide-react';

export function SettingsTitle({ children }: { children: ReactNode }) {
  return <h2 className="settings-title">{children}</h2>;
}

export function SettingsSection({ children }: { children: ReactNode }) {
  return <div className="settings-section">{children}</div>;
}

interface SettingsItemProps {
  title: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  /** Extra row classes: settings-item--last, settings-item--grouped, toolbar-item, ... */
  className?: string;
  controlClassName?: string;
  /** Replaces the plain title line (the Shortcuts tab puts a pill or an icon beside it). */
  header?: ReactNode;
}

export function SettingsItem({ title, description, children, className, controlClassName, header }: SettingsItemProps) {
  return (
    <div className={className ? `settings-item ${className}` : 'settings-item'}>
      <div className="settings-item-info">
        {header ?? <div className="settings-item-title">{title}</div>}
        {description !== undefined && description !== '' && <div className="settings-item-description">{description}</div>}
      </div>
      {children !== undefined && (
        <div className={controlClassName ? `settings-item-control ${controlClassName}` : 'settings-item-control'}>{children}</div>
      )}
    </div>
  );
}

interface ToggleProps {
  on: boolean;
  onClick: () => void;
  small?: boolean;
  title?: string;
  label?: string;
}

export function Toggle({ on, onClick, small = false, title, label }: ToggleProps) {
  const classes = ['toggle'];
  if (small) classes.push('toggle--small');
  if (on) classes.push('active');
  return (
    <button
      type="button"
      className={classes.join(' ')}
      role="switch"
      aria-checked={on}
      aria-label={label ?? title}
      title={title}
      onClick={onClick}
    />
  );
}

interface SelectBarProps<V extends string | number> {
  value: V;
  options: ReadonlyArray<{ value: V; label: string }>;
  onChange: (value: string) => void;
  wide?: boolean;
  label: string;
}

export function SelectBar<V extends string | number>({ value, options, onChange, wide = false, label }: SelectBarProps<V>) {
  return (
    <div className={wide ? 'selectbar-container selectbar-container--wide' : 'selectbar-container'}>
      <select className="selectbar" value={String(value)} aria-label={label} onChange={(event) => onChange(event.target.value)}>
        {options.map((option) => (
          <option key={String(option.value)} value={String(option.value)}>
            {option.label}
          </option>
        ))}
      </select>
      <ChevronDown className="selectbar-arrow" aria-hidden="true" />
    </div>
  );
}

interface ColorControlProps {
  value: string;
  label: string;
  resetTitle: string;
  onInput: (colour: string) => void;
  onReset: () => void;
}

export function ColorControl({ value, label, resetTitle, onInput, onReset }: ColorControlProps) {
  return (
    <div className="settings-color-control">
      <input
        type="color"
        className="settings-color-input"
        value={value}
        aria-label={label}
        onChange={(event) => onInput(event.target.value)}
      />
      <button type="button" className="button button--icon" title={resetTitle} aria-label={resetTitle} onClick={onReset}>
        <RotateCcw aria-hidden="true" />
      </button>
    </div>
  );
}

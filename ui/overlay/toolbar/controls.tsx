// The pieces every layout is made of: the grip, colour swatches with their
// hidden colour fields, and action buttons.
import { useEffect, useRef, type CSSProperties, type ReactNode, type RefObject } from 'react';
import { PALETTE } from '../../shared/palette';
import { RainbowSwatchIcon } from '../../shared/icons/ToolbarIcons';
import { RAINBOW_INDEX } from './catalogue';
import { ActionGlyph, type ActionName } from './icons';
import type { ToolbarView } from './view';

export function DragGrip({ label }: { label: string }) {
  return (
    <span className="toolbar__drag-grip" role="img" aria-label={label}>
      {Array.from({ length: 6 }, (_, i) => (
        <span key={i} className="toolbar__drag-dot" />
      ))}
    </span>
  );
}

export interface ColorSwatchProps {
  view: ToolbarView;
  index: number;
  rainbowSize?: number;
  className: string;
  children?: ReactNode;
}

// The platform's colour chooser belongs to a colour field; the field is
// kept out of sight and a double-click on the swatch opens it. Its input and
// change events go to the App as they come.
function HiddenColorField({ index, value, onColour, inputRef }: { index: number; value: string; onColour(index: number, colour: string): void; inputRef: RefObject<HTMLInputElement | null> }) {
  const latest = useRef(onColour);
  latest.current = onColour;
  useEffect(() => {
    const input = inputRef.current;
    if (!input) return undefined;
    const forward = () => latest.current(index, input.value);
    input.addEventListener('input', forward);
    input.addEventListener('change', forward);
    return () => {
      input.removeEventListener('input', forward);
      input.removeEventListener('change', forward);
    };
  }, [index, inputRef]);
  useEffect(() => {
    const input = inputRef.current;
    if (input && /^#[0-9a-fA-F]{6}$/.test(value) && input.value.toLowerCase() !== value.toLowerCase()) input.value = value.toLowerCase();
  }, [value, inputRef]);
  return <input ref={inputRef} type="color" className="toolbar__color-input" tabIndex={-1} aria-hidden="true" defaultValue={value.toLowerCase()} />;
}

export function ColorSwatch({ view, index, rainbowSize = 22, className, children }: ColorSwatchProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const { props } = view;
  const title = view.colorTooltip(index);
  if (index === RAINBOW_INDEX) {
    return (
      <button
        type="button"
        className={`${className} ${className}--rainbow`}
        title={title}
        aria-label={title}
        data-submenu-anchor="rainbow"
        onClick={() => props.handleChangeColor(RAINBOW_INDEX)}
        {...view.rainbowTrigger}
      >
        <RainbowSwatchIcon size={rainbowSize} />
        <span className="config-indicator" aria-hidden="true" />
        {children}
      </button>
    );
  }
  const colour = view.swatchColor(index);
  return (
    <>
      <button
        type="button"
        className={`${className} ${PALETTE[index]?.name ?? ''}`}
        title={title}
        aria-label={title}
        style={{ '--swatch-color': colour, backgroundColor: colour } as CSSProperties}
        onClick={() => props.handleChangeColor(index)}
        onDoubleClick={() => inputRef.current?.click()}
      >
        {children}
      </button>
      <HiddenColorField index={index} value={colour} onColour={props.handleChangeCustomColor} inputRef={inputRef} />
    </>
  );
}

export interface ActionButtonProps {
  action: ActionName;
  title: string;
  className: string;
  size?: number;
  active?: boolean;
  disabled?: boolean;
  onClick(): void;
}

export function ActionButton({ action, title, className, size = 20, active, disabled, onClick }: ActionButtonProps) {
  const classes = [className, action === 'close' ? 'btn-close' : '', active ? 'active' : ''].filter(Boolean).join(' ');
  return (
    <button type="button" className={classes} title={title} aria-label={title} disabled={disabled} onClick={onClick}>
      <ActionGlyph action={action} size={size} />
    </button>
  );
}

// The text popover: the font family (a searchable list of the installed
// families), the size and the four style toggles.
import { Bold, GripVertical, Italic, Strikethrough, Underline } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { Translate } from '../../../i18n';
import { DEFAULT_FONT_FAMILY, DEFAULT_FONT_SIZE, MAX_FONT_SIZE, MIN_FONT_SIZE, quotedFontFamily, type TextSettings } from '../../figures';
import { SubmenuButton, SubmenuGroup, SubmenuSeparator } from './controls';
import { matchingFonts } from './useSystemFonts';

export interface TextSubmenuProps {
  textSettings: TextSettings;
  fonts: readonly string[];
  dropdownOpen: boolean;
  setDropdownOpen(open: boolean): void;
  t: Translate;
  onChange(record: TextSettings): void;
}

const SEARCH_PLACEHOLDER = 'Search font...';

// What is typed into a field is text, not the overlay's shortcuts: a "4" in
// the size field must not pick the line tool, nor Backspace delete the
// selected figure.
const keepKeys = (event: KeyboardEvent<HTMLInputElement>) => event.stopPropagation();

const TOGGLES = [
  { field: 'bold', title: 'Bold', Icon: Bold },
  { field: 'italic', title: 'Italic', Icon: Italic },
  { field: 'underline', title: 'Underline', Icon: Underline },
  { field: 'strikethrough', title: 'Strikethrough', Icon: Strikethrough },
] as const;

export function TextSubmenu({ textSettings, fonts, dropdownOpen, setDropdownOpen, t, onChange }: TextSubmenuProps) {
  const [search, setSearch] = useState('');
  const combobox = useRef<HTMLDivElement>(null);
  const family = textSettings.fontFamily || DEFAULT_FONT_FAMILY;
  const translated = t('tool.searchFont');
  const placeholder = translated !== 'tool.searchFont' ? translated : SEARCH_PLACEHOLDER;

  useEffect(() => {
    if (!dropdownOpen) return undefined;
    const onPress = (event: MouseEvent) => {
      if (!combobox.current?.contains(event.target as Node)) setDropdownOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [dropdownOpen, setDropdownOpen]);

  const set = (change: Partial<TextSettings>) => onChange({ ...textSettings, ...change });
  const listed = dropdownOpen ? matchingFonts(fonts, search) : [];

  return (
    <>
      <div className="toolbar__font-combobox" ref={combobox}>
        <input
          type="text"
          className="toolbar__submenu-input toolbar__font-search"
          placeholder={placeholder}
          spellCheck={false}
          onKeyDown={keepKeys}
          value={dropdownOpen ? search : family}
          style={dropdownOpen ? undefined : { fontFamily: quotedFontFamily(family) }}
          onFocus={() => {
            setSearch('');
            setDropdownOpen(true);
          }}
          onChange={(event) => {
            setSearch(event.currentTarget.value);
            setDropdownOpen(true);
          }}
        />
        <button type="button" className="toolbar__font-dropdown-toggle" aria-label={placeholder} aria-expanded={dropdownOpen} onClick={() => setDropdownOpen(!dropdownOpen)}>
          <GripVertical size={14} strokeWidth={2} aria-hidden="true" style={{ transform: 'rotate(90deg)' }} />
        </button>
        {dropdownOpen && (
          <ul className="toolbar__font-dropdown" role="listbox">
            {listed.map((name, index) => (
              <li key={`${index}:${name}`} role="option" aria-selected={name === family}>
                <button
                  type="button"
                  className={name === family ? 'toolbar__font-option active' : 'toolbar__font-option'}
                  style={{ fontFamily: quotedFontFamily(name) }}
                  onClick={() => {
                    set({ fontFamily: name });
                    setDropdownOpen(false);
                  }}
                >
                  {name}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <FontSizeField value={textSettings.fontSize || DEFAULT_FONT_SIZE} onChange={(fontSize) => set({ fontSize })} />
      <SubmenuSeparator />
      <SubmenuGroup>
        {TOGGLES.map(({ field, title, Icon }) => (
          <SubmenuButton key={field} active={Boolean(textSettings[field])} title={title} onClick={() => set({ [field]: !textSettings[field] })}>
            <Icon size={16} strokeWidth={2.25} aria-hidden="true" />
          </SubmenuButton>
        ))}
      </SubmenuGroup>
    </>
  );
}

// The field keeps what is being typed; only a whole size within the
// bounds reaches the figure, so typing "1" on the way to "14" does not
// make a 1 px text, and an emptied field changes nothing.
function FontSizeField({ value, onChange }: { value: number; onChange(size: number): void }) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      type="number"
      className="toolbar__submenu-input toolbar__font-size"
      min={MIN_FONT_SIZE}
      max={MAX_FONT_SIZE}
      onKeyDown={keepKeys}
      value={draft ?? String(value)}
      onChange={(event) => {
        const text = event.currentTarget.value;
        setDraft(text);
        const size = Number.parseInt(text, 10);
        if (Number.isInteger(size) && size >= MIN_FONT_SIZE && size <= MAX_FONT_SIZE) onChange(size);
      }}
      onBlur={() => setDraft(null)}
    />
  );
}

// The six key bindings, the shortcut and visibility of every toolbar item,
// the maximum stroke width, and the reset of all of them with the colours.
import type { ReactNode } from 'react';
import { CircleX } from 'lucide-react';

import type { Translate } from '../../i18n';
import { NO_SHORTCUT } from '../../shared/accelerator';
import { PALETTE } from '../../shared/palette';
import { LEGACY_STROKE_KEYS, STROKE_ITEM_KEY } from '../../shared/toolbarItems';
import { SelectBar, SettingsItem, SettingsSection, SettingsTitle, Toggle } from '../controls';
import {
  SHORTCUT_KEYS,
  isToolbarItemEnabled,
  strokeWidthChoices,
  toolbarItemShortcut,
  type ShortcutKey,
  type ShortcutRecord,
  type ToolbarItems,
} from '../model';
import { ShortcutRecorder, type RecorderLabels } from '../recorder/ShortcutRecorder';
import { ToolIcon } from './ToolIcon';

export type ShortcutSection = 'tools' | 'colors' | 'strokes';

export const SHORTCUT_SECTIONS: ReadonlyArray<{ name: ShortcutSection; label: string }> = Object.freeze([
  { name: 'tools', label: 'settings.toolsSection' },
  { name: 'colors', label: 'settings.colorsSection' },
  { name: 'strokes', label: 'settings.strokesSection' },
]);

const SHORTCUT_TITLES: Readonly<Record<ShortcutKey, string>> = Object.freeze({
  key_binding_show_hide_app: 'settings.showHideApp',
  key_binding_show_hide_toolbar: 'settings.showHideToolbar',
  key_binding_toggle_toolbar_orientation: 'settings.toggleToolbarOrientation',
  key_binding_show_hide_whiteboard: 'settings.showHideWhiteboard',
  key_binding_show_hide_drawings: 'settings.showHideDrawings',
  key_binding_clear_desk: 'settings.clearDesk',
});

const TOOL_ROWS: ReadonlyArray<[string, string]> = [
  ['tool_select', 'tool.select'],
  ['tool_pen', 'tool.pen'],
  ['tool_highlighter', 'tool.highlighter'],
  ['tool_line', 'tool.line'],
  ['tool_arrow', 'tool.arrow'],
  ['tool_rectangle', 'tool.rectangle'],
  ['tool_oval', 'tool.circle'],
  ['tool_text', 'tool.text'],
  ['tool_laser', 'tool.laser'],
  ['tool_eraser', 'tool.eraser'],
];

// Only the rainbow has a translated name; the other colours keep these words.
const COLOR_NAMES = ['Cyan', 'Red', 'Green', 'Yellow', 'Purple', 'White'];
export const RAINBOW_SWATCH = 'conic-gradient(red, yellow, lime, aqua, blue, magenta, red)';

interface ItemRowModel {
  key: string;
  title: string;
  preview: ReactNode;
}

function sectionRows(section: ShortcutSection, t: Translate): ItemRowModel[] {
  if (section === 'tools') {
    return TOOL_ROWS.map(([key, title]) => ({
      key,
      title: t(title),
      preview: (
        <span className="toolbar-item-icon settings-tool-icon">
          <ToolIcon tool={key} />
        </span>
      ),
    }));
  }
  if (section === 'colors') {
    // The built-in colours: custom colours belong to the overlay alone.
    return PALETTE.map((entry, index) => ({
      key: `color_${index}`,
      title: index === 0 ? t('tool.rainbow') : COLOR_NAMES[index - 1],
      preview: <span className="toolbar-item-color" style={{ background: index === 0 ? RAINBOW_SWATCH : entry.color }} />,
    }));
  }
  return [
    {
      key: 'stroke_slider',
      title: t('settings.strokesSection'),
      preview: <span className="toolbar-item-stroke toolbar-item-stroke--medium" />,
    },
  ];
}

function ResetCircleIcon() {
  return (
    <svg width={16} height={16} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <circle cx={12} cy={12} r={10} />
      <g transform="translate(5.2 5.2) scale(0.57)" strokeWidth={3.4}>
        <path d="M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8" />
        <path d="M3 3v5h5" />
      </g>
    </svg>
  );
}

interface ShortcutRowProps {
  title: string;
  description: string;
  meta?: string;
  record: ShortcutRecord;
  labels: RecorderLabels;
  resetTitle: string;
  removeTitle: string;
  onCheck: (text: string) => Promise<unknown>;
  onRecord: (text: string) => void;
  onReset: () => void;
  onRemove: () => void;
}

export function ShortcutRow(props: ShortcutRowProps) {
  const { record } = props;
  // Plain text comparison: "CmdOrCtrl+Shift+D" and "Control+Shift+D" differ.
  const showReset = record.default !== '' && record.accelerator !== record.default;
  const shown = record.accelerator !== '' ? record.accelerator : record.default;
  const showRemove = shown !== '' && record.accelerator !== NO_SHORTCUT;
  return (
    <SettingsItem
      title={props.title}
      description={props.description}
      header={
        <div className="settings-item-title-row">
          <span className="settings-item-title">{props.title}</span>
          {props.meta && <span className="settings-item-meta">{props.meta}</span>}
        </div>
      }
    >
      {showReset && (
        <button type="button" className="icon" title={props.resetTitle} aria-label={props.resetTitle} onClick={props.onReset}>
          <ResetCircleIcon />
        </button>
      )}
      {showRemove && (
        <button type="button" className="icon" title={props.removeTitle} aria-label={props.removeTitle} onClick={props.onRemove}>
          <CircleX size={16} aria-hidden="true" />
        </button>
      )}
      <ShortcutRecorder accelerator={record.accelerator} onCheck={props.onCheck} onChange={props.onRecord} labels={props.labels} />
    </SettingsItem>
  );
}

interface ToolbarItemRowProps {
  row: ItemRowModel;
  items: ToolbarItems;
  labels: RecorderLabels;
  enabledTitle: string;
  disabledTitle: string;
  onShortcut: (key: string, text: string) => void;
  onToggle: (key: string, enabled: boolean) => void;
}

const acceptAny = async () => true;

const isOff = (entry: unknown): boolean =>
  typeof entry === 'object' && entry !== null && (entry as { enabled?: unknown }).enabled === false;

/**
 * The row's switch. Settings from before the width slider carry one entry per
 * width; here the slider counts as off only when all four of them are, where
 * the toolbar already hides it when every one present is off. A click writes
 * the slider's own entry either way.
 */
export function isItemRowEnabled(items: ToolbarItems, key: string): boolean {
  const has = (k: string) => Object.prototype.hasOwnProperty.call(items, k);
  if (key === STROKE_ITEM_KEY && !has(STROKE_ITEM_KEY) && LEGACY_STROKE_KEYS.some(has)) {
    return !LEGACY_STROKE_KEYS.every((k) => has(k) && isOff(items[k]));
  }
  return isToolbarItemEnabled(items, key);
}

export function ToolbarItemRow({ row, items, labels, enabledTitle, disabledTitle, onShortcut, onToggle }: ToolbarItemRowProps) {
  const enabled = isItemRowEnabled(items, row.key);
  return (
    <SettingsItem
      title={row.title}
      className={enabled ? 'toolbar-item' : 'toolbar-item disabled'}
      header={
        <div className="toolbar-item-header">
          {row.preview}
          <span className="settings-item-title">{row.title}</span>
        </div>
      }
    >
      <ShortcutRecorder
        compact
        accelerator={toolbarItemShortcut(items, row.key)}
        onCheck={acceptAny}
        onChange={(text) => onShortcut(row.key, text)}
        labels={labels}
      />
      <Toggle small on={enabled} title={enabled ? enabledTitle : disabledTitle} onClick={() => onToggle(row.key, !enabled)} />
    </SettingsItem>
  );
}

export interface ShortcutsTabProps {
  t: Translate;
  shortcuts: Record<ShortcutKey, ShortcutRecord>;
  toolbarItems: ToolbarItems;
  section: ShortcutSection;
  maxStrokeWidth: number;
  strokeWidthMin: number;
  strokeWidthMax: number;
  labels: RecorderLabels;
  onSection: (section: ShortcutSection) => void;
  onCheckShortcut: (text: string) => Promise<unknown>;
  onSetShortcut: (key: ShortcutKey, value: string | null) => void;
  onToolbarShortcut: (key: string, text: string) => void;
  onToolbarToggle: (key: string, enabled: boolean) => void;
  onMaxStrokeWidth: (value: number) => void;
  onResetColors: () => void;
  onResetAll: () => void;
}

export function ShortcutsTab(props: ShortcutsTabProps) {
  const { t } = props;
  const chosen = SHORTCUT_SECTIONS.find((s) => s.name === props.section) ?? SHORTCUT_SECTIONS[0];
  const rows = sectionRows(chosen.name, t);
  const widths = strokeWidthChoices(props.strokeWidthMin, props.strokeWidthMax);
  return (
    <>
      <SettingsTitle>{t('settings.globalShortcut')}</SettingsTitle>
      <SettingsSection>
        {SHORTCUT_KEYS.map((key) => (
          <ShortcutRow
            key={key}
            title={t(SHORTCUT_TITLES[key])}
            description={t(`${SHORTCUT_TITLES[key]}.desc`)}
            meta={key === 'key_binding_show_hide_app' ? t('settings.globalShortcut') : undefined}
            record={props.shortcuts[key]}
            labels={props.labels}
            resetTitle={t('settings.resetToDefault')}
            removeTitle={t('settings.removeShortcut')}
            onCheck={props.onCheckShortcut}
            onRecord={(text) => props.onSetShortcut(key, text)}
            onReset={() => props.onSetShortcut(key, null)}
            onRemove={() => props.onSetShortcut(key, NO_SHORTCUT)}
          />
        ))}
      </SettingsSection>

      <SettingsTitle>{t('settings.keyboardShortcuts')}</SettingsTitle>
      <div className="settings-shortcut-section-picker">
        {SHORTCUT_SECTIONS.map((s) => (
          <button
            type="button"
            key={s.name}
            className={s.name === chosen.name ? 'settings-chip active' : 'settings-chip'}
            aria-pressed={s.name === chosen.name}
            onClick={() => props.onSection(s.name)}
          >
            {t(s.label)}
          </button>
        ))}
      </div>
      <SettingsTitle>{t(chosen.label)}</SettingsTitle>
      <SettingsSection>
        {rows.map((row) => (
          <ToolbarItemRow
            key={row.key}
            row={row}
            items={props.toolbarItems}
            labels={props.labels}
            enabledTitle={t('settings.enabled')}
            disabledTitle={t('settings.disabled')}
            onShortcut={props.onToolbarShortcut}
            onToggle={props.onToolbarToggle}
          />
        ))}
      </SettingsSection>

      <SettingsTitle>{t('settings.maxStrokeWidth')}</SettingsTitle>
      <SettingsSection>
        <SettingsItem
          title={t('settings.maxStrokeWidth.title')}
          description={t('settings.maxStrokeWidth.desc', { min: props.strokeWidthMin, max: props.strokeWidthMax })}
        >
          <SelectBar
            value={props.maxStrokeWidth}
            options={widths.map((width) => ({ value: width, label: `${width}px` }))}
            label={t('settings.maxStrokeWidth.title')}
            onChange={(value) => props.onMaxStrokeWidth(Number.parseInt(value, 10))}
          />
        </SettingsItem>
      </SettingsSection>

      <SettingsTitle>{t('settings.resetToDefaults')}</SettingsTitle>
      <SettingsSection>
        <SettingsItem title={t('settings.resetColors')} description={t('settings.resetColors.desc')}>
          <button type="button" className="button" onClick={props.onResetColors}>
            {t('settings.resetColors.button')}
          </button>
        </SettingsItem>
        <SettingsItem title={t('settings.resetToDefaults')} description={t('settings.resetShortcutsAndColors.desc')}>
          <button type="button" className="button" onClick={props.onResetAll}>
            {t('settings.resetAll')}
          </button>
        </SettingsItem>
      </SettingsSection>
    </>
  );
}

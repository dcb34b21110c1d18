// The popovers that set the look of arrows, lines, boxes and the rainbow.
// Each hands the whole new record to its change handler.
import { FastForward, PaintBucket, Play, Snail } from 'lucide-react';
import type { ReactElement } from 'react';
import type { Translate } from '../../../i18n';
import type { ArrowHeadType, ArrowSettings, LineStyle, RainbowSettings, ShapeSettings } from '../../figures';
import { RangeSlider, SubmenuButton, SubmenuGroup, SubmenuLabel, SubmenuSeparator } from './controls';

const GLYPH = { fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

const LINE_STYLES: ReadonlyArray<{ style: LineStyle; key: string; dash?: string }> = [
  { style: 'solid', key: 'lineStyle.solid' },
  { style: 'dashed', key: 'lineStyle.dashed', dash: '7 5' },
  { style: 'dotted', key: 'lineStyle.dotted', dash: '0.5 6' },
];

export function LineStyleGroup({ lineStyle, t, onChange }: { lineStyle: LineStyle | undefined; t: Translate; onChange(style: LineStyle): void }) {
  const current = lineStyle ?? 'solid';
  return (
    <SubmenuGroup>
      {LINE_STYLES.map(({ style, key, dash }) => (
        <SubmenuButton key={style} active={current === style} title={t(key)} onClick={() => onChange(style)}>
          <svg width={34} height={14} viewBox="0 0 34 14" aria-hidden="true">
            <path d="M2 7 L32 7" {...GLYPH} strokeWidth={3} strokeDasharray={dash} />
          </svg>
        </SubmenuButton>
      ))}
    </SubmenuGroup>
  );
}

function LineStyleSection({ lineStyle, t, onChange }: { lineStyle: LineStyle | undefined; t: Translate; onChange(style: LineStyle): void }) {
  return (
    <>
      <SubmenuLabel small>{t('lineStyle.title')}</SubmenuLabel>
      <LineStyleGroup lineStyle={lineStyle} t={t} onChange={onChange} />
    </>
  );
}

const HEAD_TYPES: ReadonlyArray<{ type: ArrowHeadType; key: string; glyph: ReactElement }> = [
  { type: 'arrow', key: 'arrow.headArrow', glyph: <path d="M2 7 L12 7 L8 3 M12 7 L8 11" {...GLYPH} /> },
  {
    type: 'triangle',
    key: 'arrow.headTriangle',
    glyph: (
      <>
        <path d="M2 7 L9 7" {...GLYPH} />
        <polygon points="9,2 16,7 9,12" fill="currentColor" />
      </>
    ),
  },
  {
    type: 'circle',
    key: 'arrow.headCircle',
    glyph: (
      <>
        <path d="M2 7 L10 7" {...GLYPH} />
        <circle cx={13} cy={7} r={4} fill="currentColor" />
      </>
    ),
  },
  {
    type: 'diamond',
    key: 'arrow.headDiamond',
    glyph: (
      <>
        <path d="M2 7 L8 7" {...GLYPH} />
        <polygon points="12,1 18,7 12,13 6,7" fill="currentColor" />
      </>
    ),
  },
];

export interface ArrowSubmenuProps {
  arrowSettings: ArrowSettings;
  lineStyle: LineStyle | undefined;
  t: Translate;
  onChangeArrow(record: ArrowSettings): void;
  onChangeLineStyle(style: LineStyle): void;
}

export function ArrowSubmenu({ arrowSettings, lineStyle, t, onChangeArrow, onChangeLineStyle }: ArrowSubmenuProps) {
  const set = (change: Partial<ArrowSettings>) => onChangeArrow({ ...arrowSettings, ...change });
  return (
    <>
      <SubmenuGroup>
        <SubmenuButton active={!arrowSettings.doubleHead} title={t('arrow.singleHead')} onClick={() => set({ doubleHead: false })}>
          <svg width={20} height={14} viewBox="0 0 20 14" aria-hidden="true">
            <path d="M2 7 L14 7 L10 3 M14 7 L10 11" {...GLYPH} />
          </svg>
        </SubmenuButton>
        <SubmenuButton active={Boolean(arrowSettings.doubleHead)} title={t('arrow.doubleHead')} onClick={() => set({ doubleHead: true })}>
          <svg width={20} height={14} viewBox="0 0 20 14" aria-hidden="true">
            <path d="M6 3 L2 7 L6 11 M14 3 L18 7 L14 11 M2 7 L18 7" {...GLYPH} />
          </svg>
        </SubmenuButton>
      </SubmenuGroup>
      <SubmenuSeparator />
      <SubmenuGroup>
        {HEAD_TYPES.map(({ type, key, glyph }) => (
          <SubmenuButton key={type} active={(arrowSettings.headType ?? 'arrow') === type} title={t(key)} onClick={() => set({ headType: type })}>
            <svg width={18} height={14} viewBox="0 0 18 14" aria-hidden="true">
              {glyph}
            </svg>
          </SubmenuButton>
        ))}
      </SubmenuGroup>
      <SubmenuSeparator />
      <LineStyleSection lineStyle={lineStyle} t={t} onChange={onChangeLineStyle} />
    </>
  );
}

export function LineSubmenu({ lineStyle, t, onChangeLineStyle }: { lineStyle: LineStyle | undefined; t: Translate; onChangeLineStyle(style: LineStyle): void }) {
  return <LineStyleSection lineStyle={lineStyle} t={t} onChange={onChangeLineStyle} />;
}

export interface ShapeSubmenuProps {
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle | undefined;
  t: Translate;
  onChangeShape(record: ShapeSettings): void;
  onChangeLineStyle(style: LineStyle): void;
}

const DEFAULT_FILL_OPACITY = 50;
const clampPercent = (value: number) => Math.min(100, Math.max(0, value));

export function ShapeSubmenu({ shapeSettings, lineStyle, t, onChangeShape, onChangeLineStyle }: ShapeSubmenuProps) {
  const opacity = typeof shapeSettings.fillOpacity === 'number' ? shapeSettings.fillOpacity : DEFAULT_FILL_OPACITY;
  const hasFill = Boolean(shapeSettings.hasFill);
  return (
    <>
      <SubmenuButton active={hasFill} title={t('shape.fill')} onClick={() => onChangeShape({ ...shapeSettings, hasFill: !hasFill })}>
        <PaintBucket size={18} strokeWidth={2} aria-hidden="true" />
      </SubmenuButton>
      <SubmenuSeparator />
      <SubmenuLabel>{opacity}%</SubmenuLabel>
      <RangeSlider
        className="toolbar__submenu-slider"
        min={0}
        max={100}
        value={opacity}
        fill={clampPercent(opacity)}
        disabled={!hasFill}
        onChange={(value) => onChangeShape({ ...shapeSettings, fillOpacity: Math.round(value) })}
      />
      <SubmenuSeparator />
      <LineStyleSection lineStyle={lineStyle} t={t} onChange={onChangeLineStyle} />
    </>
  );
}

export const RAINBOW_SPEED_MIN = 0.25;
export const RAINBOW_SPEED_MAX = 16;

const SPEEDS = [
  { speed: 0.5, key: 'rainbow.slow', Icon: Snail },
  { speed: 1, key: 'rainbow.normal', Icon: Play },
  { speed: 2, key: 'rainbow.fast', Icon: FastForward },
] as const;

export function RainbowSubmenu({ rainbowSettings, t, onChange }: { rainbowSettings: RainbowSettings; t: Translate; onChange(record: RainbowSettings): void }) {
  const speed = typeof rainbowSettings.speed === 'number' ? rainbowSettings.speed : 1;
  const set = (value: number) => onChange({ ...rainbowSettings, speed: value });
  const fill = clampPercent(((speed - RAINBOW_SPEED_MIN) / (RAINBOW_SPEED_MAX - RAINBOW_SPEED_MIN)) * 100);
  return (
    <>
      <SubmenuGroup className="toolbar__submenu-group--speed">
        {SPEEDS.map(({ speed: value, key, Icon }) => (
          <SubmenuButton key={value} active={speed === value} title={t(key)} onClick={() => set(value)}>
            <Icon size={18} strokeWidth={2} aria-hidden="true" />
          </SubmenuButton>
        ))}
      </SubmenuGroup>
      <SubmenuSeparator />
      <SubmenuLabel small>{t('rainbow.slow')}</SubmenuLabel>
      <RangeSlider className="toolbar__submenu-slider" min={RAINBOW_SPEED_MIN} max={RAINBOW_SPEED_MAX} step={0.25} value={speed} fill={fill} onChange={set} />
      <SubmenuLabel small>{t('rainbow.fast')}</SubmenuLabel>
      <SubmenuLabel>{speed}x</SubmenuLabel>
    </>
  );
}

// The floating toolbar of the overlay. The App owns everything it shows and
// every operation it calls; the toolbar keeps only what passes with it: the
// open submenus, the panel's and the wheel's folded state and the drag.
import '../../assets/toolbar.css';
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type MutableRefObject } from 'react';
import { resolveUiLanguage } from '../../i18n';
import { useTranslator } from '../../i18n/useTranslator';
import type { ArrowSettings, LineStyle, RainbowSettings, ShapeSettings, TextSettings } from '../figures';
import { BarLayout } from './BarLayout';
import { RAINBOW_INDEX, toOrientation, type PopoverKind } from './catalogue';
import { MagneticDropOverlay } from './drag/MagneticDropOverlay';
import { useToolbarDrag } from './drag/useToolbarDrag';
import { isFluentTheme, normalizeTheme, toolbarRootClasses } from './layout';
import { PanelLayout } from './PanelLayout';
import { placeSubmenu, samePosition, type SubmenuPosition } from './submenus/placement';
import { ArrowSubmenu, LineSubmenu, RainbowSubmenu, ShapeSubmenu } from './submenus/StyleSubmenus';
import { TextSubmenu } from './submenus/TextSubmenu';
import { StrokeSubmenu, ToolbarSubmenu } from './submenus/ToolbarSubmenu';
import { useClosingAnimation } from './submenus/useClosingAnimation';
import { useSubmenus, type Submenus } from './submenus/useSubmenus';
import { useSystemFonts } from './submenus/useSystemFonts';
import { toolbarColorVars } from './theme';
import type { ToolbarProps } from './types';
import { useWindowSize } from './useWindowSize';
import { buildView, type ToolbarView } from './view';
import { WheelLayout } from './WheelLayout';

export type { ToolbarProps } from './types';

const POPOVERS: readonly PopoverKind[] = ['text', 'arrow', 'line', 'shape', 'rainbow'];

// Drawing over the toolbar closes what it opened, and that is all a press or
// a release changes here: the toolbar itself is not rendered again for them.
// The submenus close before the body's effects run, so a press that selects
// a figure still opens the figure's submenu afterwards.
export function Toolbar(props: ToolbarProps) {
  const closeAll = useRef<() => void>(() => undefined);
  useLayoutEffect(() => {
    if (props.isDrawing) closeAll.current();
  }, [props.isDrawing]);
  return <ToolbarBody {...props} closeAllRef={closeAll} />;
}

interface BodyProps extends ToolbarProps {
  /** Where the body puts the function that closes every submenu. */
  closeAllRef: MutableRefObject<() => void>;
}

const ToolbarBody = memo(ToolbarContent, (before, after) => {
  for (const key of Object.keys(after) as Array<keyof BodyProps>) if (key !== 'isDrawing' && before[key] !== after[key]) return false;
  return Object.keys(before).length === Object.keys(after).length;
});

function ToolbarContent({ closeAllRef, ...props }: BodyProps) {
  const rootRef = useRef<HTMLElement>(null);
  const popoverRefs = useRef<Partial<Record<PopoverKind, HTMLDivElement | null>>>({});
  const [panelCollapsed, setPanelCollapsed] = useState(false);
  const [wheelCollapsed, setWheelCollapsed] = useState(false);
  const [positions, setPositions] = useState<Partial<Record<PopoverKind, SubmenuPosition>>>({});
  const windowSize = useWindowSize();

  const orientation = toOrientation(props.orientation);
  const theme = normalizeTheme(props.theme);
  const fluent = isFluentTheme(theme);
  const scale = props.scale > 0 ? props.scale : 1;
  const t = useTranslator(resolveUiLanguage(props.language || 'auto', props.systemLocale || 'en'));

  const drag = useToolbarDrag({
    rootRef,
    position: props.position,
    setPosition: props.setPosition,
    orientation,
    magneticBorder: props.magneticBorder !== false,
    scale,
    windowWidth: windowSize.width,
    windowHeight: windowSize.height,
    panelCollapsed,
    wheelCollapsed,
    onChangeOrientation: props.onChangeOrientation,
    onPersistMagneticSnap: props.onPersistMagneticSnap,
  });

  const submenus = useSubmenus({
    orientation,
    isTextSelected: props.isTextSelected,
    activeFigure: props.activeFigure,
    handleChangeArrowSettings: props.handleChangeArrowSettings,
    handleChangeShapeSettings: props.handleChangeShapeSettings,
    handleChangeLineStyle: props.handleChangeLineStyle,
    handleChangeTextSettings: props.handleChangeTextSettings,
  });
  const fonts = useSystemFonts(submenus.open === 'text');
  useLayoutEffect(() => {
    closeAllRef.current = submenus.closeAll;
  }, [closeAllRef, submenus.closeAll]);

  // The canvas keeps a press from moving the focus (an open text editor must
  // keep it), so a press outside the toolbar gives up a focused popover field
  // here: the overlay's keys are the overlay's again, and the popover closes
  // like one the pointer has left.
  const { setDropdownOpen } = submenus;
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const root = rootRef.current;
      const focused = document.activeElement;
      if (!root || !(focused instanceof HTMLElement) || !root.contains(focused)) return;
      if (event.target instanceof Node && root.contains(event.target)) return;
      setDropdownOpen(false);
      focused.blur();
    };
    window.addEventListener('mousedown', onPress, true);
    return () => window.removeEventListener('mousedown', onPress, true);
  }, [setDropdownOpen]);

  const toggleStroke = useCallback(
    (button: HTMLElement) => {
      const root = rootRef.current;
      const offset = root ? (button.getBoundingClientRect().top - root.getBoundingClientRect().top) / scale : 0;
      submenus.toggleStroke(offset);
    },
    [submenus, scale],
  );

  const view = buildView({ props, t, fluent, submenus, startDrag: drag.startDrag, justDragged: drag.justDragged, toggleStroke });

  // Placed once laid out, whenever something that moves the popover or its item changes.
  const { open, anchor } = submenus;
  useLayoutEffect(() => {
    if (!open || !anchor) return;
    const root = rootRef.current;
    const element = popoverRefs.current[open];
    const anchorElement = root?.querySelector(`[data-submenu-anchor="${anchor}"]`);
    if (!root || !element || !anchorElement) return;
    const rect = (box: DOMRect) => ({ left: box.left, top: box.top, width: box.width, height: box.height });
    // The popover's layout size: its opening animation must not shrink the measure.
    const popover = { left: 0, top: 0, width: element.offsetWidth * scale, height: element.offsetHeight * scale };
    const next = placeSubmenu({
      orientation,
      toolbar: rect(root.getBoundingClientRect()),
      anchor: rect(anchorElement.getBoundingClientRect()),
      popover,
      scale,
      windowWidth: windowSize.width,
      windowHeight: windowSize.height,
    });
    setPositions((previous) => (samePosition(previous[open], next) ? previous : { ...previous, [open]: next }));
  }, [open, anchor, orientation, panelCollapsed, wheelCollapsed, props.position.x, props.position.y, scale, windowSize.width, windowSize.height]);

  const classes = toolbarRootClasses({
    theme,
    orientation,
    position: props.position,
    windowWidth: windowSize.width,
    windowHeight: windowSize.height,
    wheelCollapsed,
    snapping: drag.snapping && !drag.dragging,
  });
  const style: Record<string, string> = {
    left: `${props.position.x}px`,
    top: `${props.position.y}px`,
    transform: `scale(${scale})`,
    transformOrigin: 'top left',
    ...toolbarColorVars(theme, props.toolbarBackgroundColor),
  };
  if (orientation === 'vertical') style.maxHeight = `${(windowSize.height - 10) / scale}px`;

  let layout;
  if (orientation === 'panel') {
    layout = (
      <PanelLayout
        view={view}
        collapsed={panelCollapsed}
        onToggleCollapsed={() => {
          submenus.closeAll();
          setPanelCollapsed((value) => !value);
        }}
      />
    );
  } else if (orientation === 'wheel') {
    layout = (
      <WheelLayout
        view={view}
        collapsed={wheelCollapsed}
        onExpand={() => {
          submenus.closeAll();
          setWheelCollapsed(false);
        }}
        onCollapse={() => {
          submenus.closeAll();
          setWheelCollapsed(true);
        }}
      />
    );
  } else {
    layout = <BarLayout view={view} vertical={orientation === 'vertical'} />;
  }

  return (
    <>
      <aside id="toolbar" ref={rootRef} className={classes.join(' ')} style={style as CSSProperties}>
        <div className="toolbar__container">{layout}</div>
        {(orientation === 'vertical' || orientation === 'wheel') && <StrokeSlot view={view} />}
        {POPOVERS.map((kind) => (
          <PopoverSlot
            key={kind}
            kind={kind}
            view={view}
            submenus={submenus}
            fonts={fonts}
            position={positions[kind]}
            elementRef={(element) => {
              popoverRefs.current[kind] = element;
            }}
          />
        ))}
      </aside>
      {props.magneticBorder !== false && drag.preview && <MagneticDropOverlay {...drag.preview} />}
    </>
  );
}

function StrokeSlot({ view }: { view: ToolbarView }) {
  const phase = useClosingAnimation(view.submenus.strokeOpen);
  if (!phase) return null;
  return (
    <StrokeSubmenu
      phase={phase}
      top={view.submenus.strokeTop}
      width={view.width}
      maxStrokeWidth={view.maxStrokeWidth}
      fill={view.strokeFill}
      title={view.strokeTooltip}
      onChange={view.chooseWidth}
    />
  );
}

interface PopoverSlotProps {
  kind: PopoverKind;
  view: ToolbarView;
  submenus: Submenus;
  fonts: readonly string[];
  position?: SubmenuPosition;
  elementRef(element: HTMLDivElement | null): void;
}

function PopoverSlot({ kind, view, submenus, fonts, position, elementRef }: PopoverSlotProps) {
  const phase = useClosingAnimation(submenus.open === kind);
  if (!phase) return null;
  const { props, t } = view;

  // A popover's control takes its tool without closing the popover. The
  // change goes first: a figure selected with another tool takes it before
  // the tool switch ends the selection.
  const thenTool = (tool: string) => {
    if (props.activeTool !== tool) props.handleChangeTool(tool);
  };
  const shapeTool = submenus.anchor === 'oval' ? 'oval' : 'rectangle';

  let content;
  switch (kind) {
    case 'text':
      content = (
        <TextSubmenu
          textSettings={props.textSettings}
          fonts={fonts}
          dropdownOpen={submenus.dropdownOpen}
          setDropdownOpen={submenus.setDropdownOpen}
          t={t}
          onChange={(record: TextSettings) => {
            props.handleChangeTextSettings(record);
            thenTool('text');
          }}
        />
      );
      break;
    case 'arrow':
      content = (
        <ArrowSubmenu
          arrowSettings={props.arrowSettings}
          lineStyle={props.lineStyle}
          t={t}
          onChangeArrow={(record: ArrowSettings) => {
            props.handleChangeArrowSettings(record);
            thenTool('arrow');
          }}
          onChangeLineStyle={(style: LineStyle) => {
            props.handleChangeLineStyle(style);
            thenTool('arrow');
          }}
        />
      );
      break;
    case 'line':
      content = (
        <LineSubmenu
          lineStyle={props.lineStyle}
          t={t}
          onChangeLineStyle={(style: LineStyle) => {
            props.handleChangeLineStyle(style);
            thenTool('line');
          }}
        />
      );
      break;
    case 'shape':
      content = (
        <ShapeSubmenu
          shapeSettings={props.shapeSettings}
          lineStyle={props.lineStyle}
          t={t}
          onChangeShape={(record: ShapeSettings) => {
            props.handleChangeShapeSettings(record);
            thenTool(shapeTool);
          }}
          onChangeLineStyle={(style: LineStyle) => {
            props.handleChangeLineStyle(style);
            thenTool(shapeTool);
          }}
        />
      );
      break;
    case 'rainbow':
      content = (
        <RainbowSubmenu
          rainbowSettings={props.rainbowSettings}
          t={t}
          onChange={(record: RainbowSettings) => {
            if (props.activeColorIndex !== RAINBOW_INDEX) props.handleChangeColor(RAINBOW_INDEX);
            props.handleChangeRainbowSettings(record);
          }}
        />
      );
      break;
  }

  return (
    <ToolbarSubmenu kind={kind} phase={phase} position={position} handlers={submenus.popover(kind)} elementRef={elementRef}>
      {content}
    </ToolbarSubmenu>
  );
}

export default Toolbar;

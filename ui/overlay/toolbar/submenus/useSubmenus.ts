// The toolbar's submenus: which one is open, at which item, and the timers
// that open a popover when the pointer rests on its item and close it when
// the pointer has left both item and popover.
import { useCallback, useEffect, useRef, useState, type FocusEvent, type MouseEvent as ReactMouseEvent } from 'react';
import { useLatest } from '../../../shared/hooks/useLatest';
import type { ArrowSettings, Figure, LineStyle, ShapeSettings, TextSettings } from '../../figures';
import type { AnchorId, Orientation, PopoverKind } from '../catalogue';

export const OPEN_DELAY_MS = 150;
export const CLOSE_DELAY_MS = 250;

export interface SubmenuOptions {
  orientation: Orientation;
  isTextSelected: boolean;
  activeFigure?: Figure | null;
  handleChangeArrowSettings(record: Partial<ArrowSettings>): void;
  handleChangeShapeSettings(record: Partial<ShapeSettings>): void;
  handleChangeLineStyle(lineStyle: LineStyle): void;
  handleChangeTextSettings(record: Partial<TextSettings>): void;
}

export interface TriggerHandlers {
  onMouseEnter(): void;
  onMouseLeave(): void;
  onContextMenu(event: ReactMouseEvent): void;
}

export interface PopoverHandlers {
  onMouseEnter(): void;
  onMouseLeave(): void;
  onFocus(): void;
  onBlur(event: FocusEvent<HTMLElement>): void;
}

export interface Submenus {
  open: PopoverKind | null;
  anchor: AnchorId | null;
  strokeOpen: boolean;
  strokeTop: number;
  dropdownOpen: boolean;
  setDropdownOpen(open: boolean): void;
  trigger(kind: PopoverKind, anchor: AnchorId): TriggerHandlers;
  popover(kind: PopoverKind): PopoverHandlers;
  openPopover(kind: PopoverKind, anchor: AnchorId | null): void;
  closeAll(): void;
  /** The compact stroke button or the wheel's stroke pill; `top` is its offset in toolbar units. */
  toggleStroke(top: number): void;
  closeStroke(): void;
}

const FIGURE_SUBMENU: Readonly<Record<string, PopoverKind>> = Object.freeze({
  arrow: 'arrow',
  line: 'line',
  rectangle: 'shape',
  oval: 'shape',
  text: 'text',
});

const FONT_FIELDS = ['fontFamily', 'fontSize', 'bold', 'italic', 'underline', 'strikethrough'] as const;

export function useSubmenus(options: SubmenuOptions): Submenus {
  const latest = useLatest(options);
  const [open, setOpen] = useState<PopoverKind | null>(null);
  const [anchor, setAnchor] = useState<AnchorId | null>(null);
  const [strokeOpen, setStrokeOpen] = useState(false);
  const [strokeTop, setStrokeTop] = useState(0);
  const [dropdownOpen, setDropdownState] = useState(false);

  // The timers read these when they fire, so they are refs, not state.
  const openRef = useRef<{ kind: PopoverKind | null; anchor: AnchorId | null }>({ kind: null, anchor: null });
  const overPopover = useRef(false);
  const focusInside = useRef(false);
  const dropdownRef = useRef(false);
  const openTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelTimers = useCallback(() => {
    if (openTimer.current !== null) clearTimeout(openTimer.current);
    if (closeTimer.current !== null) clearTimeout(closeTimer.current);
    openTimer.current = null;
    closeTimer.current = null;
  }, []);

  const setDropdownOpen = useCallback((value: boolean) => {
    dropdownRef.current = value;
    setDropdownState(value);
  }, []);

  // The font list belongs to the text popover: it goes when the popover
  // goes, or a list nobody sees would keep every popover from closing.
  const closeAll = useCallback(() => {
    cancelTimers();
    overPopover.current = false;
    focusInside.current = false;
    openRef.current = { kind: null, anchor: openRef.current.anchor };
    setOpen(null);
    setStrokeOpen(false);
    setDropdownOpen(false);
  }, [cancelTimers, setDropdownOpen]);

  // The anchor stays when it is not given: a popover opened by a selection
  // appears where the last one did.
  const openPopover = useCallback(
    (kind: PopoverKind, at: AnchorId | null) => {
      const nextAnchor = at ?? openRef.current.anchor;
      if (kind !== 'text') setDropdownOpen(false);
      openRef.current = { kind, anchor: nextAnchor };
      setOpen(kind);
      setAnchor(nextAnchor);
      setStrokeOpen(false);
    },
    [setDropdownOpen],
  );

  const scheduleClose = useCallback(() => {
    cancelTimers();
    if (focusInside.current || dropdownRef.current) return;
    closeTimer.current = setTimeout(() => {
      closeTimer.current = null;
      if (!overPopover.current && !focusInside.current && !dropdownRef.current) closeAll();
    }, CLOSE_DELAY_MS);
  }, [cancelTimers, closeAll]);

  const isOpenAt = (kind: PopoverKind, at: AnchorId) => openRef.current.kind === kind && openRef.current.anchor === at;

  const trigger = useCallback(
    (kind: PopoverKind, at: AnchorId): TriggerHandlers => ({
      onMouseEnter() {
        cancelTimers();
        if (isOpenAt(kind, at)) return;
        openTimer.current = setTimeout(() => {
          openTimer.current = null;
          openPopover(kind, at);
        }, OPEN_DELAY_MS);
      },
      onMouseLeave: scheduleClose,
      onContextMenu(event) {
        event.preventDefault();
        cancelTimers();
        if (isOpenAt(kind, at)) closeAll();
        else openPopover(kind, at);
      },
    }),
    [cancelTimers, closeAll, openPopover, scheduleClose],
  );

  const popover = useCallback(
    (kind: PopoverKind): PopoverHandlers => ({
      onMouseEnter() {
        overPopover.current = true;
        cancelTimers();
      },
      onMouseLeave() {
        overPopover.current = false;
        scheduleClose();
      },
      onFocus() {
        if (kind !== 'text') return;
        focusInside.current = true;
        cancelTimers();
      },
      onBlur(event) {
        if (kind !== 'text') return;
        const next = event.relatedTarget as Node | null;
        if (next && event.currentTarget.contains(next)) return;
        if (dropdownRef.current) return;
        focusInside.current = false;
        if (!overPopover.current) scheduleClose();
      },
    }),
    [cancelTimers, scheduleClose],
  );

  const closeStroke = useCallback(() => setStrokeOpen(false), []);

  const toggleStroke = useCallback(
    (top: number) => {
      if (strokeOpen) {
        setStrokeOpen(false);
        return;
      }
      cancelTimers();
      openRef.current = { kind: null, anchor: openRef.current.anchor };
      setOpen(null);
      setDropdownOpen(false);
      setStrokeTop(Math.max(0, top - 6));
      setStrokeOpen(true);
    },
    [cancelTimers, setDropdownOpen, strokeOpen],
  );

  // Only the vertical layout and the wheel have a stroke submenu; it does
  // not survive a change to or from the vertical layout.
  const vertical = options.orientation === 'vertical';
  const wasVertical = useRef(vertical);
  useEffect(() => {
    if (wasVertical.current !== vertical) setStrokeOpen(false);
    wasVertical.current = vertical;
  }, [vertical]);

  // A new selection shows its own style in the toolbar and opens the
  // submenu that edits it.
  const figure = options.activeFigure ?? null;
  const selectionKey = figure ? `${figure.id}:${figure.type}` : null;
  const lastSelection = useRef<string | null>(null);
  useEffect(() => {
    if (selectionKey === lastSelection.current) return;
    lastSelection.current = selectionKey;
    const o = latest.current;
    const selected = o.activeFigure;
    if (!selected) return;
    // Only what the figure has: the App lays it over its current record, and
    // a value the figure lacks must not be pressed onto it from there.
    if (selected.arrowSettings) o.handleChangeArrowSettings(selected.arrowSettings);
    if (selected.shapeSettings) o.handleChangeShapeSettings(selected.shapeSettings);
    if (selected.lineStyle) o.handleChangeLineStyle(selected.lineStyle);
    if (selected.type === 'text') {
      const fonts: Partial<TextSettings> = {};
      for (const field of FONT_FIELDS) {
        if (selected[field] !== undefined) (fonts as Record<string, unknown>)[field] = selected[field];
      }
      if (Object.keys(fonts).length > 0) o.handleChangeTextSettings(fonts);
    }
    const kind = FIGURE_SUBMENU[selected.type];
    if (kind) openPopover(kind, null);
    else closeAll();
  }, [selectionKey, latest, openPopover, closeAll]);

  const { isTextSelected } = options;
  const wasTextSelected = useRef(isTextSelected);
  useEffect(() => {
    if (isTextSelected && !wasTextSelected.current) openPopover('text', null);
    wasTextSelected.current = isTextSelected;
  }, [isTextSelected, openPopover]);

  useEffect(() => cancelTimers, [cancelTimers]);

  return {
    open,
    anchor,
    strokeOpen,
    strokeTop,
    dropdownOpen,
    setDropdownOpen,
    trigger,
    popover,
    openPopover,
    closeAll,
    toggleStroke,
    closeStroke,
  };
}

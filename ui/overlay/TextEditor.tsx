// The in-place editor a text figure is typed in. Loaded on demand, when the
// text tool is taken or an existing text is opened. It commits on blur:
// Escape, a click elsewhere, or a press on the canvas (which clears
// `isActive`) all end in the same place.
import { useEffect, useRef, type CSSProperties } from 'react';
import '../assets/text-editor.css';
import { useLatest } from '../shared/hooks/useLatest';
import { displayColor, isRainbowIndex } from '../shared/palette';
import { DEFAULT_FONT_FAMILY, quotedFontFamily, rainbowStops, strokeRow, type TextEditorContainer } from './figures';
import { leaveToEditor } from './keyboard/keymap';

export interface TextEditorProps {
  textEditorContainer: TextEditorContainer;
  handleTextEditorBlur(text: string): void;
}

function textDecoration(editor: TextEditorContainer): string {
  if (editor.underline && editor.strikethrough) return 'underline line-through';
  if (editor.underline) return 'underline';
  if (editor.strikethrough) return 'line-through';
  return 'none';
}

// The letters show a vertical rainbow over the editor's height, as the
// canvas will draw them.
function applyRainbowLook(element: HTMLElement, editor: TextEditorContainer): void {
  if (!isRainbowIndex(editor.colorIndex)) return;
  const [, stops] = rainbowStops([0, 0], [0, element.offsetHeight], editor.rainbowColorDeg);
  element.style.background = `linear-gradient(180deg, ${stops.join(', ')})`;
  element.style.backgroundClip = 'text';
  element.style.setProperty('-webkit-background-clip', 'text');
  element.style.setProperty('-webkit-text-fill-color', 'transparent');
}

/**
 * The most of a paste the editor takes, in UTF-16 units: far more than a
 * screen can show at the smallest size, and little enough to lay out and
 * draw at once. Any program can offer a clipboard of many megabytes, and
 * the engine would freeze the page for minutes laying all of it out.
 */
export const MAX_PASTE_LENGTH = 65536;

/**
 * `text` with its line breaks as the editor keeps them, cut to
 * `MAX_PASTE_LENGTH`, never between the halves of a character.
 */
export function boundedPaste(pasted: string): string {
  // Only the first part can be kept: the line breaks of the rest need no work.
  const text = pasted.slice(0, 2 * MAX_PASTE_LENGTH).replace(/\r\n?/g, '\n');
  if (text.length <= MAX_PASTE_LENGTH) return text;
  const last = text.charCodeAt(MAX_PASTE_LENGTH - 1);
  const splitsPair = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, splitsPair ? MAX_PASTE_LENGTH - 1 : MAX_PASTE_LENGTH);
}

// Pasted text replaces the selection as one plain text node, which the
// editor's white-space shows line by line. The engine's own insertion would
// make an element of every line, at seconds for a few thousand of them.
function insertAtCaret(element: HTMLElement, text: string, at: Range | null = null): void {
  const selection = window.getSelection();
  let range = at ?? (selection && selection.rangeCount > 0 ? selection.getRangeAt(0) : null);
  if (!range || !element.contains(range.commonAncestorContainer)) {
    range = document.createRange();
    range.selectNodeContents(element);
    range.collapse(false);
  }
  range.deleteContents();
  const node = document.createTextNode(text);
  range.insertNode(node);
  range.setStartAfter(node);
  range.collapse(true);
  selection?.removeAllRanges();
  selection?.addRange(range);
  element.dispatchEvent(new Event('input', { bubbles: true }));
}

// Only plain text comes in, and only as much as the bound allows; a text
// dropped on the editor is held to the same.
function pastePlainText(event: ClipboardEvent): void {
  event.preventDefault();
  const element = event.currentTarget as HTMLElement;
  const text = boundedPaste(event.clipboardData?.getData('text/plain') ?? '');
  if (text) insertAtCaret(element, text);
}

function dropPlainText(event: DragEvent): void {
  event.preventDefault();
  const element = event.currentTarget as HTMLElement;
  const text = boundedPaste(event.dataTransfer?.getData('text/plain') ?? '');
  if (text) insertAtCaret(element, text, document.caretRangeFromPoint?.(event.clientX, event.clientY) ?? null);
}

function selectContents(element: HTMLElement): void {
  const selection = window.getSelection();
  if (!selection) return;
  const range = document.createRange();
  range.selectNodeContents(element);
  selection.removeAllRanges();
  selection.addRange(range);
}

export function TextEditor({ textEditorContainer: editor, handleTextEditorBlur }: TextEditorProps) {
  const ref = useRef<HTMLDivElement>(null);
  const filled = useRef(false);

  useEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      leaveToEditor(event);
      if (event.key === 'Escape') element.blur();
    };
    element.addEventListener('keydown', onKeyDown);
    element.addEventListener('paste', pastePlainText);
    element.addEventListener('drop', dropPlainText);
    return () => {
      element.removeEventListener('keydown', onKeyDown);
      element.removeEventListener('paste', pastePlainText);
      element.removeEventListener('drop', dropPlainText);
    };
  }, []);

  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    if (!editor.isActive) {
      element.blur();
      return;
    }
    const opening = !filled.current && editor.text !== '';
    filled.current = true;
    // The state's text is put in once, when the editor opens; later changes
    // of the state (a new font size, say) must not throw away what was typed.
    if (opening) element.textContent = editor.text;
    // A new size changes the height the gradient has to span.
    if (element.textContent) applyRainbowLook(element, editor);
    element.focus();
    if (opening) selectContents(element);
  }, [editor]);

  // The height also changes without a key or a new state, when the face of
  // the typed letters arrives after them.
  const latest = useLatest(editor);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => {
      if (element.textContent) applyRainbowLook(element, latest.current);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const style: CSSProperties = {
    top: `${editor.startAt[1]}px`,
    left: `${editor.startAt[0]}px`,
    color: displayColor(editor.colorIndex, editor.rainbowColorDeg),
    fontSize: `${editor.fontSize || strokeRow(editor.widthIndex).font_size}px`,
    fontFamily: quotedFontFamily(editor.fontFamily || DEFAULT_FONT_FAMILY),
    fontWeight: editor.bold ? 'bold' : 'normal',
    fontStyle: editor.italic ? 'italic' : 'normal',
    textDecoration: textDecoration(editor),
    transform: `scale(${editor.scale})`,
  };

  return (
    <div
      id="contentEditable"
      ref={ref}
      contentEditable="plaintext-only"
      suppressContentEditableWarning
      spellCheck="false"
      style={style}
      onInput={(event) => applyRainbowLook(event.currentTarget, editor)}
      onBlur={(event) => handleTextEditorBlur(event.currentTarget.innerText ?? event.currentTarget.textContent ?? '')}
    />
  );
}

export default TextEditor;

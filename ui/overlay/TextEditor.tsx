// The in-place editor a text figure is typed in. Loaded on demand, when the
// text tool is taken or an existing text is opened. It commits on blur:
// Escape, a click elsewhere, or a press on the canvas (which clears
// `isActive`) all end in the same place.
import { useEffect, useRef, type CSSProperties } from 'react';
import '../assets/text-editor.css';
import { useLatest } from '../shared/hooks/useLatest';
import { displayColor, isRainbowIndex } from '../shared/palette';
import { DEFAULT_FONT_FAMILY, quotedFontFamily, rainbowStops, strokeRow, type TextEditorContainer } from './figures';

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
      if (event.key === 'Escape') element.blur();
    };
    element.addEventListener('keydown', onKeyDown);
    return () => element.removeEventListener('keydown', onKeyDown);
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

// The text tool: a press opens an editor where it lands, unless the press
// only closed the editor that was open.
import type { ToolHandler } from './tool';

export const textTool: ToolHandler = {
  press(host, p, { editorWasOpen }) {
    if (editorWasOpen) return;
    const s = host.get();
    host.update({
      textEditorContainer: {
        isActive: true,
        startAt: [p.x, p.y],
        colorIndex: s.colorIndex,
        widthIndex: s.widthIndex,
        rainbowColorDeg: host.hue(),
        rainbowSpeed: s.rainbowSettings.speed ?? 1,
        text: '',
        scale: 1,
        ...s.textSettings,
      },
      editorSession: s.editorSession + 1,
    });
  },
};

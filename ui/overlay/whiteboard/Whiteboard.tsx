// The board behind the drawings: a plain board with a pattern, or a
// chalkboard in its wooden frame (whose look is fixed: the board's colour
// settings do not apply to it).
import '../../assets/whiteboard.css';
import { whiteboardStyle } from './patterns';

export interface WhiteboardProps {
  style: string;
  backgroundColor: string;
  patternColor: string;
  patternStyle: string;
}

export function Whiteboard({ style, backgroundColor, patternColor, patternStyle }: WhiteboardProps) {
  if (style === 'chalkboard') {
    return (
      <div id="whiteboard" className="whiteboard--chalkboard" aria-hidden="true">
        <div className="chalkboard-frame">
          <div className="chalkboard-surface" />
          <div className="chalkboard-tray">
            <span className="chalkboard-chalk chalkboard-chalk--white" />
            <span className="chalkboard-chalk chalkboard-chalk--yellow" />
            <span className="chalkboard-chalk chalkboard-chalk--blue" />
          </div>
        </div>
      </div>
    );
  }
  return <div id="whiteboard" style={whiteboardStyle(patternStyle, backgroundColor, patternColor)} />;
}

const EDGES = ['top', 'left', 'right', 'bottom'] as const;

/** The green frame along the window's edge while drawing is on, in four
 *  bands along the edges (whiteboard.css tells why). */
export function DrawingBorder() {
  return (
    <div id="zone_borders">
      {EDGES.map((edge) => (
        <div key={edge} className={`zone_borders__edge zone_borders__edge--${edge}`}>
          <div className="zone_borders__frame" />
        </div>
      ))}
    </div>
  );
}

export default Whiteboard;

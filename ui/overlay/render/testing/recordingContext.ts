// A 2D context double for the renderer tests: it keeps the drawing state the
// way a canvas does (save/restore, invalid colours ignored, gradient
// arguments checked) and records every drawing call with a snapshot of the
// state it ran under.

export interface DrawState {
  fillStyle: unknown;
  strokeStyle: unknown;
  lineWidth: number;
  lineCap: string;
  lineJoin: string;
  lineDash: number[];
  shadowColor: string;
  shadowBlur: number;
  shadowOffsetX: number;
  shadowOffsetY: number;
  globalAlpha: number;
  font: string;
  textBaseline: string;
  transform: number[];
}

export type PathOp = [string, ...unknown[]];

export interface DrawCall {
  op: 'fill' | 'stroke' | 'fillText' | 'clearRect' | 'drawImage';
  state: DrawState;
  path: PathOp[] | string;
  args: unknown[];
}

export class FakeGradient {
  stops: Array<[number, string]> = [];
  constructor(public kind: string, public args: number[]) {}
  addColorStop(offset: number, colour: string): void {
    if (!Number.isFinite(offset) || offset < 0 || offset > 1) throw new RangeError(`bad offset ${offset}`);
    if (!isColour(colour)) throw new SyntaxError(`bad colour ${colour}`);
    this.stops.push([offset, colour]);
  }
}

export class FakePath2D {
  constructor(public d: string = '') {}
}

export function installPath2D(): void {
  const g = globalThis as { Path2D?: unknown };
  if (typeof g.Path2D === 'undefined') g.Path2D = FakePath2D;
}

const NUMBER = String.raw`-?\d+(\.\d+)?(e-?\d+)?`;
const COLOUR_PATTERNS = [
  /^#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i,
  new RegExp(String.raw`^hsla?\(${NUMBER}, ${NUMBER}%, ${NUMBER}%(, ${NUMBER})?\)$`),
  new RegExp(String.raw`^rgba?\(${NUMBER}, ${NUMBER}, ${NUMBER}(, ${NUMBER})?\)$`),
  /^transparent$/,
];

export function isColour(value: string): boolean {
  return COLOUR_PATTERNS.some((p) => p.test(value));
}

function initialState(): DrawState {
  return {
    fillStyle: '#000000',
    strokeStyle: '#000000',
    lineWidth: 1,
    lineCap: 'butt',
    lineJoin: 'miter',
    lineDash: [],
    shadowColor: 'rgba(0, 0, 0, 0)',
    shadowBlur: 0,
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    globalAlpha: 1,
    font: '10px sans-serif',
    textBaseline: 'alphabetic',
    transform: [1, 0, 0, 1, 0, 0],
  };
}

function checkFinite(name: string, values: number[]): void {
  if (!values.every(Number.isFinite)) throw new TypeError(`${name}: non-finite argument`);
}

export class RecordingContext {
  calls: DrawCall[] = [];
  canvas = { width: 800, height: 600 };
  private state: DrawState = initialState();
  private stack: DrawState[] = [];
  private path: PathOp[] = [];

  private setPaint(key: 'fillStyle' | 'strokeStyle', value: unknown): void {
    if (typeof value === 'string') {
      if (isColour(value)) this.state[key] = value;
    } else if (value instanceof FakeGradient) {
      this.state[key] = value;
    }
  }

  get fillStyle(): unknown { return this.state.fillStyle; }
  set fillStyle(v: unknown) { this.setPaint('fillStyle', v); }
  get strokeStyle(): unknown { return this.state.strokeStyle; }
  set strokeStyle(v: unknown) { this.setPaint('strokeStyle', v); }
  get shadowColor(): string { return this.state.shadowColor; }
  set shadowColor(v: string) { if (isColour(v)) this.state.shadowColor = v === 'transparent' ? 'rgba(0, 0, 0, 0)' : v; }
  get lineWidth(): number { return this.state.lineWidth; }
  set lineWidth(v: number) { if (Number.isFinite(v) && v > 0) this.state.lineWidth = v; }
  get shadowBlur(): number { return this.state.shadowBlur; }
  set shadowBlur(v: number) { if (Number.isFinite(v) && v >= 0) this.state.shadowBlur = v; }
  get shadowOffsetX(): number { return this.state.shadowOffsetX; }
  set shadowOffsetX(v: number) { if (Number.isFinite(v)) this.state.shadowOffsetX = v; }
  get shadowOffsetY(): number { return this.state.shadowOffsetY; }
  set shadowOffsetY(v: number) { if (Number.isFinite(v)) this.state.shadowOffsetY = v; }
  get globalAlpha(): number { return this.state.globalAlpha; }
  set globalAlpha(v: number) { if (Number.isFinite(v) && v >= 0 && v <= 1) this.state.globalAlpha = v; }
  get lineCap(): string { return this.state.lineCap; }
  set lineCap(v: string) { this.state.lineCap = v; }
  get lineJoin(): string { return this.state.lineJoin; }
  set lineJoin(v: string) { this.state.lineJoin = v; }
  get font(): string { return this.state.font; }
  set font(v: string) { this.state.font = v; }
  get textBaseline(): string { return this.state.textBaseline; }
  set textBaseline(v: string) { this.state.textBaseline = v; }

  setLineDash(dash: number[]): void {
    if (dash.every((d) => Number.isFinite(d) && d >= 0)) this.state.lineDash = [...dash];
  }
  getLineDash(): number[] { return [...this.state.lineDash]; }

  save(): void { this.stack.push({ ...this.state, lineDash: [...this.state.lineDash], transform: [...this.state.transform] }); }
  restore(): void { const s = this.stack.pop(); if (s) this.state = s; }
  translate(x: number, y: number): void { const t = this.state.transform; this.state.transform = [t[0], t[1], t[2], t[3], t[4] + x * t[0], t[5] + y * t[3]]; }
  scale(x: number, y: number): void { const t = this.state.transform; this.state.transform = [t[0] * x, t[1], t[2], t[3] * y, t[4], t[5]]; }
  setTransform(a: number | DOMMatrix2DInit, b = 0, c = 0, d = 1, e = 0, f = 0): void {
    this.state.transform = typeof a === 'number' ? [a, b, c, d, e, f] : [a.a ?? 1, a.b ?? 0, a.c ?? 0, a.d ?? 1, a.e ?? 0, a.f ?? 0];
  }
  getTransform(): DOMMatrix2DInit {
    const [a, b, c, d, e, f] = this.state.transform;
    return { a, b, c, d, e, f };
  }
  clip(): void {}

  beginPath(): void { this.path = []; }
  moveTo(x: number, y: number): void { this.path.push(['moveTo', x, y]); }
  lineTo(x: number, y: number): void { this.path.push(['lineTo', x, y]); }
  arc(...a: number[]): void { this.path.push(['arc', ...a]); }
  ellipse(...a: number[]): void { this.path.push(['ellipse', ...a]); }
  rect(...a: number[]): void { this.path.push(['rect', ...a]); }
  quadraticCurveTo(...a: number[]): void { this.path.push(['quadraticCurveTo', ...a]); }
  closePath(): void { this.path.push(['closePath']); }

  // Only the state that can change what the call paints is kept, so tests
  // compare what shows rather than leftovers no call reads.
  private record(op: DrawCall['op'], path: PathOp[] | string, args: unknown[] = []): void {
    const s = this.state;
    const state: Partial<DrawState> = { transform: [...s.transform] };
    if (op !== 'clearRect') {
      Object.assign(state, { globalAlpha: s.globalAlpha, shadowColor: s.shadowColor, shadowBlur: s.shadowBlur, shadowOffsetX: s.shadowOffsetX, shadowOffsetY: s.shadowOffsetY });
    }
    if (op === 'fill' || op === 'fillText') state.fillStyle = s.fillStyle;
    if (op === 'fillText') Object.assign(state, { font: s.font, textBaseline: s.textBaseline });
    if (op === 'stroke') {
      Object.assign(state, { strokeStyle: s.strokeStyle, lineWidth: s.lineWidth, lineCap: s.lineCap, lineJoin: s.lineJoin, lineDash: [...s.lineDash] });
    }
    this.calls.push({ op, state: state as DrawState, path, args });
  }
  fill(path?: FakePath2D | string): void {
    this.record('fill', path instanceof FakePath2D ? path.d : typeof path === 'object' ? String(path) : [...this.path]);
  }
  stroke(path?: FakePath2D): void { this.record('stroke', path instanceof FakePath2D ? path.d : [...this.path]); }
  fillText(text: string, x: number, y: number): void { this.record('fillText', [], [text, x, y]); }
  clearRect(...a: number[]): void { this.record('clearRect', [], a); }
  drawImage(...a: unknown[]): void { this.record('drawImage', [], a); }
  measureText(text: string): { width: number } {
    const size = Number(/(\d+(\.\d+)?)px/.exec(this.state.font)?.[1] ?? 10);
    return { width: text.length * size * 0.5 };
  }

  createLinearGradient(x0: number, y0: number, x1: number, y1: number): FakeGradient {
    checkFinite('createLinearGradient', [x0, y0, x1, y1]);
    return new FakeGradient('linear', [x0, y0, x1, y1]);
  }
  createConicGradient(angle: number, x: number, y: number): FakeGradient {
    checkFinite('createConicGradient', [angle, x, y]);
    return new FakeGradient('conic', [angle, x, y]);
  }

  get ctx(): CanvasRenderingContext2D {
    return this as unknown as CanvasRenderingContext2D;
  }
}

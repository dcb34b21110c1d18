// Pointer moves arrive faster than the screen is drawn when rendering is slow
// (no GPU, a loaded machine). Each one handled on its own would update the
// state and render the page again; queued until the next animation frame,
// they are applied together, once a frame, and input never waits behind
// rendering.

export interface FrameBatch<T> {
  push(item: T): void;
  /** Applies what waits now, in order; for events that must come after it. */
  flush(): void;
  cancel(): void;
}

export interface FrameScheduler {
  requestAnimationFrame(callback: FrameRequestCallback): number;
  cancelAnimationFrame(handle: number): void;
}

export function createFrameBatch<T>(apply: (items: T[]) => void, frames: FrameScheduler = window): FrameBatch<T> {
  let items: T[] = [];
  let frame = 0;
  const flush = () => {
    if (frame !== 0) {
      frames.cancelAnimationFrame(frame);
      frame = 0;
    }
    if (items.length === 0) return;
    const batch = items;
    items = [];
    apply(batch);
  };
  return {
    push(item) {
      items.push(item);
      if (frame === 0) {
        frame = frames.requestAnimationFrame(() => {
          frame = 0;
          flush();
        });
      }
    },
    flush,
    cancel() {
      if (frame !== 0) frames.cancelAnimationFrame(frame);
      frame = 0;
      items = [];
    },
  };
}

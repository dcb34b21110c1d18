// Resolves once the page has drawn, in its own script, a frame made after
// this call: the first animation-frame callback runs before that frame is
// drawn, the second after. The shell then waits for the window to show a
// frame made after the answer, so each answer comes with one more frame: an
// invisible change of a one-pixel mark (its alpha stays below one step of
// the screen's colour depth). A hidden page draws nothing and answers at once.
let mark: HTMLElement | null = null;

function drawOneMoreFrame(): void {
  if (!mark) {
    mark = document.createElement('div');
    mark.setAttribute('aria-hidden', 'true');
    mark.style.cssText =
      'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;background:rgba(0,0,0,0.001)';
    document.body.appendChild(mark);
  }
  mark.style.opacity = mark.style.opacity === '0.5' ? '1' : '0.5';
}

export function framePresented(): Promise<void> {
  if (typeof document !== 'undefined' && document.visibilityState === 'hidden') return Promise.resolve();
  return new Promise((resolve) => {
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        drawOneMoreFrame();
        resolve();
      }),
    );
  });
}

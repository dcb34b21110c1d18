// Waits until no transition or animation of the page is still running (those
// that repeat for ever, such as a spinner, do not count), then for a frame,
// so what is measured or kept as a screenshot is the end state.
export async function settled(page, timeout = 5000) {
  await page.waitForFunction(
    () => document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity),
    null,
    { timeout, polling: 'raf' },
  );
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Figure ids are compared by selection, history and hit tests, so two figures
// made within one millisecond (a paste right after a release, a test script)
// must still get different ids. They stay close to the clock.
let lastId = 0;

export function nextFigureId(now: number = Date.now()): number {
  lastId = now > lastId ? now : lastId + 1;
  return lastId;
}

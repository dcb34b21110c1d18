// Keys that reach the page before the App listens. The overlay is shown and
// focused while the page is still asking for its settings, and the App adds
// its window listeners only in an effect, after its first render is on the
// screen: a shortcut pressed in that time would be gone. So the page holds
// the window's key events (and its focus losses, which end a held Shift)
// from its first line until the App takes them over, in order.
const HELD_TYPES = ['keydown', 'keyup', 'blur'] as const;

let holding: { events: Event[]; release(): void } | null = null;

/** Starts holding the window's key and focus-loss events for the App. */
export function holdEarlyKeys(target: Window = window): void {
  takeEarlyKeys();
  const events: Event[] = [];
  const keep = (event: Event) => {
    // The web view hands a press the page leaves alone back to its window and
    // passes the next one on only once that has come round, which can hold
    // the second Escape of a double Escape past its time. An Escape is the
    // overlay's at every moment, so it is marked handled as it is held.
    if (event.type === 'keydown' && (event as KeyboardEvent).key === 'Escape') event.preventDefault();
    events.push(event);
  };
  for (const type of HELD_TYPES) target.addEventListener(type, keep);
  holding = {
    events,
    release: () => {
      for (const type of HELD_TYPES) target.removeEventListener(type, keep);
    },
  };
}

/** The events held so far, oldest first; holding ends with this call. */
export function takeEarlyKeys(): Event[] {
  const held = holding;
  holding = null;
  if (!held) return [];
  held.release();
  return held.events;
}

// The overlay's settings are asked for as soon as its scripts start: the
// entry imports this module first, so it is evaluated before the modules of
// the application (its components, the toolbar, React's root). The answer
// travels while they are, and the boot takes this request as its first
// attempt instead of asking once they are done.
import '../../shared/bridge';

export interface EarlySettingsRequest {
  /** The answer of get_settings; its failure is handled by whoever takes it. */
  answer: Promise<unknown>;
  /** performance.now() when it was asked. */
  askedAt: number;
}

let early: EarlySettingsRequest | null = null;

/** Asks get_settings through the page's bridge, once; nothing when there is no bridge. */
export function askSettingsEarly(bridge = typeof window === 'undefined' ? undefined : window.electronAPI): void {
  if (early || !bridge) return;
  try {
    const askedAt = performance.now();
    const answer = bridge.invokeGetSettings();
    // Until the boot takes it, a failure is not an unhandled rejection.
    answer.catch(() => undefined);
    early = { answer, askedAt };
  } catch {
    // The boot asks again in its own way and reports what fails.
  }
}

/** The early request, handed out once. */
export function takeEarlySettings(): EarlySettingsRequest | null {
  const request = early;
  early = null;
  return request;
}

askSettingsEarly();

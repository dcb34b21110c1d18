import { useEffect } from 'react';

import { SUBSCRIPTION_MEMBERS, type SubscriptionMember } from '../bridge';
import { useLatest } from './useLatest';

export type ElectronEventHandlers = Partial<Record<SubscriptionMember, unknown>> & Record<string, unknown>;

const SUBSCRIBABLE: ReadonlySet<string> = new Set(SUBSCRIPTION_MEMBERS);

// Subscribes the handlers that `getHandlers` names (onRefreshSettings, ...)
// once, for as long as the component is mounted. Each event goes to the
// handler of the latest render, so handlers may change freely without
// resubscribing; a name first added in a later render is not subscribed.
export function useElectronEvents(getHandlers: () => ElectronEventHandlers | null | undefined): void {
  const latest = useLatest(getHandlers);

  useEffect(() => {
    const api = window.electronAPI as unknown as Record<string, unknown> | undefined;
    if (!api) return undefined;
    const unsubscribes: Array<() => void> = [];
    for (const [name, handler] of Object.entries(latest.current() ?? {})) {
      const member = api[name];
      if (!SUBSCRIBABLE.has(name) || typeof member !== 'function' || typeof handler !== 'function') continue;
      // What the handler returns (a promise, say) is the page's answer to the event.
      const forward = (payload: unknown): unknown => {
        const current = latest.current()?.[name];
        return typeof current === 'function' ? current(payload) : undefined;
      };
      unsubscribes.push((member as (h: (payload: unknown) => unknown) => () => void)(forward));
    }
    return () => {
      for (const unsubscribe of unsubscribes) unsubscribe();
    };
    // Subscriptions are made once, after the first mount.
  }, []);
}

import { useEffect, useState } from 'react';

export const CLOSING_ANIMATION_MS = 260;

/**
 * "is-open" while open; "is-closing" for a while after it closed, so the
 * closing animation can play; null once it is gone. Reopening meanwhile
 * keeps the element.
 */
export function useClosingAnimation(open: boolean): 'is-open' | 'is-closing' | null {
  const [shown, setShown] = useState(open);
  if (open && !shown) setShown(true);
  useEffect(() => {
    if (open || !shown) return undefined;
    const timer = setTimeout(() => setShown(false), CLOSING_ANIMATION_MS);
    return () => clearTimeout(timer);
  }, [open, shown]);
  if (open) return 'is-open';
  return shown ? 'is-closing' : null;
}

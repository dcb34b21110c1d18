import { isShellAvailable } from '../shared/shell';
import { useLatest } from '../shared/hooks/useLatest';

// Placeholder root of the overlay: covers the window, shows nothing and lets
// every pointer event through until the drawing surface takes its place.
export function App() {
  const shell = useLatest(isShellAvailable());
  return <div className="overlay-placeholder" data-shell={shell.current ? 'native' : 'none'} />;
}

import { isShellAvailable } from '../shared/shell';
import { useLatest } from '../shared/hooks/useLatest';

// Placeholder root of the settings page until the real page replaces it.
export function SettingsApp() {
  const shell = useLatest(isShellAvailable());
  return <div className="settings-placeholder" data-shell={shell.current ? 'native' : 'none'} />;
}

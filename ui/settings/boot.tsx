// The page's start: the settings, or a failure screen, are rendered before
// the window is shown, so the window never appears empty; it is shown also
// when the settings could not be read, or it would stay hidden for good.
import { createRoot } from 'react-dom/client';

import { focusWindow, showWindow } from '../shared/shell';
import { LoadFailure, SettingsErrorBoundary, loadFailureDetail } from './LoadFailure';
import type { Configuration } from './model';
import { SettingsPage } from './SettingsPage';

export function showOwnWindow(): void {
  showWindow().catch((error: unknown) => console.warn('[Morlith]: Failed to show window:', error));
  // Asked for at once: the window may already be shown by the native side.
  focusWindow().catch(() => undefined);
}

export async function startSettingsPage(container: Element): Promise<void> {
  const root = createRoot(container);
  const api = window.electronAPI;
  if (!api || typeof api.getConfiguration !== 'function') {
    console.error('[Morlith]: electronAPI is not available. Rendering fallback UI.');
    root.render(<LoadFailure detail="electronAPI is not available." showClose={false} />);
    showOwnWindow();
    return;
  }
  try {
    const answer = await api.getConfiguration();
    console.log('[Morlith]: Settings page config: ', answer);
    const config: Configuration = typeof answer === 'object' && answer !== null ? (answer as Configuration) : {};
    root.render(
      <SettingsErrorBoundary>
        <SettingsPage {...config} />
      </SettingsErrorBoundary>,
    );
  } catch (error) {
    console.warn('[Morlith]: Failed to load configuration:', error);
    root.render(<LoadFailure detail={loadFailureDetail(error)} showClose />);
  }
  showOwnWindow();
}

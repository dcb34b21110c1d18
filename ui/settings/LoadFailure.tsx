// What the window shows when the settings cannot be shown: it must still
// offer a way out, since the window has no decorations of its own.
import { Component, type ErrorInfo, type ReactNode } from 'react';

export function LoadFailure({ detail, showClose }: { detail: string; showClose: boolean }) {
  const close = () => {
    const api = window.electronAPI;
    if (api && typeof api.closeSettingsWindow === 'function') {
      api.closeSettingsWindow().catch((error: unknown) => console.warn('[Morlith]: Failed to close window:', error));
    }
  };
  return (
    <div className="settings-load-failure">
      <div className="settings-load-failure__title">Settings failed to load.</div>
      <div className="settings-load-failure__detail">{detail}</div>
      {showClose && (
        <button type="button" className="settings-load-failure__close" onClick={close}>
          Close
        </button>
      )}
    </div>
  );
}

function messageOf(error: unknown): string | undefined {
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message !== '') return message;
  }
  return undefined;
}

export function loadFailureDetail(error: unknown): string {
  return messageOf(error) ?? 'Failed to load configuration';
}

interface BoundaryState {
  error: unknown;
  failed: boolean;
}

export class SettingsErrorBoundary extends Component<{ children: ReactNode }, BoundaryState> {
  state: BoundaryState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('[Morlith]: Settings render error:', error, info.componentStack);
  }

  render() {
    if (this.state.failed) return <LoadFailure detail={messageOf(this.state.error) ?? 'Unknown error'} showClose />;
    return this.props.children;
  }
}

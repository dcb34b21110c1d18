// The commands the overlay sends, each with its trace line on the page
// console. Answers the overlay does not use are dropped, and so are their
// failures: a rejected save must not become an unhandled rejection.
import type { ElectronAPI } from '../../shared/bridge';

export type OverlayBridge = Pick<
  ElectronAPI,
  | 'invokeGetSettings'
  | 'invokeSetSettings'
  | 'invokeOpenSettings'
  | 'invokeHideApp'
  | 'invokeQuitApp'
  | 'takeScreenshot'
  | 'openExternal'
  | 'reportStartupMetric'
  | 'setToolbarOrientation'
>;

export interface OverlayCommands {
  setSettings(patch: Record<string, unknown>): Promise<boolean>;
  openSettings(): void;
  hideApp(): void;
  quitApp(): void;
  takeScreenshot(): void;
  openExternal(url: string): void;
  setToolbarOrientation(orientation: string): void;
}

const ignore = () => undefined;

export function createOverlayCommands(api: () => OverlayBridge | undefined): OverlayCommands {
  // A page opened outside the program has no bridge; its commands go nowhere.
  const call = <T>(run: (bridge: OverlayBridge) => Promise<T>): Promise<T> => {
    const bridge = api();
    return bridge ? run(bridge) : Promise.reject('the bridge is not available');
  };
  return {
    setSettings(patch) {
      console.log('Renderer -> Main: Invoke Set Settings');
      return call((b) => b.invokeSetSettings(patch)).then(
        () => true,
        () => false,
      );
    },
    openSettings() {
      console.log('Renderer -> Main: Invoke Open Settings');
      call((b) => b.invokeOpenSettings()).catch((error) => console.error('[Orvanta] Invoke Open Settings failed:', error));
    },
    hideApp() {
      console.log('Renderer -> Main: Invoke Hide App');
      call((b) => b.invokeHideApp()).catch((error) => console.error('[Orvanta] Invoke Hide App failed:', error));
    },
    quitApp() {
      console.log('Renderer -> Main: Invoke Quit App');
      call((b) => b.invokeQuitApp()).catch(ignore);
    },
    takeScreenshot() {
      call((b) => b.takeScreenshot()).catch(ignore);
    },
    openExternal(url) {
      call((b) => b.openExternal(url)).catch(ignore);
    },
    setToolbarOrientation(orientation) {
      call((b) => b.setToolbarOrientation(orientation)).catch(ignore);
    },
  };
}

/** The bridge of this page, looked up at each call so a test may swap it. */
export const pageBridge = (): OverlayBridge | undefined => (typeof window === 'undefined' ? undefined : window.electronAPI);

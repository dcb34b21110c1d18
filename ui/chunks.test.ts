// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sharedChunkOf } from './vite.config';

describe('shared chunk rules', () => {
  it.each([
    ['/repo/node_modules/react/index.js', 'telemetry'],
    ['/repo/node_modules/react-dom/cjs/react-dom-client.production.js', 'telemetry'],
    ['/repo/node_modules/scheduler/index.js', 'telemetry'],
    ['/repo/node_modules/@sentry/browser/build/npm/esm/index.js', 'telemetry'],
    ['/repo/node_modules/@sentry-internal/browser-utils/build/esm/index.js', 'telemetry'],
    ['/repo/ui/shared/shell.ts', 'telemetry'],
    ['/repo/ui/shared/bridge.ts', 'telemetry'],
    ['/repo/ui/shared/bridge/events.ts', 'telemetry'],
    ['/repo/ui/i18n/index.ts', 'telemetry'],
    ['C:\\repo\\ui\\i18n\\fr.ts', 'telemetry'],
    ['/repo/ui/i18n/tables/en.ts', 'telemetry'],
    ['/repo/ui/i18n/tables/fr.ts', null],
    ['C:\\repo\\ui\\i18n\\tables\\ja.ts', null],
    ['\0vite/preload-helper.js', 'telemetry'],
    ['/repo/node_modules/lodash-es/debounce.js', 'common'],
    ['/repo/node_modules/lucide-react/dist/esm/icons/pen.js', 'common'],
    ['/repo/ui/shared/hooks/useLatest.ts', 'common'],
    ['/repo/ui/shared/palette.ts', 'common'],
    ['/repo/ui/shared/icons.tsx', 'common'],
    ['/repo/ui/shared/accelerator.ts', 'common'],
    ['/repo/ui/shared/toolbarItems.ts', 'common'],
    ['/repo/ui/overlay/App.tsx', null],
    ['/repo/ui/settings/SettingsApp.tsx', null],
    ['/repo/ui/shared/shellish/other.ts', null],
    ['/repo/node_modules/react-something/index.js', null],
    ['/repo/node_modules/perfect-freehand/dist/esm/index.mjs', null],
  ])('%s goes to %s', (id, chunk) => {
    expect(sharedChunkOf(id)).toBe(chunk);
  });
});

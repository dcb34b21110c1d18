import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = dirname(fileURLToPath(import.meta.url));
const modules = resolve(root, '../node_modules');

// The two chunks both pages share. A module joins a chunk when its path
// (forward slashes) matches one of the chunk's patterns; later modules of the
// bridge, localisation, palette, icons and shortcut display land in the right
// chunk by living under these paths. The order of the entries is the order of
// the modulepreload links in the pages.
export const SHARED_CHUNKS: ReadonlyArray<{ name: string; paths: RegExp[] }> = [
  {
    name: 'telemetry',
    paths: [
      /\/node_modules\/(react|react-dom|scheduler)\//,
      /\/node_modules\/@sentry(-internal)?\//,
      /\/ui\/shared\/(shell|bridge)[^/]*$/,
      /\/ui\/shared\/bridge\//,
      /\/ui\/shared\/names\.json$/,
      // The English table only: the others are chunks of their own, fetched
      // when a page needs one.
      /\/ui\/i18n\/(?!tables\/)/,
      /\/ui\/i18n\/tables\/en\.ts$/,
      // Vite's loader for on-demand modules and their style sheets.
      /^\0vite\/preload-helper/,
    ],
  },
  {
    name: 'common',
    paths: [
      /\/node_modules\/lodash-es\//,
      /\/node_modules\/lucide-react\//,
      /\/ui\/shared\/hooks/,
      /\/ui\/shared\/palette/,
      // The figure model: the overlay and its on-demand text editor share it.
      /\/ui\/overlay\/figures\//,
      /\/ui\/shared\/icons/,
      /\/ui\/shared\/accelerator/,
      /\/ui\/shared\/toolbarItems/,
    ],
  },
];

export function sharedChunkOf(moduleId: string): string | null {
  const path = moduleId.replace(/\\/g, '/');
  for (const chunk of SHARED_CHUNKS) {
    if (chunk.paths.some((pattern) => pattern.test(path))) return chunk.name;
  }
  return null;
}

// Font packages name their files with a content hash of their own; the build
// adds ours, so theirs is dropped to keep names short.
function assetFileName(info: { names?: string[]; name?: string }): string {
  const original = info.names?.[0] ?? info.name ?? '';
  const base = original.replace(/\.[^.]*$/, '').replace(/-[0-9a-f]{32}$/, '');
  return base ? `assets/${base}-[hash][extname]` : 'assets/[name]-[hash][extname]';
}

export default defineConfig({
  root,
  base: './',
  plugins: [react()],
  resolve: {
    alias: {
      '@excalifont': resolve(modules, '@excalidraw/excalidraw/dist/prod/fonts/Excalifont'),
      '@inter': resolve(modules, '@fontsource/inter/files'),
    },
  },
  define: {
    // Same report address as the native side; empty turns page reports off.
    'import.meta.env.ORVANTA_CRASH_DSN': JSON.stringify(process.env.ORVANTA_CRASH_DSN ?? ''),
    'import.meta.env.VITE_ORVANTA_CRASH_DSN': JSON.stringify(process.env.ORVANTA_CRASH_DSN ?? ''),
    // The maker's web service (help and download links), like the native side.
    'import.meta.env.VITE_ORVANTA_SERVICE_ORIGIN': JSON.stringify(
      process.env.ORVANTA_SERVICE_ORIGIN || 'https://orvanta.invalid',
    ),
  },
  build: {
    outDir: process.env.ORVANTA_UI_OUT ?? resolve(root, '../build/ui-dist'),
    emptyOutDir: true,
    // Every file is its own store entry: no fonts or images as data: URLs.
    assetsInlineLimit: 0,
    // The web view knows modulepreload; the polyfill would only add a chunk.
    modulePreload: { polyfill: false },
    rolldownOptions: {
      input: {
        app: resolve(root, 'app.html'),
        settings: resolve(root, 'settings.html'),
      },
      output: {
        assetFileNames: assetFileName,
        codeSplitting: {
          groups: SHARED_CHUNKS.map((chunk) => ({
            name: chunk.name,
            test: (id: string) => sharedChunkOf(id) === chunk.name,
          })),
        },
      },
    },
  },
  test: {
    root: resolve(root, '..'),
    include: ['ui/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    // A guard against hangs, not a speed check: on a loaded machine the first
    // render of a file (jsdom, module graph) alone can take several seconds.
    testTimeout: 20000,
  },
});

// The toolbar test page: the real toolbar and page layers in a stand-in for
// the overlay App. Built for the browser suite only, never shipped.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const here = dirname(fileURLToPath(import.meta.url));

export default defineConfig({
  root: here,
  base: './',
  plugins: [react()],
  logLevel: 'warn',
  build: {
    outDir: resolve(here, '../../../build-browser-tests/toolbar-page'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: { input: { toolbar: resolve(here, 'toolbar.html') } },
  },
});

import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { resolve } from 'node:path';

const root = resolve(__dirname);

export default defineConfig({
  root,
  base: './',
  plugins: [react()],
  build: {
    outDir: process.env.ORVANTA_UI_OUT ?? resolve(root, '../build/ui-dist'),
    emptyOutDir: true,
    rollupOptions: {
      input: {
        app: resolve(root, 'app.html'),
        settings: resolve(root, 'settings.html'),
      },
    },
  },
  test: {
    root: resolve(root, '..'),
    include: ['ui/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
  },
});

// ESLint's recommended rules over the page's scripts, the browser tests and the page's benchmarks.
// Run from the top of the tree, as scripts/test runs it (the patterns are relative to it):
//   tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs src/platform/web tests/web bench/web
import js from '@eslint/js';
import globals from 'globals';

export default [
  { files: ['src/platform/web/*.js', 'tests/web/**/*.{js,mjs}', 'bench/web/**/*.{js,mjs}'], ...js.configs.recommended },
  // The page's modules run on the page and in its workers.
  {
    files: ['src/platform/web/*.js', 'bench/web/floor/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser, ...globals.worker } },
  },
  // The service worker is a classic script.
  {
    files: ['src/platform/web/sw.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  // The tests and the figures run under node, and hand the page functions that run there.
  {
    files: ['tests/web/**/*.{js,mjs}', 'bench/web/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];

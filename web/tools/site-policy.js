// What the site's page may load and run: one policy, carried by the page in
// a <meta> (so that any static host applies it) and sent by the local
// server as a header. Scripts come only from the site's own files, never
// from inside the page; the game's WebAssembly is compiled from its file
// ('wasm-unsafe-eval'). xterm draws its cells with <style> elements it
// writes as it runs, whose text no hash made at build time can match: styles
// inside the page are allowed, scripts are not.
'use strict';

const PAGE_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self' 'unsafe-inline'",
  "worker-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

// A <meta> policy ignores frame-ancestors: framing is refused by the header.
const SERVER_POLICY = `${PAGE_POLICY}; frame-ancestors 'none'`;

module.exports = { PAGE_POLICY, SERVER_POLICY };

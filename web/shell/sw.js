// The site's service worker. It keeps one whole build of the site in a cache named by the build's
// version, serves every file from that cache first (so the game starts without a network after
// the first visit), and adds the cross-origin isolation headers to everything it serves (so the
// threaded game runs on a host that cannot send them).
//
// scripts/web/assemble-site.py writes this file into the site with one line in front of it:
//   self.TIDYSHOP_SITE = {"version": "...", "files": [{"path": "index.html", "sha256": "..."}, ...]};
//
// The update rule: a page uses one build from its first request to its last. A new build is
// fetched whole beside the kept one (every file checked against its hash, so a host caught
// half-way through an upload cannot leave a mixed build) and then waits. It takes over when no
// page of the old build is open, or when the only open page asks for it at its start, before it
// has loaded any file of the game (boot-sw.js does that and reloads). Only then are the other
// builds' caches deleted.
'use strict';

const SITE = self.TIDYSHOP_SITE || { version: 'unassembled', files: [] };
const CACHE_PREFIX = 'tidyshop-';
const CACHE = CACHE_PREFIX + SITE.version;
const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

function siteUrl(path) {
  return new URL(path, self.registration.scope).href;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the build into the cache, unless an earlier, interrupted install kept it already
// (entries are written only once checked, so a kept one is good).
async function keepFile(cache, file) {
  const url = siteUrl(file.path);
  if (await cache.match(url)) return;
  // 'no-cache': revalidated with the host, so a file the page fetched a moment ago is not sent twice.
  const response = await fetch(url, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${file.path}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  const digest = hex(await crypto.subtle.digest('SHA-256', body));
  if (digest !== file.sha256) throw new Error(`${file.path} is not the file of build ${SITE.version}`);
  const type = response.headers.get('Content-Type') || 'application/octet-stream';
  await cache.put(url, new Response(body, { status: 200, headers: { 'Content-Type': type } }));
}

async function keepBuild() {
  const cache = await caches.open(CACHE);
  await Promise.all(SITE.files.map((file) => keepFile(cache, file)));
}

async function dropOtherBuilds() {
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n.startsWith(CACHE_PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
}

// A waiting build takes over at a page's request only when that page is the only one open: any
// other page still runs the old build and must keep getting its files.
async function takeOverFor(event) {
  const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const alone = windows.length <= 1;
  if (event.ports[0]) event.ports[0].postMessage({ activated: alone, version: SITE.version });
  if (alone) self.skipWaiting();
}

function withIsolation(response) {
  if (response.type === 'opaque' || response.type === 'opaqueredirect' || response.type === 'error') return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION_HEADERS)) headers.set(name, value);
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function serve(request) {
  const cache = await caches.open(CACHE);
  let kept = await cache.match(request, { ignoreVary: true });
  if (!kept && request.mode === 'navigate') kept = await cache.match(siteUrl('index.html'));
  return withIsolation(kept || (await fetch(request)));
}

self.addEventListener('install', (event) => event.waitUntil(keepBuild()));
self.addEventListener('activate', (event) => event.waitUntil(dropOtherBuilds()));
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') event.waitUntil(takeOverFor(event));
  if (event.data && event.data.type === 'version' && event.ports[0]) event.ports[0].postMessage({ version: SITE.version });
});
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(serve(request));
});

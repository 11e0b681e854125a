// The page's offline copy. The page keeps each file of its build, once checked, in the cache of the
// build's version (files are asked for as NAME?v=VERSION); this worker answers from that cache, and
// the page itself from the network first so that a new build is found, from the cache offline.
// web.sh writes the version in: a new build is a new worker, which takes over at once and drops the
// caches of older builds.
'use strict';
const VERSION = /*VERSION*/'dev'/*END*/;
const CACHE = 'indigo-run-' + VERSION;
// The icons are not kept: an offline start never shows them, and a browser keeps its own copy of those
// it installs with (they were 58 KB more of a first visit).
const SHELL = ['index.html', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('indigo-run-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put('index.html', copy));
      }
      return response;
    }).catch(() => caches.match('index.html', { cacheName: CACHE }).then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});

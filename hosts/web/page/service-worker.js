// Keeps the page's files so that it runs offline once opened. The network
// comes first, so a page served anew is seen at once; the kept copy answers
// only when the network cannot.
"use strict";
const kept = "mode13-page";
const files = ["index.html", "mode13.js", "mode13.wasm", "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kept).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
  // Where the browser can, it asks the network itself at once, racing this
  // worker, so the page never waits for the worker while the network
  // answers; without the network, the worker's kept copy answers.
  try {
    event.addRoutes({
      condition: { urlPattern: new URLPattern({ pathname: "*", baseURL: self.registration.scope }) },
      source: "race-network-and-fetch-handler",
    }).catch(() => {});
  } catch (unsupported) {}  // every request through the worker, as below
});

// Navigation preload: the browser asks the network for the page while this
// worker is still starting.
self.addEventListener("activate", (event) => {
  const preload = self.registration.navigationPreload;
  event.waitUntil(Promise.all([self.clients.claim(), preload ? preload.enable() : null]));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = caches.open(kept);
    try {
      // Firefox hands over a preload that failed as an error response
      // rather than a rejection: then the network is asked again, which
      // throws when it is down, so that the kept copy answers.
      let response = await event.preloadResponse;
      if (!response || response.type === "error") response = await fetch(request);
      // Kept as it streams on to the page, which need not wait for the copy.
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(cache.then((c) => c.put(request.url.split("?")[0], copy)));
      }
      return response;
    } catch (offline) {
      // The page under any parameters, and the folder's own address, is index.html.
      const c = await cache;
      const found = await c.match(request, { ignoreSearch: true }) ||
                    (request.mode === "navigate" ? await c.match("index.html") : undefined);
      if (found) return found;
      throw offline;
    }
  })());
});

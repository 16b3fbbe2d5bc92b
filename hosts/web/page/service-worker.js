// Keeps the page's files so that it runs offline once opened. The network
// comes first, so a page served anew is seen at once; the kept copy answers
// only when the network cannot.
"use strict";
const kept = "mode13-page";
const files = ["index.html", "mode13.js", "mode13.wasm", "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kept).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kept);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request.url.split("?")[0], response.clone());
      return response;
    } catch (offline) {
      // The page under any parameters, and the folder's own address, is index.html.
      const found = await cache.match(request, { ignoreSearch: true }) ||
                    (request.mode === "navigate" ? await cache.match("index.html") : undefined);
      if (found) return found;
      throw offline;
    }
  })());
});

// Miravolt's offline worker: the page plays with no network after one visit.
// The build writes this file into the page's folder with the build's name
// and every other file of the folder with its SHA-256 (worker_files.cmake).
//
// Implements: keeping exactly those files in a cache named for this build
//   and this folder, taken whole or not at all, each checked against its
//   hash; answering the page's requests from that cache first; deleting
//   this folder's older builds once this one is in charge; switching to a
//   waiting newer build when the one page of the game loads again.
// Does not: touch caches of other folders or other sites on the same host;
//   take over a page that is already running (no clients.claim, no
//   skipWaiting while another page of the game is open), so a page runs
//   whole from one build.
"use strict";

const BUILD = "@MIRAVOLT_BUILD@";
const FILES = [
@MIRAVOLT_FILES@];

const FOLDER = new URL(self.registration.scope);
const OURS = `miravolt ${FOLDER.href} `;  // every build of this folder
const CACHE = OURS + BUILD;
const NAMES = new Set(FILES.map(([name]) => name));

// A blank black page that loads the address again, from the newer build.
const LOAD_AGAIN = '<!DOCTYPE html><meta http-equiv="refresh" content="0"><link rel="icon" href="data:,">' +
  '<body style="background:#000">';

self.addEventListener("install", (event) => event.waitUntil(keep()));
self.addEventListener("activate", (event) => event.waitUntil(dropOlder()));
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== FOLDER.origin || !url.pathname.startsWith(FOLDER.pathname)) return;
  const name = url.pathname.slice(FOLDER.pathname.length);
  if (request.mode === "navigate") {
    if (name === "" || name === "index.html") event.respondWith(page(request));
  } else if (NAMES.has(name)) {
    event.respondWith(fromCache(name, request));
  }
});

// Every file, fetched past the HTTP cache and checked before any is kept:
// a folder caught half-deployed, or a proxy's stale copy, fails the install,
// and the build in charge stays until a later visit finds the folder whole.
async function keep() {
  const fetched = await Promise.all(FILES.map(async ([name, sum]) => {
    const response = await fetch(new URL(name, FOLDER), { cache: "reload" });
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
    const hex = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
    if (hex !== sum) throw new Error(`${name} is not this build's`);
    return [name, response];
  }));
  const cache = await caches.open(CACHE);
  await Promise.all(fetched.map(([name, response]) => cache.put(new URL(name, FOLDER), response)));
}

async function dropOlder() {
  for (const name of await caches.keys()) {
    if (name.startsWith(OURS) && name !== CACHE) await caches.delete(name);
  }
}

// The page itself. When a newer build waits and this load replaces the only
// page of the game (a reload), the newer build takes over first and the
// page loads from it; with other pages of the game open, they keep this
// build and so does this one.
async function page(request) {
  const waiting = self.registration.waiting;
  if (waiting && (await self.clients.matchAll({ type: "window" })).length <= 1) {
    waiting.postMessage("take over");
    return new Response(LOAD_AGAIN, { headers: { "Content-Type": "text/html; charset=utf-8" } });
  }
  return fromCache("index.html", request);
}

// From this build's cache; from the network, as with no worker at all, only
// if the browser has dropped the cache to free storage.
async function fromCache(name, request) {
  return (await caches.match(new URL(name, FOLDER), { cacheName: CACHE })) || fetch(request);
}

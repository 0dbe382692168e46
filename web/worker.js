// Miravolt's offline worker: the page plays with no network after one visit.
// The build writes this file into the page's folder with the build's name
// and every other file of the folder with its SHA-256 (worker_files.cmake).
//
// Implements: keeping exactly those files in a cache named for this build
//   and this folder, taken whole or not at all, each checked against its
//   hash; answering each page of the game from the cache of the build that
//   page was loaded from, whichever build is in charge by then; handing
//   over to a waiting newer build on the next load of the page, at once;
//   deleting this folder's older builds once no open page was loaded from
//   them; telling the open pages why a build could not be kept.
// Does not: touch caches of other folders or other sites on the same host;
//   ask or wait for any other page before a load (a frozen background tab
//   answers nothing); serve a page one build's file and another's page.
"use strict";

const BUILD = "@MIRAVOLT_BUILD@";
const FILES = [
@MIRAVOLT_FILES@];

const FOLDER = new URL(self.registration.scope);
const OURS = `miravolt ${FOLDER.href} `;  // every build of this folder
const CACHE = OURS + BUILD;
const NAMES = new Set(FILES.map(([name]) => name));

// Which build each page was loaded from: an empty entry, keyed by the
// page's client id, in that build's cache. Kept there rather than in memory
// so that a newer worker, which serves the older pages once it is in
// charge, reads it too, and so that the cache lives while a page needs it.
const PAGE_KEY = "miravolt-page";
const pageEntry = (id) => `${FOLDER.href}?${PAGE_KEY}=${encodeURIComponent(id)}`;
const loadedFrom = new Map();  // client id to cache name, as read so far

// A blank black page that loads the address again, from the newer build.
const LOAD_AGAIN = '<!DOCTYPE html><meta http-equiv="refresh" content="0"><link rel="icon" href="data:,">' +
  '<body style="background:#000">';

self.addEventListener("install", (event) => event.waitUntil(keep().catch(tellPages)));
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== FOLDER.origin || !url.pathname.startsWith(FOLDER.pathname)) return;
  const name = url.pathname.slice(FOLDER.pathname.length);
  if (request.mode === "navigate") {
    if (name !== "" && name !== "index.html") return;
    event.respondWith(page(request, event.resultingClientId));
    // Beside the answer, which never waits for it: older builds that no
    // open page needs go.
    event.waitUntil(dropUnused());
  } else if (NAMES.has(name)) {
    event.respondWith(file(name, request, event.clientId));
  }
});

// Every file, fetched past the HTTP cache and checked before any is kept:
// a folder caught half-deployed, a proxy's stale copy or a host that
// rewrites a file fails the install, and the build in charge stays.
async function keep() {
  const fetched = await Promise.all(FILES.map(async ([name, sum]) => {
    const response = await fetch(new URL(name, FOLDER), { cache: "reload" }).catch((e) => {
      throw new Error(`${name}: ${e.message}`);
    });
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`.trim());
    const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
    const hex = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
    if (hex !== sum) {
      throw new Error(`${name} on the host is not the file this build made (its SHA-256 differs): ` +
        "the host must serve every file byte for byte");
    }
    return [name, response];
  }));
  const cache = await caches.open(CACHE);
  await Promise.all(fetched.map(([name, response]) => cache.put(new URL(name, FOLDER), response)));
}

// The pages of this folder say why in their consoles (miravolt.js); the
// install fails all the same.
async function tellPages(error) {
  const older = !!self.registration.active;
  for (const client of await self.clients.matchAll({ includeUncontrolled: true })) {
    if (client.url.startsWith(FOLDER.href)) client.postMessage({ notKept: error.message, older });
  }
  throw error;
}

// The page itself. When a newer build waits, it takes over at once and the
// page loads again from it; otherwise the page is noted as this build's
// before it gets its first byte, so that it can never ask for a file after
// a takeover that nobody knows its build for.
async function page(request, id) {
  const waiting = self.registration.waiting;
  if (waiting) {
    waiting.postMessage("take over");
    return new Response(LOAD_AGAIN, { headers: { "Content-Type": "text/html; charset=utf-8" } });
  }
  if (id) await note(id);
  return fromCache(CACHE, "index.html", request);
}

// One of the page's files, from the build that page was loaded from.
async function file(name, request, id) {
  return fromCache(id ? await buildOf(id) : CACHE, name, request);
}

// The cache of the build a page was loaded from. A page no build noted (a
// browser that does not say which page a load makes) is noted now, as this
// build's, so that its later requests keep to this build too.
async function buildOf(id) {
  if (!loadedFrom.has(id)) {
    let found = null;
    for (const cacheName of await caches.keys()) {
      if (cacheName.startsWith(OURS) && (await caches.match(pageEntry(id), { cacheName }))) found = cacheName;
    }
    if (found === null) return note(id);
    loadedFrom.set(id, found);
  }
  return loadedFrom.get(id);
}

// Notes a page as loaded from this build; gives this build's cache.
async function note(id) {
  await (await caches.open(CACHE)).put(pageEntry(id), new Response(""));
  loadedFrom.set(id, CACHE);
  return CACHE;
}

// From the given cache; from the network, as with no worker at all, only if
// the browser has dropped the cache to free storage.
async function fromCache(cacheName, name, request) {
  return (await caches.match(new URL(name, FOLDER), { cacheName })) || fetch(request);
}

// Forgets the pages that are gone, then deletes this folder's builds older
// than this one (made before its cache) that no open page was loaded from;
// a newer build, waiting or still being kept, is never touched. A page
// whose load has only begun is waited for (clients.get), so that its build
// is never taken from under it.
async function dropUnused() {
  const ours = (await caches.keys()).filter((cacheName) => cacheName.startsWith(OURS));
  const newest = ours.indexOf(CACHE);
  for (const [at, cacheName] of ours.entries()) {
    const cache = await caches.open(cacheName);
    let pages = 0;
    for (const request of await cache.keys()) {
      const url = new URL(request.url);
      const id = url.pathname === FOLDER.pathname ? url.searchParams.get(PAGE_KEY) : null;
      if (id === null) continue;
      if (await self.clients.get(id)) {
        ++pages;
      } else {
        await cache.delete(request);
        loadedFrom.delete(id);
      }
    }
    if (pages === 0 && at < newest) await caches.delete(cacheName);
  }
}

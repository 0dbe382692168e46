// Miravolt's offline worker: the page plays with no network after one visit.
// The build writes this file into the page's folder with the build's name
// and every other file of the folder with its SHA-256 (worker_files.cmake).
//
// Implements: keeping exactly those files in a cache named for this build
//   and this folder, taken whole or not at all, each checked against its
//   hash; answering the page's requests from that cache first; deleting
//   this folder's older builds once this one is in charge; handing over to
//   a waiting newer build on the next load of the page, once every open
//   page of the game holds all of its own build that it needs.
// Does not: touch caches of other folders or other sites on the same host;
//   claim pages it did not load, or hand over while a page of the game is
//   still loading: a page runs whole from one build.
"use strict";

const BUILD = "@MIRAVOLT_BUILD@";
const FILES = [
@MIRAVOLT_FILES@];

const FOLDER = new URL(self.registration.scope);
const OURS = `miravolt ${FOLDER.href} `;  // every build of this folder
const CACHE = OURS + BUILD;
const NAMES = new Set(FILES.map(([name]) => name));

// A blank black page that loads the address again, from the newer build.
// It needs nothing of any build, and says so when asked (everyPageWhole).
const LOAD_AGAIN = '<!DOCTYPE html><meta http-equiv="refresh" content="0"><link rel="icon" href="data:,">' +
  '<body style="background:#000"><script>navigator.serviceWorker.onmessage = ' +
  '(e) => e.ports[0] && e.ports[0].postMessage("whole");</script>';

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

// The page itself. When a newer build waits and every open page of the
// game is whole, the newer build takes over first and the page loads from
// it; pages already open run on, whole, on the build they loaded.
async function page(request) {
  const waiting = self.registration.waiting;
  if (waiting && (await everyPageWhole())) {
    waiting.postMessage("take over");
    return new Response(LOAD_AGAIN, { headers: { "Content-Type": "text/html; charset=utf-8" } });
  }
  return fromCache("index.html", request);
}

// Whether every page of the game this build serves has its module loaded,
// so that it will never ask for another file of its build. Each page is
// asked (miravolt.js answers); no answer within half a second is a no.
async function everyPageWhole() {
  const pages = await self.clients.matchAll({ type: "window" });
  const answers = pages.map((client) => new Promise((done) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => done(event.data === "whole");
    setTimeout(() => done(false), 500);
    client.postMessage("whole?", [channel.port2]);
  }));
  return (await Promise.all(answers)).every(Boolean);
}

// From this build's cache; from the network, as with no worker at all, only
// if the browser has dropped the cache to free storage.
async function fromCache(name, request) {
  return (await caches.match(new URL(name, FOLDER), { cacheName: CACHE })) || fetch(request);
}

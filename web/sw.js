// The offline copy of the game: every file of the site, kept by Workbox's precaching (wb/, copied
// from npm at build time). The build writes the list of files with their hashes below, so a new
// build is a new service worker: it fetches the whole new list while the old one still serves,
// takes over only once no page of the old version is open, and then drops what the old list
// alone named. A page therefore always runs on one version's files.
importScripts('wb/workbox-sw.js');
workbox.setConfig({ modulePathPrefix: 'wb/', debug: false });
workbox.precaching.cleanupOutdatedCaches();
workbox.precaching.precacheAndRoute(self.__WB_MANIFEST);

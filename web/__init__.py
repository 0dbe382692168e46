"""The browser page's folder. A package, so that the tests import its
server as `web.serve`, found here first on the path, before any other `web`."""

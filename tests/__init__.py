"""The project's tests. A package, so that `tests.harness` and the test
folders are found here first on the path, before any other `tests`."""

"""What the Python tests and benches share, one way each: the sessions
(a private Xvfb, a headless sway, Wine), the readings of a running program
from /proc, the statistics, the pictures read back from a screen and what
the game's pictures hold.

The tests find it because ctest puts the project's root on PYTHONPATH
(tests/CMakeLists.txt); the benches because they run as modules from the
root (python3 -m bench.NAME). Nothing changes sys.path.
"""

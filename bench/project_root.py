"""Puts the project's root first on the module path, so that a bench run by
hand (python3 bench/NAME.py, from any folder) imports the project's Python
packages (tests.harness) as the tests do under ctest, which sets PYTHONPATH
instead. The one place in the tree that changes sys.path."""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if ROOT not in sys.path:
    sys.path.insert(0, ROOT)

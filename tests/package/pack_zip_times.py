"""scripts/pack_zip.py writes SOURCE_DATE_EPOCH as every entry's time where
a zip can hold it: from 1980 (earlier times are written as its first) to
the end of 2107, in 2-second steps. A later time, or one that is no number,
is refused in one line, status 1, and no zip is left.

    pack_zip_times.py --source PROJECT_ROOT"""

import os
import subprocess
import sys
import tempfile
import zipfile

from tests.harness.checks import check
from tests.package import project_cases

# (what, SOURCE_DATE_EPOCH, every entry's time or None for a refusal, words
# the refusal's one line holds)
CASES = [
    ("the first time a zip holds", "315532800", (1980, 1, 1, 0, 0, 0), []),
    ("a time before it", "0", (1980, 1, 1, 0, 0, 0), []),
    ("the last second of 2107", "4354819199", (2107, 12, 31, 23, 59, 58), []),
    ("the first second of 2108", "4354819200", None, ["4354819200 is after 2107"]),
    ("a time past any integer", "9" * 30, None, ["is after 2107"]),
    ("a time that is no number", "soon", None, ["SOURCE_DATE_EPOCH is 'soon', not a number of seconds"]),
]


def packed(pack_zip, what, epoch, want, words):
    def run():
        with tempfile.TemporaryDirectory(prefix="miravolt-pack-zip-") as top:
            folder = os.path.join(top, "page")
            os.makedirs(folder)
            with open(os.path.join(folder, "index.html"), "w") as f:
                f.write("<!doctype html>\n")
            out = os.path.join(top, "page.zip")
            result = subprocess.run(["/usr/bin/python3", "-B", pack_zip, out, folder], capture_output=True,
                                    text=True, env=dict(os.environ, SOURCE_DATE_EPOCH=epoch), timeout=60)
            if want is None:
                lines = result.stderr.splitlines()
                check(result.returncode == 1, f"status {result.returncode}, not 1: {result.stderr!r}")
                check(len(lines) == 1 and lines[0].startswith("pack_zip.py: ") and all(w in lines[0] for w in words),
                      f"said {result.stderr!r}, not one line with {words}")
                check(sorted(os.listdir(top)) == ["page"], f"left {sorted(os.listdir(top))}")
                print(f"  {what}: {lines[0]}")
                return
            check(result.returncode == 0, f"status {result.returncode}: {result.stderr!r}")
            with zipfile.ZipFile(out) as z:
                times = {i.filename: i.date_time for i in z.infolist()}
            check(set(times.values()) == {want}, f"entry times {times}, not {want}")
            print(f"  {what}: every entry at {want}")
    return run


if __name__ == "__main__":
    sys.exit(project_cases.main(__doc__, "scripts/pack_zip.py", packed, CASES))

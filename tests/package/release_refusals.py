"""scripts/release refuses, before it builds anything, what would spoil a
release late: --out and --work naming one folder, or one inside the other
(by a relative name, a link or TMPDIR), and a SOURCE_DATE_EPOCH that a zip
or the .exe cannot hold. Each refusal is one line, status 1, within
seconds, and makes no folder. Folders are named from the caller's folder,
not the project's: a relative --out names the caller's. The first and last
times that can be held pass these checks and meet the next refusal, a
folder that is not empty, which names the folder the caller meant.

    release_refusals.py --source PROJECT_ROOT"""

import os
import signal
import subprocess
import sys
import tempfile

from tests.harness.checks import check
from tests.package import project_cases

# Every case runs in a new folder holding `full/` (not empty) and the link
# `link` to `shared`. (what, arguments, SOURCE_DATE_EPOCH or None, TMPDIR
# or None, words the one line must hold, with {here} the case's folder).
ZIP_FIRST, EXE_LAST = 315532800, 4294967295
CASES = [
    ("one folder for both", ["--out", "o", "--work", "o"], None, None,
     ["--out {here}/o and --work {here}/o", "one folder or one holds the other"]),
    ("the work inside the artefacts", ["--out", "o", "--work", "o/work"], None, None,
     ["--work {here}/o/work", "one holds the other"]),
    ("the artefacts inside the work", ["--out", "w/../w/out", "--work", "./w"], None, None,
     ["--out {here}/w/out and --work {here}/w", "one holds the other"]),
    ("one folder by a link", ["--out", "shared", "--work", "link"], None, None,
     ["--out {here}/shared and --work {here}/shared"]),
    ("TMPDIR inside the artefacts", ["--out", "o"], None, "o/tmp",
     ["{here}/o/tmp (TMPDIR), inside --out {here}/o"]),
    ("a time before 1980", ["--out", "o", "--work", "w"], str(ZIP_FIRST - 1), None,
     [f"SOURCE_DATE_EPOCH is {ZIP_FIRST - 1}, outside", "1980", "2106"]),
    ("a time after the .exe's last", ["--out", "o", "--work", "w"], str(EXE_LAST + 1), None,
     [f"SOURCE_DATE_EPOCH is {EXE_LAST + 1}, outside"]),
    ("a time past any integer", ["--out", "o", "--work", "w"], "9" * 30, None,
     [f"SOURCE_DATE_EPOCH is {'9' * 30}, outside"]),
    ("a time that is no number", ["--out", "o", "--work", "w"], "-1", None,
     ["SOURCE_DATE_EPOCH is '-1', not a number of seconds"]),
    ("the first time a zip holds, by a relative --out", ["--out", "full", "--work", "w"], f"000{ZIP_FIRST}", None,
     ["{here}/full is not empty"]),
    ("the last time an .exe holds, by a relative --work", ["--out", "o", "--work", "full"], str(EXE_LAST), None,
     ["{here}/full is not empty"]),
]
SECONDS = 20  # a refusal takes a fraction of one; more means a build began


def refused(release, what, arguments, epoch, tmpdir, words):
    def run():
        with tempfile.TemporaryDirectory(prefix="miravolt-refusal-") as here:
            here = os.path.realpath(here)
            os.makedirs(os.path.join(here, "full"))
            open(os.path.join(here, "full", "kept"), "w").close()
            os.makedirs(os.path.join(here, "shared"))
            os.symlink("shared", os.path.join(here, "link"))
            before = sorted(os.listdir(here))
            env = {k: v for k, v in os.environ.items() if k not in ("SOURCE_DATE_EPOCH", "TMPDIR")}
            if epoch is not None:
                env["SOURCE_DATE_EPOCH"] = epoch
            if tmpdir is not None:
                env["TMPDIR"] = os.path.join(here, tmpdir)
            process = subprocess.Popen([release, *arguments], cwd=here, env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, start_new_session=True)
            try:
                out, err = process.communicate(timeout=SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.communicate()
                check(False, f"not refused within {SECONDS} s; the release went on")
            lines = err.splitlines()
            want = [w.format(here=here) for w in words]
            check(process.returncode == 1, f"status {process.returncode}, not 1; it said {err!r}")
            check(len(lines) == 1 and lines[0].startswith("release: ") and all(w in lines[0] for w in want),
                  f"said {err!r}, not one line with {want}")
            check(not out, f"printed {out!r}")
            check(sorted(os.listdir(here)) == before and os.listdir(os.path.join(here, "shared")) == [],
                  f"made folders before refusing: {sorted(os.listdir(here))}")
            print(f"  {what}: {lines[0]}")
    return run


if __name__ == "__main__":
    sys.exit(project_cases.main(__doc__, "scripts/release", refused, CASES))

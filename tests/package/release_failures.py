"""A release that fails or is stopped leaves in --out no file with an
artefact's name that is not whole, and, made from uncommitted changes, the
NOT-A-RELEASE file from the first moment on. Each case runs scripts/release
--allow-dirty on a clone of the project with a change to a tracked file:

- a full disk while the source archive is written: a gzip ahead on PATH
  writes half of what the real one writes, then fails as gzip does when
  the disk is full;
- stopped with Ctrl-C (SIGINT to its process group) once it has begun
  building the Linux program.

Neither builds more than the start of the Linux program.

    release_failures.py --source PROJECT_ROOT"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

from tests.harness.checks import check, run_checks
from tests.package.release_reproducible import clone, snapshot

MARKER = "NOT-A-RELEASE"

# gzip meeting a full disk: the first half of the real gzip's output, then
# its complaint. Unpacking passes through.
FULL_DISK_GZIP = """#!/bin/sh
case " $* " in *" -d "* | *" -t "*) exec {gzip} "$@" ;; esac
whole=$(mktemp)
{gzip} "$@" >"$whole" || exit
head -c $(($(wc -c <"$whole") / 2)) "$whole"
rm -f "$whole"
echo "gzip: stdout: No space left on device" >&2
exit 1
"""


def whole(path):
    """Whether an artefact reads to its end: every entry of an archive,
    every sum of SHA256SUMS."""
    name = os.path.basename(path)
    try:
        if name.endswith(".tar.gz"):
            with tarfile.open(path) as tar:
                for member in tar:
                    if member.isfile():
                        tar.extractfile(member).read()
            return True
        if name.endswith(".zip"):
            with zipfile.ZipFile(path) as z:
                return z.testzip() is None
        if name.endswith(".deb"):
            return all(subprocess.run(["dpkg-deb", part, path], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL).returncode == 0
                       for part in ("--ctrl-tarfile", "--fsys-tarfile"))
        if name == "SHA256SUMS":
            return subprocess.run(["sha256sum", "--check", "--strict", "--quiet", name], cwd=os.path.dirname(path),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    except (OSError, EOFError, tarfile.TarError, zipfile.BadZipFile):
        return False
    raise AssertionError(f"{name} is no artefact's name")


def left_whole(out, what):
    """The folder a failed run leaves: the marker and whole artefacts, no
    half-written file of any name."""
    names = sorted(os.listdir(out))
    check(MARKER in names, f"{what}: no {MARKER} in {out}, which holds {names}")
    with open(os.path.join(out, MARKER)) as f:
        check(f.read().startswith("NOT A RELEASE"), f"{what}: {MARKER} does not say so")
    artefacts = [n for n in names if n != MARKER]
    strays = [n for n in artefacts if not n.startswith("miravolt") and n != "SHA256SUMS"]
    check(not strays, f"{what}: files left in {out}: {strays}")
    broken = [n for n in artefacts if not whole(os.path.join(out, n))]
    check(not broken, f"{what}: artefacts that are not whole: {broken}")
    return artefacts


def dirty_clone(source, folder):
    """A clone of the project as it is (its uncommitted changes too), with
    one more change to a tracked file."""
    clone(source, snapshot(source), folder)
    with open(os.path.join(folder, "LICENSE"), "a") as f:
        f.write("changed\n")


def start(tree, top, env):
    return subprocess.Popen([os.path.join(tree, "scripts", "release"), "--allow-dirty",
                             "--out", os.path.join(top, "out"), "--work", os.path.join(top, "work")],
                            cwd=top, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)


def finish(process, within):
    try:
        out, err = process.communicate(timeout=within)
    except subprocess.TimeoutExpired:
        out, err = "", f"(still running after {within} s)"
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return out + err


def with_clone(source, run):
    def case():
        with tempfile.TemporaryDirectory(prefix="miravolt-release-failure-") as top:
            tree = os.path.join(top, "miravolt")
            dirty_clone(source, tree)
            run(tree, top)
    return case


def full_disk(tree, top):
    bin_dir = os.path.join(top, "bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, "gzip"), "w") as f:
        f.write(FULL_DISK_GZIP.format(gzip=shutil.which("gzip")))
    os.chmod(os.path.join(bin_dir, "gzip"), 0o755)
    env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
    process = start(tree, top, env)
    said = finish(process, within=300)
    check(process.returncode == 1 and "packing the source" in said and "failed" in said,
          f"status {process.returncode}, and it said: {said}")
    artefacts = left_whole(os.path.join(top, "out"), "a full disk")
    check(not artefacts, f"a source archive was left: {artefacts}")
    print(f"  left {MARKER} alone; said: {said.strip().splitlines()[-1]}")


def stopped(tree, top):
    process = start(tree, top, dict(os.environ))
    log = os.path.join(top, "work", "linux.log")
    deadline = time.monotonic() + 300
    while not os.path.exists(log) and process.poll() is None:
        check(time.monotonic() < deadline, "the Linux program's build did not begin within 300 s")
        time.sleep(0.1)
    time.sleep(1)  # CMake under way
    os.killpg(process.pid, signal.SIGINT)
    said = finish(process, within=120)
    check(process.returncode not in (0, None) and said.rstrip().endswith("is kept"),
          f"a stopped release ended with status {process.returncode}, and it said: {said}")
    artefacts = left_whole(os.path.join(top, "out"), "stopped")
    print(f"  left {MARKER} and the whole {artefacts}; said: {said.strip().splitlines()[-1]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True, help="the project's root")
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    return run_checks([("a full disk while the source archive is written", with_clone(source, full_disk)),
                       ("stopped with Ctrl-C while the Linux program builds", with_clone(source, stopped))])


if __name__ == "__main__":
    sys.exit(main())

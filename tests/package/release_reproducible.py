"""The release is the same bytes for anyone: scripts/release runs twice,
each run building every artefact itself, from two clones of the same
commit in folders of different paths (one with a space and a letter that is
not ASCII), under different umasks and time zones, and every artefact of
the one must have the SHA-256 of the other's.
Each artefact that differs is named, with diffoscope's first lines where
that tool is installed.

Each archive is also read entry by entry, so that a leak both runs share
still shows: every time inside is SOURCE_DATE_EPOCH (the commit's time),
every mode 755 or 644, every owner root, every zip's entries sorted, and
SHA256SUMS holds the sums of exactly the four artefacts. And a clone with
an uncommitted change is refused.

The commit is HEAD, or, with uncommitted changes to tracked files, a commit
of them made once (as scripts/release --allow-dirty makes it), so that an
edit during the test does not reach the second run. Exits 77 (skipped)
outside a git clone."""

import argparse
import hashlib
import io
import lzma
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile

# Two releases that differ in everything a packager's machine may differ in.
RUNS = [
    {"name": "first", "folder": "a", "umask": 0o022, "tz": "UTC", "refuse_dirty": True},
    # A space and a letter that is not ASCII in every path, as a user's
    # folders may have.
    {"name": "second", "folder": "second run in a longer folder, é", "umask": 0o077, "tz": "Asia/Tokyo"},
]
SKIPPED = 77


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def git(*args, cwd, env=None):
    result = subprocess.run(["git", *args], cwd=cwd, env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"git {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip()


def snapshot(source):
    """The commit to release: HEAD, or a commit of the tracked files as
    they are, dated and signed as scripts/release --allow-dirty does."""
    head_time = git("log", "-1", "--format=%ct", "HEAD", cwd=source)
    env = dict(os.environ)
    for who in ("AUTHOR", "COMMITTER"):
        env.update({f"GIT_{who}_NAME": "release", f"GIT_{who}_EMAIL": "release",
                    f"GIT_{who}_DATE": f"@{head_time} +0000"})
    return git("stash", "create", "uncommitted changes", cwd=source, env=env) or git("rev-parse", "HEAD", cwd=source)


def clone(source, commit, folder):
    git("clone", "--quiet", "--shared", "--no-checkout", source, folder, cwd=source)
    git("checkout", "--quiet", "--detach", commit, cwd=folder)


def run_release(tree, out, work, log, env, umask):
    with open(log, "w") as f:
        status = subprocess.run([os.path.join(tree, "scripts", "release"), "--out", out, "--work", work],
                                stdout=f, stderr=subprocess.STDOUT, env=env, umask=umask,
                                timeout=1200).returncode
    with open(log) as f:
        return status, f.read()


def refuses_dirty_tree(top, tree):
    """A clone with an uncommitted change gets no release, and says why."""
    with open(os.path.join(tree, "LICENSE"), "a") as f:
        f.write("changed\n")
    out = os.path.join(top, "refused")
    status, text = run_release(tree, out, os.path.join(top, "refused-work"), os.path.join(top, "refused.log"),
                               dict(os.environ), 0o022)
    git("checkout", "--quiet", "--", "LICENSE", cwd=tree)
    if status != 1 or "uncommitted changes" not in text or (os.path.exists(out) and os.listdir(out)):
        raise AssertionError(f"a clone with an uncommitted change got status {status} and:\n{text}")
    print("a clone with an uncommitted change: refused")


def release(commit, source, run, base):
    """Runs the release once, in a clone of its own; returns its folder of
    artefacts and the SOURCE_DATE_EPOCH it says it used."""
    top = os.path.join(base, run["folder"])
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(top)
    tree = os.path.join(top, "miravolt")
    clone(source, commit, tree)
    if run.get("refuse_dirty"):
        refuses_dirty_tree(top, tree)
    out, work, log = (os.path.join(top, name) for name in ("out", "work", "release.log"))
    env = dict(os.environ, TZ=run["tz"])
    env.pop("SOURCE_DATE_EPOCH", None)
    started = time.monotonic()
    status, text = run_release(tree, out, work, log, env, run["umask"])
    if status != 0:
        print(text[-4000:])
        raise AssertionError(f"the {run['name']} release failed with status {status}")
    epoch = re.search(r"SOURCE_DATE_EPOCH=([0-9]+)", text)
    if not epoch:
        raise AssertionError(f"the {run['name']} release does not say its SOURCE_DATE_EPOCH:\n{text}")
    print(f"{run['name']} release: {time.monotonic() - started:.0f} s, umask {run['umask']:03o}, "
          f"TZ={run['tz']}, in {top}")
    return out, int(epoch.group(1))


def compare(out_a, out_b):
    """The names of the files that differ between the two folders."""
    names_a, names_b = sorted(os.listdir(out_a)), sorted(os.listdir(out_b))
    if names_a != names_b:
        raise AssertionError(f"the two releases made different files: {names_a} and {names_b}")
    differ = []
    for name in names_a:
        a, b = sha256(os.path.join(out_a, name)), sha256(os.path.join(out_b, name))
        print(f"  {'same  ' if a == b else 'DIFFER'} {a[:16]} {b[:16]} {name}")
        if a != b:
            differ.append(name)
    return differ


def show_differences(out_a, out_b, names):
    if not shutil.which("diffoscope"):
        print("  (diffoscope is not installed: `apt-get install diffoscope-minimal` shows what differs)")
        return
    for name in names:
        result = subprocess.run(["diffoscope", "--text", "-", os.path.join(out_a, name), os.path.join(out_b, name)],
                                capture_output=True, text=True, timeout=600)
        print(f"diffoscope on {name}:")
        print("\n".join((result.stdout or result.stderr).splitlines()[:40]))


def zip_time(epoch):
    """A zip entry's time as Python reads it back: UTC, 2-second steps,
    nothing before 1980."""
    t = time.gmtime(max(epoch, 315532800))[:6]
    return t[:5] + (t[5] // 2 * 2,)


def check_zip(path, epoch):
    faults = []
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        if names != sorted(names, key=lambda n: n.rstrip("/").split("/")):
            faults.append(f"entries not in sorted order: {names}")
        for i in infos:
            mode = i.external_attr >> 16 & 0o7777
            if i.date_time != zip_time(epoch):
                faults.append(f"{i.filename}: time {i.date_time}, not {zip_time(epoch)} (UTC)")
            if mode not in (0o755, 0o644) or (i.is_dir() and mode != 0o755):
                faults.append(f"{i.filename}: mode {mode:o}")
    return faults


def check_tar(tar, epoch, what):
    faults = []
    for m in tar.getmembers():
        if m.mtime != epoch:
            faults.append(f"{what} {m.name}: time {m.mtime}, not {epoch}")
        if m.mode not in (0o755, 0o644) or (m.isdir() and m.mode != 0o755):
            faults.append(f"{what} {m.name}: mode {m.mode:o}")
        if (m.uid, m.gid) != (0, 0):
            faults.append(f"{what} {m.name}: owner {m.uid}:{m.gid}, not root")
    return faults


def ar_members(data):
    """The members of a .deb (an ar archive): (name, time, bytes)."""
    if not data.startswith(b"!<arch>\n"):
        raise AssertionError("the .deb is not an ar archive")
    at, members = 8, []
    while at < len(data):
        header = data[at:at + 60]
        name, mtime, size = header[:16].decode().strip().rstrip("/"), int(header[16:28]), int(header[48:58])
        members.append((name, mtime, data[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def check_deb(path, epoch):
    faults = []
    with open(path, "rb") as f:
        members = ar_members(f.read())
    for name, mtime, body in members:
        if mtime != epoch:
            faults.append(f"ar member {name}: time {mtime}, not {epoch}")
        if name.endswith(".tar.xz"):
            with tarfile.open(fileobj=io.BytesIO(lzma.decompress(body))) as tar:
                faults += check_tar(tar, epoch, name)
        elif name != "debian-binary":
            faults.append(f"ar member {name}: not an xz tar")
    return faults


def check_source(path, epoch):
    with open(path, "rb") as f:
        head = f.read(10)
    faults = []
    # gzip -n: no file name (flag 8) and no time in the header.
    if head[3] & 8 or head[4:8] != b"\0\0\0\0":
        faults.append("the gzip header carries a name or a time")
    with tarfile.open(path) as tar:
        faults += check_tar(tar, epoch, "source")
    return faults


def check_sums(out):
    faults = []
    with open(os.path.join(out, "SHA256SUMS")) as f:
        listed = dict(reversed(line.split("  ", 1)) for line in f.read().splitlines())
    artefacts = sorted(n for n in os.listdir(out) if n not in ("SHA256SUMS", "NOT-A-RELEASE"))
    if sorted(listed) != artefacts:
        faults.append(f"SHA256SUMS lists {sorted(listed)}, the folder holds {artefacts}")
    for name, digest in listed.items():
        if os.path.exists(os.path.join(out, name)) and sha256(os.path.join(out, name)) != digest:
            faults.append(f"SHA256SUMS gives {name} a sum that is not its own")
    return faults


def check_archives(out, epoch, version):
    """Every artefact by name, read entry by entry."""
    checks = [
        (f"miravolt_{version}_amd64.deb", check_deb),
        (f"miravolt-{version}-windows-x86_64.zip", check_zip),
        (f"miravolt-{version}-web.zip", check_zip),
        (f"miravolt-{version}.tar.gz", check_source),
    ]
    faults = check_sums(out)
    for name, check in checks:
        path = os.path.join(out, name)
        if not os.path.exists(path):
            faults.append(f"{name} is missing")
            continue
        found = check(path, epoch)
        print(f"  {name}: {'fixed times, modes and order' if not found else f'{len(found)} faults'}")
        faults += found
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the project's root")
    parser.add_argument("--work", required=True, help="a folder for the two releases")
    parser.add_argument("--version", required=True, help="the project's version")
    args = parser.parse_args()

    inside = subprocess.run(["git", "-C", args.source, "rev-parse", "--is-inside-work-tree"],
                            capture_output=True, text=True)
    if inside.stdout.strip() != "true":
        print(f"skipped: {args.source} is not a git clone, and a release is made from a commit")
        return SKIPPED

    try:
        commit = snapshot(args.source)
        commit_time = int(git("log", "-1", "--format=%ct", commit, cwd=args.source))
        print(f"releasing {commit}")
        (out_a, epoch_a), (out_b, epoch_b) = (release(commit, args.source, run, args.work) for run in RUNS)
        if not epoch_a == epoch_b == commit_time:
            raise AssertionError(f"SOURCE_DATE_EPOCH was {epoch_a} and {epoch_b}, not the commit's time {commit_time}")
        print("artefacts, first run against second:")
        differ = compare(out_a, out_b)
        faults = []
        for run, out in zip(RUNS, (out_a, out_b)):
            print(f"inside each artefact of the {run['name']} release:")
            faults += [f"{run['name']} release: {fault}" for fault in check_archives(out, epoch_a, args.version)]
    except (AssertionError, OSError, subprocess.SubprocessError) as e:
        print(f"FAIL: {e}")
        return 1
    for fault in faults:
        print(f"FAIL: {fault}")
    if differ:
        print(f"FAIL: not reproducible: {', '.join(differ)} differ between the two releases")
        show_differences(out_a, out_b, differ)
    if differ or faults:
        return 1
    print("the two releases are the same bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())

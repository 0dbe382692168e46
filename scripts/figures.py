"""The figures a build determines exactly, written into the documents or
checked there against a build:

    figures.py [--write] [--project DIR] [--linux-build DIR] [--exe FILE]
               [--page DIR] [--dist DIR]

A document (README.md, docs/*.md) marks such a figure where it gives it:

    <!--fig program.stripped-->151 168<!--/fig--> bytes

and never types it. The names, and the builds that measure them:

    program.built      bytes of the Linux program as built    --linux-build
    program.stripped   bytes of it as the .deb installs it    --linux-build (its package/), --dist
    exe.bytes          bytes of miravolt.exe                  --exe, --dist (the Windows zip)
    exe.dlls           the DLLs miravolt.exe imports          --exe, --dist
    page.bytes         bytes of the page's folder             --page, --dist (the page's zip)
    page.gzipped       the same, each file gzip -9            --page, --dist
    page.files         how many files the page has            --page, --dist
    page.list          each file with its bytes, largest first --page, --dist
    dist.deb, dist.windows-zip, dist.web-zip, dist.sums
                       bytes of each release artefact          --dist (scripts/release --out)

Without --write, each marked figure that the given builds measure is
checked: a size within 1 % of the build's, a count or a list exactly. A
mark with a name outside this list, or not closed, fails whatever is
given. With --write, the marked figures are written from the builds
(scripts/write-figures makes them all and calls this). Prints one line per
figure; exits 1 on a failure. Uses only Debian 12's python3, dpkg-deb and
mingw-w64's objdump."""

import argparse
import glob
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile

MARK = re.compile(r"<!--fig ([\w.-]+)-->(.*?)<!--/fig-->")
OPEN = re.compile(r"<!--/?fig\b")
NAMES = ("program.built", "program.stripped", "exe.bytes", "exe.dlls", "page.bytes", "page.gzipped",
         "page.files", "page.list", "dist.deb", "dist.windows-zip", "dist.web-zip", "dist.sums")
SIZES = {"program.built", "program.stripped", "exe.bytes", "page.bytes", "page.gzipped",
         "dist.deb", "dist.windows-zip", "dist.web-zip", "dist.sums"}
TOLERANCE = 0.01


class Failure(Exception):
    pass


def bytes_text(n):
    """151168 -> '151 168', as the documents write a number of bytes."""
    return f"{n:,}".replace(",", " ")


def documents(project):
    paths = [os.path.join(project, "README.md")] + sorted(glob.glob(os.path.join(project, "docs", "*.md")))
    return [p for p in paths if os.path.isfile(p)]


# Measuring --------------------------------------------------------------

def deb_program(deb):
    """The bytes of usr/games/miravolt inside a .deb."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True, timeout=60).stdout
    with tarfile.open(fileobj=io.BytesIO(tar)) as t:
        for member in t.getmembers():
            if member.name.lstrip("./") == "usr/games/miravolt":
                return member.size
    raise Failure(f"{deb} holds no usr/games/miravolt")


def one(pattern, what):
    found = sorted(glob.glob(pattern))
    if len(found) != 1:
        raise Failure(f"expected one {what} ({pattern}), found {found or 'none'}")
    return found[0]


def built_program(build):
    """The Linux program in a build folder, where its build.ninja links it
    (a folder kept between builds may hold an older layout's program too)."""
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
        linked = re.findall(r"^build ((?:\S+/)?miravolt): CXX_EXECUTABLE_LINKER", f.read(), re.M)
    if len(linked) != 1:
        raise Failure(f"{build}/build.ninja links {linked or 'no'} program miravolt, not one")
    return os.path.join(build, linked[0])


def dlls(data, what):
    """The DLLs a Windows program imports, as its import table names them."""
    with tempfile.NamedTemporaryFile(suffix=".exe") as f:
        f.write(data)
        f.flush()
        result = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", f.name], capture_output=True, timeout=60)
    if result.returncode != 0:
        raise Failure(f"objdump cannot read {what}: {result.stderr.decode(errors='replace').strip()}")
    names = sorted(set(re.findall(r"DLL Name: (\S+)\.dll", result.stdout.decode(errors="replace"), re.I)),
                   key=str.lower)
    if not names:
        raise Failure(f"{what} imports no DLL")
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def page_figures(files):
    """files: (name, bytes) of each file of the page."""
    by_size = sorted(files, key=lambda f: (-len(f[1]), f[0]))
    return {"page.bytes": sum(len(d) for _, d in files),
            "page.gzipped": sum(len(gzip.compress(d, 9, mtime=0)) for _, d in files),
            "page.files": len(files),
            "page.list": ", ".join(f"{name} {bytes_text(len(d))}" for name, d in by_size)}


def read_folder(folder):
    files = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files.append((name, f.read()))
    if not files:
        raise Failure(f"{folder} holds no file")
    return files


def measure(linux_build=None, exe=None, page=None, dist=None):
    """Every figure the given builds determine, by name."""
    got = {}
    if linux_build:
        got["program.built"] = os.path.getsize(built_program(linux_build))
        got["program.stripped"] = deb_program(one(os.path.join(linux_build, "package", "miravolt_*.deb"),
                                                  "Debian package"))
    if exe:
        with open(exe, "rb") as f:
            data = f.read()
        got["exe.bytes"] = len(data)
        got["exe.dlls"] = dlls(data, exe)
    if page:
        got.update(page_figures(read_folder(page)))
    if dist:
        artefacts = {"dist.deb": "miravolt_*_amd64.deb", "dist.windows-zip": "miravolt-*-windows-x86_64.zip",
                     "dist.web-zip": "miravolt-*-web.zip", "dist.sums": "SHA256SUMS"}
        paths = {name: one(os.path.join(dist, pattern), name) for name, pattern in artefacts.items()}
        got.update({name: os.path.getsize(path) for name, path in paths.items()})
        got["program.stripped"] = deb_program(paths["dist.deb"])
        with zipfile.ZipFile(paths["dist.windows-zip"]) as z:
            exe = [n for n in z.namelist() if n.endswith("/miravolt.exe")]
            if len(exe) != 1:
                raise Failure(f"{paths['dist.windows-zip']} holds {exe}, not one miravolt.exe")
            data = z.read(exe[0])
        got["exe.bytes"] = len(data)
        got["exe.dlls"] = dlls(data, exe[0])
        with zipfile.ZipFile(paths["dist.web-zip"]) as z:
            got.update(page_figures([(n.rsplit("/", 1)[-1], z.read(n)) for n in sorted(z.namelist())
                                     if not n.endswith("/")]))
    return got


# The documents ----------------------------------------------------------

def marks(text, source):
    """(name, value, match) for each mark; fails on one that is unknown or
    not closed."""
    found = list(MARK.finditer(text))
    for m in found:
        if m.group(1) not in NAMES:
            raise Failure(f"{source}: a mark names '{m.group(1)}', which is none of {', '.join(NAMES)}")
    if len(OPEN.findall(text)) != 2 * len(found):
        raise Failure(f"{source}: a <!--fig NAME--> mark is not closed by <!--/fig--> on the same line")
    return found


def near(written, measured):
    digits = written.replace(" ", "")
    return digits.isdigit() and abs(int(digits) - measured) <= TOLERANCE * measured


def sizes_by_file(text):
    """'index.html 20 047, ...' as {file: bytes text}; an entry without
    its bytes keeps an empty text, which agrees with no size."""
    entries = [entry.strip().split(" ", 1) for entry in text.split(",")]
    return {entry[0]: entry[1] if len(entry) == 2 else "" for entry in entries}


def agrees(name, written, measured):
    if name in SIZES:
        return near(written, measured)
    if name == "page.list":  # the same files, each within the tolerance
        got, want = sizes_by_file(written), sizes_by_file(measured)
        return got.keys() == want.keys() and all(near(got[f], int(want[f].replace(" ", ""))) for f in want)
    return written == str(measured)


def shown(name, value):
    return bytes_text(value) if name in SIZES else str(value)


def check(project, got, out=print):
    """Checks every marked figure that got measures; returns the faults."""
    faults = []
    for path in documents(project):
        source = os.path.relpath(path, project)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            found = marks(text, source)
        except Failure as e:
            faults.append(str(e))
            continue
        for m in found:
            name, written = m.group(1), m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            if name not in got:
                continue
            if agrees(name, written, got[name]):
                out(f"ok: {source}:{line} {name} {written!r} (the build: {shown(name, got[name])})")
            else:
                faults.append(f"{source}:{line}: {name} is written {written!r}; the build's is "
                              f"{shown(name, got[name])!r} (run scripts/write-figures)")
    return faults


def write(project, got, out=print):
    for path in documents(project):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        marks(text, os.path.relpath(path, project))
        new = MARK.sub(lambda m: (f"<!--fig {m.group(1)}-->{shown(m.group(1), got[m.group(1)])}<!--/fig-->"
                                  if m.group(1) in got else m.group(0)), text)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            out(f"wrote {os.path.relpath(path, project)}")
    for name in NAMES:
        if name in got:
            out(f"  {name} = {shown(name, got[name])}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--project", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the project's root (default: this script's)")
    parser.add_argument("--write", action="store_true", help="write the figures instead of checking them")
    parser.add_argument("--linux-build", help="a Release build folder of the Linux program, packed by cpack")
    parser.add_argument("--exe", help="a built miravolt.exe")
    parser.add_argument("--page", help="a built page's folder")
    parser.add_argument("--dist", help="a folder that scripts/release filled")
    args = parser.parse_args()
    try:
        got = measure(args.linux_build, args.exe, args.page, args.dist)
        if args.write:
            write(args.project, got)
            return 0
        faults = check(args.project, got)
    except (Failure, OSError, subprocess.SubprocessError, zipfile.BadZipFile, tarfile.TarError) as e:
        print(f"FAILED: {e}")
        return 1
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

"""Each entry script installs, through its package sets, every Debian
package its builds use: each build the script runs is configured here in a
folder of its own, every file under /usr that its build rules use (in
build.ninja and rules.ninja: compilers, include folders, libraries, what
find_package and pkg-config gave, protocol files, fonts, tools) is mapped
to its Debian package with dpkg -S, and each such package must be one that
the script's sets install (the sets and what apt installs with them) or
one every Debian system has. What CMake merely looked at while
configuring (the optional parts of a find_package, the tools it probes
for) is not used, and is left out.

usage: package_sets_test.py --source DIR --native DIR --work DIR
  --native  a native build folder holding the glyph baker and the icon makers"""

import argparse
import os
import re
import shutil
import subprocess
import sys

# Each entry script and the builds it runs; the tools it calls itself.
SCRIPTS = {
    "play": (["native"], []),
    "web/play.sh": (["native", "page"], ["python3"]),
    "win/build": (["native", "windows"], []),
    "scripts/release": (["native", "windows", "page"], ["git", "gzip", "cpack", "dpkg-deb", "python3"]),
    "check": (["check"], ["ctest"]),
}

PATH_IN_TEXT = re.compile(r"/usr/[^\s;:\"'$()]+")


def script_sets(source, script):
    """The sets a script names on its ensure-packages line."""
    with open(os.path.join(source, script), encoding="utf-8") as f:
        text = f.read()
    lines = re.findall(r"^\s*sh scripts/ensure-packages ([\w ]+)$", text, re.M)
    if len(lines) != 1:
        sys.exit(f"{script}: expected one 'sh scripts/ensure-packages SET...' line, found {len(lines)}")
    return lines[0].split()


def set_packages(source):
    """{set: [package]} from scripts/package-sets."""
    sets, current = {}, None
    with open(os.path.join(source, "scripts/package-sets"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                current = sets.setdefault(line.strip("[]"), [])
            else:
                current.append(line.split()[0])
    return sets


def configure(source, native, work, build):
    """Configures one build in work/build; returns the folder."""
    folder = os.path.join(work, build)
    shutil.rmtree(folder, ignore_errors=True)
    args = ["cmake", "-S", source, "-B", folder, "-G", "Ninja"]
    if build == "native":
        args += ["-DCMAKE_BUILD_TYPE=Release"]
    elif build == "check":
        args += ["-DCMAKE_BUILD_TYPE=Debug", "-DMIRAVOLT_CHECK=ON"]
    else:
        # scripts/cross-build's own configure line.
        args = ["sh", os.path.join(source, "scripts/cross-build"), "--configure-only", os.path.join(work, build + ".log"),
                build, folder, native]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)
    if not os.path.isfile(os.path.join(folder, "build.ninja")):
        sys.exit(f"configuring the {build} build failed:\n{done.stdout[-3000:]}")
    return folder


def found_paths(folder):
    """Every existing path under /usr named in the build's rules, but for
    the files the configure step read (the rule that runs it again, and
    the one that lets them go missing)."""
    paths = set()
    for name in ("build.ninja", "CMakeFiles/rules.ninja"):
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        text = "\n".join(line for line in lines
                         if not line.startswith("build build.ninja:") and not line.endswith(": phony"))
        paths.update(p.rstrip(".,") for p in PATH_IN_TEXT.findall(text))
    return {p for p in paths if os.path.exists(p)}


def owners(paths):
    """{path: package} for each path dpkg knows one owner of (as named, or
    through its links, or with /usr merged)."""
    def ask(names):
        done = subprocess.run(["dpkg", "-S", *names], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, check=False)
        found = {}
        for line in done.stdout.splitlines():
            pkgs, _, path = line.partition(": ")
            pkgs = [p.split(":")[0].strip() for p in pkgs.split(",")]
            if len(pkgs) == 1 and "diversion" not in line:
                found[path] = pkgs[0]
        return found

    result, left = {}, sorted(paths)
    for variant in (lambda p: p, os.path.realpath, lambda p: os.path.realpath(p).removeprefix("/usr")):
        names = {variant(p): p for p in left}
        found = ask(sorted(names)) if names else {}
        for name, pkg in found.items():
            if name in names:
                result[names[name]] = pkg
        left = [p for p in left if p not in result]
    return result


def installed_with(packages):
    """The packages apt installs with these, without recommends."""
    done = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                           "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *packages],
                          stdout=subprocess.PIPE, text=True, check=True)
    return {line.strip() for line in done.stdout.splitlines() if line and not line.startswith((" ", "<"))}


def on_every_system():
    """The packages Debian marks essential or required."""
    done = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential} ${Priority}\n"],
                          stdout=subprocess.PIPE, text=True, check=True)
    return {fields[0] for fields in (line.split() for line in done.stdout.splitlines())
            if "yes" in fields[1:] or "required" in fields[1:]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    sets = set_packages(args.source)
    base = on_every_system()
    used = {}
    failures = []
    for script, (builds, tools) in SCRIPTS.items():
        named = script_sets(args.source, script)
        unknown = [s for s in named if s not in sets]
        if unknown:
            failures.append(f"{script} names sets that scripts/package-sets lacks: {' '.join(unknown)}")
            continue
        installs = installed_with(sorted({p for s in named for p in sets[s]})) | base
        needed = {}
        for build in builds:
            if build not in used:
                folder = configure(args.source, args.native, args.work, build)
                used[build] = {path: pkg for path, pkg in owners(found_paths(folder)).items()}
            for path, pkg in used[build].items():
                needed.setdefault(pkg, f"the {build} build found {path}")
        for tool in tools:
            path = shutil.which(tool)
            if path is None:
                failures.append(f"{script} runs {tool}, which is not on PATH")
                continue
            for pkg in owners({path}).values():
                needed.setdefault(pkg, f"it runs {path}")
        for pkg, why in sorted(needed.items()):
            if pkg not in installs:
                failures.append(f"{script} (sets: {' '.join(named)}) does not install {pkg}: {why}")
        print(f"{script}: sets {' '.join(named)} install all {len(needed)} packages its builds use")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

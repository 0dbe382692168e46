"""The Windows zip as a player gets it: one folder named for the version
holding miravolt.exe (the very program built, needing no DLL beyond
Windows' own, with its manifest embedded), LICENSE.txt (the licence with
Windows line ends) and a README.txt.

The manifest is read from the .exe's bytes, since Wine cannot tell: it
makes every program per-monitor DPI aware, manifest or not."""

import argparse
import re
import subprocess
import sys
import zipfile

from tests.harness.checks import check, run_checks

# Windows' own DLLs, which every Windows has; anything else would have to ship beside the .exe.
SYSTEM_DLLS = {"gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "shell32.dll"}


def imports(path):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, check=True,
                         timeout=60).stdout.decode(errors="replace")
    return {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}


def check_imports(args):
    dlls = imports(args.exe)
    check(dlls and dlls <= SYSTEM_DLLS, f"miravolt.exe imports {sorted(dlls - SYSTEM_DLLS)} beyond Windows' own")
    print(f"  imports {sorted(dlls)}")


def check_manifest(args):
    with open(args.exe, "rb") as f:
        data = f.read()
    with open(args.manifest, "rb") as f:
        manifest = f.read()
    check(manifest in data, "the manifest is not embedded whole in miravolt.exe")
    for setting in (b"<dpiAwareness", b"PerMonitorV2, PerMonitor", b">true/pm<"):
        check(setting in manifest, f"the manifest lacks {setting!r}")


def check_zip(args):
    folder = re.sub(r"\.zip$", "", args.zip.rsplit("/", 1)[-1])
    with zipfile.ZipFile(args.zip) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        want = sorted(f"{folder}/{n}" for n in ("LICENSE.txt", "README.txt", "miravolt.exe"))
        check(names == want, f"the zip holds {names}, not {want}")
        with open(args.exe, "rb") as f:
            check(z.read(f"{folder}/miravolt.exe") == f.read(), "the zip's miravolt.exe is not the one built")
        with open(args.license, "rb") as f:
            licence = f.read()
        check(z.read(f"{folder}/LICENSE.txt") == licence.replace(b"\n", b"\r\n"),
              "LICENSE.txt is not the licence with Windows line ends")
        readme = z.read(f"{folder}/README.txt")
        check(b"\r\n" in readme and b"\n" not in readme.replace(b"\r\n", b"") and b"Wine" in readme,
              "README.txt lacks Windows line ends or the word on Wine")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--manifest", required=True)
    args = parser.parse_args()
    return run_checks([("imports", lambda: check_imports(args)), ("manifest", lambda: check_manifest(args)),
                       ("zip", lambda: check_zip(args))])


if __name__ == "__main__":
    sys.exit(main())

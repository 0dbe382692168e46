"""What a bench needs before it measures: its build folders, the programs
in them and the tools on the machine, each missing one said in one line
with how to make it, before any minute is spent measuring."""

import os
import shutil


class Missing(Exception):
    """A folder, program or tool a bench needs is not there; the message
    says which and how to make it."""


def native_build(build):
    """How to make a native Release build with the benches in `build`."""
    return (f"make it with: cmake -S . -B {build} -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRAVOLT_BENCHES=ON"
            f" && cmake --build {build}")


WINDOWS_BUILD = ("the Windows build with its benches is made by ./check (build/check/tests/win/exe-build), "
                 "or by: cmake --build build/check --target miravolt_windows")

PAGE_BUILD = "./play --web builds the page in build/web/web/page"


def program(build, subdir, name, how, option="--build"):
    """The path of a built program: in its folder's subdirectory of the
    build, or at the build's top when the project gathers its programs
    there. `how` says how to make it; `option` names the option that gave
    the folder."""
    if not os.path.isdir(build):
        raise Missing(f"no folder {build} ({option}); {how}")
    for path in (os.path.join(build, subdir, name), os.path.join(build, name)):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    raise Missing(f"no program {os.path.join(subdir, name)} in {build} ({option}); {how}")


def file_in(folder, name, how, option):
    """The path of `name` in `folder`, which must hold it."""
    if not os.path.isdir(folder):
        raise Missing(f"no folder {folder} ({option}); {how}")
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        raise Missing(f"no {name} in {folder} ({option}); {how}")
    return path


def tools(needed):
    """Each tool of {program: Debian package} must be on PATH; the
    packages are in the set `test` of scripts/package-sets."""
    missing = sorted({package for tool, package in needed.items() if shutil.which(tool) is None})
    if missing:
        tools_named = ", ".join(sorted(t for t, p in needed.items() if shutil.which(t) is None))
        raise Missing(f"{tools_named} not found (Debian: {' '.join(missing)}); "
                      "install with: sh scripts/ensure-packages test")

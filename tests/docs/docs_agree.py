"""The documents agree with their one source, and with the build:

- README.md's "How to play" table with the keys of data/keys.txt, and the
  keys of `miravolt --help` and of the built manual page with them too;
- the templates of the Windows README.txt, the manual page and the page keep
  their place for the keys and hold no hand-written copy of them;
- the Windows README.txt's title is underlined to its full length;
- README.md's headline figures are docs/figures.md's, the one place they
  are measured into;
- every figure a build determines is marked (scripts/figures.py), and the
  marked figures are the given builds' within 1 %: the Linux Release build
  packed by cpack, miravolt.exe, the page's folder, a release's folder;
- no document counts tests (a count only goes stale), and, given the test
  build, every test carries exactly one label, as the README says, and a
  table of tests (first heading "test" or "ctest") lists every test named
  with a prefix its tests have (web_, win_).

    PYTHONPATH=. python3 tests/docs/docs_agree.py --project . [--miravolt PROGRAM --man PAGE]
        [--build TEST_BUILD] [--linux-build DIR] [--exe FILE] [--page DIR] [--dist DIR]

Prints one line per check and "N passed, N failed"; exits 1 on a failure."""

import argparse
import json
import os
import re
import subprocess
import sys

from scripts import figures


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read(project, path):
    with open(os.path.join(project, path), encoding="utf-8") as f:
        return f.read()


def keys(project):
    """data/keys.txt as (plain, shown, does, page words) rows."""
    rows = []
    for line in read(project, "data/keys.txt").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = [f.strip() for f in (line + " ").split(" | ")]
        check(len(fields) == 4, f"data/keys.txt: {line!r} has {len(fields)} fields, not 4")
        rows.append(tuple(fields))
    check(rows, "data/keys.txt names no key")
    return rows


def section(text, heading, source):
    """The text under a '## heading' line, up to the next heading of that level."""
    match = re.search(rf"^## {re.escape(heading)}\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    check(match, f"{source}: no section '## {heading}'")
    return match.group(1)


def table_rows(text):
    """The rows of the first Markdown table in text, header and rule left out."""
    rows, seen = [], False
    for line in text.splitlines():
        if line.startswith("|"):
            seen = True
            rows.append(line)
        elif seen:
            break
    return rows[2:]


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def help_line(plain, does):
    return f"  {plain:<16}{does}"


def check_readme_keys(args):
    want = [[shown, does] for _, shown, does, _ in keys(args.project)]
    got = [cells(r) for r in table_rows(section(read(args.project, "README.md"), "How to play", "README.md"))]
    check(got == want, f"README.md's keys {got} are not data/keys.txt's {want}")


def check_templates(args):
    templates = [("data/miravolt.6.in", "@MIRAVOLT_KEYS_MAN@"), ("win/readme.txt", "@MIRAVOLT_KEYS_TEXT@"),
                 ("web/index.html", "@MIRAVOLT_KEYS_PAGE@")]
    rows = keys(args.project)
    for path, place in templates:
        text = read(args.project, path)
        check(text.count(place) == 1, f"{path}: {place} is there {text.count(place)} times, not once")
        for _, _, does, page_words in rows:
            for words in (does, does[:1].upper() + does[1:], page_words):
                check(not words or words not in text, f"{path} writes {words!r} itself: it comes from data/keys.txt")


def check_windows_underline(args):
    version = re.search(r"project\(miravolt VERSION ([0-9.]+)", read(args.project, "CMakeLists.txt"))
    check(version, "CMakeLists.txt: no project version")
    title, underline = read(args.project, "win/readme.txt").splitlines()[:2]
    title = title.replace("@PROJECT_VERSION@", version.group(1))
    check(set(underline) == {"="} and len(underline) == len(title),
          f"win/readme.txt: {title!r} ({len(title)}) is underlined by {len(underline)}")


def check_help_keys(args):
    out = subprocess.run([args.miravolt, "--help"], capture_output=True, text=True, timeout=30).stdout
    block = out.split("Keys:\n", 1)[-1].split("\n\n", 1)[0].splitlines()
    want = [help_line(plain, does) for plain, _, does, _ in keys(args.project)]
    check(block == want, f"miravolt --help shows the keys {block}, not data/keys.txt's {want}")


def check_manual_keys(args):
    with open(args.man, encoding="utf-8") as f:
        page = f.read()
    part = page.split(".SH KEYS\n", 1)[-1].split(".SH ", 1)[0]
    for plain, _, does, _ in keys(args.project):
        key = plain.split(" (")[0].replace("-", "\\-")
        words = (does[:1].upper() + does[1:] + ".").replace("-", "\\-")
        check(re.search(rf"^\.BR? {re.escape(key)}\b.*\n{re.escape(words)}$", part, re.M),
              f"{args.man}: the KEYS section lacks {plain!r}: {words!r}")


def check_figures(args):
    readme = read(args.project, "README.md")
    headline = table_rows(section(read(args.project, "docs/figures.md"), "Headline figures", "docs/figures.md"))
    shown = table_rows(section(readme, "Measured figures", "README.md"))
    check(len(headline) == 4, f"docs/figures.md has {len(headline)} headline figures, not 4")
    differ = [f"README.md: {a}\n  docs/figures.md: {b}" for a, b in zip(shown, headline) if a != b]
    check(shown == headline, f"README.md shows {len(shown)} figures, docs/figures.md's headline {len(headline)}; "
          "rows that differ:\n  " + "\n  ".join(differ))
    check("](docs/figures.md)" in section(readme, "Measured figures", "README.md"),
          "README.md's figures do not link to docs/figures.md")


# A number, in figures or words, before "tests" or "<word> tests".
TEST_COUNT = re.compile(r"\b(\d[\d ,]*|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|"
                        r"a dozen|dozens of|hundreds of)\s+(\w+\s+)?tests\b", re.I)


def check_no_test_counts(args):
    found = []
    for path in figures.documents(args.project):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                found += [f"{os.path.relpath(path, args.project)}:{number}: {m.group(0)!r}"
                          for m in TEST_COUNT.finditer(line)]
    check(not found, "a document counts tests: " + "; ".join(found))


def labels(build):
    """Each test of the build's ctest with its labels, CMake's stand-in
    for a test program not built yet (which fails itself) left out."""
    listed = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                            capture_output=True, text=True, timeout=120)
    tests = {t["name"]: next((p["value"] for p in t.get("properties", []) if p["name"] == "LABELS"), [])
             for t in json.loads(listed.stdout)["tests"] if not t["name"].endswith("_NOT_BUILT")}
    check(tests, f"ctest lists no test in {build}")
    return tests


def check_one_label(args):
    wrong = [f"{name} {tier}" for name, tier in labels(args.build).items() if len(tier) != 1]
    check(not wrong, "tests without exactly one label: " + ", ".join(wrong))


def check_test_tables(args):
    """A table of tests (its first heading 'test' or 'ctest') lists every
    test named with a prefix its tests have (web_, win_): a new test gets
    its row."""
    tiers = labels(args.build)
    for path in figures.documents(args.project):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for table in re.finditer(r"^\| c?test \|.*\n(?:\|.*\n?)*", text, re.M):
            listed = {m.group(1) for m in re.finditer(r"^\| `(\w+)`", table.group(0), re.M)}
            source = f"{os.path.relpath(path, args.project)}:{text.count(chr(10), 0, table.start()) + 1}"
            unknown = sorted(listed - tiers.keys())
            check(not unknown, f"{source}: the table of tests names {unknown}, which ctest does not list")
            prefixes = {name.split("_")[0] + "_" for name in listed}
            missing = sorted(name for name in tiers if name.startswith(tuple(prefixes)) and name not in listed)
            check(not missing, f"{source}: the table of {', '.join(sorted(prefixes))}* tests lacks {missing}")


def check_marked_figures(args):
    """The marks alone without a build; each figure the given builds
    measure, too."""
    try:
        measured = figures.measure(args.linux_build, args.exe, args.page, args.dist)
    except figures.Failure as e:
        raise Failure(str(e))
    faults = figures.check(args.project, measured, out=lambda line: print(f"  {line}"))
    check(not faults, "\n  ".join(faults))
    given = [f"--{a.replace('_', '-')}" for a in ("linux_build", "exe", "page", "dist") if getattr(args, a)]
    check(not given or measured, f"{' '.join(given)} measured nothing")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--project", required=True, help="the project's root")
    parser.add_argument("--miravolt", help="a built miravolt, to read its --help")
    parser.add_argument("--man", help="a built manual page (data/miravolt.6 in a build folder)")
    parser.add_argument("--build", help="the configured test build, for its tests' labels")
    parser.add_argument("--linux-build", help="a Linux Release build folder packed by cpack (in package/)")
    parser.add_argument("--exe", help="a built miravolt.exe")
    parser.add_argument("--page", help="a built page's folder")
    parser.add_argument("--dist", help="a folder scripts/release filled")
    args = parser.parse_args()
    checks = [("README.md's keys are data/keys.txt's", check_readme_keys),
              ("the templates take the keys from data/keys.txt", check_templates),
              ("the Windows README.txt's title is underlined whole", check_windows_underline),
              ("README.md's figures are docs/figures.md's headline figures", check_figures),
              ("no document counts tests", check_no_test_counts),
              ("the marked figures are the builds'", check_marked_figures)]
    if args.build:
        checks += [("every test carries one label", check_one_label),
                   ("each table of tests lists every test of its names' prefixes", check_test_tables)]
    if args.miravolt:
        checks.append(("miravolt --help shows data/keys.txt's keys", check_help_keys))
    if args.man:
        checks.append(("the manual page shows data/keys.txt's keys", check_manual_keys))
    passed = failed = 0
    for name, run in checks:
        try:
            run(args)
            print(f"ok: {name}")
            passed += 1
        except (Failure, OSError, subprocess.SubprocessError) as e:
            print(f"FAILED: {name}: {e}")
            failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""The words a newcomer reads first agree with their one source:

- README.md's "How to play" table with the keys of data/keys.txt, and the
  keys of `miravolt --help` and of the built manual page with them too;
- the templates of the Windows README.txt, the manual page and the page keep
  their place for the keys and hold no hand-written copy of them;
- the Windows README.txt's title is underlined to its full length;
- README.md's figures with the headline figures of docs/figures.md.

    python3 tests/docs/docs_agree.py --project . [--miravolt PROGRAM --man PAGE]

Prints one line per check and "N passed, N failed"; exits 1 on a failure."""

import argparse
import os
import re
import subprocess
import sys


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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--project", required=True, help="the project's root")
    parser.add_argument("--miravolt", help="a built miravolt, to read its --help")
    parser.add_argument("--man", help="a built manual page (data/miravolt.6 in a build folder)")
    args = parser.parse_args()
    checks = [("README.md's keys are data/keys.txt's", check_readme_keys),
              ("the templates take the keys from data/keys.txt", check_templates),
              ("the Windows README.txt's title is underlined whole", check_windows_underline),
              ("README.md's figures are docs/figures.md's headline figures", check_figures)]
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

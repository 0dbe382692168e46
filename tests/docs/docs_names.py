"""Every name a document gives in backticks exists: README.md, docs/*.md,
and the options of the manual page (data/miravolt.6.in) and the Windows
read-me (win/readme.txt).

    python3 tests/docs/docs_names.py --project . --miravolt PROGRAM [--build DIR]

The rules, for each `code span` of a Markdown document and each command
of its ```sh blocks, split into words at white space:

- a path is a word with a '/' whose first part (after './') is one of the
  tree's top-level files or folders (build/ is not one), or a file or
  folder beside the document, or that ends in a source's ending (.cpp .h
  .py .sh .mjs .js .cmake .md .in); it must exist, beside the document or
  else from the tree's root. A word whose only '/' ends it (x11/) is a
  folder named in its context, and no path. Words that start with '/',
  '~' or build/, or hold a placeholder (<, >, *, $, {), are no paths.
- python3's `-m NAME`, when NAME's first part is a top-level folder of the
  tree, names its module (bench.x11_floor is bench/x11_floor.py), which
  must exist and is the span's command; other modules are not ours.
- an option is a word that starts with '-' and a letter. The span's
  command is its first word past VAR=value words and RUNNERS (python3,
  sh, ...). When that ends in miravolt or miravolt.exe, the option must be
  in `miravolt --help`; when it is a path of the tree, in that file's
  --help when it is a Python script with argparse, or else in its text;
  with no command before it, a --long option must be in `miravolt --help`
  or a whole word of some source. After any other command (cmake, apt,
  ...) it is not ours and not checked.
- a symbol is a span that is one identifier (or Name::name), optionally
  with '()', with a '_', a '::', '()' or a lower-case letter followed by an
  upper-case one (runTicks, GameCore, web_page_pads, HOST_HOOKS); each of
  its parts must be a whole word of some source (every file of the tree
  but the documents and this folder), a test's name in --build's ctest, or
  on ALLOWED below.
- anything else (plain words, package names, values) is not checked.
The manual page's and the read-me's options (\\-\\-name, --name) must be
in `miravolt --help`.

Prints every name that does not exist with its document and line, and
exits 1 if there is one."""

import argparse
import collections
import glob
import json
import os
import re
import subprocess
import sys

# Names that are not ours: other programs' interfaces the documents explain
# the game against. Keep it short: a name of ours belongs in a source.
ALLOWED = {
    "ShmPutImage",         # the X protocol's MIT-SHM request
    "wl_shm",              # the Wayland protocol's shared-memory interface
    "GetInputFocus",       # the X protocol's round-trip request
    "X11_UpdateWindowFramebuffer",  # SDL's X11 present
    "SDL_AddTimer", "SDL_UpdateWindowSurfaceRects", "SDL_GL_UnloadLibrary",  # SDL's, in the SDL window's history
    "SDL_GAMECONTROLLERCONFIG", "SDL_GAMECONTROLLER_USE_BUTTON_LABELS",  # SDL's pad hints
    "_FORTIFY_SOURCE",     # glibc's checked functions
}
# Words before a command that run it: the command is the word after them.
RUNNERS = {"python3", "/usr/bin/python3", "sh", "nice", "env"}
PLACEHOLDER = re.compile(r"[<>*${}…]")
OPTION = re.compile(r"^--?[A-Za-z][\w-]*")
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*(::[A-Za-z_]\w*)*(\(\))?$")
SYMBOL_SHAPE = re.compile(r"_|::|\(\)|[a-z][A-Z]")
# The endings of the tree's own kinds of file: a word with a '/' that ends
# so names a file of the tree, wherever its folder is.
SOURCE_FILE = re.compile(r"\.(cpp|h|py|sh|mjs|js|cmake|md|in)$")
WORD = re.compile(r"[A-Za-z_]\w*")
CHECKED = collections.Counter()  # how many names of each kind were checked
SKIP_FOLDERS = {".git", "build", "__pycache__", "node_modules"}


def documents(project):
    return [os.path.join(project, "README.md")] + sorted(glob.glob(os.path.join(project, "docs", "*.md")))


def code_spans(text):
    """(line number, span) for each inline code span, and each line of a
    fenced block of shell commands (```sh) up to its comment."""
    spans, fence = [], None
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fence = None if fence is not None else line.strip()[3:]
            continue
        if fence is None:
            spans += [(number, m.group(1).strip()) for m in re.finditer(r"`([^`]+)`", line)]
        elif fence == "sh" and line.split("#")[0].strip():
            spans.append((number, line.split("  #")[0].strip()))
    return spans


class Tree:
    """What exists: the tree's files, the words of its sources, the tests,
    and the options of miravolt and of the tree's scripts."""

    def __init__(self, args):
        self.project = os.path.abspath(args.project)
        self.top = {name for name in os.listdir(self.project) if name not in SKIP_FOLDERS}
        shown = {os.path.abspath(p) for p in documents(self.project)}
        here = os.path.dirname(os.path.abspath(__file__))
        self.texts, self.words = {}, set()
        for folder, subfolders, files in os.walk(self.project):
            subfolders[:] = [s for s in subfolders
                             if not (s in SKIP_FOLDERS or os.path.join(folder, s) == here)]
            for name in files:
                path = os.path.join(folder, name)
                if path in shown:
                    continue
                try:
                    with open(path, encoding="utf-8") as f:
                        text = f.read()
                except (UnicodeDecodeError, OSError):
                    continue
                self.texts[path] = text
                self.words.update(WORD.findall(text))
        self.tests = set()
        if args.build:
            listed = subprocess.run(["ctest", "--test-dir", args.build, "--show-only=json-v1"],
                                    capture_output=True, text=True, timeout=120)
            self.tests = {t["name"] for t in json.loads(listed.stdout)["tests"]}
        self.miravolt = self.help_options([args.miravolt])
        self.script_options = {}

    @staticmethod
    def help_options(command, env=None):
        result = subprocess.run([*command, "--help"], capture_output=True, text=True, timeout=60, env=env,
                                stdin=subprocess.DEVNULL)
        return set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", result.stdout + result.stderr))

    def path(self, word, beside):
        """The tree's file the word names, None when it names no path of
        the tree, or False when it names one that is missing."""
        if "/" not in word.rstrip("/") or PLACEHOLDER.search(word) or word.startswith(("/", "~", "-", "http")):
            return None
        clean = re.sub(r"[#:].*$", "", word).rstrip("/.,;")
        clean = clean[2:] if clean.startswith("./") else clean
        if clean.split("/")[0] in SKIP_FOLDERS:
            return None
        if os.path.exists(os.path.join(beside, clean.split("/")[0])) and beside != self.project:
            full = os.path.join(beside, clean)
        elif clean.split("/")[0] in self.top or ("/" in clean and SOURCE_FILE.search(clean)):
            full = os.path.join(self.project, clean)
        else:
            return None
        return full if os.path.exists(full) else False

    def options_of(self, path, module=None):
        """A script's options: a Python script's --help (run as the module
        when it is named as one), or else its text."""
        if path not in self.script_options:
            options = set()
            if path.endswith(".py") and "argparse" in self.texts.get(path, ""):
                env = dict(os.environ, PYTHONPATH=self.project)
                command = ["-m", module] if module else [path]
                try:
                    options = self.help_options(["/usr/bin/python3", "-B", *command], env=env)
                except subprocess.TimeoutExpired:
                    options = set()
            self.script_options[path] = options | set(re.findall(r"--?[A-Za-z][\w-]*", self.texts.get(path, "")))
        return self.script_options[path]

    def in_sources(self, option):
        whole = re.compile(rf"(?<![\w-]){re.escape(option)}(?![\w-])")
        return any(whole.search(text) for text in self.texts.values())


def faults_in_span(tree, span, beside):
    faults = []
    if IDENTIFIER.match(span) and SYMBOL_SHAPE.search(span):
        CHECKED["symbols"] += 1
        for part in span.removesuffix("()").split("::"):
            if part not in tree.words and part not in tree.tests and part not in ALLOWED:
                faults.append(f"`{span}`: no source defines {part}")
        return faults
    words = span.split()
    program = None  # None: no command yet; a set: its options; False: not ours
    module = False  # the word before was python3's -m
    for word in words:
        word = word.strip("[]()|,;")  # a usage line's brackets and bars
        if module:
            module = False
            path = os.path.join(tree.project, *word.split(".")) + ".py"
            if word.split(".")[0] not in tree.top:
                program = False  # another's module (http.server)
                continue
            CHECKED["paths"] += 1
            if not os.path.isfile(path):
                faults.append(f"`{span}`: there is no module {word} in the tree")
                program = False
            else:
                program = tree.options_of(path, module=word)
            continue
        if program is None and word == "-m":
            module = True
            continue
        found = tree.path(word, beside)
        CHECKED["paths"] += found is not None
        if found is False:
            faults.append(f"`{span}`: there is no {word} in the tree")
        option = OPTION.match(word)
        if option and not PLACEHOLDER.search(word):
            name = option.group(0)
            if program is None and not name.startswith("--"):
                continue  # a short option alone (-O2, -j2) names no command
            if program is None:
                known = name in tree.miravolt or tree.in_sources(name)
                where = "miravolt --help nor any source"
            else:
                known = program is False or name in program
                where = "the command's --help or text"
            CHECKED["options"] += program is not False
            if not known:
                faults.append(f"`{span}`: {where} has the option {name}")
            continue
        if "=" in word and program is None:
            continue  # an environment variable set for the command
        if program is not None or word in RUNNERS:
            continue
        if os.path.basename(word) in ("miravolt", "miravolt.exe"):
            program = tree.miravolt
        elif found:
            program = tree.options_of(found) if os.path.isfile(found) else False
        else:
            program = False
    return faults


def markdown_faults(tree):
    faults = []
    for path in documents(tree.project):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        source = os.path.relpath(path, tree.project)
        for number, span in code_spans(text):
            faults += [f"{source}:{number}: {fault}" for fault in faults_in_span(tree, span, os.path.dirname(path))]
    return faults


def option_faults(tree, source, unescape):
    faults = []
    with open(os.path.join(tree.project, source), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for option in re.findall(r"(?<![\w\\-])(--?[a-z][\w-]*)", unescape(line)):
                CHECKED["options"] += 1
                if option not in tree.miravolt:
                    faults.append(f"{source}:{number}: miravolt --help has no option {option}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--project", required=True, help="the project's root")
    parser.add_argument("--miravolt", required=True, help="a built miravolt, to read its --help")
    parser.add_argument("--build", help="a configured test build, for the tests' names")
    args = parser.parse_args()
    tree = Tree(args)
    if not tree.miravolt:
        print(f"FAILED: {args.miravolt} --help names no option")
        return 1
    faults = markdown_faults(tree)
    faults += option_faults(tree, "data/miravolt.6.in", lambda line: line.replace("\\-", "-"))
    faults += option_faults(tree, "win/readme.txt", lambda line: line)
    for fault in faults:
        print(f"FAILED: {fault}")
    print(f"{len(documents(tree.project)) + 2} documents: {CHECKED['paths']} paths, {CHECKED['symbols']} symbols "
          f"and {CHECKED['options']} options in backticks checked; {len(faults)} that do not exist")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

"""The command line of the tests that run one of the project's scripts
through a table of cases: --source names the project's root."""

import argparse
import os

from tests.harness.checks import run_checks


def main(doc, script, make_check, cases):
    """Runs each case (its name first) as the check make_check(path of
    `script` in the project, *case) returns; the exit status for ctest."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True, help="the project's root")
    args = parser.parse_args()
    path = os.path.join(os.path.abspath(args.source), *script.split("/"))
    return run_checks([(case[0], make_check(path, *case)) for case in cases])

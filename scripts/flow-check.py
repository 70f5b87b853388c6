#!/usr/bin/env python3
"""Checks that the writers of bank and tax flows never send what the other side reads differently.

A writer of flows (FLOWS) that writes a date with the two digits of its year (FormatDateDDMMYY, TestoDataDdmmyy)
also checks that the date reads back as itself (cbi::ShortDateReadsBack, ScadenzaNonScrivibile); one that checks
an IBAN with vornbase::IbanValido also refuses another country's (vornbase::IbanNonItaliano), whose digits are no
Italian bank's codes. Read with comments and strings blanked out, a writer fails the check at each such call when
the file never makes the other.

Usage: flow-check.py [--root FOLDER]
"""

import argparse
import importlib.util
import os
import re
import sys

# The writers of flows: folders (ending in '/').
FLOWS = (
    'engine/VornBase/cbi/',
    'engine/fiscal/',
    'screen/flows/',
)
# (the call that needs a companion, the companions, what the report says).
RULES = (
    (re.compile(r'\b(FormatDateDDMMYY|TestoDataDdmmyy)\s*\('), re.compile(r'\b(ShortDateReadsBack|ScadenzaNonScrivibile)\s*\('),
     'writes a year in two digits without checking that the date reads back as itself '
     '(cbi::ShortDateReadsBack)'),
    (re.compile(r'\b(IbanValido)\s*\('), re.compile(r'\bIbanNonItaliano\s*\('),
     'takes an IBAN of any country for an Italian flow (vornbase::IbanNonItaliano)'),
)


def load_catch_check():
    here = os.path.dirname(os.path.abspath(__file__))
    found = importlib.util.spec_from_file_location('catch_check', os.path.join(here, 'catch-check.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


CATCH_CHECK = load_catch_check()


def check_file(root, rel):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as file:
        code = CATCH_CHECK.blank(file.read())
    problems = []
    for call, companion, reason in RULES:
        if companion.search(code):
            continue
        for match in call.finditer(code):
            line = code.count('\n', 0, match.start()) + 1
            problems.append((line, f'{rel}:{line}: {match.group(1)} {reason}'))
    return [text for _, text in sorted(problems)]


def sources(root):
    for folder in FLOWS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith('.cpp'):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Checks the dates and IBANs that flow writers send.')
    parser.add_argument('--root', default=os.path.dirname(here), help='the source tree')
    arguments = parser.parse_args()
    missing = [folder for folder in FLOWS if not os.path.isdir(os.path.join(arguments.root, folder))]
    for folder in missing:
        print(f'{folder}: a folder of flow writers the check names is not in the tree')
    problems = []
    for rel in sources(arguments.root):
        problems.extend(check_file(arguments.root, rel))
    for problem in problems:
        print(problem)
    if problems or missing:
        sys.stdout.flush()
        print(f'{len(problems)} flow writings unchecked', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

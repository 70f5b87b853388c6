#!/usr/bin/env python3
"""Checks that the writers of bank and tax flows never send what the other side reads differently.

A writer of flows (FLOWS) that writes a date with the two digits of its year (FormatDateDDMMYY, TestoDataDdmmyy)
also checks that the date reads back as itself (cbi::ShortDateReadsBack, ScadenzaNonScrivibile); one that checks
an IBAN with vornbase::IbanValido also refuses another country's (vornbase::IbanNonItaliano), whose digits are no
Italian bank's codes. Read with comments and strings blanked out, a writer fails the check at each such call when
the file never makes the other.

Usage: flow-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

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


CPP_TEXT = check_kit.load('cpp_text.py')


def check_file(root, rel):
    code = CPP_TEXT.blank(check_kit.read(root, rel))
    problems = []
    for call, companion, reason in RULES:
        if companion.search(code):
            continue
        for match in call.finditer(code):
            line = code.count('\n', 0, match.start()) + 1
            problems.append((line, f'{rel}:{line}: {match.group(1)} {reason}'))
    return [text for _, text in sorted(problems)]


def main():
    root = check_kit.parser('Checks the dates and IBANs that flow writers send.').parse_args().root
    missing = [f'{folder}: a folder of flow writers the check names is not in the tree'
               for folder in FLOWS if not os.path.isdir(os.path.join(root, folder))]
    problems = []
    for rel in check_kit.sources(root, FLOWS, ('.cpp',)):
        problems.extend(check_file(root, rel))
    return check_kit.report(missing + problems, f'{len(problems)} flow writings unchecked')


if __name__ == '__main__':
    sys.exit(main())

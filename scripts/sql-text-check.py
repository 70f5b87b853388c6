#!/usr/bin/env python3
"""Checks that the program's text reaches a data set's statement only through condavero::TestoPerDatabase.

The program composes its texts in Windows-1252; a data set hands its statement to the database as it is, and the
databases hold UTF-8. A statement given to SetSQL or SetCommandText fails the check when its argument, read with
comments and strings blanked out, is not wrapped in TestoPerDatabase and holds text of the program: a call of one
of TEXT_SOURCES, or a local variable of the same function that was given such text (directly or through another
such variable). Text taken from Qt with toStdString() is UTF-8 already and passes.

Usage: sql-text-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
SKIPPED_FOLDERS = ('tests', 'bench', 'build', '.git')
# The data sets themselves take the statement as given.
SKIPPED_FILES = ('engine/platform/db/',)
# The calls whose result is text of the program (Windows-1252).
TEXT_SOURCES = ('FromQt', 'FromQtString', 'CondizioneLike', 'StringaSql', 'StringaSqlSeparata', 'RaddoppiaApici',
                'ToStdString')
STATEMENT = re.compile(r'\b(SetSQL|SetCommandText)\s*\(')
SOURCE = re.compile(r'\b(' + '|'.join(TEXT_SOURCES) + r')\s*\(')
ASSIGNED = re.compile(r'\b([A-Za-z_]\w*)\s*(\+?=)(?!=)([^;]*);')
WRAPPED = re.compile(r'^\s*(condavero\s*::\s*)?TestoPerDatabase\s*\(')


CPP_TEXT = check_kit.load('cpp_text.py')
CATCH_CHECK = check_kit.load('catch-check.py')


def tainted_names(body):
    """The local names the function's body gives text of the program, up to the end of the body."""
    names = set()
    assignments = [(match.group(1), match.group(3)) for match in ASSIGNED.finditer(body)]
    changed = True
    while changed:
        changed = False
        for name, value in assignments:
            if name in names:
                continue
            if SOURCE.search(value) or any(re.search(r'\b' + re.escape(other) + r'\b', value) for other in names):
                names.add(name)
                changed = True
    return names


def raw_text(argument, names):
    if WRAPPED.match(argument):
        return False
    if re.search(r'toStdString\s*\(\s*\)\s*$', argument.strip()):
        return False
    if SOURCE.search(argument):
        return True
    return any(re.search(r'(?<![.>:])\b' + re.escape(name) + r'\b', argument) for name in names)


def check_file(root, rel):
    code = CPP_TEXT.blank(check_kit.read(root, rel))
    problems = []
    for match in STATEMENT.finditer(code):
        after = CATCH_CHECK.closing(code, match.end() - 1, '(', ')')
        if after is None:
            continue
        argument = code[match.end():after - 1]
        start = code.rfind('\n{', 0, match.start())
        names = tainted_names(code[start if start >= 0 else 0:match.start()])
        if raw_text(argument, names):
            line = code.count('\n', 0, match.start()) + 1
            problems.append(f'{rel}:{line}: the statement given to {match.group(1)} holds the program\'s text: pass it '
                            'through condavero::TestoPerDatabase')
    return problems


def check(root):
    problems = []
    for rel in check_kit.sources(root, SCANNED_FOLDERS, ('.cpp',), SKIPPED_FOLDERS):
        if not rel.startswith(SKIPPED_FILES):
            problems.extend(check_file(root, rel))
    return problems


def main():
    root = check_kit.parser('Checks that statements get the program\'s text converted.').parse_args().root
    problems = check(root)
    return check_kit.report(problems, f'{len(problems)} statements with unconverted text')


if __name__ == '__main__':
    sys.exit(main())

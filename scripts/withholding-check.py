#!/usr/bin/env python3
"""Checks that every writer of an entry's withholding rows keeps the entry's withholding total with them.

An actual entry's Movimenti.Ritenuta is the sum of CU09 of its MovCU rows: the grids, the payments, the derived
entries and the items read the total. So a statement that adds or deletes MovCU rows, sets their CU09 or moves them to
another entry, or one that sets Movimenti.Ritenuta, Derivato, idEsercizio or Tipo (which make an entry one whose
withholding is its rows'), is in a function that also calls RicalcolaRitenutaMovimento, RicalcolaRitenuteMovimenti or
AggiornaRitenutaMovimento; the rows posted through the year's tblMovCU have its hooks. Every .cpp under engine/,
screen/ and programs/ is read; a function runs from a line "{" to the next line "}". A statement that breaks the rule
fails the check unless its line is in ALLOWED with the reason; each is printed as "file:line: ..." and the check exits
with 1; so is an entry of ALLOWED whose line is no longer found.

Usage: withholding-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
STATEMENTS = re.compile(r'\b(?:insert\s+into\s+MovCU\b|delete\s+from\s+MovCU\b|update\s+(MovCU|Movimenti)\s+set\b)',
                        re.IGNORECASE)
# What an update's assignments hold to write what the rule follows.
ASSIGNED = {'movcu': re.compile(r'\b(?:CU09|idMovimento)\s*=', re.IGNORECASE),
            'movimenti': re.compile(r'(?<![\w.])(?:Movimenti\.)?(?:Ritenuta|Derivato|idEsercizio|Tipo)\s*=',
                                    re.IGNORECASE)}
HELPERS = re.compile(r'\b(?:RicalcolaRitenutaMovimento|RicalcolaRitenuteMovimenti|AggiornaRitenutaMovimento)\s*\(')
# Words every statement holds: a file without any is read no further.
HINTS = ('MovCU', 'movcu', 'Movimenti set', 'movimenti set')

# (file, what its line holds, why that statement keeps to the rule).
ALLOWED = (
    ('engine/routines/Movimenti.cpp', '"update Movimenti set Ritenuta=" + righe',
     "the helper itself: the total made the rows' sum"),
    ('engine/routines/RinumeraRegistro.cpp', '"update Movimenti set Derivato=0 where Derivato is null and "',
     'an empty Derivato made 0: the entry was one of its own already'),
    ('engine/schema/Steps2016.cpp', '"insert into MovCU(idMovimento,CU00," + list',
     "the upgrade that makes the rows out of the entries' own columns, whose total it writes as it goes"),
    ('engine/schema/Steps2016.cpp', 'Esegui("update Movimenti set Ritenuta=CU09");',
     "the upgrade that makes the rows out of the entries' own columns: the total is the column moved"),
    ('engine/schema/Steps2016.cpp', '"update Movimenti set Ritenuta=CU09 where Ritenuta<>CU09"',
     "an upgrade before the rows: the total is the entry's own column"),
    ('engine/schema/Steps2016.cpp', 'PerIds("delete from MovCU where idMovCU in(#ids#)", ids);',
     "the rows of derived and budget entries, whose withholding is no rows' sum"),
    ('engine/schema/Unit02To2014.cpp', 'Uncounted(Sql("update Movimenti set idEsercizio=(select idEsercizio from',
     'an upgrade before the withholding rows were kept'),
    ('engine/schema/Unit02To2014.cpp',
     'Sql("update Movimenti set idEsercizio=(select idEsercizio from Gestioni where "',
     'an upgrade before the withholding rows were kept'),
    ('engine/schema/Steps2020.cpp', 'p.C(EseguiSql("update Movimenti set Tipo=1 where Tipo is null"));',
     "an upgrade of the archive: each account's recalculation makes the totals right"),
)


CPP_TEXT = check_kit.load('cpp_text.py')


def functions(code):
    """The spans (start, end) of the functions: from a line "{" to the next line "}"."""
    spans = []
    for opening in re.finditer(r'^\{', code, re.MULTILINE):
        closing = re.compile(r'^\}', re.MULTILINE).search(code, opening.end())
        spans.append((opening.start(), closing.end() if closing else len(code)))
    return spans


def writers(text):
    """(line, its text, whether its function calls a helper) of each statement the rule follows."""
    if not any(hint in text for hint in HINTS):
        return []
    code = CPP_TEXT.blank(text)
    comments = CPP_TEXT.blank_comments(text)
    spans = functions(code)
    lines = text.split('\n')
    found = []
    for match in STATEMENTS.finditer(text):
        # Only the texts of the program: a comment or code that happens to hold the words is no statement.
        if code[match.start()] != ' ' or comments[match.start()] == ' ':
            continue
        end = code.find(';', match.end())
        statement = text[match.start():end if end >= 0 else len(text)]
        table = match.group(1)
        if table is not None:
            assignments = re.split(r'\bwhere\b', statement, maxsplit=1, flags=re.IGNORECASE)[0]
            if not ASSIGNED[table.lower()].search(assignments):
                continue
        span = next(((start, stop) for start, stop in spans if start <= match.start() < stop), None)
        helped = span is not None and HELPERS.search(code, span[0], span[1]) is not None
        line = text.count('\n', 0, match.start()) + 1
        found.append((line, lines[line - 1].strip(), helped))
    return found


def faults(rel, text, allowed=ALLOWED):
    """The messages of the statements that break the rule, and the allowed lines found (file, what the line holds)."""
    unhelped = [(line, content) for line, content, helped in writers(text) if not helped]
    return check_kit.allowed_faults(rel, unhelped, allowed, "an entry's withholding rows or total written without "
                                    'the total made their sum: call RicalcolaRitenutaMovimento or '
                                    'RicalcolaRitenuteMovimenti in the same function, or put the line into ALLOWED '
                                    'with its reason')


def main():
    root = check_kit.parser(__doc__, raw=True).parse_args().root
    return check_kit.report(check_kit.check_allowed(root, SCANNED_FOLDERS, ('.cpp',), faults, ALLOWED,
                                                    "allowed writer of an entry's withholding"))


if __name__ == '__main__':
    sys.exit(main())

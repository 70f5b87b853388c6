#!/usr/bin/env python3
"""Checks that the paths of the trees (groups, web sections, chapters) are sorted byte by byte on every database.

A tree's path (Path, CapPath) sorts its children after their parent only when it is compared byte by byte, as SQLite
compares it; PostgreSQL compares text by the archive's collation, a locale's. So a path is a sort key only through
clsEngine::SqlBinaryOrder. Every .cpp and .h under engine/, screen/ and programs/ is read for its string literals
(comments left out, literals standing side by side joined). A literal fails the check where:
- after its "order by", a path column stands as a key (its "is null" / "is not null" test aside);
- it opens with a list of sort keys led by a path column ("Gruppi.Path,Unita.Ordine,...");
- it is the key given to SqlNullsFirst or OrdineNullPrima and names a path column;
- it leads with a path column and is joined by + to an "order by" earlier on its statement.
Each is printed as "file:line: text" and the check exits with 1.

Usage: tree-order-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
PATH_KEY = r'(?<![\w."])(?:\w+\.)?(?:Cap)?Path\b'
AFTER_ORDER = re.compile(PATH_KEY + r'(?!\s+is\s+(?:not\s+)?null)', re.IGNORECASE)
ORDER_BY = re.compile(r'\border\s+by\b', re.IGNORECASE)
LEADING_KEYS = re.compile(r'^\s*(?:\w+\.)?(?:Cap)?Path,\s*\w')
KEY_CALL = re.compile(r'\b(?:SqlNullsFirst|OrdineNullPrima)\s*\(\s*$')
# Where a comment or a literal may open; what a quoted literal holds up to its closing quote.
OPENING = re.compile(r'//|/\*|\'|"')
QUOTED = {'"': re.compile(r'(?:[^"\\]|\\[\s\S]?)*'), "'": re.compile(r"(?:[^'\\]|\\[\s\S]?)*")}
# A literal that leads with a path, joined by + to an "order by" earlier on its statement.
JOINED_KEY = re.compile(r'^\s*(?:\w+\.)?(?:Cap)?Path\b(?!\s+is\s+(?:not\s+)?null)', re.IGNORECASE)
JOINED_AFTER_ORDER = re.compile(r'\border\s+by\b(?:(?!\b(?:select|from|where|limit|union)\b)[^;{}])*\+\s*$',
                                re.IGNORECASE)


def literals(text):
    """The string literals of the source: (offset, line, content, the code before it on its statement), those
    standing side by side joined into one."""
    found = []
    index = 0
    length = len(text)
    while True:
        opened = OPENING.search(text, index)
        if opened is None:
            break
        index = opened.start()
        if opened.group() == '//':
            end = text.find('\n', index)
            index = length if end < 0 else end
        elif opened.group() == '/*':
            end = text.find('*/', index + 2)
            index = length if end < 0 else end + 2
        elif opened.group() == "'":
            index = QUOTED["'"].match(text, index + 1).end() + 1
        elif index > 0 and text[index - 1] == 'R':
            close = text.find('(', index)
            delimiter = ')' + text[index + 1:close] + '"'
            end = text.find(delimiter, close)
            end = length if end < 0 else end
            found.append([index, text[close + 1:end], end + len(delimiter)])
            index = end + len(delimiter)
        else:
            start = index
            index = QUOTED['"'].match(text, index + 1).end()
            content = text[start + 1:index]
            index += 1
            if found and not text[found[-1][2]:start].strip():
                found[-1][1] += content
                found[-1][2] = index
            else:
                found.append([start, content, index])
    out = []
    line, counted = 1, 0
    for start, content, _ in found:
        line += text.count('\n', counted, start)
        counted = start
        out.append((start, line, content, text[max(0, start - 200):start]))
    return out


def faults(text):
    """(line, literal) of each literal that sorts by a path not compared byte by byte."""
    out = []
    for _, line, content, before in literals(text):
        order = ORDER_BY.search(content)
        if (order and AFTER_ORDER.search(content, order.end())) or LEADING_KEYS.search(content) or (
                KEY_CALL.search(before) and re.search(PATH_KEY, content)) or (
                JOINED_KEY.search(content) and JOINED_AFTER_ORDER.search(before)):
            out.append((line, content))
    return out


def main():
    root = check_kit.parser(__doc__, raw=True).parse_args().root
    problems = []
    for rel in check_kit.sources(root, SCANNED_FOLDERS, ('.cpp', '.h')):
        problems += [f'{rel}:{line}: a tree path sorted without SqlBinaryOrder: "{content.strip()[:100]}"'
                     for line, content in faults(check_kit.read(root, rel))]
    return check_kit.report(problems)


if __name__ == '__main__':
    sys.exit(main())

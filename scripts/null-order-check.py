#!/usr/bin/env python3
"""Checks that every list sorted on a record's Ordine comes in the same order on every database.

Ordine (the order a user gives people, units, suppliers, buildings, chapters, contents, resolutions...) may be blank;
SQLite puts a blank first, PostgreSQL last. A statement of the program (its text literals, joined as the code builds
them) that sorts on a column named Ordine writes it in one of the two forms that put a blank first everywhere:
`(X is not null),X` (with `desc` on both when the list is read backwards) or a helper of NULLS_FIRST, whose
literals (SqlNullsFirst("X"), OrdineNullPrima("X,Y")) are all put first. A function or lambda of the tree that
makes such a key of what it is given (it hands a parameter to SqlNullsFirst, or writes the guard around one) is a
helper too: the check fails on one that NULLS_FIRST does not list, since the keys written inside its calls would be
read as bare sorts or, once listed, let through.

An archive file's own SQL sorts on field names only, and puts a missing value first already: a statement of a
function that takes an archive file (a clsArchivio among its parameters) may be read there, so it writes its sort
on Ordine through OrdineNullPrima("X", archivio), never with the guard.

The check fails on every other sort key Ordine (bare or table-qualified), naming file and line. KNOWN lists the
sorts not mended yet, each with its file, its key and why.

Usage: null-order-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

TREE = ('engine/', 'screen/', 'programs/')
# The helpers that put each key they are given first on every database.
NULLS_FIRST = ('SqlNullsFirst', 'OrdineNullPrima', 'primiNulli', 'NulliPrima')
HELPER = re.compile(r'(?<![\w])(?:' + '|'.join(NULLS_FIRST) + r')\s*\(')
# Sorts left as they are: (file, sort key as written, why).
KNOWN = ()

# Stands for the code between two literals of one statement, and for a key the engine's helper puts first.
CODE = '\x01'
GUARDED = '\x02'
ORDER_BY = re.compile(r'\border\s+by\b', re.IGNORECASE)
KEY = re.compile(r'^((?:\w+\.)?Ordine)(?:\s+(asc|desc))?$', re.IGNORECASE)
GUARD = re.compile(r'^\(\s*((?:\w+\.)?Ordine)\s+is\s+not\s+null\s*\)(?:\s+(asc|desc))?$', re.IGNORECASE)
# A function whose statements may go to an archive file, and the blocks that hold functions.
ARCHIVE = re.compile(r'\bclsArchivio\b')
OUTER = re.compile(r'(?:\bnamespace\b[\w:\s]*|\bextern\s+"C"\s*)$')
# A function's or a lambda's head with its parameters, before its body.
DEFINITION = re.compile(r'(?:\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{|\b(\w+)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)'
                        r'\s*(?:->\s*[\w:]+\s*)?\{)')
PARAMETER = re.compile(r'(\w+)\s*(?:=[^,]*)?$')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return'}
# Where a sort list ends inside a statement.
END = re.compile(r'\b(limit|offset|union|for\s+update)\b', re.IGNORECASE)
# Where the reading of a statement may change course; any other character but a blank and a + is code.
MARK = re.compile(r'[/"\';{}()]|(?:u8|u|U|L)?R"|' + HELPER.pattern)
CODE_CHAR = re.compile(r'[^\s+]')


def statements(text):
    """Each statement's literals joined as (joined text, line of each character, whether its function takes an
    archive file)."""
    out, lines = [], []
    found = []
    i, n, line = 0, len(text), 1
    pending_code = False
    # The parentheses open in the statement, and the depth of the helper's call the literals are inside.
    depth, helper = 0, 0
    # The open braces (True for a namespace's), where the text before the next function body starts, and whether
    # the function being read takes an archive file.
    braces, since, archive = [], 0, False
    while i < n:
        # Up to the next mark that may open a comment, a literal, a call or a block, only lines and code go by.
        mark = MARK.search(text, i)
        skip = n if mark is None else mark.start()
        if skip > i:
            line += text.count('\n', i, skip)
            pending_code = pending_code or CODE_CHAR.search(text, i, skip) is not None
            i = skip
            continue
        c = text[i]
        if text.startswith('//', i):
            end = text.find('\n', i)
            i = n if end < 0 else end
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            line += text.count('\n', i, end)
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if raw or c == '"':
            if raw:
                close = ')' + raw.group(1) + '"'
                start = i + raw.end()
                end = text.find(close, start)
                end = n if end < 0 else end
                body, after = text[start:end], end + len(close)
            else:
                end = i + 1
                while end < n and text[end] != '"' and text[end] != '\n':
                    end += 2 if text[end] == '\\' else 1
                body, after = text[i + 1:end], end + 1
                body = body.replace('\\n', ' ').replace('\\t', ' ').replace('\\"', '"')
            if pending_code and out:
                out.append(CODE)
                lines.append(line)
            pending_code = False
            if helper:
                out.append(GUARDED)
                lines.append(line)
            else:
                at = line
                for ch in body:
                    out.append(ch)
                    lines.append(at)
                    if ch == '\n':
                        at += 1
            line += text.count('\n', i, after)
            i = after
            continue
        if c == "'" and not (i > 0 and text[i - 1].isalnum()):
            end = text.find("'", i + 2 if text[i + 1:i + 2] == '\\' else i + 1)
            end = n if end < 0 else end + 1
            line += text.count('\n', i, end)
            i = end
            continue
        if c in ';{}':
            if out:
                found.append((''.join(out), lines, archive))
            out, lines = [], []
            pending_code = False
            depth, helper = 0, 0
            if c == '{':
                outer = all(braces) and bool(OUTER.search(text[since:i]))
                if all(braces) and not outer:
                    archive = bool(ARCHIVE.search(text[since:i]))
                braces.append(outer)
            elif c == '}' and braces:
                braces.pop()
            if all(braces):
                since, archive = i + 1, False
        elif HELPER.match(text, i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            depth += 1
            helper = helper or depth
            pending_code = True
            i = text.index('(', i) + 1
            continue
        elif c == '(':
            depth += 1
        elif c == ')':
            if depth == helper:
                helper = 0
            depth = max(depth - 1, 0)
        elif not c.isspace() and c != '+':
            pending_code = True
        if c == '\n':
            line += 1
        i += 1
    if out:
        found.append((''.join(out), lines, archive))
    return found


def sort_keys(sql, lines):
    """(key as written, line) of each key of each sort list in a statement."""
    for match in ORDER_BY.finditer(sql):
        depth, start, i = 0, match.end(), match.end()
        keys = []
        while i <= len(sql):
            c = sql[i] if i < len(sql) else ','
            ended = i == len(sql) or (depth == 0 and (c == ')' or END.match(sql, i)) and
                                      (c == ')' or not sql[i - 1].isalnum()))
            if ended or (c == ',' and depth == 0):
                first = start + len(sql[start:i]) - len(sql[start:i].lstrip())
                keys.append((sql[start:i], lines[min(first, len(lines) - 1)] if lines else 0))
                start = i + 1
                if ended:
                    break
            elif c == '(':
                depth += 1
            elif c == ')':
                depth -= 1
            i += 1
        yield keys


def check_file(root, rel):
    text = check_kit.read(root, rel)
    if not ORDER_BY.search(text):
        return []
    problems = []
    for sql, lines, archive in statements(text):
        for keys in sort_keys(sql, lines):
            previous = None
            for written, line in keys:
                key = ' '.join(written.replace(CODE, ' ').split())
                bare = KEY.match(key)
                guard = GUARD.match(key)
                # A guarded pair is named once, at its guard.
                if archive and (guard or (bare and not GUARD.match(previous or ''))):
                    column = (bare or guard).group(1)
                    problems.append(f'{rel}:{line}: sort on {key} may go to an archive file, whose SQL sorts on '
                                    f'field names only: write OrdineNullPrima("{column}", archivio)')
                elif bare:
                    guard = GUARD.match(previous or '')
                    guarded = (guard and guard.group(1).lower() == bare.group(1).lower() and
                               (guard.group(2) or 'asc').lower() == (bare.group(2) or 'asc').lower())
                    if not guarded and not any(rel == f and key == k for f, k, _ in KNOWN):
                        problems.append(f'{rel}:{line}: sort on {key} puts a blank order first on SQLite, last on '
                                        f'PostgreSQL: write ({bare.group(1)} is not null),{key} or '
                                        f'SqlNullsFirst("{bare.group(1)}")')
                previous = ' '.join(written.replace(CODE, ' ').split())
    return problems


def body(text, start):
    """The text of the block whose brace opens just before start."""
    depth, i = 1, start
    while i < len(text) and depth:
        depth += {'{': 1, '}': -1}.get(text[i], 0)
        i += 1
    return text[start:i]


def unlisted_helpers(root, rel):
    """Each function or lambda that puts a key it is given first, and that NULLS_FIRST does not list."""
    text = check_kit.read(root, rel)
    if 'SqlNullsFirst' not in text and 'is not null)' not in text:
        return []
    problems = []
    for match in DEFINITION.finditer(text):
        name = match.group(1) or match.group(3)
        if name in KEYWORDS or name in NULLS_FIRST:
            continue
        names = [found.group(1) for part in (match.group(2) or match.group(4) or '').split(',')
                 if (found := PARAMETER.search(part.strip()))]
        block = body(text, match.end())
        given = '|'.join(re.escape(n) for n in names)
        if not given:
            continue
        first = re.search(r'SqlNullsFirst\s*\(\s*(?:' + given + r')\b', block) or \
            re.search(r'\w\s*\+\s*"\s*is not null\)', block)
        if first:
            line = text.count('\n', 0, match.start()) + 1
            problems.append(f'{rel}:{line}: {name} puts the key it is given first on every database: list it in '
                            f'NULLS_FIRST')
    return problems


def main():
    root = os.path.abspath(check_kit.parser(__doc__.splitlines()[0]).parse_args().root)
    problems = []
    for rel in check_kit.sources(root, TREE, ('.cpp', '.h')):
        problems.extend(check_file(root, rel))
        problems.extend(unlisted_helpers(root, rel))
    for rel, key, _ in KNOWN:
        if not os.path.isfile(os.path.join(root, rel)):
            problems.append(f'{rel}: a file the check lets sort on {key} is not in the tree')
    return check_kit.report(problems)


if __name__ == '__main__':
    sys.exit(main())

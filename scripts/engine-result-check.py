#!/usr/bin/env python3
"""Checks that no statement leaves unread the result of the engine's own writing calls.

The free functions of the data layer (DbExecute and its kin) are [[nodiscard]] and the build refuses them unread;
the engine's virtual Execute, ExecuteCount and QueryExecuteStrings are [[nodiscard]] too, but the compiler does not
tell an unread result of a virtual call. This check reads every .cpp and .h under engine/, screen/ and programs/
with comments and strings blanked, and reports a statement that opens with one of those calls on an engine: the
global sqlEngine, or a name the file declares as a clsEngine (or a class of its family) reference or pointer.

Usage: engine-result-check.py [--root FOLDER]
"""

import argparse
import os
import re
import sys

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
CALLS = ('Execute', 'ExecuteCount', 'QueryExecuteStrings')
DECLARED = re.compile(r'\bclsEngine\w*\s*[&*]\s*(?:const\s+)?([A-Za-z_]\w*)')
# What ends a line after which a new statement starts.
STATEMENT_END = re.compile(r'([;{}]|\belse|^)\s*$')


def blank(text):
    """The text with comments, strings and character literals turned to spaces; newlines are kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
        elif text[i] in '"\'':
            quote, end = text[i], i + 1
            while end < n and text[end] != quote and text[end] != '\n':
                end += 2 if text[end] == '\\' else 1
            end = min(end + 1, n)
        else:
            out.append(text[i])
            i += 1
            continue
        out.append(''.join(c if c == '\n' else ' ' for c in text[i:end]))
        i = end
    return ''.join(out)


def opens_statement(lines, index, column):
    """True when the call at the column of the line starts a statement of its own."""
    before = lines[index][:column]
    if before.strip():
        return bool(re.search(r'(^|[;{}]|\belse)\s*$', before) or re.search(r'\b(if|while|for)\s*\(.*\)\s*$', before)
                    and before.count('(') == before.count(')'))
    for previous in range(index - 1, -1, -1):
        text = lines[previous].strip()
        if not text or text.startswith('#'):
            continue
        if STATEMENT_END.search(text):
            return True
        # The body of an if, for or while without braces: the condition's parentheses close on that line.
        return text.endswith(')') and re.match(r'^(\}\s*)?(else\s+)?(if|for|while)\b', text) is not None
    return True


def check_file(path, rel):
    with open(path, encoding='utf-8', errors='replace') as handle:
        text = blank(handle.read())
    receivers = {'sqlEngine'} | set(DECLARED.findall(text))
    call = re.compile(r'\b(' + '|'.join(sorted(receivers)) + r')\s*(->|\.)\s*(' + '|'.join(CALLS) + r')\s*\(')
    lines = text.split('\n')
    found = []
    for index, line in enumerate(lines):
        for match in call.finditer(line):
            if opens_statement(lines, index, match.start()):
                found.append('%s:%d: the result of %s is left unread' % (rel, index + 1, match.group(3)))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    root = os.path.abspath(parser.parse_args().root)
    found = []
    for folder in SCANNED_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(base, name)
                    found += check_file(path, os.path.relpath(path, root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())

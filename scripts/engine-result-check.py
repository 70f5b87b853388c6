#!/usr/bin/env python3
"""Checks that no statement leaves unread the result of the engine's own writing calls.

The free functions of the data layer (DbExecute and its kin) are [[nodiscard]] and the build refuses them unread;
the engine's virtuals that report a failure (Execute, ExecuteCount, QueryExecuteStrings, the opens, the identity,
context and rebuild calls, the prepared queries, backup and restore: CALLS) are [[nodiscard]] too, but the compiler
does not tell an unread result of a virtual call. This check reads every .cpp and .h under engine/, screen/ and programs/
with comments and strings blanked, and reports a statement that opens with one of those calls on an engine: the
global sqlEngine, or a name the file declares as a clsEngine (or a class of its family) reference or pointer.

A function of engine/ whose catch returns a failure (0, -1, false or nullptr) tells its callers only through that
result: the check reports one whose declaration, in a header the .cpp includes, is not [[nodiscard]] (then the
build makes every caller read it).

Usage: engine-result-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
# The engine's [[nodiscard]] virtuals: the compiler does not tell their results left unread.
CALLS = ('Execute', 'ExecuteCount', 'QueryExecuteStrings', 'ExecuteBound', 'OpenQuery', 'OpenTable', 'OpenBoundQuery',
         'RaiseIdentity', 'SetContext', 'PrepareContextViews', 'RebuildTable', 'RebuildIndexes', 'CopyTable',
         'GetParQuery', 'GetInsertQuery', 'BackupDatabase', 'RestoreDatabase')
DECLARED = re.compile(r'\bclsEngine\w*\s*[&*]\s*(?:const\s+)?([A-Za-z_]\w*)')
FAILURE_RETURN = re.compile(r'\breturn\s+(?:0|-1|false|nullptr)\s*;')
CATCH = re.compile(r'\bcatch\s*\([^)]*\)\s*\{')
# The first line of a function's definition: at the line's start, a return type and the (qualified) name.
DEFINITION = re.compile(r'^(?!(?:namespace|using|template|class|struct|enum|typedef|extern|static_assert|return|if|'
                        r'for|while|switch|else|case|do)\b)[A-Za-z_][\w:<>,*&\s\[\]]*?[\s*&]((?:\w+::)*~?\w+)\s*\(')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# What ends a line after which a new statement starts.
STATEMENT_END = re.compile(r'([;{}]|\belse|^)\s*$')


CPP_TEXT = check_kit.load('cpp_text.py')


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


def check_file(root, rel):
    text = CPP_TEXT.blank(check_kit.read(root, rel))
    receivers = {'sqlEngine'} | set(DECLARED.findall(text))
    call = re.compile(r'\b(' + '|'.join(sorted(receivers)) + r')\s*(->|\.)\s*(' + '|'.join(CALLS) + r')\s*\(')
    lines = text.split('\n')
    found = []
    for index, line in enumerate(lines):
        for match in call.finditer(line):
            if opens_statement(lines, index, match.start()):
                found.append('%s:%d: the result of %s is left unread' % (rel, index + 1, match.group(3)))
    return found


def block_end(text, start):
    """The index of the brace closing the one at start."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == '{':
            depth += 1
        elif text[index] == '}':
            depth -= 1
            if depth == 0:
                return index
    return len(text)


def declarations(name, headers):
    """(header, line, whether [[nodiscard]]) of each declaration of the function in the headers."""
    parts = name.split('::')
    owner = parts[-2] if len(parts) > 1 else None
    declared = re.compile(r'^[ \t]*((?:\[\[nodiscard\]\]\s*)?)(?:(?:virtual|static|inline|explicit|friend|constexpr)'
                          r'\s+)*(?:[\w:]+(?:<[^;()]*>)?[\s*&]+)+' + re.escape(parts[-1]) + r'\s*\(', re.M)
    found = []
    for rel, text in headers:
        if owner and not re.search(r'\b(?:class|struct)\s+' + re.escape(owner) + r'\b', text):
            continue
        # The mark may stand on the line before the declaration.
        for match in declared.finditer(text):
            found.append((rel, text.count('\n', 0, match.start()) + 1, bool(match.group(1))))
    return found


def check_catch_failures(root):
    """The functions of engine/ whose catch returns a failure and whose declaration is not [[nodiscard]]."""
    found, reported = [], set()
    for rel in check_kit.sources(root, ('engine',), ('.cpp',)):
        raw = check_kit.read(root, rel)
        headers = [(include, CPP_TEXT.blank(check_kit.read(root, include))) for include in INCLUDE.findall(raw)
                   if include.endswith('.h') and os.path.isfile(os.path.join(root, include))]
        text = CPP_TEXT.blank(raw)
        for match in CATCH.finditer(text):
            if not FAILURE_RETURN.search(text, match.end(), block_end(text, match.end() - 1)):
                continue
            function = None
            for line in reversed(text[:match.start()].split('\n')):
                head = DEFINITION.match(line)
                if head:
                    function = head.group(1)
                    break
            if function is None or (rel, function) in reported:
                continue
            marks = declarations(function, headers)
            if not marks or any(nodiscard for _, _, nodiscard in marks):
                continue
            reported.add((rel, function))
            header, line = marks[0][0], marks[0][1]
            found.append('%s:%d: %s returns a failure from a catch but %s:%d does not declare it [[nodiscard]]'
                         % (rel, text.count('\n', 0, match.start()) + 1, function, header, line))
    return found


def main():
    root = os.path.abspath(check_kit.parser().parse_args().root)
    found = []
    for rel in check_kit.sources(root, SCANNED_FOLDERS, ('.cpp', '.h')):
        found += check_file(root, rel)
    found += check_catch_failures(root)
    return check_kit.report(found)


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that no catch of the product code swallows an error without a word.

Every .cpp and .h under engine/, screen/ and programs/ is read with its comments, strings and character literals
blanked out. A catch block passes when its body does one of these:
- throws (a rethrow or a new exception), or returns;
- sets a failure: an assignment or an increment whose target is a variable, a member or an element (the declaration
  of a new local does not count), a call of FAILURE_CALLS, or an addition to a list of ERROR_LISTS;
- tells the user, through one of the message routines of MESSAGE_ROUTINES;
- leaves a trace through one of TRACE_ROUTINES (vornbase::TracciaEccezione above all);
- hands on the text of the error it caught (what() of the catch's exception, or condavero::TestoEccezione of it);
- stops the program (std::terminate, abort), or leaves the loop round it (continue, break, when the body holds no
  loop or switch of its own).
Any other catch, and every empty body or one holding only comments, is reported at the line of its catch.

Usage: catch-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SOURCE_SUFFIXES = ('.cpp', '.h')
SCANNED_FOLDERS = ('engine', 'screen', 'programs')
SKIPPED_FOLDERS = ('tests', 'bench', 'build', '.git')

# The routines that show the user a message (a beep is the windows' own sign of a refused action).
MESSAGE_ROUTINES = (
    'MostraMessaggio', 'MostraEccezione', 'MostraAvviso', 'MostraInformazione', 'MostraMessageBox', 'MostraErrore',
    'MostraErroreDati', 'MostraEsito', 'ShowMessage', 'ShowException', 'ShowError', 'MessageBox', 'HandleException',
    'SegnalaErrore', 'Errore', 'AggiungiMessaggio', 'EmettiBeep',
)
# The routines that write the error to a diagnostic log.
TRACE_ROUTINES = ('TracciaEccezione', 'TracciaErrore', 'Log', 'LogLine', 'qWarning', 'qCritical')
# The calls that put an object in its failed state.
FAILURE_CALLS = (
    r'AddError\s*\(', r'CountError\s*\(', r'SetStatus\s*\(\s*TH_EXCEPTION\s*\)', r'SetConnected(Flag)?\s*\(\s*false\s*\)',
    r'sqlite3_result_error\w*\s*\(',
)
# The lists that gather the failures to show at the end.
ERROR_LISTS = ('errori', 'errors', 'messaggi')

# The trace sink itself has nowhere to write when writing fails: (file, the text that opens the catch's function).
SINK = (
    ('engine/VornBase/Traccia.cpp', 'void TracciaEccezione('),
    ('engine/VornBase/Traccia.cpp', 'void TracciaErrore('),
    ('engine/VornBase/Traccia.cpp', 'void TracciaTrattieni('),
    ('engine/VornBase/Traccia.cpp', 'void TracciaSuFile('),
    ('engine/VornBase/clsTimer.cpp', 'clsTSafeOutput& clsTSafeOutput::Print('),
    ('engine/VornBase/clsTimer.cpp', 'void clsTSafeOutput::WriteLines('),
)

CATCH = re.compile(r'\bcatch\s*\(')
PASSES = re.compile(r'\b(throw|return|terminate|abort)\b|\b(' + '|'.join(MESSAGE_ROUTINES + TRACE_ROUTINES)
                    + r')\s*\(|\b(' + '|'.join(FAILURE_CALLS) + r')|\b(' + '|'.join(ERROR_LISTS)
                    + r')\s*(\.|->)\s*\w+\s*\(')
PARAMETER = re.compile(r'([A-Za-z_]\w*)\s*$')
LEAVES_LOOP = re.compile(r'\b(continue|break)\b')
OWN_LOOP = re.compile(r'\b(for|while|do|switch)\b')
# The target of an assignment: a name, a member or an element, possibly dereferenced, at the end of the left side.
TARGET = re.compile(r'(\*\s*)?(this\s*->\s*)?[A-Za-z_][\w:]*(\s*(\.|->)\s*[A-Za-z_]\w*|\s*\[[^\]]*\])*\s*$')
ASSIGNMENT = re.compile(r'(<<=|>>=|[-+*/%&|^]=|(?<![=!<>])=(?!=))')
CONDITION = re.compile(r'\b(if|for|while|switch)\s*\(')
INCREMENT = re.compile(r'(\+\+|--)\s*[A-Za-z_]|[\w\]]\s*(\+\+|--)')


CPP_TEXT = check_kit.load('cpp_text.py')


def closing(code, start, opener, closer):
    """The index just past the bracket that closes the one at start, or None."""
    depth = 0
    for found in re.compile('[' + re.escape(opener + closer) + ']').finditer(code, start):
        if found.group() == opener:
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                return found.end()
    return None


def without_conditions(body):
    """The body with the parentheses after if, for, while and switch blanked: a loop's counter is no failure."""
    out = body
    for match in CONDITION.finditer(body):
        end = closing(body, match.end() - 1, '(', ')') or len(body)
        out = out[:match.end()] + ' ' * (end - match.end()) + out[end:]
    return out


def sets_something(body):
    """Whether a statement of the body assigns to or increments a variable, a member or an element."""
    for statement in re.split(r'[;{}]', without_conditions(body)):
        if INCREMENT.search(statement):
            return True
        depth = 0
        for index, c in enumerate(statement):
            if c in '([':
                depth += 1
            elif c in ')]':
                depth -= 1
            elif depth == 0 and c in '=<>-+*/%&|^':
                match = ASSIGNMENT.match(statement, index)
                if not match or (index > 0 and statement[index - 1] in '=!<>-+*/%&|^'):
                    continue
                left = statement[:index]
                target = TARGET.search(left)
                if target is None:
                    break
                before = left[:target.start()].strip()
                if before == '' or before.endswith(')') or re.search(r'\b(else|do)$', before):
                    return True
                break
    return False


def passes(parameter, body):
    if not body.strip():
        return False
    if PASSES.search(body) or sets_something(body):
        return True
    name = PARAMETER.search(parameter)
    if name and re.search(r'\b' + name.group(1) + r'\s*(\.|->)\s*what\s*\(|\bTestoEccezione\s*\(\s*'
                          + name.group(1) + r'\s*\)', body):
        return True
    return bool(LEAVES_LOOP.search(body)) and not OWN_LOOP.search(body)


def sink_spans(rel, text):
    """The spans of the sink's functions in the file."""
    spans = []
    for file, opening in SINK:
        if file != rel:
            continue
        start = text.find(opening)
        if start < 0:
            continue
        brace = text.find('{', start)
        end = closing(text, brace, '{', '}') if brace >= 0 else None
        spans.append((start, end or len(text)))
    return spans


def check_file(root, rel):
    code = CPP_TEXT.blank(check_kit.read(root, rel))
    sink = sink_spans(rel, code)
    problems = []
    for match in CATCH.finditer(code):
        line = code.count('\n', 0, match.start()) + 1
        if any(start <= match.start() < end for start, end in sink):
            continue
        after = closing(code, match.end() - 1, '(', ')')
        brace = after
        while brace is not None and brace < len(code) and code[brace].isspace():
            brace += 1
        if brace is None or brace >= len(code) or code[brace] != '{':
            problems.append(f'{rel}:{line}: a catch without a body the check can read')
            continue
        end = closing(code, brace, '{', '}')
        if end is None:
            problems.append(f'{rel}:{line}: a catch whose body does not close')
            continue
        body = code[brace + 1:end - 1]
        if not body.strip():
            problems.append(f'{rel}:{line}: a catch with an empty body: trace it with vornbase::TracciaEccezione')
        elif not passes(code[match.end():after - 1], body):
            problems.append(f'{rel}:{line}: a catch that neither rethrows, returns, sets a failure nor tells the '
                            'user: trace it with vornbase::TracciaEccezione')
    return problems


def check(root):
    problems = []
    for rel in check_kit.sources(root, SCANNED_FOLDERS, SOURCE_SUFFIXES, SKIPPED_FOLDERS):
        problems.extend(check_file(root, rel))
    return problems


def main():
    root = check_kit.parser('Checks that no catch swallows an error without a trace.').parse_args().root
    problems = check(root)
    return check_kit.report(problems, f'{len(problems)} problems in the catches')


if __name__ == '__main__':
    sys.exit(main())

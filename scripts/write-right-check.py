#!/usr/bin/env python3
"""Checks that a form's command that writes is declared as writing, so that the record form refuses it
to an operator who may only read (TfrmMdi::ScritturaNegata).

In a form file, read with comments and strings blanked out, a handler is what a row's `.clic = ...` is given (a lambda,
or a helper of the file called on lambdas or texts), a button's own `cmdX->OnClick = ...` or an action's
`actX->OnExecute = [..](..) {...}`, with the bodies of the functions and helper lambdas it calls (followed through the
file, and through the members of its forms defined in their other files; constructors are not followed). The check fails
on a handler that runs a statement (DbExecute and its kin, an engine's or a connection's Execute) or writes through a
data set (its Edit, Insert, Append, Post or Delete) when its row lacks `.scrive = true`, or its action is neither one of
the record form's own writing actions nor given to `DichiaraScrittura`, or its button's click is not given to
`ClicCheScrive`. A chooser of engine/state (a `Scegli…` whose first parameter is a data set) called with a data set
writes the chosen id into it, so it counts as a writer too; called with nullptr it only gives the id. It fails too where
a writing row's component (`.in = &name` with `.scrive = true`) is given another `OnClick` in any form file: that click
would run without the right asked. A form's FormCreate, FormShow or FormActivate that writes (followed the same way,
and through the engine's tree paths) fails unless it tells a reader apart (SoloLettura and its kin): opening a form
writes nothing for a reader. A double click that writes asks the right too: given to `SuDoppioClic` it is declared by
its last argument `true`, given to a grid's row by `.doppioClicScrive = true`, given to a control's own `OnDblClick` it
asks the right itself (ScritturaConsentita and its kin); a form that takes double clicks in an event filter of its own
fails, for the rights sweep double-clicks only what has a handler it can see. A key a control takes itself (its
`OnKeyDown`, `OnKeyPress` or `OnKeyUp`) that writes asks the right itself too. Each finding is printed as
"file:line: what" and the check exits with 1. The few
handlers listed in EXCEPTIONS, each with its reason, are left out.

Usage: write-right-check.py [--root FOLDER]
"""

import bisect
import functools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

FORM_KIT = check_kit.load('form-kit-check.py')
CPP_TEXT = check_kit.load('cpp_text.py')

STATEMENT = re.compile(r'\b(DbExecute\w*|ExecuteCount|EseguiSql|regole::Esegui|'
                       # The field helpers that edit, add, save or copy a data set's rows.
                       r'EditRecord|AppendRecord|PostIfEditing|PostDataSource|CopyRecords)\s*\(|'
                       r'\b(?:sqlEngine|[Ee]ngine\w*|\w*[Cc]onnessione\w*|\w*[Cc]onnection\w*)(?:\s*\(\s*\))?'
                       r'\s*->\s*(Execute\w*)\s*\(|'
                       # A data set's own writing, called without arguments (a list's Delete and Insert take an index).
                       r'\b\w+(?:\s*\(\s*\))?\s*(?:->|\.)\s*(Post|Insert|Delete|Append|Edit)\s*\(\s*\)')
# The choosers that write the id chosen into the data set given first: their declarations in these headers.
CHOOSER_HEADERS = 'engine/state'
CHOOSER = re.compile(r'\bint\s+(Scegli\w+)\s*\(\s*db::TDataSet\s*\*')
CALL = re.compile(r'\b([A-Za-z_]\w*)\s*\(')
# What writes from another file: a handler that makes one or calls it writes.
OTHER_WRITERS = re.compile(r'\b(DossierUnione|AccorpaDocumentiFascicolo|CancellaRegistrazioneAnomala|'
                           r'AggiornaPercorsi\w+)\b')
# A form's opening: its creation, showing and activation run for a reader too, who may not write.
OPENING = re.compile(r'^(?:[\w:<>*&]+[ \t]+)*(\w+)::(FormCreate|FormShow|FormActivate)[ \t]*\(\s*\)\s*\{',
                     re.MULTILINE)
# What tells the reader apart in an opening that writes.
READER = re.compile(r'\b(SoloLettura\w*|ScritturaNegata|ScritturaConsentita)\s*\(')
# A command named in a call that also takes its handler: a lambda or a member function.
NAMED = re.compile(r'"((?:cmd|act)[A-Z]\w*)"')
LAMBDA = re.compile(r'\[[^\]]*\]\s*(?:\([^)]*\)\s*)?\{')
MEMBER = re.compile(r'&\w+::(\w+)')
DEFINITION = re.compile(r'^(?:[\w:<>*&]+[ \t]+)*[*&]?(?:\w+::)?(\w+)[ \t]*\([^;{}]*\)\s*(?:const\s*)?\{', re.MULTILINE)
# A row's click: a lambda, or what a helper of the file makes of the lambdas or texts given to it.
CLICK = re.compile(r'\.clic\s*=\s*')
# A lambda held by a variable of the file, which a click may call as a helper.
HELPER = re.compile(r'\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\([^)]*\)\s*)?(?:->\s*[\w:<>]+\s*)?\{')
# A button's own click, set in code; declared as writing when what it runs is given to ClicCheScrive.
ON_CLICK = re.compile(r'\b(\w+)\s*->\s*OnClick\s*=\s*')
EXECUTE = re.compile(r'\b(act\w+)\s*->\s*OnExecute\s*=\s*\[[^\]]*\]\s*(?:\([^)]*\)\s*)?\{')
# The record form's own writing actions, declared by the base form itself.
BASE_ACTIONS = {'actConferma', 'actInserisci', 'actDelete', 'actMoveUp', 'actMoveDown'}
DECLARED = re.compile(r'DichiaraScrittura\s*\(\s*(act\w+)\s*\)')
# (file, the handler's text, why it stays undeclared).
EXCEPTIONS = [
    ('screen/app/shell/ManutenzioneArchivi.cpp', 'cmdEseguiClick()',
     'the support console runs what is typed: under reading only on a connection that cannot write, its own guard'),
    ('screen/forms/accounting/Apertura.cpp', 'cmdGestioni',
     'a label, not a row: its click asks ScritturaConsentita before it changes the management\'s target'),
    ('screen/forms/accounting/SuddivisioneCapitolo.cpp', 'cmdCopiaFormule',
     'copies the formulas, a reading; it saves them first only when the form may write'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'actAggiungi',
     'the wizard is no record form: the action asks ScritturaConsentita before it adds a row'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'actElimina',
     'the wizard is no record form: the action asks ScritturaConsentita before it deletes a row'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'actIncolla',
     'the wizard is no record form: the paste asks ScritturaConsentita before it writes the rows'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'actCaricaCSV',
     'the wizard is no record form: the load asks ScritturaConsentita before it writes the rows'),
    ('screen/flows/FormFiscali.cpp', 'cmdCSVClick()',
     'writes the flow\'s rows to a CSV file; it saves first what is being typed, which under reading only is nothing'),
    ('screen/print/preview/Anteprima.cpp', 'cmdApplicaClick(',
     'applies the print styles typed in the preview, the operator\'s own print settings'),
    ('screen/print/preview/AnteprimaStili.cpp', 'cmdImpostaCarattereGlobale',
     'gives every print style of the preview one font, the operator\'s own print settings'),
    ('screen/print/preview/AnteprimaStili.cpp', 'cmdAssegnaTutti',
     'gives every print style of the preview the same measures, the operator\'s own print settings'),
    ('screen/dossiers/Documenti.cpp', 'actCreaUnione',
     'makes the merge to be printed; it saves first what is being typed, which under reading only is nothing'),
    ('screen/print/preview/AnteprimaStili.cpp', 'cmdApplicaClick(true)',
     'the automatic zoom of what the preview shows, on the page\'s tab, which saves nothing'),
]
# (file, the opening, why it writes without asking who opens it).
OPENING_EXCEPTIONS = [
    ('screen/forms/accounting/Movimenti.cpp', 'FormCreate',
     'confirms only the detail rows being typed, which under reading only are none'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'FormShow',
     'the wizard makes a new condominium: its pages confirm what is typed and each addition asks ScritturaConsentita'),
]
# The double clicks: given to the seam, to a grid's row, to a control's own handler, or taken by a filter of the form.
DOUBLE_SEAM = re.compile(r'\bSuDoppioClic\s*\(')
DOUBLE_ROW = re.compile(r'\.doppioClic\s*=\s*')
DOUBLE_OWN = re.compile(r'\b(\w+)\s*(?:->|\.)\s*OnDblClick\s*=\s*')
DOUBLE_FILTER = re.compile(r'\bMouseButtonDblClick\b')
# A key a control takes itself.
KEY_OWN = re.compile(r'\b(\w+)\s*(?:->|\.)\s*On(?:KeyDown|KeyPress|KeyUp)\s*=\s*')
# The folders whose forms take no rights: the set-up tool runs before any operator exists.
DOUBLE_FILTER_FOLDERS = ('screen/setuptool/',)
RIGHT_ASKED = re.compile(r'\b(ScritturaNegata|ScritturaConsentita)\s*\(')
# A row's component, and a click given to a component afterwards.
COMPONENT = re.compile(r'\.in\s*=\s*&(\w+)')
REASSIGNED = re.compile(r'\b(\w+)\s*->\s*OnClick\s*=')
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'catch', 'sizeof', 'static_cast', 'dynamic_cast'}


def closing(code, opening, pair='{}'):
    """The index just after the brace (or the other pair's mark) that closes the one at `opening`."""
    depth = 0
    for found in re.compile('[' + re.escape(pair) + ']').finditer(code, opening):
        if found.group() == pair[0]:
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                return found.end()
    return len(code)


# A member function defined in a file: its class and name.
MEMBER_DEFINITION = re.compile(r'^(?:[\w:<>*&]+[ \t]+)*[*&]?(\w+)::(\w+)[ \t]*\([^;{}]*\)\s*(?:const\s*)?\{',
                               re.MULTILINE)


def members(code):
    """The bodies of the member functions the file defines, by class and name (overloads joined)."""
    bodies = {}
    for match in MEMBER_DEFINITION.finditer(code):
        if match.group(1) == match.group(2):
            continue
        start = match.end() - 1
        key = (match.group(1), match.group(2))
        bodies[key] = bodies.get(key, '') + code[start:closing(code, start)]
    return bodies


def functions(code, others=None):
    """The bodies of the file's functions, of the lambdas its variables hold and, from `others` (the members every
    form file defines), of the other members of the classes the file defines members of, by name (overloads
    joined)."""
    bodies = {}
    for match in DEFINITION.finditer(code):
        name = match.group(1)
        # A constructor only sets its form's handlers up: what they run is not the caller's.
        if name in KEYWORDS or re.search(r'\b' + name + r'::' + name + r'\s*\(', match.group(0)):
            continue
        start = match.end() - 1
        bodies[name] = bodies.get(name, '') + code[start:closing(code, start)]
    classes = {match.group(1) for match in MEMBER_DEFINITION.finditer(code)}
    for (owner, name), body in (others or {}).items():
        if owner in classes and name not in bodies:
            bodies[name] = body
    for match in HELPER.finditer(code):
        start = match.end() - 1
        bodies[match.group(1)] = bodies.get(match.group(1), '') + code[start:closing(code, start)]
    return bodies


def click_value(code, start):
    """The text of the value given to a click, from `start` to the comma, brace or semicolon that ends it."""
    depth = 0
    for index in range(start, len(code)):
        if code[index] in '([{':
            depth += 1
        elif code[index] in ')]}':
            if depth == 0:
                return code[start:index]
            depth -= 1
        elif code[index] in ',;' and depth == 0:
            return code[start:index]
    return code[start:]


def choosers(root):
    """The names of the choosers that take a data set to write into."""
    names = set()
    folder = os.path.join(root, CHOOSER_HEADERS)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith('.h'):
            names.update(CHOOSER.findall(check_kit.read(folder, name)))
    return names


CHOOSERS = set()


def chooser_writing(body, bodies):
    """The first chooser the body calls with a data set (not a member's nor the file's own function of that name)."""
    for call in CALL.finditer(body):
        name = call.group(1)
        if name not in CHOOSERS or name in bodies or re.search(r'(?:\.|->|::)\s*$', body[:call.start()]):
            continue
        if not re.match(r'\s*(?:nullptr\b|\))', body[call.end():]):
            return name
    return None


def writes(body, bodies, seen=None):
    """The statement the body runs, itself or through the file's functions it calls; None when it runs none."""
    seen = set() if seen is None else seen
    found = STATEMENT.search(body)
    if found:
        return next(group for group in found.groups() if group)
    chosen = chooser_writing(body, bodies)
    if chosen:
        return chosen
    other = OTHER_WRITERS.search(body)
    if other:
        return other.group(1)
    # The functions it calls, and the members it hands on to be run (`&TfrmX::Fa`).
    for call in list(CALL.finditer(body)) + list(MEMBER.finditer(body)):
        name = call.group(1)
        if name in bodies and name not in seen:
            seen.add(name)
            statement = writes(bodies[name], bodies, seen)
            if statement:
                return statement
    return None


def enclosing_options(code, position):
    """The braces of the row options that hold the position: from the unmatched '{' before it to its close."""
    depth = 0
    for index in range(position - 1, -1, -1):
        if code[index] == '}':
            depth += 1
        elif code[index] == '{':
            if depth == 0:
                return code[index:closing(code, index)]
            depth -= 1
    return ''


@functools.lru_cache(maxsize=8)
def parentheses(code):
    """The offsets of the code's parentheses, in order."""
    return [found.start() for found in re.finditer(r'[()]', code)]


def enclosing_call(code, position):
    """The name, the argument text and the opening of the call whose parentheses hold the position."""
    marks = parentheses(code)
    depth = 0
    for index in reversed(marks[:bisect.bisect_left(marks, position)]):
        if code[index] == ')':
            depth += 1
        elif depth == 0:
            name = re.search(r'(\w+)\s*$', code[:index])
            return (name.group(1) if name else '', code[index:closing(code, index, '()')], index)
        else:
            depth -= 1
    return ('', '', position)


def helper_declares(code, name):
    """Whether the file's helper of that name (a function or a lambda held by a variable) declares its rows as
    writing: `.scrive = true`, or `.scrive = flag` with its parameter `bool flag = true`."""
    for match in re.finditer(r'\b' + re.escape(name) + r'\s*=\s*\[[^\]]*\]\s*', code):
        parameters = ''
        after = match.end()
        if code.startswith('(', after):
            after = closing(code, after, '()')
            parameters = code[match.end():after]
        body = re.match(r'[^{;]*\{', code[after:])
        if not body:
            continue
        start = after + body.end() - 1
        declared = re.search(r'\.scrive\s*=\s*(\w+)', code[start:closing(code, start)])
        if declared and (declared.group(1) == 'true' or
                         re.search(r'\bbool\s+' + declared.group(1) + r'\s*=\s*true\b', parameters)):
            return True
    return False


def passed_handlers(raw, code, bodies, declared):
    """Commands whose handler is given to a call with their name: ("cmdX", call start, the statement)
    for each one that writes without a declaration."""
    found = []
    for named in NAMED.finditer(raw):
        name, args, opening = enclosing_call(code, named.start())
        if not args or CLICK.search(args) or EXECUTE.search(args):
            continue
        statement = None
        for lam in LAMBDA.finditer(args):
            start = lam.end() - 1
            statement = statement or writes(args[start:closing(args, start)], bodies)
        for member in MEMBER.finditer(args):
            if member.group(1) in bodies:
                statement = statement or writes(bodies[member.group(1)], bodies)
        if not statement:
            continue
        wrapped = re.search(r'DichiaraScrittura\s*\(\s*$', code[:opening - len(name)])
        if (re.search(r'\.scrive\s*=\s*true', args) or wrapped or named.group(1) in declared or
                helper_declares(code, name)):
            continue
        found.append((named.group(1), opening, statement))
    return found


def asks_right(handler, bodies):
    """Whether the handler, or a function of the file it calls, asks the form's right."""
    if RIGHT_ASKED.search(handler):
        return True
    return any(call.group(1) in bodies and RIGHT_ASKED.search(bodies[call.group(1)])
               for call in CALL.finditer(handler))


def double_clicks(rel, code, bodies):
    """The double clicks of the file that write without the right asked, and the filters that hide one."""
    problems = []

    def line(position):
        return code.count('\n', 0, position) + 1

    for match in DOUBLE_SEAM.finditer(code):
        args = code[match.end() - 1:closing(code, match.end() - 1, '()')]
        statement = writes(args, bodies)
        if statement and not re.search(r',\s*true\s*\)$', args):
            problems.append(f'{rel}:{line(match.start())}: the double click runs {statement} but is not declared as '
                            f'writing (SuDoppioClic(..., true))')
    for match in DOUBLE_ROW.finditer(code):
        statement = writes(click_value(code, match.end()), bodies)
        if statement and not re.search(r'\.doppioClicScrive\s*=\s*true', enclosing_options(code, match.start())):
            problems.append(f'{rel}:{line(match.start())}: the grid\'s double click runs {statement} but is not '
                            f'declared as writing (.doppioClicScrive = true)')
    for own, what in ((DOUBLE_OWN, 'double click'), (KEY_OWN, 'key')):
        for match in own.finditer(code):
            handler = click_value(code, match.end())
            statement = writes(handler, bodies)
            if statement and not asks_right(handler, bodies):
                problems.append(f'{rel}:{line(match.start())}: {match.group(1)}\'s {what} runs {statement} without '
                                f'asking the right (ScritturaConsentita)')
    if not rel.startswith(DOUBLE_FILTER_FOLDERS):
        for match in DOUBLE_FILTER.finditer(code):
            problems.append(f'{rel}:{line(match.start())}: a double click taken by a filter of the form, which the '
                            f'rights sweep cannot see (SuDoppioClic)')
    return problems


def read_form(root, rel):
    """The file's text, and the same with comments and strings blanked out."""
    raw = check_kit.read(root, rel)
    return raw, CPP_TEXT.blank(raw)


def check_file(root, rel, others=None):
    raw, code = read_form(root, rel)
    bodies = functions(code, others)
    declared = set(DECLARED.findall(code)) | BASE_ACTIONS
    problems = []

    def line(position):
        return code.count('\n', 0, position) + 1

    for match in CLICK.finditer(code):
        handler = click_value(code, match.end())
        statement = writes(handler, bodies)
        if any(rel == path and text in handler for path, text, _ in EXCEPTIONS):
            continue
        if statement and not re.search(r'\.scrive\s*=\s*true', enclosing_options(code, match.start())):
            problems.append(f'{rel}:{line(match.start())}: the click runs {statement} but its row is not declared '
                            f'as writing (.scrive = true)')
    for match in ON_CLICK.finditer(code):
        handler = click_value(code, match.end())
        statement = writes(handler, bodies)
        if statement and 'ClicCheScrive' not in handler:
            problems.append(f'{rel}:{line(match.start())}: {match.group(1)}\'s click runs {statement} but is not '
                            f'declared as writing (ClicCheScrive)')
    for command, opening, statement in passed_handlers(raw, code, bodies, declared):
        if any(rel == path and text == command for path, text, _ in EXCEPTIONS):
            continue
        problems.append(f'{rel}:{line(opening)}: {command} runs {statement} but is not declared as writing')
    for match in EXECUTE.finditer(code):
        start = match.end() - 1
        statement = writes(code[start:closing(code, start)], bodies)
        if statement and match.group(1) not in declared:
            problems.append(f'{rel}:{line(match.start())}: {match.group(1)} runs {statement} but is not declared '
                            f'as writing (DichiaraScrittura)')
    problems.extend(double_clicks(rel, code, bodies))
    for match in OPENING.finditer(code):
        start = match.end() - 1
        body = code[start:closing(code, start)]
        statement = writes(body, bodies, {match.group(2)})
        if (statement and not READER.search(body) and
                not any(rel == path and match.group(2) == opening for path, opening, _ in OPENING_EXCEPTIONS)):
            problems.append(f'{rel}:{line(match.start())}: {match.group(1)}::{match.group(2)} runs {statement} when '
                            f'the form opens, for a reader too (SoloLettura)')
    return problems


def writing_components(code):
    """The components of the rows declared as writing."""
    return {match.group(1) for match in COMPONENT.finditer(code)
            if re.search(r'\.scrive\s*=\s*true', enclosing_options(code, match.start()))}


def reassigned_clicks(codes):
    """A writing row's component given another click, in any of the files: the click its row guards is replaced."""
    writing = set()
    for code in codes.values():
        writing |= writing_components(code)
    problems = []
    for rel, code in codes.items():
        for match in REASSIGNED.finditer(code):
            if match.group(1) in writing:
                problems.append(f'{rel}:{code.count(chr(10), 0, match.start()) + 1}: {match.group(1)} writes and its '
                                f'row asks the right: another OnClick would run without it')
    return problems


def main():
    root = check_kit.parser(__doc__.splitlines()[0]).parse_args().root
    CHOOSERS.update(choosers(root))
    files = list(FORM_KIT.form_files(root))
    # A form's members may be defined across several files.
    others = {}
    for rel in files:
        for key, body in members(read_form(root, rel)[1]).items():
            others[key] = others.get(key, '') + body
    problems = []
    codes = {}
    for rel in files:
        problems.extend(check_file(root, rel, others))
        codes[rel] = CPP_TEXT.blank(check_kit.read(root, rel))
    problems.extend(reassigned_clicks(codes))
    return check_kit.report(problems)


if __name__ == '__main__':
    sys.exit(main())

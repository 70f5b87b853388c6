#!/usr/bin/env python3
"""Checks that the forms are written on the form kit (screen/common/forms/Scheda.h).

In a form file, read with comments and strings blanked out, the check fails on:
- a widget or a layout built by hand: `new` of a component class (vcl::T..., the program's own T... controls,
  Qt's widgets and layouts) other than the objects that are not components (timers, actions, menu items, ...);
- a fetch-back of a component by name from what the kit made (`.Di<T>(...)`): the description keeps it in the
  form's member (`.in = &member`);
- a private widget factory: a function of the file, not a member of a form, that takes the parent widget and gives
  back a component.
Each finding is printed as "file:line: what" and the check exits with 1. The few places listed in EXCEPTIONS, each
with its reason, are left out.

Usage: form-kit-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

FORM_FOLDERS = ('screen/forms/accounting', 'screen/forms/registry', 'screen/dossiers', 'screen/flows',
                'screen/einvoice', 'screen/app/shell', 'screen/setuptool', 'screen/print/preview',
                'screen/common/forms', 'screen/common')
# The kit itself makes the components.
KIT_FILES = ('screen/common/forms/Scheda.cpp',)
# Classes made with `new` that are not components laid on a form.
NOT_COMPONENTS = {'TTimer', 'TAction', 'TActionList', 'TImageList', 'TMenuItem', 'TPopupMenu', 'TMainMenu',
                  'TDataSource', 'TADOQuery', 'TADOTable', 'TADOCommand', 'TStringList'}
QT_COMPONENTS = ('Widget', 'Label', 'GroupBox', 'ToolBar', 'TableWidget', 'ComboBox', 'LineEdit', 'RadioButton',
                 'ScrollBar', 'TreeWidget', 'PushButton', 'CheckBox', 'Splitter', 'Frame', 'TextEdit',
                 'PlainTextEdit', 'ListWidget', 'ProgressBar', 'SpinBox', 'TabWidget', 'ToolButton', 'ScrollArea',
                 'StackedWidget', 'VBoxLayout', 'HBoxLayout', 'FormLayout', 'GridLayout', 'BoxLayout')
NEW_COMPONENT = re.compile(r'\bnew\s+((?:vcl|condavero)\s*::\s*)?(T[A-Z]\w*|Q(?:' + '|'.join(QT_COMPONENTS) +
                           r'))\b')
FETCH_BACK = re.compile(r'\bDi\s*<')
FACTORY = re.compile(r'^[ \t]*(?:static[ \t]+)?((?:vcl|condavero)::)?((?:T|Q)[A-Z]\w*)[ \t]*\*[ \t]*(\w+)[ \t]*\('
                     r'[ \t]*QWidget[ \t]*\*', re.MULTILINE)

# (file, the construct found on the line, why it stays).
EXCEPTIONS = [
    ('screen/common/FormMessaggio.cpp', 'new vcl::TLabel',
     'the message box is one of the common windows installed under the ports, a layer below the form kit'),
    ('screen/common/FormMessaggio.cpp', 'new vcl::TButton', 'the same message box'),
    ('screen/common/FormMessaggio.cpp', 'Label(QWidget* parent', 'the same message box'),
    ('screen/common/FormMessaggio.cpp', 'PictureButton(QWidget* parent', 'the same message box'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'new QLineEdit(parent)',
     'the editor of a grid cell, made by the cell delegate when Qt asks for it as the cell is edited'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'createEditor(', 'the same delegate: Qt calls it'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'new TWizardEditor(this)', 'the delegate is no component'),
    ('screen/forms/registry/WizardCondominioNew.cpp', 'new TTastiEditor(',
     'the cell editor\'s key filter is no component'),
    ('screen/app/shell/FinestraPrincipale.cpp', 'new condavero::TVornButton(parent)',
     'the big bar\'s button, made by Qt when the action shows on a tool bar'),
    ('screen/app/shell/FinestraPrincipale.cpp', 'createWidget(', 'the same action: Qt calls it'),
    ('screen/forms/registry/Tipi.cpp', 'new QHBoxLayout',
     'the intervention types\' two buttons join the card they inherit, at its second row'),
    ('screen/forms/accounting/Tabelle.cpp', 'new vcl::TListBox',
     'the codes\' list is made after the pages, keeping its place last in the tab order, among the amounts\' rows'),
]


CPP_TEXT = check_kit.load('cpp_text.py')


def excused(rel, line):
    return any(rel == path and construct in line for path, construct, _ in EXCEPTIONS)


def check_file(root, rel):
    original = check_kit.read(root, rel)
    code = CPP_TEXT.blank(original)
    lines = original.split('\n')
    problems = []

    def report(position, what):
        number = code.count('\n', 0, position) + 1
        if not excused(rel, lines[number - 1]):
            problems.append(f'{rel}:{number}: {what}')

    for match in NEW_COMPONENT.finditer(code):
        if match.group(2) not in NOT_COMPONENTS:
            report(match.start(), f'component built outside the form kit: new {match.group(2)}')
    for match in FETCH_BACK.finditer(code):
        report(match.start(), 'component fetched back by name: keep it with .in = &member')
    for match in FACTORY.finditer(code):
        report(match.start(), f'private widget factory {match.group(3)}: describe the component on the kit')
    return problems


def form_files(root):
    for folder in FORM_FOLDERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            rel = f'{folder}/{name}'
            if name.endswith('.cpp') and rel not in KIT_FILES:
                yield rel


def main():
    root = check_kit.parser(__doc__.splitlines()[0]).parse_args().root
    problems = []
    for rel in form_files(root):
        problems.extend(check_file(root, rel))
    return check_kit.report(problems)


if __name__ == '__main__':
    sys.exit(main())

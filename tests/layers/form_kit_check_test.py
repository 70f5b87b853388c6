#!/usr/bin/env python3
"""The form kit check on a copy of the source tree: each construct planted in a form file that builds a component
outside the kit, fetches one back by name or makes one in a private factory fails the check with a line naming the
file and the line; the objects that are not components, the text that only looks like such code and the kit's own
file are not reported, and nothing else is.

Usage: form_kit_check_test.py --root SOURCE_TREE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (file, what is planted, the code planted at the end of the file, whether the check reports it).
CASES = [
    ('screen/forms/registry/Gruppi.cpp', 'a button made by hand',
     'void PiantaPulsante(QWidget* pagina)\n{\n    Usa(new vcl::TButton(pagina));\n}', True),
    ('screen/dossiers/FormFascicoli.cpp', 'a layout made by hand',
     'void PiantaScatola(QWidget* pagina)\n{\n    Usa(new QVBoxLayout(pagina));\n}', True),
    ('screen/flows/FormMAV.cpp', 'a grid of the program made by hand',
     'void PiantaGriglia(QWidget* pagina)\n{\n    Usa(new condavero::TVornDBGrid(pagina));\n}', True),
    ('screen/app/shell/Operatori.cpp', 'a component fetched back by name',
     'void PiantaRitorno(const condavero::ComponentiScheda& fatti)\n{\n    Usa(fatti.Di<vcl::TEdit>("txtNome"));\n}',
     True),
    ('screen/forms/accounting/Causali.cpp', 'a private widget factory',
     'vcl::TLabel* PiantaFabbrica(QWidget* padre, const char* testo)\n{\n    return Fai(padre, testo);\n}', True),
    ('screen/forms/accounting/Rate.cpp', 'a timer, which is no component',
     'void PiantaTimer(QObject* form)\n{\n    Usa(new vcl::TTimer(form));\n}', False),
    ('screen/setuptool/Domanda.cpp', 'such code written in a string and in a comment',
     'void PiantaTesto()\n{\n    // new vcl::TButton(this); fatti.Di<vcl::TEdit>("x");\n'
     '    Usa("new QLabel(pagina)");\n}', False),
    ('screen/common/forms/Scheda.cpp', 'the kit making its components',
     'void PiantaKit(QWidget* padre)\n{\n    Usa(new vcl::TEdit(padre));\n}', False),
]


def copy_tree(root, target):
    """The sources of the screen folder, and the scripts folder."""
    def ignore(folder, names):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            return [name for name in names if name not in ('screen', 'scripts')]
        return [name for name in names if os.path.isfile(os.path.join(folder, name)) and rel != 'scripts'
                and not name.endswith('.cpp')]
    shutil.copytree(root, target, ignore=ignore)


class Tree:
    """A copy of the source tree in a scratch folder, with code planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'form-kit-check.py'), '--root', self.root]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def plant(self, rel, code):
        """Adds the code at the end of the file; gives the line of its third line (the construct)."""
        path = os.path.join(self.root, rel)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        if not text.endswith('\n'):
            text += '\n'
        first = text.count('\n') + 2
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text + '\n' + code + '\n')
        return first + (0 if code.startswith('vcl::') else 2)


class FormKitCheckTest(unittest.TestCase):
    def test_each_construct_planted_is_reported_where_it_stands(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            _, before = tree.check()
            expected = {}
            for rel, what, code, reported in CASES:
                line = tree.plant(rel, code)
                if reported:
                    expected[what] = f'{rel}:{line}:'
            code, after = tree.check()
            found = [line for line in after if line not in before]
            self.assertEqual(code, 1)
            for what, place in expected.items():
                self.assertTrue(any(line.startswith(place) for line in found), f'{what}: {place} not in {found}')
            self.assertEqual(len(found), len(expected), f'only the planted constructs are new: {found}')


def main():
    global ARGUMENTS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main()

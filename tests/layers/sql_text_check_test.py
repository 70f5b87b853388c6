#!/usr/bin/env python3
"""The statement text check on a copy of the source tree: each statement planted in it that hands the program's
text to a data set unconverted fails the check with a line naming the file and the line of the call; the statements
planted that convert it, or take UTF-8 text from Qt, and the text that only looks like such a call, are not
reported, and nothing else is.

Usage: sql_text_check_test.py --root SOURCE_TREE
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (folder, what the statement is, the body of the function planted, whether the check reports it).
CASES = [
    ('screen/print', 'a search box\'s text taken to Windows-1252 and given as it is',
     'query->SetSQL(condavero::FromQt(box->text()));', True),
    ('screen/forms/accounting', 'a filter composed into a local and then into the statement',
     'const std::string nome = condavero::FromQt(box->Text().trimmed());\n'
     '    const std::string filtro = " and " + condavero::CondizioneLike("Persone.Nominativo", nome);\n'
     '    query->SetSQL("select * from Persone where 1=1" + filtro);', True),
    ('screen/forms/registry', 'a quoted value handed to the command text',
     'query->SetCommandText("select * from T where Nome=" + condavero::StringaSql(nome));', True),
    ('screen/reports', 'a statement of the program\'s own string type',
     'const vornbase::clsString testo = Componi();\n    query->SetSQL(testo.ToStdString());', True),
    ('screen/forms/accounting', 'the same filter passed through the conversion',
     'const std::string filtro = condavero::CondizioneLike("Nome", nome);\n'
     '    query->SetSQL(condavero::TestoPerDatabase("select * from T where " + filtro));', False),
    ('screen/app', 'a statement typed in a Qt box, already UTF-8',
     'query->SetSQL(memo->Text().toStdString());', False),
    ('screen/dossiers', 'a statement of plain ASCII parts',
     'query->SetSQL("select * from T where id=" + std::to_string(id));', False),
    ('screen/einvoice', 'such a call written in a string and in a comment',
     'const char* text = "q->SetSQL(FromQt(x));";\n    // q->SetSQL(FromQt(x));\n    Use(text);', False),
]


def copy_tree(root, target):
    """The sources of the product folders, and the scripts folder."""
    def ignore(folder, names):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            return [name for name in names if name not in ('engine', 'screen', 'programs', 'scripts')]
        return [name for name in names if os.path.isfile(os.path.join(folder, name)) and rel != 'scripts'
                and not name.endswith('.cpp')]
    shutil.copytree(root, target, ignore=ignore)


class Tree:
    """A copy of the source tree in a scratch folder, with statements planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'sql-text-check.py'), '--root', self.root]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def plant(self, folder, name, body):
        """Adds a function with the body at the end of the folder's first source found; gives the file and the
        line of the body's statement."""
        sources = []
        for dirpath, _, filenames in os.walk(os.path.join(self.root, folder)):
            sources.extend(os.path.join(dirpath, entry) for entry in filenames if entry.endswith('.cpp'))
        path = sorted(sources)[0]
        with open(path, encoding='utf-8') as file:
            text = file.read()
        if not text.endswith('\n'):
            text += '\n'
        start = text.count('\n') + 1
        text += f'\nvoid {name}()\n{{\n    {body}\n}}\n'
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        lines = body.split('\n')
        statement = [number for number, line in enumerate(lines) if 'Set' in line and not line.strip().startswith(
            ('//', 'const char'))]
        rel = os.path.relpath(path, self.root).replace(os.sep, '/')
        return rel, start + 3 + (statement[-1] if statement else 0)


class PlantedStatements(unittest.TestCase):
    """The statements are planted in one copy, each in a folder of its own or after the others, and checked at
    once."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='sql-text-check-')
        cls.addClassCleanup(scratch.cleanup)
        tree = Tree(scratch.name)
        cls.planted = []
        for index, (folder, what, body, reported) in enumerate(CASES):
            source, line = tree.plant(folder, f'PlantedStatement{index}', body)
            cls.planted.append((what, source, line, reported))
        cls.code, cls.output = tree.check()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_unconverted_statement_is_named_by_file_and_line(self):
        for what, source, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if re.match(re.escape(f'{source}:{line}: ') + r'\S', text)]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    # The copy holds the tree as it stands, whose statements all pass: the ones planted are all the check finds.
    def test_nothing_else_is_reported(self):
        expected = {f'{source}:{line}' for _, source, line, reported in self.planted if reported}
        for text in self.output:
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

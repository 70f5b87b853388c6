#!/usr/bin/env python3
"""The private-file check on a copy of the source tree: each door planted in it that opens a file for writing
without making it its owner's first fails the check with a line naming the file and the line of the door; the doors
planted that make the file private first, or create it 0600, or only read, are not reported, and nothing else is.

Usage: private_file_check_test.py --root SOURCE_TREE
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

# (folder, what the door is, the body of the function planted, whether the check reports it). The door is on the
# body's line holding "DOOR".
CASES = [
    ('engine/data', 'a stream made on a path',
     'std::ofstream out(path, std::ios::binary); // DOOR\n    out << text;', True),
    ('engine/common', 'a stream declared, then opened on a path',
     'std::ofstream out;\n    out.open(path, std::ios::trunc); // DOOR\n    out << text;', True),
    ('screen/app/shell', 'a stream made through make_unique',
     'auto out = std::make_unique<std::ofstream>(path, std::ios::app); // DOOR\n    *out << text;', True),
    ('engine/routines', 'an fopen that appends',
     'std::FILE* file = std::fopen(path.c_str(), "ab"); // DOOR\n    std::fclose(file);', True),
    ('screen/forms/accounting', 'a QFile opened for writing',
     'QFile file(nome);\n    file.open(QIODevice::WriteOnly | QIODevice::Truncate); // DOOR\n    file.write(testo);',
     True),
    ('screen/dossiers', 'a QSaveFile opened for writing',
     'QSaveFile file(nome);\n    if (file.open(QIODevice::WriteOnly)) // DOOR\n        file.commit();', True),
    ('engine/recalc', 'a file created 0644',
     'const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); // DOOR\n    ::close(fd);', True),
    ('engine/fiscal', 'a stream made before CreaFilePrivato',
     'std::ofstream out(path); // DOOR\n    out << text;\n    if (!vornbase::CreaFilePrivato(path))\n        return;', True),
    ('screen/flows', 'a stream made after CreaFilePrivato',
     'if (!vornbase::CreaFilePrivato(path))\n        return;\n    std::ofstream out(path); // DOOR\n    out << text;',
     False),
    ('screen/einvoice', 'a QFile opened after CreaFilePrivato',
     'QFile file(nome);\n    if (vornbase::CreaFilePrivato(path) && file.open(QIODevice::Append)) // DOOR\n'
     '        file.write(testo);', False),
    ('engine/schema', 'a file created 0600',
     'const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); // DOOR\n    ::close(fd);', False),
    ('screen/controls', 'an fopen that reads and a QBuffer written',
     'std::FILE* file = std::fopen(path.c_str(), "rb"); // DOOR\n    QBuffer buffer;\n'
     '    buffer.open(QIODevice::WriteOnly);\n    std::fclose(file);', False),
    ('screen/print', 'a door written in a string and in a comment',
     'const char* text = "std::ofstream out(path);"; // DOOR std::ofstream out(path);\n    Use(text);', False),
]


def copy_tree(root, target):
    """The sources and headers of the product folders, and the scripts folder."""
    def ignore(folder, names):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            return [name for name in names if name not in ('engine', 'screen', 'programs', 'scripts')]
        return [name for name in names if os.path.isfile(os.path.join(folder, name)) and rel != 'scripts'
                and not name.endswith(('.cpp', '.h'))]
    shutil.copytree(root, target, ignore=ignore)


class Tree:
    """A copy of the source tree in a scratch folder, with doors planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'private-file-check.py'), '--root', self.root]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def plant(self, folder, name, body):
        """Adds a function with the body at the end of the folder's first source; gives the file and the line of
        the body's door."""
        source = sorted(entry for entry in os.listdir(os.path.join(self.root, folder)) if entry.endswith('.cpp'))[0]
        path = os.path.join(self.root, folder, source)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        if not text.endswith('\n'):
            text += '\n'
        start = text.count('\n') + 1  # the line of the function's name
        text += f'\nvoid {name}(const std::string& path, const QString& nome)\n{{\n    {body}\n}}\n'
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        door = [number for number, line in enumerate(body.split('\n')) if 'DOOR' in line]
        return f'{folder}/{source}', start + 3 + door[0]


class PlantedDoors(unittest.TestCase):
    """The doors are planted in one copy, each in a library of its own, and checked at once."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='private-file-check-')
        cls.addClassCleanup(scratch.cleanup)
        tree = Tree(scratch.name)
        cls.planted = []
        for index, (folder, what, body, reported) in enumerate(CASES):
            source, line = tree.plant(folder, f'PlantedDoor{index}', body)
            cls.planted.append((what, source, line, reported))
        cls.code, cls.output = tree.check()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_door_not_made_private_is_named_by_file_and_line(self):
        for what, source, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if re.match(re.escape(f'{source}:{line}: ') + r'\S', text)]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    # The copy holds the tree as it stands, whose doors all pass: the doors planted are all the check finds.
    def test_nothing_else_is_reported(self):
        expected = {f'{source}:{line}' for _, source, line, reported in self.planted if reported}
        for text in self.output:
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

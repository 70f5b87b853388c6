#!/usr/bin/env python3
"""The tree-order check on planted sources: each literal that sorts by a tree's path not compared byte by byte is
reported on its line; a path sorted through SqlBinaryOrder, tested for null, selected or matched is not.

Usage: tree_order_check_test.py --root SOURCE_TREE
"""

import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (what is planted, the statement, whether the check reports it).
CASES = [
    ('a path after order by', 'Q("select idGruppo from Gruppi order by Gruppi.Path,idGruppo");', True),
    ('a chapter path after its null test', 'Q(" order by (CapPath is not null),CapPath,Ordine");', True),
    ('a path at the end of literals side by side', 'Q("select Nome from Sezioni order by Ordine,"\n      "Path");',
     True),
    ('a descending path', 'Q("order by (Path is not null) desc,Path desc");', True),
    ('a list of keys led by a path', 'const std::string o = "Gruppi.Path,Unita.Ordine,idUnita";', True),
    ('a path given to SqlNullsFirst', 'o = sqlEngine->SqlNullsFirst("Gruppi.Path");', True),
    ('a path among the keys of OrdineNullPrima', 'o = OrdineNullPrima("Tabelle.Ordine,Gruppi.Path,Unita.Ordine");',
     True),
    ('a path joined to the order by', 'Q(" order by (CapPath is not null)," + "CapPath" + ",Ordine");', True),
    ('a path joined after another key', 'Q("select 1 from G order by " + campo + "," + "Gruppi.Path");', True),
    ('a path through SqlBinaryOrder',
     'Q(" order by (Path is not null)," + sqlEngine->SqlBinaryOrder("Path") + ",Ordine");', False),
    ('a path selected and matched, sorted by id',
     'Q("select Path,Nome from Gruppi where Path like \'.0%\' order by idGruppo");', False),
    ('a path joined to a condition after the sort', 'Q("select 1 from G order by idG) where " + "Path like :p");',
     False),
    ('a path sorted in a comment', '// order by Gruppi.Path\n    Q("select 1");', False),
    ('a name that ends in Path', 'Q("select 1 from T order by FilePath,idT");', False),
]


def load(root):
    found = importlib.util.spec_from_file_location('tree_order_check', os.path.join(root, 'scripts',
                                                                                      'tree-order-check.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class TreeOrderCheckTest(unittest.TestCase):
    def test_each_planted_sort_is_judged_on_its_line(self):
        check = load(ARGUMENTS.root)
        for what, statement, reported in CASES:
            with self.subTest(what):
                text = 'void F()\n{\n    ' + statement + '\n}\n'
                lines = [line for line, _ in check.faults(text)]
                self.assertEqual(lines, [3] if reported else [])

    def test_a_planted_sort_fails_the_check_of_a_tree_naming_its_file(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, 'scripts'))
            for name in ('tree-order-check.py', 'check_kit.py'):
                shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', name), os.path.join(folder, 'scripts'))
            os.makedirs(os.path.join(folder, 'engine', 'routines'))
            script = os.path.join(folder, 'scripts', 'tree-order-check.py')
            planted = os.path.join(folder, 'engine', 'routines', 'Albero.cpp')
            with open(planted, 'w', encoding='utf-8') as file:
                file.write('void F()\n{\n    Q("order by ' + "(Path is not null)," + '" + sqlEngine->SqlBinaryOrder'
                           '("Path"));\n}\n')
            run = subprocess.run([sys.executable, script, '--root', folder], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ''))
            with open(planted, 'a', encoding='utf-8') as file:
                file.write('void G()\n{\n    Q("select Nome from Gruppi order by Path");\n}\n')
            run = subprocess.run([sys.executable, script, '--root', folder], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout.splitlines()[0].split(': ')[0], 'engine/routines/Albero.cpp:7')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

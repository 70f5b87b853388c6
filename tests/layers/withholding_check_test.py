#!/usr/bin/env python3
"""The withholding check on planted sources: a writer of an entry's withholding rows or total is reported on its line
unless its function makes the total right, a statement that writes neither is not, an allowed line passes only in its
own file, and an allowed line gone is named.

Usage: withholding_check_test.py --root SOURCE_TREE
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

# (what is planted, the statements of a function, whether the check reports the first).
CASES = [
    ('a row added by statement', 'EseguiRegola("insert into MovCU(idMovimento,CU09) values(" + id + ",20)");', True),
    ('a row deleted by statement', 'DbExecute("delete from MovCU where idMovCU=" + riga);', True),
    ('a row deleted, upper case', 'DbExecute("DELETE FROM MovCU WHERE idMovCU=" + riga);', True),
    ("a row's withholding set", 'Esegui("update MovCU set CU08=100,CU09=" + importo + " where idMovCU=" + riga);',
     True),
    ('a row moved to another entry', 'Esegui("update MovCU set idMovimento=" + altro + " where idMovCU=" + riga);',
     True),
    ("an entry's total set", 'Esegui("update Movimenti set Ritenuta=0 where idMovimento=" + id);', True),
    ('a derived entry made one of its own', 'Esegui("update Movimenti set Derivato=0 where idMovimento=" + id);',
     True),
    ('an entry given its year', 'Esegui("update Movimenti set idEsercizio=" + anno + " where idMovimento=" + id);',
     True),
    ('a budget entry made an actual one', 'Esegui("update Movimenti set Tipo=1 where idMovimento=" + id);', True),
    ('a row deleted, the total made right',
     'DbExecute("delete from MovCU where idMovCU=" + riga);\n    RicalcolaRitenutaMovimento(id);', False),
    ('rows copied, the totals made right',
     'Esegui("insert into MovCU(idMovimento,CU09) select " + id + ",CU09 from MovCU");\n'
     '    RicalcolaRitenuteMovimenti("Movimenti.idMovimento=" + id);', False),
    ('a total set, then made right',
     'Esegui("update Movimenti set Ritenuta=0 where idMovimento=" + id);\n'
     '    if (!AggiornaRitenutaMovimento(id))\n        return false;', False),
    ("a row's flow set", 'Esegui("update MovCU set idFlusso=" + flusso + " where idMovimento in(" + elenco + ")");',
     False),
    ("a row's code set", 'Esegui("update MovCU set CU00=\'1040\' where idMovCU=" + riga);', False),
    ("an entry's payments set", 'Esegui("update Movimenti set PagatoRit=0,bRitenuta=1 where idMovimento=" + id);',
     False),
    ('a read of the rows', 'Leggi("select sum(CU09) from MovCU where idMovimento=" + id);', False),
    ('a statement in a comment', '// Esegui("delete from MovCU where idMovCU=1");\n    F();', False),
]


def load(root):
    found = importlib.util.spec_from_file_location('withholding_check',
                                                   os.path.join(root, 'scripts', 'withholding-check.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run(script, folder):
    return subprocess.run([sys.executable, script, '--root', folder], capture_output=True, text=True)


class WithholdingCheckTest(unittest.TestCase):
    def test_each_planted_writer_is_judged_on_its_line(self):
        check = load(ARGUMENTS.root)
        for what, statements, reported in CASES:
            with self.subTest(what):
                # A function before it that makes a total right counts for none but its own.
                text = ('void G()\n{\n    RicalcolaRitenutaMovimento(1);\n}\n\nvoid F()\n{\n    ' + statements +
                        '\n}\n')
                problems, _ = check.faults('engine/routines/Piantato.cpp', text)
                self.assertEqual([problem.split(': ')[0] for problem in problems],
                                 ['engine/routines/Piantato.cpp:8'] if reported else [])

    def test_an_allowed_writer_passes_only_in_its_own_file(self):
        check = load(ARGUMENTS.root)
        line = 'void F()\n{\n    PerIds("delete from MovCU where idMovCU in(#ids#)", ids);\n}\n'
        self.assertEqual(check.faults('engine/schema/Steps2016.cpp', line)[0], [])
        self.assertEqual(len(check.faults('engine/schema/Steps2018.cpp', line)[0]), 1)

    def test_a_writer_left_without_the_total_and_a_lost_allowed_line_fail_the_check_of_a_tree(self):
        check = load(ARGUMENTS.root)
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, 'scripts'))
            for name in ('withholding-check.py', 'check_kit.py', 'cpp_text.py'):
                shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', name), os.path.join(folder, 'scripts'))
            verifica = 'screen/flows/FormFiscaliVerifica.cpp'
            for path in sorted({path for path, _, _ in check.ALLOWED} | {verifica}):
                os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                shutil.copy(os.path.join(ARGUMENTS.root, path), os.path.join(folder, path))
            script = os.path.join(folder, 'scripts', 'withholding-check.py')
            result = run(script, folder)
            self.assertEqual((result.returncode, result.stdout), (0, ''))

            planted = os.path.join(folder, verifica)
            with open(planted, encoding='utf-8', errors='replace') as file:
                text = file.read()
            self.assertEqual(text.count('        RicalcolaRitenutaMovimento(movimento);\n'), 1)
            with open(planted, 'w', encoding='utf-8') as file:
                file.write(text.replace('        RicalcolaRitenutaMovimento(movimento);\n', ''))
            line = text[:text.index('"delete from MovCU where idMovCU="')].count('\n') + 1
            result = run(script, folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([problem.split(': ')[0] for problem in result.stdout.splitlines()],
                             [f'{verifica}:{line}'])

            os.remove(planted)
            gone = os.path.join(folder, 'engine', 'routines', 'RinumeraRegistro.cpp')
            with open(gone, encoding='utf-8', errors='replace') as file:
                text = file.read()
            with open(gone, 'w', encoding='utf-8') as file:
                file.write(text.replace('"update Movimenti set Derivato=0 where Derivato is null and "',
                                        '"select 0 from Movimenti where Derivato is null and "'))
            result = run(script, folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, "engine/routines/RinumeraRegistro.cpp: allowed writer of an entry's "
                                            'withholding no longer found: "update Movimenti set Derivato=0 where '
                                            'Derivato is null and "\n')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

#!/usr/bin/env python3
"""Plants sorts on Ordine in a small tree: each bare one is named at its line, the guarded ones are not."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PLANTED = 'engine/routines/Piantato.cpp'
# A function that takes an archive file, inside a namespace; a constant after it is read by the database only.
ARCHIVIO = ('namespace {{\nint Piantato{index}(int id,\n    ferrolo::clsArchivio* archivio)',
            '}\nconst char* kDopo = "select * from Unita order by (Ordine is not null),Ordine";\n')
# (what, the statement's code, whether the check names it at the line of its last Ordine[, the function's head and
# what closes it]).
CASES = [
    ('a bare sort', 'DbQuery("select idPersona from Persone order by Ordine,Nominativo");', True),
    ('a qualified sort after code', 'DbQuery("select * from Unita where id=" + Id(x) +\n    " order by Unita.Ordine");',
     True),
    ('a backward sort guarded forward only',
     'DbQuery("select * from Unita order by (Ordine is not null),Ordine desc");', True),
    ('a guard on another column',
     'DbQuery("select * from Unita order by (Unita.Ordine is not null),Persone.Ordine");', True),
    ('a bare last key before a limit', 'DbQuery("select idUnita from Unita order by Sigla,Ordine limit 1");', True),
    ('a subquery sorted bare', 'DbQuery("select * from (select * from Unita order by Ordine) u");', True),
    ('a sort key written on the next line',
     'DbQuery("select * from Persone order by Nominativo,"\n    "Persone.Ordine desc");', True),
    # The portable forms, and other columns, are not named.
    ('a guarded sort', 'DbQuery("select * from Persone order by (Ordine is not null),Ordine,Nominativo");', False),
    ('a guarded backward sort',
     'DbQuery("select * from Gruppi order by (Gruppi.Ordine is not null) desc,Gruppi.Ordine desc");', False),
    ('the engine helper', 'DbQuery("select * from Persone order by " + e->SqlNullsFirst("Persone.Ordine") + ",idPersona");',
     False),
    ('the report helper over a built list',
     'DbQuery("select * from Tabelle order by " + OrdineNullPrima(prima + "Tabelle.Ordine,Tabelle.Nome"));', False),
    ('the tree paths helper over a list', 'DbQuery("select * from Gruppi order by " + NulliPrima("Path,Gruppi.Ordine"));',
     False),
    ('a bare key after the helper', 'DbQuery("select * from Unita order by " + primiNulli("Interno") + ",Unita.Ordine");',
     True),
    ('another column', 'DbQuery("select * from Tabelle order by OrdineCalcolo,Ordinamento");', False),
    ('Ordine outside the sort', 'DbQuery("select Ordine from Unita where Ordine>0 order by idUnita");', False),
    ('a comment', '// order by Ordine\n    Nulla();', False),
    # A list an archive file may read takes the helper, neither the guard nor a bare key.
    ('a guarded sort an archive file may read',
     'Scegli("select * from Esercizi where id=" + Id(id) + " order by (Ordine is not null),Ordine,Inizio", archivio);',
     True, ARCHIVIO),
    ('a bare sort an archive file may read', 'Scegli("select * from Gestioni order by Ordine,Descrizione", archivio);',
     True, ARCHIVIO),
    ('the helper for an archive file',
     'Scegli("select * from Gestioni order by " + OrdineNullPrima("Ordine", archivio) + ",Descrizione", archivio);',
     False, ARCHIVIO),
    ('a guarded sort after a function that takes an archive file',
     'DbQuery("select * from Unita order by (Ordine is not null),Ordine");', False),
]


def scripts_folder(root):
    """The scripts folder of a scratch tree, holding the kit the check loads."""
    os.makedirs(os.path.join(root, 'scripts'))
    shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', 'check_kit.py'), os.path.join(root, 'scripts'))


class Planted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='null-order-check-')
        cls.addClassCleanup(scratch.cleanup)
        root = os.path.join(scratch.name, 'tree')
        scripts_folder(root)
        shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', 'null-order-check.py'), os.path.join(root, 'scripts'))
        os.makedirs(os.path.dirname(os.path.join(root, PLANTED)))
        text, cls.planted = '', []
        for index, (what, code, reported, *head) in enumerate(CASES):
            opening, closing = head[0] if head else ('void Piantato{index}()', '')
            text += opening.format(index=index) + '\n{\n    '
            # Named at the line of its sort key; one an archive file may read, as such.
            cls.planted.append((what, text.count('\n') + 1 + code[:code.rfind('Ordine')].count('\n'), reported,
                                bool(head)))
            text += f'{code}\n}}\n{closing}'
        with open(os.path.join(root, PLANTED), 'w', encoding='utf-8') as file:
            file.write(text)
        run = subprocess.run([sys.executable, os.path.join(root, 'scripts', 'null-order-check.py'), '--root', root],
                             capture_output=True, text=True, check=False)
        cls.code, cls.output = run.returncode, run.stdout.splitlines()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1, '\n'.join(self.output))

    def test_each_case(self):
        for what, line, reported, archive in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if text.startswith(f'{PLANTED}:{line}: ')]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))
                if named and archive:
                    self.assertIn('may go to an archive file', named[0])

    def test_nothing_else_is_reported(self):
        expected = {f'{PLANTED}:{line}' for _, line, reported, _ in self.planted if reported}
        for text in self.output:
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


class Helpers(unittest.TestCase):
    """A function or lambda that puts the key it is given first is named unless NULLS_FIRST lists it."""

    def test_unlisted_helpers(self):
        source = (
            'std::string PrimaVuoti(const std::string& chiavi)\n{\n'            # 1: builds the guard
            '    return "(" + chiavi + " is not null)," + chiavi;\n}\n'
            'void Stampa()\n{\n'                                                  # 5
            '    const auto vuotiPrima = [](const char* k) { return e->SqlNullsFirst(k); };\n'  # 7: a lambda
            '    DbQuery("select * from Unita order by " + e->SqlNullsFirst("Unita.Ordine"));\n}\n'
            'std::string NulliPrima(const std::string& orderBy)\n{\n'          # 10: listed
            '    return "(" + orderBy + " is not null)," + orderBy;\n}\n'
            'std::string Percorso(const std::string& colonna)\n{\n'             # 13: no key of its own
            '    return e->SqlNullsFirst(e->SqlBinaryOrder("Path")) + colonna;\n}\n')
        with tempfile.TemporaryDirectory(prefix='null-order-helpers-') as root:
            scripts_folder(root)
            shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', 'null-order-check.py'), os.path.join(root, 'scripts'))
            os.makedirs(os.path.join(root, 'screen'))
            with open(os.path.join(root, 'screen', 'Aiuti.cpp'), 'w', encoding='utf-8') as file:
                file.write(source)
            run = subprocess.run([sys.executable, os.path.join(root, 'scripts', 'null-order-check.py'), '--root',
                                  root], capture_output=True, text=True, check=False)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertEqual(run.stdout.splitlines(), [
            'screen/Aiuti.cpp:1: PrimaVuoti puts the key it is given first on every database: list it in NULLS_FIRST',
            'screen/Aiuti.cpp:7: vuotiPrima puts the key it is given first on every database: list it in NULLS_FIRST',
        ])


class KnownSorts(unittest.TestCase):
    """A sort the check lets be is not named; one of a file no longer in the tree is."""

    def test_known_sorts(self):
        with tempfile.TemporaryDirectory(prefix='null-order-known-') as root:
            scripts_folder(root)
            with open(os.path.join(ARGUMENTS.root, 'scripts', 'null-order-check.py'), encoding='utf-8') as file:
                script = file.read()
            known = ("KNOWN = (('engine/Uno.cpp', 'Ordine', 'not yet'), ('engine/Via.cpp', 'Ordine', 'not yet'))")
            with open(os.path.join(root, 'scripts', 'null-order-check.py'), 'w', encoding='utf-8') as file:
                file.write(re.sub(r'(?m)^KNOWN = \(.*?\)$', lambda _: known, script, count=1))
            os.makedirs(os.path.join(root, 'engine'))
            with open(os.path.join(root, 'engine', 'Uno.cpp'), 'w', encoding='utf-8') as file:
                file.write('void Uno()\n{\n    DbQuery("select * from Unita order by Ordine,Unita.Ordine");\n}\n')
            run = subprocess.run([sys.executable, os.path.join(root, 'scripts', 'null-order-check.py'), '--root',
                                  root], capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(sorted(text.split(' ')[0] for text in run.stdout.splitlines()),
                             ['engine/Uno.cpp:3:', 'engine/Via.cpp:'], run.stdout)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

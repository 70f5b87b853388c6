#!/usr/bin/env python3
"""The clock check on planted sources: a read of the machine's clock for a date is reported on its line, a read of the
program's clock, a comment or a text is not, an allowed stamp passes, and an allowed line gone is named.

Usage: clock_check_test.py --root SOURCE_TREE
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
    ('the day of a new registration from db::Now()', 'SetFieldAsDateTime(ds, "Data", std::floor(db::Now().Val));',
     True),
    ('a year to open from the machine', 'const int anno = db::DecodeDateTime(db ::Now()).Year;', True),
    ('a clsDateTime set to now', 'vornbase::clsDateTime oggi;\n    oggi.SetNow();', True),
    ('a clsDateTime made now', 'const auto oggi = vornbase::clsDateTime::InitMode(1, -1);', True),
    ('the C clock', 'const std::time_t t = time(nullptr);', True),
    ('the C clock of std', 'const std::time_t t = std::time(NULL);', True),
    ('the chrono clock', 'const auto t = std::chrono::system_clock::now();', True),
    ('the realtime clock', 'clock_gettime(CLOCK_REALTIME, &ts);', True),
    ('gettimeofday', 'gettimeofday(&tv, nullptr);', True),
    ("Qt's current date", 'Mostra(QDate::currentDate());', True),
    ("Qt's current moment", 'const double d = QDateTime::currentMSecsSinceEpoch() / 86400000.0;', True),
    ("the program's clock", 'SetFieldAsDateTime(ds, "Data", condavero::Oggi().Val);', False),
    ("the program's clock with its time", 'SetFieldAsDateTime(ds, "Creato", condavero::Adesso().Val);', False),
    ('an empty clsDateTime', 'const auto vuota = vornbase::clsDateTime::InitMode(0);', False),
    ('a monotonic clock', 'clock_gettime(CLOCK_MONOTONIC, &ts);\n    auto t = std::chrono::steady_clock::now();',
     False),
    ('a time of a file', 'const std::time_t t = info.st_mtime;\n    data.SetFromTime(t);', False),
    ('a read in a comment', '// was db::Now()\n    F(condavero::Oggi());', False),
    ('a read in a text', 'Q("select time(0), Now()");', False),
]


def load(root):
    found = importlib.util.spec_from_file_location('clock_check', os.path.join(root, 'scripts', 'clock-check.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run(script, folder):
    return subprocess.run([sys.executable, script, '--root', folder], capture_output=True, text=True)


class ClockCheckTest(unittest.TestCase):
    def test_each_planted_read_is_judged_on_its_line(self):
        check = load(ARGUMENTS.root)
        for what, statement, reported in CASES:
            with self.subTest(what):
                text = 'void F()\n{\n    ' + statement + '\n}\n'
                problems, _ = check.faults('engine/routines/Piantato.cpp', text)
                lines = [problem.split(': ')[0] for problem in problems]
                self.assertEqual(lines, ['engine/routines/Piantato.cpp:' + str(3 + statement.count('\n'))]
                                 if reported else [])

    def test_an_allowed_stamp_passes_only_in_its_own_file(self):
        check = load(ARGUMENTS.root)
        line = '    const std::string quando = condavero::TestoDataOra(db::Now());\n'
        self.assertEqual(check.faults('engine/routines/Distribuzione.cpp', line)[0], [])
        self.assertEqual(len(check.faults('engine/routines/Conti.cpp', line)[0]), 1)

    def test_a_planted_read_and_a_lost_allowed_line_fail_the_check_of_a_tree(self):
        check = load(ARGUMENTS.root)
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, 'scripts'))
            for name in ('clock-check.py', 'check_kit.py', 'cpp_text.py'):
                shutil.copy(os.path.join(ARGUMENTS.root, 'scripts', name), os.path.join(folder, 'scripts'))
            for path in sorted({path for path, _, _ in check.ALLOWED} | {'engine/routines/Regole.cpp'}):
                os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                shutil.copy(os.path.join(ARGUMENTS.root, path), os.path.join(folder, path))
            script = os.path.join(folder, 'scripts', 'clock-check.py')
            result = run(script, folder)
            self.assertEqual((result.returncode, result.stdout), (0, ''))

            planted = os.path.join(folder, 'engine', 'routines', 'Regole.cpp')
            with open(planted, encoding='utf-8') as file:
                lines = file.read().count('\n')
            with open(planted, 'a', encoding='utf-8') as file:
                file.write('\ndb::TDateTime OggiMacchina()\n{\n    return SoloData(db::Now());\n}\n')
            result = run(script, folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([line.split(': ')[0] for line in result.stdout.splitlines()],
                             [f'engine/routines/Regole.cpp:{lines + 4}'])

            os.remove(planted)
            gone = os.path.join(folder, 'engine', 'routines', 'Distribuzione.cpp')
            with open(gone, encoding='utf-8') as file:
                text = file.read()
            with open(gone, 'w', encoding='utf-8') as file:
                file.write(text.replace('condavero::TestoDataOra(db::Now())', 'condavero::TestoDataOra(Quando())'))
            result = run(script, folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, 'engine/routines/Distribuzione.cpp: allowed read of the machine\'s clock '
                                            'no longer found: condavero::TestoDataOra(db::Now())\n')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

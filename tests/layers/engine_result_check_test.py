#!/usr/bin/env python3
"""The engine-result check on a small tree of planted files: each planted statement that leaves the result of the
engine's Execute, ExecuteCount or QueryExecuteStrings unread is reported with its file and line; the calls whose
result is read, and the text that only looks like such a call, are not reported.

Usage: engine_result_check_test.py --root SOURCE_TREE
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (folder, what the statement is, the body planted, whether the check reports it).
CASES = [
    ('engine/data', 'a call of the global engine', 'sqlEngine->Execute("delete from T");', True),
    ('screen/forms/registry', 'the body of an if without braces',
     'if (Pronto())\n        sqlEngine->ExecuteCount("delete from T");', True),
    ('engine/routines', 'a call on an engine reference of the file', 'motore.QueryExecuteStrings(elenco);', True),
    ('engine/recalc', 'a result kept', 'const int n = sqlEngine->Execute("delete from T");\n    Usa(n);', False),
    ('screen/dossiers', 'a result tested', 'if (sqlEngine->Execute("delete from T") < 0)\n        Esci();', False),
    ('engine/fiscal', 'a result returned', 'return sqlEngine->QueryExecuteStrings(elenco) > 0;', False),
    ('screen/print', 'a result handed to a named helper',
     'EsitoTollerato(sqlEngine->Execute("drop table T"), "Planted");', False),
    ('engine/common', 'a result read on the next line', 'const int n =\n        sqlEngine->Execute("delete");\n'
     '    Usa(n);', False),
    ('engine/schema', 'a call of a connection, and the call in a comment and a string',
     'connessione.Execute("delete from T");\n    // sqlEngine->Execute("x");\n'
     '    const char* t = "sqlEngine->Execute(x);";\n    Usa(t);', False),
]


class EngineResultCheck(unittest.TestCase):
    def test_planted_statements(self):
        script = os.path.join(ARGUMENTS.root, 'scripts', 'engine-result-check.py')
        with tempfile.TemporaryDirectory() as root:
            expected = []
            for number, (folder, what, body, reported) in enumerate(CASES):
                os.makedirs(os.path.join(root, folder), exist_ok=True)
                rel = os.path.join(folder, 'Planted%d.cpp' % number)
                text = ('// %s\nvoid Planted(clsEngine& motore, db::TADOConnection& connessione)\n{\n    %s\n}\n'
                        % (what, body))
                with open(os.path.join(root, rel), 'w', encoding='utf-8') as handle:
                    handle.write(text)
                if reported:
                    line = text.split('\n').index(next(l for l in text.split('\n') if 'Execute' in l and
                                                       not l.lstrip().startswith('//'))) + 1
                    expected.append(rel + ':' + str(line))
            run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True)
            found = sorted(line.split(': ')[0] for line in run.stdout.splitlines())
            self.assertEqual(found, sorted(expected), run.stdout)
            self.assertEqual(run.returncode, 1)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

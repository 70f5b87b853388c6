#!/usr/bin/env python3
"""The engine-result check on a small tree of planted files: each planted statement that leaves the result of the
engine's virtuals that report a failure (Execute, SetContext, RebuildIndexes...) unread is reported with its file
and line; the calls whose
result is read, and the text that only looks like such a call, are not reported. A function of engine/ returning a
failure from a catch is reported when its header does not declare it [[nodiscard]].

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
    ('engine/state', 'a context set and left unread', 'motore.SetContext(1, 2, 3);', True),
    ('screen/app', 'a rebuild of the indexes left unread', 'sqlEngine->RebuildIndexes();', True),
    ('engine/data', 'an identity raised and tested',
     'if (!sqlEngine->RaiseIdentity("T", "id", 5))\n        Esci();', False),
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
    ('engine/rules', 'a call after a digit separator on its line', "Usa(1'000); sqlEngine->Execute(\"delete\");", True),
    ('engine/VornBase', 'a call after a raw string holding a quote', 'Usa(R"(un "testo)"); sqlEngine->Execute("x");',
     True),
    ('engine/fiscal', 'a call on the line after an unclosed apostrophe',
     "#warning 'aperta\n    sqlEngine->Execute(\"delete\");", True),
]

# (what the function is, its header, its source, whether the check reports it). The source includes the header.
CATCH_CASES = [
    ('a free function whose catch returns 0', 'int Aggiorna(int id);',
     'int Aggiorna(int id)\n{\n    try {\n        return Fai(id);\n    } catch (const std::exception&) {\n'
     '        return 0;\n    }\n}', True),
    ('a method whose catch returns false', 'class clsPiano {\npublic:\n    bool Salva();\n};',
     'bool clsPiano::Salva()\n{\n    try {\n        Scrivi();\n    } catch (...) {\n        Traccia();\n'
     '        return false;\n    }\n    return true;\n}', True),
    ('a function declared [[nodiscard]]', '[[nodiscard]] int Aggiorna(int id);',
     'int Aggiorna(int id)\n{\n    try {\n        return Fai(id);\n    } catch (...) {\n        return -1;\n    }\n}',
     False),
    ('[[nodiscard]] on the line before', 'class clsPiano {\npublic:\n    [[nodiscard]]\n    bool Salva();\n};',
     'bool clsPiano::Salva()\n{\n    try {\n        Scrivi();\n    } catch (...) {\n        return false;\n    }\n'
     '    return true;\n}', False),
    ('a catch that rethrows', 'int Aggiorna(int id);',
     'int Aggiorna(int id)\n{\n    try {\n        return Fai(id);\n    } catch (...) {\n        Traccia();\n'
     '        throw;\n    }\n}', False),
    ('a failure in a comment of the catch', 'int Aggiorna(int id);',
     'int Aggiorna(int id)\n{\n    try {\n        return Fai(id);\n    } catch (...) {\n        // return 0;\n'
     '        throw;\n    }\n}', False),
]


class EngineResultCheck(unittest.TestCase):
    def run_check(self, root):
        script = os.path.join(ARGUMENTS.root, 'scripts', 'engine-result-check.py')
        run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True)
        return run, sorted(line.split(': ')[0] for line in run.stdout.splitlines())

    def test_failures_returned_from_a_catch(self):
        with tempfile.TemporaryDirectory() as root:
            expected = []
            os.makedirs(os.path.join(root, 'engine', 'routines'))
            for number, (what, header, source, reported) in enumerate(CATCH_CASES):
                rel = os.path.join('engine', 'routines', 'Planted%d' % number)
                with open(os.path.join(root, rel + '.h'), 'w', encoding='utf-8') as handle:
                    handle.write('#pragma once\n// %s\n%s\n' % (what, header))
                text = '#include "%s.h"\n\n%s\n' % (rel, source)
                with open(os.path.join(root, rel + '.cpp'), 'w', encoding='utf-8') as handle:
                    handle.write(text)
                if reported:
                    expected.append('%s.cpp:%d' % (rel, text.split('\n').index(next(
                        l for l in text.split('\n') if 'catch' in l)) + 1))
            # The same function in a header the source does not include is not its declaration.
            with open(os.path.join(root, 'engine', 'routines', 'Altro.h'), 'w', encoding='utf-8') as handle:
                handle.write('int Aggiorna(int id);\n')
            with open(os.path.join(root, 'engine', 'routines', 'Locale.cpp'), 'w', encoding='utf-8') as handle:
                handle.write('int Aggiorna(int id)\n{\n    try {\n        return Fai(id);\n    } catch (...) {\n'
                             '        return 0;\n    }\n}\n')
            run, found = self.run_check(root)
            self.assertEqual(found, sorted(expected), run.stdout)
            self.assertEqual(run.returncode, 1)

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
                    line = text.split('\n').index(next(l for l in text.split('\n') if ('->' in l or '.' in l) and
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

#!/usr/bin/env python3
"""The catch check on a copy of the source tree: each catch planted in it that swallows an error fails the check with
a line naming the file and the line of the catch; the catches planted that do something about the error, and the
text that only looks like a catch, are not reported, and nothing else is.

Usage: catch_check_test.py --root SOURCE_TREE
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

# (folder, what the catch is, the body of the function planted, whether the check reports it).
CASES = [
    ('engine/data', 'an empty catch of anything',
     'try {\n        Run();\n    } catch (...) {}', True),
    ('screen/forms/registry', 'a typed catch holding only comments',
     'try {\n        Run();\n    } catch (const std::exception&) {\n        // Nothing to do.\n'
     '        /* Really nothing. */\n    }', True),
    ('engine/routines', 'a catch that only declares a local',
     'try {\n        Run();\n    } catch (const std::exception&) {\n        bool ok = false;\n        Use(ok);\n    }',
     True),
    ('screen/dossiers', 'a catch whose break leaves a loop of its own',
     'try {\n        Run();\n    } catch (...) {\n        for (int i = 0; i < 3; ++i)\n            break;\n    }',
     True),
    ('engine/recalc', 'a catch that sets a failure flag',
     'try {\n        Run();\n    } catch (const std::exception&) {\n        ok = false;\n    }', False),
    ('screen/print', 'a catch that leaves a trace',
     'try {\n        Run();\n    } catch (...) {\n        vornbase::TracciaEccezione("Planted");\n    }', False),
    ('screen/controls', 'a catch that tells the user',
     'try {\n        Run();\n    } catch (const std::exception&) {\n'
     '        MostraMessaggio(clsString("Errore"), true, false);\n    }', False),
    ('engine/fiscal', 'a catch that rethrows',
     'try {\n        Run();\n    } catch (...) {\n        Close();\n        throw;\n    }', False),
    ('screen/einvoice', 'a catch that hands on the text of the error',
     'try {\n        Run();\n    } catch (const std::exception& errore) {\n        errori.Add(errore.what());\n'
     '    }', False),
    ('screen/reports/registry', 'a catch that hands on the text of the error converted',
     'try {\n        Run();\n    } catch (const std::exception& errore) {\n'
     '        righe.Add(condavero::TestoEccezione(errore));\n    }', False),
    ('screen/flows', 'a catch that converts the text of another error',
     'try {\n        Run();\n    } catch (const std::exception& errore) {\n'
     '        righe.Add(condavero::TestoEccezione(altro));\n    }', True),
    ('engine/common', 'a catch that leaves the loop round it',
     'while (More()) {\n        try {\n            Run();\n        } catch (...) {\n            break;\n        }\n    }',
     False),
    ('engine/schema', 'a catch written in a string and in a comment',
     'const char* text = "try {} catch (...) {}";\n    // catch (...) {}\n    Use(text);', False),
    ('engine/data/tests', 'an empty catch in a tests folder among the sources',
     'try {\n        Run();\n    } catch (...) {}', False),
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
    """A copy of the source tree in a scratch folder, with catches planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'catch-check.py'), '--root', self.root]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def plant(self, folder, name, body):
        """Adds a function with the body at the end of the folder's first source (a new one in a folder without);
        gives the file and the line of the body's first catch."""
        os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        source = (sorted(entry for entry in os.listdir(os.path.join(self.root, folder)) if entry.endswith('.cpp'))
                  or ['Piantato.cpp'])[0]
        path = os.path.join(self.root, folder, source)
        text = ''
        if os.path.exists(path):
            with open(path, encoding='utf-8') as file:
                text = file.read()
        if not text.endswith('\n'):
            text += '\n'
        start = text.count('\n') + 1  # the line of the function's name
        text += f'\nvoid {name}()\n{{\n    {body}\n}}\n'
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        catch = [number for number, line in enumerate(body.split('\n')) if 'catch' in line]
        return f'{folder}/{source}', start + 3 + (catch[0] if catch else 0)


class PlantedCatches(unittest.TestCase):
    """The catches are planted in one copy, each in a library of its own, and checked at once."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='catch-check-')
        cls.addClassCleanup(scratch.cleanup)
        tree = Tree(scratch.name)
        cls.planted = []
        for index, (folder, what, body, reported) in enumerate(CASES):
            source, line = tree.plant(folder, f'PlantedCatch{index}', body)
            cls.planted.append((what, source, line, reported))
        cls.code, cls.output = tree.check()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_swallowing_catch_is_named_by_file_and_line(self):
        for what, source, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if re.match(re.escape(f'{source}:{line}: ') + r'\S', text)]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    # The copy holds the tree as it stands, whose catches all pass: the catches planted are all the check finds.
    def test_nothing_else_is_reported(self):
        expected = {f'{source}:{line}' for _, source, line, reported in self.planted if reported}
        for text in self.output:
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

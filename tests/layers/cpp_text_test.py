#!/usr/bin/env python3
"""The blankers the source checks read the code through: what each keeps of a table of small sources, and that
a quote left open hides its own line only.

Usage: cpp_text_test.py --root SOURCE_TREE
"""

import argparse
import importlib.util
import os
import sys
import unittest

ARGUMENTS = None

# (what the source is, the source, all blanked, the comments only blanked).
CASES = [
    ('a comment of a line and one of a block over lines', 'a; // b "c"\nd /* e\nf */ g;',
     'a;         \nd     \n     g;', 'a;         \nd     \n     g;'),
    ('a string holding an escaped quote and a comment', 'f("x\\"//y", z);',
     'f(        , z);', 'f("x\\"//y", z);'),
    ('a character literal of a quote', "c = '\"'; d;", 'c =    ; d;', "c = '\"'; d;"),
    ('digit separators', "n = 1'000'000 + x('a');", "n = 1'000'000 + x(   );", "n = 1'000'000 + x('a');"),
    ('a raw string holding quotes, a comment and a new line', 'q = R"x(a "b" // c\n)" d)x"; e;',
     'q =               \n       ; e;', 'q = R"x(a "b" // c\n)" d)x"; e;'),
    ('a name ending in R before a string', 'AR"s"; t;', 'AR   ; t;', 'AR"s"; t;'),
    ('an apostrophe left open ends with its line', "#error 'aperta\ncall(x);\n",
     '#error        \ncall(x);\n', "#error 'aperta\ncall(x);\n"),
    ('a string left open ends with its line', 'x = "aperta\ncall(x);', 'x =        \ncall(x);', 'x = "aperta\ncall(x);'),
    ('a comment left open runs to the end', 'a; /* b\nc;', 'a;     \n  ', 'a;     \n  '),
]


def load(root):
    found = importlib.util.spec_from_file_location('cpp_text', os.path.join(root, 'scripts', 'cpp_text.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class Blankers(unittest.TestCase):
    def test_cases(self):
        text = load(ARGUMENTS.root)
        for what, source, blanked, comments in CASES:
            with self.subTest(what):
                self.assertEqual(text.blank(source), blanked)
                self.assertEqual(text.blank_comments(source), comments)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

#!/usr/bin/env python3
"""The flow check on a small tree: each two-digit year and each IBAN check planted in a flow writer without its
companion fails the check with a line naming the file and the line; with the companion in the same file, or only in a
comment or a string, or outside the flow writers, nothing is reported.

Usage: flow_check_test.py --root SOURCE_TREE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (file, its text, the calls the check reports as "name:line").
CASES = [
    ('screen/flows/Data.cpp', 'void F()\n{\n    t = data.FormatDateDDMMYY();\n}\n', ['FormatDateDDMMYY:3']),
    ('engine/fiscal/Data.cpp', 'void F()\n{\n    t = condavero::TestoDataDdmmyy(giorno);\n}\n', ['TestoDataDdmmyy:3']),
    ('engine/VornBase/cbi/Iban.cpp', 'bool F()\n{\n    return vornbase::IbanValido(iban);\n}\n', ['IbanValido:3']),
    ('screen/flows/DataControllata.cpp',
     'void F()\n{\n    if (cbi::ShortDateReadsBack(data))\n        t = data.FormatDateDDMMYY();\n}\n', []),
    ('screen/flows/IbanItaliano.cpp',
     'bool F()\n{\n    return vornbase::IbanValido(iban) && vornbase::IbanNonItaliano(iban).empty();\n}\n', []),
    ('screen/flows/SoloCommento.cpp',
     'bool F()\n{\n    // IbanNonItaliano(iban)\n    const char* t = "ShortDateReadsBack(x)";\n'
     '    return IbanValido(iban) && data.FormatDateDDMMYY().IsEmpty();\n}\n', ['FormatDateDDMMYY:5', 'IbanValido:5']),
    ('screen/flows/Testo.cpp', 'void F()\n{\n    // FormatDateDDMMYY() and IbanValido(x)\n    t = "IbanValido(";\n}\n',
     []),
    ('screen/forms/Altro.cpp', 'void F()\n{\n    t = data.FormatDateDDMMYY() + IbanValido(x);\n}\n', []),
]


class PlantedFlowWriters(unittest.TestCase):

    def test_each_writer_without_its_check_is_named(self):
        with tempfile.TemporaryDirectory(prefix='flow-check-') as scratch:
            root = os.path.join(scratch, 'tree')
            shutil.copytree(os.path.join(ARGUMENTS.root, 'scripts'), os.path.join(root, 'scripts'))
            for rel, text, _ in CASES:
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), 'w', encoding='utf-8') as file:
                    file.write(text)
            result = subprocess.run([sys.executable, os.path.join(root, 'scripts', 'flow-check.py'), '--root', root],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            found = sorted(line.split(': ')[0] + ':' + line.split(': ')[1].split(' ')[0]
                           for line in result.stdout.splitlines())
            expected = sorted(f'{rel}:{call.split(":")[1]}:{call.split(":")[0]}'
                              for rel, _, calls in CASES for call in calls)
            self.assertEqual(found, expected)
            self.assertIn('5 flow writings unchecked', result.stderr)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

#!/usr/bin/env python3
"""Checks that the readers of outside text never turn text into a number by its prefix.

A reader of files, imports and documents (READERS) takes the whole text or refuses it, through vornbase::LeggiImporto,
LeggiNumero, LeggiData and LeggiIntero. Read with comments and strings blanked out, a reader fails the check where it
calls a C reading that stops at the first character it does not know (atoi, strtod, sscanf...), a std::sto* reading,
the base library's text readings that give a default for what they cannot read (clsString::ToDouble, ToInt, ToInt64
with their default), or a Qt reading without its ok flag (toInt(), toDouble()...).

Usage: reader-number-check.py [--root FOLDER]
"""

import argparse
import importlib.util
import os
import re
import sys

# The readers of outside text: folders (ending in '/') or files.
READERS = (
    'engine/VornBase/LetturaTesto.cpp',
    'engine/VornBase/fatturapa/',
    'engine/VornBase/cbi/clsMAVRead.cpp',
    'screen/einvoice/Acquisizione.cpp',
    'screen/flows/EsitiMAVFile.cpp',
    'screen/flows/EstrattiLettura.cpp',
    'screen/flows/EstrattiRighe.cpp',
    'screen/forms/registry/WizardImporta.cpp',
    'screen/forms/registry/WizardIncolla.cpp',
)
FORBIDDEN = (
    re.compile(r'(?<![\w.>])(?:std\s*::\s*)?(atoi|atol|atoll|atof|strtod|strtof|strtold|strtol|strtoll|strtoul|'
               r'strtoull|sscanf)\s*\('),
    re.compile(r'\bstd\s*::\s*(stoi|stol|stoll|stoul|stoull|stof|stod|stold)\s*\('),
    # The base library's text readings take a default; an amount or a database value without one is no text reading.
    re.compile(r'[.>]\s*(ToDouble|ToInt|ToInt64)\s*\(\s*[^)\s]'),
    re.compile(r'[.>]\s*(toInt|toUInt|toLong|toLongLong|toULongLong|toFloat|toDouble|toShort)\s*\(\s*\)'),
)


def load_catch_check():
    here = os.path.dirname(os.path.abspath(__file__))
    found = importlib.util.spec_from_file_location('catch_check', os.path.join(here, 'catch-check.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


CATCH_CHECK = load_catch_check()


def check_file(root, rel):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as file:
        code = CATCH_CHECK.blank(file.read())
    problems = []
    for pattern in FORBIDDEN:
        for match in pattern.finditer(code):
            line = code.count('\n', 0, match.start()) + 1
            problems.append((line, f'{rel}:{line}: {match.group(1)} reads a number from the start of a text: a '
                                   'reader takes the whole text or refuses it (vornbase::LeggiImporto, LeggiNumero, '
                                   'LeggiData, LeggiIntero)'))
    return [text for _, text in sorted(problems)]


def sources(root):
    for reader in READERS:
        path = os.path.join(root, reader)
        if not reader.endswith('/'):
            if os.path.isfile(path):
                yield reader
            continue
        for dirpath, dirnames, filenames in os.walk(path):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(('.cpp', '.h')):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')


def check(root):
    problems = []
    for rel in sources(root):
        problems.extend(check_file(root, rel))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Checks that readers of outside text read numbers whole.')
    parser.add_argument('--root', default=os.path.dirname(here), help='the source tree')
    arguments = parser.parse_args()
    missing = [reader for reader in READERS if not os.path.exists(os.path.join(arguments.root, reader))]
    for reader in missing:
        print(f'{reader}: a reader the check names is not in the tree')
    problems = check(arguments.root)
    for problem in problems:
        print(problem)
    if problems or missing:
        sys.stdout.flush()
        print(f'{len(problems)} numbers read by their prefix', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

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


# --- Amounts of money read from text -------------------------------------------------------------------------
# Every amount a user types or a file brings is read by the one reader (vornbase::LeggiImporto and the readings
# built on it: db::formats::ParseCurrency, condavero::LeggiImportoTesto). Anywhere in the program the check fails
# where an amount is read another way: Currency::FromText (the database's own texts and the formula engine's
# results excepted), ParseFloat outside the fields (which read a real column shown with decimals as an amount,
# through MaskPlaces, before any ParseFloat), or a C, std or Qt reading of a number on a line that names an amount.
AMOUNT_FOLDERS = ('engine/', 'screen/')
# The formula engine and the base library read their own language's values.
AMOUNT_EXEMPT = ('engine/VornFerrolo/', 'engine/VornBase/')
FROMTEXT_ALLOWED = (
    'engine/platform/db/',      # the texts a database gives back
    'engine/recalc/Derivati.cpp',  # a formula's result
    'engine/data/clsMacros.cpp',   # a formula's result
)
PARSEFLOAT_ALLOWED = (
    'engine/platform/db/ItalianFormats.cpp',
    'engine/platform/db/ItalianFormats.h',
    'engine/platform/db/TField.cpp',      # after MaskPlaces, checked below
    'screen/platform/vcl/DBCtrls.cpp',    # compares what a box shows with its field; stores nothing
)
AMOUNT_FIELD = 'engine/platform/db/TField.cpp'
FROMTEXT = re.compile(r'\bCurrency\s*::\s*(FromText)\s*\(')
PARSEFLOAT = re.compile(r'(?<![\w])(ParseFloat)\s*\(')
NUMBER_READING = re.compile(r'(?<![\w.>])(?:std\s*::\s*)?(atof|strtod|strtof|strtold|stod|stof|stold)\s*\(|'
                            r'[.>]\s*(toDouble|toFloat)\s*\(|[.>]\s*(ToDouble)\s*\(\s*[^)\s]')
MONEY_WORD = re.compile(r'importo|saldo|bollo|prezzo|totale|\brata|euro|valuta|amount|pagato|incasso|\bdare\b|'
                        r'\bavere\b|money', re.IGNORECASE)


def amount_sources(root):
    for folder in AMOUNT_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(('.cpp', '.h')):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')
                    if not rel.startswith(AMOUNT_EXEMPT):
                        yield rel


def check_amount_file(root, rel):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as file:
        code = CATCH_CHECK.blank(file.read())
    problems = []

    def report(match, why):
        line = code.count('\n', 0, match.start()) + 1
        name = next(group for group in match.groups() if group)
        problems.append((line, f'{rel}:{line}: {name} {why}: an amount is read by the one reader '
                               '(vornbase::LeggiImporto, db::formats::ParseCurrency, condavero::LeggiImportoTesto)'))

    if not rel.startswith(FROMTEXT_ALLOWED):
        for match in FROMTEXT.finditer(code):
            report(match, 'reads an amount with rules of its own')
    if rel not in PARSEFLOAT_ALLOWED:
        for match in PARSEFLOAT.finditer(code):
            report(match, 'reads an amount with any decimals')
    lines = code.split('\n')
    for match in NUMBER_READING.finditer(code):
        if MONEY_WORD.search(lines[code.count('\n', 0, match.start())]):
            report(match, 'reads an amount by its own rules')
    if rel == AMOUNT_FIELD:
        guard = code.find('MaskPlaces(DisplayFormat)')
        for match in PARSEFLOAT.finditer(code):
            if guard < 0 or guard > match.start():
                report(match, 'reads a real column without asking first whether it holds an amount (MaskPlaces)')
    return [text for _, text in sorted(problems)]


def check_amounts(root):
    problems = []
    for rel in amount_sources(root):
        problems.extend(check_amount_file(root, rel))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Checks that readers of outside text read numbers whole.')
    parser.add_argument('--root', default=os.path.dirname(here), help='the source tree')
    arguments = parser.parse_args()
    missing = [reader for reader in READERS if not os.path.exists(os.path.join(arguments.root, reader))]
    for reader in missing:
        print(f'{reader}: a reader the check names is not in the tree')
    problems = check(arguments.root) + check_amounts(arguments.root)
    for problem in problems:
        print(problem)
    if problems or missing:
        sys.stdout.flush()
        print(f'{len(problems)} numbers read by their prefix', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the readers of outside text never turn text into a number by its prefix.

A reader of files, imports and documents (READERS) takes the whole text or refuses it, through vornbase::LeggiImporto,
LeggiNumero, LeggiData and LeggiIntero. Read with comments and strings blanked out, a reader fails the check where it
calls a C reading that stops at the first character it does not know (atoi, strtod, sscanf...), a std::sto* reading,
the base library's text readings that give a default for what they cannot read (clsString::ToDouble, ToInt, ToInt64
with their default), or a Qt reading without its ok flag (toInt(), toDouble()...).

Dates: anywhere in the tree a date is read from text only by the one reader (vornbase::LeggiData, LeggiDataOra). The
date doors (DATE_DOORS: the dialogs' and the automatic date readers, the engine's text conversions) must reach it and
read no digits themselves; no file reads a date with QDate/QDateTime::fromString, strptime, std::get_time, a sscanf of
a date's format, or builds a date's year, month or day from a text's digits (std::stoi, atoi, substr...).

Usage: reader-number-check.py [--root FOLDER]
"""

import functools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

# The readers of outside text: folders (ending in '/') or files.
READERS = (
    'engine/VornBase/LetturaTesto.cpp',
    'engine/VornBase/fatturapa/',
    'engine/VornBase/cbi/clsMAVRead.cpp',
    'engine/platform/xlsx/Xlsx.cpp',
    'engine/VornFerrolo/archive/FerroloKeys.cpp',
    'screen/einvoice/Acquisizione.cpp',
    'screen/einvoice/Importazione.cpp',
    'screen/einvoice/Servizio.cpp',
    'screen/flows/EsitiMAVFile.cpp',
    'screen/flows/EstrattiLettura.cpp',
    'screen/flows/EstrattiRighe.cpp',
    'screen/forms/registry/WizardImporta.cpp',
    'screen/forms/registry/WizardIncolla.cpp',
    # The engine server's settings and the address a client is given.
    'screen/VornFerrolo/remote/FerrPalvero.cpp',
    'screen/VornFerrolo/remote/FerroloClient.cpp',
    # Stored passwords, the server's own keys and ledger.
    'engine/state/Operatori.cpp',
    'screen/VornFerrolo/remote/FerroloServer.cpp',
    # Values the program wrote itself and reads back: settings, options, widths, markup, module texts.
    'engine/common/clsVCLApplication.cpp',
    'engine/VornBase/clsStringModuleText.cpp',
    'engine/vorncall/Voice.cpp',
    'screen/common/forms/Mdi.cpp',
    'screen/forms/accounting/Movimenti.cpp',
    'screen/VornFerrolo/components/controls/FerrTablesTree.cpp',
    'screen/app/shell/FinestraPrincipale.cpp',
    'screen/app/shell/Notizie.cpp',
    'engine/state/Condominio.cpp',
    'engine/state/DataModuli.cpp',
    'engine/state/Gestione.cpp',
    'engine/VornFerrolo/archive/clsArchivioFiles.cpp',
    'engine/VornFerrolo/archive/clsArchivioMaintenance.cpp',
    # Entries of the program's own lists, a module's break keys, a service's answers.
    'engine/schema/TipiIntervento.cpp',
    'screen/forms/registry/Tipi.cpp',
    'screen/print/preview/StampaBase.cpp',
    'screen/dossiers/InvioFascicolo.cpp',
    'engine/rules/RegoleCondavero.cpp',
)
FORBIDDEN = (
    re.compile(r'(?<![\w.>])(?:std\s*::\s*)?(atoi|atol|atoll|atof|strtod|strtof|strtold|strtol|strtoll|strtoul|'
               r'strtoull|sscanf)\s*\('),
    re.compile(r'\bstd\s*::\s*(stoi|stol|stoll|stoul|stoull|stof|stod|stold)\s*\('),
    # The base library's text readings take a default; an amount or a database value without one is no text reading.
    re.compile(r'[.>]\s*(ToDouble|ToInt|ToInt64)\s*\(\s*[^)\s]'),
    re.compile(r'[.>]\s*(toInt|toUInt|toLong|toLongLong|toULongLong|toFloat|toDouble|toShort)\s*\(\s*\)'),
)


CPP_TEXT = check_kit.load('cpp_text.py')
CATCH_CHECK = check_kit.load('catch-check.py')


@functools.lru_cache(maxsize=None)
def source_text(path):
    """A file's text, its code with comments and strings blanked, and with comments only blanked; read once."""
    text = check_kit.read(path)
    return text, CPP_TEXT.blank(text)


@functools.lru_cache(maxsize=None)
def kept_text(path):
    return CPP_TEXT.blank_comments(source_text(path)[0])


def check_file(root, rel):
    code = source_text(os.path.join(root, rel))[1]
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
        yield from check_kit.sources(root, (reader,), ('.cpp', '.h'))


# --- Dates read from text -------------------------------------------------------------------------------------------

# The one reader of dates; it alone takes a date apart by hand.
DATE_READER = 'engine/VornBase/LetturaTesto.cpp'
# The folders searched for readings of dates.
DATE_TREE = ('engine/', 'screen/', 'programs/')
# The date doors: functions (by file) that read a date from text; each must reach the one reader.
DATE_DOORS = {
    'engine/common/UtilDate.cpp': ('LeggiDataAuto', 'DataVariabile', 'TestoInDataAuto', 'TestoInDataItaliana',
                                   'TestoInDataIso', 'TestoInDataCompatta'),
    'engine/common/Domande.cpp': ('LeggiDataTesto',),
    'engine/VornBase/clsDateTime.cpp': ('clsDateTime::InitFromText', 'clsDateTime::Parse',
                                        'clsDateTime::ParseMonthName'),
}
# The one reader's entries.
DATE_ENTRIES = ('LeggiData', 'LeggiDataOra')
# Readings of dates by other rules, anywhere (on the code with comments and strings blanked).
DATE_FORBIDDEN = (
    (re.compile(r'\b(?:QDate|QDateTime)\s*::\s*(fromString)\s*\('), 'QDate::fromString'),
    (re.compile(r'(?<![\w.>])(?:std\s*::\s*)?(strptime|get_time)\s*\('), None),
    # A year, month or day taken from a text's digits.
    (re.compile(r'\.\s*(?:Year|Month|Day|anno|mese|giorno)\s*=\s*[^;]*?\b(stoi|stol|stoll|atoi|atol|atoll|strtol|'
                r'LeadingInt|ToInt|toInt|substr|Mid)\s*\('), None),
    (re.compile(r'\b(?:EncodeDateTime|InitFromParts|SetParts|Encode)\s*\([^;]*?\b(stoi|stol|stoll|atoi|atol|atoll|'
                r'strtol|LeadingInt|substr)\s*\('), None),
)
# A sscanf of a date's format (on the code with comments blanked, strings kept).
DATE_SSCANF = re.compile(r'\b(sscanf)\s*\([^;]*"[^"\n]*%\d*d\s*[/.\-]\s*%\d*d')
# Digits read by hand inside a door.
DATE_BY_HAND = (
    re.compile(r"-\s*'(0)'"),
    re.compile(r'\b(Tokens|NextPiece|LeadingInt|Number)\s*[({]'),
)

def function_bodies(code):
    """(name as written, start offset, body) of each function defined in the code."""
    bodies = []
    done = 0
    for match in re.finditer(r'(?m)^[^\n;{}()#]*?\b((?:\w+::)*\w+)\s*\(', code):
        if match.start() < done or match.group(1) in ('if', 'for', 'while', 'switch', 'catch', 'return'):
            continue
        opening = match.end() - 1
        after = CATCH_CHECK.closing(code, opening, '(', ')')
        if after is None:
            continue
        rest = re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?(?::[^{;]*)?\{', code[after:])
        if rest is None:
            continue
        start = after + rest.end() - 1
        end = CATCH_CHECK.closing(code, start, '{', '}')
        if end is not None:
            bodies.append((match.group(1), match.start(1), code[start:end]))
            done = end
    return bodies


def calls(body, names):
    return any(re.search(r'(?<![\w])' + re.escape(name) + r'\s*\(', body) for name in names)


def check_date_doors(root, rel, doors, elsewhere):
    text, code = source_text(os.path.join(root, rel))
    kept = kept_text(os.path.join(root, rel))
    bodies = function_bodies(code)
    # The one reader, the doors of the other files, and the functions of this file that reach one of them.
    reaching = set(DATE_ENTRIES) | elsewhere
    while True:
        more = {name.split('::')[-1] for name, _, body in bodies if calls(body, reaching)} - reaching
        if not more:
            break
        reaching |= more
    problems = []
    for door in doors:
        found = [(start, body) for name, start, body in bodies if name == door or name.endswith('::' + door)]
        if not found:
            problems.append((0, f'{rel}:0: {door}: a date door the check names is not in the file'))
        for start, body in found:
            line = code.count('\n', 0, start) + 1
            if not calls(body, reaching):
                problems.append((line, f'{rel}:{line}: {door} reads a date without the one reader: a date read from '
                                       'text goes through vornbase::LeggiData or LeggiDataOra'))
            offset = code.find(body, start)
            for pattern in DATE_BY_HAND:
                for match in pattern.finditer(kept[offset:offset + len(body)]):
                    at = code.count('\n', 0, offset + match.start()) + 1
                    problems.append((at, f'{rel}:{at}: {door} reads the digits of a date by hand '
                                         f'({match.group(1)}): the one reader takes the date apart'))
    return problems


def check_date_file(root, rel, reader):
    text, code = source_text(os.path.join(root, rel))
    problems = []
    for pattern, name in DATE_FORBIDDEN:
        for match in pattern.finditer(code):
            line = code.count('\n', 0, match.start()) + 1
            problems.append((line, f'{rel}:{line}: {name or match.group(1)} reads a date by its own rules: a date '
                                   'read from text goes through vornbase::LeggiData or LeggiDataOra'))
    # In a reader of outside text every sscanf is already refused.
    for match in () if reader else DATE_SSCANF.finditer(kept_text(os.path.join(root, rel))):
        line = code.count('\n', 0, match.start()) + 1
        problems.append((line, f'{rel}:{line}: sscanf reads a date by its own rules: a date read from text goes '
                               'through vornbase::LeggiData or LeggiDataOra'))
    return problems


def date_sources(root):
    return (rel for rel in check_kit.sources(root, DATE_TREE, ('.cpp', '.h')) if rel != DATE_READER)


def check_dates(root):
    problems = []
    readers = set(sources(root))
    for rel in date_sources(root):
        found = check_date_file(root, rel, rel in readers)
        if rel in DATE_DOORS:
            elsewhere = {door.split('::')[-1] for other, doors in DATE_DOORS.items() if other != rel for door in doors}
            found += check_date_doors(root, rel, DATE_DOORS[rel], elsewhere)
        problems.extend(text for _, text in sorted(found))
    for rel in DATE_DOORS:
        if not os.path.isfile(os.path.join(root, rel)):
            problems.append(f'{rel}: a file of date doors the check names is not in the tree')
    return problems


# --- Settings and typed boxes read by their prefix ------------------------------------------------------------
# Anywhere in the program a setting (ReadSetting, GetOption) or the text of an input box is read whole: the check
# fails where a prefix reading or a Qt reading without its flag takes it, in the statement that reads it or through
# the variable that statement fills.
SETTING_TREE = ('engine/', 'screen/', 'programs/')
SETTING_EXEMPT = ('engine/VornBase/clsString',)
SETTING = re.compile(r'(?<![\w])(ReadSetting|GetOption|InputBox)\s*\(')
SETTING_VARIABLE = re.compile(r'(\w+)\s*(?:=|\{)\s*[^;=]*?(?<![\w])(?:ReadSetting|GetOption|InputBox)\s*\(')


def statement_at(code, offset):
    start = max(code.rfind(';', 0, offset), code.rfind('{', 0, offset), code.rfind('}', 0, offset)) + 1
    end = code.find(';', offset)
    return start, len(code) if end < 0 else end


def check_setting_file(root, rel):
    code = source_text(os.path.join(root, rel))[1]
    if not SETTING.search(code):
        return []
    found = {}

    def report(offset, name):
        line = code.count('\n', 0, offset) + 1
        found[line] = (f'{rel}:{line}: {name} reads a setting or a typed box by its own rules (a prefix, or 0 for a '
                       'text that is none): it is read whole (vornbase::InteroOPredefinito, LeggiIntero), a setting '
                       'keeping its default with a trace, a typed box telling its value')

    for name, start, body in function_bodies(code):
        offset = code.find(body, start)
        for match in SETTING.finditer(body):
            first, last = statement_at(body, match.start())
            for pattern in FORBIDDEN:
                for reading in pattern.finditer(body, first, last):
                    report(offset + reading.start(), reading.group(1))
        for match in SETTING_VARIABLE.finditer(body):
            variable = re.escape(match.group(1))
            rest = body[match.end():]
            uses = (r'(?<![\w.>])' + variable + r'\s*(?:\.\s*(?:Trim|trimmed|ToStdString|toStdString|c_str)'
                    r'\s*\(\s*\)\s*)*')
            for reading in re.finditer(uses + r'[.>]\s*(ToDouble|ToInt|ToInt64)\s*\(\s*[^)\s]|' + uses +
                                       r'[.>]\s*(toInt|toDouble|toLongLong)\s*\(\s*\)|'
                                       r'(?<![\w.>])(?:std\s*::\s*)?(atoi|atol|atoll|atof|strtod|strtol|strtoll|stoi|'
                                       r'stol|stoll|stod)\s*\(\s*' + variable + r'\b', rest):
                report(offset + match.end() + reading.start(), next(group for group in reading.groups() if group))
    return [found[line] for line in sorted(found)]


def setting_sources(root):
    return (rel for rel in check_kit.sources(root, SETTING_TREE, ('.cpp', '.h')) if not rel.startswith(SETTING_EXEMPT))


def check(root):
    problems = []
    readers = set(sources(root))
    for rel in sources(root):
        problems.extend(check_file(root, rel))
    # A reader's prefix readings are named above already.
    for rel in setting_sources(root):
        if rel not in readers:
            problems.extend(check_setting_file(root, rel))
    problems.extend(check_dates(root))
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
    return (rel for rel in check_kit.sources(root, AMOUNT_FOLDERS, ('.cpp', '.h')) if not rel.startswith(AMOUNT_EXEMPT))


def check_amount_file(root, rel):
    code = source_text(os.path.join(root, rel))[1]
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


# --- Doors that read what a user types or pastes -----------------------------------------------------------------
# The kinds of reading by a door's own rules found anywhere in the program (the formula engine and the base library
# aside): a number read by a C or std reading (a bad cell becomes 0); a regular expression that takes a text's
# beginning and hands it to a reader (a prefix read); a catch round a reading of a date or an amount that neither
# traces, rethrows, returns nor tells the user; an input mask on a date, which cuts what is typed past it; a grid
# that writes each key to the database and, when the text is refused, leaves what the keys stored on the way; a date
# whose reading fails empties the field or the date, so that a wrong text is lost without a word; a date read only
# when it is one, with nothing said when it is not.
REAL_READING = re.compile(r'(?<![\w.>])(?:std\s*::\s*)?(atof|strtod|strtof|strtold|stod|stof|stold)\s*\(')
# Texts of the program's own, never typed: a formula's result, a database's value.
REAL_ALLOWED = (
    'engine/routines/FormulaTabella.cpp',  # a formula's result
    'engine/routines/CodiciMovCU.cpp',     # a database's value
    'engine/recalc/TabelleCalcolate.cpp',  # a formula's result
)
READER_CALL = re.compile(r'(?<![\w])(LeggiImporto\w*|LeggiNumero|LeggiIntero|LeggiData\w*|ParseCurrency|ParseFloat|'
                         r'TestoInData\w*|InitFromText|DataVariabile|ImportoDaTesto)\s*\(')
PREFIX_PATTERN = re.compile(r'\b(QRegularExpression|std\s*::\s*regex)\b[^;"]*"(\^(?:[^"\\]|\\.)*)"')
TRY = re.compile(r'\btry\s*\{')
TOLD = re.compile(r'\b(throw|return)\b|\b(' + '|'.join(CATCH_CHECK.MESSAGE_ROUTINES + CATCH_CHECK.TRACE_ROUTINES) +
                  r')\s*\(')
DATE_MASK = re.compile(r'\b(setInputMask)\s*\(\s*(?:QStringLiteral\s*\()?\s*"[^"]*[90#][/.\-][^"]*"')
PER_KEY = re.compile(r'SetEditText$')
DATE_READING = re.compile(r'(?<![\w])(ParseDate\w*|LeggiData\w*|TestoInData\w*)\s*\(')
# What the failure of that reading does, up to the statement's end: the field cleared or the date emptied.
EMPTIED = r'\s*\{?\s*(?:[\w.]+(?:->|\.))*(?:Clear\s*\(\s*\)|\w+\s*=\s*(?:db\s*::\s*)?TDateTime\s*\{\s*\})\s*;'
FAILED_EMPTIES = re.compile(r'^[^;{}]*\)' + EMPTIED)
ELSE_EMPTIES = re.compile(r'^[^;{}]*\)[^;{}]*;\s*\}?\s*else' + EMPTIED)
DB_WRITE = re.compile(r'(?<![\w])(DbExecute|DbExecuteStr)\s*\(')
# A date reading that is the whole condition of an if without else: a text that is no date passes without a word.
IF_DATE = re.compile(r'\bif\s*\(\s*(?:(?:const\s+)?[\w:<>]+\s+\w+\s*=\s*)?(?:\w+\s*::\s*)*'
                     r'(ParseDate\w*|LeggiData\w*|TestoInData\w*)\s*\(')
# Functions where a text that is no date rightly does nothing: an arrow key steps only a date.
IF_DATE_ALLOWED = {
    ('screen/common/forms/Chiedi.cpp', 'TfrmChiediDalAl::Freccia'),
}
# The grids that write each key, with the statement that puts back what the cell stored when its text is refused.
PER_KEY_RESTORES = {
    'screen/forms/registry/WizardGriglie.cpp': 'ripristino_',
}


def reached(bodies, start):
    """The bodies of the functions of a file reached from those named in `start`, themselves included."""
    defined = {name.split('::')[-1] for name, _, _ in bodies}
    names = set(start)
    while True:
        called = {call for name, _, body in bodies if name.split('::')[-1] in names
                  for call in re.findall(r'(?<![\w])(\w+)\s*\(', body)}
        more = (called & defined) - names
        if not more:
            return [body for name, _, body in bodies if name.split('::')[-1] in names]
        names |= more


def check_door_file(root, rel, reader):
    text, code = source_text(os.path.join(root, rel))
    kept = kept_text(os.path.join(root, rel))
    problems = []

    def report(offset, name, why):
        line = code.count('\n', 0, offset) + 1
        problems.append((line, f'{rel}:{line}: {name} {why}: a typed or pasted value is read whole by the one reader '
                               '(vornbase::LeggiImporto, LeggiNumero, LeggiData) and refused with its value'))

    lines = code.split('\n')
    # In a reader of outside text every C and std reading is already refused.
    if not reader and rel not in REAL_ALLOWED:
        for match in REAL_READING.finditer(code):
            if not MONEY_WORD.search(lines[code.count('\n', 0, match.start())]):
                report(match.start(), match.group(1), 'reads a number from the start of a text')
    for match in DATE_MASK.finditer(kept):
        report(match.start(), match.group(1), 'cuts a date typed past its mask')
    for match in DATE_READING.finditer(code):
        close = CATCH_CHECK.closing(code, match.end() - 1, '(', ')')
        if close is None:
            continue
        rest = code[close:close + 400]
        negated = re.search(r'!\s*(?:[\w]+\s*::\s*)*$', code[max(0, match.start() - 40):match.start()])
        if (FAILED_EMPTIES.match(rest) if negated else ELSE_EMPTIES.match(rest)):
            report(match.start(), match.group(1), 'empties the field or the date when the text is no date')
    for match in IF_DATE.finditer(code):
        condition = CATCH_CHECK.closing(code, code.index('(', match.start()), '(', ')')
        reading = CATCH_CHECK.closing(code, match.end() - 1, '(', ')')
        if condition is None or reading is None or code[reading:condition - 1].strip():
            continue
        block = re.match(r'\s*\{', code[condition:])
        if block:
            end = CATCH_CHECK.closing(code, condition + block.end() - 1, '{', '}')
            if end is None:
                continue
            body, after = code[condition:end], code[end:]
        else:
            semicolon = code.find(';', condition)
            body, after = code[condition:semicolon], code[semicolon + 1:]
        if re.match(r'\s*else\b', after) or re.search(r'\b(return|throw|break|continue)\b', body):
            continue
        if any((rel, name) in IF_DATE_ALLOWED for name, start, whole in function_bodies(code)
               if start <= match.start() < code.find(whole, start) + len(whole)):
            continue
        report(match.start(), match.group(1), 'passes over a text that is no date without a word')
    if not READER_CALL.search(code):
        return problems
    per_key = rel.startswith('screen/') and 'SetEditText' in code
    bodies = function_bodies(code) if per_key or PREFIX_PATTERN.search(kept) else []
    for name, start, body in bodies:
        offset = code.find(body, start)
        if not READER_CALL.search(body):
            continue
        for match in PREFIX_PATTERN.finditer(kept[offset:offset + len(body)]):
            pattern = match.group(2)
            if not pattern.endswith('$') or pattern.endswith('\\$'):
                report(offset + match.start(), match.group(1), 'hands the beginning of a text to a reader')
    for match in TRY.finditer(code):
        opening = match.end() - 1
        end = CATCH_CHECK.closing(code, opening, '{', '}')
        if end is None or not READER_CALL.search(code[opening:end]):
            continue
        while True:
            clause = re.match(r'\s*catch\s*\(', code[end:])
            if clause is None:
                break
            after = CATCH_CHECK.closing(code, end + clause.end() - 1, '(', ')')
            brace = re.match(r'\s*\{', code[after:]) if after is not None else None
            if brace is None:
                break
            start = after + brace.end() - 1
            close = CATCH_CHECK.closing(code, start, '{', '}')
            if close is None:
                break
            if not TOLD.search(code[start:close]):
                report(end + clause.start(), 'catch', 'swallows a refused reading of a date or an amount without a '
                                                      'trace (vornbase::TracciaEccezione) or a word to the user')
            end = close
    if per_key:
        for name, start, _ in bodies:
            if not PER_KEY.search(name):
                continue
            seen = reached(bodies, [name.split('::')[-1]])
            if not any(READER_CALL.search(body) for body in seen) or not any(DB_WRITE.search(body) for body in seen):
                continue
            restore = PER_KEY_RESTORES.get(rel)
            if restore is None or not re.search(r'\b(DbExecute\w*)\s*\(\s*' + re.escape(restore) + r'\s*\)', code):
                report(start, name, 'writes each key of a text and keeps what a refused text stored on the way')
    return problems


def check_doors(root):
    problems = []
    readers = set(sources(root))
    for rel in amount_sources(root):
        problems.extend(text for _, text in sorted(check_door_file(root, rel, rel in readers)))
    return problems


def main():
    root = check_kit.parser('Checks that readers of outside text read numbers whole.').parse_args().root
    missing = [f'{reader}: a reader the check names is not in the tree'
               for reader in READERS if not os.path.exists(os.path.join(root, reader))]
    problems = check(root) + check_amounts(root) + check_doors(root)
    return check_kit.report(missing + problems, f'{len(problems)} numbers or dates read by their own rules')


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""The reader check on a copy of the readers: each prefix reading planted in a reader fails the check with a line
naming the file and the line; the whole readings planted, the readings of values that are no text, and the text that
only looks like a prefix reading are not reported, and nothing else is.

Usage: reader_number_check_test.py --root SOURCE_TREE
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

# (what the line is, the line planted, whether the check reports it).
CASES = [
    ('atoi of a field', 'const int n = std::atoi(campo.c_str());', True),
    ('strtod of a cell', 'const double d = strtod(testo.c_str(), nullptr);', True),
    ('sscanf of a date', 'sscanf(testo.c_str(), "%d/%d/%d", &g, &m, &a);', True),
    ('std::stod of an amount', 'const double d = std::stod(testo);', True),
    ('std::stoi of a number', 'const int n = std::stoi(testo);', True),
    ('clsString::ToDouble with its default', 'const double d = testo.ToDouble(0, true);', True),
    ('clsString::ToInt64 with its default', 'const auto n = nodo->GetValue().ToInt64(0);', True),
    ('Qt toInt without its flag', 'const int n = testo.toInt();', True),
    ('Qt toDouble without its flag', 'const double d = testo . toDouble( );', True),
    ('the whole reading', 'const auto n = vornbase::LeggiImporto(testo, 2);', False),
    ('Qt toInt with its flag', 'const int n = testo.toInt(&ok);', False),
    ('an amount as a double', 'const double d = importo.ToDouble();', False),
    ('a database value', 'const auto n = righe.Cells[0].ToInt64();', False),
    ('a name that only ends like one', 'const int n = Miaatoi(x) + mystrtod(y);', False),
    ('a prefix reading in a comment and a string', 'const char* t = "atoi(x)"; // std::stod(testo)', False),
]
READER = 'screen/forms/registry/WizardImporta.cpp'
# Readers of what the program wrote itself: a prefix reading planted in each is named as in any reader.
OWN_VALUES = [
    ('engine/state/Operatori.cpp', 'const int iterazioni = std::atoi(resto.substr(0, a).c_str());'),
    ('screen/common/forms/Mdi.cpp', 'widths.push_back(std::atoi(stored.substr(start, end - start).c_str()));'),
    ('engine/common/clsVCLApplication.cpp', 'MouseWheel = ReadSetting("MouseWheel", none).ToInt64(0) != 0;'),
    ('engine/state/Condominio.cpp',
     'const int id = std::atoi(Gestione.ReadSetting(clsString("Condominio"), clsString()).ToStdString().c_str());'),
    ('screen/print/preview/StampaBase.cpp', 'rottura.Altezza = static_cast<int>(Testo(voci[3]).ToInt64(0));'),
    ('engine/schema/TipiIntervento.cpp', 'tipo.SottoTipoInt = std::atoi(nome.c_str() + open + 1);'),
    ('screen/dossiers/InvioFascicolo.cpp', 'const int numero = std::atoi(parametro.substr(inizio).c_str());'),
]
# Settings and typed boxes read anywhere, planted in a file that is no reader: (what the lines are, the lines,
# whether reported).
SETTING_CASES = [
    ('a setting read by its prefix', 'const int n = app->ReadSetting(clsString("Client"), clsString()).ToInt64(0);',
     True),
    ('an option read by atoi', 'const int n = std::atoi(GetOption(clsString("X")).ToStdString().c_str());', True),
    ('a setting read through its variable',
     'const clsString testo = app->ReadSetting(clsString("K"), clsString());\n    return testo.Trim().ToInt64(0);',
     True),
    ('a typed box read without its flag', 'return vcl::InputBox(titolo, domanda, testo).trimmed().toInt();', True),
    ('a typed box read through its variable',
     'const QString risposta = vcl::InputBox(titolo, domanda, testo);\n    return risposta.trimmed().toInt();', True),
    ('a typed box read whole',
     'const std::string r = FromQt(vcl::InputBox(titolo, domanda, testo));\n    return LeggiIntero(r, 0, 9);', False),
    ('a setting read whole',
     'const auto n = vornbase::InteroOPredefinito(ReadSetting(nome, none).ToStdString(), 0, 9, 0, "Prova");',
     False),
    ('a setting kept as text', 'const clsString testo = ReadSetting(nome, none);\n    return testo.IsEmpty();',
     False),
]
OTHER = 'screen/flows/FiscaliRighe.cpp'
FIELD = 'engine/platform/db/TField.cpp'

# Amounts: (what the line is, the line planted in a file that is no reader, whether the check reports it).
AMOUNT_CASES = [
    ('Currency::FromText of a typed amount', 'db::Currency::FromText(testo, minimo);', True),
    ('ParseFloat of an amount', 'db::formats::ParseFloat(testo, valore);', True),
    ('strtod of an amount', 'const double importo = std::strtod(riga.c_str(), &fine);', True),
    ('atof of a stamp duty', 'if (std::atof(bollo.c_str()) == 0) return;', True),
    ('Qt toDouble of a balance, with its flag', 'const double saldo = testo.toDouble(&ok);', True),
    ('clsString ToDouble of an amount', 'importo = Valuta(testo.ToDouble(0, true));', True),
    ('the one reader', 'const auto importo = vornbase::LeggiImporto(testo, 2);', False),
    ('the dialogs\' reading', 'if (!LeggiImportoTesto(testo, importo)) return;', False),
    ('Qt toDouble of a width', 'const double larghezza = testo.toDouble(&ok);', False),
    ('an amount as a double', 'const double d = importo.ToDouble();', False),
    ('in a comment and a string', 'const char* t = "Currency::FromText(x)"; // ParseFloat(importo)', False),
]



class PlantedReadings(unittest.TestCase):
    """The lines are planted in one copy of a reader, one function each, and checked at once."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='reader-check-')
        cls.addClassCleanup(scratch.cleanup)
        root = os.path.join(scratch.name, 'tree')
        shutil.copytree(os.path.join(ARGUMENTS.root, 'scripts'), os.path.join(root, 'scripts'))
        script = os.path.join(root, 'scripts', 'reader-number-check.py')
        listed = subprocess.run([sys.executable, '-c', 'import runpy,sys; m = runpy.run_path(sys.argv[1]); '
                                 'print("\\n".join(list(m["READERS"]) + list(m["DATE_DOORS"])))', script],
                                capture_output=True, text=True, check=True).stdout.split()
        for reader in listed + [OTHER, FIELD]:
            source = os.path.join(ARGUMENTS.root, reader)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(root, reader))
            else:
                os.makedirs(os.path.dirname(os.path.join(root, reader)), exist_ok=True)
                shutil.copy(source, os.path.join(root, reader))
        path = os.path.join(root, READER)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        cls.planted = []
        for index, (what, line, reported) in enumerate(CASES):
            number = text.count('\n') + 4  # the body's line of the function added
            text += f'\nvoid PlantedReading{index}()\n{{\n    {line}\n}}\n'
            cls.planted.append((what, number, reported))
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        cls.own = []
        for rel, line in OWN_VALUES:
            with open(os.path.join(root, rel), encoding='utf-8') as file:
                text = file.read()
            cls.own.append((rel, text.count('\n') + 4))
            with open(os.path.join(root, rel), 'a', encoding='utf-8') as file:
                file.write(f'\nvoid PlantedReading()\n{{\n    {line}\n}}\n')
        path = os.path.join(root, OTHER)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        cls.settings = []
        for index, (what, lines, reported) in enumerate(SETTING_CASES):
            # The line of the reading: the last line planted.
            cls.settings.append((what, text.count('\n') + 4 + lines.count('\n'), reported))
            text += f'\nint PlantedSetting{index}()\n{{\n    {lines}\n}}\n'
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True, check=False)
        cls.code, cls.output = run.returncode, run.stdout.splitlines()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_a_setting_read_by_its_prefix_anywhere_is_named(self):
        for what, line, reported in self.settings:
            with self.subTest(what):
                named = [text for text in self.output if text.startswith(f'{OTHER}:{line}: ')]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))
                if reported:
                    self.assertIn('reads a setting or a typed box by its own rules', named[0])

    def test_a_prefix_reading_of_a_value_the_program_wrote_is_named(self):
        for rel, line in self.own:
            with self.subTest(rel):
                named = [text for text in self.output if text.startswith(f'{rel}:{line}: ')]
                self.assertEqual(len(named), 1, '\n'.join(self.output))

    def test_each_prefix_reading_is_named_by_file_and_line(self):
        for what, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if re.match(re.escape(f'{READER}:{line}: ') + r'\S', text)]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    # The readers as they stand pass, and a file that is no reader is not looked at.
    def test_nothing_else_is_reported(self):
        expected = {f'{READER}:{line}' for _, line, reported in self.planted if reported}
        expected |= {f'{rel}:{line}' for rel, line in self.own}
        expected |= {f'{OTHER}:{line}' for _, line, reported in self.settings if reported}
        for text in self.output:
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


# Dates: (what the line is, the line planted in a file that is no reader, whether the check reports it).
DATE_CASES = [
    ('QDate::fromString of a cell', 'const QDate d = QDate::fromString(testo, QStringLiteral("dd/MM/yyyy"));', True),
    ('QDateTime::fromString', 'const auto d = QDateTime :: fromString(testo, Qt::ISODate);', True),
    ('strptime', 'strptime(testo.c_str(), "%d/%m/%Y", &tm);', True),
    ('std::get_time', 'flusso >> std::get_time(&tm, "%d/%m/%Y");', True),
    ('sscanf of a date', 'std::sscanf(testo.c_str(), "%2d/%2d/%4d", &g, &m, &a);', True),
    ('a year from a text\'s digits', 'parti.Year = std::stoi(testo.substr(6, 4));', True),
    ('a date built from pieces of text', 'return EncodeDateTime({std::atoi(a.c_str()), 1, 1, 0, 0, 0, 0});', True),
    ('sscanf of a hex byte', 'std::sscanf(testo.c_str(), "%2x", &valore);', False),
    ('a date from numbers', 'const QDate d(2025, 4, 14);', False),
    ('a year the reader gave', 'parti.Year = letta->data.anno;', False),
    ('the one reader', 'const auto d = vornbase::LeggiDataOra(testo);', False),
    ('a reading in a comment and a string', 'const char* t = "QDate::fromString(x)"; // strptime(x)', False),
]
# The date doors planted wrong: (file, door, the body put in its place or None to rename the door away, the text the
# check names it by).
DOOR_CASES = [
    ('engine/common/UtilDate.cpp', 'TestoInDataCompatta',
     '{\n    int anno = 0;\n    for (char c : text)\n        anno = anno * 10 + (c - \'0\');\n'
     '    return TDateTime{static_cast<double>(anno)};\n}', 'without the one reader'),
    ('engine/common/UtilDate.cpp', 'TestoInDataCompatta', None, 'by hand'),
    ('engine/VornBase/clsDateTime.cpp', 'clsDateTime::InitFromText',
     '{\n    clsDateTime value;\n    value.SetDaySerial(static_cast<int>(text.Length()));\n    return value;\n}',
     'without the one reader'),
    ('engine/common/Domande.cpp', 'LeggiDataTesto', None, 'not in the file'),
]


def body_span(text, name):
    """The line of the definition of `name` and the span of its body's braces."""
    match = re.search(r'(?m)^[^\n;]*\b' + re.escape(name) + r'\s*\([^;{]*\)\s*\{', text)
    start = match.end() - 1
    depth = 0
    for index in range(start, len(text)):
        depth += {'{': 1, '}': -1}.get(text[index], 0)
        if depth == 0:
            return text.count('\n', 0, match.start()) + 1, start, index + 1
    raise ValueError(name)


class PlantedDateReadings(unittest.TestCase):
    """Readings of dates planted in a copy of the tree, and date doors that go round the one reader."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='reader-check-dates-')
        cls.addClassCleanup(scratch.cleanup)
        root = os.path.join(scratch.name, 'tree')
        for folder in ('scripts', 'engine', 'screen', 'programs'):
            if os.path.isdir(os.path.join(ARGUMENTS.root, folder)):
                shutil.copytree(os.path.join(ARGUMENTS.root, folder), os.path.join(root, folder),
                                ignore=shutil.ignore_patterns('*.png', '*.jpg', '*.pdf', '*.dat', '*.zip'))
        script = os.path.join(root, 'scripts', 'reader-number-check.py')
        path = os.path.join(root, OTHER)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        cls.planted = []
        for index, (what, line, reported) in enumerate(DATE_CASES):
            number = text.count('\n') + 4
            text += f'\nvoid PlantedDate{index}()\n{{\n    {line}\n}}\n'
            cls.planted.append((what, f'{OTHER}:{number}: ', reported, ''))
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        for rel, door, body, named in DOOR_CASES:
            path = os.path.join(root, rel)
            with open(path, encoding='utf-8') as file:
                text = file.read()
            if body is None and named == 'by hand':
                line, _, _ = body_span(text, door.split('::')[-1])
                cls.planted.append((f'{door} {named}', f'{rel}:', True, named))
                continue
            if body is None:
                line, _, _ = body_span(text, door.split('::')[-1])
                text = re.sub(r'\b' + re.escape(door) + r'(\s*\()', door + 'Altrove\\1', text)
                cls.planted.append((f'{door} {named}', f'{rel}:0: {door}: ', True, named))
            else:
                line, start, end = body_span(text, door)
                text = text[:start] + body + text[end:]
                cls.planted.append((f'{door} {named}', f'{rel}:{line}: {door} ', True, named))
            with open(path, 'w', encoding='utf-8') as file:
                file.write(text)
        run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True, check=False)
        cls.code, cls.output = run.returncode, run.stdout.splitlines()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_planted_reading_is_named(self):
        for what, prefix, reported, named in self.planted:
            with self.subTest(what):
                found = [text for text in self.output if text.startswith(prefix) and named in text]
                self.assertEqual(bool(found), reported, '\n'.join(self.output))

    # The tree as it stands passes: every report is one planted.
    def test_nothing_else_is_reported(self):
        prefixes = [prefix for _, prefix, reported, _ in self.planted if reported]
        for text in self.output:
            self.assertTrue(any(text.startswith(prefix) for prefix in prefixes), text)



class PlantedAmountReadings(unittest.TestCase):
    """Amount readings planted in a file that is no reader, and a field that reads a real column without asking
    whether it holds an amount, each named by file and line; nothing else is reported."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='reader-check-amounts-')
        cls.addClassCleanup(scratch.cleanup)
        root = os.path.join(scratch.name, 'tree')
        shutil.copytree(os.path.join(ARGUMENTS.root, 'scripts'), os.path.join(root, 'scripts'))
        for rel in (OTHER, FIELD):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            shutil.copy(os.path.join(ARGUMENTS.root, rel), os.path.join(root, rel))
        path = os.path.join(root, OTHER)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        cls.planted = []
        for index, (what, line, reported) in enumerate(AMOUNT_CASES):
            number = text.count('\n') + 4
            text += f'\nvoid PlantedAmount{index}()\n{{\n    {line}\n}}\n'
            cls.planted.append((what, number, reported))
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        field = os.path.join(root, FIELD)
        with open(field, encoding='utf-8') as file:
            source = file.read()
        cls.field_line = source[:source.index('formats::ParseFloat(text, d)')].count('\n') + 1
        with open(field, 'w', encoding='utf-8') as file:
            file.write(source.replace('MaskPlaces(DisplayFormat)', '-1'))
        script = os.path.join(root, 'scripts', 'reader-number-check.py')
        run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True, check=False)
        cls.code, cls.output = run.returncode, run.stdout.splitlines()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_amount_reading_is_named_by_file_and_line(self):
        for what, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if text.startswith(f'{OTHER}:{line}: ')]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    def test_a_field_reading_a_real_column_without_asking_is_named(self):
        named = [text for text in self.output if text.startswith(f'{FIELD}:{self.field_line}: ParseFloat ')]
        self.assertEqual(len(named), 1, '\n'.join(self.output))

    def test_nothing_else_is_reported(self):
        expected = {f'{OTHER}:{line}' for _, line, reported in self.planted if reported}
        expected.add(f'{FIELD}:{self.field_line}')
        for text in self.output:
            if 'is not in the tree' in text:
                continue
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


# The doors' own readings: (what the function is, its body planted in a file that is no reader, whether the check
# reports it at the body's first line).
DOOR_READING_CASES = [
    ('strtod of a pasted cell', 'char* fine = nullptr;\n    const double v = std::strtod(riga.c_str(), &fine);', True),
    ('atof of a reading', 'const double lettura = atof(riga.c_str());', True),
    ('a prefix pattern handed to the reader',
     'static const QRegularExpression n(QStringLiteral("^\\\\s*[0-9]+"));\n'
     '    LeggiImportoTesto(n.match(testo).captured(0), valore);', True),
    ('a swallowed refusal of a date',
     'try {\n        data = TestoInDataItaliana(testo);\n    } catch (...) {\n        cambiato_ = false;\n    }', True),
    ('a date box that cuts what is typed', 'edit->setInputMask(QStringLiteral("99/99/0000;_"));', True),
    ('a failed date reading that clears the field',
     'if (!db::formats::ParseDateTime(testo, data))\n        campo->Clear();', True),
    ('a failed date reading that empties the date',
     'if (testo.size() <= 3 || !ParseDate(testo, data))\n        data = db::TDateTime{};', True),
    ('a date reading whose other branch clears the field',
     'if (vornbase::LeggiData(testo))\n        campo->SetAsDateTime(data);\n    else\n        campo->Clear();', True),
    ('a grid writing each key',
     '}\nvoid TfrmPiantato::grdPiantatoSetEditText(int, int, const QString& t)\n{\n'
     '    if (const auto v = vornbase::LeggiImporto(t.toStdString(), 4))\n'
     '        DbExecute("update Letture set Lettura=" + std::to_string(*v));', True),
    ('a pasted date stored only when it is one',
     'if (db::formats::ParseDate(campi[26], nascita))\n        SetFieldAsDateTime(t, "NascitaData", nascita.Val);', True),
    ('a date read into its box only when it is one',
     'if (const auto letta = vornbase::LeggiDataOra(testo)) {\n        data = *letta;\n        Filtra(data);\n    }', True),
    # What reads whole, tells or puts back is not reported.
    ('a date read only when it is one, refused after',
     'if (const auto letta = vornbase::LeggiDataOra(testo))\n        return *letta;\n'
     '    throw EConvertError(vornbase::DataNonValidaPerche(testo));', False),
    ('a date read with the refusal in its other branch',
     'if (db::formats::ParseDate(testo, data))\n        Filtra(data);\n    else\n        MostraMessaggio(x, true, false);',
     False),
    ('the one reader', 'const auto v = vornbase::LeggiImporto(riga, 4, vornbase::FormaNumero::Persone, true);', False),
    ('a whole pattern handed to the reader',
     'static const QRegularExpression n(QStringLiteral("^[0-9]+$"));\n'
     '    LeggiImportoTesto(n.match(testo).captured(0), valore);', False),
    ('a pattern with no reader', 'static const QRegularExpression n(QStringLiteral("^ok"));\n    n.match(t);', False),
    ('a refusal traced',
     'try {\n        data = TestoInDataItaliana(testo);\n    } catch (...) {\n'
     '        vornbase::TracciaEccezione("x");\n    }', False),
    ('a refusal told',
     'try {\n        data = TestoInDataItaliana(testo);\n    } catch (const std::exception& e) {\n'
     '        MostraEccezione(e);\n    }', False),
    ('a mask of letters', 'edit->setInputMask(QStringLiteral(">AAAA"));', False),
    ('a failed date reading refused',
     'if (!db::formats::ParseDate(testo, data))\n        throw EConvertError(vornbase::DataNonValida(testo));', False),
    ('a blank date clearing the field, a wrong one kept',
     'if (testo.empty())\n        campo->Clear();\n    else if (!ParseDate(testo, data))\n        link->Modified();', False),
    ('a grid writing each key to memory',
     '}\nvoid TfrmPiantato::grdAltroSetEditText(int, int, const QString& t)\n{\n'
     '    importo_ = vornbase::LeggiImporto(t.toStdString(), 2);', False),
]
PER_KEY_GRID = 'screen/forms/registry/WizardGriglie.cpp'


class PlantedDoorReadings(unittest.TestCase):
    """The readings of doors by their own rules planted in a file that is no reader, and the grid that writes each
    key with what puts back a refused text taken out: each is named at its line, nothing else is reported."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='reader-check-doors-')
        cls.addClassCleanup(scratch.cleanup)
        root = os.path.join(scratch.name, 'tree')
        shutil.copytree(os.path.join(ARGUMENTS.root, 'scripts'), os.path.join(root, 'scripts'))
        for rel in (OTHER, PER_KEY_GRID):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            shutil.copy(os.path.join(ARGUMENTS.root, rel), os.path.join(root, rel))
        path = os.path.join(root, OTHER)
        with open(path, encoding='utf-8') as file:
            text = file.read()
        cls.planted = []
        for index, (what, body, reported) in enumerate(DOOR_READING_CASES):
            text += f'\nvoid PlantedDoor{index}()\n{{\n    '
            # Named at the line of the reading, the catch, the mask or the grid's handler.
            lines = body.split('\n')
            line = text.count('\n') + 1 + next(
                (i for i, piece in enumerate(lines) if re.search(r'strtod|atof|Regular|catch|Mask|SetEditText', piece)), 0)
            text += f'{body}\n}}\n'
            cls.planted.append((what, line, reported))
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text)
        grid = os.path.join(root, PER_KEY_GRID)
        with open(grid, encoding='utf-8', errors='replace') as file:
            source = file.read()
        cls.grid_line = source[:source.index('void TfrmWizardCondominioNew::grdTabelleSetEditText')].count('\n') + 1
        with open(grid, 'w', encoding='utf-8') as file:
            file.write(source.replace('DbExecute(ripristino_)', 'ripristino_.empty()'))
        script = os.path.join(root, 'scripts', 'reader-number-check.py')
        run = subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True, check=False)
        cls.code, cls.output = run.returncode, run.stdout.splitlines()

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_each_door_reading_is_named_by_file_and_line(self):
        for what, line, reported in self.planted:
            with self.subTest(what):
                named = [text for text in self.output if text.startswith(f'{OTHER}:{line}: ')]
                self.assertEqual(len(named), 1 if reported else 0, '\n'.join(self.output))

    def test_a_grid_that_no_longer_puts_back_a_refused_text_is_named(self):
        named = [text for text in self.output if text.startswith(f'{PER_KEY_GRID}:{self.grid_line}: ')]
        self.assertEqual(len(named), 1, '\n'.join(self.output))

    def test_nothing_else_is_reported(self):
        expected = {f'{OTHER}:{line}' for _, line, reported in self.planted if reported}
        expected.add(f'{PER_KEY_GRID}:{self.grid_line}')
        for text in self.output:
            if 'is not in the tree' in text:
                continue
            self.assertIn(':'.join(text.split(':')[:2]), expected, text)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

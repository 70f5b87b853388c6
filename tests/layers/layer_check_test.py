#!/usr/bin/env python3
"""The layer check on a copy of the source tree: each break planted in it fails the check with a line naming the
file, the line and what is wrong, and nothing else is reported.

A second small tree, built with the compiler, shows the same for the static libraries: a function declared in a
lower library and defined in a higher one fails the check, the call the other way round passes.

Usage: layer_check_test.py --root SOURCE_TREE [--qt-headers FOLDER] [--compiler CXX --archiver AR]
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


def copy_tree(root, target):
    """The CMakeLists files, sources and headers of the libraries and the tests, and the scripts folder."""
    def ignore(folder, names):
        rel = os.path.relpath(folder, root)
        skipped = {'bench', 'build', '.git'} if rel == '.' else set()
        return [name for name in names if name in skipped or (
            os.path.isfile(os.path.join(folder, name)) and rel != 'scripts'
            and name != 'CMakeLists.txt' and not name.endswith(('.cpp', '.h')))]
    shutil.copytree(root, target, ignore=ignore)


class Tree:
    """A copy of the source tree in a scratch folder, with breaks planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'layer-check.py'), '--root', self.root]
        if ARGUMENTS.qt_headers:
            command += ['--qt-headers', ARGUMENTS.qt_headers]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def plant(self, folder, include):
        """Adds the include after the last include of the folder's first source; gives the file and its line."""
        source = sorted(name for name in os.listdir(os.path.join(self.root, folder)) if name.endswith('.cpp'))[0]
        path = os.path.join(self.root, folder, source)
        with open(path, encoding='utf-8') as file:
            lines = file.read().split('\n')
        last = max(index for index, line in enumerate(lines) if line.startswith('#include'))
        lines.insert(last + 1, f'#include {include}')
        with open(path, 'w', encoding='utf-8') as file:
            file.write('\n'.join(lines))
        return f'{folder}/{source}', last + 2

    def header(self, folder):
        """The first header of the folder."""
        return folder + '/' + sorted(name for name in os.listdir(os.path.join(self.root, folder))
                                     if name.endswith('.h'))[0]

    def link(self, folder, library, extra):
        """Adds a library to the link list of the folder's library."""
        path = os.path.join(self.root, folder, 'CMakeLists.txt')
        with open(path, encoding='utf-8') as file:
            text = file.read()
        declaration = f'condavero_library({library} LINKS'
        if declaration not in text:
            raise AssertionError(f'{path} does not declare {library}')
        with open(path, 'w', encoding='utf-8') as file:
            file.write(text.replace(declaration, f'{declaration} {extra}'))


def never(text):
    """A line of a break of a never rule, which names the rule's line in the order file."""
    return re.escape(text + ' (never, ') + r'scripts/layers\.txt:\d+\)'


class PlantedBreaks(unittest.TestCase):
    """The breaks are planted in one copy, each in a library of its own, and checked at once."""

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory(prefix='layer-check-')
        cls.addClassCleanup(scratch.cleanup)
        tree = Tree(scratch.name)

        source, line = tree.plant('engine/data', '"screen/forms/accounting/Capitoli.h"')
        cls.climb = [
            re.escape(f'{source}:{line}: engine/data includes screen/forms/accounting/Capitoli.h of '
                      'screen/forms/accounting, a higher layer'),
            never(f'{source}:{line}: engine/data includes screen/forms/accounting/Capitoli.h of screen/forms/accounting'),
            re.escape(f'engine/data/CMakeLists.txt: library data includes forms_accounting ({source}:{line}) '
                      'but does not link it'),
            re.escape(f'{source}:{line}: engine/data reaches the Qt screen header <') + r'\w+'
            + re.escape('> through screen/forms/accounting/Capitoli.h') + r'.*']
        source, line = tree.plant('engine/data/settings', '"engine/schema/Archive.h"')
        tree.link('engine/data/settings', 'data_settings', 'schema')
        cls.never = [never(f'{source}:{line}: engine/data/settings includes engine/schema/Archive.h of engine/schema'),
                     never('engine/data/settings/CMakeLists.txt: library data_settings (engine/data/settings) links '
                           'schema of engine/schema')]
        source, line = tree.plant('engine/recalc', '<QPushButton>')
        cls.widgets = [never(f'{source}:{line}: engine/recalc includes the Qt screen header <QPushButton>')]
        source, line = tree.plant('engine/fiscal', '<QPrinter>')
        cls.widgets.append(never(f'{source}:{line}: engine/fiscal includes the Qt screen header <QPrinter>'))
        source, line = tree.plant('engine/routines', '"engine/common/QtText.h"')
        tree.link('engine/routines', 'routines', 'common_forms')
        cls.linked = [
            never('engine/routines/CMakeLists.txt: library routines (engine/routines) links common_forms of '
                  'screen/common/forms'),
            re.escape('engine/routines/CMakeLists.txt: library routines links common_forms but no file includes it')]
        tree.link('engine/schema', 'schema', 'Qt6::Widgets')
        cls.linked.append(never('engine/schema/CMakeLists.txt: library schema (engine/schema) links the Qt screen '
                                'module Qt6::Widgets'))
        source, line = tree.plant('engine/rules', '"screen/platform/vcl/Application.h"')
        cls.reached = [
            re.escape(f'{source}:{line}: engine/rules includes screen/platform/vcl/Application.h of '
                      'screen/platform/vcl, a higher layer'),
            re.escape(f'{source}:{line}: engine/rules reaches the Qt screen header <') + r'\w+'
            + re.escape('> through screen/platform/vcl/Application.h') + r'.* \(never, scripts/layers\.txt:\d+\)',
            never(f'{source}:{line}: engine/rules includes screen/platform/vcl/Application.h of '
                  'screen/platform/vcl'),
            re.escape(f'engine/rules/CMakeLists.txt: library rules includes platform_vcl ({source}:{line}) '
                      'but does not link it')]
        # The archive's state reaching up to a business routine, linked as well: the floors alone catch it.
        source, line = tree.plant('engine/state', '"engine/routines/Conti.h"')
        tree.link('engine/state', 'state', 'routines')
        cls.floor = [re.escape(f'{source}:{line}: engine/state includes engine/routines/Conti.h of engine/routines, '
                               'a higher layer')]
        source, line = tree.plant('screen/flows', f'"{tree.header("screen/dossiers")}"')
        tree.link('screen/flows', 'flows', 'dossiers')
        tree.plant('screen/dossiers', f'"{tree.header("screen/flows")}"')
        tree.link('screen/dossiers', 'dossiers', 'flows')
        cls.cycle = [re.escape(f'{source}:{line}: screen/flows includes screen/dossiers, which leans back on it') + '.*',
                     r'screen/dossiers/\w+\.(cpp|h):\d+: screen/dossiers includes screen/flows, which leans back on '
                     r'it.*']
        source, line = tree.plant('tests/engine/fiscal', '<QLineEdit>')
        cls.test_widgets = [re.escape(f'{source}:{line}: tests/engine/fiscal includes the Qt screen header <QLineEdit> '
                                      '(without an application, ') + r'scripts/layers\.txt:\d+\)']
        source, line = tree.plant('tests/engine/recalc', '"tests/support/GuiTest.h"')
        cls.test_reached = [re.escape(f'{source}:{line}: tests/engine/recalc reaches the Qt screen header <') + r'\w+'
                            + re.escape('> through tests/support/GuiTest.h') + r'.* \(without an application, '
                            r'scripts/layers\.txt:\d+\)']
        tree.link('screen/print', 'print', 'common')
        cls.link = [re.escape('screen/print/CMakeLists.txt: library print links common but no file includes it')]
        cls.code, cls.output = tree.check()

    def assertReported(self, patterns):
        for pattern in patterns:
            self.assertTrue(any(re.fullmatch(pattern, line) for line in self.output),
                            f'{pattern}\n' + '\n'.join(self.output))

    def test_the_check_fails(self):
        self.assertEqual(self.code, 1)

    def test_an_include_that_climbs(self):
        self.assertReported(self.climb)

    def test_an_include_of_the_same_layer_that_a_never_rule_forbids(self):
        self.assertReported(self.never)

    def test_a_qt_screen_header_in_an_engine_library(self):
        self.assertReported(self.widgets)

    def test_a_screen_library_or_qt_screen_module_on_an_engine_link_line(self):
        self.assertReported(self.linked)

    def test_the_state_of_the_archive_including_a_business_routine(self):
        self.assertReported(self.floor)

    def test_a_screen_header_reached_from_the_engine(self):
        self.assertReported(self.reached)

    def test_a_qt_screen_header_in_a_test_without_an_application(self):
        self.assertReported(self.test_widgets)
        self.assertReported(self.test_reached)

    def test_two_libraries_of_one_layer_that_include_each_other(self):
        self.assertReported(self.cycle)

    def test_a_link_that_no_include_needs(self):
        self.assertReported(self.link)

    # The copy holds what the check reads: the breaks planted are all it finds.
    def test_nothing_else_is_reported(self):
        expected = (self.climb + self.never + self.widgets + self.linked + self.reached + self.floor + self.test_widgets
                    + self.test_reached + self.cycle + self.link)
        for line in self.output:
            self.assertTrue(any(re.fullmatch(pattern, line) for pattern in expected), line)


class PlantedCalls(unittest.TestCase):
    """Two libraries, "basso" below "alto": each built from one source into its static library."""

    def build(self, basso, alto):
        scratch = tempfile.TemporaryDirectory(prefix='layer-calls-')
        self.addCleanup(scratch.cleanup)
        root, build = os.path.join(scratch.name, 'tree'), os.path.join(scratch.name, 'build')
        os.makedirs(os.path.join(root, 'scripts'))
        with open(os.path.join(root, 'scripts', 'layers.txt'), 'w', encoding='utf-8') as file:
            file.write('[layers]\nbasso\nalto\n')
        for name, links, text in (('basso', '', basso), ('alto', ' LINKS basso', alto)):
            os.makedirs(os.path.join(root, name))
            os.makedirs(os.path.join(build, name))
            with open(os.path.join(root, name, 'CMakeLists.txt'), 'w', encoding='utf-8') as file:
                file.write(f'condavero_library({name}{links})\n')
            source = os.path.join(root, name, f'{name.capitalize()}.cpp')
            with open(source, 'w', encoding='utf-8') as file:
                file.write(text)
            if name == 'basso':
                with open(os.path.join(root, name, 'Basso.h'), 'w', encoding='utf-8') as file:
                    file.write('#pragma once\nint Basso(int n);\n')
            objects = os.path.join(build, name, f'{name}.o')
            subprocess.run([ARGUMENTS.compiler, '-I', root, '-c', source, '-o', objects], check=True)
            subprocess.run([ARGUMENTS.archiver, 'rcs', os.path.join(build, name, f'lib{name}.a'), objects], check=True)
        command = [sys.executable, os.path.join(ARGUMENTS.root, 'scripts', 'layer-check.py'), '--root', root, '--order', os.path.join(root, 'scripts', 'layers.txt'), '--archives', build]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def setUp(self):
        if not ARGUMENTS.compiler or not ARGUMENTS.archiver:
            self.skipTest('no compiler given')

    def test_a_lower_library_calling_a_function_a_higher_one_defines(self):
        code, output = self.build('int Alto(int);\nint Basso(int n) { return Alto(n) + 1; }\n',
                                  '#include "basso/Basso.h"\nint Alto(int n) { return n * 2; }\n')
        self.assertEqual(code, 1, output)
        self.assertEqual(output, ['basso/libbasso.a: library basso (basso) uses Alto(int), defined in alto (alto), '
                                  'a higher layer'])

    def test_a_higher_library_calling_a_lower_one(self):
        code, output = self.build('int Basso(int n) { return n + 1; }\n',
                                  '#include "basso/Basso.h"\nint Alto(int n) { return Basso(n) * 2; }\n')
        self.assertEqual((code, output), (0, []))


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--qt-headers')
    parser.add_argument('--compiler')
    parser.add_argument('--archiver')
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)

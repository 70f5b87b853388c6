#!/usr/bin/env python3
"""Checks the order of the project's libraries against scripts/layers.txt.

Every folder with a condavero_library() is a library; its files are the sources and headers directly in the folder.
A project header belongs to the library of its folder. The check fails when a file includes a library of a higher
layer, when an include or a link line breaks a "never" rule, when the libraries of one layer include each
other round in a cycle, and when a library's project links differ from the libraries its files include.
The files of the test folders listed as running without an application may not reach a Qt screen header either.
Given a build tree, the check reads its static libraries too: a symbol a library uses and that only libraries of
higher layers define (a function declared below and defined above) fails as an include that climbs does.

Usage: layer-check.py [--root FOLDER] [--order FILE] [--qt-headers FOLDER] [--archives BUILD_FOLDER]
"""

import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SOURCE_SUFFIXES = ('.cpp', '.h')
SKIPPED_FOLDERS = ('tests', 'bench', 'build', '.git')
WIDGETS = 'Qt screen'

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
COMMAND = re.compile(r'\b(condavero_library|target_link_libraries)\s*\(([^)]*)\)', re.S)
LINK_KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE', 'LINKS'}
# nm's kinds of a symbol an object defines for others: code, data, weak and unique ones (a lower-case "w" or "v" is
# a weak reference, which nothing needs to define).
DEFINED_KINDS = set('TDBRGSCWVu')


class Order:
    """The layers, the never rules and the allowances read from the order file."""

    def __init__(self, file, shown):
        self.file = file
        self.path = shown  # the name of the file in what the check prints
        self.layers = []          # (line, [folders]), bottom first
        self.never = []           # (line, [from folders], [to folders] or ['*'] or [WIDGETS])
        self.widget_modules = []  # the Qt modules of the screen, as their header folders are named
        self.tests_without_widgets = []  # (line, test folder)
        self.errors = []
        self._read()

    def _read(self):
        section = None
        with open(self.file, encoding='utf-8') as file:
            for number, raw in enumerate(file, 1):
                line = raw.split('#', 1)[0].strip()
                if not line:
                    continue
                if line.startswith('[') and line.endswith(']'):
                    section = line[1:-1].strip()
                    continue
                where = f'{self.path}:{number}'
                if section == 'layers':
                    self.layers.append((where, line.split()))
                elif section == 'never':
                    left, arrow, right = line.partition('->')
                    if not arrow or not left.split() or not right.strip():
                        self.errors.append(f'{where}: a never rule reads "FROM ... -> TO ..."')
                        continue
                    right = right.strip()
                    targets = [WIDGETS] if right == WIDGETS else right.split()
                    self.never.append((where, left.split(), targets))
                elif section == 'qt screen modules':
                    self.widget_modules.extend(line.split())
                elif section == 'tests without an application':
                    self.tests_without_widgets.extend((where, folder) for folder in line.split())
                else:
                    self.errors.append(f'{where}: line outside a known section')

    def layer_of(self, folder):
        for index, (_, names) in enumerate(self.layers):
            if folder in names:
                return index
        return None


def under(folder, pattern):
    """A pattern of a rule names a folder and every folder below it."""
    return folder == pattern or folder.startswith(pattern + '/')


def strip_cmake_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def read_libraries(root):
    """Library name -> folder, and library name -> {linked name: CMakeLists path}."""
    folders, links, lists = {}, {}, {}
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, '/')
        if rel == '.':
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_FOLDERS]
            rel = ''
        dirnames.sort()
        if 'CMakeLists.txt' not in filenames:
            continue
        cmake = os.path.join(rel, 'CMakeLists.txt') if rel else 'CMakeLists.txt'
        with open(os.path.join(root, cmake), encoding='utf-8') as file:
            text = strip_cmake_comments(file.read())
        for command, arguments in COMMAND.findall(text):
            words = arguments.split()
            if not words:
                continue
            name, rest = words[0], [w for w in words[1:] if w not in LINK_KEYWORDS]
            if command == 'condavero_library':
                folders[name] = rel
                lists[name] = cmake
            links.setdefault(name, {})
            for item in rest:
                links[name].setdefault(item, cmake)
    project_links = {name: {item: cmake for item, cmake in links.get(name, {}).items() if item in folders}
                     for name in folders}
    outside_links = {name: {item: cmake for item, cmake in links.get(name, {}).items() if item not in folders}
                     for name in folders}
    return folders, project_links, outside_links, lists


def qt_module(item):
    """The header folder of the Qt module a link item names ("Qt6::Widgets" -> "QtWidgets"); None for others."""
    match = re.fullmatch(r'Qt6?::(\w+)', item)
    return f'Qt{match.group(1)}' if match else None


def find_qt_headers(given):
    if given:
        return given
    for pattern in ('/usr/include/*/qt6', '/usr/include/qt6', '/usr/local/include/qt6', '/opt/*/include/qt6'):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def widget_headers(qt_headers, modules):
    """The names of the headers of the modules; a name that another module holds too (an old forwarding header)
    does not count."""
    if not qt_headers:
        return set()
    names, others = set(), set()
    for module in sorted(os.listdir(qt_headers)):
        folder = os.path.join(qt_headers, module)
        if os.path.isdir(folder):
            (names if module in modules else others).update(os.listdir(folder))
    return names - others


def is_widgets_header(target, modules, headers):
    if target in modules or target.split('/', 1)[0] in modules:
        return True
    return '/' not in target and target in headers


class WidgetClosure:
    """Whether a project header brings in a Qt Widgets header through the project headers it includes."""

    def __init__(self, root, modules, headers):
        self.root, self.modules, self.headers = root, modules, headers
        self.known = {}  # header -> the chain to a Qt Widgets header, or [] when there is none

    def reach(self, header):
        if header in self.known:
            return self.known[header]
        self.known[header] = []  # a header met again on its own chain adds nothing
        found = []
        for kind, target in INCLUDE.findall(check_kit.read(self.root, header)):
            if kind == '<' and is_widgets_header(target, self.modules, self.headers):
                found = [header, target]
                break
            if kind == '"' and os.path.isfile(os.path.join(self.root, target)):
                below = self.reach(target)
                if below:
                    found = [header] + below
                    break
        self.known[header] = found
        return found


def folder_includes(root, folder):
    """Every include of the sources and headers directly in a folder: (file, line, '"' or '<', target as written)."""
    for entry in sorted(os.listdir(os.path.join(root, folder))):
        path = os.path.join(root, folder, entry)
        if not entry.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
            continue
        rel = f'{folder}/{entry}' if folder else entry
        text = check_kit.read(path)
        number, counted = 1, 0
        for match in INCLUDE.finditer(text):
            number += text.count('\n', counted, match.start())
            counted = match.start()
            yield rel, number, match.group(1), match.group(2)


def scan(root, folders):
    """Every include of every library file: (library, file, line, '"' or '<', target)."""
    by_folder = {folder: name for name, folder in folders.items()}
    includes = [(name, *include) for name, folder in sorted(folders.items())
                for include in folder_includes(root, folder)]
    return includes, by_folder


def owner(root, target, by_folder):
    """The library a quoted include names, when it is a project header."""
    folder = os.path.dirname(target)
    if folder not in by_folder or not os.path.isfile(os.path.join(root, target)):
        return None
    return by_folder[folder]


def cycles(nodes, edges):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in nodes:
                continue
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            part = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                part.append(other)
                if other == node:
                    break
            if len(part) > 1:
                parts.append(sorted(part))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return parts


def test_includes(root, folder):
    """Every include of the sources and headers directly in a test folder: (file, line, '"' or '<', target), a quoted
    target given from the root (it may name a header of the folder by its name alone)."""
    return [(rel, line, kind, f'{folder}/{target}' if kind == '"' and not os.path.isfile(os.path.join(root, target))
             else target) for rel, line, kind, target in folder_includes(root, folder)]


def check_tests(root, order, modules, headers, closure):
    """The test folders that run without an application, and the folders below them, reach no Qt screen header."""
    problems = []
    for where, top in order.tests_without_widgets:
        if not os.path.isdir(os.path.join(root, top)):
            problems.append(f'{where}: {top} is no folder')
            continue
        below = sorted(os.path.relpath(path, root).replace(os.sep, '/')
                       for path, _, _ in os.walk(os.path.join(root, top)))
        for folder, rel, line, kind, target in ((f, *include) for f in below for include in test_includes(root, f)):
            if kind == '<' and is_widgets_header(target, modules, headers):
                problems.append(f'{rel}:{line}: {folder} includes the Qt screen header <{target}> '
                                f'(without an application, {where})')
            elif kind == '"' and os.path.isfile(os.path.join(root, target)):
                chain = closure.reach(target)
                if chain:
                    problems.append(f'{rel}:{line}: {folder} reaches the Qt screen header <{chain[-1]}> through '
                                    f'{" -> ".join(chain[:-1])} (without an application, {where})')
    return problems


def check(root, order, qt_headers, archives=None):
    problems = list(order.errors)
    folders, links, outside, lists = read_libraries(root)
    for name, folder in sorted(folders.items()):
        if order.layer_of(folder) is None:
            problems.append(f'{lists[name]}: library {name} ({folder}) has no layer in {order.path}')
    known = set(folders.values())
    for where, names in order.layers:
        for folder in names:
            if folder not in known:
                problems.append(f'{where}: {folder} is no library folder')

    modules = order.widget_modules
    headers = widget_headers(qt_headers, modules)
    if modules and qt_headers is None:
        problems.append('the Qt headers were not found: give their folder with --qt-headers')
    includes, by_folder = scan(root, folders)

    used = {}       # library -> {included library: (file, line)}
    for name, rel, line, kind, target in includes:
        source = folders[name]
        if kind == '<' and is_widgets_header(target, modules, headers):
            for where, froms, tos in order.never:
                if tos == [WIDGETS] and any(under(source, f) for f in froms):
                    problems.append(f'{rel}:{line}: {source} includes the Qt screen header <{target}> '
                                    f'(never, {where})')
            continue
        included = owner(root, target, by_folder) if kind == '"' else None
        if included is None or included == name:
            continue
        destination = folders[included]
        used.setdefault(name, {}).setdefault(included, (rel, line))
        mine = order.layer_of(source)
        theirs = order.layer_of(destination)
        if mine is not None and theirs is not None and theirs > mine:
            problems.append(f'{rel}:{line}: {source} includes {target} of {destination}, a higher layer')
        for where, froms, tos in order.never:
            if tos == [WIDGETS] or not any(under(source, f) for f in froms):
                continue
            if tos == ['*']:
                broken = not any(under(destination, f) for f in froms if under(source, f))
            else:
                broken = any(under(destination, t) for t in tos)
            if broken:
                problems.append(f'{rel}:{line}: {source} includes {target} of {destination} (never, {where})')

    closure = WidgetClosure(root, modules, headers)
    for name, rel, line, kind, target in includes:
        source = folders[name]
        if kind != '"' or not os.path.isfile(os.path.join(root, target)):
            continue
        for where, froms, tos in order.never:
            if tos != [WIDGETS] or not any(under(source, f) for f in froms):
                continue
            chain = closure.reach(target)
            if chain:
                    problems.append(f'{rel}:{line}: {source} reaches the Qt screen header <{chain[-1]}> through '
                                f'{" -> ".join(chain[:-1])} (never, {where})')

    problems.extend(check_tests(root, order, modules, headers, closure))

    for name, folder in sorted(folders.items()):
        for where, froms, tos in order.never:
            if not any(under(folder, f) for f in froms):
                continue
            if tos == [WIDGETS]:
                for item, cmake in sorted(outside.get(name, {}).items()):
                    if qt_module(item) in modules:
                        problems.append(f'{cmake}: library {name} ({folder}) links the Qt screen module {item} '
                                        f'(never, {where})')
                continue
            for other, cmake in sorted(links.get(name, {}).items()):
                destination = folders[other]
                if tos == ['*']:
                    broken = not any(under(destination, f) for f in froms if under(folder, f))
                else:
                    broken = any(under(destination, t) for t in tos)
                if broken:
                    problems.append(f'{cmake}: library {name} ({folder}) links {other} of {destination} '
                                    f'(never, {where})')

    for where, names in order.layers:
        members = {name for name, folder in folders.items() if folder in names}
        for part in cycles(members, used):
            knot = ', '.join(folders[name] for name in part)
            for name in part:
                for other in part:
                    if other in used.get(name, {}):
                        rel, line = used[name][other]
                        problems.append(f'{rel}:{line}: {folders[name]} includes {folders[other]}, which leans '
                                        f'back on it: {knot} of one layer call each other')

    for name in sorted(folders):
        linked = links.get(name, {})
        included = used.get(name, {})
        for other in sorted(set(linked) - set(included)):
            problems.append(f'{lists[name]}: library {name} links {other} but no file includes it')
        for other in sorted(set(included) - set(linked)):
            rel, line = included[other]
            problems.append(f'{lists[name]}: library {name} includes {other} ({rel}:{line}) but does not link it')
    if archives:
        problems.extend(check_archives(order, folders, archives))
    return problems


def read_archive(path):
    """The symbols a static library defines and those it uses without defining them (nm's names, mangled)."""
    run = subprocess.run(['nm', '-A', '--no-sort', path], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        raise OSError(f'{path}: nm failed: {run.stderr.strip()}')
    defined, used = set(), set()
    for line in run.stdout.splitlines():
        parts = line.rsplit(' ', 2)
        if len(parts) < 3:
            continue
        kind, symbol = parts[1], parts[2]
        if kind == 'U':
            used.add(symbol)
        elif kind in DEFINED_KINDS:
            defined.add(symbol)
    return defined, used - defined


def demangled(symbols):
    run = subprocess.run(['c++filt'], input='\n'.join(symbols), capture_output=True, text=True, check=False)
    names = run.stdout.splitlines()
    return dict(zip(symbols, names)) if run.returncode == 0 and len(names) == len(symbols) else {s: s for s in symbols}


def check_archives(order, folders, build):
    """Each library's static archive in the build tree (lib<name>.a in the folder of the same path): an undefined
    symbol that no library of its own layer or below defines, and one of a higher layer does."""
    problems, defined, used, archives = [], {}, {}, {}
    for name, folder in sorted(folders.items()):
        archive = os.path.join(folder, f'lib{name}.a') if folder else f'lib{name}.a'
        path = os.path.join(build, archive)
        if not os.path.isfile(path):
            problems.append(f'{archive}: library {name} ({folder}) is not built in {build}')
            continue
        archives[name] = archive
        defined[name], used[name] = read_archive(path)
    owners = {}
    for name, symbols in defined.items():
        for symbol in symbols:
            owners.setdefault(symbol, set()).add(name)
    found = []
    for name in sorted(used):
        mine = order.layer_of(folders[name])
        for symbol in sorted(used[name]):
            others = owners.get(symbol)
            if mine is None or not others:
                continue
            layers = [order.layer_of(folders[other]) for other in others]
            if all(layer is not None and layer > mine for layer in layers):
                found.append((name, symbol, min(others, key=lambda other: order.layer_of(folders[other]))))
    names = demangled([symbol for _, symbol, _ in found])
    for name, symbol, other in found:
        problems.append(f'{archives[name]}: library {name} ({folders[name]}) uses {names[symbol]}, defined in '
                        f'{other} ({folders[other]}), a higher layer')
    return problems


def main():
    parser = check_kit.parser('Checks the order of the libraries.')
    parser.add_argument('--order', default=os.path.join(check_kit.HERE, 'layers.txt'), help='the order file')
    parser.add_argument('--qt-headers', help='the folder of the Qt headers (the one holding QtWidgets)')
    parser.add_argument('--archives', help='a build tree whose static libraries are checked as well')
    arguments = parser.parse_args()
    name = os.path.relpath(arguments.order, arguments.root)
    order = Order(arguments.order, arguments.order if name.startswith('..') else name)
    problems = check(arguments.root, order, find_qt_headers(arguments.qt_headers), arguments.archives)
    return check_kit.report(problems, f'{len(problems)} problems in the order of the libraries')


if __name__ == '__main__':
    sys.exit(main())

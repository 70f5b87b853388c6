"""What the source checks of scripts/ share: the walk over the sources, the allowed lines, the loading of a sibling.

A check reads each source through sources() and read(); a check whose rule lets a few lines through keeps them in a
list of (file, what the line holds, why): allowed_faults() judges the lines a file gives it, lost() names an entry
whose line no longer stands. report() prints what was found and gives the exit code.
"""

import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_LOADED = {}


def load(file):
    """The module of the sibling file of scripts/ (a check's hyphenated name cannot be imported), loaded once."""
    if file not in _LOADED:
        found = importlib.util.spec_from_file_location(file[:-len('.py')].replace('-', '_'), os.path.join(HERE, file))
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        _LOADED[file] = module
    return _LOADED[file]


def parser(description=None, raw=False):
    """The parser of a check's arguments, with --root: the source tree, by default the one holding scripts/."""
    made = argparse.ArgumentParser(description=description,
                                   formatter_class=argparse.RawDescriptionHelpFormatter if raw else
                                   argparse.HelpFormatter)
    made.add_argument('--root', default=os.path.dirname(HERE), help='the source tree')
    return made


def sources(root, folders, suffixes, skipped=()):
    """The files below the folders of the tree whose names end in one of the suffixes, as paths from the root joined
    by '/': a folder's files by name, then its folders by name, those named in skipped left out."""
    for folder in folders:
        for directory, names, files in os.walk(os.path.join(root, folder)):
            names[:] = sorted(name for name in names if name not in skipped)
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/')


def read(*path):
    """The text of the file at the path, given whole or in parts (the root, the file in it)."""
    with open(os.path.join(*path), encoding='utf-8', errors='replace') as file:
        return file.read()


def allowed_faults(rel, found, allowed, message):
    """The messages of the lines found in the file, (line, its text), that no entry of allowed for the file holds,
    and the entries that hold one (file, what the line holds)."""
    kept = [held for path, held, _ in allowed if path == rel]
    out, used = [], set()
    for line, content in found:
        match = next((held for held in kept if held in content), None)
        if match is None:
            out.append(f'{rel}:{line}: {message}: {content[:100]}')
        else:
            used.add((rel, match))
    return out, used


def lost(allowed, used, what):
    """An entry of allowed whose line was not found, named with what it lets through."""
    out = []
    for path, held, _ in allowed:
        if (path, held) not in used:
            out.append(f'{path}: {what} no longer found: {held}')
    return out


def check_allowed(root, folders, suffixes, faults, allowed, what):
    """The faults of every source, faults(rel, text) giving a file's messages and the entries it used, then the
    entries of allowed no longer found."""
    problems, used = [], set()
    for rel in sources(root, folders, suffixes):
        found, kept = faults(rel, read(root, rel))
        problems += found
        used |= kept
    return problems + lost(allowed, used, what)


def report(problems, summary=None):
    """Prints the problems, one a line, and, when there are any, the summary on the error stream; the exit code."""
    for problem in problems:
        print(problem)
    if problems and summary:
        sys.stdout.flush()
        print(summary, file=sys.stderr)
    return 1 if problems else 0

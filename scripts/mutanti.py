#!/usr/bin/env python3
"""Plants, one at a time, the faults listed in scripts/mutanti.json and says whether a test caught each.

Each fault names its area of the code, a source file, a text that occurs exactly once in it, its replacement, the
test program that must fail with the fault in place and, where given, the test expected to catch it. For each one the
script saves the file, plants the fault, builds only that program in the build folder (a fault with "build": false
names a CTest entry that runs a script: nothing is built), runs the test expected to catch it and, when that passes or
none is named, the program's CTest entries (the program and its shards), puts the file back and prints "caught" (the
program failed), "missed" (it passed), or why the fault could not be tried. Each program is first run as the sources
stand: one that fails already has its faults left untried; so is each named test alone, and a fault whose test
fails alone is tried on its whole program. The tree is restored whatever happens: a copy of the file
waits in the build folder until it is back, and a later run puts back any copy an interrupted run left. At the end the
programs are built again from the restored sources, and the faults caught are counted area by area.

A tool for writing tests, run by hand; it is not part of ./test.sh. Around scripts/with-postgres.sh the programs'
PostgreSQL cases run too. The list runs in parallel portions with --slice K/N, each in a tree and build folder of its
own: the K-th of N portions holds whole programs (each program's faults in one portion, so each tree builds only its
own programs), the portions near alike in their count of faults.

Usage: mutanti.py [--check] [--build FOLDER] [--list FILE] [--only NAME]... [--slice K/N] [--jobs N]
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def put_back(copy, target):
    """The saved text back in place, with a new time: the build must see the file change again."""
    shutil.copyfile(copy, target)
    os.utime(target)


def restore_left_copies(spare):
    """Puts back the files an interrupted run left planted."""
    if not os.path.isdir(spare):
        return
    for name in sorted(os.listdir(spare)):
        if not name.endswith('.orig'):
            continue
        with open(os.path.join(spare, name + '.path'), encoding='utf-8') as f:
            target = f.read().strip()
        put_back(os.path.join(spare, name), target)
        os.remove(os.path.join(spare, name + '.path'))
        os.remove(os.path.join(spare, name))
        print('restored ' + os.path.relpath(target, ROOT) + ' from an interrupted run')


def run(command, cwd, log):
    # Compiled afresh: the shared compiler cache has handed back the object of a file as it stood a moment before.
    environment = dict(os.environ, CCACHE_DISABLE='1')
    with open(log, 'w', encoding='utf-8') as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=environment).returncode


def failures(log):
    """The first lines of gtest's failures in a CTest log, to show what caught the fault."""
    lines = []
    with open(log, encoding='utf-8', errors='replace') as f:
        text = f.read().splitlines()
    for i, line in enumerate(text):
        if ': Failure' in line:
            context = ' | '.join(t.strip() for t in text[i + 1:i + 8] if t.strip())
            lines.append(line.strip() + ' ' + context)
        if len(lines) == 2:
            break
    return lines


def built(program, build, jobs, log, scripts):
    """Builds the program, unless its entries run a script."""
    return program in scripts or run(['cmake', '--build', build, '--target', program, '-j', str(jobs)], ROOT, log) == 0


def program_passes(program, build, spare, jobs, scripts):
    """Builds the program from the sources as they are and runs its CTest entries."""
    log = os.path.join(spare, re.sub(r'[^A-Za-z0-9]+', '_', program) + '.base.log')
    if not built(program, build, jobs, log, scripts):
        return False
    entries = '^' + re.escape(program) + '(-[0-9]+)?$'
    return run(['ctest', '-R', entries, '-j', str(jobs), '--output-on-failure'], build, log) == 0


def expected_passes(program, test, build, log):
    """Runs only the tests of the program named as the fault's, as its first CTest entry runs the program; a fault
    they miss is still tried on the whole program."""
    entries = '^' + re.escape(program) + '(-[0-9]+)?$'
    listed = subprocess.run(['ctest', '-R', entries, '--show-only=json-v1'], cwd=build, capture_output=True, text=True)
    tests = json.loads(listed.stdout).get('tests', []) if listed.returncode == 0 else []
    if not tests:
        return True
    properties = {each['name']: each['value'] for each in tests[0].get('properties', [])}
    environment = dict(os.environ)
    for setting in properties.get('ENVIRONMENT', []):
        name, _, value = setting.partition('=')
        environment[name] = value
    environment.pop('GTEST_FILTER', None)
    command = tests[0]['command'] + ['--gtest_filter=*' + test + '*']
    with open(log, 'w', encoding='utf-8') as out:
        try:
            return subprocess.run(command, cwd=properties.get('WORKING_DIRECTORY', build), stdout=out,
                                  stderr=subprocess.STDOUT, env=environment,
                                  timeout=float(properties.get('TIMEOUT', 1500))).returncode == 0
        except subprocess.TimeoutExpired:
            out.write('\nstopped after its time: ' + test + '\n')
            return False


def tests_failing_alone(faults, failing, build, spare, scripts):
    """The named tests that fail run alone on the sources as they stand (a test that leans on what an earlier test
    left): a fault they name is tried on its whole program instead."""
    found = set()
    for program, test in sorted({(f['program'], f['test']) for f in faults if f.get('test')}):
        if program in failing or program in scripts:
            continue
        log = os.path.join(spare, re.sub(r'[^A-Za-z0-9]+', '_', program + '_' + test) + '.alone.log')
        if not expected_passes(program, test, build, log):
            print('%s: %s fails run alone without any fault planted; its faults are tried on the whole program'
                  % (program, test), flush=True)
            found.add((program, test))
    return found


def try_fault(fault, build, spare, jobs, scripts, alone):
    source = os.path.join(ROOT, fault['file'])
    if not os.path.isfile(source):
        return 'no file', []
    with open(source, encoding='utf-8', errors='surrogateescape', newline='') as f:
        original = f.read()
    found = original.count(fault['text'])
    if found == 0:
        return 'text not found', []
    if found != 1:
        return 'text found %d times' % found, []
    stem = re.sub(r'[^A-Za-z0-9]+', '_', fault['name'])
    copy = os.path.join(spare, stem + '.orig')
    shutil.copy2(source, copy)
    with open(copy + '.path', 'w', encoding='utf-8') as f:
        f.write(source)
    program = fault['program']
    log = os.path.join(spare, stem + '.log')
    try:
        with open(source, 'w', encoding='utf-8', errors='surrogateescape', newline='') as f:
            f.write(original.replace(fault['text'], fault['replacement']))
        if not built(program, build, jobs, log, scripts):
            return 'does not build', []
        named = fault.get('test') and program not in scripts and (program, fault['test']) not in alone
        if named and not expected_passes(program, fault['test'], build, log):
            return 'caught', failures(log)
        entries = '^' + re.escape(program) + '(-[0-9]+)?$'
        passed = run(['ctest', '-R', entries, '-j', str(jobs), '--output-on-failure'], build, log) == 0
        return ('missed', []) if passed else ('caught', failures(log))
    finally:
        put_back(copy, source)
        os.remove(copy + '.path')
        os.remove(copy)


def portion(faults, slice_text):
    """The faults of the K-th of N portions: the programs, the most faults first, each given to the portion with the
    fewest so far."""
    found = re.fullmatch(r'([0-9]+)/([0-9]+)', slice_text)
    if not found or not 1 <= int(found.group(1)) <= int(found.group(2)):
        sys.exit('--slice takes K/N, with K from 1 to N: ' + slice_text)
    k, n = int(found.group(1)), int(found.group(2))
    counts = {}
    for fault in faults:
        counts[fault['program']] = counts.get(fault['program'], 0) + 1
    loads = [0] * n
    owner = {}
    for program in sorted(counts, key=lambda p: (-counts[p], p)):
        least = loads.index(min(loads))
        owner[program] = least
        loads[least] += counts[program]
    return [fault for fault in faults if owner[fault['program']] == k - 1]


def check_list(list_file):
    """1 and the faults named when a fault's text is not found exactly once in its file, or it names no program."""
    with open(list_file, encoding='utf-8') as f:
        faults = json.load(f)
    bad = 0
    for fault in faults:
        path = os.path.join(ROOT, fault['file'])
        text = ''
        if os.path.isfile(path):
            with open(path, encoding='utf-8') as f:
                text = f.read()
        times = text.count(fault['text'])
        if times != 1 or not fault.get('program') or fault['text'] == fault['replacement']:
            print('%s: %s found %d times' % (fault['file'], fault['name'], times))
            bad += 1
    print('%d faults, %d that cannot be planted' % (len(faults), bad))
    return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build'))
    parser.add_argument('--list', default=os.path.join(ROOT, 'scripts', 'mutanti.json'))
    parser.add_argument('--only', action='append', default=[],
                        help='a part of the names of the faults to try; may be repeated')
    parser.add_argument('--slice', help='K/N: only the K-th of N portions of whole programs')
    parser.add_argument('--jobs', type=int, default=6)
    parser.add_argument('--check', action='store_true',
                        help='only say which faults cannot be planted: a text not found once in its file')
    args = parser.parse_args()
    if args.check:
        sys.exit(check_list(args.list))
    build = os.path.abspath(args.build)
    if not os.path.isfile(os.path.join(build, 'CTestTestfile.cmake')):
        sys.exit('no configured build folder at ' + build)
    spare = os.path.join(build, 'mutanti')
    os.makedirs(spare, exist_ok=True)
    restore_left_copies(spare)
    with open(args.list, encoding='utf-8') as f:
        faults = json.load(f)
    if args.only:
        faults = [fault for fault in faults if any(part in fault['name'] for part in args.only)]
    if args.slice:
        faults = portion(faults, args.slice)
    # An interruption still puts the file back (the finally of try_fault).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    missed = 0
    areas = {}
    programs = []
    for fault in faults:
        if fault['program'] not in programs:
            programs.append(fault['program'])
    # A program that fails without any fault tells nothing about one: its faults are not tried.
    scripts = {fault['program'] for fault in faults if not fault.get('build', True)}
    failing = [p for p in programs if not program_passes(p, build, spare, args.jobs, scripts)]
    for program in failing:
        print('%s fails without any fault planted; its faults are not tried' % program, flush=True)
    alone = tests_failing_alone(faults, failing, build, spare, scripts)
    for fault in faults:
        if fault['program'] in failing:
            outcome, lines = 'not tried', []
        else:
            outcome, lines = try_fault(fault, build, spare, args.jobs, scripts, alone)
        missed += outcome != 'caught'
        tally = areas.setdefault(fault.get('area', '-'), [0, 0])
        tally[0] += outcome == 'caught'
        tally[1] += 1
        print('%-8s %s (%s, %s)' % (outcome, fault['name'], fault['file'], fault['program']), flush=True)
        for line in lines:
            print('         ' + line[:240], flush=True)
    # The programs again as the restored sources make them.
    for program in programs:
        if program in scripts:
            continue
        run(['cmake', '--build', build, '--target', program, '-j', str(args.jobs)], ROOT,
            os.path.join(spare, 'rebuild.log'))
    for area, (caught, listed) in sorted(areas.items()):
        print('%-40s %d of %d caught' % (area, caught, listed))
    print('%d of %d caught' % (len(faults) - missed, len(faults)))
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the files the program writes are its owner's alone from their first byte.

Every .cpp and .h under engine/, screen/ and programs/ is read with its comments and strings blanked out (the mode
of an fopen is read from the source). A door that opens a file for writing is:
- a std::ofstream or std::fstream made on a path (also through std::make_unique), or opened on one;
- an fopen whose mode writes or appends ("w", "a", "+"), or is not a literal;
- a QFile's or QSaveFile's open for WriteOnly, ReadWrite or Append (a QBuffer's is not a file);
- a POSIX open that creates (O_CREAT).
A door passes when the function holding it calls vornbase::CreaFilePrivato before it (the file is made 0600, then
written by any means), or, for a POSIX open, when the mode it creates with is 0600. The few doors of EXCEPTIONS
write what the user asked for where the user chose, or nothing of the archive: each is listed with its reason. Any
other door is printed as "file:line: what" and the check exits with 1.

Usage: private-file-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

CPP_TEXT = check_kit.load('cpp_text.py')

SOURCE_SUFFIXES = ('.cpp', '.h')
SCANNED_FOLDERS = ('engine', 'screen', 'programs')

STREAM = re.compile(r'\bstd\s*::\s*(?:ofstream|fstream)\s*(?:>\s*)?(?:\w+\s*)?[({]')
STREAM_OPEN = re.compile(r'\b(\w+)\s*\.\s*open\s*\(')
STREAM_DECLARED = r'\bstd\s*::\s*(?:ofstream|fstream)\s+{}\s*;'
FOPEN = re.compile(r'\bfopen\s*\(')
QT_OPEN = re.compile(r'\b(\w+)\s*(?:\.|->)\s*open\s*\(([^;]*?QIODevice\s*::\s*(?:WriteOnly|ReadWrite|Append)[^;]*)\)')
POSIX_OPEN = re.compile(r'(?<![\w.>])(?:::\s*)?open\s*\(')
BUFFER = r'\bQBuffer\s*(?:>\s*)?\b{}\b'
PRIVATE_HELPER = re.compile(r'\bCreaFilePrivato\s*\(')
PRIVATE_MODE = re.compile(r'^(0600|S_IRUSR\s*\|\s*S_IWUSR|S_IWUSR\s*\|\s*S_IRUSR|\w*(Mode|MODE)\w*)$')
# A block whose opening follows one of these is no function.
NOT_FUNCTION = re.compile(r'\b(namespace(\s+\w+)?|class\s+\w+[^;{}]*|struct\s+\w+[^;{}]*|enum[^;{}]*|extern\s*"C")\s*$')
BRACE = re.compile(r'[{}]')
FUNCTION_END = re.compile(r'\)\s*(const|override|noexcept|final|mutable|->\s*[\w:<>*&\s]+|\s)*$')

# (file, the text that opens the function holding the door, or '' for the whole file; why it keeps the mode its
# folder gives it).
EXCEPTIONS = [
    ('engine/VornBase/clsFile.cpp', 'bool clsFile::Open(',
     'the general file class: its callers choose the path and make the file private first where it holds the archive'),
    ('engine/VornBase/ListFile.h', 'inline bool SaveListText(',
     'the general list writer: its callers choose the path and make the file private first where it holds the archive'),
    ('engine/VornBase/clsString.cpp', 'bool clsString::SaveToFile(',
     'the general text writer: its callers choose the path and make the file private first where it holds the archive'),
    ('engine/VornBase/clsXMLWrite.cpp', 'bool WriteFile(',
     'the general XML writer: its callers choose the path and make the file private first where it holds the archive'),
    ('engine/platform/zip/ZipReader.cpp', 'bool ZipReader::ExtractTo(',
     'extracts where its caller says, the documents the user brings in from a package'),
    ('engine/VornBase/cbi/clsCBI.cpp', 'bool CreateFlowFile(',
     'a bank flow written in the folder the user chose, for the bank\'s own program to read'),
    ('engine/VornFerrolo/archive/fisco/elenchi/GeneraElenchi.cpp', 'int main(',
     'the build\'s own tool: it writes a source file of the tree'),
    ('screen/app/shell/ManutenzioneArchivi.cpp', 'bool ScriviRighe(', 'an export written to the file the user chose'),
    ('screen/dossiers/Documenti.cpp', 'bool TfrmDocumenti::SalvaDocumento(', 'a document saved to the file the user chose'),
    ('screen/dossiers/ZipFascicolo.cpp', '', 'a dossier\'s package, made to be sent, claimed under its final name'),
    ('screen/dossiers/UtilitiesWeb.cpp', '', 'a page of the dossier\'s web site, published as it is'),
    ('screen/platform/audio/Audio.cpp', '', 'appends to the recording file its caller made'),
    ('screen/print/PrintOutput.cpp', '', 'a print written to the file the user chose'),
]


def closing(code, start):
    depth = 0
    for found in BRACE.finditer(code, start):
        if found.group() == '{':
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                return found.end()
    return len(code)


def function_spans(code):
    """The outermost blocks of the file that are function bodies: (the start of their head, body start, end)."""
    spans = []
    index = 0
    while index < len(code):
        brace = code.find('{', index)
        if brace < 0:
            break
        head_start = max(code.rfind(';', 0, brace), code.rfind('}', 0, brace), code.rfind('{', 0, brace)) + 1
        head = code[head_start:brace]
        if NOT_FUNCTION.search(head) or not FUNCTION_END.search(head):
            # A namespace, a class or a brace of data: its content is read on.
            index = brace + 1
            continue
        end = closing(code, brace)
        spans.append((head_start, brace, end))
        index = end
    return spans


def arguments(text, opening):
    """The top-level arguments of the call whose parenthesis is at opening."""
    depth = 0
    parts = []
    current = []
    for index in range(opening, len(text)):
        c = text[index]
        if c in '([{':
            depth += 1
            if depth == 1:
                continue
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                parts.append(''.join(current).strip())
                return parts
        elif c == ',' and depth == 1:
            parts.append(''.join(current).strip())
            current = []
            continue
        current.append(c)
    return parts


def doors(text, code):
    """(position, what) of each door of the file that opens a file for writing."""
    found = []
    if 'open' not in code and 'fstream' not in code:
        return found  # every door's text holds one of the two
    for match in STREAM.finditer(code):
        found.append((match.start(), 'a stream opened for writing'))
    for match in STREAM_OPEN.finditer(code):
        if re.search(STREAM_DECLARED.format(re.escape(match.group(1))), code):
            found.append((match.start(), 'a stream opened for writing'))
    for match in FOPEN.finditer(code):
        parts = arguments(text, match.end() - 1)
        mode = parts[1] if len(parts) > 1 else ''
        literal = re.fullmatch(r'"([^"]*)"', mode)
        if literal is None or re.search(r'[wa+]', literal.group(1)):
            found.append((match.start(), 'fopen for writing'))
    for match in QT_OPEN.finditer(code):
        if not re.search(BUFFER.format(re.escape(match.group(1))), code):
            found.append((match.start(), 'a file opened for writing'))
    for match in POSIX_OPEN.finditer(code):
        parts = arguments(code, match.end() - 1)
        if len(parts) < 2 or 'O_CREAT' not in parts[1]:
            continue
        if len(parts) > 2 and PRIVATE_MODE.match(re.sub(r'\s+', ' ', parts[2]).strip()):
            continue
        found.append((match.start(), 'a file created with a mode other than 0600'))
    return sorted(found)


def excepted(rel, code, position):
    for file, opening, _ in EXCEPTIONS:
        if file != rel:
            continue
        if not opening:
            return True
        start = code.find(opening)
        if start >= 0 and start <= position < closing(code, code.find('{', start)):
            return True
    return False


def check_file(root, rel):
    text = check_kit.read(root, rel)
    code = CPP_TEXT.blank(text)
    spans = function_spans(code)
    problems = []
    for position, what in doors(text, code):
        if excepted(rel, code, position):
            continue
        holder = next(((start, body) for start, body, end in spans if body <= position < end), None)
        if holder is not None and PRIVATE_HELPER.search(code, holder[1], position):
            continue
        line = code.count('\n', 0, position) + 1
        problems.append(f'{rel}:{line}: {what} without vornbase::CreaFilePrivato before it')
    return problems


def main():
    root = check_kit.parser(__doc__.splitlines()[0]).parse_args().root
    problems = []
    for rel in check_kit.sources(root, SCANNED_FOLDERS, SOURCE_SUFFIXES):
        problems += check_file(root, rel)
    return check_kit.report(problems)


if __name__ == '__main__':
    sys.exit(main())

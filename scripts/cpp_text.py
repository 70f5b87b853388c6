"""The code of a C++ source with its comments, and its strings and character literals, turned to spaces.

The checks of scripts/ read the sources through these blankers; newlines are kept, so a line number holds. A quoted
literal left open (an apostrophe in the text of an #error) ends with its line, as the compiler ends it: the next line
is code again. A raw string runs to its own closing, over lines; one never closed runs to the end of the file.
"""

import re

# Where a comment, a string or a character literal may open; what a quoted literal holds up to its end.
OPENING = re.compile(r'//|/\*|R"|"|\'')
QUOTED = {'"': re.compile(r'(?:[^"\n\\]|\\[\s\S])*'), "'": re.compile(r"(?:[^'\n\\]|\\[\s\S])*")}
NOT_NEWLINE = re.compile(r'[^\n]')


def quoted_end(text, start):
    """The index just past the literal opened by the quote at start: its closing quote or the end of its line."""
    end = QUOTED[text[start]].match(text, start + 1).end()
    return min(end + 1, len(text))


def _parts(text):
    """(start, end, whether a comment) of each comment and literal of the text, in order."""
    i, n = 0, len(text)
    while True:
        found = OPENING.search(text, i)
        if found is None:
            return
        start = found.start()
        opened = found.group()
        comment = opened in ('//', '/*')
        if opened == '//':
            end = text.find('\n', start)
            end = n if end < 0 else end
        elif opened == '/*':
            end = text.find('*/', start + 2)
            end = n if end < 0 else end + 2
        elif opened == 'R"':
            if start > 0 and (text[start - 1].isalnum() or text[start - 1] == '_') and text[start - 1] not in 'uU8L':
                i = start + 1  # a name ending in R, before a plain string
                continue
            opening = text.find('(', start + 2)
            delimiter = text[start + 2:opening] if opening >= 0 else ''
            end = text.find(')' + delimiter + '"', opening + 1) if opening >= 0 else -1
            end = n if end < 0 else end + len(delimiter) + 2
        elif opened == "'" and start > 0 and text[start - 1].isalnum() and text[start - 1] not in 'uUL8':
            i = start + 1  # a digit separator, as in 1'000
            continue
        else:
            end = quoted_end(text, start)
        yield start, end, comment
        i = end


def _blanked(text, literals):
    out = []
    i = 0
    for start, end, comment in _parts(text):
        out.append(text[i:start])
        part = text[start:end]
        out.append(NOT_NEWLINE.sub(' ', part) if comment or literals else part)
        i = end
    out.append(text[i:])
    return ''.join(out)


def blank(text):
    """The text with comments, strings and character literals turned to spaces."""
    return _blanked(text, True)


def blank_comments(text):
    """The text with comments turned to spaces; strings and character literals are kept."""
    return _blanked(text, False)

#!/usr/bin/env python3
"""Checks that every "today" of the user's comes from the program's clock.

A date the program proposes, a deadline it checks, a year it opens or a report's date comes from condavero::Oggi()
(or condavero::Adesso() where a time is needed): the clock the tests set to a fixed day. The machine's clock is read
directly only for stamps that are no user's date (logs and journals, file names, unique codes, seeds, a protocol's
headers). Every .cpp and .h under engine/, screen/ and programs/ is read with comments and strings blanked; a read of
the machine's clock (db::Now(), clsDateTime::SetNow or InitMode(1), time(nullptr), system_clock, clock_gettime of
CLOCK_REALTIME, gettimeofday, Qt's current date and time) fails the check unless its line is in ALLOWED with the
reason it is no user's date. Each is printed as "file:line: ..." and the check exits with 1; so is an entry of ALLOWED
whose line is no longer found.

Usage: clock-check.py [--root FOLDER]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kit

SCANNED_FOLDERS = ('engine', 'screen', 'programs')
READS = re.compile(
    r'\bdb\s*::\s*Now\s*\(|[.>]\s*SetNow\s*\(|\bInitMode\s*\(\s*1\b|(?<![\w.>])time\s*\(\s*'
    r'(?:nullptr|NULL|0)\s*\)|\bsystem_clock\b|\bclock_gettime\s*\(\s*CLOCK_REALTIME\b|\bgettimeofday\s*\(|'
    r'\bQDateTime\s*::\s*(?:currentDateTime|currentDateTimeUtc|currentMSecsSinceEpoch|currentSecsSinceEpoch)\b|'
    r'\bQDate\s*::\s*currentDate\b|\bQTime\s*::\s*currentTime\b')
# Words every read holds: a file without any is read no further.
HINTS = ('Now', 'time(', 'time (', 'InitMode', 'system_clock', 'CLOCK_REALTIME', 'gettimeofday', 'current')

# (file, what its line holds, why that read is no user's date).
ALLOWED = (
    ('engine/platform/db/DateTime.cpp', 'clock_gettime(CLOCK_REALTIME, &ts);', "db::Now(): the machine's clock"),
    ('engine/VornBase/clsDateTime.cpp', 'value.SetNow();', "InitMode(1): the machine's clock"),
    ('engine/VornBase/clsDateTime.cpp', 'return SetFromTime(std::time(nullptr));', "SetNow(): the machine's clock"),
    ('engine/common/ServiziApplicazione.cpp', 'return g_clock ? g_clock() : db::Now();',
     "the program's clock, on the machine's when no test sets it"),
    ('engine/VornBase/LetturaTesto.cpp', 'const std::time_t adesso = std::time(nullptr);',
     "the century of a two-digit year, read in the base library that lies below the program's clock"),
    ('engine/VornBase/clsRandom.cpp', 'std::time(nullptr)', 'a seed'),
    ('engine/VornFerrolo/archive/clsArchivio.cpp', 'std::srand(', 'a seed'),
    ('engine/VornBase/clsStringBridges.cpp', 'now.SetNow();', 'a unique code'),
    ('engine/common/UtilFiles.cpp', 'static std::minstd_rand generator(', "a unique file name's seed"),
    ('engine/common/UtilFiles.cpp', 'const double days = static_cast<double>(std::time(nullptr))',
     'a unique file name'),
    ('engine/data/clsEngine.cpp', 'db::DecodeDateTime(db::Now());', 'a private file name'),
    ('screen/dossiers/PubblicaDocumento.cpp', 'QDateTime::currentDateTime().toString(', 'a published file name'),
    ('screen/dossiers/ZipFascicolo.cpp', 'const std::time_t now = std::time(nullptr);', 'an archive file name'),
    ('screen/dossiers/Documenti.cpp', 'QStringLiteral("table_") + QDateTime::currentDateTime()',
     "a new table's proposed name"),
    ('engine/VornBase/cbi/clsCBI.cpp', 'const std::time_t now = std::time(nullptr);',
     "a bank flow's creation stamp and file name"),
    ('engine/VornBase/cbi/clsMAVRead.cpp', 'vornbase::clsDateTime::InitMode(1)', "a bank flow's creation stamp"),
    ('engine/VornFerrolo/net/TcpPacket.cpp', 'now.SetNow();', "a packet's stamp"),
    ('engine/VornFerrolo/net/VornTcp.cpp', 'now.SetNow();', "a packet's stamp"),
    ('engine/vorncall/Mail.cpp', 'const std::time_t now = std::time(nullptr);', "a mail's Date header"),
    ('engine/vorncall/Web.cpp', 'const std::time_t now = std::time(nullptr);', 'a trace line'),
    ('engine/rules/VerificaArchivio.cpp', 'insert into Log(', 'a log row'),
    ('engine/routines/UtilitaFascicoli.cpp', 'DbDate(db::Now(), true)', 'a log row'),
    ('screen/dossiers/PortaleFascicolo.cpp', 'condavero::DataSql(db::Now(), true, "T", true)',
     "a log of the portal's answers"),
    ('engine/state/Accesso.cpp', 'DbDate(db::TDateTime{std::floor(db::Now().Val)}, false)',
     'the log of the requests for assistance'),
    ('engine/routines/Distribuzione.cpp', 'condavero::TestoDataOra(db::Now())', "the stamp of an index file's writing"),
    ('screen/VornFerrolo/remote/FerroloJournal.cpp', 'return PutAside(archive, std::time(nullptr));',
     "the name of the engine server's journal put aside"),
    ('screen/VornFerrolo/components/FerroloArchiveTables.cpp', 'const std::time_t now = std::time(nullptr);',
     "the stamp of a mail the engine's archive sends"),
    ('engine/data/settings/Impostazioni.cpp', 'adesso.SetNow();', "a setting's stamp"),
    ('screen/setuptool/Connessioni.cpp', 'adesso.SetNow();', "a setting's stamp"),
    ('engine/state/Gestione.cpp', 'const db::TDateTime adesso = db::Now();',
     "the greeting's hour and the day of the last start on this machine"),
)


CPP_TEXT = check_kit.load('cpp_text.py')


def reads(text):
    """(line, its text) of each read of the machine's clock in the source."""
    if not any(hint in text for hint in HINTS) or not READS.search(text):
        return []
    code = CPP_TEXT.blank(text)
    lines = text.split('\n')
    found = []
    for match in READS.finditer(code):
        line = code.count('\n', 0, match.start()) + 1
        if not found or found[-1][0] != line:
            found.append((line, lines[line - 1].strip()))
    return found


def faults(rel, text, allowed=ALLOWED):
    """The messages of the reads not allowed, and the allowed lines found (file, what the line holds)."""
    return check_kit.allowed_faults(rel, reads(text), allowed, 'the machine\'s clock read for a date: a user\'s '
                                    '"today" comes from condavero::Oggi() or Adesso(); a stamp that is no user\'s '
                                    'date goes into ALLOWED with its reason')


def main():
    root = check_kit.parser(__doc__, raw=True).parse_args().root
    return check_kit.report(check_kit.check_allowed(root, SCANNED_FOLDERS, ('.cpp', '.h'), faults, ALLOWED,
                                                    "allowed read of the machine's clock"))


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Writes both sides of the engine's remote commands from their one table.

ferrolo-commands.py TABLE CLIENT_CPP SERVER_CPP [PROBE_CPP]

The client file defines TFerroloClient's forwarding methods; the server file defines EvaluateCommand, the cases of
TFerroloServer::EvaluatePacket, and FerroloCommands, the table's codes and names. The probe file, for the tests,
defines an archive that notes the arguments of every command it runs and a call of every command with sample
arguments. A request carries the code and every parameter in order; a reply carries the error code 0, the result
and then every parameter passed by modifiable reference, as the method left it.
"""
import re
import sys

# Item kind of a C++ type, its const and reference marks dropped.
KINDS = {
    'int': 'int', 'bool': 'bool', 'char': 'char', 'double': 'double', 'unsigned': 'unsigned',
    'std::uint64_t': 'u64', 'clsString': 'string', 'std::string': 'text', 'clsStrings': 'strings',
    'clsCStrings': 'cstrings', 'clsTableInfo': 'tableinfo', 'clsMaster': 'master', 'clsCurrency': 'currency',
    'clsDateTime': 'datetime', 'std::vector<int>': 'cints', 'std::vector<clsStrings>': 'records',
}

PACK = {
    'int': 'packet.Pack_int({})', 'bool': 'packet.Pack_bool({})', 'char': 'packet.Pack_char({})',
    'double': 'packet.Pack_double({})', 'unsigned': 'packet.Pack_unsigned(static_cast<std::uint32_t>({}))',
    'u64': 'packet.Pack_u64({})', 'string': 'packet.Pack_string({})',
    'text': 'packet.Pack_string(clsString::FromStdString({}))', 'strings': 'packet.Pack_clsStrings({})',
    'cstrings': 'packet.Pack_clsCStrings({})', 'tableinfo': 'packet.Pack_clsTableInfo({})',
    'master': 'packet.Pack_clsMaster({})', 'currency': 'packet.Pack_clsCurrency({})',
    'datetime': 'packet.Pack_clsDateTime({})', 'cints': 'PackInts(packet, {})', 'records': 'PackRecords(packet, {})',
    'compare': 'packet.Pack_tagStringCompare({})',
}

# Reads an item back into the caller's object: the kinds that a method fills.
UNPACK_INTO = {
    'string': 'packet.UnPack_string({})', 'strings': 'packet.UnPack_clsStrings({})',
    'cstrings': 'packet.UnPack_clsCStrings({})', 'tableinfo': 'packet.UnPack_clsTableInfo({})',
    'cints': 'UnPackInts(packet, {})', 'records': 'UnPackRecords(packet, {})',
}

# A fresh local of the kind, filled from the request.
LOCAL = {
    'int': 'const int {0} = packet.UnPack_int();',
    'char': 'const char {0} = packet.UnPack_char();',
    'double': 'const double {0} = packet.UnPack_double();',
    'u64': 'const std::uint64_t {0} = packet.UnPack_u64();',
    'bool': 'bool {0} = false;\n        packet.UnPack_bool({0});',
    'unsigned': 'std::uint32_t {0} = 0;\n        packet.UnPack_unsigned({0});',
    'compare': 'std::int32_t {0} = 0;\n        packet.UnPack_tagStringCompare({0});',
    'string': 'clsString {0};\n        packet.UnPack_string({0});',
    'file': 'std::string {0} = UnPackText(packet);',
    'text': 'const std::string {0} = UnPackText(packet);',
    'strings': 'vornbase::clsStrings {0};\n        packet.UnPack_clsStrings({0});',
    'cstrings': 'vornbase::clsCStrings {0};\n        packet.UnPack_clsCStrings({0});',
    'tableinfo': 'clsTableInfo {0};\n        packet.UnPack_clsTableInfo({0});',
    'master': 'clsMaster {0};\n        packet.UnPack_clsMaster({0});',
    'currency': 'vornbase::clsCurrency {0};\n        packet.UnPack_clsCurrency({0});',
    'datetime': 'vornbase::clsDateTime {0};\n        packet.UnPack_clsDateTime({0});',
    'cints': 'std::vector<int> {0};\n        UnPackInts(packet, {0});',
    'records': 'std::vector<vornbase::clsStrings> {0};\n        UnPackRecords(packet, {0});',
}

# The client's result read from the reply.
RESULT = {
    'int': 'const int answer = packet.UnPack_int();',
    'char': 'const char answer = packet.UnPack_char();',
    'double': 'const double answer = packet.UnPack_double();',
    'u64': 'const std::uint64_t answer = packet.UnPack_u64();',
    'bool': 'bool answer = false;\n    packet.UnPack_bool(answer);',
    'unsigned': 'std::uint32_t answer = 0;\n    packet.UnPack_unsigned(answer);',
    'string': 'clsString answer;\n    packet.UnPack_string(answer);',
    'currency': 'vornbase::clsCurrency answer;\n    packet.UnPack_clsCurrency(answer);',
    'datetime': 'vornbase::clsDateTime answer;\n    packet.UnPack_clsDateTime(answer);',
}


class Parameter:
    def __init__(self, text):
        declaration, kind = text.strip(), ''
        marked = re.search(r'(?<=\w):(\w+)$', declaration)
        if marked:
            declaration, kind = declaration[:marked.start()], marked.group(1)
        match = re.match(r'^(.*?)(\w+)$', declaration.strip())
        self.type = match.group(1).strip()
        self.name = match.group(2)
        bare = self.type.replace('const ', '').replace('&', '').strip()
        self.kind = kind or KINDS.get(bare)
        if self.kind is None:
            self.kind = 'opaque'
        self.written_back = self.type.endswith('&') and not self.type.startswith('const ')
        # How the value travels from the client, and how the server hands its local to the method.
        self.sent_kind = ('text' if 'std::string' in self.type else 'string') if self.kind == 'file' else self.kind
        self.argument = self.name
        if self.kind == 'file' and 'clsString' in self.type:
            self.argument = f'clsString::FromStdString({self.name})'


class Command:
    def __init__(self, line):
        fields = line.rstrip('\n').split('\t')
        fields += [''] * (5 - len(fields))
        self.code = int(fields[0])
        self.method = fields[1]
        result, kind = fields[2], ''
        marked = re.search(r'(?<=\w):(\w+)$', result)
        if marked:
            result, kind = result[:marked.start()], marked.group(1)
        self.result = result
        self.result_kind = kind or KINDS.get(result, 'void' if result == 'void' else 'opaque')
        self.parameters = [Parameter(each) for each in split_parameters(fields[3])]
        self.flags = fields[4].split()

    def signature(self):
        return ', '.join(f'{p.type} {p.name}' for p in self.parameters)

    def arguments(self):
        return ', '.join(p.name for p in self.parameters)


def split_parameters(text):
    # Commas inside template brackets do not split.
    parts, depth, current = [], 0, ''
    for character in text:
        if character == '<':
            depth += 1
        elif character == '>':
            depth -= 1
        if character == ',' and depth == 0:
            parts.append(current)
            current = ''
        else:
            current += character
    if current.strip():
        parts.append(current)
    return parts


def read_table(path):
    commands = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            if line.strip() and not line.startswith('#'):
                commands.append(Command(line))
    codes = [command.code for command in commands]
    if codes != list(range(3, 3 + len(codes))):
        sys.exit('ferrolo-commands: the codes must run from 3 without gaps')
    return commands


HEADER = '// Written by scripts/ferrolo-commands.py from screen/VornFerrolo/remote/FerroloCommands.txt: do not edit.\n'


def client_method(command):
    lines = [f'{command.result} TFerroloClient::{command.method}({command.signature()})', '{']
    local = f'TFerroloArchive::{command.method}({command.arguments()})'
    if 'client' in command.flags:
        lines.append(f'    {"return " if command.result != "void" else ""}{local};')
        lines.append('}')
        return lines
    lines.append('    if (VornTcpClient == nullptr)')
    lines.append(f'        return {local};')
    if 'local' in command.flags:
        lines.append(f'    throw std::runtime_error("Function {command.method} is not available in TCP mode!");')
        lines.append('}')
        return lines
    lines.append(f'    vsockets::clsTcpPacket& packet = Request({command.code});')
    for parameter in command.parameters:
        lines.append('    ' + PACK[parameter.sent_kind].format(parameter.name) + ';')
    lines.append('    Exchange(packet);')
    if command.result != 'void':
        lines.append('    ' + RESULT[command.result_kind])
    for parameter in command.parameters:
        if parameter.written_back:
            lines.append('    ' + UNPACK_INTO[parameter.kind].format(parameter.name) + ';')
    if command.result_kind == 'unsigned':
        lines.append(f'    return static_cast<{command.result}>(answer);')
    elif command.result != 'void':
        lines.append('    return answer;')
    lines.append('}')
    return lines


def client_file(commands):
    out = [HEADER, '#include "screen/VornFerrolo/remote/FerroloClient.h"', '',
           '#include "screen/VornFerrolo/remote/FerroloWire.h"', '',
           '#include "engine/VornBase/clsCStrings.h"', '#include "engine/VornBase/clsCurrency.h"',
           '#include "engine/VornBase/clsDateTime.h"', '#include "engine/VornBase/clsStrings.h"',
           '#include "engine/VornFerrolo/values/clsRow.h"', '#include "engine/VornFerrolo/values/clsTableInfo.h"', '',
           '#include <stdexcept>', '', 'namespace ferrolo {', '',
           'using vornbase::clsCStrings;', 'using vornbase::clsCurrency;', 'using vornbase::clsDateTime;',
           'using vornbase::clsString;', 'using vornbase::clsStrings;', '']
    for command in commands:
        if 'own-client' in command.flags:
            continue
        out += client_method(command)
        out.append('')
    out.append('}  // namespace ferrolo')
    return '\n'.join(out) + '\n'


def server_case(command):
    lines = [f'    case {command.code}: {{']
    for parameter in command.parameters:
        if parameter.name == 'query' and parameter.kind == 'int':
            lines.append('        const int query = server.CheckQuery(packet, packet.UnPack_int());')
        else:
            lines.append('        ' + LOCAL[parameter.kind].format(parameter.name))
        if parameter.kind == 'file':
            lines.append(f'        if (!server.FileInFolder({parameter.name})) {{')
            lines.append('            Answer(packet);')
            lines.append('            packet.Pack_bool(false);')
            lines.append('            return true;')
            lines.append('        }')
    lines.append('        server.CheckEnd(packet);')
    call = f'archive.{command.method}({", ".join(p.argument for p in command.parameters)})'
    if command.result == 'void':
        lines.append(f'        {call};')
    else:
        lines.append(f'        const auto answer = {call};')
    lines.append('        Answer(packet);')
    if command.result != 'void':
        lines.append('        ' + PACK[command.result_kind].format('answer') + ';')
    for parameter in command.parameters:
        if parameter.written_back:
            lines.append('        ' + PACK[parameter.kind].format(parameter.name) + ';')
    lines.append('        return true;')
    lines.append('    }')
    return lines


def server_file(commands):
    out = [HEADER, '#include "screen/VornFerrolo/remote/FerroloServer.h"',
           '#include "screen/VornFerrolo/remote/FerroloCommands.h"', '',
           '#include "screen/VornFerrolo/remote/FerroloWire.h"', '',
           '#include "engine/VornBase/clsCStrings.h"', '#include "engine/VornBase/clsCurrency.h"',
           '#include "engine/VornBase/clsDateTime.h"', '#include "engine/VornBase/clsStrings.h"',
           '#include "screen/VornFerrolo/components/FerroloArchive.h"', '#include "engine/VornFerrolo/values/clsRow.h"',
           '#include "engine/VornFerrolo/values/clsTableInfo.h"', '', '#include <array>', '', 'namespace ferrolo {', '',
           'using vornbase::clsString;', '',
           'namespace {', '',
           '// The reply begins: a new header and the error code 0.',
           'void Answer(vsockets::clsTcpPacket& packet)', '{', '    packet.Reset();', '    packet.Pack_int(0);', '}',
           '', '}  // namespace', '',
           'bool EvaluateCommand(TFerroloServer& server, TFerroloArchive& archive, vsockets::clsTcpPacket& packet, '
           'int code)', '{', '    switch (code) {']
    for command in commands:
        if 'local' in command.flags or 'own' in command.flags:
            continue
        out += server_case(command)
    out += ['    default:', '        return false;', '    }', '}', '']
    out.append('std::span<const clsFerroloCommand> FerroloCommands()')
    out.append('{')
    out.append(f'    static constexpr std::array<clsFerroloCommand, {len(commands)}> commands{{{{')
    for command in commands:
        kind = 'local' if 'local' in command.flags else 'client' if 'client' in command.flags else 'remote'
        out.append(f'        {{{command.code}, "{command.method}", clsFerroloCommand::{kind}}},')
    out += ['    }};', '    return commands;', '}', '', '}  // namespace ferrolo']
    return '\n'.join(out) + '\n'


SAMPLE = {
    'int': 'Int', 'compare': 'Int', 'bool': 'Bool', 'char': 'Char', 'double': 'Double', 'unsigned': 'Unsigned',
    'u64': 'U64', 'string': 'String', 'text': 'Text', 'strings': 'Strings', 'cstrings': 'CStrings',
    'tableinfo': 'TableInfo', 'master': 'Master', 'currency': 'Currency', 'datetime': 'DateTime', 'cints': 'Ints',
    'records': 'Records',
}


def bare(parameter):
    return parameter.type.replace('const ', '').replace('&', '').strip()


def probe_file(commands):
    probed = [c for c in commands if 'local' not in c.flags]
    out = [HEADER, '#include "tests/screen/VornFerrolo/remote/CommandProbe.h"', '',
           '#include "screen/VornFerrolo/remote/FerroloWire.h"', '',
           '#include "engine/VornBase/clsCStrings.h"', '#include "engine/VornBase/clsCurrency.h"',
           '#include "engine/VornBase/clsDateTime.h"', '#include "engine/VornBase/clsStrings.h"',
           '#include "engine/VornFerrolo/values/clsRow.h"', '#include "engine/VornFerrolo/values/clsTableInfo.h"', '',
           'namespace ferrolo {', '', 'using vornbase::clsCStrings;', 'using vornbase::clsCurrency;',
           'using vornbase::clsDateTime;', 'using vornbase::clsString;', 'using vornbase::clsStrings;', '']
    out += ['namespace {', '', 'class TProbeArchive : public TFerroloArchive {', 'public:',
            '    TProbeArchive(std::string name, std::vector<std::string>* seen)',
            '        : TFerroloArchive(std::move(name)), seen_(seen)', '    {', '    }', '']
    for command in probed:
        out.append(f'    {command.result} {command.method}({command.signature()}) override')
        out.append('    {')
        out.append('        vsockets::clsTcpPacket& packet = Rendering();')
        for parameter in command.parameters:
            out.append('        ' + PACK[parameter.sent_kind].format(parameter.name) + ';')
        out.append(f'        seen_->push_back("{command.code} " + Rendered(packet));')
        ret = 'return ' if command.result != 'void' else ''
        out.append(f'        {ret}TFerroloArchive::{command.method}({command.arguments()});')
        out.append('    }')
    out += ['', 'private:', '    std::vector<std::string>* seen_;', '};', '', '}  // namespace', '',
            'std::unique_ptr<TFerroloArchive> NewProbeArchive(std::string name, std::vector<std::string>* seen)',
            '{', '    return std::make_unique<TProbeArchive>(std::move(name), seen);', '}', '']
    out.append('std::string CallCommand(TFerroloArchive& archive, int code, clsSamples& samples)')
    out.append('{')
    out.append('    switch (code) {')
    for command in probed:
        out.append(f'    case {command.code}: {{')
        for parameter in command.parameters:
            kind = parameter.sent_kind
            out.append(f'        {bare(parameter)} {parameter.name} = samples.{SAMPLE[kind]}("{parameter.name}");')
        call = f'archive.{command.method}({command.arguments()})'
        if command.result == 'void':
            out.append(f'        {call};')
            out.append('        vsockets::clsTcpPacket& packet = Rendering();')
        else:
            out.append(f'        const auto answer = {call};')
            out.append('        vsockets::clsTcpPacket& packet = Rendering();')
            out.append('        ' + PACK[command.result_kind].format('answer') + ';')
        for parameter in command.parameters:
            if parameter.written_back:
                out.append('        ' + PACK[parameter.kind].format(parameter.name) + ';')
        out.append('        return Rendered(packet);')
        out.append('    }')
    out += ['    default:', '        return std::string();', '    }', '}', '', '}  // namespace ferrolo']
    return '\n'.join(out) + '\n'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as current:
            if current.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as target:
        target.write(text)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    commands = read_table(sys.argv[1])
    for command in commands:
        for parameter in command.parameters:
            if parameter.kind == 'opaque' and 'local' not in command.flags:
                sys.exit(f'ferrolo-commands: {command.method}: no item kind for "{parameter.type}"')
    write_if_changed(sys.argv[2], client_file(commands))
    write_if_changed(sys.argv[3], server_file(commands))
    if len(sys.argv) == 5:
        write_if_changed(sys.argv[4], probe_file(commands))


if __name__ == '__main__':
    main()

/*
 * Supplies fixed arguments for calling remote commands and turns what is written to a packet into
 * hexadecimal text that can be compared. The samples are chosen by parameter name, with a fallback
 * for names not listed, and some come from the public fields a caller sets beforehand. Rendering
 * and Rendered share one packet and one header length: call Rendering, write to the packet it
 * returns, then call Rendered before the next Rendering resets it. That shared state has no lock.
 */
#include "tests/screen/VornFerrolo/remote/CommandProbe.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/net/TcpPacket.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <map>

namespace ferrolo {

using vornbase::clsString;

namespace {

// The fallback must not be null, as a std::string is made from it.
std::string Lookup(const std::map<std::string, std::string>& table, const std::string& name, const char* other)
{
    const auto found = table.find(name);
    return found != table.end() ? found->second : other;
}

// Length of the packet just after its reset. Rendered skips this many bytes, so it is right only
// once Rendering has run.
int header = 0;

}  // namespace

// Each call returns the same static packet, so a reference kept from an earlier call sees its
// contents reset.
vsockets::clsTcpPacket& Rendering()
{
    static vsockets::clsTcpPacket packet;
    packet.Reset();
    // Measured before anything is written, so the header's size need not be known here.
    header = packet.Length();
    return packet;
}

// Length counts the header too: with a header of 8 and a length of 12, the last 4 bytes are
// rendered.
std::string Rendered(vsockets::clsTcpPacket& packet)
{
    return packet.Mid(header, packet.Length() - header).ToHexText().ToStdString();
}

int clsSamples::Int(const std::string& name) const
{
    // Set by the caller, since a query's number is known only once it is open. A test may also put
    // a row set's number here for commands that take one.
    if (name == "query")
        return Query;
    if (name == "element" || name == "folder")
        return -1;
    if (name == "row" || name == "mode" || name == "from")
        return 0;
    if (name == "size" || name == "defaultSize" || name == "height" || name == "width")
        return 12;
    return 1;
}

bool clsSamples::Bool(const std::string& name) const
{
    return name == "allRows" || name == "subFolders";
}

char clsSamples::Char(const std::string& name) const
{
    return name == "type" ? 'T' : name == "quote" ? '"' : ';';
}

double clsSamples::Double(const std::string&) const
{
    return 2.5;
}

unsigned clsSamples::Unsigned(const std::string&) const
{
    return 1;
}

std::uint64_t clsSamples::U64(const std::string&) const
{
    return 7;
}

// Names not in the map give "x". For the five names tested below, the table name inside the sample
// is replaced by Table.
clsString clsSamples::String(const std::string& name) const
{
    static const std::map<std::string, std::string> samples{
        {"table", "Persone"}, {"tables", "Persone"}, {"joinTable", "Persone"}, {"field", "Nome"},
        {"fields", "idPersona,Nome"}, {"keyField", "idPersona"}, {"idField", "idPersona"}, {"furtherField", "Eta"},
        {"keys", "idPersona"}, {"joinKeys", "idPersona"}, {"select", "select * from Persone"},
        {"statement", "update Persone set Nome = 'Zeta' where idPersona = 2"}, {"formula", "1+2"},
        {"xml", "<x/>"}, {"fileName", "righe.txt"}, {"content", "contenuto"}, {"prefix", "p_"}, {"order", "Nome"},
        {"filter", "idPersona > 1"}, {"key", "1"}, {"shown", "Rossi"}, {"text", "a=1"}, {"value", "Zeta"},
        {"values", "Zeta"}, {"newName", "Copia"}, {"folder", "Cartella"}, {"folders", "Cartella"},
        {"from", "Cartella"}, {"to", "Altra"}, {"result", "prima"}, {"message", "prima"}, {"name", "b"}};
    // A copy, so the replacement below leaves the static map as it was for later calls.
    std::string sample = Lookup(samples, name, "x");
    const std::string shared = "Persone";
    if (name == "table" || name == "tables" || name == "joinTable" || name == "select" || name == "statement") {
        // With Table set to "Mia", "select * from Persone" becomes "select * from Mia". Only the
        // first occurrence is replaced.
        if (const auto at = sample.find(shared); at != std::string::npos)
            sample.replace(at, shared.size(), Table);
    }
    return clsString::FromStdString(sample);
}

// Answers differ from String for the same name: fileName is "copia.qfa" here and "righe.txt"
// there, and tables follows Exported, not Table.
std::string clsSamples::Text(const std::string& name) const
{
    return name == "fileName" ? "copia.qfa" : name == "user" ? "*" : name == "tables" ? Exported : "";
}

vornbase::clsStrings clsSamples::Strings(const std::string& name) const
{
    vornbase::clsStrings list;
    list.AddString(clsString::FromStdString(name == "lines" ? "select * from Persone" : name == "pairs" ? "a=1"
                                                                                                       : "prima"));
    return list;
}

vornbase::clsCStrings clsSamples::CStrings(const std::string& name) const
{
    vornbase::clsCStrings list;
    // The "lines" sample is one record, with its values separated by tabs.
    list.AddCopies(clsString::FromStdString(name == "lines" ? "3\tVerdi\t40" : name == "keys" ? "1" : "prima"), 1);
    return list;
}

std::vector<int> clsSamples::Ints(const std::string& name) const
{
    // The braces make a list of one element, not a vector of that size.
    return {name == "rows" ? 0 : name == "columns" ? 1 : 99};
}

std::vector<vornbase::clsStrings> clsSamples::Records(const std::string& name) const
{
    return {Strings(name)};
}

clsTableInfo clsSamples::TableInfo(const std::string&) const
{
    // Names and types pair by position: idNuova is L and Testo is T. With Defined set to an
    // existing table's name, the definition is aimed at that table.
    return clsTableInfo(nullptr, clsString::FromStdString(Defined), clsString("idNuova,Testo"), clsString("LT"),
                        clsString("idNuova"), clsString(), clsString(), false, nullptr, 0, 0, 0, false, clsString(),
                        false, clsString(), clsString(), clsString(), clsString());
}

clsMaster clsSamples::Master(const std::string&) const
{
    return clsMaster(Query, clsString("idPersona"), clsString("idPersona"));
}

vornbase::clsCurrency clsSamples::Currency(const std::string&) const
{
    // 1.5 is exact in binary, so no rounding enters the rendered bytes.
    return vornbase::clsCurrency::InitFromDouble(1.5, 2);
}

vornbase::clsDateTime clsSamples::DateTime(const std::string&) const
{
    // A fixed day instead of the current one keeps the rendering alike from run to run.
    return vornbase::clsDateTime::InitFromParts(2024, 3, 5);
}

}  // namespace ferrolo

#include "engine/VornBase/clsCSV.h"

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsRecord.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vornbase {

namespace {

constexpr char Quote = '"';

clsString NormalizedLineEnds(const clsString& text)
{
    clsString result;
    result.Reserve(text.Length() + 1, false);
    const char* bytes = text.Buffer();
    for (int i = 0; i < text.Length(); ++i) {
        if (bytes[i] == '\r') {
            result.AppendChar('\n');
            if (i + 1 < text.Length() && bytes[i + 1] == '\n')
                ++i;
        } else {
            result.AppendChar(static_cast<unsigned char>(bytes[i]));
        }
    }
    return result;
}

char DetectSeparator(const clsString& line)
{
    int tabs = 0;
    int semicolons = 0;
    int commas = 0;
    bool inside = false;
    for (int i = 0; i < line.Length(); ++i) {
        const char c = line.Buffer()[i];
        if (c == Quote)
            inside = !inside;
        else if (!inside && c == '\t')
            ++tabs;
        else if (!inside && c == ';')
            ++semicolons;
        else if (!inside && c == ',')
            ++commas;
    }
    if (tabs > semicolons && tabs > commas)
        return '\t';
    return commas < semicolons ? ';' : ',';
}

// Blanks trimmed first, then one quote removed at each end and doubled quotes made single.
clsString CellText(const clsString& token)
{
    int start = 0;
    int end = token.Length();
    const char* bytes = token.Buffer();
    while (start < end && bytes[start] == ' ')
        ++start;
    while (end > start && bytes[end - 1] == ' ')
        --end;
    if (start < end && bytes[start] == Quote)
        ++start;
    if (end > start && bytes[end - 1] == Quote)
        --end;
    clsString cell;
    for (int i = start; i < end; ++i) {
        cell.AppendChar(static_cast<unsigned char>(bytes[i]));
        if (bytes[i] == Quote && i + 1 < end && bytes[i + 1] == Quote)
            ++i;
    }
    return cell;
}

void AppendLE32(clsString& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.AppendChar(static_cast<unsigned char>(value >> shift));
}

bool ContainsNoCase(const clsString& text, const clsString& part)
{
    return text.Find(part, 0, 0, 0, false, false) >= 0;
}

} // namespace

clsCSV::clsCSV(char separator) : clsPCollection<clsCStrings>(1), Separator(separator) {}

clsCSV::clsCSV(const clsString& text, char separator) : clsCSV(separator)
{
    Parse(text);
}

clsCSV::~clsCSV() = default;

clsCStrings* clsCSV::GetRow(int row) const
{
    return GetItem(row);
}

clsCStrings* clsCSV::LastRow() const
{
    return Last();
}

bool clsCSV::LoadFromFile(const clsString& fileName)
{
    Clear(true, false);
    clsString text;
    text.LoadFromFile(fileName);
    Parse(text);
    return Count() > 0;
}

bool clsCSV::SaveToFile(const clsString& fileName)
{
    clsString text = ToText('\t');
    return text.SaveToFile(fileName, true) && Count() > 0;
}

int clsCSV::Parse(const clsString& source)
{
    const clsString text = NormalizedLineEnds(source);
    int position = 0;
    while (position >= 0 && position < text.Length()) {
        const clsString line = text.NextToken('\n', position, true, false, Quote);
        // Of a run of empty lines after a line the first is passed over here.
        if (position >= 0 && position < text.Length() && text.Buffer()[position] == '\n')
            ++position;
        const char separator = Separator != 0 ? Separator : DetectSeparator(line);
        auto* row = new clsCStrings();
        if (Add(row) < 0) {
            delete row;
            break;
        }
        int cellPosition = 0;
        do {
            const clsString token = line.NextToken(separator, cellPosition, true, false, Quote);
            auto* cell = new clsString(CellText(token));
            if (row->Add(cell) < 0)
                delete cell;
        } while (cellPosition >= 0 && cellPosition < line.Length());
    }
    return Count();
}

int clsCSV::AddField(const clsString& text, bool newRow)
{
    if (newRow) {
        auto* row = new clsCStrings();
        if (Add(row) < 0) {
            delete row;
            return -1;
        }
    }
    clsCStrings* row = LastRow();
    if (!row)
        return -1;
    auto* cell = new clsString(text);
    const int index = row->Add(cell);
    if (index < 0)
        delete cell;
    return index;
}

bool clsCSV::IsRowEmpty(int row) const
{
    const clsCStrings* cells = GetRow(row);
    if (!cells)
        return true;
    for (int i = 0; i < cells->Count(); ++i) {
        const clsString* cell = cells->GetItem(i);
        if (cell && !cell->IsEmpty())
            return false;
    }
    return true;
}

clsString clsCSV::GetRowText(int row, char separator) const
{
    clsString text;
    const clsCStrings* cells = GetRow(row);
    if (!cells)
        return text;
    for (int i = 0; i < cells->Count(); ++i) {
        if (i > 0 && separator != 0)
            text.AppendChar(static_cast<unsigned char>(separator));
        if (const clsString* cell = cells->GetItem(i))
            text += *cell;
    }
    return text;
}

clsString clsCSV::ToText(char separator) const
{
    clsString text;
    for (int row = 0; row < Count(); ++row) {
        text += GetRowText(row, separator);
        text.AppendText("\r\n", 2);
    }
    return text;
}

int clsCSV::GetColumnCount() const
{
    const clsCStrings* header = GetRow(0);
    return header ? header->Count() : 0;
}

clsString clsCSV::GetCell(int row, int column) const
{
    const clsCStrings* cells = GetRow(row);
    const clsString* cell = cells ? cells->GetItem(column) : nullptr;
    return cell ? *cell : clsString();
}

clsString clsCSV::GetCellByName(int row, const clsString& name) const
{
    const int column = FindColumn(name);
    return column < 0 ? clsString() : GetCell(row, column);
}

int clsCSV::FindColumn(const clsString& name) const
{
    const clsCStrings* header = GetRow(0);
    if (!header)
        return -1;
    for (int i = 0; i < header->Count(); ++i) {
        const clsString* cell = header->GetItem(i);
        if (cell && cell->Length() == name.Length() && cell->Compare(name, false) == 0)
            return i;
    }
    return -1;
}

clsString clsCSV::GetColumnText(int column, int firstRow, int end, char terminator) const
{
    const int last = end < 0 || end > Count() ? Count() : end;
    clsString text;
    for (int row = firstRow < 0 ? 0 : firstRow; row < last; ++row) {
        if (!GetRow(row))
            continue;
        text += GetCell(row, column);
        text.AppendChar(static_cast<unsigned char>(terminator));
    }
    return text;
}

clsString clsCSV::GetColumnTable(int column, int firstOffset, int firstRow, int end) const
{
    const int last = end < 0 || end > Count() ? Count() : end;
    clsString table;
    std::uint32_t offset = std::uint32_t(firstOffset);
    for (int row = firstRow < 0 ? 0 : firstRow; row < last; ++row) {
        if (!GetRow(row))
            continue;
        const std::uint32_t length = std::uint32_t(GetCell(row, column).Length());
        AppendLE32(table, length);
        AppendLE32(table, offset);
        offset += length + 1;
    }
    return table;
}

int clsCSV::BuildCatalogues(clsCollection<clsRecord, clsString>& catalogues) const
{
    if (Count() == 0)
        return catalogues.Count();
    const std::uint32_t n = std::uint32_t(Count() - 1);
    clsRecord common;
    for (std::uint32_t value : {0x950412deu, 0u, n, 28u, 28 + 8 * n, 0u, 0u})
        common.AddBytes(4, value);
    common += GetColumnTable(0, int(28 + 16 * n), 1, -1);
    const clsString sources = GetColumnText(0, 1, -1, '\0');
    const int translations = int(28 + 16 * n) + sources.Length();
    const clsCStrings* header = GetRow(0);
    for (int column = 0; header && column < header->Count(); ++column) {
        const clsString* name = header->GetItem(column);
        if (!name || name->FirstChar() == '#')
            continue;
        auto* catalogue = new clsRecord(common);
        *catalogue += GetColumnTable(column, translations, 1, -1);
        *catalogue += sources;
        *catalogue += GetColumnText(column, 1, -1, '\0');
        if (catalogues.AddRef(*name, catalogue) < 0)
            delete catalogue;
    }
    return catalogues.Count();
}

int clsCSV::WriteCatalogues(const clsString& path) const
{
    clsCollection<clsRecord, clsString> catalogues(true);
    if (BuildCatalogues(catalogues) == 0)
        return 0;
    const std::string target = path.SystemPath();
    const std::size_t cut = target.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut);
    const std::string fileName = cut == std::string::npos ? target : target.substr(cut + 1);
    int written = 0;
    for (int i = 0; i < catalogues.Count(); ++i) {
        const clsString* key = catalogues.KeyAt(i);
        const clsRecord* catalogue = catalogues.GetAt(i);
        if (!key || !catalogue)
            continue;
        // The key comes from the table's header: it names one folder and never leads out of the path's folder.
        const std::string language = key->ToUtf8().ToStdString();
        if (language.empty() || language == "." || language == ".."
            || language.find_first_of("/\\") != std::string::npos)
            continue;
        const std::filesystem::path directory = std::filesystem::path(folder.empty() ? "." : folder) / language;
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        clsString file;
        const std::string full = (directory / fileName).string();
        file.AssignBytes(full.data(), int(full.size()));
        clsString bytes(*catalogue);
        if (!error && bytes.SaveToFile(file.FromUtf8(), true))
            ++written;
    }
    return written;
}

int clsCSV::MapColumns(const clsPCollection<clsString>& names, clsPCollection<int>& indexes) const
{
    indexes.Clear(true, false);
    const clsCStrings* header = GetRow(0);
    if (!header)
        return 0;
    const int slots = std::max(header->Count() + 1, names.Count());
    for (int i = 0; i < slots; ++i)
        indexes.Add(new int(-1));
    int found = 0;
    for (int i = 0; i < names.Count(); ++i) {
        const clsString* name = names.GetItem(i);
        if (!name)
            continue;
        for (int column = 0; column < header->Count(); ++column) {
            const clsString* cell = header->GetItem(column);
            if (cell && ContainsNoCase(*cell, *name) && indexes.IndexOf(column) < 0) {
                indexes.SetValue(i, column);
                ++found;
                break;
            }
        }
    }
    return found;
}

int clsCSV::ExtractCSV(const clsString& layout, clsCSV& target) const
{
    if (&target == this)
        ThrowRuntimeError("clsCSV::ExtractCSV has been applyed to itself!");
    target.Clear(true, false);
    if (Count() == 0)
        return 0;
    auto* header = new clsCStrings();
    if (target.Add(header) < 0) {
        delete header;
        return 0;
    }
    std::vector<std::vector<int>> sources;
    int position = 0;
    const char* bytes = layout.Buffer();
    while (position < layout.Length()) {
        const int colon = layout.FindChar(':', position);
        const int sourcesEnd = colon < 0 ? layout.Length() : colon;
        const int comma = colon < 0 ? -1 : layout.FindChar(',', colon + 1);
        const int nameEnd = colon < 0 ? sourcesEnd : (comma < 0 ? layout.Length() : comma);
        clsString name;
        if (colon >= 0)
            name.Assign(nameEnd - colon - 1, bytes + colon + 1);
        target.AddField(name, false);
        std::vector<int> columns;
        int start = position;
        while (start <= sourcesEnd) {
            int plus = layout.FindChar('+', start);
            if (plus < 0 || plus > sourcesEnd)
                plus = sourcesEnd;
            clsString source;
            source.Assign(plus - start, bytes + start);
            const int column = FindColumn(source);
            if (column >= 0)
                columns.push_back(column);
            start = plus + 1;
        }
        sources.push_back(columns);
        position = nameEnd + 1;
    }
    for (int row = 1; row < Count(); ++row) {
        auto* cells = new clsCStrings();
        if (target.Add(cells) < 0) {
            delete cells;
            break;
        }
        for (const std::vector<int>& columns : sources) {
            clsString value;
            for (int column : columns)
                value += GetCell(row, column);
            auto* cell = new clsString(value);
            if (cells->Add(cell) < 0)
                delete cell;
        }
    }
    return target.Count();
}

void clsCSV::RemoveEmptyRows()
{
    for (int row = Count() - 1; row >= 0; --row) {
        if (IsRowEmpty(row))
            RemoveAt(row, false);
    }
    PackRows();
}

void clsCSV::PackRows()
{
    Pack();
}

} // namespace vornbase

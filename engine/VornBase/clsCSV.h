#pragma once

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {

class clsRecord;
template <class V, class K>
class clsCollection;

// A table of text cells read from or written to comma-, semicolon- or tab-separated text. Each row is an
// owning vector of cells; rows may differ in length and a missing cell reads as an empty text. Row 0 is the
// header for the operations that work by column name.
class clsCSV : public clsPCollection<clsCStrings> {
public:
    // Separator 0 detects the separator line by line.
    explicit clsCSV(char separator = 0);
    clsCSV(const clsString& text, char separator);
    ~clsCSV() override;

    virtual bool LoadFromFile(const clsString& fileName);
    // Always writes tabs; false for an empty table (the file is still written, empty).
    [[nodiscard]] virtual bool SaveToFile(const clsString& fileName);
    // Appends the rows of the text; returns the table's row count.
    virtual int Parse(const clsString& text);
    virtual int AddField(const clsString& text, bool newRow);
    virtual bool IsRowEmpty(int row) const;
    // Separator 0 joins the cells with nothing; every row ends with CR LF, the last one too.
    virtual clsString ToText(char separator) const;
    virtual clsString GetRowText(int row, char separator) const;
    virtual int GetColumnCount() const;
    virtual clsString GetCell(int row, int column) const;
    virtual clsString GetCellByName(int row, const clsString& name) const;
    // Same length and same bytes without regard to letter case.
    virtual int FindColumn(const clsString& name) const;
    // Rows from firstRow up to (not including) end, or to the last row when end is -1.
    virtual clsString GetColumnText(int column, int firstRow, int end, char terminator) const;
    // Two 32-bit little-endian integers per row: the cell's length and its offset in GetColumnText's layout.
    virtual clsString GetColumnTable(int column, int firstOffset, int firstRow, int end) const;
    // One message catalogue (MO format, strings in row order, no hash table) per header cell that does not begin
    // with "#", keyed by that cell; column 0 holds the source strings. Returns the collection's count.
    virtual int BuildCatalogues(clsCollection<clsRecord, clsString>& catalogues) const;
    // Writes each catalogue to the path's folder joined with its key, under the path's file name, creating the
    // folders. A key that is not a plain folder name is not written. Returns the number of files written.
    [[nodiscard]] virtual int WriteCatalogues(const clsString& path) const;
    virtual int MapColumns(const clsPCollection<clsString>& names, clsPCollection<int>& indexes) const;
    // layout: entries "Source+Source:Name" separated by commas; each names a new column and its sources.
    virtual int ExtractCSV(const clsString& layout, clsCSV& target) const;

    clsCStrings* GetRow(int row) const;
    clsCStrings* LastRow() const;
    void RemoveEmptyRows();
    void PackRows();

    char Separator;
};

} // namespace vornbase

#pragma once
// The copier between the SQL tables and an engine archive file, driven by a copy script: a block per table with
// its key, filters, order, merge and unique columns and the "set" rules that tie its foreign keys to the keys that
// earlier blocks copied. Export (database to archive) and import (archive to database). Texts are Windows-1252.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class clsEngine;

namespace db {
class TADOConnection;
}

// One "set" statement of a block: how one column is filled or translated.
struct clsTabSet {
    // On export a row is copied only when this column's value was exported from the source table.
    bool Detail = false;
    // On import the column is stored as null.
    bool SetNull = false;
    std::string Field;
    std::string SourceTable;
    std::string SourceField;
};

// One key copied from a table: as read from the source of the copy, and on import the key the row has in the
// database afterwards.
struct clsTabKey {
    std::string OldKey;
    std::string NewKey;
};

// One table block of the script, with the keys copied so far and the rows one import inserted. Names, columns and
// key texts are matched without regard to case; the first entry of a name wins.
class clsTabExport {
public:
    // Texts equal without regard to the case of ASCII letters.
    struct FoldHash {
        std::size_t operator()(const std::string& text) const noexcept;
    };
    struct FoldEqual {
        bool operator()(const std::string& a, const std::string& b) const noexcept;
    };

    std::string Table;
    // The key column as written (a comma-separated list stays as written), without a leading quote.
    std::string KeyField;
    // The key was written with a leading single quote: its values are texts.
    bool TextKey = false;
    // KeyField up to its first comma when "autoinc" follows the key.
    std::string AutoIncField;
    std::string Where;
    std::string WhereImport;
    std::string Order;
    // Blank-separated columns.
    std::string Merge;
    std::string Unique;
    std::vector<clsTabSet> Sets;
    // The code page of the copier's option "UTF8"; with ConvertText texts travel as UTF-8 in the archive.
    int CodePage = 0;
    bool ConvertText = false;

    const clsTabSet* FindSet(const std::string& field) const;
    // Appends the key; a second key with the same old key is kept, the first one translates.
    void AddKey(clsTabKey key);
    // The first key with that old key.
    const clsTabKey* FindKey(const std::string& oldKey) const;
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    // In the order they were copied.
    const std::vector<clsTabKey>& Keys() const { return keys_; }
    // Room for that many more keys.
    void ReserveKeys(std::size_t count);
    // Import only: the key of each row inserted (0 without a key value), by the joined values of its unique columns.
    std::unordered_map<std::string, int, FoldHash, FoldEqual> UniqueIds;
    // Import only: the archive rows the database refused.
    int Refused = 0;
    // Import only: the database's own words for the first row it refused.
    std::string RefusalReason;

private:
    std::vector<clsTabKey> keys_;
    std::unordered_map<std::string, std::size_t, FoldHash, FoldEqual> first_;
};

class clsToFerrolo {
public:
    // The current block, an index and a total: the line on a "table" line, then the row of the table's copy.
    using TProgresso = std::function<void(const clsTabExport& table, int index, int total)>;

    // Reads the script's lines ("file <template> to <archive>", then blocks from "table <name>" to "}") and copies
    // every block at its "}": from the database into the archive file
    // (export) or back (import). Macros are "name=value" lines replaced, without regard to case, in the file name
    // and the where, where_imp, merge and unique texts. Options: on export stored in the archive ("UTF8" gives the
    // code page of the texts); on import replaced by the archive's. With structure only no table is copied; a table
    // named in either comma list is not copied, but its block still defines its keys. Export with createArchive
    // first gives the archive the shape of the database's tables. A table the archive lacks imports nothing.
    // False, and neither the archive file nor the database changed, when the archive cannot be created, loaded or
    // saved, a table cannot be read or written, a name is not a plain SQL name, or anything but a row the database
    // refuses fails (that row alone is skipped on import and counted in its block's Refused).
    [[nodiscard]] bool CopyTables(clsEngine* engine, const std::vector<std::string>& script, const std::vector<std::string>& macros,
                                  std::vector<std::pair<std::string, std::string>>& options, bool import, bool structureOnly,
                                  const std::string& tables, const std::string& excluded, db::TADOConnection* connection,
                                  bool createArchive, const TProgresso& progress = TProgresso());

    // Why the last copy failed when a value of the archive could not be read, with its place ("tabella Spese, riga 3,
    // colonna Data: '31/12/202' non è una data valida: ..."); Windows-1252.
    std::string ErroreValore;
    // The blocks in script order; a name may occur twice, a lookup finds the first.
    std::vector<std::unique_ptr<clsTabExport>> TableDefs;
    clsEngine* Engine = nullptr;

private:
    struct Copia;
    clsTabExport* FindTable(const std::string& name) const;
    std::string ExpandMacros(const std::string& text) const;
    void ExportTable(Copia& copia, clsTabExport& table);
    void ImportTable(Copia& copia, clsTabExport& table);

    std::vector<std::pair<std::string, std::string>> macros_;
};

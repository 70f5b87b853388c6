#pragma once
// A data set pointed at one table of its archive by properties: its query is composed from the table's name, a
// filter, an order and the fields asked for; it offers the archive's structure operations on that table.
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"

#include <memory>
#include <vector>

namespace ferrolo {

class TFerroloTable : public TFerroloDataSet {
public:
    explicit TFerroloTable(QWidget* owner);
    ~TFerroloTable() override;

    const vornbase::clsString& GetTableName() const { return tableName_; }
    const vornbase::clsString& GetFilter() const { return filter_; }
    const vornbase::clsString& GetOrderBy() const { return orderBy_; }
    const vornbase::clsString& GetRequestedFields() const { return requestedFields_; }
    // A new value disconnects the table and composes its query again.
    void SetTableName(const vornbase::clsString& value);
    void SetFilter(const vornbase::clsString& value);
    void SetOrderBy(const vornbase::clsString& value);
    void SetRequestedFields(const vornbase::clsString& value);

    bool Reload(bool connect) override;
    virtual void SetQuery();
    // The table's definition as read by the last successful reload.
    const clsTableInfo& TableInfo() const { return *tableInfo_; }

    // -1 when disconnected or read-only.
    int AddRow(const char* values);
    // Each reconnects the table, so that every bound control reloads; the archive's result, or its refused value
    // without an archive.
    int AddField(const vornbase::clsString& name, char type, const vornbase::clsString& definition);
    int UpdateField(const vornbase::clsString& name, const vornbase::clsString& definition, bool allRows, bool quote,
                    bool numbering, const std::vector<int>& rows);
    int SplitColumn(const vornbase::clsString& name, char separator, bool allRows, const std::vector<int>& rows);
    int MergeColumn(const vornbase::clsString& name, char separator, bool allRows, const std::vector<int>& rows);
    int RemoveField(const vornbase::clsString& name);
    int RenameField(const vornbase::clsString& name, const vornbase::clsString& newName);

private:
    void Cambia(vornbase::clsString& field, const vornbase::clsString& value);
    void Riconnetti();

    vornbase::clsString tableName_;
    vornbase::clsString filter_;
    vornbase::clsString orderBy_;
    vornbase::clsString requestedFields_{"*"};
    std::unique_ptr<clsTableInfo> tableInfo_;
};

}  // namespace ferrolo

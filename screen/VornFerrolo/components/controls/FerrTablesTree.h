#pragma once
// Browsing and editing an engine archive's structure: the tree of its folders with their tables, which points a
// table data set at the table clicked, and the grid of a table's definition, edited in place and written back on OK.
#include "screen/VornFerrolo/components/controls/FerrGridTcp.h"
#include "screen/VornFerrolo/components/controls/FerrTree.h"

#include <functional>
#include <memory>

namespace ferrolo {

class TFerroloArchive;
class TFerroloTable;
class clsTableInfo;

class TFerrTablesTree : public TFerrTree {
public:
    explicit TFerrTablesTree(QWidget* owner);

    TFerroloArchive* GetFerroloArchive() const;
    void SetFerroloArchive(TFerroloArchive* archive);
    TFerroloTable* GetFerroloTable() const;
    void SetFerroloTable(TFerroloTable* table);

    // Folders of ZSYSFOLDERS with their tables; the node selected before is selected again.
    bool Reload(bool connect) override;
    void LoadItems(clsTreeNode* node) override;
    // Points the table at the selected table node and reconnects it.
    void RefreshTableInfo();
    // Under the selected folder; the new code, -1 without a folder selected.
    int AddFolder(const vornbase::clsString& name);
    // Moves the tables of ZSYSCOPY into the selected folder; -1 without a folder selected.
    virtual int Paste();

protected:
    void Click() override;
    void SourceGone(TNotifyComponent* source) override;

private:
    clsRiferimento<TFerroloArchive> archive_;
    clsRiferimento<TFerroloTable> table_;
};

class TFerrTableInfo : public TFerrGridFerrolo {
public:
    using TBeforeSaveEvent = std::function<void(QObject* sender, clsTableInfo* info, bool& cancel)>;
    using TAfterSaveEvent = std::function<void(QObject* sender, clsTableInfo* info)>;

    explicit TFerrTableInfo(QWidget* owner);
    ~TFerrTableInfo() override;

    TBeforeSaveEvent OnBeforeSaveTableInfo;
    TAfterSaveEvent OnAfterSaveTableInfo;
    // The definition being edited.
    clsTableInfo& Definition() { return *info_; }

    void CursorChanged(const clsNotifyMessage* message) override;
    void CursorWillChange(const clsNotifyMessage* message) override;
    bool Reload(bool connect) override;
    void ButtonClick(QObject* sender) override;
    vornbase::clsString GetRowHeader(int row) const override;
    // False for a row that cannot change or a value refused.
    bool SaveCellText(int col, int row, const vornbase::clsString& text) override;
    vornbase::clsString GetCellText(int col, int row) override;

private:
    std::unique_ptr<clsTableInfo> info_;
};

}  // namespace ferrolo

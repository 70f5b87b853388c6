#pragma once
// A self-referencing table shown as a tree: the top level from a master data set, the children of a node from a
// slave data set linked to the master's current record, read at the node's first selection. A popup menu built
// from the caption properties creates, renames, moves, promotes and deletes items; dropping a node on another makes
// it that node's child.
#include "screen/platform/vcl/Controls.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <unordered_map>

class QAction;
class QMenu;

namespace db {
class TDataSet;
class TDataSource;
}  // namespace db

namespace vcl {
class TImageList;
}

namespace condavero {

class TVornTreeView : public vcl::TWidget<QTreeWidget> {
public:
    explicit TVornTreeView(QWidget* parent);

    QString CaptionForCreateItem;
    QString CaptionForCreateSubItem;
    QString CaptionForDeleteItem;
    QString AskItemName;
    QString AskDeleteItem;
    QString OrderField;
    QString CaptionForMoveUp;
    QString CaptionForMoveDown;
    QString CaptionRoot;
    QString CaptionForChangeItem;
    QString CaptionForPromoteItem;
    QString IconField;
    db::TDataSource* DataSourceMaster = nullptr;
    db::TDataSource* DataSourceSlave = nullptr;
    bool AllowInternalEditing = false;
    bool HideLinked = false;
    QString ListField;
    QString KeyField;
    QString LinkField;
    QString KeyFieldSlave;
    QString AskForMoveItem;
    vcl::TImageList* Images = nullptr;
    vcl::TNotifyEvent OnChange;
    // When set, the nodes of each level are shown in the order of the paths it gives by key (those it has not,
    // last), whatever order the data sets read them in: the paths a reader cannot write.
    std::function<std::unordered_map<int, std::string>()> Percorsi;

    int SelectedKey() const { return GetSelectedKey(); }
    int GetSelectedKey() const;
    db::TDataSet* GetMasterDataSet() const;
    db::TDataSet* GetSlaveDataSet() const;
    // The key a node holds; 0 for none.
    static int NodeKey(const QTreeWidgetItem* node);

    void Reload();
    QTreeWidgetItem* LoadChildren(QTreeWidgetItem* parent, db::TDataSet* dataSet, const QString& keyField,
                                  int keyToFind);
    bool ItemSelect(int key);
    // Reads the nodes of every level and opens them all: a node deep in the tree shows without opening its parents.
    void LoadAll();
    // Makes the node of that key current, its parents open; false when no node holds it.
    bool SelectNode(int key);
    void NewItem(const QString& name, int icon, bool base);
    void NewItems(bool base);
    bool ChiediDati(QString& name, int& icon);
    void ItemChange();
    void ItemPromote();
    void ItemMove(int direction);
    void ItemDelete();
    // Makes the selected node a child of the target, after the question when there is one.
    void DragDrop(QTreeWidgetItem* target);
    void RecurseExpand(QTreeWidgetItem* node);
    void RecurseExpand();
    QAction* AddMenuItem(const QString& caption, int tag);
    void PopupMenuItemsClick(QObject* sender);
    QMenu* PopupMenu() const { return menu_; }

protected:
    void Change(QTreeWidgetItem* node);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreaMenu();
    void ImpostaIcona(QTreeWidgetItem* node, int icon) const;
    int IconaNodo(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* AggiungiNodo(QTreeWidgetItem* parent, const QString& text, int key, int icon);
    void CaricaSotto(QTreeWidgetItem* node, int livello);
    bool MasterAttivo() const;
    void OrdinaPerPercorsi();

    QMenu* menu_ = nullptr;
    bool loading_ = false;
};

}  // namespace condavero

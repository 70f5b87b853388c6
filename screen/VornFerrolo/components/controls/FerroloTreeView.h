#pragma once
// A standard tree view over one hierarchical table, bound to a data source: it rebuilds itself when the data set
// connects, reloads or changes, keeps its selection and the data set's current row in step both ways, and writes a
// renamed node's text back into the current row.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerroloBound.h"
#include "screen/VornFerrolo/components/controls/clsTreeData.h"
#include "screen/platform/vcl/Controls.h"

#include <QTreeWidget>

namespace vcl {
class TImageList;
}

namespace ferrolo {

class TFerroloTreeView : public vcl::TWidget<QTreeWidget>, public TFerroloSourceClient {
public:
    explicit TFerroloTreeView(QWidget* owner);
    ~TFerroloTreeView() override;

    vornbase::clsString TableName;
    // Int column: the record key; 0 is no record.
    vornbase::clsString KeyField;
    vornbase::clsString OrderBy;
    vornbase::clsString NameField;
    // Int column: the parent record's key, 0 at the top.
    vornbase::clsString LinkField;
    vornbase::clsString ImageIndexField;
    // The nodes' pictures by their image index; none shown without a list or past its end. Not owned.
    vcl::TImageList* Images = nullptr;

    // True when a message was given and handled without failure.
    virtual bool NotifyMe(const clsNotifyMessage* message);
    // Empties the tree and loads it again.
    void ShowData();
    // The children of `parent` (the top level for none) and theirs; a record already on the path is not entered.
    void Reload(QTreeWidgetItem* parent, int parentKey);
    // Selects the node of the data set's current record; none when it is not in the tree.
    void UpdateCurrentNode();
    // A renamed node: an empty text changes nothing, another goes into the current row's name field.
    bool Edit(QTreeWidgetItem* item, const QString& text);
    // What the node holds: 0 and its record's key; zeros for none.
    static clsTreeData GetTreeData(const QTreeWidgetItem* item);
    // The texts of the node's ancestors from the top down and of the node, joined with "/".
    static QString GetPath(const QTreeWidgetItem* item);
    // The first node holding the key; none for 0.
    QTreeWidgetItem* FindNode(int key) const;
    // Each part of the path between "/" is the exact text of a child of the node found so far; a missing part is
    // added when `create` is true, else the result is none.
    QTreeWidgetItem* FindNode(const QString& path, bool create, int imageIndex);
    // The last part of the path under its folder part, found or created; a backslash counts as "/".
    QTreeWidgetItem* AddChild(const QString& path, const clsTreeData& data, int imageIndex);
    // A child of `parent`, at the top level for none.
    QTreeWidgetItem* AddChild(QTreeWidgetItem* parent, const QString& text, const clsTreeData& data, int imageIndex);

protected:
    void NotifyMe(const clsNotifyMessage& message) override { NotifyMe(&message); }
    // The selected node's record becomes the data set's current row.
    void Change(QTreeWidgetItem* node);

private:
    bool interno_ = false;
};

}  // namespace ferrolo

#pragma once
// One hierarchical table of an archive as the owner-drawn tree: each record names the folder record that holds it,
// and a folder may show another record inside itself through a link.
#include "screen/VornFerrolo/components/controls/FerrTree.h"

namespace ferrolo {

class TFerroloArchive;

class TFerrTreeGroup : public TFerrTree {
public:
    explicit TFerrTreeGroup(QWidget* owner);

    TFerroloArchive* GetFerroloArchive() const;
    void SetFerroloArchive(TFerroloArchive* archive);

    vornbase::clsString TableName;
    // Int column: the record's own key.
    vornbase::clsString CodeField;
    // Int column: the key of the folder record holding it, 0 at the top.
    vornbase::clsString BaseField;
    vornbase::clsString NameField;
    vornbase::clsString TextField;
    // Int column: the key of a record shown inside this one, 0 for none.
    vornbase::clsString LinkField;
    // Int column: the node type, 0 a folder.
    vornbase::clsString TypeField;
    vornbase::clsString OrderBy;

    // Loads the whole hierarchy; the leaf of key 0 is selected when there is one.
    bool Reload(bool connect) override;
    // The records under `node` (key 0), or the record of that key; a record already on the path to `node` is shown
    // but not entered again. Returns the node's id.
    clsNodeId LoadFolders(clsTreeNode* node, int key) override;

protected:
    void SourceGone(TNotifyComponent* source) override;

private:
    struct Campi {
        vornbase::clsString Table, Code, Base, Name, Text, Link, Type, Order;
    };
    clsRiferimento<TFerroloArchive> archive_;
    Campi campi_;
    bool ricaricando_ = false;
};

}  // namespace ferrolo

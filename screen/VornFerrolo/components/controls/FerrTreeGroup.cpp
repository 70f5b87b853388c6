#include "screen/VornFerrolo/components/controls/FerrTreeGroup.h"

#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornBase/Traccia.h"

#include <string>

namespace ferrolo {

using vornbase::clsString;

namespace {

// Whether the key is that of the node or of one of the nodes holding it.
bool SulPercorso(const clsTreeNode* node, int key)
{
    for (; node != nullptr; node = node->Parent) {
        if (node->Id.Id == key)
            return true;
    }
    return false;
}

}  // namespace

TFerrTreeGroup::TFerrTreeGroup(QWidget* owner) : TFerrTree(owner) {}

TFerroloArchive* TFerrTreeGroup::GetFerroloArchive() const
{
    return archive_.Get();
}

void TFerrTreeGroup::SetFerroloArchive(TFerroloArchive* archive)
{
    archive_.Lega(*this, "FFerroloArchive", archive);
}

void TFerrTreeGroup::SourceGone(TNotifyComponent* source)
{
    archive_.Dimentica(source);
}

bool TFerrTreeGroup::Reload(bool connect)
{
    // Connecting asks for a reload of its own: the tree is loaded already.
    if (ricaricando_)
        return true;
    if (Loading || Destroying())
        return false;
    ricaricando_ = true;
    bool esito = false;
    try {
        SetConnected(false);
        campi_ = {TableName, CodeField, BaseField, NameField, TextField, LinkField, TypeField, OrderBy};
        TFerrTree::Reload(false);
        const clsNodeId zero = LoadFolders(nullptr, 0);
        if (connect)
            SetConnected(true);
        if (clsTreeNode* nodo = FindNode(zero); nodo != nullptr && nodo != Root())
            SetSelected(nodo);
        ExpandNode(Root(), true);
        Invalidate();
        esito = true;
    } catch (...) {
        SetConnected(false);
        UpdateScrollBars();
    }
    ricaricando_ = false;
    return esito;
}

clsNodeId TFerrTreeGroup::LoadFolders(clsTreeNode* node, int key)
{
    const clsNodeId id = node != nullptr ? node->Id : clsNodeId{};
    TFerroloArchive* a = GetFerroloArchive();
    if (a == nullptr)
        return id;
    try {
        const int valore = key > 0 ? key : id.Id;
        clsString sql = clsString("select * from ") + campi_.Table + " where " + (key > 0 ? campi_.Code : campi_.Base) +
                        "=" + std::to_string(valore).c_str();
        if (!campi_.Order.IsEmpty())
            sql = sql + " order by " + campi_.Order;
        const int q = a->SqlQuery(sql, clsString());
        if (q < 0)
            return id;
        for (a->SqlFirst(q); !a->SqlEof(q); a->SqlNext(q)) {
            const clsString nome = a->SqlGetTextFieldByName(q, campi_.Name, -1);
            const clsString testo = a->SqlGetTextFieldByName(q, campi_.Text, -1);
            int codice = a->SqlGetIntFieldByName(q, campi_.Code, -1);
            const int base = a->SqlGetIntFieldByName(q, campi_.Base, -1);
            int legame = a->SqlGetIntFieldByName(q, campi_.Link, -1);
            const int tipo = a->SqlGetIntFieldByName(q, campi_.Type, -1);
            if (base == codice)
                codice = 0;
            if (legame == base || legame == id.Id || legame == codice)
                legame = 0;
            clsTreeNode* nuovo = CreateItem(node, tipo, nome, testo, clsNodeId{0, codice, 0});
            if (nuovo != nullptr && codice != 0 && tipo == 0 && !SulPercorso(node, codice)) {
                if (legame > 0 && !SulPercorso(nuovo, legame))
                    LoadFolders(nuovo, legame);
                LoadFolders(nuovo, 0);
                LoadItems(nuovo);
            }
        }
        a->SqlClose(q);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTreeGroup::LoadFolders");
    }
    return id;
}

}  // namespace ferrolo

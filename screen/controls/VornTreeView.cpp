#include "screen/controls/VornTreeView.h"

#include "engine/common/UtilDialogs.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DisegnoSospeso.h"
#include "engine/ports/Dialogs.h"
#include "engine/VornBase/Traccia.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace condavero {
namespace {

constexpr int RuoloChiave = Qt::UserRole;
constexpr int RuoloIcona = Qt::UserRole + 1;

int InteroCampo(db::TDataSet* dataSet, const QString& name)
{
    const db::TField* field = dataSet->FieldByName(name.toStdString());
    return field->IsNull() ? 0 : field->AsInteger();
}

// Suspends the data set's controls for a scope.
class ControlliSospesi {
public:
    explicit ControlliSospesi(db::TDataSet* dataSet) : dataSet_(dataSet)
    {
        if (dataSet_ != nullptr)
            dataSet_->DisableControls();
    }
    ~ControlliSospesi()
    {
        if (dataSet_ != nullptr)
            dataSet_->EnableControls();
    }
    ControlliSospesi(const ControlliSospesi&) = delete;
    ControlliSospesi& operator=(const ControlliSospesi&) = delete;

private:
    db::TDataSet* dataSet_;
};

}  // namespace

TVornTreeView::TVornTreeView(QWidget* parent) : TWidget<QTreeWidget>(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (menu_ != nullptr)
            menu_->popup(viewport()->mapToGlobal(at));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!loading_)
            Change(current);
    });
}

int TVornTreeView::NodeKey(const QTreeWidgetItem* node)
{
    return node != nullptr ? node->data(0, RuoloChiave).toInt() : 0;
}

int TVornTreeView::GetSelectedKey() const
{
    return NodeKey(currentItem());
}

db::TDataSet* TVornTreeView::GetMasterDataSet() const
{
    return DataSourceMaster != nullptr ? DataSourceMaster->DataSet() : nullptr;
}

db::TDataSet* TVornTreeView::GetSlaveDataSet() const
{
    return DataSourceSlave != nullptr ? DataSourceSlave->DataSet() : nullptr;
}

bool TVornTreeView::MasterAttivo() const
{
    db::TDataSet* master = GetMasterDataSet();
    return master != nullptr && master->Active();
}

void TVornTreeView::ImpostaIcona(QTreeWidgetItem* node, int icon) const
{
    node->setData(0, RuoloIcona, icon);
    node->setIcon(0, Images != nullptr && icon >= 0 && icon < Images->Count() ? Images->Icon(icon) : QIcon());
}

int TVornTreeView::IconaNodo(const QTreeWidgetItem* node) const
{
    return node != nullptr ? node->data(0, RuoloIcona).toInt() : 0;
}

QTreeWidgetItem* TVornTreeView::AggiungiNodo(QTreeWidgetItem* parent, const QString& text, int key, int icon)
{
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, RuoloChiave, key);
    ImpostaIcona(node, icon);
    return node;
}

bool TVornTreeView::ItemSelect(int key)
{
    db::TDataSet* master = GetMasterDataSet();
    if (master == nullptr || !master->Active() || ListField.isEmpty() || KeyField.isEmpty() || LinkField.isEmpty())
        return false;
    ControlliSospesi sospesi(master);
    master->First();
    while (!master->Eof()) {
        if (InteroCampo(master, KeyField) == key)
            return true;
        master->Next();
    }
    return false;
}

void TVornTreeView::CreaMenu()
{
    menu_ = new QMenu(this);
    if (AllowInternalEditing) {
        AddMenuItem(CaptionForCreateItem, 0);
        AddMenuItem(CaptionForCreateSubItem, 1);
        AddMenuItem(CaptionForChangeItem, 2);
        AddMenuItem(CaptionForPromoteItem, 3);
        AddMenuItem(QStringLiteral("-"), -1);
    }
    if (!CaptionForMoveUp.isEmpty())
        AddMenuItem(CaptionForMoveUp, 4);
    if (!CaptionForMoveDown.isEmpty())
        AddMenuItem(CaptionForMoveDown, 5);
    if (AllowInternalEditing) {
        AddMenuItem(QStringLiteral("-"), -1);
        AddMenuItem(CaptionForDeleteItem, 6);
    }
}

QAction* TVornTreeView::AddMenuItem(const QString& caption, int tag)
{
    if (menu_ == nullptr)
        menu_ = new QMenu(this);
    if (caption == QLatin1String("-")) {
        QAction* separatore = menu_->addSeparator();
        separatore->setData(tag);
        return separatore;
    }
    QAction* voce = menu_->addAction(caption);
    voce->setData(tag);
    connect(voce, &QAction::triggered, this, [this, voce] { PopupMenuItemsClick(voce); });
    return voce;
}

void TVornTreeView::PopupMenuItemsClick(QObject* sender)
{
    const auto* voce = qobject_cast<QAction*>(sender);
    if (voce == nullptr)
        return;
    try {
        switch (voce->data().toInt()) {
        case 0:
            NewItems(true);
            break;
        case 1:
            NewItems(false);
            break;
        case 2:
            ItemChange();
            break;
        case 3:
            ItemPromote();
            break;
        case 4:
            ItemMove(-1);
            break;
        case 5:
            ItemMove(1);
            break;
        case 6:
            ItemDelete();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TVornTreeView::PopupMenuItemsClick");
    }
}

void TVornTreeView::Reload()
{
    db::TDataSet* master = GetMasterDataSet();
    if (master == nullptr || ListField.isEmpty() || KeyField.isEmpty() || LinkField.isEmpty() || isHidden())
        return;
    if (menu_ == nullptr)
        CreaMenu();
    try {
        if (master->Active()) {
            ControlliSospesi sospesi(master);
            const vcl::TDisegnoSospeso disegno(*this);
            const int chiave = GetSelectedKey();
            loading_ = true;
            clear();
            loading_ = false;
            QTreeWidgetItem* trovato = LoadChildren(nullptr, master, KeyField, chiave);
            OrdinaPerPercorsi();
            if (trovato != nullptr) {
                setCurrentItem(trovato);
                trovato->setExpanded(true);
            }
        }
    } catch (const std::exception&) {
        loading_ = false;
        vornbase::TracciaEccezione("TVornTreeView::Reload");
    }
    expandAll();
}

QTreeWidgetItem* TVornTreeView::LoadChildren(QTreeWidgetItem* parent, db::TDataSet* dataSet, const QString& keyField,
                                             int keyToFind)
{
    if (dataSet == nullptr)
        return nullptr;
    QTreeWidgetItem* trovato = nullptr;
    const vcl::TDisegnoSospeso disegno(*this);
    {
        ControlliSospesi sospesi(dataSet);
        if (dataSet->Active())
            dataSet->Refresh();
        else
            dataSet->Open();
        if (!ListField.isEmpty() && !KeyField.isEmpty() && !LinkField.isEmpty()) {
            dataSet->First();
            while (!dataSet->Eof()) {
                if (parent != nullptr || !HideLinked || InteroCampo(dataSet, LinkField) == 0) {
                    const db::TField* nome = dataSet->FieldByName(ListField.toStdString());
                    const QString testo = nome->IsNull() ? QString() : QString::fromStdString(nome->AsString()).trimmed();
                    const int chiave = keyField.isEmpty() ? 0 : InteroCampo(dataSet, keyField);
                    const int icona = IconField.isEmpty() ? 0 : InteroCampo(dataSet, IconField);
                    QTreeWidgetItem* nodo = AggiungiNodo(parent, testo, chiave, icona);
                    if (chiave == keyToFind)
                        trovato = nodo;
                }
                dataSet->Next();
            }
        }
    }
    return trovato;
}

void TVornTreeView::LoadAll()
{
    if (GetSlaveDataSet() == nullptr || !MasterAttivo())
        return;
    const int chiave = GetSelectedKey();
    try {
        for (int i = 0; i < topLevelItemCount(); ++i)
            CaricaSotto(topLevelItem(i), 0);
        OrdinaPerPercorsi();
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TVornTreeView::LoadAll");
    }
    expandAll();
    // The master back on the current node, as its selection left it.
    if (chiave != 0)
        ItemSelect(chiave);
}

void TVornTreeView::CaricaSotto(QTreeWidgetItem* node, int livello)
{
    // A group listed among its own descendants ends the reading there.
    constexpr int kLivelli = 32;
    const int chiave = NodeKey(node);
    if (chiave == 0 || livello >= kLivelli)
        return;
    if (node->childCount() == 0 && ItemSelect(chiave))
        LoadChildren(node, GetSlaveDataSet(), KeyFieldSlave, 0);
    for (int i = 0; i < node->childCount(); ++i)
        CaricaSotto(node->child(i), livello + 1);
}

void TVornTreeView::OrdinaPerPercorsi()
{
    if (!Percorsi)
        return;
    const std::unordered_map<int, std::string> percorsi = Percorsi();
    const auto percorso = [&percorsi](const QTreeWidgetItem* nodo) -> const std::string* {
        const auto trovato = percorsi.find(NodeKey(nodo));
        return trovato != percorsi.end() ? &trovato->second : nullptr;
    };
    const auto prima = [&percorso](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const std::string* pa = percorso(a);
        const std::string* pb = percorso(b);
        return pa != nullptr && (pb == nullptr || *pa < *pb);
    };
    // The nodes are the same, in another order: the current one stays current and nothing is read again.
    QTreeWidgetItem* corrente = currentItem();
    const QSignalBlocker blocco(this);
    std::vector<QTreeWidgetItem*> livelli{invisibleRootItem()};
    while (!livelli.empty()) {
        QTreeWidgetItem* padre = livelli.back();
        livelli.pop_back();
        QList<QTreeWidgetItem*> figli = padre->takeChildren();
        std::stable_sort(figli.begin(), figli.end(), prima);
        padre->addChildren(figli);
        livelli.insert(livelli.end(), figli.begin(), figli.end());
    }
    if (corrente != nullptr)
        setCurrentItem(corrente);
}

bool TVornTreeView::SelectNode(int key)
{
    if (key == 0)
        return false;
    for (QTreeWidgetItemIterator nodo(this); *nodo != nullptr; ++nodo)
        if (NodeKey(*nodo) == key) {
            for (QTreeWidgetItem* sopra = (*nodo)->parent(); sopra != nullptr; sopra = sopra->parent())
                sopra->setExpanded(true);
            setCurrentItem(*nodo);
            scrollToItem(*nodo);
            return true;
        }
    return false;
}

void TVornTreeView::Change(QTreeWidgetItem* node)
{
    try {
        if (node != nullptr) {
            const int chiave = NodeKey(node);
            if (chiave != 0) {
                ItemSelect(chiave);
                if (GetSlaveDataSet() != nullptr && node->childCount() == 0)
                    LoadChildren(node, GetSlaveDataSet(), KeyFieldSlave, chiave);
            } else if (node->parent() != nullptr) {
                ItemSelect(NodeKey(node->parent()));
            }
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TVornTreeView::Change");
    }
    if (OnChange)
        OnChange(this);
}

bool TVornTreeView::ChiediDati(QString& name, int& icon)
{
    icon = 0;
    return vcl::InputQuery(CaptionForCreateItem, AskItemName, name);
}

void TVornTreeView::NewItems(bool base)
{
    try {
        QTreeWidgetItem* genitore = base ? nullptr : currentItem();
        if (genitore != nullptr)
            genitore->setExpanded(true);
        QString nome;
        int icona = 0;
        while (ChiediDati(nome, icona) && !nome.isEmpty()) {
            NewItem(nome, icona, base);
            if (genitore != nullptr)
                setCurrentItem(genitore);
            nome.clear();
        }
        if (currentItem() != nullptr)
            currentItem()->setExpanded(true);
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TVornTreeView::NewItems");
    }
}

void TVornTreeView::NewItem(const QString& name, int icon, bool base)
{
    db::TDataSet* master = GetMasterDataSet();
    QTreeWidgetItem* selezionato = currentItem();
    if (master == nullptr || (!base && selezionato == nullptr) || !master->Active())
        return;
    ControlliSospesi sospesi(master);
    int chiave = 0;
    try {
        master->Append();
        master->FieldByName(ListField.toStdString())->SetAsString(name.toStdString());
        master->FieldByName(LinkField.toStdString())->SetAsInteger(base ? 0 : NodeKey(selezionato));
        if (!IconField.isEmpty())
            master->FieldByName(IconField.toStdString())->SetAsInteger(icon);
        master->Post();
        chiave = InteroCampo(master, KeyField);
    } catch (const std::exception&) {
        // A row that could not be posted is not left pending in the master.
        if (master->State() == db::TDataSetState::dsInsert || master->State() == db::TDataSetState::dsEdit)
            master->Cancel();
        return;
    }
    loading_ = true;
    AggiungiNodo(base ? nullptr : selezionato, name, chiave, icon);
    loading_ = false;
}

void TVornTreeView::ItemChange()
{
    QTreeWidgetItem* nodo = currentItem();
    db::TDataSet* master = GetMasterDataSet();
    if (nodo == nullptr || !ItemSelect(NodeKey(nodo)) || !master->Active())
        return;
    QString nome = nodo->text(0);
    const int iconaNodo = IconaNodo(nodo);
    int icona = iconaNodo;
    if (!ChiediDati(nome, icona))
        return;
    // The question asks for the name alone: the item keeps its icon.
    icona = iconaNodo;
    nodo->setText(0, nome);
    ImpostaIcona(nodo, icona);
    master->Edit();
    master->FieldByName(ListField.toStdString())->SetAsString(nome.toStdString());
    if (!IconField.isEmpty())
        master->FieldByName(IconField.toStdString())->SetAsInteger(icona);
    master->Post();
}

void TVornTreeView::ItemPromote()
{
    db::TDataSet* master = GetMasterDataSet();
    if (!ItemSelect(GetSelectedKey()) || LinkField.isEmpty() || !master->Active())
        return;
    master->Edit();
    master->FieldByName(LinkField.toStdString())->Clear();
    master->Post();
    Reload();
}

void TVornTreeView::ItemMove(int direction)
{
    db::TDataSet* master = GetMasterDataSet();
    if (master == nullptr || !master->Active())
        return;
    QTreeWidgetItem* nodo = currentItem();
    QTreeWidgetItem* genitore = nodo != nullptr ? nodo->parent() : nullptr;
    if (genitore == nullptr)
        return;
    const QGuiApplication* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (guiApp != nullptr)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ControlliSospesi sospesi(master);
        const int i = genitore->indexOfChild(nodo);
        const int n = genitore->childCount();
        int destinazione = i;
        if (direction < 0)
            destinazione = i == 0 ? 0 : i - 1;
        else
            destinazione = i + 2 >= n ? n - 1 : i + 1;
        if (destinazione != i) {
            loading_ = true;
            const bool espanso = nodo->isExpanded();
            genitore->takeChild(i);
            genitore->insertChild(destinazione, nodo);
            nodo->setExpanded(espanso);
            setCurrentItem(nodo);
            loading_ = false;
        }
        for (int k = 0; k < genitore->childCount(); ++k)
            if (ItemSelect(NodeKey(genitore->child(k)))) {
                master->Edit();
                master->FieldByName(OrderField.toStdString())->SetAsInteger(k + 1);
                master->Post();
            }
        ItemSelect(NodeKey(nodo));
    } catch (const std::exception&) {
        loading_ = false;
    }
    if (guiApp != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

void TVornTreeView::ItemDelete()
{
    QTreeWidgetItem* nodo = currentItem();
    db::TDataSet* master = GetMasterDataSet();
    if (nodo == nullptr || !ItemSelect(NodeKey(nodo)) || !master->Active())
        return;
    if (vcl::MessageBox(AskDeleteItem, nodo->text(0), vcl::MB_OKCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) !=
        vcl::IDOK)
        return;
    master->Delete();
    loading_ = true;
    delete nodo;
    loading_ = false;
}

void TVornTreeView::DragDrop(QTreeWidgetItem* target)
{
    QTreeWidgetItem* nodo = currentItem();
    db::TDataSet* master = GetMasterDataSet();
    if (DataSourceMaster == nullptr || target == nullptr || nodo == nullptr || target == nodo || !MasterAttivo())
        return;
    try {
        if (!AskForMoveItem.isEmpty() &&
            MostraMessageBox(AskForMoveItem.toStdString(), true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                             std::string()) != vcl::IDYES)
            return;
        master->Edit();
        master->FieldByName(LinkField.toStdString())->SetAsInteger(NodeKey(target));
        master->Post();
        loading_ = true;
        QTreeWidgetItem* vecchio = nodo->parent();
        if (vecchio != nullptr)
            vecchio->removeChild(nodo);
        else
            takeTopLevelItem(indexOfTopLevelItem(nodo));
        target->addChild(nodo);
        setCurrentItem(nodo);
        loading_ = false;
    } catch (const std::exception&) {
        loading_ = false;
    }
}

void TVornTreeView::RecurseExpand(QTreeWidgetItem* node)
{
    if (node == nullptr)
        return;
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        RecurseExpand(node->child(i));
}

void TVornTreeView::RecurseExpand()
{
    RecurseExpand(topLevelItem(0));
}

void TVornTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TVornTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TVornTreeView::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    vcl::Guarded(this, [&] { DragDrop(target); });
}

}  // namespace condavero

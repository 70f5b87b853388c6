#include "screen/VornFerrolo/components/controls/FerroloTreeView.h"

#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "engine/common/QtText.h"
#include "engine/VornBase/Traccia.h"

#include <string>

namespace ferrolo {

using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

constexpr int kChiave = Qt::UserRole;
constexpr int kImmagine = Qt::UserRole + 1;
constexpr int kNome = Qt::UserRole + 2;

bool SulPercorso(const QTreeWidgetItem* item, int key)
{
    for (; item != nullptr; item = item->parent()) {
        if (TFerroloTreeView::GetTreeData(item).Key == key)
            return true;
    }
    return false;
}

// Sets a flag for the length of a scope.
class Interno {
public:
    explicit Interno(bool& flag) : flag_(flag), prima_(flag) { flag_ = true; }
    ~Interno() { flag_ = prima_; }
    Interno(const Interno&) = delete;
    Interno& operator=(const Interno&) = delete;

private:
    bool& flag_;
    bool prima_;
};

}  // namespace

TFerroloTreeView::TFerroloTreeView(QWidget* owner) : vcl::TWidget<QTreeWidget>(owner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!interno_)
            Change(node);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!interno_)
            Edit(item, item->text(0));
    });
}

TFerroloTreeView::~TFerroloTreeView()
{
    MarkDestroying();
}

clsTreeData TFerroloTreeView::GetTreeData(const QTreeWidgetItem* item)
{
    return item != nullptr ? clsTreeData{0, item->data(0, kChiave).toInt()} : clsTreeData{};
}

QString TFerroloTreeView::GetPath(const QTreeWidgetItem* item)
{
    QStringList parti;
    for (; item != nullptr; item = item->parent())
        parti.prepend(item->text(0));
    return parti.join(QLatin1Char('/'));
}

QTreeWidgetItem* TFerroloTreeView::FindNode(int key) const
{
    if (key == 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<TFerroloTreeView*>(this)); *it != nullptr; ++it) {
        if (GetTreeData(*it).Key == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* TFerroloTreeView::FindNode(const QString& path, bool create, int imageIndex)
{
    if (path.isEmpty())
        return nullptr;
    QTreeWidgetItem* nodo = nullptr;
    for (const QString& parte : path.split(QLatin1Char('/'))) {
        const int figli = nodo != nullptr ? nodo->childCount() : topLevelItemCount();
        QTreeWidgetItem* trovato = nullptr;
        for (int i = 0; i < figli && trovato == nullptr; ++i) {
            QTreeWidgetItem* figlio = nodo != nullptr ? nodo->child(i) : topLevelItem(i);
            if (figlio->text(0) == parte)
                trovato = figlio;
        }
        if (trovato == nullptr && create)
            trovato = AddChild(nodo, parte, clsTreeData{}, imageIndex);
        if (trovato == nullptr)
            return nullptr;
        nodo = trovato;
    }
    return nodo;
}

QTreeWidgetItem* TFerroloTreeView::AddChild(const QString& path, const clsTreeData& data, int imageIndex)
{
    QString percorso = path;
    percorso.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype ultima = percorso.lastIndexOf(QLatin1Char('/'));
    QTreeWidgetItem* cartella = nullptr;
    if (ultima > 0) {
        cartella = FindNode(percorso.left(ultima), true, imageIndex);
        if (cartella == nullptr)
            return nullptr;
    }
    return AddChild(cartella, percorso.mid(ultima + 1), data, imageIndex);
}

QTreeWidgetItem* TFerroloTreeView::AddChild(QTreeWidgetItem* parent, const QString& text, const clsTreeData& data,
                                            int imageIndex)
{
    const Interno interno(interno_);
    auto* nodo = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    nodo->setText(0, text);
    nodo->setData(0, kChiave, data.Key);
    nodo->setData(0, kImmagine, imageIndex);
    if (Images != nullptr && imageIndex >= 0 && imageIndex < Images->Count())
        nodo->setIcon(0, Images->Icon(imageIndex));
    nodo->setData(0, kNome, text);
    nodo->setFlags(nodo->flags() | Qt::ItemIsEditable);
    return nodo;
}

bool TFerroloTreeView::NotifyMe(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return false;
    try {
        TNotifyComponent::NotifyMe(*message);
        switch (message->Kind) {
        case nmConnected:
        case nmReloaded:
        case nmDataChanged:
        case nmArrayIndexChanged:
            ShowData();
            break;
        case nmCursorChanged:
            UpdateCurrentNode();
            break;
        case nmDestroying:
            ForgetGoneSource(*message);
            break;
        default:
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TFerroloTreeView::ShowData()
{
    try {
        const Interno interno(interno_);
        clear();
        Reload(nullptr, 0);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloTreeView::ShowData");
    }
    UpdateCurrentNode();
}

void TFerroloTreeView::Reload(QTreeWidgetItem* parent, int parentKey)
{
    TFerroloDataSource* fonte = GetFerroloDataSource();
    TFerroloDataSet* ds = fonte != nullptr ? fonte->GetFerroloDataSet() : nullptr;
    TFerroloArchive* a = ds != nullptr ? ds->GetFerroloArchive() : nullptr;
    if (a == nullptr || !a->GetConnected())
        return;
    const Interno interno(interno_);
    try {
        const clsString filtro = ds->GetQueryWhere();
        clsString sql = clsString("select * from ") + TableName + " where " + LinkField + "=" +
                        std::to_string(parentKey).c_str();
        if (!filtro.IsEmpty())
            sql = sql + " and " + filtro;
        // An empty order clause is not written: the engine's dialect would read it as an error.
        if (!OrderBy.IsEmpty())
            sql = sql + " order by " + OrderBy;
        const int q = a->SqlQuery(sql, clsString());
        if (q < 0)
            return;
        for (a->SqlFirst(q); !a->SqlEof(q); a->SqlNext(q)) {
            const int chiave = a->SqlGetIntFieldByName(q, KeyField, -1);
            if (chiave == 0)
                continue;
            const QString nome = ToQt(a->SqlGetTextFieldByName(q, NameField, -1));
            const int immagine = a->SqlGetIntFieldByName(q, ImageIndexField, -1);
            QTreeWidgetItem* nodo = AddChild(parent, nome, clsTreeData{0, chiave}, immagine);
            if (!SulPercorso(parent, chiave))
                Reload(nodo, chiave);
        }
        a->SqlClose(q);
        expandAll();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloTreeView::Reload");
    }
}

void TFerroloTreeView::UpdateCurrentNode()
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr)
        return;
    try {
        const int chiave = ds->GetIntFieldByName(KeyField, -3, -1);
        QTreeWidgetItem* nodo = chiave != 0 ? FindNode(chiave) : nullptr;
        if (nodo == currentItem() && (nodo == nullptr || nodo->isSelected()))
            return;
        const Interno interno(interno_);
        if (nodo == nullptr) {
            setCurrentItem(nullptr);
            clearSelection();
        } else {
            setCurrentItem(nodo);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloTreeView::UpdateCurrentNode");
    }
}

void TFerroloTreeView::Change(QTreeWidgetItem* node)
{
    try {
        const int chiave = GetTreeData(node).Key;
        TFerroloDataSource* fonte = GetFerroloDataSource();
        TFerroloDataSet* ds = fonte != nullptr ? fonte->GetFerroloDataSet() : nullptr;
        TFerroloArchive* a = ds != nullptr ? ds->GetFerroloArchive() : nullptr;
        if (chiave != 0 && a != nullptr && a->GetConnected())
            ds->FindRowByIntName(KeyField, chiave, dsFirst);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloTreeView::Change");
    }
}

bool TFerroloTreeView::Edit(QTreeWidgetItem* item, const QString& text)
{
    if (item == nullptr)
        return false;
    const Interno interno(interno_);
    TFerroloDataSet* ds = DataSet();
    QTreeWidgetItem* scelto = currentItem();
    if (text.isEmpty() || scelto == nullptr || ds == nullptr) {
        item->setText(0, item->data(0, kNome).toString());
        return false;
    }
    try {
        scelto->setText(0, text);
        scelto->setData(0, kNome, text);
        // Written silently: a rebuild now would delete the node being edited.
        ds->SetTextFieldByName(NameField, FromQtString(text), -3, -1);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ferrolo

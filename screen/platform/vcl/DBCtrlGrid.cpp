#include "screen/platform/vcl/DBCtrlGrid.h"

#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DataRows.h"
#include "screen/platform/vcl/ScrollBar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

// Follows the data source: a move, a reading or an opening shows the page again.
class TDBCtrlGrid::Link : public db::TDataLink {
public:
    explicit Link(TDBCtrlGrid* owner) : owner_(owner) {}

protected:
    void DataEvent(db::TDataEvent event, db::TField*) override
    {
        if (event == db::TDataEvent::deDataSetChange || event == db::TDataEvent::deDataSetScroll)
            owner_->Reload();
    }

private:
    TDBCtrlGrid* owner_;
};

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent) : TWidget<QFrame>(parent), link_(std::make_unique<Link>(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(1, 1, 1, 1);
    riga->setSpacing(0);
    area_ = new QWidget(this);
    riga->addWidget(area_, 1);
    scroll_ = new TScrollBar(Qt::Vertical, this);
    scroll_->setMinimum(1);
    riga->addWidget(scroll_);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int valore) {
        if (reloading_)
            return;
        db::TDataSet* set = link_->DataSet();
        if (set == nullptr || !set->Active())
            return;
        // The current record keeps its place on the page when it can.
        const int posto = set->RecNo() - top_;
        top_ = valore;
        set->SetRecNo(std::clamp(top_ + posto, top_, std::min(set->RecordCount(), top_ + colCount_ * rowCount_ - 1)));
        Reload();
    });
}

TDBCtrlGrid::~TDBCtrlGrid()
{
    // The panels' controls unlink before the grid's own link goes.
    for (QWidget* panel : panels_)
        Bind(panel, false);
}

void TDBCtrlGrid::SetDataSource(db::TDataSource* source)
{
    link_->SetDataSource(source);
    Reload();
}

db::TDataSource* TDBCtrlGrid::DataSource() const
{
    return link_->DataSource();
}

void TDBCtrlGrid::SetLayout(int colCount, int rowCount)
{
    colCount_ = std::max(1, colCount);
    rowCount_ = std::max(1, rowCount);
}

QWidget* TDBCtrlGrid::ActivePanel() const
{
    const db::TDataSet* set = link_->DataSet();
    if (set == nullptr || !set->Active() || set->RecordCount() <= 0)
        return nullptr;
    const int indice = set->RecNo() - top_;
    return indice >= 0 && indice < static_cast<int>(panels_.size()) ? panels_[indice] : nullptr;
}

int TDBCtrlGrid::PanelRecNo(const QWidget* panel) const
{
    const auto trovato = std::find(panels_.begin(), panels_.end(), panel);
    if (trovato == panels_.end() || !panel->isVisibleTo(area_))
        return 0;
    return top_ + static_cast<int>(trovato - panels_.begin());
}

void TDBCtrlGrid::MakePanels()
{
    if (!panels_.empty())
        return;
    auto* griglia = new QGridLayout(area_);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setSpacing(2);
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < colCount_; ++c) {
            auto* panel = new QFrame(area_);
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Raised);
            panel->setAutoFillBackground(true);
            // A page keeps its places when it shows fewer records.
            QSizePolicy misura = panel->sizePolicy();
            misura.setRetainSizeWhenHidden(true);
            panel->setSizePolicy(misura);
            if (OnCreatePanel)
                OnCreatePanel(panel);
            griglia->addWidget(panel, r, c);
            panels_.push_back(panel);
            Watch(panel);
        }
}

void TDBCtrlGrid::Watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* figlio : object->children())
        if (figlio->isWidgetType())
            Watch(figlio);
}

void TDBCtrlGrid::Bind(QWidget* panel, bool active)
{
    db::TDataSource* source = active ? link_->DataSource() : nullptr;
    for (auto* spunta : panel->findChildren<TDBCheckBox*>())
        if (spunta->Field() == nullptr || !active)
            spunta->SetDataSource(source);
    for (auto* testo : panel->findChildren<TDBText*>())
        if (testo->Field() == nullptr || !active)
            testo->SetDataSource(source);
    panel->setBackgroundRole(active ? QPalette::Light : QPalette::Window);
}

void TDBCtrlGrid::Fill(QWidget* panel, int recNo)
{
    db::TDataSet* set = link_->DataSet();
    ReadRow(*set, recNo, [&] {
        for (auto* spunta : panel->findChildren<TDBCheckBox*>()) {
            const db::TField* field = set->FindField(spunta->DataField().toStdString());
            const QSignalBlocker blocco(spunta);
            spunta->setChecked(field != nullptr && !field->IsNull() && field->AsBoolean());
        }
        for (auto* testo : panel->findChildren<TDBText*>())
            testo->setText(FieldDisplayText(set->FindField(testo->DataField().toStdString())));
    });
}

void TDBCtrlGrid::Reload()
{
    if (reloading_)
        return;
    reloading_ = true;
    MakePanels();
    db::TDataSet* set = link_->DataSet();
    const int pagina = colCount_ * rowCount_;
    const int righe = set != nullptr && set->Active() ? std::max(0, set->RecordCount()) : 0;
    const int corrente = righe > 0 ? set->RecNo() : 0;
    if (corrente > 0 && corrente < top_)
        top_ = corrente;
    else if (corrente >= top_ + pagina)
        top_ = corrente - pagina + 1;
    top_ = std::max(1, std::min(top_, std::max(1, righe - pagina + 1)));
    for (int i = 0; i < pagina; ++i) {
        QWidget* panel = panels_[static_cast<std::size_t>(i)];
        const int record = top_ + i;
        panel->setVisible(record <= righe);
        if (record > righe) {
            Bind(panel, false);
            continue;
        }
        Bind(panel, record == corrente);
        if (record != corrente)
            Fill(panel, record);
    }
    scroll_->setRange(1, std::max(1, righe - pagina + 1));
    scroll_->setPageStep(pagina);
    scroll_->setSingleStep(colCount_);
    scroll_->setValue(top_);
    scroll_->setVisible(righe > pagina);
    reloading_ = false;
}

bool TDBCtrlGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (QObject* o = watched; o != nullptr && o != area_; o = o->parent()) {
            const int record = PanelRecNo(qobject_cast<QWidget*>(o));
            db::TDataSet* set = link_->DataSet();
            if (record > 0 && set != nullptr && set->Active()) {
                if (record != set->RecNo())
                    set->SetRecNo(record);
                break;
            }
        }
    }
    return TWidget<QFrame>::eventFilter(watched, event);
}

void TDBCtrlGrid::showEvent(QShowEvent* event)
{
    TWidget<QFrame>::showEvent(event);
    Reload();
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    if (scroll_->isVisible())
        scroll_->setValue(scroll_->value() + (event->angleDelta().y() < 0 ? colCount_ : -colCount_));
    event->accept();
}

}  // namespace vcl

#include "screen/VornFerrolo/components/controls/FerroloStdCtrls.h"

#include "engine/common/ServiziApplicazione.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/VornBase/Traccia.h"

#include <QKeyEvent>

#include <cstdlib>

namespace ferrolo {

using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

// The picker's smallest date stands for no date.
const QDate kNessunaData(1800, 1, 1);

QDate InQDate(db::TDateTime date)
{
    const db::DateParts parti = db::DecodeDateTime(date);
    return QDate(parti.Year, parti.Month, parti.Day);
}

db::TDateTime DaQDate(const QDate& date)
{
    return db::EncodeDateTime({date.year(), date.month(), date.day()});
}

bool Uguali(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && ToQt(a).compare(ToQt(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFerroloMemo::TFerroloMemo(QWidget* owner) : vcl::TMemo(owner) {}

void TFerroloMemo::ShowData()
{
    try {
        SetText(ToQt(LeggiTesto()));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloMemo::ShowData");
        SetText(QString());
    }
    document()->setModified(false);
}

void TFerroloMemo::ShowEmpty()
{
    SetText(QString());
    document()->setModified(false);
}

void TFerroloMemo::SaveText()
{
    try {
        TFerroloDataSet* ds = DataSet();
        if (ds != nullptr && ds->GetCurrentRow() >= 0)
            ScriviTesto(FromQtString(Text()));
        document()->setModified(false);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloMemo::SaveText");
    }
}

void TFerroloMemo::DoExit()
{
    if (document()->isModified())
        SaveText();
}

TFerroloListBox::TFerroloListBox(QWidget* owner) : vcl::TListBox(owner) {}

void TFerroloListBox::ShowData()
{
    try {
        TFerroloDataSet* ds = DataSet();
        const int valore = ds != nullptr && !ds->Eof() ? ds->GetIntFieldByName(GetFieldName(), -3, -1) : -1;
        mostrato_ = valore >= 0 && valore < count() ? valore : -1;
        SetItemIndex(mostrato_);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloListBox::ShowData");
    }
}

void TFerroloListBox::ShowEmpty()
{
    mostrato_ = -1;
    SetItemIndex(-1);
}

void TFerroloListBox::DoExit()
{
    const int scelto = ItemIndex();
    if (scelto < 0 || scelto == mostrato_)
        return;
    try {
        TFerroloDataSet* ds = DataSet();
        const int riga = ds != nullptr ? RigaOAggiunta(*ds) : -1;
        if (riga < 0)
            return;
        SetItemIndex(scelto);
        mostrato_ = scelto;
        ds->SetIntFieldByName(GetFieldName(), scelto, riga, -1);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloListBox::DoExit");
    }
}

TFerroloEdit::TFerroloEdit(QWidget* owner) : vcl::TEdit(owner) {}

void TFerroloEdit::ShowData()
{
    try {
        if (DataSet() == nullptr) {
            ShowEmpty();
            return;
        }
        setAlignment((alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        SetText(ToQt(LeggiTesto()));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloEdit::ShowData");
        SetText(QString());
    }
    setModified(false);
}

void TFerroloEdit::ShowEmpty()
{
    SetText(QString());
    setModified(false);
}

void TFerroloEdit::DoExit()
{
    if (!isModified())
        return;
    try {
        const QString testo = Text();
        TFerroloDataSet* ds = DataSet();
        if (ds == nullptr || RigaOAggiunta(*ds) < 0)
            return;
        SetText(testo);
        ScriviTesto(FromQtString(testo));
        setModified(false);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloEdit::DoExit");
    }
}

TFerroloDateTimePicker::TFerroloDateTimePicker(QWidget* owner) : vcl::TWidget<QDateEdit>(owner)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(kNessunaData);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!mostrando_)
            cambiato_ = true;
    });
    Mostra(InQDate(condavero::Oggi()));
}

void TFerroloDateTimePicker::Mostra(const QDate& date)
{
    mostrando_ = true;
    setDate(date);
    mostrando_ = false;
    cambiato_ = false;
}

QString TFerroloDateTimePicker::Text() const
{
    return date() == kNessunaData ? QString() : ToQt(condavero::TestoData(DaQDate(date())));
}

void TFerroloDateTimePicker::ShowData()
{
    if (DataSet() == nullptr) {
        ShowEmpty();
        return;
    }
    try {
        setToolTip(QString());
        const clsString testo = LeggiTesto();
        if (testo.IsEmpty()) {
            Mostra(kNessunaData);
            return;
        }
        const db::TDateTime data = condavero::TestoInDataItaliana(testo.ToStdString());
        Mostra(InQDate(data));
    } catch (const condavero::EConvertError& errore) {
        // A text that is no date shows no date, never another row's, and says why; the field keeps its text.
        vornbase::TracciaEccezione("TFerroloDateTimePicker::ShowData");
        Mostra(kNessunaData);
        setToolTip(ToQt(clsString(errore.what())));
    } catch (...) {
        // The data set could not be read: the picker keeps what it showed.
        vornbase::TracciaEccezione("TFerroloDateTimePicker::ShowData");
        cambiato_ = false;
    }
}

void TFerroloDateTimePicker::ShowEmpty()
{
    Mostra(InQDate(condavero::Oggi()));
}

void TFerroloDateTimePicker::DoExit()
{
    if (!cambiato_)
        return;
    try {
        TFerroloDataSet* ds = DataSet();
        if (ds != nullptr && ds->GetCurrentRow() >= 0)
            ScriviTesto(FromQtString(Text()));
        cambiato_ = false;
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloDateTimePicker::DoExit");
    }
}

TFerroloComboBox::TFerroloComboBox(QWidget* owner) : vcl::TComboBox(owner)
{
    connect(this, &QComboBox::activated, this, [this](int index) { Select(index); });
}

TFerroloDataSource* TFerroloComboBox::GetViewDataSource() const
{
    return view_.Get();
}

void TFerroloComboBox::SetViewDataSource(TFerroloDataSource* source)
{
    try {
        view_.Lega(*this, "FViewDataSource", source, nmConnected);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloComboBox::SetViewDataSource");
    }
}

void TFerroloComboBox::AltraFonteAndata(const TNotifyComponent* source)
{
    view_.Dimentica(source);
}

void TFerroloComboBox::ShowData()
{
    if (mostrando_)
        return;
    mostrando_ = true;
    try {
        clsString testo;
        if (TFerroloDataSet* vista = DataSetConnesso(GetViewDataSource())) {
            const clsString chiave = GetCurrentKey();
            const int righe = vista->GetRowCount();
            for (int riga = 0; riga < righe; ++riga) {
                if (Uguali(vista->GetTextFieldByName(ViewKeyFieldName, riga, -1), chiave)) {
                    testo = vista->GetTextFieldByName(ViewFieldName, riga, -1);
                    vista->SetCurrentRow(riga);
                    break;
                }
            }
        }
        if (ToQt(testo) != currentText())
            setEditText(ToQt(testo));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloComboBox::ShowData");
    }
    mostrando_ = false;
}

void TFerroloComboBox::ShowEmpty()
{
    setCurrentIndex(-1);
    setEditText(QString());
}

void TFerroloComboBox::DropDown()
{
    try {
        clear();
        chiavi_.clear();
        TFerroloDataSet* vista = DataSetConnesso(GetViewDataSource());
        if (vista == nullptr)
            return;
        vista->Reload(true);
        const clsString chiave = GetCurrentKey();
        int scelto = -1;
        const int righe = vista->GetRowCount();
        for (int riga = 0; riga < righe; ++riga) {
            chiavi_.push_back(vista->GetTextFieldByName(ViewKeyFieldName, riga, -1));
            addItem(ToQt(vista->GetTextFieldByName(ViewFieldName, riga, -1)));
            if (scelto < 0 && Uguali(chiavi_.back(), chiave))
                scelto = riga;
        }
        setCurrentIndex(scelto);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloComboBox::DropDown");
    }
}

void TFerroloComboBox::showPopup()
{
    DropDown();
    vcl::TComboBox::showPopup();
}

void TFerroloComboBox::Select(int index)
{
    if (index >= 0 && index < static_cast<int>(chiavi_.size()) && DataSetConnesso(GetViewDataSource()) != nullptr)
        SetCurrentKey(chiavi_[static_cast<std::size_t>(index)]);
}

void TFerroloComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Backspace) {
        vcl::TComboBox::keyPressEvent(event);
        return;
    }
    setCurrentIndex(-1);
    setEditText(QString());
    SetCurrentKey(clsString());
    event->accept();
}

}  // namespace ferrolo

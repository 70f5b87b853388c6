/*
 * Provides the building blocks shared by the entry forms: event filters, wrappers that alter a
 * layout description, and factories for tables and sources. The wrappers build no widget
 * themselves; they return a new description whose function runs when the form is composed. The
 * factories hand ownership to the caller, who must keep the result alive as long as a control uses
 * it.
 */
#include "screen/forms/accounting/EventiMovimenti.h"

#include "engine/state/DataModuli.h"
#include "engine/platform/db/ADO.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QObject>

namespace condavero {

namespace {

// Returns false from eventFilter, so the widget still handles the event after the action has run.
class Filtro : public QObject {
public:
    Filtro(QObject* parent, QEvent::Type tipo, std::function<void()> azione)
        : QObject(parent), tipo_(tipo), azione_(std::move(azione))
    {
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == tipo_)
            azione_();
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> azione_;
};

// Tells a user's move from others by the focus reason: a setFocus call in code or the window
// becoming active again carries a different reason and is ignored.
class FiltroIngresso : public QObject {
public:
    FiltroIngresso(QObject* parent, std::function<void()> azione) : QObject(parent), azione_(std::move(azione)) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason)
                azione_();
        }
        return false;
    }

private:
    std::function<void()> azione_;
};

}  // namespace

// The widget is the filter's parent, so the filter is destroyed together with it.
void SuIngressoUtente(QWidget* widget, std::function<void()> azione)
{
    widget->installEventFilter(new FiltroIngresso(widget, std::move(azione)));
}

void SuEvento(QWidget* widget, QEvent::Type tipo, std::function<void()> azione)
{
    widget->installEventFilter(new Filtro(widget, tipo, std::move(azione)));
}

// The form is held as a plain pointer and must outlive the returned function. On a closed or
// missing data set the action is silently skipped.
std::function<void()> SuSchedaAperta(TfrmMdi* form, std::function<void()> azione)
{
    return [form, azione = std::move(azione)] {
        try {
            if (form->Master() != nullptr && form->Master()->Active())
                azione();
        } catch (const std::exception& errore) {
            MostraEccezione(errore);
        }
    };
}

Elemento Striscia(const char* testo)
{
    return Componente<vcl::TPanel>(nullptr, nullptr, [testo](vcl::TPanel& titolo) {
        titolo.SetCaption(QString::fromUtf8(testo));
        titolo.setFixedHeight(20);
    });
}

// An element holds either a component or a layout function, and both are wrapped alike: the parent
// and the "fatti" of the outer context pass through, and just the source is replaced.
Elemento ConFonte(db::TDataSource* sorgente, Elemento elemento)
{
    if (elemento.componente)
        return Elemento(std::function<QWidget*(Posa&)>([sorgente, fai = elemento.componente](Posa& posa) {
                            Posa propria{posa.padre, sorgente, posa.fatti};
                            return fai(propria);
                        }),
                        elemento.allunga);
    return Elemento(std::function<QLayout*(Posa&)>([sorgente, fai = elemento.scatola](Posa& posa) {
                        Posa propria{posa.padre, sorgente, posa.fatti};
                        return fai(propria);
                    }),
                    elemento.allunga);
}

Elemento AllineatoA(Elemento componente, Qt::Alignment allineamento)
{
    componente.allinea = allineamento;
    return componente;
}

// The element must build a QFormLayout, since the cast is not checked, and the added ones must be
// components, not layouts.
Elemento ConRighe(Elemento modulo, std::vector<Elemento> campi)
{
    return Elemento(std::function<QLayout*(Posa&)>([fai = modulo.scatola, campi = std::move(campi)](Posa& posa) {
                        auto* righe = static_cast<QFormLayout*>(fai(posa));
                        for (const Elemento& campo : campi)
                            righe->addRow(QString(), campo.componente(posa));
                        return static_cast<QLayout*>(righe);
                    }),
                    modulo.allunga);
}

db::TADOConnection* ConnessioneMovimenti()
{
    return damCondavero != nullptr ? damCondavero->dbCondavero : nullptr;
}

std::unique_ptr<db::TDataSource> FonteDi(db::TDataSet* set)
{
    auto fonte = std::make_unique<db::TDataSource>();
    fonte->SetDataSet(set);
    return fonte;
}

// The master link is set only when a master is given; campiMaster is not read otherwise. The table
// is returned closed, for the caller to open or register.
std::unique_ptr<db::TADOTable> TabellaPropria(const char* nome, const char* tabella, db::TDataSource* master,
                                              const char* campiMaster, const char* ordine, bool soloLettura)
{
    auto set = std::make_unique<db::TADOTable>();
    set->Name = nome;
    set->SetConnection(ConnessioneMovimenti());
    set->SetTableName(tabella);
    if (master != nullptr) {
        set->SetMasterSource(master);
        set->MasterFields = campiMaster;
    }
    set->SetIndexFieldNames(ordine);
    set->ReadOnly = soloLettura;
    FormatiNumeri(set.get());
    return set;
}

}  // namespace condavero

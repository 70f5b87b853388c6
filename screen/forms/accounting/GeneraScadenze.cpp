/*
 * Splits the amount of the current actual entry into instalments and stores one deadline record
 * for each. Conferma checks the start date and calls Genera, which asks for the deadline type, has
 * PianoScadenze work out dates and amounts without touching the database, and writes the rows in
 * one transaction. The entry is the current record of tblMovimentiConsuntivo, which must be open
 * and already have a number. The form is shared through frmGeneraScadenze, and Prepara takes the
 * start date from the entry again.
 */
#include "screen/forms/accounting/GeneraScadenze.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornGridContainer.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"

#include "engine/VornBase/clsString.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace condavero {

namespace {

// QPointer turns null by itself when the form is destroyed, so the next frmGeneraScadenze makes a
// new form instead of returning a dangling pointer.
QPointer<TfrmGeneraScadenze> generatore;

// A count from `minimo` to `massimo`.
Elemento Contatore(const char* nome, QSpinBox** membro, int minimo, int massimo, int valore, int passo = 1)
{
    // Captured by copy, because the function may run after Contatore has returned and its
    // parameters are gone.
    return Componente<QSpinBox>(nome, membro, [=](QSpinBox& box) {
        // The range comes before the value: a QSpinBox clamps what it is given to its current
        // range, 0 to 99 by default.
        box.setRange(minimo, massimo);
        box.setSingleStep(passo);
        box.setValue(valore);
        box.setMinimumWidth(80);
    });
}

// The choices side by side in a group box, the first chosen, their buttons numbered in order.
Elemento SceltaScadenze(const char* nome, const char* titolo, std::vector<const char*> voci, QButtonGroup** membro)
{
    return Componente<QGroupBox>(nome, nullptr, [=](QGroupBox& riquadro) {
        riquadro.setTitle(QString::fromUtf8(titolo));
        auto* gruppo = new QButtonGroup(&riquadro);
        std::vector<Elemento> bottoni;
        for (int indice = 0; indice < static_cast<int>(voci.size()); ++indice)
            bottoni.push_back(Componente<QRadioButton>("", nullptr, [gruppo, indice, voce = voci[indice]](
                                                                         QRadioButton& bottone) {
                bottone.setText(QString::fromUtf8(voce));
                // The id is the position in `voci`, and callers depend on it: grpTipo's id is cast
                // to RegolaRate, and in grpData 0 is the document date, 1 the registration date, 2
                // the free date. Reordering the captions changes the meaning.
                gruppo->addButton(&bottone, indice);
            }));
        ComponiForm(&riquadro, nullptr, Linea(std::move(bottoni)));
        // Valid only after ComponiForm, which makes the buttons and so fills the group; `voci`
        // must not be empty.
        gruppo->button(0)->setChecked(true);
        *membro = gruppo;
    });
}

// The date of the field cut to the whole day; 0 for none.
double Giorno(db::TDataSet* movimento, const char* campo)
{
    // A missing field counts like an empty one; callers test for a value above 0.
    db::TField* field = movimento->FindField(campo);
    return field == nullptr || field->IsNull() ? 0.0 : std::floor(field->AsDateTime().Val);
}

}  // namespace

std::vector<RataScadenza> PianoScadenze(db::Currency importo, int rate, RegolaRate regola, db::TDateTime inizio,
                                        bool primaAllInizio, int giornoFisso, int periodo)
{
    std::vector<RataScadenza> piano;
    db::TDateTime data = inizio;
    db::Currency assegnato;
    for (int i = 1; i <= rate; ++i) {
        // Only a free start date is used as it stands. From 10 March with fixed day 15, the first
        // instalment falls on 10 March if the date is free, otherwise on 15 April.
        if (i > 1 || !primaAllInizio) {
            switch (regola) {
            case RegolaRate::FineMese:
                // One day past the month's end lies in the next month, whatever the lengths: 15
                // January gives 31 January, then 1 February, then the last day of February.
                data = FineMese(db::TDateTime{FineMese(data).Val + 1});
                break;
            case RegolaRate::GiornoFisso:
                // Day n of the next month. The form limits n to 28, so the day exists in every
                // month; 31 counted from the end of January would land in March.
                data = db::TDateTime{FineMese(data).Val + giornoFisso};
                break;
            case RegolaRate::PeriodoGiorni:
                data = db::TDateTime{data.Val + periodo};
                break;
            }
        }
        // 100.00 in 3 instalments gives 33.33, 33.33 and a last one of 33.34. The division is
        // reached only with `rate` at least 1, since the loop does not run otherwise.
        db::Currency quota = i < rate ? db::Currency::FromScaled(importo.Val / rate)
                                      : db::Currency::FromScaled(importo.Val - assegnato.Val);
        ArrotondaDecimali(quota, 2, false);
        // The sum takes the rounded amounts, so the last instalment recovers the cents lost or
        // gained by rounding the others.
        assegnato.Val += quota.Val;
        piano.push_back({data, quota});
    }
    return piano;
}

TfrmGeneraScadenze::TfrmGeneraScadenze(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmGeneraScadenze"));
    SetCaption(QStringLiteral("Genera Scadenze"));
    vgcMain->SetColumnCount(1);
    QWidget* pannello = nullptr;
    using enum TipoRiga;
    // A row without a label takes the full width; this serves the two group boxes, which carry
    // their own title.
    const auto riga = [](const char* etichetta, const Elemento& elemento) {
        return RigaScheda{Altro, nullptr, etichetta, {}, {.intera = etichetta == nullptr, .fai = elemento.componente}};
    };
    ComponiForm(vgcMain, nullptr, Liberi({Contenitore<QWidget>("panGenera", &pannello, {}, Modulo({
        riga("Numero Rate", Contatore("txtNumeroRate", &txtNumeroRate, 1, 360, 1)),
        riga(nullptr, SceltaScadenze("grpTipo", " Una rata ogni: ", {"Fine mese", "Giorno fisso", "Periodo giorni"},
                                     &grpTipo)),
        riga("Giorno fisso", Contatore("txtGiornoFisso", &txtGiornoFisso, 1, 28, 15)),
        riga("Periodo giorni", Contatore("txtPeriodo", &txtPeriodo, 1, 360, 30, 15)),
        riga(nullptr, SceltaScadenze("grpData", " A partire da: ",
                                     {"Data documento", "Data registrazione", "Data libera"}, &grpData)),
        riga("Data", DataChiesta("txtData", &txtData, {0, 0})),
        riga("Giorni preavviso", Contatore("txtPreavviso", &txtPreavviso, 1, 360, 3)),
        riga("Note", Componente<vcl::TEdit>("txtNote", &txtNote, [](vcl::TEdit& note) { note.setMaxLength(250); })),
    }))}));
    pannello->resize(pannello->sizeHint().expandedTo(QSize(440, 0)));
    resize(pannello->width() + 110, pannello->height() + 30);
    // Connected after ComponiForm has filled grpData. idClicked answers only to the user's clicks,
    // not to setChecked, so the first fill of the date is left to Prepara.
    QObject::connect(grpData, &QButtonGroup::idClicked, this, [this](int) { grpDataClick(); });
}

void TfrmGeneraScadenze::Prepara()
{
    grpDataClick();
}

void TfrmGeneraScadenze::grpDataClick()
{
    db::TDataSet* movimento = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
    // With the free date chosen the text is left alone, so a typed date is not overwritten.
    if (movimento == nullptr || !movimento->Active() || grpData->checkedId() == 2)
        return;
    const double registrazione = Giorno(movimento, "Data");
    const double documento = Giorno(movimento, "DataDocumento");
    // An entry without a document date falls back to its registration date, even with the document
    // date chosen.
    const double data = grpData->checkedId() == 0 && documento > 0 ? documento : registrazione;
    txtData->SetText(data > 0 ? ToQt(TestoData(db::TDateTime{data})) : QString());
}

void TfrmGeneraScadenze::Conferma()
{
    db::TDateTime inizio;
    // Checked here, before Genera, so that a wrong date can be corrected with the form still open.
    if (std::string motivo; !LeggiDataTesto(txtData->Text(), inizio, &motivo)) {
        MostraMessaggio(vornbase::clsString(("La data di partenza delle scadenze non \xE8 valida: " + motivo).c_str()),
                        true, false);
        return;
    }
    try {
        Genera();
    } catch (const std::exception& errore) {
        // The error is shown and ConfermaBase still follows; Genera has by then undone its rows.
        MostraEccezione(errore);
    }
    ConfermaBase();
}

void TfrmGeneraScadenze::Genera()
{
    db::TDataSet* movimento = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
    db::TADOTable* scadenze = damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblScadenzeMov")
                                                       : nullptr;
    if (movimento == nullptr || scadenze == nullptr || !movimento->Active())
        return;
    const int idMovimento = GetFieldAsInt(movimento, "idMovimento");
    if (idMovimento == 0)
        return;
    // Asked before the transaction begins, so none stays open while the user chooses; zero or less
    // means no choice.
    const int tipo = ScegliTipoScadenza(nullptr);
    if (tipo <= 0)
        return;
    const int fornitore = GetFieldAsInt(movimento, "idFornitore");
    const db::Currency importo = GetFieldAsCurrency(movimento, "Importo");
    if (importo.Val == 0)
        return;
    // The deadlines start from the day typed: none, or one that is no date, makes none.
    db::TDateTime inizio;
    if (std::string motivo; !LeggiDataTesto(txtData->Text(), inizio, &motivo))
        throw std::runtime_error(motivo.empty() ? std::string("Manca la data") : motivo);
    const auto piano =
        PianoScadenze(importo, txtNumeroRate->value(), static_cast<RegolaRate>(grpTipo->checkedId()), inizio,
                      grpData->checkedId() == 2, txtGiornoFisso->value(), txtPeriodo->value());
    const std::string note = FromQt(txtNote->Text());
    if (!scadenze->Active())
        scadenze->Open();
    // Either the whole plan is stored or none of it. Declared outside the try so that the handler
    // can roll it back.
    clsTransaction transazione(*sqlEngine);
    try {
        for (const RataScadenza& rata : piano) {
            scadenze->Append();
            SetFieldAsId(scadenze, "idCondominio", Gestione.idCondominio);
            SetFieldAsId(scadenze, "idGestione", Gestione.idGestione);
            SetFieldAsId(scadenze, "idTipoScadenza", tipo);
            SetFieldAsDateTime(scadenze, "Data", rata.Data.Val);
            SetFieldAsString(scadenze, "Note", note);
            SetFieldAsInt(scadenze, "AvvisoGiorni", txtPreavviso->value());
            SetFieldAsBool(scadenze, "Segnala", true);
            SetFieldAsId(scadenze, "idMovimento", idMovimento);
            // Without a supplier the field is left untouched rather than set to 0.
            if (fornitore != 0)
                SetFieldAsId(scadenze, "idFornitore", fornitore);
            SetFieldAsCurrency(scadenze, "Importo", rata.Importo);
            scadenze->Post();
        }
        // A failed commit is thrown into the handler below, so it is undone like a failed Post.
        if (!transazione.Commit())
            throw std::runtime_error(transazione.Error());
    } catch (const std::exception&) {
        // A row left in insertion by an error is dropped first; then the posted ones are rolled
        // back and the table is read again, so that it does not show rows the database no longer
        // has.
        if (scadenze->State() != db::TDataSetState::dsBrowse)
            scadenze->Cancel();
        transazione.Rollback();
        RefreshDataSet(scadenze);
        throw;
    }
}

TfrmGeneraScadenze* frmGeneraScadenze()
{
    if (generatore.isNull()) {
        generatore = new TfrmGeneraScadenze();
        static bool liberato = false;
        if (!liberato) {
            liberato = true;
            // Registered once even if the form is made again, since the routine reads the pointer
            // when it runs. It runs as the application object is destroyed, because widgets must
            // not outlive it; deleting null does nothing.
            qAddPostRoutine([] { delete generatore.data(); });
        }
    }
    return generatore.data();
}

}  // namespace condavero

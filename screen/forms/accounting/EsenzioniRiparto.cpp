/*
 * Edits the personal exemptions of the year: whose amounts are exempted, within which limits, and
 * to which person and unit they are transferred. Most of the constructor prepares small function
 * builders, which turn each picker into a click handler acting on the current master record. The
 * lookups read tables of the condominium and of the year, plus two tables owned by the form for
 * groups and managements. FormCreate then registers all of them before handing over to the base
 * form.
 */
#include "screen/forms/accounting/EsenzioniRiparto.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QWidget>

#include <exception>
#include <functional>

using vornbase::clsString;

TfrmEsenzioniRiparto* frmEsenzioniRiparto = nullptr;

TfrmEsenzioniRiparto::TfrmEsenzioniRiparto(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmEsenzioniRiparto"));
    SetCaption(QStringLiteral("Esenzioni Personali di Riparto"));
    panTab->SetWidth(600);
    lbDati->SetCaption(QStringLiteral("esenzioni personali: sorgente degli importi da trasferire"));
    pag->setTabText(0, QStringLiteral("Sorgente"));
    db::TDataSource* master = datMaster.get();
    // The groups follow the current condominium and the managements below follow the current year,
    // through the sources given as masters. Each source is null when its data module is absent.
    tblGruppiView = condavero::TabellaPropria("tblGruppiView", "Gruppi",
                                              damCondavero != nullptr ? damCondavero->datCondomini : nullptr,
                                              "IdCondominio", "Nome");
    tblGestioniLocal = condavero::TabellaPropria("tblGestioniLocal", "Gestioni",
                                                 damCondominio != nullptr ? damCondominio->datEsercizi : nullptr,
                                                 "IdEsercizio", "idCondominio;idEsercizio;Ordine;idGestione");
    // Shorthand that binds fonti_, so each lookup source created below is held by the form.
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };
    // People and units come from the condominium's module and the tables from the year's. Each
    // pointer is tested on its own, so one module may be absent without affecting the lists of the
    // other.
    db::TDataSet* persone = damCondominio != nullptr ? damCondominio->tblPersone : nullptr;
    db::TDataSet* unita = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblUnita") : nullptr;
    db::TDataSet* tabelle = damEsercizio != nullptr ? damEsercizio->tblTabelle : nullptr;
    // A picker's button: the choice written on the exemption shown, a failure said.
    const auto scelta = [this](std::function<void(db::TDataSet*)> azione) -> std::function<void()> {
        // The action is captured by value: the click comes long after the constructor has
        // returned, when the parameter no longer exists. The master is looked up at each click for
        // the same reason, and a closed one makes the click do nothing.
        return [this, azione] {
            try {
                if (Master() != nullptr && Master()->Active())
                    azione(Master());
            } catch (const std::exception& errore) {
                condavero::MostraEccezione(errore);
            }
        };
    };
    // A person chosen for a field other than the picker's own is written there.
    const auto persona = [scelta](const char* campo) {
        // campo is kept as a bare pointer, so it must outlive the form. The callers pass string
        // literals, which do; a pointer taken from a temporary string would dangle.
        return scelta([campo](db::TDataSet* ds) {
            // No dataset is passed, so the picker only returns the id and the writing is done
            // here. This lets one helper serve both idPersona and idPersonaDst.
            const int scelto = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
            if (scelto <= 0)
                return;
            // The record is put in edit only after a valid choice. With a result of zero or less
            // the function has already returned, and the exemption stays as it was.
            EditRecord(ds);
            SetFieldAsInt(ds, campo, scelto);
        });
    };
    // Unlike the person's helper, this one hands the dataset and the field name to the picker and
    // ignores its result. The same code serves idUnita and idUnitaDst.
    const auto sceltaUnita = [scelta](const char* campo) {
        return scelta([campo](db::TDataSet* ds) { static_cast<void>(ScegliUnita(ds, nullptr, clsString(campo))); });
    };
    using enum condavero::TipoRiga;

    // Source and destination share the lists of people and units and differ in the field they
    // store: choosing a person in the second group writes idPersonaDst and leaves idPersona
    // untouched. A button and the lookup before it must name the same field, or the choice would
    // appear in the wrong row.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Elenco,  "cmbPersona",    "Persona",     "idPersona",  {.lista = lista(persone, "idPersona", "Nominativo")}},
        {Comando, "cmdPersona",    "...",         {},
                  {.in = &cmdPersona, .clic = persona("idPersona"), .scrive = true, .accanto = true}},
        {Nota,    nullptr,         "i dati seguenti se vuoti significano tutti/tutte/sempre:"},
        {Elenco,  "cmbTabella",    "Tabella",     "idTabella",  {.lista = lista(tabelle, "idTabella", "Nome")}},
        {Comando, "cmdTabella",    "...",         {},
                  {.in = &cmdTabella, .clic = scelta([](db::TDataSet* ds) {
                       static_cast<void>(ScegliTabella(ds, nullptr, clsString()));
                   }),
                   .scrive = true, .accanto = true}},
        {Elenco,  "cmbGestione",   "Gestione",    "idGestione",
                  {.lista = lista(tblGestioniLocal.get(), "idGestione", "Descrizione")}},
        {Comando, "cmdGestione",   "...",         {},
                  {.in = &cmdGestione, .clic = scelta([](db::TDataSet* ds) {
                       // The year is read from Gestione at the moment of the click, not when the
                       // form is built.
                       static_cast<void>(ScegliGestione(ds, nullptr, clsString(), Gestione.idEsercizio, nullptr));
                   }), .scrive = true, .accanto = true}},
        {Campo,   "txtEszDal",     "Dal giorno",  "EszDal"},
        {Campo,   "txtEszAl",      "Al giorno",   "EszAl"},
        {Campo,   "txtEszQuota",   "Esenzione %", "EszQuota"},
        {Elenco,  "cmbGruppo",     "Gruppo",      "idGruppo",
                  {.lista = lista(tblGruppiView.get(), "idGruppo", "Nome")}},
        {Comando, "cmdGruppo",     "...",         {},
                  {.in = &cmdGruppo, .clic = scelta([](db::TDataSet* ds) {
                       static_cast<void>(ScegliGruppo(ds, nullptr, clsString(), clsString("idGruppo")));
                   }), .scrive = true, .accanto = true}},
        {Elenco,  "cmbUnita",      "Unit\xc3\xa0", "idUnita",   {.lista = lista(unita, "idUnita", "Sigla")}},
        {Comando, "cmdUnita",      "...",         {},
                  {.in = &cmdUnita, .clic = sceltaUnita("idUnita"), .scrive = true, .accanto = true}},
        {Titolo,  nullptr,         "destinazione degli importi trasferiti"},
        {Elenco,  "cmbPersonaDst", "Persona",     "idPersonaDst", {.lista = lista(persone, "idPersona", "Nominativo")}},
        {Comando, "cmdPersonaDst", "...",         {},
                  {.in = &cmdPersonaDst, .clic = persona("idPersonaDst"), .scrive = true, .accanto = true}},
        {Elenco,  "cmbUnitaDst",   "Unit\xc3\xa0", "idUnitaDst", {.lista = lista(unita, "idUnita", "Sigla")}},
        {Comando, "cmdUnitaDst",   "...",         {},
                  {.in = &cmdUnitaDst, .clic = sceltaUnita("idUnitaDst"), .scrive = true, .accanto = true}},
        {Nota,    nullptr,         "questi dati sono facoltativi: se vuoti significano tutti/tutte"},
        {Nota,    nullptr,         "l'unit\xc3\xa0 di destinazione, se indicata, deve riguardare la persona di "
                                   "destinazione"},
        {Nota,    nullptr,         "le persone devono avere lo stesso titolo: pro->pro, aff->aff e usu->usu"},
    }));

    // QWIDGETSIZE_MAX is Qt's value for no limit on size, so the memo is free to grow with the
    // page.
    condavero::ComponiPagine(pag, master, {
        {"tbsNote", "Note", condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr, "note libere"}),
            condavero::Pezzo({Memo, "txtNote", "", "Note", {.altezza = QWIDGETSIZE_MAX}}, 1),
        }, {.margini = 4}), &tbsNote},
    });

    // The columns are listed as field, title and width, in the order shown. The names must match
    // fields of the master dataset; the exemption's dates, quota and order are shown directly
    // under their own field names.
    const struct {
        const char* campo;
        const char* titolo;
        int larghezza;
    } colonne[] = {{"calPersona", "Persona", 160}, {"calUnita", "Unita", 70},     {"calGruppo", "Gruppo", 100},
                   {"calGestione", "Gestione", 120}, {"calTabella", "Tabella", 120}, {"EszDal", "EszDal", 75},
                   {"EszAl", "EszAl", 75},         {"EszQuota", "EszQuota", 60}, {"Ordine", "Ordine", 50}};
    for (const auto& c : colonne)
        dbg->AddColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.titolo), c.larghezza);

    // The earlier handler still runs, but its choice of action is overridden by caFree. The
    // pointer is cleared only if it still refers to this form, as a newer one may have taken its
    // place.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmEsenzioniRiparto == this)
            frmEsenzioniRiparto = nullptr;
    };
}

// Covers deletion without a close. After a normal close the pointer no longer equals this, and the
// test does nothing.
TfrmEsenzioniRiparto::~TfrmEsenzioniRiparto()
{
    FormDestroy();
    if (frmEsenzioniRiparto == this)
        frmEsenzioniRiparto = nullptr;
}

// The exemptions are registered first, then the tables behind the lookups. The module checks are
// repeated to keep this order while allowing either module to be absent; the two tables owned by
// the form need no check because the constructor has created them.
void TfrmEsenzioniRiparto::FormCreate()
{
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblEsenzioniRiparto"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->tblPersone);
    RegistraDataSet(tblGruppiView.get());
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblUnita"));
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblTabelle);
    RegistraDataSet(tblGestioniLocal.get());
    TfrmMDIScheda::FormCreate();
}

// The pointer is set once the constructor has finished, so code run during construction must not
// rely on frmEsenzioniRiparto. The form has no owner and is freed by its close action.
vcl::TForm* NuovoEsenzioniRiparto()
{
    frmEsenzioniRiparto = new TfrmEsenzioniRiparto();
    return frmEsenzioniRiparto;
}

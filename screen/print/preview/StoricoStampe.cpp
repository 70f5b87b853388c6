/*
 * Lists the recorded prints in date order through a read-only query whose left joins turn ids into
 * names, so a print without a unit or a person still appears. The constructor sets the SQL, ties
 * the query to the engine's connection and lays out the bound fields; FormCreate then registers
 * the query before the base form's own step. The global pointer follows the form: the factory
 * function sets it, and closing or destroying the form clears it.
 */
#include "screen/print/preview/StoricoStampe.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QWidget>

TfrmStoricoStampe* frmStoricoStampe = nullptr;

namespace {

// Data and Note are named with their table: Moduli has a Note column too.
constexpr const char* kSql =
    "select StoricoStampe.Data,Condomini.Nome as Condominio,Esercizi.Descrizione as Esercizio,\n"
    "Gestioni.Descrizione as Gestione,Unita.Sigla as Unita,\n"
    "Persone.Nominativo as Persona,Moduli.Nome as Modulo,StoricoStampe.Note\n"
    "from StoricoStampe \n"
    "left join Condomini on StoricoStampe.idCondominio=Condomini.idCondominio\n"
    "left join Esercizi on StoricoStampe.idEsercizio=Esercizi.idEsercizio\n"
    "left join Gestioni on StoricoStampe.idGestione=Gestioni.idGestione\n"
    "left join Unita on StoricoStampe.idUnita=Unita.idUnita\n"
    "left join Persone on StoricoStampe.idPersona=Persone.idPersona\n"
    "left join Moduli on StoricoStampe.idModulo=Moduli.idModulo\n"
    "order by StoricoStampe.Data";

}  // namespace

TfrmStoricoStampe::TfrmStoricoStampe(QWidget* owner)
    : TfrmMDIScheda(owner), sqlStoricoStampe(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmStoricoStampe"));
    SetCaption(QStringLiteral("Storico Stampe"));
    lbDati->SetCaption(QStringLiteral("dati storici delle stampe"));
    sqlStoricoStampe->SetSQL(kSql);
    // Without an engine the connection passed is null, so the form can still be built.
    condavero::CollegaDati(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr,
                           {{.dati = sqlStoricoStampe.get(), .nome = "sqlStoricoStampe", .solaLettura = true}});
    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo, "txtData", "Data", "Data", {.in = &txtData, .solaLettura = true}},
        {Campo, "txtCondominio", "Condominio", "Condominio", {.in = &txtCondominio, .solaLettura = true}},
        {Campo, "txtEsercizio", "Esercizio", "Esercizio", {.in = &txtEsercizio, .solaLettura = true}},
        {Campo, "txtGestione", "Gestione", "Gestione", {.in = &txtGestione, .solaLettura = true}},
        {Campo, "txtModulo", "Modulo", "Modulo", {.in = &txtModulo, .solaLettura = true}},
        {Campo, "txtUnita", "Unità", "Unita", {.in = &txtUnita, .solaLettura = true}},
        {Campo, "txtPersona", "Persona", "Persona", {.in = &txtPersona, .solaLettura = true}},
        // The note takes the height left.
        {Memo, "txtNote", "Note", "Note", {.in = &txtNote, .altezza = QWIDGETSIZE_MAX}},
    }));
    PrimoCampo = txtData;
    vcl::TCloseEvent chiusura = OnClose;
    // The handler already in place is kept and run first; the action is set after it, so caFree
    // wins over whatever that handler chose. The global is cleared at once, and only if it still
    // points to this form, so closing an older form does not lose a newer one.
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& action) {
        if (chiusura)
            chiusura(sender, action);
        action = vcl::caFree;
        if (frmStoricoStampe == this)
            frmStoricoStampe = nullptr;
    };
}

TfrmStoricoStampe::~TfrmStoricoStampe()
{
    // Covers a form destroyed without passing through OnClose, which would leave the global
    // pointing at freed memory.
    if (frmStoricoStampe == this)
        frmStoricoStampe = nullptr;
}

void TfrmStoricoStampe::FormCreate()
{
    RegistraDataSet(sqlStoricoStampe.get());
    TfrmMDIScheda::FormCreate();
}

vcl::TForm* NuovoStoricoStampe()
{
    frmStoricoStampe = new TfrmStoricoStampe();
    return frmStoricoStampe;
}

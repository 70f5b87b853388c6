// The rules of the condominium's minor registers on its data module: works, history notes, maintenance reports,
// policies, attachments, web texts and notice board, sections and contents.
#include "engine/state/DataModuli.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TField.h"

#include "engine/VornBase/clsString.h"

#include <cmath>
#include <memory>
#include <string>

using regole::Id;

namespace {

// Today as a day number without time, the base both for date defaults and for getting the time of
// day by subtraction.
double GiornoCorrente()
{
    return condavero::Oggi().Val;
}

// Runs the rule before the one already bound.
void RegolaPrima(db::TDataSetNotifyEvent& evento, db::TDataSetNotifyEvent regola)
{
    // The handler already bound is copied into the new one before being replaced. If the rule
    // throws, the earlier handler does not run; if none was bound, only the rule runs. Repeated
    // calls nest, with the last rule added running first.
    evento = [prima = evento, regola](db::TDataSet* ds) {
        regola(ds);
        if (prima)
            prima(ds);
    };
}

// The key of the works registers' locks (beside the condominium).
constexpr int kChiaveLavori = 7103;

// The row's own condominium wins, and the current one stands in while the field is 0. Proposal,
// lock and duplicate check all go through here, so they refer to the same register.
int CondominioLavoro(db::TDataSet* ds)
{
    return GetFieldAsInt(ds, "idCondominio") != 0 ? GetFieldAsInt(ds, "idCondominio") : Gestione.idCondominio;
}

// Continues from the highest number and does not fill gaps: with 1, 2 and 5 stored, the next is 6.
int ProssimoLavoro(int condominio)
{
    return SelectInt("select max(Progressivo) from Lavori where idCondominio=:condominio",
                     {{"condominio", db::Value(condominio)}}) +
           1;
}

// Proposes the next number of the register; returns it.
int NuovoLavoro(db::TDataSet* ds)
{
    const int condominio = CondominioLavoro(ds);
    const int proposto = ProssimoLavoro(condominio);
    SetFieldAsInt(ds, "Progressivo", proposto);
    SetFieldAsInt(ds, "Edificio", 1);
    // The day before this year's start, so the proposed period is the whole previous year: during
    // 2024, Fine is 31 December 2023 and Inizio 1 January 2023.
    const db::TDateTime fine{condavero::InizioAnno(db::TDateTime{GiornoCorrente()}).Val - 1};
    SetFieldAsDateTime(ds, "Fine", fine.Val);
    SetFieldAsDateTime(ds, "Inizio", condavero::InizioAnno(fine).Val);
    SetFieldAsString(ds, "TipoBonus", "_");
    SetFieldAsString(ds, "TipoCessione", "_");
    SetFieldAsString(ds, "StatoAttuale", "D");
    // The descending order puts the latest work first, and its kind of intervention is proposed
    // again. With no work or no kind the field is left alone.
    const int tipo = SelectInt("select idTipoIntervento,idLavoro from Lavori where idCondominio=:condominio order by "
                               "idLavoro desc",
                               {{"condominio", db::Value(Gestione.idCondominio)}});
    if (tipo != 0)
        SetFieldAsId(ds, "idTipoIntervento", tipo);
    // The caller keeps this number, because NumeraLavoro can tell a proposed number from a typed
    // one only by comparing the two.
    return proposto;
}

// A new work still with the proposed number, taken meanwhile by another workstation, is given the next one; a
// number typed is kept. On PostgreSQL the register's lock is held to the end of the post.
void NumeraLavoro(db::TDataSet* ds, int proposto)
{
    if (ds->State() != db::TDataSetState::dsInsert)
        return;
    const int condominio = CondominioLavoro(ds);
    // The lock must come before the count below: otherwise two posts could both find the same
    // number free. Its second key is the condominium, so registers of different condominiums do
    // not wait for each other. Other providers go on without a lock.
    if (db::TADOConnection* connessione = sqlEngine->GetConnection();
        connessione != nullptr && connessione->ProviderName() == "PostgreSQL")
        (void)connessione->Query("select pg_advisory_xact_lock(" + std::to_string(kChiaveLavori) + "," +
                                 Id(condominio) + ")");
    const int numero = GetFieldAsInt(ds, "Progressivo");
    // With 12 proposed and both 12 and 13 stored by now, the work gets 14. A typed number that
    // differs from the proposal is not checked here, even if it is already present.
    if (numero == proposto &&
        SelectInt("select count(*) from Lavori where idCondominio=:condominio and Progressivo=:numero",
                  {{"condominio", db::Value(condominio)}, {"numero", db::Value(numero)}}) > 0)
        SetFieldAsInt(ds, "Progressivo", ProssimoLavoro(condominio));
}

void NuovaStoria(db::TDataSet* ds)
{
    SetFieldAsDateTime(ds, "DataStoria", GiornoCorrente());
    // A note belongs to the management account it is written in, so that its kinds follow one another there.
    if (GetFieldAsInt(ds, "idGestione") == 0 && Gestione.idGestione != 0) {
        SetFieldAsId(ds, "idEsercizio", Gestione.idEsercizio);
        SetFieldAsId(ds, "idGestione", Gestione.idGestione);
    }
    // Takes the highest order among the account's notes and proposes the kind that follows: after
    // order 3, the kind with order 4. When no kind has that order the sequence starts again from
    // 1, and if that is absent too the field is not set.
    const int ultimo = SelectInt("select max(ordine) from Storia left join TipoStoria on "
                                 "TipoStoria.idTipoStoria=Storia.idTipoStoria where idGestione=:gestione",
                                 {{"gestione", db::Value(Gestione.idGestione)}});
    int tipo = SelectInt("select idTipoStoria from TipoStoria where Ordine=:ordine", {{"ordine", db::Value(ultimo + 1)}});
    if (tipo == 0)
        tipo = SelectInt("select idTipoStoria from TipoStoria where Ordine=1");
    if (tipo != 0)
        SetFieldAsId(ds, "idTipoStoria", tipo);
}

// Runs at each post, for new and edited rows alike: the row is marked as modified every time,
// while a date already present is kept.
void PrimaDiRegistrareTesto(db::TDataSet* ds)
{
    SetFieldAsBool(ds, "Modificato", true);
    if (IsFieldNull(ds, "Data"))
        SetFieldAsDateTime(ds, "Data", condavero::Adesso().Val);
}

void NotaTesto(db::TDataSet* ds)
{
    SetFieldAsString(ds, "calNota", GetFieldAsString(ds, "Nota").ToStdString());
}

}  // namespace

// Meant to run once per module: the BeforePost rules are chained onto what is bound, so a second
// call would run them twice, while OnNewRecord handlers are simply replaced. The handlers keep
// pointers to the module and its tables, which must outlive them.
void TdamCondominio::LegaRegoleRegistri()
{
    db::TADOTable* lavori = regole::Tabella(*this, "tblLavori");
    // Shared by the two handlers below, which live on after this function returns: the first
    // stores the proposed number, the second reads it at the post.
    auto proposto = std::make_shared<int>(0);
    lavori->OnNewRecord = [proposto](db::TDataSet* ds) { *proposto = NuovoLavoro(ds); };
    RegolaPrima(lavori->BeforePost, [proposto](db::TDataSet* ds) { NumeraLavoro(ds, *proposto); });
    // The filter character is read from the module for each row, not fixed at binding. Zero
    // accepts every work; "D" accepts those whose state begins with "D", as a new work's does.
    lavori->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        accetta = cFiltroStatoLavori == 0 || GetFieldAsString(ds, "StatoAttuale").ToStdString().starts_with(
                                                 std::string(1, cFiltroStatoLavori));
    };
    regole::Tabella(*this, "tblStoria")->OnNewRecord = NuovaStoria;
    regole::Tabella(*this, "tblManutenzioni")->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsDateTime(ds, "Data", GiornoCorrente());
        // Now minus today leaves only the fraction of the day: 18:00 is stored as 0.75.
        SetFieldAsDateTime(ds, "Ora", condavero::Adesso().Val - GiornoCorrente());
        SetFieldAsInt(ds, "Risolto", 0);
    };
    regole::Tabella(*this, "tblPolizze")->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsBool(ds, "bAttiva", true); };
    // Each attachments table stamps its own fixed Tipo on new rows; the value is copied into the
    // handler because the loop variable is gone when it runs.
    for (const auto& [nome, tipo] : {std::pair{"tblAllegatiPersona", 6}, std::pair{"tblAllegatiAssemblea", 7},
                                     std::pair{"tblAllegatiConto", 3}, std::pair{"tblAllegatiManutenzione", 4}})
        regole::Tabella(*this, nome)->OnNewRecord = [valore = tipo](db::TDataSet* ds) {
            SetFieldAsInt(ds, "Tipo", valore);
        };

    db::TADOTable* testi = regole::Tabella(*this, "tblTestiWEB");
    db::TADOTable* bacheca = regole::Tabella(*this, "tblBachecaWEB");
    testi->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsDateTime(ds, "Creato", condavero::Adesso().Val);
        SetFieldAsBool(ds, "Modificato", true);
        SetFieldAsInt(ds, "TipoTesto", 1);
    };
    bacheca->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "TipoTesto", 4); };
    for (db::TADOTable* tabella : {testi, bacheca}) {
        RegolaPrima(tabella->BeforePost, PrimaDiRegistrareTesto);
        regole::Calcolato(tabella, "calNota");
        // The handler already bound is captured before the assignment and runs first, the opposite
        // order to RegolaPrima, so calNota is set last.
        tabella->OnCalcFields = [persona = tabella->OnCalcFields](db::TDataSet* ds) {
            if (persona)
                persona(ds);
            NotaTesto(ds);
        };
    }

    db::TADOTable* sezioni = regole::Tabella(*this, "tblSezioni");
    // The condominium is copied from the row tblSezioni stands on at the moment of the post, so
    // that table must be on the parent section; a value already in the row is overwritten.
    RegolaPrima(regole::Tabella(*this, "tblSezioniSlave")->BeforePost, [sezioni](db::TDataSet* ds) {
        SetFieldAsId(ds, "idCondominio", GetFieldAsInt(sezioni, "idCondominio"));
    });
    db::TADOTable* contenuti = regole::Tabella(*this, "tblContenuti");
    contenuti->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsDateTime(ds, "Creato", condavero::Adesso().Val);
        SetFieldAsBool(ds, "Modificato", true);
    };
    // OnNewRecord marks only new contents; this rule marks edited ones as well.
    RegolaPrima(contenuti->BeforePost, [](db::TDataSet* ds) { SetFieldAsBool(ds, "Modificato", true); });
}

// The rules of the global data sets: suppliers, supplier types, causali, dossiers with their contents and
// recipients, fiscal flows, e-invoices, operators, deadlines, print modules and the lookup types.
#include "engine/state/DataModuli.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Scelte.h"
#include "engine/routines/Assemblee.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/routines/Manutenzione.h"
#include "engine/routines/Mittente.h"
#include "engine/state/Operatori.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/RegoleRegistri.h"
#include "engine/routines/Subentri.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/ports/Modal.h"
#include "engine/schema/LaterFrame.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using regole::Esegui;
using regole::Id;
using vornbase::clsString;

namespace {

std::string Descrizione(const vornbase::clsStrings& elenco, const std::string& chiave)
{
    return elenco.GetValue(clsString(chiave.c_str())).ToStdString();
}

// The key of the entry the user picks from the list; empty when none.
std::string ScegliChiave(const vornbase::clsStrings& elenco, const char* titolo)
{
    bool scelto = false;
    // The index alone does not tell a pick from a dismissed list, so the scelto flag is tested
    // first; the index is then checked against the count before the key is read.
    const int scelta = ScegliDaElenco(nullptr, clsString(), elenco, false, clsString(titolo), nullptr, true, -1, &scelto);
    return scelto && scelta < elenco.Count() ? elenco.GetKeyAt(scelta, clsString()).ToStdString() : std::string();
}

// Runs before a supplier is posted. It fills in towns and provinces from their codes, gathers the
// complaints in one text and records the outcome in bFornitoreOk. It warns but does not refuse: a
// supplier with wrong codes is still saved, with the flag false.
void ControllaFornitore(db::TDataSet* ds)
{
    for (const char* n : {"1", "2"}) {
        // Fresh strings on each turn keep the first town and province from carrying over into the
        // second pair.
        clsString comune;
        clsString provincia;
        CercaComune(GetFieldAsString(ds, std::string("CodiceComune") + n), comune, provincia);
        SetFieldAsClsString(ds, std::string("Comune") + n, comune);
        SetFieldAsClsString(ds, std::string("Provincia") + n, provincia);
    }
    // The upper-case copies serve the checks and the duplicate searches below; the fields keep
    // what the user typed.
    const clsString piva = GetFieldAsString(ds, "PIVA").Upper();
    const clsString cf = GetFieldAsString(ds, "CF").Upper();
    const clsString rappresentante = GetFieldAsString(ds, "CFRappresentante").Upper();
    std::string avvisi;
    // A missing VAT number is accepted and only a wrong one is told, while the tax code below must
    // be present as well as right.
    if (!piva.IsEmpty() && !piva.CheckVatNumber())
        avvisi += "La Partita IVA \xE8 errata!\n\n";
    if (cf.IsEmpty() || !cf.CheckTaxCode(nullptr))
        avvisi += "Il Codice Fiscale \xE8 errato o mancante!\n\n";
    // An empty representative's code is sound; an empty own code is told as missing.
    if (!rappresentante.CheckTaxCode(nullptr))
        avvisi += "Il Codice Fiscale del Rappresentante \xE8 errato!\n\n";
    const std::string iban = GetFieldAsString(ds, "IBAN").ToStdString();
    if (!iban.empty() && !vornbase::IbanValido(iban))
        avvisi += vornbase::IbanNonValido(iban) + "\n\n";
    // The supplier's own row is left out of the count, so saving an existing supplier again does
    // not report it as its own duplicate.
    const std::string altri =
        "select count(idFornitore) from Fornitori where idFornitore<>" + Id(GetFieldAsInt(ds, "idFornitore"));
    // An empty code is not searched for, or suppliers without one would be reported as duplicates
    // of each other. The same holds for the VAT number below.
    if (!cf.IsEmpty())
        if (const int n = SelectInt(altri + " and CF=" + sqlEngine->SqlString(cf)); n > 0)
            avvisi += "Ci sono altri " + Id(n) + " Fornitori con lo stesso Codice Fiscale!\n\n";
    if (!piva.IsEmpty())
        if (const int n = SelectInt(altri + " and PIVA=" + sqlEngine->SqlString(piva)); n > 0)
            avvisi += "Ci sono altri " + Id(n) + " Fornitori con la stessa Partita IVA!\n\n";
    SetFieldAsBool(ds, "bFornitoreOk", avvisi.empty());
    if (avvisi.empty())
        return;
    // While the table's controls are disabled the supplier's name goes to the progress display
    // instead of the complaints going to a message box, which would wait for the user at each
    // faulty row. The flag set above still marks the supplier.
    if (damCondavero != nullptr && damCondavero->tblFornitori->ControlsDisabled())
        condavero::MostraAvanzamento(GetFieldAsString(ds, "Ditta"));
    else
        regole::Errore(avvisi);
}

// The replacement takes every reference of the deleted supplier; false when the user stops.
bool SostituisciFornitore(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idFornitore");
    const std::string ditta = GetFieldAsString(ds, "Ditta").ToStdString();
    static constexpr const char* kTabelle[] = {
        "Movimenti", "Scadenze", "FornitoriCondominio", "DestinatariFascicolo", "Manutenzioni", "FattureElettroniche"};
    // Zero means that the user has not been asked yet. The questions come at the first table that
    // holds a reference and the answer then serves the remaining tables. A supplier with no
    // references at all is let go without a question, and the result is true.
    int sostituto = 0;
    for (const char* tabella : kTabelle) {
        if (SelectInt(std::string("select count(idFornitore) as n from ") + tabella + " where idFornitore=" + Id(id)) ==
            0)
            continue;
        if (sostituto == 0) {
            if (!regole::Conferma("Per poter cancellare questo Fornitore, devi prima associare i Movimenti le Scadenze "
                                  "ecc. ad un altro Fornitore.\n\nProcedo con la cancellazione di " +
                                      ditta + "?",
                                  true))
                return false;
            sostituto = ScegliFornitore(nullptr, 0, nullptr, clsString(), true, nullptr, clsString());
            // No choice, or the very supplier being deleted, counts as a refusal. At this point
            // nothing has been updated, because the questions come before the first statement.
            if (sostituto <= 0 || sostituto == id)
                return false;
            const std::string nuovo = SelectString("select Ditta from Fornitori where idFornitore=" + Id(sostituto));
            if (!regole::Conferma("Vuoi eliminare il Fornitore\n\n\"" + ditta + "\"\n\ne sostituirlo con\n\n\"" +
                                      nuovo + "\"\n\nin TUTTI i Condom\xECni e TUTTI gli Esercizi?",
                                  true))
                return false;
        }
        std::string sql =
            std::string("update ") + tabella + " set idFornitore=" + Id(sostituto) + " where idFornitore=" + Id(id);
        // A condominium must not end up linked twice to the replacement. If the replacement
        // already has condominiums 3 and 7 and the deleted supplier has 3 and 9, the update moves
        // only 9, and the delete that follows removes the leftover link to 3.
        if (std::string(tabella) == "FornitoriCondominio") {
            const std::vector<int> gia =
                regole::LeggiIds("select idCondominio from FornitoriCondominio where idFornitore=" + Id(sostituto));
            if (!gia.empty())
                sql += " and idCondominio not in(" + regole::Elenco(gia) + ")";
            // The update has to run here because sql is then reused for the delete, which the
            // common Esegui below carries out.
            if (!Esegui(sql))
                throw db::EDatabaseError(sqlEngine->LastError());
            // Where the replacement was already linked, the deleted supplier's link has nothing left to say.
            sql = "delete from FornitoriCondominio where idFornitore=" + Id(id);
        }
        // A failed statement raises instead of returning false, so that a database error is not
        // taken for the user's refusal.
        if (!Esegui(sql))
            throw db::EDatabaseError(sqlEngine->LastError());
    }
    return true;
}

// Fills a new dossier, asking for what has no default. Each refused question throws, and the
// single catch below turns that, like a failed query, into a cancelled record, so no half-filled
// dossier stays in the table.
void NuovoFascicolo(TdamCondavero& modulo, db::TDataSet* ds)
{
    try {
        const clsString email(SelectString("select email from Fornitori where idFornitore=" +
                                           Id(GetFieldAsInt(modulo.tblDefaults, "idAmministratore")))
                                  .c_str());
        // A default type set on the module skips the question.
        std::string tipo = modulo.TipoFascicoloPredefinito.ToStdString();
        if (tipo.empty()) {
            tipo = ScegliTipoFascicolo().ToStdString();
            if (tipo.empty())
                throw std::runtime_error("nessun tipo");
        }
        // Only type P needs a kind of postal sending; the other types leave idTipoPosta alone.
        if (tipo == "P") {
            const int posta = ScegliTipoInvio(nullptr);
            if (posta <= 0)
                throw std::runtime_error("nessun tipo di invio");
            SetFieldAsInt(ds, "idTipoPosta", posta);
        }
        // A description already present is kept. Otherwise the user is offered one made of the
        // type's text and today's date, joined by "del", and may change it.
        if (GetFieldAsString(ds, "Descrizione").IsEmpty()) {
            const std::string proposta =
                Descrizione(TipiInvioFascicolo, tipo) + " del " + condavero::TestoDataBreve(condavero::Oggi());
            SetFieldAsClsString(ds, "Descrizione",
                                ChiediValore(clsString("Creazione Fascicolo"),
                                             clsString("Inserisci la descrizione del Fascicolo."),
                                             clsString(proposta.c_str())));
        }
        SetFieldAsString(ds, "Computer", condavero::NomeComputer());
        SetFieldAsString(ds, "Tipo", tipo);
        SetFieldAsString(ds, "TipoSMS", "T");
        SetFieldAsString(ds, "Stato", "B");
        SetFieldAsDateTime(ds, "Data", condavero::Adesso().Val);
        for (const char* campo : {"bOttimizzaAffrancatura", "bFronteRetro", "bColori", "bAddebitaAlCondominio",
                                  "bGraffatura", "bGraffaturaGlobale", "bAccelera", "bCopertinaFAX"})
            SetFieldAsBool(ds, campo, false);
        SetFieldAsBool(ds, "bBustaChiusa", true);
        // The flag follows the type chosen above: true for C, false for the others.
        SetFieldAsBool(ds, "bValoreLegale", tipo == "C");
        SetFieldAsClsString(ds, "EMailNotifica", email);
        SetFieldAsId(ds, "idCondominio", Gestione.idCondominio);
        SetFieldAsString(ds, "PersonalizzaTipo", "=");
        ImpostaMittenteFascicolo(ds);
    }
    catch (const std::exception&) {
        vornbase::TracciaEccezione("NuovoFascicolo");
        // Cancel drops the new record, then Abort stops the insert that called this handler. The
        // trace is the only report of the reason, because Abort is a silent exception.
        ds->Cancel();
        db::Abort();
    }
}

// Proposes last year as the period of a new flow and takes the sender's details from the latest
// flow.
void NuovoFlusso(db::TDataSet* ds)
{
    // One day before the start of this year falls in last year. On 14 May 2024 this gives 31
    // December 2023, so Dal becomes 1 January 2023 and Al 31 December 2023.
    const db::TDateTime annoScorso{condavero::InizioAnno(condavero::Oggi()).Val - 1};
    SetFieldAsDateTime(ds, "Dal", condavero::InizioAnno(annoScorso).Val);
    SetFieldAsDateTime(ds, "Al", std::floor(annoScorso.Val));
    SetFieldAsInt(ds, "Modo", 1);
    for (const char* campo : {"Singolo", "Accorpa", "ForzaturaManuale"})
        SetFieldAsBool(ds, campo, false);
    // Descending order puts the flow with the highest id first, and that is the row copied from.
    // With no earlier flow the three fields stay as they are.
    std::unique_ptr<db::TDataSet> ultimo(DbQuery("select * from Flussi order by idFlusso desc", false));
    if (ultimo != nullptr && !ultimo->IsEmpty())
        for (const char* campo : {"CFInvio", "idIntermediario", "Firma"})
            CopyField(ultimo.get(), campo, ds);
    // Digits sort before letters, so a code starting with a digit, as those of companies do, is
    // cleared, while one starting with a letter, as a person's does, is carried over to the new
    // flow.
    const clsString cf = GetFieldAsString(ds, "CFInvio");
    if (cf.IsEmpty() || cf.Text()[0] <= '9')
        ClearField(ds, "CFInvio");
}

// Completes a flow before it is posted. It asks for what is missing and drops a condominium that
// does not fit, but it does not refuse the post. The type is settled first because the proposed
// description at the end is built from it.
void ControllaFlusso(db::TDataSet* ds)
{
    if (GetFieldAsInt(ds, "Tipo") == 0) {
        const std::string chiave = ScegliChiave(TipiFlusso, "Scegli il tipo di flusso");
        // A dismissed list gives an empty key, for which 1 is passed as the fallback, so the flow
        // does not stay without a type.
        SetFieldAsInt(ds, "Tipo", static_cast<int>(vornbase::InteroOPredefinito(
                                      chiave, 1, std::numeric_limits<int>::max(), 1, "ControllaFlusso")));
    }
    // The date of the commitment matters only with an intermediary, and one already entered is not
    // asked for again.
    if (GetFieldAsInt(ds, "idIntermediario") != 0 && IsFieldNull(ds, "DataImpegno")) {
        db::TDateTime data = condavero::Oggi();
        // After a refusal the date is set to today again, so nothing the dialog may have left in
        // the variable is used.
        if (!condavero::ChiediData("Data dell'impegno alla trasmissione", data))
            data = condavero::Oggi();
        SetFieldAsDateTime(ds, "DataImpegno", data.Val);
    }
    const int amministratore = GetFieldAsInt(ds, "idAmministratore");
    const int condominio = GetFieldAsInt(ds, "idCondominio");
    // The check needs both ids; either one alone is accepted. On a mismatch the administrator
    // wins: the condominium is cleared and the flow is saved for all of that administrator's
    // condominiums, as the message tells the user.
    if (amministratore != 0 && condominio != 0 &&
        SelectInt("select idAmministratore from Condomini where idCondominio=" + Id(condominio)) != amministratore) {
        regole::Errore(std::string("Verifica la scheda Opzioni del Condominio scelto, perch\xE9 l'Amministratore non "
                                   "coincide.\n\nSe non indichi un Condominio, operer\xF2 su tutti quelli "
                                   "dell'Amministratore che hai selezionato."));
        ClearField(ds, "idCondominio");
    }
    if (GetFieldAsString(ds, "Descrizione").IsEmpty())
        SetFieldAsClsString(
            ds, "Descrizione",
            ChiediValore(
                clsString("Creazione Flusso"), clsString("Inserisci la descrizione del Flusso Fiscale."),
                clsString(("Flusso fiscale " + Descrizione(TipiFlusso, Id(GetFieldAsInt(ds, "Tipo")))).c_str())));
}

// Runs before an e-invoice is posted and clears, without a message, the links that no longer fit
// the ones above them. The invoice itself is still saved.
void ControllaFattura(db::TDataSet* ds)
{
    // Each link must name a row of the one above it: the year of the condominium, the chapter, account and entry
    // of that year.
    if (GetFieldAsInt(ds, "idEsercizio") != 0 &&
        SelectInt("select idEsercizio from Esercizi where idEsercizio=" + Id(GetFieldAsInt(ds, "idEsercizio")) +
                  " and idCondominio=" + Id(GetFieldAsInt(ds, "idCondominio"))) == 0)
        ClearField(ds, "idEsercizio");
    // Read again after the check above, because the year may just have been cleared. An invoice
    // moved from condominium 3 to 5 loses a year belonging to 3, and the chapter, account and
    // entry are then checked against no year and go too.
    const std::string esercizio = Id(GetFieldAsInt(ds, "idEsercizio"));
    // Each field has the same name as the key column of its table, so one query text serves all
    // three.
    for (const auto& [campo, tabella] : {std::pair{"idCapitolo", "Capitoli"}, std::pair{"idGestione", "Gestioni"},
                                         std::pair{"idMovimento", "Movimenti"}})
        if (const int id = GetFieldAsInt(ds, campo);
            id != 0 && SelectInt(std::string("select ") + campo + " from " + tabella + " where " + campo + "=" +
                                 Id(id) + " and idEsercizio=" + esercizio) == 0)
            ClearField(ds, campo);
}

}  // namespace

// Connects the module's tables to their rules. It must run once the tables are declared, since
// Tabella raises for a missing one, and before they are opened, since the validations and the text
// handlers of the print modules are attached on opening. Several handlers hold this module or its
// tables by pointer, so the module has to outlive them.
void TdamCondavero::LegaRegoleCondavero()
{
    // The upgrade steps rebuild the tree paths and renumber the due dates with the program's own routines.
    schema::ServiziAggiornamento& servizi = schema::Servizi();
    servizi.AggiornaPercorsiGruppi = AggiornaPercorsiGruppi;
    servizi.AggiornaPercorsiCapitoli = AggiornaPercorsiCapitoli;
    servizi.AggiornaPercorsiSezioni = AggiornaPercorsiSezioni;
    servizi.RiordinaRate = RiordinaRate;
    // The upgrade expects a number, so success becomes 1 and failure -1.
    servizi.ConvertiModuli = [] { return ConvertiModuli() ? 1 : -1; };
    servizi.AggiornaMillesimiVoti = [](int idAssemblea, int idPersonaAssemblea) {
        // The upgrade goes on; the votes keep their weights, to be counted again from the meeting.
        if (!AggiornaMillesimiVoti(idAssemblea, idPersonaAssemblea))
            condavero::MostraMessaggio(clsString("Non ho potuto ricalcolare i millesimi dei voti delle assemblee: "
                                                 "aggiornali dalle assemblee."),
                                       true, false);
    };

    // Finding these tables first makes a missing one raise before any data set handler has been
    // assigned.
    db::TADOTable* fornitoriView = regole::Tabella(*this, "tblFornitoriView");
    db::TADOTable* fornitoriDestinatari = regole::Tabella(*this, "tblFornitoriDestinatari");
    db::TADOTable* tipoFornitori = regole::Tabella(*this, "tblTipoFornitori");
    db::TADOTable* causali = regole::Tabella(*this, "tblCausali");
    db::TADOTable* tipiPagamento = regole::Tabella(*this, "tblTipiPagamento");
    db::TADOTable* fascicoli = regole::Tabella(*this, "tblFascicoli");
    db::TADOTable* contenuti = regole::Tabella(*this, "tblContenutiFascicolo");
    db::TADOTable* destinatariComuni = regole::Tabella(*this, "tblDestinatariComuniFascicolo");
    db::TADOTable* destinatariAllegati = regole::Tabella(*this, "tblDestinatariAllegatiFascicolo");
    db::TADOTable* log = regole::Tabella(*this, "tblLog");
    db::TADOTable* flussi = regole::Tabella(*this, "tblFlussi");
    db::TADOTable* datiFlusso = regole::Tabella(*this, "tblDatiFlusso");
    db::TADOTable* lavoriFlusso = regole::Tabella(*this, "tblLavoriFlusso");
    db::TADOTable* detrazioni = regole::Tabella(*this, "tblDetrazioni");
    db::TADOTable* fatture = regole::Tabella(*this, "tblFattureElettroniche");
    db::TADOTable* scadenze = regole::Tabella(*this, "tblScadenze");
    db::TADOTable* moduli = regole::Tabella(*this, "tblModuli");
    db::TADOTable* celle = regole::Tabella(*this, "tblCelleModulo");
    db::TADOTable* tipoDelibere = regole::Tabella(*this, "tblTipoDelibere");
    db::TADOTable* tipoStoria = regole::Tabella(*this, "tblTipoStoria");
    db::TADOTable* tipiIntervento = regole::Tabella(*this, "tblTipiIntervento");

    tblFornitori->BeforePost = ControllaFornitore;
    // The three supplier tables share what follows a save: refresh, cache update and the offer to
    // link the supplier to the current condominium.
    for (db::TADOTable* fornitori : {tblFornitori, fornitoriDestinatari, fornitoriView})
        fornitori->AfterPost = [this](db::TDataSet* ds) {
            // The test is on tblFornitori whichever table was posted. With its controls disabled
            // nothing below runs, so a run over many suppliers is not held up by refreshes and
            // questions.
            if (tblFornitori->ControlsDisabled())
                return;
            const int id = GetFieldAsInt(ds, "idFornitore");
            try {
                RefreshDataSet(ds);
                // This query is optional, so it is looked up with FindComponent, which gives null,
                // and not with Tabella, which would raise. It is refreshed only while open.
                if (auto* banche = FindComponent<db::TADOQuery>("sqlBanca"); banche != nullptr && banche->Active())
                    RefreshDataSet(banche);
                // The supplier fields calculated through CampoLookup take their text from this
                // cache, so a changed name has to be stored here to show up in them.
                CacheCondavero.Memorizza(clsCacheCondavero::TipoTabella("Fornitori"), id,
                                         GetFieldAsString(ds, "Ditta"));
                // There is nothing to offer without a current condominium or when the supplier is
                // already linked to it. The id is tested first, which spares the query.
                if (id == 0 || Gestione.idCondominio == 0 ||
                    SelectInt("select idFornitore from FornitoriCondominio where idFornitore=" + Id(id) +
                              " and idCondominio=" + Id(Gestione.idCondominio)) != 0)
                    return;
                // The choice has three values: 0 asks and then offers to remember the answer, 1
                // adds without asking, 2 asks for each supplier without the further offer.
                if (SceltaFornitoriCondominio != 1 &&
                    !regole::Conferma("Aggiungo questo Fornitore a quelli predefiniti per il Condominio?\n\n\"" +
                                          Gestione.NomeCondominio.ToStdString() + "\"",
                                      false))
                    return;
                // Added without asking, as the user chose: nothing to confirm either. A refusal was told: no more
                // questions after it.
                if (AggiungiFornitoreCondominio(id, Gestione.idCondominio, SceltaFornitoriCondominio != 1) == 0)
                    return;
                if (SceltaFornitoriCondominio == 0) {
                    const int risposta = condavero::MostraMessageBox(
                        "Aggiungo al Condominio anche i prossimi Fornitori, senza chiederlo ogni volta?", false,
                        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
                    // Yes sets 1 and No sets 2. Cancel leaves 0, so the offer returns with the
                    // next supplier added.
                    if (risposta == vcl::IDYES)
                        SceltaFornitoriCondominio = 1;
                    else if (risposta == vcl::IDNO)
                        SceltaFornitoriCondominio = 2;
                }
            }
            catch (const std::exception&) {
                // The supplier stays saved.
                vornbase::TracciaEccezione("TdamCondavero::LegaRegoleCondavero");
            }
        };
    // A supplier may go only after its references have moved to another. When the user stops the
    // replacement, the delete is refused with the supplier's name. A row without an id has no
    // references and skips the replacement.
    for (db::TADOTable* fornitori : {tblFornitori, fornitoriView})
        fornitori->BeforeDelete = [](db::TDataSet* ds) {
            if (GetFieldAsInt(ds, "idFornitore") != 0 && !SostituisciFornitore(ds))
                regole::Rifiuta("Non ho cancellato il fornitore \"" + GetFieldAsString(ds, "Ditta").ToStdString() +
                                "\"");
        };
    // The order of the tests matters: the query, which runs for each row, is reached only when the
    // restriction is on and the row has an id. A new row, with id 0, is let through, or it would
    // vanish while being typed.
    tblFornitori->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        const int id = GetFieldAsInt(ds, "idFornitore");
        accetta =
            !bSoloFornitoriCondominio || id == 0 ||
            SelectInt("select idFornitore from FornitoriCondominio where idCondominio=" + Id(Gestione.idCondominio) +
                      " and idFornitore=" + Id(id)) != 0;
    };
    tipoFornitori->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsBool(ds, "Unico", true);
        SetFieldAsBool(ds, "Banca", false);
        SetFieldAsBool(ds, "bRitenutaSuCassa", false);
    };
    // Only an empty limit is filled in, so a typed one stays, even 0. Code 1019 or 1020 gives 500;
    // another code, or text that is not a number, gives 0.
    tipoFornitori->BeforePost = [](db::TDataSet* ds) {
        if (!IsFieldNull(ds, "Limite"))
            return;
        // The works' codes read whole: "1019x" is none of them.
        const auto codice = vornbase::LeggiIntero(GetFieldAsString(ds, "CodiceTributo").ToStdString(), 0, 99999);
        SetFieldAsInt(ds, "Limite", codice == 1019 || codice == 1020 ? 500 : 0);
    };
    causali->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "Segno", -1);
        SetFieldAsBool(ds, "bRitenuta", false);
        SetFieldAsBool(ds, "bSaldo", false);
    };
    // Keeps the link between two causali mutual: saving causale 4 with 9 in idCausaleGiro writes 4
    // into the same field of causale 9. A causale pointing to itself loses the link. A row still
    // without an id is skipped, as there is no number to write into the other one.
    causali->BeforePost = [](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idCausale");
        const int giro = GetFieldAsInt(ds, "idCausaleGiro");
        if (id == 0 || giro == 0)
            return;
        if (giro == id)
            ClearField(ds, "idCausaleGiro");
        else if (!Esegui("update Causali set idCausaleGiro=" + Id(id) + " where idCausale=" + Id(giro)))
            throw db::EDatabaseError(sqlEngine->LastError());
    };
    // A causale used in registrations is kept, because deleting it would leave them pointing to a
    // missing row.
    causali->BeforeDelete = [](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idCausale");
        if (id != 0 && SelectInt("select count(idCausale) from MovCC where idCausale=" + Id(id)) > 0)
            regole::Rifiuta("Non puoi cancellare questa causale perch\xE9 \xE8 gi\xE0 stata usata in alcune "
                            "registrazioni!");
    };
    regole::Calcolato(tipiPagamento, "calCausale");
    // The arguments of CampoLookup are, in order, the key field of this row, the calculated field
    // to fill, then the table, the column shown and the key column there. The calculated field
    // must have been declared with Calcolato beforehand.
    tipiPagamento->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idCausale", "calCausale", "Causali", "Nome", "idCausale");
    };
    regole::Tabella(*this, "tblAllegatiFornitore")->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "Tipo", 1);
    };

    fascicoli->OnNewRecord = [this](db::TDataSet* ds) { NuovoFascicolo(*this, ds); };
    // Keeps day and hour of sending consistent: without a day the hour is cleared, and a day
    // without an hour gets 0, a value that the validation of SpedOra below accepts.
    fascicoli->BeforePost = [](db::TDataSet* ds) {
        if (IsFieldNull(ds, "SpedGiorno"))
            ClearField(ds, "SpedOra");
        else if (IsFieldNull(ds, "SpedOra"))
            SetFieldAsInt(ds, "SpedOra", 0);
    };
    // The dossier's dependent data goes first; if that fails the delete is refused and the dossier
    // row stays.
    fascicoli->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idFascicolo"); id != 0 && !CancellaDatiFascicolo(id))
            regole::Rifiuta("Fascicolo non cancellato!");
    };
    regole::SuValidazione(fascicoli, "SpedOra", [](db::TField* field) {
        const int ora = field->IsNull() ? 0 : field->AsInteger();
        // The hour is one number, hours times 100 plus minutes: 930 is 9:30 and 2359 the last one
        // accepted. 1475 fails because 75 is not a minute, and 2400 because it is past the limit.
        // Empty counts as 0, which passes.
        if (ora != 0 && (ora < 0 || ora >= 2360 || ora % 100 >= 60)) {
            regole::Errore("Attenzione! L'ora di spedizione '" + Id(ora) + "' non \xE8 corretta.");
            regole::Rifiuta("L'ora non verr\xE0 salvata!");
        }
    });
    contenuti->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "Tipo", 0);
        SetFieldAsString(ds, "Formato", "D");
        SetFieldAsClsString(ds, "GUID", clsString::NewGuidText(false).Upper());
    };
    // The format decides what the document must be. For 8 and M a given document is removed with a
    // message and the post goes on. For D and F the file must exist.
    contenuti->BeforePost = [](db::TDataSet* ds) {
        // An empty format becomes 0, which matches none of the letters tested below, so such a row
        // is posted without a check.
        const char formato = GetFieldAsString(ds, "Formato").IsEmpty() ? 0 : GetFieldAsString(ds, "Formato").Text()[0];
        if ((formato == '8' || formato == 'M') && !GetFieldAsString(ds, "Documento").IsEmpty()) {
            regole::Errore(
                std::string("I bollettini vengono creati da MultiInvio e non devi specificare il Documento!"));
            ClearField(ds, "Documento");
        }
        else if ((formato == 'D' || formato == 'F') &&
                 !QFileInfo::exists(QString::fromUtf8(GetFieldAsString(ds, "Documento").ToUtf8().Text()))) {
            regole::Errore(std::string("Devi indicare un Documento esistente!"));
            // Cancel discards everything typed in the row, not just the document, and Abort then
            // stops the post.
            ds->Cancel();
            db::Abort();
        }
    };
    // Saving a content tied to a MAV adds the persons on its lines to the dossier's recipients. If
    // the lines name persons 5, 5 and 8 and the dossier already has 8, only 5 is added, once.
    // Saving the content again therefore adds nobody twice.
    contenuti->AfterPost = [](db::TDataSet* ds) {
        const int fascicolo = GetFieldAsInt(ds, "idFascicolo");
        const int mav = GetFieldAsInt(ds, "idMAV");
        if (fascicolo == 0 || mav == 0)
            return;
        // The test for null in the inner select is essential. A recipient may have no person, and
        // in SQL a single null in the list of a "not in" keeps the condition from ever being true,
        // so no one would be added.
        if (!Esegui("insert into DestinatariFascicolo(idFascicolo,idPersona) select distinct cast(" + Id(fascicolo) +
                    " as Integer),idPersona from RigheMAV where idMAV=" + Id(mav) +
                    " and idPersona not in (select idPersona from DestinatariFascicolo where idFascicolo=" +
                    Id(fascicolo) + " and idPersona is not null)"))
            throw db::EDatabaseError(sqlEngine->LastError());
    };
    // Only the recipients tied to this content are deleted with it; those common to the dossier
    // carry no content id and remain.
    contenuti->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idContenutoFascicolo");
            id != 0 && !Esegui("delete from DestinatariFascicolo where idContenutoFascicolo=" + Id(id)))
            regole::Rifiuta("Contenuto non cancellato!");
    };
    for (const char* campo : {"calNomeFile", "calDestinatario"})
        regole::Calcolato(contenuti, campo);
    contenuti->OnCalcFields = [destinatariAllegati](db::TDataSet* ds) {
        const std::string documento = GetFieldAsString(ds, "Documento").ToStdString();
        // Keeps what follows the last separator: "C:\Doc\a.pdf" gives "a.pdf". With no separator,
        // find_last_of returns npos, and adding 1 wraps to 0, so the whole text is kept.
        SetFieldAsString(ds, "calNomeFile", documento.substr(documento.find_last_of("\\/:") + 1));
        // The names come from the current row of destinatariAllegati, not from the content.
        // Joining them shows whichever is filled in, and when both are empty the document is
        // labelled as common.
        const clsString destinatario =
            GetFieldAsString(destinatariAllegati, "calPersona") + GetFieldAsString(destinatariAllegati, "calFornitore");
        SetFieldAsClsString(ds, "calDestinatario", destinatario.IsEmpty() ? clsString("(doc. comune)") : destinatario);
    };
    for (db::TADOTable* destinatari : {destinatariComuni, destinatariAllegati}) {
        for (const char* campo : {"calPersona", "calEMail", "calFornitore"})
            regole::Calcolato(destinatari, campo);
        // One idPersona feeds two fields, the name and the e-mail address, so the lookup is made
        // twice with a different column.
        destinatari->OnCalcFields = [](db::TDataSet* ds) {
            CacheCondavero.CampoLookup(ds, "idPersona", "calPersona", "Persone", "Nominativo", "idPersona");
            CacheCondavero.CampoLookup(ds, "idPersona", "calEMail", "Persone", "email", "idPersona");
            CacheCondavero.CampoLookup(ds, "idFornitore", "calFornitore", "Fornitori", "Ditta", "idFornitore");
        };
    }
    // Shows only the recipients of the dossier as a whole. Those tied to a single content have its
    // id here and are filtered out.
    destinatariComuni->OnFilterRecord = [](db::TDataSet* ds, bool& accetta) {
        accetta = GetFieldAsInt(ds, "idContenutoFascicolo") == 0;
    };
    regole::Calcolato(log, "calFascicolo");
    log->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idFascicolo", "calFascicolo", "Fascicoli", "Descrizione", "idFascicolo");
    };

    flussi->OnNewRecord = NuovoFlusso;
    flussi->BeforePost = ControllaFlusso;
    // As with the dossiers, the dependent data is removed first, and a failure keeps the flow.
    flussi->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idFlusso"); id != 0 && !CancellaDatiFlusso(id))
            regole::Rifiuta("Flusso non cancellato!");
    };
    regole::Calcolato(datiFlusso, "calCondominio");
    datiFlusso->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idCondominio", "calCondominio", "Condomini", "Nome", "idCondominio");
    };
    for (const char* campo : {"calLavoro", "calCondominio"})
        regole::Calcolato(lavoriFlusso, campo);
    lavoriFlusso->OnCalcFields = [](db::TDataSet* ds) {
        const int lavoro = GetFieldAsInt(ds, "idLavoro");
        if (lavoro == 0)
            return;
        // One query brings both names, since the condominium is reached only through the job. The
        // left join keeps the job's name even when it has no condominium.
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select Lavori.Nome as Lavoro,Condomini.Nome as Condominio from Lavori left join Condomini on "
                    "Lavori.idCondominio=Condomini.idCondominio where Lavori.idLavoro=" +
                        Id(lavoro),
                    false));
        SetFieldAsClsString(ds, "calLavoro", GetFieldAsString(riga.get(), "Lavoro"));
        SetFieldAsClsString(ds, "calCondominio", GetFieldAsString(riga.get(), "Condominio"));
    };
    for (const char* campo : {"calLavoro", "calPersona", "calUnita"})
        regole::Calcolato(detrazioni, campo);
    detrazioni->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idLavoro", "calLavoro", "Lavori", "Nome", "idLavoro");
        CacheCondavero.CampoLookup(ds, "idPersona", "calPersona", "Persone", "Nominativo", "idPersona");
        CacheCondavero.CampoLookup(ds, "idUnita", "calUnita", "Unita", "Sigla", "idUnita");
    };

    fatture->BeforePost = ControllaFattura;
    // Once the entry is registered, the fields it was made from are locked. The handler ignores
    // the field it receives and looks at idMovimento in the invoice. The five calls chain on
    // AfterOpen, so the lock takes effect from the next opening of the table.
    for (const char* campo : {"idCondominio", "idFornitore", "idEsercizio", "idGestione", "idCapitolo"})
        regole::SuValidazione(fatture, campo, [fatture](db::TField*) {
            if (GetFieldAsInt(fatture, "idMovimento") != 0)
                regole::Rifiuta("Non puoi modificare questo campo perch\xE9 hai gi\xE0 registrato il Movimento!");
        });
    // Each row holds the calculated field, the table, the column shown and the key. The key is
    // used twice, as the field of the invoice and as the column of the table. A further calculated
    // field needs only a row here, because both the declaration and the calculation loop over the
    // table.
    static constexpr const char* kCalcoliFattura[][4] = {{"calMovimento", "Movimenti", "Numero", "idMovimento"},
                                                         {"calCondominio", "Condomini", "Nome", "idCondominio"},
                                                         {"calEsercizio", "Esercizi", "Descrizione", "idEsercizio"},
                                                         {"calGestione", "Gestioni", "Descrizione", "idGestione"},
                                                         {"calCapitolo", "Capitoli", "Nome", "idCapitolo"},
                                                         {"calFornitore", "Fornitori", "Ditta", "idFornitore"}};
    for (const auto& calcolo : kCalcoliFattura)
        regole::Calcolato(fatture, calcolo[0]);
    fatture->OnCalcFields = [](db::TDataSet* ds) {
        for (const auto& c : kCalcoliFattura)
            CacheCondavero.CampoLookup(ds, c[3], c[0], c[1], c[2], c[3]);
    };

    const auto riservato = [](db::TDataSet* ds) {
        if (GetFieldAsString(ds, "Nome").ToStdString() == "vorn") {
            regole::Errore(std::string("Questo utente \xE8 riservato all'assistenza e non pu\xF2 essere modificato!"));
            regole::Rifiuta("Non puoi modificare questo utente!");
        }
    };
    // Edit and delete share one handler, so the reserved user is refused alike in both.
    tblOperatori->BeforeEdit = riservato;
    tblOperatori->BeforeDelete = riservato;
    tblOperatori->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 0); };

    scadenze->OnNewRecord = regole::ValoriNuovaScadenza;
    for (const char* campo : {"calMovimento", "calMovCC", "calFornitore"})
        regole::Calcolato(scadenze, campo);
    scadenze->OnCalcFields = [](db::TDataSet* ds) {
        // The text of the entry is looked up only when there is one. RegistrazioneScadenza makes
        // the same test for itself, so it can be called without a condition.
        if (const int movimento = GetFieldAsInt(ds, "idMovimento"); movimento != 0)
            SetFieldAsClsString(ds, "calMovimento",
                                CacheCondavero.DatiMovimento(movimento).GetValue(clsString("calMovimento")));
        regole::RegistrazioneScadenza(ds);
        CacheCondavero.CampoLookup(ds, "idFornitore", "calFornitore", "Fornitori", "Ditta", "idFornitore");
    };

    moduli->OnNewRecord = InizializzaModulo;
    moduli->BeforeDelete = CancellaCelleModulo;
    // The previous handler is kept and called at the end, as SuValidazione does. Assigning
    // AfterOpen without it would lose whatever was attached before.
    auto primaModuli = moduli->AfterOpen;
    moduli->AfterOpen = [primaModuli](db::TDataSet* ds) {
        if (db::TField* configurazione = ds->FindField("Configurazione")) {
            // Stored lines are kept apart by TAB; shown with LF, typed with LF or a CR LF pair.
            configurazione->OnGetText = [](const db::TField* field, std::string& testo, bool) {
                std::string mostrato = field->AsString();
                // The replacement works on a copy, so showing the text does not alter the stored
                // value.
                std::replace(mostrato.begin(), mostrato.end(), '\t', '\n');
                testo = std::move(mostrato);
            };
            configurazione->OnSetText = [](db::TField* field, const std::string& testo) {
                std::string memorizzato;
                for (std::size_t i = 0; i < testo.size(); ++i) {
                    // A pair in either order is one line break: "a", CR, LF, "b" is stored as "a",
                    // TAB, "b". Two LF in a row are not a pair and give two TABs, so an empty line
                    // survives. The length is tested first, so the last character is not compared
                    // with one past the end.
                    const bool coppia = i + 1 < testo.size() && ((testo[i] == '\r' && testo[i + 1] == '\n') ||
                                                                 (testo[i] == '\n' && testo[i + 1] == '\r'));
                    if (coppia) {
                        memorizzato += '\t';
                        // Skips the second character of the pair, which would otherwise be handled
                        // again on the next turn; an LF there would add a second TAB.
                        ++i;
                    }
                    else {
                        // A lone LF becomes a TAB; a CR outside a pair is stored as it is.
                        memorizzato += testo[i] == '\n' ? '\t' : testo[i];
                    }
                }
                field->SetAsString(memorizzato);
            };
        }
        if (primaModuli)
            primaModuli(ds);
    };
    celle->OnNewRecord = InizializzaCellaModulo;
    celle->BeforePost = ControllaCellaModulo;

    tipoDelibere->OnNewRecord = [](db::TDataSet* ds) {
        for (const auto& [campo, valore] :
             {std::pair{"MilleVal", 2}, std::pair{"MilleDiv", 3}, std::pair{"PersVal", 2}, std::pair{"PersDiv", 3},
              std::pair{"MilleVal2", 1}, std::pair{"MilleDiv2", 2}, std::pair{"PersVal2", 1}, std::pair{"PersDiv2", 2},
              std::pair{"Confronto", 1}})
            SetFieldAsInt(ds, campo, valore);
        SetFieldAsBool(ds, "bInviaPro", true);
        for (const char* campo : {"bInviaAff", "bInviaUsu", "bVotaUsu"})
            SetFieldAsBool(ds, campo, false);
    };
    // Ensures that each posted row has at least one of the two flags on: bInviaUsu when bVotaUsu
    // is set, bInviaPro otherwise. The flag not chosen is left as the user set it.
    tipoDelibere->BeforePost = [](db::TDataSet* ds) {
        SetFieldAsBool(ds, GetFieldAsBool(ds, "bVotaUsu") ? "bInviaUsu" : "bInviaPro", true);
    };
    tipoStoria->OnNewRecord = [](db::TDataSet* ds) {
        try {
            // A new type goes to the end: with 7 as the highest order it gets 8. This is only a
            // proposal, as the user may change it and another type may take the number meanwhile,
            // so BeforePost checks it again.
            SetFieldAsInt(ds, "Ordine", SelectInt("select max(Ordine) from TipoStoria") + 1);
            SetFieldAsBool(ds, "bRegistroNomine", false);
            SetFieldAsBool(ds, "Fatturare", false);
        }
        catch (const std::exception&) {
            // The defaults stop at the one that failed.
            vornbase::TracciaEccezione("TdamCondavero::LegaRegoleCondavero");
        }
    };
    tipoStoria->BeforePost = [](db::TDataSet* ds) {
        // The row's own id is excluded, otherwise saving an existing type without changing its
        // order would be refused as a duplicate.
        if (SelectInt("select idTipoStoria from TipoStoria where Ordine=" + Id(GetFieldAsInt(ds, "Ordine")) +
                      " and idTipoStoria<>" + Id(GetFieldAsInt(ds, "idTipoStoria"))) != 0)
            regole::Rifiuta("Numero di ordine gi\xE0 presente in archivio.");
    };
    regole::Calcolato(tipiIntervento, "calTipo");
    // Number and name make one label: type 3 named "Tetto" shows as "3: Tetto".
    tipiIntervento->OnCalcFields = [](db::TDataSet* ds) {
        SetFieldAsClsString(ds, "calTipo",
                            clsString(Id(GetFieldAsInt(ds, "TipoInt")).c_str()) + ": " + GetFieldAsString(ds, "Nome"));
    };
}

// Rules of the ledger entries, their registrations and withholding rows in the financial-year module, and the
// module's payment operations of the current actual entry.
#include "engine/state/DataModuli.h"
#include "engine/rules/EsercizioDerivato.h"
#include "engine/state/Gestione.h"
#include "engine/state/Principale.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/routines/Ritenute.h"
#include "engine/recalc/RipartisciDerivatiMovimento.h"
#include "engine/common/Messaggio.h"
#include "engine/data/ScalarSelects.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/VornBase/Traccia.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// The fields an entry cannot be posted without.
void ControllaObbligatori(db::TDataSet* dataSet)
{
    for (const char* campo : {"idCapitolo", "Numero", "Data"})
        if (db::TField* field = dataSet->FindField(campo); field != nullptr && field->IsNull())
            throw db::ERequiredFieldError("Il campo '" + field->DisplayLabel() + "' deve avere un valore",
                                          field->FieldName());
}

// Ends the freeze of the controls on every way out.
constexpr const char* kRitenutaNonAggiornata = "Non ho aggiornato la Ritenuta del Movimento.";

struct Sblocca {
    db::TDataSet* Movimenti;
    db::TDataSet* Registrazioni;
    ~Sblocca()
    {
        Registrazioni->EnableControls();
        Movimenti->EnableControls();
    }
};

bool bAggiornaDatiInCorso = false;

// After an actual or budget entry is posted: derived entries, deadlines' supplier, payments, duplicate document
// warning, collection expenses.
void AggiornaDatiMovimento(db::TDataSet* dataSet)
{
    if (bAggiornaDatiInCorso)
        return;
    const int id = GetFieldAsInt(dataSet, "idMovimento");
    if (id == 0)
        return;
    condavero::clsMouseWait attesa;
    bAggiornaDatiInCorso = true;
    struct Rilascio {
        ~Rilascio() { bAggiornaDatiInCorso = false; }
    } rilascio;
    const int capitolo = GetFieldAsInt(dataSet, "idCapitolo");
    int derivati = 0;
    RipartisciDerivatiMovimento(Gestione, id, capitolo, true, derivati);
    if (GetFieldAsInt(dataSet, "Tipo") == 1) {
        const int fornitore = GetFieldAsInt(dataSet, "idFornitore");
        if (fornitore != 0)
            EseguiRegola("update Scadenze set idFornitore=:fornitore where idMovimento=:movimento",
                         {{"fornitore", db::Value(fornitore)}, {"movimento", db::Value(id)}});
        if (damEsercizio == nullptr || !damEsercizio->bRegistrazioneAutomatica) {
            int conto = 0;
            CreaPagamentiMovimenti(id, true, false, conto, nullptr, clsString(), true, 0, 0);
        }
        const clsString documento = GetFieldAsString(dataSet, "NumeroDocumento");
        const db::TDateTime dataDocumento = DataCampo(dataSet, "DataDocumento");
        const bool avviso = damCondavero != nullptr && damCondavero->tblDefaults != nullptr &&
                            damCondavero->tblDefaults->Active() &&
                            GetFieldAsBool(damCondavero->tblDefaults, "bAvvisoDocDuplicati");
        if (avviso && fornitore != 0 && !documento.IsEmpty() && dataDocumento.Val > 0) {
            std::unique_ptr<db::TDataSet> altro(DbQueryBound(
                "select idMovimento,Numero,Data,Esercizi.Descrizione as Esercizio,Gestioni.Descrizione as Gestione,"
                "Condomini.Nome as Condominio from Movimenti left join Gestioni on "
                "Movimenti.idGestione=Gestioni.idGestione left join Esercizi on "
                "Gestioni.idEsercizio=Esercizi.idEsercizio left join Condomini on "
                "Esercizi.idCondominio=Condomini.idCondominio where Movimenti.Tipo=1 and Movimenti.Derivato=0 and "
                "Movimenti.idFornitore=:fornitore and Movimenti.idMovimento<>:movimento and "
                "Movimenti.NumeroDocumento=:documento and Movimenti.DataDocumento=:data",
                {{"fornitore", db::Value(fornitore)},
                 {"movimento", db::Value(id)},
                 {"documento", DbTextValue(documento)},
                 {"data", DbDateValue(dataDocumento)}}));
            if (altro != nullptr && !altro->IsEmpty())
                condavero::MostraMessaggio(clsString(TestoDocumentoDuplicato(documento, dataDocumento, altro.get()).c_str()),
                                           false, false);
        }
    }
    if (capitolo == 0)
        return;
    std::unique_ptr<db::TDataSet> spese(DbQueryBound(
        "select idCapitoloSpese,ImportoSpese,TipoSpese from Capitoli where idCapitolo=:capitolo",
        {{"capitolo", db::Value(capitolo)}}));
    if (spese == nullptr || spese->IsEmpty())
        return;
    const int tipoSpese = GetFieldAsInt(spese.get(), "TipoSpese");
    const int capitoloSpese = GetFieldAsInt(spese.get(), "idCapitoloSpese");
    const db::Currency importoSpese = GetFieldAsCurrency(spese.get(), "ImportoSpese");
    // An entry whose expenses were applied is pointed at by its expense entry, or by itself when no expense
    // entry is made (type -2).
    if (tipoSpese == 0 || capitoloSpese == 0 || capitoloSpese == capitolo ||
        SelectInt("select idMovimento from Movimenti where idMovimentoBaseSpese=:movimento",
                  {{"movimento", db::Value(id)}}) != 0)
        return;
    if (tipoSpese == -1 || tipoSpese == -2) {
        dataSet->Edit();
        SetFieldAsCurrency(dataSet, "Importo",
                           db::Currency::FromScaled(GetFieldAsCurrency(dataSet, "Importo").Val - importoSpese.Val));
        if (tipoSpese == -2)
            SetFieldAsInt(dataSet, "idMovimentoBaseSpese", id);
        dataSet->Post();
    }
    if (tipoSpese == -2)
        return;
    const int persona = GetFieldAsInt(dataSet, "idPersona");
    const int unita = GetFieldAsInt(dataSet, "idUnita");
    dataSet->Append();
    SetFieldAsInt(dataSet, "idMovimentoBaseSpese", id);
    SetFieldAsInt(dataSet, "idCapitolo", capitoloSpese);
    SetFieldAsId(dataSet, "idPersona", persona);
    SetFieldAsId(dataSet, "idUnita", unita);
    SetFieldAsCurrency(dataSet, "Importo", importoSpese);
    dataSet->Post();
    TornaSuId(dataSet, "idMovimento", id, "AggiornaDatiMovimento");
}

}  // namespace

// An entry saved or deleted moves its account's balances: the account is to recalculate until its next complete
// run, and the main window's caption says so at once when it is the current one; a year already carried says it
// once the save has ended.
void SegnaDaRicalcolare(int idGestione)
{
    if (idGestione == 0 || sqlEngine == nullptr)
        return;
    // The account's row is written only when the flag changes, and inside a post once, as the post ends (a failure
    // undoes the post): posts beside one another do not queue on it.
    const std::string segna = "update Gestioni set bErroreRiparto=" + sqlEngine->SqlTrue() + " where idGestione=" +
                              std::to_string(idGestione) + " and (bErroreRiparto is null or bErroreRiparto<>" +
                              sqlEngine->SqlTrue() + ")";
    db::TADOConnection* connection = sqlEngine->GetConnection();
    if (connection == nullptr || !AlTerminePost(*connection, "Gestioni " + std::to_string(idGestione), segna)) {
        if (DbExecute(segna) < 0)
            vornbase::TracciaErrore("SegnaDaRicalcolare", sqlEngine->LastError());
    }
    if (idGestione == Gestione.idGestione && !Gestione.bErroreRiparto) {
        Gestione.bErroreRiparto = true;
        AggiornaTitoloPrincipale();
    }
    NotaModificaEsercizioRiportato(idGestione);
}

void TdamEsercizio::LegaRegoleMovimenti()
{
    auto* registrazioni = FindComponent<db::TADOTable>("tblMovCCMovCons");
    auto* ritenute = FindComponent<db::TADOTable>("tblMovCU");
    for (db::TADOTable* movimenti : {tblMovimentiConsuntivo, tblMovimentiPreventivo}) {
        const int tipo = movimenti == tblMovimentiConsuntivo ? 1 : 0;
        movimenti->BeforeInsert = [this](db::TDataSet*) {
            // Raises on the user's refusal, which stops the insert.
            if (!bRegistrazioneAutomatica)
                (void)Gestione.ControllaGestioneChiusa(true);
        };
        movimenti->OnNewRecord = [tipo](db::TDataSet* ds) { InizializzaMovimento(ds, &Gestione, tipo, nullptr); };
        movimenti->BeforePost = [](db::TDataSet* ds) {
            ControllaMovimento(ds, 0, 0, 0);
            ControllaObbligatori(ds);
            // A new entry only: a stored one's payments and withholding are written by statements of their own.
            if (ds->State() == db::TDataSetState::dsInsert)
                AzzeraVuotiMovimento(ds);
        };
        movimenti->AfterPost = [](db::TDataSet* ds) {
            AggiornaDatiMovimento(ds);
            SegnaDaRicalcolare(GetFieldAsInt(ds, "idGestione"));
        };
        auto gestione = std::make_shared<int>(0);
        movimenti->BeforeDelete = [gestione](db::TDataSet* ds) {
            RileggiRiga(ds, "idMovimento");
            *gestione = GetFieldAsInt(ds, "idGestione");
            PreparaCancellazioneMovimento(ds);
        };
        movimenti->AfterDelete = [gestione](db::TDataSet*) {
            SegnaDaRicalcolare(*gestione);
            *gestione = 0;
        };
    }

    registrazioni->OnNewRecord = [this](db::TDataSet* ds) {
        if (GetFieldAsInt(tblMovimentiConsuntivo, "Derivato") > 0)
            throw std::runtime_error("Le registrazioni vanno inserite nel Movimento principale (quello senza /1, /2 "
                                     "ecc.), non nel derivato");
        InizializzaMovCC(ds);
    };
    registrazioni->BeforeEdit = [](db::TDataSet* ds) { RicordaMovCCPrecedente(ds); };
    registrazioni->BeforePost = [](db::TDataSet* ds) { ControllaMovCC(ds); };
    registrazioni->AfterPost = [](db::TDataSet* ds) { AggiornaSaldoContiMovCC(ds, GetFieldAsInt(ds, "idMovimento")); };
    // The entry a deleted registration paid has its payments recomputed without it.
    auto pagato = std::make_shared<int>(0);
    registrazioni->BeforeDelete = [pagato](db::TDataSet* ds) {
        RileggiRiga(ds, "idMovCC");
        *pagato = GetFieldAsInt(ds, "idMovimento");
        CancellaMovCCCollegati(ds);
    };
    registrazioni->AfterDelete = [pagato](db::TDataSet*) {
        if (*pagato != 0)
            AggiornaPagamenti(Gestione, *pagato, 0);
        *pagato = 0;
    };

    // Rows of an entry not yet saved would belong to no entry: the entry is confirmed first.
    const auto registrato = [this](const char* riga) {
        return [this, riga](db::TDataSet*) {
            if (GetFieldAsInt(tblMovimentiConsuntivo, "idMovimento") == 0)
                throw std::runtime_error(std::string("Conferma prima il Movimento, poi inserisci ") + riga + ".");
        };
    };
    ritenute->BeforeInsert = registrato("la ritenuta");

    auto* scadenze = FindComponent<db::TADOTable>("tblScadenzeMov");
    scadenze->BeforeInsert = registrato("la scadenza");
    regole::Calcolato(scadenze, "calMovCC");
    scadenze->OnCalcFields = [](db::TDataSet* ds) { regole::RegistrazioneScadenza(ds); };
    // A deadline typed on the entry's page belongs to the entry's condominium, management account and supplier,
    // with the defaults of the diary's deadlines.
    scadenze->OnNewRecord = [this](db::TDataSet* ds) {
        SetFieldAsId(ds, "idCondominio", Gestione.idCondominio);
        SetFieldAsId(ds, "idGestione", Gestione.idGestione);
        SetFieldAsId(ds, "idFornitore", GetFieldAsInt(tblMovimentiConsuntivo, "idFornitore"));
        regole::ValoriNuovaScadenza(ds);
    };

    const auto movimentoRitenuta = [this](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idMovimento");
        return id != 0 ? id : GetFieldAsInt(tblMovimentiConsuntivo, "idMovimento");
    };
    ritenute->OnNewRecord = [](db::TDataSet* ds) { InizializzaRitenuta(ds); };
    ritenute->BeforePost = [](db::TDataSet* ds) { ControllaRitenuta(ds); };
    // The entry's total is written in the post's unit of work: refused, it takes the row's change back with it.
    const auto totale = [movimentoRitenuta](const char* fatto) {
        return [movimentoRitenuta, fatto](db::TDataSet* ds) {
            try {
                RicalcolaRitenutaMovimento(movimentoRitenuta(ds));
            } catch (const std::exception& errore) {
                throw std::runtime_error(std::string("Non ho ") + fatto +
                                         " la ritenuta: non riesco ad aggiornare la Ritenuta del Movimento.\n\n" +
                                         condavero::TestoEccezione(errore).ToStdString());
            }
        };
    };
    ritenute->AfterPost = totale("registrato");
    ritenute->AfterDelete = totale("eliminato");
    // The entry's total follows its withholdings as they are read, but for a reader, who writes nothing.
    ritenute->AfterOpen = [this, ritenute, movimentoRitenuta](db::TDataSet* ds) {
        if (ritenute->ReadOnly || tblMovimentiConsuntivo->ReadOnly)
            return;
        if (const int id = movimentoRitenuta(ds); id != 0 && !AggiornaRitenutaMovimento(id))
            condavero::MostraMessaggio(clsString(kRitenutaNonAggiornata), true, false);
    };
}

bool TdamEsercizio::AggiornaPagamentiMovimento()
{
    condavero::clsMouseWait attesa;
    auto* registrazioni = FindComponent<db::TADOTable>("tblMovCCMovCons");
    try {
        PostIfEditing(registrazioni);
        PostIfEditing(tblMovimentiConsuntivo);
        if (!tblMovimentiConsuntivo->Active())
            return true;
        // A derived entry's payments are its base entry's, whether the rows shown hold that entry or not.
        const int corrente = GetFieldAsInt(tblMovimentiConsuntivo, "idMovimento");
        const int base = GetFieldAsInt(tblMovimentiConsuntivo, "idMovimentoBase");
        const int id = base != 0 ? base : corrente;
        if (id == 0)
            return true;
        const bool registrazioniAperte = registrazioni->Active();
        tblMovimentiConsuntivo->DisableControls();
        registrazioni->DisableControls();
        Sblocca sblocca{tblMovimentiConsuntivo, registrazioni};
        registrazioni->Close();
        tblMovimentiConsuntivo->Close();
        // The payments follow the withholding: without it they are left as they were.
        const bool ritenuta = AggiornaRitenutaMovimento(id);
        if (ritenuta)
            AggiornaPagamenti(Gestione, id, 0);
        tblMovimentiConsuntivo->Open();
        if (!LocateId(tblMovimentiConsuntivo, "idMovimento", id))
            TornaSuId(tblMovimentiConsuntivo, "idMovimento", corrente, "TdamEsercizio::AggiornaPagamentiMovimento");
        if (registrazioniAperte)
            registrazioni->Open();
        if (!ritenuta)
            condavero::MostraMessaggio(clsString(kRitenutaNonAggiornata), true, false);
        return ritenuta;
    } catch (const std::exception& errore) {
        // The cursors stay as the failing step left them.
        vornbase::TracciaEccezione("TdamEsercizio::AggiornaPagamentiMovimento");
        condavero::MostraMessaggio(clsString("Non ho aggiornato i Pagamenti del Movimento: ") +
                                       condavero::TestoEccezione(errore),
                                   true, false);
        return false;
    }
}

bool TdamEsercizio::RegistraMovimentoCC(int idConto, const db::TDateTime* data)
{
    condavero::clsMouseWait attesa;
    bool registrato = false;
    std::optional<std::string> errore;
    try {
        PostIfEditing(tblMovimentiConsuntivo);
        if (!tblMovimentiConsuntivo->Active())
            return false;
        const int id = GetFieldAsInt(tblMovimentiConsuntivo, "idMovimento");
        if (id == 0)
            return false;
        // A payment is registered only on an entry whose withholding is up to date.
        if (!AggiornaPagamentiMovimento())
            return false;
        int conto = idConto;
        // The payment and its withholding payments are registered together or not at all.
        clsTransaction scope(*sqlEngine);
        registrato = CreaPagamentiMovimenti(id, false, false, conto, data, clsString(), true, 0, 0);
        if (!scope.Commit())
            errore = scope.Error();
    } catch (const std::exception& eccezione) {
        errore = eccezione.what();
    }
    if (errore)
        throw std::runtime_error("Non riesco a registrare il pagamento in conto corrente: " + *errore);
    // The registration stands; a failure bringing the entry up to date after it has been told.
    static_cast<void>(AggiornaPagamentiMovimento());
    return registrato;
}

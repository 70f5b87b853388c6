/*
 * Creates the files of a flow and derives new flows from an existing one: plain copies,
 * replacements and cancellations. The derived kinds go through DuplicaFlusso, which leaves the
 * master on the copy, so whatever is needed from the source is read beforehand and the later edits
 * land on the copy. A replacement first collects the protocol and progressive of each chosen pair
 * and then writes its files at once. A cancellation stops at the rows page, where the user
 * completes the numbers by hand.
 */
#include "screen/flows/FormFiscali.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/fiscal/clsCU.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/FiscaliRighe.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <cmath>
#include <memory>

using vornbase::clsString;

namespace {

std::string IdSostituzione(int id)
{
    return sqlEngine->SqlInt(id);
}

// No, Cancel and closing the box all count as a refusal; only Yes goes on.
bool ChiediSiFiscale(const std::string& domanda)
{
    return condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

}  // namespace

void TfrmFlussi::cmdCreaFlussoClick()
{
    EseguiFiscale([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        if (flusso == nullptr || !flusso->Active() || flusso->Eof())
            return;
        if (!IsFieldNull(flusso, "idFascicolo")) {
            if (condavero::MostraMessageBox(
                    "Questo flusso fiscale \xE8 gi\xE0 associato ad un Fascicolo per la spedizione a DizadUZI.\n\nSe "
                    "confermi e vorrai spedirlo nuovamente, il flusso verr\xE0 scollegato dal Fascicolo esistente e ne "
                    "verr\xE0 creato uno nuovo.",
                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                    condavero::TestoIntestazione().ToStdString()) != vcl::IDYES) {
                condavero::MostraMessaggio(clsString("Come richiesto, non ho creato nuovamente il Flusso."), false,
                                           false);
                return;
            }
            // With the link emptied, cmdInviaFlussoClick will check the rows and build a new
            // dossier. The old dossier itself is not touched here.
            EditRecord(flusso);
            ClearField(flusso, "idFascicolo");
            flusso->Post();
        }
        // An ordinary creation passes an empty list of replacements.
        CreaFileFlussi(flusso, SostituzioniADE(true));
        condavero::MostraEsito(true);
    });
}

bool TfrmFlussi::DuplicaFlusso(int idSorgente)
{
    db::TDataSet* flusso = Master();
    try {
        // The source is read through its own query, because the master is the target of the copy
        // and moves to the new record.
        std::unique_ptr<db::TDataSet> sorgente(
            DbQuery("select * from Flussi where idFlusso=" + IdSostituzione(idSorgente), false));
        if (sorgente == nullptr || sorgente->Eof())
            return false;
        // The copy needs a key of its own, and it must not inherit the dossier, or sending it
        // would open the one that holds the source's files.
        vornbase::clsCStrings saltati;
        saltati.Add(new clsString("idFlusso"));
        saltati.Add(new clsString("idFascicolo"));
        if (!CopyRecords(sorgente.get(), flusso, saltati, true, false, nullptr, std::string(), 0))
            throw std::runtime_error("copia del flusso non riuscita");
        // The new id is read while the master still stands on the appended record, before Last()
        // moves it.
        const int copia = GetFieldAsInt(flusso, "idFlusso");
        flusso->Last();
        // Duplicating flow 7 as flow 12 selects the rows of 7 with 12 in place of their idFlusso.
        // The key idDatiFlusso is left out so that new ones are assigned, and the order by keeps
        // the rows in their original sequence. Only a negative result is an error, so a flow
        // without rows can be duplicated.
        if (DbExecute("insert into DatiFlusso(idFlusso,idCondominio,DataInvio,Righe,Esito,Protocollo) select " +
                      IdSostituzione(copia) + ",idCondominio,DataInvio,Righe,Esito,Protocollo from DatiFlusso where "
                      "idFlusso=" + IdSostituzione(idSorgente) + " order by idDatiFlusso") < 0)
            throw std::runtime_error(sqlEngine->LastError());
        // The rows were inserted by SQL, past the open dataset, which would not show them without
        // a refresh.
        if (db::TDataSet* dati = DatiFlusso(); dati != nullptr && dati->Active())
            RefreshDataSet(dati);
        return true;
    } catch (const std::exception&) {
        // An append or edit left half done is cancelled, so the master is usable again. The
        // exception ends here and callers see only false.
        if (flusso != nullptr && flusso->State() != db::TDataSetState::dsBrowse &&
            flusso->State() != db::TDataSetState::dsInactive)
            flusso->Cancel();
        return false;
    }
}

void TfrmFlussi::cmdDuplicaClick()
{
    EseguiFiscale([this] {
        Conferma();
        const int id = idFlusso();
        if (id != 0 && ChiediSiFiscale("Duplico il flusso?"))
            DuplicaFlusso(id);
    });
}

bool TfrmFlussi::TrovaProtocolloSostituzione(clsSostituzioneADE& voce, bool perCondominio)
{
    // Zeroed first, so an entry that fails at any later step never carries an old progressive.
    voce.ProgressivoCertificazione = 0;
    std::string sql = "select idDatiFlusso,Righe,Protocollo from DatiFlusso where idFlusso=" +
                      IdSostituzione(idFlusso());
    // The filter applies only to flows that are not single-file; cmdSostituzioneClick passes the
    // opposite of Singolo.
    if (perCondominio && voce.idCondominio != 0)
        sql += " and idCondominio=" + IdSostituzione(voce.idCondominio);
    clsSmartDataSet riga(sql, false);
    if (riga.GetDataSet() == nullptr || riga.Eof())
        return false;
    const std::vector<std::string> righe = DividiRighe(riga.GetString("Righe").ToStdString());
    // The pair is matched by tax codes, not by ids, since those are what the stored lines contain.
    // A negative index means not found, while 0 would be a valid line.
    const int trovata = TrovaRecordPercipiente(righe, voce.CFSostituto.ToStdString(), voce.CFPercipiente.ToStdString());
    if (trovata < 0)
        return false;
    const std::string protocollo = Pulito(riga.GetString("Protocollo").ToStdString());
    voce.Protocollo = LeggiNumero(protocollo, 1, static_cast<int>(protocollo.size()));
    // The progressive is read only when there is a protocol, because a replacement needs both. A
    // value such as 00012 in positions 42 to 46 becomes 12.
    if (voce.Protocollo != 0) {
        voce.ProgressivoCertificazione =
            static_cast<int>(LeggiNumero(righe[static_cast<std::size_t>(trovata)], 42, 46));
    } else {
        // Without a protocol the user is taken to the row that lacks it. The progressive is still
        // 0, so the method returns false and the pair is left out.
        TornaSuId(DatiFlusso(), "idDatiFlusso", riga.GetInt("idDatiFlusso"), "TfrmFlussi::TrovaProtocolloSostituzione");
        pag->SetActivePage(tbsRighe);
        pagFiscaliChange();
        condavero::MostraMessaggio(clsString(("Manca il numero di protocollo per questo flusso (condominio CF " +
                                              voce.CFSostituto.ToStdString() + " - fornitore CF " +
                                              voce.CFPercipiente.ToStdString() + ")")
                                                 .c_str()),
                                   true, false);
    }
    return voce.ProgressivoCertificazione > 0;
}

void TfrmFlussi::cmdSostituzioneClick()
{
    EseguiFiscale([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        const int sorgente = idFlusso();
        if (sorgente == 0)
            return;
        const int tipo = GetFieldAsInt(flusso, "Tipo");
        SostituzioniADE voci(true);
        if (tipo == 1) {
            vornbase::clsCInts condomini;
            vornbase::clsCInts fornitori;
            // A negative result from either choice ends the command. With no condominium chosen
            // the supplier list is not even opened, and the empty list of entries stops the
            // command further down.
            if (ScegliCondominio(nullptr, &condomini, clsString(), nullptr, 0) < 0 ||
                (condomini.Count() > 0 &&
                 ScegliFornitore(nullptr, 0, &fornitori, clsString("idFornitore"), true, nullptr, clsString()) < 0))
                return;
            const bool perCondominio = !GetFieldAsBool(flusso, "Singolo");
            for (int i = 0; i < condomini.Count(); ++i) {
                const int condominio = *condomini.GetItem(i);
                if (condominio == 0)
                    continue;
                // Every condominium is tried with every supplier: 2 and 3 make 6 pairs, of which
                // only those with both protocol and progressive are kept. Zero ids are skipped.
                for (int j = 0; j < fornitori.Count(); ++j) {
                    const int fornitore = *fornitori.GetItem(j);
                    if (fornitore == 0)
                        continue;
                    clsSostituzioneADE voce;
                    voce.Operazione = "S";
                    voce.idCondominio = condominio;
                    voce.idFornitore = fornitore;
                    voce.CFSostituto = clsString(
                        SelectString("select CF from Condomini where idCondominio=" + IdSostituzione(condominio)).c_str());
                    voce.CFPercipiente = clsString(
                        SelectString("select CF from Fornitori where idFornitore=" + IdSostituzione(fornitore)).c_str());
                    if (TrovaProtocolloSostituzione(voce, perCondominio)) {
                        const clsString chiave = voce.Chiave();
                        voci.Add(&chiave, new clsSostituzioneADE(voce));
                    }
                }
            }
        }
        // Type 2 goes on without entries, as it is replaced as a whole. Type 1 needs at least one,
        // and the other types stop here because nothing fills their list.
        if (tipo != 2 && voci.Count() == 0)
            return;
        // Read before the duplication, while the master still stands on the source.
        const db::TDateTime dal{GiornoFlusso(flusso, "Dal")};
        const db::TDateTime al{GiornoFlusso(flusso, "Al")};
        const clsString cfInvio = GetFieldAsString(flusso, "CFInvio");
        const int intermediario = GetFieldAsInt(flusso, "idIntermediario");
        if (!DuplicaFlusso(sorgente))
            return;
        // From here on the master is the copy. It records the flow it refers to and takes Modo 2,
        // the value for a replacement, where tlbAnnullaClick uses 3.
        EditRecord(flusso);
        SetFieldAsInt(flusso, "idFlussoRiferimento", sorgente);
        SetFieldAsInt(flusso, "Tipo", tipo);
        SetFieldAsDateTime(flusso, "Dal", dal.Val);
        SetFieldAsDateTime(flusso, "Al", al.Val);
        SetFieldAsClsString(flusso, "CFInvio", cfInvio);
        SetFieldAsId(flusso, "idIntermediario", intermediario);
        SetFieldAsInt(flusso, "Modo", 2);
        flusso->Post();
        CreaFileFlussi(flusso, voci);
    });
}

void TfrmFlussi::tlbAnnullaClick()
{
    EseguiFiscale([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        const int sorgente = idFlusso();
        db::TDataSet* dati = DatiFlusso();
        // A flow with no stored lines has nothing to cancel, so the question is not even asked.
        if (sorgente == 0 || dati == nullptr || !dati->Active() || dati->Eof() ||
            DividiRighe(GetFieldAsString(dati, "Righe").ToStdString()).empty())
            return;
        if (!ChiediSiFiscale("Vuoi creare un flusso fiscale per annullare questa certificazione?"))
            return;
        // Taken from the source before the master moves; "CU marzo" becomes "* Annullamento: CU
        // marzo" on the copy.
        const clsString descrizione = GetFieldAsString(flusso, "Descrizione");
        if (!DuplicaFlusso(sorgente))
            return;
        EditRecord(flusso);
        SetFieldAsClsString(flusso, "Descrizione", clsString("* Annullamento: ") + descrizione);
        SetFieldAsInt(flusso, "idFlussoRiferimento", sorgente);
        SetFieldAsInt(flusso, "Modo", 3);
        // The duplication also copied the file name and the list of paths, which belong to the
        // source. With Contenuti empty, cmdInviaFlussoClick finds no files and stops, so the
        // cancellation cannot send the old ones.
        ClearField(flusso, "NomeFile");
        ClearField(flusso, "Contenuti");
        flusso->Post();
        // No files are created here: the copied rows are shown first, so that the user can go
        // through the records and assign the numbers.
        RefreshDataSet(dati);
        pag->SetActivePage(tbsRighe);
        pagFiscaliChange();
        condavero::MostraMessaggio(clsString("Devi scorrere le schede di dettaglio e assegnare il protocollo e i "
                                             "progressivi telematici.\n\nNella scheda \"Istruzioni\" viene spiegato "
                                             "passo per passo."),
                                   false, false);
    });
}

/*
 * Sends the files of the current fiscal flow by way of a dossier. The click handler takes the
 * paths from the flow's Contenuti and, when no dossier is linked yet, checks the type and the
 * stored rows before the helper builds one. The new id is written back into idFascicolo, so a
 * later click reuses the same dossier and goes straight to the sending window. The helper appends
 * through the tables of the shared data module, opening them if they are closed.
 */
#include "screen/flows/FormFiscali.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/FiscaliRighe.h"
#include "engine/platform/db/ADO.h"

#include <filesystem>

using vornbase::clsString;

namespace {

// The new kind "U" dossier with a content row per file still on disk; its id, 0 when none was made.
int CreaFascicoloDizadUZI(const std::vector<std::string>& files)
{
    db::TADOTable* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    db::TADOTable* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");
    if (!fascicoli->Active())
        fascicoli->Open();
    // The default kind sits on the shared data module, so it is set just for this one record and
    // emptied again on both the normal and the exception path. Left at "U", it would outlast this
    // call.
    damCondavero->TipoFascicoloPredefinito = clsString("U");
    try {
        fascicoli->Append();
        ClearField(fascicoli, "idCondominio");
        SetFieldAsClsString(fascicoli, "SendSubject",
                            clsString("Invio flusso fiscale del ") + MomentoFlussi().FormatDateDMY(false));
        SetFieldAsString(fascicoli, "SendText",
                         "*** Condavero " + condavero::VersioneFile(true) + " - " + Gestione.SiteAddress.ToStdString() +
                             " ***");
        fascicoli->Post();
    } catch (...) {
        damCondavero->TipoFascicoloPredefinito = clsString();
        // A failed Post can leave the table in insert state; the pending record is dropped before
        // the exception goes on to the caller.
        if (fascicoli->State() != db::TDataSetState::dsBrowse)
            fascicoli->Cancel();
        throw;
    }
    damCondavero->TipoFascicoloPredefinito = clsString();
    const int idFascicolo = GetFieldAsInt(fascicoli, "idFascicolo");
    if (idFascicolo == 0)
        return 0;
    if (!contenuti->Active())
        contenuti->Open();
    for (const std::string& file : files) {
        std::error_code errore;
        // The error_code overload reports a bad path without throwing, so such a file is skipped
        // like a missing one. With three paths and one file deleted since, the dossier gets two
        // content rows.
        if (!std::filesystem::is_regular_file(file, errore))
            continue;
        contenuti->Append();
        SetFieldAsInt(contenuti, "idFascicolo", idFascicolo);
        SetFieldAsString(contenuti, "Documento", file);
        SetFieldAsString(contenuti, "Formato", "F");
        contenuti->Post();
    }
    return idFascicolo;
}

}  // namespace

void TfrmFlussi::cmdInviaFlussoClick()
{
    EseguiFiscale([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        const int id = idFlusso();
        if (id == 0)
            return;
        std::vector<std::string> files;
        // One path per line; empty lines are dropped so that a trailing line break does not count
        // as a file.
        for (const std::string& riga : DividiRighe(GetFieldAsString(flusso, "Contenuti").ToStdString()))
            if (!riga.empty())
                files.push_back(riga);
        if (files.empty())
            return;
        int idFascicolo = GetFieldAsInt(flusso, "idFascicolo");
        // The type and error checks belong to the creation of the dossier and are not repeated for
        // a linked one. cmdCreaFlussoClick clears the link before rebuilding the files, which
        // brings them back into play.
        if (idFascicolo == 0) {
            if (GetFieldAsInt(flusso, "Tipo") == 4) {
                condavero::MostraMessaggio(
                    clsString("Questo tipo di flusso \xE8 in formato interbancario CBI e non puoi inviarlo a "
                              "DizadUZI.\n\nLo potrai fare in un aggiornamento di Condavero che sar\xE0 presto "
                              "disponibile."),
                    true, false);
                return;
            }
            int errori = 0;
            int anomalie = 0;
            clsSmartDataSet righe("select Righe from DatiFlusso where idFlusso=" + sqlEngine->SqlInt(id), false);
            // Counts are summed over all the rows of the flow, and a single anomaly is enough to
            // refuse. Rows giving 2 errors with 0 anomalies and 0 errors with 1 anomaly make 3, so
            // no dossier is created.
            for (; righe.GetDataSet() != nullptr && !righe.Eof(); righe.Next()) {
                int e = 0;
                int a = 0;
                ContaErroriAnomalie(righe.GetString("Righe").ToStdString(), e, a);
                errori += e;
                anomalie += a;
            }
            if (errori + anomalie > 0) {
                condavero::MostraMessaggio(clsString(("Non puoi inviare il flusso a DizadUZI perch\xE9 ci sono " +
                                                      std::to_string(errori) + " errori e " +
                                                      std::to_string(anomalie) + " anomalie")
                                                         .c_str()),
                                           true, false);
                return;
            }
            idFascicolo = CreaFascicoloDizadUZI(files);
            if (idFascicolo == 0)
                return;
            // The link is stored before the window opens, so the dossier stays tied to the flow
            // even if the sending is not completed.
            EditRecord(flusso);
            SetFieldAsInt(flusso, "idFascicolo", idFascicolo);
            flusso->Post();
        }
        ApriForm(clsString("frmFascicoli"));
        const std::string tipo =
            SelectString("select Tipo from Fascicoli where idFascicolo=" + sqlEngine->SqlInt(idFascicolo));
        ApriInvioFascicolo(tipo.empty() ? 'U' : tipo[0], idFascicolo, 0);
    });
}

/*
 * Carries out the maintenance commands on the global `sqlEngine`: backing up and sending the
 * archives, converting module configurations, rebuilding indexes, scripting them and updating the
 * program. The commands that back up, rebuild or update close the other windows before they touch
 * the archives, and they judge the outcome by what the engine returns. The module conversion and
 * the index script work table by table and catch exceptions themselves, tracing them and returning
 * false or the text gathered so far. `bChiusuraInCorso` is the state shared with the rest of the
 * program while an update is under way.
 */
#include "engine/routines/Manutenzione.h"

#include "engine/state/Principale.h"
#include "engine/state/Shell.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TextFold.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using vornbase::clsString;

bool bChiusuraInCorso = false;

namespace {

// Adapts the engine's progress callback to the percentage display. The first parameter is the
// caller's context, which the calls here pass as nullptr.
void AvanzamentoBackup(void*, int fatti, int totale)
{
    condavero::MostraPercentuale(fatti, totale);
}

condavero::clsVCLApplication* Applicazione()
{
    return condavero::clsVCLApplication::Application();
}

// Does nothing when there is no application object, so callers need no check of their own.
void Parla(const char* testo)
{
    if (Applicazione() != nullptr)
        Applicazione()->Speak(clsString(testo), false);
}

// The configuration as one-line XML; unchanged when it is not in the brace form.
clsString ConfigurazioneXml(clsString configurazione)
{
    // The parameter is a copy, so trimming it leaves the caller's string alone. The early returns
    // below therefore give back the trimmed text, which is why the caller compares against a
    // trimmed original.
    configurazione.Trim();
    if (configurazione.IsEmpty() || configurazione.Text()[0] != '{')
        return configurazione;
    clsString xml = configurazione;
    xml.ModuleTextToXml(0);
    vornbase::clsXML albero;
    // A negative result means that the converted text is not valid XML. The stored form is then
    // kept, so one unreadable module does not stop the conversion of the others.
    if (albero.Parse(xml) < 0)
        return configurazione;
    return albero.ToText(clsString(), true);
}

}  // namespace

void InviaArchivi()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    // The tests run left to right, so the consent question is put only when both the application
    // and the engine exist. Without consent nothing is backed up.
    condavero::clsVCLApplication* applicazione = Applicazione();
    if (applicazione == nullptr || sqlEngine == nullptr || !applicazione->AskPrivacyConsent(false))
        return;
    Parla("Backup e invio archivi in corso...");
    if (!applicazione->SiteAddress.IsEmpty()) {
        // The backup tells its failure and the sending's outcome itself.
        static_cast<void>(
            sqlEngine->BackupArchives(true, false, clsString(), AvanzamentoBackup, nullptr));
        return;
    }
    // Nowhere to send to: the copy is made and kept.
    const clsString copia =
        sqlEngine->BackupArchives(false, true, clsString(), AvanzamentoBackup, nullptr);
    if (!copia.IsEmpty())
        condavero::MostraMessaggio(
            clsString("Indirizzo dell'assistenza non impostato: la copia \xE8 in ") + copia.ExtractFolder(), true,
            false);
}

bool ConvertiModuli()
{
    // Filling only the null copies makes the command repeatable: a second run finds
    // ConfigurazioneOld already set and does not replace the first configuration with a converted
    // one. -1 is the failure result, while zero updated rows is a normal outcome.
    if (DbExecute("update Moduli set ConfigurazioneOld=Configurazione where ConfigurazioneOld is null") == -1)
        return false;
    try {
        clsTransaction scope(*sqlEngine);
        // Declared after the transaction, the table is destroyed before it on every way out of the
        // block.
        std::unique_ptr<db::TDataSet> moduli(DbTable("Moduli", true));
        if (moduli == nullptr)
            return false;
        for (moduli->First(); !moduli->Eof(); moduli->Next()) {
            db::TField* nome = moduli->FieldByName("Nome");
            condavero::MostraAvanzamento(nome->IsNull() ? clsString()
                                                        : clsString::FromStdString(nome->AsString()).FromUtf8());
            db::TField* campo = moduli->FieldByName("Configurazione");
            if (campo->IsNull())
                continue;
            const clsString prima = clsString::FromStdString(campo->AsString()).FromUtf8();
            const clsString dopo = ConfigurazioneXml(prima);
            // Skips modules whose text would not change, including those that differ only by
            // surrounding blanks, so they are neither edited nor posted.
            if (dopo.ToStdString() == clsString(prima).Trim().ToStdString())
                continue;
            moduli->Edit();
            campo->SetAsString(dopo.ToUtf8().ToStdString());
            moduli->Post();
        }
        return scope.Commit();
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("ConvertiModuli");
        return false;
    }
}

bool RicreaIndici()
{
    ChiudiAltreFinestre(nullptr);
    condavero::clsMouseWait attesa;
    // No and Cancel both count as a refusal, since only IDYES goes on. The engine is tested after
    // the answer, so the question appears even when there is no engine.
    if (condavero::MostraMessageBox("Vuoi creare ex-novo gli indici?\n\nChiudi tutte le altre postazioni prima di "
                                    "procedere, se ne hai pi\xF9 di una!",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES ||
        sqlEngine == nullptr)
        return false;
    // Success is a result of 1 or more. Anything lower shows the engine's last error to the user.
    if (sqlEngine->RebuildIndexes() >= 1)
        return true;
    condavero::MostraMessaggio(
        clsString::FromStdString("Non ho ricreato gli indici: " + sqlEngine->LastError()).FromUtf8(), true, false);
    return false;
}

bool AggiornaProgramma()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    condavero::clsVCLApplication* applicazione = Applicazione();
    if (condavero::MostraMessageBox("Vuoi aggiornare Condavero?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) != vcl::IDYES ||
        applicazione == nullptr || sqlEngine == nullptr)
        return false;
    // Raised before the backup starts and lowered again only when the backup or the update fails.
    // After a successful start it stays true, because the program is about to close.
    bChiusuraInCorso = true;
    condavero::MostraMessaggio(clsString("Verranno eseguite queste operazioni:\r\r1. una copia di sicurezza degli "
                                         "archivi\r2. Condavero si chiuder\xE0 da solo\r3. verr\xE0 scaricato il setup "
                                         "aggiornato\r"),
                               false, false);
    Parla("Backup archivi in corso...");
    // No update without a copy of the archives to go back to.
    const bool fatto =
        !sqlEngine->BackupArchives(false, true, clsString(), AvanzamentoBackup, nullptr)
             .IsEmpty() &&
        applicazione->UpdateProgram(sqlEngine->PrivateFolder());
    if (!fatto)
        bChiusuraInCorso = false;
    return fatto;
}

std::string TestoIndici(bool elimina, bool crea, const std::vector<std::string>& tabelle)
{
    condavero::clsMouseWait attesa;
    std::string testo;
    // Puts the separator before each line except the first, so the text does not end with a CR LF.
    const auto riga = [&testo](const std::string& linea) {
        testo += testo.empty() ? "" : "\r\n";
        testo += linea;
    };
    // Requested names are compared in folded form, as are the names from the database. An empty
    // set lets every table through.
    std::set<std::string> richieste;
    for (const std::string& t : tabelle)
        richieste.insert(db::FoldText(t));
    try {
        std::vector<std::string> nomi;
        sqlEngine->GetTableNames(nomi, false);
        for (const std::string& tabella : nomi) {
            if (!richieste.empty() && richieste.count(db::FoldText(tabella)) == 0)
                continue;
            std::vector<SchemaIndex> indici = SchemaIndexes(*sqlEngine, tabella);
            // The order by name makes the script repeatable and decides which index survives among
            // several over the same columns: the first by name.
            std::sort(indici.begin(), indici.end(),
                      [](const SchemaIndex& a, const SchemaIndex& b) { return a.Name < b.Name; });
            // One index over a column list is written: unique when any of them is.
            std::map<std::string, bool> unico;
            for (const SchemaIndex& indice : indici) {
                std::string colonne;
                for (const std::string& c : indice.Columns)
                    colonne += (colonne.empty() ? "" : ",") + c;
                // The key is the column list in its own order, so "a,b" and "b,a" count as
                // different indexes. This pass has to finish before anything is written, because
                // the unique index of a group may come after the one that is re-created. With A on
                // Numero not unique and B on Numero unique, the script drops both and creates A as
                // unique.
                unico[db::FoldText(colonne)] = unico[db::FoldText(colonne)] || indice.Unique;
            }
            std::set<std::string> scritte;
            for (const SchemaIndex& indice : indici) {
                if (elimina)
                    riga("drop index " + SchemaPhysicalName(tabella, indice.Name) + ";");
                std::string colonne;
                for (const std::string& c : indice.Columns)
                    colonne += (colonne.empty() ? "" : ",") + c;
                // The insertion comes last in the test, so it records a column list only when a
                // create line will follow. The drop line above has already been written for the
                // skipped duplicates.
                if (!crea || colonne.empty() || !scritte.insert(db::FoldText(colonne)).second)
                    continue;
                // An index named like its column list gets a prefix when it is re-created:
                // "Numero" on Numero becomes "idxNumero". The drop line keeps the old name, since
                // that is the one the database knows.
                const std::string nome =
                    db::FoldText(indice.Name) == db::FoldText(colonne) ? "idx" + indice.Name : indice.Name;
                riga(std::string("create ") + (unico[db::FoldText(colonne)] ? "unique " : "") + "index " +
                     SchemaPhysicalName(tabella, nome) + " on " + tabella + " (" + colonne + ");");
            }
        }
    } catch (const std::exception&) {
        // What was read so far.
        vornbase::TracciaEccezione("TestoIndici");
    }
    return testo;
}

QPixmap* LogoProgramma()
{
    return ImmagineLogo64();
}

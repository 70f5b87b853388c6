/*
 * Copies chosen chapters from one allocation table to another, adding a text to their names. The
 * user picks source and destination, confirms, types the text and selects the chapters; stopping
 * at a picker or refusing the confirmation returns false before anything is written. The copy
 * itself is one insert-select whose column and value lists are built side by side from the pairs
 * below. The open chapters dataset is refreshed afterwards so that it shows the new rows.
 */
#include "engine/routines/RegoleCapitoli.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsCStrings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The columns a copy takes but the table and the name, each with the SQL of its value from the source row: ids 0
// become null, missing numbers 0, missing flags false.
std::vector<std::pair<std::string, std::string>> Colonne()
{
    std::vector<std::pair<std::string, std::string>> colonne;
    // Taken unchanged, nulls included; the column name serves as its own value.
    for (const char* c : {"idEsercizio", "Ordine", "Tipo", "Competenza", "Riferimento", "ParametriScript",
                          "DescrizioneEstesa"})
        colonne.emplace_back(c, c);
    // Optional links: 7 stays 7, while 0 becomes null so that the copy does not point to a row
    // with id 0.
    for (const char* c : {"idGruppo", "idFornitore", "Icona", "idVoce", "idConto", "idCausale", "idVoceCE",
                          "idVoceLink", "idLavoro"})
        colonne.emplace_back(c, std::string("nullif(") + c + ",0)");
    // The reverse of the links: here null becomes 0 and any number is kept.
    for (const char* c : {"ValPro", "ValAff", "ValUsu", "Segno", "Incremento", "SegnoVoce"})
        colonne.emplace_back(c, std::string("coalesce(") + c + ",0)");
    // The false value comes from the engine, as its SQL spelling differs between databases.
    for (const char* c : {"bDettaglio", "bAutoPagato", "bStampaDaPagare", "bNoPersona", "bImpostaNoRiparto",
                          "bStampaNeiBilanci"})
        colonne.emplace_back(c, std::string("coalesce(") + c + "," + sqlEngine->SqlFalse() + ")");
    return colonne;
}

}  // namespace

// True means that the insert ran. A table without chapters also ends in false, without a message.
bool DuplicaCapitoli()
{
    const condavero::clsMouseWait attesa;
    const int da = ScegliTabella(nullptr, nullptr, clsString(" dalla quale prendere i Capitoli"));
    if (da <= 0)
        return false;
    const int a = ScegliTabella(nullptr, nullptr, clsString(" di destinazione nella quale duplicarli"));
    // Copying a table onto itself is refused, just like a stopped picker.
    if (a <= 0 || a == da)
        return false;
    if (condavero::MostraMessageBox("Confermi la duplicazione dei Capitoli?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return false;
    const QString suffisso =
        vcl::InputBox(QStringLiteral("Condavero"),
                      QStringLiteral("Stringa da aggiungere al nome dei Capitoli, per distinguerli da quelli originali?"),
                      QStringLiteral("[nuovo]"));
    // Blank text is refused because the copies could not be told from the originals. The check
    // trims, but the text is stored as typed.
    if (suffisso.trimmed().isEmpty())
        return false;
    // The ids of the source table's chapters, passed to the picker to limit what it offers.
    vornbase::clsCInts della;
    {
        std::unique_ptr<db::TDataSet> elenco(
            DbQuery("select idCapitolo from Capitoli where idTabella=" + std::to_string(da), false));
        for (; elenco != nullptr && !elenco->Eof(); elenco->Next())
            della.AddCopies(GetFieldAsInt(elenco.get(), "idCapitolo"), 1);
    }
    if (della.Count() == 0)
        return false;
    vornbase::clsCInts scelti;
    const int scelto =
        ScegliCapitolo(nullptr, &scelti, clsString("scegli i Capitoli da copiare"), false, 0, clsString(), &della, 0);
    // The check for an empty choice also protects the insert below: "in()" with no ids is not
    // valid SQL.
    if (scelto < 0 || scelti.Count() == 0)
        return false;

    const std::string testo = DbString(condavero::FromQtString(suffisso));
    // These three columns and the three values below must stay in the same order, as the insert
    // pairs them by position. idCapitolo is left out, so the source key is not reused.
    std::string colonne = "idTabella,Nome,bModificato";
    // With the text "[nuovo]" a chapter "Pulizia" becomes "Pulizia [nuovo]", and one with an empty
    // or null name becomes just "[nuovo]". Without the case a null name would make the joined name
    // null.
    std::string valori = std::to_string(a) + ",case when coalesce(Nome,'')='' then " + testo + " else Nome||' '||" +
                         testo + " end," + sqlEngine->SqlTrue();
    // Adds to both lists in the same pass, which keeps each value under its column.
    for (const auto& [colonna, valore] : Colonne()) {
        colonne += "," + colonna;
        valori += "," + valore;
    }
    // One statement for the whole choice, so a refusal by the database leaves no partial set of
    // copies; a negative result is the failure.
    if (DbExecute("insert into Capitoli(" + colonne + ") select " + valori + " from Capitoli where idCapitolo in(" +
                  scelti.GetText(clsString(",")).ToStdString() + ")") < 0) {
        condavero::MostraMessaggio(
            clsString(("Non ho copiato i Capitoli: " + sqlEngine->LastError()).c_str()), true, false);
        return false;
    }
    if (damEsercizio != nullptr)
        RefreshDataSet(damEsercizio->tblCapitoli);
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    return true;
}

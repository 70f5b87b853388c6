/*
 * Bundles the documents of a dossier into one zip per recipient and starts new dossiers. The
 * bundling runs one query sorted by recipient, cuts its rows into groups, sets apart the group
 * without a recipient as common documents, and fills the caller's ZipWriter once for each
 * remaining group. A text list of recipients and file names is written beside the zips when at
 * least one file was added. Making a new dossier goes through the shared table component of
 * damCondavero and hands the new id to the dispatch form.
 */
#include "screen/dossiers/UtilFascicoli.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/state/DataModuli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/clsCStrings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// Documents of one recipient. The key is idPersona and idFornitore joined by "_": "12_0" is person
// 12, "0_7" supplier 7, and "0_0" holds the rows without a recipient.
struct Gruppo {
    std::string chiave;
    vornbase::clsCStrings documenti;
};

// Doubles each backslash, because the list file writes its texts between quotes: `a\b` becomes
// `a\\b`. Quotes inside the text pass unchanged.
std::string Raddoppia(const std::string& testo)
{
    std::string risultato;
    for (char c : testo) {
        risultato += c;
        if (c == '\\')
            risultato += c;
    }
    return risultato;
}

std::string NomeFile(const std::string& percorso)
{
    const std::size_t barra = percorso.find_last_of("/\\");
    return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

}  // namespace

int AccorpaDocumentiFascicolo(zipfile::ZipWriter& zip, int idFascicolo)
{
    const std::string id = std::to_string(idFascicolo);
    const clsString cartella = sqlEngine->DossiersFolder() + "/ZIP_" + id.c_str();
    std::error_code errore;
    // With an error code the call does not throw; if the folder cannot be made, the run goes on to
    // the zips.
    std::filesystem::create_directories(cartella.ToUtf8().Text(), errore);
    condavero::MostraAvanzamento(clsString("Selezione documenti..."));
    // The first half names the persons, the second the suppliers. The second starts from the
    // contents, so a document with no recipient still gives a row, with both ids null. The sort on
    // the two ids is needed by the grouping below, which compares a row with the last group only.
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select DestinatariFascicolo.idPersona,DestinatariFascicolo.idFornitore, ContenutiFascicolo.Documento, "
        "Persone.Nominativo as DestinatarioFascicolo,Persone.email from Fascicoli left join DestinatariFascicolo on "
        "Fascicoli.idFascicolo=DestinatariFascicolo.idFascicolo left join ContenutiFascicolo on "
        "DestinatariFascicolo.idContenutoFascicolo=ContenutiFascicolo.idContenutoFascicolo left join Persone on "
        "DestinatariFascicolo.idPersona=Persone.idPersona where Fascicoli.idFascicolo=" +
            id +
            " union select DestinatariFascicolo.idPersona,DestinatariFascicolo.idFornitore, "
            "ContenutiFascicolo.Documento, Fornitori.Ditta as DestinatarioFascicolo,Fornitori.email from Fascicoli "
            "left join ContenutiFascicolo on Fascicoli.idFascicolo=ContenutiFascicolo.idFascicolo left join "
            "DestinatariFascicolo on ContenutiFascicolo.idContenutoFascicolo=DestinatariFascicolo.idContenutoFascicolo "
            "left join Fornitori on DestinatariFascicolo.idFornitore=Fornitori.idFornitore where "
            "Fascicoli.idFascicolo=" +
            id + " order by idPersona,idFornitore",
        false));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    std::vector<Gruppo> gruppi;
    std::vector<std::pair<std::string, std::string>> elenco;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        const std::string chiave = std::to_string(GetFieldAsInt(righe.get(), "idPersona")) + "_" +
                                   std::to_string(GetFieldAsInt(righe.get(), "idFornitore"));
        if (gruppi.empty() || gruppi.back().chiave != chiave)
            gruppi.push_back(Gruppo{chiave, {}});
        const clsString documento = GetFieldAsString(righe.get(), "Documento");
        if (!documento.IsEmpty())
            gruppi.back().documenti.Add(new clsString(documento));
        const std::string destinatario = GetFieldAsString(righe.get(), "DestinatarioFascicolo").ToStdString();
        if (!destinatario.empty())
            elenco.emplace_back(destinatario + " <" + GetFieldAsString(righe.get(), "email").ToStdString() + ">",
                                NomeFile(documento.ToStdString()));
    }
    // Closes the data set before the slower work on the zips; all that is needed is already copied
    // into gruppi and elenco.
    righe.reset();
    vornbase::clsCStrings comuni;
    for (const Gruppo& gruppo : gruppi)
        if (gruppo.chiave == "0_0")
            comuni = gruppo.documenti;
    int totale = 0;
    int zips = 0;
    const int quanti = static_cast<int>(std::count_if(gruppi.begin(), gruppi.end(),
                                                      [](const Gruppo& g) { return g.chiave != "0_0"; }));
    for (const Gruppo& gruppo : gruppi) {
        if (gruppo.chiave == "0_0")
            continue;
        ++zips;
        condavero::MostraAvanzamento(clsString("Accorpamento documenti ") + zips + "/" + quanti);
        const std::string nome =
            (cartella + "/CNDV_" + id.c_str() + "_" + gruppo.chiave.c_str() + ".zip").ToUtf8().ToStdString();
        // The same writer serves all the recipients, so whatever it still holds is dropped before
        // the next archive is created.
        zip.Discard();
        if (!zip.Create(nome))
            continue;
        // Common documents count again for each recipient: with 2 common ones, 3 for one recipient
        // and 1 for another, the total is 5 + 3 = 8. A negative result counts as 0 and cannot
        // lower the total.
        totale += std::max(0, AggiungiFileZip(zip, comuni)) + std::max(0, AggiungiFileZip(zip, gruppo.documenti));
        if (!zip.Close())
            zip.Discard();
    }
    if (totale > 0) {
        // Stable, so the documents of one recipient stay in the order of the query.
        std::stable_sort(elenco.begin(), elenco.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const clsString lista = cartella + "/CNDV_" + id.c_str() + "_Lista.txt";
        if (vornbase::CreaFilePrivato(lista.ToUtf8().Text())) {
            std::ofstream file(lista.ToUtf8().Text(), std::ios::binary | std::ios::trunc);
            for (const auto& [chiave, valore] : elenco)
                file << '"' << Raddoppia(chiave) << "\"=\"" << Raddoppia(valore) << "\"\r\n";
        }
        condavero::MostraMessaggio(clsString("Ho accorpato ") + totale + " documenti in " + zips +
                                       " file compressi di tipo \"zip\".",
                                   false, false);
        condavero::ApriConShellStr(cartella, clsString());
        condavero::ApriConShellStr(lista, clsString());
    } else {
        condavero::MostraMessaggio(clsString("Nessun documento da accorpare!"), true, false);
    }
    condavero::MostraEsito(true);
    return totale;
}

int NuovoFascicolo()
{
    auto* fascicoli = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFascicoli") : nullptr;
    if (fascicoli == nullptr)
        return 0;
    RefreshDataSet(fascicoli);
    // The preset holds just for this Append and Post. Both the normal and the failing path clear
    // it, otherwise the next dossier made elsewhere would find it still set.
    damCondavero->TipoFascicoloPredefinito = clsString("A");
    try {
        fascicoli->Append();
        ClearField(fascicoli, "idCondominio");
        fascicoli->Post();
    } catch (...) {
        damCondavero->TipoFascicoloPredefinito = clsString();
        throw;
    }
    damCondavero->TipoFascicoloPredefinito = clsString();
    // The id is read after Post, from the record just stored.
    return InviaFascicolo(GetFieldAsInt(fascicoli, "idFascicolo"));
}

/*
 * Sends the flow files of a dossier to a web service, one session per file. InviaFlussoCAF first
 * obtains the account, then walks through the contents, lets TipoFlussoCAF tell from the extension
 * which of them are flows, and posts each one as Base64 text inside a request tree. The session id
 * in the reply is logged and stored for the dossier. Replies and errors gather in messaggi for the
 * caller.
 */
#include "screen/dossiers/FlussoCAF.h"

#include "engine/common/Messaggio.h"
#include "engine/routines/UtilitaFascicoli.h"
#include "engine/common/Progress.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/ChiamataServizio.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using vornbase::clsString;
using vornbase::clsXML;

namespace {

// The file's bytes; empty when it cannot be read.
std::string LeggiFlussoCAF(const clsString& percorso)
{
    std::error_code errore;
    // A missing path, a folder and a file of zero bytes all end as an empty string, which the
    // caller reports as one and the same error.
    if (percorso.IsEmpty() || !std::filesystem::is_regular_file(percorso.SystemPath(), errore))
        return std::string();
    std::ifstream in(percorso.SystemPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

clsString TipoFlussoCAF(const clsString& documento)
{
    // Only the extension: a folder ("Documenti" holds "cu") or a flow number ("M770...") says nothing.
    const std::string nome = std::filesystem::path(documento.SystemPath()).filename().string();
    const std::size_t punto = nome.rfind('.');
    if (punto == std::string::npos)
        return clsString();
    std::string marca = nome.substr(punto + 1);
    for (char& c : marca)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The marks are searched anywhere in the upper-cased extension and the first hit in table
    // order decides, so "x.770cu" gives "770" and not "CU".
    const std::pair<const char*, const char*> tipi[] = {{"770", "770"}, {"CU", "CU"}, {"XXX", "CIR"}, {"LAV", "SAC"}};
    for (const auto& [segno, tipo] : tipi)
        if (marca.find(segno) != std::string::npos)
            return clsString(tipo);
    // Unlike the marks above, this one has to open the extension: "x.mcf_01" gives "F24",
    // "x.amcf_01" gives nothing.
    return marca.rfind("MCF_", 0) == 0 ? clsString("F24") : clsString();
}

bool InviaFlussoCAF(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi)
{
    if (fascicolo == nullptr || fascicolo->IsEmpty())
        return false;
    const int idFascicolo = GetFieldAsInt(fascicolo, "idFascicolo");
    if (idFascicolo == 0)
        return false;
    // The account is part of the request address, so without it no content is read or sent.
    const clsString account = LeggiAccountAddebito(form, fascicolo, messaggi);
    if (account.IsEmpty())
        return false;
    const clsString descrizione = GetFieldAsString(fascicolo, "Descrizione");
    int inviati = 0;
    bool tutti = true;
    try {
        clsSmartDataSet contenuti("select * from ContenutiFascicolo where idFascicolo=" + std::to_string(idFascicolo) +
                                      " order by (Ordine is not null),Ordine,idContenutoFascicolo",
                                  false);
        for (; !contenuti.Eof(); contenuti.Next()) {
            clsString documento = contenuti.GetString("Documento");
            documento.Trim();
            condavero::MostraAvanzamento(
                clsString("Invio di: ") +
                clsString::FromStdString(std::filesystem::path(documento.SystemPath()).filename().string()));
            const clsString tipo = TipoFlussoCAF(documento);
            // A content that is not a flow is skipped without counting as a failure; a dossier
            // holding no flow at all still ends in false, because inviati stays 0.
            if (tipo.IsEmpty())
                continue;
            const std::string byte = LeggiFlussoCAF(documento);
            // An unreadable flow ends the loop, and the contents after it are not sent. A failed
            // request further down only clears tutti and lets the loop go on.
            if (byte.empty()) {
                AggiungiMessaggio(messaggi, clsString("Errore: il flusso ") + documento + " non esiste!");
                tutti = false;
                break;
            }
            clsString file;
            // The length is passed along with the bytes, so a zero byte in the file does not cut
            // the content short before the encoding.
            file.AssignBytes(byte.data(), static_cast<int>(byte.size()));
            file.EncodeBase64();
            clsXML corpo = CorpoRichiesta();
            clsXML* attributi = Attributi(corpo);
            ValoreTesto(attributi, "label", descrizione);
            ValoreTesto(attributi, "countryCode", clsString("it"));
            ValoreTesto(attributi, "type", tipo);
            ValoreTesto(attributi->AddElement("track"), "fileData", clsString("data:application/txt;base64,") + file);
            // chiamata holds only a pointer to corpo, which has to live until the call is over.
            const ChiamataRest chiamata{clsString("users/") + account + "/tax-withholding-transmission-sessions",
                                        clsString("post"), clsString("CREATED"), clsString(), &corpo};
            clsString risposta;
            bool registrato = false;
            clsXML albero;
            // The reply is parsed only after the call itself succeeded; in both cases its text is
            // added to messaggi below.
            if (EseguiChiamataRest(form, chiamata, risposta) && LeggiRispostaServizio(risposta, albero)) {
                const clsString sessione = ValoreDati(albero, "id");
                // A reply without an id adds no error line of its own, but registrato stays false
                // and so the whole run ends in false.
                if (!sessione.IsEmpty()) {
                    // The log entry comes before the storing, so the session id is on record even
                    // if SalvaCodiceInvio fails.
                    RegistraLogFascicolo(idFascicolo, clsString("sessione ") + tipo + " " + documento, sessione);
                    registrato = SalvaCodiceInvio(form, idFascicolo, sessione);
                }
            } else {
                AggiungiMessaggio(messaggi, clsString("Errore:"));
            }
            AggiungiMessaggio(messaggi, risposta);
            if (registrato)
                ++inviati;
            else
                tutti = false;
        }
    } catch (const std::exception& errore) {
        // An exception ends the whole run, while the sessions already opened and logged remain.
        AggiungiMessaggio(messaggi, clsString("Errore interno: ") + condavero::TestoEccezione(errore));
        tutti = false;
    }
    // With three flows of which two were registered, inviati is 2 but tutti is false, so the
    // result is false.
    return inviati > 0 && tutti;
}

/*
 * Fetches the receipts of MAV payment orders from the service and stores the new ones in EsitiMAV.
 * The list is asked first, then each unknown receipt is downloaded by its uuid, repacked as
 * compressed Base64 text and appended as a row still to be processed. Trouble with one receipt is
 * collected as a message and the loop goes on with the next; an unreadable list ends the work
 * without storing anything. The uuid is the key that keeps repeated runs from storing a receipt
 * again.
 */
#include "screen/dossiers/RicevuteMAV.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/ChiamataServizio.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCompress.h"
#include "engine/VornBase/clsXML.h"

#include <set>
#include <string>

using vornbase::clsString;
using vornbase::clsXML;

namespace {

// Base64 as the service writes it: the alphabet, "=" only at the end, whole groups of four.
bool Base64Valido(const std::string& testo)
{
    // "QQ==" and "QUI=" pass; "Q===" fails because at most two "=" may close the text, and a line
    // break inside fails because it is outside the alphabet. Empty text is refused too.
    if (testo.empty() || testo.size() % 4 != 0)
        return false;
    const std::size_t uguale = testo.find('=');
    if (uguale != std::string::npos &&
        (uguale + 2 < testo.size() || testo.find_first_not_of('=', uguale) != std::string::npos))
        return false;
    for (std::size_t i = 0; i < (uguale == std::string::npos ? testo.size() : uguale); ++i) {
        const char c = testo[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }
    return true;
}

// Reads a value one level down, such as "uuid" under "attributes". A null node or a missing child
// gives an empty string, so callers need only one test.
clsString ValoreRicevuta(clsXML* nodo, const char* figlio, const char* nome)
{
    const clsXML* sotto = nodo != nullptr ? nodo->FindChild(figlio) : nullptr;
    clsString valore = sotto != nullptr ? sotto->GetChildValue(nome) : clsString();
    valore.Trim();
    return valore;
}

}  // namespace

// Without "tutti" the service is asked only for receipts not yet downloaded. A failed call gives
// an empty string, which the caller treats as an unreadable list.
clsString ElencoRicevuteMAV(TfrmPasswordFascicolo& form, bool tutti)
{
    ChiamataRest chiamata{clsString(tutti ? "mav-payment-order-receipts/mine"
                                          : "mav-payment-order-receipts/mine?downloaded=NO"),
                          clsString("get"), clsString("OK"), clsString()};
    clsString risposta;
    return EseguiChiamataRest(form, chiamata, risposta) ? risposta : clsString();
}

clsString ScaricaRicevutaMAV(TfrmPasswordFascicolo& form, const clsString& uuid)
{
    ChiamataRest chiamata{clsString("mav-payment-order-receipts/downloads/") + uuid, clsString("get"), clsString(),
                          clsString()};
    chiamata.binario = true;
    clsString risposta;
    return EseguiChiamataRest(form, chiamata, risposta) ? risposta : clsString();
}

// Unwraps the answer's "/data" text and packs it again: Base64 is checked and decoded, the bytes
// are compressed, and the result is encoded once more to fit a text field. An empty result means
// that some step failed, and the caller then stores no row.
clsString BloccoRicevutaMAV(const clsString& risposta)
{
    clsXML albero;
    if (!LeggiRispostaServizio(risposta, albero))
        return clsString();
    clsString dati = albero.GetPathValue(clsString("/data"));
    dati.Trim();
    if (!Base64Valido(dati.ToStdString()))
        return clsString();
    dati.DecodeBase64();
    if (dati.IsEmpty())
        return clsString();
    vornbase::clsCompressLZ lz(9);
    vornbase::clsBufferPointer ingresso;
    // The input only points into the buffer of "dati", so that string must stay alive and
    // unchanged until Compress has returned.
    ingresso.Data = reinterpret_cast<const std::uint8_t*>(dati.Buffer());
    ingresso.Size = static_cast<std::uint32_t>(dati.Length());
    if (!lz.Compress(ingresso, 2))
        return clsString();
    clsString blocco;
    // The size is passed explicitly because compressed bytes may contain zeros, which would end a
    // plain C string early.
    blocco.AssignBytes(reinterpret_cast<const char*>(lz.Output.Bytes()), lz.OutputSize);
    blocco.EncodeBase64();
    return blocco;
}

void ScaricaEsitiMAV(TfrmPasswordFascicolo& form)
{
    condavero::MostraAvanzamento(clsString("Cerco l'elenco degli esiti MAV..."));
    // The check box asks for the whole list again, including receipts already downloaded; those
    // already in EsitiMAV are still skipped by uuid below.
    const bool tutti = form.ckRileggiEsitiMAV->Checked();
    const clsString elenco = ElencoRicevuteMAV(form, tutti);
    vornbase::clsCStrings messaggi;
    int acquisiti = 0;
    const clsString illeggibile("Non riesco a leggere l'elenco degli esiti MAV da DoduvOzudadi.");
    clsXML albero;
    const bool letto = !elenco.IsEmpty() && LeggiRispostaServizio(elenco, albero);
    if (!letto) {
        messaggi.Add(new clsString(illeggibile));
    } else {
        // A receipt already stored is never stored twice: its payments would be registered again.
        std::set<std::string> presenti;
        {
            // The inner block closes this read-only pass before the data set used for appending is
            // opened. Uuids are trimmed here as they are when read from the list, otherwise equal
            // ones would not match.
            clsSmartDataSet esiti("select EsitoUuid from EsitiMAV", false);
            for (; !esiti.Eof(); esiti.Next())
                presenti.insert(esiti.GetString("EsitoUuid").Trim().ToStdString());
        }
        const clsXML* dati = albero.FindPath("/data");
        // A readable answer without "/data" counts as an empty list and ends with the message that
        // there is nothing new.
        const int quanti = dati != nullptr ? dati->ChildCount() : 0;
        clsSmartDataSet esiti(std::string("EsitiMAV"), true);
        for (int i = 0; i < quanti && esiti.GetDataSet() != nullptr; ++i) {
            condavero::MostraAvanzamento(clsString("Scarico l'esito N.") + (i + 1) + " di " + quanti);
            clsXML* ricevuta = dati->ChildAt(i);
            const clsString uuid = ValoreRicevuta(ricevuta, "attributes", "uuid");
            if (uuid.IsEmpty() || presenti.count(uuid.ToStdString()) > 0)
                continue;
            const clsString profilo = ValoreRicevuta(ricevuta, "attributes", "billingProfileUuid");
            const std::string condominio = "select idCondominio from Condomini where MDBillingUUid=" + DbString(profilo);
            // An empty profile skips the lookup. With 0 the receipt is still stored, only without
            // its condominium.
            const int idCondominio = profilo.IsEmpty() ? 0 : SelectInt(condominio);
            const clsString scaricata = ScaricaRicevutaMAV(form, uuid);
            if (scaricata.IsEmpty()) {
                // No row is written for a failed download, so the uuid stays unknown to EsitiMAV
                // and a later run does not skip it. The space after \xF2 also ends the hex escape,
                // which would swallow a following hex digit.
                messaggi.Add(new clsString(clsString("Non riesco a scaricare l'esito ") + uuid +
                                           ": lo riprover\xF2 la prossima volta."));
                continue;
            }
            const clsString blocco = BloccoRicevutaMAV(scaricata);
            if (blocco.IsEmpty()) {
                messaggi.Add(new clsString(clsString("L'esito ") + uuid +
                                           " non contiene un flusso leggibile: non l'ho acquisito."));
                continue;
            }
            // The row is opened only after download and repacking have succeeded, so no "continue"
            // above can leave a half-filled one pending.
            esiti.Append();
            if (idCondominio != 0)
                esiti.SetInt("idCondominio", idCondominio);
            esiti.SetDateTime("Ricevuto", condavero::Adesso());
            esiti.SetBool("Elaborato", false);
            esiti.SetBool("Errato", false);
            esiti.SetString("ProfiloUuid", profilo);
            esiti.SetString("EsitoUuid", uuid);
            esiti.SetString("cbi", blocco);
            esiti.Post();
            // Remembering the uuid at once also covers a list that names the same receipt twice.
            presenti.insert(uuid.ToStdString());
            ++acquisiti;
        }
    }
    condavero::MostraAvanzamento(clsString("Ok"));
    // Collected messages are shown even when other receipts were stored; the closing box then
    // gives the number acquired, or the list error.
    if (messaggi.Count() > 0)
        MostraMessaggiRisposta(form, messaggi.GetText(clsString("\r\n")));
    if (!letto)
        condavero::MostraMessaggio(illeggibile, true, false);
    else
        condavero::MostraMessaggio(acquisiti != 0 ? clsString("Ho acquisito N.") + acquisiti + " flussi di esito MAV"
                                                  : clsString("Non ci sono nuovi flussi di esiti MAV da acquisire"),
                                   false, false);
}

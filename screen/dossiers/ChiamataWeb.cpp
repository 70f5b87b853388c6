/*
 * Fills the envelope attributes of a request with service data fetched anew for each call.
 * EseguiChiamataWeb draws a random key, sends it to the configured page and passes the reply to
 * LeggiDatiServizio, which decodes it with the same key into host, client id and client key. The
 * attributes are written only after all this has succeeded, so the order of the steps matters.
 */
#include "screen/dossiers/ChiamataWeb.h"

#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

#include <random>

using vornbase::clsString;

namespace {

// Goes into both the "application" element and the envelope's application attribute.
constexpr const char* kNomeApplicazione = "Condavero";
constexpr const char* kVersioneClient = "20230910.01";
constexpr const char* kInizio = "(***(";
constexpr const char* kFine = ")***)";

// The key of one call, from the system's cryptographic source: 1000000 up to 999999999.
int ChiaveChiamata()
{
    std::random_device sorgente;
    return std::uniform_int_distribution<int>(1000000, 999999999)(sorgente);
}

}  // namespace

bool LeggiDatiServizio(const clsString& risposta, int chiave, clsString campi[3])
{
    // Both markers must be there, the opening one first. They share no first character with each
    // other's inside, so they cannot overlap and the length taken below is never negative.
    const int inizio = risposta.Find(clsString(kInizio));
    const int fine = risposta.Find(clsString(kFine));
    if (inizio < 0 || fine < 0 || inizio >= fine)
        return false;
    // For "xx(***(AB12)***)" the opening marker is at 2, the payload starts at 7 and the closing
    // marker is at 11, which gives the four characters "AB12".
    const int da = inizio + static_cast<int>(std::char_traits<char>::length(kInizio));
    clsString dati = risposta.Mid(da, fine - da);
    // The steps undo the encoding from the outside in: the call key first, then the part up to the
    // first "=", then Decipher. Swapping them would give unreadable fields.
    dati.UnscrambleFromHex(clsString::FromStdString(std::to_string(chiave)));
    dati = dati.AfterFirst('=', true);
    dati.Decipher();
    int posizione = 0;
    for (int i = 0; i < 3; ++i) {
        // Once the position has gone negative the remaining fields are set empty, so the caller's
        // array is filled in full even from a short payload.
        campi[i] = posizione >= 0 ? dati.NextToken(';', posizione, true, false, '\'') : clsString();
        const int lunghezza = campi[i].Length();
        // Quotes go only as a pair around the field; the length test keeps a lone quote from
        // counting as both ends.
        if (lunghezza >= 2 && campi[i].Text()[0] == '\'' && campi[i].Text()[lunghezza - 1] == '\'')
            campi[i] = campi[i].Mid(1, lunghezza - 2);
    }
    dati.Clear(false, true);
    return campi[0].ContainsOnly(clsString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"));
}

bool EseguiChiamataWeb(TfrmPasswordFascicolo& form, vornbase::clsXML* richiesta, const clsString& account,
                       const clsString& profilo, const clsString& servizio, bool applicazione)
{
    namespace busta = vorncall::envelope;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (richiesta == nullptr || app == nullptr)
        return false;
    if (applicazione) {
        vornbase::clsXML* elemento = richiesta->AddEmptyElement("application");
        elemento->SetAttribute("name", kNomeApplicazione);
        // The log path stays empty, though the attribute is written, when service logging is off
        // or there is no engine.
        clsString log;
        if (app->bLogServizi && sqlEngine != nullptr)
            log = sqlEngine->PrivateFolder() + "/" + busta::kLogFileName;
        elemento->SetAttribute("logfile", log);
    }
    const int chiave = ChiaveChiamata();
    // The service data carry the client's key: they are asked for only over a checked https connection.
    const clsString pagina = app->ReadSetting(clsString(kImpostazionePaginaDati), clsString());
    if (!pagina.Lower().StartsWith(clsString("https://")))
        return false;
    vornbase::clsStrings campiPagina;
    campiPagina.AddEntry(clsString("&page"), clsString("ruzedivadi"));
    campiPagina.AddEntry(clsString("&type"), clsString(form.ckBeta->Checked() ? "host-stage" : "host-prod"));
    // The reply can be decoded only with this same number, so the key sent and the one given to
    // LeggiDatiServizio must stay the same variable.
    campiPagina.AddEntry(clsString("&k"), clsString::FromStdString(std::to_string(chiave)));
    clsString risposta;
    if (!app->WebRequest(pagina, risposta, campiPagina, 0))
        return false;
    clsString campi[3];
    const bool letti = LeggiDatiServizio(risposta, chiave, campi);
    risposta.Clear(false, true);
    if (!letti)
        return false;
    // No exit with false lies beyond this point, so a failure leaves none of these attributes half
    // written.
    richiesta->SetAttribute(busta::kKind, busta::kKindValue);
    richiesta->SetAttribute(busta::kService, servizio);
    richiesta->SetAttribute(busta::kApplication, kNomeApplicazione);
    richiesta->SetAttribute(busta::kVersion, kVersioneClient);
    richiesta->SetAttribute(busta::kHost, campi[0]);
    richiesta->SetAttribute(busta::kClientId, campi[1]);
    richiesta->SetAttribute(busta::kClientKey, campi[2]);
    richiesta->SetAttribute(busta::kAccount, account);
    richiesta->SetAttribute(busta::kUser, condavero::FromQtString(form.txtUser->Text()));
    richiesta->SetAttribute(busta::kPassword, condavero::FromQtString(form.txtPassword->Text()));
    richiesta->SetAttribute(busta::kBilling, profilo);
    richiesta->SetAttribute(busta::kOutputType, "json");
    campi[2].Clear(false, true);
    return true;
}

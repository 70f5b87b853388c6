#include "screen/dossiers/InvioSMS.h"

#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/ChiamataServizio.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <string>

using vornbase::clsString;
using vornbase::clsXML;

clsString NumeroSMS(const clsString& cellulare)
{
    std::string numero = clsString(cellulare).Trim().ToStdString();
    if (numero.rfind("00", 0) == 0)
        numero = "+" + numero.substr(2);
    if (numero.rfind('+', 0) != 0)
        numero = "+39" + numero;
    std::string cifre = "+";
    for (const char c : numero)
        if (c >= '0' && c <= '9')
            cifre += c;
    return cifre.size() > 6 ? clsString::FromStdString(cifre) : clsString();
}

bool InviaSMSFascicolo(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi)
{
    if (fascicolo == nullptr || fascicolo->IsEmpty())
        return false;
    const int idFascicolo = GetFieldAsInt(fascicolo, "idFascicolo");
    if (idFascicolo == 0)
        return false;
    const clsString account = LeggiAccountAddebito(form, fascicolo, messaggi);
    if (account.IsEmpty()) {
        AggiungiMessaggio(messaggi, clsString("Manca l'account DoduvOzudadi oppure il condominio non \xE8 registrato "
                                              "per il servizio scelto."));
        return false;
    }
    clsXML radice;
    clsXML* dati = radice.AddElement(vorncall::envelope::kRequest);
    if (!EseguiChiamataWeb(form, dati, account, clsString(), clsString("sms"), true)) {
        AggiungiMessaggio(messaggi, clsString("Non riesco a collegarmi al sito di DoduvOzudadi!"));
        return false;
    }
    clsString cellulare;
    clsString registrazione;
    if (const int idAlias = GetFieldAsInt(fascicolo, "idAliasMobile"); idAlias != 0) {
        clsSmartDataSet alias("select * from AliasMobile where idAliasMobile=" + std::to_string(idAlias), false);
        if (!alias.Eof()) {
            cellulare = CampoTesto(alias.GetDataSet(), "Cellulare");
            registrazione = CampoTesto(alias.GetDataSet(), "uuidMD");
        }
    }
    clsXML* mittente = dati->AddEmptyElement("sender");
    mittente->SetAttribute("phoneNumber", cellulare);
    mittente->SetAttribute("phoneNumberUuid", registrazione);
    mittente->SetAttribute("smsSender", CampoTesto(fascicolo, "Mittente"));
    mittente->SetAttribute("smsText", GetFieldAsString(fascicolo, "Messaggio"));
    mittente->SetAttribute("notificationAddress", CampoTesto(fascicolo, "EMailNotifica"));
    clsXML* destinatari = dati->AddElement("recipients");
    {
        clsSmartDataSet persone(
            "select Persone.idPersona,Persone.Cellulare,Persone.Nominativo from DestinatariFascicolo "
            "inner join Persone on DestinatariFascicolo.idPersona=Persone.idPersona where idFascicolo=" +
                std::to_string(idFascicolo) + " and Persone.bInviaSMS=" + sqlEngine->SqlTrue(),
            false);
        for (; !persone.Eof(); persone.Next()) {
            const clsString numero = NumeroSMS(CampoTesto(persone.GetDataSet(), "Cellulare"));
            if (numero.IsEmpty())
                continue;
            clsXML* destinatario = destinatari->AddEmptyElement("recipient");
            destinatario->SetAttribute("sourceId", clsString() + persone.GetInt("idPersona"));
            destinatario->SetAttribute("name", CampoTesto(persone.GetDataSet(), "Nominativo"));
            destinatario->SetAttribute("phoneNumber", numero);
        }
    }
    clsString risposta;
    if (!ChiamaServizio(radice, risposta)) {
        AggiungiMessaggio(messaggi, clsString("Errore:"));
        AggiungiMessaggio(messaggi, risposta);
        return false;
    }
    AggiungiMessaggio(messaggi, risposta);
    clsXML albero;
    // An answer not read whole gives no code: the send may have been taken all the same.
    const clsString codice = LeggiRispostaServizio(risposta, albero)
                                 ? albero.GetPathValue(clsString("/vorncall/legacySendCode")).Trim()
                                 : clsString();
    if (codice.IsEmpty()) {
        // The service took the send: saying it failed would invite a second paid send.
        form.AvvisoEsito = clsString("Il servizio ha accettato l'invio senza restituire un codice: verificalo su "
                                     "DoduvOzudadi prima di ripeterlo.");
        return false;
    }
    return SalvaCodiceInvio(form, idFascicolo, codice);
}

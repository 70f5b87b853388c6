#include "screen/dossiers/AccountCondomini.h"

#include "engine/state/DataModuli.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/ChiamataServizio.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsCStrings.h"

#include <exception>
#include <string>
#include <vector>

using vornbase::clsString;
using vornbase::clsXML;

namespace {

// What one condominium obtained: the account only when it was registered or found now, the profile and the
// authorization when read.
struct ContoCondominio {
    int idCondominio = 0;
    clsString account;
    clsString uuid;
    clsString profilo;
    clsString autorizzazione;
};

void PosizioneAccount(clsXML* nodo, const clsIndirizzo& indirizzo)
{
    ValoreTesto(nodo, "countryCode", clsString("it"));
    ValoreTesto(nodo, "admLvl2", indirizzo.provincia);
    ValoreTesto(nodo, "admLvl3", indirizzo.comune);
    ValoreTesto(nodo, "streetAddress", indirizzo.indirizzo);
    ValoreTesto(nodo, "zipCode", indirizzo.cap);
}

// The registration of one condominium; its account id and uuid when the service gave them (or the last of those
// found by its fiscal code).
void RegistraAccount(TfrmPasswordFascicolo& form, const clsIndirizzo& indirizzo, ContoCondominio& conto,
                     vornbase::clsCStrings& messaggi)
{
    clsXML corpo = CorpoRichiesta();
    clsXML* attributi = Attributi(corpo);
    ValoreTesto(attributi, "group", clsString("BASIC_USER"));
    clsXML* profilo = attributi->AddElement("profile");
    ValoreTesto(profilo, "username", indirizzo.cf);
    ValoreTesto(profilo, "displayName", indirizzo.nome);
    ValoreTesto(profilo->AddElement("holderName"), "companyName", indirizzo.nome);
    ValoreTesto(profilo, "businessType", clsString("BUILDING"));
    if (!indirizzo.cf.IsEmpty())
        ValoreTesto(profilo, "fiscalCode", indirizzo.cf);
    if (!indirizzo.piva.IsEmpty())
        ValoreTesto(profilo, "vatCode", indirizzo.piva);
    PosizioneAccount(profilo->AddElement("location"), indirizzo);
    profilo->AddValue(clsString("allowCommercialCommunications"), clsString("false"));
    ChiamataRest chiamata{clsString("users/me/users"), clsString(), clsString("CREATED"), clsString("users"), &corpo};
    clsString risposta;
    clsXML albero;
    if (EseguiChiamataRest(form, chiamata, risposta) && LeggiRispostaServizio(risposta, albero)) {
        conto.account = ValoreDati(albero, "id");
        if (!conto.account.IsEmpty())
            conto.uuid = ValoreDati(albero, "uuid");
    } else {
        AggiungiMessaggio(messaggi, clsString("Errore:"));
        AggiungiMessaggio(messaggi, risposta);
    }
    // Without a fiscal code the look-up would name no condominium: any account listed could be someone else's.
    if (!conto.account.IsEmpty() || indirizzo.cf.IsEmpty())
        return;

    condavero::MostraAvanzamento(clsString("Verifico la registrazione del Condominio..."));
    clsXML radice;
    clsXML* dati = radice.AddElement(vorncall::envelope::kRequest);
    if (!EseguiChiamataWeb(form, dati, conto.account, clsString(), clsString("accounts"), false))
        return;
    dati->SetAttribute(vorncall::envelope::kFindFiscalCode, indirizzo.cf);
    clsXML trovato;
    if (!ChiamaServizio(radice, risposta) || !LeggiRispostaServizio(risposta, trovato))
        return;
    const clsXML* trovati = trovato.FindPath("/vorncall/accounts");
    const int quanti = trovati != nullptr ? trovati->ChildCount() : 0;
    for (int i = 0; i < quanti; ++i) {
        const clsString id = trovati->ChildAt(i)->GetChildValue("id");
        if (id.IsEmpty())
            continue;
        conto.account = id;
        conto.uuid = trovati->ChildAt(i)->GetChildValue("uuid");
    }
    // Several accounts on one fiscal code: the last one is used, and the operator is told.
    if (quanti > 1)
        AggiungiMessaggio(messaggi, clsString("Ho trovato ") + quanti + " account DoduvOzudadi per il codice fiscale " +
                               indirizzo.cf + " di " + indirizzo.nome + ": uso l'ultimo.");
}

// The four columns of the condominium's row, as far as they were obtained, in one update.
void SalvaConto(const ContoCondominio& conto)
{
    std::vector<std::string> assegnazioni;
    if (!conto.account.IsEmpty()) {
        assegnazioni.push_back("MDAccountId=" + std::to_string(conto.account.ToInt64()));
        assegnazioni.push_back("MDAccountUUid=" + DbString(conto.uuid));
    }
    if (!conto.profilo.IsEmpty())
        assegnazioni.push_back("MDBillingUUid=" + DbString(conto.profilo));
    if (!conto.autorizzazione.IsEmpty())
        assegnazioni.push_back("MDBankUUid=" + DbString(conto.autorizzazione));
    if (assegnazioni.empty())
        return;
    std::string sql = "update Condomini set ";
    for (std::size_t i = 0; i < assegnazioni.size(); ++i)
        sql += (i > 0 ? "," : "") + assegnazioni[i];
    EsitoObbligato(DbExecute(sql + " where idCondominio=" + std::to_string(conto.idCondominio)));
}

}  // namespace

clsString LeggiProfiloFatturazionePredefinito(TfrmPasswordFascicolo& form, const clsString& account)
{
    ChiamataRest chiamata{clsString("users/") + account + "/billing-profiles/default", clsString("get"),
                          clsString("OK"), clsString("user-billing-profiles")};
    clsString risposta;
    clsXML albero;
    if (!EseguiChiamataRest(form, chiamata, risposta) || !LeggiRispostaServizio(risposta, albero))
        return clsString();
    return ValoreDati(albero, "uuid", "id");
}

clsString LeggiAutorizzazioneMAV(TfrmPasswordFascicolo& form, const clsString& account, const clsString& profilo)
{
    ChiamataRest chiamata{clsString("users/") + account + "/billing-profiles/" + profilo +
                              "/mav-order-self-printing-authorizations/mine",
                          clsString("get"), clsString("OK"), clsString("mav-order-self-printing-authorizations")};
    clsString risposta;
    clsXML albero;
    if (!EseguiChiamataRest(form, chiamata, risposta) || !LeggiRispostaServizio(risposta, albero))
        return clsString();
    return ValoreDati(albero, "uuid");
}

clsString RegistraProfiloFatturazione(TfrmPasswordFascicolo& form, const clsString& account,
                                      clsIndirizzo& indirizzo)
{
    if (!indirizzo.addebitoDiretto &&
        condavero::MostraMessageBox("Vuoi consentire l'addebito diretto dei servizi DoduvOzudadi sul conto corrente "
                                    "di " + indirizzo.nome.ToStdString() + "?",
                                    false, 0x24, std::string()) == 6) {
        if (indirizzo.iban.IsEmpty())
            indirizzo.iban = condavero::ChiediTestoMaiuscolo(
                clsString("Registrazione profilo di fatturazione") + indirizzo.nome, clsString("IBAN?"), clsString());
        indirizzo.iban.Trim();
        indirizzo.addebitoDiretto = !indirizzo.iban.IsEmpty();
    }
    clsXML corpo = CorpoRichiesta();
    clsXML* attributi = Attributi(corpo);
    ValoreTesto(attributi, "type", clsString("BUILDING"));
    ValoreTesto(attributi, "name", indirizzo.nome);
    ValoreTesto(attributi, "fiscalCode", indirizzo.cf);
    PosizioneAccount(attributi->AddElement("location"), indirizzo);
    if (indirizzo.addebitoDiretto && !indirizzo.iban.IsEmpty()) {
        clsXML* banca = attributi->AddElement("payments")->AddElement("banking");
        ValoreTesto(banca, "iban", indirizzo.iban);
        banca->AddValue(clsString("sepaDirectDebitEnabled"), clsString("true"));
    }
    ChiamataRest chiamata{clsString("users/") + account + "/billing-profiles", clsString(), clsString("CREATED"),
                          clsString("foo-bars"), &corpo};
    clsString risposta;
    clsString uuid;
    clsXML albero;
    if (EseguiChiamataRest(form, chiamata, risposta) && LeggiRispostaServizio(risposta, albero))
        uuid = ValoreDati(albero, "uuid", "id");
    return uuid.IsEmpty() ? LeggiProfiloFatturazionePredefinito(form, account) : uuid;
}

clsString RegistraCondomini(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, int idCondominio,
                            vornbase::clsCStrings& messaggi)
{
    clsString ultimo;
    try {
        vornbase::clsCInts scelti;
        if (idCondominio != 0)
            scelti.Add(new int(idCondominio));
        else if (ScegliCondominio(nullptr, &scelti, clsString(), nullptr, 0) < 0)
            return ultimo;
        if (scelti.Count() == 0)
            return ultimo;
        std::vector<std::pair<ContoCondominio, clsIndirizzo>> condomini;
        {
            clsSmartDataSet righe(
                "select Condomini.idCondominio,Condomini.Nome,Condomini.Indirizzo,Condomini.CAP,Condomini.Comune,"
                "Condomini.Provincia,Condomini.CF,Condomini.email,Condomini.MDAccountId,Condomini.MDAccountUUid,"
                "Condomini.bAddebitoDirettoMD,Conti.IBAN,Fornitori.Ditta as Amministratore,Fornitori.email as ForEmail "
                "from Condomini left join Fornitori on Condomini.idAmministratore=Fornitori.idFornitore "
                "left join Conti on Condomini.idConto=Conti.idConto where Condomini.idCondominio in(" +
                    scelti.GetText(clsString(",")).ToStdString() + ")",
                false);
            for (; !righe.Eof(); righe.Next()) {
                ContoCondominio conto;
                conto.idCondominio = righe.GetInt("idCondominio");
                if (conto.idCondominio == 0)
                    continue;
                clsIndirizzo indirizzo;
                if (fascicolo != nullptr) {
                    indirizzo.email = CampoTesto(fascicolo, "EMailNotifica");
                    indirizzo.nome = CampoTesto(fascicolo, "Mittente");
                    indirizzo.indirizzo = CampoTesto(fascicolo, "MittenteIndirizzo");
                    indirizzo.cap = CampoTesto(fascicolo, "MittenteCAP");
                    indirizzo.comune = CampoTesto(fascicolo, "MittenteComune");
                    indirizzo.provincia = CampoTesto(fascicolo, "MittenteProvincia");
                    indirizzo.cf = CampoTesto(fascicolo, "MittenteCF");
                    indirizzo.piva = CampoTesto(fascicolo, "MittentePIVA");
                } else {
                    indirizzo.email = CampoTesto(righe.GetDataSet(), "email");
                    if (indirizzo.email.IsEmpty())
                        indirizzo.email = CampoTesto(righe.GetDataSet(), "ForEmail");
                    indirizzo.nome = CampoTesto(righe.GetDataSet(), "Nome");
                    indirizzo.indirizzo = CampoTesto(righe.GetDataSet(), "Indirizzo");
                    indirizzo.cap = CampoTesto(righe.GetDataSet(), "CAP");
                    indirizzo.comune = CampoTesto(righe.GetDataSet(), "Comune");
                    indirizzo.provincia = CampoTesto(righe.GetDataSet(), "Provincia");
                    indirizzo.cf = CampoTesto(righe.GetDataSet(), "CF");
                }
                indirizzo.iban = CampoTesto(righe.GetDataSet(), "IBAN");
                indirizzo.addebitoDiretto = righe.GetBool("bAddebitoDirettoMD");
                const int esistente = righe.GetInt("MDAccountId");
                conto.account = esistente != 0 ? clsString() + esistente : clsString();
                conto.uuid = CampoTesto(righe.GetDataSet(), "MDAccountUUid");
                condomini.emplace_back(conto, indirizzo);
            }
        }
        for (auto& [conto, indirizzo] : condomini) {
            if (indirizzo.nome.IsEmpty() || indirizzo.nome.Lower() == clsString("condominio")) {
                condavero::MostraMessaggio(
                    clsString("Per ragioni fiscali, il nome del condominio deve essere quello completo e non "
                              "semplicemente \"Condominio\"\n\nDevi correggere il nome nell'anagrafica condom\xECni."),
                    true, false);
                continue;
            }
            const bool registrato = !conto.account.IsEmpty();
            if (!registrato) {
                form.lblPDF->SetCaption(condavero::ToQt(indirizzo.nome));
                if (!indirizzo.cf.IsEmpty() || !indirizzo.piva.IsEmpty())
                    RegistraAccount(form, indirizzo, conto, messaggi);
            }
            if (!conto.account.IsEmpty())
                ultimo = conto.account;
            if (!conto.account.IsEmpty() && !conto.uuid.IsEmpty()) {
                conto.profilo = RegistraProfiloFatturazione(form, conto.account, indirizzo);
                if (!conto.profilo.IsEmpty())
                    conto.autorizzazione = LeggiAutorizzazioneMAV(form, conto.account, conto.profilo);
            }
            // An account already stored keeps its columns; only the profile and the authorization are rewritten.
            if (registrato)
                conto.account = clsString();
            SalvaConto(conto);
        }
    } catch (const std::exception& errore) {
        AggiungiMessaggio(messaggi, clsString("Errore interno: ") + condavero::TestoEccezione(errore));
    }
    return ultimo;
}

void TfrmPasswordFascicolo::cmdRegistraCondominiClick()
{
    const condavero::clsMouseWait attesa;
    db::TDataSet* condomini = damCondavero != nullptr ? damCondavero->tblCondomini : nullptr;
    if (condomini != nullptr)
        condomini->DisableControls();
    vornbase::clsCStrings messaggi;
    RegistraCondomini(*this, nullptr, idRiferimento, messaggi);
    if (condomini != nullptr && condomini->Active())
        RefreshDataSet(condomini);
    // The problems of the calls show before the end, not lost behind it.
    if (messaggi.Count() > 0) {
        MostraMessaggiRisposta(*this, messaggi.GetText(clsString("\r\n")));
        condavero::MostraMessaggio(messaggi.GetText(clsString("\n")), true, false);
    }
    condavero::MostraMessaggio(clsString("Ho finito.\n\nAccedi a DoduvOzudadi, per eventuali verifiche e "
                                         "configurazioni dei Condom\xECni registrati."),
                               false, false);
    ApriInvioFascicolo('>', 0, 0);
    bInviato = true;
    if (condomini != nullptr)
        condomini->EnableControls();
}

void TfrmPasswordFascicolo::cmdRegistratiClick()
{
    if (condavero::MostraMessageBox("Vuoi registrarti gratuitamente al servizio di Postalizzazione?", false, 0x24,
                                    std::string()) != 6)
        return;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    const clsString pagina =
        app != nullptr ? app->ReadSetting(clsString(kImpostazioneRegistrazione), clsString()) : clsString();
    if (!pagina.Lower().StartsWith(clsString("https://"))) {
        condavero::MostraMessaggio(clsString("Manca l'indirizzo della pagina di registrazione a DoduvOzudadi!"), true,
                                   false);
        return;
    }
    const int idAmministratore = SelectInt("select idAmministratore from Defaults");
    clsSmartDataSet amministratore("select * from Fornitori where idFornitore=" + std::to_string(idAmministratore),
                                   false);
    const auto valore = [&amministratore](const char* campo) {
        return amministratore.Eof() ? clsString() : CampoTesto(amministratore.GetDataSet(), campo).ToUtf8().UrlEncode();
    };
    condavero::ApriConShellStr(pagina + "?rag_soc=" + valore("Ditta") + "&cod_fisc=" + valore("CF") +
                                   "&p_iva=" + valore("PIVA") + "&prov=" + valore("Provincia") +
                                   "&com=" + valore("Comune") + "&indirizzo=" + valore("Indirizzo") +
                                   "&cap=" + valore("CAP") + "&email=" + valore("email") +
                                   "&tell=" + valore("Telefono") + "&cel=" + valore("Cellulare"),
                               clsString());
}

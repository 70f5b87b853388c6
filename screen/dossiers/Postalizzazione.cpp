#include "screen/dossiers/Postalizzazione.h"

#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

using vornbase::clsString;
using vornbase::clsXML;

namespace {

constexpr const char* kMultiCerta = "multicerta";
constexpr const char* kSendEmail = "sendemail";
constexpr const char* kPec = "pec";
constexpr const char* kNonInviare = "_dontsend";
constexpr const char* kNessunaConnessione = "Non riesco a collegarmi al sito di DoduvOzudadi!";

clsString Testo(db::TDataSet* dati, const char* campo)
{
    clsString valore = GetFieldAsString(dati, campo);
    valore.Trim();
    return valore;
}

clsString Testo(clsSmartDataSet& dati, const char* campo)
{
    clsString valore = dati.GetString(campo);
    valore.Trim();
    return valore;
}

char PrimaLettera(const clsString& testo)
{
    return testo.IsEmpty() ? char(0) : testo.Text()[0];
}

bool Uguale(const clsString& canale, const char* nome)
{
    return canale.Lower() == clsString(nome);
}

const char* Vero(bool valore)
{
    return valore ? "true" : "false";
}

clsString Numero(long long valore)
{
    return clsString::FromStdString(std::to_string(valore));
}

void Aggiungi(vornbase::clsCStrings& messaggi, const clsString& testo)
{
    messaggi.Add(new clsString(testo));
}

// The mobile number's international prefix and the number without it; both empty for no digits.
void DividiCellulare(const clsString& cellulare, clsString& prefisso, clsString& numero)
{
    std::string cifre;
    for (const char c : cellulare.ToStdString())
        if (c >= '0' && c <= '9')
            cifre += c;
    prefisso = clsString();
    numero = clsString();
    if (cifre.empty())
        return;
    if (cellulare.Text()[0] == '+' && cifre.size() > 2) {
        prefisso = clsString::FromStdString("+" + cifre.substr(0, 2));
        numero = clsString::FromStdString(cifre.substr(2));
    } else if (cellulare.Text()[0] == '+') {
        prefisso = clsString::FromStdString("+" + cifre);
    } else {
        prefisso = clsString("+39");
        numero = clsString::FromStdString(cifre);
    }
}

std::string Destinatari(bool fornitori, int idFascicolo)
{
    const std::string anagrafica = fornitori ? "Fornitori" : "Persone";
    const std::string id = fornitori ? "idFornitore" : "idPersona";
    const std::string nome = fornitori ? "Ditta" : "Nominativo";
    const std::string residente = fornitori ? "0 as Residente" : "Residente";
    const std::string tipi = fornitori ? "' ' as TipoInvio1,' ' as TipoInvio2,' ' as TipoInvio3,"
                                         "'M' as TipoInvioAltMCerta,0 as idCondominio"
                                       : "Persone.TipoInvio1,Persone.TipoInvio2,Persone.TipoInvio3,"
                                         "Persone.TipoInvioAltMCerta,Persone.idCondominio";
    const std::string a = anagrafica + ".";
    return "select distinct " + std::string(fornitori ? "1" : "0") +
           " as TipoRecord,DestinatariFascicolo.idContenutoFascicolo," + a + id + " as idPerFor," + a + nome +
           " as Nome," + a + "EMail," + a + "Indirizzo," + a + "Indirizzo2," + a + "CAP," + a + "Comune," + a +
           "Provincia," + a + "idNazione," + a + "Telefono," + a + "Telefono2," + a + "EMail2," + a + "Cellulare," +
           a + "PEC," + a + "CF," + a + "Ordine as Ordine," + residente + "," + tipi + " from DestinatariFascicolo left join " +
           anagrafica + " on DestinatariFascicolo." + id + "=" + a + id +
           " where DestinatariFascicolo.idFascicolo=" + std::to_string(idFascicolo) + " and " + a + id +
           " is not null order by " + sqlEngine->SqlNullsFirst("Ordine") + ",Nome,idPerFor";
}

// What the dossier's row gives to every recipient.
struct Spedizione {
    int idFascicolo = 0;
    clsString canale;
    clsString alternativo;
    clsString personalizza;
    clsString codiceTipo;
    clsString presso;
    std::map<int, clsString> accountCondomini;
};

// One pass over the persons or the suppliers; false when a recipient keeps the request from being sent.
bool AggiungiDestinatari(TfrmPasswordFascicolo& form, const Spedizione& spedizione, bool fornitori,
                         clsXML& elenco, std::map<int, clsXML*>& persone, vornbase::clsCStrings& messaggi,
                         int& contati)
{
    bool inviabile = true;
    clsSmartDataSet righe(Destinatari(fornitori, spedizione.idFascicolo), false);
    const bool ricevuta = spedizione.codiceTipo.Upper() == clsString("AR") ||
                          spedizione.codiceTipo.Upper() == clsString("R1R");
    int corrente = 0;
    clsXML* elemento = nullptr;
    std::string documenti;
    const auto chiudi = [&]() {
        if (elemento != nullptr)
            elemento->SetAttribute("files", clsString::FromStdString(documenti));
        elemento = nullptr;
        documenti.clear();
    };
    for (; !righe.Eof(); righe.Next()) {
        int id = righe.GetInt("idPerFor");
        if (righe.GetInt("TipoRecord") == 1)
            id = -id;
        if (id == 0)
            continue;
        if (id != corrente) {
            chiudi();
            corrente = id;
            const clsString nome = Testo(righe, "Nome");
            const char personalizza = PrimaLettera(spedizione.personalizza.Upper());
            clsString canale = spedizione.canale;
            if (personalizza == 'N' || personalizza == 'I' || personalizza == 'C') {
                const char* colonna = personalizza == 'N' ? "TipoInvio1" : personalizza == 'I' ? "TipoInvio2"
                                                                                                 : "TipoInvio3";
                canale = CanaleDaTipo(PrimaLettera(Testo(righe, colonna)));
            }
            if (Uguale(canale, kNonInviare))
                continue;
            if (canale.IsEmpty())
                canale = spedizione.canale;
            clsString alternativo;
            if (Uguale(canale, kMultiCerta)) {
                alternativo = CanaleDaTipo(PrimaLettera(Testo(righe, "TipoInvioAltMCerta")));
                if (alternativo.IsEmpty())
                    alternativo = spedizione.alternativo;
                if (alternativo.IsEmpty()) {
                    Aggiungi(messaggi, clsString("Devi definire il canale alternativo per MultiCerta, sul Fascicolo "
                                                 "o nella scheda Contatti delle Persone!"));
                    inviabile = false;
                    break;
                }
            }
            const clsString email = Testo(righe, "EMail");
            if ((Uguale(canale, kSendEmail) || Uguale(canale, kMultiCerta)) && email.IsEmpty()) {
                Aggiungi(messaggi, clsString("Manca l'email di: ") + nome);
                inviabile = false;
            }
            clsString prefisso;
            clsString cellulare;
            DividiCellulare(Testo(righe, "Cellulare"), prefisso, cellulare);
            if (!inviabile)
                continue;
            ++contati;
            form.ElencoDestinatari.Add(new clsString(nome));
            elemento = elenco.AddElement("recipient");
            elemento->SetAttribute("sourceId", Numero(id));
            elemento->SetAttribute("channel", canale);
            if (Uguale(canale, kMultiCerta))
                elemento->SetAttribute("alternative_channel", alternativo);
            if (!prefisso.IsEmpty())
                elemento->SetAttribute("mobilePrefix", prefisso);
            if (!cellulare.IsEmpty())
                elemento->SetAttribute("mobile", cellulare);
            elemento->SetAttribute("email", email);
            elemento->SetAttribute("pec", Testo(righe, "PEC"));
            elemento->SetAttribute("vector", "PT");
            elemento->SetAttribute("code", spedizione.codiceTipo);
            elemento->SetAttribute("type", "company");
            elemento->SetAttribute("companyName", nome);
            elemento->SetAttribute("label", nome);
            elemento->SetAttribute("title", "spett.le");
            elemento->SetAttribute("_deliveryReceipt_", Vero(ricevuta));
            elemento->SetAttribute("storageEnabled", Vero(ricevuta));
            elemento->SetAttribute("reportQueueTopic", "true");
            elemento->SetAttribute("streetAddress", Testo(righe, "Indirizzo"));
            elemento->SetAttribute("addressee",
                                   !fornitori && righe.GetInt("Residente") == 1 ? spedizione.presso : clsString());
            elemento->SetAttribute("zipCode", Testo(righe, "CAP"));
            elemento->SetAttribute("admLvl2", Testo(righe, "Provincia"));
            elemento->SetAttribute("admLvl3", Testo(righe, "Comune"));
            elemento->SetAttribute("countryCode", "it");
            if (!fornitori) {
                const auto account = spedizione.accountCondomini.find(righe.GetInt("idCondominio"));
                if (account != spedizione.accountCondomini.end() && !account->second.IsEmpty())
                    elemento->SetAttribute("owningUserUuid", account->second);
                persone[id] = elemento;
            }
            elemento->SetAttribute("files", clsString());
        }
        const int contenuto = righe.GetInt("idContenutoFascicolo");
        if (elemento != nullptr && contenuto != 0)
            documenti += (documenti.empty() ? "" : ";") + std::to_string(contenuto);
    }
    chiudi();
    return inviabile;
}

// The answer's JSON from its first "{" on (the whole text after a "{" when it has none): false, with an empty tree,
// when it is not whole.
[[nodiscard]] bool LeggiRisposta(const clsString& risposta, clsXML& albero)
{
    const int graffa = risposta.FindChar('{');
    if (albero.ParseJson(graffa >= 0 ? risposta.Mid(graffa) : clsString("{") + risposta))
        return true;
    albero.Clear();
    return false;
}

// A whole number as the service writes amounts: a decimal point, at most ten decimals, no trailing zeros.
clsString Importo(double valore)
{
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.10f", valore);
    std::string risultato = testo;
    while (!risultato.empty() && risultato.back() == '0')
        risultato.pop_back();
    if (!risultato.empty() && risultato.back() == '.')
        risultato.pop_back();
    if (risultato == "-0" || risultato.empty())
        risultato = "0";
    return clsString::FromStdString(risultato);
}

clsString Cifre(int valore, int larghezza)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%0*d", larghezza, valore);
    return clsString(testo);
}

}  // namespace

clsString CanaleDaTipo(char tipo)
{
    return CodiceTipoPosta(tipo);
}

clsString LeggiAutorizzazioneMAVCondominio(TfrmPasswordFascicolo&, db::TDataSet* fascicolo)
{
    const int idCondominio = fascicolo != nullptr ? GetFieldAsInt(fascicolo, "idCondominio") : 0;
    if (idCondominio == 0)
        return clsString();
    clsString valore = clsString::FromStdString(
        SelectString("select MDBankUuid from Condomini where idCondominio=" + std::to_string(idCondominio)));
    valore.Trim();
    return valore;
}

bool AggiungiPagamentiMAV(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo,
                          const std::map<int, clsXML*>& destinatari, vornbase::clsCStrings& messaggi)
{
    const clsString autorizzazione = LeggiAutorizzazioneMAVCondominio(form, fascicolo);
    const int idFascicolo = fascicolo != nullptr ? GetFieldAsInt(fascicolo, "idFascicolo") : 0;
    clsSmartDataSet righe(
        "select RigheMAV.idRigaMAV,RigheMAV.TestoRiga,RigheMAV.Importo,RigheMAV.idPersona,RigheMAV.Scadenza,"
        "Persone.Nominativo,Persone.Indirizzo,Persone.CAP,Persone.Comune,Persone.Provincia,"
        "ContenutiFascicolo.idContenutoFascicolo,ContenutiFascicolo.Ordine,ContenutiFascicolo.Formato "
        "from ContenutiFascicolo inner join RigheMAV on ContenutiFascicolo.idMAV=RigheMAV.idMAV "
        "inner join Persone on RigheMAV.idPersona=Persone.idPersona where ContenutiFascicolo.idFascicolo=" +
            std::to_string(idFascicolo) +
            " and ContenutiFascicolo.Formato in('8','M')"
            " order by RigheMAV.idPersona,(ContenutiFascicolo.Ordine is not null),ContenutiFascicolo.Ordine,RigheMAV.idRigaMAV",
        false);
    int bancari = 0;
    int ultima = 0;
    clsXML* pagamenti = nullptr;
    for (; !righe.Eof(); righe.Next()) {
        const int idRiga = righe.GetInt("idRigaMAV");
        const int idPersona = righe.GetInt("idPersona");
        if (righe.GetInt("idContenutoFascicolo") == 0 || idRiga == 0 || idPersona == 0)
            continue;
        if (idPersona != ultima) {
            ultima = idPersona;
            const auto trovato = destinatari.find(idPersona);
            pagamenti = trovato != destinatari.end() ? trovato->second->AddElement("payments") : nullptr;
        }
        if (pagamenti == nullptr)
            continue;
        const bool banca = PrimaLettera(Testo(righe, "Formato").Upper()) == 'M';
        clsXML* ordine = pagamenti->AddChild(clsXML::kObject, clsString());
        ordine->SetAttribute("id", Numero(idRiga));
        ordine->SetAttribute("vector", banca ? "IT-BANK-ORDER-MAV" : "IT-POSTAL-ORDER-896");
        ordine->SetAttribute("reason", Testo(righe, "TestoRiga"));
        ordine->SetAttribute("amount", righe.IsNull("Importo") ? clsString("0") : Importo(righe.GetFloat("Importo")));
        ordine->SetAttribute("currency", "EUR");
        ordine->SetAttribute("customerCode", Cifre(idRiga, 6) + Cifre(idPersona, 6) + "99");
        const db::TDateTime scadenza = righe.GetDateTime("Scadenza", 0);
        ordine->SetAttribute("dueDate",
                             clsString::FromStdString(db::FormatIsoDateTime(scadenza, false) + "T00:00:00Z"));
        if (banca)
            ordine->SetAttribute("payee.coors.authorizationUuid", autorizzazione);
        ordine->SetAttribute("payer.code", Numero(idPersona));
        ordine->SetAttribute("payer.name", Testo(righe, "Nominativo"));
        ordine->SetAttribute("payer.streetAddress", Testo(righe, "Indirizzo"));
        ordine->SetAttribute("payer.zipCode", Testo(righe, "CAP"));
        ordine->SetAttribute("payer.city", Testo(righe, "Comune"));
        ordine->SetAttribute("payer.province", Testo(righe, "Provincia"));
        if (banca)
            ++bancari;
    }
    if (bancari > 0 && autorizzazione.IsEmpty()) {
        Aggiungi(messaggi, clsString("Manca l'autorizzazione per l'invio di ") + Numero(bancari) +
                               " MAV per questo Condominio!\n\nVedi la scheda \"Servizi\" del Condominio corrente:.");
        return false;
    }
    return true;
}

bool InviaPostalizzazione(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi)
{
    form.ElencoDestinatari.Clear();
    if (fascicolo == nullptr || fascicolo->IsEmpty())
        return false;
    Spedizione spedizione;
    spedizione.idFascicolo = GetFieldAsInt(fascicolo, "idFascicolo");
    if (spedizione.idFascicolo == 0)
        return false;
    const clsString account = LeggiAccountAddebito(form, fascicolo, messaggi);
    if (account.IsEmpty()) {
        Aggiungi(messaggi, clsString("Manca l'account DoduvOzudadi oppure il condominio non \xE8 registrato per il "
                                     "servizio scelto."));
        return false;
    }
    const clsString profilo = LeggiMDBillingUuid(form, fascicolo);
    spedizione.canale = CanaleDaTipo(PrimaLettera(Testo(fascicolo, "Tipo")));
    if (Uguale(spedizione.canale, kMultiCerta))
        spedizione.alternativo = CanaleDaTipo(PrimaLettera(Testo(fascicolo, "TipoInvioAltMC")));
    spedizione.personalizza = Testo(fascicolo, "PersonalizzaTipo");
    spedizione.codiceTipo = Testo(fascicolo, "CodiceTipo");
    const clsString mittente = Testo(fascicolo, "Mittente");
    spedizione.presso = clsString::FromStdString(SelectString(
        "select Presso from Condomini where idCondominio=" + std::to_string(GetFieldAsInt(fascicolo, "idCondominio"))));
    spedizione.presso.Trim();
    const clsString oggetto = Testo(fascicolo, "SendSubject");
    const clsString testo = Testo(fascicolo, "SendText");
    const bool posta = !Uguale(spedizione.canale, kSendEmail) && !Uguale(spedizione.canale, kPec);
    if (posta) {
        for (const char* campo : {"Mittente", "MittenteIndirizzo", "MittenteComune", "MittenteCAP", "MittenteProvincia"})
            if (Testo(fascicolo, campo).IsEmpty()) {
                Aggiungi(messaggi, clsString("Mancano alcune informazioni del mittente!"));
                return false;
            }
    } else if (oggetto.IsEmpty() || testo.IsEmpty()) {
        Aggiungi(messaggi,
                 clsString("Devi compilare l'oggetto e il testo nella scheda \"Dettagli\" del Fascicolo!"));
        return false;
    }

    clsXML radice(clsXML::kDocument);
    clsXML* dati = radice.AddElement("data");
    if (!EseguiChiamataWeb(form, dati, account, profilo, clsString("multiinvio"), true)) {
        Aggiungi(messaggi, clsString(kNessunaConnessione));
        return false;
    }
    clsXML* mittenteXml = dati->AddEmptyElement("sender");
    mittenteXml->SetAttribute("companyName", mittente);
    mittenteXml->SetAttribute("addressee", clsString());
    mittenteXml->SetAttribute("streetAddress", Testo(fascicolo, "MittenteIndirizzo"));
    mittenteXml->SetAttribute("zipCode", Testo(fascicolo, "MittenteCAP"));
    mittenteXml->SetAttribute("locality", clsString());
    mittenteXml->SetAttribute("admLvl2", Testo(fascicolo, "MittenteProvincia"));
    mittenteXml->SetAttribute("admLvl3", Testo(fascicolo, "MittenteComune"));
    mittenteXml->SetAttribute("countryCode", "it");
    if (const clsString cf = Testo(fascicolo, "MittenteCF"); !cf.IsEmpty())
        mittenteXml->SetAttribute("fiscalCode", cf);
    if (const clsString piva = Testo(fascicolo, "MittentePIVA"); !piva.IsEmpty())
        mittenteXml->SetAttribute("vatCode", piva);
    mittenteXml->SetAttribute("certifiedAddress", Testo(fascicolo, "MittentePEC"));
    mittenteXml->SetAttribute("displayAddress", Testo(fascicolo, "EMailNotifica"));
    mittenteXml->SetAttribute("displayName", mittente);
    mittenteXml->SetAttribute("notificationAddress", Testo(fascicolo, "EMailNotifica"));
    mittenteXml->SetAttribute("subject", oggetto);
    mittenteXml->SetAttribute("body", testo);
    mittenteXml->SetAttribute("topic", Testo(fascicolo, "Descrizione"));

    clsXML* coda = dati->AddEmptyElement("queue");
    coda->SetAttribute("channel", spedizione.canale);
    if (Uguale(spedizione.canale, kMultiCerta))
        coda->SetAttribute("alternative_channel", spedizione.alternativo);
    coda->SetAttribute("globalStaple", Vero(GetFieldAsBool(fascicolo, "bGraffaturaGlobale")));
    coda->SetAttribute("frontBack", Vero(GetFieldAsBool(fascicolo, "bFronteRetro")));
    coda->SetAttribute("colorMode", GetFieldAsBool(fascicolo, "bColori") ? "color" : "bw");
    coda->SetAttribute("staple", Vero(GetFieldAsBool(fascicolo, "bGraffatura")));
    coda->SetAttribute("expedite", Vero(GetFieldAsBool(fascicolo, "bAccelera")));
    coda->SetAttribute("legalValue", Vero(GetFieldAsBool(fascicolo, "bValoreLegale")));
    coda->SetAttribute("packagePresentation", GetFieldAsBool(fascicolo, "bBustaChiusa") ? "CLOSED" : "OPEN");
    coda->SetAttribute("recipientList", Testo(fascicolo, "TestoListaMultiBox"));

    bool inviabile = true;
    int documenti = 0;
    clsXML* files = dati->AddElement("files");
    {
        clsSmartDataSet contenuti("select * from ContenutiFascicolo where ContenutiFascicolo.idFascicolo=" +
                                      std::to_string(spedizione.idFascicolo) +
                                      " and Formato in('D','F') order by (Ordine is not null),Ordine",
                                  false);
        std::set<int> visti;
        for (; !contenuti.Eof(); contenuti.Next()) {
            const int id = contenuti.GetInt("idContenutoFascicolo");
            if (id == 0 || !visti.insert(id).second)
                continue;
            const clsString percorso = Testo(contenuti, "Documento");
            std::error_code errore;
            if (percorso.IsEmpty() || !std::filesystem::is_regular_file(percorso.SystemPath(), errore)) {
                Aggiungi(messaggi, clsString("Manca questo documento: ") + percorso);
                inviabile = false;
                break;
            }
            clsXML* file = files->AddEmptyElement("file");
            file->SetAttribute("sourceId", Numero(id));
            file->SetAttribute("guid", Testo(contenuti, "GUID"));
            file->SetAttribute("path", percorso);
            ++documenti;
        }
    }
    {
        clsSmartDataSet condomini("select idCondominio,MDAccountUUid from Condomini", false);
        for (; !condomini.Eof(); condomini.Next())
            spedizione.accountCondomini[condomini.GetInt("idCondominio")] = Testo(condomini, "MDAccountUUid");
    }
    clsXML* elenco = dati->AddElement("recipients");
    std::map<int, clsXML*> persone;
    int destinatari = 0;
    for (const bool fornitori : {false, true})
        inviabile = AggiungiDestinatari(form, spedizione, fornitori, *elenco, persone, messaggi, destinatari) &&
                    inviabile;
    if (!AggiungiPagamentiMAV(form, fascicolo, persone, messaggi))
        return false;
    if (documenti == 0 || destinatari == 0 || !inviabile) {
        Aggiungi(messaggi, clsString("Mancano documenti/destinatari oppure i dati dei destinatari sono incompleti!"));
        return false;
    }

    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    clsString risposta;
    const bool riuscita = app != nullptr && app->CallHelperDll(radice, risposta) == 0;
    clsXML albero;
    const bool letta = LeggiRisposta(risposta, albero);
    if (!riuscita) {
        clsString compatta = albero.ToJson(clsString(), true);
        if (compatta.IsEmpty() || compatta == clsString("{}"))
            compatta = risposta;
        Aggiungi(messaggi, clsString("Errore nell'invio!\n\n") + compatta);
        return false;
    }
    const clsString pagina = albero.GetPathValue("/vorncall/web_link");
    const clsString codice = albero.GetPathValue("/vorncall/uuid");
    if (!letta || pagina.IsEmpty() || codice.IsEmpty()) {
        Aggiungi(messaggi, clsString(kNessunaConnessione) + "\n\n" + risposta);
        return false;
    }
    const bool registrato = SalvaCodiceInvio(form, spedizione.idFascicolo, codice);
    if (!registrato)
        Aggiungi(messaggi, clsString("Il servizio ha accettato l'invio (codice ") + codice +
                               "), ma non riesco a registrarlo nel Fascicolo!");
    // Only a web address of the answer reaches the shell: a path there would start a program.
    clsString indirizzo = pagina;
    indirizzo.Trim();
    if (indirizzo.Lower().StartsWith(clsString("https://")))
        condavero::ApriConShellStr(indirizzo, clsString());
    if (app->bLogServizi && sqlEngine != nullptr) {
        vornbase::clsCStrings righe;
        righe.Add(new clsString(pagina + "-" + codice));
        const clsString registro = sqlEngine->PrivateFolder() + "/componente.txt";
        if (!righe.SaveToFile(registro, clsString(), true))
            vornbase::TracciaErrore("InviaPostalizzazione", "non posso scrivere " + registro.ToStdString());
    }
    return registrato;
}

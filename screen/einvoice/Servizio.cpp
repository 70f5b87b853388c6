// The exchange with the outside e-invoice service: login, download in lots, marking the invoices held, the list of
// those not yet marked and the synchronisation.
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/common/UtilDate.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "screen/einvoice/ServizioFatture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Testi.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Domande.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

std::function<vornbase::clsDateTime()>& Orologio()
{
    static std::function<vornbase::clsDateTime()> orologio;
    return orologio;
}

vornbase::clsDateTime Adesso()
{
    if (Orologio())
        return Orologio()();
    return condavero::ValoreData(condavero::Adesso(), true);
}

// The moment as the service reads it: year-month-day, a blank, hours:minutes:seconds.
std::string MomentoSql(const vornbase::clsDateTime& momento)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%04d-%02d-%02d %02d:%02d:%02d", momento.GetYear(), momento.GetMonth(),
                  momento.GetDay(), momento.GetHour(), momento.GetMinute(), momento.GetSecond());
    return testo;
}

// The trace file of the day: the log folder, "FE" and the date as yyyymmdd.
clsString FileTraccia()
{
    const clsString cartella = sqlEngine != nullptr ? sqlEngine->LogFolder() : clsString();
    if (cartella.IsEmpty())
        return clsString();
    return cartella + "/FE" + Adesso().FormatDateYMD(0) + ".log";
}

// A JSON string with its quotes, the text in UTF-8.
std::string TestoJson(const clsString& testo)
{
    const clsString utf8 = testo.ToUtf8();
    std::string risultato = "\"";
    for (int i = 0; i < utf8.Length(); ++i) {
        const char c = utf8.Text()[i];
        if (c == '"' || c == '\\') {
            risultato += '\\';
            risultato += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char codice[8];
            std::snprintf(codice, sizeof codice, "\\u%04x", static_cast<unsigned char>(c));
            risultato += codice;
        } else {
            risultato += c;
        }
    }
    return risultato + "\"";
}

// The service's answer read whole, or nothing of it: a text cut short after a closing brace is no answer.
void LeggiRisposta(vornbase::clsXML& documento, const clsString& risposta)
{
    if (!documento.ParseJson(risposta))
        documento.Clear();
}

// The node whose first child is the answer's array: the top-level object, else the document (a bare array).
vornbase::clsXML* NodoDellElenco(vornbase::clsXML& documento)
{
    vornbase::clsXML* primo = documento.ChildCount() > 0 ? documento.ChildAt(0) : nullptr;
    if (primo != nullptr && primo->GetType() == vornbase::clsXML::kObject)
        return primo;
    return &documento;
}

// A new key for the stored password's scramble: 32 hexadecimal characters from the cryptographic generator; empty
// when it gives none.
clsString NuovaChiave()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return clsString();
    clsString chiave;
    chiave.AssignBytes(bytes, sizeof bytes);
    return chiave.ToHexText();
}

// The number a box holds, a number past the limits taken as the nearest; a text that is no number is told the
// user with the box's name, and gives none.
std::optional<int> NumeroTra(const vcl::TEdit& casella, const char* nome, int minimo, int massimo)
{
    const std::string testo = condavero::FromQtString(casella.Text()).ToStdString();
    const std::optional<std::int64_t> numero =
        vornbase::LeggiIntero(testo, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!numero) {
        condavero::MostraMessaggio(clsString(nome) + ": " +
                                       vornbase::InteroNonValido(vornbase::SenzaSpaziAttorno(testo)).c_str() + ".",
                                   true, false);
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<std::int64_t>(*numero, minimo, massimo));
}

// Appends a line to the trace file, creating it readable by its owner only.
void AggiungiTraccia(const clsString& file, const std::string& testo)
{
    if (file.IsEmpty())
        return;
    const std::string percorso = file.SystemPath();
    if (!vornbase::CreaFilePrivato(percorso)) {
        vornbase::TracciaErrore("AggiungiTraccia", percorso);
        return;
    }
    std::ofstream out(percorso, std::ios::binary | std::ios::app);
    out << testo;
}

// The ids of the list that the archive holds as Progressivo, in the list's order.
vornbase::clsCInts Memorizzate(const vornbase::clsCInts& ids)
{
    vornbase::clsCInts memorizzate;
    if (ids.Count() == 0)
        return memorizzate;
    std::unique_ptr<db::TDataSet> righe(DbQuery("select distinct Progressivo from FattureElettroniche where "
                                                "Progressivo in(" + ids.GetText(clsString(",")).ToStdString() + ")",
                                                true));
    std::vector<int> presenti;
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        presenti.push_back(GetFieldAsInt(righe.get(), "Progressivo"));
    for (int i = 0; i < ids.Count(); ++i)
        if (const int id = ids.GetValue(i);
            id != 0 && std::find(presenti.begin(), presenti.end(), id) != presenti.end())
            memorizzate.AddCopies(id, 1);
    return memorizzate;
}

}  // namespace

void ImpostaOrologioServizioFatture(std::function<vornbase::clsDateTime()> orologio)
{
    Orologio() = std::move(orologio);
}

clsString TfrmFattureElettroniche::IndirizzoServizio() const
{
    clsString host = Gestione.ReadSetting(clsString(kImpostazioneHostFatture), clsString());
    host.Trim(' ');
    while (host.EndsWith(clsString("/")))
        host = host.Left(host.Length() - 1);
    return host.IsEmpty() ? host : host + "/03010401/";
}

vornbase::clsStrings TfrmFattureElettroniche::ParametriServizio(bool json) const
{
    vornbase::clsStrings parametri;
    if (!tokenAccesso_.IsEmpty())
        parametri.AddEntry(clsString(":Authorization"), clsString("Bearer ") + tokenAccesso_);
    parametri.AddEntry(clsString(":Cache-Control"), clsString("no-cache"));
    if (json)
        parametri.AddEntry(clsString(":Content-Type"), clsString("application/json"));
    if (const clsString traccia = FileTraccia(); !traccia.IsEmpty()) {
        parametri.AddEntry(clsString("#logfile"), traccia);
        for (const clsString* segreto : {&passwordServizio_, &tokenAccesso_, &tokenRinnovo_})
            parametri.AddEntry(clsString("#hideinlogfile"), *segreto);
    }
    return parametri;
}

bool TfrmFattureElettroniche::AccediRazodUdovida()
{
    const clsString indirizzo = IndirizzoServizio();
    if (indirizzo.IsEmpty()) {
        condavero::MostraMessaggio(clsString("Manca l'indirizzo di RazodUdovida nelle impostazioni."), true, false);
        return false;
    }
    clsString chiave = Gestione.ReadSetting(clsString(kImpostazioneChiaveFatture), clsString());
    clsString utente = Gestione.ReadSetting(clsString(kImpostazioneUtenteFatture), clsString());
    clsString password;
    if (!chiave.IsEmpty()) {
        password = Gestione.ReadSetting(clsString(kImpostazionePasswordFatture), clsString());
        if (!password.IsEmpty())
            password.UnscrambleFromHex(chiave);
    }
    clsString codifica;
    if (!ChiediOperatore(utente, codifica, password, false, clsString("Utente")))
        return !tokenAccesso_.IsEmpty();
    condavero::MostraAvanzamento(clsString("Connessione..."));
    passwordServizio_ = password;
    vornbase::clsStrings parametri;
    parametri.AddEntry(clsString(":Cache-Control"), clsString("no-cache"));
    parametri.AddEntry(clsString(":Content-Type"), clsString("application/json"));
    const std::string corpo = "{" + TestoJson(clsString(kMembroUtenteFatture)) + ": " + TestoJson(utente) + ", " +
                              TestoJson(clsString(kMembroPasswordFatture)) + ": " + TestoJson(password) + "}";
    parametri.AddEntry(clsString("!"), clsString(corpo.c_str()));
    clsString risposta;
    const bool riuscita = Gestione.WebRequest(indirizzo + "login", risposta, parametri, 0);
    // The login is traced here, not by the helper library: its answer carries the new tokens.
    AggiungiTraccia(FileTraccia(), "---- " + MomentoSql(Adesso()) + " post " + (indirizzo + "login").ToStdString() +
                                       "\nrisposta: " + (riuscita ? "ricevuta" : "nessuna") + "\n");
    if (riuscita && !risposta.IsEmpty()) {
        vornbase::clsXML documento;
        LeggiRisposta(documento, risposta);
        tokenAccesso_ = documento.GetPathValue(clsString("/access_token"));
        tokenRinnovo_ = documento.GetPathValue(clsString("/refresh_token"));
        if (tokenAccesso_.IsEmpty()) {
            // An answer without a token is said, not passed over.
            condavero::MostraMessaggio(clsString("Accesso non riuscito: ") + risposta.FromUtf8().Left(240), true,
                                       false);
        } else {
            // The login serves this session all the same; one the settings cannot keep is said once, and a
            // password is kept only under a key kept.
            if (!Gestione.WriteChosenSetting(clsString(kImpostazioneUtenteFatture), utente)) {
                chiave.Clear();
            } else if (chiave.IsEmpty()) {
                chiave = NuovaChiave();
                if (!Gestione.WriteChosenSetting(clsString(kImpostazioneChiaveFatture), chiave))
                    chiave.Clear();
            }
            if (!chiave.IsEmpty()) {
                clsString cifrata = password;
                cifrata.ScrambleToHex(chiave);
                Gestione.WriteChosenSetting(clsString(kImpostazionePasswordFatture), cifrata);
            }
        }
    } else {
        // A refused login leaves no token of an earlier one in use.
        tokenAccesso_.Clear();
        tokenRinnovo_.Clear();
        condavero::MostraMessaggio(risposta.IsEmpty() ? clsString("Errore di connessione WEB") : risposta.FromUtf8(),
                                   true, false);
    }
    return !tokenAccesso_.IsEmpty();
}

bool TfrmFattureElettroniche::SegnaContabilizzate(const vornbase::clsCInts& ids)
{
    if (tokenAccesso_.IsEmpty())
        return false;
    condavero::MostraAvanzamento(clsString("aggiornamento contabilizzazione..."));
    const vornbase::clsDateTime momento = Adesso();
    const std::string quando = "\"" + MomentoSql(momento) + "\"";
    std::string corpo;
    std::string elenco;
    for (int i = 0; i < ids.Count(); ++i) {
        const int id = ids.GetValue(i);
        condavero::MostraAvanzamento(clsString("Aggiorno fattura #") + id);
        corpo += (corpo.empty() ? "" : ",") + std::string("{\"id\": ") + std::to_string(id) +
                 ", \"contabilizzata\": " + quando + "}";
        elenco += (elenco.empty() ? "" : ",") + std::to_string(id);
    }
    if (corpo.empty())
        return false;
    vornbase::clsStrings parametri = ParametriServizio(true);
    parametri.AddEntry(clsString("!"), clsString(("[" + corpo + "]").c_str()));
    clsString risposta;
    if (!Gestione.WebRequest(IndirizzoServizio() + "fatture_passive", risposta, parametri, 2)) {
        ultimoErrore_ = risposta.FromUtf8();
        return true;
    }
    ultimoErrore_.Clear();
    const db::TDateTime oggi = db::EncodeDateTime({momento.GetYear(), momento.GetMonth(), momento.GetDay()});
    if (!EsitoAvvisato(DbExecute("update FattureElettroniche set Acquisita=" + DbDate(oggi, false) +
                                 " where Progressivo in(" + elenco + ")")))
        return false;
    return true;
}

int TfrmFattureElettroniche::ElencoDaContabilizzare(vornbase::clsCInts& ids)
{
    if (tokenAccesso_.IsEmpty())
        return ids.Count();
    condavero::MostraAvanzamento(clsString("elenco fatture contabilizzate...."));
    clsString risposta;
    if (Gestione.WebRequest(IndirizzoServizio() + "fatture_passive?fields=id,numero&filters=contabilizzata%3Dnull",
                            risposta, ParametriServizio(true), 1)) {
        vornbase::clsXML documento;
        LeggiRisposta(documento, risposta);
        vornbase::clsXML* elenco = NodoDellElenco(documento);
        vornbase::clsXML* voci = elenco->ChildCount() > 0 ? elenco->ChildAt(0) : nullptr;
        for (int i = 0; voci != nullptr && i < voci->ChildCount(); ++i)
            if (vornbase::clsXML* id = voci->ChildAt(i)->FindChild(clsString("id"))) {
                // An id not read whole marks nothing.
                const std::string testo = id->GetValue().ToStdString();
                if (const auto letto = vornbase::LeggiIntero(testo, 1, std::numeric_limits<int>::max()))
                    ids.AddCopies(static_cast<int>(*letto), 1);
                else
                    vornbase::TracciaErrore("TfrmFattureElettroniche::ElencoDaContabilizzare",
                                            vornbase::InteroNonValido(testo));
            }
    } else {
        ultimoErrore_ = risposta.FromUtf8();
    }
    return ids.Count();
}

void TfrmFattureElettroniche::cmdDownloadClick()
{
    const std::optional<int> perLotto = NumeroTra(*txtFattureLotto, "Fatture per lotto", 1, 100);
    const std::optional<int> lotti = perLotto ? NumeroTra(*txtNumeroLotti, "Numero di lotti", 1, 10) : std::nullopt;
    if (!lotti)
        return;
    condavero::clsMouseWait attesa;
    const bool attesaPrima = std::exchange(Gestione.bAttesa, true);
    scaricando_ = true;
    dbg->SetEnabled(false);
    AggiornaComandi();
    vornbase::clsCStrings messaggi;
    int lottiFalliti = 0;
    // A failure of the archive ends the lots; the messages collected are still stored.
    try {
        if (AccediRazodUdovida()) {
            condavero::MostraAvanzamento(clsString("Download..."));
            stop_ = false;
            for (int lotto = 1; lotto <= *lotti && !stop_; ++lotto) {
                condavero::MostraAvanzamento(clsString("Acquisizione lotto N.") + lotto + " di fatture...");
                vornbase::clsStrings parametri = ParametriServizio(false);
                parametri.AddEntry(clsString("filters"), clsString("contabilizzata=NULL"));
                parametri.AddEntry(clsString("limit"), clsString(std::to_string(*perLotto).c_str()));
                parametri.AddEntry(clsString("sort"), clsString("id"));
                clsString risposta;
                if (!Gestione.WebRequest(IndirizzoServizio() + "fatture_passive", risposta, parametri, 1)) {
                    // The lot is skipped (the next one asks again for every invoice not yet marked); its failure
                    // joins the acquisition errors and is said at the end.
                    const clsString motivo =
                        risposta.IsEmpty() ? clsString("Errore di connessione WEB") : risposta.FromUtf8().Left(240);
                    messaggi.AddCopies(clsString("Errore di acquisizione ( ") + motivo + " )", 1);
                    ++lottiFalliti;
                    continue;
                }
                condavero::AvanzaProgresso();
                const clsString testo = risposta.FromUtf8();
                SalvaTesto(clsString("2"), testo);
                vornbase::clsXML documento;
                LeggiRisposta(documento, testo);
                memLog->appendPlainText(condavero::ToQt(documento.ToJson(clsString(), true).Left(1000)));
                vornbase::clsCInts mappati;
                int documenti = 0;
                bool esito = true;
                if (documento.ChildCount() == 0) {
                    messaggi.AddCopies(clsString("Errore di acquisizione ( ") + testo.Left(240) + " )", 1);
                    esito = false;
                } else {
                    vornbase::clsXML* nodo = NodoDellElenco(documento);
                    if (nodo->ChildCount() > 0)
                        documenti = nodo->ChildAt(0)->ChildCount();
                    esito = AcquisisciLottoJson(nodo, messaggi, mappati);
                }
                // Only the invoices held in the archive are marked: the others come again in the next lots.
                const vornbase::clsCInts acquisiti = Memorizzate(mappati);
                if (acquisiti.Count() == 0) {
                    stop_ = true;
                    if (esito && documenti == 0) {
                        condavero::MostraMessaggio(clsString("Ho completato la ricerca dei documenti."), false, false);
                    } else {
                        clsString errore("Devi verificare gli errori di acquisizione.\n\n");
                        if (documenti > 0)
                            errore += clsString("Fatture non acquisite: ") + documenti + ".";
                        condavero::MostraMessaggio(errore, true, false);
                    }
                    break;
                }
                if (!esito)
                    condavero::MostraMessaggio(clsString("Devi verificare gli errori di acquisizione.\n\n"), true, false);
                SegnaContabilizzate(acquisiti);
            }
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    condavero::MostraAvanzamento(clsString("completamento..."));
    SalvaMessaggi(messaggi);
    scaricando_ = false;
    dbg->SetEnabled(true);
    if (db::TDataSet* master = Master()) {
        master->Close();
        master->Open();
    }
    Gestione.bAttesa = attesaPrima;
    AggiornaComandi();
    if (lottiFalliti > 0)
        condavero::MostraMessaggio(clsString("Devi verificare gli errori di acquisizione.\n\n"), true, false);
    condavero::MostraEsito(lottiFalliti == 0);
}

void TfrmFattureElettroniche::cmdStopClick()
{
    stop_ = true;
}

void TfrmFattureElettroniche::cmdSincronizzaClick()
{
    condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox(
            "Vuoi sincronizzare la contabilizzazione delle fatture?\n\nSul server di RazodUdovida verranno "
            "segnalate come 'contabilizzate' tutte le fatture presenti in Condavero, per tutti i condom\xECni.\n\n"
            "Confermi?",
            false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    if (!AccediRazodUdovida()) {
        condavero::MostraMessaggio(
            clsString("Non riesco ad accedere a RazodUdovida!\n\nVerifica nome utente e password."), true, false);
        return;
    }
    ultimoErrore_.Clear();
    vornbase::clsCInts daSegnare;
    if (ElencoDaContabilizzare(daSegnare) == 0) {
        if (!ultimoErrore_.IsEmpty())
            condavero::MostraMessaggio(ultimoErrore_, true, false);
        else
            condavero::MostraMessaggio(
                clsString("Non ci sono fatture su RazodUdovida da segnare come contabilizzate."), false, false);
        return;
    }
    const vornbase::clsCInts presenti = Memorizzate(daSegnare);
    if (presenti.Count() > 0 && SegnaContabilizzate(presenti) && !ultimoErrore_.IsEmpty()) {
        condavero::MostraMessaggio(ultimoErrore_, true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Numero di fatture sincronizzate: ") + presenti.Count() + ".", false, false);
}

void TfrmFattureElettroniche::cmdSitoClick()
{
    ApriInvioFascicolo('>', 0, 0);
}

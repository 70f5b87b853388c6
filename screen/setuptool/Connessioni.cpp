#include "screen/setuptool/Connessioni.h"
#include "screen/setuptool/Domanda.h"
#include "screen/setuptool/FormQuarnevolo.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/settings/Impostazioni.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TextFold.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

using condavero::FromQt;
using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

constexpr const char* kModello =
    "Provider=PostgreSQL;Data Source=#SERVER#;Port=#INSTANCE#;Initial Catalog=#DB#;User ID=#USER#;";
constexpr const char* kPrefissoErrore = "Connessione al database non riuscita: ";
constexpr const char* kRispostaRifiutata =
    "Il testo non pu\xF2 contenere \";\" o \"=\": nessuna modifica \xE8 stata fatta.";

bool UgualeSenzaMaiuscole(char a, char b)
{
    const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return minuscola(a) == minuscola(b);
}

// Replaces every placeholder (ASCII) without regard to case. The search runs on the text itself, byte by byte, so
// that the offsets found are the offsets replaced whatever the other bytes of the text.
void SostituisciOgni(std::string& testo, const std::string& segnaposto, const std::string& valore)
{
    std::size_t da = 0;
    while (true) {
        const auto trovato = std::search(testo.begin() + static_cast<std::ptrdiff_t>(da), testo.end(),
                                         segnaposto.begin(), segnaposto.end(), UgualeSenzaMaiuscole);
        if (trovato == testo.end())
            return;
        const auto posizione = static_cast<std::size_t>(trovato - testo.begin());
        testo.replace(posizione, segnaposto.size(), valore);
        da = posizione + valore.size();
    }
}

}  // namespace

std::string StringaDaModello(const std::string& server, const std::string& istanza, const std::string& database,
                             const std::string& utente)
{
    std::string stringa = kModello;
    SostituisciOgni(stringa, "#DB#", database);
    SostituisciOgni(stringa, "#SERVER#", server);
    SostituisciOgni(stringa, "#INSTANCE#", istanza);
    SostituisciOgni(stringa, "#USER#", utente);
    return stringa;
}

bool RispostaAmmessa(const std::string& testo)
{
    return testo.find_first_of(";=") == std::string::npos;
}

std::string StringaConCredenziali(const std::string& stringa, const std::string& utente,
                                  const std::string& password)
{
    std::vector<std::pair<std::string, std::string>> coppie = db::SplitConnectionString(stringa);
    const std::pair<std::string, std::string> credenziali[] = {{"User ID", utente}, {"Password", password}};
    for (const auto& [nome, valore] : credenziali) {
        bool trovata = false;
        for (auto& coppia : coppie)
            if (db::FoldText(coppia.first) == db::FoldText(nome)) {
                coppia.second = valore;
                trovata = true;
            }
        if (!trovata)
            coppie.emplace_back(nome, valore);
    }
    std::string testo;
    for (const auto& [nome, valore] : coppie)
        testo += (testo.empty() ? "" : ";") + nome + "=" + valore;
    return testo;
}

std::string TestoErroreConnessione(const std::string& messaggio)
{
    const std::string prefisso = kPrefissoErrore;
    return messaggio.rfind(prefisso, 0) == 0 ? messaggio.substr(prefisso.size()) : messaggio;
}

bool ChiedePassword(const std::string& messaggio)
{
    return messaggio.find("no password supplied") != std::string::npos ||
           messaggio.find("password authentication failed") != std::string::npos;
}

void TfrmMainQuarnevolo::MostraConnessioni()
{
    QStringList righe;
    for (int i = 0; i < Connessioni.Count(); ++i)
        righe.push_back(ToQt(Connessioni.GetKeyAt(i, clsString())) + QStringLiteral(": ") +
                        ToQt(Connessioni.GetValueAt(i)));
    lstConnessioni->SetItems(righe);
}

bool TfrmMainQuarnevolo::Connetti()
{
    const std::string stringa = FromQt(memStringaConnessione->Text());
    if (stringa.empty())
        return false;
    std::string messaggio;
    const auto apri = [&](const std::string& testo) {
        messaggio.clear();
        try {
            dbADO->Close();
            dbADO->ConnectionString = testo;
            MotoreADO = NewEngineADO(testo);
            MotoreADO->SetConnection(dbADO.get());
            dbADO->Open();
        } catch (const std::exception& errore) {
            dbADO->Close();
            messaggio = TestoErroreConnessione(FromQt(QString::fromUtf8(errore.what())));
        }
    };
    apri(stringa);
    if (!dbADO->Connected() && ChiedePassword(messaggio)) {
        clsString utente;
        for (const auto& [nome, valore] : db::SplitConnectionString(stringa))
            if (db::FoldText(nome) == "user id")
                utente = clsString::FromStdString(valore);
        clsString password;
        if (ChiediUtentePassword(clsString("Accesso a SQL-Server"), utente, password) == 1) {
            if (!RispostaAmmessa(utente.ToStdString()) || !RispostaAmmessa(password.ToStdString()))
                messaggio = kRispostaRifiutata;
            else
                apri(StringaConCredenziali(stringa, utente.ToStdString(), password.ToStdString()));
        }
    }
    if (!dbADO->Connected()) {
        mem->SetText(ToQt(messaggio));
        Informa(clsString::FromStdString(messaggio));
    }
    return dbADO->Connected();
}

void TfrmMainQuarnevolo::cmdConnectionClick()
{
    const auto chiedi = [](const char* domanda, const QString& predefinito) {
        return FromQt(vcl::InputBox(QStringLiteral("Setup"), QString::fromLatin1(domanda), predefinito));
    };
    const std::string database0 = FromQt(ToQt(NomeApplicazione()).toLower());
    const std::string server = chiedi("Nome del server?", QString());
    const std::string istanza = chiedi("Nome dell'istanza?", QStringLiteral("5432"));
    const std::string database = chiedi("Nome del DB?", ToQt(database0));
    const std::string utente = chiedi("Nome dell'utente?", ToQt(database));
    if (server.empty())
        return;
    for (const std::string* risposta : {&server, &istanza, &database, &utente})
        if (!RispostaAmmessa(*risposta)) {
            Informa(clsString(kRispostaRifiutata));
            return;
        }
    memStringaConnessione->SetText(ToQt(StringaDaModello(server, istanza, database, utente)));
}

void TfrmMainQuarnevolo::cmdAggiungiConnessioneClick()
{
    Connessioni.AddEntry(FromQtString(txtNomeConnessione->Text()), FromQtString(memStringaConnessione->Text()));
    MostraConnessioni();
}

void TfrmMainQuarnevolo::cmdEliminaConnessioneClick()
{
    if (Domanda(clsString("Cancello la connessione selezionata?")) != vcl::IDYES)
        return;
    const int riga = lstConnessioni->ItemIndex();
    if (riga >= 0 && riga < Connessioni.Count())
        Connessioni.RemoveAt(riga);
    MostraConnessioni();
}

void TfrmMainQuarnevolo::cmdAggiornaConnessioneClick()
{
    const clsString nome = FromQtString(txtNomeConnessione->Text());
    const clsString stringa = FromQtString(memStringaConnessione->Text());
    int trovata = -1;
    for (int i = 0; i < Connessioni.Count() && trovata < 0; ++i)
        if (Connessioni.GetKeyAt(i, clsString()) == nome)
            trovata = i;
    if (trovata >= 0)
        Connessioni.SetValueAt(trovata, stringa);
    else
        Connessioni.AddEntry(nome, stringa);
    MostraConnessioni();
}

void TfrmMainQuarnevolo::lstConnessioniClick()
{
    const int riga = lstConnessioni->ItemIndex();
    if (riga < 0 || riga >= Connessioni.Count())
        return;
    txtNomeConnessione->SetText(ToQt(Connessioni.GetKeyAt(riga, clsString())));
    memStringaConnessione->SetText(ToQt(Connessioni.GetValueAt(riga)));
}

void TfrmMainQuarnevolo::cmdVerificaConnessioneClick()
{
    condavero::clsMouseWait attesa;
    if (Connetti()) {
        Informa(clsString("Connessione effettuata."));
        dbADO->Close();
    }
}

void TfrmMainQuarnevolo::cmdPasswordClick()
{
    if (!Applicazione())
        return;
    clsString utente;
    clsString password;
    if (ChiediUtentePassword(clsString("Accesso a SQL-Server"), utente, password) != 1)
        return;
    if (!RispostaAmmessa(utente.ToStdString()) || !RispostaAmmessa(password.ToStdString())) {
        Informa(clsString(kRispostaRifiutata));
        return;
    }
    vornbase::clsDateTime adesso;
    adesso.SetNow();
    vornbase::clsStrings righe;
    righe.AddEntry(clsString("date"), adesso.FormatSqlDateTime(false));
    righe.AddEntry(clsString("user"), utente);
    righe.AddEntry(clsString("password"), password);
    if (!Applicazione()->WriteSetting(clsString("SQL-User"), Applicazione()->ScrambleLines(righe)))
        Informa(clsString("Non posso salvare l'impostazione SQL-User nella cartella ") +
                CartellaImpostazioni(NomeApplicazione()) + ".");
    righe.WipeAndClear();
}

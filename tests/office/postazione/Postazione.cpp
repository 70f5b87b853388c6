// One workstation of an office, as a process of its own over the program's data modules: it posts actual entries
// and collections, recalculates the account, or holds a read open as a print does. What it did goes to a file,
// one line each:
//   M <idMovimento> <amount in ten-thousandths> <microseconds of the post> <its start>   an entry kept
//   C <idMovCC> <amount in ten-thousandths> <microseconds of the post> <its start>       a collection kept
//   W <number> 0 <microseconds of the post> <its start>                                 a work kept
//   X <message>                                   a post refused, nothing kept
//   T <start> <end>                               the posts' first start and last end, microseconds of the clock
//   R 1 <attempts> <start> <end> | R 0 <attempts> <start> <end> <log>
//                                                 a recalculation complete, or not with its log
//   P                                             ready: its tables open, waiting for the start
//   D <caption> <text>                            a dialog the workstation was shown
// Usage: postazione registra|lavora|ricalcola|legge <connection string> <workstation number> <count> <output file>
//        [<start file>: once ready, the work starts when it exists]
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "engine/state/Shell.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"
#include "engine/recalc/Ricalcolo.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

using vornbase::clsString;

std::ofstream esito;

void Scrivi(const std::string& riga)
{
    esito << riga << '\n';
    esito.flush();
}

std::string Una(std::string testo)
{
    for (char& c : testo)
        if (c == '\n' || c == '\r')
            c = ' ';
    return testo;
}

std::string Log()
{
    std::string out;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        out += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + " | ";
    return Una(out);
}

db::TADOTable* Tabella(db::TDataModule* modulo, const char* nome)
{
    auto* tabella = modulo->FindComponent<db::TADOTable>(nome);
    if (!tabella->Active())
        tabella->Open();
    return tabella;
}

// Posts the data set's new row; false, with the refusal written, when it is not kept.
long long Microsecondi()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool Registra(db::TDataSet* dati, const char* chiave, char tipo, long long importo)
{
    const long long inizio = Microsecondi();
    try {
        dati->Post();
    } catch (const std::exception& e) {
        Scrivi(std::string("X ") + Una(e.what()));
        dati->Cancel();
        return false;
    }
    Scrivi(std::string(1, tipo) + " " + std::to_string(GetFieldAsInt(dati, chiave)) + " " + std::to_string(importo) +
           " " + std::to_string(Microsecondi() - inizio) + " " + std::to_string(inizio));
    return true;
}

std::string via;

// Says it is ready and waits for the start file, when one is given: false, said, when it does not come in a minute.
bool Via()
{
    Scrivi("P");
    if (via.empty())
        return true;
    // About a minute of looks, half a millisecond apart.
    for (int sguardi = 0; !std::filesystem::exists(via); ++sguardi) {
        if (sguardi == 120000) {
            Scrivi("E il via non arriva: " + via);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

void Registrazioni(int postazione, int quanti)
{
    damEsercizio->sqlFiltroMovCons->Open();
    damEsercizio->tblMovimentiConsuntivo->Open();
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    damCondominio->tblConti->Open();
    db::TADOTable* incassi = Tabella(damCondominio, "tblMovCC");
    incassi->SetFiltered(false);
    if (!Via())
        return;
    const long long inizio = Microsecondi();
    for (int i = 1; i <= quanti; ++i) {
        // Amounts in cents that no two posts share: a lost or doubled one shows in the sums.
        const long long centesimi = (postazione * 1000LL + i) * 100LL + (i * 7 + postazione) % 100;
        const long long importo = centesimi * 100;
        movimenti->Append();
        SetFieldAsInt(movimenti, "idCapitolo", 30);
        SetFieldAsDateTime(movimenti, "Data", db::EncodeDateTime({2023, 1 + i % 12, 1 + postazione % 28}).Val);
        SetFieldAsCurrency(movimenti, "Importo", db::Currency::FromScaled(importo));
        (void)Registra(movimenti, "idMovimento", 'M', importo);
        incassi->Append();
        SetFieldAsInt(incassi, "idConto", 30);
        SetFieldAsInt(incassi, "idCausale", 41);
        SetFieldAsDateTime(incassi, "Data", db::EncodeDateTime({2023, 1 + i % 12, 2}).Val);
        SetFieldAsCurrency(incassi, "Importo", db::Currency::FromScaled(centesimi / 2 * 100));
        (void)Registra(incassi, "idMovCC", 'C', centesimi / 2 * 100);
    }
    Scrivi("T " + std::to_string(inizio) + " " + std::to_string(Microsecondi()));
}

// Enters works in the condominium's works register, the numbers as proposed.
void Lavori(int quanti)
{
    db::TADOTable* lavori = Tabella(damCondominio, "tblLavori");
    if (!Via())
        return;
    for (int i = 1; i <= quanti; ++i) {
        lavori->Append();
        SetFieldAsString(lavori, "Nome", "Lavoro " + std::to_string(i));
        (void)Registra(lavori, "Progressivo", 'W', 0);
    }
}

void Ricalcoli(int quanti)
{
    if (!Via())
        return;
    for (int i = 0; i < quanti; ++i) {
        // Spread over the others' posting: the later runs find more entries.
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        clsOpzioniRicalcolo opzioni;
        opzioni.ImpostaStato(1);
        opzioni.bIntestazione = true;
        Gestione.RigheLog.Clear();
        const long long inizio = Microsecondi();
        const int completo = RicalcolaGestione(Gestione, opzioni);
        const std::string tempi = std::to_string(TentativiRicalcolo()) + " " + std::to_string(inizio) + " " +
                                  std::to_string(Microsecondi());
        Scrivi(completo == 1 ? "R 1 " + tempi : "R 0 " + tempi + " " + Log());
    }
}

// Walks a long list of the units forward, as an export reads a table, and keeps the read open until told to end
// on the standard input.
void Lettura()
{
    db::TADOQuery righe;
    righe.SetConnection(sqlEngine->GetConnection());
    righe.CursorType = db::TCursorType::ctOpenForwardOnly;
    righe.SetSQL("with recursive Righe(n) as (select 1 union all select n+1 from Righe where n<100000) "
                 "select Unita.idUnita,Unita.Sigla,Righe.n from Unita cross join Righe");
    righe.Open();
    righe.Next();
    Scrivi(!righe.Eof() ? "L aperta" : "L vuota");
    std::string riga;
    std::getline(std::cin, riga);
    righe.Close();
    Scrivi("L chiusa");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "uso: postazione registra|lavora|ricalcola|legge <connessione> <numero> <quanti> <esito> [<via>]\n");
        return 2;
    }
    if (argc == 7)
        via = argv[6];
    const std::string ruolo = argv[1];
    const std::string connessione = argv[2];
    const int postazione = std::stoi(argv[3]);
    const int quanti = std::stoi(argv[4]);
    esito.open(argv[5], std::ios::trunc);
    // Nobody answers a dialog here: each is written down and cancelled.
    vcl::SetModalAnswerer([](vcl::TModalCall& call, const vcl::TModalShow&) {
        Scrivi("D " + Una(call.Caption.toStdString()) + " " + Una(call.Text.toStdString()));
        return call.Cancel;
    });
    ImpostaAvvioConfigurazione([](const clsString&) { Scrivi("D configurazione"); });
    if (!Gestione.WriteSetting(clsString("SQL-Server"), clsString(connessione.c_str())) ||
        !Gestione.WriteSetting(clsString("Client"), clsString("0")) ||
        !Gestione.WriteSetting(clsString("Condominio"), clsString())) {
        std::fprintf(stderr, "postazione: impostazioni non salvate\n");
        return 2;
    }
    int codice = 0;
    {
        std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
        sqlEngine = engine.get();
        try {
            auto moduli = std::make_unique<clsModuliDati>();
            if (!Gestione.ImpostaGestioneCorrente(3)) {
                Scrivi("E la Gestione 3 non si apre");
                codice = 1;
            } else if (ruolo == "registra") {
                Registrazioni(postazione, quanti);
            } else if (ruolo == "lavora") {
                Lavori(quanti);
            } else if (ruolo == "ricalcola") {
                Ricalcoli(quanti);
            } else if (ruolo == "legge") {
                Lettura();
            } else {
                Scrivi("E ruolo sconosciuto: " + ruolo);
                codice = 2;
            }
        } catch (const std::exception& e) {
            Scrivi(std::string("E ") + Una(e.what()));
            codice = 1;
        }
        sqlEngine = nullptr;
    }
    return codice;
}

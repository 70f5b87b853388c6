// A MAV outcome file of 3,000 paid forms imported by ImportaEsitoMAV into a SQLite archive file: the outcome row
// and every paid row in one transaction, against the plain way to do the same: the file read line by line, its fields
// cut at their columns, the outcome row inserted and each paid row updated by one prepared statement through raw
// sqlite3 in one transaction, on the same archive. One run of each, wall and processor time; the ratio (goal at
// most 3). Both sides must have marked every form paid, with the same amounts, dates and reasons.
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/flows/EsitiMAVFile.h"
#include "screen/platform/vcl/Application.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int kRighe = 3000;

std::string Cifre(long long n, std::size_t larghezza)
{
    const std::string t = std::to_string(n);
    return std::string(larghezza - t.size(), '0') + t;
}

bool Popola()
{
    bool ok = bench::ScriviGestioneAperta() &&
              DbExecute("insert into Mav(idMav,idGestione,idConto,idRata,Tipo,TipoBollettino,Testo,SpeseIncasso,"
                        "MinimoRata,PrivacyCF,UsaNomePrivacy) values(7,3,5,0,0,'M','Rata',0,0,0,0)") == 1;
    for (int r = 1; r <= kRighe && ok; ++r)
        ok = DbExecute("insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,Importo,Netto,Scadenza) values(" +
                       std::to_string(r) + ",3,7," + std::to_string(1000 + r) + ",100,100,'2025-01-31')") == 1;
    return ok;
}

// The rows the outcome marked paid, one line each: id, amount, dates and reason as stored.
std::string Pagate(long long idEsito)
{
    return SelectString("select group_concat(riga,char(10)) from (select idRigaMav||' '||printf('%.2f',"
                        "ImportoIncasso)||' '||coalesce(date(DataIncasso),'-')||' '||coalesce(date(ValutaIncasso),'-')||' '||"
                        "coalesce(CausaleIncasso,'-') as "
                        "riga from RigheMav where TipoEsito='P' and idEsitoMAV=" + std::to_string(idEsito) +
                        " order by idRigaMav)");
}

// The headerless outcome layout: one paid form a line, its code the row's id.
void ScriviEsito(const std::string& percorso)
{
    std::ofstream out(percorso, std::ios::binary);
    for (int r = 1; r <= kRighe; ++r)
        out << std::string(33, '1') << "896" << Cifre(10000, 10) << std::string(8, '5') << '2' << "250314"
            << Cifre(r, 16) << "\r\n";
}

std::string DataFlusso(const std::string& aammgg)
{
    return "20" + aammgg.substr(0, 2) + "-" + aammgg.substr(2, 2) + "-" + aammgg.substr(4, 2);
}

// The outcome file imported by raw sqlite3 in one transaction: the amount in cents, the day of payment, no value day
// and the collection reason of this layout; the outcome's id, 0 when a statement failed.
sqlite3_int64 ImportaPiano(const std::string& archivio, const std::string& esito)
{
    std::ifstream in(esito, std::ios::binary);
    const std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sqlite3* db = nullptr;
    sqlite3_stmt* esiti = nullptr;
    sqlite3_stmt* pagata = nullptr;
    sqlite3_int64 id = 0;
    if (sqlite3_open(archivio.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "insert into EsitiMAV(idCondominio,Ricevuto,Elaborato,Errato,cbi) "
                               "values(1,datetime('now'),0,0,?)", -1, &esiti, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "update RigheMAV set idEsitoMAV=?,TipoEsito='P',ImportoIncasso=?,DataIncasso=?,"
                               "ValutaIncasso=null,CausaleIncasso='07100' where idRigaMAV=? and idGestione in(select "
                               "idGestione from Gestioni where idCondominio=1)", -1, &pagata, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(esiti, 1, testo.data(), static_cast<int>(testo.size()), SQLITE_STATIC);
        if (sqlite3_step(esiti) == SQLITE_DONE)
            id = sqlite3_last_insert_rowid(db);
        std::size_t inizio = 0;
        while (id != 0 && inizio < testo.size()) {
            std::size_t fine = testo.find('\n', inizio);
            if (fine == std::string::npos)
                fine = testo.size();
            const std::string riga = testo.substr(inizio, fine - inizio);
            inizio = fine + 1;
            if (riga.size() < 77)
                continue;
            const std::string data = DataFlusso(riga.substr(55, 6));
            sqlite3_bind_int64(pagata, 1, id);
            sqlite3_bind_double(pagata, 2, static_cast<double>(std::stoll(riga.substr(36, 10))) / 100.0);
            sqlite3_bind_text(pagata, 3, data.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(pagata, 4, std::stoll(riga.substr(61, 16)));
            if (sqlite3_step(pagata) != SQLITE_DONE)
                id = 0;
            sqlite3_reset(pagata);
        }
    }
    sqlite3_finalize(esiti);
    sqlite3_finalize(pagata);
    sqlite3_exec(db, id != 0 ? "commit" : "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return id;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-esiti");
    if (!casaPropria)
        return 1;
    const std::string& casa = casaPropria->Percorso();
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string archivio = bench::FileVuoto(casa, "archivio");
    const std::string esito = casa + "/esito.txt";
    const std::string connessione = "Provider=SQLite;Data Source=" + archivio;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("archivio non preparato\n");
        return 1;
    }
    ScriviEsito(esito);
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    clsModuliDati moduli;
    if (damCondominio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
        std::printf("moduli non avviati\n");
        return 1;
    }
    int id = 0;
    const bench::Tempo nostro = bench::Misura([&] { id = ImportaEsitoMAV(vornbase::clsString(esito.c_str())); });
    const std::string righe = Pagate(id);
    // The plain import marks the same rows paid again, under an outcome of its own.
    sqlite3_int64 idPiano = 0;
    const bench::Tempo piano = bench::Misura([&] { idPiano = ImportaPiano(archivio, esito); });
    const std::string righePiano = Pagate(idPiano);
    const auto quante = [](const std::string& t) {
        return t.empty() ? 0 : 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    };
    const int n = id > 0 ? quante(righe) : 0;
    const int nPiano = idPiano > 0 ? quante(righePiano) : 0;
    std::printf("righe %d: ImportaEsitoMAV %.3f s (cpu %.3f s), pagate %d; floor, the file cut at its columns and "
                "the same rows updated by one prepared statement through raw sqlite3 in one transaction, %.3f s (cpu "
                "%.3f s), pagate %d; ratio %.2f (cpu %.2f, goal at most 3)\n",
                kRighe, nostro.Muro, nostro.Cpu, n, piano.Muro, piano.Cpu, nPiano, nostro.Muro / piano.Muro,
                nostro.Cpu / piano.Cpu);
    // Both sides marked every form paid, with the same amounts, dates and reasons.
    bool ok = false;
    if (n != kRighe || nPiano != kRighe)
        std::printf("FALLITO: pagate %d da ImportaEsitoMAV, %d da sqlite3, non %d\n", n, nPiano, kRighe);
    else if (righe != righePiano)
        std::printf("FALLITO: righe pagate diverse, la prima di ImportaEsitoMAV \"%s\", di sqlite3 \"%s\"\n",
                    righe.substr(0, righe.find('\n')).c_str(), righePiano.substr(0, righePiano.find('\n')).c_str());
    else
        ok = true;
    sqlEngine = nullptr;
    return ok ? 0 : 1;
}

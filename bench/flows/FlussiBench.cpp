// The rows and the CBI file of a MAV flow for 10,000 persons made by CreaFlussoMAV against the same statements and
// the same writer driven through raw sqlite3, on two copies of one SQLite archive. One run each; prints both times and
// the ratio raw / ours (target: at least 0.7). Fails when a side made no flow, or the two differ in their rows, total
// or file.
#include "bench/support/CasaBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/data/DbFunctions.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/flows/MAV.h"
#include "screen/platform/vcl/Application.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each person gets one instalment total in Popola, so this is also the number of flow rows
// expected from each side.
constexpr int kPersone = 10000;

using bench::Secondi;

// Read as binary so that the sizes and offsets compared in main are those on disk. A file that
// can't be read gives an empty string, which main reports as a failure.
std::string Contenuto(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills the archive before it is copied, so both sides start from the same rows. The ids written
// here (condominium 1, management 3, account 5, flow 7, instalment 51) are repeated as literals in
// Grezzo, RigheMav and main, and must change with them. Returns false as soon as one insert
// doesn't add exactly one row.
bool Popola()
{
    bool ok = true;
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome,idConto) values(1,'Condominio Primo',5)",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2025','2025-01-01',"
          "'2025-12-31')",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
          "insert into Conti(idConto,idCondominio,Nome,Tipo,IBAN,ABI,CAB,NumeroConto,CodiceSIA,CodiceAzienda) "
          "values(5,1,'Banca',0,'IT60X0542811101000000123456','05428','11101','000000123456','A1B2C','12345')",
          "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2025-01-31',1)",
          "insert into Mav(idMav,idGestione,idConto,idRata,Tipo,TipoBollettino,Testo,SpeseIncasso,MinimoRata,"
          "PrivacyCF,UsaNomePrivacy) values(7,3,5,0,0,'M','#CONDOMINIO# - Rata del #SCADENZA#',1.5,0,0,0)"})
        ok = ok && DbExecute(sql) == 1;
    // The amounts vary from 100.25 to 106.25 with the remainder by 7: person 1010 (p = 10) owes
    // 103.25. Rows swapped between neighbours would then usually show up as a difference.
    for (int p = 1; p <= kPersone && ok; ++p) {
        const std::string id = std::to_string(1000 + p);
        ok = DbExecute("insert into Persone(idPersona,idCondominio,Nominativo,Indirizzo,CAP,Comune,Provincia,CF,"
                  "TipoPagamento) values(" + id + ",1,'Persona " + id + "','Via Roma " + std::to_string(p) +
                  "','20100','Milano','MI','RSSMRA80A01F205X',0)") == 1 &&
             DbExecute("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata,TipoPagamento) values(3,51," +
                       id + "," + id + "," + std::to_string(100 + p % 7) + ".25,0)") == 1;
    }
    return ok;
}

// The flow's rows in an archive file, one line each, and the flow's total.
std::string RigheMav(const std::string& archivio)
{
    // Opens a connection of its own, so it sees only what a side has committed to the file. In SQL
    // a null joined to a text gives null, so a row lacking its due date, code line or description
    // is skipped, and main then counts too few rows.
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string righe;
    if (sqlite3_open(archivio.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select idPersona||' '||idRata||' '||printf('%.2f %.2f %.2f',Importo,Netto,"
                               "SpeseIncasso)||' '||Scadenza||' '||FrecciaStringa||' '||TestoRiga from RigheMav "
                               "where idMav=7 order by idRigaMav", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(st, 0))
                righe += reinterpret_cast<const char*>(t) + std::string("\n");
    sqlite3_finalize(st);
    // If the archive gave no handle, the second prepare is skipped and the finalize after it gets
    // this pointer; finalizing null does nothing, while finalizing the same statement twice is an
    // error.
    st = nullptr;
    // The total goes last and without a line break, so that counting the breaks in main gives the
    // rows alone, while comparing the texts still covers the total.
    if (db != nullptr &&
        sqlite3_prepare_v2(db, "select printf('%.2f',Totale) from Mav where idMav=7", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        if (const auto* t = sqlite3_column_text(st, 0))
            righe += std::string("totale ") + reinterpret_cast<const char*>(t);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return righe;
}

// The same statements as CreaFlussoMAV, straight through sqlite3, and the same writer.
std::string Grezzo(sqlite3* db, const std::string& cartella)
{
    const auto esegui = [db](const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); };
    // Runs a select and hands the statement to the callback at each row. Column texts are valid
    // only until the next step, so a callback must copy what it keeps, as testo does by building a
    // string.
    const auto righe = [db](const std::string& sql, const std::function<void(sqlite3_stmt*)>& riga) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            riga(st);
        sqlite3_finalize(st);
    };
    // A null column becomes an empty string, as for a person without the optional fields.
    const auto testo = [](sqlite3_stmt* st, int c) {
        const auto* t = sqlite3_column_text(st, c);
        return vornbase::clsString(t != nullptr ? reinterpret_cast<const char*>(t) : "");
    };
    // One transaction holds the delete and the 10,000 inserts. Without it SQLite would commit each
    // insert to the file separately, and the time would mostly measure those commits.
    esegui("begin");
    esegui("delete from RigheMav where idMav=7 and idMovimento is null");
    // The rows are stepped through and dropped: the select is run for its cost, since the raw side
    // is to issue the same statements.
    righe("select idPersona,idRata from RigheMav where idMav=7", [](sqlite3_stmt*) {});
    // The inserts are only collected while the select is open and run once it is finalized, so no
    // statement writes while another is still reading.
    std::vector<std::string> inserimenti;
    righe("select Persone.idPersona,RateTotali.idRata,sum(RateTotali.Rata) as Netto,Rate.Data from Persone inner join "
          "RateTotali on RateTotali.idPersona=Persone.idPersona left join Rate on Rate.idRata=RateTotali.idRata where "
          "Persone.idCondominio=1 and RateTotali.Rata is not null and RateTotali.TipoPagamento in(0,4,2,3) and "
          "RateTotali.idGestione=3 group by Persone.idPersona,RateTotali.idRata,Rate.Data order by "
          "Persone.idPersona,Rate.Data",
          [&](sqlite3_stmt* st) {
              const double netto = sqlite3_column_double(st, 2);
              // The amount due is the net plus the 1.5 collection charge that Popola gives the
              // flow. Person 1001 owes 101.25, so the text is "102.7500,101.2500", the amount
              // first as in the column list.
              char importi[64];
              std::snprintf(importi, sizeof importi, "%.4f,%.4f", netto + 1.5, netto);
              inserimenti.push_back("insert into RigheMav(idGestione,idMav,idPersona,idRata,SpeseIncasso,Importo,"
                                    "Netto,Scadenza) values(3,7," + std::to_string(sqlite3_column_int(st, 0)) + "," +
                                    std::to_string(sqlite3_column_int(st, 1)) + ",1.5," + importi + ",'" +
                                    testo(st, 3).ToStdString() + "')");
          });
    for (const std::string& s : inserimenti)
        esegui(s);
    esegui("commit");
    cbi::clsMAV mav{vornbase::clsString(cartella.c_str())};
    righe("select Mav.Tipo,Mav.Testo,Mav.PrivacyCF,Mav.UsaNomePrivacy,Mav.TipoBollettino,Conti.CodiceSIA,"
          "Conti.CodiceAzienda,Conti.IBAN,Conti.ABI,Conti.CAB,Conti.NumeroConto from Mav left join Conti on "
          "Mav.idConto=Conti.idConto where Mav.idMav=7",
          [&](sqlite3_stmt* st) {
              // The numbers are positions in the select above: 5 is the SIA code, 6 the company
              // code, 7 the IBAN, which serves for both the account and the bank. This select must
              // run before the next one, whose callback uses the sender code and the bank IBAN.
              mav.senderCode = testo(st, 5);
              mav.companyCode = testo(st, 6);
              mav.accountIban.Assign(testo(st, 7));
              mav.bankIban.Assign(testo(st, 7));
              mav.creditorDescription = "Condominio Primo";
          });
    // Like the inserts, the updates wait until the select over the same table is finished.
    std::vector<std::string> aggiornamenti;
    righe("select RigheMav.idRigaMav,RigheMav.idPersona,RigheMav.Importo,RigheMav.Scadenza,Persone.Nominativo,"
          "Persone.NomePrivacy,Persone.CF,Persone.Indirizzo,Persone.Indirizzo2,Persone.Comune,Persone.Provincia,"
          "Persone.CAP,Persone.CodiceFreccia from RigheMav left join Persone on RigheMav.idPersona=Persone.idPersona "
          "where RigheMav.idGestione=3 and RigheMav.idMav=7 and RigheMav.idMovimento is null order by "
          "RigheMav.idRigaMav",
          [&](sqlite3_stmt* st) {
              auto* r = new cbi::clsRigaIncassi();
              // The row's id becomes the notice number too, so the files can agree only if both
              // sides gave the same ids to the same persons. The identical starting archives and
              // the order by person in the insert select see to that.
              r->id = r->noticeNumber = sqlite3_column_int(st, 0);
              r->debtorCode = sqlite3_column_int(st, 1);
              // Euros to whole cents, with a half added because the cast cuts off the fraction:
              // 102.75 gives 10275.5 and then 10275. It rounds correctly for positive amounts
              // only.
              r->amount = static_cast<int>(sqlite3_column_double(st, 2) * 100.0 + 0.5);
              // The date of instalment 51 as Popola writes it, given here as a constant instead of
              // being read from the row. Changing it there means changing it here.
              r->dueDate = vornbase::clsDateTime::InitFromParts(2025, 1, 31);
              // The condominium's name is already in place of its marker from Popola's text; only
              // the due date is left for TestoRigaMAV to fill in.
              r->description = TestoRigaMAV(vornbase::clsString("Condominio Primo - Rata del #SCADENZA#"),
                                            vornbase::clsString(), r->dueDate);
              r->debtorName = testo(st, 4);
              r->debtorFiscalCode = testo(st, 6);
              r->address = testo(st, 7);
              r->town = testo(st, 9);
              r->province = testo(st, 10);
              r->postalCode = sqlite3_column_int(st, 11);
              // The update below stores the check digits, identifications and code line, and
              // nothing else in this callback sets them, so this call has to come first.
              r->ComposeCodeLine(mav.senderCode, mav.bankIban, testo(st, 12));
              aggiornamenti.push_back("update RigheMAV set FrecciaCIN1='" + r->firstCheck.ToStdString() +
                                      "',FrecciaCIN2='" + r->secondCheck.ToStdString() + "',FrecciaCIN3='" +
                                      r->thirdCheck.ToStdString() + "',FrecciaCodice='" +
                                      r->fullIdentification.ToStdString() + "',FrecciaID='" +
                                      r->identificationWithId.ToStdString() + "',FrecciaStringa='" +
                                      r->codeLine.ToStdString() + "',TestoRiga='" + r->description.ToStdString() +
                                      "' where idRigaMAV=" + std::to_string(r->id));
              mav.currentFlow->dispositions.AddValue(r);
          });
    // A second transaction, for the same reason as the first: one commit for 10,000 updates.
    esegui("begin");
    for (const std::string& s : aggiornamenti)
        esegui(s);
    esegui("commit");
    // The flow is written only after the rows are stored. An empty path tells main that there is
    // no file to read.
    if (mav.WriteFlow() == 0)
        return std::string();
    // The flow's total is in cents and the archive's in euros. This update stands outside a
    // transaction, so it commits on its own, and it must come after WriteFlow, which ends the work
    // on the flow.
    esegui("update MAV set Totale=" + std::to_string(mav.currentFlow->total / 100.0) + " where idMAV=7");
    return mav.currentFlow->filePath.ToStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    // The 1 replaces any platform set by the caller, so the run never opens a real window. It has
    // to precede the application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The archive's steps write settings: the run has a home of its own.
    const auto casaPropria = bench::CasaPropria(argv, "bench-flussi");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::filesystem::path base = casaPropria->Percorso();
    const std::string nostro = (base / "nostro.db").string();
    const std::string grezzo = (base / "grezzo.db").string();
    // The driver opens an archive file that exists: an empty one is made first.
    std::ofstream(nostro, std::ios::binary).close();
    const std::string connessione = "Provider=SQLite;Data Source=" + nostro;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::fprintf(stderr, "archivio non preparato\n");
        return 1;
    }
    // The copy is taken after Popola and before either side writes. Made any later, it would
    // already hold our rows, and the raw side would be timed on a different archive.
    std::filesystem::copy_file(nostro, grezzo);

    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    const std::string cartellaNostra = (base / "nostro").string();
    const std::string cartellaGrezza = (base / "grezzo").string();
    // Only the raw side's folder is made here; our folder is left to CreaFlussoMAV.
    std::filesystem::create_directories(cartellaGrezza);
    bool fatto = false;
    double tNostro = 0;
    {
        // The data modules live only in this block, so they are gone before the engine pointer is
        // cleared and the archives are compared.
        clsModuliDati moduli;
        // Management 3 is the one Popola inserted; it must be current before CreaFlussoMAV is
        // handed Gestione.
        if (damCondominio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return 1;
        }
        // Queued ahead of the call because CreaFlussoMAV may ask for confirmation, and on an
        // offscreen platform nobody could answer.
        app.QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDYES); });
        tNostro = Secondi([&] {
            fatto = CreaFlussoMAV(Gestione, 7, 0, true, true, vornbase::clsString(cartellaNostra.c_str()));
        });
        app.TakeUnanswered();
    }
    sqlEngine = nullptr;
    sqlite3* db = nullptr;
    sqlite3_open(grezzo.c_str(), &db);
    std::string fileGrezzo;
    // Opening the database is left out of the time, just as starting the engine and the modules is
    // left out on our side.
    const double tGrezzo = Secondi([&] { fileGrezzo = Grezzo(db, cartellaGrezza); });
    sqlite3_close(db);
    std::string fileNostro;
    std::error_code errore;
    // The error code keeps a missing folder from throwing: the loop then has no entries, the name
    // stays empty and the check below reports the failure. With several files the last one visited
    // would be taken.
    for (const auto& voce : std::filesystem::directory_iterator(cartellaNostra, errore))
        fileNostro = voce.path().string();
    const std::string a = fileNostro.empty() ? std::string() : Contenuto(fileNostro);
    const std::string b = fileGrezzo.empty() ? std::string() : Contenuto(fileGrezzo);
    const std::string righe = RigheMav(nostro);
    const std::string righeGrezze = RigheMav(grezzo);
    const auto quante = [](const std::string& t) { return static_cast<int>(std::count(t.begin(), t.end(), '\n')); };
    std::printf("persone %d  CreaFlussoMAV %.3f s, %d righe, file di %zu byte  sqlite3 %.3f s, %d righe, file di %zu "
                "byte  grezzo/nostro %.2f (obiettivo >= 0.70)\n",
                kPersone, tNostro, quante(righe), a.size(), tGrezzo, quante(righeGrezze), b.size(),
                tNostro > 0 ? tGrezzo / tNostro : 0.0);
    // The support names differ by their creation time only: compare the dispositions.
    bool ok = false;
    // The checks go from coarse to fine, and only the first failure is printed. When the sizes
    // agree, the files are compared without their first and last 122 bytes, which hold the support
    // names: in a file of 1000 bytes, 756 are compared, from offset 122 to 877.
    if (!fatto || quante(righe) != kPersone || a.size() <= 240)
        std::printf("FALLITO: CreaFlussoMAV non ha fatto il flusso di %d righe\n", kPersone);
    else if (quante(righeGrezze) != kPersone || b.size() <= 240)
        std::printf("FALLITO: sqlite3 non ha fatto il flusso di %d righe\n", kPersone);
    else if (righe != righeGrezze)
        std::printf("FALLITO: righe del flusso diverse\n");
    else if (a.size() != b.size() || a.substr(122, a.size() - 244) != b.substr(122, b.size() - 244))
        std::printf("FALLITO: file diversi\n");
    else
        ok = true;
    return ok ? 0 : 1;
}

// "Duplica la Gestione" as the user runs it (its question answered Yes, the name box cancelled, "Finito!" closed) on
// an account of 200 units and 2,500 to 20,000 entries with their derived amounts, instalments and recalculation
// results, against the same rows written by one insert-select per table. On SQLite and, with CONDAVERO_PG, on
// PostgreSQL; every copy must hold the source's rows (counts, the entries' and instalments' amounts, and the derived
// amounts by their entry's number) and the bench fails when they differ or are empty; two runs of each, the least
// kept; prints the times, the ratio (goal at most 3, at 10,000 entries under 2 s on SQLite) and the growth per
// doubling of the entries (goal at most x2.2).
#include "bench/support/CifreBench.h"
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsTransaction.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::Esegui;
using bench::Secondi;
using bench::Serie;

// How many entries the account holds, half budget and half actual.
int gMovimenti = 5000;

// Account 3 of year 2: 200 persons each owning a unit, the budget and actual entries (one in fifty split over every
// unit), 12 due dates with an instalment per person, and the results of a recalculation.
bool Popola()
{
    bool ok = true;
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'E','2025-01-01',"
          "'2025-12-31')",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(3,1,2,"
          "'Ordinaria 2025',1,1)",
          "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
          "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) values(10,2,20,"
          "'Pulizie','U',-1,'I',1)"})
        ok = ok && Esegui(sql);
    const std::string persone = Serie(200);
    ok = ok && Esegui("insert into Persone(idPersona,idCondominio,Nominativo) " + persone +
                      "select i,1,'Persona '||i from n");
    ok = ok && Esegui("insert into Unita(idUnita,idCondominio,Sigla,idProprietarioUni,Ordine) " + persone +
                      "select i,1,'U'||i,i,i from n");
    for (int tipo = 0; tipo <= 1 && ok; ++tipo)
        ok = Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) " +
                    Serie(gMovimenti / 2) + "select 2,3," + std::to_string(tipo) +
                    ",10,i%500+1,i,0,'2025-03-01' from n");
    ok = ok && Esegui("insert into ImportiDerivati(idMovimento,idCapitolo,idUnita,idPersona,Importo,Ordine) select "
                      "Movimenti.idMovimento,10,Unita.idUnita,Unita.idProprietarioUni,1.5,1 from Movimenti,Unita "
                      "where Movimenti.Numero%50=0");
    for (int mese = 1; mese <= 12 && ok; ++mese)
        ok = Esegui("insert into Rate(idGestione,Data,Valore,NumeroRata) values(3,'2025-" +
                    std::string(mese < 10 ? "0" : "") + std::to_string(mese) + "-28',100," + std::to_string(mese) +
                    ")");
    ok = ok && Esegui("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,X) select 3,Rate.idRata,"
                      "Unita.idProprietarioUni,Unita.idUnita,25,1 from Rate,Unita");
    for (int tipo = 0; tipo <= 1 && ok; ++tipo) {
        const std::string t = std::to_string(tipo);
        ok = Esegui("insert into Importi(Tipo,idGestione,idTabella,idUnita,idPersona,ImportoPro,ImportoAff) select " +
                    t + ",3,20,idUnita,idProprietarioUni,10,0 from Unita") &&
             Esegui("insert into Totali(Tipo,idGestione,idTabella,idUnita,idPersona,TotalePro,TotaleAff,ImportoPro,"
                    "ImportoAff) select " + t + ",3,20,idUnita,idProprietarioUni,1000,0,10,0 from Unita") &&
             Esegui("insert into SubentriSaldi(Tipo,idGestione,idUnita,idProprietario,SaldoPro,SaldoAff) select " +
                    t + ",3,idUnita,idProprietarioUni,5,0 from Unita") &&
             Esegui("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,ProAff,Saldo) select " + t +
                    ",3,idUnita,20,idProprietarioUni,0,5 from Unita");
    }
    return ok;
}

// The rows of account 3 written again for account `nuova` by one insert-select per table; the copies keep their
// numbers, so the derived amounts find their new entry through the entries' index on year, type, account and number.
bool Diretta(int nuova)
{
    const std::string a = std::to_string(nuova);
    bool ok = Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) select " + a +
                     ",idCondominio,idEsercizio,'Diretta',Stato,Ordine from Gestioni where idGestione=3");
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) "
                      "select idEsercizio," + a + ",Tipo,idCapitolo,Importo,Numero,0,Data from Movimenti where "
                      "idGestione=3");
    ok = ok && Esegui("insert into ImportiDerivati(idMovimento,idCapitolo,idUnita,idPersona,Importo,Ordine) select "
                      "n.idMovimento,d.idCapitolo,d.idUnita,d.idPersona,d.Importo,d.Ordine from ImportiDerivati d "
                      "join Movimenti o on o.idMovimento=d.idMovimento join Movimenti n on "
                      "n.idEsercizio=o.idEsercizio and n.Tipo=o.Tipo and n.idGestione=" + a +
                      " and n.Numero=o.Numero and n.Derivato=0 where "
                      "o.idGestione=3");
    ok = ok && Esegui("insert into Rate(idGestione,Data,Valore,NumeroRata) select " + a +
                      ",Data,Valore,NumeroRata from Rate where idGestione=3");
    ok = ok && Esegui("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,X) select " + a +
                      ",n.idRata,t.idPersona,t.idUnita,t.Rata,t.X from RateTotali t join Rate o on t.idRata=o.idRata "
                      "join Rate n on n.idGestione=" + a + " and n.Data=o.Data where o.idGestione=3");
    ok = ok && Esegui("insert into Importi(Tipo,idGestione,idTabella,idUnita,idPersona,ImportoPro,ImportoAff) select "
                      "Tipo," + a + ",idTabella,idUnita,idPersona,ImportoPro,ImportoAff from Importi where "
                      "idGestione=3");
    ok = ok && Esegui("insert into Totali(Tipo,idGestione,idTabella,idUnita,idPersona,TotalePro,TotaleAff,ImportoPro,"
                      "ImportoAff) select Tipo," + a + ",idTabella,idUnita,idPersona,TotalePro,TotaleAff,ImportoPro,"
                      "ImportoAff from Totali where idGestione=3");
    ok = ok && Esegui("insert into SubentriSaldi(Tipo,idGestione,idUnita,idProprietario,SaldoPro,SaldoAff) select "
                      "Tipo," + a + ",idUnita,idProprietario,SaldoPro,SaldoAff from SubentriSaldi where idGestione=3");
    return ok && Esegui("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,ProAff,Saldo) select "
                        "Tipo," + a + ",idUnita,idTabella,idPersona,ProAff,Saldo from SaldiTabelle where "
                        "idGestione=3");
}

// The account's rows in every copied table, as one text.
std::string Righe(int gestione)
{
    const std::string g = std::to_string(gestione);
    std::string righe;
    for (const char* tabella :
         {"Movimenti", "Rate", "RateTotali", "Importi", "Totali", "SubentriSaldi", "SaldiTabelle"})
        righe += std::to_string(SelectInt(std::string("select count(*) from ") + tabella + " where idGestione=" + g)) +
                 " ";
    // The derived amounts by the number and type of their entry: a copy on the wrong entry changes the sum.
    const std::string derivati = " from ImportiDerivati d join Movimenti m on m.idMovimento=d.idMovimento where "
                                 "m.idGestione=" + g;
    // The entries' and the instalments' amounts in cents.
    for (const auto& [colonna, tabella] : {std::pair{"Importo", "Movimenti"}, {"Rata", "RateTotali"}})
        righe += SelectString(std::string("select cast(round(sum(") + colonna + ")*100) as bigint) from " + tabella +
                              " where idGestione=" + g) +
                 " ";
    return righe + std::to_string(SelectInt("select count(*)" + derivati)) + "/" +
           SelectString("select cast(sum((m.Numero*2+m.Tipo)*d.idUnita*d.Importo) as bigint)" + derivati);
}

// Seconds of the program and of the floor per database and number of entries.
struct Tempi {
    int Movimenti;
    double Programma;
    double Pavimento;
};
std::map<std::string, std::vector<Tempi>> gTempi;

bool Misura(const std::string& nome, const std::string& connessione)
{
    if (!bench::PreparaArchivio(connessione, Popola))
        return false;
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    bool ok = false;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("%s: moduli non avviati\n", nome.c_str());
            return false;
        }
        // Twice each, the least kept: a shared machine's other work only ever adds time. Each copy is checked.
        double utente = 1e30;
        double diretta = 1e30;
        std::vector<int> copie;
        ok = true;
        for (int giro = 0; giro < 2 && ok; ++giro) {
            ok = Gestione.ImpostaGestioneCorrente(3);
            vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDYES); });
            vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDCANCEL); });
            vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); });
            utente = std::min(utente, Secondi([] { Gestione.DuplicaGestione(); }));
            const int copia = Gestione.idGestione;
            ok = ok && copia != 3 && std::find(copie.begin(), copie.end(), copia) == copie.end();
            copie.push_back(copia);
            clsTransaction scope(*sqlEngine);
            diretta = std::min(diretta, Secondi([&] { ok = ok && Diretta(9999 - giro) && scope.Commit(); }));
            copie.push_back(9999 - giro);
        }
        const std::string attese = Righe(3);
        bool uguali = bench::Piene(attese) && copie.size() == 4;
        for (const int copia : copie)
            uguali = uguali && Righe(copia) == attese;
        std::printf("%-10s %6d movimenti, righe %s (%s): Duplica la Gestione %.3f s, insert-select %.3f s, rapporto "
                    "%.2f (obiettivo al massimo 3)%s\n",
                    nome.c_str(), gMovimenti, attese.c_str(), uguali ? "uguali" : "DIVERSE O VUOTE", utente, diretta,
                    diretta > 0 ? utente / diretta : 0.0, ok ? "" : "  FALLITO");
        ok = ok && uguali;
        gTempi[nome].push_back({gMovimenti, utente, diretta});
        const auto senzaRisposta = vcl::TakeUnanswered();
        for (const vcl::TModalCall& chiamata : senzaRisposta)
            std::printf("senza risposta: %s\n", chiamata.Text.toStdString().c_str());
    }
    sqlEngine = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-gestioni");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    bool ok = true;
    for (const int movimenti : {2500, 5000, 10000, 20000}) {
        gMovimenti = movimenti;
        ok = bench::SuEntrambiIDatabase(casaPropria->Percorso(), "gestioni" + std::to_string(movimenti), Misura) &&
             ok;
    }
    for (const auto& [nome, tempi] : gTempi)
        for (std::size_t i = 1; i < tempi.size(); ++i)
            std::printf("%-10s da %d a %d movimenti: Duplica la Gestione x%.2f, insert-select x%.2f (obiettivo al "
                        "massimo x2.2)\n",
                        nome.c_str(), tempi[i - 1].Movimenti, tempi[i].Movimenti,
                        tempi[i].Programma / tempi[i - 1].Programma,
                        tempi[i - 1].Pavimento > 0 ? tempi[i].Pavimento / tempi[i - 1].Pavimento : 0.0);
    return ok ? 0 : 1;
}

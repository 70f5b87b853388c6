// "Duplica la Gestione" as the user runs it (its question answered Yes, the name box cancelled, "Finito!" closed) on
// an account of 200 units and 5,000 entries with its derived amounts, instalments and recalculation results, against
// the same rows written by one insert-select per table. On SQLite and, with CONDAVERO_PG, on PostgreSQL; the copies
// are compared by their row counts first; one run each; prints the times and the ratio (target at most 3).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/app/context/DataModuli.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsTransaction.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using bench::Esegui;
using bench::Secondi;
using bench::Serie;

// Account 3 of year 2: 200 persons each owning a unit, 2,500 budget and 2,500 actual entries (one in fifty split
// over every unit), 12 due dates with an instalment per person, and the results of a recalculation.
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
                    Serie(2500) + "select 2,3," + std::to_string(tipo) + ",10,i%500+1,i,0,'2025-03-01' from n");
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

// The rows of account 3 written again for account `nuova` by one insert-select per table; the derived amounts find
// their new entries by type and number, both sides numbered in a subquery the planner keeps whole.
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
                      "join (select idMovimento,Tipo,row_number() over (partition by Tipo order by Numero) as "
                      "Numero from Movimenti where idGestione=3) o on d.idMovimento=o.idMovimento join (select "
                      "idMovimento,Tipo,row_number() over (partition by Tipo order by Numero) as Numero from "
                      "Movimenti where idGestione=" + a + ") n on n.Tipo=o.Tipo and n.Numero=o.Numero");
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
    return righe + std::to_string(SelectInt("select count(*) from ImportiDerivati where idMovimento in(select "
                                            "idMovimento from Movimenti where idGestione=" + g + ")"));
}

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
        vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDYES); });
        vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDCANCEL); });
        vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); });
        const double utente = Secondi([] { Gestione.DuplicaGestione(); });
        const int copia = Gestione.idGestione;
        double diretta = 0;
        {
            clsTransaction scope(*sqlEngine);
            diretta = Secondi([&] { ok = copia != 3 && Diretta(9999) && scope.Commit(); });
        }
        const std::string attese = Righe(3);
        const bool uguali = Righe(copia) == attese && Righe(9999) == attese;
        std::printf("%-10s righe %s (%s): Duplica la Gestione %.3f s, insert-select %.3f s, rapporto %.2f "
                    "(obiettivo al massimo 3)%s\n",
                    nome.c_str(), attese.c_str(), uguali ? "uguali" : "DIVERSE", utente, diretta,
                    diretta > 0 ? utente / diretta : 0.0, ok ? "" : "  FALLITO");
        ok = ok && uguali;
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
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "gestioni", Misura) ? 0 : 1;
}

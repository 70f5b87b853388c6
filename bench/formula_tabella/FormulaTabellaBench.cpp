// "Ricalcola" of a table whose formula names two other tables, over 2,000 units and both reading types, against one
// SQL update computing the same values into a copy of the table. On SQLite and, with CONDAVERO_PG, on PostgreSQL;
// the two results are compared after three rounds from readings of value 0, the least time of each; prints the
// times and the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/routines/FormulaTabella.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using bench::Esegui;
using bench::Secondi;
using bench::Serie;

constexpr int kUnita = 2000;

// Year 2 of condominium 1 with 2,000 units; tables 20 "ACQ" and 21 "GEN" with readings, 22 with the formula and
// 23, its copy for the direct update, with readings of value 0; both reading types.
bool Popola()
{
    bool ok = true;
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'E','2025-01-01',"
          "'2025-12-31')",
          "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine,Codice) values(20,2,'Acqua','L',1,'ACQ')",
          "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine,Codice) values(21,2,'Generale','M',2,'GEN')",
          "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine,Somma,Decimali,Formula) values(22,2,'Calcolata',"
          "'M',3,1000,4,'ACQ*2+GEN/#unita#-#totale#/1000')",
          "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(23,2,'Copia','M',4)"})
        ok = ok && Esegui(sql);
    ok = ok && Esegui("insert into Unita(idUnita,idCondominio,Sigla,Ordine) " + Serie(kUnita) +
                      "select i,1,'U'||i,i from n");
    for (int tipo = 0; tipo <= 1 && ok; ++tipo) {
        const std::string t = std::to_string(tipo);
        ok = Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select 2,20,idUnita," + t +
                    ",(idUnita%97)*1.25+" + t + ",Ordine from Unita") &&
             Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select 2,21,idUnita," + t +
                    ",(idUnita%13)+0.5,Ordine from Unita") &&
             Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select 2,22,idUnita," + t +
                    ",0,Ordine from Unita") &&
             Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select 2,23,idUnita," + t +
                    ",0,Ordine from Unita");
    }
    return ok;
}

// The same values by one update with a subquery per table, rounded to four decimals.
bool Diretta()
{
    const auto lettura = [](const char* tabella) {
        return std::string("(select L.Lettura from Letture L where L.idEsercizio=2 and L.idTabella=") + tabella +
               " and L.idUnita=Letture.idUnita and L.Tipo=Letture.Tipo)";
    };
    return Esegui("update Letture set Lettura=" +
                  sqlEngine->SqlRound(lettura("20") + "*2+" + lettura("21") + "/" + std::to_string(kUnita) + "-1", 4) +
                  " where idEsercizio=2 and idTabella=23 and Tipo in(0,1)");
}

bool Misura(const std::string& nome, const std::string& connessione)
{
    const bench::ArchivioAperto archivio(connessione, false, Popola);
    bool ok = archivio.Pronto;
    std::string errore;
    // Three rounds from readings of value 0, the least time of each side: a shared machine's other work only adds.
    double formula = 1e30;
    double diretta = 1e30;
    for (int giro = 0; giro < 3 && ok && errore.empty(); ++giro) {
        ok = Esegui("update Letture set Lettura=0 where idTabella in(22,23)");
        formula = std::min(formula, Secondi([&] { errore = RicalcolaFormulaTabella(1, 2, 22); }));
        clsTransaction scope(*archivio.Engine);
        diretta = std::min(diretta, Secondi([&] { ok = ok && Diretta() && scope.Commit(); }));
    }
    const int diverse = SelectInt(
        "select count(*) from Letture A join Letture B on A.idUnita=B.idUnita and A.Tipo=B.Tipo and B.idTabella=23 "
        "where A.idTabella=22 and " + sqlEngine->SqlRound("A.Lettura", 4) + "<>" + sqlEngine->SqlRound("B.Lettura", 4));
    // Readings left at 0 by a side that did nothing would be equal: each side must have written them all.
    const auto scritte = [](const char* tabella) {
        return SelectInt(std::string("select count(*) from Letture where idEsercizio=2 and Tipo in(0,1) and "
                                     "Lettura<>0 and idTabella=") + tabella);
    };
    const int formulaScritte = scritte("22");
    const int diretteScritte = scritte("23");
    const bool fatto = formulaScritte == 2 * kUnita && diretteScritte == 2 * kUnita;
    std::printf("%-10s %d unita: Ricalcola %.3f s, update diretto %.3f s, rapporto %.2f (obiettivo al massimo 2), "
                "letture diverse %d%s%s\n",
                nome.c_str(), kUnita, formula, diretta, diretta > 0 ? formula / diretta : 0.0, diverse,
                errore.empty() ? "" : "  ", errore.c_str());
    if (!fatto)
        std::printf("%-10s letture scritte su %d: Ricalcola %d, update diretto %d\n", nome.c_str(), 2 * kUnita,
                    formulaScritte, diretteScritte);
    return ok && errore.empty() && diverse == 0 && fatto;
}

}  // namespace

int main(int, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-formula-tabella");
    if (!casaPropria)
        return 1;
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "formula", Misura) ? 0 : 1;
}

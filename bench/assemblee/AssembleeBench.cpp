// The weights of the votes of a meeting of 300 participants and 20 resolutions (AggiornaMillesimiVoti, as a posted
// change of a resolution's table runs it, with the resolutions' totals) against one set-based update writing the
// same weights, on SQLite and, with CONDAVERO_PG, on PostgreSQL. The weights are compared first; one run each;
// prints the times and the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/routines/Assemblee.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Fills an archive, lets the program's routine write the weights of 6,000 votes, takes a snapshot,
// clears the weights and has one SQL update write them again for a second snapshot. main installs
// the common ports and hands Misura to SuEntrambiIDatabase, whose bool becomes the exit code.
// Popola and Misura carry success in one flag, so after a refused statement the later ones are
// skipped. The ratio is only printed; the comparison of the snapshots decides the result.
constexpr int kPartecipanti = 300;
constexpr int kDelibere = 20;

using bench::Secondi;

bool Esegui(const std::string& sql)
{
    // 1 is a success value and not a row count: Misura sends updates that touch 6,000 rows through
    // here and needs 1 for them too.
    if (DbExecute(sql) == 1)
        return true;
    std::printf("istruzione rifiutata: %s\n", sql.c_str());
    return false;
}

// Each person owns two units (one of them let) with readings in table 20; the participants are the persons, one in
// ten absent; every resolution weighs by table 20 and every participant has a vote on it.
bool Popola()
{
    bool ok = true;
    for (const char* sql : {"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                            "insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(2,1,'E')",
                            "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
                            "insert into Assemblee(idAssemblea,idCondominio,Convocazione,idTabella) values(1,1,1,20)"})
        ok = ok && Esegui(sql);
    for (int p = 1; p <= kPartecipanti && ok; ++p) {
        const std::string id = std::to_string(p);
        ok = Esegui("insert into Persone(idPersona,idCondominio,Nominativo) values(" + id + ",1,'Persona " + id +
                    "')") &&
             Esegui("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Presente) values(" + id +
                    ",1," + id + "," + (p % 10 == 0 ? "0" : "1") + ")");
        for (int u = 0; u < 2 && ok; ++u) {
            // Ids 2p and 2p+1 never collide: person 1 has 2 and 3, person 300 has 600 and 601. The
            // second unit is let to the next person, 300 wrapping round to 1. Its reading ends in
            // .25 and the first one's in .0, so person 8 weighs 1.0 + 1.25 = 2.25 and person 7
            // still 0.25: no owner weighs zero.
            const std::string unita = std::to_string(2 * p + u);
            ok = Esegui("insert into Unita(idUnita,idCondominio,idProprietarioUni,idAffittuarioUni) values(" + unita +
                        ",1," + id + "," + (u == 1 ? std::to_string(p % kPartecipanti + 1) : "null") + ")") &&
                 Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + unita +
                        ",1," + std::to_string(p % 7) + "." + std::to_string(25 * u) + ")");
        }
    }
    for (int d = 1; d <= kDelibere && ok; ++d)
        ok = Esegui("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera) "
                    "values(" + std::to_string(d) + ",1,20,1)");
    return ok && CreaVotiMancanti(1, 0);
}

std::map<std::pair<int, int>, double> Pesi()
{
    // Null becomes -1, which keeps a vote never weighed apart from one that weighs 0. A null
    // dataset leaves the map empty, and the size check in Misura then fails the run.
    std::map<std::pair<int, int>, double> pesi;
    std::unique_ptr<db::TDataSet> ds(
        DbQuery("select idDeliberaAssemblea,idPersonaAssemblea,MillesimiVoto from VotoDelibera", true));
    for (; ds != nullptr && !ds->Eof(); ds->Next())
        pesi[{ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger()}] =
            ds->Fields(2)->IsNull() ? -1 : ds->Fields(2)->AsFloat();
    return pesi;
}

bool Misura(const std::string& nome, const std::string& connessione)
{
    const bench::ArchivioAperto archivio(connessione, false, Popola);
    bool ok = archivio.Pronto;
    ok = ok && Esegui("update VotoDelibera set MillesimiVoto=null");
    const double nostro = Secondi([&] { ok = ok && AggiornaMillesimiVoti(1, 0); });
    const auto nostri = Pesi();
    // Clears what the routine wrote; otherwise an update that did nothing would still match.
    ok = ok && Esegui("update VotoDelibera set MillesimiVoto=null");
    double diretto = 0;
    {
        clsTransaction scope(*archivio.Engine);
        // The commit is inside the timed lambda, so its cost counts for this side.
        diretto = Secondi([&] {
            // The left joins and coalesce keep a participant without units or readings, at weight
            // 0. The tests on Letture sit in the join for that reason: in the where they would
            // drop the row. Units are matched on the owner alone, so a let unit weighs for its
            // owner.
            ok = ok && Esegui("update VotoDelibera set MillesimiVoto=Pesi.Somma from (select "
                              "PersoneAssemblea.idPersonaAssemblea as idPartecipante,coalesce(sum(Letture.Lettura),0) "
                              "as Somma from PersoneAssemblea left join Unita on "
                              "PersoneAssemblea.idPersona=Unita.idProprietarioUni left join Letture on "
                              "Unita.idUnita=Letture.idUnita and Letture.Tipo=1 and Letture.idTabella=20 where "
                              "PersoneAssemblea.idAssemblea=1 group by PersoneAssemblea.idPersonaAssemblea) Pesi "
                              "where VotoDelibera.idPersonaAssemblea=Pesi.idPartecipante") &&
                 scope.Commit();
        });
    }
    const auto attesi = Pesi();
    const auto pesati = [](const std::map<std::pair<int, int>, double>& pesi) {
        return std::count_if(pesi.begin(), pesi.end(), [](const auto& voto) { return voto.second > 0; });
    };
    // Comparing doubles exactly works because the weights are sums of quarters, which binary
    // floating point holds exactly. The size must be 300 * 20 = 6,000, so two empty maps do not
    // pass.
    const bool uguali = nostri == attesi && attesi.size() == static_cast<std::size_t>(kPartecipanti * kDelibere);
    // A side that wrote no weight leaves every vote null: equal, but nothing done.
    const bool fatto = pesati(nostri) > 0 && pesati(attesi) > 0;
    std::printf("%-10s %zu votes, weights %s: AggiornaMillesimiVoti %.3f s, set-based update %.3f s, ratio %.2f "
                "(target at most 2)%s\n",
                nome.c_str(), attesi.size(), uguali ? "equal" : "DIFFERENT", nostro, diretto,
                diretto > 0 ? nostro / diretto : 0.0, ok ? "" : "  FAILED");
    if (!uguali || !fatto)
        std::printf("%-10s votes weighed: AggiornaMillesimiVoti %td of %zu, set-based update %td of %zu\n",
                    nome.c_str(), pesati(nostri), nostri.size(), pesati(attesi), attesi.size());
    return ok && uguali && fatto;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-assemblee");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "assemblee", Misura) ? 0 : 1;
}

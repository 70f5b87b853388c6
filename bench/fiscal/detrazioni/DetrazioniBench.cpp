// The deductions of one flow over 100 condominiums, 3 works and 40 persons each, against one set-based select
// computing the same quotas. One run of each after the data are made; the quotas are compared first, then the
// times and their ratio are printed.
#include "bench/support/ArchivioBench.h"
#include "bench/support/CasaBench.h"
#include "engine/fiscal/clsCU.h"

#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

using bench::Secondi;

// The ids made in Riempi rely on these sizes staying small: the person number must fit in 1 to
// 1000 and the work number in 1 to 10, or ids of neighbouring condominiums would collide. As they
// stand they give 100 * 3 * 40 = 12000 quotas.
constexpr int kCondomini = 100;
constexpr int kLavori = 3;
constexpr int kPersone = 40;

// Processor time of the process since da: on a shared machine it counts what the run itself did.
double SecondiProcessore(std::clock_t da)
{
    // The conversion to double comes before the division; dividing whole clock ticks would cut off
    // the fraction of a second.
    return static_cast<double>(std::clock() - da) / CLOCKS_PER_SEC;
}

std::string N(long long valore)
{
    return std::to_string(valore);
}

// Per condominium 40 units (every fifth an appurtenance of the one before), one person each; per work a balance
// per person, a cost paid in two registrations and an instalment paid by every person.
void Riempi(db::TADOConnection& c)
{
    // All inserts share one transaction, so the many small statements are committed together.
    c.Execute("begin");
    // The types decide what kInsieme counts: table type M passes its filter, chapter type U is
    // among the cost types and R is not, so the instalments under chapter 902 never enter the paid
    // cost.
    c.Execute("insert into Tabelle(idTabella,Tipo) values(901,'M')");
    c.Execute("insert into Capitoli(idCapitolo,Tipo,Segno) values(901,'U',1)");
    c.Execute("insert into Capitoli(idCapitolo,Tipo,Segno) values(902,'R',1)");
    // Payments out have sign -1 and the select negates the sum of Importo * Segno, so the paid
    // cost comes out positive.
    c.Execute("insert into Causali(idCausale,Nome,Segno) values(901,'Uscita',-1)");
    c.Execute("insert into Causali(idCausale,Nome,Segno) values(902,'Entrata',1)");
    long long saldo = 0;
    long long movimento = 0;
    long long registrazione = 0;
    for (int cond = 1; cond <= kCondomini; ++cond) {
        c.Execute("insert into Condomini(idCondominio,Nome,CF,bProva,Ordine) values(" + N(cond) + ",'Condominio " +
                  N(cond) + "','97000000014',0,0)");
        for (int p = 1; p <= kPersone; ++p) {
            // One number serves as both unit and person: condominium 3, person 5 gives 3005.
            const long long id = cond * 1000 + p;
            // Unit 3005 is tied to 3004, and the select reports its quota under 3004. The persons
            // differ, so the two rows are not merged.
            const std::string pertinenza = p % 5 == 0 ? N(id - 1) : "null";
            c.Execute("insert into Unita(idUnita,idCondominio,Interno,Ordine,idPertinenzaDi) values(" + N(id) + "," +
                      N(cond) + ",'" + N(p) + "'," + N(p) + "," + pertinenza + ")");
            c.Execute("insert into Persone(idPersona,Nominativo,CF,Ordine) values(" + N(id) + ",'Persona " + N(id) +
                      "','RSSMRA85T10A562S'," + N(p) + ")");
        }
        for (int l = 1; l <= kLavori; ++l) {
            // Condominium 3, work 2 gives 32. Every work is attached to flow 1, the flow that both
            // the select and the calculation take.
            const long long lavoro = cond * 10 + l;
            c.Execute("insert into Lavori(idLavoro,idCondominio,Nome,TipoBonus,TipoCessione) values(" + N(lavoro) +
                      "," + N(cond) + ",'Lavoro','1','_')");
            c.Execute("insert into LavoriFlusso(idFlusso,idLavoro) values(1," + N(lavoro) + ")");
            // The id is kept because both registrations below refer to this cost. They pay
            // 12345.67 each, so the select distributes the 24691.34 paid and not the 30000 of the
            // movement.
            const long long costo = ++movimento;
            c.Execute("insert into Movimenti(idMovimento,idGestione,Tipo,Derivato,idLavoro,idCapitolo,Importo) values(" +
                      N(costo) + "," + N(cond) + ",1,0," + N(lavoro) + ",901,30000)");
            for (const char* data : {"2024-03-01", "2024-09-01"})
                c.Execute("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo) values(" +
                          N(++registrazione) + "," + N(cond) + "," + N(costo) + ",901,'" + data + "',12345.67)");
            for (int p = 1; p <= kPersone; ++p) {
                const long long id = cond * 1000 + p;
                // Balances are negative and the select turns them into positive shares, different
                // for each person of a work. In the first work of a condominium person 1 has
                // 108.33 out of 9793.20, and 108.33 * 24691.34 / 9793.20 gives a quota of about
                // 273.13.
                c.Execute("insert into SaldiTabelle(idSaldiTabelle,Tipo,idGestione,idUnita,idTabella,idPersona,Saldo,"
                          "idLavoro) values(" +
                          N(++saldo) + ",1," + N(cond) + "," + N(id) + ",901," + N(id) + ",-" + N(100 + p * 7 + l) +
                          ".33," + N(lavoro) + ")");
                const long long rata = ++movimento;
                c.Execute("insert into Movimenti(idMovimento,idGestione,Tipo,Derivato,idLavoro,idPersona,idUnita,"
                          "idCapitolo,Importo) values(" +
                          N(rata) + "," + N(cond) + ",1,0," + N(lavoro) + "," + N(id) + "," + N(id) + ",902,250)");
                c.Execute("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo) values(" +
                          N(++registrazione) + "," + N(cond) + "," + N(rata) + ",902,'2024-05-01',250)");
            }
        }
    }
    c.Execute("commit");
}

// The same quotas in one select: each person's share of the allocation times the cost paid in the period.
const char* const kInsieme =
    "with riparti as (select SaldiTabelle.idLavoro,SaldiTabelle.idPersona,coalesce(Unita.idPertinenzaDi,"
    "SaldiTabelle.idUnita) as idUnita,-sum(Saldo) as Riparto from SaldiTabelle left join Tabelle on "
    "SaldiTabelle.idTabella=Tabelle.idTabella left join Unita on SaldiTabelle.idUnita=Unita.idUnita where "
    "SaldiTabelle.Tipo=1 and SaldiTabelle.idLavoro in (select idLavoro from LavoriFlusso where idFlusso=1) and "
    "Tabelle.Tipo not in('S','R','A','O','I') and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') group by 1,2,3), "
    "lavori as (select idLavoro,sum(Riparto) as Totale from riparti group by idLavoro), "
    "pagati as (select Movimenti.idLavoro,-sum(MovCC.Importo*Causali.Segno) as Pagato from Movimenti join Capitoli on "
    "Movimenti.idCapitolo=Capitoli.idCapitolo join MovCC on Movimenti.idMovimento=MovCC.idMovimento join Causali on "
    "MovCC.idCausale=Causali.idCausale where Capitoli.Tipo in('C','D','E','M','U') and Movimenti.idMovimentoBase is "
    "null and MovCC.Data between '2024-01-01' and '2024-12-31 23:59:59' and Movimenti.idLavoro in (select idLavoro "
    "from LavoriFlusso where idFlusso=1) group by Movimenti.idLavoro) "
    "select riparti.idLavoro,riparti.idPersona,riparti.idUnita,riparti.Riparto*pagati.Pagato/lavori.Totale as Quota "
    "from riparti join lavori on riparti.idLavoro=lavori.idLavoro join pagati on riparti.idLavoro=pagati.idLavoro";

using Chiave = std::tuple<int, int, int>;

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-detrazioni");
    if (!casa)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    bench::ArchivioBench archivio(bench::ArchivioBench::Memoria);
    if (!archivio.Creato)
        return 1;
    Riempi(archivio.Connessione);

    // Wall clock and processor clock start together, and both are started again before the
    // calculation, so the two sides are measured in the same two ways.
    auto inizio = std::chrono::steady_clock::now();
    std::clock_t processore = std::clock();
    // Expected quotas by work, person and unit. The unit is the main one for an appurtenance:
    // person 1005 of work 11 is filed under unit 1004. Filling the map is part of the select's
    // time.
    std::map<Chiave, double> attese;
    for (clsSmartDataSet dati(kInsieme, false); !dati.Eof(); dati.Next())
        attese[{dati.GetInt("idLavoro"), dati.GetInt("idPersona"), dati.GetInt("idUnita")}] = dati.GetFloat("Quota");
    const double insieme = Secondi(inizio);
    const double insiemeProcessore = SecondiProcessore(processore);

    clsCU cu(0, vornbase::clsString("01234567897"));
    // The flow and the period must agree with the values written into kInsieme, flow 1 and the
    // whole of 2024; with others the two sides would compute different quotas.
    cu.idFlusso = 1;
    cu.Dal = db::EncodeDateTime({2024, 1, 1}).Val;
    cu.Al = db::EncodeDateTime({2024, 12, 31}).Val;
    inizio = std::chrono::steady_clock::now();
    processore = std::clock();
    // A failed calculation ends the program at once, since there would be no quotas to compare.
    if (!cu.CalcolaDetrazioni()) {
        std::fprintf(stderr, "bench: the calculation failed\n");
        return 1;
    }
    const double calcolo = Secondi(inizio);
    const double calcoloProcessore = SecondiProcessore(processore);

    // The rows are read back from Detrazioni after both clocks have been read, so the check does
    // not weigh on the times. Rows without a person are left out because each expected quota has
    // one.
    int righe = 0;
    int diverse = 0;
    for (clsSmartDataSet dati("select idLavoro,idPersona,idUnita,Quota from Detrazioni where idFlusso=1 and idPersona "
                              "is not null",
                              false);
         !dati.Eof(); dati.Next()) {
        ++righe;
        const auto voce = attese.find({dati.GetInt("idLavoro"), dati.GetInt("idPersona"), dati.GetInt("idUnita")});
        // A key the select did not produce counts as different. The tolerance accepts a quota
        // rounded to two decimals, off by at most 0.005: 273.13 passes for 273.1296, while 273.15
        // does not.
        if (voce == attese.end() || std::fabs(voce->second - dati.GetFloat("Quota")) > 0.0051)
            ++diverse;
    }
    // The row count complements the loop, which sees just the rows that were stored and cannot
    // meet a quota that the calculation left out.
    if (righe != static_cast<int>(attese.size()) || diverse != 0) {
        std::fprintf(stderr, "bench: %d rows, %zu expected, %d different\n", righe, attese.size(), diverse);
        return 1;
    }
    // Reached once the quotas agree. Both ratios are calculation over select, and a missed target
    // is visible in the output but still returns 0.
    std::printf("%d condominiums x %d works x %d persons, %d rows: set-based select %.3f s, CalcolaDetrazioni %.3f s, "
                "ratio %.2f (target at most 3); processor time %.3f s and %.3f s, ratio %.2f\n",
                kCondomini, kLavori, kPersone, righe, insieme, calcolo, calcolo / insieme, insiemeProcessore,
                calcoloProcessore, calcoloProcessore / insiemeProcessore);
    return 0;
}

// Periods of competence: the spread over time of the expenses of each table, group and type.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <algorithm>
#include <tuple>
#include <vector>

using vornbase::clsString;

namespace {

struct clsPeriodo {
    double Dal = 0;
    double Al = 0;
    double Valore = 0;
};

bool PeriodoPrima(const clsPeriodo& a, const clsPeriodo& b)
{
    return a.Dal < b.Dal || (a.Dal == b.Dal && a.Al < b.Al);
}

double Lunghezza(const clsPeriodo& p)
{
    return p.Al - p.Dal + 1;
}

// Cuts overlapping segments into disjoint ones, each part worth its days of every segment over it (a segment's value
// spread evenly over its days), in one sweep over the sorted bounds whatever the overlaps. Segments that overlap
// none stay as they are; where any overlap, the segments worth zero go first, and so do the parts worth zero.
// Returns the sum of the segments' values, taken before the cut: amounts that cancel out give 0, not what the
// parts' roundings leave.
double Separa(std::vector<clsPeriodo>& segmenti)
{
    std::stable_sort(segmenti.begin(), segmenti.end(), PeriodoPrima);
    double totale = 0;
    for (const clsPeriodo& s : segmenti)
        totale += s.Valore;
    // Sorted by start, some overlap only if one starts by the end of the one before it.
    bool sovrapposti = false;
    for (std::size_t i = 1; i < segmenti.size() && !sovrapposti; ++i)
        sovrapposti = segmenti[i].Dal <= segmenti[i - 1].Al;
    if (!sovrapposti)
        return totale;
    struct Limite {
        double Giorno;
        long double Densita;
        int Coperti;
    };
    std::vector<Limite> limiti;
    limiti.reserve(2 * segmenti.size());
    for (const clsPeriodo& s : segmenti)
        if (s.Valore != 0) {
            const long double densita = static_cast<long double>(s.Valore) / Lunghezza(s);
            limiti.push_back({s.Dal, densita, 1});
            limiti.push_back({s.Al + 1, -densita, -1});
        }
    std::sort(limiti.begin(), limiti.end(), [](const Limite& a, const Limite& b) { return a.Giorno < b.Giorno; });
    segmenti.clear();
    long double densita = 0;
    int coperti = 0;
    for (std::size_t i = 0; i < limiti.size();) {
        const double giorno = limiti[i].Giorno;
        for (; i < limiti.size() && limiti[i].Giorno == giorno; ++i) {
            densita += limiti[i].Densita;
            coperti += limiti[i].Coperti;
        }
        // Where nothing covers the days the sum starts again from nothing, not from what the roundings left.
        if (coperti == 0) {
            densita = 0;
            continue;
        }
        const double fine = limiti[i].Giorno - 1;
        const auto valore = static_cast<double>(densita * (fine - giorno + 1));
        if (valore != 0)
            segmenti.push_back({giorno, fine, valore});
    }
    return totale;
}

}  // namespace

int RicalcolaPeriodi(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Ricalcolo periodi di competenza..."));
    if (!g.Opzioni.bPreventivo && !g.Opzioni.bConsuntivo)
        return 1;
    return recalc::EseguiPasso(g, "Errore nel riparto delle tabelle a competenza!", [&g] {
        const std::string G = std::to_string(g.idGestione);
        const double inizio = g.InizioGes != 0 ? g.InizioGes : g.Inizio;
        const double fine = g.FineGes != 0 ? g.FineGes : g.Fine;
        recalc::Esegui("delete from Periodi4 where idGestione=" + G);
        if (SelectInt("select TipoMovDataDal from Defaults") == 1)
            recalc::Esegui("update Movimenti set MovDataDal=Data where MovDataDal is null and idPersona is null and "
                           "idUnita is null and MovDataAl is null and idGestione=" + G);
        using recalc::Tipo;
        recalc::RigheDaScrivere istruzioni(
            {Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Data, Tipo::Data, Tipo::Reale, Tipo::Reale});
        // A weight keeps every digit of its real: ten decimals of it, times an amount of hundreds of billions,
        // would lose hundreds of euros.
        const auto riga = [&](int tabella, int gruppo, int tipo, double dal, double al, double valore) {
            istruzioni.Aggiungi({tabella, gruppo, g.idGestione, tipo, db::TDateTime{dal}, db::TDateTime{al},
                                 valore, 1.0});
        };
        {
            recalc::Righe r("select Tabelle.idTabella from Tabelle where Tabelle.idEsercizio=" +
                            std::to_string(g.idEsercizio));
            for (; !r.Eof(); r.Next())
                if (const int tabella = r.GetInt("idTabella"); tabella != 0)
                    for (int tipo = 0; tipo < 2; ++tipo)
                        riga(tabella, 0, tipo, inizio, fine, 1);
        }
        const std::string T = sqlEngine->SqlTrue();
        recalc::Righe r("select Tabelle.idTabella,Capitoli.idGruppo,Movimenti.Tipo,Movimenti.MovDataDal,"
                        "Movimenti.MovDataAl,sum(-Movimenti.Importo*Capitoli.Segno) as TotImp from Movimenti inner "
                        "join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo and Capitoli.idGruppo is not null "
                        "inner join Tabelle on Capitoli.idTabella=Tabelle.idTabella where Movimenti.idGestione=" + G +
                        " and Tabelle.idEsercizio=" + std::to_string(g.idEsercizio) +
                        " and coalesce(Tabelle.RipartoSubentri,0)=0 and coalesce(Movimenti.bNonRipartire,0)<>" + T +
                        " and coalesce(Movimenti.bIgnora,0)<>" + T +
                        " and Capitoli.Tipo not in('V','P','B','D','M') group by Tabelle.idTabella,Capitoli.idGruppo,"
                        "Movimenti.Tipo,Movimenti.MovDataDal,Movimenti.MovDataAl order by Tabelle.idTabella,"
                        "Capitoli.idGruppo,Movimenti.Tipo,Movimenti.MovDataDal,Movimenti.MovDataAl");
        std::tuple<int, int, int> chiave{0, 0, 0};
        std::vector<clsPeriodo> segmenti;
        const auto chiudi = [&] {
            if (std::get<0>(chiave) > 0 && !segmenti.empty()) {
                const double totale = Separa(segmenti);
                if (totale != 0)
                    for (const clsPeriodo& s : segmenti)
                        riga(std::get<0>(chiave), std::get<1>(chiave), std::get<2>(chiave), s.Dal, s.Al,
                             s.Valore / totale);
            }
            segmenti.clear();
        };
        for (; !r.Eof(); r.Next()) {
            const std::tuple<int, int, int> questa{r.GetInt("idTabella"), r.GetInt("idGruppo"), r.GetInt("Tipo")};
            if (questa != chiave) {
                chiudi();
                chiave = questa;
            }
            if (std::get<0>(questa) == 0)
                continue;
            clsPeriodo p;
            p.Dal = r.GetDate("MovDataDal", 0);
            if (p.Dal == 0 || p.Dal < inizio || p.Dal > fine)
                p.Dal = inizio;
            p.Al = r.GetDate("MovDataAl", 0);
            if (p.Al == 0 || p.Al < p.Dal || p.Al > fine)
                p.Al = fine;
            p.Valore = r.GetFloat("TotImp");
            segmenti.push_back(p);
        }
        chiudi();
        recalc::InserisciRighe("Periodi4", "idTabella,idGruppo,idGestione,Tipo,Dal,Al,Valore,Somma", istruzioni);
        recalc::AggiornaStatistiche("Periodi4");
        return 1;
    });
}

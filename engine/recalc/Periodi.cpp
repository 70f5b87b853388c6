// Periods of competence: the spread over time of the expenses of each table, group and type.
#include "engine/recalc/Ricalcolo.h"

#include "engine/app/context/Gestione.h"
#include "engine/business/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/recalc/Passo.h"

#include <algorithm>
#include <charconv>
#include <system_error>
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

// Moves the segment at `at` to where a stable sort by period would put it, when its start moved later (to the right,
// before the segments equal to it) or its end earlier (to the left, after those equal to it); the others are in
// order. Returns its new place.
std::size_t RiordinaAvanti(std::vector<clsPeriodo>& segmenti, std::size_t at)
{
    const auto questo = segmenti.begin() + static_cast<std::ptrdiff_t>(at);
    const auto dove = std::lower_bound(questo + 1, segmenti.end(), *questo, PeriodoPrima);
    std::rotate(questo, questo + 1, dove);
    return static_cast<std::size_t>(dove - segmenti.begin()) - 1;
}

std::size_t RiordinaIndietro(std::vector<clsPeriodo>& segmenti, std::size_t at)
{
    const auto questo = segmenti.begin() + static_cast<std::ptrdiff_t>(at);
    const auto dove = std::upper_bound(segmenti.begin(), questo, *questo, PeriodoPrima);
    std::rotate(dove, questo, questo + 1);
    return static_cast<std::size_t>(dove - segmenti.begin());
}

// Cuts overlapping segments into disjoint ones, keeping the sum of the values. The segments stay sorted by period
// as they are cut, as a stable sort would leave them: the earlier of the two overlapping segments can only move
// left, the later one and the piece cut out only right. Segments worth zero all go at the first cut, and after it
// as the cuts make them.
void Separa(std::vector<clsPeriodo>& segmenti)
{
    std::stable_sort(segmenti.begin(), segmenti.end(), PeriodoPrima);
    bool senzaZeri = false;
    std::size_t i = 0;
    while (segmenti.size() > 1 && i < segmenti.size() - 1) {
        clsPeriodo& c = segmenti[i];
        clsPeriodo& d = segmenti[i + 1];
        if (d.Dal > c.Al) {
            ++i;
            continue;
        }
        const double lc = Lunghezza(c);
        const double ld = Lunghezza(d);
        std::size_t posD = i + 1;
        if (c.Dal == d.Dal) {
            const double e = d.Al - c.Al;
            const double x = d.Valore * e / (lc + e);
            c.Valore = c.Valore + d.Valore - x;
            d = clsPeriodo{c.Al + 1, d.Al, x};
            posD = RiordinaAvanti(segmenti, i + 1);
        } else if (d.Al >= c.Al) {
            const double u = d.Dal - c.Dal;
            const double w = c.Valore * u / lc;
            const double e = d.Al - c.Al;
            const double t = d.Valore * e / ld;
            const clsPeriodo p{d.Dal, c.Al, c.Valore + d.Valore - w - t};
            const double dDal = d.Dal;
            const double cAl = c.Al;
            c = clsPeriodo{c.Dal, dDal - 1, w};
            d = clsPeriodo{cAl + 1, d.Al, t};
            // The piece lies between the two and before every later segment.
            if (p.Valore != 0)
                segmenti.insert(segmenti.begin() + static_cast<std::ptrdiff_t>(i) + 1, p);
            posD = RiordinaAvanti(segmenti, p.Valore != 0 ? i + 2 : i + 1);
        } else {
            const double u = d.Dal - c.Dal;
            const double w = c.Valore * u / lc;
            const double k = c.Al - d.Al;
            const clsPeriodo p{d.Al + 1, c.Al, c.Valore * k / lc};
            d.Valore = d.Valore + c.Valore * ld / lc;
            c = clsPeriodo{c.Dal, d.Dal - 1, w};
            if (p.Valore != 0) {
                segmenti.insert(segmenti.begin() + static_cast<std::ptrdiff_t>(i) + 1, p);
                RiordinaAvanti(segmenti, i + 1);
            }
        }
        const std::size_t posC = RiordinaIndietro(segmenti, i);
        if (!senzaZeri) {
            segmenti.erase(std::remove_if(segmenti.begin(), segmenti.end(),
                                          [](const clsPeriodo& s) { return s.Valore == 0; }),
                           segmenti.end());
            senzaZeri = true;
            continue;
        }
        if (segmenti[posD].Valore == 0)
            segmenti.erase(segmenti.begin() + static_cast<std::ptrdiff_t>(posD));
        if (segmenti[posC].Valore == 0)
            segmenti.erase(segmenti.begin() + static_cast<std::ptrdiff_t>(posC));
    }
}

// A period's weight to ten decimals, as the weights have always been stored: the shares they give stay the same
// to the cent.
double DieciDecimali(double valore)
{
    char testo[400];
    const auto scritto = std::to_chars(testo, testo + sizeof testo, valore, std::chars_format::fixed, 10);
    if (scritto.ec != std::errc{})
        return valore;
    double letto = valore;
    std::from_chars(testo, scritto.ptr, letto);
    return letto;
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
        const auto riga = [&](int tabella, int gruppo, int tipo, double dal, double al, double valore) {
            istruzioni.Aggiungi({tabella, gruppo, g.idGestione, tipo, db::TDateTime{dal}, db::TDateTime{al},
                                 DieciDecimali(valore), 1.0});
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
                Separa(segmenti);
                double totale = 0;
                for (const clsPeriodo& s : segmenti)
                    totale += s.Valore;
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

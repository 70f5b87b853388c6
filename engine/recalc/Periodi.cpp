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
#include <iterator>
#include <optional>
#include <set>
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

struct PrimaPeriodo {
    bool operator()(const clsPeriodo& a, const clsPeriodo& b) const { return PeriodoPrima(a, b); }
};

// The segments in the order a stable sort leaves them: a segment put back goes before its equals when it moved
// later, after them when it moved earlier, so every cut finds them as the one sorted list would hold them.
using Ordinati = std::multiset<clsPeriodo, PrimaPeriodo>;

// Cuts overlapping segments into disjoint ones, keeping the sum of the values. The cut pair is the current segment
// C and the next one D; C keeps its start (it can only move earlier), D and the piece cut out only move later, each
// put back in its place in log time. Segments worth zero all go at the first cut, and after it as the cuts make them.
// The current place is kept as a position in the list: what enters or leaves before it shifts it as in a vector.
void Separa(std::vector<clsPeriodo>& segmenti)
{
    std::stable_sort(segmenti.begin(), segmenti.end(), PeriodoPrima);
    Ordinati s;
    for (const clsPeriodo& p : segmenti)
        s.insert(s.end(), p);
    bool senzaZeri = false;
    auto i = s.begin();
    while (i != s.end() && std::next(i) != s.end()) {
        const auto j = std::next(i);
        if (j->Dal > i->Al) {
            i = j;
            continue;
        }
        clsPeriodo c = *i;
        clsPeriodo d = *j;
        const auto prima = i == s.begin() ? s.end() : std::prev(i);
        const double lc = Lunghezza(c);
        const double ld = Lunghezza(d);
        std::optional<clsPeriodo> pezzo;
        bool dSposta = true;
        if (c.Dal == d.Dal) {
            const double e = d.Al - c.Al;
            const double x = d.Valore * e / (lc + e);
            c.Valore = c.Valore + d.Valore - x;
            d = clsPeriodo{c.Al + 1, d.Al, x};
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
            if (p.Valore != 0)
                pezzo = p;
        } else {
            const double u = d.Dal - c.Dal;
            const double w = c.Valore * u / lc;
            const double k = c.Al - d.Al;
            const clsPeriodo p{d.Al + 1, c.Al, c.Valore * k / lc};
            d.Valore = d.Valore + c.Valore * ld / lc;
            c = clsPeriodo{c.Dal, d.Dal - 1, w};
            if (p.Valore != 0)
                pezzo = p;
            dSposta = false;
        }
        // D and the piece lie after every segment up to C: each goes before its equals; D kept its days in the
        // last case and keeps its place.
        const auto dopoD = s.erase(j);
        const auto nuovoD = dSposta ? s.insert(s.lower_bound(d), d) : s.insert(dopoD, d);
        if (pezzo)
            s.insert(s.lower_bound(*pezzo), *pezzo);
        // C goes after its equals among the segments before it; when it moves earlier, the one that stood just
        // before it takes its place in the list.
        const auto dopoC = s.erase(i);
        const bool cIndietro = prima != s.end() && PeriodoPrima(c, *prima);
        const auto nuovoC = cIndietro ? s.insert(s.upper_bound(c), c) : s.insert(dopoC, c);
        i = cIndietro ? prima : nuovoC;
        if (!senzaZeri) {
            // The list is walked once: the current place stays the same position.
            std::size_t posizione = 0;
            for (auto k = s.begin(); k != i; ++k)
                ++posizione;
            for (auto k = s.begin(); k != s.end();)
                k = k->Valore == 0 ? s.erase(k) : std::next(k);
            i = s.begin();
            for (std::size_t k = 0; k < posizione && i != s.end(); ++k)
                ++i;
            senzaZeri = true;
            continue;
        }
        if (nuovoD->Valore == 0)
            s.erase(nuovoD);
        if (nuovoC->Valore == 0) {
            const auto dopo = s.erase(nuovoC);
            i = cIndietro ? std::next(i) : dopo;
        }
    }
    segmenti.assign(s.begin(), s.end());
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

// The instalment plan: the balances of the management account split over its normal deadlines, carried forward,
// rounded and stored in RateTotali.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"
#include "engine/recalc/Rate.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// Deadlines of this type are the ones calculated: RicalcolaRate deletes their rows and CalcolaRate
// writes them again.
constexpr int kNormale = 0;
// Rows of these deadlines are left as they are; CalcolaRate reads them and takes their amounts off
// what is still to be split.
constexpr int kBloccata = 1;
// Ids per statement when a list goes into an in(...).
constexpr std::size_t kFetta = 500;

// Turns units into the integer ten-thousandths of Currency, so 12.5 becomes 125000. Sums and
// differences on these integers add no rounding of their own.
std::int64_t Scalato(double valore)
{
    return recalc::ValutaDaReale(valore).Val;
}

// The quota of one balance kind by the year's letter: on the first deadline, on all, the deadline's own, or none.
double QuotaSaldi(char modo, bool prima, double personalizzata)
{
    // The results are weights, not percentages: Ripartisci divides by their sum. With 'T' and four
    // deadlines the sum is 4 and each takes a quarter; with 'M' the whole balance falls on the
    // first.
    switch (modo) {
    case 'M':
        return prima ? 1 : 0;
    case 'T':
        return 1;
    case 'P':
        return personalizzata;
    default:
        return 0;
    }
}

// One deadline's share of a total in units: to cents, a positive half up, a negative half toward zero.
double Centesimi(double s)
{
    // 10.125 becomes 1012.5 + 0.50000000001, cut to 1013, so 10.13; -10.125 stops just short of
    // -1013 and gives -10.12. The small excess over one half also catches 1.005, whose product by
    // 100 falls slightly below 100.5 in binary.
    const double x = s * 100 + (s >= 0 ? 0.50000000001 : -0.499999999999);
    return std::trunc(x) / 100;
}

// The person's total split over the deadlines by the quotas, the remainder of each kind and title on the last
// deadline that received a share.
void Ripartisci(clsRatePersona& persona, const std::vector<clsScadenzaRata>& scadenze, const clsScadenzaRata& somme)
{
    const std::size_t n = std::min(scadenze.size(), persona.Scadenze.size());
    double distribuito[clsRata::Voci][3] = {};
    // Index of the last deadline that got a share, by kind and title; -1 means none did, and then
    // no remainder is placed.
    int ultima[clsRata::Voci][3];
    for (auto& voce : ultima)
        for (int& u : voce)
            u = -1;
    for (std::size_t i = 0; i < n; ++i) {
        clsRata& rata = persona.Scadenze[i];
        for (int k = 0; k < clsRata::Voci; ++k) {
            for (int t = 0; t < 3; ++t) {
                const double T = persona.TotaliPersona.ImportoVoce[k][t];
                const double S = somme.QuotaVoce[k];
                const double Q = scadenze[i].QuotaVoce[k];
                double quota = 0;
                if (T != 0 && S != 0 && Q != 0) {
                    // A total of 100 over three equal quotas gives 33.33 three times; the missing
                    // 0.01 goes to the last of them, which becomes 33.34.
                    quota = Centesimi(T * Q / S);
                    ultima[k][t] = static_cast<int>(i);
                }
                rata.ImportoVoce[k][t] = quota;
                distribuito[k][t] += quota;
                // The remainder is known only once the last deadline has had its share. The one
                // that receives it may be an earlier deadline whose totals are already worked out,
                // so they are worked out again.
                if (i + 1 == n) {
                    const double resto = T - distribuito[k][t];
                    if (resto != 0 && ultima[k][t] >= 0) {
                        clsRata& ricevente = persona.Scadenze[static_cast<std::size_t>(ultima[k][t])];
                        ricevente.ImportoVoce[k][t] += resto;
                        ricevente.Ricalcola();
                    }
                }
            }
        }
        rata.Ricalcola();
    }
}

// The amount to be paid (units) rounded to the unit by the mode.
double ArrotondaRata(double p, double a, int modo)
{
    // A unit of zero or less means no rounding, and keeps the divisions below away from zero.
    if (a <= 0)
        return p;
    switch (modo) {
    // With a unit of 5, mode 0 takes 12.5 to 15 and -12.5 to -10. Modes 1 and 2 go up and down on
    // the number line, not by size: -12 becomes -10 in mode 1 and -15 in mode 2.
    case 0: {
        const double q = p / a;
        return std::trunc(p >= 0 ? q + 0.50000000001 : q - 0.499999999999) * a;
    }
    case 1:
        return std::ceil(p / a) * a;
    case 2:
        return std::floor(p / a) * a;
    default:
        return p;
    }
}

// The working state of one CalcolaRate run. Position i in Scadenze and position i in a person's
// own Scadenze stand for the same deadline, and Somme holds the totals of the quotas that
// Ripartisci divides by.
struct Piano {
    std::vector<clsScadenzaRata> Scadenze;
    clsScadenzaRata Somme;
    std::map<int, int> TipiPagamento;
    // Held by pointer so that a reference given out by UnitaDi stays valid when the vector grows.
    std::vector<std::unique_ptr<clsRateUnita>> Unita;

    // Creates the unit at its first request. Units therefore keep the order in which the balances
    // are read, which is also the order in which their rows are numbered.
    clsRateUnita& UnitaDi(int idUnita)
    {
        for (const auto& u : Unita)
            if (u->idUnita == idUnita)
                return *u;
        Unita.push_back(std::make_unique<clsRateUnita>());
        Unita.back()->idUnita = idUnita;
        return *Unita.back();
    }
    clsRateUnita* Trova(int idUnita)
    {
        for (const auto& u : Unita)
            if (u->idUnita == idUnita)
                return u.get();
        return nullptr;
    }
};

struct CoPersona {
    int id = 0;
    double Valore = 0;
};
// A member's part is its Valore over Somma; Somma is read from the database and not added up from
// the members.
struct CoPersoneGruppo {
    int idMaster = 0;
    double Somma = 0;
    std::vector<CoPersona> Membri;

    bool Contiene(int id) const
    {
        for (const CoPersona& m : Membri)
            if (m.id == id)
                return true;
        return false;
    }
};

// Returns a copy sorted by id, which settles who comes last and so takes the remainder of a split.
// A person without a group becomes a group of one with 1 of 1. Id 0 without a group gives a master
// of 0, which SpostaRateSubentri reads as no holder.
CoPersoneGruppo Titolari(const std::map<int, CoPersoneGruppo>& gruppi, int id)
{
    if (const auto it = gruppi.find(id); it != gruppi.end()) {
        CoPersoneGruppo copia = it->second;
        std::stable_sort(copia.Membri.begin(), copia.Membri.end(),
                         [](const CoPersona& a, const CoPersona& b) { return a.id < b.id; });
        return copia;
    }
    return CoPersoneGruppo{id, 1.0, {{id, 1.0}}};
}

}  // namespace

// Moves amounts of kind 0 from people who do not hold the title on the deadline's date to those
// who do. What one person loses another gains, so the unit's total does not change. It works on
// the plan in place, after Ripartisci has filled it and before ChiudiUnita carries and rounds.
void SpostaRateSubentri(clsGestione& g, const std::vector<clsScadenzaRata>& scadenze,
                        std::vector<std::unique_ptr<clsRateUnita>>& piano)
{
    ScriviLogRicalcolo(clsString("Spostamento rate da subentri..."));
    std::map<int, CoPersoneGruppo> gruppi;
    {
        recalc::Righe r("select * from CoPersone where idCondominio=" + std::to_string(g.idCondominio) +
                        " order by idPersonaMaster,idPersonaSlave");
        for (; !r.Eof(); r.Next()) {
            const int master = r.GetInt("idPersonaMaster");
            auto it = gruppi.find(master);
            // Somma is taken from the master's first row; later rows only add members, and a
            // repeated slave is ignored.
            if (it == gruppi.end())
                it = gruppi.emplace(master, CoPersoneGruppo{master, r.GetFloat("Somma"), {}}).first;
            if (const int slave = r.GetInt("idPersonaSlave"); slave != 0 && !it->second.Contiene(slave))
                it->second.Membri.push_back({slave, r.GetFloat("Valore")});
        }
    }
    const std::string G = std::to_string(g.idGestione);
    recalc::Righe r("select Unita.idUnita,Subentri.UniDal,Subentri.UniAl,Subentri.idProprietario,"
                    "Subentri.idAffittuario,Subentri.idUsufruttuario,Rate.Data from Unita inner join Subentri on "
                    "Unita.idUnita=Subentri.idUnita inner join Rate on Rate.Data between Subentri.UniDal and "
                    "Subentri.UniAl and Rate.idGestione=" + G + " where Unita.idCondominio=" +
                    std::to_string(g.idCondominio) + " order by Unita.idUnita,Rate.Data,Subentri.UniDal");
    for (; !r.Eof(); r.Next()) {
        // The position in this array is the same title index t used below in ImportoVoce: owner,
        // tenant, usufructuary.
        const CoPersoneGruppo titolari[3] = {Titolari(gruppi, r.GetInt("idProprietario")),
                                             Titolari(gruppi, r.GetInt("idAffittuario")),
                                             Titolari(gruppi, r.GetInt("idUsufruttuario"))};
        clsRateUnita* unita = nullptr;
        for (const auto& u : piano)
            if (u->idUnita == r.GetInt("idUnita"))
                unita = u.get();
        if (unita == nullptr)
            continue;
        const double data = r.GetDate("Data", 0);
        for (std::size_t i = 0; i < scadenze.size(); ++i) {
            // An exact comparison of doubles works here because both dates come from the same
            // column, Rate.Data. The query does not filter by deadline type, so dates that match
            // no chosen deadline fall out at this point.
            if (scadenze[i].Data != data)
                continue;
            for (const auto& persona : unita->RatePersone) {
                clsRata& fonte = persona->Scadenze[i];
                for (int t = 0; t < 3; ++t) {
                    // Kept apart from the source, which shrinks as members are served: their
                    // shares are worked out on the starting amount. A person who holds the title
                    // is skipped, so a receiver met later in the loop does not pass the amount on.
                    const double a = fonte.ImportoVoce[0][t];
                    if (a == 0 || titolari[t].Contiene(persona->idPersona))
                        continue;
                    // A title nobody holds on that date falls to the owner, and the amount is then
                    // booked under title 0. The owner may be the source too, in which case the
                    // amount just changes title.
                    const bool haTitolare = titolari[t].idMaster != 0;
                    const CoPersoneGruppo& ricevente = haTitolare ? titolari[t] : titolari[0];
                    const int m = haTitolare ? t : 0;
                    for (std::size_t j = 0; j < ricevente.Membri.size(); ++j) {
                        const CoPersona& membro = ricevente.Membri[j];
                        if (membro.id == 0)
                            continue;
                        // The last member takes what the source still has, so the cents add up:
                        // 100 among three equal members is 33.33, 33.33 and 33.34. With a Somma of
                        // 0 there is nothing to divide by and the whole amount goes to the first
                        // member found in the plan.
                        const double quota =
                            j + 1 == ricevente.Membri.size() || ricevente.Somma == 0
                                ? fonte.ImportoVoce[0][t]
                                : Centesimi(std::round(a * membro.Valore / ricevente.Somma * 10000) / 10000);
                        clsRatePersona* destinatario = nullptr;
                        for (const auto& p : unita->RatePersone)
                            if (p->idPersona == membro.id)
                                destinatario = p.get();
                        // People are not added to the plan here. The share of a member who is
                        // missing from the unit stays with the source.
                        if (destinatario == nullptr)
                            continue;
                        destinatario->Scadenze[i].ImportoVoce[0][m] += quota;
                        fonte.ImportoVoce[0][t] -= quota;
                        destinatario->Scadenze[i].Ricalcola();
                        fonte.Ricalcola();
                    }
                }
            }
        }
    }
}

namespace {

// Carry-forward, rounding and the rows of one unit, added to `righe`; `progressivo` numbers the rows of the run.
void ChiudiUnita(clsGestione& g, Piano& piano, clsRateUnita& unita, int& progressivo, recalc::RigheDaScrivere& righe)
{
    // Amounts in the plan are negative when the person owes and positive when in credit; the sign
    // is turned only when Rata is stored.
    const double minimo = g.MinimoRate.Val / 10000.0;
    if (g.NoRateNegative || g.MinimoRate.Val > 0 || g.ArrRate.Val > 100) {
        ScriviLogRicalcolo(clsString("Sposto le rate a credito..."));
        for (const auto& persona : unita.RatePersone) {
            clsRata riporto;
            const std::size_t n = std::min(piano.Scadenze.size(), persona->Scadenze.size());
            for (std::size_t i = 0; i < n; ++i) {
                clsRata& rata = persona->Scadenze[i];
                // What was carried is added before the test, so small amounts build up. With a
                // minimum of 10, totals of -4, -4 and -30 become 0, 0 and -38.
                rata.Somma(riporto);
                riporto.Azzera();
                // There is no later deadline to carry to, so the last keeps its amount even when
                // it is in credit or below the minimum.
                if (i + 1 == n)
                    continue;
                if ((g.NoRateNegative && rata.Totale > 0) || (minimo > 0 && std::fabs(rata.Totale) < minimo)) {
                    riporto.Copia(rata);
                    rata.Azzera();
                }
            }
        }
    }
    ScriviLogRicalcolo(clsString("Aggiorno le rate totali..."));
    const double unitaArr = g.ArrRate.Val / 10000.0;
    for (const auto& persona : unita.RatePersone) {
        if (persona->Scadenze.empty())
            continue;
        const auto tipo = piano.TipiPagamento.find(persona->idPersona);
        // u adds up the exact amounts and r the rounded ones; their difference goes into
        // Arrotondamento on the last row of the person.
        std::int64_t u = 0;
        std::int64_t r = 0;
        const std::size_t n = std::min(piano.Scadenze.size(), persona->Scadenze.size());
        for (std::size_t i = 0; i < n; ++i) {
            const clsRata& rata = persona->Scadenze[i];
            const std::int64_t x = Scalato(rata.Totale);
            u += x;
            std::int64_t arrotondato = x;
            // The sign is turned around the call because ArrotondaRata expects the amount to pay.
            // A total of -12.40 with unit 1 and mode 0 is passed as 12.40 and comes back as 12:
            // Rata is 12 and ArrRata is -12 + 12.40 = 0.40. Two such deadlines leave -24.80 + 24 =
            // -0.80 in Arrotondamento.
            if (x != 0 && !piano.Scadenze[i].bNonArrotondare)
                arrotondato = -Scalato(ArrotondaRata(-x / 10000.0, unitaArr, g.TipoArrRate));
            r += arrotondato;
            const auto valuta = [](std::int64_t v) { return db::Currency::FromScaled(v); };
            // The values follow the order of the column types and names given in CalcolaRate; a
            // change here has to be made in both lists. The two balance kinds are stored as one
            // amount, and a person without a known payment type gets 0.
            righe.Aggiungi({g.idGestione, persona->idPersona, unita.idUnita, piano.Scadenze[i].idRata,
                            valuta(-arrotondato), valuta(Scalato(rata.TotaleVoce[0])),
                            valuta(Scalato(rata.TotaleVoce[2] + rata.TotaleVoce[1])), valuta(Scalato(rata.TotaleVoce[3])),
                            valuta(Scalato(rata.TotaleVoce[4])), tipo == piano.TipiPagamento.end() ? 0 : tipo->second,
                            valuta(i + 1 == n ? u - r : 0), valuta(arrotondato - x), ++progressivo});
        }
    }
}

}  // namespace

// Builds the plan in memory and inserts it at the end: deadlines and quotas, locked amounts,
// balances by person, split, transfer between holders, then carry and rounding. It only adds rows,
// so the old ones of these deadlines have to be deleted beforehand, as RicalcolaRate does. A
// failing statement throws and is left to EseguiPasso.
void CalcolaRate(clsGestione& g, const std::vector<int>& ids)
{
    Piano piano;
    const std::string G = std::to_string(g.idGestione);
    ScriviLogRicalcolo(clsString("Leggo i tipi di pagamento..."));
    {
        recalc::Righe r("select idPersona,TipoPagamento from Persone where idCondominio=" +
                        std::to_string(g.idCondominio));
        for (; !r.Eof(); r.Next())
            piano.TipiPagamento[r.GetInt("idPersona")] = r.GetInt("TipoPagamento");
    }
    ScriviLogRicalcolo(clsString("Leggo le scadenze..."));
    {
        const std::set<int> scelte(ids.begin(), ids.end());
        // Read whole and filtered here: a long list of ids never makes a long statement.
        recalc::Righe r("select * from Rate where idGestione=" + G + " and TipoRata=" + std::to_string(kNormale) +
                        " order by Data,idRata");
        for (; !r.Eof(); r.Next()) {
            if (scelte.count(r.GetInt("idRata")) == 0)
                continue;
            clsScadenzaRata s;
            s.idRata = r.GetInt("idRata");
            s.TipoRata = r.GetInt("TipoRata");
            s.Data = r.GetDate("Data", 0);
            s.bNonArrotondare = r.GetBool("bNonArrotondare");
            // True until the first chosen deadline is stored. As the rows come sorted by date,
            // mode 'M' puts the balances on the earliest one.
            const bool prima = piano.Scadenze.empty();
            s.QuotaVoce[0] = r.GetFloat("Valore");
            s.QuotaVoce[1] = QuotaSaldi(g.SaldiPositivi, prima, r.GetFloat("ValoreSaldiPositivi"));
            s.QuotaVoce[2] = QuotaSaldi(g.SaldiNegativi, prima, r.GetFloat("ValoreSaldiNegativi"));
            s.QuotaVoce[3] = r.GetFloat("QuotaAcconti");
            s.QuotaVoce[4] = s.QuotaVoce[2];
            for (int k = 0; k < clsRata::Voci; ++k)
                piano.Somme.QuotaVoce[k] += s.QuotaVoce[k];
            piano.Scadenze.push_back(s);
        }
    }
    if (piano.Scadenze.empty()) {
        g.LogRicalcolo(recalc::kLivelloAvviso, clsString("Non ci sono rate da calcolare per le scadenze normali."));
        return;
    }
    // Under 'N' a sum of 0 is expected and stays, so Ripartisci skips the kind. Under another
    // letter it becomes 1, and for 'P' the error is logged while the run goes on.
    if (piano.Somme.QuotaVoce[1] == 0 && g.SaldiPositivi != 'N') {
        piano.Somme.QuotaVoce[1] = 1;
        if (g.SaldiPositivi == 'P')
            g.LogRicalcolo(recalc::kLivelloErrore, clsString("Nelle Rate devi indicare la Quota saldi positivi."));
    }
    if (piano.Somme.QuotaVoce[2] == 0 && g.SaldiNegativi != 'N') {
        piano.Somme.QuotaVoce[2] = 1;
        if (g.SaldiNegativi == 'P')
            g.LogRicalcolo(recalc::kLivelloErrore, clsString("Nelle Rate devi indicare la Quota saldi negativi."));
    }
    ScriviLogRicalcolo(clsString("Carico le rate bloccate..."));
    std::map<std::pair<int, int>, clsRata> bloccate;
    {
        recalc::Righe r("select idUnita,idPersona,sum(ImportoPreventivo) as SommaPreventivo,sum(ImportoSaldi) as "
                        "SommaSaldi,sum(ImportoAcconti) as SommaAcconti,sum(ImportoAccontiSaldi) as "
                        "SommaAccontiSaldi,sum(Arrotondamento) as SommaArrotondamento,sum(ArrRata) as SommaArrRata "
                        "from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where Rate.idGestione=" +
                        G + " and Rate.TipoRata=" + std::to_string(kBloccata) + " group by idUnita,idPersona");
        for (; !r.Eof(); r.Next()) {
            const int unita = r.GetInt("idUnita");
            const int persona = r.GetInt("idPersona");
            if (unita == 0 || persona == 0)
                continue;
            clsRata rata;
            const double saldi = r.GetFloat("SommaSaldi");
            rata.ImportoVoce[0][0] = r.GetFloat("SommaPreventivo");
            // RateTotali keeps one balance amount, so its sign decides whether it returns to kind
            // 1 or kind 2.
            rata.ImportoVoce[saldi >= 0 ? 1 : 2][0] = saldi;
            rata.ImportoVoce[3][0] = r.GetFloat("SommaAcconti");
            rata.ImportoVoce[4][0] = r.GetFloat("SommaAccontiSaldi");
            rata.ImportoVoce[5][0] = r.GetFloat("SommaArrotondamento");
            rata.ImportoVoce[6][0] = r.GetFloat("SommaArrRata");
            rata.Ricalcola();
            bloccate[{unita, persona}] = rata;
        }
    }
    const bool consuntivo = SelectBool("select bRateConsuntivo from Gestioni where idGestione=" + G);
    ScriviLogRicalcolo(clsString(consuntivo ? "Rateizzo il Consuntivo..." : "Rateizzo il Preventivo..."));
    {
        // The coefficients of the title split each balance into owner, tenant and usufructuary
        // parts. Tables of type 'S' are read for the estimate and left out for the final account.
        recalc::Righe r(
            "select idUnita,idPersona,Tabelle.Tipo,sum(Saldo) as Preventivo,sum(Saldo*Titoli.KPro) as PreventivoPro,"
            "sum(Saldo*Titoli.KAff) as PreventivoAff,sum(Saldo*Titoli.KUsu) as PreventivoUsu from SaldiTabelle "
            "inner join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella inner join Titoli on ProAff=idTitolo "
            "where SaldiTabelle.idGestione=" + G + " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S')" +
            (consuntivo ? " and (SaldiTabelle.Tipo=1 and Tabelle.Tipo<>'S')"
                        : " and (SaldiTabelle.Tipo=0 or Tabelle.Tipo in('A','S','O'))") +
            " group by idUnita,idPersona,Tabelle.Tipo order by idUnita,idPersona,Tabelle.Tipo");
        const int n = static_cast<int>(piano.Scadenze.size());
        for (; !r.Eof(); r.Next()) {
            // Creates the unit and the person when first met, with one slot per deadline, so that
            // the indexes match piano.Scadenze.
            clsRatePersona& persona = piano.UnitaDi(r.GetInt("idUnita")).Persona(r.GetInt("idPersona"), n);
            // Tested here and not with the other quotas, so the error appears only if there is
            // something to split. Setting the sum to 1 also keeps it from being logged again at
            // the next row.
            if (piano.Somme.QuotaVoce[0] == 0) {
                piano.Somme.QuotaVoce[0] = 1;
                g.LogRicalcolo(recalc::kLivelloErrore,
                               clsString("Manca la Quota rata nelle Rate del preventivo! (pulsante \"Rate\", campo "
                                         "\"Quota rata\")"));
            }
            const db::Currency pro = r.GetCurrency("PreventivoPro");
            const db::Currency aff = r.GetCurrency("PreventivoAff");
            const db::Currency usu = r.GetCurrency("PreventivoUsu");
            const char tipo = r.GetChar("Tipo");
            // Kind 0 is the default; advances join it unless they are kept separate, and balances
            // brought forward go to kind 1 or 2 by the sign of their three parts together.
            int voce = 0;
            if (tipo == 'A')
                voce = g.bSeparaAccontiRate ? 3 : 0;
            else if (tipo == 'O')
                voce = 4;
            else if (tipo == 'S')
                voce = pro.Val + aff.Val + usu.Val >= 0 ? 1 : 2;
            persona.TotaliPersona.Aggiungi(voce, pro.Val / 10000.0, aff.Val / 10000.0, usu.Val / 10000.0);
        }
    }
    // The locked amounts come off before the split, so the normal deadlines share just the rest: a
    // total of -300 with -100 locked leaves -200 for them.
    for (const auto& unita : piano.Unita) {
        for (const auto& persona : unita->RatePersone) {
            if (const auto it = bloccate.find({unita->idUnita, persona->idPersona}); it != bloccate.end())
                persona->TotaliPersona.Sottrai(it->second);
            Ripartisci(*persona, piano.Scadenze, piano.Somme);
        }
    }
    if (SelectInt("select RateSubentri from Esercizi where idEsercizio=" + std::to_string(g.idEsercizio)) == 1)
        SpostaRateSubentri(g, piano.Scadenze, piano.Unita);
    ScriviLogRicalcolo(clsString("Addebito i saldi precedenti..."));
    // Runs on across units, so the numbers do not start again within a run.
    int progressivo = 0;
    using recalc::Tipo;
    recalc::RigheDaScrivere righe({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Importo,
                                   Tipo::Importo, Tipo::Importo, Tipo::Importo, Tipo::Importo, Tipo::Intero,
                                   Tipo::Importo, Tipo::Importo, Tipo::Intero});
    for (const auto& unita : piano.Unita)
        ChiudiUnita(g, piano, *unita, progressivo, righe);
    recalc::InserisciRighe("RateTotali",
                           "idGestione,idPersona,idUnita,idRata,Rata,ImportoPreventivo,ImportoSaldi,ImportoAcconti,"
                           "ImportoAccontiSaldi,TipoPagamento,Arrotondamento,ArrRata,ProgressivoRata",
                           righe);
}

// Deletes the rows of the normal deadlines and has CalcolaRate write them again within one step of
// EseguiPasso, so a failure leaves the deletion uncommitted. Without normal deadlines it returns 1
// and RateTotali is not touched.
int RicalcolaRate(clsGestione& g)
{
    if (!g.Opzioni.bRateazione)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Rate..."));
    return recalc::EseguiPasso(g, "Errore nel Ricalcolo delle Rate", [&g] {
        std::vector<int> ids;
        {
            recalc::Righe r("select idRata from Rate where idGestione=" + std::to_string(g.idGestione) +
                            " and TipoRata=" + std::to_string(kNormale));
            for (; !r.Eof(); r.Next())
                if (!r.IsNull("idRata"))
                    ids.push_back(r.GetInt("idRata"));
        }
        if (ids.empty())
            return 1;
        // 1200 ids make three statements, of 500, 500 and 200.
        for (std::size_t i = 0; i < ids.size(); i += kFetta) {
            std::string testo;
            for (std::size_t j = i; j < std::min(ids.size(), i + kFetta); ++j)
                testo += (testo.empty() ? "" : ",") + std::to_string(ids[j]);
            recalc::Esegui("delete from RateTotali where idRata in(" + testo + ")");
        }
        condavero::AvanzaProgresso();
        // Gets the same ids whose rows were just deleted, so the insert does not meet old rows of
        // these deadlines.
        CalcolaRate(g, ids);
        return 1;
    });
}

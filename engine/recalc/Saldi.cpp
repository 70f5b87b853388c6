// Balances by ownership period, partial and personal balances, final balances per table.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/routines/SommeCoPersone.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

using vornbase::clsString;

namespace {

void Progresso(const char* testo)
{
    ScriviLogRicalcolo(clsString(testo));
}

// The six keys of a balance, 0 for null.
using Chiave = std::tuple<int, int, int, int, int, int>;

// Totals and balance rows are matched in memory through this tuple. Reading null as 0 lets a total
// without work or group find its rows, which an SQL comparison of null with null would not do.
Chiave ChiaveDi(clsSmartDataSet& r)
{
    return {r.GetInt("Tipo"), r.GetInt("idGestione"), r.GetInt("idLavoro"), r.GetInt("idUnita"),
            r.GetInt("idTabella"), r.GetInt("idGruppo")};
}

// X, Y and Z are read as reals and brought at once to the fixed scale of Currency, so that later
// sums and comparisons work on whole ten-thousandths.
db::Currency Reale(clsSmartDataSet& r, const char* nome)
{
    return recalc::ValutaDaReale(r.GetFloat(nome));
}

// The rounding remainder of the division by period: when what the periods' shares leave of the unit's total is a
// rounding residue and not a period left uncovered, the total is divided again among the periods by their shares,
// so that the shares add up to it.
void QuadraPeriodi(clsGestione& g)
{
    const std::string G = std::to_string(g.idGestione);
    const std::string L = g.Opzioni.ListaTipi.ToStdString();
    std::map<Chiave, std::array<db::Currency, 3>> totali;
    {
        // Totals that name a person are left out, since the rows with a period come from totals
        // without one; they would show up as a remainder belonging to no period.
        recalc::Righe r("select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,sum(TotalePro) as P,"
                        "sum(TotaleAff) as A,sum(TotaleUsu) as U from Totali where idPersona is null and idGestione=" +
                        G + " and Tipo in(" + L + ") group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo");
        for (; !r.Eof(); r.Next())
            totali[ChiaveDi(r)] = {r.GetCurrency("P"), r.GetCurrency("A"), r.GetCurrency("U")};
    }
    struct Periodo {
        int id = 0;
        std::array<db::Currency, 3> Quote{};
    };
    // The periods of each key in their order, the latest last.
    std::map<Chiave, std::vector<Periodo>> periodi;
    {
        // The test on DataDal leaves out the personal rows, which have no period. The order
        // decides which weight stands last in the division, the id settling rows with equal dates.
        recalc::Righe r("select idSubentroSaldo,Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,X,Y,Z from "
                        "SubentriSaldi where DataDal is not null and idGestione=" + G + " and Tipo in(" + L +
                        ") order by DataDal,DataAl,idSubentroSaldo");
        for (; !r.Eof(); r.Next())
            periodi[ChiaveDi(r)].push_back(
                Periodo{r.GetInt("idSubentroSaldo"), {Reale(r, "X"), Reale(r, "Y"), Reale(r, "Z")}});
    }
    // The rows to set by the columns they change (bit 0 X, 1 Y, 2 Z): each the id and the values of those columns.
    std::array<std::vector<std::vector<db::Value>>, 8> daScrivere;
    for (const auto& [chiave, righe] : periodi) {
        const auto t = totali.find(chiave);
        if (t == totali.end())
            continue;
        std::vector<std::vector<db::Value>> set(righe.size());
        // The id goes in first because it becomes column1 of the update; the changed amounts
        // follow in X, Y, Z order, the order in which the assignments are numbered below.
        for (std::size_t k = 0; k < righe.size(); ++k)
            set[k].emplace_back(righe[k].id);
        std::vector<int> cambiate(righe.size(), 0);
        for (int i = 0; i < 3; ++i) {
            std::int64_t somma = 0;
            std::vector<double> pesi;
            for (const Periodo& p : righe) {
                somma += p.Quote[i].Val;
                pesi.push_back(p.Quote[i].ToDouble());
            }
            // The remainder is in ten-thousandths and may be at most one for each row. A total of
            // 100.0000 over three equal periods is stored as three times 33.3333: 1 is missing, 1
            // is not above 3, and the division runs. With a single row of 60.0000 the remainder is
            // 400000, time that no period covers, and the row stays.
            const std::int64_t resto = t->second[i].Val - somma;
            if (resto == 0 || std::llabs(resto) > static_cast<std::int64_t>(righe.size()))
                continue;
            const std::vector<db::Currency> quote = recalc::DividiPerPesi(t->second[i], pesi, 4);
            for (std::size_t k = 0; k < righe.size(); ++k)
                if (quote[k] != righe[k].Quote[i]) {
                    // Just the values that differ are queued. A row whose X and Z change gets the
                    // mask 1+4=5 and the cells id, X, Z.
                    set[k].emplace_back(quote[k]);
                    cambiate[k] |= 1 << i;
                }
        }
        for (std::size_t k = 0; k < righe.size(); ++k)
            if (cambiate[k] != 0)
                daScrivere[static_cast<std::size_t>(cambiate[k])].push_back(std::move(set[k]));
    }
    // One update for each combination of changed columns, since the rows of a statement must have
    // the same cells; 0 means no change and is skipped. Amounts are numbered from 2, after the id:
    // for 5 the text is X=v.column2,Z=v.column3.
    for (int colonne = 1; colonne < 8; ++colonne) {
        std::string assegnazioni;
        int valore = 2;
        recalc::RigheDaScrivere righe({recalc::Tipo::Intero});
        for (int i = 0; i < 3; ++i)
            if ((colonne & (1 << i)) != 0) {
                assegnazioni += std::string(assegnazioni.empty() ? "" : ",") + "XYZ"[i] + "=v.column" +
                                std::to_string(valore++);
                righe.Tipi.push_back(recalc::Tipo::Importo);
            }
        for (std::vector<db::Value>& riga : daScrivere[static_cast<std::size_t>(colonne)])
            righe.Celle.insert(righe.Celle.end(), riga.begin(), riga.end());
        recalc::AggiornaPerChiave("SubentriSaldi", "idSubentroSaldo", assegnazioni, righe);
    }
}

// The balance rows of a master split among its co-persons by their weights, exactly, the last co-person taking
// the rest; role 0 owner, 1 tenant, 2 usufructuary.
void DividiCoobbligati(clsGestione& g, const std::string& filtro, int ruolo)
{
    // The role number picks the column here and the position in titolari and in the co-holder
    // columns below, so all of them must keep the order owner, tenant, usufructuary.
    static const char* persona[3] = {"Proprietario", "Affittuario", "Usufruttuario"};
    const std::string colonna = std::string("id") + persona[ruolo];
    std::map<int, std::vector<std::pair<int, double>>> gruppi;
    {
        recalc::Righe r("select idPersonaMaster,idPersonaSlave,Valore from CoPersone where idCondominio=" +
                        std::to_string(g.idCondominio) + " order by idPersonaMaster,idPersonaSlave");
        for (; !r.Eof(); r.Next())
            gruppi[r.GetInt("idPersonaMaster")].emplace_back(r.GetInt("idPersonaSlave"), r.GetFloat("Valore"));
    }
    using recalc::Tipo;
    // The seventeen types follow the column list of the insert at the end and the values given to
    // Aggiungi; a column added to one must be added to all three at the same position.
    recalc::RigheDaScrivere istruzioni({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                                        Tipo::Intero, Tipo::Data, Tipo::Data, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                                        Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Importo, Tipo::Importo,
                                        Tipo::Importo});
    // A missing date stays null in the copies, because rows without a period are recognised
    // elsewhere by DataDal being null.
    const auto data = [](clsSmartDataSet& r, const char* nome) {
        const db::TDateTime d = r.GetDateTime(nome, 0);
        return d.Val == 0 ? db::Value() : db::Value(d);
    };
    // The copies are collected in memory and inserted after the loop. The master's own rows stay
    // in the table until RicalcolaSaldi deletes them after the three roles, so in between the
    // amounts are present twice.
    recalc::Righe r("select * from SubentriSaldi where " + filtro + " and " + colonna +
                    " in (select idPersonaMaster from CoPersone where idCondominio=" + std::to_string(g.idCondominio) +
                    ")");
    for (; !r.Eof(); r.Next()) {
        const auto gruppo = gruppi.find(r.GetInt(colonna));
        if (gruppo == gruppi.end())
            continue;
        std::vector<double> pesi;
        for (const auto& membro : gruppo->second)
            pesi.push_back(membro.second);
        // All three amounts are divided, not just the role's own, because the whole row is copied
        // for each member with the other holders unchanged. For X 100, Y 40 and weights 1 and 3
        // the copies hold 25 and 10, then 75 and 30, which add up to the original.
        const std::vector<db::Currency> x = recalc::DividiPerPesi(Reale(r, "X"), pesi, 4);
        const std::vector<db::Currency> y = recalc::DividiPerPesi(Reale(r, "Y"), pesi, 4);
        const std::vector<db::Currency> z = recalc::DividiPerPesi(Reale(r, "Z"), pesi, 4);
        for (std::size_t i = 0; i < pesi.size(); ++i) {
            int titolari[3] = {r.GetInt("idProprietario"), r.GetInt("idAffittuario"), r.GetInt("idUsufruttuario")};
            titolari[ruolo] = gruppo->second[i].first;
            // The master's id is kept in the co-holder column of the role being split; the
            // allocation exceptions look there to find the rows of a holder replaced by the
            // members.
            const auto co = [&](int k) { return recalc::IdValore(k == ruolo ? gruppo->first : 0); };
            istruzioni.Aggiungi({r.GetInt("Tipo"), r.GetInt("idGestione"), recalc::IdValore(r.GetInt("idLavoro")),
                                 recalc::IdValore(r.GetInt("idUnita")), recalc::IdValore(r.GetInt("idTabella")),
                                 recalc::IdValore(r.GetInt("idGruppo")), data(r, "DataDal"), data(r, "DataAl"),
                                 recalc::IdValore(titolari[0]), recalc::IdValore(titolari[1]),
                                 recalc::IdValore(titolari[2]), co(0), co(1), co(2), x[i], y[i], z[i]});
        }
    }
    recalc::InserisciRighe("SubentriSaldi",
                           "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,DataDal,DataAl,idProprietario,"
                           "idAffittuario,idUsufruttuario,idCoProprietario,idCoAffittuario,idCoUsufruttuario,X,Y,Z",
                           istruzioni);
}

// One working share: its row, its balance key and persons, its amounts by role and the start of its period (0
// when it has none).
struct Saldo {
    int id = 0;
    // Positions 0 to 5 are type, management account, work, unit, table and group; 6 to 8 are
    // owner, tenant and usufructuary, so 6 plus the role gives the person. 0 stands for null.
    std::array<int, 9> Chiave{};
    db::Currency Importi[3];
    double Dal = 0;
    // Whether the amounts moved between roles after they were read.
    bool Spostato = false;
};

// A share that reaches a person's balance.
bool Scritto(const Saldo& s, int ruolo)
{
    // The final balances skip an amount without a person, so it must not take part in the squaring
    // either: it would absorb cents that no written record shows.
    return s.Importi[ruolo].Val != 0 && s.Chiave[6 + ruolo] != 0;
}

// Each share in cents, within a cent of its value, the cents adding up. The balance keys of one table and group
// (type, management account, work, table, group) take their exact sum in cents, divided among them; each key's
// part is divided among its shares (periods, persons and roles), the latest period last in order. A share that
// reaches no balance is rounded alone, halves away from zero.
std::vector<std::array<db::Currency, 3>> Centesimi(const std::vector<Saldo>& lista)
{
    // Rows with the same first six keys must stand next to each other, as the query in
    // RicalcolaSaldi orders them; a key broken into two runs would be squared as two keys. The
    // result has one entry for each row, at the same index.
    std::vector<std::array<db::Currency, 3>> centesimi(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i)
        for (int ruolo = 0; ruolo < 3; ++ruolo)
            centesimi[i][ruolo] = recalc::ArrotondaScala(lista[i].Importi[ruolo], 2);
    using Quota = std::pair<std::size_t, int>;
    // The shares of each balance key, the keys in their order within their table and group.
    std::map<std::array<int, 5>, std::vector<std::vector<Quota>>> tabelle;
    for (std::size_t inizio = 0; inizio < lista.size();) {
        const std::array<int, 9>& k = lista[inizio].Chiave;
        std::vector<Quota> quote;
        std::size_t fine = inizio;
        // The comparison stops after six positions and leaves the persons out, so the shares of
        // all the holders under one balance key are squared together.
        for (; fine < lista.size() && std::equal(k.begin(), k.begin() + 6, lista[fine].Chiave.begin()); ++fine)
            for (int ruolo = 0; ruolo < 3; ++ruolo)
                if (Scritto(lista[fine], ruolo))
                    quote.emplace_back(fine, ruolo);
        // The latest period last.
        std::stable_sort(quote.begin(), quote.end(),
                         [&lista](const Quota& a, const Quota& b) { return lista[a.first].Dal < lista[b.first].Dal; });
        // The unit, position 3, is missing from the map key, which so gathers the units of a
        // table. A balance key with no share to write is not added, and its cents stay those
        // rounded alone above.
        if (!quote.empty())
            tabelle[{k[0], k[1], k[2], k[4], k[5]}].push_back(std::move(quote));
        inizio = fine;
    }
    const auto esatta = [&lista](const Quota& q) {
        return static_cast<long double>(lista[q.first].Importi[q.second].Val);
    };
    // Cents are settled from the top down: the table's sum, the part of each unit, then the shares
    // inside it. Two units of 0.3350 make 0.6700, so 0.67 is divided between them; rounded alone
    // they would give 0.34 twice, a cent too many.
    for (const auto& [tabella, chiavi] : tabelle) {
        std::vector<long double> somme;
        std::int64_t totale = 0;
        for (const std::vector<Quota>& quote : chiavi) {
            long double somma = 0;
            for (const Quota& q : quote) {
                somma += esatta(q);
                totale += lista[q.first].Importi[q.second].Val;
            }
            somme.push_back(somma);
        }
        const std::vector<db::Currency> parti =
            recalc::QuadraQuote(somme, recalc::ArrotondaScala(db::Currency::FromScaled(totale), 2), 2);
        for (std::size_t c = 0; c < chiavi.size(); ++c) {
            std::vector<long double> esatte;
            for (const Quota& q : chiavi[c])
                esatte.push_back(esatta(q));
            // The key's part, already in cents, is what gets divided; rounding the key's own sum
            // again could disagree with the table's total.
            const std::vector<db::Currency> cents = recalc::QuadraQuote(esatte, parti[c], 2);
            for (std::size_t j = 0; j < chiavi[c].size(); ++j)
                centesimi[chiavi[c][j].first][chiavi[c][j].second] = cents[j];
        }
    }
    return centesimi;
}

}  // namespace

// Inserts the balances for one way in which allocation periods and unit periods meet, num over den
// being the fraction taken. The condition is pasted after an existing one, so it must be empty or
// begin with "and". A standard exception ends here: it is logged with the condition, and 0 tells
// the caller that the step's balances cannot be used.
int RicalcolaSaldiParziali(clsGestione& g, const std::string& num, const std::string& den,
                           const std::string& condizione, bool perLetture)
{
    Progresso("Ricalcolo Saldi parziali...");
    try {
        const std::string G = std::to_string(g.idGestione);
        const std::string L = g.Opzioni.ListaTipi.ToStdString();
        // The division is done in reals (two whole day counts would divide as integers) and every sum is rounded
        // to four decimals, so that both databases store the same value.
        const std::string fattore = num != den ? "*(" + num + ")*1.0/(" + den + ")" : std::string();
        // The insert matches by position: the keys, the holders, the two dates, then the amounts.
        // colonneSaldo and somme produce the same order, so they must change together with this
        // list.
        const std::string colonne = "SubentriSaldi(Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idProprietario,"
                                    "idAffittuario,idUsufruttuario,DataDal,DataAl,X,Y,Z)";
        // Each total of a unit once for each of the unit's periods, with its holders.
        const std::string quote =
            " from Subentri inner join Totali on Totali.idGestione=" + G +
            " and Totali.idPersona is null and Subentri.idUnita=Totali.idUnita and (TotalePro<>0.0 or TotaleAff<>0.0 "
            "or TotaleUsu<>0.0) inner join Tabelle on Totali.idTabella=Tabelle.idTabella";
        const std::string dove = " where Totali.idPersona is null and Totali.idGestione=" + G + " and Totali.Tipo in(" +
                                 L + ")";
        // The balance's keys, the unit's from the periods `s` and the others from the totals `t`; the holders.
        const auto chiavi = [](const std::string& t, const std::string& s) {
            return t + ".Tipo," + t + ".idGestione," + t + ".idLavoro," + s + ".idUnita," + t + ".idTabella," + t +
                   ".idGruppo";
        };
        const auto titolari = [](const std::string& s) {
            return s + ".idProprietario," + s + ".idAffittuario," + s + ".idUsufruttuario";
        };
        // The grouping uses the period's real end, and so does the join with the weights; only the
        // stored DataAl is cut. For an account ending on day 365, a unit period that runs to day
        // 400 is matched with 400 and stored with 365.
        const auto gruppi = [&](const std::string& t, const std::string& s) {
            return chiavi(t, s) + "," + s + ".UniDal," + s + ".UniAl," + titolari(s);
        };
        // The balance's period ends at the latest with the account.
        const std::string fine = DbDate(db::TDateTime{g.Fine}, false);
        const auto colonneSaldo = [&](const std::string& t, const std::string& s) {
            return chiavi(t, s) + "," + titolari(s) + "," + s + ".UniDal,case when " + s + ".UniAl>" + fine + " then " +
                   fine + " else " + s + ".UniAl end";
        };
        // The sum is taken before the rounding, so that several products for the same unit period
        // are added first and rounded once.
        const auto somme = [](const std::string& t, const std::string& peso) {
            std::string out;
            for (const char* c : {"Pro", "Aff", "Usu"})
                out += std::string(out.empty() ? "" : ",") +
                       sqlEngine->SqlRound("sum(" + t + ".Totale" + c + peso + ")", 4);
            return out;
        };
        std::string sql;
        // The two branches share out the tables: RipartoSubentri equal to 1 here, not true below.
        // A table therefore gets its period balances from one of them, although RicalcolaSaldi
        // makes both kinds of call. A total of 90 with a meter of 20 in a sum of 60 gives 30. A
        // sum of 0 is excluded, as it could not be the divisor.
        if (perLetture) {
            // By readings each unit's share is its meter over the meters' sum.
            sql = "insert into " + colonne + " select " + colonneSaldo("Totali", "Subentri") + "," +
                  somme("Totali", fattore) + quote +
                  " inner join Esercizi on Tabelle.idEsercizio=Esercizi.idEsercizio inner join Contatori on "
                  "Subentri.idSubentro=Contatori.idSubentro and Totali.idTabella=Contatori.idTabella and "
                  "Contatori.Tipo=Totali.Tipo inner join SommaContatori on Totali.idUnita=SommaContatori.idUnita "
                  "and Totali.idTabella=SommaContatori.idTabella and SommaContatori.Tipo=Totali.Tipo and "
                  "SommaContatori.SommaContatore<>0.0" +
                  dove + " and Tabelle.RipartoSubentri=1" + condizione + " group by " + gruppi("Totali", "Subentri");
        } else {
            // By periods each unit's share is the weight of the periods that fall in the unit's period under the
            // condition, summed once for each distinct period of the condominium's units and table, group and
            // kind, so that the join meets one row of weights for each total and period instead of every period
            // of the year. PostgreSQL cannot tell how many totals a row of weights meets and would look the
            // totals up once per unit period and weight: "offset 0" keeps the totals a set of their own, joined
            // to the weights whole.
            const std::string recinto = SchemaIsPostgres(*sqlEngine) ? " offset 0" : "";
            // The weight adds up Periodi4.Valore times the fraction of days, and the share is the
            // total times the weight. With Valore 0.5 and 10 days out of 30 the weight is
            // 0.5*10/30, and a total of 120 gives 20. When num and den are the same text the
            // factor is left out. A null group in the totals is matched with group 0 in Periodi4,
            // since null would join nothing.
            sql = "insert into " + colonne + " select " + colonneSaldo("Quote", "Quote") + "," +
                  somme("Quote", "*Pesi.Peso") + " from (select " + gruppi("Totali", "Subentri") +
                  ",Totali.TotalePro,Totali.TotaleAff,Totali.TotaleUsu" + quote + dove +
                  " and " + DbNotTrue("Tabelle.RipartoSubentri") + recinto +
                  ") Quote inner join (select Periodi4.idGestione,Periodi4.idTabella,Periodi4.idGruppo,Periodi4.Tipo,"
                  "Intervalli.UniDal,Intervalli.UniAl,sum(Periodi4.Valore" + fattore + ") as Peso from Periodi4 "
                  "inner join (select distinct Subentri.UniDal,Subentri.UniAl from Subentri inner join Unita on "
                  "Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" + std::to_string(g.idCondominio) +
                  ") Intervalli on 1=1" + condizione + " where Periodi4.idGestione=" + G +
                  " and Periodi4.Tipo in(" + L + ") group by Periodi4.idGestione,Periodi4.idTabella,"
                  "Periodi4.idGruppo,Periodi4.Tipo,Intervalli.UniDal,Intervalli.UniAl) Pesi on "
                  "Pesi.idGestione=Quote.idGestione and Pesi.idTabella=Quote.idTabella and "
                  "Pesi.idGruppo=coalesce(Quote.idGruppo,0) and Pesi.Tipo=Quote.Tipo and "
                  "Pesi.UniDal=Quote.UniDal and Pesi.UniAl=Quote.UniAl group by " + gruppi("Quote", "Quote");
        }
        recalc::Esegui(sql);
        return 1;
    } catch (const std::exception& e) {
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
        g.LogRicalcolo(recalc::kLivelloErrore,
                       clsString("Errore nel Ricalcolo Saldi Parziali\n\n[") + condizione.c_str() + "]");
        return 0;
    }
}

// Brings the totals that name a person, or have no group, into SubentriSaldi as rows without a
// period. It catches nothing, so an exception reaches the caller. An empty type list ends it
// early, because the SQL would contain an "in" with nothing inside.
void RicalcolaSaldiPersonali(clsGestione& g, const clsOpzioniRicalcolo& o)
{
    Progresso("Ricalcolo Saldi Personali...");
    if (o.ListaTipi.IsEmpty())
        return;
    const std::string G = std::to_string(g.idGestione);
    using recalc::Tipo;
    // The rows of each role, whose person goes into that role's column.
    std::vector<recalc::RigheDaScrivere> perRuolo(
        3, recalc::RigheDaScrivere({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                                    Tipo::Intero, Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Importo}));
    {
        recalc::Righe r("select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,sum(TotalePro) as "
                        "TotPro,sum(TotaleAff) as TotAff,sum(TotaleUsu) as TotUsu from Totali where (Totali.idPersona "
                        "is not null or Totali.idGruppo is null) and idGestione=" + G + " and Totali.Tipo in(" +
                        o.ListaTipi.ToStdString() +
                        ") group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona");
        for (; !r.Eof(); r.Next()) {
            const db::Currency importi[3] = {r.GetCurrency("TotPro"), r.GetCurrency("TotAff"),
                                             r.GetCurrency("TotUsu")};
            // A total becomes one row for each role with an amount. Person 7 with 30 as owner and
            // 20 as tenant gives a row with idProprietario 7 and X 30, and another with
            // idAffittuario 7 and Y 20.
            for (int k = 0; k < 3; ++k) {
                if (importi[k].Val == 0)
                    continue;
                db::Currency quote[3];
                quote[k] = importi[k];
                perRuolo[static_cast<std::size_t>(k)].Aggiungi(
                    {r.GetInt("Tipo"), g.idGestione, recalc::IdValore(r.GetInt("idLavoro")),
                     recalc::IdValore(r.GetInt("idUnita")), recalc::IdValore(r.GetInt("idTabella")),
                     recalc::IdValore(r.GetInt("idGruppo")), recalc::IdValore(r.GetInt("idPersona")), quote[0],
                     quote[1], quote[2]});
            }
        }
    }
    // The personal rows (no period) of the types are replaced: a run of them alone meets those of the one before.
    recalc::Esegui("delete from SubentriSaldi where idGestione=" + G + " and DataDal is null and Tipo in(" +
                   o.ListaTipi.ToStdString() + ")");
    static const char* ruoli[3] = {"idProprietario", "idAffittuario", "idUsufruttuario"};
    for (int k = 0; k < 3; ++k)
        recalc::InserisciRighe("SubentriSaldi",
                               std::string("Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,") + ruoli[k] + ",X,Y,Z",
                               perRuolo[static_cast<std::size_t>(k)]);
    // With this option the Saldo columns are filled directly from X, Y and Z for the budget; in
    // RicalcolaSaldi it is Centesimi that supplies them later.
    if (o.bSoloSaldiPersonali)
        recalc::Esegui("update SubentriSaldi set SaldoPro=X,SaldoAff=Y,SaldoUsu=Z where idGestione=" + G +
                       " and Tipo=0");
}

// The parts work on SubentriSaldi in a fixed order: shares by period, their remainders, personal
// rows, co-persons, exemptions, exceptions, then cents and the final records in SaldiTabelle.
// Later parts read what earlier ones wrote, so moving one changes the amounts the next one sees.
// Without a financial year, or with neither budget nor actual requested, the answer is 1 and
// nothing is touched.
int RicalcolaSaldi(clsGestione& g)
{
    Progresso("Ricalcolo Saldi...");
    const clsOpzioniRicalcolo& o = g.Opzioni;
    if (g.idEsercizio == 0 || (!o.bPreventivo && !o.bConsuntivo))
        return 1;
    return recalc::EseguiPasso(g, "Errore nel Ricalcolo Saldi", [&] {
        const std::string G = std::to_string(g.idGestione);
        const std::string L = o.ListaTipi.ToStdString();
        const std::string filtro = "idGestione=" + G + " and SubentriSaldi.Tipo in(" + L + ")";
        bool riuscito = true;
        recalc::Esegui("delete from SubentriSaldi where " + filtro);
        // Without totals no share is computed, yet the rest still runs, so an account that has
        // lost its totals also loses its old final balances.
        if (recalc::SelezionaIntero("select distinct idGestione from Totali where idGestione=" + G) != 0) {
            // The four calls by days exclude one another and together take in the overlaps of an
            // allocation period with a unit period: allocation inside the unit's, unit's inside
            // the allocation, unit's ending within it, unit's beginning within it. For an
            // allocation over days 1 to 30, a unit period from 11 to 20 falls in the second, and
            // one from 21 to 50 in the fourth, counted from 21 to 30. A boundary changed in one
            // condition would count days twice or lose them. The fifth call goes by meters.
            const std::string den = DbDayCount("Dal", "Al");
            // Every part is needed: one that fails leaves the step's balances as they were.
            riuscito =
                RicalcolaSaldiParziali(g, den, den,
                                       " and (Dal between UniDal and UniAl) and (Al between UniDal and UniAl)", false) &&
                RicalcolaSaldiParziali(g, DbDayCount("UniDal", "UniAl"), den,
                                       " and (UniDal between Dal and Al) and (UniAl between Dal and Al) and not "
                                       "(UniDal=Dal and UniAl=Al)",
                                       false) &&
                RicalcolaSaldiParziali(g, DbDayCount("Dal", "UniAl"), den,
                                       " and (UniDal<Dal) and (UniAl>=Dal) and (UniAl<Al)", false) &&
                RicalcolaSaldiParziali(g, DbDayCount("UniDal", "Al"), den,
                                       " and (UniDal>Dal) and (UniDal<=Al) and (UniAl>Al)", false) &&
                RicalcolaSaldiParziali(g, "Contatori.Contatore", "SommaContatori.SommaContatore", "", true);
            // Has to come before rows without holders are deleted and before the split among
            // co-persons: it compares the sum of the periods with the unit's total, and a deleted
            // row would look like an uncovered period.
            if (riuscito)
                QuadraPeriodi(g);
            RicalcolaSaldiPersonali(g, o);
            recalc::AggiornaStatistiche("SubentriSaldi");
        }
        Progresso("Pulizia Saldi Parziali... 1/4");
        if (riuscito)
            recalc::Esegui("delete from SubentriSaldi where idGestione is null");
        // A missing holder must be null from here on: the delete of rows without holders and the
        // queries of the exceptions test with "is null" and would miss a 0.
        recalc::Esegui("update SubentriSaldi set idProprietario=null where idProprietario=0 and " + filtro);
        Progresso("Pulizia Saldi Parziali... 2/4");
        recalc::Esegui("update SubentriSaldi set idAffittuario=null where idAffittuario=0 and " + filtro);
        Progresso("Pulizia Saldi Parziali... 3/4");
        recalc::Esegui("update SubentriSaldi set idUsufruttuario=null where idUsufruttuario=0 and " + filtro);
        Progresso("Pulizia Saldi Parziali... 4/4");
        recalc::Esegui("delete from SubentriSaldi where idProprietario is null and idAffittuario is null and "
                       "idUsufruttuario is null and " + filtro);

        Progresso("Ricalcolo Coobbligati...");
        std::vector<int> masters;
        if (RicalcolaSommeCoPersone(g.idCondominio, masters) != 0 && !masters.empty()) {
            // Each pass also meets the rows added by the one before. With owner 10 and tenant 20
            // both masters, the first adds rows with the members of 10 and tenant 20, and the
            // second divides those among the members of 20. Rows still naming 10 or 20 go with the
            // delete below, which must therefore wait for all three passes.
            for (int ruolo = 0; ruolo < 3; ++ruolo)
                DividiCoobbligati(g, filtro, ruolo);
            std::string ids;
            for (std::size_t i = 0; i < masters.size(); ++i) {
                if (!ids.empty())
                    ids += ',';
                ids += std::to_string(masters[i]);
                // The ids go out in groups of 50 and a last group with what remains: 120 masters
                // give three deletes, of 50, 50 and 20.
                if ((i + 1) % 50 == 0 || i + 1 == masters.size()) {
                    recalc::Esegui("delete from SubentriSaldi where idGestione=" + G + " and (idProprietario in(" +
                                   ids + ") or idAffittuario in(" + ids + ") or idUsufruttuario in(" + ids +
                                   ")) and " + filtro);
                    ids.clear();
                }
            }
        }

        ApplicaEsenzioniPersonali(g, filtro);

        Progresso("Applico le eccezioni di riparto...");
        bool applica = true;
        vornbase::clsCStrings eccezioni;
        {
            // An exception counts when its ownership period overlaps the account's InizioGes and
            // FineGes. Null table and null account sort as 0, so within one ownership period the
            // general exceptions come before those of a single table, and repeated ones are
            // adjacent, the lowest id first.
            recalc::Righe r("select Eccezioni.*,Subentri.idUnita,Subentri.idProprietario,Subentri.idAffittuario,"
                            "Subentri.idUsufruttuario from Eccezioni inner join Subentri on "
                            "Eccezioni.idSubentro=Subentri.idSubentro where Eccezioni.idEsercizio=" +
                            std::to_string(g.idEsercizio) + " and (Eccezioni.idGestione is null or "
                            "Eccezioni.idGestione=" + G + ") and Subentri.UniAl>=" +
                            DbDate(db::TDateTime{g.InizioGes}, false) + " and Subentri.UniDal<=" +
                            DbDate(db::TDateTime{g.FineGes}, false) +
                            " order by Eccezioni.idSubentro,coalesce(Eccezioni.idTabella,0),"
                            "coalesce(Eccezioni.idGestione,0),Eccezioni.idEccezione");
            bool primo = true;
            std::array<int, 3> precedente{};
            static const char* quote[9] = {"ProPro", "ProAff", "ProUsu", "AffPro", "AffAff",
                                           "AffUsu", "UsuPro", "UsuAff", "UsuUsu"};
            for (; !r.Eof(); r.Next()) {
                const int idEccezione = r.GetInt("idEccezione");
                const std::array<int, 3> chiave{r.GetInt("idSubentro"), r.GetInt("idTabella"), r.GetInt("idGestione")};
                if (!primo && chiave == precedente) {
                    // A duplicate is left out and reported; the user decides which one to keep.
                    g.LogRicalcolo(recalc::kLivelloAvviso,
                                   clsString("Eccezione di Riparto N.") + idEccezione +
                                       " non applicata: ripete un'eccezione precedente dello stesso subentro e tabella");
                    continue;
                }
                primo = false;
                precedente = chiave;
                ScriviLogRicalcolo(clsString("Eccezione N.") + idEccezione);
                const int unita = r.GetInt("idUnita");
                const int persone[3] = {r.GetInt("idProprietario"), r.GetInt("idAffittuario"),
                                        r.GetInt("idUsufruttuario")};
                // m[s][d] is the weight with which the share of role s goes to role d. The nine
                // column names are listed row by row, hence s*3+d: AffUsu is 1*3+2=5.
                double m[3][3];
                double somma[3] = {0, 0, 0};
                for (int s = 0; s < 3; ++s)
                    for (int d = 0; d < 3; ++d) {
                        m[s][d] = r.GetFloat(quote[s * 3 + d]);
                        somma[s] += m[s][d];
                    }
                // Each source role needs weights with a positive sum, even when it holds no
                // amount, and none of them negative. The weights 0, 0, 0 fail on the sum; 2, -1, 0
                // add up to 1 and fail on the sign.
                bool valida = true;
                for (int s = 0; s < 3 && valida; ++s)
                    valida = somma[s] > 0 && m[s][0] >= 0 && m[s][1] >= 0 && m[s][2] >= 0;
                if (!valida) {
                    // The loop goes on after a refusal, so that the remaining exceptions are
                    // checked and reported in the same run; applica keeps their updates from being
                    // prepared.
                    applica = false;
                    riuscito = false;
                    g.LogRicalcolo(recalc::kLivelloErrore,
                                   clsString("Errata impostazione dell'Eccezione di Riparto: ") +
                                       recalc::SelezionaTesto("select Sigla from Unita where idUnita=" +
                                                              std::to_string(unita))
                                           .c_str() +
                                       "\n\nLa somma delle quote di riparto delle eccezioni \xE8 zero.");
                    continue;
                }
                if (!applica)
                    continue;
                // A holder is found directly or, after the split among co-persons, through the
                // co-holder column with the master's id, so an exception set for the master
                // reaches the members' rows.
                std::string sql = "select idSubentroSaldo,X,Y,Z from SubentriSaldi where idUnita=" +
                                  std::to_string(unita) + " and (idProprietario=" + std::to_string(persone[0]) +
                                  " or idCoProprietario=" + std::to_string(persone[0]) + ")";
                // An ownership period without a tenant requires rows without one, and likewise for
                // the usufructuary; dropping the test would also change rows that somebody else
                // holds.
                sql += persone[1] != 0 ? " and (idAffittuario=" + std::to_string(persone[1]) + " or idCoAffittuario=" +
                                             std::to_string(persone[1]) + ")"
                                       : std::string(" and idAffittuario is null");
                sql += persone[2] != 0 ? " and (idUsufruttuario=" + std::to_string(persone[2]) +
                                             " or idCoUsufruttuario=" + std::to_string(persone[2]) + ")"
                                       : std::string(" and idUsufruttuario is null");
                if (chiave[1] != 0)
                    sql += " and idTabella=" + std::to_string(chiave[1]);
                recalc::Righe saldi(sql + " and " + filtro);
                for (; !saldi.Eof(); saldi.Next()) {
                    // With X 20, Y 80, Z 0 and the weights ProPro 1, AffPro 1, AffAff 1, the 20
                    // stays with the owner and the 80 is divided into 40 and 40: the row becomes X
                    // 60, Y 40, and its sum is still 100.
                    const db::Currency vecchi[3] = {Reale(saldi, "X"), Reale(saldi, "Y"), Reale(saldi, "Z")};
                    db::Currency nuovi[3];
                    // Each source share goes to the destinations by its row of quotas, exactly.
                    for (int s = 0; s < 3; ++s) {
                        const std::vector<db::Currency> parti =
                            recalc::DividiPerPesi(vecchi[s], {m[s][0], m[s][1], m[s][2]}, 4);
                        for (int d = 0; d < 3; ++d)
                            nuovi[d].Val += parti[d].Val;
                    }
                    // The updates wait in a list so that one refused exception stops them all.
                    // They carry finished amounts, computed from balances that no exception has
                    // changed yet, so two exceptions on one row do not add up; the one for a
                    // single table stands after the general one in the list.
                    eccezioni.AddCopies(
                        clsString::FromStdString("update SubentriSaldi set X=" + DbCurrency(nuovi[0]) + ",Y=" +
                                                 DbCurrency(nuovi[1]) + ",Z=" + DbCurrency(nuovi[2]) +
                                                 " where idSubentroSaldo=" +
                                                 std::to_string(saldi.GetInt("idSubentroSaldo"))),
                        1);
                }
            }
        }
        if (applica)
            recalc::EseguiLista(eccezioni);
        else
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("A causa degli errori, nessuna eccezione \xE8 stata applicata."));
        // A refused exception leaves the balances of the step as they were.
        if (!riuscito)
            return 0;

        Progresso("Assegnamento totali parziali...");
        // Nulls have to become 0 first: the delete that follows compares with =0 and would keep a
        // row whose amounts are null.
        for (const char* c : {"X", "Y", "Z"})
            recalc::Esegui(std::string("update SubentriSaldi set ") + c + "=0 where idGestione=" + G + " and " + c +
                           " is null");
        recalc::Esegui("delete from SubentriSaldi where idGestione=" + G + " and X=0 and Y=0 and Z=0");

        Progresso("Assegnamento totali finali...");
        recalc::Esegui("delete from SaldiTabelle where idGestione=" + G + " and SaldiTabelle.Tipo in(" + L + ")");
        std::vector<Saldo> righe;
        {
            const std::string chiavi = "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo";
            // Ordered by the persons too, so that the rows of one balance are consecutive and make one record.
            recalc::Righe r("select idSubentroSaldo," + chiavi + ",idProprietario,idAffittuario,idUsufruttuario,"
                            "DataDal,X,Y,Z from SubentriSaldi where " + filtro + " order by " + chiavi +
                            ",idProprietario,idAffittuario,idUsufruttuario,idSubentroSaldo");
            for (; !r.Eof(); r.Next()) {
                Saldo s;
                s.id = r.GetInt("idSubentroSaldo");
                int i = 0;
                // The names fill Chiave in the positions that Scritto, Centesimi and the final
                // records rely on; the persons must stay at 6, 7 and 8.
                for (const char* c : {"Tipo", "idGestione", "idLavoro", "idUnita", "idTabella", "idGruppo",
                                      "idProprietario", "idAffittuario", "idUsufruttuario"})
                    s.Chiave[i++] = r.GetInt(c);
                s.Importi[0] = Reale(r, "X");
                s.Importi[1] = Reale(r, "Y");
                s.Importi[2] = Reale(r, "Z");
                // Without a tenant the tenant's share goes to the usufructuary, without one to the owner.
                if (s.Chiave[7] == 0 && s.Importi[1].Val != 0) {
                    s.Importi[2].Val += s.Importi[1].Val;
                    s.Importi[1] = db::Currency();
                    s.Spostato = true;
                }
                // Tested after the tenant, so that an amount can move twice: X 50, Y 30, Z 20 with
                // neither tenant nor usufructuary becomes 50, 0, 50 and then 100, 0, 0. In the
                // opposite order the tenant's 30 would stop at a usufructuary who does not exist.
                if (s.Chiave[8] == 0 && s.Importi[2].Val != 0) {
                    s.Importi[0].Val += s.Importi[2].Val;
                    s.Importi[2] = db::Currency();
                    s.Spostato = true;
                }
                // A personal row has no start and gets 0, which places it before the dated rows
                // when Centesimi orders the shares.
                s.Dal = r.GetDate("DataDal", 0);
                righe.push_back(s);
            }
        }
        // The working shares in cents, the same on every database, adding up as the final balances do; a row
        // whose shares moved between roles is written with its new shares in the same statement.
        const std::vector<std::array<db::Currency, 3>> centesimi = Centesimi(righe);
        using recalc::Tipo;
        recalc::RigheDaScrivere parziali({Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Importo});
        // Moved rows take their new X, Y and Z along; for the others those columns are already
        // right in the table. In both lists the id is column 1 and the cents are columns 2 to 4.
        recalc::RigheDaScrivere spostati({Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Importo, Tipo::Importo,
                                          Tipo::Importo, Tipo::Importo});
        parziali.Celle.reserve(righe.size() * 4);
        for (std::size_t i = 0; i < righe.size(); ++i) {
            const Saldo& s = righe[i];
            if (!s.Spostato)
                parziali.Aggiungi({s.id, centesimi[i][0], centesimi[i][1], centesimi[i][2]});
            else
                spostati.Aggiungi({s.id, centesimi[i][0], centesimi[i][1], centesimi[i][2], s.Importi[0],
                                   s.Importi[1], s.Importi[2]});
        }
        recalc::AggiornaPerChiave("SubentriSaldi", "idSubentroSaldo",
                                  "SaldoPro=v.column2,SaldoAff=v.column3,SaldoUsu=v.column4", parziali);
        recalc::AggiornaPerChiave("SubentriSaldi", "idSubentroSaldo",
                                  "SaldoPro=v.column2,SaldoAff=v.column3,SaldoUsu=v.column4,X=v.column5,Y=v.column6,"
                                  "Z=v.column7",
                                  spostati);

        recalc::RigheDaScrivere finali({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                                        Tipo::Intero, Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Intero});
        // Rows equal in all nine keys, such as two periods of the same holders, become one sum;
        // the query's order makes them adjacent. Amounts of 33.3333 and 66.6667 with cents 33.33
        // and 66.67 give esatto 100.0000 and saldo 100.00.
        for (std::size_t inizio = 0; inizio < righe.size();) {
            const Saldo& s = righe[inizio];
            // X the exact amount of the record's rows, Saldo their cents.
            std::array<db::Currency, 3> esatto{};
            std::array<db::Currency, 3> saldo{};
            std::size_t fine = inizio;
            for (; fine < righe.size() && righe[fine].Chiave == s.Chiave; ++fine)
                for (int ruolo = 0; ruolo < 3; ++ruolo) {
                    esatto[ruolo].Val += righe[fine].Importi[ruolo].Val;
                    saldo[ruolo].Val += centesimi[fine][ruolo].Val;
                }
            inizio = fine;
            for (int ruolo = 0; ruolo < 3; ++ruolo) {
                // A role is skipped when both sums are 0 or it has no person. An exact 0.0040
                // whose cents are 0.00 is still written, so that X keeps the amount.
                if ((esatto[ruolo].Val == 0 && saldo[ruolo].Val == 0) || s.Chiave[6 + ruolo] == 0)
                    continue;
                // The role goes into ProAff, so a person who is both owner and tenant in the same
                // rows gets two records.
                finali.Aggiungi({s.Chiave[0], recalc::IdValore(s.Chiave[1]), recalc::IdValore(s.Chiave[2]),
                                 recalc::IdValore(s.Chiave[3]), recalc::IdValore(s.Chiave[4]),
                                 recalc::IdValore(s.Chiave[5]), recalc::IdValore(s.Chiave[6 + ruolo]), saldo[ruolo],
                                 esatto[ruolo], ruolo});
            }
        }
        recalc::InserisciRighe("SaldiTabelle", "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff",
                               finali);
        recalc::AggiornaStatistiche("SubentriSaldi,SaldiTabelle");
        return 1;
    });
}

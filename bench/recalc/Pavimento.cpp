/*
 * Rebuilds the tables of an account's allocation with SQL statements that work on whole sets, as a
 * floor to measure the program's recalculation against. Data goes down a chain: PavimentoLetture
 * sums the readings by group, PavimentoImporti turns entries into amounts by table, group and
 * role, PavimentoTotali divides these among the units, and PavimentoSaldi divides the unit totals
 * among periods and persons; PavimentoSolleciti works apart, on instalments and receipts. Each
 * step deletes its own earlier rows and reads the tables of the steps before, so the order
 * matters. Amounts are divided as whole ten-thousandths, and what the cuts leave goes to the
 * largest cuts, so that the parts add up again. All statements go through the global sqlEngine,
 * and the balances also need the global Gestione to be on the same account. RigheRiparto turns a
 * finished table into sorted text rows that can be compared.
 */
#include "bench/recalc/Pavimento.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/recalc/Ricalcolo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

namespace {

void Esegui(const std::string& sql)
{
    // Anything but 1 from DbExecute stops the whole step with an exception, since the later
    // statements build on the rows of this one. The message keeps the first 300 characters of the
    // statement, enough to recognise queries that run to thousands.
    if (DbExecute(sql) != 1)
        throw std::runtime_error(sqlEngine->LastError() + " [" + sql.substr(0, 300) + "]");
}

std::string S(int v)
{
    return std::to_string(v);
}

// An integer type and the cut of a real toward zero on each database.
std::string Intero(const ContestoPavimento& c)
{
    return c.Postgres ? "bigint" : "integer";
}

std::string Tronca(const ContestoPavimento& c, const std::string& x)
{
    // SQLite's cast to integer already cuts toward zero, while PostgreSQL's cast rounds, hence
    // trunc there: 1.7 gives 1 and -1.7 gives -1 on both. On PostgreSQL the result is not of an
    // integer type, so a later division of it keeps its fraction.
    return c.Postgres ? "trunc(" + x + ")" : "cast(" + x + " as integer)";
}

// An amount in ten-thousandths, as a whole number.
std::string DecimiMillesimi(const ContestoPavimento& c, const std::string& x)
{
    // The rounding comes before the cast, which on SQLite would cut: a product held as
    // 1234.9999999 must become 1235, not 1234. So 12.34 gives 123400, and a null stays null.
    return "cast(round(" + x + "*10000) as " + Intero(c) + ")";
}

std::string Se(const std::string& condizione)
{
    // A condition that comes out null counts as 0. The result is a number, so several of them can
    // be added to count how many conditions hold.
    return "(case when " + condizione + " then 1 else 0 end)";
}

// x rounded down to the cent, x in ten-thousandths.
std::string CentesimoSotto(const std::string& x)
{
    // The remainder is made positive before it is taken away, so negative values go down too:
    // 12345 gives 12345-45 = 12300, and -12345 gives -12345-55 = -12400. The text of x is repeated
    // without parentheses of its own: a product such as Sg*E works, a sum would have to come
    // already enclosed.
    return "(" + x + "-((" + x + "%100)+100)%100)";
}

// The ids an allocation row is keyed on, -1 for none, named K + the column: entries' from `movimento`, chapters' from
// `capitolo` (both empty: the columns of a subquery).
std::string Chiavi(const std::string& movimento, const std::string& capitolo)
{
    // The prefixes carry their own dot: "Movimenti." gives coalesce(Movimenti.idLavoro,-1) as
    // KidLavoro. The K names must stay the same for both sets that PavimentoImporti joins, because
    // the join is written on them.
    std::string chiavi;
    for (const auto& [tabella, colonna] : {std::pair{movimento, "idLavoro"}, std::pair{capitolo, "idTabella"},
                                           std::pair{capitolo, "idGruppo"}, std::pair{movimento, "idUnita"},
                                           std::pair{movimento, "idPersona"}})
        chiavi += std::string(chiavi.empty() ? "" : ",") + "coalesce(" + tabella + colonna + ",-1) as K" + colonna;
    return chiavi;
}

}  // namespace

void PavimentoLetture(const ContestoPavimento& c)
{
    const std::string e = S(c.Esercizio);
    Esegui("delete from LettureSomma where idEsercizio=" + e);
    // A group's sum takes in its subgroups through Path: 1.2 matches itself and 1.2.5 but not
    // 1.20, because the pattern asks for a dot after the parent's path. The joins are inner, so a
    // group without readings gets no row here, and PavimentoTotali then divides nothing for it.
    Esegui("insert into LettureSomma(Tipo,idEsercizio,idTabella,idGruppo,idGruppoBase,X,SommaLetture) select "
           "Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase,sum(Lettura),"
           "sum(Lettura) from Gruppi inner join Gruppi as Gruppi2 on Gruppi2.idCondominio=Gruppi.idCondominio and "
           "(Gruppi2.Path=Gruppi.Path or Gruppi2.Path like Gruppi.Path||'.%') inner join GruppiUnita on "
           "Gruppi2.idGruppo=GruppiUnita.idGruppo inner join Letture on GruppiUnita.idUnita=Letture.idUnita where "
           "Gruppi.idCondominio=" + S(c.Condominio) + " and Letture.idEsercizio=" + e +
           " group by Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase");
}

// `filtro` is appended as it stands to both queries on the entries, so it must be empty or begin
// with " and ". Both must see the same entries: one decides which rows exist, the other how much
// they hold.
void PavimentoImporti(const ContestoPavimento& c, const std::string& filtro)
{
    const std::string G = S(c.Gestione);
    const std::string T = sqlEngine->SqlTrue();
    // A flag that was never set is null and counts as not set: without the coalesce the comparison
    // would give null and the entry would drop out.
    const std::string nonEscluso = " and coalesce(Movimenti.bNonRipartire,0)<>" + T +
                                   " and coalesce(Movimenti.bIgnora,0)<>" + T;
    Esegui("delete from Importi where idGestione=" + G);
    // The rows to write, one for each distinct set of ids, whatever the kind of the chapter.
    // Chapters of the kinds left out of the amounts below still give a row here, and it ends with
    // zero amounts.
    const std::string chiavi =
        "select distinct Movimenti.Tipo,Movimenti.idGestione,Movimenti.idLavoro,Capitoli.idTabella,"
        "Capitoli.idGruppo,Movimenti.idUnita,Movimenti.idPersona," + Chiavi("Movimenti.", "Capitoli.") +
        " from Movimenti inner join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=" + G +
        " and Capitoli.idTabella is not null" + nonEscluso + filtro;
    // Each chapter's sum of entries (its sign by kind) divided among the three roles by the chapter's quotas in
    // ten-thousandths, cut toward zero; then to the cent, the cents the cuts leave to the largest cuts, the owner
    // first on equal cuts, then the tenant.
    const std::string ruolo =
        "(case when Movimenti.idUnita is null or Movimenti.idPersona is null then 0 when exists(select 1 from "
        "Subentri where Subentri.idUnita=Movimenti.idUnita and Subentri.idUsufruttuario=Movimenti.idPersona) then 2 "
        "when exists(select 1 from Subentri where Subentri.idUnita=Movimenti.idUnita and "
        "Subentri.idAffittuario=Movimenti.idPersona) then 1 else 0 end)";
    // One row for each chapter, person, unit and job. The quotas are summed once per entry, so
    // three entries triple all three of them; that does no harm, because only their ratio is used.
    // Ruolo tells who the entry's person is in its unit: 2 when found as usufructuary, tested
    // first, then 1 as tenant, otherwise 0.
    const std::string capitoli =
        "select Movimenti.idLavoro,Movimenti.idPersona,Movimenti.idUnita,Capitoli.idGruppo,Capitoli.idTabella,"
        "Movimenti.Tipo as TipoMov,Capitoli.Tipo as TipoCap," + DecimiMillesimi(c, "sum(Movimenti.Importo)") +
        "*(case when Capitoli.Tipo in('F','I','U') then -1 else 1 end) as I," +
        DecimiMillesimi(c, "sum(Capitoli.ValPro)") + " as P0," + DecimiMillesimi(c, "sum(Capitoli.ValAff)") +
        " as A0," + DecimiMillesimi(c, "sum(Capitoli.ValUsu)") + " as U0," + ruolo +
        " as Ruolo from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where "
        "Movimenti.idGestione=" + G + " and Capitoli.Tipo not in('V','P','B','D','M')" + filtro + nonEscluso +
        " group by Movimenti.idLavoro,Movimenti.idCapitolo,Movimenti.idPersona,Movimenti.idUnita,Capitoli.idGruppo,"
        "Capitoli.idTabella,Movimenti.Tipo,Capitoli.Tipo";
    // A chapter with no quotas at all gives the whole amount to the role of the entry's person:
    // with Ruolo=1 the weights become 0, 10000, 0. This also keeps P+A+U, the divisor of the next
    // step, from being zero in that case.
    const std::string quote =
        "select C1.*,(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=0") + "*10000 else P0 end) as P,"
        "(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=1") + "*10000 else A0 end) as A,"
        "(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=2") + "*10000 else U0 end) as U from (" + capitoli +
        ") C1";
    // All operands are whole numbers, so the divisions cut toward zero. For 100.00 on equal
    // quotas, I=1000000 and P=A=U=10000 give Ae = 1000000*10000/30000 = 333333, and the same for
    // Ue.
    const std::string esatte = "select C2.*,(I*A/10000)*10000/(P+A+U) as Ae,(I*U/10000)*10000/(P+A+U) as Ue,"
                               "(case when I<0 then -1 else 1 end) as Sg from (" + quote + ") C2";
    const std::string tagli = "select C3.*,Sg*(I-Ae-Ue) as EP,Sg*Ae as EA,Sg*Ue as EU from (" + esatte + ") C3";
    const std::string centesimi = "select C4.*," + CentesimoSotto("EP") + " as QP," + CentesimoSotto("EA") +
                                  " as QA," + CentesimoSotto("EU") + " as QU from (" + tagli + ") C4";
    // K is the number of whole cents lost by the three cuts: in the example each part is cut to
    // 333300, the cuts are 34, 33 and 33, and K = (1000000-999900)/100 = 1. If the amount itself
    // is not in whole cents, the fraction below a cent is dropped here.
    const std::string resti = "select C5.*,EP-QP as CP,EA-QA as CA,EU-QU as CU,(Sg*I-QP-QA-QU)/100 as K from (" +
                              centesimi + ") C5";
    // Each role counts how many of the others come before it and gets a cent when that count is
    // below K. The mix of > and >= settles equal cuts without a sort. In the example the owner has
    // none before it and gets 333400, while the tenant has one and the usufructuary two: 33.34,
    // 33.33 and 33.33.
    const std::string parti =
        "select idLavoro,idPersona,idUnita,idGruppo,idTabella,TipoMov,TipoCap," + Chiavi("", "") + ","
        "Sg*(QP+(case when " + Se("CA>CP") + "+" + Se("CU>CP") + "<K then 100 else 0 end)) as Pro,"
        "Sg*(QA+(case when " + Se("CP>=CA") + "+" + Se("CU>CA") + "<K then 100 else 0 end)) as Aff,"
        "Sg*(QU+(case when " + Se("CP>=CU") + "+" + Se("CA>=CU") + "<K then 100 else 0 end)) as Usu from (" + resti +
        ") C6";
    // A missing id matches a missing one: both sides carry their ids with -1 for none, plain columns the planner
    // can key the join on.
    const auto uguale = [](const char* colonna) {
        return std::string(" and Q.K") + colonna + "=K.K" + colonna;
    };
    // The left join keeps the keys that have no amount, with zeros. Chapters of kind A and O join
    // whatever the kind of the entry, so their amount goes into each row with the same ids, not
    // only into the row of its own Tipo. Only here do the amounts go back from ten-thousandths to
    // reals.
    Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,ImportoAff,"
           "ImportoUsu) select K.Tipo,K.idGestione,K.idLavoro,K.idTabella,K.idGruppo,K.idUnita,K.idPersona,"
           "coalesce(sum(Q.Pro),0)/10000.0,coalesce(sum(Q.Aff),0)/10000.0,coalesce(sum(Q.Usu),0)/10000.0 from (" +
           chiavi + ") K left join (" + parti + ") Q on (Q.TipoMov=K.Tipo or Q.TipoCap in('A','O'))" +
           uguale("idLavoro") + uguale("idTabella") + uguale("idGruppo") + uguale("idUnita") + uguale("idPersona") +
           " group by K.Tipo,K.idGestione,K.idLavoro,K.idTabella,K.idGruppo,K.idUnita,K.idPersona");
    // The companion rows of the budget of tables of kind A and O: their missing ids as 0, their amounts zero.
    Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,"
           "ImportoAff,ImportoUsu) select Importi.Tipo,Importi.idGestione,coalesce(Importi.idLavoro,0),"
           "coalesce(Importi.idTabella,0),coalesce(Importi.idGruppo,0),coalesce(Importi.idUnita,0),"
           "coalesce(Importi.idPersona,0),0,0,0 from Importi inner join Tabelle on Importi.idTabella=Tabelle.idTabella "
           "where Importi.idGestione=" + G + " and Importi.Tipo=0 and Tabelle.Tipo in('A','O')");
    // Amounts already bound to a person or a unit are not to be divided by readings: without a
    // group PavimentoTotali copies them instead. It runs after the companion rows are added, so
    // those are caught as well, their zero ids being not null.
    Esegui("update Importi set idGruppo=null where idGestione=" + G +
           " and idGruppo is not null and (idPersona is not null or idUnita is not null)");
}

// `tipi` is a list for an SQL in(...), such as "0,1". Only the rows of those kinds are deleted and
// written again, the account's other kinds stay as they were.
void PavimentoTotali(const ContestoPavimento& c, const std::string& tipi)
{
    const std::string G = S(c.Gestione);
    Esegui("delete from Totali where idGestione=" + G + " and Totali.Tipo in(" + tipi + ")");
    // Each group row divided among the group's units by their readings, to the cent: each unit's exact share cut
    // to the cent, the cents left to the largest cuts, the later unit first on equal cuts; for each role.
    std::string pesi = "select Importi.idImporto,Importi.Tipo,Importi.idGestione,Importi.idLavoro,Importi.idTabella,"
                       "Importi.idGruppo,GruppiUnitaExp.idUnita,Importi.idPersona,Importi.ImportoPro,"
                       "Importi.ImportoAff,Importi.ImportoUsu,GruppiUnitaExp.idGruppiUnitaExp as Ordine,"
                       "Letture.Lettura,LettureSomma.X as Somma";
    // The query is built in nested levels: `pesi` has the amounts and exact shares, `esatte` adds
    // the cut shares, `tagli` the cuts, their ranks and the cents left over, and `quote` the final
    // shares. A window function cannot use a column computed at its own level, so each stage needs
    // the one inside it.
    std::string esatte = "select W1.*";
    std::string tagli = "select W2.*";
    std::string resti = "select W3.*";
    std::string quote;
    for (const char* r : {"Pro", "Aff", "Usu"}) {
        const std::string R = r;
        pesi += "," + DecimiMillesimi(c, "Importi.Importo" + R) + " as I" + R + ",abs(" +
                DecimiMillesimi(c, "Importi.Importo" + R) +
                ")*Letture.Lettura/sum(Letture.Lettura) over (partition by Importi.idImporto) as E" + R;
        // 100.00 among three units with equal readings: E is about 333333 for each and Q is
        // 333300.
        esatte += "," + Tronca(c, "E" + R + "/100") + "*100 as Q" + R;
        // N ranks the units by what the cut took from them, and K counts the cents left:
        // (1000000-3*333300)/100 = 1. The cuts being equal, the unit with the highest Ordine is
        // first and gets 33.34, the others 33.33.
        tagli += ",E" + R + "-Q" + R + " as C" + R + ",row_number() over (partition by idImporto order by E" + R +
                 "-Q" + R + " desc,Ordine desc) as N" + R + ",(abs(I" + R + ")-sum(Q" + R +
                 ") over (partition by idImporto))/100 as K" + R;
        quote += ",(case when I" + R + "<0 then -1 else 1 end)*(Q" + R + "+(case when N" + R + "<=K" + R +
                 " then 100 else 0 end))/10000.0";
    }
    // Units with a zero reading and groups whose sum is zero are excluded before the windows are
    // computed, so they neither get a row nor take a rank that would carry a cent.
    pesi += " from Importi inner join GruppiUnitaExp on GruppiUnitaExp.idCondominio=" + S(c.Condominio) +
            " and GruppiUnitaExp.idGruppoExp=Importi.idGruppo inner join Letture on Letture.idEsercizio=" +
            S(c.Esercizio) + " and Letture.idTabella=Importi.idTabella and Letture.idUnita=GruppiUnitaExp.idUnita and "
            "Letture.Tipo=Importi.Tipo inner join LettureSomma on LettureSomma.idEsercizio=" + S(c.Esercizio) +
            " and LettureSomma.idTabella=Importi.idTabella and LettureSomma.idGruppo=Importi.idGruppo and "
            "LettureSomma.Tipo=Importi.Tipo where Importi.idGestione=" + G + " and Importi.Tipo in(" + tipi +
            ") and Letture.Lettura<>0 and LettureSomma.X<>0";
    // ImportoPro, ImportoAff and ImportoUsu repeat the whole group's amount on each unit's row;
    // only the three Totale columns may be summed over the units.
    Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,"
           "TotaleUsu,Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) select Tipo,idGestione,idLavoro,"
           "idTabella,idGruppo,idUnita,idPersona" + quote + ",Lettura,Somma,ImportoPro,ImportoAff,ImportoUsu from (" +
           tagli + " from (" + esatte + " from (" + pesi + ") W1) W2) W3");
    // Rows without a group pass one to one, unit and person included, and with no readings filled
    // in. A row that still has a group but found no readings is in neither insert and gives no
    // total.
    Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,"
           "TotaleUsu) select Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,ImportoAff,"
           "ImportoUsu from Importi where idGruppo is null and Importi.idGestione=" + G + " and Importi.Tipo in(" +
           tipi + ")");
}

namespace {

// The balance's keys of a table alias.
std::string Chiavi(const std::string& t)
{
    return t + ".Tipo," + t + ".idGestione," + t + ".idLavoro," + t + ".idUnita," + t + ".idTabella," + t +
           ".idGruppo";
}

// The position in this array is the number of the K column: ColonneK and StessaChiave both count
// on it, so K3 is idLavoro on both sides of a join.
constexpr const char* kChiavi[6] = {"Tipo", "idGestione", "idLavoro", "idUnita", "idTabella", "idGruppo"};

// The balance's keys as columns K1..K6 without nulls: a set that carries them is joined by StessaChiave on plain
// columns, which the database finds by an index of its own (a null key would equal no other).
std::string ColonneK()
{
    // The text begins with a comma and is meant to follow a select list that already has a column.
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += std::string(",coalesce(") + kChiavi[i] + ",-1) as K" + std::to_string(i + 1);
    return out;
}

// The two sides are not alike: `a` has the plain columns, `b` the ones made by ColonneK.
// StessaChiave("Q1","P") starts with P.K1=coalesce(Q1.Tipo,-1).
std::string StessaChiave(const std::string& a, const std::string& b)
{
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += std::string(out.empty() ? "" : " and ") + b + ".K" + std::to_string(i + 1) + "=coalesce(" + a + "." +
               kChiavi[i] + ",-1)";
    return out;
}

// The integer part toward minus infinity of a whole number divided by a positive one.
std::string DivisioneSotto(const std::string& n, const std::string& d)
{
    // -250 by 100: the remainder is brought to 50, then (-250-50)/100 = -3, where a plain division
    // would give -2. The callers need this, so that what is left after the whole rounds is never
    // negative and can be dealt out by rank.
    return "((" + n + "-(((" + n + ")%(" + d + "))+(" + d + "))%(" + d + "))/(" + d + "))";
}

// Every unit total once for each of the unit's periods, weighted by the days of the account's periods of
// competence that fall in it (under the condition) or by the unit's meters, summed by balance and holders. The
// program's step is already one set-based insert-select: the floor runs it as it stands, on the account of the
// context.
void Periodi(const ContestoPavimento& c, const std::string& L, const std::string& num, const std::string& den,
             const std::string& condizione, bool perLetture)
{
    // The step called below works on the global account and not on the context, so the two are
    // compared first; otherwise the balances of another account would be written.
    clsGestione& g = Gestione;
    if (g.idGestione != c.Gestione || g.idCondominio != c.Condominio)
        throw std::runtime_error("il contesto non \xE8 la gestione del pavimento");
    // The list of kinds is lent to the step and put back before the result is tested, so the
    // exception for an unwritten step leaves the account with its own list.
    const vornbase::clsString tipi = g.Opzioni.ListaTipi;
    g.Opzioni.ListaTipi = vornbase::clsString(L.c_str());
    const int scritti = RicalcolaSaldiParziali(g, num, den, condizione, perLetture);
    g.Opzioni.ListaTipi = tipi;
    if (scritti != 1)
        throw std::runtime_error("saldi parziali non scritti [" + condizione + "]");
}


// A value in ten-thousandths divided among three weights, each part exact cut toward zero, the units the cuts
// leave to the largest cuts, the later part first on equal cuts: the expression of part `d` (0 to 2), the value
// `v`, the weights `w0`..`w2` (a zero weight gets nothing).
std::string TreParti(const std::string& v, const std::string w[3], int d)
{
    // With 100 on weights 1, 1, 1 each exact part is 33.33 and is cut to 33, with 1 left over.
    // Part 2 has nobody before it and becomes 34, parts 0 and 1 stay at 33. Three zero weights
    // give 0 for each part, and the outer case keeps the division from being reached then.
    const std::string somma = "(" + w[0] + "+" + w[1] + "+" + w[2] + ")";
    const std::string sg = "(case when " + v + "<0 then -1 else 1 end)";
    std::string e[3];
    std::string q[3];
    std::string t[3];
    for (int i = 0; i < 3; ++i) {
        // The factor 1.0 makes the division real: between whole numbers it would be cut at once,
        // and there would be no fractions to compare. The sign makes the value positive, so floor
        // cuts toward zero.
        e[i] = "(" + sg + "*" + v + "*1.0*" + w[i] + "/" + somma + ")";
        q[i] = "floor(" + e[i] + ")";
        t[i] = "(" + e[i] + "-" + q[i] + ")";
    }
    const std::string resto = "(" + sg + "*" + v + "-" + q[0] + "-" + q[1] + "-" + q[2] + ")";
    std::string rango = "0";
    // An earlier part comes before part `d` only with a larger cut, a later one also with an equal
    // cut.
    for (int i = 0; i < 3; ++i)
        if (i != d)
            rango += "+(case when " + t[i] + (i > d ? ">=" : ">") + t[d] + " then 1 else 0 end)";
    return "(case when " + somma + "=0 or " + w[d] + "=0 then 0 else " + sg + "*(" + q[d] + "+(case when " + rango +
           "<" + resto + " then 1 else 0 end)) end)";
}


// The later and the earlier of two dates, as dates.
std::string Dopo(const ContestoPavimento& c, const std::string& a, const std::string& b)
{
    // SQLite's max with two arguments gives null when one is null, while greatest skips the nulls;
    // the callers therefore wrap the start dates that may be missing in coalesce. The date
    // conversion drops a time of day, which would otherwise decide between two equal days.
    return c.Postgres ? "greatest(cast(" + a + " as date),cast(" + b + " as date))"
                      : "max(date(" + a + "),date(" + b + "))";
}

std::string Prima(const ContestoPavimento& c, const std::string& a, const std::string& b)
{
    return c.Postgres ? "least(cast(" + a + " as date),cast(" + b + " as date))"
                      : "min(date(" + a + "),date(" + b + "))";
}

std::string ComeData(const ContestoPavimento& c, const std::string& a)
{
    return c.Postgres ? "cast(" + a + " as date)" : "date(" + a + ")";
}

// n/d to the nearest whole number, halves away from zero (d positive).
std::string MetaViaDaZero(const std::string& n, const std::string& d)
{
    // Whole numbers only, as it relies on the division being cut: -5 by 2 gives (5*2+2)/(2*2) = 3,
    // then -3, and 7 by 3 gives (14+3)/6 = 2.
    return "((case when " + n + "<0 then -1 else 1 end)*((abs(" + n + ")*2+" + d + ")/(2*" + d + ")))";
}

// The personal exemptions: the exempt part of each share of the person (its days in the exemption's span, times
// its quota) taken from the row and divided among the other rows of the same table, group and kind that overlap
// the span, by their shares for the days in common, the later row first on equal cuts.
void Esenzioni(const ContestoPavimento& c, const std::string& G, const std::string& filtro)
{
    const std::string inizio = DbDate(db::TDateTime{c.Inizio}, false);
    const std::string fine = DbDate(db::TDateTime{c.Fine}, false);
    // A balance row without a start, or one that starts before the financial year, counts from the
    // first day of the year; the exemption's span is then cut to the row on both ends.
    const std::string rigaDal = Dopo(c, "coalesce(SubentriSaldi.DataDal," + inizio + ")", inizio);
    const std::string dal = Dopo(c, "coalesce(EsenzioniRiparto.EszDal," + inizio + ")", rigaDal);
    const std::string al = Prima(c, "coalesce(EsenzioniRiparto.EszAl," + fine + ")", "SubentriSaldi.DataAl");
    // One row for each exemption and each balance row its person appears in. Giorni is the exempt
    // stretch, Lunghezza the whole row. T0, T1 and T2 name who really bears each amount: with no
    // tenant the second falls to the usufructuary, with neither to the owner.
    std::string coppie =
        "select EsenzioniRiparto.idEsenzioneRiparto as IdE,EsenzioniRiparto.idPersona as P,"
        "EsenzioniRiparto.idPersonaDst as PDst,EsenzioniRiparto.idUnitaDst as UDst,EsenzioniRiparto.EszQuota as Quota,"
        "SubentriSaldi.idSubentroSaldo as Riga,SubentriSaldi.Tipo,SubentriSaldi.idTabella,SubentriSaldi.idGruppo," +
        dal + " as Dal," + al + " as Al," + DbDayCount(dal, al) + " as Giorni," +
        DbDayCount(rigaDal, "SubentriSaldi.DataAl") + " as Lunghezza,SubentriSaldi.idProprietario as T0,"
        "coalesce(SubentriSaldi.idAffittuario,SubentriSaldi.idUsufruttuario,SubentriSaldi.idProprietario) as T1,"
        "coalesce(SubentriSaldi.idUsufruttuario,SubentriSaldi.idProprietario) as T2";
    for (const char* x : {"X", "Y", "Z"})
        coppie += "," + DecimiMillesimi(c, std::string("SubentriSaldi.") + x) + " as V" + x;
    coppie += " from EsenzioniRiparto inner join SubentriSaldi on (SubentriSaldi.idProprietario="
              "EsenzioniRiparto.idPersona or SubentriSaldi.idAffittuario=EsenzioniRiparto.idPersona or "
              "SubentriSaldi.idUsufruttuario=EsenzioniRiparto.idPersona) where EsenzioniRiparto.idEsercizio=" +
              S(c.Esercizio) + " and SubentriSaldi." + filtro;
    // An exemption with an id missing or 0 applies to any account, table, group or unit.
    for (const char* k : {"idGestione", "idTabella", "idGruppo", "idUnita"})
        coppie += std::string(" and (coalesce(EsenzioniRiparto.") + k + ",0)=0 or EsenzioniRiparto." + k +
                  "=SubentriSaldi." + k + ")";
    coppie += " and (SubentriSaldi.X<>0 or SubentriSaldi.Y<>0 or SubentriSaldi.Z<>0)";
    // Stored because it is read several times: as the source of the exempt parts and, in each
    // branch, to keep the rows that give from also receiving.
    Esegui("create temporary table PavimentoEsenzioni as " + coppie);
    const std::string kDal = Dopo(c, "coalesce(K.DataDal," + inizio + ")", inizio);
    std::string pesi;
    static const char* const xyz[3] = {"X", "Y", "Z"};
    for (int r = 0; r < 3; ++r) {
        const std::string X = xyz[r];
        // The exempt part by days: 100.00 on a row of 365 days, exempt for 73, gives
        // 1000000*73/365 = 200000, that is 20.00. When the exemption covers the whole row, the
        // amount is taken as it is.
        const std::string esente0 = "(case when E.Giorni<>E.Lunghezza then " +
                                    MetaViaDaZero("E.V" + X + "*E.Giorni", "E.Lunghezza") + " else E.V" + X + " end)";
        // Then the quota: 50 on those 200000 leaves 100000 exempt, 10.00. A quota of 100 skips the
        // calculation.
        const std::string esente = "(case when E.Quota<>100 then cast(round(" + esente0 + "*E.Quota/100.0) as " +
                                   Intero(c) + ") else " + esente0 + " end)";
        const std::string comuni = DbDayCount(Dopo(c, kDal, "E.Dal"), Prima(c, "K.DataAl", "E.Al"));
        // A receiving row weighs by the part of its amount that falls on the common days, so a
        // large share with few days in common may weigh less than a small one with many.
        const std::string peso = "(" + DecimiMillesimi(c, "K." + X) + "*1.0*" + comuni + "/" +
                                 DbDayCount(kDal, "K.DataAl") + ")";
        // With no person named to receive, a row with any amount may do so; with one named, only
        // the rows where that person holds a role with an amount in it.
        const std::string persona =
            "(E.PDst is null and (K.X<>0 or K.Y<>0 or K.Z<>0) or (K.idProprietario=E.PDst and K.X<>0) or "
            "(K.idAffittuario=E.PDst and K.Y<>0) or (K.idUsufruttuario=E.PDst and K.Z<>0))";
        // One branch for each role. A row receives when it has the same kind, table and group,
        // overlaps the span, has an amount in this role and is neither marked exempt nor itself a
        // source. The exempt person must be the one who bears the source's amount in this role,
        // which the last condition on T checks.
        pesi += std::string(pesi.empty() ? "" : " union all ") + "select E.IdE,E.Riga," + std::to_string(r) +
                " as Ruolo,K.idSubentroSaldo as Id," + esente + " as Esente," + peso + " as W from "
                "PavimentoEsenzioni E inner join SubentriSaldi K on K.idGestione=" + G + " and K.Tipo=E.Tipo and "
                "K.idTabella=E.idTabella and K.idGruppo=E.idGruppo and K.bEsentato is null and K.idSubentroSaldo not "
                "in(select Riga from PavimentoEsenzioni) and " + persona +
                " and (E.UDst is null or K.idUnita=E.UDst) and " + ComeData(c, "K.DataDal") + "<=E.Al and " +
                ComeData(c, "K.DataAl") + ">=E.Dal and K.DataAl>=" + kDal + " and K." + X + "<>0 and " + comuni +
                ">0 where E.P is not null and E.idTabella is not null and E.idGruppo is not null and E.Giorni>0 and "
                "E.V" + X + "<>0 and E.T" + std::to_string(r) + "=E.P";
    }
    const std::string perCoppia = " over (partition by IdE,Riga,Ruolo)";
    // SW is the total weight of the rows that share one exempt part, identified by exemption,
    // source row and role.
    Esegui("create temporary table PavimentoPesi as select P1.*,sum(W)" + perCoppia +
           " as SW,(case when Esente<0 then -1 else 1 end) as Sg from (" + pesi + ") P1");
    // Where nothing can receive, no row gets here with a weight, and the same condition holds back
    // the withdrawal below: the exempt person then keeps the amount, which is not lost.
    const std::string tagli = "select P2.*,floor(Sg*Esente*1.0*W/SW) as F,Sg*Esente*1.0*W/SW as EX from "
                              "PavimentoPesi P2 where SW<>0 and Esente<>0";
    // K is how many ten-thousandths the floors left over; the rows ranked up to K get one each, so
    // the parts received add up to Esente.
    const std::string ranghi = "select P3.*,row_number() over (partition by IdE,Riga,Ruolo order by EX-F desc,Id "
                               "desc) as Rk,Sg*Esente-sum(F)" + perCoppia + " as K from (" + tagli + ") P3";
    // Gains and withdrawals become one list of movements on balance rows, with Fonte=1 on the rows
    // that give.
    const std::string movimenti = "select Id,Ruolo,Sg*(F+(case when Rk<=K then 1 else 0 end)) as D,0 as Fonte from (" +
                                  ranghi + ") P4 union all select distinct Riga as Id,Ruolo,-Esente as D,1 as Fonte "
                                  "from PavimentoPesi where SW<>0 and Esente<>0";
    // The source's own row counts once for each exemption and role it gives.
    std::string somme = "select Id";
    for (int r = 0; r < 3; ++r)
        somme += ",sum(case when Ruolo=" + std::to_string(r) + " then D else 0 end) as D" + xyz[r];
    somme += ",max(Fonte) as Fonte from (" + movimenti + ") M group by Id";
    // The amounts are changed by adding the difference, so a row touched by several exemptions
    // gets their sum in one update. The sources are marked in bEsentato, and the receiving rows
    // keep the value they had.
    Esegui("update SubentriSaldi set X=X+v.DX/10000.0,Y=Y+v.DY/10000.0,Z=Z+v.DZ/10000.0,bEsentato=case when "
           "v.Fonte=1 then " + sqlEngine->SqlTrue() + " else bEsentato end from (" + somme +
           ") v where SubentriSaldi.idSubentroSaldo=v.Id and (v.DX<>0 or v.DY<>0 or v.DZ<>0)");
    // The names are fixed, so the two tables must go before the function can run again on the same
    // connection.
    Esegui("drop table PavimentoEsenzioni");
    Esegui("drop table PavimentoPesi");
}

}  // namespace

void PavimentoSaldi(const ContestoPavimento& c, const std::string& tipi)
{
    const std::string G = S(c.Gestione);
    const std::string L = tipi;
    // Begins with a bare column name on purpose: in queries with joins the caller puts
    // "SubentriSaldi." before it, in simple ones it is used as it stands.
    const std::string filtro = "idGestione=" + G + " and SubentriSaldi.Tipo in(" + L + ")";
    const std::string I = Intero(c);
    Esegui("delete from SubentriSaldi where " + filtro);
    const std::string den = DbDayCount("Dal", "Al");
    // The four calls by days cover the ways two periods can overlap, each pair falling in exactly
    // one: the account's period inside the unit's, equal ones included; the unit's inside the
    // account's but not equal; the unit's begun before and ended within; the unit's begun within
    // and ended after. The first argument is the common days. If two conditions overlapped, a
    // total would be counted twice.
    Periodi(c, L, den, den, " and (Dal between UniDal and UniAl) and (Al between UniDal and UniAl)", false);
    Periodi(c, L, DbDayCount("UniDal", "UniAl"), den,
            " and (UniDal between Dal and Al) and (UniAl between Dal and Al) and not (UniDal=Dal and UniAl=Al)", false);
    Periodi(c, L, DbDayCount("Dal", "UniAl"), den, " and (UniDal<Dal) and (UniAl>=Dal) and (UniAl<Al)", false);
    Periodi(c, L, DbDayCount("UniDal", "Al"), den, " and (UniDal>Dal) and (UniDal<=Al) and (UniAl>Al)", false);
    // Totals by meter have no condition on the dates: the weight is the period's meter over the
    // sum of the meters.
    Periodi(c, L, "Contatori.Contatore", "SommaContatori.SommaContatore", "", true);
    // The periods' shares of a unit total that leave a residue of at most one ten-thousandth per period: the total
    // divided again among them by their shares, the residue to the largest cuts, the later period first.
    for (const char* r : {"Pro", "Aff", "Usu"}) {
        // The position in "ProAffUsu" divided by 3 picks the column: Aff is found at 3, so index 1
        // and Y.
        const std::string colonna = std::string(1, "XYZ"[std::string("ProAffUsu").find(r) / 3]);
        // Only totals without a person are compared, because those with one are added further on,
        // without dates; the condition on DataDal keeps to the rows made from periods.
        const std::string periodi =
            "select SubentriSaldi.idSubentroSaldo as Id," + Chiavi("SubentriSaldi") + ",SubentriSaldi.DataDal,"
            "SubentriSaldi.DataAl," + DecimiMillesimi(c, "SubentriSaldi." + colonna) + " as Q,T.T from SubentriSaldi "
            "inner join (select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo," +
            DecimiMillesimi(c, "sum(Totale" + std::string(r) + ")") + " as T" + ColonneK() +
            " from Totali where idPersona is null and idGestione=" + G + " and Tipo in(" + L +
            ") group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo) T on " +
            StessaChiave("SubentriSaldi", "T") + " where SubentriSaldi.DataDal is not null and "
            "SubentriSaldi." + filtro;
        const std::string perChiave = " over (partition by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo)";
        const std::string somme = "select P1.*,sum(Q)" + perChiave + " as SQ,count(*)" + perChiave +
                                  " as N,(case when T<0 then -1 else 1 end) as Sg from (" + periodi + ") P1";
        // 100.00 on three equal periods is stored as 33.3333 three times: T=1000000, SQ=999999, a
        // difference of 1 with N=3, so it is divided again. A larger difference is no rounding
        // residue, for instance days covered by no period, and is left alone.
        const std::string esatte = "select P2.*,floor(Sg*T*1.0*Q/SQ) as F,Sg*T*1.0*Q/SQ as E from (" + somme +
                                   ") P2 where T<>SQ and abs(T-SQ)<=N and SQ<>0";
        // In the example each F is 333333 and K is 1, so the first in rank becomes 333334. Shares
        // of zero go to the end of the ranking and stay zero even if K reaches them.
        const std::string ordine =
            "select P3.*,row_number() over (partition by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo order by "
            "(case when Q=0 then 1 else 0 end),E-F desc,DataDal desc,DataAl desc,Id desc) as Rk,Sg*T-sum(F)" +
            perChiave + " as K from (" + esatte + ") P3";
        const std::string nuove = "select Id,Q,Sg*(F+(case when Q<>0 and Rk<=K then 1 else 0 end)) as V from (" +
                                  ordine + ") P4";
        Esegui("update SubentriSaldi set " + colonna + "=v.V/10000.0 from (" + nuove +
               ") v where SubentriSaldi.idSubentroSaldo=v.Id and v.V<>v.Q");
    }
    // The personal totals, each role's into the balance of the person in that role.
    static const char* const ruoli[3] = {"idProprietario", "idAffittuario", "idUsufruttuario"};
    // For k=1 the person goes into idAffittuario and the amounts are 0, sum(TotaleAff), 0. A
    // person with totals in two roles therefore gets two rows.
    for (int k = 0; k < 3; ++k) {
        std::string importi;
        for (int j = 0; j < 3; ++j)
            importi += j == k ? std::string(",sum(Totale") + (j == 0 ? "Pro" : j == 1 ? "Aff" : "Usu") + ")" : ",0";
        const std::string somma = std::string("sum(Totale") + (k == 0 ? "Pro" : k == 1 ? "Aff" : "Usu") + ")";
        Esegui(std::string("insert into SubentriSaldi(Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,") +
               ruoli[k] + ",X,Y,Z) select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona" + importi +
               " from Totali where (idPersona is not null or idGruppo is null) and idGestione=" + G +
               " and Tipo in(" + L + ") group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona "
               "having " + somma + "<>0");
    }
    Esegui("delete from SubentriSaldi where idGestione is null");
    // Ids of 0 become null first, so that the delete that follows also finds the rows whose only
    // holders were zeros.
    for (const char* r : ruoli)
        Esegui(std::string("update SubentriSaldi set ") + r + "=null where " + r + "=0 and " + filtro);
    Esegui("delete from SubentriSaldi where idProprietario is null and idAffittuario is null and idUsufruttuario is "
           "null and " + filtro);
    // A master's balances divided among its co-persons by their weights, role after role, the later co-person first
    // on equal cuts; the master's rows then go.
    const std::string C = S(c.Condominio);
    Esegui("update CoPersone set Somma=(select sum(Valore) from CoPersone Altre where "
           "Altre.idPersonaMaster=CoPersone.idPersonaMaster) where idCondominio=" + C + " and idPersonaMaster>0");
    // The passes build on each other: rows added for the owner's role are in the table when the
    // tenant's pass reads it, so a row with a master in two roles is split in both. The half-split
    // rows still hold a master and go with the delete after the loop.
    for (int k = 0; k < 3; ++k) {
        std::string titolari;
        // Role k takes the co-person, the other two keep the holder they have.
        for (int j = 0; j < 3; ++j)
            titolari += j == k ? ",CoPersone.idPersonaSlave as T" + S(j) : std::string(",SubentriSaldi.") + ruoli[j] +
                                                                               " as T" + S(j);
        const std::string perRiga = " over (partition by SubentriSaldi.idSubentroSaldo)";
        std::string esatte = "select SubentriSaldi.idSubentroSaldo as Id," + Chiavi("SubentriSaldi") +
                             ",SubentriSaldi.DataDal,SubentriSaldi.DataAl" + titolari + ",SubentriSaldi." + ruoli[k] +
                             " as Master,CoPersone.idPersonaSlave as Slave,CoPersone.Valore as W,"
                             "sum(CoPersone.Valore)" + perRiga + " as SW";
        std::string ranghi = "select E1.*";
        std::string parti;
        // All three amounts are divided, not just that of role k, because the new rows replace the
        // whole of the master's row.
        for (const char* x : {"X", "Y", "Z"}) {
            const std::string X = x;
            esatte += "," + DecimiMillesimi(c, "SubentriSaldi." + X) + " as V" + X;
            // 10.00 on weights 1 and 2: V=100000 gives 33333.33 and 66666.67, cut to 33333 and
            // 66666. One ten-thousandth is left, and the larger cut takes it: 66667. A co-person
            // of weight 0 is ranked last and gets nothing.
            ranghi += ",(case when V" + X + "<0 then -1 else 1 end) as S" + X + ",floor((case when V" + X +
                      "<0 then -1 else 1 end)*V" + X + "*1.0*W/SW) as F" + X + ",row_number() over (partition by Id "
                      "order by (case when W=0 then 1 else 0 end),(case when V" + X + "<0 then -1 else 1 end)*V" + X +
                      "*1.0*W/SW-floor((case when V" + X + "<0 then -1 else 1 end)*V" + X + "*1.0*W/SW) desc,Slave "
                      "desc) as R" + X;
            parti += ",(case when SW=0 or W=0 then 0 else S" + X + "*(F" + X + "+(case when R" + X + "<=S" + X + "*V" +
                     X + "-sum(F" + X + ") over (partition by Id) then 1 else 0 end)) end)/10000.0";
        }
        esatte += " from SubentriSaldi inner join CoPersone on CoPersone.idCondominio=" + C +
                  " and CoPersone.idPersonaMaster=SubentriSaldi." + ruoli[k] + " where SubentriSaldi." + filtro;
        // The master stays on record in the Co column of role k, where the exceptions below also
        // look for their persons.
        std::string coobbligati;
        for (int j = 0; j < 3; ++j)
            coobbligati += j == k ? ",Master" : ",null";
        Esegui("insert into SubentriSaldi(Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,DataDal,DataAl,"
               "idProprietario,idAffittuario,idUsufruttuario,idCoProprietario,idCoAffittuario,idCoUsufruttuario,X,Y,"
               "Z) select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,DataDal,DataAl,T0,T1,T2" + coobbligati +
               parti + " from (" + ranghi + " from (" + esatte + ") E1) E2");
    }
    const std::string masters = "(select idPersonaMaster from CoPersone where idCondominio=" + C + ")";
    // Only after the three passes, since each of them reads the masters' rows as its source.
    Esegui("delete from SubentriSaldi where (idProprietario in" + masters + " or idAffittuario in" + masters +
           " or idUsufruttuario in" + masters + ") and " + filtro);
    // Done before the exemptions, which take DataAl as the end of the row: a later date would
    // lengthen the row and shrink the exempt part.
    Esegui("update SubentriSaldi set DataAl=" + DbDate(db::TDateTime{c.Fine}, false) + " where idGestione=" + G +
           " and DataAl>" + DbDate(db::TDateTime{c.Fine}, false));
    Esenzioni(c, G, filtro);
    // The exceptions: each share of a period's holders moved to the roles by the exception's quotas, exactly; the
    // first of an exception repeated for the same period, table and account.
    {
        // The first half of each name is the role that gives, the second the one that receives, in
        // groups of three by giver: index sorgente*3 + d. AffPro, at 3, takes from Y and gives to
        // X.
        static const char* const quote[9] = {"ProPro", "ProAff", "ProUsu", "AffPro", "AffAff",
                                             "AffUsu", "UsuPro", "UsuAff", "UsuUsu"};
        // A role matches when both sides have nobody, when the holder is the exception's person,
        // or when the row comes from splitting that person as a master. An exception with no
        // person in a role does not match a row that has one.
        const auto persona = [](int j) {
            const char* nomi[3] = {"Proprietario", "Affittuario", "Usufruttuario"};
            const std::string n = nomi[j];
            const std::string e = "E.id" + n;
            return " and (" + e + " is null and SubentriSaldi.id" + n + " is null or SubentriSaldi.id" + n + "=" + e +
                   " or SubentriSaldi.idCo" + n + "=" + e + ")";
        };
        // Ripetuta numbers the exceptions for the same period, table and account by id, a missing
        // table or account counting as 0; only number 1 is used in the join below, so a repeated
        // exception does not multiply the rows. Periods wholly outside the financial year are left
        // out.
        std::string eccezioni =
            "select Eccezioni.*,Subentri.idUnita,Subentri.idProprietario,Subentri.idAffittuario,"
            "Subentri.idUsufruttuario,row_number() over (partition by Eccezioni.idSubentro,"
            "coalesce(Eccezioni.idTabella,0),coalesce(Eccezioni.idGestione,0) order by Eccezioni.idEccezione) as "
            "Ripetuta from Eccezioni inner join Subentri on Eccezioni.idSubentro=Subentri.idSubentro where "
            "Eccezioni.idEsercizio=" + S(c.Esercizio) +
            " and (Eccezioni.idGestione is null or Eccezioni.idGestione=" + G + ") and Subentri.UniAl>=" +
            DbDate(db::TDateTime{c.Inizio}, false) + " and Subentri.UniDal<=" + DbDate(db::TDateTime{c.Fine}, false);
        // The three amounts are read together before any is changed, so the new X does not enter
        // the calculation of the new Y.
        std::string valori = "select SubentriSaldi.idSubentroSaldo as Id";
        for (const char* x : {"X", "Y", "Z"})
            valori += "," + DecimiMillesimi(c, std::string("SubentriSaldi.") + x) + " as V" + x;
        for (const char* q : quote)
            valori += std::string(",E.") + q;
        valori += " from SubentriSaldi inner join (" + eccezioni +
                  ") E on E.Ripetuta=1 and SubentriSaldi.idUnita=E.idUnita" + persona(0) + persona(1) + persona(2) +
                  " and (E.idTabella is null or SubentriSaldi.idTabella=E.idTabella) where SubentriSaldi." + filtro;
        std::string nuove = "select Id";
        // Each new amount adds what the three old ones send to role d. With only X=1000000 and
        // quotas ProPro 50 and ProAff 50, N0 and N1 are 500000 each and N2 is 0.
        for (int d = 0; d < 3; ++d) {
            std::string somma;
            for (int sorgente = 0; sorgente < 3; ++sorgente) {
                const std::string w[3] = {quote[sorgente * 3], quote[sorgente * 3 + 1], quote[sorgente * 3 + 2]};
                somma += std::string(somma.empty() ? "" : "+") + TreParti(std::string("V") + "XYZ"[sorgente], w, d);
            }
            nuove += ",(" + somma + ")/10000.0 as N" + S(d);
        }
        Esegui("update SubentriSaldi set X=v.N0,Y=v.N1,Z=v.N2 from (" + nuove + " from (" + valori +
               ") V0) v where SubentriSaldi.idSubentroSaldo=v.Id");
    }
    // A null would not equal 0 in the delete that follows, and the row would stay.
    for (const char* x : {"X", "Y", "Z"})
        Esegui(std::string("update SubentriSaldi set ") + x + "=0 where idGestione=" + G + " and " + x + " is null");
    Esegui("delete from SubentriSaldi where idGestione=" + G + " and X=0 and Y=0 and Z=0");

    // Each share in cents: a tenant's share without a tenant to the usufructuary, without one to the owner; the
    // exact sum of each table and group to the cent divided among its units (the later unit first on equal cuts),
    // each unit's part among its shares (the latest period last); a share that reaches nobody rounded alone.
    Esegui("delete from SaldiTabelle where idGestione=" + G + " and SaldiTabelle.Tipo in(" + L + ")");
    // Riga fixes an order over all the rows, ids included, and is used further on to settle shares
    // that are equal in everything else.
    const std::string righe =
        "select idSubentroSaldo as Id," + Chiavi("SubentriSaldi") + ",idProprietario,idAffittuario,idUsufruttuario,"
        "DataDal,row_number() over (order by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idProprietario,"
        "idAffittuario,idUsufruttuario,idSubentroSaldo) as Riga," + DecimiMillesimi(c, "X") + " as X0," +
        DecimiMillesimi(c, "Y") + " as Y0," + DecimiMillesimi(c, "Z") + " as Z0 from SubentriSaldi where " + filtro;
    // Two moves in sequence: Y goes to Z without a tenant, then Z, with what it has just received,
    // goes to X without a usufructuary. X=100, Y=50, Z=0 with neither gives Z1=50, then X2=150 and
    // Spostata=1. With no owner either, the amount stays in X2 on a role without a holder.
    const std::string spostate =
        "select R1.*,X0+(case when idUsufruttuario is null then Z1 else 0 end) as X2,Y1 as Y2,(case when "
        "idUsufruttuario is null then 0 else Z1 end) as Z2,(case when (idAffittuario is null and Y0<>0) or "
        "(idUsufruttuario is null and Z1<>0) then 1 else 0 end) as Spostata from (select R0.*,(case when "
        "idAffittuario is null then 0 else Y0 end) "
        "as Y1,Z0+(case when idAffittuario is null then Y0 else 0 end) as Z1 from (" + righe + ") R0) R1";
    Esegui("create temporary table PavimentoRighe as " + spostate);
    std::string quote;
    // In the same order as `ruoli`: index k gives the amount and the person of the same role.
    static const char* const importi[3] = {"X2", "Y2", "Z2"};
    for (int k = 0; k < 3; ++k)
        quote += std::string(quote.empty() ? "" : " union all ") + "select Id,Riga," + S(k) + " as Ruolo," +
                 "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,DataDal," + importi[k] +
                 " as E from PavimentoRighe where " + importi[k] + "<>0 and " + ruoli[k] + " is not null";
    // One row for each amount that is not zero and has a holder; only these take part in the
    // division to the cent.
    Esegui("create temporary table PavimentoQuote as " + quote);
    // From here the name stands for the stored rows, which the nested queries below take as their
    // innermost source.
    quote = "select * from PavimentoQuote";
    // The two windows differ only by idUnita: this one gathers the shares of one unit, the next
    // the units of one table and group.
    const std::string unita = " over (partition by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo)";
    const std::string tabella = " over (partition by Tipo,idGestione,idLavoro,idTabella,idGruppo)";
    // The units' parts.
    const std::string sommeUnita =
        "select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,sum(E) as EU from (" + quote +
        ") Q0 group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo";
    const std::string totaliTabella =
        "select U0.*,sum(EU)" + tabella + " as ET,count(*)" + tabella + " as NT from (" + sommeUnita + ") U0";
    // The table's sum to the nearest cent, halves away from zero: 123450 becomes
    // (123450+50)/100*100 = 123500, that is 12.345 to 12.35. This is the figure the units' parts
    // must add up to.
    const std::string centesimiTabella =
        "select U1.*,(case when ET<0 then -1 else 1 end)*((abs(ET)+50)/100)*100 as TC,(case when ET<0 then -1 else 1 "
        "end) as Sg from (" + totaliTabella + ") U1";
    // Turned to the sign of the table's sum. A unit of the opposite sign is negative here and is
    // cut downward, so what it leaves over is still between 0 and 99.
    const std::string tagliUnita = "select U2.*," + CentesimoSotto("Sg*EU") + " as QU from (" + centesimiTabella +
                                   ") U2";
    // Three units of 3333: the sum 9999 goes to 10000, the cuts give 3300 each, RT is 100, and the
    // highest idUnita gets it: 3400.
    const std::string restoUnita =
        "select U3.*,abs(TC)-sum(QU)" + tabella + " as RT,row_number() over (partition by Tipo,idGestione,idLavoro,"
        "idTabella,idGruppo order by Sg*EU-QU desc,idUnita desc) as Rk from (" + tagliUnita + ") U3";
    // Giri is how many cents each unit gets before the ranks are looked at. A single unit of 160
    // has QU=100 and TC=200, so RT=100 and Giri=1: it reaches 200, which the rank alone, with
    // nothing left to deal out, would not give.
    const std::string giriUnita = "select U4.*," + DivisioneSotto("RT", "100*NT") + " as Giri from (" + restoUnita +
                                  ") U4";
    const std::string parti =
        "select Sg*(QU+Giri*100+(case when Rk<=(RT-Giri*100*NT)/100 then 100 else 0 end)) as PU" + ColonneK() +
        " from (" + giriUnita + ") U5";
    // Stored with the keys already free of nulls, so that each share finds its unit's part by
    // plain equality.
    Esegui("create temporary table PavimentoParti as " + parti);
    // The shares' cents within each unit's part.
    const std::string quoteParti = std::string("select Q1.*,P.PU,(case when P.PU<0 then -1 else 1 end) as Sg,"
                                               "count(*) over (partition by Q1.Tipo,Q1.idGestione,Q1.idLavoro,"
                                               "Q1.idUnita,Q1.idTabella,Q1.idGruppo)") +
                                   " as NU from (" + quote + ") Q1 inner join PavimentoParti P on " +
                                   StessaChiave("Q1", "P");
    // Same method one level down: the unit's part, already in cents, is divided among the shares
    // of its holders, with the sign now taken from that part.
    const std::string tagliQuote = "select Q2.*," + CentesimoSotto("Sg*E") + " as QQ from (" + quoteParti + ") Q2";
    // Rows without a date are put after the others explicitly, because in descending order
    // PostgreSQL would place nulls first and SQLite last. Riga and Ruolo then leave no two shares
    // equal, and the result does not depend on the order of reading.
    const std::string restoQuote =
        "select Q3.*,abs(PU)-sum(QQ)" + unita + " as RU,row_number() over (partition by Tipo,idGestione,idLavoro,"
        "idUnita,idTabella,idGruppo order by Sg*E-QQ desc,(case when DataDal is null then 0 else 1 end) desc,DataDal "
        "desc,Riga desc,Ruolo desc) as Rk from (" + tagliQuote + ") Q3";
    // RU can be negative when the unit's sign is not that of the table. With RU=-100 and NU=2 Giri
    // is -1: both shares give up 100, then (-100+200)/100 = 1 share gets it back, a net of -100.
    const std::string giriQuote = "select Q4.*," + DivisioneSotto("RU", "100*NU") + " as Giri from (" + restoQuote +
                                  ") Q4";
    const std::string centesimi =
        "select Id,Ruolo,Sg*(QQ+Giri*100+(case when Rk<=(RU-Giri*100*NU)/100 then 100 else 0 end)) as C from (" +
        giriQuote + ") Q5";
    Esegui("create temporary table PavimentoCentesimi as " + centesimi);
    // For the amounts that are not among the divided ones because their role has no holder: each
    // is rounded by itself, halves away from zero.
    const auto alCentesimo = [](const std::string& x) {
        return "(case when " + x + "<0 then -1 else 1 end)*((abs(" + x + ")+50)/100)*100";
    };
    std::string saldi;
    std::string unioni;
    for (int k = 0; k < 3; ++k) {
        const std::string C = "C" + S(k);
        // The divided cents when there are any, otherwise the amount rounded alone; an amount of
        // zero also takes this way and stays 0.
        saldi += ",coalesce(" + C + ".C," + alCentesimo(std::string("R.") + importi[k]) + ") as S" + S(k);
        unioni += " left join PavimentoCentesimi " + C + " on " + C + ".Id=R.Id and " + C + ".Ruolo=" + S(k);
    }
    // Id and Ruolo identify at most one row of cents, so the three left joins do not multiply the
    // balance rows.
    Esegui("create temporary table PavimentoSaldiRighe as select R.*" + saldi + " from PavimentoRighe R" + unioni);
    // The rounded balances go on each row, while X, Y and Z are rewritten only where an amount
    // changed role: elsewhere they keep the value already stored.
    Esegui("update SubentriSaldi set SaldoPro=v.S0/10000.0,SaldoAff=v.S1/10000.0,SaldoUsu=v.S2/10000.0,X=case when "
           "v.Spostata=1 then v.X2/10000.0 else X end,Y=case when v.Spostata=1 then v.Y2/10000.0 else Y end,Z=case "
           "when v.Spostata=1 then v.Z2/10000.0 else Z end from PavimentoSaldiRighe v where "
           "SubentriSaldi.idSubentroSaldo=v.Id");
    // One insert for each role, with the role's number in ProAff. The grouping is by all three
    // holders although only one is stored, so a person may have several rows for the same unit and
    // table when the others change. A row stays if either the rounded or the exact sum is not
    // zero.
    for (int k = 0; k < 3; ++k)
        Esegui("insert into SaldiTabelle(Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,"
               "ProAff) select Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo," + std::string(ruoli[k]) +
               ",sum(S" + S(k) + ")/10000.0,sum(" + importi[k] + ")/10000.0," + S(k) + " from PavimentoSaldiRighe "
               "where " + ruoli[k] + " is not null group by Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,"
               "idProprietario,idAffittuario,idUsufruttuario having sum(S" + S(k) + ")<>0 or sum(" + importi[k] +
               ")<>0");
    // Fixed names here as well: they must be free for the next run on the connection.
    for (const char* t :
         {"PavimentoRighe", "PavimentoQuote", "PavimentoParti", "PavimentoCentesimi", "PavimentoSaldiRighe"})
        Esegui(std::string("drop table ") + t);
}

void PavimentoSolleciti(const ContestoPavimento& c)
{
    const std::string G = S(c.Gestione);
    Esegui("delete from Solleciti where idGestione=" + G);
    // Instalments go in as Tipo 0, by date. Those of TipoRata 3 are left out because they are the
    // result written at the end of this function: counted here, an earlier reminder would add to
    // the new one. A missing TipoRata counts as an ordinary instalment.
    Esegui("insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,X) select Rate.idGestione,RateTotali.idUnita,"
           "RateTotali.idPersona,0,Rate.Data,sum(RateTotali.Rata) from RateTotali inner join Rate on "
           "RateTotali.idRata=Rate.idRata where Rate.idGestione=" + G + " and coalesce(Rate.TipoRata,0)<>3 group by "
           "Rate.idGestione,RateTotali.idUnita,RateTotali.idPersona,Rate.Data");
    // Receipts, the entries on chapters of kind R, go in as Tipo 1 with the sign turned, so that a
    // plain sum gives what is still owed.
    Esegui("insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,X) select Movimenti.idGestione,"
           "Movimenti.idUnita,Movimenti.idPersona,1,Movimenti.Data,sum(0-Movimenti.Importo) from Movimenti inner join "
           "Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=" + G +
           " and Capitoli.Tipo='R' group by Movimenti.idGestione,Movimenti.idUnita,Movimenti.idPersona,Movimenti.Data");
    Esegui("update Solleciti set Importo=X where idGestione=" + G);
    const std::string sollecito = "(select idRata from Rate where idGestione=" + G + " and TipoRata=3)";
    // The old reminder rows go only now, as the sums come from Solleciti and not from them.
    Esegui("delete from RateTotali where idRata in" + sollecito);
    // An instalment of 100 with a receipt of 60 gives rows of 100 and -60 and a reminder of 40.
    // Nothing is written if the account has no instalment of TipoRata 3, while a person who has
    // paid everything gets a row of 0.
    Esegui("insert into RateTotali(idGestione,idRata,idPersona,idUnita,X,Rata) select Solleciti.idGestione,Rate.idRata,"
           "Solleciti.idPersona,Solleciti.idUnita,sum(Solleciti.Importo),sum(Solleciti.Importo) from Solleciti inner "
           "join Rate on Rate.idGestione=Solleciti.idGestione and Rate.TipoRata=3 where Solleciti.idGestione=" + G +
           " group by Solleciti.idGestione,Rate.idRata,Solleciti.idPersona,Solleciti.idUnita");
}

std::vector<std::string> RigheRiparto(const std::string& tabella)
{
    // Its keys, then its amounts in cents, then those kept to four decimals.
    std::string colonneChiave = "Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona";
    // The columns of Importi, which any table name not listed below also gets. The generated ids
    // are left out, since two calculations that agree may number their rows differently.
    std::string centesimi = "ImportoPro,ImportoAff,ImportoUsu";
    std::string esatti;
    if (tabella == "Totali") {
        centesimi = "TotalePro,TotaleAff,TotaleUsu,ImportoPro,ImportoAff,ImportoUsu";
    } else if (tabella == "SubentriSaldi") {
        colonneChiave = "Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idProprietario,idAffittuario,"
                        "idUsufruttuario,idCoProprietario,idCoAffittuario,idCoUsufruttuario,bEsentato";
        centesimi = "SaldoPro,SaldoAff,SaldoUsu";
        esatti = "X,Y,Z";
    } else if (tabella == "Solleciti") {
        colonneChiave = "idGestione,idUnita,idPersona,Tipo,Data";
        centesimi = "X,Importo";
    } else if (tabella == "SaldiTabelle") {
        colonneChiave += ",ProAff";
        centesimi = "Saldo";
        esatti = "X";
    }
    const auto conta = [](const std::string& lista) {
        // Counts the names by their commas; an empty list must give 0 and not 1, or the loop would
        // read a column that is not in the query.
        return lista.empty() ? 0 : static_cast<int>(std::count(lista.begin(), lista.end(), ',')) + 1;
    };
    const int chiavi = conta(colonneChiave);
    const int colonne = chiavi + conta(centesimi) + conta(esatti);
    // The columns come in three stretches, and the loop tells them apart by index alone. For
    // SubentriSaldi there are 13 keys, then cents up to 16, then four decimals up to 19.
    const int finoCentesimi = chiavi + conta(centesimi);
    // The column of a date among the keys, read as its text.
    const std::size_t dopoData = (colonneChiave + ",").find(",Data,");
    const int data = dopoData == std::string::npos ? -1 : conta(colonneChiave.substr(0, dopoData + 1));
    std::vector<std::string> out;
    std::unique_ptr<db::TDataSet> ds(DbQuery("select " + colonneChiave + "," + centesimi +
                                                 (esatti.empty() ? "" : "," + esatti) + " from " + tabella,
                                             true));
    if (ds == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    for (; !ds->Eof(); ds->Next()) {
        std::string riga;
        for (int i = 0; i < colonne; ++i) {
            const db::TField* f = ds->Fields(i);
            riga += i == 0 ? "" : "|";
            // A null is written as "-", so it stays distinct from 0. An Importi row may read
            // 0|7|-|3|2|-|-|3334|3333|3333: seven keys, then 33.34, 33.33 and 33.33 in cents.
            // Rounding to whole numbers keeps differences in the last binary digits from showing
            // as different rows.
            if (f->IsNull())
                riga += "-";
            else if (i < chiavi)
                riga += i == data ? f->AsString() : std::to_string(f->AsInteger());
            else
                riga += std::to_string(std::llround(f->AsFloat() * (i < finoCentesimi ? 100 : 10000)));
        }
        out.push_back(riga);
    }
    // The query asks for no order, so the rows are sorted here as text; two results can then be
    // compared position by position, and duplicates stay as separate rows.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace bench

/*
 * Seeds an invented ten-unit building into the test database, runs RicalcolaGestione on it and
 * compares the stored results with shares worked out independently in memory. The constant arrays
 * feed both sides: Condominio turns them into insert statements, while QuoteEsatte computes the
 * expected share of each person from the same values. Condominio also points the Gestione object
 * at the new account through Punta, so it has to come before each recalculation. The first test
 * builds the same building twice in one database, with ids 1000 apart, and compares the two sets
 * of results through Risultati. The second adds three very large entries and repeats the checks on
 * sums and balances.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/Subentri.h"
#include "engine/recalc/Ricalcolo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace recalc::test {
namespace {

// A building of ten units on two staircases, run through a whole recalculation, its figures checked against sums
// made here from the data entered: every entry, table and person to the cent, and the same results whatever
// order the rows were written in.

constexpr int kUnita = 10;
// A double, so that dividing days by it keeps the fraction. The periods of a unit have to add up
// to it, as 181 + 184 does for unit 2, or part of the unit's share would be lost.
constexpr double kGiorni = 365;

// The type letter drives the expected figures: 'U' amounts are negated, 'V' amounts move to
// chapter 38, 'M' entries are left out in favour of their parts, and the rest keep their sign. The
// values pro and aff are weights divided by their sum, so 30 and 70 give a tenant 70%.
struct Capitolo {
    int id;
    const char* nome;
    char tipo;
    int tabella;  // 0: none
    int gruppo;   // 0: none
    double pro, aff;
};

// Chapters without a group can carry only entries that name a person, because QuoteEsatte finds no
// unit to divide among for group 0. Chapters 37 and 38 share table 24, and 38 must exist because
// payments are looked up through it.
const Capitolo kCapitoli[] = {
    {30, "Amministrazione", 'U', 20, 10, 100, 0},  {31, "Pulizie A", 'U', 21, 11, 30, 70},
    {32, "Pulizie B", 'U', 21, 12, 30, 70},        {33, "Acqua", 'U', 22, 10, 0, 100},
    {34, "Riparazioni", 'U', 20, 0, 0, 0},         {35, "Ripartite a mano", 'M', 0, 0, 0, 0},
    {36, "Saldi precedenti", 'S', 23, 0, 100, 0},  {37, "Versamenti", 'V', 24, 0, 100, 0},
    {38, "Rate", 'R', 24, 0, 100, 0},
};

// Thousandths of the whole building, of each staircase, and the water readings (cubic metres).
const std::map<int, std::vector<double>> kLetture = {
    {20, {95, 105, 87, 113, 100, 98, 102, 91, 109, 100}},
    {21, {190, 210, 174, 226, 200, 196, 204, 182, 218, 200}},
    {22, {123.5, 87.25, 101, 64.75, 150, 99.5, 110.25, 77, 130, 56.75}},
};

// The amount is kept as text so that it reaches the SQL exactly as written; only the expected
// figures pass through a floating-point conversion. Type 0 entries form the budget that the
// instalments are checked against, and type 1 entries carry the previous balances and payments.
struct Voce {
    int numero;
    int tipo;
    int capitolo;
    const char* importo;
    int unita;    // 0: the chapter's group
    int persona;  // 0: none
};

// Numbers are unique within a type, since the row id is built from type and number. The budget
// entries add up to 18000.00, and the one-cent amounts test what happens when there is less to
// share than there are units.
const Voce kMovimenti[] = {
    {1, 0, 30, "12000", 0, 0},     {2, 0, 31, "2500.01", 0, 0},  {3, 0, 32, "2499.99", 0, 0},
    {4, 0, 33, "1000", 0, 0},      {1, 1, 30, "1234.57", 0, 0},  {2, 1, 30, "0.01", 0, 0},
    {3, 1, 31, "99999.99", 0, 0},  {4, 1, 32, "333.33", 0, 0},   {5, 1, 33, "777.77", 0, 0},
    {6, 1, 35, "100", 0, 0},       {7, 1, 36, "-150.25", 1, 101}, {8, 1, 36, "80.1", 2, 102},
    {9, 1, 36, "-0.01", 6, 106},   {10, 1, 37, "500", 1, 101},   {11, 1, 37, "0.01", 2, 111},
};

// The parts of entry 6, written by hand on the personal chapter.
const Voce kParti[] = {{1, 1, 34, "33.33", 4, 104}, {2, 1, 34, "33.33", 7, 107}, {3, 1, 34, "33.34", 2, 111}};

// Unit 2 changes owner on 1 July (181 days to 102, 184 to 111); unit 3 has a tenant all year.
struct Periodo {
    // Both dates are inclusive, and the day count is written by hand, so a change to a date needs
    // the matching change here: 1 January to 30 June is 181 days. A tenant of 0 means none and is
    // stored as null.
    int unita, proprietario, affittuario;
    const char *dal, *al;
    double giorni;
};
const Periodo kPeriodi[] = {{2, 102, 0, "2023-01-01", "2023-06-30", 181}, {2, 111, 0, "2023-07-01", "2023-12-31", 184},
                            {3, 103, 120, "2023-01-01", "2023-12-31", 365}};

// Unit 8 has no water: its owner is exempt from the readings table all year, the others taking the share.
constexpr int kEsente = 108;
// Used both for the exemption row in the database and for the correction in QuoteEsatte, so the
// two sides cannot drift apart.
constexpr int kTabellaEsente = 22;

// Returns a reference into the constant array, valid for the whole run. An unknown id throws, so a
// mistyped chapter in the entries stops the test instead of dropping an amount.
const Capitolo& CapitoloDi(int id)
{
    for (const Capitolo& c : kCapitoli)
        if (c.id == id)
            return c;
    throw std::logic_error("capitolo sconosciuto");
}

// Group 10 holds every unit, 11 units 1 to 5 and 12 units 6 to 10. Any other group, 0 included,
// holds none, which would make the sum of weights zero if an entry without a person got that far.
bool InScala(int gruppo, int unita)
{
    return gruppo == 10 || (gruppo == 11 && unita <= 5) || (gruppo == 12 && unita > 5);
}

// Rounds instead of truncating, because a decimal such as 2500.01 has no exact binary form and its
// product with 100 may fall just under 250001.
long long Centesimi(const char* importo)
{
    return std::llround(std::atof(importo) * 100);
}

// The exact share, in currency units with the sign of a balance, of every (type, table, person) computed from the
// entries: by thousandths or readings within the group, owner and tenant parts by the chapter, ownership days.
std::map<std::tuple<int, int, int>, double> QuoteEsatte(const std::vector<Voce>& aggiunte = {})
{
    // Keyed by type, table and person with unshifted ids, so one result serves both copies of the
    // building.
    std::map<std::tuple<int, int, int>, double> quote;
    // A unit without a listed period gets a single full-year one owned by person 100 + unit, the
    // same default Condominio writes. The dates stay empty because only the days are used here.
    const auto periodi = [](int unita) {
        std::vector<Periodo> p;
        for (const Periodo& x : kPeriodi)
            if (x.unita == unita)
                p.push_back(x);
        if (p.empty())
            p.push_back({unita, 100 + unita, 0, "", "", kGiorni});
        return p;
    };
    // The order of the tests matters: payments are redirected first, entries without a table are
    // dropped next, and entries naming a person are booked whole before any division by weights.
    const auto aggiungi = [&](const Voce& v) {
        const Capitolo& c = CapitoloDi(v.capitolo);
        if (c.tipo == 'V') {
            // A payment lands whole on the instalments' chapter, as the payer's credit.
            quote[{v.tipo, CapitoloDi(38).tabella, v.persona}] += std::atof(v.importo);
            return;
        }
        if (c.tabella == 0)
            return;
        // Expenses become debts and are negative; other types keep the sign entered, so the
        // previous balance of -150.25 stays a debt of person 101.
        const double importo = (c.tipo == 'U' ? -1 : 1) * std::atof(v.importo);
        if (v.persona != 0) {
            quote[{v.tipo, c.tabella, v.persona}] += importo;
            return;
        }
        // The weights are indexed by unit minus one, and only units of the group enter the sum.
        // Each staircase adds up to 1000 in table 21, as does the whole building in tables 20 and
        // 22.
        const std::vector<double>& pesi = kLetture.at(c.tabella);
        double somma = 0;
        for (int u = 1; u <= kUnita; ++u)
            if (InScala(c.gruppo, u))
                somma += pesi[u - 1];
        for (int u = 1; u <= kUnita; ++u) {
            if (!InScala(c.gruppo, u))
                continue;
            // For the budget entry of 12000 on chapter 30, unit 1 has 95 of 1000 and so bears
            // -1140.00. Nothing is rounded here; the comparisons allow for the cents instead.
            const double unita = importo * pesi[u - 1] / somma;
            for (const Periodo& p : periodi(u)) {
                // Unit 2 bears -1260.00 of that same entry: 181 days give person 102 about
                // -624.82, and 184 days give person 111 about -635.18.
                const double giorni = unita * p.giorni / kGiorni;
                // On chapter 31, unit 3 bears about -435.00 of the 2500.01 budget entry; 70% of
                // it, about -304.50, goes to tenant 120 and the rest to owner 103.
                const double inquilino = p.affittuario != 0 ? giorni * c.aff / (c.pro + c.aff) : 0;
                quote[{v.tipo, c.tabella, p.proprietario}] += giorni - inquilino;
                // Skipping zero keeps a person 0 out of the map for units without a tenant, and
                // keeps the tenant out of tables whose chapters charge only owners.
                if (inquilino != 0)
                    quote[{v.tipo, c.tabella, p.affittuario}] += inquilino;
            }
        }
    };
    // The hand-split entry is left out because its three parts, added below, carry the same
    // 100.00.
    for (const Voce& v : kMovimenti)
        if (CapitoloDi(v.capitolo).tipo != 'M')
            aggiungi(v);
    for (const Voce& v : aggiunte)
        aggiungi(v);
    for (const Voce& v : kParti)
        aggiungi(v);
    // This has to follow all the entries, since it scales by the table's total. Unit 8 has 77 of
    // the 1000 cubic metres, so the others are multiplied by 1000/923: unit 1 goes from 123.50 to
    // about 133.80 of a 1000.00 entry and the total is unchanged. The exempt person stays in the
    // map with 0, so the zero balance is checked too.
    for (int tipo = 0; tipo < 2; ++tipo) {
        const double esente = quote[{tipo, kTabellaEsente, kEsente}];
        double totale = 0;
        for (const auto& [chiave, valore] : quote)
            if (std::get<0>(chiave) == tipo && std::get<1>(chiave) == kTabellaEsente)
                totale += valore;
        for (auto& [chiave, valore] : quote)
            if (std::get<0>(chiave) == tipo && std::get<1>(chiave) == kTabellaEsente)
                valore = std::get<2>(chiave) == kEsente ? 0 : valore * totale / (totale - esente);
    }
    return quote;
}

// Adds the building, its options and a comparable dump of the results to the common fixture.
class ScenarioTest : public RicalcoloTest {
protected:
    // The building with every id moved by `o`, its rows written backwards when asked; the application object
    // pointed at its management account.
    void Condominio(int o, bool rovescio, const std::vector<Voce>& aggiunte = {})
    {
        // Every id and every reference to one goes through this, so two buildings with different
        // offsets share no seeded key.
        const auto id = [o](int n) { return std::to_string(n + o); };
        const std::string T = Engine->SqlTrue();
        // These eight rows come first and keep their order even when the rest is reversed. A row
        // added to or removed from this list changes the 8 used in the reversal below.
        std::vector<std::string> righe = {
            "insert into Condomini(idCondominio,Nome) values(" + id(1) + ",'Via Roma 12')",
            "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(" + id(2) + "," + id(1) +
                ",'2023','2023-01-01','2023-12-31')",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(" + id(3) + "," +
                id(1) + "," + id(2) + ",'Ordinaria',1)",
            "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,bPrincipale) values(" + id(10) + "," + id(1) +
                ",'0','Tutti'," + id(10) + "," + T + ")",
            "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(" + id(11) + "," + id(1) +
                ",'0.1','Scala A'," + id(10) + ")",
            "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(" + id(12) + "," + id(1) +
                ",'0.2','Scala B'," + id(10) + ")",
            "insert into Persone(idPersona,idCondominio,Nominativo) values(" + id(111) + "," + id(1) + ",'Acquirente')",
            "insert into Persone(idPersona,idCondominio,Nominativo) values(" + id(120) + "," + id(1) + ",'Inquilino')",
        };
        // Each table referred to by a chapter needs its row here.
        const std::pair<int, char> tabelle[] = {{20, 'M'}, {21, 'M'}, {22, 'L'}, {23, 'S'}, {24, 'R'}};
        for (const auto& [t, tipo] : tabelle)
            righe.push_back("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(" + id(t) +
                            "," + id(2) + ",'T" + std::to_string(t) + "','" + tipo + "',0)");
        // A table or group of 0 is written as null. The sign column is -1 for 'U' and 'M' and 1
        // otherwise, in line with the negated expenses in QuoteEsatte.
        for (const Capitolo& c : kCapitoli)
            righe.push_back("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,"
                            "ValUsu,Segno) values(" + id(c.id) + "," + id(2) + ",'" + c.nome + "','" + c.tipo + "'," +
                            (c.tabella ? id(c.tabella) : "null") + "," + (c.gruppo ? id(c.gruppo) : "null") + "," +
                            std::to_string(c.pro) + "," + std::to_string(c.aff) + ",0," +
                            (c.tipo == 'U' || c.tipo == 'M' ? "-1" : "1") + ")");
        // The weights add up to 6, so a share of 100.00 asks 16.67 at each of the first four
        // deadlines and leaves 33.32 for the last.
        const int valori[] = {1, 1, 1, 1, 2};
        // The months are 1, 3, 5, 7 and 9. The leading zero is fixed text, so this date formula
        // holds only while the month has one digit.
        for (int r = 0; r < 5; ++r)
            righe.push_back("insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(" + id(51 + r) + "," +
                            id(3) + ",0,'2023-0" + std::to_string(2 * r + 1) + "-28'," + std::to_string(valori[r]) +
                            ")");
        // Owners take ids 101 to 110, which leaves 111 and 120 for the buyer and the tenant
        // inserted earlier.
        for (int u = 1; u <= kUnita; ++u) {
            righe.push_back("insert into Persone(idPersona,idCondominio,Nominativo) values(" + id(100 + u) + "," +
                            id(1) + ",'Condomino " + std::to_string(u) + "')");
            // Numbering restarts on each staircase: unit 7 becomes B2.
            righe.push_back("insert into Unita(idUnita,idCondominio,Sigla) values(" + id(u) + "," + id(1) + ",'" +
                            (u <= 5 ? "A" : "B") + std::to_string((u - 1) % 5 + 1) + "')");
            // Units are linked only to their staircase, never directly to group 10, although
            // chapters 30 and 33 are divided over the whole building.
            righe.push_back("insert into GruppiUnita(idGruppo,idUnita) values(" + id(u <= 5 ? 11 : 12) + "," + id(u) +
                            ")");
            // The same readings are stored for both types, which is why QuoteEsatte can use one
            // set of weights for budget and actual entries.
            for (const auto& [tabella, letture] : kLetture)
                for (int tipo = 0; tipo < 2; ++tipo)
                    righe.push_back("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(" + id(2) +
                                    "," + id(tabella) + "," + id(u) + "," + std::to_string(tipo) + "," +
                                    std::to_string(letture[u - 1]) + ")");
            // Stays true only for units without a listed period, which then get one full-year row;
            // otherwise they would end up with two overlapping owners.
            bool proprio = true;
            for (const Periodo& p : kPeriodi)
                if (p.unita == u) {
                    proprio = false;
                    righe.push_back("insert into Subentri(idUnita,idProprietario,idAffittuario,UniDal,UniAl) values(" +
                                    id(u) + "," + id(p.proprietario) + "," +
                                    (p.affittuario ? id(p.affittuario) : "null") + ",'" + p.dal + "','" + p.al + "')");
                }
            if (proprio)
                righe.push_back("insert into Subentri(idUnita,idProprietario,UniDal,UniAl) values(" + id(u) + "," +
                                id(100 + u) + ",'2023-01-01','2023-12-31')");
        }
        std::vector<Voce> voci(std::begin(kMovimenti), std::end(kMovimenti));
        voci.insert(voci.end(), aggiunte.begin(), aggiunte.end());
        // Ids are 1000 + 100 * type + number, so actual entry 6 is 1106, the id its hand-written
        // parts refer to. Numbers must stay below 100 or the two types would collide. Only
        // payments get a date.
        for (const Voce& v : voci)
            righe.push_back("insert into Movimenti(idMovimento,Tipo,Numero,idCapitolo,Importo,idEsercizio,idGestione,"
                            "Derivato,idUnita,idPersona,Data) values(" + id(1000 + 100 * v.tipo + v.numero) + "," +
                            std::to_string(v.tipo) + "," + std::to_string(v.numero) + "," + id(v.capitolo) + "," +
                            v.importo + "," + id(2) + "," + id(3) + ",0," + (v.unita ? id(v.unita) : "null") + "," +
                            (v.persona ? id(v.persona) : "null") + "," +
                            (CapitoloDi(v.capitolo).tipo == 'V' ? "'2023-05-10'" : "null") + ")");
        righe.push_back("insert into EsenzioniRiparto(idEsercizio,idPersona,idTabella,EszDal,EszQuota,Ordine) values(" +
                        id(2) + "," + id(kEsente) + "," + id(kTabellaEsente) + ",'2023-01-01',100,1)");
        // Here the number of the part serves as its order, and all three parts hang on entry 1106.
        for (const Voce& v : kParti)
            righe.push_back("insert into ImportiDerivati(idMovimento,idCapitolo,idUnita,idPersona,Importo,Ordine) "
                            "values(" + id(1106) + "," + id(v.capitolo) + "," + id(v.unita) + "," + id(v.persona) +
                            "," + v.importo + "," + std::to_string(v.numero) + ")");
        // Backwards: every row after the condominium's own keys.
        if (rovescio)
            std::reverse(righe.begin() + 8, righe.end());
        for (const std::string& s : righe)
            Exec(s);
        // Runs once all groups and units are stored, whatever order they were written in.
        // ASSERT_EQ needs a function returning void, so this helper reports no result of its own.
        ASSERT_EQ(AggiornaGruppi(1 + o), 1);
        Punta(o);
    }
    // Sets the ids both as numbers and as text, and the two forms have to agree. Contesto runs
    // first so that the values assigned here are the ones left in place.
    void Punta(int o)
    {
        Contesto();
        clsGestione& g = Gestione;
        g.idCondominio = 1 + o;
        g.idEsercizio = 2 + o;
        g.idGestione = 3 + o;
        g.TestoIdCondominio = vornbase::clsString(std::to_string(1 + o).c_str());
        g.TestoIdEsercizio = vornbase::clsString(std::to_string(2 + o).c_str());
        g.TestoIdGestione = vornbase::clsString(std::to_string(3 + o).c_str());
        g.Stato = 1;
        // The two flags are cleared after this call, so they are off whatever it sets. The
        // instalments are later expected to equal budget plus previous balances exactly, with no
        // interest on top.
        OpzioniRate();
        g.bRateConsuntivo = false;
        g.CalcolaInteressi = false;
    }
    // The state passed here matches the one Punta gives the account. The heading flag is set after
    // ImpostaStato so that it holds whatever that call changes.
    static clsOpzioniRicalcolo Tutto()
    {
        clsOpzioniRicalcolo o;
        o.ImpostaStato(1);
        o.bIntestazione = true;
        return o;
    }
    // Every final balance and instalment of the account, its ids brought back by `o`, in a fixed order.
    std::string Risultati(int o)
    {
        const std::string O = std::to_string(o);
        const std::string G = std::to_string(3 + o);
        // Fetches one row at a time by offset. Ordering by the whole row text makes the sequence
        // repeatable, since rows that tie are identical.
        const auto testo = [this](const std::string& sql) {
            std::string out;
            const long long n = Int("select count(*) from (" + sql + ") x");
            for (long long i = 0; i < n; ++i)
                out += Text("select r from (" + sql + ") x order by r limit 1 offset " + std::to_string(i)) + "\n";
            return out;
        };
        // Casts each column to text and puts a slash between them, so that neighbouring values
        // cannot run together: 1 and 23 differ from 12 and 3.
        const auto cat = [](std::initializer_list<std::string> parti) {
            std::string s;
            for (const std::string& p : parti)
                s += (s.empty() ? "" : " || '/' || ") + ("cast(" + p + " as text)");
            return s;
        };
        // Amounts are turned into whole numbers before the cast, balances as cents and X as
        // ten-thousandths, so the text does not depend on how a database prints decimals.
        return testo("select " + cat({"Tipo", "idTabella-" + O, "idUnita-" + O, "idPersona-" + O, "ProAff",
                                      "cast(round(Saldo*100) as integer)", "cast(round(X*10000) as integer)"}) +
                     " as r from SaldiTabelle where idGestione=" + G) +
               testo("select " + cat({"idRata-" + O, "idUnita-" + O, "idPersona-" + O,
                                      "cast(round(Rata*100) as integer)"}) +
                     " as r from RateTotali where idRata in(select idRata from Rate where idGestione=" + G + ")");
    }
};

TEST_P(ScenarioTest, EveryFigureAddsUpToTheCentInAnyOrderOfRows)
{
    // Each building is recalculated before the next one is created, because Condominio moves
    // Gestione on to the new account.
    Condominio(0, false);
    ASSERT_EQ(RicalcolaGestione(Gestione, Tutto()), 1) << Utf8Log();
    Condominio(1000, true);
    ASSERT_EQ(RicalcolaGestione(Gestione, Tutto()), 1) << Utf8Log();
    // Read only after the second run, so the comparison also shows whether recalculating one
    // account disturbed the other.
    const std::string diritto = Risultati(0);
    // Without this, two runs that stored nothing would compare as equal.
    EXPECT_FALSE(diritto.empty());
    EXPECT_EQ(Risultati(1000), diritto);

    const auto quote = QuoteEsatte();
    for (int o : {0, 1000}) {
        SCOPED_TRACE("ids +" + std::to_string(o));
        const std::string G = " and idGestione=" + std::to_string(3 + o);
        const auto P = [o](int persona) { return " and idPersona=" + std::to_string(persona + o); };

        // Each table: the allocation rows, the units' totals and the final balances all hold the entries' sum
        // exactly; each person's balance is the exact share to within the cents the steps round.
        std::map<std::pair<int, int>, double> tabelle;
        for (const auto& [chiave, valore] : quote)
            tabelle[{std::get<0>(chiave), std::get<1>(chiave)}] += valore;
        for (const auto& [chiave, totale] : tabelle) {
            const auto [tipo, tabella] = chiave;
            SCOPED_TRACE("tipo " + std::to_string(tipo) + " tabella " + std::to_string(tabella));
            const std::string dove = " where Tipo=" + std::to_string(tipo) + " and idTabella=" +
                                     std::to_string(tabella + o) + G;
            // Importo is compared in ten-thousandths of a unit, hence the second factor of 100: a
            // total of -12000.00 becomes -120000000. Rounding to cents first removes the
            // floating-point residue of the summed shares.
            const long long atteso = std::llround(totale * 100) * 100;
            EXPECT_EQ(Importo("select sum(ImportoPro+ImportoAff+ImportoUsu) from Importi" + dove), atteso);
            EXPECT_EQ(Importo("select sum(TotalePro+TotaleAff+TotaleUsu) from Totali" + dove), atteso);
            EXPECT_EQ(Importo("select sum(X) from SaldiTabelle" + dove), atteso);
            EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle" + dove), atteso);
        }
        for (const auto& [chiave, valore] : quote) {
            const auto [tipo, tabella, persona] = chiave;
            // Summed because a person may have several rows in a table; dividing by 10000.0
            // returns to currency units.
            const double saldo = Importo("select sum(Saldo) from SaldiTabelle where Tipo=" + std::to_string(tipo) +
                                         " and idTabella=" + std::to_string(tabella + o) + P(persona) + G) /
                                 10000.0;
            EXPECT_NEAR(saldo, valore, 0.025) << "tipo " << tipo << " tabella " << tabella << " persona " << persona;
        }

        // The owner of half a year: each column of the unit's total by its days, the last period taking the rest
        // (on the tables without exemptions).
        for (int tipo = 0; tipo < 2; ++tipo)
            for (int tabella : {20, 21}) {
                const std::string dove = " where Tipo=" + std::to_string(tipo) + " and idTabella=" +
                                         std::to_string(tabella + o) + " and idUnita=" + std::to_string(2 + o) + G;
                long long unita = 0;
                long long giorni = 0;
                // Each column is rounded on its own before adding, because rounding the combined
                // total could differ in the last digit. A column of -1260.00 is -12600000, of
                // which 181/365 rounds to -6248219, leaving -6351781 to the buyer.
                for (const char* colonna : {"TotalePro", "TotaleAff", "TotaleUsu"}) {
                    const long long t = Importo(std::string("select sum(") + colonna + ") from Totali" + dove +
                                                " and idPersona is null");
                    unita += t;
                    giorni += std::llround(t * 181.0 / 365.0);
                }
                // The group filter, like the null person in the query on Totali, keeps to amounts
                // shared out by unit. The 33.34 of entry 6 falls on the same table and unit but is
                // booked to person 111 by name, so it does not follow the days.
                const long long venditore = Importo("select sum(X) from SaldiTabelle" + dove + P(102) +
                                                    " and idGruppo is not null");
                const long long acquirente = Importo("select sum(X) from SaldiTabelle" + dove + P(111) +
                                                     " and idGruppo is not null");
                EXPECT_EQ(venditore, giorni) << tipo << "/" << tabella;
                EXPECT_EQ(venditore + acquirente, unita) << tipo << "/" << tabella;
            }

        // The instalments: each person's add up to their budget share and previous balance, all to the budget
        // and the previous balances; the heavier last deadline takes twice an ordinary one.
        long long preventivo = 0;
        for (const Voce& v : kMovimenti)
            if (v.tipo == 0)
                preventivo += Centesimi(v.importo) * 100;
        // Subtracted because a debt is a negative balance but raises what is asked. The three
        // entries give 70.16, so with the 18000.00 budget the instalments must add up to 18070.16.
        long long precedenti = 0;
        for (const Voce& v : kMovimenti)
            if (v.capitolo == 36)
                precedenti -= Centesimi(v.importo) * 100;
        const std::string rate = " from RateTotali where idRata in(select idRata from Rate where idGestione=" +
                                 std::to_string(3 + o) + ")";
        EXPECT_EQ(Importo("select sum(Rata)" + rate), preventivo + precedenti);
        // Covers the exempt owner, the buyer, the seller and the tenant as well; each must have
        // one row for all five deadlines.
        for (int persona : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 120}) {
            SCOPED_TRACE("persona " + std::to_string(persona));
            // Balances are negative for debts, so the sign is turned to get the amount to ask.
            const long long quota = -Importo("select sum(Saldo) from SaldiTabelle where Tipo=0" + P(persona) + G);
            const long long saldo = -Importo("select sum(Saldo) from SaldiTabelle where Tipo=1 and idTabella=" +
                                          std::to_string(23 + o) + P(persona) + G);
            EXPECT_EQ(Importo("select sum(Rata)" + rate + P(persona)), quota + saldo);
            EXPECT_EQ(Int("select count(*)" + rate + P(persona)), 5);
            // Persons 101, 102 and 106 stop here, as their instalments also include a previous
            // balance and need not follow the plain sixths. The tolerance of 50 below is half a
            // cent.
            if (saldo != 0)
                continue;
            // Without a previous balance each ordinary deadline asks a sixth of the budget share, to the nearest
            // cent; the heavier last one takes the rest.
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(static_cast<double>(Importo("select Rata" + rate + " and idRata=" +
                                                        std::to_string(51 + r + o) + P(persona))),
                            quota / 6.0, 50)
                    << "rata " << r + 1;
        }
        // The hand-split entry becomes its parts; the payments go whole onto the instalments' chapter.
        const auto derivati = [&](int movimento) {
            return Importo("select sum(Importo) from Movimenti where Derivato<>0 and idMovimentoBase=" +
                           std::to_string(movimento + o) + G);
        };
        EXPECT_EQ(derivati(1106), 1000000);
        EXPECT_EQ(derivati(1110), 5000000);
        EXPECT_EQ(derivati(1111), 100);
        // The sums above show that derived rows exist, so a count of zero here means that all of
        // those from the two payments sit on chapter 38.
        EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase in(" +
                      std::to_string(1110 + o) + "," + std::to_string(1111 + o) + ") and idCapitolo<>" +
                      std::to_string(38 + o)),
                  0);
    }
}

// The largest amount a card takes, on a chapter of each kind of table: thousandths of the building, thousandths of
// a staircase split between owner and tenant with a sale in mid-year, readings with an exempt owner. Every table
// adds up to the cent, each person's balance holds the exact share, and the closing check finds nothing.
TEST_P(ScenarioTest, AnEntryAtTheLargestAmountIsAllocatedToTheCent)
{
    // Numbers 12 to 14 follow the last actual entry, so the row ids stay unique. Chapters 30, 31
    // and 33 lead to tables 20, 21 and 22.
    const std::vector<Voce> massimi = {{12, 1, 30, "999999999999.99", 0, 0},
                                       {13, 1, 31, "999999999999.99", 0, 0},
                                       {14, 1, 33, "999999999999.99", 0, 0}};
    // With no offset the ids match those in QuoteEsatte, and the account is number 3, as written
    // in the queries below.
    Condominio(0, false, massimi);
    ASSERT_EQ(RicalcolaGestione(Gestione, Tutto()), 1) << Utf8Log();
    EXPECT_EQ(Utf8Log().find("Arrotondamento eccessivo"), std::string::npos) << Utf8Log();
    const auto quote = QuoteEsatte(massimi);
    // Long double, where it is wider than double, limits the error that builds up when shares of
    // hundreds of billions are added and then compared to the cent.
    std::map<std::pair<int, int>, long double> tabelle;
    for (const auto& [chiave, valore] : quote)
        tabelle[{std::get<0>(chiave), std::get<1>(chiave)}] += valore;
    for (const auto& [chiave, totale] : tabelle) {
        const auto [tipo, tabella] = chiave;
        SCOPED_TRACE("tipo " + std::to_string(tipo) + " tabella " + std::to_string(tabella));
        const std::string dove =
            " where Tipo=" + std::to_string(tipo) + " and idTabella=" + std::to_string(tabella) + " and idGestione=3";
        // The sums are compared as text holding whole cents. About 10^14 cents does not fit a
        // 32-bit integer, hence the cast to bigint rather than the integer cast used in Risultati.
        const std::string centesimi = std::to_string(std::llround(totale * 100));
        for (const auto& [somma, tavola] : {std::pair{"ImportoPro+ImportoAff+ImportoUsu", "Importi"},
                                            std::pair{"TotalePro+TotaleAff+TotaleUsu", "Totali"},
                                            std::pair{"X", "SaldiTabelle"}, std::pair{"Saldo", "SaldiTabelle"}})
            EXPECT_EQ(Text(std::string("select cast(round(sum(") + somma + ")*100) as bigint) from " + tavola + dove),
                      centesimi)
                << tavola << " " << somma;
    }
    for (const auto& [chiave, valore] : quote) {
        const auto [tipo, tabella, persona] = chiave;
        const double saldo = Importo("select sum(Saldo) from SaldiTabelle where Tipo=" + std::to_string(tipo) +
                                     " and idTabella=" + std::to_string(tabella) +
                                     " and idPersona=" + std::to_string(persona) + " and idGestione=3") /
                             10000.0;
        // The margin is three cents whatever the size of the share, so the error may not grow with
        // the amount.
        EXPECT_NEAR(saldo, valore, 0.03) << "tipo " << tipo << " tabella " << tabella << " persona " << persona;
    }
}

// Runs both tests once per database, so the SQL above has to be valid in both dialects.
INSTANTIATE_TEST_SUITE_P(Database, ScenarioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test

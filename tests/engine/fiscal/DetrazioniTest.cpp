// The building-works deductions: the calculation from the accounts and the communication file.
#include "FiscaleFixture.h"
#include "Tracciato.h"

#include "engine/fiscal/clsCU.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fiscale::test {
namespace {

// Drives clsCU over a small archive that each test writes by SQL, once on SQLite and once on
// PostgreSQL. The first two tests fill the accounts, call CalcolaDetrazioni and read the resulting
// rows of Detrazioni; the others insert those rows themselves and examine the fixed-width text
// that CreaFileDetrazioni leaves in File. The helpers take explicit ids, which the tests then use
// to tie works, persons, units and flows together. Each calculation or file starts from a fresh
// clsCU, so that its messages and files are not mixed with those of an earlier run.
class DetrazioniTest : public FiscaleTest {
protected:
    // The flow covers the whole of 2024, both end days given. The tests depend on it: a
    // registration dated 2023-12-31 falls one day outside the period and must not count as paid.
    std::unique_ptr<clsCU> FlussoLavori(int idFlusso)
    {
        auto cu = std::make_unique<clsCU>(0, clsString("01234567897"));
        cu->idFlusso = idFlusso;
        cu->Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        cu->Al = db::EncodeDateTime({2024, 12, 31}).Val;
        return cu;
    }

    // The id doubles as Ordine, so units sort in the order of their ids. A pertinenzaDi of 0 is
    // written as null, meaning a unit of its own; any other value attaches it to that unit.
    void Unita(int id, int condominio, const std::string& interno, int pertinenzaDi = 0)
    {
        Exec("insert into Unita(idUnita,idCondominio,Interno,Ordine,idPertinenzaDi) values(" + std::to_string(id) +
             "," + std::to_string(condominio) + ",'" + interno + "'," + std::to_string(id) + "," +
             (pertinenzaDi == 0 ? "null" : std::to_string(pertinenzaDi)) + ")");
    }
    void Persona(int id, const std::string& nome, const std::string& cf)
    {
        Exec("insert into Persone(idPersona,Nominativo,CF,Ordine) values(" + std::to_string(id) + ",'" + nome + "','" +
             cf + "'," + std::to_string(id) + ")");
    }
    // The two optional texts extend the column list and the value list. Each must begin with a
    // comma, and they must match in number and order. The '_' put in TipoBonus and TipoCessione
    // comes out of the calculation as an empty code, as the rows of work 3 show in the first test.
    void Lavoro(int id, int condominio, const std::string& altre = "", const std::string& valori = "")
    {
        Exec("insert into Lavori(idLavoro,idCondominio,Nome,TipoBonus,TipoCessione" + altre + ") values(" +
             std::to_string(id) + "," + std::to_string(condominio) + ",'Lavoro " + std::to_string(id) + "','_','_'" +
             valori + ")");
    }
    void NelFlusso(int idFlusso, int idLavoro)
    {
        Exec("insert into LavoriFlusso(idFlusso,idLavoro) values(" + std::to_string(idFlusso) + "," +
             std::to_string(idLavoro) + ")");
    }

    // The rows of the flow in key order: work/person/unit, then the eight amounts and the two codes.
    std::vector<std::string> Righe(int idFlusso)
    {
        std::vector<std::string> chiavi;
        const std::string f = std::to_string(idFlusso);
        const long long n = Int("select count(*) from Detrazioni where idFlusso=" + f);
        for (long long i = 0; i < n; ++i) {
            // Rows are fetched one at a time by offset, so the order must be the same in each
            // query: work, person and unit together identify a row in these tests. The coalesce is
            // needed because SQLite sorts nulls first and PostgreSQL last; with 0 in their place
            // the work's own row leads its persons on both.
            const std::string riga = " from Detrazioni where idFlusso=" + f +
                                     " order by idLavoro,coalesce(idPersona,0),coalesce(idUnita,0) limit 1 offset " +
                                     std::to_string(i);
            // Amounts pass through the engine's own conversion so that both databases give the
            // same text, such as 900.00, and one list of expected rows serves for both.
            chiavi.push_back(Text("select idLavoro" + riga) + "/" + Text("select coalesce(idPersona,0)" + riga) + "/" +
                             Text("select coalesce(idUnita,0)" + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("Pagato") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("Quota") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("Riparto") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("Versato") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("PagatoArr") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("QuotaArr") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("RipartoArr") + riga) + " " +
                             Text("select " + sqlEngine->SqlAmountToText("VersatoArr") + riga) + " [" +
                             Text("select coalesce(SuperBonus,'')" + riga) + Text("select coalesce(CessioneCredito,'')" + riga) +
                             "]");
        }
        return chiavi;
    }

    // Makes each later insert into Detrazioni fail while deletions still go through, which is the
    // state needed to see whether a deletion is undone. It stays in force for the rest of the test
    // that calls it.
    void Trigger(const std::string& nome)
    {
        // PostgreSQL wants a function for the trigger to call, so the same name serves for both;
        // SQLite takes the failing statement in the trigger's body.
        if (IsPostgres()) {
            Exec("create function " + nome + "() returns trigger language plpgsql as $$ begin raise exception "
                 "'guasto'; end $$");
            Exec("create trigger " + nome + " before insert on Detrazioni for each row execute function " + nome +
                 "()");
        } else {
            sqlEngine->GetConnection()->Execute("create trigger " + nome +
                                                " before insert on Detrazioni begin select raise(abort,'guasto'); end");
        }
    }
};

// Work 1 carries the main sum. Rossi's balances are 600 + 100 and Verdi's 300, so of the 900 paid
// they get 900 x 700 / 1000 = 630 and 900 x 300 / 1000 = 270. The 100 stands on unit 2, which is
// attached to unit 1, and therefore ends up in the row of unit 1.
TEST_P(DetrazioniTest, SharesPaymentsAndQuotasOfTheFlowsWorks)
{
    Condominio(101, "Aurora", "97000000014");
    Unita(1, 101, "1");
    Unita(2, 101, "1 box", 1);
    Unita(3, 101, "2");
    Unita(4, 101, "3");
    Persona(1, "Rossi Mario", "RSSMRA85T10A562S");
    Persona(2, "Verdi Anna", "RSSMRA85T50A562W");
    Persona(3, "Neri Luca", "NRELCU70A01H501X");
    // Only balances on table 1 (type M) and table 4 (type C with calculation S) enter the shares.
    // Tables 2 and 3 are there to be ignored, and the -5000 placed on each would upset the quotas
    // at once if they were not.
    Exec("insert into Tabelle(idTabella,Tipo,TipoCalcolo) values(1,'M',null)");
    Exec("insert into Tabelle(idTabella,Tipo,TipoCalcolo) values(2,'S',null)");
    Exec("insert into Tabelle(idTabella,Tipo,TipoCalcolo) values(3,'C','X')");
    Exec("insert into Tabelle(idTabella,Tipo,TipoCalcolo) values(4,'C','S')");
    // Work 1: paid 900 in the period. Work 2: never paid. Work 3: paid 100, a share of 12.50.
    Lavoro(1, 101);
    // The underscores around the 2 are dropped on the way to the flow's rows, which show the two
    // codes together as [12].
    Exec("update Lavori set TipoBonus='1',TipoCessione='_2_' where idLavoro=1");
    Lavoro(2, 101);
    Lavoro(3, 101);
    for (int lavoro : {1, 2, 3})
        NelFlusso(42, lavoro);
    // No work has the number 0; the entry must add no row and not disturb the others.
    NelFlusso(42, 0);
    int saldo = 0;
    // Balances are given as negative amounts and yield positive shares. The last argument is the
    // balance's own type: the one call that passes 0 instead of 1 must be left out of the shares.
    const auto Saldo = [&](int lavoro, int persona, int unita, int tabella, const std::string& importo, int tipo = 1) {
        Exec("insert into SaldiTabelle(idSaldiTabelle,Tipo,idGestione,idUnita,idTabella,idPersona,Saldo,idLavoro) "
             "values(" +
             std::to_string(++saldo) + "," + std::to_string(tipo) + ",1010," + std::to_string(unita) + "," +
             std::to_string(tabella) + "," + std::to_string(persona) + "," + importo + "," + std::to_string(lavoro) +
             ")");
    };
    Saldo(1, 1, 1, 1, "-600");
    Saldo(1, 1, 2, 4, "-100");
    Saldo(1, 2, 3, 1, "-300");
    // A zero balance gives Neri no row of his own, though a later payment by him still counts in
    // the work's total.
    Saldo(1, 3, 4, 1, "0");
    Saldo(1, 2, 3, 2, "-5000");
    Saldo(1, 2, 3, 3, "-5000");
    Saldo(1, 2, 3, 1, "-5000", 0);
    Saldo(2, 1, 1, 1, "-50");
    Saldo(2, 2, 3, 1, "-50");
    Saldo(3, 1, 1, 1, "-125");
    Saldo(3, 2, 3, 1, "-875");

    Exec("insert into Capitoli(idCapitolo,Tipo,Segno) values(1,'U',1)");
    Exec("insert into Capitoli(idCapitolo,Tipo,Segno) values(2,'R',1)");
    Exec("insert into Capitoli(idCapitolo,Tipo,Segno) values(3,'V',1)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(60,'Uscita',-1)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(61,'Entrata',1)");
    int registrazione = 0;
    // Zero stands for null in the work, person, unit and base columns. A derived movement names
    // its base and the base's amount, and its payment is then taken from the registrations of the
    // base in proportion.
    const auto Movimento = [&](int id, int lavoro, int persona, int unita, int capitolo, const std::string& importo,
                               int base = 0, const std::string& importoBase = "null") {
        Exec("insert into Movimenti(idMovimento,idGestione,Tipo,Derivato,idLavoro,idPersona,idUnita,idCapitolo,"
             "Importo,idMovimentoBase,ImportoBase) values(" +
             std::to_string(id) + ",1010,1,0," + (lavoro == 0 ? "null" : std::to_string(lavoro)) + "," +
             (persona == 0 ? "null" : std::to_string(persona)) + "," + (unita == 0 ? "null" : std::to_string(unita)) +
             "," + std::to_string(capitolo) + "," + importo + "," + (base == 0 ? "null" : std::to_string(base)) + "," +
             importoBase + ")");
    };
    // Registrations are what make a movement count as paid. The sign comes from the cause: 500
    // under cause 61 adds 500 to the person's payments, while 2.5 under cause 60 on a movement of
    // type R takes 2.50 away.
    const auto Registrazione = [&](int movimento, int causale, const std::string& data, const std::string& importo) {
        Exec("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo) values(" +
             std::to_string(++registrazione) + ",101," + std::to_string(movimento) + "," + std::to_string(causale) +
             ",'" + data + "'," + importo + ")");
    };
    Movimento(10, 1, 0, 0, 1, "900");
    Registrazione(10, 60, "2024-05-10", "900");
    Registrazione(10, 60, "2023-12-31", "500");
    Movimento(20, 1, 1, 1, 2, "500");
    Registrazione(20, 61, "2024-06-01", "500");
    // A share derived from a base movement registered for 100: 100 x 30 / 90.
    Movimento(31, 0, 0, 0, 2, "90");
    Registrazione(31, 61, "2024-06-01", "100");
    Movimento(30, 1, 2, 3, 2, "30", 31, "90");
    // A base amount of 0 would be a division by zero; the expected rows show that such a share
    // adds nothing, as Verdi stays at 33.33.
    Movimento(40, 1, 2, 3, 2, "10", 31, "0");
    Movimento(50, 1, 3, 4, 2, "40");
    Registrazione(50, 61, "2024-06-01", "40");
    // This chapter is of type V, not R, so the 70 must not appear among Verdi's payments.
    Movimento(51, 1, 2, 3, 3, "70");
    Registrazione(51, 61, "2024-06-01", "70");
    // Work 2 has balances but no registration for its 300, so it counts as unpaid and gives no
    // rows at all.
    Movimento(60, 2, 0, 0, 1, "300");
    Movimento(70, 3, 0, 0, 1, "100");
    Registrazione(70, 60, "2024-07-01", "100");
    Movimento(71, 3, 1, 1, 2, "-2.5");
    Registrazione(71, 60, "2024-07-01", "2.5");

    // Leftovers of an earlier calculation: the row of flow 42 must be replaced, the one of flow 43
    // must survive.
    Exec("insert into Detrazioni(idFlusso,idLavoro,idPersona,Quota) values(42,1,1,999)");
    Exec("insert into Detrazioni(idFlusso,idLavoro,idPersona,Quota) values(43,1,1,999)");
    auto cu = FlussoLavori(42);
    ASSERT_TRUE(cu->CalcolaDetrazioni());
    // The total paid in for work 1 is 500 + 33.33 + 40 = 573.33 and includes Neri's 40. The last
    // four amounts are whole euros with halves going up: 12.50 becomes 13, 87.50 becomes 88 and
    // -2.50 becomes -2. Each is rounded by itself, so the quotas of work 3 add up to 101 against
    // 100 paid.
    const std::vector<std::string> attese = {
        "1/0/0 900.00 900.00 900.00 573.33 900.00 900.00 900.00 573.00 [12]",
        "1/1/1 900.00 630.00 630.00 500.00 900.00 630.00 630.00 500.00 [12]",
        "1/2/3 900.00 270.00 270.00 33.33 900.00 270.00 270.00 33.00 [12]",
        "3/0/0 100.00 100.00 100.00 -2.50 100.00 100.00 100.00 -2.00 []",
        "3/1/1 100.00 12.50 12.50 -2.50 100.00 13.00 13.00 -2.00 []",
        "3/2/3 100.00 87.50 87.50 0.00 100.00 88.00 88.00 0.00 []",
    };
    EXPECT_EQ(Righe(42), attese);
    ASSERT_EQ(cu->Errori.Count(), 1);
    EXPECT_EQ(Utf8(*cu->Errori.KeyAt(0)), "Avviso");
    EXPECT_EQ(Utf8(cu->Errori.GetValueAt(0)), "Neri Luca ha versato importi pur non avendo una quota detraibile.");
    EXPECT_EQ(Int("select count(*) from Detrazioni where idFlusso=43"), 1);

    // A failure after the deletion leaves the flow's rows as they were.
    Trigger("guasto_detrazioni");
    auto guasto = FlussoLavori(42);
    EXPECT_FALSE(guasto->CalcolaDetrazioni());
    EXPECT_EQ(Righe(42), attese);
    ASSERT_GE(guasto->Errori.Count(), 1);
    EXPECT_EQ(Utf8(*guasto->Errori.KeyAt(guasto->Errori.Count() - 1)), "ERRORE");

    // A flow without works only loses its rows.
    auto vuoto = FlussoLavori(44);
    // The trigger is still in force here, so success also shows that no insert is tried for this
    // flow.
    Exec("insert into LavoriFlusso(idFlusso,idLavoro) values(44,null)");
    EXPECT_TRUE(vuoto->CalcolaDetrazioni());
    EXPECT_EQ(Int("select count(*) from Detrazioni where idFlusso=44"), 0);
}

TEST_P(DetrazioniTest, ManyRowsAreWrittenWholeAndInTheirOrder)
{
    // More rows than one insert carries: every person's quota is written, in the order of the persons.
    Condominio(101, "Aurora", "97000000014");
    Exec("insert into Tabelle(idTabella,Tipo,TipoCalcolo) values(1,'M',null)");
    Exec("insert into Capitoli(idCapitolo,Tipo,Segno) values(1,'U',1)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(60,'Uscita',-1)");
    Lavoro(1, 101);
    NelFlusso(50, 1);
    // Each person owes as many euros as their number, and 1 + 2 + ... + 70 = 70 x 71 / 2 = 2485 is
    // exactly what was paid. Quota and number therefore coincide, and a lost or repeated row
    // changes the sum. Changing this count means changing the two 2485 inserted below and the
    // expected sum.
    constexpr int persone = 70;
    for (int p = 1; p <= persone; ++p) {
        const std::string n = std::to_string(p);
        Unita(p, 101, n);
        // The leading zero keeps the order of the names equal to that of the numbers: without it
        // "Persona 10" would sort before "Persona 2".
        Persona(p, "Persona " + std::string(p < 10 ? "0" : "") + n, "RSSMRA85T10A562S");
        Exec("insert into SaldiTabelle(idSaldiTabelle,Tipo,idGestione,idUnita,idTabella,idPersona,Saldo,idLavoro) "
             "values(" + n + ",1,1010," + n + ",1," + n + ",-" + n + ",1)");
    }
    Exec("insert into Movimenti(idMovimento,idGestione,Tipo,Derivato,idLavoro,idCapitolo,Importo) "
         "values(10,1010,1,0,1,1,2485)");
    Exec("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo) "
         "values(1,101,10,60,'2024-05-10',2485)");

    auto cu = FlussoLavori(50);
    ASSERT_TRUE(cu->CalcolaDetrazioni());
    // Seventy persons and the work's own row, which has no person. That row repeats the whole
    // amount, so the sum below has to leave it out.
    EXPECT_EQ(Int("select count(*) from Detrazioni where idFlusso=50"), persone + 1);
    EXPECT_EQ(Text("select " + sqlEngine->SqlAmountToText("sum(Quota)") +
                   " from Detrazioni where idFlusso=50 and idPersona is not null"),
              "2485.00");
    EXPECT_EQ(Text("select " + sqlEngine->SqlAmountToText("QuotaArr") +
                   " from Detrazioni where idFlusso=50 and idPersona=70"),
              "70.00");
    // Rows made one after another in the order of the persons.
    EXPECT_EQ(Int("select count(*) from Detrazioni a join Detrazioni b on a.idFlusso=b.idFlusso and "
                  "a.idPersona<b.idPersona and a.idDetrazione>b.idDetrazione where a.idFlusso=50"),
              0);
}

// The land-registry data of one unit. An empty ComuneSub is stored as null, and the file then
// shows the condominium's own municipality: F205 for unit 1, against the H501 given for unit 2.
struct Catasto {
    int Unita;
    std::string Categoria;
    std::string Mappale;
    std::string ComuneSub;
};

TEST_P(DetrazioniTest, OneFilePerCondominiumWithItsOwnLineNumbers)
{
    if (IsPostgres())
        // The parcel is stored as a number by the archive; the writer reads it as text, as a text column gives it.
        Exec("alter table Subalterni alter column Mappale type varchar(20)");
    Fornitore(900, "Studio Bianchi", "BNCLRA70A41F205E",
              ",Cognome,Nome,NascitaData,NascitaComune,NascitaProvincia,email",
              ",'Bianchi','Laura','1970-01-01','Milano','mi','amm@bianchi.it'");
    Condominio(101, "Aurora", "97000000014", ",CodComune", ",'F205'");
    Condominio(102, "Borea", "80000000028", ",CodComune", ",'L219'");
    Exec("insert into TipiIntervento(idTipoIntervento,Nome,TipoInt) values(1,'Manutenzione',1)");
    Exec("insert into TipiIntervento(idTipoIntervento,Nome,TipoInt) values(2,'Risparmio',5)");
    // Work 2 belongs to the second condominium and comes between the first's works.
    Lavoro(1, 101, ",Progressivo,Inizio,Edificio,idTipoIntervento", ",1,'2023-06-01',5,1");
    Lavoro(2, 102, ",Progressivo,Inizio,Edificio,idTipoIntervento", ",1,'2024-02-01',5,1");
    Lavoro(3, 101, ",Progressivo,Inizio,Edificio,idTipoIntervento", ",2,'2024-02-01',7,2");
    Persona(1, "Rossi Mario", "RSSMRA85T10A562S");
    Persona(2, "Verdi Anna", "RSSMRA85T50A562W");
    Persona(3, "Impresa Edile", "00743110157");
    Persona(4, "Gialli Piero", "GLLPLA75D44A944V");
    Persona(5, "Bianco Ugo", "BNCGUO60A01F205X");
    Persona(6, "Senza Codice", "ABC");
    const std::vector<Catasto> catasto = {{1, "A/2", "123 45", ""},
                                          {2, "a10", "77", "H501"},
                                          {3, "C/6", "88", ""},
                                          {4, "A/10", "99", ""}};
    for (const Catasto& c : catasto) {
        Unita(c.Unita, c.Unita == 4 ? 102 : 101, "Int. " + std::to_string(c.Unita));
        Exec("insert into Subalterni(idSubalterno,idUnita,Foglio,Mappale,Subalterno,Categoria,ComuneSub,bPrincipale) "
             "values(" +
             std::to_string(c.Unita) + "," + std::to_string(c.Unita) + ",10,'" + c.Mappale + "',3,'" + c.Categoria +
             "'," + (c.ComuneSub.empty() ? "null" : "'" + c.ComuneSub + "'") + ",1)");
    }
    // Units 5 and 6 are attached to unit 1, whose record shows 003 after the letter A: the unit
    // itself and the two others. Unit 7 is attached to unit 2, of category a10, and there the
    // record still shows 001 after a B.
    Unita(5, 101, "Box", 1);
    Unita(6, 101, "Cantina", 1);
    Unita(7, 101, "Soffitta", 2);
    int id = 0;
    // Adds one calculated row and returns its id, by which its line number is looked up at the
    // end. The optional text fills the last three columns; by default the transfer code is ' 2 ',
    // blanks included, and the file must show it as a bare 2.
    const auto Riga = [&](int flusso, int lavoro, int persona, int unita, int pagato, int riparto, int quota,
                          int versato, const std::string& extra = "") {
        Exec("insert into Detrazioni(idDetrazione,idFlusso,idLavoro,idPersona,idUnita,PagatoArr,RipartoArr,QuotaArr,"
             "VersatoArr,CessioneCredito,CF_SoggettoAttribuito,Tipo_SoggettoAttribuito) values(" +
             std::to_string(++id) + "," + std::to_string(flusso) + "," + std::to_string(lavoro) + "," +
             (persona == 0 ? "null" : std::to_string(persona)) + "," + (unita == 0 ? "null" : std::to_string(unita)) +
             "," + std::to_string(pagato) + "," + std::to_string(riparto) + "," + std::to_string(quota) + "," +
             std::to_string(versato) + "," + (extra.empty() ? "' 2 ',null,null" : extra) + ")");
        return id;
    };
    Riga(42, 1, 0, 0, 1000, 1000, 1000, 700);
    const int rossi = Riga(42, 1, 1, 1, 1000, 600, 600, 600);
    // The person named as the attributed subject takes Verdi's place: the record carries that code
    // and type 2. Only 100 of the 400 are paid, so the digit after the amount is 0, where Rossi,
    // who paid in full, has 1.
    const int verdi = Riga(42, 1, 2, 2, 1000, 400, 400, 100, "null,'GLLPLA75D44A944V',2");
    const int impresa = Riga(42, 3, 3, 3, 500, 480, 500, 0);
    const int gialli = Riga(42, 2, 4, 4, 300, 300, 300, 300);
    const int bianco = Riga(42, 3, 5, 3, 500, 0, 0, 10);
    const int senza = Riga(42, 3, 6, 3, 500, 1, 1, 0);

    auto cu = FlussoLavori(42);
    clsString campi;
    EXPECT_NE(cu->SqlDetrazioni(campi).ToStdString().find(" where Detrazioni.idFlusso=42 "), std::string::npos);
    EXPECT_EQ(campi.ToStdString().rfind("Condominio,CondCF,CondCodComune,", 0), 0u);
    // Two files, each under its condominium's fiscal code, and a third entry that holds the
    // messages about the excluded persons.
    ASSERT_EQ(cu->CreaFileDetrazioni(), 3);
    ASSERT_EQ(Utf8(*cu->File.KeyAt(0)), "97000000014");
    ASSERT_EQ(Utf8(*cu->File.KeyAt(1)), "80000000028");
    EXPECT_EQ(Utf8(cu->File.GetValueAt(2)),
              ": Viene esclusa la persona \"BIANCO UGO\" [CF: BNCGUO60A01F205X] perch\xC3\xA9 ha una QUOTA A ZERO, pur "
              "avendo effettuato versamenti per i lavori detraibili.\r\n"
              ": Viene esclusa la persona \"SENZA CODICE\" perch\xC3\xA9 priva del CODICE FISCALE o con codice "
              "fiscale errato!\r\n");

    // Expected "A" and "B" records as position, length and text, with positions counted from 1.
    // Each field starts where the one before it ends, so a changed length shifts the rest: 269 +
    // 1629 = 1898 closes the list at column 1897.
    const auto testata = [](const std::string& condCF, const std::string& comune) {
        return std::vector<RecordAtteso>{
            {{{1, 1, "A"},
              {2, 14, kVuoto},
              {16, 5, "SAC24"},
              {21, 2, "01"},
              {23, 16, "BNCLRA70A41F205E"},
              {39, 16, "BNCLRA70A41F205E"},
              {55, 113, kVuoto},
              {168, 1, kVuoto},
              {169, 100, "AMM@BIANCHI.IT"},
              {269, 1629, kVuoto}},
             {}},
            {{{1, 1, "B"},
              {2, 1, "0"},
              {3, 23, kVuoto},
              {26, 4, "2024"},
              {30, 1, "A"},
              {31, 16, "BNCLRA70A41F205E"},
              {47, 24, "BIANCHI"},
              {71, 20, "LAURA"},
              {91, 1, "F"},
              {92, 8, "01011970"},
              {100, 40, "MILANO"},
              {140, 2, "MI"},
              {142, 102, kVuoto},
              {244, 1, "0"},
              {245, 11, condCF},
              {256, 3, "000"},
              {259, 4, comune},
              {263, 1635, kVuoto}},
             {}}};
    };
    // The "C" record of one person: positions 1-131, the rest blank.
    const auto dettaglio = [](const std::string& inizio, const std::string& catastale, const std::string& soggetto) {
        return RecordAtteso{{{1, 71, inizio}, {72, 22, catastale}, {94, 38, soggetto}, {132, 1766, kVuoto}}, {}};
    };
    std::vector<RecordAtteso> aurora = testata("97000000014", "F205");
    // The parcel "123 45" is split at its blank, with 123 from the tenth character of the
    // land-registry block and 45 from the fifteenth.
    aurora.push_back(dettaglio("C00101  0052000001000000000000A0031" + std::string("00000000") + std::string(22, ' ') +
                                   "00000F",
                               "F20510   123  45  3   ",
                               "0000000000RSSMRA85T10A562S000000060012"));
    aurora.push_back(dettaglio("C00101  0052000001000000000000B0011" + std::string("00000000") + std::string(22, ' ') +
                                   "00000F",
                               "H50110   77       3   ",
                               "0000000000GLLPLA75D44A944V20000004000 "));
    // Impresa Edile has an eleven-digit code. Its record leaves the code blank and carries the
    // share of 480, not the quota of 500.
    aurora.push_back(dettaglio("C00205  0001000000500000000000B0011" + std::string("00000000") + std::string(22, ' ') +
                                   "00000F",
                               "F20510   88       3   ",
                               "1000000480" + std::string(17, ' ') + "000000000  "));
    // Carries the number of "C" records, three here, since the two excluded persons are not
    // counted.
    aurora.push_back({{{1, 10, "Y000000003"}, {11, 1887, kVuoto}, {1898, 1, "A"}}, {}});
    aurora.push_back({{{1, 1, "Z"}, {2, 1896, kVuoto}, {1898, 1, "A"}}, {}});
    Percorri(cu->File.GetValueAt(0).ToStdString(), aurora, "");

    const std::string borea = cu->File.GetValueAt(1).ToStdString();
    // Five records: A, B, one C, Y and Z. Each takes 1898 characters and a two-character line end,
    // so record n, counted from 0, starts at n x 1900.
    ASSERT_EQ(borea.size(), 5u * 1900);
    Controlla(borea.substr(2 * 1900, 1898), {{1, 35, "C00101  0051000000300000000000B0011"}, {72, 4, "L219"}});
    EXPECT_EQ(borea.substr(1900 + 258, 4), "L219");

    // Each person's line in its own file; the dropped persons get none.
    const auto riga = [this](int idDetrazione) {
        return Int("select coalesce(RigaFlusso,0) from Detrazioni where idDetrazione=" + std::to_string(idDetrazione));
    };
    EXPECT_EQ(riga(rossi), 3);
    EXPECT_EQ(riga(verdi), 4);
    EXPECT_EQ(riga(impresa), 5);
    EXPECT_EQ(riga(gialli), 3);
    EXPECT_EQ(riga(bianco), 0);
    EXPECT_EQ(riga(senza), 0);
}

TEST_P(DetrazioniTest, TotalsDifferingBeyondHalfTheRecordsAreReported)
{
    Fornitore(900, "Studio Bianchi", "BNCLRA70A41F205E");
    Condominio(101, "Aurora", "97000000014", ",CodComune", ",'F205'");
    Lavoro(1, 101);
    Persona(1, "Rossi Mario", "RSSMRA85T10A562S");
    // Five units of one person. Each row repeats the 100 paid for the work, which must be counted
    // once, while the quotas add up: 4 x 20 + 23 = 103.
    for (int unita = 1; unita <= 5; ++unita) {
        Unita(unita, 101, std::to_string(unita));
        Exec("insert into Subalterni(idSubalterno,idUnita,Foglio,Mappale,Subalterno,Categoria,bPrincipale) values(" +
             std::to_string(unita) + "," + std::to_string(unita) + ",1,2,3,'C/2',1)");
        Exec("insert into Detrazioni(idDetrazione,idFlusso,idLavoro,idPersona,idUnita,PagatoArr,QuotaArr,VersatoArr) "
             "values(" +
             std::to_string(unita) + ",42,1,1," + std::to_string(unita) + ",100," + (unita == 5 ? "23" : "20") +
             ",0)");
    }
    const std::string messaggio =
        ": Il totale lavori pagati (100) \xC3\xA8 diverso dal totale quote di spesa 104 attribuite ai cond\xC3\xB2mini!\r\n";
    // Nine records: a difference of 3 euros passes.
    auto cu = FlussoLavori(42);
    EXPECT_EQ(cu->CreaFileDetrazioni(), 1);
    EXPECT_EQ(cu->File.GetValueAt(0).Length(), 9 * 1900);
    // One euro more brings the quotas to 104. The file is still built, and the message joins it as
    // a second entry.
    Exec("update Detrazioni set QuotaArr=24 where idDetrazione=5");
    auto oltre = FlussoLavori(42);
    ASSERT_EQ(oltre->CreaFileDetrazioni(), 2);
    EXPECT_EQ(Utf8(oltre->File.GetValueAt(1)), messaggio);
}

TEST_P(DetrazioniTest, AccentedNamesAreWrittenInPlainCapitals)
{
    // Accented letters are given as single Latin-1 bytes. The literal for the first name is cut in
    // two because the hexadecimal escape would otherwise take in the following 'e'.
    Fornitore(900, "Studio Bianchi", "BNCLRA70A41F205E", ",Cognome,Nome,NascitaData,NascitaComune,NascitaProvincia,email",
              ",'Niccol\xF2','Ren\xE9" "e','1970-01-01','Forl\xEC','fc','amm@citt\xE0.it'");
    Condominio(101, "Citt\xE0 Giardino", "97000000014", ",CodComune", ",'F205'");
    Lavoro(1, 101);
    Persona(1, "Rossi Mario", "RSSMRA85T10A562S");
    Unita(1, 101, "1");
    Exec("insert into Subalterni(idSubalterno,idUnita,Foglio,Mappale,Subalterno,Categoria,bPrincipale) "
         "values(1,1,1,2,3,'C/2',1)");
    Exec("insert into Detrazioni(idDetrazione,idFlusso,idLavoro,idPersona,idUnita,PagatoArr,QuotaArr,VersatoArr) "
         "values(1,42,1,1,1,100,100,0)");
    auto cu = FlussoLavori(42);
    ASSERT_EQ(cu->CreaFileDetrazioni(), 1);
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    // Looks at every byte, so that a failure names its place: index 1905 is column 6 of record 2.
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(file[i]), 0x80) << "column " << i % 1900 + 1 << " of record "
                                                               << i / 1900 + 1;
    Controlla(file.substr(0, 1898), {{169, 100, "AMM@CITTA.IT"}});
    Controlla(file.substr(1900, 1898), {{47, 24, "NICCOLO"}, {71, 20, "RENEE"}, {100, 40, "FORLI"}, {140, 2, "FC"}});
}

// Runs each test once per database; IsPostgres tells the two apart where their SQL differs.
INSTANTIATE_TEST_SUITE_P(Database, DetrazioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscale::test

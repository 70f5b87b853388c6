/*
 * Checks the services behind the instalment prints: codes and bar codes of payment slips, address
 * texts, the slip register, the texts of the due dates and the placeholders of a person. The
 * functions that need no database are plain tests; the others run through ServiziTest on SQLite
 * and PostgreSQL. Some tests set fields of the global Gestione, which the functions under test
 * read, so these must be set before the call.
 */
#include "RateFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/routines/Bollettini.h"
#include "engine/state/Segnaposti.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

namespace rate::test {
namespace {

using vornbase::clsString;

db::TDateTime Data(int anno, int mese, int giorno)
{
    db::DateParts parti;
    parti.Year = anno;
    parti.Month = mese;
    parti.Day = giorno;
    return db::EncodeDateTime(parti);
}

TEST(Bollettini, CodesAndBarCodesReadBack)
{
    EXPECT_EQ(CodiceBollettino(1).ToStdString().substr(0, 5), "00001");
    // The first five characters are the number in base 36, the sixth is an extra one. For 12345
    // that is 9*1296 + 18*36 + 33, written 9IX and padded to 009IX.
    EXPECT_EQ(CodiceBollettino(1).ToStdString(), "000014");
    EXPECT_EQ(CodiceBollettino(12345).ToStdString(), "009IX2");

    const db::Currency importo = db::Currency::FromScaled(12345600);
    // After the M come five characters of number, five of amount and three of date, in base 36.
    // 1234,56 is 123456 cents, or 02N9C. COS is 16444, which is 44*372 + 2*31 + 14: years since
    // 1981, months and days counted from 0, with every month taken as 31 days.
    const std::string codice = CodiceBarreBollettino(7, importo, Data(2025, 3, 15)).ToStdString();
    EXPECT_EQ(codice, "M0000702N9CCOS");
    int id = 0;
    db::Currency letto;
    db::TDateTime scadenza;
    ASSERT_TRUE(LeggiCodiceBarreBollettino(clsString::FromStdString(codice), id, letto, scadenza));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(letto.Val, importo.Val);
    EXPECT_EQ(scadenza, Data(2025, 3, 15));

    // Fractions of a cent are dropped, never rounded up.
    EXPECT_EQ(CodiceBarreBollettino(1, db::Currency::FromScaled(1019999), Data(1981, 1, 1)).ToStdString(),
              "M00001007VB000");

    // A wrong first letter, an empty text and a short one are refused. The outputs start at 99, 5
    // and 3 so that a reader which cleared them before failing would be noticed.
    for (const char* altro : {"X0000702N9CCOS", "", "M00007"}) {
        int nessuno = 99;
        db::Currency invariato = db::Currency::FromScaled(5);
        db::TDateTime giorno{3};
        EXPECT_FALSE(LeggiCodiceBarreBollettino(clsString(altro), nessuno, invariato, giorno)) << altro;
        EXPECT_EQ(nessuno, 99);
        EXPECT_EQ(invariato.Val, 5);
        EXPECT_EQ(giorno.Val, 3);
    }
}

TEST(Segnaposti, AddressesAndSupplierTexts)
{
    EXPECT_EQ(ComponiIndirizzo({"Via Roma 1", "", "20100", "Milano", "MI"}, false), "Via Roma 1, 20100 Milano (MI)");
    EXPECT_EQ(ComponiIndirizzo({"Via Roma 1", "", "20100", "Milano", "MI"}, true), "Via Roma 1\n20100 Milano (MI)");
    // Here the post code is empty, and town and province go with it. The second part follows the
    // first after a blank, not a comma.
    EXPECT_EQ(ComponiIndirizzo({"Via Roma 1", "Scala B", "", "Milano", "MI"}, false), "Via Roma 1 Scala B");
    // Five parts are expected; a list of four gives an empty text instead of a partial address.
    EXPECT_EQ(ComponiIndirizzo({"Via Roma 1", "", "20100", "Milano"}, false), "");
    // Set before the calls because TestoLettura takes no number of digits. 1234,5 is written with
    // two decimals for kind 2 and with these three for kind 7.
    Gestione.CifreLetture = 3;
    EXPECT_EQ(TestoLettura(db::Currency::FromScaled(12345000), 2), "1.234,50");
    EXPECT_EQ(TestoLettura(db::Currency::FromScaled(12345000), 7), "1.234,500");
}

// An address is made of the parts that are there: an absent part leaves no separator, bracket or blank.
TEST(Segnaposti, AddressesJoinOnlyThePartsThatAreThere)
{
    // The separator passed in stands only between post code and what follows; town and province
    // are parted by a blank. The province keeps its brackets even without a town, and parts made
    // of blanks count as absent.
    const struct {
        const char* cap;
        const char* comune;
        const char* provincia;
        const char* luogo;
    } luoghi[] = {
        {"10138", "Torino", "TO", "10138, Torino (TO)"},
        {"", "Torino", "TO", "Torino (TO)"},
        {"10138", "", "TO", "10138, (TO)"},
        {"10138", "Torino", "", "10138, Torino"},
        {"", "", "TO", "(TO)"},
        {"  ", " ", "", ""},
        {"", "", "", ""},
    };
    for (const auto& caso : luoghi)
        EXPECT_EQ(LuogoPostale(caso.cap, caso.comune, caso.provincia, ", "), caso.luogo)
            << caso.cap << "|" << caso.comune << "|" << caso.provincia;
    EXPECT_EQ(LuogoPostale("10138", "Torino", "TO", " "), "10138 Torino (TO)");

    // The initializer_list members only refer to their strings, which live as long as this array
    // because it is initialised with braces. Moving the cases into a std::vector would leave them
    // dangling.
    const struct {
        std::initializer_list<std::string> parti;
        const char* testo;
    } indirizzi[] = {
        {{"Condominio Via Roma 12", "", ""}, "Condominio Via Roma 12"},
        {{"Condominio Aurora", "Via Roma 1", "10138, Torino (TO)"}, "Condominio Aurora Via Roma 1 10138, Torino (TO)"},
        {{"", "Via Roma 1", ""}, "Via Roma 1"},
        {{" Condominio Aurora ", "  ", "Torino"}, "Condominio Aurora Torino"},
        {{"", "", ""}, ""},
    };
    // Parts are trimmed before they are joined, and a part that is blank after that is skipped, so
    // no double separator appears.
    for (const auto& caso : indirizzi)
        EXPECT_EQ(UnisciParti(caso.parti, " "), caso.testo);
    EXPECT_EQ(UnisciParti({"Via Roma 1", "", "Torino"}, "\n"), "Via Roma 1\nTorino");
}

// Adds nothing to RateTest; it gives these tests a suite name of their own to instantiate.
class ServiziTest : public RateTest {};

TEST_P(ServiziTest, RegisterFindsTheSameSlipAndAddsAChangedOne)
{
    clsBollettino b;
    b.idCondominio = 1;
    b.idGestione = 3;
    b.idPersona = 101;
    b.idUnita = 1;
    // Amounts are scaled by 10000: 1015000 is 101,50, and 1025000 further down is 102,50.
    b.Importo = db::Currency::FromScaled(1015000);
    b.Scadenza = Data(2026, 2, 1);
    const int primo = RegistraBollettino(b);
    ASSERT_GT(primo, 0);
    // The same slip gives back the same number and adds no row, so printing it again keeps its
    // code.
    EXPECT_EQ(RegistraBollettino(b), primo);
    EXPECT_EQ(Int("select count(*) from Bollettini"), 1);
    b.Importo = db::Currency::FromScaled(1025000);
    const int secondo = RegistraBollettino(b);
    EXPECT_GT(secondo, primo);
    EXPECT_EQ(Int("select count(*) from Bollettini"), 2);
    // Without a unit the slip is refused: the result is 0, idBollettino reads 0 and the table
    // still has its two rows.
    b.idUnita = 0;
    EXPECT_EQ(RegistraBollettino(b), 0);
    EXPECT_EQ(b.idBollettino, 0);
    EXPECT_EQ(Int("select count(*) from Bollettini"), 2);
}

TEST_P(ServiziTest, TwoConnectionsRegisteringOneSlipLeaveOneRow)
{
    // A second workstation: its own connection, registering the same slip at the same time.
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    // These values must match the fields of the slip filled in below, 101.5 against 1015000
    // scaled, or the two would be different slips and two rows would be right.
    const std::string valori = "1,3,101,1,101.5," + DbDate(Data(2026, 2, 1), false);
    const std::string cerca = "select idBollettino from Bollettini where idCondominio=1 and idGestione=3 and "
                              "idPersona=101 and idUnita=1 and Importo=101.5 and Scadenza=" +
                              DbDate(Data(2026, 2, 1), false);
    // The write lock is taken before the thread starts, so the registration below is sure to meet
    // it. PostgreSQL gets a table lock that holds off writers but not plain reads; in SQLite an
    // update that matches no row is enough to take the write lock.
    altra.BeginTrans();
    if (IsPostgres())
        altra.Execute("lock table Bollettini in share row exclusive mode");
    else
        altra.Execute("update Bollettini set idMovimento=idMovimento where 1=0");
    // From here to the join, altra belongs to the thread. Nothing in between may leave the test
    // early, since destroying a std::thread that is still joinable ends the program.
    std::thread prima([&] {
        // The other workstation finds nothing, waits a moment and inserts.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        altra.Execute("insert into Bollettini(idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) values(" +
                      valori + ")");
        altra.CommitTrans();
    });
    clsBollettino b;
    b.idCondominio = 1;
    b.idGestione = 3;
    b.idPersona = 101;
    b.idUnita = 1;
    b.Importo = db::Currency::FromScaled(1015000);
    b.Scadenza = Data(2026, 2, 1);
    // Runs while the other connection still holds its lock. To pass, it has to wait for that
    // commit and then find the row, not rely on a search made before it.
    const int id = RegistraBollettino(b);
    prima.join();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Int("select count(*) from Bollettini"), 1);
    // The number returned must be that of the row the other connection inserted.
    EXPECT_EQ(Int(cerca), id);
}

TEST_P(ServiziTest, ScheduleTextsExpandTheTemplates)
{
    Condominio();
    // Due date 52 gets a template using every placeholder tried here, while 51 keeps its standard
    // text. The new 53 has TipoRata 3 and is expected to stay out of the list.
    Sql({"update Rate set TestoRata='#num#a rata #perc# del #data# (#gestione#, #anno#)' where idRata=52",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(53,3,'2026-09-01',50,3,3)"});
    vornbase::clsCInts gestioni;
    gestioni.AddCopies(3, 1);
    ScadenzeRate scadenze;
    ASSERT_EQ(TestoScadenzeRate(Gestione, scadenze, gestioni, nullptr), 2);
    EXPECT_EQ(scadenze[0].idRata, 51);
    // The literal is split because a hex escape takes in all the hex digits after it: in one
    // piece, the 01 of the date would become part of the escape.
    EXPECT_EQ(scadenze[0].TestoRata.ToStdString(), "RATA N.1\xA7" "01/02/26");
    EXPECT_EQ(scadenze[1].TestoRata.ToStdString(), "2a rata 50% del 01/06/26 (Ordinaria, 2026)");
    EXPECT_EQ(CercaScadenza(scadenze, 53), nullptr);

    // Shares that do not add up to 100 are written as parts of their sum; no account is the whole year.
    Sql({"update Rate set Valore=300 where idRata=61", "update Rate set TestoRata='#perc#' where idRata=61"});
    // The sum is 400, the 300 of due date 61 plus 100 for 51 and 52 together; 53 is not counted in
    // it. 61 comes second because the list follows the dates across accounts.
    ASSERT_EQ(TestoScadenzeRate(Gestione, scadenze, vornbase::EmptyInts(), nullptr), 3);
    EXPECT_EQ(scadenze[1].idRata, 61);
    EXPECT_EQ(scadenze[1].TestoRata.ToStdString(), "300/400");
    vornbase::clsCInts rate;
    rate.AddCopies(61, 1);
    // With a list of due dates given, 61 is returned although the account list holds only 3, which
    // did not include it above.
    ASSERT_EQ(TestoScadenzeRate(Gestione, scadenze, gestioni, &rate), 1);
    EXPECT_EQ(scadenze[0].idRata, 61);

    // A year across two calendar years names both.
    Exec("update Rate set TestoRata='#anno# #anno1# #anno2#' where idRata=61");
    // Only the year in memory is changed, not its record. The start stays in 2026, so #anno# now
    // gives both years where it gave 2026 before.
    Gestione.Fine = db::EncodeDateTime({2027, 6, 30}).Val;
    ASSERT_EQ(TestoScadenzeRate(Gestione, scadenze, gestioni, &rate), 1);
    EXPECT_EQ(scadenze[0].TestoRata.ToStdString(), "2026/2027 2026 2027");
}

TEST_P(ServiziTest, PersonPlaceholders)
{
    Condominio();
    // The data set returned belongs to the caller, and the unique_ptr releases it at the end of
    // the test.
    std::unique_ptr<db::TDataSet> persona(DbQuery("select * from Persone where idPersona=102", true));
    vornbase::clsStrings segnaposti;
    SegnapostiPersona(segnaposti, persona.get());
    EXPECT_EQ(segnaposti.GetValue(clsString("#idPersona#")).ToStdString(), "102");
    EXPECT_EQ(segnaposti.GetValue(clsString("#persona#")).ToStdString(), "Verdi Anna");
    EXPECT_EQ(segnaposti.GetValue(clsString("#pers_via1#")).ToStdString(), "Corso Francia 8");
    EXPECT_EQ(segnaposti.GetValue(clsString("#pers_via#")).ToStdString(), "Corso Francia 8");
    EXPECT_EQ(segnaposti.GetValue(clsString("#pers_indirizzo#")).ToStdString(),
              "Corso Francia 8\xA7" "10138, Torino (TO)");
    // The same record gives two layouts: the placeholder above breaks the line and puts a comma
    // after the post code, this one stays on one line and has a blank there.
    EXPECT_EQ(IndirizzoRecord(persona.get(), false), "Corso Francia 8, 10138 Torino (TO)");
}

INSTANTIATE_TEST_SUITE_P(Databases, ServiziTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test

/*
 * Tests the rules behind the years, accounts, entries and condominiums, along with progress
 * reporting, the window caption, operator passwords and version text. The simple functions are
 * called directly; the rest run on small tables created by two fixtures, which also point the
 * global sqlEngine at an engine on the test connection. Row rules are attached to dataset events
 * (BeforePost, OnNewRecord, OnCalcFields), so a test edits or appends a row and then reads what
 * the rule left in it. Tests that change the global Gestione.idEsercizio put the previous value
 * back at the end.
 */
#include "DbFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/state/Condominio.h"
#include "engine/routines/Esercizio.h"
#include "engine/state/Operatori.h"
#include "engine/routines/TitoloContesto.h"
#include "engine/data/FieldReaders.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/TestoVersione.h"
#include "engine/ports/Dialogs.h"
#include "tests/support/ModalTest.h"
#include "tests/support/OrologioFisso.h"

#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using vornbase::clsString;

// Turns the program's string into a std::string, which the test macros can compare and print on
// failure.
std::string Utf8(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

// A listener that records what reaches it: the announced number of steps, the steps done and the
// log lines in order of arrival. TestoLog() answers a fixed text, so a caller that receives it
// must have asked this object.
class Ascolto : public clsAscoltoRicalcolo {
public:
    void IniziaAvanzamento(int passi) override { Passi = passi; }
    void AvanzaPasso() override { ++Fatti; }
    void AggiungiLog(const clsString& testo) override { Righe.push_back(Utf8(testo)); }
    clsString TestoLog() override { return clsString("1\t5"); }
    int Passi = 0;
    int Fatti = 0;
    std::vector<std::string> Righe;
};

TEST(AvanzamentoTest, ForwardsOnlyWhileTheWindowListens)
{
    Ascolto ascolto;
    // Nobody is registered yet, so these calls must be harmless and leave no trace: "prima" is
    // missing from the recorded lines and the log text is empty.
    ScriviLogRicalcolo(clsString("prima"));
    IniziaAvanzamentoRicalcolo(28);
    EXPECT_EQ(Utf8(TestoLogRicalcolo()), "");
    RegistraAscoltoRicalcolo(&ascolto);
    IniziaAvanzamentoRicalcolo(28);
    AvanzaPassoRicalcolo();
    ScriviLogRicalcolo(clsString("Totali"));
    // Gestione.ShowProgress ends in the same log as ScriviLogRicalcolo, which is why "Saldi" is
    // expected after "Totali".
    Gestione.ShowProgress(clsString("Saldi"));
    EXPECT_EQ(Utf8(TestoLogRicalcolo()), "1\t5");
    // The listener is a local object, so it has to be unregistered before the test ends, or the
    // registered pointer would outlive it. The step that follows must not arrive: one step was
    // sent before and one after, and Fatti stays at 1.
    RegistraAscoltoRicalcolo(nullptr);
    AvanzaPassoRicalcolo();
    EXPECT_EQ(ascolto.Passi, 28);
    EXPECT_EQ(ascolto.Fatti, 1);
    EXPECT_EQ(ascolto.Righe, (std::vector<std::string>{"Totali", "Saldi"}));
}

// The caption shows only the parts of the context that have a text.
TEST(TitoloContestoTest, TheCaptionLeavesOutTheEmptyParts)
{
    struct Caso {
        const char *Condominio, *CF, *Esercizio, *Gestione, *Atteso;
    };
    // The separator depends on what is present. The dash comes once, between the condominium and
    // whatever follows it: before the year if there is one, otherwise before the account, as in
    // the last case. Year and account are parted by a space only, and a caption with nothing but
    // the connection starts directly with "T:".
    for (const Caso& caso : {
             Caso{"Glicine", "80012345678", "2024", "Ordinaria - Gestione chiusa",
                  "Glicine CF:80012345678 - 2024 Ordinaria - Gestione chiusa T:Ufficio"},
             Caso{"", "", "", "", "T:Ufficio"},
             Caso{"Glicine", "", "", "", "Glicine T:Ufficio"},
             Caso{"Glicine", "", "2024", "", "Glicine - 2024 T:Ufficio"},
             Caso{"Glicine", "80012345678", "", "Ordinaria - indefinito", "Glicine CF:80012345678 - Ordinaria - indefinito T:Ufficio"},
         })
        EXPECT_EQ(TitoloContesto(clsString(caso.Condominio), clsString(caso.CF), clsString(caso.Esercizio),
                                 clsString(caso.Gestione), clsString("Ufficio"))
                      .ToStdString(),
                  caso.Atteso);
    // The default connection has no name: nothing of it shows.
    EXPECT_EQ(TitoloContesto(clsString("Glicine"), clsString(), clsString(), clsString(), clsString()).ToStdString(),
              "Glicine");
    EXPECT_TRUE(TitoloContesto(clsString(), clsString(), clsString(), clsString(), clsString()).IsEmpty());
}

TEST(PasswordTest, SaltedFormsAndTheOldDigest)
{
    // The same name and password give two different stored forms because each gets its own salt.
    // Stored forms therefore can't be compared with each other; they have to go through
    // VerificaPasswordOperatore.
    const clsString a = CodificaPasswordOperatore(clsString("Anna"), clsString("pw"));
    const clsString b = CodificaPasswordOperatore(clsString("Anna"), clsString("pw"));
    EXPECT_NE(Utf8(a), Utf8(b));
    bool riscrivere = false;
    EXPECT_TRUE(VerificaPasswordOperatore(a, clsString("Anna"), clsString("pw"), riscrivere));
    EXPECT_FALSE(VerificaPasswordOperatore(a, clsString("Anna"), clsString("pW"), riscrivere));
    // The operator's name takes part in the stored form, so the right password under another name
    // is refused.
    EXPECT_FALSE(VerificaPasswordOperatore(a, clsString("Bruno"), clsString("pw"), riscrivere));
    // An empty stored form stands for no password: it accepts the empty password and nothing else.
    EXPECT_TRUE(VerificaPasswordOperatore(clsString(), clsString("Anna"), clsString(), riscrivere));
    EXPECT_FALSE(VerificaPasswordOperatore(clsString(), clsString("Anna"), clsString("x"), riscrivere));
    // The old digest has 32 characters and depends on the name even when the password is empty. It
    // must still be accepted in upper case, and riscrivere then comes back true to tell the caller
    // that the stored form is to be written anew.
    const clsString vecchio = CodificaPasswordLegacy(clsString("Anna"), clsString());
    EXPECT_EQ(vecchio.Length(), 32);
    EXPECT_NE(Utf8(vecchio), Utf8(CodificaPasswordLegacy(clsString("Bruno"), clsString())));
    EXPECT_TRUE(VerificaPasswordOperatore(vecchio.Upper(), clsString("Anna"), clsString(), riscrivere));
    EXPECT_TRUE(riscrivere);
    // A form with the right prefix but unreadable rounds, salt and hash must be refused without an
    // error.
    EXPECT_FALSE(VerificaPasswordOperatore(clsString("$pbkdf2-sha256$x$zz$zz"), clsString("Anna"), clsString(), riscrivere));
}

// The rounds of a stored form are digits read whole, from 1 to the most allowed; any other count matches no
// password, never the number its first digits make.
TEST(PasswordTest, TheRoundsAreReadWholeWithinTheirLimits)
{
    // Read is the number of rounds expected, or nothing when the form must be refused. The pair
    // 10000000 and 10000001 marks the upper limit from both sides, and the twenty nines check a
    // count too large for an int.
    const struct {
        const char* Rounds;
        std::optional<int> Read;
    } casi[] = {
        {"1", 1},          {"120000", 120000}, {"10000000", 10000000}, {"10000001", std::nullopt},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt},
        {"5x", std::nullopt}, {"", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(IterazioniRegistrate(std::string("$pbkdf2-sha256$") + caso.Rounds + "$00$00"), caso.Read)
            << caso.Rounds;
    // Without the leading "$" the text isn't a stored form at all, even though its count is valid.
    EXPECT_EQ(IterazioniRegistrate("pbkdf2-sha256$5$00$00"), std::nullopt);
    // A form of one round matches its password; the same form with its count written otherwise matches none.
    const std::string una = Utf8(CodificaPasswordOperatore(clsString("Anna"), clsString("pw"), 1));
    // The positions used below rely on this layout: the prefix fills characters 0 to 14, the
    // single digit of the count is at 15 and the next "$" is at 16.
    ASSERT_EQ(una.rfind("$pbkdf2-sha256$1$", 0), 0u);
    bool riscrivere = false;
    EXPECT_TRUE(VerificaPasswordOperatore(clsString(una.c_str()), clsString("Anna"), clsString("pw"), riscrivere));
    for (const char* conteggio : {"1x", "1.0", "0", "10000001"}) {
        // Searching from 15 finds the "$" after the count, so the salt and hash of the valid form
        // are kept and only the count changes. A refusal can then be due to the count alone.
        const std::string altra = "$pbkdf2-sha256$" + std::string(conteggio) + una.substr(una.find('$', 15));
        EXPECT_FALSE(VerificaPasswordOperatore(clsString(altra.c_str()), clsString("Anna"), clsString("pw"), riscrivere))
            << conteggio;
    }
    // Salt and hash are two hexadecimal digits a byte: a byte "0a" written " a" or "+a" is no byte.
    std::string zero;
    // The salt changes at each encoding, so several are tried until one has a byte whose first
    // digit is 0. The salt starts at 17, right after the "$" at 16, and stepping by two looks only
    // at the first digit of each byte. That digit is replaced with "#" as a marker to fill in
    // later.
    for (int prova = 0; prova < 64 && zero.empty(); ++prova) {
        const std::string forma = Utf8(CodificaPasswordOperatore(clsString("Anna"), clsString("pw"), 1));
        const std::size_t sale = forma.find('$', 16) + 1;
        for (std::size_t i = sale; i < forma.find('$', sale) && zero.empty(); i += 2)
            if (forma[i] == '0')
                zero = forma.substr(0, i) + "#" + forma.substr(i + 1);
    }
    ASSERT_FALSE(zero.empty());
    // With the 0 put back the form must match, which proves that the marked text is otherwise
    // intact. Each replacement works on a copy, so the marker stays in place for the next one.
    EXPECT_TRUE(VerificaPasswordOperatore(clsString(std::string(zero).replace(zero.find('#'), 1, "0").c_str()),
                                          clsString("Anna"), clsString("pw"), riscrivere));
    // A lenient number reader would skip the blank or the plus and get the same byte value, so the
    // password would match. Both spellings must be refused.
    for (const char* segno : {" ", "+"})
        EXPECT_FALSE(VerificaPasswordOperatore(clsString(std::string(zero).replace(zero.find('#'), 1, segno).c_str()),
                                               clsString("Anna"), clsString("pw"), riscrivere))
            << "'" << segno << "'";
}

TEST(VersioneTest, TheLandedTextStays)
{
    // The ten-digit number splits into 4, 4 and 2 digits with a dash before the last pair. The
    // short one splits into pairs from the right, 1, 23 and 45, with dots only.
    EXPECT_EQ(TestoVersione(2025127301), "2025.1273-01");
    EXPECT_EQ(TestoVersione(12345), "1.23.45");
}

// Creates the tables of years and accounts and an engine on the fixture's connection. Gestioni
// also has the columns of an entry (Numero, Importo, Pagato and so on), so that the rules for
// accounts and those for entries can run on one table.
class EsercizioTest : public db::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp() only leaves that function, so it has to be checked here
        // before the tables are created.
        if (IsSkipped())
            return;
        Ddl("create table Esercizi (idEsercizio %ID%, idCondominio integer, Descrizione %TEXT%, Inizio %DATE%, "
            "Fine %DATE%, FineInteressi %DATE%, ArrRate numeric(19,4), idFromEse integer, idToEse integer, "
            "Interessi numeric(19,4), FrancGiorni numeric(19,4), FrancImp numeric(19,4), MinimoRate numeric(19,4), "
            "ArrMassimo numeric(19,4), SaldiPositivi %TEXT%, SaldiNegativi %TEXT%, NoRateNegative %BOOL%, "
            "bErroreSP %BOOL%, RateSubentri integer, TipoArrRate integer, NumeroTabelle integer, Ordine integer)");
        Ddl("create table Gestioni (idGestione %ID%, idToGes integer, Stato integer, Descrizione %TEXT%, "
            "Numero integer, Derivato integer, Tipo integer, Importo numeric(19,4), Ritenuta numeric(19,4), "
            "Pagato numeric(19,4), PagatoRit numeric(19,4), AccontiEse numeric(19,4), AccontiGes numeric(19,4), "
            "PagatoEse numeric(19,4), PagatoRitEse numeric(19,4), PagatoGes numeric(19,4), "
            "PagatoRitGes numeric(19,4), idMovimento integer, idEsercizio integer, Straordinaria integer, "
            "RiportaSaldi %BOOL%, bCreaGestione %BOOL%, Fatturare %BOOL%, bSeparaAccontiRate %BOOL%, "
            "CalcolaInteressi %BOOL%, Fatturato %BOOL%, bNoRendiconto %BOOL%, bErroreRiparto %BOOL%, "
            "bRateConsuntivo %BOOL%, bRiportaPersonaliPre %BOOL%)");
        Engine = NewEngineADO(Connection.ConnectionString);
        Engine->SetConnection(&Connection);
        // The global is a plain pointer and Engine keeps the ownership, so it is valid only until
        // TearDown().
        sqlEngine = Engine.get();
    }
    void TearDown() override
    {
        // The order matters: first the global pointer is cleared, then the engine it pointed to is
        // destroyed, and last the base closes down the connection that engine was using.
        sqlEngine = nullptr;
        Engine.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<clsEngineADO> Engine;
};

TEST_P(EsercizioTest, TheYearsDatesAndRoundingAreMadeConsistent)
{
    // This row breaks several rules at once: the end comes before the start, the rounding is zero
    // and, as the first row of the table, it names itself as the year it comes from.
    Connection.Execute("insert into Esercizi(idCondominio,Inizio,Fine,ArrRate,idFromEse) "
                       "values(1,'2024-07-01','2024-06-30',0,1)");
    db::TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    esercizi.BeforePost = [](db::TDataSet* ds) { ControllaEsercizio(ds); };
    esercizi.Open();
    // Nothing is changed between Edit() and Post(); posting alone runs ControllaEsercizio. The end
    // moves to the last day of the year after the start's, 2025, while the empty interest end
    // takes the last day of the start's own year, 2024. A rounding of 0 becomes one cent, 100
    // scaled.
    esercizi.Edit();
    esercizi.Post();
    EXPECT_EQ(GetFieldAsShortDateText(&esercizi, "Fine"), "31/12/25");
    EXPECT_EQ(GetFieldAsShortDateText(&esercizi, "FineInteressi"), "31/12/24");
    // The years in full: a day written on another scale would fall centuries later.
    EXPECT_EQ(GetFieldAsDateTime(&esercizi, "Fine", 0).GetYear(), 2025);
    EXPECT_EQ(GetFieldAsDateTime(&esercizi, "FineInteressi", 0).GetYear(), 2024);
    EXPECT_EQ(GetFieldAsCurrency(&esercizi, "ArrRate").Val, 100);
    EXPECT_TRUE(IsFieldNull(&esercizi, "idFromEse"));
}

// Gives a day as the plain number that the dates of the case tables use, where 0 is free to mean
// no date.
double Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno}).Val;
}

// A day of a row as the user reads it; empty when null.
std::string TestoGiorno(db::TDataSet* ds, const char* campo)
{
    // Null has to be tested first, since the reader below would turn an empty field into the date
    // of its default 0.
    if (IsFieldNull(ds, campo))
        return std::string();
    const vornbase::clsDateTime d = GetFieldAsDateTime(ds, campo, 0);
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", d.GetDay(), d.GetMonth(), d.GetYear());
    return testo;
}

// Beside the year 2024 of condominium 1: each bound of a span accepted at its limit and refused one day past it,
// with the whole reason.
TEST_P(EsercizioTest, AYearsSpanIsAcceptedAtEachBoundAndRefusedOneDayPast)
{
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                       "values(1,'Esercizio 2024','2024-01-01','2024-12-31')");
    // This year belongs to another condominium. Several cases below fall in 2025 and are accepted,
    // which shows that only years of the same condominium are compared.
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                       "values(2,'Altro','2025-01-01','2025-12-31')");
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                       "values(1,'Esercizio 2030','2030-01-01','2030-12-31')");
    // The messages are compared as single-byte text, so the accented letters are written as one
    // byte each (\xF2, \xE8) and not in UTF-8.
    const std::string fuori = " non pu\xF2 essere registrato: ";
    const std::string comune = " ha giorni in comune con l'Esercizio \"Esercizio 2024\" (dal 01/01/2024 al "
                               "31/12/2024): gli Esercizi dello stesso Condominio non possono sovrapporsi.";
    // An esercizio of 0 is a year not stored yet, and an empty atteso means that the span is
    // accepted. For a refusal the whole message is compared.
    struct Caso {
        int esercizio;
        const char* descrizione;
        double inizio, fine;
        std::string atteso;
    };
    // Some cases also fix the order of the checks. In the second "Ultimo" the end is both before
    // the start and before 1900, and the reason given is the limit of the centuries. In the case
    // with 0.75 the start is at 18:00 of the day on which the year ends; with the hours counted it
    // would come after the end.
    const Caso casi[] = {
        {0, "Primo", Giorno(1900, 1, 1), Giorno(1900, 12, 31), ""},
        {0, "Primo", Giorno(1899, 12, 31), Giorno(1900, 12, 31),
         "L'Esercizio \"Primo\"" + fuori + "la data di inizio (31/12/1899) non \xE8 tra il 1900 e il 9999."},
        {0, "Ultimo", Giorno(9999, 1, 1), Giorno(9999, 12, 31), ""},
        {0, "Ultimo", Giorno(1900, 1, 1), Giorno(1899, 12, 31),
         "L'Esercizio \"Ultimo\"" + fuori + "la data di fine (31/12/1899) non \xE8 tra il 1900 e il 9999."},
        {0, "Senza fine", Giorno(2025, 1, 1), 0, "L'Esercizio \"Senza fine\"" + fuori + "manca la data di fine."},
        {0, "Senza inizio", 0, Giorno(2025, 12, 31),
         "L'Esercizio \"Senza inizio\"" + fuori + "manca la data di inizio."},
        // A year of one day, its hours left out; the end one day before the start.
        {0, "", Giorno(2025, 2, 28) + 0.75, Giorno(2025, 2, 28), ""},
        {0, "", Giorno(2025, 3, 2), Giorno(2025, 3, 1),
         "L'Esercizio" + fuori + "la data di fine (01/03/2025) viene prima di quella di inizio (02/03/2025)."},
        {0, "Bisestile", Giorno(2025, 1, 1), Giorno(2028, 2, 29), ""},
        // The days around the other year: free the day before and after, shared on its first and last.
        {0, "Prima", Giorno(2023, 1, 1), Giorno(2023, 12, 31), ""},
        {0, "Prima", Giorno(2023, 1, 1), Giorno(2024, 1, 1),
         "L'Esercizio \"Prima\" (dal 01/01/2023 al 01/01/2024)" + comune},
        {0, "Dopo", Giorno(2024, 12, 31), Giorno(2025, 12, 30),
         "L'Esercizio \"Dopo\" (dal 31/12/2024 al 30/12/2025)" + comune},
        // Over two years: the first of them named.
        {0, "Lungo", Giorno(2024, 6, 1), Giorno(2030, 6, 1),
         "L'Esercizio \"Lungo\" (dal 01/06/2024 al 01/06/2030)" + comune},
        // The year itself moved over its own days.
        {1, "Esercizio 2024", Giorno(2024, 7, 1), Giorno(2025, 6, 30), ""},
    };
    // The first argument is the condominium whose years are compared, the second the year to leave
    // out of the comparison. That is why year 1 may move over its own days in the last case.
    for (const Caso& c : casi)
        EXPECT_EQ(ControllaPeriodoEsercizio(1, c.esercizio, c.descrizione, c.inizio, c.fine), c.atteso)
            << c.descrizione;
}

// The card's post: each rule of the dates at its bound, the whole row read back; a refusal keeps the stored row.
TEST_P(EsercizioTest, TheYearCardKeepsEachDateAtItsBoundAndMovesItOnePast)
{
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                       "values(1,'Esercizio 2024','2024-01-01','2024-12-31')");
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                       "values(1,'Esercizio 2041','2041-01-01','2041-12-31')");
    db::TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    // Ordered by id, so that Last() lands on the row inserted most recently; the helper below
    // relies on it.
    esercizi.SetIndexFieldNames("idEsercizio");
    esercizi.BeforePost = [](db::TDataSet* ds) { ControllaEsercizio(ds); };
    esercizi.Open();
    // Reads the current row as one text: the three dates, the scaled rounding and the two linked
    // years, with "-" for a null link. Comparing it whole also catches a field changed by mistake.
    const auto riga = [&esercizi] {
        return TestoGiorno(&esercizi, "Inizio") + " " + TestoGiorno(&esercizi, "Fine") + " " +
               TestoGiorno(&esercizi, "FineInteressi") + " " +
               std::to_string(GetFieldAsCurrency(&esercizi, "ArrRate").Val) + " " +
               (IsFieldNull(&esercizi, "idFromEse") ? "-" : std::to_string(GetFieldAsInt(&esercizi, "idFromEse"))) +
               " " + (IsFieldNull(&esercizi, "idToEse") ? "-" : std::to_string(GetFieldAsInt(&esercizi, "idToEse")));
    };
    // In the dates 0 leaves the field as it is, and in da and a it means no link. The value -1 is
    // replaced by the row's own id, known only once the row has been inserted.
    struct Caso {
        double inizio, fine, fineInteressi;
        std::optional<long long> arrotondamento;  // none: left empty
        int da, a;  // -1: the year itself
        std::string atteso;
    };
    // A positive rounding is kept however small, even 1 (0.0001), while 0, -1 and an empty field
    // become 100. A link to the year itself is cleared and a link to year 7 stays. The interest
    // end follows the year of the start: a start on 31/12/2030 gives 31/12/2030, although the end
    // moves to 31/12/2031.
    const Caso casi[] = {
        // A year of one day: its end moves to the next year's last day, the interest end to its own year's.
        {Giorno(2025, 3, 1), Giorno(2025, 3, 1), 0, 0, 0, 0, "01/03/2025 31/12/2026 31/12/2025 100 - -"},
        // Two days: kept; an interest end on the start moves to the end, one day after stays.
        {Giorno(2025, 3, 1), Giorno(2025, 3, 2), Giorno(2025, 3, 1), 1, -1, 7,
         "01/03/2025 02/03/2025 02/03/2025 1 - 7"},
        {Giorno(2028, 2, 29), Giorno(2028, 12, 31), Giorno(2028, 3, 1), -1, 7, -1,
         "29/02/2028 31/12/2028 01/03/2028 100 7 -"},
        {Giorno(1900, 1, 1), Giorno(1900, 12, 31), 0, 50, 0, 0, "01/01/1900 31/12/1900 31/12/1900 50 - -"},
        // An empty rounding takes the cent.
        {Giorno(2029, 1, 1), Giorno(2029, 12, 31), 0, std::nullopt, 0, 0, "01/01/2029 31/12/2029 31/12/2029 100 - -"},
        {Giorno(9999, 1, 1), Giorno(9999, 12, 31), 0, 50, 0, 0, "01/01/9999 31/12/9999 31/12/9999 50 - -"},
        // The end before the start: after its start's year.
        {Giorno(2030, 12, 31), Giorno(2030, 1, 1), 0, 50, 0, 0, "31/12/2030 31/12/2031 31/12/2030 50 - -"},
        // An end in an earlier year: still after its start's year, not the end's.
        {Giorno(2033, 7, 1), Giorno(2032, 6, 30), 0, 50, 0, 0, "01/07/2033 31/12/2034 31/12/2033 50 - -"},
    };
    // Inserts a plain row directly, without running the rules, and moves the dataset onto it. The
    // year 2040 is free between the two stored years; Refresh() is needed for the dataset to see a
    // row added behind its back.
    const auto nuovo = [this, &esercizi] {
        Connection.Execute("insert into Esercizi(idCondominio,Inizio,Fine) values(1,'2040-01-01','2040-12-31')");
        esercizi.Refresh();
        esercizi.Last();
        return GetFieldAsInt(&esercizi, "idEsercizio");
    };
    for (const Caso& c : casi) {
        const int id = nuovo();
        esercizi.Edit();
        SetFieldAsDateTime(&esercizi, "Inizio", c.inizio);
        SetFieldAsDateTime(&esercizi, "Fine", c.fine);
        if (c.fineInteressi != 0)
            SetFieldAsDateTime(&esercizi, "FineInteressi", c.fineInteressi);
        if (c.arrotondamento)
            SetFieldAsCurrency(&esercizi, "ArrRate", db::Currency::FromScaled(*c.arrotondamento));
        else
            ClearField(&esercizi, "ArrRate");
        // Zero leaves the link null as inserted; a negative value becomes the row's own id, the
        // case that the rule has to clear.
        for (const auto& [campo, valore] : {std::pair{"idFromEse", c.da}, std::pair{"idToEse", c.a}})
            if (valore != 0)
                SetFieldAsInt(&esercizi, campo, valore < 0 ? id : valore);
        esercizi.Post();
        // Reloads and finds the row again, so that the comparison reads what was stored and not
        // the values just typed.
        esercizi.Refresh();
        ASSERT_TRUE(LocateId(&esercizi, "idEsercizio", id));
        EXPECT_EQ(riga(), c.atteso) << c.atteso;
        // The row must go before the next case: the first two both start on 01/03/2025, and the
        // second would be refused for sharing days with the first.
        esercizi.Delete();
    }
    // Refused as typed, a day out of the centuries or on another year, the start or the end alone moved onto it:
    // the stored row stays.
    const int id = nuovo();
    // The third case moves only the start and the fourth only the end. The last shows that the
    // dates are adjusted first and checked afterwards: the single day 01/06/2040 gets its end
    // moved to 31/12/2041, and it is this new end that meets the year 2041.
    for (const auto& [inizio, fine, messaggio] :
         {std::tuple{Giorno(1899, 12, 31), Giorno(1900, 12, 31),
                     std::string("L'Esercizio non pu\xF2 essere registrato: la data di inizio (31/12/1899) non "
                                 "\xE8 tra il 1900 e il 9999.")},
          std::tuple{Giorno(2024, 12, 31), Giorno(2025, 12, 31),
                     std::string("L'Esercizio (dal 31/12/2024 al 31/12/2025) ha giorni in comune con l'Esercizio "
                                 "\"Esercizio 2024\" (dal 01/01/2024 al 31/12/2024): gli Esercizi dello stesso "
                                 "Condominio non possono sovrapporsi.")},
          std::tuple{Giorno(2024, 12, 31), Giorno(2040, 12, 31),
                     std::string("L'Esercizio (dal 31/12/2024 al 31/12/2040) ha giorni in comune con l'Esercizio "
                                 "\"Esercizio 2024\" (dal 01/01/2024 al 31/12/2024): gli Esercizi dello stesso "
                                 "Condominio non possono sovrapporsi.")},
          std::tuple{Giorno(2040, 1, 1), Giorno(2041, 1, 1),
                     std::string("L'Esercizio (dal 01/01/2040 al 01/01/2041) ha giorni in comune con l'Esercizio "
                                 "\"Esercizio 2041\" (dal 01/01/2041 al 31/12/2041): gli Esercizi dello stesso "
                                 "Condominio non possono sovrapporsi.")},
          // A year of one day, its end moved to the next year's last: checked with the end it is given.
          std::tuple{Giorno(2040, 6, 1), Giorno(2040, 6, 1),
                     std::string("L'Esercizio (dal 01/06/2040 al 31/12/2041) ha giorni in comune con l'Esercizio "
                                 "\"Esercizio 2041\" (dal 01/01/2041 al 31/12/2041): gli Esercizi dello stesso "
                                 "Condominio non possono sovrapporsi.")}}) {
        ASSERT_TRUE(LocateId(&esercizi, "idEsercizio", id));
        esercizi.Edit();
        SetFieldAsDateTime(&esercizi, "Inizio", inizio);
        SetFieldAsDateTime(&esercizi, "Fine", fine);
        std::string errore;
        try {
            esercizi.Post();
        } catch (const std::exception& e) {
            errore = e.what();
        }
        // A refused Post() leaves the edit pending, so it is dropped before the row is reloaded
        // and compared.
        esercizi.Cancel();
        EXPECT_EQ(errore, messaggio);
        esercizi.Refresh();
        ASSERT_TRUE(LocateId(&esercizi, "idEsercizio", id));
        EXPECT_EQ(TestoGiorno(&esercizi, "Inizio") + " " + TestoGiorno(&esercizi, "Fine"), "01/01/2040 31/12/2040");
    }
    // Named without the blanks typed around its name.
    esercizi.Edit();
    SetFieldAsString(&esercizi, "Descrizione", "  Nuovo  ");
    // The end reaches 31/01/2041, inside the following year, only to provoke a message that
    // contains the year's name. The blanks around "Nuovo" must not show between the quotes.
    SetFieldAsDateTime(&esercizi, "Fine", Giorno(2041, 1, 31));
    std::string errore;
    try {
        esercizi.Post();
    } catch (const std::exception& e) {
        errore = e.what();
    }
    esercizi.Cancel();
    EXPECT_EQ(errore, "L'Esercizio \"Nuovo\" (dal 01/01/2040 al 31/01/2041) ha giorni in comune con l'Esercizio "
                      "\"Esercizio 2041\" (dal 01/01/2041 al 31/12/2041): gli Esercizi dello stesso Condominio non "
                      "possono sovrapporsi.");
    // A year stored with days out of the centuries keeps them when another of its fields changes.
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(1,'Antico','1850-01-01',"
                       "'1850-12-31')");
    esercizi.Refresh();
    esercizi.Last();
    // The new row has the highest id, so Last() has reached it; the id is kept to find it again
    // after the reload.
    const int antico = GetFieldAsInt(&esercizi, "idEsercizio");
    esercizi.Edit();
    SetFieldAsCurrency(&esercizi, "ArrRate", db::Currency::FromScaled(50));
    esercizi.Post();
    esercizi.Refresh();
    ASSERT_TRUE(LocateId(&esercizi, "idEsercizio", antico));
    // The limits on the centuries apply when a date is changed, so 1850 passes here. The other
    // rules still run on such a row: the interest end was empty and is filled with the last day of
    // 1850.
    EXPECT_EQ(riga(), "01/01/1850 31/12/1850 31/12/1850 50 - -");
}

// A new year on the program's last day of a year, and the accounts of a year: every default they start from.
TEST_P(EsercizioTest, ANewYearAndItsAccountsStartFromTheirDefaults)
{
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine,Ordine) "
                       "values(1,'Vecchio','2024-01-01','2024-12-31',3)");
    Connection.Execute("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine,Ordine) "
                       "values(2,'Altro','2024-01-01','2024-12-31',8)");
    // The clock is fixed on 31 December 2026 at 23, so the expected dates don't depend on the day
    // of the run. The new year must cover 2026, not the year about to begin.
    const support::OrologioFisso orologio(2026, 12, 31, 23);
    db::TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    // The condominium is set before the defaults, because the order number depends on it:
    // condominium 1 has reached 3, so the new year gets 4, and the 8 of condominium 2 must not
    // count.
    esercizi.OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "idCondominio", 1);
        InizializzaEsercizio(ds);
    };
    esercizi.Open();
    esercizi.Append();
    std::string riga = TestoGiorno(&esercizi, "Inizio") + " " + TestoGiorno(&esercizi, "Fine") + " " +
                       TestoGiorno(&esercizi, "FineInteressi") + " " + Utf8(GetFieldAsString(&esercizi, "Descrizione"));
    for (const char* campo : {"Interessi", "FrancGiorni", "FrancImp", "MinimoRate", "ArrRate", "ArrMassimo"})
        riga += " " + std::to_string(GetFieldAsCurrency(&esercizi, campo).Val);
    for (const char* campo : {"SaldiPositivi", "SaldiNegativi"})
        riga += " " + Utf8(GetFieldAsString(&esercizi, campo));
    for (const char* campo : {"NoRateNegative", "bErroreSP"})
        riga += GetFieldAsBool(&esercizi, campo) ? " si" : " no";
    for (const char* campo : {"RateSubentri", "TipoArrRate", "NumeroTabelle", "Ordine"})
        riga += " " + std::to_string(GetFieldAsInt(&esercizi, campo));
    // After the dates and the name come the amounts, scaled: ArrRate is 0.01 (100) and ArrMassimo
    // 0.50 (5000), the others zero. The last four numbers are RateSubentri 1, TipoArrRate 0,
    // NumeroTabelle 0 and Ordine 4.
    EXPECT_EQ(riga, "01/01/2026 31/12/2026 31/12/2026 Esercizio 2026 0 0 0 0 100 5000 T T si no 1 0 0 4");
    // Each default is a value, not an empty field read as zero.
    for (const char* campo : {"Interessi", "FrancGiorni", "FrancImp", "MinimoRate", "ArrRate", "ArrMassimo",
                              "NoRateNegative", "bErroreSP", "RateSubentri", "TipoArrRate", "NumeroTabelle", "Ordine"})
        EXPECT_FALSE(IsFieldNull(&esercizi, campo)) << campo;
    // The row was only appended, not posted; cancelling it leaves the table as it was.
    esercizi.Cancel();

    const int prima = Gestione.idEsercizio;
    // The defaults of an account depend on the current year, held in the global Gestione. Year 7
    // has no accounts at this point; the previous value is restored at the end so that other tests
    // aren't affected.
    Gestione.idEsercizio = 7;
    db::TADOTable gestioni;
    gestioni.SetConnection(&Connection);
    gestioni.SetTableName("Gestioni");
    gestioni.OnNewRecord = [](db::TDataSet* ds) { InizializzaGestione(ds); };
    gestioni.Open();
    // The year's first account is its ordinary one; another is extraordinary.
    for (const char* attesa : {"1 0 Gestione Ordinaria", "1 1 Gestione Straordinaria"}) {
        gestioni.Append();
        std::string nuova = std::to_string(GetFieldAsInt(&gestioni, "Stato")) + " " +
                            std::to_string(GetFieldAsInt(&gestioni, "Straordinaria")) + " " +
                            Utf8(GetFieldAsString(&gestioni, "Descrizione"));
        // A null flag could pass for a plain no, so each flag is checked for its value and also
        // for not being null.
        for (const char* campo : {"RiportaSaldi", "bCreaGestione", "Fatturare", "bSeparaAccontiRate"})
            EXPECT_TRUE(GetFieldAsBool(&gestioni, campo) && !IsFieldNull(&gestioni, campo)) << campo;
        for (const char* campo : {"CalcolaInteressi", "Fatturato", "bNoRendiconto", "bErroreRiparto", "bRateConsuntivo",
                                  "bRiportaPersonaliPre"})
            EXPECT_FALSE(GetFieldAsBool(&gestioni, campo) || IsFieldNull(&gestioni, campo)) << campo;
        EXPECT_EQ(nuova, attesa);
        gestioni.Cancel();
        // The appended account has been cancelled, so a stored one is added here. On the second
        // pass the year already has an account, and the new one must come out as extraordinary.
        Connection.Execute("insert into Gestioni(Descrizione,idEsercizio) values('Ordinaria',7)");
        gestioni.Refresh();
    }
    Gestione.idEsercizio = prima;
}

// A new condominium's year gets its first account once: a year that has one keeps it alone.
TEST_P(EsercizioTest, ANewCondominiumsYearGetsItsFirstAccountOnce)
{
    // "Con" has an account of its own and "Senza" has none. The account takes the year's id
    // through a select, since the database assigns it.
    for (const char* sql : {"insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                            "values(1,'Con','2024-01-01','2024-12-31')",
                            "insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) "
                            "values(1,'Senza','2025-01-01','2025-12-31')",
                            "insert into Gestioni(Descrizione,idEsercizio) select 'Propria',idEsercizio from Esercizi "
                            "where Descrizione='Con'"})
        Connection.Execute(sql);
    db::TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    esercizi.Open();
    db::TADOTable gestioni;
    gestioni.SetConnection(&Connection);
    gestioni.SetTableName("Gestioni");
    // The new account is tied to the year on which the other dataset stands, so that dataset has
    // to be on the right row before an account is appended.
    gestioni.OnNewRecord = [&esercizi](db::TDataSet* ds) {
        SetFieldAsInt(ds, "idEsercizio", GetFieldAsInt(&esercizi, "idEsercizio"));
        InizializzaGestione(ds);
    };
    const int prima = Gestione.idEsercizio;
    for (const auto& [anno, attese] : {std::pair{"Con", "Propria"}, std::pair{"Senza", "Gestione Ordinaria"}}) {
        // Moves to the year under test; both the handler above and the global set next take the id
        // from this row.
        ASSERT_TRUE(esercizi.Locate("Descrizione", {db::Value(std::string(anno))})) << anno;
        Gestione.idEsercizio = GetFieldAsInt(&esercizi, "idEsercizio");
        // The second argument is null here, and the account must be created all the same.
        CompletaNuovoCondominio(&esercizi, nullptr, &gestioni);
        // A separate query reads the stored rows. The names are joined with "|", so an extra
        // account for "Con" would show as a second name after "Propria".
        db::TADOQuery righe;
        righe.SetConnection(&Connection);
        righe.SetSQL("select Descrizione from Gestioni where idEsercizio=" + std::to_string(Gestione.idEsercizio));
        righe.Open();
        std::string trovate;
        for (; !righe.Eof(); righe.Next())
            trovate += (trovate.empty() ? "" : "|") + Utf8(GetFieldAsString(&righe, "Descrizione"));
        EXPECT_EQ(trovate, attese) << anno;
    }
    Gestione.idEsercizio = prima;
}

TEST_P(EsercizioTest, TheAccountsStateTextsAndTheEntryNumber)
{
    // The first row gets id 1, which the second one names in idToGes. Its state 5 has a text,
    // while the 9 of the second row has none and must give an empty one.
    Connection.Execute("insert into Gestioni(idToGes,Stato,Descrizione,Numero,Derivato,Tipo,Importo,Ritenuta,Pagato,"
                       "PagatoRit,idMovimento) values(null,5,'A',12,3,1,100,20,50,10,1)");
    Connection.Execute("insert into Gestioni(idToGes,Stato,Descrizione,idMovimento) values(1,9,'B',2)");
    db::TADOTable gestioni;
    gestioni.SetConnection(&Connection);
    gestioni.SetTableName("Gestioni");
    // The calculated fields must exist before the table is opened, and the list covers both rules,
    // since both write into this one dataset.
    for (const char* campo : {"calStato", "calRicalcolo", "calToGes", "calTipoPreventivo", "calTipoConsuntivo",
                              "calNumero", "calCapitolo", "calPersona", "calUnita", "calFornitore", "calTabella",
                              "calDaPagareNetto", "calDaPagare", "calDifferenza"})
        gestioni.AddCalcField(campo, db::TFieldType::ftString);
    gestioni.OnCalcFields = [](db::TDataSet* ds) {
        CalcolaCampiGestione(ds);
        CalcolaCampiMovimento(ds);
    };
    // The order by id puts account A first, so Next() is sure to move on to B.
    gestioni.SetIndexFieldNames("idGestione");
    gestioni.Open();
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calStato")), "Consuntivo completato e bloccato");
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calRicalcolo")), "");
    // The number is followed by the derived one, 12/3. The net amount is 100 - 20 = 80; less the
    // 50 paid it leaves 30 to pay. The difference starts from the gross amount and takes off both
    // payments: 100 - 50 - 10 = 40.
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calNumero")), "12/3");
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calDaPagareNetto")), "80");
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calDaPagare")), "30");
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calDifferenza")), "40");
    gestioni.Next();
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calStato")), "");
    // The name is looked up from the id in idToGes, so it is A, the account of the other row.
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calToGes")), "A");
    EXPECT_EQ(Utf8(GetFieldAsString(&gestioni, "calTipoConsuntivo")), "1");
}

TEST_P(EsercizioTest, EachDataSetOfEntriesShowsItsOwnAmountsWhateverItsFields)
{
    Connection.Execute("insert into Gestioni(Numero,Derivato,Tipo,Importo,Ritenuta,Pagato,PagatoRit,PagatoEse,"
                       "AccontiEse,idMovimento) values(12,0,1,100,20,50,10,5,5,1)");
    // Other fields in another order, the amounts of the year missing: what comes before them is shown.
    Ddl("create table Altre (idAltra %ID%, Pagato numeric(19,4), Tipo integer, Importo numeric(19,4), "
        "idMovimento integer, Numero integer, Ritenuta numeric(19,4), Derivato integer, PagatoRit numeric(19,4))");
    Connection.Execute("insert into Altre(Pagato,Tipo,Importo,idMovimento,Numero,Ritenuta,Derivato,PagatoRit) "
                       "values(1,1,300,2,7,0,2,0)");
    db::TADOTable gestioni;
    db::TADOTable altre;
    // The same rule serves two datasets whose fields differ in position and number. Having both
    // open together shows that what it learns about the fields of one isn't applied to the other.
    for (auto [tabella, nome] : {std::pair{&gestioni, "Gestioni"}, std::pair{&altre, "Altre"}}) {
        tabella->SetConnection(&Connection);
        tabella->SetTableName(nome);
        for (const char* campo : {"calNumero", "calDaPagareNetto", "calDaPagare", "calDaPagareEse", "calDifferenza"})
            tabella->AddCalcField(campo, db::TFieldType::ftString);
        tabella->OnCalcFields = [](db::TDataSet* ds) { CalcolaCampiMovimento(ds); };
    }
    gestioni.Open();
    altre.Open();
    // A "|" closes every value, so an empty one keeps its place in the text.
    const auto campi = [](db::TDataSet* ds) {
        std::string testo;
        for (const char* campo : {"calNumero", "calDaPagareNetto", "calDaPagare", "calDaPagareEse", "calDifferenza"})
            testo += Utf8(GetFieldAsString(ds, campo)) + "|";
        return testo;
    };
    // For the year, the 5 paid and the 5 of advances are taken from the net 80, leaving 70. A
    // derived number of 0 isn't shown, so the first row reads 12 and not 12/0.
    EXPECT_EQ(campi(&gestioni), "12|80|30|70|40|");
    // Here 300 - 1 = 299 is still to pay. PagatoEse and AccontiEse don't exist in this table, so
    // the amount of the year stays empty, and the difference after it too.
    EXPECT_EQ(campi(&altre), "7/2|300|299|||");
    // Opened again, the dataset must show the same values, so nothing tied to its first opening
    // may be needed.
    gestioni.Close();
    gestioni.Open();
    EXPECT_EQ(campi(&gestioni), "12|80|30|70|40|");
}

// Has just the two tables that the recount and the search by fiscal code need, condominiums and
// their units, with the same engine set-up and the same order of teardown as the fixture above.
class CondominiTest : public db::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Condomini (idCondominio %ID%, Nome %TEXT%, CF %TEXT%, bProva %BOOL%, NumeroUnita integer, "
            "Dimensione integer)");
        Ddl("create table Unita (idUnita %ID%, idCondominio integer, DataCessazione %DATE%)");
        Engine = NewEngineADO(Connection.ConnectionString);
        Engine->SetConnection(&Connection);
        sqlEngine = Engine.get();
    }
    void TearDown() override
    {
        sqlEngine = nullptr;
        Engine.reset();
        DbTest::TearDown();
    }
    // Adds a condominium with that many units still in being and that many ceased.
    void Condominio(const char* nome, const char* cf, int unita, int cessate, const char* prova)
    {
        // The code and the flag go into the SQL as they are, so the caller passes either null or a
        // ready literal, quotes included. The 99 is a count that no test creates, so finding it
        // later means the row wasn't recounted.
        Connection.Execute(std::string("insert into Condomini(Nome,CF,bProva,NumeroUnita) values('") + nome + "'," +
                           cf + "," + prova + ",99)");
        // The row just inserted has the highest id, which links the units to it.
        const std::int64_t id = Count("select max(idCondominio) from Condomini");
        // The first units have no end date and are still in being; the remaining ones ended on a
        // day in 2024 and must not be counted.
        for (int i = 0; i < unita + cessate; ++i)
            Connection.Execute("insert into Unita(idCondominio,DataCessazione) values(" + std::to_string(id) + "," +
                               (i < unita ? "null" : "'2024-05-31'") + ")");
    }
    std::unique_ptr<clsEngineADO> Engine;
};

TEST_P(CondominiTest, TheRecountMakesLargeOnlyAboveTheLimitAfterTheUsersYes)
{
    Condominio("Trenta", "'80012345678'", 30, 4, "null");
    Condominio("Trentuno", "null", 31, 0, "1");
    Condominio("Vuoto", "null", 0, 2, "null");
    QString domanda;
    // The answer is prepared before the call that opens the question. It keeps the text shown and
    // replies no, after which all three rows must be untouched.
    support::Answer(
        [&domanda](vcl::TModalCall& call) {
            domanda = call.Text;
            return vcl::IDNO;
        },
        "no");
    RicalcolaDimensioneCondomini(30);
    EXPECT_EQ(domanda, QString::fromUtf8("Ricalcolo la dimensione di tutti i Condom\u00ecni?"));
    EXPECT_EQ(Count("select count(*) from Condomini where NumeroUnita=99 and Dimensione is null"), 3);

    support::AnswerWith(vcl::IDYES, "s\u00ec");
    RicalcolaDimensioneCondomini(30);
    // Puts both results in one number, the units times ten plus the size. With a limit of 30,
    // exactly 30 units give 300 (size 0) and 31 give 311 (size 1). The 4 ceased units of the first
    // condominium and the 2 of the last don't count.
    const std::string riga = "select NumeroUnita*10+Dimensione from Condomini where Nome=";
    EXPECT_EQ(Count(riga + "'Trenta'"), 300);
    EXPECT_EQ(Count(riga + "'Trentuno'"), 311);
    EXPECT_EQ(Count(riga + "'Vuoto'"), 0);
    // The recount also settles the empty flags: none stays null, and only the one already set is
    // true.
    EXPECT_EQ(Count("select count(*) from Condomini where bProva is null"), 0);
    EXPECT_EQ(Count("select count(*) from Condomini where bProva=" + Engine->SqlTrue()), 1);
}

TEST_P(CondominiTest, ARecountThatFailsLeavesEverySizeAsItWas)
{
    Condominio("Trenta", "null", 30, 0, "null");
    Condominio("Trentuno", "null", 31, 0, "null");
    // A size of 5 isn't one that the recount gives, so it shows whether a row has been written.
    Connection.Execute("update Condomini set Dimensione=5");
    // The third update, the first to write a size of 0, fails.
    if (IsPostgres()) {
        Connection.Execute("create function guasto() returns trigger as $$ begin raise exception 'guasto'; end $$ "
                           "language plpgsql");
        Connection.Execute("create trigger guasto before update on Condomini for each row when (new.Dimensione=0) "
                           "execute function guasto()");
    } else {
        Connection.Execute("create trigger guasto before update on Condomini when new.Dimensione=0 "
                           "begin select raise(abort,'guasto'); end");
    }
    // Two dialogs are expected, the question answered yes and then the error answered OK, and
    // their texts are kept in that order.
    std::vector<std::string> messaggi;
    for (const int risposta : {vcl::IDYES, vcl::IDOK})
        support::Answer(
            [&messaggi, risposta](vcl::TModalCall& call) {
                messaggi.push_back(call.Text.toStdString());
                return risposta;
            },
            "answer");
    RicalcolaDimensioneCondomini(30);
    ASSERT_EQ(messaggi.size(), 2u);
    // The second text must carry the database's own message, here the word raised by the trigger.
    EXPECT_NE(messaggi[1].find("guasto"), std::string::npos) << messaggi[1];
    // The updates before the failing one had gone through, so finding 99, 5 and null in both rows
    // proves that the whole recount is undone together.
    EXPECT_EQ(Count("select count(*) from Condomini where NumeroUnita=99 and Dimensione=5 and bProva is null"), 2);
}

TEST_P(CondominiTest, TheFiscalCodeFindsTheCondominium)
{
    Condominio("Primo", "'80012345678'", 0, 0, "null");
    Condominio("Secondo", "'97654321098'", 0, 0, "null");
    Condominio("Terzo", "'80012345678'", 0, 0, "null");
    // The doubled apostrophe is SQL quoting in the insert; the stored code has a single one. The
    // search below passes it with one, so the lookup has to cope with quotes in the value.
    Condominio("Apice", "'O''Brien'", 0, 0, "null");
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("97654321098")), 2);
    // Two condominiums share this code, and the one with the lower id is returned.
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("80012345678")), 1);
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("O'Brien")), 4);
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("12345678901")), 0);
    // An empty code finds nothing, and 0 is the answer for no match.
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("")), 0);
    // Without a table the query fails and counts as none.
    Connection.Execute("drop table Condomini");
    EXPECT_EQ(CondominioDaCodiceFiscale(clsString("80012345678")), 0);
}

// Both fixtures run on each backend, so a rule must give the same result on the two databases.
INSTANTIATE_TEST_SUITE_P(Databases, CondominiTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

INSTANTIATE_TEST_SUITE_P(Databases, EsercizioTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace

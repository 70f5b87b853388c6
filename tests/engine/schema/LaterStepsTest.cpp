/*
 * Runs the whole chain of upgrade steps and compares the archive it leaves with the tables,
 * columns and indexes described in FinalSchema.h, then checks the rows the steps insert, move or
 * repair. A test either advances its own archive with RunTo, stopping at a number to put rows in,
 * or takes a copy of a finished one from OpenFinalArchive. To repeat the last steps on a finished
 * archive, a test sets Versioni.Numero back and calls RunTo(0). The engine, the upgrade host and
 * the services are global, so SetUp and TearDown install and restore them around each test.
 */
#include "EngineFixture.h"
#include "FinalSchema.h"

#include "engine/VornBase/clsString.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/platform/db/DateTime.h"
#include "engine/schema/Archive.h"
#include "engine/schema/LaterSteps.h"
#include "engine/schema/SchemaOps.h"
#include "engine/schema/UpgradeHost.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace schema::test {

namespace {

// The lambda takes unsigned char because tolower is undefined for the negative values that a plain
// char can hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The kind of a column as the program reads it: identity, integer, text of n, decimal places, real, boolean,
// date, time, long text, blob. A text of unknown width reads "text".
std::string KindOfWord(const std::string& type)
{
    // Case and spaces are dropped first, so "Integer Identity (1, 1)" and "integer identity(1,1)"
    // compare as the same word.
    std::string w;
    for (char c : Lower(type))
        if (c != ' ')
            w += c;
    if (w == "autoinc" || w == "integeridentity(1,1)")
        return "identity";
    if (w == "integer")
        return "integer";
    // Only the width is kept: "varchar(254)" becomes "text 254", and char and varchar count as one
    // kind.
    if (w.rfind("char(", 0) == 0 || w.rfind("varchar(", 0) == 0)
        return "text " + w.substr(w.find('(') + 1, w.find(')') - w.find('(') - 1);
    // Only the places after the comma are kept: "decimal(12,4)" becomes "decimal 4". The total of
    // digits is left out of the comparison; the tests that write millions cover it.
    if (w.rfind("decimal(", 0) == 0 || w.rfind("numeric(", 0) == 0)
        return "decimal " + w.substr(w.find(',') + 1, w.find(')') - w.find(',') - 1);
    // A decimal without digits keeps no places, and SameKind then accepts any number of them.
    if (w == "decimal")
        return "decimal";
    if (w == "float" || w == "numeric" || w == "real")
        return "real";
    if (w == "bit" || w == "boolean")
        return "boolean";
    if (w == "date" || w == "datetime")
        return "date";
    if (w == "time")
        return "time";
    // In the steps' words a type that begins with blob is long text; binary content is written
    // varbinary(max). This is why the same word gives another kind here than in KindInDatabase.
    if (w == "text" || w.rfind("blob", 0) == 0)
        return "long text";
    if (w == "varbinary(max)")
        return "blob";
    // The word itself goes into the result, so a failed comparison names the type that has no kind
    // yet.
    return "unknown " + w;
}

// Gives the same kinds as KindOfWord, but from the type names the two databases report. Ampiezza
// is the width of a text and, for a decimal, its number of places.
std::string KindInDatabase(const ColonnaDb& column)
{
    const std::string& t = column.Tipo;
    // Tested before the type, because an identity column is also reported with an integer type and
    // would otherwise read "integer".
    if (column.Identita)
        return "identity";
    if (t == "integer" || t == "int4")
        return "integer";
    if (t == "varchar" || t == "char")
        return "text " + std::to_string(column.Ampiezza);
    // citext carries no width, so the result is "text" alone, which SameKind matches with a text
    // of any width.
    if (t == "citext")
        return "text";
    if (t == "decimal" || t == "numeric")
        return "decimal " + std::to_string(column.Ampiezza);
    if (t == "float" || t == "float8")
        return "real";
    // A boolean is a bit on one side and an int2 on the other, so a small integer always reads as
    // a boolean here.
    if (t == "bit" || t == "int2")
        return "boolean";
    if (t == "date" || t == "datetime" || t == "timestamp")
        return "date";
    if (t == "time")
        return "time";
    if (t == "text")
        return "long text";
    if (t == "blob" || t == "bytea")
        return "blob";
    return "unknown " + t;
}

// The arguments cannot be swapped: the allowances below hold for a given expected kind against a
// given actual one. Anything they don't name has to be equal, so "text 50" does not match "text
// 40".
bool SameKind(const std::string& expected, const std::string& actual, bool numberedByTrigger)
{
    if (expected == actual)
        return true;
    // SQLite makes an integer primary key the row's identity; an identity column added later is an integer that a
    // trigger numbers.
    if (expected == "integer" && actual == "identity")
        return true;
    // The integer is accepted only when the numbering trigger was found; without it new rows would
    // get no id.
    if (expected == "identity" && actual == "integer")
        return numberedByTrigger;
    // PostgreSQL keeps every text case-insensitive without a width; a base decimal states no places.
    if (actual == "text")
        return expected.rfind("text", 0) == 0 || expected == "long text";
    // "decimal" against "decimal 2" passes, while "decimal 4" against "decimal 2" does not,
    // because only an expected type without places is open.
    return expected == "decimal" && actual.rfind("decimal", 0) == 0;
}

// Joins the names with commas and no spaces, the form the expected index columns have to be
// written in. The order is kept, since it is part of what an index is.
std::string Columns(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + Lower(n);
    return out;
}

// Keeps the failure reports of the steps.
class ReportingHost : public clsUpgradeHost {
public:
    // Texts are added one after the other, each with a line end, so an expected message has to end
    // in "\n" too.
    void ShowError(const vornbase::clsString& text) override
    {
        Failures += std::string(text.Text(), static_cast<std::size_t>(text.Length())) + "\n";
    }
    Answer Ask(const vornbase::clsString& text) override
    {
        const std::string domanda(text.Text(), static_cast<std::size_t>(text.Length()));
        // While Si is empty every question is answered No. The test for empty is needed because
        // find("") succeeds in any text.
        return !Si.empty() && domanda.find(Si) != std::string::npos ? Answer::Yes : Answer::No;
    }

    std::string Failures;
    // The questions that contain it are answered Yes.
    std::string Si;
};

class LaterStepsTest : public data::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped test has no archive to work on, so nothing is saved or installed, and TearDown
        // makes the same check before it restores.
        if (IsSkipped())
            return;
        // Saved before anything can fail or a test can replace a service, so that TearDown always
        // has the original set to put back.
        saved_ = Servizi();
        SetUpgradeHost(&Host);
        ASSERT_TRUE(CreaTabelleBase());
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            // Host is a member of the test and is destroyed with it, so the global pointer to it
            // must not remain.
            SetUpgradeHost(nullptr);
            Servizi() = saved_;
        }
        EngineTest::TearDown();
    }

    // Runs the steps from the stored number through the one that stores the given number (0: to the last). The
    // units' chains meet: each unit's last step stores the number the next unit is entered with.
    bool RunTo(std::int64_t last)
    {
        // An archive already at the number must not go through RunUnit: the chain cut at that step
        // has no step left to enter from it.
        if (LeggiNumeroArchivio() == last)
            return true;
        // The units are joined into one chain, so a single run crosses from one to the next. Only
        // the first unit's entries are needed: 41004, for example, is stored by the first unit's
        // last step and leads to the step after it.
        Unit all;
        all.FirstEntries = Unita01().FirstEntries;
        for (const Unit* unit : {&Unita01(), &Unita02(), &Unita03(), &PassiPropri()})
            all.Steps.insert(all.Steps.end(), unit->Steps.begin(), unit->Steps.end());
        // Cuts the chain after the step that stores the number. If no step stores it, nothing is
        // cut and the run goes to the end, as with 0.
        for (std::size_t i = 0; last != 0 && i < all.Steps.size(); ++i)
            if (StoredNumber(all.Steps[i]) == last) {
                all.Steps.resize(i + 1);
                break;
            }
        return RunUnit(all, LeggiNumeroArchivio());
    }

    // Moves the test to a copy of the archive that every step has run on, from the base tables: the steps run
    // once per run for the tests that read or change only their end.
    void OpenFinalArchive()
    {
        // The global pointer is cleared before the engine it points to is destroyed.
        sqlEngine = nullptr;
        Engine.reset();
        // The callback builds the model with an engine of its own, bound to the model's
        // connection. That engine has to be the global one while the steps run, and the pointer is
        // cleared again before the local engine goes out of scope.
        const bool opened = OpenCopy("passi", [this](db::TADOConnection& model) {
            const std::unique_ptr<clsEngineADO> engine = NewEngineADO(model.ConnectionString);
            engine->SetConnection(&model);
            sqlEngine = engine.get();
            const bool made = CreaTabelleBase() && RunTo(0);
            sqlEngine = nullptr;
            return made;
        });
        // A failed ASSERT leaves only this helper, so the tests call it inside
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on without an engine.
        ASSERT_TRUE(opened) << Host.Failures;
        // Connection now leads to the copy, so the test gets a new engine made from its connection
        // string.
        Engine = NewEngineADO(Connection.ConnectionString);
        Engine->SetConnection(&Connection);
        sqlEngine = Engine.get();
    }

    // Writes 1.234.567 with as many of the places .9876 as fit in each decimal column of every table, alone in
    // its table, and reads it back.
    void WriteMillionsInEveryDecimalColumn()
    {
        // Counts the columns tried, so that the test cannot pass because no column was recognised
        // as a decimal.
        int checked = 0;
        for (const TabellaAttesa& table : SchemaFinale()) {
            const std::vector<ColonnaDb> columns = ColonneTabella(table.Nome);
            // Keys made of plain ids take 1.
            std::string ids;
            std::string ones;
            // Identity columns have a kind of their own and are left out, so the database numbers
            // them. With two plain ids the insert becomes T(Importo,idA,idB)
            // values(1234567.98,1,1).
            for (const ColonnaDb& column : columns)
                if (KindInDatabase(column) == "integer") {
                    ids += "," + column.Nome;
                    ones += ",1";
                }
            for (const ColonnaDb& column : columns) {
                const std::string kind = KindInDatabase(column);
                if (kind.rfind("decimal ", 0) != 0)
                    continue;
                // The places follow the eight characters of "decimal ".
                const int places = std::stoi(kind.substr(8));
                // Two places give 1234567.98 and three give 1234567.987. From four on the value is
                // 1234567.9876, since substr stops at the end of the text.
                const std::string value =
                    places == 0 ? "1234567" : "1234567." + std::string("9876").substr(0, places);
                SCOPED_TRACE(table.Nome + std::string(".") + column.Nome);
                // The table is emptied each time: the select below has no where clause, and a
                // second row with the same ids could break a unique index.
                Connection.Execute("delete from " + std::string(table.Nome));
                // A column with too few digits makes PostgreSQL refuse the value, which is caught
                // here with the table and column in the trace.
                ASSERT_NO_THROW(Connection.Execute("insert into " + std::string(table.Nome) + "(" + column.Nome +
                                                   ids + ") values(" + value + ones + ")"));
                // Compared as numbers, because a database may pad the text: 1234567.980 and
                // 1234567.98 are the same amount.
                EXPECT_EQ(std::stod(Scalar("select " + column.Nome + " from " + table.Nome)), std::stod(value));
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }

    ReportingHost Host;

private:
    ServiziAggiornamento saved_;
};

TEST_P(LaterStepsTest, TheEmptyArchiveReachesTheProgramsNumberWithEveryTableAsExpected)
{
    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(Scalar("select Numero from Versioni"), "2025127401");
    const vornbase::clsString version = VersioneProgramma();
    // The program's version is a value of its own, 2025127301, and differs from the archive number
    // 2025127401 that the last step stores.
    EXPECT_EQ(std::string(version.Text(), static_cast<std::size_t>(version.Length())), "2025127301");

    for (const TabellaAttesa& table : SchemaFinale()) {
        SCOPED_TRACE(table.Nome);
        ASSERT_TRUE(EsisteTabella(table.Nome));
        // If a column is listed twice the later type replaces the earlier one, while order keeps
        // its name once and in the place where it first appeared.
        std::map<std::string, std::string> expected;
        std::vector<std::string> order;
        for (const ColonnaAttesa& column : table.Colonne) {
            if (!expected.count(Lower(column.Nome)))
                order.push_back(Lower(column.Nome));
            expected[Lower(column.Nome)] = KindOfWord(column.Tipo);
        }
        std::map<std::string, std::string> actual;
        for (const ColonnaDb& column : ColonneTabella(table.Nome))
            actual[Lower(column.Nome)] = KindInDatabase(column);
        for (const std::string& name : order) {
            ASSERT_TRUE(actual.count(name)) << name;
            // The numbering trigger is looked up as table, two underscores and column, in lower
            // case.
            const std::string trigger = Lower(table.Nome) + "__" + name;
            // The check for PostgreSQL comes first, so that sqlite_master, which exists only in
            // SQLite, is not queried there.
            const bool numbered = !IsPostgres() && Scalar("select count(*) from sqlite_master where type='trigger' "
                                                          "and lower(name)='" + trigger + "'") == "1";
            EXPECT_TRUE(SameKind(expected[name], actual[name], numbered)) << name << ": " << expected[name] << " / "
                                                                 << actual[name];
        }
        // Every expected column was found above, so equal sizes prove that there are no others. A
        // base table may have columns that the description leaves out, so it is not counted.
        if (!table.Base) {
            EXPECT_EQ(actual.size(), expected.size());
        }
        for (const ColonnaTolta& column : table.Tolte) {
            // A column taken away by one step may be added again by a later one. It has to be
            // missing only if the final list does not have it.
            if (!expected.count(Lower(column.Nome))) {
                EXPECT_FALSE(actual.count(Lower(column.Nome))) << column.Nome;
            }
        }
        std::map<std::string, IndiceDb> indexes;
        for (const IndiceDb& index : IndiciTabella(table.Nome))
            indexes[Lower(index.Nome)] = index;
        for (const IndiceAtteso& index : table.Indici) {
            // Has to stop the test, because operator[] below would add an empty index under a name
            // that is missing.
            ASSERT_TRUE(indexes.count(Lower(index.Nome))) << index.Nome;
            const IndiceDb& found = indexes[Lower(index.Nome)];
            // The order of the columns counts: an index on a,b is not accepted where b,a is
            // expected.
            EXPECT_EQ(Columns(found.Colonne), Lower(index.Colonne)) << index.Nome;
            EXPECT_EQ(found.Unico, index.Unico) << index.Nome;
        }
    }
    for (const char* gone : {"Saldi", "Fondi", "VociCapitolo", "Interventi", "CondominiDos", "Postalizzazioni",
                             "ContenutiPosta", "DestinatariPosta", "Periodi2", "MovCUBack957", "MovImp", "ScaMovImp",
                             "z_CodiciParametri", "Anadoc", "Clienti", "Destinatari", "Righe", "RigheFattura",
                             "CelleCollegate", "VociLink", "z_Tipi", "Stampe", "Periodi3"})
        EXPECT_FALSE(EsisteTabella(gone)) << gone;
    for (const auto& [table, index] : {std::pair{"Totali", "idxVesko022"}, std::pair{"Totali", "idxVesko028"},
                                       std::pair{"VociCE", "idxVesko014"}})
        EXPECT_FALSE(EsisteIndice(table, index)) << index;
}

// Scalar returns text, so numbers are expected as text too.
struct SeedCase {
    const char* Query;
    const char* Expected;
};

TEST_P(LaterStepsTest, TheStepsInsertTheirFixedRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    const SeedCase cases[] = {
        {"select count(*) from Titoli where idTitolo in(0,1,2)", "3"},
        {"select count(*) from Tipi where idTipo in(0,1)", "2"},
        {"select count(*) from z_TipiPosta", "14"},
        {"select NomeTipo from z_TipiPosta where OrdineTipo=40", "Raccomandata 1 a/r: Consegnata entro le 48 ore "
                                                                "lavorative"},
        {"select count(*) from z_TipiCapitolo where bStampaSezioneNeiBilanci=1", "11"},
        {"select OrdineTipo from z_TipiCapitolo where CodiceTipo='C'", "31"},
        {"select NomeTipo from z_TipiCapitolo where CodiceTipo='F'", "Accantonamento al Fondo"},
        {"select count(*) from z_TipiVoce", "18"},
        {"select count(*) from z_TipiVoce where Riporta=0", "2"},
        {"select count(*) from z_TipiTabelle where ttDetraibile=1", "3"},
        {"select TipoResidente from z_TipiResidente where idTipoResidente=0", "non resid."},
        {"select count(*) from z_GruppiTipologie", "4"},
    };
    for (const SeedCase& c : cases)
        EXPECT_EQ(Scalar(c.Query), c.Expected) << c.Query;
}

TEST_P(LaterStepsTest, TheTwoUniqueIndexesRefuseDuplicates)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    EXPECT_EQ(DbExecute("insert into Operatori(Nome) values('Anna')"), 1);
    // DbExecute returns the rows changed, or -1 when the database refuses the statement; it does
    // not throw, so the test can go on and count the rows.
    EXPECT_EQ(DbExecute("insert into Operatori(Nome) values('Anna')"), -1);
    EXPECT_EQ(DbExecute("insert into PersoneAssemblea(idAssemblea,idPersona) values(1,2)"), 1);
    // Neither column is unique alone as far as this shows; it is the pair 1,2 that is refused the
    // second time.
    EXPECT_EQ(DbExecute("insert into PersoneAssemblea(idAssemblea,idPersona) values(1,2)"), -1);
    EXPECT_EQ(Scalar("select count(*) from Operatori"), "1");
}

// Rows put in after the step that stores the number, and what the last step leaves of them.
struct DataCase {
    // A case with no Rows reads what another case with the same number has put in. Its query is
    // run only after the last step, like all the others.
    std::int64_t After;
    std::vector<const char*> Rows;
    const char* Query;
    const char* Expected;
};

TEST_P(LaterStepsTest, StepsThatMoveDataLoseNoValue)
{
    // Fixes today at 15 March 2025 for the steps that compare dates. Works ending on the 14th or
    // 15th become 'C'; the one ending on the 16th and the one without an end become 'D'. TearDown
    // puts the real service back.
    Servizi().Oggi = [] { return db::EncodeDateTime({2025, 3, 15}); };
    // The empty middle line is part of the test: two rows are expected, and "riga tre" has to get
    // Ordine 2, not 3.
    const std::string lines = Engine->SqlString(data::test::Bytes("riga uno\n\nriga tre"));
    // The cases hold only a pointer to this text, so it has to live until the statements have run.
    const std::string detail = "insert into Esercizi(IdEsercizio,DettaglioVoci) values(4," + lines + ")";
    // The rows are chosen around the edges of each conversion. Instalments are numbered within
    // gestione and rata, so the second row of gestione 10 gets 2 and the first of 11 gets 1. Modo
    // depends on case: 'p' gives 2, 'P' gives 1, and 'Z' stays null. Halves round upwards, so 0.5
    // becomes 1 and -2.5 becomes -2. Two flows with one tax code share one supplier, and a blank
    // code gets none. TipoSpese has to be 1 for chapter 1 and 0 for chapter 2.
    const std::vector<DataCase> cases = {
        {2016100926, {"insert into Rate(IdRata) values(1)",
                      "insert into RateTotali(IdTotaleRata,IdGestione,IdRata) values(1,10,1)",
                      "insert into RateTotali(IdTotaleRata,IdGestione,IdRata) values(2,10,1)",
                      "insert into RateTotali(IdTotaleRata,IdGestione,IdRata) values(3,11,1)"},
         "select ProgressivoRata from RateTotali where IdTotaleRata=2", "2"},
        {2016100926, {}, "select ProgressivoRata from RateTotali where IdTotaleRata=3", "1"},
        {2016100926, {detail.c_str()}, "select count(*) from DettaglioVoci where idEsercizio=4", "2"},
        {2016100926, {}, "select Ordine from DettaglioVoci where Testo='riga tre'", "2"},
        {2016100926, {"insert into Fascicoli(IdFascicolo,Modo) values(1,'p')",
                      "insert into Fascicoli(IdFascicolo,Modo) values(2,'P')",
                      "insert into Fascicoli(IdFascicolo,Modo) values(3,'Z')"},
         "select idTipoPosta from Fascicoli where IdFascicolo=1", "2"},
        {2016100926, {}, "select idTipoPosta from Fascicoli where IdFascicolo=2", "1"},
        {2016100926, {}, "select idTipoPosta from Fascicoli where IdFascicolo=3", "<null>"},
        {2016100926, {"insert into Periodi3(idGestione,idTabella,idGruppo,Tipo,Dal,Valore) "
                      "values(7,1,1,0,'2024-01-01',1.5)"},
         "select count(*) from Periodi4 where idGestione=7 and Valore=1.5", "1"},
        {2016100926, {"insert into VociCE(IdVoceCE,bManuale) values(1,1)",
                      "insert into VociCE(IdVoceCE,bManuale) values(2,0)"},
         "select TipoVoceCE from VociCE where IdVoceCE=1", "M"},
        {2016100926, {}, "select TipoVoceCE from VociCE where IdVoceCE=2", "N"},
        {2016100926, {"insert into Gestioni(IdGestione,BloccaRate,Chiusa) values(1,1,0)",
                      "insert into Gestioni(IdGestione,BloccaRate,Chiusa) values(2,1,1)",
                      "insert into Gestioni(IdGestione,BloccaRate,Chiusa,idToGes) values(3,0,0,9)"},
         "select Stato from Gestioni where IdGestione=1", "2"},
        {2016100926, {}, "select Stato from Gestioni where IdGestione=2", "7"},
        {2016100926, {}, "select Stato from Gestioni where IdGestione=3", "5"},
        {2016100926, {"insert into Movimenti(IdMovimento,Tipo,Derivato,Imponibile,CU01,CU09) values(1,1,0,100,'a',20)"},
         "select count(*) from MovCU where idMovimento=1 and CU09=20 and CU01='A' and Imponibile=100", "1"},
        {2016100926, {}, "select count(*) from Movimenti where IdMovimento=1 and Ritenuta=20", "1"},
        {2016100932, {"insert into Ritenute(VersamentoCreditiRecuperati,CreditiImpostaUtilScomputo) values(12.34,5.6)"},
         "select count(*) from Ritenute where VersCreditiRecuperati=12.34 and CredImpostaUtilScomputo=5.6", "1"},
        {2016100932, {"insert into Flussi(idFlusso,CFIntermediario) values(1,'RSSMRA80A01H501U')",
                      "insert into Flussi(idFlusso,CFIntermediario) values(2,'RSSMRA80A01H501U')",
                      "insert into Flussi(idFlusso,CFIntermediario) values(3,' ')"},
         "select count(*) from Fornitori where Ditta='Intermediario Flusso Fiscale #1' and CF='RSSMRA80A01H501U'",
         "1"},
        {2016100932, {}, "select count(distinct idIntermediario) from Flussi where idFlusso in(1,2)", "1"},
        {2016100932, {}, "select count(*) from Flussi where idIntermediario is null", "1"},
        {2017100949, {"insert into Lavori(idLavoro,Fine) values(1,'2025-03-14')",
                      "insert into Lavori(idLavoro,Fine) values(2,'2025-03-15')",
                      "insert into Lavori(idLavoro,Fine) values(3,'2025-03-16')",
                      "insert into Lavori(idLavoro) values(4)"},
         "select count(*) from Lavori where StatoAttuale='C' and idLavoro<=2", "2"},
        {2017100949, {}, "select count(*) from Lavori where StatoAttuale='D' and idLavoro>=3", "2"},
        {2018110987, {"insert into Detrazioni(idDetrazione,idLavoro,Pagato,Riparto) values(1,1,0.5,-2.5)"},
         "select count(*) from Detrazioni where PagatoArr=1 and RipartoArr=-2 and QuotaArr=0", "1"},
        {2020201058, {"insert into Acquisizioni(idCondominio) values(3)"},
         "select count(*) from Acquisizioni where idCondominio=3", "1"},
        {2023101211, {"insert into Fascicoli(IdFascicolo,CodiceCoda) values(5,'coda-5')"},
         "select CodiceInvio from Fascicoli where IdFascicolo=5", "coda-5"},
        {2024122601, {"insert into Capitoli(IdCapitolo,idCapitoloSpese,bSospendiSpese) values(1,5,0)",
                      "insert into Capitoli(IdCapitolo,idCapitoloSpese,bSospendiSpese) values(2,5,1)"},
         "select count(*) from Capitoli where TipoSpese=2-IdCapitolo", "2"},
    };
    // The map sorts the numbers, which the test depends on: the archive can only move forward, so
    // the rows have to go in from the lowest number to the highest.
    std::map<std::int64_t, std::vector<const char*>> rows;
    // Rows of one number keep the order of the cases, so a row that others refer to can be listed
    // before them.
    for (const DataCase& c : cases)
        rows[c.After].insert(rows[c.After].end(), c.Rows.begin(), c.Rows.end());
    for (const auto& [after, statements] : rows) {
        ASSERT_TRUE(RunTo(after)) << Host.Failures;
        // Every statement has to add exactly one row; a failed insert would otherwise show up only
        // as a wrong result at the end.
        for (const char* sql : statements)
            ASSERT_EQ(DbExecute(sql), 1) << sql;
    }
    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    for (const DataCase& c : cases)
        EXPECT_EQ(Scalar(c.Query), c.Expected) << c.Query;
}

TEST_P(LaterStepsTest, TheStepThatOffersTheIndexRebuildRebuildsThroughTheEngine)
{
    ASSERT_TRUE(RunTo(2018110985)) << Host.Failures;
    // Set after the first run, so that questions asked by the earlier steps still get No and only
    // the one about the indexes gets Yes.
    Host.Si = "ricostruire gli indici";
    // The trace is on only during the steps under test, so a rebuild found in it belongs to them.
    Engine->SetTrace(true);
    ASSERT_TRUE(RunTo(2018110987)) << Host.Failures;
    Engine->SetTrace(false);
    const std::string tracciato = Lower(Engine->TraceLines().GetText(vornbase::clsString("\n")).ToStdString());
    // The two databases rebuild differently: PostgreSQL is given one table with its schema, and
    // SQLite a reindex statement, which the trace shows after "execute" and a tab.
    EXPECT_NE(tracciato.find(IsPostgres() ? "reindex table " + Lower(Schema) + ".detrazioni" : "execute\treindex"),
              std::string::npos);
    EXPECT_EQ(Scalar("select Numero from Versioni"), "2018110987");
}

TEST_P(LaterStepsTest, AfterTheWithholdingMoveTheRecoveredCreditsAreTheLastButOneColumn)
{
    ASSERT_TRUE(RunTo(2022221160)) << Host.Failures;
    const std::vector<ColonnaDb> columns = ColonneTabella("Ritenute");
    // Needed before the subtraction below: size() is unsigned, and with fewer than two columns the
    // index would wrap to a huge value.
    ASSERT_GE(columns.size(), 2u);
    EXPECT_EQ(Lower(columns[columns.size() - 2].Nome), "verscreditirecuperati");
    EXPECT_FALSE(EsisteColonna("Ritenute", "VersamentoCreditiRecuperati"));
}

TEST_P(LaterStepsTest, AFailedStepStoresNoNumberAndKeepsNothing)
{
    // A column the step 2017.943 adds is there already: its counted addition fails.
    ASSERT_TRUE(RunTo(2017100942)) << Host.Failures;
    ASSERT_EQ(AggiungiColonne("Flussi", "Firma varchar(254)"), 1);
    EXPECT_FALSE(RunTo(0));
    // The 0 says that no counted operation had succeeded when the step failed. The line end is the
    // one ReportingHost adds.
    EXPECT_EQ(Host.Failures, "Aggiornamento archivio non riuscito\nErrore nella modifica numero 0 : 2017.943\n");
    // The number stays at the last complete step, so the next upgrade starts again from the step
    // that failed.
    EXPECT_EQ(Scalar("select Numero from Versioni"), "2017100942");
}

TEST_P(LaterStepsTest, AnAdditionOfSeveralColumnsAddsAllOrNone)
{
    ASSERT_TRUE(RunTo(2016100926)) << Host.Failures;
    // The repeated TipoRata makes the call fail after a valid first column, so Nuova1 would remain
    // if the columns were added one by one.
    ASSERT_EQ(AggiungiColonne("Rate", "Nuova1 integer, TipoRata integer, TipoRata integer"), -1);
    EXPECT_FALSE(EsisteColonna("Rate", "Nuova1"));
    // The same for removal: X exists and comes first, and it has to survive the failure on
    // NonEsiste.
    ASSERT_EQ(EliminaColonne("Totali", "X, NonEsiste"), -1);
    EXPECT_TRUE(EsisteColonna("Totali", "X"));
}

TEST_P(LaterStepsTest, TheMissingColumnRepairAddsOnlyWhatItsMarkersMiss)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // The two removals differ: idGruppo is itself looked for by the repair, while ImportoSaldi is
    // judged by another column that is still in place.
    ASSERT_EQ(EliminaColonne("Assemblee", "idGruppo"), 1);
    ASSERT_EQ(EliminaColonne("RateTotali", "ImportoSaldi"), 1);
    RiparaColonneMancanti();
    EXPECT_TRUE(EsisteColonna("Assemblee", "idGruppo"));
    // The marker is there: its companion is taken as there too.
    EXPECT_FALSE(EsisteColonna("RateTotali", "ImportoSaldi"));
    // Counted after the first repair, so the second one has to find nothing to add.
    const std::size_t columns = ColonneTabella("Condomini").size();
    RiparaColonneMancanti();
    EXPECT_EQ(ColonneTabella("Condomini").size(), columns);
}

// Amounts, thousandths and readings are declared with few digits by the old steps; a building's year easily passes
// 100.000,00 € and every such column must keep it to the last decimal on either database.
TEST_P(LaterStepsTest, EveryDecimalColumnKeepsMillionsToItsLastPlace)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    WriteMillionsInEveryDecimalColumn();
}

// An archive made when PostgreSQL kept the old words' digits is widened by the upgrade, its views in place.
TEST_P(LaterStepsTest, TheUpgradeWidensTheDecimalColumnsOfAnOlderArchive)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    int narrowed = 0;
    for (const TabellaAttesa& table : SchemaFinale())
        for (const ColonnaDb& column : ColonneTabella(table.Nome))
            if (IsPostgres() && KindInDatabase(column).rfind("decimal ", 0) == 0) {
                // Columns with two places get seven digits in all, so they end at 99999.99; the
                // others get twelve. The places stay as they were, so only the room before the
                // point shrinks.
                Connection.Execute("alter table " + std::string(table.Nome) + " alter column " + column.Nome +
                                   " type numeric(" + std::to_string(column.Ampiezza == 2 ? 7 : 12) + "," +
                                   std::to_string(column.Ampiezza) + ")");
                ++narrowed;
            }
    // On PostgreSQL at least one column has to be narrowed, or the test would prove nothing; on
    // SQLite none is touched.
    EXPECT_EQ(narrowed > 0, IsPostgres());
    // Makes Mappale a number again, so that the upgrade also has to turn it back into text.
    ASSERT_EQ(AlterColumnType(*Engine, "Subalterni", "Mappale", "integer", false), 1);
    // PostgreSQL refuses to change the type of a column that a view uses. With the views in place
    // the upgrade has to deal with them.
    CreaVisteContesto();
    // Takes the number back, so that RunTo(0) runs the steps after 2025127301 again on the altered
    // tables.
    Connection.Execute("update Versioni set Numero=2025127301");
    if (IsPostgres()) {
        // Confirms the starting point: 100000 is one step beyond what seven digits with two places
        // can hold.
        ASSERT_ANY_THROW(Connection.Execute("insert into Movimenti(Importo) values(100000)"));
    }

    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(LeggiNumeroArchivio(), kNumeroProgramma);
    WriteMillionsInEveryDecimalColumn();
    // The space makes the value impossible for an integer column, so reading it back unchanged
    // shows that the column is text.
    Connection.Execute("insert into Subalterni(idCondominio,Mappale) values(1,'123 45')");
    EXPECT_EQ(Scalar("select Mappale from Subalterni where idCondominio=1"), "123 45");
    for (const ColonnaDb& column : ColonneTabella("Subalterni"))
        if (Lower(column.Nome) == "mappale") {
            EXPECT_EQ(KindInDatabase(column).rfind("text", 0), 0u) << KindInDatabase(column);
        }
}

// An archive of the previous number gets the recalculation's indexes on totals and balances by unit; one it has
// already stays.
TEST_P(LaterStepsTest, TheUpgradeAddsTheRecalculationIndexesByUnit)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // Only one of the two indexes is removed. The other is already there when the step runs, which
    // must not make the step fail.
    ASSERT_EQ(EliminaIndice("Totali", "idxTotGesUniTip"), 1);
    ASSERT_FALSE(EsisteIndice("Totali", "idxTotGesUniTip"));
    // The number is the one the step is entered with, so the upgrade passes through it again.
    Connection.Execute("update Versioni set Numero=2025127302");

    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(LeggiNumeroArchivio(), kNumeroProgramma);
    EXPECT_TRUE(EsisteIndice("Totali", "idxTotGesUniTip"));
    EXPECT_TRUE(EsisteIndice("SubentriSaldi", "idxSubSalGesUni"));
}

// The balances by period and the reminders, rewritten and then updated by every recalculation, keep room in their
// pages on PostgreSQL, and the readings are found by their id, in a new archive and in one upgraded from the previous
// number.
TEST_P(LaterStepsTest, TheRecalculationsWorkingTablesKeepRoomForTheirUpdatesAndTheReadingsHaveTheirIdIndexed)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    EXPECT_TRUE(EsisteIndice("Letture", "idxLettId"));
    ASSERT_EQ(EliminaIndice("Letture", "idxLettId"), 1);
    // Reads a table's storage options from PostgreSQL's catalogue. reloptions is null when none is
    // set, and coalesce turns that into an empty text. It is called only on PostgreSQL.
    const auto opzioni = [this](const char* table) {
        return Scalar(std::string("select coalesce(array_to_string(reloptions,','),'') from pg_class where oid=") +
                      "to_regclass('" + table + "')");
    };
    if (IsPostgres()) {
        for (const char* table : {"SubentriSaldi", "Solleciti"}) {
            // Checked before the reset, since this is the state of a new archive; the reset then
            // imitates an older one.
            EXPECT_EQ(opzioni(table), "fillfactor=30") << table;
            Connection.Execute(std::string("alter table ") + table + " reset (fillfactor)");
            EXPECT_EQ(opzioni(table), "") << table;
        }
    }
    // Starts again from the previous number, with the index and the storage options gone.
    Connection.Execute("update Versioni set Numero=2025127303");

    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(LeggiNumeroArchivio(), kNumeroProgramma);
    EXPECT_TRUE(EsisteIndice("Letture", "idxLettId"));
    if (IsPostgres()) {
        for (const char* table : {"SubentriSaldi", "Solleciti"})
            EXPECT_EQ(opzioni(table), "fillfactor=30") << table;
    }
}

// A new archive holds the resolution types with the majorities of a new type; an archive in use upgraded with none
// gets them, one upgraded with types of its own keeps those alone.
TEST_P(LaterStepsTest, TheResolutionTypesComeWithANewArchiveAndAnUpgradeKeepsAnArchivesOwn)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // The steps alone leave the table empty in an archive with no condominiums;
    // InserisciRigheBase() is what fills it for a new one.
    EXPECT_EQ(Scalar("select count(*) from TipoDelibere"), "0");
    ASSERT_TRUE(InserisciRigheBase());
    // Puts all the majorities of a type into one text, so one comparison covers nine columns.
    // "2/3,2/3;1/2,1/2,1" reads as MilleVal/MilleDiv, PersVal/PersDiv, then the second group and
    // Confronto. Joining with a null gives null, so a column left unset fails the test.
    const std::string quorum = "select Descrizione||':'||MilleVal||'/'||MilleDiv||','||PersVal||'/'||PersDiv||';'||"
                               "MilleVal2||'/'||MilleDiv2||','||PersVal2||'/'||PersDiv2||','||Confronto from "
                               "TipoDelibere where Descrizione=";
    EXPECT_EQ(Scalar("select count(*) from TipoDelibere"), "2");
    EXPECT_EQ(Scalar(quorum + "'Ordinaria'"), "Ordinaria:2/3,2/3;1/2,1/2,1");
    EXPECT_EQ(Scalar(quorum + "'Straordinaria'"), "Straordinaria:2/3,2/3;1/2,1/2,1");
    // The truth values are written by the engine, because the two databases do not spell them
    // alike.
    EXPECT_EQ(Scalar("select count(*) from TipoDelibere where bInviaPro=" + sqlEngine->SqlTrue() + " and bInviaAff=" +
                     sqlEngine->SqlFalse() + " and bVotaUsu=" + sqlEngine->SqlFalse()), "2");

    // A condominium is what makes this an archive in use: without one the steps left the table
    // empty above.
    Connection.Execute("insert into Condomini(idCondominio,Nome) values(1,'Via Roma')");
    Connection.Execute("delete from TipoDelibere");
    Connection.Execute("update Versioni set Numero=2025127304");
    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(Scalar("select count(*) from TipoDelibere"), "2");
    EXPECT_EQ(Scalar(quorum + "'Ordinaria'"), "Ordinaria:2/3,2/3;1/2,1/2,1");

    Connection.Execute("delete from TipoDelibere");
    // One type of the archive's own is enough for the upgrade to add nothing, so the count has to
    // stay at 1.
    Connection.Execute("insert into TipoDelibere(Descrizione,MilleVal,MilleDiv) values('Innovazioni',2,3)");
    Connection.Execute("update Versioni set Numero=2025127304");
    ASSERT_TRUE(RunTo(0)) << Host.Failures;
    EXPECT_EQ(LeggiNumeroArchivio(), kNumeroProgramma);
    EXPECT_EQ(Scalar("select count(*) from TipoDelibere"), "1");
    EXPECT_EQ(Scalar("select Descrizione from TipoDelibere"), "Innovazioni");
}

TEST_P(LaterStepsTest, ANewArchiveHoldsTheThirtyStandardWorkTypes)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // Thirty rows with 29 distinct codes mean that one code appears twice, so a code alone does
    // not identify a type. The nine SuperBonus rows are checked by count and by code, which rules
    // out a right total made of wrong rows.
    const SeedCase cases[] = {
        {"select count(*) from TipiIntervento", "30"},
        {"select count(*) from TipiIntervento where SuperBonus=1", "9"},
        {"select count(*) from TipiIntervento where SuperBonus=1 and TipoInt in(1,2,3,14,15,22,23,24,25)", "9"},
        {"select count(distinct TipoInt) from TipiIntervento", "29"},
        {"select SottoTipoInt from TipiIntervento where Nome like 'Facciata - Risparmio%'", "2"},
        {"select Nome from TipiIntervento where TipoInt=30", "Bonus verde"},
        {"select Nome from TipiIntervento where TipoInt=6",
         "Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a condensazione = classe A"},
        {"select Nome from TipiIntervento where TipoInt=20",
         "Intervento per l’installazione contestuale o successiva di sistemi di accumulo integrati negli impianti "
         "solari"},
        {"select count(*) from TipiIntervento where TipoInt=23 and Nome like '%qualit\xE0 media%'", "1"},
    };
    for (const SeedCase& c : cases)
        EXPECT_EQ(Scalar(c.Query), c.Expected) << c.Query;
}

// Run again, the routine folds duplicates of a code and subtype into the first row, keeps the types works use and
// restores the missing standard ones: the table ends in the same form every time.
TEST_P(LaterStepsTest, TheWorkTypesRoutineFoldsDuplicatesAndRestoresTheList)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // Read before the duplicate exists, while code 5 still gives one row. This is the row that has
    // to survive.
    const std::string kept = Scalar("select idTipoIntervento from TipiIntervento where TipoInt=5");
    ASSERT_EQ(DbExecute("insert into TipiIntervento(Nome,TipoInt,SottoTipoInt,SuperBonus) values('Doppio',5,null,0)"),
              1);
    const std::string duplicate = Scalar("select idTipoIntervento from TipiIntervento where Nome='Doppio'");
    // Code 99 is not in the standard list. A work uses the type, so the routine has to keep it.
    ASSERT_EQ(DbExecute("insert into TipiIntervento(Nome,TipoInt,SottoTipoInt,SuperBonus) values('Proprio',99,0,0)"),
              1);
    // This work points at the duplicate and has to be moved to the kept row, or it would refer to
    // a type that is gone.
    ASSERT_EQ(DbExecute("insert into Lavori(Nome,idTipoIntervento) values('Facciata'," + duplicate + ")"), 1);
    ASSERT_EQ(DbExecute("insert into Lavori(Nome,idTipoIntervento) values('Serramenti'," + kept + ")"), 1);
    const std::string own = Scalar("select idTipoIntervento from TipiIntervento where TipoInt=99");
    ASSERT_EQ(DbExecute("insert into Lavori(Nome,idTipoIntervento) values('Altro'," + own + ")"), 1);
    ASSERT_EQ(DbExecute("delete from TipiIntervento where TipoInt=30"), 1);

    // The second run starts from a table already in order and has to give the same result.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Servizi().AggiornaTipiIntervento(), 1);
        // The 30 standard types plus the one with code 99. Before the run there are also 31, but
        // with the duplicate in and code 30 missing, which is why the next checks look at the rows
        // themselves.
        EXPECT_EQ(Scalar("select count(*) from TipiIntervento"), "31") << run;
        EXPECT_EQ(Scalar("select count(*) from TipiIntervento where Nome='Doppio'"), "0") << run;
        EXPECT_EQ(Scalar("select count(*) from TipiIntervento where TipoInt=30"), "1") << run;
        // Both works on code 5 end on the kept row, the one that was there and the one moved from
        // the duplicate.
        EXPECT_EQ(Scalar("select count(*) from Lavori where idTipoIntervento=" + kept), "2") << run;
        EXPECT_EQ(Scalar("select count(*) from Lavori where idTipoIntervento=" + own), "1") << run;
    }
}

// A run is one change: a correction that fails (the second here) leaves every work and type as before the run.
TEST_P(LaterStepsTest, AWorkTypesRunThatFailsChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinalArchive());
    // Two codes get a duplicate each, so that the first correction can succeed before the second
    // fails.
    for (const char* codice : {"5", "6"}) {
        const std::string kept = Scalar(std::string("select idTipoIntervento from TipiIntervento where TipoInt=") + codice);
        ASSERT_EQ(DbExecute(std::string("insert into TipiIntervento(Nome,TipoInt,SottoTipoInt,SuperBonus) values('Doppio ") +
                            codice + "'," + codice + ",null,0)"),
                  1);
        const std::string duplicate =
            Scalar(std::string("select idTipoIntervento from TipiIntervento where Nome='Doppio ") + codice + "'");
        ASSERT_EQ(DbExecute("insert into Lavori(Nome,idTipoIntervento) values('Lavoro " + std::string(codice) + "'," +
                            duplicate + ")"),
                  1);
        ASSERT_EQ(DbExecute("insert into Lavori(Nome,idTipoIntervento) values('Altro " + std::string(codice) + "'," +
                            kept + ")"),
                  1);
    }
    // Gives the run a missing type to restore as well, so that a partial run would also show in
    // the count of code 30.
    ASSERT_EQ(DbExecute("delete from TipiIntervento where TipoInt=30"), 1);
    // The trigger is tied to this id, so it refuses only the works of the second duplicate.
    const std::string secondo = Scalar("select idTipoIntervento from TipiIntervento where Nome='Doppio 6'");
    if (IsPostgres()) {
        Connection.Execute("create function guasto() returns trigger as $$ begin raise exception 'guasto'; end $$ "
                           "language plpgsql");
        Connection.Execute("create trigger guasto before update on Lavori for each row when (old.idTipoIntervento=" +
                           secondo + ") execute function guasto()");
    } else {
        Connection.Execute("create trigger guasto before update on Lavori when old.idTipoIntervento=" + secondo +
                           " begin select raise(abort,'guasto'); end");
    }
    // Sums of ids are used along with counts, because moving a work from one type to another
    // changes no count but does change the sum over Lavori.
    const auto stato = [this] {
        return Scalar("select count(*) from TipiIntervento") + "|" +
               Scalar("select sum(idTipoIntervento) from TipiIntervento") + "|" +
               Scalar("select sum(idTipoIntervento) from Lavori") + "|" +
               Scalar("select count(*) from TipiIntervento where TipoInt=30");
    };
    const std::string prima = stato();
    // The failure comes back as -1 and not as an exception, so the state can be compared
    // afterwards.
    EXPECT_EQ(Servizi().AggiornaTipiIntervento(), -1);
    EXPECT_EQ(stato(), prima);
    // Both duplicates are still there, including the first, whose correction had gone through
    // before the failure.
    EXPECT_EQ(Scalar("select count(*) from TipiIntervento where Nome like 'Doppio%'"), "2");
}

// Each TEST_P runs once for each of the two databases, and BackendName puts the database into the
// name of the test.
INSTANTIATE_TEST_SUITE_P(Db, LaterStepsTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace

}  // namespace schema::test

// The copier between the tables and an engine archive file: export filters and detail rules, import merges, key
// translation, unique rows, and copies that fail whole.
#include "EngineFixture.h"

#include "tests/fakes/FakeServers.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsToFerrolo.h"
#include "engine/platform/db/Driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace data::test {
namespace {

namespace fs = std::filesystem;
using condavero::fakes::TempFolder;
using vornbase::clsString;
using Options = std::vector<std::pair<std::string, std::string>>;

// Gives each test its tables, a path for the archive in a temporary folder, and short ways to copy
// in either direction. Export writes the archive from the tables and Import reads it back into
// them, both through Copia. Righe and Contatore open the archive themselves, so what a copy wrote
// is checked without the copier.
class ToFerroloTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // PostgreSQL folds unquoted names to lower case, so the mixed-case spellings that the
        // scripts and expectations use are registered before any table is made.
        db::RegisterNameSpellings({"Persone", "idPersona", "idCondominio", "Nome", "Nato", "Quota", "Attivo",
                                   "CoPersone", "idCoPersona", "idPersonaMaster", "Fornitori", "idFornitore", "Ditta",
                                   "Spese", "idSpesa", "Descrizione", "idGiorno", "Quando"});
        Ddl("create table Persone (idPersona %ID%, idCondominio integer, Nome %TEXT%, Nato %DATE%, "
            "Quota decimal(12,4), Attivo %BOOL%)");
        Ddl("create table CoPersone (idCoPersona %ID%, idPersonaMaster integer, Nome %TEXT%)");
        Ddl("create table Fornitori (idFornitore %ID%, Ditta %TEXT%)");
        Ddl("create table Spese (idSpesa %ID%, idFornitore integer, idPersona integer, Descrizione %TEXT%)");
        Archivio = Folder.Path() + "/copia.fer";
        Copier = std::make_unique<clsToFerrolo>();
    }

    // Runs one copy with the values for the two macros of the scripts. The options go both ways:
    // an export is given them, and an import adds those the archive carries. With create false an
    // export has to load the archive already at the path.
    bool Copia(const std::vector<std::string>& script, bool import, Options& options, bool structureOnly = false,
               const std::string& excluded = std::string(), bool create = true,
               const clsToFerrolo::TProgresso& progress = clsToFerrolo::TProgresso())
    {
        // A new copier for each copy, so that the table definitions, keys, counts and error a test
        // reads afterwards belong to the latest one.
        Copier = std::make_unique<clsToFerrolo>();
        return Copier->CopyTables(Engine.get(), script, {"#idCondominio=12", "#archivio=" + Archivio}, options, import,
                                  structureOnly, std::string(), excluded, &Connection, create, progress);
    }
    bool Export(const std::vector<std::string>& script, bool structureOnly = false,
                const std::string& excluded = std::string())
    {
        Options options;
        return Copia(script, false, options, structureOnly, excluded);
    }
    bool Import(const std::vector<std::string>& script,
                const clsToFerrolo::TProgresso& progress = clsToFerrolo::TProgresso())
    {
        Options options;
        return Copia(script, true, options, false, std::string(), false, progress);
    }
    int Persona(int condominio, const std::string& nome)
    {
        // Birth date, quota and flag are the same for each person; the test of the UTF-8 option
        // expects them back as 04/05/1970, 12.5 and true.
        EXPECT_EQ(DbExecute("insert into Persone (idCondominio,Nome,Nato,Quota,Attivo) values (" +
                            std::to_string(condominio) + "," + DbString(Bytes(nome)) + ",'1970-05-04',12.5,1)"),
                  1);
        // Keys grow with each insert and nothing else writes here, so the highest key is the row
        // just added.
        return std::stoi(Scalar("select max(idPersona) from Persone"));
    }
    int Fornitore(const std::string& ditta)
    {
        EXPECT_EQ(DbExecute("insert into Fornitori (Ditta) values (" + DbString(Bytes(ditta)) + ")"), 1);
        return std::stoi(Scalar("select max(idFornitore) from Fornitori"));
    }
    void Spesa(int fornitore, int persona, const std::string& descrizione)
    {
        EXPECT_EQ(DbExecute("insert into Spese (idFornitore,idPersona,Descrizione) values (" +
                            std::to_string(fornitore) + "," + std::to_string(persona) + "," +
                            DbString(Bytes(descrizione)) + ")"),
                  1);
    }
    // The texts of a field of every row of the archive's table, in its order.
    std::vector<std::string> Righe(const std::string& table, const std::string& field)
    {
        ferrolo::clsArchivio archive;
        ferrolo::clsArchivio::clsLoadArchive options;
        // The archive is read with the default key, so a copy written under another key would fail
        // the load expected below.
        options.key = ferrolo::keys::DefaultArchiveKey();
        EXPECT_EQ(archive.LoadArchive(clsString::FromStdString(Archivio), options), 1);
        std::vector<std::string> texts;
        const int query = archive.SqlQuery(clsString::FromStdString("select * from " + table), false, clsString());
        // A negative number means that the select could not be run. A table that is defined but
        // empty passes here and gives an empty list, so the tests can tell it from a missing one.
        EXPECT_GE(query, 0) << table;
        for (archive.SqlFirst(query); !archive.SqlEof(query); archive.SqlNext(query))
            texts.push_back(Std(archive.SqlGetTextFieldByName(query, clsString::FromStdString(field), -1)));
        archive.SqlClose(query);
        return texts;
    }
    int Contatore(const std::string& table)
    {
        ferrolo::clsArchivio archive;
        ferrolo::clsArchivio::clsLoadArchive options;
        options.key = ferrolo::keys::DefaultArchiveKey();
        archive.LoadArchive(clsString::FromStdString(Archivio), options);
        ferrolo::clsTableInfo info;
        archive.GetTableInfo(clsString::FromStdString(table), info);
        return info.AutoIncValue;
    }
    // The raw bytes of the file, to prove that a failed export left the target untouched.
    std::string Contenuto() const
    {
        std::ifstream in(Archivio, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Tutto(const std::string& table, const std::string& columns)
    {
        // The two databases name their joining function differently. The inner select sorts by the
        // first column, which is the key, so the text lists the rows in key order.
        const std::string lista = IsPostgres() ? "string_agg(" + columns + ",';' order by 1)"
                                               : "group_concat(" + columns + ",';')";
        return Scalar("select " + lista + " from (select * from " + table + " order by 1) t");
    }

    TempFolder Folder;
    std::string Archivio;
    std::unique_ptr<clsToFerrolo> Copier;
};

// A script opens with the file line, followed by one block for each table, closed by a brace. A
// line that starts with a quote is a comment, leading tabs are allowed, and macros are found
// without regard to case: #ARCHIVIO here is given as #archivio. The progress test counts on the
// table line being at position 2 of these six.
const std::vector<std::string> kPersone = {"' persons of one condominium", "file modello.fer to #ARCHIVIO",
                                           "table Persone", "\tkey idPersona autoinc",
                                           "\twhere idCondominio=#idCondominio", "}"};

TEST_P(ToFerroloTest, TheMacroExportsOnlyItsCondominiumInKeyOrder)
{
    std::vector<int> dodici;
    // Persons of the two condominiums alternate, so the exported keys have gaps and a copy that
    // renumbered them would show.
    for (int i = 0; i < 4; ++i) {
        Persona(7, "altro");
        dodici.push_back(Persona(12, "P" + std::to_string(i)));
    }
    Persona(7, "ultimo");
    ASSERT_TRUE(Export(kPersone));
    std::vector<std::string> ids;
    for (const int id : dodici)
        ids.push_back(std::to_string(id));
    EXPECT_EQ(Righe("Persone", "idPersona"), ids);
    EXPECT_EQ(Righe("Persone", "Nome"), (std::vector<std::string>{"P0", "P1", "P2", "P3"}));
    // The counter is that of the last row exported, not the higher key of the person added last,
    // who belongs to condominium 7.
    EXPECT_EQ(Contatore("Persone"), dodici.back());
    EXPECT_TRUE(Righe("Fornitori", "Ditta").empty()) << "every table of the database is in the archive";
}

TEST_P(ToFerroloTest, TheProgressShowsEachTableAndTheLastRowsOfAnExportAndEveryImportedRow)
{
    for (int i = 0; i < 30; ++i)
        Persona(12, "P" + std::to_string(i));
    std::vector<std::string> calls;
    // Each call is kept as one text, such as \"Persone 20/30\", so that table, row and total are
    // compared together.
    const auto record = [&calls](const clsTabExport& table, int index, int total) {
        calls.push_back(table.Table + " " + std::to_string(index) + "/" + std::to_string(total));
    };
    Options options;
    ASSERT_TRUE(Copier->CopyTables(Engine.get(), kPersone, {"#idCondominio=12", "#archivio=" + Archivio}, options,
                                   false, false, std::string(), std::string(), &Connection, true, record));
    // The rows before the last ten are shown at most once a second.
    ASSERT_GE(calls.size(), 11u);
    // The first call gives the script's position and not a row: the table line is at 2, counting
    // from 0, of 6 lines.
    EXPECT_EQ(calls.front(), "Persone 2/6");
    std::vector<std::string> last(calls.end() - 10, calls.end());
    std::vector<std::string> expected;
    for (int row = 20; row < 30; ++row)
        expected.push_back("Persone " + std::to_string(row) + "/30");
    EXPECT_EQ(last, expected);
    // One call for the table and one for each of the 30 rows would make 31, so fewer proves that
    // some rows were passed over.
    EXPECT_LT(calls.size(), 31u);

    ASSERT_EQ(DbExecute("delete from Persone"), 1);
    calls.clear();
    ASSERT_TRUE(Copier->CopyTables(Engine.get(), kPersone, {"#archivio=" + Archivio}, options, true, false,
                                   std::string(), std::string(), &Connection, false, record));
    // An import reports each row: 1 + 30 calls, with rows numbered 0 to 29. It also works without
    // a value for #idCondominio.
    ASSERT_EQ(calls.size(), 31u);
    EXPECT_EQ(calls[1], "Persone 0/30");
    EXPECT_EQ(calls.back(), "Persone 29/30");
}

TEST_P(ToFerroloTest, ADetailRowGoesOutOnlyWithItsMaster)
{
    const int fuori = Persona(7, "fuori");
    const int dentro = Persona(12, "dentro");
    // Detail a belongs to the person left out by the where line, b and c to the one exported. The
    // detail block has no filter of its own, so only its rule can drop a.
    ASSERT_EQ(DbExecute("insert into CoPersone (idPersonaMaster,Nome) values (" + std::to_string(fuori) +
                        ",'a'),(" + std::to_string(dentro) + ",'b'),(" + std::to_string(dentro) + ",'c')"),
              1);
    std::vector<std::string> script = kPersone;
    script.pop_back();
    script.insert(script.end(), {"}", "table CoPersone", "key idCoPersona", "set idPersonaMaster detail from "
                                 "Persone.idPersona", "}"});
    ASSERT_TRUE(Export(script));
    EXPECT_EQ(Righe("CoPersone", "Nome"), (std::vector<std::string>{"b", "c"}));

    // The master defined after the detail has no keys yet: every detail row is dropped.
    std::vector<std::string> reversed = {"file modello.fer to #archivio", "table CoPersone", "key idCoPersona",
                                         "set idPersonaMaster DETAIL FROM Persone.idPersona", "}"};
    // The first two lines of the list, the comment and the file line, are left out because this
    // script already has its own file line.
    reversed.insert(reversed.end(), kPersone.begin() + 2, kPersone.end());
    ASSERT_TRUE(Export(reversed));
    EXPECT_TRUE(Righe("CoPersone", "Nome").empty());
    EXPECT_EQ(Righe("Persone", "Nome"), std::vector<std::string>{"dentro"});
}

TEST_P(ToFerroloTest, AnExcludedTableIsNotCopiedButStillDefined)
{
    const int dentro = Persona(12, "dentro");
    ASSERT_EQ(DbExecute("insert into CoPersone (idPersonaMaster,Nome) values (" + std::to_string(dentro) + ",'b')"),
              1);
    std::vector<std::string> script = kPersone;
    script.insert(script.end(), {"table CoPersone", "key idCoPersona", "set idPersonaMaster detail from "
                                 "Persone.idPersona", "}"});
    // The excluded names are separated by commas and matched without regard to case. CoPersone is
    // not excluded, but with no person copied there is no master key for its row to match, so it
    // comes out empty as well.
    ASSERT_TRUE(Export(script, false, "Spese,persone"));
    EXPECT_TRUE(Righe("Persone", "Nome").empty());
    EXPECT_TRUE(Righe("CoPersone", "Nome").empty());
    // Both blocks must still be parsed, with the excluded table keeping its key and counter field.
    ASSERT_EQ(Copier->TableDefs.size(), 2u);
    EXPECT_EQ(Copier->TableDefs[0]->Table, "Persone");
    EXPECT_EQ(Copier->TableDefs[0]->AutoIncField, "idPersona");

    ASSERT_TRUE(Export(script, true));
    EXPECT_TRUE(Righe("Persone", "Nome").empty()) << "structure only";
    EXPECT_TRUE(Righe("CoPersone", "Nome").empty());
}

TEST_P(ToFerroloTest, TheUtf8OptionCarriesAccentsAsTwoBytesAndBackAsOne)
{
    Persona(12, "Per\xE8");
    // The option names the code page of the tables' text. The single byte E8 is then held in the
    // archive as the two bytes C3 A8.
    Options options{{"UTF8", "1252"}};
    ASSERT_TRUE(Copia(kPersone, false, options));
    EXPECT_EQ(Righe("Persone", "Nome"), std::vector<std::string>{"Per\xC3\xA8"});
    EXPECT_EQ(Righe("Persone", "Quota"), std::vector<std::string>{"12.5"});
    ASSERT_EQ(DbExecute("delete from Persone"), 1);

    // The import starts without options and must learn the conversion from the archive. The last
    // expectation finds the pair added to this list, and the name is back to its single byte.
    Options read;
    ASSERT_TRUE(Copia(kPersone, true, read, false, std::string(), false));
    EXPECT_EQ(Scalar("select count(*) from Persone"), "1");
    db::TDataSet* persone = DbQuery("select * from Persone", true);
    EXPECT_EQ(Std(GetFieldAsString(persone, "Nome")), "Per\xE8");
    EXPECT_EQ(DbClose(persone), 1);
    EXPECT_EQ(Scalar("select Quota from Persone"), "12.5");
    // The two databases give a flag back as different texts, so the expected one depends on the
    // backend.
    EXPECT_EQ(Scalar("select Attivo from Persone"), IsPostgres() ? "1" : "True");
    EXPECT_EQ(Scalar("select Nato from Persone"), "04/05/1970");
    EXPECT_NE(std::find(read.begin(), read.end(), std::pair<std::string, std::string>{"UTF8", "1252"}), read.end());
}

TEST_P(ToFerroloTest, TheKeyLineGivesTheKeyItsKindAndTheAutoIncrement)
{
    // A quote before the name marks a text key and is not part of the name. With autoinc the
    // counter field is the key itself, or the first field of a key made of several.
    const struct {
        const char* Riga;
        const char* Chiave;
        bool Testo;
        const char* Contatore;
    } casi[] = {{"key 'Tipo", "Tipo", true, ""},
                {"key idLog autoinc", "idLog", false, "idLog"},
                {"key idLog", "idLog", false, ""},
                {"KEY idA,idB AutoInc", "idA,idB", false, "idA"}};
    for (const auto& caso : casi) {
        // Persone has none of these key fields. A structure-only export copies no rows, so the
        // script line alone is put to the test.
        ASSERT_TRUE(Export({"file modello.fer to #archivio", "table Persone", caso.Riga, "}"}, true)) << caso.Riga;
        ASSERT_EQ(Copier->TableDefs.size(), 1u);
        const clsTabExport& blocco = *Copier->TableDefs[0];
        EXPECT_EQ(blocco.KeyField, caso.Chiave) << caso.Riga;
        EXPECT_EQ(blocco.TextKey, caso.Testo) << caso.Riga;
        EXPECT_EQ(blocco.AutoIncField, caso.Contatore) << caso.Riga;
    }
}

TEST(ToFerroloKeys, KeysDifferingInLetterCaseAreOneAndTheFirstOfAnOldKeyTranslates)
{
    clsTabExport blocco;
    blocco.AddKey({"AB", "1"});
    blocco.AddKey({"ab", "2"});
    blocco.AddKey({"7", "3"});
    // AB and ab count as the same key when searched, yet both entries are kept, in the order they
    // were added. A search gives the first, so later rows under an old key cannot change where
    // references to it lead.
    EXPECT_EQ(blocco.KeyCount(), 3);
    ASSERT_NE(blocco.FindKey("aB"), nullptr);
    EXPECT_EQ(blocco.FindKey("aB")->NewKey, "1");
    EXPECT_EQ(blocco.Keys()[1].NewKey, "2");
    EXPECT_EQ(blocco.FindKey("7")->NewKey, "3");
    EXPECT_EQ(blocco.FindKey("8"), nullptr);
}

// Two archive rows under one old key, rows with an empty unique text, a reference to that key.
TEST_P(ToFerroloTest, RowsOfOneOldKeyGiveAnEntryEachAndTheFirstTranslates)
{
    // The key is a plain integer here so that 7 can be stored twice; the table is made again with
    // a real key before the import, which then has to give out new ones.
    Ddl("create table Doppi (idDoppio integer, Nome %TEXT%)");
    Ddl("create table Rif (idRif %ID%, idDoppio integer)");
    ASSERT_EQ(DbExecute("insert into Doppi (idDoppio,Nome) values (7,'primo'),(7,'secondo'),(8,''),(9,'')"), 1);
    ASSERT_EQ(DbExecute("insert into Rif (idDoppio) values (7)"), 1);
    // The order line puts primo before secondo within key 7, which decides whose new key the
    // reference in Rif will take.
    const std::vector<std::string> script = {"file modello.fer to #archivio", "table Doppi", "key idDoppio autoinc",
                                             "order idDoppio,Nome", "unique Nome", "}", "table Rif",
                                             "key idRif autoinc", "set idDoppio from Doppi.idDoppio", "}"};
    ASSERT_TRUE(Export(script));
    Ddl("drop table Doppi");
    Ddl("create table Doppi (idDoppio %ID%, Nome %TEXT%)");
    ASSERT_EQ(DbExecute("delete from Rif"), 1);
    ASSERT_TRUE(Import(script));
    // The rows under 8 and 9 both have an empty Nome. If empty texts counted as equal, one of them
    // would be lost and the count would be 3.
    EXPECT_EQ(Scalar("select count(*) from Doppi"), "4") << "an empty unique text suppresses nothing";
    const clsTabExport& doppi = *Copier->TableDefs[0];
    ASSERT_EQ(doppi.KeyCount(), 4);
    EXPECT_EQ(doppi.Keys()[0].OldKey, "7");
    EXPECT_EQ(doppi.Keys()[1].OldKey, "7");
    // Each of the two rows has its own new key, though both came from 7.
    EXPECT_NE(doppi.Keys()[0].NewKey, doppi.Keys()[1].NewKey);
    EXPECT_EQ(doppi.FindKey("7")->NewKey, doppi.Keys()[0].NewKey);
    EXPECT_EQ(Scalar("select d.Nome from Rif r inner join Doppi d on r.idDoppio=d.idDoppio"), "primo");
}

TEST_P(ToFerroloTest, RowsOfOneUniqueTextGoInOnceAlsoWithoutAKeyValue)
{
    Ddl("create table Letti (idLetto integer, Nome %TEXT%, Valore integer)");
    // With no key in any row, the repeated row has to be found by its Nome alone.
    ASSERT_EQ(DbExecute("insert into Letti (idLetto,Nome,Valore) values (null,'a',1),(null,'a',2),(null,'b',3)"), 1);
    const std::vector<std::string> script = {"file modello.fer to #archivio", "table Letti", "key idLetto autoinc",
                                             "order Valore", "unique Nome", "}"};
    ASSERT_TRUE(Export(script));
    ASSERT_EQ(DbExecute("delete from Letti"), 1);
    ASSERT_TRUE(Import(script));
    EXPECT_EQ(Scalar("select count(*) from Letti"), "2");
    // The rows kept hold 1 and 3, which make 4. Keeping the second a instead of the first would
    // give 2 + 3 = 5.
    EXPECT_EQ(Scalar("select sum(Valore) from Letti"), "4") << "the first of the twins";
}

// A date column the archive holds as text is read as every date is: the whole text, years 1900 to 9999, day first;
// a text that is no date imports nothing and names its table, row and column.
TEST_P(ToFerroloTest, ADateHeldAsTextIsReadWholeOrTheImportNamesIt)
{
    // The reading is the archive's, before any database; PostgreSQL cannot take a table whose column changed type
    // under the statements prepared by the export inside the import's transaction.
    if (IsPostgres())
        GTEST_SKIP() << "the archive's reading is the same on both databases";
    // Two-digit years are read as 2000 and later, so 26 is 2026 and 10 is 2010. The year 2400
    // divides by 400 and is a leap year, so its 29 February is valid. The refused texts are years
    // outside the range, a year of three digits and a date with more text after it.
    const struct {
        const char* testo;
        const char* data;    // stored, or empty when refused
    } casi[] = {
        {"15.03.26", "2026-03-15"},  {"15-03-10", "2010-03-15"},  {"2026-03-15", "2026-03-15"},
        {"20260315", "2026-03-15"},  {"29/02/2400", "2400-02-29"}, {"31/12/9999", "9999-12-31"},
        {"01/01/0001", ""},          {"16/12/202", ""},            {"15/03/26 abc", ""},
        {"31/12/1899", ""},
    };
    int numero = 0;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        const std::string tabella = "Giorni" + std::to_string(++numero);
        db::RegisterNameSpellings({tabella});
        const std::vector<std::string> script = {"file modello.fer to #archivio", "table " + tabella,
                                                 "key idGiorno autoinc", "}"};
        Ddl("create table " + tabella + " (idGiorno %ID%, Quando %TEXT%)");
        // The first row is always a good date, so a refused text sits in row 2, the number the
        // message must give. It also lets the count of 0 below show that a row read before the bad
        // one does not stay.
        ASSERT_EQ(DbExecute("insert into " + tabella + " (Quando) values ('01/02/2025'),('" + caso.testo + "')"), 1);
        ASSERT_TRUE(Export(script));
        // The archive now holds Quando as text while the new table wants a date, so the import has
        // to convert it.
        Ddl("drop table " + tabella);
        Ddl("create table " + tabella + " (idGiorno %ID%, Quando %DATE%)");
        const bool letta = Import(script);
        // An empty expected date starts with the terminating zero, which makes this the test for a
        // refusal.
        EXPECT_EQ(letta, *caso.data != 0) << Copier->ErroreValore;
        if (letta) {
            EXPECT_EQ(Scalar("select count(*) from " + tabella), "2");
            EXPECT_EQ(Scalar("select count(*) from " + tabella + " where Quando='" + caso.data + "'"), "1");
        } else {
            EXPECT_EQ(Scalar("select count(*) from " + tabella), "0");
            EXPECT_EQ(Copier->ErroreValore, "tabella " + tabella + ", riga 2, colonna Quando: '" + caso.testo +
                                                "' non \xE8 una data valida: " +
                                                vornbase::MotivoDataNonValida(caso.testo));
        }
    }
}

// Suppliers and expenses exported, then imported into a database that holds some of them already.
class ToFerroloImportTest : public ToFerroloTest {
protected:
    void SetUp() override
    {
        ToFerroloTest::SetUp();
        if (IsSkipped())
            return;
        // Each name has a purpose: one differs from a supplier of the receiving database only in
        // case, one holds the LIKE wildcards, one holds quotes and SQL, and two differ from each
        // other only in case.
        const int rossi = Fornitore("ROSSI SRL");
        const int percento = Fornitore("50%_x");
        const int iniezione = Fornitore("'; drop table Fornitori; --");
        const int verdi1 = Fornitore("Verdi");
        const int verdi2 = Fornitore("verdi");
        Spesa(rossi, 3, "a Rossi");
        Spesa(percento, 3, "a 50");
        Spesa(iniezione, 3, "a iniezione");
        Spesa(verdi2, 3, "al secondo Verdi");
        // No supplier has this key, so the reference cannot be translated.
        Spesa(verdi1 + 100, 3, "a nessuno");
        Spesa(rossi, 3, "rifiutata");
        ASSERT_TRUE(Export({"file modello.fer to #archivio", "table Fornitori", "key idFornitore autoinc", "}",
                            "table Spese", "key idSpesa autoinc", "}"}));
        // The database that receives the archive refuses one of its rows.
        Ddl("drop table Spese");
        // The check makes the database itself refuse one row, while the other five can go in.
        Ddl("create table Spese (idSpesa %ID%, idFornitore integer, idPersona integer, "
            "Descrizione %TEXT% check (Descrizione <> 'rifiutata'))");
        ASSERT_EQ(DbExecute("delete from Fornitori"), 1);
        // Rossi Srl is what ROSSI SRL must merge with. The second name, 50%ax, would match 50%_x
        // if that were used as a LIKE pattern, so it shows whether names are compared as plain
        // text.
        Existing = Fornitore("Rossi Srl");
        Fornitore("50%ax");
    }
    std::string Fornitori() { return Tutto("Fornitori", "Ditta"); }
    std::string FornitoreDi(const std::string& descrizione)
    {
        // The left join keeps an expense without a supplier and shows it as <nessuno>, where an
        // inner join would return no row.
        return Scalar("select coalesce(f.Ditta,'<nessuno>') from Spese s left join Fornitori f on "
                      "f.idFornitore=s.idFornitore where s.Descrizione=" + DbString(Bytes(descrizione)));
    }

    // The suppliers come first, so their old and new keys are known when the expenses ask for a
    // translation. Merge looks for the name among the rows already in the database, unique among
    // those being imported.
    const std::vector<std::string> Script = {"file modello.fer to #archivio", "table Fornitori",
                                             "key idFornitore autoinc", "merge Ditta", "unique Ditta", "}",
                                             "table Spese", "key idSpesa autoinc",
                                             "set idFornitore from Fornitori.idFornitore", "set idPersona null", "}"};
    int Existing = 0;
};

TEST_P(ToFerroloImportTest, MergedRowsGiveTheirKeysAndNewRowsTakeNewOnes)
{
    ASSERT_TRUE(Import(Script));
    // The two suppliers already there stay as they were, three are added, and verdi is dropped as
    // a repeat of Verdi.
    EXPECT_EQ(Fornitori(), "Rossi Srl;50%ax;50%_x;'; drop table Fornitori; --;Verdi");
    EXPECT_EQ(Scalar("select idFornitore from Spese where Descrizione='a Rossi'"), std::to_string(Existing));
    EXPECT_EQ(FornitoreDi("a 50"), "50%_x");
    EXPECT_EQ(FornitoreDi("a iniezione"), "'; drop table Fornitori; --");
    EXPECT_EQ(FornitoreDi("al secondo Verdi"), "Verdi") << "the repeated unique row takes the first one's key";
    // An old key with no new one becomes null. Left at its old number, it could point at an
    // unrelated supplier.
    EXPECT_EQ(Scalar("select idFornitore from Spese where Descrizione='a nessuno'"), "<null>");
    EXPECT_EQ(Scalar("select count(*) from Spese where idPersona is null"), "5");
    EXPECT_EQ(Scalar("select count(*) from Spese"), "5") << "the refused row alone is skipped";
    // Refusals are counted for each table by itself: six expenses less one give the five above,
    // and the suppliers have none.
    EXPECT_EQ(Copier->TableDefs[0]->Refused, 0);
    EXPECT_EQ(Copier->TableDefs[1]->Refused, 1) << "and counted";
}

TEST_P(ToFerroloImportTest, ADetailRuleWithoutItsTableAndATableTheArchiveLacksChangeNothing)
{
    // The keys are read from the archive before the import, as the values that must arrive
    // unchanged.
    const std::vector<std::string> archivio = Righe("Spese", "idFornitore");
    Ddl("create table Assenti (idAssente %ID%, Nome %TEXT%)");
    // Assenti is in the script but not in the archive, and Nessuna is in no block of the script.
    // The first imports nothing and the second drops and changes nothing, and the copy as a whole
    // still succeeds.
    ASSERT_TRUE(Import({"file modello.fer to #archivio", "table Assenti", "key idAssente autoinc", "}",
                        "table Spese", "key idSpesa autoinc", "set idFornitore detail from Nessuna.idNessuna", "}"}));
    EXPECT_EQ(Scalar("select count(*) from Assenti"), "0");
    std::vector<std::string> importate;
    for (const char* descrizione : {"a Rossi", "a 50", "a iniezione", "al secondo Verdi", "a nessuno"})
        importate.push_back(Scalar("select idFornitore from Spese where Descrizione=" + DbString(Bytes(descrizione))));
    ASSERT_EQ(archivio.size(), 6u) << "the last row is refused";
    // The five expenses are asked for in the order they were exported, so they line up with the
    // archive's first five values; the sixth is the refused one.
    EXPECT_EQ(importate, std::vector<std::string>(archivio.begin(), archivio.begin() + 5))
        << "values as the archive holds them";
}

TEST_P(ToFerroloImportTest, RowsWithTheSameUniqueValuesGiveOneRow)
{
    std::vector<std::string> script = Script;
    // Without the merge line the names already in the database are not looked at, and unique alone
    // is tested.
    script.erase(std::find(script.begin(), script.end(), "merge Ditta"));
    ASSERT_TRUE(Import(script));
    EXPECT_EQ(Scalar("select count(*) from Fornitori where Ditta='Verdi'"), "1");
    // The imported ROSSI SRL stands beside the Rossi Srl that was there. Unique compares the
    // imported rows with each other and not with these, and the count of 2 relies on a comparison
    // that ignores case.
    EXPECT_EQ(Scalar("select count(*) from Fornitori where Ditta='Rossi Srl'"), "2") << "without merge";
    // A difference of 0 means that the expense of the dropped verdi points at the Verdi that was
    // kept.
    EXPECT_EQ(Scalar("select s.idFornitore-f.idFornitore from Spese s, Fornitori f where f.Ditta='Verdi' and "
                     "s.Descrizione='al secondo Verdi'"),
              "0");
}

TEST_P(ToFerroloImportTest, AnErrorDuringTheImportLeavesTheDatabaseAsBefore)
{
    const std::string fornitori = Fornitori();
    int chiamate = 0;
    EXPECT_FALSE(Import(Script, [&chiamate](const clsTabExport& table, int index, int) {
        // By the time row 3 of the expenses is reported the suppliers have been imported, so
        // undoing the expenses alone would not be enough. The table's own call gives position 6 of
        // the script and cannot be mistaken for this row.
        if (table.Table == "Spese" && index == 3) {
            ++chiamate;
            throw std::runtime_error("interrotto");
        }
    }));
    // A single call proves that the exception ended the copy instead of being taken for one more
    // refused row.
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(Fornitori(), fornitori);
    EXPECT_EQ(Scalar("select count(*) from Spese"), "0");
    // A transaction left open would swallow whatever the program writes next on this connection.
    EXPECT_FALSE(Connection.InTransaction());
}

TEST_P(ToFerroloImportTest, AnArchiveThatCannotBeReadImportsNothing)
{
    const std::string fornitori = Fornitori();
    fs::remove(Archivio);
    EXPECT_FALSE(Import(Script));
    // First the file is missing, then it exists but holds plain text; both must fail before any
    // supplier is touched.
    std::ofstream(Archivio) << "non un archivio";
    EXPECT_FALSE(Import(Script));
    EXPECT_EQ(Fornitori(), fornitori);
}

TEST_P(ToFerroloTest, AnExportThatCannotFinishLeavesTheTargetAsItWas)
{
    Persona(12, "P");
    std::ofstream(Archivio) << "non un archivio";
    Options options;
    // The last argument tells the export to add to the archive at that path, so it has to load the
    // file first and fails there.
    EXPECT_FALSE(Copia(kPersone, false, options, false, std::string(), false)) << "an archive that cannot be loaded";
    EXPECT_EQ(Contenuto(), "non un archivio");
    EXPECT_FALSE(Export({"file modello.fer to #archivio", "table Persone", "where nessuna=1", "}"}));
    EXPECT_EQ(Contenuto(), "non un archivio") << "a select that fails";
    // Table names go into the SQL text as they are, so one with a semicolon is refused.
    EXPECT_FALSE(Export({"file modello.fer to #archivio", "table Persone;drop", "}"}));
    EXPECT_EQ(Contenuto(), "non un archivio") << "a name that is not plain";
    // With the target removed, anything still in the folder would be a leftover of the failed
    // exports above.
    fs::remove(Archivio);
    EXPECT_TRUE(fs::is_empty(Folder.Path())) << "no temporary file stays";
    // The folder of this target does not exist. The export must fail without creating it, or the
    // temporary folder would no longer be empty.
    Archivio = Folder.Path() + "/manca/copia.fer";
    EXPECT_FALSE(Export(kPersone));
    EXPECT_TRUE(fs::is_empty(Folder.Path()));
}

// The finished archive is copied beside the user's target, in the user's own folder, and renamed over it: a copy
// that cannot take the target's place (a folder of that name) leaves nothing beside it.
TEST_P(ToFerroloTest, AFinalCopyThatCannotTakeTheTargetsPlaceLeavesNothingBesideIt)
{
    Persona(12, "P");
    // A folder takes the target's name, so the export can do all its work and fail only at the
    // last step.
    fs::create_directories(Archivio);
    EXPECT_FALSE(Export(kPersone));
    std::vector<std::string> accanto;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder.Path()))
        accanto.push_back(entry.path().filename().string());
    // The one entry left is the folder made above, under the archive's name.
    EXPECT_EQ(accanto, std::vector<std::string>{"copia.fer"}) << "a half-written copy stays beside the target";
    EXPECT_TRUE(fs::is_directory(Archivio));
}

INSTANTIATE_TEST_SUITE_P(Archivi, ToFerroloTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);
// The derived fixture is a suite of its own and needs its own list of databases; the tests of the
// base fixture are not run again with it.
INSTANTIATE_TEST_SUITE_P(Archivi, ToFerroloImportTest, ::testing::Values("SQLite", "PostgreSQL"),
                         db::test::BackendName);

}  // namespace
}  // namespace data::test

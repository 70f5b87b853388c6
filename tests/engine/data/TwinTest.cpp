// Table-definition scripts: written from the database on both engines, replayed into an engine archive.
#include "EngineFixture.h"

#include "tests/fakes/FakeServers.h"
#include "tests/support/ModalTest.h"

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsTwin.h"
#include "engine/platform/db/Driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace data::test {
namespace {

namespace fs = std::filesystem;
using condavero::fakes::TempFolder;
using vornbase::clsString;

// Keeps the last value of each setter. The initial -1 is a value no test expects, so a setter that
// was never called shows up as a mismatch.
class RecordingProgress : public TIndicatoreProgresso {
public:
    void SetMin(int value) override { Min = value; }
    void SetMax(int value) override { Max = value; }
    void SetPosition(int value) override { Pos = value; }
    int Position() const override { return Pos; }
    int Min = -1;
    int Max = -1;
    int Pos = -1;
};

class TwinTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // PostgreSQL returns unquoted names in lower case. Registering the mixed-case spellings
        // lets the same expected script serve both databases, so a test that expects another
        // mixed-case name needs it in this list.
        db::RegisterNameSpellings({"Conti", "idConto", "Nome", "Condomini", "idCondominio", "Moduli", "idModulo",
                                   "Scadenze", "idScadenza", "Data", "Importo", "Fatto", "Nota", "Persona",
                                   "PersoneAssemblea", "idPersonaAssemblea", "idAssemblea", "idPersona",
                                   "idxAssemblea", "idxNome", "Letture", "idUnita", "Anno", "Valore", "idxLetture",
                                   "idxAnno"});
        Twin.SetEngine(Engine.get());
        Ddl("create table Conti (idConto %ID%, Nome varchar(50))");
    }
    // Leaves copia.tws in the test's folder as well as returning its text; several tests call this
    // only for the file and then replay it.
    std::string Script(const std::vector<std::string>& tables)
    {
        EXPECT_TRUE(Twin.WriteScript(&Connection, Path("copia.tws"), tables));
        return Read(Path("copia.tws"));
    }
    std::string Path(const std::string& name) const { return Folder.Path() + "/" + name; }
    static std::string Read(const std::string& path)
    {
        // Binary mode keeps the bytes as written, so "\r\n" can be compared on every platform.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before a replay opens the file.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The definition of a table of the archive file.
    ferrolo::clsTableInfo Table(const std::string& file, const std::string& table)
    {
        ferrolo::clsArchivio archive;
        ferrolo::clsArchivio::clsLoadArchive options;
        options.key = ferrolo::keys::DefaultArchiveKey();
        // A fatal ASSERT can only be used in a function returning void. This one returns the
        // definition, so a failed load is recorded and the function goes on.
        EXPECT_EQ(archive.LoadArchive(clsString::FromStdString(file), options), 1);
        ferrolo::clsTableInfo definition;
        archive.GetTableInfo(clsString::FromStdString(table), definition);
        return definition;
    }

    TempFolder Folder;
    clsTwin Twin;
};

TEST_P(TwinTest, AKeyedTableGivesItsColumnsAndItsPrimaryKey)
{
    // The key constraint is named from the table, idxKey plus Conti, whatever the database calls
    // it. A line holding only ";" closes the table and an empty line follows.
    EXPECT_EQ(Script({"Conti"}), "Create Table \"Conti\"(\r\n"
                                 "\tidConto Integer Identity(1,1),\r\n"
                                 "\tNome Varchar(50),\r\n"
                                 "\tconstraint idxKeyConti primary key  (idConto));\r\n"
                                 ";\r\n"
                                 "\r\n");
    const std::vector<TIndexDef> indexes = Engine->GetIndexDefs("Conti");
    ASSERT_EQ(indexes.size(), 1u);
    // The key was declared without a name, so the test asks only that there is one and does not
    // fix its spelling.
    EXPECT_FALSE(indexes[0].Name.empty());
    EXPECT_EQ(indexes[0].Fields, "idConto");
    EXPECT_TRUE(indexes[0].Primary);
    EXPECT_TRUE(indexes[0].Unique);
}

TEST_P(TwinTest, APrimaryKeyReadsBackUnderItsLogicalName)
{
    ASSERT_EQ(SchemaCreateTable(*Engine, "Letture", {{"idUnita", "integer"}, {"Anno", "integer"}, {"Valore", "Float"}},
                                "idxLetture", {"idUnita", "Anno"}),
              1);
    ASSERT_EQ(SchemaCreateIndex(*Engine, "idxAnno", "Letture", {"Anno"}, false), 1);
    const std::vector<TIndexDef> indexes = Engine->GetIndexDefs("Letture");
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[0].Name, "idxLetture");
    // Index definitions join their fields with ";", while the script writes the same list with
    // ",". Field order is that of the key, not alphabetical.
    EXPECT_EQ(indexes[0].Fields, "idUnita;Anno");
    EXPECT_TRUE(indexes[0].Primary);
    EXPECT_EQ(indexes[1].Name, "idxAnno");
    EXPECT_EQ(indexes[1].Fields, "Anno");
    EXPECT_FALSE(indexes[1].Primary);
    EXPECT_FALSE(indexes[1].Unique);
    EXPECT_TRUE(Engine->GetIndexDefs("Manca").empty());
    // The script replaces the key's own name idxLetture with idxKeyLetture, while the ordinary
    // index keeps its name and follows as a separate statement before the closing ";".
    EXPECT_NE(Script({"Letture"}).find("\tconstraint idxKeyLetture primary key  (idUnita,Anno));\r\n"
                                       "Create Index idxAnno On \"Letture\" (Anno);\r\n;\r\n"),
              std::string::npos);
}

TEST_P(TwinTest, TheReplayCreatesTheArchiveTable)
{
    Script({"Conti"});
    // The target folder does not exist, so the script itself is good and only the save can fail.
    EXPECT_FALSE(Twin.RunScript(Path("copia.tws"), Path("manca/copia.fer"))) << "a save that fails";
    // A new object keeps the second replay independent of whatever the failed one left behind.
    clsTwin twin;
    twin.SetEngine(Engine.get());
    ASSERT_TRUE(twin.RunScript(Path("copia.tws"), Path("copia.fer")));
    const ferrolo::clsTableInfo conti = Table(Path("copia.fer"), "Conti");
    EXPECT_EQ(Std(conti.GetFieldNames()), "idConto,Nome");
    // One letter for each column in order: L for the integer key, T for the varchar. AutoIncIndex
    // below is the zero-based place of the identity column in the same list.
    EXPECT_EQ(Std(conti.FieldTypes), "LT");
    EXPECT_EQ(conti.AutoIncIndex, 0);
    EXPECT_EQ(conti.FolderId, 3);
}

TEST_P(TwinTest, ATableWithoutPrimaryKeyEndsItsLastColumnAndReplaysEveryKind)
{
    Ddl("create table Scadenze (idScadenza integer, Data date, Importo decimal(12,4), Fatto %BOOL%, Nota %TEXT%)");
    const std::string script = Script({"Scadenze"});
    // The scale of decimal(12,4) is kept, but the precision comes out as 18.
    EXPECT_NE(script.find("\tidScadenza Integer,\r\n\tData Date,\r\n\tImporto Decimal(18,4),\r\n"), std::string::npos)
        << script;
    EXPECT_NE(script.find("\tFatto Bit,\r\n"), std::string::npos) << script;
    // With no key constraint to follow, the last column itself carries the ");" that ends the
    // statement.
    EXPECT_NE(script.find("\tNota Text);\r\n;\r\n"), std::string::npos) << script;

    // A last column of a kind without parentheses keeps its kind.
    Write("data.tws", "Create Table \"T\"(\r\n\tNome Varchar(20),\r\n\tData Date);\r\n;\r\n\r\n");
    ASSERT_TRUE(Twin.RunScript(Path("data.tws"), Path("data.fer")));
    EXPECT_EQ(Std(Table(Path("data.fer"), "T").FieldTypes), "TD");
    clsTwin other;
    other.SetEngine(Engine.get());
    ASSERT_TRUE(other.RunScript(Path("copia.tws"), Path("copia.fer")));
    // The letters stand for Integer, Date, Decimal, Bit and Text in that order; Bit and Text both
    // become T.
    EXPECT_EQ(Std(Table(Path("copia.fer"), "Scadenze").FieldTypes), "LDFTT");
}

TEST_P(TwinTest, ARepeatedIndexNameTakesItsTableAfterAMark)
{
    Ddl("create table Condomini (idCondominio %ID%, Nome %TEXT%)");
    Ddl("create table Moduli (idModulo %ID%, Nome %TEXT%)");
    ASSERT_EQ(SchemaCreateIndex(*Engine, "idxNome", "Condomini", {"Nome"}, false), 1);
    // The engine accepts the same index name on a second table. In the script the first table
    // listed keeps idxNome; the second gets idxNome plus Moduli, with the old name noted in the
    // comment line before it.
    ASSERT_EQ(SchemaCreateIndex(*Engine, "idxNome", "Moduli", {"Nome", "idModulo"}, true), 1);
    const std::string script = Script({"Condomini", "Moduli"});
    EXPECT_NE(script.find("Create Index idxNome On \"Condomini\" (Nome);\r\n;\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("--ex_idx idxNome\r\nCreate Unique Index idxNomeModuli On \"Moduli\" (Nome,idModulo);"),
              std::string::npos)
        << script;
}

TEST_P(TwinTest, OnlyTablesWithoutSchemaOrOfDboAreWritten)
{
    RecordingProgress progress;
    // Twin is given the address of a local, so the object must live through every call that
    // reports to it.
    Twin.Progress = &progress;
    const std::string script = Script({"sys.Audit", "dbo.Conti", "Conti"});
    EXPECT_EQ(script.find("Audit"), std::string::npos);
    const std::string head = "Create Table \"Conti\"(";
    const std::size_t first = script.find(head);
    ASSERT_NE(first, std::string::npos);
    // "dbo.Conti" and "Conti" both produce the heading without a schema, so it must occur twice.
    // Starting at first + 1 keeps the search from finding the same one again.
    EXPECT_NE(script.find(head, first + 1), std::string::npos);
    EXPECT_EQ(progress.Min, 0);
    // The maximum counts the names passed in, including sys.Audit, which is left out of the
    // script, and the position still reaches 3.
    EXPECT_EQ(progress.Max, 3);
    EXPECT_EQ(progress.Pos, 3);
}

TEST_P(TwinTest, AnotherExtensionWritesAndReadsNothing)
{
    // The second name contains ".tws" but does not end with it; only the final extension counts.
    for (const char* name : {"export.dat", "copia.tws.bak"}) {
        EXPECT_FALSE(Twin.WriteScript(&Connection, Path(name), {"Conti"})) << name;
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    }
    Script({"Conti"});
    // The copy holds a valid script, so the refusal can come only from the file's name.
    fs::copy_file(Path("copia.tws"), Path("export.dat"));
    EXPECT_FALSE(Twin.RunScript(Path("export.dat"), Path("copia.fer")));
    EXPECT_FALSE(fs::exists(Path("copia.fer")));
    EXPECT_FALSE(Twin.WriteScript(nullptr, Path("copia.tws"), {"Conti"}));
    clsTwin withoutEngine;
    EXPECT_FALSE(withoutEngine.WriteScript(&Connection, Path("altra.tws"), {"Conti"}));
}

TEST_P(TwinTest, ATableReplayedTwiceStopsTheReplayWithItsStatement)
{
    // The message shows the statement as the replay joined it: line ends are dropped and the tabs
    // that started each line remain.
    const std::string statement = "Create Table \"Conti\"(\tidConto Integer Identity(1,1),\tNome Varchar(50),"
                                  "\tconstraint idxKeyConti primary key  (idConto));";
    Script({"Conti", "Conti"});
    std::string message;
    // The answer must be in place before RunScript, which reports the failing statement in a modal
    // box. The handler stores the text and closes the box with OK.
    support::Answer([&message](vcl::TModalCall& call) {
        message = call.Text.toStdString();
        return vcl::IDOK;
    });
    EXPECT_FALSE(Twin.RunScript(Path("copia.tws"), Path("copia.fer")));
    EXPECT_EQ(message, "Errore: " + statement);
    // The first creation of Conti worked, but the archive is saved only when the whole script
    // succeeds, so no file appears.
    EXPECT_FALSE(fs::exists(Path("copia.fer")));
}

TEST_P(TwinTest, AColumnNamedTwiceInAnyCaseStopsTheReplayAndSavesNothing)
{
    // Nome and nome differ only in case and have another column between them, so the check must
    // cover all earlier columns and ignore case.
    const std::string statement = "Create Table \"D\"(\tNome Varchar(50),\tIdx Integer,\tnome Text);";
    Write("doppia.tws", "Create Table \"D\"(\r\n\tNome Varchar(50),\r\n\tIdx Integer,\r\n\tnome Text);\r\n;\r\n");
    std::string message;
    support::Answer([&message](vcl::TModalCall& call) {
        message = call.Text.toStdString();
        return vcl::IDOK;
    });
    EXPECT_FALSE(Twin.RunScript(Path("doppia.tws"), Path("doppia.fer")));
    EXPECT_EQ(message, "Errore: " + statement);
    EXPECT_FALSE(fs::exists(Path("doppia.fer")));
}

TEST_P(TwinTest, AnEmptyScriptGivesFalseAndALongLineIsReadWhole)
{
    Write("vuoto.tws", "");
    EXPECT_FALSE(Twin.RunScript(Path("vuoto.tws"), Path("vuoto.fer")));
    EXPECT_FALSE(fs::exists(Path("vuoto.fer")));

    // 2 << 20 is 2097152 characters, far longer than an ordinary script line.
    const std::string wide(2 << 20, 'x');
    // The long text follows the type word, so Nota must still be read as Text. Ultima on the next
    // line shows that reading resumed at the right place.
    Write("lunga.tws", "Create Table \"L\"(\r\n\tNota Text " + wide + ",\r\n\tUltima Integer);\r\n;\r\n\r\n");
    ASSERT_TRUE(Twin.RunScript(Path("lunga.tws"), Path("lunga.fer")));
    const ferrolo::clsTableInfo table = Table(Path("lunga.fer"), "L");
    EXPECT_EQ(Std(table.GetFieldNames()), "Nota,Ultima");
    EXPECT_EQ(Std(table.FieldTypes), "TL");
}

TEST_P(TwinTest, TheIndexesOfEveryTableLeaveThePrimaryKeyOut)
{
    Ddl("create table PersoneAssemblea (idPersonaAssemblea %ID%, idAssemblea integer, idPersona integer, "
        "Persona %TEXT%)");
    ASSERT_EQ(SchemaCreateIndex(*Engine, "idxAssemblea", "PersoneAssemblea", {"idAssemblea", "idPersona"}, true), 1);
    RecordingProgress progress;
    Twin.Progress = &progress;
    clsTwin::TIndici indexes;
    // The result is the number of tables visited: Conti from SetUp and PersoneAssemblea.
    EXPECT_EQ(Twin.GetIndexes(&Connection, indexes), 2);
    // Index names map to their fields joined with ";". The primary key of PersoneAssemblea is not
    // listed, and Conti, which has only a primary key, has nothing to show.
    EXPECT_EQ(indexes["PersoneAssemblea"],
              (std::map<std::string, std::string>{{"idxAssemblea", "idAssemblea;idPersona"}}));
    EXPECT_TRUE(indexes["Conti"].empty());
    EXPECT_EQ(progress.Pos, 2);
    EXPECT_EQ(Twin.GetIndexes(nullptr, indexes), 0);
    // The map was filled by the call before, so a null connection must clear it as well as return
    // 0.
    EXPECT_TRUE(indexes.empty());
}

INSTANTIATE_TEST_SUITE_P(Archivi, TwinTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test

/*
 * Runs the schema edits against a live database, once on SQLite and once on PostgreSQL, and checks
 * both what the calls return and what the tables hold afterwards. The edits go through the
 * fixture's engine, while rows are written and mostly read back straight through its connection,
 * so an edit is judged by the database and not only by its own result. Column and index names are
 * compared in lower case. Expected ids assume that numbering starts at 1 in a new table, so the
 * order of the inserts matters.
 */
#include "SchemaFixture.h"

#include "engine/data/SchemaEdit.h"
#include "engine/data/clsTransaction.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <cctype>

namespace schema::test {

namespace {

// PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so one
// expected list serves both only after lowering. The cast to unsigned char is needed because
// tolower is undefined for negative values.
std::vector<std::string> Lower(std::vector<std::string> names)
{
    for (std::string& name : names)
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return names;
}

}  // namespace

class SchemaEditTest : public SchemaTest {
protected:
    // Row 1 is plain and row 2 holds the edge cases: blanks around the name and nulls in the other
    // columns. idxNome spans Nome and Quota, so an edit of either column touches an index. A
    // failed ASSERT here leaves only this method, not the test that called it.
    void MakeTable()
    {
        ASSERT_EQ(SchemaCreateTable(
                      *Engine, "Prova",
                      {{"idProva", "autoinc"}, {"Nome", "char(10)"}, {"Valore", "decimal(7,2)"}, {"Quota", "integer"}},
                      "idx", {"idProva"}),
                  1);
        ASSERT_EQ(SchemaCreateIndex(*Engine, "idxNome", "Prova", {"Nome", "Quota"}, false), 1);
        Connection.Execute("insert into Prova(Nome,Valore,Quota) values('Rossi',12.5,3)");
        Connection.Execute("insert into Prova(Nome,Valore,Quota) values('  Bianchi ',null,null)");
    }
};

// The target Valore already exists, so the move must refuse before it copies: Quota still reads 3
// and Valore still reads 12.5, not overwritten by 3.
TEST_P(SchemaEditTest, MoveColumnOntoAnExistingColumnChangesNothing)
{
    MakeTable();
    EXPECT_FALSE(MoveColumn(*Engine, "Prova", "Quota", "Valore", "integer", false));
    EXPECT_EQ(Lower(SchemaColumns(*Engine, "Prova")),
              (std::vector<std::string>{"idprova", "nome", "valore", "quota"}));
    EXPECT_EQ(Scalar("select Quota from Prova where idProva=1"), 3);
    EXPECT_EQ(Text("select Valore from Prova where idProva=1"), "12.5");
}

TEST_P(SchemaEditTest, MoveColumnCopiesIntoANewLastColumnAndDropsTheOldOne)
{
    MakeTable();
    EXPECT_TRUE(MoveColumn(*Engine, "Prova", "Quota", "Quote", "decimal(9,2)", true));
    EXPECT_EQ(Lower(SchemaColumns(*Engine, "Prova")),
              (std::vector<std::string>{"idprova", "nome", "valore", "quote"}));
    // The integer 3 has become a decimal(9,2), and Scalar reads it back as a whole number.
    EXPECT_EQ(Scalar("select Quote from Prova where idProva=1"), 3);
    // The index that held the old column went with it.
    EXPECT_TRUE(SchemaIndexes(*Engine, "Prova").empty());
}

// Row 2 goes in as Bianchi with two blanks before and one after, and comes out bare. Row 3 is
// inserted after the first move, so its Testo is null, and the second move must carry it as null
// and not as an empty text.
TEST_P(SchemaEditTest, MoveColumnIntoALongTextTrimsAndKeepsNulls)
{
    MakeTable();
    EXPECT_TRUE(MoveColumn(*Engine, "Prova", "Nome", "Testo", "BLOB(80,1)", false));
    EXPECT_EQ(Text("select Testo from Prova where idProva=2"), "Bianchi");
    Connection.Execute("insert into Prova(Valore) values(1)");
    EXPECT_TRUE(MoveColumn(*Engine, "Prova", "Testo", "Testo2", "BLOB(80,1)", false));
    EXPECT_EQ(Text("select Testo2 from Prova where idProva=3"), "<null>");
}

TEST_P(SchemaEditTest, ATypeChangeKeepsThePlaceTheDataAndTheIndexes)
{
    MakeTable();
    EXPECT_EQ(AlterColumnType(*Engine, "Prova", "Nome", "varchar(250)", false), 1);
    EXPECT_EQ(AlterColumnType(*Engine, "Prova", "Valore", "decimal(9,2)", true), 1);
    EXPECT_EQ(Lower(SchemaColumns(*Engine, "Prova")),
              (std::vector<std::string>{"idprova", "nome", "valore", "quota"}));
    EXPECT_EQ(Text("select Nome from Prova where idProva=1"), "Rossi");
    EXPECT_EQ(Text("select Valore from Prova where idProva=1"), "12.5");
    // One index is expected although the table also has a key on idProva: SchemaIndexes does not
    // list the key. The column order counts too, since an index on Quota, Nome would serve other
    // searches.
    const std::vector<SchemaIndex> indexes = SchemaIndexes(*Engine, "Prova");
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(Lower({indexes[0].Name}), std::vector<std::string>{"idxnome"});
    EXPECT_EQ(Lower(indexes[0].Columns), (std::vector<std::string>{"nome", "quota"}));
    // Still the identity key and still case-insensitive.
    Connection.Execute("insert into Prova(Nome) values('Verdi')");
    // Two rows exist, so the new one must get 3: the type changes may neither drop the numbering
    // nor restart it. Searching VERDI for a stored Verdi shows that the changed column still
    // compares without regard to case.
    EXPECT_EQ(Scalar("select idProva from Prova where Nome='VERDI'"), 3);
    EXPECT_EQ(AlterColumnType(*Engine, "Prova", "Manca", "integer", false), -1);
}

TEST_P(SchemaEditTest, AnIdentityColumnNumbersTheRowsThereAreAndTheNewOnes)
{
    // The table is made with no key at all, which is what AddIdentityKey needs to start from.
    ASSERT_EQ(SchemaCreateTable(*Engine, "Periodi", {{"Dal", "date"}, {"Valore", "numeric"}}, "", {}), 1);
    Connection.Execute("insert into Periodi(Dal,Valore) values('2020-01-01',1)");
    Connection.Execute("insert into Periodi(Dal,Valore) values('2021-01-01',2)");
    EXPECT_TRUE(AddIdentityKey(*Engine, "Periodi", "idPeriodo"));
    // The two rows already there get 1 and 2, and the counter must then stand after them: an
    // insert that started again at 1 would clash with the first row.
    EXPECT_EQ(Scalar("select idPeriodo from Periodi where Valore=2"), 2);
    Connection.Execute("insert into Periodi(Dal,Valore) values('2022-01-01',3)");
    EXPECT_EQ(Scalar("select idPeriodo from Periodi where Valore=3"), 3);
    // The column is there by now, so a second call is refused.
    EXPECT_FALSE(AddIdentityKey(*Engine, "Periodi", "idPeriodo"));
}

// Replaces person 5 with person 2 wherever the script says a column refers to Persone.idPersona.
// The script mixes line endings, indents and letter case on purpose, and the references must be
// found all the same.
TEST_P(SchemaEditTest, ReplaceIdFollowsTheReferencesOfTheScript)
{
    ASSERT_EQ(
        SchemaCreateTable(*Engine, "Persone", {{"idPersona", "autoinc"}, {"Nome", "char(20)"}}, "idx", {"idPersona"}),
        1);
    ASSERT_EQ(
        SchemaCreateTable(*Engine, "CoPersone",
                          {{"idCondominio", "integer"}, {"idPersonaMaster", "integer"}, {"idPersonaSlave", "integer"}},
                          "idxCoPersone", {"idCondominio", "idPersonaMaster", "idPersonaSlave"}),
        1);
    // The names are inserted in order, so Due gets id 2 and Cinque gets id 5, the two ids used
    // below.
    for (const char* name : {"Uno", "Due", "Tre", "Quattro", "Cinque"})
        Connection.Execute(std::string("insert into Persone(Nome) values('") + name + "')");
    Connection.Execute("insert into CoPersone values(1,5,3)");
    Connection.Execute("insert into CoPersone values(1,2,5)");
    // Moving this row to 2 would repeat the key (1,2,3): it is deleted instead.
    Connection.Execute("insert into CoPersone values(1,2,3)");
    Connection.Execute("insert into CoPersone values(1,5,2)");
    const vornbase::clsString script(
        "table CoPersone\r\n"
        "  set idPersonaMaster detail from Persone.idPersona\r\n"
        "\tset idPersonaSlave detail from PERSONE.IDPERSONA\n"
        "table Persone\n"
        "  set idPersona from Persone.idPersona\n");
    // Inside a unit of work, as a merge of persons runs: the refused move does not keep the unit from committing.
    {
        // PostgreSQL refuses to go on with a transaction after a failed statement, so a duplicate
        // key met on the way would spoil the commit unless ReplaceId contains it.
        clsTransaction lavoro(*Engine);
        EXPECT_TRUE(
            ReplaceId(*Engine, script, vornbase::clsString("Persone"), vornbase::clsString("idPersona"), 5, 2, false));
        EXPECT_TRUE(lavoro.Commit()) << lavoro.Error();
    }
    // Traced by row: (1,5,3) would become (1,2,3), which exists, so one of the two goes. (1,2,5)
    // and (1,5,2) both become (1,2,2), and again one is left. No 5 remains in either column.
    EXPECT_EQ(Scalar("select count(*) from CoPersone where idPersonaMaster=5 or idPersonaSlave=5"), 0);
    EXPECT_EQ(Scalar("select count(*) from CoPersone where idPersonaMaster=2 and idPersonaSlave=3"), 1);
    EXPECT_EQ(Scalar("select count(*) from CoPersone where idPersonaMaster=2 and idPersonaSlave=2"), 1);
    // The last argument decides about the master row itself: with false person 5 stays although
    // nothing refers to it any more, with true the second call deletes it.
    EXPECT_EQ(Scalar("select count(*) from Persone where idPersona=5"), 1);
    EXPECT_TRUE(
        ReplaceId(*Engine, script, vornbase::clsString("Persone"), vornbase::clsString("idPersona"), 5, 2, true));
    EXPECT_EQ(Scalar("select count(*) from Persone where idPersona=5"), 0);
}

TEST_P(SchemaEditTest, StatementsOverIdsRunInSlices)
{
    ASSERT_EQ(SchemaCreateTable(*Engine, "Eccezioni", {{"idEccezione", "autoinc"}, {"Nota", "char(5)"}}, "idx",
                                {"idEccezione"}),
              1);
    for (int i = 0; i < 130; ++i)
        Connection.Execute("insert into Eccezioni(Nota) values('x')");
    vornbase::clsCInts ids;
    for (int id = 1; id <= 120; ++id)
        ids.Add(new int(id));
    // Tracing is turned on just before the delete, so that the lines counted below are those of
    // its slices alone.
    Engine->SetTrace(true);
    // 120 ids in slices of 50 make three statements, of 50, 50 and 20 ids, and the result is the
    // sum of their rows. Ids 121 to 130 stay.
    EXPECT_EQ(DbExecuteByIds("delete from Eccezioni where idEccezione in(#ids#)", ids, 50), 120);
    EXPECT_EQ(Engine->TraceLines().Count(), 3);
    EXPECT_EQ(Scalar("select count(*) from Eccezioni"), 10);
    // An empty list or a slice size of 0 runs nothing and returns 0. Neither may end in an empty
    // in(), which PostgreSQL rejects, nor in a loop that never advances.
    EXPECT_EQ(DbExecuteByIds("delete from Eccezioni where idEccezione in(#ids#)", vornbase::clsCInts(), 50), 0);
    EXPECT_EQ(DbExecuteByIds("delete from Eccezioni where idEccezione in(#ids#)", ids, 0), 0);

    int position = 0;
    vornbase::clsCInts rest;
    // These 13 ids straddle the delete: 118 to 120 are gone, 121 to 130 are still there.
    for (int id = 118; id <= 130; ++id)
        rest.Add(new int(id));
    int rows = 0;
    while (position < rest.Count()) {
        // The call moves position forward by itself, which is what ends this loop. Each data set
        // must be closed through the engine before the next slice is asked for.
        db::TDataSet* slice =
            DbQueryNextIds("select idEccezione from Eccezioni where idEccezione in(#ids#)", rest, position, 5);
        ASSERT_NE(slice, nullptr);
        for (slice->First(); !slice->Eof(); slice->Next())
            ++rows;
        Engine->CloseDataSet(slice);
    }
    // Position grows by the full slice size, 0, 5, 10, 15, so it ends past the 13 ids and not on
    // their count. A caller must therefore compare with less than, as the loop does. Past the end
    // the query function returns null.
    EXPECT_EQ(position, 15);
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(DbQueryNextIds("select 1 where 1 in(#ids#)", rest, position, 5), nullptr);
}

TEST_P(SchemaEditTest, OldTypeWordsBecomeTheTypesOfTheDatabase)
{
    ASSERT_EQ(SchemaCreateTable(*Engine, "Vecchia",
                                {{"idVecchia", "autoinc"},
                                 {"Flag", "boolean"},
                                 {"Nota", "Blob (1,1)"},
                                 {"Cifra", "numeric"},
                                 {"Ora", "time"},
                                 {"Giorno", "date"},
                                 {"Nome", "char(20)"}},
                                "idx", {"idVecchia"}),
              1);
    Connection.Execute(
        "insert into Vecchia(Flag,Nota,Cifra,Ora,Giorno,Nome) values(1,'testo',1.25,'10:30:00',"
        "'2024-02-29','Àrea')");
    // Comparing Flag with 1 works on PostgreSQL only if the old word boolean did not become its
    // own boolean type. The name differs from the stored one in the case of an accented letter
    // too, which SQLite's built-in NOCASE would not match, as it folds ASCII only.
    EXPECT_EQ(Scalar("select idVecchia from Vecchia where Flag=1 and Nome='àREA'"), 1);
    EXPECT_EQ(Text("select Cifra from Vecchia"), "1.25");
    // Both edits are all or nothing: Altro alone could be added, but Nome exists, so neither is.
    // In the same way Cifra survives because Manca is not there to drop.
    EXPECT_EQ(SchemaAddColumns(*Engine, "Vecchia", {{"Altro", "integer"}, {"Nome", "char(5)"}}), -1);
    EXPECT_FALSE(SchemaColumnExists(*Engine, "Vecchia", "Altro"));
    EXPECT_EQ(SchemaDropColumns(*Engine, "Vecchia", {"Cifra", "Manca"}), -1);
    EXPECT_TRUE(SchemaColumnExists(*Engine, "Vecchia", "Cifra"));
}

// An empty table is made again rather than altered: it must end as the ALTERs leave a table with rows, keeping its
// counter, its indexes and its own triggers.
TEST_P(SchemaEditTest, AnEmptyTableEndsAsTheAlteredOneWithItsCounterIndexesAndTriggers)
{
    for (const char* table : {"Vuota", "Piena"}) {
        ASSERT_EQ(SchemaCreateTable(*Engine, table,
                                    {{"idRiga", "autoinc"}, {"Nome", "char(10)"}, {"Valore", "decimal(7,2)"}}, "idx",
                                    {"idRiga"}),
                  1);
        // Both tables ask for an index of the same name, though index names are unique across
        // tables in both databases. SchemaIndexes must still give back the plain name for each.
        ASSERT_EQ(SchemaCreateIndex(*Engine, "idxNome", table, {"Nome"}, false), 1);
        Connection.Execute(std::string("insert into ") + table + "(Nome) values('Rossi')");
    }
    // Emptied by a delete, so the counter remembers that 1 was used. The row inserted after the
    // edits must get 2.
    Connection.Execute("delete from Vuota");
    // Made on SQLite only: a PostgreSQL trigger has no body of its own but calls a function.
    if (!IsPostgres())
        Connection.Execute("create trigger Vuota__nome after insert on Vuota begin "
                           "update Vuota set Nome=upper(new.Nome) where idRiga=new.idRiga; end");
    for (const char* table : {"Vuota", "Piena"}) {
        EXPECT_EQ(SchemaAddColumns(*Engine, table, {{"Nota", "varchar(20)"}, {"Quota", "decimal(9,2)"}}), 1);
        EXPECT_EQ(SchemaDropColumns(*Engine, table, {"Valore"}), 1);
        EXPECT_EQ(Lower(SchemaColumns(*Engine, table)),
                  (std::vector<std::string>{"idriga", "nome", "nota", "quota"}));
        ASSERT_EQ(SchemaIndexes(*Engine, table).size(), 1u);
        EXPECT_EQ(Lower({SchemaIndexes(*Engine, table)[0].Name}), (std::vector<std::string>{"idxnome"}));
    }
    EXPECT_EQ(SchemaAddColumns(*Engine, "Vuota", {{"Nota", "integer"}}), -1);
    EXPECT_EQ(SchemaDropColumns(*Engine, "Vuota", {"Manca"}), -1);
    Connection.Execute("insert into Vuota(Nome,Quota) values('bianchi',1.5)");
    EXPECT_EQ(Scalar("select idRiga from Vuota"), 2);
    if (IsPostgres())
        return;
    // Upper case proves that the trigger still fires after the table was made again.
    EXPECT_EQ(Text("select Nome from Vuota"), "BIANCHI");
    const std::string vuota = Text("select sql from sqlite_master where name='Vuota'");
    std::string piena = Text("select sql from sqlite_master where name='Piena'");
    // The two names have the same length and only the first occurrence is replaced. After that the
    // stored texts must match byte for byte, blanks included.
    piena.replace(piena.find("Piena"), 5, "Vuota");
    EXPECT_EQ(vuota, piena);
}

// A view keeps an empty table from being made again: the column it reads is not dropped, and it stays readable.
TEST_P(SchemaEditTest, AViewOverAnEmptyTableKeepsTheColumnsItReads)
{
    ASSERT_EQ(SchemaCreateTable(*Engine, "Base", {{"idBase", "autoinc"}, {"Nome", "char(10)"}, {"Nota", "integer"}},
                                "idx", {"idBase"}),
              1);
    Connection.Execute("create view VistaBase as select idBase,Nota from Base");
    // Nota is read by the view, so the drop must fail even though the table has no rows. Adding a
    // column does not disturb the view and is allowed.
    EXPECT_EQ(SchemaDropColumns(*Engine, "Base", {"Nota"}), -1);
    EXPECT_EQ(SchemaAddColumns(*Engine, "Base", {{"Testo", "varchar(20)"}}), 1);
    Connection.Execute("insert into Base(Nome,Nota,Testo) values('Rossi',7,'x')");
    EXPECT_EQ(Scalar("select Nota from VistaBase"), 7);
}

INSTANTIATE_TEST_SUITE_P(Db, SchemaEditTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace schema::test

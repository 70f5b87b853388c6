/*
 * Checks helpers that work on any data set they are handed: setting and copying fields, counting
 * users, refreshing, locating, copying records, composing addresses and keeping files in text
 * fields. The fixture makes six people in Persone and an empty table Copie, on SQLite and on
 * PostgreSQL. The tests hold their data sets in a Data pointer, which closes them at the end of
 * the scope. Many results are read back with a separate query, so a value that was set but never
 * posted does not pass there.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TextFold.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace data::test {
namespace {

using vornbase::clsString;

// Lets a unique_ptr give a data set back through DbCloseTollerato instead of deleting it. A
// unique_ptr holding null never calls it.
struct Closer {
    void operator()(db::TDataSet* dataSet) const { DbCloseTollerato(dataSet, "Closer"); }
};
using Data = std::unique_ptr<db::TDataSet, Closer>;

class FieldUtilitiesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base SetUp may have skipped the test, and then there is no database to make tables
        // in.
        if (IsSkipped())
            return;
        Ddl("create table Persone (idPersona %ID%, Nome %TEXT%, Indirizzo %TEXT%, Indirizzo2 %TEXT%, CAP %TEXT%, "
            "Comune %TEXT%, Provincia %TEXT%, Numero integer, Valore float, Giorno %DATETIME%, Flag %BOOL%, "
            "Lettera %TEXT%, Allegato %TEXT%)");
        Ddl("create table Copie (idCopia %ID%, A %TEXT%, B %TEXT%, C %TEXT%, X %TEXT%, Y %TEXT%, Z %TEXT%, "
            "idGestione integer)");
        // Numero is ten times the position, so a test can tell from it which person it stands on:
        // 30 is the third.
        for (int i = 1; i <= 6; ++i)
            ASSERT_EQ(DbExecute("insert into Persone (Nome, Numero) values('persona " + std::to_string(i) + "'," +
                                std::to_string(i * 10) + ")"),
                      1);
    }
    // With true the table comes back open. Tests that need a closed one call DbTable with false
    // themselves.
    Data Table(const std::string& name) { return Data(DbTable(name, true)); }
};

TEST_P(FieldUtilitiesTest, SettersFollowTheNullRules)
{
    // Each row names a field, a setter to run on it and what the database must then hold. A plain
    // integer keeps 0 while an id of 0 becomes null, and so does a date of 0; the character '\0'
    // becomes an empty text and not a null. The single byte E0 of Windows-1252 is stored as the
    // UTF-8 pair C3 A0.
    const struct {
        const char* field;
        std::function<void(db::TDataSet*)> set;
        std::string expected;
    } rows[] = {
        {"Numero", [](db::TDataSet* d) { SetFieldAsInt(d, "Numero", 0); }, "0"},
        {"Numero", [](db::TDataSet* d) { SetFieldAsId(d, "Numero", 0); }, "<null>"},
        {"Numero", [](db::TDataSet* d) { SetFieldAsId(d, "Numero", 7); }, "7"},
        {"Giorno", [](db::TDataSet* d) { SetFieldAsDateTime(d, "Giorno", 0); }, "<null>"},
        {"Lettera", [](db::TDataSet* d) { SetFieldAsChar(d, "Lettera", '\0'); }, ""},
        {"Lettera", [](db::TDataSet* d) { SetFieldAsChar(d, "Lettera", 'Q'); }, "Q"},
        {"Nome", [](db::TDataSet* d) { SetFieldAsString(d, "Nome", "Citt\xE0"); }, "Citt\xC3\xA0"},
        {"Nome", [](db::TDataSet* d) { SetFieldAsClsString(d, "Nome", Bytes("d'Amico")); }, "d'Amico"},
    };
    for (const auto& row : rows) {
        // Opened anew for each row, so no edit state or old value is carried over, although all
        // the rows change the same person.
        Data data = Table("Persone");
        ASSERT_TRUE(LocateId(data.get(), "idPersona", 1));
        data->Edit();
        row.set(data.get());
        data->Post();
        EXPECT_EQ(Scalar(std::string("select ") + row.field + " from Persone where idPersona=1"), row.expected)
            << row.field;
    }
    Data data = Table("Persone");
    data->Edit();
    // Days from 30 December 1899: 45000 is 15 March 2023, and the half is noon, which the short
    // date leaves out.
    SetFieldAsDateTime(data.get(), "Giorno", 45000.5);
    SetFieldAsBool(data.get(), "Flag", true);
    data->Post();
    EXPECT_EQ(GetFieldAsShortDateText(data.get(), "Giorno"), "15/03/23");
    EXPECT_TRUE(GetFieldAsBool(data.get(), "Flag"));
    const int id = GetFieldAsInt(data.get(), "idPersona");
    // The table was not positioned, so the person edited may be any of them; the test moves to a
    // different one, whose date is still null.
    ASSERT_TRUE(LocateId(data.get(), "idPersona", id == 1 ? 2 : 1));
    EXPECT_EQ(GetFieldAsShortDateText(data.get(), "Giorno"), "");
}

TEST_P(FieldUtilitiesTest, ClosedDataSetsChangeNothingAndMissingFieldsRaise)
{
    Data data(DbTable("Persone", false));
    // On a closed set even a field that does not exist is passed over in silence. The same call
    // raises further down, once the set is open and being edited.
    SetFieldAsInt(data.get(), "Nessuno", 3);
    SetFieldAsString(nullptr, "Nome", "x");
    ClearField(data.get(), "Nome");
    EXPECT_TRUE(IsFieldNull(data.get(), "Nome"));
    EXPECT_EQ(GetFieldAsShortDateText(data.get(), "Giorno"), "");
    data->Open();
    EXPECT_TRUE(IsFieldNull(data.get(), ""));
    data->Edit();
    EXPECT_THROW(SetFieldAsInt(data.get(), "Nessuno", 3), db::EDatabaseError);
    data->Cancel();
    EXPECT_TRUE(IsNumericField(data->FieldByName("Numero")));
    EXPECT_TRUE(IsNumericField(data->FieldByName("Valore")));
    EXPECT_FALSE(IsNumericField(data->FieldByName("Nome")));
    EXPECT_FALSE(IsNumericField(nullptr));
}

TEST_P(FieldUtilitiesTest, CopyFieldsTakesTheSourceNameForAnEmptyDestination)
{
    ASSERT_EQ(DbExecute("insert into Copie (X, Y, Z) values('x','y','z')"), 1);
    Data source(DbQuery("select X, Y, Z from Copie", false));
    Data destination = Table("Copie");
    destination->Append();
    // The two lists are paired by position: X goes to A, Z to C, and Y, whose partner is empty,
    // goes to the field Y of the destination.
    EXPECT_TRUE(CopyFields(source.get(), "X,Y,Z", destination.get(), "A,,C"));
    destination->Post();
    // The source row has no A, so the condition finds just the copy. Its B was never written,
    // hence "x", "-", "z" and "y".
    EXPECT_EQ(Scalar("select coalesce(A,'-')||coalesce(B,'-')||coalesce(C,'-')||coalesce(Y,'-') from Copie "
                     "where A is not null"),
              "x-zy");
    EXPECT_FALSE(CopyFields(source.get(), "X", nullptr, "A"));
    EXPECT_FALSE(CopyFields(nullptr, "X", destination.get(), "A"));
    EXPECT_FALSE(CopyField(source.get(), "X", nullptr));
}

TEST_P(FieldUtilitiesTest, UseAndReleaseCountUsersInTag)
{
    Data data(DbTable("Persone", false));
    const struct {
        bool use;
        int tag;
        bool open;
    } steps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}, {false, 0, false}};
    for (const auto& step : steps) {
        if (step.use)
            UseDataSet(data.get());
        else
            ReleaseDataSet(data.get());
        EXPECT_EQ(data->Tag, step.tag);
        EXPECT_EQ(data->Active(), step.open);
    }
    UseDataSet(nullptr);
    ReleaseDataSet(nullptr);
    // A user whose table cannot open still counts, so that its release closes nothing another user opened.
    Data missing(DbTable("Nessuna", false));
    UseDataSet(missing.get());
    EXPECT_EQ(missing->Tag, 1);
    EXPECT_FALSE(missing->Active());
    ReleaseDataSet(missing.get());
    EXPECT_EQ(missing->Tag, 0);
}

TEST_P(FieldUtilitiesTest, RefreshReturnsToTheSameRecord)
{
    // A view has no key of its own: its rows are found again by the key of the table they come from.
    Ddl("create view VistaPersone as select * from Persone");
    // A table, an ordered query, and the same two through the view. These are functions, so each
    // set is opened on its turn and sees the rows the earlier turns added.
    const std::vector<std::function<Data()>> sets = {
        [&] { return Table("Persone"); },
        [] { return Data(DbQuery("select * from Persone order by Numero desc", false)); },
        [&] { return Table("VistaPersone"); },
        [] { return Data(DbQuery("select * from VistaPersone order by Numero desc", false)); },
    };
    for (const auto& open : sets) {
        Data data = open();
        data->MoveBy(4);
        const int id = GetFieldAsInt(data.get(), "idPersona");
        // The new person has no Numero. In descending order PostgreSQL puts nulls first and SQLite
        // last, so the current record may shift: returning to the same position would not be
        // enough, it has to be found by its key.
        ASSERT_EQ(DbExecute("insert into Persone (Nome) values('nuova')"), 1);
        RefreshDataSet(data.get());
        EXPECT_EQ(GetFieldAsInt(data.get(), "idPersona"), id);
        // A refresh that left the controls disabled would keep whatever shows the set from
        // following it.
        EXPECT_FALSE(data->ControlsDisabled());
        // On the first and on the last record (after First and Last) it stays there too.
        for (const bool ultimo : {false, true}) {
            ultimo ? data->Last() : data->First();
            const int estremo = GetFieldAsInt(data.get(), "idPersona");
            ASSERT_EQ(DbExecute("insert into Persone (Nome) values('nuova')"), 1);
            RefreshDataSet(data.get());
            EXPECT_EQ(GetFieldAsInt(data.get(), "idPersona"), estremo) << (ultimo ? "ultimo" : "primo");
        }
        data->First();
        std::string key;
        // On the first record the answer is 0 although that record has an id; one step further the
        // id comes back together with the name of its field.
        EXPECT_EQ(GetAutoIncValue(data.get(), key), 0) << "at its beginning";
        data->Next();
        EXPECT_NE(GetAutoIncValue(data.get(), key), 0);
        EXPECT_EQ(db::CompareTextNoCase(key, "idPersona"), 0) << key;
    }
    // The first query does not select the key, and the second gives an expression that merely
    // bears its name. Neither counts as a key.
    for (const char* sql : {"select Nome, Numero from Persone", "select idPersona+0 as idPersona from Persone"}) {
        Data data(DbQuery(sql, false));
        data->Next();
        std::string key;
        EXPECT_EQ(GetAutoIncValue(data.get(), key), 0) << sql;
        EXPECT_EQ(key, "") << sql;
    }
    // A key of codes is no record number.
    Ddl("create table Codici (Codice varchar(10) primary key, Nome %TEXT%)");
    ASSERT_EQ(DbExecute("insert into Codici (Codice, Nome) values('A1','uno')"), 1);
    ASSERT_EQ(DbExecute("insert into Codici (Codice, Nome) values('B2','due')"), 1);
    Data codici = Table("Codici");
    // Moves off the first record, where 0 would be the answer for any table.
    codici->Next();
    std::string chiave;
    EXPECT_EQ(GetAutoIncValue(codici.get(), chiave), 0);
    EXPECT_EQ(chiave, "");
    Data closed(DbTable("Persone", false));
    // Refreshing a closed set opens it.
    RefreshDataSet(closed.get());
    EXPECT_TRUE(closed->Active());
}

TEST_P(FieldUtilitiesTest, LocatingByIdAndText)
{
    Data data = Table("Persone");
    // An id of 0 stands for no record and is never found.
    EXPECT_FALSE(LocateId(data.get(), "idPersona", 0));
    EXPECT_FALSE(LocateId(nullptr, "idPersona", 3));
    EXPECT_TRUE(LocateId(data.get(), "idPersona", 3));
    EXPECT_EQ(GetFieldAsInt(data.get(), "Numero"), 30);
    // Looking for the record the set already stands on succeeds as well.
    EXPECT_TRUE(LocateId(data.get(), "idPersona", 3));
    EXPECT_FALSE(LocateId(data.get(), "idPersona", 99));
    // Not found, the data set stays where it stood; so does a return to a record gone.
    EXPECT_EQ(GetFieldAsInt(data.get(), "Numero"), 30);
    TornaSuId(data.get(), "idPersona", 99, "FieldUtilitiesTest");
    EXPECT_EQ(GetFieldAsInt(data.get(), "Numero"), 30);
    TornaSuId(data.get(), "idPersona", 5, "FieldUtilitiesTest");
    EXPECT_EQ(GetFieldAsInt(data.get(), "Numero"), 50);
    // An unknown field answers false here, while the setters raise on one.
    EXPECT_FALSE(LocateId(data.get(), "Nessuno", 3));
    // The text is compared without regard to case: the stored name is "persona 5".
    EXPECT_TRUE(LocateText(data.get(), "Nome", "PERSONA 5"));
    EXPECT_EQ(GetFieldAsInt(data.get(), "Numero"), 50);
    EXPECT_FALSE(LocateText(data.get(), "Nome", "nessuno"));
    EXPECT_FALSE(LocateText(data.get(), "Nessuno", "x"));
}

TEST_P(FieldUtilitiesTest, CopyRecordsOneOrAllWithRenamesAndKey)
{
    // Three rows go in and the answer is still 1, so it is not the number of rows.
    ASSERT_EQ(DbExecute("insert into Copie (X, Y) values('1','a'),('2','b'),('3','c')"), 1);
    vornbase::clsCStrings skip;
    // The key is left out of the copy, so the table gives each new record one of its own.
    skip.Add(new clsString("idCopia"));
    vornbase::clsStrings rename;
    // The pairs read source=destination. Both sets are on the same table, so X and Y go to A and
    // B, and the empty A and B go to X and Y: the first copy ends up with A='1', B='a' and no X.
    for (const char* pair : {"X=A", "Y=B", "A=X", "B=Y", "C=C", "Z=Z", "idGestione=idGestione"}) {
        const std::string text = pair;
        rename.AddEntry(Bytes(text.substr(0, text.find('='))), Bytes(text.substr(text.find('=') + 1)));
    }
    Data source(DbQuery("select * from Copie where X is not null order by X", false));
    Data destination = Table("Copie");
    EXPECT_TRUE(CopyRecords(source.get(), destination.get(), skip, true, false, &rename, "idGestione", 9));
    EXPECT_EQ(Scalar("select count(*) from Copie where A='1' and B='a' and idGestione=9"), "1");
    EXPECT_EQ(Scalar("select count(*) from Copie where A is not null"), "1");
    // With true in the fourth argument just the current record is copied, and the source does not
    // run to its end.
    EXPECT_FALSE(source->Eof());
    EXPECT_TRUE(CopyRecords(source.get(), destination.get(), skip, false, true, nullptr, "", 0));
    EXPECT_TRUE(source->Eof());
    // The three rows of the start and their three copies. The copy made before has no X and is not
    // counted.
    EXPECT_EQ(Scalar("select count(*) from Copie where X is not null"), "6");
    // A set cannot be copied into itself: the call is refused.
    EXPECT_FALSE(CopyRecords(source.get(), source.get(), skip, false, true, nullptr, "", 0));
    EXPECT_FALSE(CopyRecords(nullptr, destination.get(), skip, false, true, nullptr, "", 0));
}

// A calculated field of the destination is its rules' to fill: the copy passes it by and the record is posted.
TEST_P(FieldUtilitiesTest, CopyRecordsPassesTheCalculatedFieldsBy)
{
    ASSERT_EQ(DbExecute("insert into Copie (X, Y) values('1','a')"), 1);
    // The source has an ordinary column with the name of the destination's calculated field, so a
    // copy going by names alone would try to write to it.
    Data source(DbQuery("select X, Y, 'k' as calNota from Copie", false));
    Data destination(DbTable("Copie", false));
    // The calculated field is added while the table is still closed.
    destination->AddCalcField("calNota", db::TFieldType::ftString);
    destination->Open();
    vornbase::clsCStrings skip;
    skip.Add(new clsString("idCopia"));
    EXPECT_TRUE(CopyRecords(source.get(), destination.get(), skip, true, false, nullptr, "", 0));
    EXPECT_EQ(Scalar("select count(*) from Copie where X='1' and Y='a'"), "2");
}

TEST_P(FieldUtilitiesTest, AddressBlocks)
{
    ASSERT_EQ(DbExecute("update Persone set Indirizzo='Via Roma 1', Indirizzo2=' Scala B ', CAP='20100', "
                        "Comune='Milano', Provincia='MI' where idPersona=1"),
              1);
    ASSERT_EQ(DbExecute("update Persone set Comune='Lodi' where idPersona=2"), 1);
    Data data(DbQuery("select * from Persone order by idPersona", false));
    // The blanks stored around "Scala B" are gone, and the province stands in brackets.
    EXPECT_EQ(TestoIndirizzo(data.get(), "Nome"), "persona 1\nVia Roma 1\nScala B\n20100 Milano (MI)");
    // Without a field for the name just the line of the town is given, not the street.
    EXPECT_EQ(TestoIndirizzo(data.get(), ""), "20100 Milano (MI)");
    data->Next();
    // This person has no postcode and no province: the blank after the postcode stays, the
    // brackets go.
    EXPECT_EQ(TestoIndirizzo(data.get(), ""), " Lodi");
    // A missing street still takes up a line, a missing second line of address does not.
    EXPECT_EQ(TestoIndirizzo(data.get(), "Nome"), "persona 2\n\n Lodi");
    EXPECT_EQ(TestoIndirizzo(nullptr, "Nome"), "");
}

TEST_P(FieldUtilitiesTest, AFileKeptInATextFieldComesBackWhole)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("allegato_" + Schema + ".bin");
    std::string bytes;
    // 7919 is odd, so the remainders pass through all 256 byte values, zeros and line ends among
    // them, which a text field could not hold as they are.
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    std::ofstream(path, std::ios::binary) << bytes;
    Data data = Table("Persone");
    data->Edit();
    EXPECT_TRUE(CaricaCampoDaFile(data.get(), clsString("Allegato"), Bytes(path.string())));
    data->Post();
    const std::string stored = Std(GetFieldAsString(data.get(), "Allegato"));
    ASSERT_GT(stored.size(), 76u);
    // The stored text is broken by CR LF after 76 characters, and reading it back has to undo
    // that.
    EXPECT_EQ(stored.find("\r\n"), 76u);
    EXPECT_EQ(Std(ContenutoCampoFile(data.get(), clsString("Allegato"))), bytes);
    std::filesystem::remove(path);
    data->Edit();
    // The file is gone by now. The load answers false and also empties the field, instead of
    // leaving the earlier content in it.
    EXPECT_FALSE(CaricaCampoDaFile(data.get(), clsString("Allegato"), Bytes(path.string())));
    data->Post();
    EXPECT_TRUE(IsFieldNull(data.get(), "Allegato"));
}

TEST_P(FieldUtilitiesTest, StatesAcceptNullDataSets)
{
    EXPECT_FALSE(IsEditing(nullptr));
    EXPECT_FALSE(EditRecord(nullptr));
    EXPECT_FALSE(PostIfEditing(nullptr));
    EXPECT_FALSE(PostDataSource(nullptr));
    EXPECT_FALSE(ReopenDataSet(nullptr));
    Data data = Table("Persone");
    EXPECT_TRUE(EditRecord(data.get()));
    EXPECT_TRUE(IsEditing(data.get()));
    SetFieldAsInt(data.get(), "Numero", 11);
    // The data source just points at the set, so posting through it ends the edit begun on the set
    // itself.
    db::TDataSource source(data.get());
    EXPECT_TRUE(PostDataSource(&source));
    EXPECT_FALSE(IsEditing(data.get()));
    EXPECT_EQ(Scalar("select Numero from Persone where idPersona=1"), "11");
    EXPECT_TRUE(AppendRecord(data.get()));
    EXPECT_TRUE(IsEditing(data.get()));
    SetFieldAsString(data.get(), "Nome", "settima");
    EXPECT_TRUE(PostIfEditing(data.get()));
    // The six people of the fixture and the one appended.
    EXPECT_EQ(Scalar("select count(*) from Persone"), "7");
}

INSTANTIATE_TEST_SUITE_P(Db, FieldUtilitiesTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test

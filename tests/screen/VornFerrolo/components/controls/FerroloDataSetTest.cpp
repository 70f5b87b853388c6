/*
 * Tests the data set, the data source and the table on a real archive with a three row table.
 * Notices travel from the data set through the data source to a recording control, and most tests
 * clear that record, act once and compare the kinds that arrived. Others check results by a
 * separate query on the archive or by the master links it was given. Rows count from 0, so the row
 * with Id 1 is row 0, and reading needs a successful Reload or SetConnected first.
 */
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/VornFerrolo/components/controls/FerroloTable.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsCStrings;
using vornbase::clsString;

// Copies of a message's fields, so that a notice can be examined after the call that delivered it.
struct Avviso {
    std::uint32_t Kind;
    TNotifyComponent* Sender;
    int QueryId;
    int Row;
};

// A visible control behind a data source: it keeps every notice that reaches it.
class Vista : public TFerroloControl {
public:
    using TFerroloControl::TFerroloControl;
    std::vector<Avviso> Avvisi;
    // The kinds alone, in order of arrival, for comparing a whole sequence at once.
    std::vector<std::uint32_t> Tipi() const
    {
        std::vector<std::uint32_t> tipi;
        for (const Avviso& a : Avvisi)
            tipi.push_back(a.Kind);
        return tipi;
    }
    bool NotifyMe(const clsNotifyMessage* message) override
    {
        // Recorded ahead of the base handling, so the list does not depend on whether this control
        // is connected.
        if (message != nullptr)
            Avvisi.push_back({message->Kind, message->Sender, message->QueryId, message->Row});
        return TFerroloControl::NotifyMe(message);
    }
};

// An archive that records the master sources it is given.
class ArchivioMaster : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    std::vector<std::tuple<int, std::string, std::string>> Master;
    int SqlAddMasterSource(int query, const clsMaster& master) override
    {
        // Kept as query, master field and detail field. The call then goes on to the base, so the
        // link is really made and the detail is filtered by it.
        Master.emplace_back(master.MasterQuery, master.MasterField.ToStdString(), master.DetailField.ToStdString());
        return TFerroloArchive::SqlAddMasterSource(query, master);
    }
};

// Order of declaration matters: members are destroyed from the last to the first, so the data set,
// which closes its query when it goes, still finds the archive.
class FerroloDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("dataset_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "a.qfa").string(), ""));
        // One string for each row, split at the bars. Roma appears in rows 0 and 2, and several
        // searches below depend on that.
        sqltest::AddTable(archivio.Engine(), "T", "Id,Nome,Citta", "LTT",
                          {"1|Rossi|Roma", "2|Bianchi|Pisa", "3|Verdi|Roma"}, 0);
        ds.SetFerroloArchive(&archivio);
        ds.SetSql(clsString("select * from T"));
        fonte.SetFerroloDataSet(&ds);
        // Completes the chain: ds informs fonte, and fonte informs vista.
        fonte.Notifier().AddClient(&vista);
    }
    void TearDown() override { fs::remove_all(cartella); }
    // Counts through a query of its own, independent of the data set and its cursor, and closes it
    // so that no row set is left behind.
    int Righe(const char* select)
    {
        const int q = archivio.SqlQuery(clsString(select), clsString());
        const int n = archivio.SqlGetRowCount(q);
        archivio.SqlClose(q);
        return n;
    }

    fs::path cartella;
    ArchivioMaster archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
    Vista vista{nullptr};
};

TEST_F(FerroloDataSetTest, ReloadConnectsTheChainAndOneMoveIsAnnouncedTwice)
{
    ASSERT_TRUE(ds.Reload(true));
    EXPECT_TRUE(ds.GetConnected());
    EXPECT_TRUE(fonte.GetConnected());
    EXPECT_TRUE(vista.GetConnected());
    EXPECT_EQ(ds.GetColCount(), 3);
    EXPECT_EQ(ds.GetFieldColumn(clsString("Citta")), 2);
    EXPECT_EQ(ds.GetRowCount(), 3);

    // First gives a known start, and the record is cleared after it so that only the notices of
    // Next are counted.
    ds.First();
    vista.Avvisi.clear();
    EXPECT_EQ(ds.Next(), 1);
    ASSERT_EQ(vista.Avvisi.size(), 2u);
    EXPECT_EQ(vista.Avvisi[0].Kind, nmCursorWillChange);
    // The first notice carries the row being left, the second the row arrived at. Both name the
    // data set as sender although the data source passed them on.
    EXPECT_EQ(vista.Avvisi[0].Row, 0);
    EXPECT_EQ(vista.Avvisi[1].Kind, nmCursorChanged);
    EXPECT_EQ(vista.Avvisi[1].Row, 1);
    EXPECT_EQ(vista.Avvisi[1].QueryId, ds.GetSqlId());
    for (const Avviso& a : vista.Avvisi)
        EXPECT_EQ(a.Sender, &ds);
    // Row -1 stands for the current row, here 1, which holds Bianchi.
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Nome"), -1, -1).ToStdString(), "Bianchi");
}

TEST_F(FerroloDataSetTest, ADataSetTakesItsQueryAwayWithIt)
{
    const int prima = archivio.Engine().GetRowSetCount();
    {
        TFerroloDataSet breve(nullptr);
        breve.SetFerroloArchive(&archivio);
        breve.SetSql(clsString("select * from T where Citta='Roma'"));
        ASSERT_TRUE(breve.Reload(true));
        EXPECT_EQ(breve.GetRowCount(), 2);
        EXPECT_GE(breve.GetSqlId(), 0);
    }
    int aperte = 0;
    for (int id = 0; id < archivio.Engine().GetRowSetCount(); ++id)
        aperte += archivio.Engine().GetRowSet(id) != nullptr ? 1 : 0;
    int primaAperte = 0;
    // The list of row sets may stay one longer than before, as a closed slot can remain as a null
    // entry. So open ones are counted instead.
    EXPECT_LE(archivio.Engine().GetRowSetCount(), prima + 1);
    for (int id = 0; id < prima; ++id)
        primaAperte += archivio.Engine().GetRowSet(id) != nullptr ? 1 : 0;
    // The first count covers the whole list, the second only the slots that existed at the start.
    // They differ if a slot added since then is still open.
    EXPECT_EQ(aperte, primaAperte) << "no row set of the query left behind";
}

// Setting row 2 twice gives one pair of notices. A reload forgets the row last announced, so even
// the unchanged current row is announced again.
TEST_F(FerroloDataSetTest, TheSameRowIsAnnouncedOnceUntilAReload)
{
    ASSERT_TRUE(ds.Reload(true));
    vista.Avvisi.clear();
    ds.SetCurrentRow(2);
    ds.SetCurrentRow(2);
    EXPECT_EQ(vista.Tipi(), (std::vector<std::uint32_t>{nmCursorWillChange, nmCursorChanged}));
    ds.Reload(true);
    vista.Avvisi.clear();
    ds.SetCurrentRow(ds.GetCurrentRow());
    EXPECT_EQ(vista.Tipi(), (std::vector<std::uint32_t>{nmCursorWillChange, nmCursorChanged}));
}

TEST_F(FerroloDataSetTest, WritesByNameOnTheCurrentRowTellTheControls)
{
    ASSERT_TRUE(ds.Reload(true));
    ds.SetCurrentRow(1);
    std::vector<std::string> salvati;
    ds.OnAfterSaveField = [&](QObject*, const clsString& campo) { salvati.push_back(campo.ToStdString()); };
    vista.Avvisi.clear();
    // Only a write by name with the current row given as its number sends nmDataChanged. The next
    // two, by name with row -1 and by column, store the value and call the handler but stay
    // silent.
    ds.SetTextFieldByName(clsString("Citta"), clsString("Lucca"), 1, 0);
    EXPECT_EQ(vista.Tipi(), (std::vector<std::uint32_t>{nmDataChanged}));
    EXPECT_TRUE(ds.Modified);
    vista.Avvisi.clear();
    ds.SetTextFieldByName(clsString("Citta"), clsString("Siena"), -1, 0);
    ds.SetTextFieldByColumn(1, clsString("Neri"), 1, 0);
    EXPECT_TRUE(vista.Avvisi.empty());
    // The handler gets the field's name also for a write by column: column 1 arrives as Nome.
    EXPECT_EQ(salvati, (std::vector<std::string>{"Citta", "Citta", "Nome"}));
    EXPECT_EQ(ds.GetTextFieldByColumn(2, 1, 0).ToStdString(), "Siena");
    EXPECT_EQ(ds.GetCurrentRow(), 1);

    ds.Modified = false;
    ds.SetReadOnly(true);
    ds.SetIntFieldByColumn(0, 99, 1, 0);
    ds.SetTextFieldByName(clsString("Nome"), clsString("Gialli"), 1, 0);
    // Read-only refuses all three ways of writing, and Modified, reset just before, must stay
    // false.
    EXPECT_FALSE(ds.Modified);
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Nome"), 1, 0).ToStdString(), "Neri");
    EXPECT_EQ(vista.Tipi(), (std::vector<std::uint32_t>{nmDataChanged})) << "a refused write on the current row";
    clsCStrings valori;
    ds.GetAllFieldValues(valori);
    ds.SetAllFieldValues(valori);
    EXPECT_FALSE(ds.Modified);
}

TEST_F(FerroloDataSetTest, ReadsOfARefusedRowGiveTheDefaultAndKeepTheCursor)
{
    ASSERT_TRUE(ds.Reload(true));
    ds.SetCurrentRow(1);
    // Row 99 does not exist, so the read gives 0 and leaves the cursor on row 1. Reading the valid
    // row 2 returns its Id, 3, and does not move the cursor either.
    EXPECT_EQ(ds.GetIntFieldByColumn(0, 99, 0), 0);
    EXPECT_EQ(ds.GetCurrentRow(), 1);
    EXPECT_EQ(ds.GetIntFieldByName(clsString("Id"), 2, 0), 3);
    EXPECT_EQ(ds.GetCurrentRow(), 1);
}

TEST_F(FerroloDataSetTest, FindsMoveTheCursorOnlyWhenAsked)
{
    ASSERT_TRUE(ds.Reload(true));
    ds.SetCurrentRow(0);
    vista.Avvisi.clear();
    EXPECT_EQ(ds.FindRowByIntName(clsString("Id"), 3, dsFirstNoMove), 2);
    EXPECT_EQ(ds.GetCurrentRow(), 0);
    EXPECT_TRUE(vista.Avvisi.empty());
    // The search for the next match begins after the current row: row 0 is itself Roma, yet the
    // answer is 2.
    EXPECT_EQ(ds.FindRowByStrName(clsString("Citta"), clsString("Roma"), dsNextNoMove), 2);
    // Nothing matches 42. A find that may move then puts the cursor on -2, the same value it
    // returns, and announces that move once.
    EXPECT_EQ(ds.FindRowByIntName(clsString("Id"), 42, dsFirst), -2);
    EXPECT_EQ(ds.GetCurrentRow(), -2);
    EXPECT_EQ(vista.Tipi(), (std::vector<std::uint32_t>{nmCursorWillChange, nmCursorChanged}));
}

TEST_F(FerroloDataSetTest, ANewRowOnTheLastRequestedOneIsStillAnnounced)
{
    ASSERT_TRUE(ds.Reload(true));
    int prima = 0;
    int dopo = 0;
    ds.OnBeforeNewRecord = [&](QObject*) { ++prima; };
    ds.OnNewRecord = [&](QObject*) { ++dopo; };
    const int attesa = ds.GetRowCount();
    // With rows 0 to 2 present, row 3 is requested before it exists. The new row then gets that
    // same number and must still be announced, or the controls would not show it.
    ds.SetCurrentRow(attesa);
    vista.Avvisi.clear();
    const int riga = ds.NewDataRow(true, false);
    EXPECT_EQ(riga, attesa);
    EXPECT_EQ(ds.GetCurrentRow(), riga);
    EXPECT_EQ(prima, 1);
    EXPECT_EQ(dopo, 1);
    const std::vector<std::uint32_t> tipi = vista.Tipi();
    EXPECT_EQ(tipi.back(), nmRowAdded);
    // One nmCursorChanged more than a single move would give, while nmRowAdded still comes last.
    EXPECT_EQ(std::count(tipi.begin(), tipi.end(), nmCursorChanged), 2);
}

TEST_F(FerroloDataSetTest, DeletionsAskTheHandlerFirst)
{
    ASSERT_TRUE(ds.Reload(true));
    // A cancelled deletion reports 0 rows and leaves the table whole.
    ds.OnBeforeDelete = [](QObject*, std::vector<int>&, bool& annulla) { annulla = true; };
    EXPECT_EQ(ds.DeleteRow(0), 0);
    EXPECT_EQ(ds.GetRowCount(), 3);
    // The handler may also replace the list: of the requested rows 0 and 2 only 2 is deleted, so
    // Verdi goes and Rossi stays.
    ds.OnBeforeDelete = [](QObject*, std::vector<int>& righe, bool&) { righe = {2}; };
    EXPECT_EQ(ds.DeleteRows({0, 2}), 1);
    EXPECT_EQ(Righe("select * from T where Nome='Verdi'"), 0);
    EXPECT_EQ(Righe("select * from T where Nome='Rossi'"), 1);

    ds.SetConnected(false);
    // Without a connection each call has its own answer: -2 from Next, -1 from First and 0 rows
    // from DeleteRow.
    EXPECT_EQ(ds.Next(), -2);
    EXPECT_EQ(ds.First(), -1);
    EXPECT_EQ(ds.DeleteRow(0), 0);
}

TEST_F(FerroloDataSetTest, TheClipboardMergesLinesEndingEitherWay)
{
    ASSERT_TRUE(ds.Reload(true));
    QClipboard* appunti = QGuiApplication::clipboard();
    appunti->setText(QString());
    // An empty clipboard is refused and adds no row.
    EXPECT_FALSE(ds.MergeFromClipboard(false, false, clsString("Nome\tCitta")));
    EXPECT_EQ(ds.GetRowCount(), 3);
    // The same two rows, once with CR LF and once with LF alone. The last argument names the
    // fields that the tab separated pieces go to.
    for (const char* testo : {"Rossi2\tRoma\r\nBianchi2\tPisa", "Rossi3\tRoma\nBianchi3\tPisa"}) {
        appunti->setText(QString::fromUtf8(testo));
        const int prima = ds.GetRowCount();
        EXPECT_TRUE(ds.MergeFromClipboard(false, false, clsString("Nome\tCitta"))) << testo;
        EXPECT_EQ(ds.GetRowCount(), prima + 2) << testo;
    }
    // Bianchi from the start plus one Pisa row from each of the two merges.
    EXPECT_EQ(Righe("select * from T where Citta='Pisa'"), 3);
}

TEST_F(FerroloDataSetTest, ADetailFollowsItsMaster)
{
    sqltest::AddTable(archivio.Engine(), "D", "idD,idA,idParent,Testo", "LLLT",
                      {"1|1|1|uno", "2|1|2|due", "3|2|2|tre"}, 0);
    sqltest::AddTable(archivio.Engine(), "M", "idA,idB", "LL", {"1|1", "2|2"});
    TFerroloDataSet master(nullptr);
    master.SetFerroloArchive(&archivio);
    master.SetSql(clsString("select * from M"));
    TFerroloDataSet dettaglio(nullptr);
    dettaglio.SetFerroloArchive(&archivio);
    dettaglio.SetSql(clsString("select * from D"));
    // Semicolons separate the links, and a comma separates master field from detail field. A
    // single name serves for both, so this gives idA to idA and idB to idParent.
    dettaglio.MasterFields = clsString("idA;idB,idParent");
    dettaglio.SetMasterSource(&master);
    // A data set cannot be its own master: the call is ignored and the earlier master stays.
    dettaglio.SetMasterSource(&dettaglio);
    EXPECT_EQ(dettaglio.GetMasterSource(), &master);

    // The master has not been loaded and has no query yet. The reload still succeeds, but with no
    // link and no rows.
    ASSERT_GE(dettaglio.ReloadFromMasterSources(), 0);
    EXPECT_TRUE(archivio.Master.empty()) << "a master without query gives no link";
    EXPECT_EQ(dettaglio.GetRowCount(), 0);

    // Loading the master is enough to load the detail, which is not reloaded by hand from here on.
    ASSERT_TRUE(master.Reload(true));
    EXPECT_TRUE(dettaglio.GetConnected());
    const int queryMaster = master.GetSqlId();
    ASSERT_GE(archivio.Master.size(), 2u);
    // Only the last two links are examined, because the detail may have been reloaded more than
    // once.
    EXPECT_EQ(archivio.Master[archivio.Master.size() - 2], std::make_tuple(queryMaster, std::string("idA"), std::string("idA")));
    EXPECT_EQ(archivio.Master.back(), std::make_tuple(queryMaster, std::string("idB"), std::string("idParent")));

    Vista guarda(nullptr);
    dettaglio.Notifier().AddClient(&guarda);
    // Master row 0 has idA 1 and idB 1. Of the three details only "uno" has both idA 1 and
    // idParent 1; "due" fails on idParent and "tre" on both.
    master.SetCurrentRow(0);
    EXPECT_EQ(dettaglio.GetRowCount(), 1);
    EXPECT_EQ(dettaglio.GetTextFieldByName(clsString("Testo"), 0, -1).ToStdString(), "uno");
    const std::vector<std::uint32_t> tipi = guarda.Tipi();
    EXPECT_NE(std::find(tipi.begin(), tipi.end(), nmReloaded), tipi.end());
}

TEST_F(FerroloDataSetTest, TheDataSourceFollowsOneDataSet)
{
    // The same data set was already assigned in SetUp. Assigning it again must not register the
    // source twice, or each notice would arrive double.
    fonte.SetFerroloDataSet(&ds);
    EXPECT_EQ(ds.Notifier().ClientCount(), 1);
    ASSERT_TRUE(ds.Reload(true));
    EXPECT_TRUE(fonte.GetConnected());

    auto altro = std::make_unique<TFerroloDataSet>(nullptr);
    altro->SetFerroloArchive(&archivio);
    altro->SetSql(clsString("select * from T"));
    fonte.SetFerroloDataSet(altro.get());
    // Changing to another data set leaves the first one without clients, so its moves no longer
    // reach the control.
    EXPECT_EQ(ds.Notifier().ClientCount(), 0);
    vista.Avvisi.clear();
    ds.SetCurrentRow(1);
    EXPECT_TRUE(vista.Avvisi.empty());

    // Destroying the data set clears the source's pointer and disconnects it, so no dangling
    // pointer remains.
    altro.reset();
    EXPECT_EQ(fonte.GetFerroloDataSet(), nullptr);
    EXPECT_FALSE(fonte.GetConnected());

    TFerroloDataSource sola(nullptr);
    // A source with no data set at all can still be connected directly.
    sola.SetConnected(true);
    EXPECT_TRUE(sola.GetConnected());
}

TEST_F(FerroloDataSetTest, ATableComposesItsQueryFromItsProperties)
{
    TFerroloTable t(nullptr);
    // Without an archive, Reload fails and the calls that change fields or rows answer -1.
    EXPECT_FALSE(t.Reload(true));
    EXPECT_EQ(t.AddField(clsString("X"), 'L', clsString()), -1);
    EXPECT_EQ(t.RemoveField(clsString("X")), -1);
    EXPECT_EQ(t.AddRow("1"), -1);
    t.SetFerroloArchive(&archivio);
    t.SetTableName(clsString("T1"));
    t.SetFilter(clsString("Code>3"));
    t.SetOrderBy(clsString("Name"));
    // The query text is built from the properties alone, so T1 need not exist. An empty filter
    // drops the where clause and keeps the order.
    EXPECT_EQ(t.GetSql().ToStdString(), "select * from T1 where Code>3 order by Name");
    t.SetFilter(clsString());
    EXPECT_EQ(t.GetSql().ToStdString(), "select * from T1 order by Name");

    // An empty table name leaves nothing to open, and Reload refuses.
    t.SetTableName(clsString());
    EXPECT_FALSE(t.Reload(true));
    EXPECT_FALSE(t.GetConnected());

    t.SetTableName(clsString("T"));
    t.SetOrderBy(clsString("Id"));
    ASSERT_TRUE(t.Reload(true));
    EXPECT_TRUE(t.GetConnected());
    t.SetOrderBy(clsString("Id"));
    EXPECT_TRUE(t.GetConnected()) << "the same value does not disconnect";
    EXPECT_EQ(t.TableInfo().GetFieldCount(), 3);

    TFerroloDataSource griglia(nullptr);
    griglia.SetFerroloDataSet(&t);
    griglia.SetConnected(true);
    Vista vede(nullptr);
    griglia.Notifier().AddClient(&vede);
    // Adding a field changes the table's structure while it is open: it must end up connected
    // again with four columns, and the controls learn of it by nmStructureChanged.
    t.AddField(clsString("Nuovo"), 'L', clsString());
    EXPECT_TRUE(t.GetConnected());
    EXPECT_EQ(t.GetColCount(), 4);
    const std::vector<std::uint32_t> tipi = vede.Tipi();
    EXPECT_NE(std::find(tipi.begin(), tipi.end(), nmStructureChanged), tipi.end());

    t.SetReadOnly(true);
    // The text has one value for each of the four columns, so the refusal comes from the read-only
    // state, and below from the missing connection.
    EXPECT_EQ(t.AddRow("9\tX\tY\t0"), -1);
    t.SetReadOnly(false);
    t.SetConnected(false);
    EXPECT_EQ(t.AddRow("9\tX\tY\t0"), -1);
}

TEST_F(FerroloDataSetTest, AWalkFromFirstEndsAtEof)
{
    ds.SetConnected(true);
    int passi = 0;
    // The limit of 10 keeps the loop finite should Eof never come. With three rows the body runs
    // for rows 0, 1 and 2, and the Next after the last one sets Eof.
    for (ds.First(); !ds.Eof() && passi < 10; ds.Next())
        ++passi;
    EXPECT_EQ(passi, 3);
    EXPECT_TRUE(ds.Eof());
}

}  // namespace
}  // namespace ferrolo

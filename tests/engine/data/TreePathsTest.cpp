/*
 * Checks the tree paths that CalcolaPercorsi computes and AggiornaPercorsi stores, on SQLite and
 * PostgreSQL. A path is the parent's path plus a dot and the row's zero-based position in the
 * whole ordered selection, not among its siblings. Positions use the digits 0-9 and then letters,
 * in base 26, padded to a width that depends on the number of rows. Tests fill Gruppi with parent
 * ids, run the update and read paths and parents back; the engine's trace shows how many rows were
 * really written.
 */
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/TreePaths.h"
#include "engine/data/clsTransaction.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace data::test {
namespace {

class TreePathsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Gruppi (idGruppo %ID%, idBase integer, idCondominio integer, Path %TEXT%)");
    }
    // Rows given as their parent ids (0: none), inserted with ids 1, 2, ...
    void Rows(const std::vector<int>& parents, int condominio = 1)
    {
        // Insertion order fixes the ids, so the n-th parent belongs to row n of a fresh table. A
        // later call continues from the next free id.
        for (const int parent : parents)
            ASSERT_EQ(DbExecute("insert into Gruppi (idBase, idCondominio) values(" + DbId(parent) + "," +
                                std::to_string(condominio) + ")"),
                      1);
    }
    // Returns the number of rows selected, not written: a repeated run over unchanged rows gives
    // the same number with no update in the trace.
    int Update(const std::string& condition = "")
    {
        return AggiornaPercorsi("Gruppi", "idGruppo", "idBase", "Path", condition, "idGruppo", nullptr);
    }
    std::string Path(int id) { return Scalar("select Path from Gruppi where idGruppo=" + std::to_string(id)); }
    std::string Parent(int id) { return Scalar("select idBase from Gruppi where idGruppo=" + std::to_string(id)); }
    // Counts the updates traced so far. Lines stay when the trace is switched off and on again, so
    // a later count includes the earlier ones, and only work done while the trace is on is seen.
    int Updates()
    {
        int count = 0;
        const auto& lines = Engine->TraceLines();
        for (int i = 0; i < lines.Count(); ++i)
            if (Std(lines.GetValue(i)).find("\texecute\tupdate Gruppi") != std::string::npos)
                ++count;
        return count;
    }
};

TEST_P(TreePathsTest, PathsFollowTheTreeAndTheOrder)
{
    // Paths and final parents are listed by id. In {0,1,2,1} row 4 hangs under row 1 at position 3
    // of the whole list, hence ".0.3" and not ".0.2". A parent that cannot be used is stored as
    // null along with the new path.
    const struct {
        std::vector<int> parents;
        std::vector<std::string> paths;
        std::vector<std::string> parentsAfter;
    } rows[] = {
        {{}, {}, {}},
        {{0, 0, 0}, {".0", ".1", ".2"}, {"<null>", "<null>", "<null>"}},
        {{0, 1, 2, 1}, {".0", ".0.1", ".0.1.2", ".0.3"}, {"<null>", "1", "2", "1"}},
        // Parent 9 does not exist, row 2 is its own parent: both become roots.
        {{9, 2, 1}, {".0", ".1", ".0.2"}, {"<null>", "<null>", "1"}},
        // Two rows that point to each other: the first read becomes the root.
        {{2, 1, 2}, {".0", ".0.1", ".0.1.2"}, {"<null>", "1", "2"}},
    };
    for (const auto& row : rows) {
        // A new table restarts the ids at 1, which the parent numbers in the rows rely on.
        Ddl("drop table Gruppi");
        Ddl("create table Gruppi (idGruppo %ID%, idBase integer, idCondominio integer, Path %TEXT%)");
        Rows(row.parents);
        // Computed alone, the same paths are given by id and nothing is written.
        DbSetTrace(true);
        const std::unordered_map<int, std::string> computed =
            CalcolaPercorsi("Gruppi", "idGruppo", "idBase", "Path", "", "idGruppo");
        DbSetTrace(false);
        EXPECT_EQ(Updates(), 0) << "computing writes nothing";
        EXPECT_EQ(computed.size(), row.paths.size());
        for (std::size_t i = 0; i < row.paths.size(); ++i) {
            const auto found = computed.find(static_cast<int>(i) + 1);
            EXPECT_EQ(found != computed.end() ? found->second : "<none>", row.paths[i]) << i;
            EXPECT_EQ(Path(static_cast<int>(i) + 1), "<null>") << i;
        }
        EXPECT_EQ(Update(), static_cast<int>(row.parents.size()));
        for (std::size_t i = 0; i < row.paths.size(); ++i) {
            EXPECT_EQ(Path(static_cast<int>(i) + 1), row.paths[i]) << i;
            EXPECT_EQ(Parent(static_cast<int>(i) + 1), row.parentsAfter[i]) << i;
        }
        // Tracing starts only now, so the writes of the first Update stay out of the count.
        DbSetTrace(true);
        EXPECT_EQ(Update(), static_cast<int>(row.parents.size()));
        DbSetTrace(false);
        EXPECT_EQ(Updates(), 0) << "a second run writes nothing";
    }
}

TEST_P(TreePathsTest, NullKeysComeFirstOnEveryDatabase)
{
    Ddl("drop table Gruppi");
    Ddl("create table Gruppi (idGruppo %ID%, idBase integer, idCondominio integer, Path %TEXT%, Ordine integer, "
        "Nome %TEXT%)");
    // By default SQLite sorts nulls first and PostgreSQL last, so equal paths need an explicit
    // rule. Sorted by Ordine, Nome and id, the ids run 6, 4, 2, 7, 8, 3, 5, 1. Row 1 is thus at
    // position 7, and its children 7 and 8 are read before it at positions 3 and 4, giving ".7.3"
    // and ".7.4".
    const struct {
        const char* parent;
        // Both sort values are SQL text placed in the insert, so strings carry their own quotes
        // and null stays a keyword.
        const char* ordine;
        const char* nome;
        const char* path;
    } rows[] = {
        {"null", "2", "'B'", ".7"},      {"null", "null", "'C'", ".2"}, {"null", "1", "null", ".5"},
        {"null", "null", "'A'", ".1"},   {"null", "1", "'A'", ".6"},    {"null", "null", "null", ".0"},
        {"1", "null", "'Z'", ".7.3"},    {"1", "0", "'A'", ".7.4"},
    };
    for (const auto& row : rows)
        ASSERT_EQ(DbExecute(std::string("insert into Gruppi (idBase, idCondominio, Ordine, Nome) values(") +
                            row.parent + ",1," + row.ordine + "," + row.nome + ")"),
                  1);
    const std::unordered_map<int, std::string> computed =
        CalcolaPercorsi("Gruppi", "idGruppo", "idBase", "Path", "", "Ordine,Nome,idGruppo");
    EXPECT_EQ(AggiornaPercorsi("Gruppi", "idGruppo", "idBase", "Path", "", "Ordine,Nome,idGruppo", nullptr), 8);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const int id = static_cast<int>(i) + 1;
        EXPECT_EQ(Path(id), rows[i].path) << id;
        const auto found = computed.find(id);
        EXPECT_EQ(found != computed.end() ? found->second : "<none>", rows[i].path) << id;
    }
}

TEST_P(TreePathsTest, AParentOutsideTheSelectionMakesARoot)
{
    Rows({0});
    // These become rows 2 and 3. Row 2's parent is row 1, which the condition leaves out, so row 2
    // turns into a root and loses its parent; row 3 keeps row 2. Row 1 is not touched.
    Rows({1, 2}, 2);
    EXPECT_EQ(Update("idCondominio=2"), 2);
    EXPECT_EQ(Path(2), ".0");
    EXPECT_EQ(Parent(2), "<null>");
    EXPECT_EQ(Path(3), ".0.1");
    EXPECT_EQ(Path(1), "<null>");
    EXPECT_EQ(Update("idCondominio=3"), 0);
}

TEST_P(TreePathsTest, TheWidthGrowsWithTheRowCount)
{
    // Position 23 is N and 24 is O. One digit serves 24 rows, and 25 rows already take two. With
    // 30 rows the last position is 29 = 1 * 26 + 3, written "13".
    const struct {
        int count;
        const char* first;
        const char* last;
    } rows[] = {{24, ".0", ".N"}, {25, ".00", ".0O"}, {30, ".00", ".13"}};
    for (const auto& row : rows) {
        Ddl("drop table Gruppi");
        Ddl("create table Gruppi (idGruppo %ID%, idBase integer, idCondominio integer, Path %TEXT%)");
        Rows(std::vector<int>(static_cast<std::size_t>(row.count), 0));
        EXPECT_EQ(Update(), row.count);
        EXPECT_EQ(Path(1), row.first) << row.count;
        EXPECT_EQ(Path(row.count), row.last) << row.count;
    }
    // The row at position 11 under the root at position 3.
    ASSERT_EQ(DbExecute("update Gruppi set idBase=4 where idGruppo=12"), 1);
    // Works on the 30 rows left by the last pass, so the width is still two.
    EXPECT_EQ(Update(), 30);
    EXPECT_EQ(Path(12), ".03.0B");
}

TEST_P(TreePathsTest, ALowerCasePathIsNotRewrittenAndProgressIsReported)
{
    std::vector<int> parents(25, 0);
    // Index 24 is row 25, placed under row 11. Row 11 is at position 10, or A, and row 25 at
    // position 24, or O, which gives ".0A.0O".
    parents[24] = 11;
    Rows(parents);
    EXPECT_EQ(Update(), 25);
    EXPECT_EQ(Path(25), ".0A.0O");
    ASSERT_EQ(DbExecute("update Gruppi set Path='.0a.0o' where idGruppo=25"), 1);
    std::vector<std::string> calls;
    DbSetTrace(true);
    // Only rows 24 and 25 are selected, so they are numbered from 0 again with one digit, and row
    // 25 becomes a root because row 11 is outside. This also removes its parent for good, which is
    // why the full run below gives ".0O".
    AggiornaPercorsi("Gruppi", "idGruppo", "idBase", "Path", "idGruppo>23", "idGruppo",
                     [&](const vornbase::clsString& text, int position, int total, int a, int b) {
                         calls.push_back(Std(text) + " " + std::to_string(position) + "/" + std::to_string(total) +
                                         (a != 0 || b != 0 ? " !" : ""));
                     });
    DbSetTrace(false);
    EXPECT_EQ(Updates(), 2) << "rows 24 and 25 renumbered in a smaller selection";
    // Four numbered phases come first, then one call for each row written. A " !" would show that
    // one of the last two arguments was not 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ricerca Gruppi... 1/4", "Collegamento Gruppi... 2/4",
                                               "Verifica Gruppi... 3/4", "Aggiornamento Gruppi... 4/4",
                                               "Aggiornamento Gruppi... 1/2", "Aggiornamento Gruppi... 2/2"}));
    EXPECT_EQ(Update(), 25);
    EXPECT_EQ(Path(25), ".0O");
    ASSERT_EQ(DbExecute("update Gruppi set Path='.0o' where idGruppo=25"), 1);
    DbSetTrace(true);
    EXPECT_EQ(Update(), 25);
    DbSetTrace(false);
    // The 2 is the earlier count, still in the trace. Paths are compared without regard to case,
    // so ".0o" is left as it is.
    EXPECT_EQ(Updates(), 2) << "nothing more written";
    EXPECT_EQ(Path(25), ".0o");
}

TEST_P(TreePathsTest, InsideACallersTransactionItIsUndoneWithIt)
{
    Rows({0, 1});
    {
        clsTransaction outer(*Engine);
        // The update joins the caller's transaction: its paths can be read inside, but they must
        // not be committed on their own, or leaving outer without Commit could not take them back.
        EXPECT_EQ(Update(), 2);
        EXPECT_EQ(Path(2), ".0.1");
    }
    EXPECT_EQ(Path(2), "<null>");
    EXPECT_FALSE(Connection.InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Db, TreePathsTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test

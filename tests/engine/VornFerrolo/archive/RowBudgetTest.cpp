#include "SqlTestSupport.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"

#include <functional>
#include <memory>
#include <limits>

using namespace sqltest;
using ferrolo::clsRowBudget;
using ferrolo::clsSqlRowSet;

namespace {

constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max() / 2;

// A: 40 rows whose keys run 0..3 ten times; B: 12 rows, keys 0..3 three times. A key meets 10 x 3 rows.
void AddKeyedTables(clsArchivio& archive)
{
    clsRowSet* a = AddTable(archive, "A", "Id,K,Name", "LLT", {});
    clsRowSet* b = AddTable(archive, "B", "K,Val", "LT", {});
    for (int i = 0; i < 40; ++i) {
        const int row = a->NewDataRow(false);
        a->SetIntFieldByColumn(0, row, i, 0);
        a->SetIntFieldByColumn(1, row, i % 4, 0);
        a->SetTextFieldByColumn(2, row, clsString("nome") + (39 - i), 0);
    }
    for (int i = 0; i < 12; ++i) {
        const int row = b->NewDataRow(false);
        b->SetIntFieldByColumn(0, row, i % 4, 0);
        b->SetTextFieldByColumn(1, row, clsString("valore") + i, 0);
    }
}

// What an operation under a budget left: its result and rows, and what the budget saw.
struct Budgeted {
    std::string result;
    bool passed = false;
    // What it held once every row set the operation made was gone, and the most at once.
    std::int64_t held = 0;
    std::int64_t peak = 0;
};
using Operation = std::function<Budgeted(clsArchivio&, std::int64_t)>;

Operation Selecting(const char* statement)
{
    return [statement](clsArchivio& archive, std::int64_t bytes) {
        const clsRowBudget budget(bytes);
        Budgeted done;
        {
            clsSqlRowSet query(&archive);
            const int rows = query.Execute(clsString(statement), 0, false);
            done.result = std::to_string(rows) + " " + Column(query, "A.Name") + Column(query, "Name");
        }
        done.passed = budget.Passed();
        done.held = budget.Held();
        done.peak = budget.Peak();
        return done;
    };
}

// The operation on the rows of a join of A and B, which the query holds as its own, made before the budget.
Operation OnJoin(const std::function<int(clsRowSet&)>& operation)
{
    return [operation](clsArchivio& archive, std::int64_t bytes) {
        auto query = std::make_unique<clsSqlRowSet>(&archive);
        EXPECT_GE(query->Execute(clsString("select * from A left join B on A.K=B.K"), 0, false), 0);
        const clsRowBudget budget(bytes);
        Budgeted done;
        int result = -9;
        try {
            result = operation(*query);
        } catch (const clsRowBudget::clsPassed&) {
            result = -5;
        }
        done.result = std::to_string(result) + " " + Column(*query, "A.Name") + "|" + Column(*query, "B.Val");
        query.reset();
        done.passed = budget.Passed();
        done.held = budget.Held();
        done.peak = budget.Peak();
        return done;
    };
}

}  // namespace

// Each operation counts what it makes as it makes it: with a budget of exactly what it needs at most it gives what
// it gives without one; a byte less stops it with nothing made, and what it counted is given back.
TEST(RowBudget, JoinsSortsAndGroupsStopAtTheBudgetAsTheyGrow)
{
    clsArchivio archive;
    AddKeyedTables(archive);
    struct Case {
        const char* name;
        Operation run;
        // Whether the stopped operation leaves the rows as they were (an operation on a query), or none.
        bool keeps;
    };
    const Case cases[] = {
        {"inner join", Selecting("select * from A inner join B on A.K=B.K"), false},
        {"left join", Selecting("select * from A left join B on A.K=B.K"), false},
        {"right join", Selecting("select * from A right join B on A.K=B.K"), false},
        {"join, where and order",
         Selecting("select * from A inner join B on A.K=B.K where B.Val='valore1' order by A.Name"), false},
        {"order by", Selecting("select * from A order by Name"), false},
        {"sort", OnJoin([](clsRowSet& q) { return q.Sort(clsString("A.Name")); }), true},
        {"group", OnJoin([](clsRowSet& q) { return q.DistinctRows(clsString("A.K"), clsString(), clsString(), true, {}); }),
         true},
        {"merged group",
         OnJoin([](clsRowSet& q) { return q.MergeColumn(clsString("B.Val"), clsString("+"), true, {}); }), true},
    };
    const std::string table = Column(*archive.FindRowSet(clsString("A")), "Name");
    const Budgeted untouched = OnJoin([](clsRowSet&) { return 0; })(archive, kUnbounded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Budgeted free = c.run(archive, kUnbounded);
        EXPECT_FALSE(free.passed);
        EXPECT_EQ(free.held, 0) << "all given back once the query is gone";
        ASSERT_GT(free.peak, 0);
        const Budgeted at = c.run(archive, free.peak);
        EXPECT_EQ(at.result, free.result) << "at the budget";
        EXPECT_FALSE(at.passed);
        const Budgeted under = c.run(archive, free.peak - 1);
        EXPECT_TRUE(under.passed) << "a byte short";
        EXPECT_EQ(under.result, c.keeps ? "-5 " + untouched.result.substr(2) : "-1 ");
        EXPECT_EQ(under.held, 0);
        EXPECT_LE(under.peak, free.peak - 1);
        EXPECT_EQ(Column(*archive.FindRowSet(clsString("A")), "Name"), table) << "the table as it was";
    }
}

// A join whose pairs would be many counts each pair's row before it is made: it stops within its budget however
// many rows the keys would give.
TEST(RowBudget, AJoinOfManyPairsStopsBeforeItsRowsAreMade)
{
    clsArchivio archive;
    clsRowSet* a = AddTable(archive, "A", "K,Name", "LT", {});
    clsRowSet* b = AddTable(archive, "B", "K,Val", "LT", {});
    for (int i = 0; i < 400; ++i) {
        a->SetIntFieldByColumn(0, a->NewDataRow(false), 7, 0);
        b->SetIntFieldByColumn(0, b->NewDataRow(false), 7, 0);
    }
    clsRowBudget budget(std::int64_t{1} << 20);
    clsSqlRowSet query(&archive);
    EXPECT_EQ(query.Execute(clsString("select * from A inner join B on A.K=B.K"), 0, false), -1);
    EXPECT_TRUE(budget.Passed());
    EXPECT_LE(budget.Peak(), std::int64_t{1} << 20);
    EXPECT_EQ(query.GetRowCount(), 0);
    EXPECT_EQ(archive.SqlExecuteCount(clsString("select * from A")), -2) << "a passed budget stops what follows";
}

// The texts a merge of groups makes count before they are made.
TEST(RowBudget, AMergedGroupCountsItsTexts)
{
    clsArchivio archive;
    AddKeyedTables(archive);
    const auto peak = [&](const std::string& separator) {
        return OnJoin([&](clsRowSet& q) { return q.MergeColumn(clsString("B.Val"), clsString(separator.c_str()), true, {}); })(
                   archive, kUnbounded)
            .peak;
    };
    // Each of the 40 rows of A merges its three rows of B: two separators each, beyond what the sort held.
    EXPECT_GE(peak(std::string(2000, '+')) - peak(std::string(1000, '+')), 40 * 2 * 1000);
}

// A select whose condition computes a formula, stopped at its budget, leaves the table's current row as it was.
TEST(RowBudget, AStoppedSearchPutsBackTheTablesCurrentRow)
{
    clsArchivio archive;
    AddKeyedTables(archive);
    clsRowSet* a = archive.FindRowSet(clsString("A"));
    a->SetCurrentRow(5);
    const clsRowBudget budget(ferrolo::kReferenceCostBytes * 3);
    clsSqlRowSet query(&archive);
    EXPECT_EQ(query.Execute(clsString("select * from A where K = {1+1}"), 0, false), -1);
    EXPECT_TRUE(budget.Passed());
    EXPECT_EQ(a->GetCurrentRow(), 5);
}

// A query of a table's rows that merges a column gives each group's first row a copy of its own to take the joined
// text: the copy counts with the texts, and stays counted while the query holds it.
TEST(RowBudget, AQuerysMergedGroupCountsTheCopiesOfItsTablesRows)
{
    clsArchivio archive;
    AddKeyedTables(archive);
    const clsRowSet& b = *archive.FindRowSet(clsString("B"));
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    std::int64_t most = 0;
    for (int row = 0; row < b.GetRowCount(); ++row) {
        least = std::min(least, ferrolo::RowCost(*b.GetRow(row)));
        most = std::max(most, ferrolo::RowCost(*b.GetRow(row)));
    }
    clsSqlRowSet query(&archive);
    ASSERT_EQ(query.Execute(clsString("select * from B"), 0, false), 12);
    ASSERT_EQ(query.GetRowCount(), 12);
    const clsRowBudget budget(kUnbounded);
    query.MergeColumn(clsString("Val"), clsString("+"), true, {});
    EXPECT_EQ(Column(query, "Val"),
              "valore0+valore4+valore8,valore4,valore8,valore1+valore5+valore9,valore5,valore9,"
              "valore10+valore2+valore6,valore2,valore6,valore11+valore3+valore7,valore3,valore7");
    EXPECT_EQ(Column(b, "Val").substr(0, 16), "valore0,valore1,") << "the table's rows as they were";
    // Four groups, each folding two texts of "+" and seven letters, and the copy of its first row.
    const std::int64_t texts = 8 * 8;
    EXPECT_GE(budget.Held(), texts + 4 * least);
    EXPECT_LE(budget.Held(), texts + 4 * most);
}

// A row costs its fixed part, a value's part for each field and the bytes of its values.
TEST(RowBudget, ARowCostsItsPartsAndEachFieldsValue)
{
    clsArchivio archive;
    AddKeyedTables(archive);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        const clsRowSet* table = archive.FindRowSet(clsString(name));
        ASSERT_NE(table, nullptr);
        const ferrolo::clsRow& row = *table->GetRow(0);
        clsString values;
        row.AppendToBuffer(values, vornbase::ScrambleKey{});
        EXPECT_EQ(ferrolo::RowCost(row),
                  ferrolo::kRowCostBytes + ferrolo::kValueCostBytes * row.GetFieldCount() + values.Length());
    }
}

// A budget, and a stretch that counts nothing, hold while they last and then put back the budget before them.
TEST(RowBudget, ABudgetAndAnUncountedStretchPutBackTheOneBefore)
{
    ASSERT_EQ(clsRowBudget::Current(), nullptr);
    {
        const clsRowBudget outer(100);
        EXPECT_EQ(clsRowBudget::Current(), &outer);
        {
            const ferrolo::clsUncounted aside;
            EXPECT_EQ(clsRowBudget::Current(), nullptr);
        }
        EXPECT_EQ(clsRowBudget::Current(), &outer);
        {
            const clsRowBudget inner(10);
            EXPECT_EQ(clsRowBudget::Current(), &inner);
        }
        EXPECT_EQ(clsRowBudget::Current(), &outer);
    }
    EXPECT_EQ(clsRowBudget::Current(), nullptr);
}

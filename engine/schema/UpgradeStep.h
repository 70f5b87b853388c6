#pragma once
// The upgrade steps as data. A step is its progress label, its failure label, the operations it carries out in
// order and how many of them are counted; a unit is its steps in catalogue order. Later steps are added by
// appending to a unit's catalogue (see Unit02.cpp). The frame (UpgradeFrame.cpp) runs each step in one
// transaction: it completes, or leaves the archive and its stored number as they were.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class clsEngine;

namespace schema {

enum class OpKind {
    Sql,
    AddColumns,
    DropColumns,
    CreateTable,
    CreateIndex,
    DropIndex,
    DropTable,
    DropView,
    TypeChange,
    Store,
    Group,
    Action
};

// An operation's own work: 1 on success, -1 on failure.
using OpAction = std::function<int(clsEngine&)>;

struct Op {
    OpKind Kind = OpKind::Sql;
    // The statement text of Sql (with {T} and {F} for the true and false literals), else the table or view.
    std::string Text;
    std::vector<std::pair<std::string, std::string>> Columns;
    // Dropped columns, index columns or key columns.
    std::vector<std::string> Names;
    // Index or key name; the type of a type change.
    std::string Name;
    std::int64_t Number = 0;
    bool Unique = false;
    bool Counted = true;
    // An exception while it runs is swallowed.
    bool IgnoreErrors = false;
    // Advances the progress bar (statements run through EseguiSql); false for DbExecute.
    bool Progress = true;
    // A Group is one statement of several changes: all of them or none.
    std::vector<Op> Parts;
    OpAction Action;
};

// "alter table T add C1 type1, C2 type2": columns written "Name type, Name type".
Op Add(const std::string& table, const std::string& columns);
// "alter table T drop column C1, C2": columns written "C1,C2".
Op Drop(const std::string& table, const std::string& columns);
// The table with its columns ("Name type, ...") and its primary key named keyName on keyColumns ("a,b").
Op Create(const std::string& table, const std::string& columns, const std::string& keyName,
          const std::string& keyColumns);
Op Index(const std::string& name, const std::string& table, const std::string& columns);
Op UniqueIndex(const std::string& name, const std::string& table, const std::string& columns);
Op DropIndex(const std::string& table, const std::string& name);
Op DropTable(const std::string& table);
Op DropView(const std::string& view);
// The engine's column-type change.
Op Retype(const std::string& table, const std::string& column, const std::string& type);
// "update Versioni set Numero=" and the number.
Op Store(std::int64_t number);
Op Sql(const std::string& text);
// "set T.C to V in every row".
Op SetAll(const std::string& table, const std::string& column, const std::string& value);
// "set T.C to V where null".
Op SetNull(const std::string& table, const std::string& column, const std::string& value);
Op Group(std::vector<Op> parts);
// Uncounted unless wrapped otherwise: data loops, calls and file work.
Op Action(OpAction action);
// A counted action.
Op CountedAction(OpAction action);
// Shows a status text; counts nothing.
Op Status(const std::string& text);

Op Uncounted(Op op);
// Uncounted, with exceptions ignored.
Op Guarded(Op op);
// Through DbExecute: the progress bar does not move.
Op Quiet(Op op);

struct Step {
    // Shown as status text when the step starts; empty shows nothing.
    std::string Label;
    std::string FailureLabel;
    int Expected = 0;
    std::vector<Op> Ops;
    // Entry numbers beside the number stored by the step before it.
    std::vector<std::int64_t> ExtraEntries;
    // Counts nothing and cannot fail.
    bool NoComparison = false;
    // Runs only as the first step of a call.
    bool OnlyWhenFirst = false;
    // Work outside the archive before the progress label (ignored failures).
    std::function<void()> Before;
    // Work after the step has completed: file copies and data migrations in their own transactions.
    std::function<void()> After;
};

// "Aggiornamento " and the version as label, the version as failure label.
Step Aggiornamento(const std::string& version, int expected, std::vector<Op> ops);
// The same with a failure label of its own.
Step Aggiornamento(const std::string& version, const std::string& failureLabel, int expected, std::vector<Op> ops);
// Any progress label.
Step Labelled(const std::string& label, const std::string& failureLabel, int expected, std::vector<Op> ops);

// The operations that make the tables of an archive before its first step.
std::vector<Op> BaseTables();

struct Unit {
    // The entry numbers of the first step.
    std::vector<std::int64_t> FirstEntries;
    std::vector<Step> Steps;
};

// The stored number of a step: the last one it stores, 0 when it stores none.
std::int64_t StoredNumber(const Step& step);
// The position of the step that a stored number leads to, -1 when none: the first step for its first entries,
// each later step for the number stored by the step before it and for its extra entries.
int FindEntry(const Unit& unit, std::int64_t number);
// How many operations of the step are counted.
int CountedOps(const Step& step);

// Runs the steps from the one the number leads to, each through the frame; false after a failed step, which is
// reported through SegnalaErroreAggiornamento.
// The sum of the last step run goes to lastSum when given.
bool RunUnit(const Unit& unit, std::int64_t number, int* lastSum = nullptr);
// Runs one step in one transaction and gives its sum; it is kept when the sum equals the expected count (or the
// step compares nothing), else rolled back.
int RunStep(const Step& step, clsEngine& engine);

// One operation inside a savepoint of the step's transaction: a failure undoes it alone. Its result, 1 or -1;
// an exception escapes unless the operation ignores errors.
[[nodiscard]] int RunGuarded(const Op& op, clsEngine& engine);
// A statement inside a step: a failure leaves the step's transaction usable. 1 or -1.
[[nodiscard]] int StepExecute(const std::string& sql, bool progress = true);

}  // namespace schema

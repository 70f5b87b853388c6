#include "engine/schema/UpgradeStep.h"

#include "engine/common/Progress.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/clsString.h"

#include <stdexcept>

namespace schema {

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Pieces separated by commas outside parentheses: "a decimal(7,2), b integer" gives two.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string current;
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            items.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!Trim(current).empty())
        items.push_back(Trim(current));
    return items;
}

std::vector<std::pair<std::string, std::string>> ColumnList(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> columns;
    for (const std::string& item : SplitList(text)) {
        const std::size_t blank = item.find_first_of(" \t");
        if (blank == std::string::npos)
            throw std::invalid_argument("column without type: " + item);
        columns.emplace_back(item.substr(0, blank), Trim(item.substr(blank + 1)));
    }
    return columns;
}

std::string Literals(clsEngine& engine, std::string text)
{
    const std::pair<const char*, std::string> marks[] = {{"{T}", engine.SqlTrue()}, {"{F}", engine.SqlFalse()}};
    for (const auto& [mark, literal] : marks)
        for (std::size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos))
            text.replace(pos, 3, literal);
    return text;
}

vornbase::clsString Str(const std::string& text)
{
    return vornbase::clsString(text.c_str());
}

// Runs the work inside a savepoint of the step's transaction, so that a failed statement can be undone alone
// and the transaction stays usable. Work that a failed query left unusable counts as failed.
int Guarded(clsEngine& engine, const std::function<int()>& work)
{
    db::TADOConnection* connection = engine.GetConnection();
    if (connection == nullptr || !connection->InTransaction())
        return work();
    clsTransaction scope(connection);
    const int result = work();
    if (result < 1)
        return result;
    return scope.Commit() ? result : -1;
}

int RunOp(const Op& op, clsEngine& engine)
{
    if (op.Progress && op.Kind != OpKind::Action && op.Kind != OpKind::Group)
        condavero::AvanzaProgresso();
    switch (op.Kind) {
    case OpKind::Sql:
        return engine.Execute(Literals(engine, op.Text)) == 1 ? 1 : -1;
    case OpKind::Store:
        return engine.Execute("update Versioni set Numero=" + std::to_string(op.Number)) == 1 ? 1 : -1;
    case OpKind::AddColumns:
        return SchemaAddColumns(engine, op.Text, op.Columns);
    case OpKind::DropColumns:
        return SchemaDropColumns(engine, op.Text, op.Names);
    case OpKind::CreateTable:
        return SchemaCreateTable(engine, op.Text, op.Columns, op.Name, op.Names);
    case OpKind::CreateIndex:
        return SchemaCreateIndex(engine, op.Name, op.Text, op.Names, op.Unique);
    case OpKind::DropIndex:
        return SchemaDropIndex(engine, op.Text, op.Name);
    case OpKind::DropTable:
        return SchemaDropTable(engine, op.Text);
    case OpKind::DropView:
        return SchemaDropView(engine, op.Text);
    case OpKind::TypeChange:
        return AlterColumnType(engine, op.Text, op.Names.front(), op.Name, true) == 1 ? 1 : -1;
    case OpKind::Group:
        if (op.Progress)
            condavero::AvanzaProgresso();
        for (const Op& part : op.Parts) {
            Op quiet = part;
            quiet.Progress = false;
            if (RunOp(quiet, engine) < 1)
                throw std::runtime_error("part failed");
        }
        return 1;
    case OpKind::Action:
        return op.Action ? op.Action(engine) : 1;
    }
    return -1;
}

}  // namespace

int RunGuarded(const Op& op, clsEngine& engine)
{
    try {
        return Guarded(engine, [&] {
            if (op.Kind != OpKind::Group)
                return RunOp(op, engine);
            try {
                return RunOp(op, engine);
            } catch (const std::runtime_error&) {
                return -1;
            }
        });
    } catch (const std::exception&) {
        if (op.IgnoreErrors)
            return -1;
        throw;
    }
}

Op Add(const std::string& table, const std::string& columns)
{
    Op op;
    op.Kind = OpKind::AddColumns;
    op.Text = table;
    op.Columns = ColumnList(columns);
    return op;
}

Op Drop(const std::string& table, const std::string& columns)
{
    Op op;
    op.Kind = OpKind::DropColumns;
    op.Text = table;
    op.Names = SplitList(columns);
    return op;
}

Op Create(const std::string& table, const std::string& columns, const std::string& keyName,
          const std::string& keyColumns)
{
    Op op;
    op.Kind = OpKind::CreateTable;
    op.Text = table;
    op.Columns = ColumnList(columns);
    op.Name = keyName;
    op.Names = SplitList(keyColumns);
    return op;
}

Op Index(const std::string& name, const std::string& table, const std::string& columns)
{
    Op op;
    op.Kind = OpKind::CreateIndex;
    op.Text = table;
    op.Name = name;
    op.Names = SplitList(columns);
    return op;
}

Op UniqueIndex(const std::string& name, const std::string& table, const std::string& columns)
{
    Op op = Index(name, table, columns);
    op.Unique = true;
    return op;
}

Op DropIndex(const std::string& table, const std::string& name)
{
    Op op;
    op.Kind = OpKind::DropIndex;
    op.Text = table;
    op.Name = name;
    return op;
}

Op DropTable(const std::string& table)
{
    Op op;
    op.Kind = OpKind::DropTable;
    op.Text = table;
    return op;
}

Op DropView(const std::string& view)
{
    Op op;
    op.Kind = OpKind::DropView;
    op.Text = view;
    return op;
}

Op Retype(const std::string& table, const std::string& column, const std::string& type)
{
    Op op;
    op.Kind = OpKind::TypeChange;
    op.Text = table;
    op.Names = {column};
    op.Name = type;
    return op;
}

Op Store(std::int64_t number)
{
    Op op;
    op.Kind = OpKind::Store;
    op.Number = number;
    return op;
}

Op Sql(const std::string& text)
{
    Op op;
    op.Text = text;
    return op;
}

Op SetAll(const std::string& table, const std::string& column, const std::string& value)
{
    return Sql("update " + table + " set " + column + "=" + value);
}

Op SetNull(const std::string& table, const std::string& column, const std::string& value)
{
    return Sql("update " + table + " set " + column + "=" + value + " where " + column + " is null");
}

Op Group(std::vector<Op> parts)
{
    Op op;
    op.Kind = OpKind::Group;
    op.Parts = std::move(parts);
    return op;
}

Op Action(OpAction action)
{
    Op op;
    op.Kind = OpKind::Action;
    op.Action = std::move(action);
    op.Counted = false;
    return op;
}

Op CountedAction(OpAction action)
{
    Op op = Action(std::move(action));
    op.Counted = true;
    return op;
}

Op Status(const std::string& text)
{
    return Action([text](clsEngine&) {
        condavero::MostraAvanzamento(Str(text));
        return 1;
    });
}

Op Uncounted(Op op)
{
    op.Counted = false;
    return op;
}

Op Guarded(Op op)
{
    op.Counted = false;
    op.IgnoreErrors = true;
    return op;
}

Op Quiet(Op op)
{
    op.Progress = false;
    return op;
}

Step Aggiornamento(const std::string& version, int expected, std::vector<Op> ops)
{
    return Labelled("Aggiornamento " + version, version, expected, std::move(ops));
}

Step Aggiornamento(const std::string& version, const std::string& failureLabel, int expected, std::vector<Op> ops)
{
    return Labelled("Aggiornamento " + version, failureLabel, expected, std::move(ops));
}

Step Labelled(const std::string& label, const std::string& failureLabel, int expected, std::vector<Op> ops)
{
    Step step;
    step.Label = label;
    step.FailureLabel = failureLabel;
    step.Expected = expected;
    step.Ops = std::move(ops);
    return step;
}

std::int64_t StoredNumber(const Step& step)
{
    std::int64_t number = 0;
    for (const Op& op : step.Ops)
        if (op.Kind == OpKind::Store)
            number = op.Number;
    return number;
}

int FindEntry(const Unit& unit, std::int64_t number)
{
    for (std::size_t i = 0; i < unit.Steps.size(); ++i) {
        const Step& step = unit.Steps[i];
        if (i == 0) {
            for (std::int64_t entry : unit.FirstEntries)
                if (entry == number)
                    return 0;
        } else {
            const std::int64_t previous = StoredNumber(unit.Steps[i - 1]);
            if (previous != 0 && previous == number)
                return static_cast<int>(i);
        }
        for (std::int64_t entry : step.ExtraEntries)
            if (entry == number)
                return static_cast<int>(i);
    }
    return -1;
}

int CountedOps(const Step& step)
{
    int count = 0;
    for (const Op& op : step.Ops)
        if (op.Counted)
            ++count;
    return count;
}

int StepExecute(const std::string& sql, bool progress)
{
    if (sqlEngine == nullptr)
        return -1;
    Op op = Sql(sql);
    op.Progress = progress;
    try {
        return RunGuarded(op, *sqlEngine);
    } catch (const std::exception&) {
        return -1;
    }
}

int RunStep(const Step& step, clsEngine& engine)
{
    if (engine.GetConnection() == nullptr)
        return -1;
    clsTransaction scope(engine);
    int sum = 0;
    for (const Op& op : step.Ops) {
        const int result = RunGuarded(op, engine);
        if (op.Counted)
            sum += result;
    }
    if ((step.NoComparison || sum == step.Expected) && !scope.Commit())
        throw db::EDatabaseError(scope.Error());
    return sum;
}

bool RunUnit(const Unit& unit, std::int64_t number, int* lastSum)
{
    const int first = FindEntry(unit, number);
    if (first < 0 || sqlEngine == nullptr)
        return true;
    for (std::size_t i = static_cast<std::size_t>(first); i < unit.Steps.size(); ++i) {
        const Step& step = unit.Steps[i];
        if (step.OnlyWhenFirst && static_cast<int>(i) != first)
            continue;
        if (step.Before)
            step.Before();
        if (!step.Label.empty())
            condavero::MostraAvanzamento(Str(step.Label), 0, false);
        const int sum = RunStep(step, *sqlEngine);
        if (lastSum != nullptr)
            *lastSum = sum;
        if (!step.NoComparison && sum != step.Expected)
            return SegnalaErroreAggiornamento(Str(step.FailureLabel), sum);
        if (step.After)
            step.After();
    }
    return true;
}

}  // namespace schema

/*
 * Runs select, insert, update and delete texts on row sets. Select cuts a statement into parts,
 * RunSelect ties this row set to its source table, and SelectWhere compiles the condition into a
 * WhereProgram and collects references to the matching rows; joins then run on that result. Delete
 * and Update are built on Select, while Insert goes through AddRecords. A table with an external
 * link takes another path: its reads are copied in by ReadLinked and its writes are sent to the
 * linked database. Failures come back as negative numbers, for the most part with a reason left in
 * sqlError_ by SqlFails.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/RowKeyIndex.h"
#include "engine/VornFerrolo/values/RowKeys.h"
#include "engine/VornFerrolo/values/SqlText.h"

#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>

namespace ferrolo {

using namespace sqltext;

namespace {

constexpr int ConnectiveAnd = 2;
constexpr int ConnectiveOr = 4;
constexpr int ConnectiveXor = 8;

// A blank is a mark too, so it ends a token like an operator does and becomes a token of its own,
// which Compile later skips.
bool IsConditionMark(char c)
{
    switch (c) {
    case ' ': case '=': case '#': case '%': case '<': case '>': case '!': case '/': case ':': case ';': case '^':
    case '{': case '}': case '|':
        return true;
    default:
        return false;
    }
}

// The condition cut at its marks (each mark a token of its own), a run in quotes one token with its quotes.
std::vector<clsString> ConditionTokens(const clsString& condition)
{
    // The condition qty>=10 and name='it''s' gives qty, >, =, 10, blank, and, blank, name, = and
    // 'it''s'. Joined again, the tokens give the text unchanged, which the braced formulas depend
    // on.
    std::vector<clsString> tokens;
    const char* text = condition.Text();
    const int n = condition.Length();
    int start = 0;
    for (int at = 0; at < n; ++at) {
        const char c = text[at];
        if (c == '\'' || c == '"') {
            int close = at + 1;
            // A doubled quote stands for a quote inside the constant, so both characters are
            // stepped over; a single one ends it.
            while (close < n && (text[close] != c || (close + 1 < n && text[close + 1] == c))) {
                close += text[close] == c ? 2 : 1;
            }
            // A quote that is not closed runs to the end of the text, so the loop stops there.
            at = close < n ? close : n - 1;
            // A quoted constant ends its token also when the normalised text runs the next word into it.
            if (close + 1 < n && !IsConditionMark(text[close + 1]) && text[close + 1] != '\'' && text[close + 1] != '"') {
                tokens.push_back(condition.Mid(start, close + 1 - start));
                start = close + 1;
            }
            continue;
        }
        if (IsConditionMark(c)) {
            if (at > start)
                tokens.push_back(condition.Mid(start, at - start));
            tokens.push_back(condition.Mid(at, 1));
            start = at + 1;
        }
    }
    if (n > start)
        tokens.push_back(condition.Mid(start, n - start));
    return tokens;
}

// A where condition compiled once: operands (a field index, or -k-1 for constant k), operator bits per
// comparison, connectives between comparisons, the constants and, for a braced formula, its text.
struct WhereProgram {
    // Operands come in pairs: comparison i has operands 2i and 2i + 1, and connective i stands
    // between comparisons i and i + 1. For "qty>5 and code='A'" the list is the index of qty, -1,
    // the index of code, -2. Compile, PrepareKeys and Test have to be called in this order, since
    // Test reads what PrepareKeys sets up.
    std::vector<int> operands;
    std::vector<int> operators;
    std::vector<int> connectives;
    // The constants, their types and their formulas are parallel lists with one index; a constant
    // without a formula has an empty text there.
    FieldList constants;
    std::vector<char> constantTypes;
    std::vector<clsString> formulas;
    bool hasFormula = false;
    // Why the condition did not compile.
    clsString error;

    bool Compile(const clsString& condition, const clsTableInfo& table);
    // Comparisons of a number field with a constant of its type compare plain keys.
    void PrepareKeys(const clsTableInfo& table);
    bool Test(const clsRow& row, const clsTableInfo& table, ParserServices* parser);
    // A comparison that every match meets, of a field equal to a constant of its type compared by plain keys; -1
    // when there is none.
    int KeyComparison() const;
    int KeyColumn(int comparison) const { return operands[static_cast<std::size_t>(2 * comparison)]; }
    char KeyType(int comparison) const { return direct_[static_cast<std::size_t>(comparison)]; }
    const rowkeys::Key& KeyValue(int comparison) const { return constantKeys_[static_cast<std::size_t>(comparison)]; }

private:
    void AddOperand(int operand);
    void AddConstant(char type, const clsString& text, const clsString& formula);
    bool CompareOne(const clsRow& row, const clsTableInfo& table, int comparison, ParserServices* parser);
    char TypeOf(int operand, const clsTableInfo& table) const;

    // Operator bits gathered since the last operand. AddOperand takes them and sets this back to
    // 0, so a value left at the end means an operator without a right side.
    int pending_ = 0;
    // One entry per comparison: the type letter when plain keys decide it, or 0 when the general
    // comparison is needed.
    std::vector<char> direct_;
    std::vector<rowkeys::Key> constantKeys_;
    std::string texts_;
};

void WhereProgram::PrepareKeys(const clsTableInfo& table)
{
    // Bits outside this set, such as those for text or pattern comparison, need the general path.
    constexpr int plain = ConditionNegate | ConditionEqual | ConditionLess | ConditionGreater;
    direct_.assign(operators.size(), 0);
    constantKeys_.resize(operators.size());
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const int left = operands[2 * i];
        const int right = operands[2 * i + 1];
        // Only a field on the left and a constant on the right qualify; 5<qty does not, as its
        // left operand is negative.
        if (left < 0 || right >= 0 || (operators[i] & ~plain) != 0)
            continue;
        // Undoes the coding of constants: operand -1 is constant 0 and operand -3 is constant 2.
        const auto k = static_cast<std::size_t>(-right - 1);
        const char type = TypeOf(left, table);
        // A braced formula can give another value for each row, so its constant has no fixed key.
        if (!formulas[k].IsEmpty() || type != constantTypes[k] || std::string("LIHFSU").find(type) == std::string::npos)
            continue;
        constantKeys_[i] = rowkeys::Read(constants[k].get(), type, texts_);
        // If the constant cannot be read as a plain key, the comparison keeps 0 here and
        // CompareOne takes the general path.
        direct_[i] = constantKeys_[i].kind != rowkeys::Key::Field ? type : 0;
    }
}

int WhereProgram::KeyComparison() const
{
    // An equality narrows the search only if all comparisons are tied by and. In "a=1 or b=2" a
    // row with another a may still match, so reading just the rows with a=1 would lose it.
    if (hasFormula || std::any_of(connectives.begin(), connectives.end(), [](int c) { return c != ConnectiveAnd; }))
        return -1;
    for (std::size_t i = 0; i < operators.size(); ++i) {
        // The operator has to be exactly equal: a negated one carries a further bit and selects
        // the rows that do not hold the value.
        if (direct_[i] != 0 && operators[i] == ConditionEqual && operands[2 * i] >= 0)
            return static_cast<int>(i);
    }
    return -1;
}

void WhereProgram::AddOperand(int operand)
{
    // The operator stands between its two operands, so its bits are stored when the right one
    // arrives. In qty>=5, qty comes with nothing pending; then > and = add their bits, and 5
    // closes the comparison.
    if (pending_ != 0) {
        operators.push_back(pending_);
        pending_ = 0;
    }
    operands.push_back(operand);
}

// The constant takes the type the caller passes, which is that of the last field named, so 10
// after a number field is read as a number and not as text.
void WhereProgram::AddConstant(char type, const clsString& text, const clsString& formula)
{
    auto value = MakeField(type);
    value->SetFromText(text, 0);
    constants.push_back(std::move(value));
    constantTypes.push_back(type);
    formulas.push_back(formula);
    hasFormula = hasFormula || !formula.IsEmpty();
    // The list has already grown, so the first constant becomes operand -1 and the second -2;
    // field indexes, which start at 0, stay apart from them.
    AddOperand(-static_cast<int>(constants.size()));
}

// Reads the tokens from left to right. Operator marks collect bits, words and constants become
// operands, and the counts are checked at the end. Returns false with a reason in error, and the
// program must not be used then.
bool WhereProgram::Compile(const clsString& condition, const clsTableInfo& table)
{
    const std::vector<clsString> tokens = ConditionTokens(condition);
    // A constant that comes before the first field has no field to take a type from and counts as
    // T.
    char lastType = 'T';
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        clsString token = tokens[i];
        token.Trim(' ');
        if (token.IsEmpty())
            continue;
        const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(token.FirstChar())));
        const bool single = token.Length() == 1;
        if (single && first == '!') {
            // Marks add up in pending_ until an operand comes: != is negate with equal, and <> is
            // less with greater.
            pending_ |= ConditionNegate;
        } else if (single && first == '#') {
            pending_ |= ConditionText;
        } else if (single && first == '%') {
            pending_ |= ConditionPattern;
        } else if (single && first == '/') {
            pending_ |= ConditionSwap;
        } else if (single && first == '<') {
            pending_ |= ConditionLess;
        } else if (single && first == '>') {
            pending_ |= ConditionGreater;
        } else if (single && first == '=') {
            // A second = in the same operator sets the always bit besides the equal bit, so ==
            // differs from =.
            pending_ |= (pending_ & ConditionEqual) ? ConditionAlways : ConditionEqual;
        } else if (single && (first == ':' || first == ';' || first == '^')) {
            // These marks repeat the left operand and the operator for a further value: qty=1;2
            // becomes qty=1 or qty=2. With no comparison to repeat, the mark is skipped.
            if (operands.size() < 2 || operators.empty())
                continue;
            const int left = operands[operands.size() - 2];
            const int bits = operators.back();
            connectives.push_back(first == ':' ? ConnectiveAnd : (first == ';' ? ConnectiveOr : ConnectiveXor));
            operands.push_back(left);
            operators.push_back(bits);
        } else if (SameNoCase(token, "and")) {
            connectives.push_back(ConnectiveAnd);
        } else if (SameNoCase(token, "or")) {
            connectives.push_back(ConnectiveOr);
        } else if (SameNoCase(token, "xor")) {
            connectives.push_back(ConnectiveXor);
        } else if ((first >= 'a' && first <= 'z') || first == '@' || first == '_') {
            // A bare word is a field name, so a text constant has to stand in quotes; otherwise it
            // fails here as an unknown field. The connectives are tested before this, so a field
            // called and, or or xor is not reachable.
            const int field = table.GetFieldIndex(token);
            if (field < 0) {
                error = clsString("campo sconosciuto: ") + token;
                return false;
            }
            lastType = table.FieldTypes.Text()[field];
            AddOperand(field);
        } else if (single && first == '{') {
            clsString formula;
            // The blanks inside the braces are tokens as well, so appending the tokens restores
            // the formula's text. A brace inside quotes is part of a longer token and does not end
            // it. The loop stops on the closing brace, which the outer step then passes.
            for (++i; i < tokens.size() && !(tokens[i].Length() == 1 && tokens[i].FirstChar() == '}'); ++i)
                formula.Append(tokens[i]);
            AddConstant(lastType, clsString(), formula);
        } else {
            AddConstant(lastType, Unquoted(token), clsString());
        }
        // Equal together with text or pattern is refused: the bits stay pending, so the check
        // below fails.
        if ((pending_ & ConditionEqual) && (pending_ & (ConditionText | ConditionPattern)))
            break;
    }
    // A complete condition has no operator left open, two operands per comparison and one
    // connective fewer than comparisons. "qty>" fails on the first rule, and "qty 5" fails because
    // it has no operator.
    if (pending_ == 0 && !operators.empty() && operands.size() == 2 * operators.size()
        && connectives.size() + 1 == operators.size())
        return true;
    error = clsString("condizione non valida: ") + condition;
    return false;
}

char WhereProgram::TypeOf(int operand, const clsTableInfo& table) const
{
    // A field index past the end of the type list counts as T instead of reading beyond the text.
    if (operand >= 0)
        return operand < table.FieldTypes.Length() ? table.FieldTypes.Text()[operand] : 'T';
    return constantTypes[static_cast<std::size_t>(-operand - 1)];
}

// Takes one of three ways: plain keys where PrepareKeys allowed them, the row's own TestCondition
// for equal types or text comparisons, and CompareTyped for two different types.
bool WhereProgram::CompareOne(const clsRow& row, const clsTableInfo& table, int comparison, ParserServices* parser)
{
    const int left = operands[static_cast<std::size_t>(2 * comparison)];
    const int right = operands[static_cast<std::size_t>(2 * comparison + 1)];
    const int flags = operators[static_cast<std::size_t>(comparison)];
    if (const char type = direct_[static_cast<std::size_t>(comparison)]) {
        const rowkeys::Key key = rowkeys::Read(row.GetField(left), type, texts_);
        // A missing value does not match, not even under negation: a row without qty does not pass
        // qty!=5.
        if (key.kind == rowkeys::Key::Missing)
            return false;
        const int c = rowkeys::Compare(key, constantKeys_[static_cast<std::size_t>(comparison)]);
        const bool holds = ((flags & ConditionLess) && c < 0) || ((flags & ConditionEqual) && c == 0)
                           || ((flags & ConditionGreater) && c > 0);
        return (flags & ConditionNegate) ? !holds : holds;
    }
    // Formula constants are solved again at each comparison, because the variables they read
    // change with the row. This overwrites the stored constant, so the program cannot serve two
    // searches at once.
    for (int operand : {left, right}) {
        if (operand >= 0)
            continue;
        const auto k = static_cast<std::size_t>(-operand - 1);
        if (!formulas[k].IsEmpty())
            constants[k]->SetFromText(parser ? parser->SolveToString(formulas[k], false, true) : clsString(), 0);
    }
    const char typeLeft = TypeOf(left, table);
    const char typeRight = TypeOf(right, table);
    if ((flags & (ConditionText | ConditionAlways)) != 0 || typeLeft == typeRight)
        return row.TestCondition(left, right, flags, constants);
    const clsField* a = left >= 0 ? row.GetField(left) : constants[static_cast<std::size_t>(-left - 1)].get();
    const clsField* b = right >= 0 ? row.GetField(right) : constants[static_cast<std::size_t>(-right - 1)].get();
    // As on the key path, a missing value fails the comparison before negation is looked at.
    if (!a || !b)
        return false;
    const int c = CompareTyped(a, typeLeft, b, typeRight);
    // Between two types the equal bit plays no part: = alone gives false, and != gives true
    // through the negation.
    const bool holds = ((flags & ConditionLess) && c < 0) || ((flags & ConditionGreater) && c > 0);
    return (flags & ConditionNegate) ? !holds : holds;
}

// Goes strictly from left to right, without and binding before or. "a or b and c" means (a or b)
// and c: with a true and both others false the answer is false.
bool WhereProgram::Test(const clsRow& row, const clsTableInfo& table, ParserServices* parser)
{
    bool result = CompareOne(row, table, 0, parser);
    for (std::size_t i = 1; i < operators.size(); ++i) {
        const int connective = connectives[i - 1];
        if (connective == ConnectiveAnd) {
            // When the result is already settled the comparison is skipped, and with it the
            // solving of its formulas. Only xor needs both sides each time.
            if (result)
                result = CompareOne(row, table, static_cast<int>(i), parser);
        } else if (connective == ConnectiveOr) {
            if (!result)
                result = CompareOne(row, table, static_cast<int>(i), parser);
        } else {
            result = result != CompareOne(row, table, static_cast<int>(i), parser);
        }
    }
    return result;
}

bool HasExternalLink(const clsRowSet* table)
{
    return table != nullptr && !table->TableInfo().ExternalDB.IsEmpty();
}

// The linked database of the table; none without one.
kvodbc::clsOdbcDatabase* LinkedDatabase(ArchiveServices* archive, const clsRowSet& table)
{
    return archive ? archive->FindOdbcDatabase(table.TableInfo().ExternalDB) : nullptr;
}

// Why the table's linked database cannot be read or written.
clsString LinkedError(kvodbc::clsOdbcDatabase* database, const clsRowSet& table)
{
    if (!database)
        return clsString("database collegato non trovato: ") + table.TableInfo().ExternalDB;
    // The database may refuse a statement without giving a text; a general reason is used then, so
    // the message does not end after the colon.
    const clsString& error = database->GetLastError();
    return clsString("database collegato: ") + (error.IsEmpty() ? clsString("istruzione rifiutata") : error);
}

// Runs and commits the text on the table's linked database: 1, or -1 when refused or not linked, with the reason.
int RunLinked(ArchiveServices* archive, const clsRowSet& table, const clsString& text, clsString& reason)
{
    kvodbc::clsOdbcDatabase* database = LinkedDatabase(archive, table);
    // The true asks for the commit along with the run, so no later step is needed to make the
    // change lasting.
    if (database && database->ExecuteStatement(text, true))
        return 1;
    reason = LinkedError(database, table);
    return -1;
}

} // namespace

// Gives an index only when it pays off. The first request for a column and type notes it and
// returns null, and so does the first one after the rows have changed; a second request at the
// same change count builds it. Null means that the caller has to read all rows. The index stays
// owned by this row set, and a later call may drop it.
const RowKeyIndex* clsRowSet::KeyIndex(int column, char type)
{
    constexpr std::size_t kept = 4;
    auto found = std::find_if(keyIndexes_.begin(), keyIndexes_.end(), [&](const std::unique_ptr<RowKeyIndex>& index) {
        return index->Column() == column && index->Type() == type;
    });
    if (found == keyIndexes_.end()) {
        // The entry noted first goes when there is no room, whatever its use since then.
        if (keyIndexes_.size() >= kept)
            keyIndexes_.erase(keyIndexes_.begin());
        keyIndexes_.push_back(std::make_unique<RowKeyIndex>(column, type));
        keyIndexes_.back()->SetAsked(changes_);
        return nullptr;
    }
    RowKeyIndex& index = **found;
    if (index.HoldsAt(changes_))
        return &index;
    // A build that was refused is not tried again until the rows change.
    if (index.RefusedAt(changes_))
        return nullptr;
    // The earlier request has to be read before SetAsked overwrites it; the other way round this
    // would be true on each call.
    const bool again = index.Asked() == changes_;
    index.SetAsked(changes_);
    return again && index.Build(rows_, changes_) ? &index : nullptr;
}

ParserServices* clsRowSet::Parser() const
{
    return archive_ ? archive_->CurrentParser() : nullptr;
}

int clsRowSet::SqlFails(const clsString& reason)
{
    // The fixed -1 lets a caller write return SqlFails(...) and report the reason and the failure
    // in one step.
    sqlError_ = reason;
    return -1;
}

namespace {

// The reason an exception gives, or a plain one.
clsString Reason(const std::exception* error)
{
    // An exception may carry an empty text, which would leave the caller without a reason.
    return error != nullptr && *error->what() != 0 ? clsString(error->what()) : clsString("istruzione interrotta");
}

} // namespace

// Entry point for select texts, and also for deletes, which come with deleteRows set. Returns the
// number of rows or a negative number; an exception on the way clears the row set and becomes -1
// with its reason.
int clsRowSet::Select(const clsString& statement, bool deleteRows, bool firstOnly)
{
    try {
        const clsString collapsed = statement.CollapsedBlanks();
        // Kept before the statement is checked, because Reload runs this text again.
        query_ = collapsed;
        const StatementParts parts = Cut(collapsed, {"select ", "from ", "where ", "order by ", "having "});
        // At least a select and a from part are needed; the other parts may be missing and are
        // then empty.
        if (parts.Count() < 2)
            return SqlFails(clsString("select non valida: ") + collapsed);
        const clsString from = parts.Get("from ");
        // The first word after from is the table and the rest describes joins. "orders left join
        // customers on ..." gives orders and the text from left onwards.
        const int blank = from.FindChar(' ');
        const clsString table = blank < 0 ? from : from.Left(blank);
        clsString joins = blank < 0 ? clsString() : from.Mid(blank + 1);
        joins.Trim(' ');
        passThrough_ = archive_ && HasExternalLink(archive_->FindRowSet(table));
        // Joins are not worked out here for a linked table, so the statement goes on as a plain
        // select on it.
        if (passThrough_)
            joins.Clear();
        const clsString where = parts.Get("where ");
        const clsString order = parts.Get("order by ");
        if (joins.IsEmpty())
            return RunSelect(parts.Get("select "), from, where, order, deleteRows, firstOnly);
        return SelectWithJoins(collapsed, parts.Get("select "), table, joins, where, parts.Get("having "), order,
                               deleteRows, firstOnly);
    } catch (const std::exception& error) {
        Clear();
        return SqlFails(Reason(&error));
    } catch (...) {
        Clear();
        return SqlFails(Reason(nullptr));
    }
}

int clsRowSet::SelectWithJoins(const clsString& statement, const clsString& list, const clsString& table,
                               const clsString& joins, const clsString& where, const clsString& having,
                               const clsString& order, bool deleteRows, bool firstOnly)
{
    // The first table is filtered by the having part, in its own field names; the where and order-by parts name
    // the joined fields with their tables, so they work on the joined result.
    const int found = RunSelect(list, table, having, clsString(), deleteRows, firstOnly);
    // Set once more after RunSelect, so that query_ holds the whole statement with its joins and
    // not just the first table's part.
    query_ = statement;
    if (found <= 0)
        return found;
    // Fields are now called table.field, the form in which the on part and the later conditions
    // name them.
    info_.SetPrefix(table + ".", true);
    const std::vector<clsString> words = Words(joins);
    std::size_t at = 0;
    while (at < words.size()) {
        // These numbers are the kinds that Join takes: 1 left, 2 right, 3 inner. A word that is
        // none of them is skipped until the next kind begins.
        int kind = 0;
        if (SameNoCase(words[at], "left"))
            kind = 1;
        else if (SameNoCase(words[at], "right"))
            kind = 2;
        else if (SameNoCase(words[at], "inner"))
            kind = 3;
        ++at;
        if (kind == 0)
            continue;
        if (at < words.size() && SameNoCase(words[at], "join"))
            ++at;
        const clsString joined = at < words.size() ? words[at++] : clsString();
        // At least one word has to follow the table name, and it has to be on. The -3 tells this
        // case apart from the -1 of other failures.
        if (at >= words.size() || !SameNoCase(words[at], "on")) {
            SqlFails(clsString("join senza on: ") + joined);
            return -3;
        }
        ++at;
        clsString leftKeys;
        clsString rightKeys;
        bool reading = true;
        for (; at < words.size(); ++at) {
            if (SameNoCase(words[at], "left") || SameNoCase(words[at], "right") || SameNoCase(words[at], "inner"))
                break;
            const int equal = words[at].FindChar('=');
            // A pair is a single word with = inside it. Without =, or with = at either end,
            // reading stops, and the words up to the next join kind are passed over.
            if (!reading || equal <= 0 || equal == words[at].Length() - 1) {
                reading = false;
                continue;
            }
            // The side before = belongs to the rows joined so far and the side after it to the new
            // table, so the order in which the text names them matters.
            leftKeys.AppendSeparated(words[at].Left(equal), ",");
            rightKeys.AppendSeparated(words[at].Mid(equal + 1), ",");
        }
        // A join that finds no rows returns 0 and the next join still runs; a negative result ends
        // the statement.
        if (Join(kind, list, leftKeys, rightKeys, joined) < 0) {
            Clear();
            return SqlFails(clsString("join non riuscito con la tabella ") + joined + " su " + leftKeys + "=" +
                            rightKeys);
        }
    }
    // The last argument makes this a filter on the joined rows held here instead of a read from
    // source_.
    if (!SelectWhere(where, false, false, true))
        return -1;
    if (Sort(order) == 0)
        return SqlFails(clsString("ordinamento su un campo sconosciuto: ") + order);
    return GetRowCount();
}

// Fills this row set from one table. Names, types and the column map are worked out in local
// variables first, so an unknown field leaves the row set cleared and not half set up. Only then
// are the members set that SelectWhere reads.
int clsRowSet::RunSelect(const clsString& list, const clsString& from, const clsString& where, const clsString& order,
                         bool deleteRows, bool firstOnly)
{
    Clear();
    // Which row is first in the order is known only after sorting, so the search must not stop at
    // the first match.
    if (!order.IsEmpty())
        firstOnly = false;
    const int blank = from.FindChar(' ');
    const clsString table = blank < 0 ? from : from.Left(blank);
    clsRowSet* source = archive_ ? archive_->FindRowSet(table) : nullptr;
    if (!source)
        return SqlFails(clsString("tabella sconosciuta: ") + table);
    clsString names = list;
    if (names == clsString("*"))
        names = source->GetFieldNames();
    names = WithoutQualifier(names, table + ".");
    clsString columns;
    clsString types;
    std::vector<int> map;
    std::vector<int> elements;
    for (clsString item : SplitList(names, ',', true)) {
        // Drops the count(*)as part and keeps the name behind it: "count(*)as total" is treated as
        // the field total.
        if (StartsWithNoCase(item, "count(*)as "))
            item = item.Mid(item.FindChar(' ') + 1);
        const int bracket = item.FindChar('[');
        int element = 0;
        clsString name = item;
        if (bracket >= 0) {
            name = item.Left(bracket);
            const int close = item.FindChar(']', bracket);
            // An item such as price[2] selects element 2 of the field price; without brackets the
            // element is 0. If the closing bracket is missing, the text up to the end is read.
            item.Mid(bracket + 1, close < 0 ? -1 : close - bracket - 1).GetInt(element);
        }
        name.Trim(' ');
        const int field = source->GetFieldIndex(name);
        if (field < 0)
            return SqlFails(clsString("campo sconosciuto: ") + name);
        // The table's own spelling of the name is used, not the one written in the statement.
        columns.AppendSeparated(source->GetFieldName(field), ",");
        types.AppendChar(static_cast<unsigned char>(source->GetFieldTypeByColumn(field)));
        // The row references made later lead to the data rows, so the map has to give the data's
        // column. If the source is itself a query, its own map is followed here and the column
        // numbers do not stack up.
        map.push_back(source->MapColumn(field));
        elements.push_back(element);
    }
    source_ = source;
    info_.SetFieldNames(columns);
    info_.FieldTypes = types;
    info_.TableName = table;
    info_.RowCount = 0;
    info_.FolderId = 0;
    info_.OrderBy = order;
    info_.DisplayWidths.Clear(true, true);
    columnMap_ = std::move(map);
    elementSelection_ = std::move(elements);
    // From here on source_, the column map and the names are in place, which the references and
    // the later sort need.
    if (!SelectWhere(where, deleteRows, firstOnly, false))
        return -1;
    if (!rows_.empty()) {
        if (deleteRows) {
            for (int row = GetRowCount() - 1; row >= 0; --row)
                DeleteRow(row, false);
        } else if (Sort(order) == 0) {
            return SqlFails(clsString("ordinamento su un campo sconosciuto: ") + order);
        }
    }
    ReloadLinkedFields();
    return GetRowCount();
}

// Works in two ways. With filter it tests the rows held here and drops those that fail; without
// it, it reads source_ and adds a reference per match, or deletes the matches there. Returns false
// with a reason set when the search cannot run.
bool clsRowSet::SelectWhere(const clsString& givenCondition, bool deleteRows, bool firstOnly, bool filter)
{
    clsRowSet* searched = filter ? this : source_;
    if (!searched) {
        SqlFails(clsString("nessuna tabella da leggere"));
        return false;
    }
    ParserServices* parser = Parser();
    clsString condition = givenCondition;
    const clsTableInfo& table = searched->info_;
    if (table.Filtered && !table.Filter.IsEmpty() && parser) {
        clsString result;
        // In a state of its own: the select may run inside a formula that the parser is computing.
        parser->PushVariables();
        const int code = parser->Solve(table.Filter, result, false, true);
        parser->PopVariables();
        // A table's filter is a formula whose result is condition text. It is put in front of the
        // given condition, and is left out when it cannot be solved or gives nothing.
        if (code == 0 && !result.IsEmpty())
            condition = condition.IsEmpty() ? result : result + " and " + condition;
    }
    if (HasExternalLink(searched)) {
        // The rows of a linked table lie in the outside database, so they can neither be filtered
        // in place nor deleted from here.
        if (filter || deleteRows) {
            SqlFails(clsString("operazione non ammessa su una tabella collegata: ") + searched->info_.TableName);
            return false;
        }
        return ReadLinked(*searched, condition);
    }
    const int count = searched->GetRowCount();
    if (condition.IsEmpty()) {
        if (filter)
            return true;
        if (!deleteRows)
            rows_.reserve(rows_.size() + static_cast<std::size_t>(count));
        // Without a condition no program is needed: rows that are neither deleted nor hidden are
        // all taken over.
        for (int i = 0; i < count; ++i) {
            clsRow* row = searched->rows_[static_cast<std::size_t>(i)].get();
            if (deleteRows) {
                searched->DeleteRow(i, false);
            } else if (row && !row->IsDeleted() && !row->IsHidden()) {
                // The cost is counted before the reference is made, so the budget is asked while
                // nothing has been added for this row.
                Charge(kReferenceCostBytes);
                AddRowReference(row->GetDataRow());
            }
        }
        return true;
    }
    WhereProgram program;
    if (!program.Compile(condition, table)) {
        SqlFails(program.error);
        return false;
    }
    // Has to come before the first Test and before KeyComparison, as both read the entries it
    // makes.
    program.PrepareKeys(table);
    const int savedCurrent = searched->current_;
    // Formulas need variables for the row being tested; the pushed state keeps them apart from
    // those of a formula already running. The restore step below takes it off again.
    if (program.hasFormula && parser)
        parser->PushVariables();
    // The matches are gathered first, so that the row list grows once; each reference is made while its row is
    // still in the cache.
    std::vector<std::unique_ptr<clsRow>> matches;
    // A row set without a source holds its own rows, whose marks need no call.
    const bool ownRows = searched->source_ == nullptr;
    // Each row read in turn; false once the search is over.
    const auto visit = [&](int i) {
        clsRow* row = searched->rows_[static_cast<std::size_t>(i)].get();
        if (!row)
            return true;
        if (ownRows ? (row->OwnFlags() & (clsRow::FlagDeleted | clsRow::FlagHidden)) != 0
                    : (row->IsDeleted() || row->IsHidden()))
            return true;
        if (program.hasFormula && parser) {
            // The formula has to see row i as the current one, so the position, the scope and the
            // variables are set before Test solves it.
            searched->current_ = i;
            parser->LinkScopeRowSet(searched);
            searched->AddVariables(clsString(), i);
        }
        const bool holds = program.Test(*row, table, parser);
        if (filter) {
            // The slot is only emptied, so the indexes of the rows still to come stay right;
            // PackRows closes the gaps after the search.
            if (!holds)
                rows_[static_cast<std::size_t>(i)].reset();
            return true;
        }
        if (!holds)
            return true;
        if (deleteRows)
            searched->DeleteRow(i, false);
        else if (clsRowData* data = row->GetDataRow()) {
            Charge(kReferenceCostBytes);
            matches.push_back(std::make_unique<clsRowReference>(this, data));
        }
        return !firstOnly;
    };
    // A lookup of one value in a table's own rows reads only the rows that hold it, in their order.
    const int keyed = !filter && !deleteRows && ownRows ? program.KeyComparison() : -1;
    const RowKeyIndex* index =
        keyed >= 0 ? searched->KeyIndex(program.KeyColumn(keyed), program.KeyType(keyed)) : nullptr;
    // A missing result means that the index cannot answer and all rows are read. An empty range is
    // an answer: no row holds the value, and nothing is read.
    const auto candidates = index ? index->Find(program.KeyValue(keyed)) : std::nullopt;
    // The parser's state and the searched row set's current row come back however the search ends.
    const auto restore = [&] {
        if (program.hasFormula && parser) {
            parser->LinkScopeRowSet(nullptr);
            parser->PopVariables();
            searched->current_ = savedCurrent;
        }
    };
    try {
        if (candidates) {
            // The candidates still go through visit, because the index covers one comparison only;
            // the other conditions and the row marks are tested there.
            for (const int* at = candidates->first; at != candidates->second && visit(*at); ++at) {
            }
        } else {
            for (int i = 0; i < count && visit(i); ++i) {
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    rows_.reserve(rows_.size() + matches.size());
    std::move(matches.begin(), matches.end(), std::back_inserter(rows_));
    NoteRowsChanged();
    // Done after the rows are in place, and once per search: the catch branch restores for itself
    // and then leaves.
    restore();
    if (filter)
        PackRows();
    return true;
}

// A short way to read one field of the first row that meets one or two equalities, without
// building a select. Unsure means that this way does not apply and nothing is known; Missing means
// that no row matches. The value is set only with Found.
KeyLookup clsRowSet::LookupByKey(std::span<const KeyEqual> keys, const clsString& readField, clsString& value)
{
    constexpr std::size_t mostKeys = 2;
    // Only a table with rows of its own, no link and no active filter can be answered here, since
    // the other cases need the work of SelectWhere.
    if (keys.empty() || keys.size() > mostKeys || source_ || HasExternalLink(this) ||
        (info_.Filtered && !info_.Filter.IsEmpty()))
        return KeyLookup::Unsure;
    const int readColumn = info_.GetFieldIndex(readField);
    if (readColumn < 0)
        return KeyLookup::Unsure;
    struct Wanted {
        int column = -1;
        char type = 0;
        rowkeys::Key key;
    };
    std::array<Wanted, mostKeys> wanted;
    std::string texts;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        Wanted& w = wanted[k];
        w.column = info_.GetFieldIndex(keys[k].Field);
        if (w.column < 0 || w.column >= info_.FieldTypes.Length())
            return KeyLookup::Unsure;
        w.type = info_.FieldTypes.Text()[w.column];
        if (w.type == 0 || std::string_view("LIHFSU").find(w.type) == std::string_view::npos)
            return KeyLookup::Unsure;
        // The constant as the condition reads it: a value of the key's type.
        const std::unique_ptr<clsField> constant = MakeField(w.type);
        constant->SetFromText(keys[k].Constant, 0);
        w.key = rowkeys::Read(constant.get(), w.type, texts);
        // A constant that does not become a plain key cannot be compared here, so the question is
        // handed back.
        if (w.key.kind == rowkeys::Key::Field)
            return KeyLookup::Unsure;
    }
    const auto matches = [&](int i) {
        const clsRow* row = rows_[static_cast<std::size_t>(i)].get();
        if (!row || (row->OwnFlags() & (clsRow::FlagDeleted | clsRow::FlagHidden)) != 0)
            return false;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const rowkeys::Key found = rowkeys::Read(row->GetField(wanted[k].column), wanted[k].type, texts);
            // A row without a value in the key column does not match, just as in CompareOne.
            if (found.kind == rowkeys::Key::Missing || rowkeys::Compare(found, wanted[k].key) != 0)
                return false;
        }
        return true;
    };
    // The rows of the first key, as the select reads them.
    int first = -1;
    // The index covers the first key only; the second is checked by matches for each candidate. On
    // a first request there is no index yet, and the rows are read in turn.
    const RowKeyIndex* index = KeyIndex(wanted[0].column, wanted[0].type);
    if (const auto candidates = index ? index->Find(wanted[0].key) : std::nullopt) {
        // Candidates stand in row order, so the first one that matches is the same row the full
        // scan would find.
        const int* at = std::find_if(candidates->first, candidates->second, matches);
        first = at != candidates->second ? *at : -1;
    } else {
        const int count = GetRowCount();
        for (int i = 0; i < count && first < 0; ++i) {
            if (matches(i))
                first = i;
        }
    }
    clsRowData* data = first >= 0 ? rows_[static_cast<std::size_t>(first)]->GetDataRow() : nullptr;
    if (!data)
        return KeyLookup::Missing;
    // The qualified name calls the data row's own GetField directly. It expects the data's column
    // number, hence the mapping.
    const clsField* field = data->clsRowData::GetField(MapColumn(readColumn));
    value = field ? field->GetText(0) : clsString();
    return KeyLookup::Found;
}

// Unlike a select on a local table, this copies the values into rows of its own, since there are
// no rows here to refer to.
bool clsRowSet::ReadLinked(const clsRowSet& table, const clsString& condition)
{
    NoteRowsChanged();
    rows_.clear();
    current_ = -1;
    kvodbc::clsOdbcDatabase* database = LinkedDatabase(archive_, table);
    if (!database) {
        SqlFails(LinkedError(database, table));
        return false;
    }
    clsString sql;
    // A table marked this way gets the statement as it was written; otherwise a select over the
    // table's full field list is built, with the condition added.
    if (table.info_.OriginalQuery) {
        sql = query_;
    } else {
        sql = clsString("select ") + table.GetFieldNames() + " from " + table.info_.TableName;
        if (!condition.IsEmpty())
            sql = sql + " where " + condition;
    }
    const std::unique_ptr<kvodbc::clsOdbcSql> result = database->OpenSql(sql);
    if (!result) {
        SqlFails(LinkedError(database, table));
        return false;
    }
    // Each column takes the outside column at the position of its name in the table.
    std::vector<kvodbc::clsOdbcColumn*> columns;
    // If the table has fields id, name and city and this select shows city, its column is taken
    // from outside position 2. The order of the select list therefore need not match the table's.
    for (int column = 0; column < GetFieldCount(); ++column)
        columns.push_back(result->GetColumn(table.GetFieldIndex(GetFieldName(column))));
    std::vector<clsString> texts(columns.size());
    while (result->Fetch()) {
        std::int64_t bytes = kRowCostBytes + kValueCostBytes * static_cast<std::int64_t>(columns.size());
        for (std::size_t column = 0; column < columns.size(); ++column) {
            // Each text is read once and kept, because it serves both for the cost and for filling
            // the row.
            texts[column] = columns[column] ? columns[column]->GetText() : clsString();
            bytes += texts[column].Length();
        }
        Charge(bytes);
        clsRowData* row = CreateDataRow();
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (columns[column])
                row->SetTextValue(static_cast<int>(column), texts[column], 0);
        }
    }
    // A read that broke off is no result.
    if (result->GetResult() != kvodbc::code::NoData) {
        rows_.clear();
        current_ = -1;
        SqlFails(clsString("lettura interrotta dal database collegato: ") + table.info_.TableName);
        return false;
    }
    return true;
}

// position counts words from 1 and points at the table name: 3 in "delete from t" and "insert into
// t", 2 in "update t". Returns 0 when the table is not linked and the caller has to do the work, 1
// when the database ran the text and -1 when it did not.
int clsRowSet::PassThrough(const clsString& statement, int position)
{
    const std::vector<clsString> words = Words(statement);
    if (position < 1 || static_cast<std::size_t>(position) > words.size())
        return 0;
    const clsString& word = words[static_cast<std::size_t>(position - 1)];
    // In an insert the field list can follow the name without a blank: orders(id,qty) is cut to
    // orders.
    const int bracket = word.FindChar('(');
    clsRowSet* table = archive_ ? archive_->FindRowSet(bracket < 0 ? word : word.Left(bracket)) : nullptr;
    passThrough_ = HasExternalLink(table);
    if (!passThrough_)
        return 0;
    source_ = table;
    NoteRowsChanged();
    rows_.clear();
    current_ = -1;
    return RunLinked(archive_, *table, statement, sqlError_);
}

int clsRowSet::Delete(const clsString& statement)
{
    if (const int linked = PassThrough(statement, 3))
        return linked;
    if (!StartsWithNoCase(statement, "delete from "))
        return SqlFails(clsString("delete senza from: ") + statement);
    if (archive_)
        archive_->SetModified();
    // "delete from " has 12 characters, so "delete from t where x=1" becomes "select * from t
    // where x=1", run with deleteRows set.
    return Select(clsString("select * from ") + statement.Mid(12), true, false);
}

int clsRowSet::Insert(const clsString& statement)
{
    try {
        if (const int linked = PassThrough(statement, 3))
            return linked;
        const StatementParts parts = Cut(statement, {"insert into ", "(", ")", "values(", ")"});
        // Reaching the table name alone is not enough; a second part has to follow it.
        if (parts.Count() < 2)
            return SqlFails(clsString("insert non valida: ") + statement);
        return AddRecords(parts.Get("insert into "), parts.Get("("), parts.Get("values("));
    } catch (const std::exception& error) {
        return SqlFails(Reason(&error));
    } catch (...) {
        return SqlFails(Reason(nullptr));
    }
}

// Adds one row. Names and values are paired by position: a name without a value gets an empty
// text, and values beyond the last name are ignored. Returns 1, or -1 with a reason.
int clsRowSet::AddRecords(const clsString& tableName, const clsString& givenFields, const clsString& givenValues)
{
    try {
        clsRowSet* table = archive_ ? archive_->FindRowSet(tableName) : nullptr;
        if (!table)
            return SqlFails(clsString("tabella sconosciuta: ") + tableName);
        clsString fields = Normalized(givenFields);
        // Without a field list the values are matched to the table's fields in their own order.
        if (fields.IsEmpty())
            fields = table->GetFieldNames();
        if (HasExternalLink(table)) {
            const clsString values = Normalized(givenValues);
            return RunLinked(archive_, *table,
                             clsString("insert into ") + tableName + "(" + fields + ") values(" + values + ")",
                             sqlError_);
        }
        const std::vector<clsString> names = SplitList(fields, ',', true);
        const std::vector<clsString> values = SplitList(Normalized(givenValues), ',', true);
        clsRow* row = table->NewRow();
        if (!row)
            return SqlFails(clsString("riga non aggiunta alla tabella ") + tableName);
        if (archive_)
            archive_->SetModified();
        // The following writes go by row index and expect the new row to be the last one.
        const int index = table->GetRowCount() - 1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            clsString value = i < values.size() ? values[i] : clsString();
            // The test comes before the quotes are taken off, so NULL empties the field while
            // 'NULL' in quotes stays a text.
            if (SameNoCase(value, "NULL"))
                value.Clear();
            else
                value = Unquoted(value);
            // This name is not a column: its value becomes the object id of the row's data. A
            // value of 0 leaves the id the row already has.
            if (SameNoCase(names[i], "DummyROWID")) {
                int id = 0;
                value.GetInt(id);
                if (id != 0) {
                    if (clsRowData* data = row->GetDataRow())
                        data->SetObjectId(id);
                }
                continue;
            }
            const int column = table->GetFieldIndex(names[i]);
            // A name the table does not know is skipped and the rest of the row is still filled.
            if (column >= 0)
                table->SetTextFieldByColumn(column, index, value, 0);
        }
        return 1;
    } catch (const std::exception& error) {
        return SqlFails(Reason(&error));
    } catch (...) {
        return SqlFails(Reason(nullptr));
    }
}

int clsRowSet::Update(const clsString& statement)
{
    try {
        if (const int linked = PassThrough(statement, 2))
            return linked;
        const StatementParts parts = Cut(statement, {"update ", "set ", "order by ", "where "});
        if (parts.Count() < 2)
            return SqlFails(clsString("update senza set: ") + statement);
        return UpdateParts(parts.Get("update "), parts.Get("set "), parts.Get("order by "), parts.Get("where "));
    } catch (const std::exception& error) {
        return SqlFails(Reason(&error));
    } catch (...) {
        return SqlFails(Reason(nullptr));
    }
}

// Selects the matching rows into this row set as references and then writes the new values through
// them, so the table's rows change in place. Returns the number of rows found, or -1 with a
// reason.
int clsRowSet::UpdateParts(const clsString& table, const clsString& assignments, const clsString& order,
                           const clsString& condition)
{
    try {
        clsRowSet* target = archive_ ? archive_->FindRowSet(table) : nullptr;
        if (!target)
            return SqlFails(clsString("tabella sconosciuta: ") + table);
        if (HasExternalLink(target)) {
            clsString text = clsString("update ") + table + " set " + assignments;
            if (!condition.IsEmpty())
                text = text + " where " + condition;
            return RunLinked(archive_, *target, text, sqlError_);
        }
        clsString select = clsString("select * from ") + table;
        if (!condition.IsEmpty())
            select = select + " where " + condition;
        if (!order.IsEmpty())
            select = select + " order by " + order;
        // The rows found are the table's, changed where they are: what the values grow by is counted, not them.
        int found = -1;
        {
            const clsUncounted inPlace;
            found = Select(select, false, false);
        }
        if (found < 0)
            return -1;
        if (archive_)
            archive_->SetModified();
        struct Assignment {
            clsString field;
            int column;
            clsString formula;
        };
        std::vector<Assignment> pairs;
        for (const clsString& item : SplitList(assignments, ',', true)) {
            const int equal = item.FindChar('=');
            clsString field = equal < 0 ? item : item.Left(equal);
            field.Trim(' ');
            // The cut is at the first =, so a formula may contain further ones: ok=a=b sets ok to
            // the result of a=b.
            pairs.push_back(Assignment{field, GetFieldIndex(field), equal < 0 ? clsString() : item.Mid(equal + 1)});
        }
        ParserServices* parser = Parser();
        // Starts at the current row the select left and follows Next until that gives a negative
        // index; with a negative start the loop does not run.
        for (int row = current_; row >= 0; row = Next()) {
            AddVariables(clsString(), row);
            for (const Assignment& pair : pairs) {
                clsString result;
                if (parser) {
                    // The formula is solved in a state of its own, and its result is set after the
                    // pop, next to the row's own values. A later assignment in the list can then
                    // read the new value: with qty 5, qty=qty+1,total=qty*2 gives 6 and 12.
                    parser->PushVariables();
                    parser->Solve(pair.formula, result, false, false);
                    parser->PopVariables();
                    parser->SetTextVariable(pair.field, result);
                }
                if (pair.column >= 0)
                    SetTextFieldByColumn(pair.column, row, result, 0);
            }
        }
        return GetRowCount();
    } catch (const std::exception& error) {
        return SqlFails(Reason(&error));
    } catch (...) {
        return SqlFails(Reason(nullptr));
    }
}

int clsRowSet::Reload()
{
    current_ = -1;
    // A select written in capitals reloads as well.
    if (query_.IsEmpty() || (query_.FirstChar() != 's' && query_.FirstChar() != 'S'))
        return -1;
    // A copy is needed because Select assigns query_ while it is still reading its argument.
    const clsString text = query_;
    return Select(text, false, false);
}

// Rebuilds the query from the given condition and the current values of the master queries, then
// reloads. An empty condition and a master whose field gives 7 for order_id lead to "where
// order_id=7".
int clsRowSet::ReloadFromMasterSources(const clsString& select, const clsString& condition)
{
    try {
        const StatementParts parts = Cut(select, {"select ", "where ", "order by "});
        if (parts.Count() == 0)
            return -1;
        masterWhere_ = condition;
        for (const clsMaster& master : masters_) {
            const int value = archive_ ? archive_->SqlGetIntFieldByName(master.MasterQuery, master.MasterField, -1) : 0;
            masterWhere_.AppendSeparated(master.DetailField + "=" + value, " and ");
        }
        if (parts.Has("select ")) {
            // The where part of the given select is not carried over; masterWhere_ takes its
            // place, while the order is kept.
            query_ = clsString("select ") + parts.Get("select ", false);
            if (!masterWhere_.IsEmpty())
                query_ = query_ + " where " + masterWhere_;
            const clsString order = parts.Get("order by ", false);
            if (!order.IsEmpty())
                query_ = query_ + " order by " + order;
        } else {
            // With an empty query Reload returns -1, so a text without a select part loads
            // nothing.
            query_.Clear();
        }
        return Reload();
    } catch (...) {
        return -1;
    }
}

} // namespace ferrolo

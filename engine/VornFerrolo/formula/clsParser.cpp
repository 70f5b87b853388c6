/*
 * Manages what a formula computation runs on: nested expression states, variable scopes, options,
 * substitutions and macros. Solve runs a computation in the current state or enters a new one and
 * leaves it afterwards, and GetError describes the error of the current state. Names are looked up
 * from the innermost scope outwards, while ordinary assignments go to the innermost scope. The
 * constructor sets up two scopes and the first state, which the other methods rely on.
 */
#include "engine/VornFerrolo/formula/clsParser.h"

#include <string>

#include "engine/VornFerrolo/formula/clsParserArchive.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// The index is the error code, so the order is fixed: code 20 is "Division by zero". New messages
// belong at the end.
const char* const errorMessages[] = {
    "Ok",
    "Generic error",
    "clsParser error",
    "Unknown function",
    "Unknown variable",
    "Bad (((...)))",
    "Missing operator or too many parameters",
    "Archive is closed",
    "Too many or missing parameters",
    "Error in FE",
    "Bad parameters for FE",
    "Bad parameter 1 for Function",
    "Bad parameter 2 for Function",
    "Bad parameter 3 for Function",
    "Error in Function",
    "Error in FINTER",
    "Missing some parameter or bad )(",
    "Missing last \"",
    "Error in macro",
    "Value<0 in sqrt",
    "Division by zero",
    "Bad key option",
    "File not found",
    "DefaultIndex>Index in FTOKEN",
    "Empty list/item",
    "Bad use of = and #",
};

const char* const ftFieldOption = "FT_FIELD";

} // namespace

clsParser::clsParser(clsParserArchive* archive) : archive_(archive)
{
    // No scope exists before this call, and state_ is null until EnterState has run.
    ClearVariables();
    EnterState();
    SetOption(clsString(ftFieldOption), clsString("@0"));
}

clsParser::~clsParser() = default;

const char* clsParser::ErrorMessage(int code)
{
    return code >= 0 && code < static_cast<int>(std::size(errorMessages)) ? errorMessages[code] : "";
}

// Returns the new depth, or -1 with nothing changed once 64 states are in use. States are kept
// after they are left and reused on the next entry, without being reset here. They are held by
// pointer, so a state's address stays valid when the vector grows.
int clsParser::EnterState()
{
    if (stateDepth_ + 1 >= MaxStates) {
        return -1;
    }
    ++stateDepth_;
    if (stateDepth_ >= static_cast<int>(states_.size())) {
        states_.push_back(std::make_unique<clsExpressionState>());
    }
    state_ = states_[static_cast<std::size_t>(stateDepth_)].get();
    return stateDepth_;
}

int clsParser::LeaveState()
{
    // The bottom state is not left, so state_ keeps pointing to a state even after a surplus call.
    if (stateDepth_ > 0) {
        --stateDepth_;
    }
    state_ = states_[static_cast<std::size_t>(stateDepth_)].get();
    return stateDepth_;
}

int clsParser::Solve(const clsString& formula, clsString& result, bool substitute, bool newState)
{
    if (!newState) {
        return Compute(formula, result, substitute);
    }
    if (EnterState() < 0) {
        // When both arguments are the same object, emptying the result would wipe the caller's
        // formula.
        if (&formula != &result) {
            result.Truncate(0);
        }
        return Fail(*state_, 1, 0);
    }
    const int code = Compute(formula, result, substitute);
    // Runs for failed computations too, or the depth would creep up to the limit. From here
    // GetError reads the outer state again, so the nested error reaches the caller through the
    // returned code.
    LeaveState();
    return code;
}

clsString clsParser::SolveToString(const clsString& formula, bool substitute, bool newState)
{
    clsString result;
    // A failure gives an empty text, which the caller cannot tell from an empty result; use Solve
    // where that matters.
    if (Solve(formula, result, substitute, newState) != 0) {
        result.Truncate(0);
    }
    return result;
}

// Builds the message, a colon and the formula from the error position on. A negative position, or
// 0 with an empty formula, appends the whole copy; a position past the end appends nothing.
int clsParser::GetError(clsString& message) const
{
    const int code = state_->errorCode;
    message = ErrorMessage(code);
    if (code != 0) {
        message.AppendText(": ");
        const clsString& formula = state_->formulaCopy;
        const int position = state_->errorPosition;
        if (position >= 0 && position < formula.Length()) {
            message.Append(formula.FromPosition(position));
        } else if (position <= 0) {
            message.Append(formula);
        }
    }
    return code;
}

clsVariabili* clsParser::FindVariable(const char* name, int length, int& number) const
{
    // A name starting with $ and containing a dot is looked up with its other dollar signs
    // removed: "$A.$B$2" becomes "$A.B2". Other names are searched as given.
    if (length > 0 && name[0] == '$' && std::char_traits<char>::find(name, static_cast<std::size_t>(length), '.')) {
        // Cell names are short: the rewritten name is built on the stack.
        char local[128];
        std::string longer;
        char* rewritten = local;
        // The rewritten name is not longer than the original, since the leading $ is skipped in
        // the loop and written once beforehand. Names of 128 bytes or more use the string instead.
        if (length >= static_cast<int>(sizeof local)) {
            longer.resize(static_cast<std::size_t>(length) + 1);
            rewritten = longer.data();
        }
        int written = 0;
        rewritten[written++] = '$';
        for (int i = 0; i < length; ++i) {
            if (name[i] != '$') {
                rewritten[written++] = name[i];
            }
        }
        return FindInScopes(rewritten, written, number);
    }
    return FindInScopes(name, length, number);
}

clsVariabili* clsParser::FindInScopes(const char* name, int length, int& number) const
{
    number = -1;
    // Going inwards to outwards makes an inner variable hide an outer one of the same name. When
    // none matches, number stays -1.
    for (int scope = scopeDepth_; scope >= 0; --scope) {
        clsVariabili* variables = scopes_[static_cast<std::size_t>(scope)].get();
        const int found = variables->IndexOf(name, length);
        if (found >= 0) {
            number = found;
            return variables;
        }
    }
    return nullptr;
}

clsVariabili* clsParser::FindVariable(const clsString& name, int& number) const
{
    return FindVariable(name.Text(), name.Length(), number);
}

// When the name is unknown, value is left untouched.
bool clsParser::ResolveName(const clsString& name, clsOperando& value) const
{
    int number = -1;
    const clsVariabili* scope = FindVariable(name, number);
    if (scope == nullptr) {
        return false;
    }
    scope->ReadVariable(number, value);
    return true;
}

int clsParser::SetVariable(const clsString& name, const clsOperando& value)
{
    if (name.IsEmpty()) {
        return 0;
    }
    // The innermost scope is written even when an outer one has the name; the outer value is
    // hidden, not changed.
    scopes_[static_cast<std::size_t>(scopeDepth_)]->SetVariable(name, value);
    return 1;
}

int clsParser::TakeVariable(const clsString& name, clsOperando&& value)
{
    if (name.IsEmpty()) {
        return -1;
    }
    return scopes_[static_cast<std::size_t>(scopeDepth_)]->TakeVariable(name, std::move(value));
}

// The scope stays owned by the parser, and the pointer dies when that scope is popped or the
// variables are cleared.
clsVariabili* clsParser::InnermostScope() const
{
    return scopes_[static_cast<std::size_t>(scopeDepth_)].get();
}

void clsParser::ReserveVariables(int count)
{
    clsVariabili& scope = *scopes_[static_cast<std::size_t>(scopeDepth_)];
    // The count is for additional variables: with 40 entries and a count of 10, room for 50 is
    // requested.
    scope.Reserve(scope.EntryCount() + count);
}

int clsParser::SetTextVariable(const clsString& name, const clsString& value)
{
    return SetVariable(name, clsOperando::clsOperandoFromString(value));
}

int clsParser::SetNumberVariable(const clsString& name, double value)
{
    return SetVariable(name, clsOperando(value));
}

// Splits "name=value" at the first equals sign outside quotes; a leading ? asks for the value to
// be solved. For "?total=2+3" the start is 1 and the equals sign is at 6, giving the name "total"
// and the formula "2+3". Without an equals sign the variable gets an empty value, and an empty
// name returns 0. Spaces are kept.
int clsParser::AddVariable(const clsString& text)
{
    const char* data = text.Text();
    const int length = text.Length();
    const int start = length > 0 && data[0] == '?' ? 1 : 0;
    int equals = -1;
    char quote = 0;
    for (int i = start; i < length; ++i) {
        const char c = data[i];
        if (quote != 0) {
            // Only the quote character that opened the section closes it, so the other kind may
            // appear inside.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '=') {
            equals = i;
            break;
        }
    }
    const int nameEnd = equals < 0 ? length : equals;
    if (nameEnd <= start) {
        return 0;
    }
    clsString name;
    name.Assign(nameEnd - start, data + start, 0);
    clsString value;
    if (equals >= 0) {
        value.Assign(length - equals - 1, data + equals + 1, 0);
    }
    // A formula that fails leaves the variable with an empty value, as SolveToString returns no
    // error.
    if (start == 1) {
        value = SolveToString(value, false, false);
    }
    return SetVariable(name, clsOperando::clsOperandoFromString(value));
}

int clsParser::AddVariables(const clsStrings& texts)
{
    for (int i = 0; i < texts.Count(); ++i) {
        AddVariable(texts.GetValueAt(i));
    }
    // This is the number of texts given, including those skipped for an empty name.
    return texts.Count();
}

int clsParser::SetVariables(const clsStrings& lines)
{
    // Just the innermost scope is emptied; variables further out stay visible.
    scopes_[static_cast<std::size_t>(scopeDepth_)]->ClearScope();
    return AddVariables(lines);
}

int clsParser::SetGlobalVariable(const clsString& name, const clsString& value)
{
    // The first scope is the outermost, so a variable of the same name further in still hides this
    // one.
    return scopes_.front()->SetVariable(name, clsOperando::clsOperandoFromString(value));
}

// Rebuilds the scopes from nothing, ending at depth 1: a global scope and a working scope above
// it. The archive loads between the two pushes, while the global scope is still the innermost and
// thus the target of SetVariable. Pointers to earlier scopes become invalid.
void clsParser::ClearVariables()
{
    scopes_.clear();
    scopeDepth_ = -1;
    PushVariables();
    if (archive_ != nullptr && archive_->IsCurrentParser(this)) {
        archive_->LoadVariables();
    }
    PushVariables();
}

bool clsParser::PushVariables()
{
    // The vector and scopeDepth_ must move together, because the depth is used as the index of the
    // innermost scope.
    scopes_.push_back(std::make_unique<clsVariabili>());
    ++scopeDepth_;
    return true;
}

bool clsParser::PopVariables()
{
    // The global scope cannot be popped, so a parser has at least one scope once constructed.
    if (scopeDepth_ <= 0) {
        return false;
    }
    scopes_.pop_back();
    --scopeDepth_;
    return true;
}

void clsParser::LinkScopeRowSet(clsRowSet* rowSet)
{
    scopes_[static_cast<std::size_t>(scopeDepth_)]->LinkRowSet(rowSet);
}

// The scopes are listed from the outermost to the innermost, the reverse of the lookup order, and
// remain owned by the parser.
int clsParser::GetScopes(std::vector<clsVariabili*>& scopes) const
{
    scopes.clear();
    for (const auto& scope : scopes_) {
        scopes.push_back(scope.get());
    }
    return static_cast<int>(scopes.size());
}

// Returns 1 in every case, so the result does not tell whether constants were read.
int clsParser::SetConstantsFromTable(const clsString& table)
{
    if (archive_ == nullptr) {
        return 1;
    }
    const int query = archive_->SqlQuery(clsString("select * from ") + table, false, clsString());
    if (query < 0) {
        return 1;
    }
    // The loop handles a row before it moves on, so an empty result must be kept out of it.
    if (archive_->SqlGetRowCount(query) > 0) {
        archive_->SqlFirst(query);
        const clsString nameField("Nome");
        const clsString valueField("Valore");
        do {
            clsString text = archive_->SqlGetTextFieldByName(query, nameField, -1);
            text.AppendChar('=');
            text.Append(archive_->SqlGetTextFieldByName(query, valueField, -1));
            // Each row goes through AddVariable as "name=value", so its rules apply: a name
            // starting with ? has its value solved.
            AddVariable(text);
        } while (archive_->SqlNext(query) >= 0);
    }
    archive_->SqlClose(query);
    return 1;
}

void clsParser::SetOption(const clsString& name, const clsString& value)
{
    // This option is also kept in a member of its own, so FtField can return it without a search;
    // both copies must change together.
    if (name.Compare(clsString(ftFieldOption), false) == 0) {
        ftField_ = value;
    }
    options_.AddEntry(name, value, true);
    options_.Sort();
}

clsString clsParser::GetOption(const clsString& name) const
{
    return options_.GetValue(name);
}

void clsParser::AddSubstitution(const clsString& key, const clsString& replacement)
{
    substitutions_.AddEntry(key, replacement);
}

void clsParser::SetMacro(const clsString& name, const clsString& formula)
{
    macros_.AddEntry(name, formula, true);
}

void clsParser::RemoveMacro(const clsString& name)
{
    macros_.Remove(&name);
}

void clsParser::ClearMacros()
{
    macros_.Clear();
}

} // namespace ferrolo

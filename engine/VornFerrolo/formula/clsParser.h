#pragma once

#include <memory>
#include <vector>

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/clsOperando.h"
#include "engine/VornFerrolo/values/EngineServices.h"

namespace ferrolo {

class clsParserArchive;
class clsRowSet;
class clsVariabili;

// One level of nested computation: its error, its working text cut up in place and its two stacks.
class clsExpressionState {
public:
    static constexpr int OperatorSlots = 512;
    struct OperatorEntry {
        int code;
        int priority;
        int depth;
        int position;
    };

    int errorCode = 0;
    int errorPosition = 0;
    int topIndex = 0;
    int argumentBase = 0;
    vornbase::clsString workingText;
    vornbase::clsString formulaCopy;
    OperatorEntry operators[OperatorSlots];
    clsStack operands;
};

// The formula language: computes a formula text into a result text over scopes of variables, options,
// substitutions and macros, in expression states that let computations nest.
class clsParser : public ParserServices {
public:
    // Nested expression states beyond this depth fail with error 1.
    static constexpr int MaxStates = 64;

    struct Function {
        const char* name;
        int code;
    };

    explicit clsParser(clsParserArchive* archive = nullptr);
    clsParser(const clsParser&) = delete;
    clsParser& operator=(const clsParser&) = delete;
    ~clsParser() override;

    clsParserArchive* Archive() const noexcept { return archive_; }

    // Computing
    [[nodiscard]] int Compute(const vornbase::clsString& formula, vornbase::clsString& result, bool substitute);
    int Solve(const vornbase::clsString& formula, vornbase::clsString& result, bool substitute,
              bool newState) override;
    vornbase::clsString SolveToString(const vornbase::clsString& formula, bool substitute, bool newState) override;
    int GetError(vornbase::clsString& message) const;
    static const char* ErrorMessage(int code);
    int EnterState();
    int LeaveState();
    int StateDepth() const noexcept { return stateDepth_; }

    // Runs a script of named queries, loops, assignments and output lines; the result of the last Solve that a
    // command ran, 0 when none ran. Output lines are appended.
    int ExecuteScript(const vornbase::clsStrings& lines, vornbase::clsStrings& output);

    // Variables
    clsVariabili* FindVariable(const vornbase::clsString& name, int& number) const;
    bool ResolveName(const vornbase::clsString& name, clsOperando& value) const;
    int SetVariable(const vornbase::clsString& name, const clsOperando& value);
    // SetVariable taking the value; the variable's number in the innermost scope, -1 for an empty name. Names
    // given in increasing order are appended without a search.
    int TakeVariable(const vornbase::clsString& name, clsOperando&& value);
    clsVariabili* InnermostScope() const;
    // Room in the innermost scope for that many more variables.
    void ReserveVariables(int count);
    int SetTextVariable(const vornbase::clsString& name, const vornbase::clsString& value) override;
    int SetNumberVariable(const vornbase::clsString& name, double value) override;
    int AddVariable(const vornbase::clsString& text);
    int AddVariables(const vornbase::clsStrings& texts);
    int SetVariables(const vornbase::clsStrings& lines);
    int SetGlobalVariable(const vornbase::clsString& name, const vornbase::clsString& value);
    void ClearVariables();
    bool PushVariables() override;
    bool PopVariables() override;
    void LinkScopeRowSet(clsRowSet* rowSet) override;
    int GetScopes(std::vector<clsVariabili*>& scopes) const;
    int ScopeDepth() const noexcept { return scopeDepth_; }
    int SetConstantsFromTable(const vornbase::clsString& table);

    // Options, substitutions and macros
    void SetOption(const vornbase::clsString& name, const vornbase::clsString& value);
    vornbase::clsString GetOption(const vornbase::clsString& name) const;
    const vornbase::clsString& FtField() const noexcept { return ftField_; }
    void AddSubstitution(const vornbase::clsString& key, const vornbase::clsString& replacement);
    void SetMacro(const vornbase::clsString& name, const vornbase::clsString& formula);
    void RemoveMacro(const vornbase::clsString& name);
    void ClearMacros();
    const vornbase::clsStrings& Macros() const noexcept { return macros_; }

    // Flags
    bool DecimalComma() const noexcept { return decimalComma_; }
    bool SmartExpression() const noexcept { return smartExpression_; }
    void SetSmartExpression(bool on) noexcept { smartExpression_ = on; }

    // The function table, sorted by name; the code of a name or -1.
    static int FindFunction(const char* name, int length);
    static int FunctionCount();

private:
    using OperatorEntry = clsExpressionState::OperatorEntry;

    clsVariabili* FindVariable(const char* name, int length, int& number) const;
    clsVariabili* FindInScopes(const char* name, int length, int& number) const;
    int ComputeIn(clsExpressionState& state, const vornbase::clsString& formula, vornbase::clsString& result,
                  bool substitute);
    int PushOperand(clsExpressionState& state, char* token, int length, bool quoted, int position);
    int ApplyEntry(clsExpressionState& state, const OperatorEntry& entry, bool substitute);
    int ApplyOperator(clsExpressionState& state, const OperatorEntry& entry, int n);
    int ApplyFunction(clsExpressionState& state, const OperatorEntry& entry, int& n, bool substitute);
    int Fail(clsExpressionState& state, int code, int position);

    // The cases by family; each returns 0 or an error code.
    int LogicFunction(clsExpressionState& state, int code, int& n, int position);
    int MathFunction(clsExpressionState& state, int code, int n, int position);
    int VariableFunction(clsExpressionState& state, int code, int n, int position);
    int TextFunction(clsExpressionState& state, int code, int n, int position);
    int ListFunction(clsExpressionState& state, int code, int n, int position, bool substitute);
    int MacroFunction(clsExpressionState& state, int code, int n, int position, bool substitute);
    int LookupFunction(clsExpressionState& state, int code, int n, int position);
    int SearchFunction(clsExpressionState& state, int code, int n, int position);
    int RangeFunction(clsExpressionState& state, int code, int n, int position);

    bool decimalComma_ = false;
    int stateDepth_ = -1;
    clsExpressionState* state_ = nullptr;
    std::vector<std::unique_ptr<clsExpressionState>> states_;
    clsParserArchive* archive_;
    vornbase::clsStrings macros_;
    vornbase::clsStrings substitutions_;
    int scopeDepth_ = 0;
    std::vector<std::unique_ptr<clsVariabili>> scopes_;
    vornbase::clsString ftField_;
    vornbase::clsStrings options_;
    bool smartExpression_ = false;
};

} // namespace ferrolo

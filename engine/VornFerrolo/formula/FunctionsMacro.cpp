// Macros, nested formula lines, scripts and validations: functions that start computations of their own.
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"
#include "engine/VornFerrolo/formula/SelectText.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

clsString Placeholder(int k)
{
    return clsString("#") + k + "#";
}

} // namespace

int clsParser::MacroFunction(clsExpressionState& state, int code, int n, int position, bool substitute)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    auto text = [&](int k) { return argument(k).ToString(); };
    switch (code) {
    case 343: // FMACRO
    case 344: { // FMACROGET
        if (n == 0) {
            return Fail(state, 18, position);
        }
        clsString body = macros_.GetValue(text(1));
        if (body.IsEmpty()) {
            return 0;
        }
        for (int k = 1; k <= n - 1; ++k) {
            body.Replace(Placeholder(k), text(k + 1), false, false);
        }
        if (code == 344) {
            slot.SetString(body);
            return 0;
        }
        clsString result;
        if (Solve(body, result, substitute, true) != 0) {
            result.Truncate(0);
        }
        slot.SetString(result);
        return 0;
    }
    case 345: { // FMACROADD
        if (n != 2) {
            return Fail(state, 18, position);
        }
        const clsString name = text(1);
        if (!name.IsEmpty()) {
            clsString formula = text(2);
            formula.Replace(clsString("^^"), clsString("\""));
            formula.Replace(clsString("\xC2\xB0"), clsString("'"));
            SetMacro(name, formula);
        }
        return 0;
    }
    case 346: { // FMACRODEL
        if (n != 1) {
            return Fail(state, 18, position);
        }
        const clsString name = text(1);
        if (!name.IsEmpty()) {
            RemoveMacro(name);
        }
        return 0;
    }
    case 347: // FMACROCLEAR
        if (n != 0) {
            return Fail(state, 18, position);
        }
        ClearMacros();
        return 0;
    case 348: { // FEXECUTE
        if (n == 0) {
            return Fail(state, 18, position);
        }
        const clsString lines = text(1);
        if (lines.IsEmpty()) {
            return 0;
        }
        if (EnterState() < 0) {
            return Fail(state, 18, position);
        }
        clsString result;
        int lastError = 0;
        bool first = true;
        int reading = 0;
        clsString value;
        while (reading != -1) {
            const clsString line = lines.NextToken('\n', reading, false, false, 0);
            const int failed = Compute(line, value, substitute);
            if (failed != 0) {
                lastError = failed;
                continue;
            }
            lastError = 0;
            if (!first) {
                result.AppendChar('\n');
            }
            first = false;
            result.Append(value);
        }
        LeaveState();
        if (n == 3 && text(2).Compare(clsString("PATCH"), false) == 0 && text(2).Length() == 5 && archive_ != nullptr) {
            const clsString select = text(3);
            // The patch rows come from a select; any other statement is not run.
            const int query = IsSelectText(select) ? archive_->SqlQuery(select, false, clsString()) : -1;
            if (query >= 0) {
                clsString working = result;
                const clsString tipo("Tipo");
                const clsString testo("Testo");
                archive_->SqlFirst(query);
                while (!archive_->SqlEof(query)) {
                    switch (archive_->SqlGetIntFieldByName(query, tipo, -1)) {
                    case 0:
                        working = archive_->SqlGetTextFieldByName(query, testo, -1);
                        break;
                    case 1:
                        working = result;
                        break;
                    case 2:
                        working.AppendChar(0xA6);
                        working.Append(archive_->SqlGetTextFieldByName(query, testo, -1));
                        break;
                    default:
                        break;
                    }
                    if (archive_->SqlNext(query) < 0) {
                        break;
                    }
                }
                archive_->SqlClose(query);
                result = working;
                lastError = 0;
            }
        }
        if (lastError != 0) {
            return Fail(state, 18, position);
        }
        slot.SetString(result);
        return 0;
    }
    case 349: { // FSCRIPT
        int result = 0;
        if (n == 1) {
            const vornbase::clsStrings lines = vornbase::clsStrings::InitSplit(text(1), '\r');
            vornbase::clsStrings output;
            result = ExecuteScript(lines, output);
        }
        slot.SetInt(result);
        return 0;
    }
    default: { // FVALIDATE
        if (n < 2 || n % 2 != 0) {
            return Fail(state, 8, position);
        }
        clsString result;
        if (EnterState() >= 0) {
            clsString value;
            clsOperando message;
            const clsString dollar("$");
            for (int k = 1; k < n; k += 2) {
                message.SetString(text(k + 1));
                SetVariable(dollar, message);
                if (Compute(text(k), value, false) == 0 && value.ToDouble(0, false) != 0) {
                    result = message.Text();
                    break;
                }
            }
            LeaveState();
        }
        slot.SetString(result);
        return 0;
    }
    }
}

} // namespace ferrolo

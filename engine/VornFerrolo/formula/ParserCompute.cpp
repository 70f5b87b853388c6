/*
 * Evaluates a formula in one left-to-right scan with two stacks, one for operands and one for
 * pending operators and functions. ComputeIn cuts the text into a token and the operator after it,
 * pushes the token through PushOperand, then hands ApplyEntry each pending entry whose priority is
 * not lower than the new operator's. ApplyEntry measures the arguments and passes them to
 * ApplyOperator or ApplyFunction, which leave the result on the operand stack. The parser's state
 * carries both stacks and the error code and position, so one evaluation must finish before
 * another uses the same state.
 */
#include <cmath>
#include <cstring>

#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

constexpr int EndCode = 0;
// Codes from 256 up are sent to ApplyFunction by ApplyEntry, so the word operators must stay above
// the character codes used for symbols.
constexpr int AndCode = 352;
constexpr int OrCode = 353;
constexpr int NotCode = 354;
constexpr int NegCode = 355;
// Added for each open parenthesis. It exceeds the priorities used within one level, so an operator
// inside parentheses outranks those outside: in 2*(3+4) the plus gets 2048 + 14 against 16 for the
// star.
constexpr int LevelStep = 2048;
// A unary minus binds tighter than * and /, looser than ^ and ~.
constexpr int UnaryMinusPriority = 17;

struct OperatorTable {
    bool isOperator[256] = {};
    constexpr OperatorTable()
    {
        for (const char c : {' ', '"', '\'', ',', '(', ')', '=', '#', '<', '>', '&', '+', '-', '*', '/', '\\', '^', '~'}) {
            isOperator[static_cast<unsigned char>(c)] = true;
        }
    }
};
constexpr OperatorTable operatorTable;

bool IsOperatorChar(char c)
{
    return operatorTable.isOperator[static_cast<unsigned char>(c)];
}

bool IsBlankLike(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Higher numbers bind tighter. The letters, digits and semicolon are internal codes for
// two-character operators: '9' is <=, '8' is <>, ';' is >=, and the letters come from
// HashPairCode. They cannot clash with typed text, because none of these characters is in the
// operator table.
int PriorityOf(int code, int level)
{
    switch (code) {
    case EndCode:
        return 1;
    case ' ':
        return level + 22;
    case ',':
        return level + 3;
    case '(':
        return level + 2178;
    case ')':
        return level + 2;
    case '=':
        return level + 8;
    case '#':
    case 'S':
    case 'E':
    case 'L':
    case 'N':
    case 'A':
    case 'O':
    case 'X':
        return level + 9;
    case '<':
    case '>':
    case '9':
    case ';':
    case '8':
        return level + 10;
    case '&':
        return level + 12;
    case '+':
    case '-':
        return level + 14;
    case '*':
    case '/':
    case '\\':
        return level + 16;
    default:
        return level + 18;
    }
}

int HashPairCode(char c)
{
    switch (c) {
    case '<':
        return 'S';
    case '>':
        return 'E';
    case '%':
        return 'L';
    case '!':
        return 'N';
    case '&':
        return 'A';
    case '|':
        return 'O';
    case '^':
        return 'X';
    default:
        return 0;
    }
}

bool IsNameStart(char c)
{
    return c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The word operators NOT, NEG, AND and OR in any letter case; 0 for another name.
int WordCode(const char* token, int length)
{
    if (length == 2 && CompareNames(token, 2, "OR", 2) == 0) {
        return OrCode;
    }
    if (length != 3) {
        return 0;
    }
    if (CompareNames(token, 3, "AND", 3) == 0) {
        return AndCode;
    }
    if (CompareNames(token, 3, "NOT", 3) == 0) {
        return NotCode;
    }
    return CompareNames(token, 3, "NEG", 3) == 0 ? NegCode : 0;
}

// AND binds tighter than OR, and NOT tighter than both, yet all three stay below the comparisons
// at 8 and up. In NOT a = b AND c, the comparison runs first, then NOT, then AND. NEG as a word is
// lower still and waits for the whole expression after it.
int WordPriority(int code, int level)
{
    switch (code) {
    case OrCode:
        return level + 4;
    case AndCode:
        return level + 5;
    case NotCode:
        return level + 6;
    default:
        return level + 1;
    }
}

// A minus is unary when the nearest non-blank character before it, from the second character on, is an operator
// that waits for an operand on its right: ( , + - * / \ ^ ~ & =, a comparison or a # test (! % and | count only
// right after #, elsewhere they belong to a token).
bool IsUnaryMinus(const char* written, int position)
{
    for (int k = position - 1; k >= 1; --k) {
        const char c = written[k];
        if (IsBlankLike(c)) {
            continue;
        }
        if (c == '!' || c == '%' || c == '|') {
            return written[k - 1] == '#';
        }
        return c != 0 && std::strchr("(,+-*/\\^~&=<>#", c) != nullptr;
    }
    return false;
}

} // namespace

// Returns the code it records, so a caller can store the error and leave in one statement.
int clsParser::Fail(clsExpressionState& state, int code, int position)
{
    state.errorCode = code;
    state.errorPosition = position;
    return code;
}

int clsParser::Compute(const clsString& formula, clsString& result, bool substitute)
{
    // ComputeIn empties the result before it reads the formula, so one object cannot serve as
    // both.
    if (&formula == &result) {
        return -1;
    }
    // Exceptions raised while scanning or pushing operands end here as -1; those raised while
    // applying an entry are already turned into code 1 by ApplyEntry.
    try {
        return ComputeIn(*state_, formula, result, substitute);
    } catch (...) {
        return -1;
    }
}

// Decides the kind of operand from its text: quoted text is taken as is, a name containing a colon
// becomes a range, another name must be a known variable or gives code 4, and the rest is read as
// a number.
int clsParser::PushOperand(clsExpressionState& state, char* token, int length, bool quoted, int position)
{
    clsStack& stack = state.operands;
    if (quoted) {
        if (clsOperando* slot = stack.PushSlot()) {
            slot->SetBytes(token, length);
        }
        return 0;
    }
    if (IsNameStart(token[0])) {
        while (length > 0 && token[length - 1] == ' ') {
            --length;
        }
        if (std::memchr(token, ':', static_cast<std::size_t>(length)) != nullptr) {
            if (clsOperando* slot = stack.PushSlot()) {
                clsString range;
                range.Assign(length, token, 0);
                slot->SetRange(range);
            }
            return 0;
        }
        int number = -1;
        const clsVariabili* scope = FindVariable(token, length, number);
        if (scope == nullptr) {
            return Fail(state, 4, position);
        }
        if (clsOperando* slot = stack.PushSlot()) {
            scope->ReadVariable(number, *slot);
        }
        return 0;
    }
    clsOperando* slot = stack.PushSlot();
    if (slot == nullptr) {
        return 0;
    }
    // A lowercase x or b in the second or third place selects the unsigned 64-bit reading, so 0x1F
    // avoids the double conversion while 12.5 goes through it.
    const bool unsignedForm = (length >= 2 && (token[1] == 'x' || token[1] == 'b')) ||
                              (length >= 3 && (token[2] == 'x' || token[2] == 'b'));
    clsString text;
    text.Assign(length, token, 0);
    if (unsignedForm) {
        slot->SetUInt64(text.ToUInt64(0));
    } else {
        slot->SetDouble(text.ToDouble(0, false));
    }
    return 0;
}

int clsParser::ComputeIn(clsExpressionState& state, const clsString& formula, clsString& result, bool substitute)
{
    if (archive_ != nullptr && (archive_->DebugLogMode() & 2) != 0) {
        archive_->DebugLog(formula);
    }
    result.Truncate(0);
    if (formula.IsEmpty()) {
        return 0;
    }
    const char* source = formula.Text();
    int length = formula.Length();
    // In this mode a text without a leading equals sign is returned unchanged: "1+2" stays "1+2",
    // while "=1+2" is computed.
    if (smartExpression_) {
        if (source[0] != '=') {
            result.AssignString(formula);
            return 0;
        }
        ++source;
        --length;
    }
    // The working text is cut up in place by the scan; the second copy stays as written, because
    // IsUnaryMinus has to look back at operators already overwritten.
    state.workingText.Assign(length, source, 0);
    state.formulaCopy.Assign(length, source, 0);
    clsStack& stack = state.operands;
    stack.Clear();
    const char* written = state.formulaCopy.Text();
    while (length > 1 && (source[length - 1] == ' ' || source[length - 1] == '\n' || source[length - 1] == '\r')) {
        --length;
    }
    char* w = length > 0 ? state.workingText.Buffer() : nullptr;

    OperatorEntry* operators = state.operators;
    int entries = 0;
    int level = 0;
    int position = 0;
    for (;;) {
        while (position < length && IsBlankLike(w[position])) {
            w[position] = ' ';
            ++position;
        }
        const int tokenStart = position;
        char* token = w + position;
        int tokenLength = 0;
        bool quoted = false;
        int scan = position;
        if (position < length && (w[position] == '"' || w[position] == '\'')) {
            const char quote = w[position];
            int out = position;
            int in = position + 1;
            bool closed = false;
            while (in < length) {
                if (w[in] == quote) {
                    // A doubled quote stands for one quote inside the text. The text is compacted
                    // in place, which works because the write index never passes the read index.
                    if (in + 1 < length && w[in + 1] == quote) {
                        w[out++] = quote;
                        in += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                w[out++] = w[in++];
            }
            if (!closed) {
                return Fail(state, 17, tokenStart);
            }
            tokenLength = out - position;
            quoted = true;
            scan = in + 1;
            // Characters between the closing quote and the next operator are stepped over and do
            // not join the token.
            while (scan < length && !IsOperatorChar(w[scan])) {
                ++scan;
            }
        } else {
            while (scan < length && !IsOperatorChar(w[scan])) {
                ++scan;
            }
            tokenLength = scan - position;
        }

        int code = EndCode;
        int next = length;
        if (scan < length) {
            const char c = w[scan];
            next = scan + 1;
            if (c == '"' || c == '\'') {
                // A quote right after a token ends it and opens the next one.
                code = ' ';
                next = scan;
            } else if (c == '#' && scan + 1 < length && HashPairCode(w[scan + 1]) != 0) {
                code = HashPairCode(w[scan + 1]);
                next = scan + 2;
            } else if (c == '<' && scan + 1 < length && (w[scan + 1] == '=' || w[scan + 1] == '>')) {
                code = w[scan + 1] == '=' ? '9' : '8';
                next = scan + 2;
            } else if (c == '>' && scan + 1 < length && w[scan + 1] == '=') {
                code = ';';
                next = scan + 2;
            } else {
                code = static_cast<unsigned char>(c);
            }
            // The operator's place becomes the token's terminator. A quote that opens the next
            // token must survive, so it is left alone.
            if (next != scan) {
                w[scan] = 0;
            }
        }
        // Taken before the level changes: a closing parenthesis must rank at the inner level to
        // finish the operators inside it.
        int priority = PriorityOf(code, level);
        if (code == '(') {
            level += LevelStep;
        } else if (code == ')') {
            level -= LevelStep;
        }

        if (code == '(' && (tokenLength > 0 || quoted)) {
            const int function = FindFunction(token, tokenLength);
            if (function < 0) {
                return Fail(state, 3, tokenStart);
            }
            if (entries >= clsExpressionState::OperatorSlots) {
                return Fail(state, 5, tokenStart);
            }
            // The function sits just below the priorities of its own parentheses and commas, so
            // the closing parenthesis leaves it pending and the next outer operator or the end
            // applies it. In MAX(1,2)+3 it has priority 2049 and depth 0; the plus, at 14,
            // releases it with two operands on the stack.
            operators[entries++] = OperatorEntry{function, level + 1, stack.Count(), tokenStart};
        } else if (tokenLength > 0 || quoted) {
            // Quoted text is never a word operator, so "AND" in quotes stays an ordinary operand.
            const int word = quoted ? 0 : WordCode(token, tokenLength);
            if (word != 0) {
                code = word;
                priority = WordPriority(word, level);
            } else if (const int failed = PushOperand(state, token, tokenLength, quoted, tokenStart); failed != 0) {
                return failed;
            }
        }

        if (code == '-' && IsUnaryMinus(written, scan)) {
            if (entries >= clsExpressionState::OperatorSlots) {
                return Fail(state, 5, tokenStart);
            }
            // Pushed without releasing earlier entries, since the operator before it is still
            // waiting for its right side. In 2*-3^2 the priorities 16, 17 and 18 rise, so the
            // power gives 9, the minus -9 and the product -18.
            operators[entries++] = OperatorEntry{NegCode, level + UnaryMinusPriority, stack.Count(), tokenStart};
            position = next;
            continue;
        }

        // Equal priorities are released too, which makes operators group from the left: 8-3-2 is
        // 3, and 2^3^2 is 64.
        while (entries > 0 && operators[entries - 1].priority >= priority) {
            const OperatorEntry entry = operators[--entries];
            if (const int failed = ApplyEntry(state, entry, substitute); failed != 0) {
                return failed;
            }
        }

        if (code == EndCode) {
            break;
        }
        if (code != ' ') {
            if (entries >= clsExpressionState::OperatorSlots) {
                return Fail(state, 5, tokenStart);
            }
            // An opening parenthesis is stored at the priority of its matching closing one, so
            // that one releases it. Parentheses and commas do nothing when applied; they are
            // stored so the scan treats them like other operators.
            operators[entries++] =
                OperatorEntry{code, code == '(' ? level + 2 : priority, stack.Count(), tokenStart};
        }
        position = next;
    }

    state.errorCode = 0;
    if (level != 0) {
        state.errorCode = 5;
        return 5;
    }
    // A complete formula leaves exactly one value. "1 2" leaves two, and a lone equals sign in
    // smart mode leaves none; both give code 6.
    if (stack.Count() != 1) {
        state.errorCode = 6;
        return 6;
    }
    const clsOperando& value = stack.At(0);
    if (value.IsError()) {
        return Fail(state, 14, value.ErrorPosition());
    }
    value.WriteString(result);
    // The lookup uses the finished text of the result, so a substitution replaces the answer as a
    // whole and not parts of it.
    if (substitute && substitutions_.Count() > 0) {
        const int found = substitutions_.Find(&result);
        if (found >= 0) {
            result = substitutions_.GetValueAt(found);
        }
    }
    stack.Clear();
    return 0;
}

// The depth saved with the entry is the operand count when it was pushed, so the difference from
// the present count is the number of arguments. An entry pushed at depth 1 and applied with 4
// operands has 3. Without an archive even plain arithmetic fails with code 7.
int clsParser::ApplyEntry(clsExpressionState& state, const OperatorEntry& entry, bool substitute)
{
    if (archive_ == nullptr) {
        state.errorCode = 7;
        return 7;
    }
    clsStack& stack = state.operands;
    state.topIndex = stack.Count() - 1;
    state.argumentBase = entry.depth;
    int n = state.topIndex - state.argumentBase + 1;
    int failed = 0;
    try {
        // Symbol operators adjust the stack themselves and return here, so they must not reach the
        // Drop below, which is meant for functions.
        if (entry.code < 256) {
            return ApplyOperator(state, entry, n);
        }
        if (n < 0) {
            return Fail(state, 8, entry.position);
        }
        failed = ApplyFunction(state, entry, n, substitute);
    } catch (...) {
        return Fail(state, 1, 0);
    }
    if (failed != 0) {
        return failed;
    }
    // Functions leave their result in the first argument's slot; this removes the others. The
    // count is passed to ApplyFunction by reference, so a function can change how many are
    // dropped.
    stack.Drop(n - 1);
    return 0;
}

int clsParser::ApplyOperator(clsExpressionState& state, const OperatorEntry& entry, int n)
{
    clsStack& stack = state.operands;
    const int depth = stack.Count();
    const int code = entry.code;
    switch (code) {
    case '=':
    case '8':
    case '<':
    case '>':
    case '9':
    case ';':
    case '#':
    case 'S':
    case 'E':
    case 'L':
    case 'N':
    case 'A':
    case 'O':
    case 'X':
    case '&': {
        // These operators need one value pushed after them and one before. In a=b the entry has
        // depth 1 and is applied with two operands, so n is 1.
        if (n != 1 || depth < 2) {
            return Fail(state, 8, entry.position);
        }
        const clsOperando& right = stack.Pop();
        clsOperando& left = stack.At(depth - 2);
        switch (code) {
        case '=':
            left.SetUInt64(left.IsEqual(right) ? 1 : 0);
            break;
        case '8':
            left.SetUInt64(left.IsNotEqual(right) ? 1 : 0);
            break;
        case '<':
            left.SetUInt64(left.IsLess(right) ? 1 : 0);
            break;
        case '>':
            left.SetUInt64(left.IsGreater(right) ? 1 : 0);
            break;
        case '9':
            left.SetUInt64(left.IsLessOrEqual(right) ? 1 : 0);
            break;
        case ';':
            left.SetUInt64(left.IsGreaterOrEqual(right) ? 1 : 0);
            break;
        case 'A':
            left.SetUInt64(left.ToUInt64() & right.ToUInt64());
            break;
        case 'O':
            left.SetUInt64(left.ToUInt64() | right.ToUInt64());
            break;
        case 'X':
            left.SetUInt64(left.ToUInt64() ^ right.ToUInt64());
            break;
        case '&':
            left.Concat(right);
            break;
        default: {
            const clsString text = left.ToString();
            const clsString pattern = right.ToString();
            bool matched = false;
            switch (code) {
            case '#':
                matched = text.Contains(pattern, false);
                break;
            case 'N':
                matched = !text.Contains(pattern, false);
                break;
            case 'S':
                matched = text.StartsWith(pattern, false);
                break;
            case 'E':
                matched = text.EndsWith(pattern, false);
                break;
            default:
                matched = text.Match(pattern, 128, false) != 0;
                break;
            }
            left.SetUInt64(matched ? 1 : 0);
            break;
        }
        }
        return 0;
    }
    case '+':
    case '*':
    case '/':
    case '\\':
    case '^': {
        if (depth < 2) {
            return Fail(state, 16, entry.position);
        }
        const clsOperando& right = stack.Pop();
        clsOperando& left = stack.At(depth - 2);
        switch (code) {
        case '+':
            left.Add(right);
            break;
        case '*':
            left.Mul(right);
            break;
        case '/':
            left.Div(right);
            break;
        case '\\':
            // Integer division is a full division followed by a floor, so 7\2 goes from 3.5 to 3.
            left.Div(right);
            left.Floor();
            break;
        default:
            left.SetDouble(std::pow(left.ToDouble(), right.ToDouble()));
            break;
        }
        return 0;
    }
    case '-': {
        if (depth < 1) {
            return Fail(state, 16, entry.position);
        }
        // A minus at the start of the formula is not reported as unary and arrives here with a
        // single operand: -5 becomes 0 minus 5. The operand is copied first because the same slot
        // receives the difference.
        if (depth == 1) {
            clsOperando& only = stack.At(0);
            const clsOperando operand(only);
            clsOperando::Difference(only, clsOperando(0.0), operand);
        } else if (n == 0) {
            clsOperando& below = stack.At(depth - 2);
            below.SetDouble(-below.ToDouble());
        } else {
            const clsOperando& right = stack.Pop();
            stack.At(depth - 2).Sub(right);
        }
        return 0;
    }
    case '~': {
        if (depth < 1) {
            return Fail(state, 16, entry.position);
        }
        clsOperando& top = stack.At(depth - 1);
        top.SetUInt64(~top.ToUInt64());
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace ferrolo

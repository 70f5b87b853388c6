#include "engine/VornBase/clsFormula.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <cstring>
#include <exception>
#include <vector>

namespace vornbase {

namespace {

// Trees deeper than this keep their deeper nodes as further top-level items instead of exhausting the stack.
constexpr int MaxTreeDepth = 1000;

bool IsBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 32 || byte >= 0x80;
}

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '[' || c == ']' || c == ':' || c == '$';
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool IsOperatorChar(char c)
{
    return c != '\0' && std::strchr("^*/\\+-&#<=>", c) != nullptr;
}

bool IsComparisonChar(char c)
{
    return c == '#' || c == '<' || c == '=' || c == '>';
}

int PrecedenceOf(char c)
{
    switch (c) {
    case '^': return 7;
    case '*':
    case '/':
    case '\\': return 6;
    case '+':
    case '-': return 5;
    case '&': return 4;
    default: return 3;
    }
}

bool SameWord(const clsString& text, const char* word)
{
    return text.Length() == int(std::strlen(word)) && text.CompareText(word, false) == 0;
}

bool Output(clsOper& root, clsOper* node)
{
    if (root.Add(node) >= 0)
        return true;
    delete node;
    return false;
}

clsOper* TakeWithChildren(clsOper& root, int depth)
{
    clsOper* node = root.PopItem();
    if (!node || depth >= MaxTreeDepth)
        return node;
    for (int k = 0; k < node->ArgumentCount; ++k) {
        clsOper* child = TakeWithChildren(root, depth + 1);
        if (!child)
            break;
        node->InsertAt(0, child);
        if (node->GetItem(0) != child)
            delete child;
    }
    return node;
}

// The operand of a pair of equal quotes, doubled quotes made single; empty when the text is not quoted.
bool Unquoted(const clsString& text, clsString& inner)
{
    const int n = text.Length();
    if (n < 2 || !IsQuote(text.Buffer()[0]) || text.Buffer()[n - 1] != text.Buffer()[0])
        return false;
    const char quote = text.Buffer()[0];
    inner = clsString();
    for (int i = 1; i < n - 1; ++i) {
        inner.AppendChar(static_cast<unsigned char>(text.Buffer()[i]));
        if (text.Buffer()[i] == quote && i + 1 < n - 1 && text.Buffer()[i + 1] == quote)
            ++i;
    }
    return true;
}

clsString NameText(const clsOper& node, bool mapFunctions)
{
    if (node.Kind == clsOper::Operand)
        return node.Text + ", ";
    clsString text;
    const clsOper* first = node.GetItem(0);
    if (mapFunctions && node.Kind == clsOper::Function && first && first->Kind == clsOper::Operand) {
        const char* prefix = SameWord(node.Text, "FE")      ? "FE_"
                             : SameWord(node.Text, "FNOTA") ? "NOTA_"
                             : SameWord(node.Text, "FVAR") || SameWord(node.Text, "FVAROK") ? ""
                                                                                            : nullptr;
        clsString inner;
        if (prefix && Unquoted(first->Text, inner))
            text += clsString(prefix) + inner + ", ";
    }
    for (int i = 0; i < node.Count(); ++i) {
        if (const clsOper* child = node.GetItem(i)) {
            clsString part = NameText(*child, mapFunctions).ReplaceChar(',', ' ');
            part.Trim(' ');
            text += part + ", ";
        }
    }
    return text;
}

} // namespace

clsOper::clsOper() : clsOper(0, 0, 0, clsString()) {}

clsOper::clsOper(int kind, int argumentCount, int precedence, const clsString& text)
    : clsPCollection<clsOper>(1), Kind(kind), ArgumentCount(argumentCount), Precedence(precedence), Text(text)
{
}

clsOper::clsOper(int kind, int argumentCount, int precedence, const char* text, int length)
    : clsOper(kind, argumentCount, precedence, clsString())
{
    Text.Assign(length, text);
}

clsOper::~clsOper() = default;

clsFormula::clsFormula() = default;

clsFormula::clsFormula(const clsString& text, bool buildTree)
{
    Parse(text, buildTree);
}

clsFormula::~clsFormula() = default;

int clsFormula::Parse(const clsString& source, bool buildTree)
{
    Root.Clear(true, false);
    Root.Kind = 4;
    if (source.IsEmpty())
        return 0;
    const clsString text = source;
    const char* bytes = text.Buffer();
    const int length = text.Length();
    auto at = [&](int i) { return i < length ? bytes[i] : '\0'; };
    std::vector<clsOper*> stack;
    auto moveAbove = [&](int precedence) {
        while (!stack.empty() && stack.back()->Precedence >= precedence) {
            Output(Root, stack.back());
            stack.pop_back();
        }
    };
    try {
        int position = 0;
        while (position < length) {
            while (position < length && IsBlank(bytes[position]))
                ++position;
            if (position >= length)
                break;
            const int start = position;
            if (IsQuote(bytes[position])) {
                const char quote = bytes[position++];
                while (position < length && bytes[position] != quote)
                    ++position;
                if (position < length)
                    ++position;
            } else {
                while (position < length && IsTokenChar(bytes[position]))
                    ++position;
            }
            clsOper* operand = nullptr;
            if (position > start) {
                auto* node = new clsOper(clsOper::Operand, 0, 0, bytes + start, position - start);
                if (SameWord(node->Text, "AND") || SameWord(node->Text, "OR")) {
                    node->Kind = clsOper::Operator;
                    node->ArgumentCount = 2;
                    stack.push_back(node);
                } else {
                    operand = Output(Root, node) ? node : nullptr;
                }
            }
            while (position < length && IsBlank(bytes[position]))
                ++position;
            const char c = at(position);
            if (c == '(') {
                if (operand) {
                    Root.PopItem();
                    operand->Kind = clsOper::Function;
                    operand->ArgumentCount = at(position + 1) == ')' ? 0 : 1;
                    stack.push_back(operand);
                } else {
                    stack.push_back(new clsOper(clsOper::Group, 1, 0, clsString("0")));
                }
                ++position;
            } else if (c == ')') {
                moveAbove(1);
                if (!stack.empty()) {
                    Output(Root, stack.back());
                    stack.pop_back();
                }
                ++position;
            } else if (c == ',') {
                moveAbove(1);
                if (!stack.empty())
                    ++stack.back()->ArgumentCount;
                ++position;
            } else if (IsOperatorChar(c)) {
                const int size = IsComparisonChar(at(position + 1)) ? 2 : 1;
                const int precedence = PrecedenceOf(c);
                moveAbove(precedence);
                stack.push_back(new clsOper(clsOper::Operator, 2, precedence, bytes + position, size));
                position += size;
            } else if (c != '\0' && !IsQuote(c) && !IsTokenChar(c)) {
                ++position;
            }
        }
        while (!stack.empty()) {
            Output(Root, stack.back());
            stack.pop_back();
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("clsFormula::Parse");
        for (clsOper* node : stack)
            delete node;
    }
    if (buildTree)
        BuildTree();
    return 0;
}

void clsFormula::BuildTree()
{
    clsOper* top = TakeWithChildren(Root, 0);
    if (top)
        Output(Root, top);
    Root.Kind = 1;
}

int clsFormula::GetNames(clsStrings& names, bool mapFunctions) const
{
    clsString all;
    for (int i = 0; i < Root.Count(); ++i) {
        if (const clsOper* node = Root.GetItem(i))
            all += NameText(*node, mapFunctions);
    }
    const clsString spaced = all.ReplaceChar(',', ' ');
    int position = 0;
    while (position >= 0 && position < spaced.Length()) {
        const clsString piece = spaced.NextToken(' ', position, false, true);
        if (piece.IsEmpty())
            continue;
        if (IsTokenChar(piece.Buffer()[0]))
            names.AddEntry(piece, piece, true);
    }
    return names.Count();
}

} // namespace vornbase

/*
 * Turns a filter text into a tree of conditions and tests the data set's current values against
 * it. The constructor runs a recursive-descent parser that looks one token ahead and leaves the
 * finished tree in root_. Bind then walks the tree and stores in each comparison a pointer to its
 * field; Evaluate reads the values through those pointers. Bind therefore has to come before
 * Evaluate, and the fields must still exist when it runs. Evaluate changes nothing in the tree, so
 * a filter parsed and bound once can be tested again and again.
 */
#include "engine/platform/db/FilterExpression.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TextFold.h"

#include <cctype>

namespace db {

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// And and Or use both children, Not only Left. The fields from FieldName on matter only in a
// Compare node, which has no children.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare } NodeKind = Kind::Compare;
    std::unique_ptr<Node> Left;
    std::unique_ptr<Node> Right;
    std::string FieldName;
    // Not owned. It is null until BindNode sets it, and EvaluateNode follows it without a test.
    const TField* Field = nullptr;
    Op Operator = Op::Equal;
    // Stays null when the filter compares with the word null; EvaluateNode then tests for a
    // missing value instead of comparing.
    db::Value Constant;
};

namespace {

enum class TokenKind { Name, Text, Number, Date, Operator, Open, Close, End };

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text;
};

// Never returns, so the code after a failed check can rely on the token being of the kind it
// tested for.
[[noreturn]] void Malformed(const std::string& text, const std::string& why)
{
    DatabaseError("Filtro non valido (" + why + "): " + text);
}

// Each grammar level has its method: Or joins Ands, And joins Factors, and a Factor is a not, a
// parenthesis or a comparison. This gives "and" the tighter hold: a = 1 or b = 2 and c = 3 reads
// as a = 1 or (b = 2 and c = 3).
class Parser {
public:
    // Reads the first token at once, because every grammar method expects its first token already
    // in token_ and leaves the one after its part there.
    explicit Parser(const std::string& text) : text_(text) { Advance(); }

    std::unique_ptr<FilterExpression::Node> Parse()
    {
        auto node = Or();
        // In "a = 1 b = 2" the tree is complete after the 1; without this check the rest would be
        // dropped silently.
        if (token_.Kind != TokenKind::End)
            Malformed(text_, "testo in più dopo la condizione");
        return node;
    }

private:
    using Node = FilterExpression::Node;

    // Keywords have no token kind of their own: they are names recognised by their folded text, so
    // `word` must be given in folded form.
    bool IsWord(const char* word) const { return token_.Kind == TokenKind::Name && FoldText(token_.Text) == word; }

    std::unique_ptr<Node> Or()
    {
        auto left = And();
        while (IsWord("or")) {
            Advance();
            auto node = std::make_unique<Node>();
            node->NodeKind = Node::Kind::Or;
            // The tree so far becomes the left child, so a or b or c is built as (a or b) or c and
            // evaluated from left to right.
            node->Left = std::move(left);
            node->Right = And();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> And()
    {
        auto left = Factor();
        while (IsWord("and")) {
            Advance();
            auto node = std::make_unique<Node>();
            node->NodeKind = Node::Kind::And;
            node->Left = std::move(left);
            node->Right = Factor();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> Factor()
    {
        // Bounds the recursion of nested parentheses and of repeated "not". The count goes down
        // again on the way out, so conditions side by side do not add up.
        if (++depth_ > 200)
            Malformed(text_, "troppe parentesi");
        std::unique_ptr<Node> node;
        if (IsWord("not")) {
            Advance();
            node = std::make_unique<Node>();
            node->NodeKind = Node::Kind::Not;
            // Takes one factor only: not a = 1 and b = 2 means (not a = 1) and b = 2.
            node->Left = Factor();
        } else if (token_.Kind == TokenKind::Open) {
            Advance();
            node = Or();
            if (token_.Kind != TokenKind::Close)
                Malformed(text_, "manca una parentesi chiusa");
            Advance();
        } else {
            node = Comparison();
        }
        --depth_;
        return node;
    }

    std::unique_ptr<Node> Comparison()
    {
        if (token_.Kind != TokenKind::Name || IsWord("null") || IsWord("and") || IsWord("or"))
            Malformed(text_, "manca il nome di un campo");
        // A long chain without parentheses stays shallow for the depth check, yet its tree grows
        // one level to the left per condition. This limit bounds the recursion of BindNode and
        // EvaluateNode over it.
        if (++conditions_ > 1000)
            Malformed(text_, "troppe condizioni");
        auto node = std::make_unique<Node>();
        node->FieldName = token_.Text;
        Advance();
        if (token_.Kind != TokenKind::Operator)
            Malformed(text_, "manca l'operatore di confronto");
        // A reference into token_, so the operator has to be worked out before Advance replaces
        // the token.
        const std::string& op = token_.Text;
        node->Operator = op == "=" ? Op::Equal
                         : op == "<>" || op == "!=" ? Op::NotEqual
                         : op == "<"  ? Op::Less
                         : op == ">"  ? Op::Greater
                         : op == "<=" ? Op::LessEqual
                                      : Op::GreaterEqual;
        Advance();
        switch (token_.Kind) {
        case TokenKind::Text:
            node->Constant = db::Value(token_.Text);
            break;
        case TokenKind::Number: {
            // The point decides the type: 10 becomes an integer constant, 10.5 a double.
            const bool decimal = token_.Text.find('.') != std::string::npos;
            node->Constant = decimal ? db::Value(db::Value(token_.Text).ToDouble())
                                     : db::Value(db::Value(token_.Text).ToInt64());
            break;
        }
        case TokenKind::Date: {
            TDateTime date;
            if (!ParseDateTime(token_.Text, date))
                Malformed(text_, "data non valida");
            node->Constant = db::Value(date);
            break;
        }
        case TokenKind::Name:
            if (IsWord("null"))
                break;
            if (IsWord("true") || IsWord("false")) {
                node->Constant = db::Value(IsWord("true"));
                break;
            }
            // A bare word is not taken as text: Nome = Rossi is refused, Nome = 'Rossi' is
            // accepted.
            [[fallthrough]];
        default:
            Malformed(text_, "manca il valore da confrontare");
        }
        Advance();
        return node;
    }

    void Advance()
    {
        // The cast matters for bytes above 127, such as those of accented letters: a negative char
        // is outside what isspace accepts.
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        // An empty token has the kind End, so returning at the end of the text leaves the end mark
        // in place.
        token_ = Token{};
        if (pos_ >= text_.size())
            return;
        const char c = text_[pos_];
        if (c == '(' || c == ')') {
            token_.Kind = c == '(' ? TokenKind::Open : TokenKind::Close;
            ++pos_;
        } else if (c == '\'') {
            token_.Kind = TokenKind::Text;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    Malformed(text_, "testo tra apici non chiuso");
                if (text_[pos_] == '\'') {
                    // Two quotes in a row stand for one inside the text: 'l''ora' gives l'ora.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        token_.Text += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                token_.Text += text_[pos_++];
            }
        } else if (c == '#') {
            const std::size_t end = text_.find('#', pos_ + 1);
            if (end == std::string::npos)
                Malformed(text_, "data non chiusa");
            token_.Kind = TokenKind::Date;
            token_.Text = text_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
        } else if (c == '[') {
            // Brackets let a name hold blanks and other characters that would end a plain name, as
            // in [Data nascita].
            const std::size_t end = text_.find(']', pos_ + 1);
            if (end == std::string::npos)
                Malformed(text_, "nome tra parentesi quadre non chiuso");
            token_.Kind = TokenKind::Name;
            token_.Text = text_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            token_.Kind = TokenKind::Operator;
            token_.Text = c;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>')))
                token_.Text += text_[pos_++];
            if (token_.Text == "!")
                Malformed(text_, "operatore sconosciuto");
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            token_.Kind = TokenKind::Number;
            token_.Text = c;
            ++pos_;
            while (pos_ < text_.size() &&
                   (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
                token_.Text += text_[pos_++];
            if (token_.Text == "-" || token_.Text == ".")
                Malformed(text_, "numero non valido");
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            token_.Kind = TokenKind::Name;
            // The dot belongs to the name, so a table and field written with a dot stay one token.
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.'))
                token_.Text += text_[pos_++];
        } else {
            Malformed(text_, std::string("carattere inatteso '") + c + "'");
        }
    }

    // Only a reference: the text has to outlive the parser.
    const std::string& text_;
    std::size_t pos_ = 0;
    Token token_;
    int depth_ = 0;
    int conditions_ = 0;
};

// Visits the whole tree; the null test ends the recursion below comparisons and at the missing
// right child of a Not.
void BindNode(FilterExpression::Node* node, const TDataSet& dataSet)
{
    if (node == nullptr)
        return;
    if (node->NodeKind == FilterExpression::Node::Kind::Compare)
        node->Field = dataSet.FieldByName(node->FieldName);
    BindNode(node->Left.get(), dataSet);
    BindNode(node->Right.get(), dataSet);
}

bool EvaluateNode(const FilterExpression::Node& node)
{
    using Kind = FilterExpression::Node::Kind;
    switch (node.NodeKind) {
    case Kind::And:
        // The right side is skipped when the left one already decides the result.
        return EvaluateNode(*node.Left) && EvaluateNode(*node.Right);
    case Kind::Or:
        return EvaluateNode(*node.Left) || EvaluateNode(*node.Right);
    case Kind::Not:
        return !EvaluateNode(*node.Left);
    case Kind::Compare:
        break;
    }
    const db::Value value = node.Field->Value();
    // With null only = and <> have a meaning; an ordering such as a < null is false for every
    // record.
    if (node.Constant.IsNull()) {
        if (node.Operator == Op::Equal)
            return value.IsNull();
        if (node.Operator == Op::NotEqual)
            return !value.IsNull();
        return false;
    }
    // A missing value fails every comparison with a constant, <> included. The result is plain
    // false, not SQL's unknown, so a "not" around the comparison turns it into true.
    if (value.IsNull())
        return false;
    const int c = CompareValues(value, node.Constant, true);
    switch (node.Operator) {
    case Op::Equal:
        return c == 0;
    case Op::NotEqual:
        return c != 0;
    case Op::Less:
        return c < 0;
    case Op::Greater:
        return c > 0;
    case Op::LessEqual:
        return c <= 0;
    case Op::GreaterEqual:
        return c >= 0;
    }
    return false;
}

}  // namespace

FilterExpression::FilterExpression(const std::string& text) : root_(Parser(text).Parse()) {}

// Defined here, where Node is complete; unique_ptr could not delete it from the header, which only
// declares it.
FilterExpression::~FilterExpression() = default;

void FilterExpression::Bind(const TDataSet& dataSet)
{
    BindNode(root_.get(), dataSet);
}

bool FilterExpression::Evaluate() const
{
    return EvaluateNode(*root_);
}

}  // namespace db

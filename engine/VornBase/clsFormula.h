#pragma once

#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {

class clsStrings;

// One node of a parsed formula; its items are its children, deleted with it.
class clsOper : public clsPCollection<clsOper> {
public:
    // Kinds of node.
    static constexpr int Group = 0;
    static constexpr int Operand = 2;
    static constexpr int Operator = 3;
    static constexpr int Function = 4;

    clsOper();
    clsOper(int kind, int argumentCount, int precedence, const clsString& text);
    clsOper(int kind, int argumentCount, int precedence, const char* text, int length);
    ~clsOper() override;

    int Kind;
    int ArgumentCount;
    int Precedence;
    clsString Text;
};

// Reads a formula of the engine's formula language into operator nodes in postfix order and lists the names
// it refers to. Nothing is evaluated; malformed formulas only change the shape of the result.
class clsFormula {
public:
    clsFormula();
    clsFormula(const clsString& text, bool buildTree);
    virtual ~clsFormula();

    // Replaces the root's items with the postfix nodes of the text; returns 0.
    int Parse(const clsString& text, bool buildTree);
    void BuildTree();
    // Adds each distinct name (key and value both the name); returns the collection's count.
    int GetNames(clsStrings& names, bool mapFunctions) const;

    clsString Text;
    // Its kind records the state: 4 once a text has been parsed, 1 once the tree has been built.
    clsOper Root;
};

} // namespace vornbase

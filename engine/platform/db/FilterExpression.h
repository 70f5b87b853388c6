#pragma once
#include "engine/platform/db/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

class TDataSet;
class TField;

// A filter text of conditions on fields, parsed once and evaluated on the data set's record under test.
class FilterExpression {
public:
    // Raises EDatabaseError on a malformed text.
    explicit FilterExpression(const std::string& text);
    ~FilterExpression();
    // Finds the fields by name; raises the field-not-found error for an unknown one.
    void Bind(const TDataSet& dataSet);
    bool Evaluate() const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

}  // namespace db

#pragma once

#include "engine/VornFerrolo/values/RowKeys.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ferrolo {

class clsRow;

// The positions of a table's rows by the key of one column, for the lookups of one value: it holds while the
// table's count of changes is the one it was made at. Only integer and real keys are kept; a row whose value is
// missing or of another kind never equals such a constant.
class RowKeyIndex {
public:
    RowKeyIndex(int column, char type) : column_(column), type_(type) {}

    int Column() const noexcept { return column_; }
    char Type() const noexcept { return type_; }
    // The change count of the table when the index was last asked for or made.
    std::uint64_t Asked() const noexcept { return asked_; }
    void SetAsked(std::uint64_t changes) noexcept { asked_ = changes; }
    bool HoldsAt(std::uint64_t changes) const noexcept { return built_ && changes_ == changes; }
    // The rows at the change count hold a value the index cannot keep.
    bool RefusedAt(std::uint64_t changes) const noexcept { return !built_ && tried_ && changes_ == changes; }

    // Makes the index of the rows at the change count; false when a value cannot be kept (a real that is not a
    // number equals every value), and then the rows are read one by one.
    bool Build(const std::vector<std::unique_ptr<clsRow>>& rows, std::uint64_t changes);
    // The positions, in order, of the rows whose key equals the constant's; none when the constant has no plain key.
    std::optional<std::pair<const int*, const int*>> Find(const rowkeys::Key& constant) const;

private:
    struct Entry {
        std::uint64_t key;
        int kind;
        int position;
    };
    static std::optional<std::pair<std::uint64_t, int>> Plain(const rowkeys::Key& key);

    int column_;
    char type_;
    std::uint64_t changes_ = 0;
    std::uint64_t asked_ = 0;
    bool built_ = false;
    bool tried_ = false;
    std::vector<Entry> entries_;
    std::vector<int> positions_;
};

} // namespace ferrolo

/*
 * Finds the rows that hold a given value by binary search over sorted keys. Build reads the column
 * of each row, turns integers and reals into a bit pattern with its kind, sorts these and copies
 * the row positions into a parallel array. Find converts the constant in the same way and returns
 * a range of that array. The range points into the index itself, so it must not be used after the
 * next Build.
 */
#include "engine/VornFerrolo/values/RowKeyIndex.h"

#include "engine/VornFerrolo/values/clsRow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace ferrolo {

std::optional<std::pair<std::uint64_t, int>> RowKeyIndex::Plain(const rowkeys::Key& key)
{
    switch (key.kind) {
    case rowkeys::Key::Int:
        return std::make_pair(static_cast<std::uint64_t>(key.integer), static_cast<int>(key.kind));
    case rowkeys::Key::Unsigned:
        return std::make_pair(key.unsignedInteger, static_cast<int>(key.kind));
    case rowkeys::Key::Real: {
        if (std::isnan(key.real))
            return std::nullopt;
        // Zero and minus zero are equal.
        const double value = key.real == 0 ? 0.0 : key.real;
        // The bits serve equality and a consistent sort, not numeric order: negative reals sort
        // after positive ones.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return std::make_pair(bits, static_cast<int>(key.kind));
    }
    default:
        return std::nullopt;
    }
}

bool RowKeyIndex::Build(const std::vector<std::unique_ptr<clsRow>>& rows, std::uint64_t changes)
{
    // The change count and the tried mark are set before any row is read, so an early return
    // leaves a refusal that RefusedAt can report for this count.
    built_ = false;
    tried_ = true;
    changes_ = changes;
    entries_.clear();
    positions_.clear();
    std::string texts;
    entries_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i])
            continue;
        const rowkeys::Key key = rowkeys::Read(rows[i]->GetField(column_), type_, texts);
        if (key.kind == rowkeys::Key::Real && std::isnan(key.real)) {
            entries_.clear();
            return false;
        }
        if (const auto plain = Plain(key))
            entries_.push_back({plain->first, plain->second, static_cast<int>(i)});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        // Position comes last so that equal keys keep the table's row order. Values 5, 3, 5 sort
        // to positions 1, 0, 2, and a lookup of 5 yields 0, 2.
        return a.kind != b.kind ? a.kind < b.kind : a.key != b.key ? a.key < b.key : a.position < b.position;
    });
    positions_.reserve(entries_.size());
    for (const Entry& entry : entries_)
        positions_.push_back(entry.position);
    built_ = true;
    return true;
}

// Does not check that the index was built or is current; the caller asks HoldsAt first. An empty
// range means no row matches, while no result means the constant cannot be looked up here.
std::optional<std::pair<const int*, const int*>> RowKeyIndex::Find(const rowkeys::Key& constant) const
{
    const auto plain = Plain(constant);
    if (!plain)
        return std::nullopt;
    const Entry wanted{plain->first, plain->second, 0};
    const auto before = [](const Entry& a, const Entry& b) {
        // Position is left out, unlike in the sort of Build, so that the whole run of equal keys
        // matches.
        return a.kind != b.kind ? a.kind < b.kind : a.key < b.key;
    };
    const auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), wanted, before);
    const int* base = positions_.data();
    return std::make_pair(base + (first - entries_.begin()), base + (last - entries_.begin()));
}

} // namespace ferrolo

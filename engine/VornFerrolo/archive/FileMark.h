#pragma once
// The mark a save writes after the end of an archive's file: a new random number of that save, and the number of
// the save a journal followed when every record of that journal is in the file. It travels with the file's bytes
// (a copy, a move or a touch keep it); a reader of the archive stops at the end and never reads it.
#include <array>
#include <optional>
#include <string>

namespace ferrolo::filemark {

using clsNumber = std::array<unsigned char, 16>;

struct clsMark {
    clsNumber save{};
    clsNumber folded{};
};

// The bytes of a mark; the first is none a change block starts with.
constexpr std::size_t kBytes = 8 + 2 * sizeof(clsNumber) + 4;

// A random number no other save gives.
clsNumber NewNumber();
// The bytes written after the archive's end.
std::string Bytes(const clsMark& mark);
// The mark those bytes hold; none when they are not one.
std::optional<clsMark> Parse(const unsigned char* bytes, std::size_t n);
// Whether a byte is the first of a mark.
bool Starts(int byte);
// The mark the file ends with; none for a file without one or that cannot be read.
std::optional<clsMark> Read(const std::string& file);
// The number as text, for the logs.
std::string Text(const clsNumber& number);

}  // namespace ferrolo::filemark

#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// Case folding of UTF-8 text for the comparisons of the databases: letters of the Latin alphabets, accented ones
// included, fold to small letters; accents are kept, so "È" equals "è" and "à" differs from "a".
char32_t FoldCodePoint(char32_t c);
// The capital of a small letter folded by FoldCodePoint; other code points stay as they are.
char32_t UpperCodePoint(char32_t c);
// Three-way comparison of two UTF-8 texts without regard to case.
int CompareTextNoCase(std::string_view a, std::string_view b);
// The folded form of a UTF-8 text.
std::string FoldText(std::string_view text);
// The text with its small letters made capitals, the reverse of FoldText.
std::string UpperText(std::string_view text);
// SQL LIKE without regard to case: % any run, _ one character, an optional escape character.
bool LikeNoCase(std::string_view pattern, std::string_view text, char32_t escape = 0);
// The steps the LIKE matches of this thread have taken: their work, which the greedy match keeps within the
// product of the lengths of pattern and text.
std::uint64_t LikeSteps();

}  // namespace db

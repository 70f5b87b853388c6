#pragma once

#include <cstdint>

#include "engine/VornBase/clsString.h"

// The engine's fixed keys, read from the settings (group "Ferrolo") with one default each. They scramble the
// stored bytes so that they are not plain to read; they do not protect them: anyone holding the program can undo it.
namespace ferrolo::keys {

// The key of the archives the program opens without a key of its own (setting "ArchiveKey", decimal).
std::int32_t DefaultArchiveKey();
// The 36 bytes that follow the cipher code in the key of an enciphered blob file (setting "BlobKeySuffix", as
// 72 hexadecimal digits).
vornbase::clsString BlobKeySuffix();
// The two words of the record store's cipher (setting "StoreKey", as 16 hexadecimal digits).
void StoreKey(std::uint32_t& first, std::uint32_t& second);
// The key of the recordings of video lessons (setting "LessonKey", decimal).
std::int32_t LessonKey();
// The code a new recording of a video lesson is given (setting "LessonCode").
vornbase::clsString LessonCode();

} // namespace ferrolo::keys

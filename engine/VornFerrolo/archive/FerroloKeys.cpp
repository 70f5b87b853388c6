/*
 * Supplies each key from the settings, or from a constant here when the setting is absent or
 * cannot be used. Setting does the reading and turns every failure into an absent value; Key then
 * handles the decimal numbers and HexBytes the byte strings. Nothing is kept between calls: each
 * one reads its setting again.
 */
#include "engine/VornFerrolo/archive/FerroloKeys.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/settings/IniSettings.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

namespace ferrolo::keys {

namespace {

constexpr char Group[] = "Ferrolo";

// The defaults, kept here alone.
constexpr std::int32_t ArchiveKeyDefault = 0x5C3A17E9;
// The hexadecimal defaults are dereferenced without a further test, so they must stay valid: an
// even number of digits here, and exactly 16 for the store key.
constexpr char BlobKeySuffixDefault[] = "567137236B52326D215A703978573465244C63386E4A3574404864339CE1B783F4AAC9D2";
constexpr char StoreKeyDefault[] = "3E91C4A7D2085B6F";
constexpr std::int32_t LessonKeyDefault = 0x2B6D4F13;
constexpr char LessonCodeDefault[] = "LEZIONE";

std::optional<std::string> Setting(const char* name)
{
    // An exception from the settings must not reach the callers, who can always go on with a
    // default.
    try {
        const settings::IniSettings store(settings::IniSettings::DefaultPath("Condavero"));
        return store.Read(Group, name);
    } catch (...) {
        return std::nullopt;
    }
}

// The bytes of a text of hexadecimal digits; none when it is not one.
std::optional<std::string> HexBytes(const std::string& text)
{
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    // "0A1f" gives the two bytes 0x0A and 0x1F, while "4g" is refused because the parse stops
    // before end. An empty text gives an empty string rather than none, so callers test for that
    // themselves.
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Two digits each: no blank, no sign.
        unsigned value = 0;
        const char* const end = text.data() + i + 2;
        const auto [stop, error] = std::from_chars(text.data() + i, end, value, 16);
        if (error != std::errc() || stop != end) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// A decimal setting, read whole within 32 bits; the default, with a trace naming it, when it is not such a number.
std::int32_t Key(const char* name, std::int32_t defaultKey)
{
    const auto text = Setting(name);
    if (!text)
        return defaultKey;
    // The bounds passed here make the cast to 32 bits lossless.
    if (const auto key = vornbase::LeggiIntero(*text, INT32_MIN, INT32_MAX))
        return static_cast<std::int32_t>(*key);
    vornbase::TracciaErrore("Key", std::string(name) + ": " + vornbase::InteroNonValido(*text));
    return defaultKey;
}

} // namespace

std::int32_t DefaultArchiveKey()
{
    return Key("ArchiveKey", ArchiveKeyDefault);
}

std::int32_t LessonKey()
{
    return Key("LessonKey", LessonKeyDefault);
}

vornbase::clsString LessonCode()
{
    const auto text = Setting("LessonCode");
    // An empty setting counts as absent.
    return vornbase::clsString(text && !text->empty() ? text->c_str() : LessonCodeDefault);
}

vornbase::clsString BlobKeySuffix()
{
    std::optional<std::string> bytes;
    if (const auto text = Setting("BlobKeySuffix")) {
        bytes = HexBytes(*text);
    }
    if (!bytes || bytes->empty()) {
        bytes = HexBytes(BlobKeySuffixDefault);
    }
    // The size is passed along because the bytes may include zeros.
    return vornbase::clsString().Assign(static_cast<int>(bytes->size()), bytes->data());
}

void StoreKey(std::uint32_t& first, std::uint32_t& second)
{
    std::optional<std::string> bytes;
    if (const auto text = Setting("StoreKey")) {
        bytes = HexBytes(*text);
    }
    // The loop below reads indexes 0 to 7, so any other length falls back to the default.
    if (!bytes || bytes->size() != 8) {
        bytes = HexBytes(StoreKeyDefault);
    }
    first = 0;
    second = 0;
    for (int i = 0; i < 4; ++i) {
        // The first byte ends up highest: 01 02 03 04 05 06 07 08 gives 0x01020304 and 0x05060708.
        // Without the cast to unsigned char, a byte such as 0x91 could be sign-extended and
        // overwrite the bytes before it.
        first = (first << 8) | static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i)]);
        second = (second << 8) | static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i + 4)]);
    }
}

} // namespace ferrolo::keys

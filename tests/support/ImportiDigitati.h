#pragma once
// The amounts a user may type where an amount of money is asked, and what every door makes of them: the cents
// stored, or the refusal with the value as typed (UTF-8, as the messages reach the user).
#include <string>

namespace support {

struct ImportoDigitato {
    const char* testo;
    long long centesimi;  // when taken
    const char* rifiuto;  // nullptr when taken
};

inline constexpr ImportoDigitato kImportiDigitati[] = {
    {"12,345", 0, "'12,345' non \xC3\xA8 un importo valido"},
    {",5", 0, "',5' non \xC3\xA8 un importo valido"},
    {"+5", 0, "'+5' non \xC3\xA8 un importo valido"},
    {"0,005", 0, "'0,005' non \xC3\xA8 un importo valido"},
    {"1000000000000", 0, "'1000000000000' supera i limiti ammessi"},
    {"999.999.999.999,99", 99999999999999, nullptr},
    {"1,234.56", 123456, nullptr},
    {"0,01", 1, nullptr},
};

// The refusal found in a message the user was shown.
inline bool DiceRifiuto(const std::string& messaggio, const ImportoDigitato& caso)
{
    return caso.rifiuto != nullptr && messaggio.find(caso.rifiuto) != std::string::npos;
}

}  // namespace support

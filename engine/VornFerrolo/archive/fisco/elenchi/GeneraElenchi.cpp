// Turns the tax-data lists (UTF-8 text, a first line naming the source, then one row a line with its fields separated
// by TAB) into a C++ source of null-terminated arrays of Windows-1252 texts.
// Usage: GeneraElenchi OUTPUT (ARRAY FIELDS LIST)...
// A row with another number of fields, a control character or a character that Windows-1252 cannot hold stops it with
// the file and line, and no output is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The Windows-1252 byte of a code point; none for a point outside the code page.
std::optional<unsigned char> Windows1252(char32_t punto)
{
    if (punto < 0x80 || (punto >= 0xA0 && punto <= 0xFF))
        return static_cast<unsigned char>(punto);
    static constexpr char32_t kDa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (kDa80[i] != 0 && kDa80[i] == punto)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The line in Windows-1252; throws on a malformed UTF-8 sequence or a point outside the code page.
std::string DaUtf8(const std::string& riga)
{
    std::string uscita;
    for (std::size_t i = 0; i < riga.size();) {
        const auto primo = static_cast<unsigned char>(riga[i]);
        const int seguenti = primo < 0x80 ? 0 : (primo & 0xE0) == 0xC0 ? 1 : (primo & 0xF0) == 0xE0 ? 2
                                              : (primo & 0xF8) == 0xF0 ? 3 : -1;
        if (seguenti < 0 || i + static_cast<std::size_t>(seguenti) >= riga.size())
            throw std::runtime_error("sequenza UTF-8 non valida");
        char32_t punto = seguenti == 0 ? primo : primo & (0x3F >> seguenti);
        for (int k = 1; k <= seguenti; ++k) {
            const auto byte = static_cast<unsigned char>(riga[i + static_cast<std::size_t>(k)]);
            if ((byte & 0xC0) != 0x80)
                throw std::runtime_error("sequenza UTF-8 non valida");
            punto = (punto << 6) | (byte & 0x3F);
        }
        i += static_cast<std::size_t>(seguenti) + 1;
        if (punto < 0x20 && punto != '\t')
            throw std::runtime_error("carattere di controllo");
        const std::optional<unsigned char> byte = Windows1252(punto);
        if (!byte)
            throw std::runtime_error("carattere fuori da Windows-1252");
        uscita.push_back(static_cast<char>(*byte));
    }
    return uscita;
}

// The text as a C++ literal: octal escapes for the bytes above ASCII, so that no digit after them joins them.
std::string Letterale(const std::string& testo)
{
    std::string uscita = "\"";
    for (const char c : testo) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            uscita += "\\t";
        } else if (c == '"' || c == '\\') {
            uscita += '\\';
            uscita += c;
        } else if (byte >= 0x80) {
            char ottale[5];
            std::snprintf(ottale, sizeof ottale, "\\%03o", byte);
            uscita += ottale;
        } else {
            uscita += c;
        }
    }
    return uscita + "\"";
}

// The array of one list file, its first line skipped.
std::string Elenco(const std::string& nome, int campi, const std::string& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    if (!file)
        throw std::runtime_error(percorso + ": file non leggibile");
    std::string uscita = "extern const char* const " + nome + "[];\nconst char* const " + nome + "[] = {\n";
    std::string riga;
    int numero = 0;
    int righe = 0;
    while (std::getline(file, riga)) {
        ++numero;
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (numero == 1 || riga.empty())
            continue;
        std::string testo;
        try {
            testo = DaUtf8(riga);
        } catch (const std::exception& e) {
            throw std::runtime_error(percorso + ":" + std::to_string(numero) + ": " + e.what());
        }
        int trovati = 1;
        for (const char c : testo)
            trovati += c == '\t' ? 1 : 0;
        if (trovati != campi)
            throw std::runtime_error(percorso + ":" + std::to_string(numero) + ": " + std::to_string(trovati) +
                                     " campi invece di " + std::to_string(campi));
        uscita += "    " + Letterale(testo) + ",\n";
        ++righe;
    }
    if (righe == 0)
        throw std::runtime_error(percorso + ": nessuna riga");
    return uscita + "    nullptr};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::cerr << "uso: GeneraElenchi USCITA (ARRAY CAMPI FILE)...\n";
        return 2;
    }
    try {
        std::string sorgente = "// Generated from the tax-data lists: do not edit.\nnamespace ferrolo {\n";
        for (int i = 2; i < argc; i += 3)
            sorgente += Elenco(argv[i], std::stoi(argv[i + 1]), argv[i + 2]);
        sorgente += "}  // namespace ferrolo\n";
        std::ofstream uscita(argv[1], std::ios::binary | std::ios::trunc);
        uscita << sorgente;
        uscita.close();
        if (!uscita) {
            std::remove(argv[1]);
            throw std::runtime_error(std::string(argv[1]) + ": scrittura non riuscita");
        }
    } catch (const std::exception& e) {
        std::cerr << "GeneraElenchi: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

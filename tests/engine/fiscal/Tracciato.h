#pragma once
// Records of the telematic files checked against their layouts written as data.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fiscale::test {

// A positional field: 1-based column, width, the text expected there (padded with blanks to the width).
struct Campo {
    int Colonna;
    int Larghezza;
    std::string Atteso;
};
// A non-positional field: its code and the 16-character value (padded with blanks on the right).
using CampoNP = std::pair<std::string, std::string>;

struct RecordAtteso {
    std::vector<Campo> Posizioni;
    std::vector<CampoNP> Campi;
};

inline const std::string kVuoto;

inline std::string Cifre(long long valore, int larghezza)
{
    std::string testo = std::to_string(valore);
    return std::string(static_cast<std::size_t>(larghezza) - testo.size(), '0') + testo;
}

// Right-aligned in the 16 characters of a non-positional value.
inline std::string Destra(const std::string& testo)
{
    return std::string(16 - testo.size(), ' ') + testo;
}

inline std::string Spazi(const std::string& testo, int larghezza)
{
    std::string pieno = testo;
    pieno.resize(static_cast<std::size_t>(larghezza), ' ');
    return pieno;
}

inline std::string Tratto(const std::string& riga, const Campo& campo)
{
    return riga.substr(static_cast<std::size_t>(campo.Colonna - 1), static_cast<std::size_t>(campo.Larghezza));
}

// The fields of one record, 1898 characters without its line end.
inline void Controlla(const std::string& riga, const std::vector<Campo>& campi)
{
    ASSERT_EQ(riga.size(), 1898u);
    for (const Campo& campo : campi)
        EXPECT_EQ(Tratto(riga, campo), Spazi(campo.Atteso, campo.Larghezza))
            << "colonne " << campo.Colonna << "-" << campo.Colonna + campo.Larghezza - 1;
}

// Every line is 1898 bytes and CR LF; each record's positions and non-positional fields (those of records whose
// type is in conCampi) are as expected.
inline void Percorri(const std::string& file, const std::vector<RecordAtteso>& attesi,
                     const std::string& conCampi = "DH")
{
    ASSERT_EQ(file.size() % 1900, 0u);
    ASSERT_EQ(file.size() / 1900, attesi.size());
    for (std::size_t r = 0; r < attesi.size(); ++r) {
        const std::string riga = file.substr(r * 1900, 1900);
        SCOPED_TRACE("riga " + std::to_string(r) + " di tipo " + riga.substr(0, 1));
        ASSERT_EQ(riga.substr(1898), "\r\n");
        EXPECT_EQ(riga[1897], 'A');
        Controlla(riga.substr(0, 1898), attesi[r].Posizioni);
        if (conCampi.find(riga[0]) == std::string::npos)
            continue;
        std::vector<CampoNP> letti;
        std::size_t posizione = 89;
        while (posizione + 24 <= 1889 && riga.substr(posizione, 8) != std::string(8, ' ')) {
            letti.emplace_back(riga.substr(posizione, 8), riga.substr(posizione + 8, 16));
            posizione += 24;
        }
        EXPECT_EQ(riga.substr(posizione, 1889 - posizione), std::string(1889 - posizione, ' '));
        std::vector<CampoNP> attesiNP;
        for (const CampoNP& campo : attesi[r].Campi)
            attesiNP.emplace_back(campo.first, Spazi(campo.second, 16));
        EXPECT_EQ(letti, attesiNP);
    }
}

}  // namespace fiscale::test

// The fiscal-code and VAT-number checks against an independent implementation, python3-stdnum.
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Draws a thousand fiscal codes and VAT numbers from a fixed seed, half with the check character
// that clsString works out and half with another, and compares clsString's verdict on each with
// that of a Python script. The codes reach the script through a temporary file and the verdicts
// come back through a pipe. They are matched by position alone, so both sides must keep the order
// of the vector.
struct Codice {
    std::string Tipo;
    std::string Testo;
};

class Generatore {
public:
    explicit Generatore(unsigned seme) : caso_(seme) {}

    int Tra(int basso, int alto) { return std::uniform_int_distribution<int>(basso, alto)(caso_); }
    char Lettera() { return static_cast<char>('A' + Tra(0, 25)); }
    char Cifra() { return static_cast<char>('0' + Tra(0, 9)); }

    // A well-formed personal code (omocode letters in some digit places), with its own check letter or another.
    std::string CodiceFiscale(bool giusto)
    {
        std::string codice;
        for (int i = 0; i < 6; ++i)
            codice += Lettera();
        codice += Cifra();
        codice += Cifra();
        codice += "ABCDEHLMPRST"[Tra(0, 11)];
        // Days stop at 28 so that they exist in every month; a woman's code adds 40, so day 5 is
        // written 45.
        const int giorno = Tra(1, 28) + (Tra(0, 1) == 1 ? 40 : 0);
        codice += static_cast<char>('0' + giorno / 10);
        codice += static_cast<char>('0' + giorno % 10);
        codice += Lettera();
        codice += Cifra();
        codice += Cifra();
        codice += Cifra();
        // The seven digit places, counted from 0. The swap has to come before the check letter,
        // which is worked out on the characters actually written: a 3 becomes 'P'.
        for (int posto : {6, 7, 9, 10, 12, 13, 14})
            if (Tra(0, 7) == 0)
                codice[static_cast<std::size_t>(posto)] = "LMNPQRSTUV"[codice[static_cast<std::size_t>(posto)] - '0'];
        char attesa = 0;
        // Only the check letter it works out is wanted, not the verdict on the placeholder "A".
        (void)vornbase::clsString((codice + "A").c_str()).CheckTaxCode(&attesa);
        // A shift of 1 to 25 modulo 26 cannot land on the right letter again: 'Y' shifted by 5
        // gives (24 + 5) % 26 = 3, which is 'D'.
        char controllo = giusto ? attesa : static_cast<char>('A' + (attesa - 'A' + Tra(1, 25)) % 26);
        codice += controllo;
        if (Tra(0, 9) == 0)
            for (char& c : codice)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return codice;
    }

    // Eleven digits with a valid office code (digits 8 to 10) and the check digit or another.
    std::string PartitaIva(bool giusto)
    {
        static const std::vector<std::string> uffici = {"001", "037", "100", "120", "121", "888", "999"};
        std::string numero = "0";
        numero += static_cast<char>('1' + Tra(0, 8));
        for (int i = 0; i < 5; ++i)
            numero += Cifra();
        numero += uffici[static_cast<std::size_t>(Tra(0, static_cast<int>(uffici.size()) - 1))];
        char attesa = 0;
        // Only the check digit it works out is wanted, not the verdict on the placeholder "0".
        (void)vornbase::clsString((numero + "0").c_str()).CheckVatNumber(&attesa);
        // CheckVatNumber hands back a value from 0 to 9, not a character as CheckTaxCode does,
        // hence the '0' added below. With 7 and a shift of 5 the wrong digit is 12 % 10 = 2.
        const int cifra = giusto ? attesa : (attesa + Tra(1, 9)) % 10;
        numero += static_cast<char>('0' + cifra);
        return Tra(0, 4) == 0 ? "IT" + numero : numero;
    }

private:
    std::mt19937 caso_;
};

TEST(CodiciFiscaliTest, TheChecksAgreeWithPythonStdnumOnAThousandCodes)
{
    if (std::system("/usr/bin/python3 -c 'import stdnum.it.codicefiscale, stdnum.it.iva' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-stdnum non installato (/usr/bin/python3): il confronto non gira";

    Generatore generatore(20250216);
    std::vector<Codice> codici;
    for (int i = 0; i < 1000; ++i) {
        // Two and five share no factor, so each of the five cases gets as many right codes as
        // wrong ones.
        const bool giusto = i % 2 == 0;
        switch (i % 5) {
        case 0:
        case 1:
        case 2:
            codici.push_back({"CF", generatore.CodiceFiscale(giusto)});
            break;
        case 3:
            codici.push_back({"IVA", generatore.PartitaIva(giusto)});
            break;
        default: {
            // The eleven-digit form is put to CheckTaxCode as well, without the country prefix.
            std::string numero = generatore.PartitaIva(giusto);
            if (numero.rfind("IT", 0) == 0)
                numero.erase(0, 2);
            codici.push_back({"CF", numero});
        }
        }
    }

    const std::string file = ::testing::TempDir() + "codici_" + std::to_string(getpid()) + ".txt";
    {
        // The enclosing block closes the stream, so the whole file is written before the script
        // opens it.
        std::ofstream uscita(file);
        for (const Codice& codice : codici)
            uscita << codice.Tipo << ' ' << codice.Testo << '\n';
    }
    // The script's path is relative, so the test must run from the folder that holds it.
    FILE* processo = popen(("/usr/bin/python3 confronta_codici.py '" + file + "'").c_str(), "r");
    ASSERT_NE(processo, nullptr);
    std::vector<char> giudizi;
    for (int c = std::fgetc(processo); c != EOF; c = std::fgetc(processo))
        if (c == '0' || c == '1')
            giudizi.push_back(static_cast<char>(c));
    // Not a fatal check, so that the file is removed even when the script fails.
    EXPECT_EQ(pclose(processo), 0);
    std::remove(file.c_str());
    ASSERT_EQ(giudizi.size(), codici.size());

    // Counts the accepted codes. Two checkers that refused everything would agree too, and the
    // bounds below rule that out.
    int validi = 0;
    for (std::size_t i = 0; i < codici.size(); ++i) {
        const vornbase::clsString testo(codici[i].Testo.c_str());
        const bool nostro = codici[i].Tipo == "CF" ? testo.CheckTaxCode() : testo.CheckVatNumber();
        EXPECT_EQ(nostro, giudizi[i] == '1') << codici[i].Tipo << " " << codici[i].Testo;
        validi += nostro ? 1 : 0;
    }
    // Both answers are well represented.
    EXPECT_GT(validi, 400);
    EXPECT_LT(validi, 600);
}

}  // namespace

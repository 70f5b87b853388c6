#pragma once
// A condominium with a bank account, persons, due dates, chapters and causal, on a copied archive, with the data
// modules started and its management account current; the dialogs answered through the modal seam.
#include "tests/engine/rules/ArchivioFixture.h"

#include "screen/platform/vcl/Application.h"

#include <functional>
#include <string>
#include <vector>

class TfrmFormScelta;

namespace flussi::test {

class FlussiTest : public contesto::test::ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    FlussiTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;
    // Condominium 1 ("Primo", account 5 with bank coordinates, account 6 without), year 2 (2025), management
    // account 3; persons 42-46; units 80, 81 of 42, 82 of 43; due dates 51 (31/01/2025) and 52 (30/06/2025);
    // causal 1; chapters 30 'R', 31 'V', 32 'U' sign -1, 33 'U' sign 0, 34 'U' sign 1.
    void Archivio(const std::vector<std::string>& altro = {});
    // The amount of the first row in cents.
    long long Centesimi(const std::string& sql);
    // The next message box answered with the result, its text recorded.
    void RispondiBox(int risultato);
    // The next picker confirmed on its current row (or the row given), its title recorded.
    void RispondiScelta(int riga = -1);
    // The next picker confirmed on the row whose text holds the words.
    void RispondiScelta(const std::string& testo);
    void AnnullaScelta();
    // The payment's date and amount confirmed as proposed, its title recorded.
    void ConfermaPagamento();

    std::vector<std::string> Box;
    std::vector<std::string> Titoli;
};

// The lines of a file, without their CR LF.
std::vector<std::string> Righe(const std::string& percorso);
std::string Contenuto(const std::string& percorso);

}  // namespace flussi::test

#pragma once
// A condominium with persons, a supplier and documents on disk, on a copied archive with the data modules started;
// the dialogs answered through the modal seam.
#include "tests/engine/rules/ArchivioFixture.h"

#include <functional>
#include <string>
#include <vector>

class TfrmPasswordFascicolo;

namespace fascicoli::test {

class FascicoliTest : public contesto::test::ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    FascicoliTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;
    // Condominium 1 "Primo"; persons 42 Rossi Mario (e-mail and PEC), 43 Bianchi Anna (e-mail), 44 Verdi (no
    // e-mail), 45 Neri (ceased); supplier 50 Idraulico Blu (e-mail), administrator supplier 51 Studio Amm.
    void Archivio(const std::vector<std::string>& altro = {});
    // A file in the test's own folder.
    std::string Documento(const std::string& nome, const std::string& testo = "contenuto");
    // The next message box answered with the result, its text recorded.
    void RispondiBox(int risultato);
    // The next message dialog confirmed, its text recorded.
    void RispondiMessaggio();
    // The next picker: the row chosen and confirmed, or cancelled for -1.
    static void Scegli(int riga);
    // The next showing of the dispatch form handed to the action, then answered.
    void SuInvio(const std::function<void(TfrmPasswordFascicolo&)>& azione);

    std::string Cartella;
    std::vector<std::string> Box;
};

std::string Contenuto(const std::string& percorso);

}  // namespace fascicoli::test

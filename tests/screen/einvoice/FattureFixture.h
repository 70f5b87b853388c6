#pragma once
// An archive with the condominium the official sample invoices are addressed to (fiscal code 09876543210), the
// e-invoice form open on it, and the files of a run made in a folder of the test's own.
#include "ArchivioFixture.h"
#include "engine/data/clsEngineADO.h"

#include <filesystem>
#include <string>
#include <vector>

class TfrmFattureElettroniche;

namespace fatture::test {

// The text of a sample file of the test data.
std::string Campione(const std::string& nome);
// The first invoice sample with its text changed: every `da` replaced by `a`.
std::string Variante(const std::string& da, const std::string& a);
// A signed envelope of the text made by openssl: "der", "base64" or "stream"; empty when openssl is missing.
std::string Busta(const std::string& testo, const std::string& forma);

class FattureTest : public contesto::test::ArchivioTest {
protected:
    FattureTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;

    // A folder of its own, emptied, with these files written into it.
    std::filesystem::path Cartella(const std::vector<std::pair<std::string, std::string>>& file);
    // The import of the folder; the messages of the run, as UTF-8 lines.
    std::vector<std::string> Importa(const std::filesystem::path& cartella);
    // The invoices, their lines, the links and the suppliers made by imports, gone.
    void Svuota();
    // A chapter of the current year, posted through the data module.
    int NuovoCapitolo(const std::string& nome);

    TfrmFattureElettroniche* Form = nullptr;
    int idCondominio = 0;
    int idEsercizio = 0;
    int idGestione = 0;
    std::filesystem::path Lavoro;
};

}  // namespace fatture::test

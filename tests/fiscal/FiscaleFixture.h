#pragma once
#include "tests/app/context/ArchivioFixture.h"

#include "VornBase/clsString.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class TADOConnection;
}

namespace fiscale::test {

using vornbase::clsString;

// One supplier movement of a condominium with its certification points.
struct Mov {
    int Id = 0;
    int Condominio = 0;
    int Fornitore = 0;
    std::string Pagamento = "2024-03-15";
    std::string CU00 = "1040";
    std::string CU01 = "A";
    double CU04 = 1000;
    double CU05 = 0;
    double CU07 = 0;
    double CU08 = 1000;
    double CU09 = 200;
    // "null" for none.
    std::string CU06 = "null";
    int Numero = 1;
};

// The copied archive with the global engine connected to it, its folders under the test's temporary folder, and
// helpers that write the rows the fiscal files read.
class FiscaleTest : public contesto::test::ArchivioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A condominium with one financial year and one management account, both numbered id*10.
    void Condominio(int id, const std::string& nome, const std::string& cf, const std::string& altre = "",
                    const std::string& valori = "");
    void Fornitore(int id, const std::string& ditta, const std::string& cf, const std::string& altre = "",
                   const std::string& valori = "");
    void Movimento(const Mov& m);
    // The next supplier picker chooses every supplier listed.
    void ScegliTuttiIFornitori();
    // The SQL texts traced since the trace was switched on, of one kind ("query", "execute").
    std::vector<std::string> Tracciate(const std::string& tipo) const;
    static std::string Utf8(const clsString& text);

    std::string Cartella;
    std::unique_ptr<db::TADOConnection> Connessione;
};

}  // namespace fiscale::test

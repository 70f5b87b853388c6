#pragma once
#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/VornBase/clsString.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class TADOConnection;
}

namespace fiscale::test {

using vornbase::clsString;

// One supplier movement of a condominium with its certification points; by default 1000 gross and taxable, 200
// withheld under the code 1040 with the reason "A", paid on 15 March 2024.
struct Mov {
    Mov(int id, int condominio, int fornitore) : Id(id), Condominio(condominio), Fornitore(fornitore) {}
    Mov& Data(const std::string& pagamento)
    {
        Pagamento = pagamento;
        return *this;
    }
    Mov& Tributo(const std::string& cu00)
    {
        CU00 = cu00;
        return *this;
    }
    Mov& Causale(const std::string& cu01)
    {
        CU01 = cu01;
        return *this;
    }
    Mov& PeriodoF24(int anno, int mese)
    {
        AnnoF24 = anno;
        MeseF24 = mese;
        return *this;
    }
    Mov& Importi(double lordo, double imponibile, double ritenuta)
    {
        CU04 = lordo;
        CU08 = imponibile;
        CU09 = ritenuta;
        return *this;
    }

    int Id;
    int Condominio;
    int Fornitore;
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
    int AnnoF24 = 2024;
    int MeseF24 = 3;
    double PagatoRit = 0;
};

// The copied archive with the global engine connected to it, its folders under the test's temporary folder, and
// helpers that write the rows the fiscal files read.
class FiscaleTest : public contesto::test::ArchivioTest {
protected:
    FiscaleTest();
    ~FiscaleTest() override;
    void SetUp() override;
    void TearDown() override;

    // A condominium of the administrator 900, with one financial year and one management account, both numbered
    // id*10.
    void Condominio(int id, const std::string& nome, const std::string& cf, const std::string& altre = "",
                    const std::string& valori = "");
    void Fornitore(int id, const std::string& ditta, const std::string& cf, const std::string& altre = "",
                   const std::string& valori = "");
    void Movimento(const Mov& m);
    // A current-account registration of a withholding payment (causal 50, a withholding payment, made when
    // missing), with its F24 tax code or none.
    void Pagamento(int id, int idCondominio, int idMovimento, const std::string& data, double importo,
                   const std::string& codice = "");
    // The next supplier picker chooses every supplier listed.
    void ScegliTuttiIFornitori();
    // The SQL texts traced since the trace was switched on, of one kind ("query", "execute").
    std::vector<std::string> Tracciate(const std::string& tipo) const;
    static std::string Utf8(const clsString& text);

    std::string Cartella;
    std::unique_ptr<db::TADOConnection> Connessione;
};

}  // namespace fiscale::test

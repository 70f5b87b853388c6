#pragma once
// A small condominium put into the tables with SQL, on a copied archive, and the application object pointed at
// its year and management account.
#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace recalc::test {

// Day numbers of 2023.
inline constexpr double k1Gen2023 = 44927;
inline constexpr double k31Dic2023 = 45291;

class RicalcoloTest : public contesto::test::ArchivioTest {
protected:
    RicalcoloTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;

    // Condominium 1, year 2 (2023), management account 3; units 1, 2, 3 ("A1", "A2", "A3") of owners 101, 102,
    // 103, all year; group 10 with path "0" holding the three units; table 20 ('M') with budget and actual
    // readings 500, 300, 200; chapter 30 ('U', table 20, group 10, shares 100/0/0, sign 1).
    void Base();
    void Sql(std::initializer_list<std::string> statements);
    // Points the application object at the account with both types in scope.
    void Contesto(const std::string& listaTipi = "0,1");
    // Instalments rounded to the unit, no minimum, negative ones allowed, every balance in them, advances apart.
    static void OpzioniRate();
    // The amount of the first row as ten-thousandths.
    long long Importo(const std::string& sql);
    std::string Log() const;
    // The log in UTF-8.
    std::string Utf8Log() const;

    std::unique_ptr<db::TADOConnection> Connessione;
};

std::string Valuta(long long decimiMillesimi);

}  // namespace recalc::test

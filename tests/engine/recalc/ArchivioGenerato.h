#pragma once
// A condominium of many units and entries written with SQL into an archive that holds the schema: owners and
// tenants, a sale in mid-year, co-persons, an exception, an exemption, groups and tables, budget and actual
// entries. The same sizes give the same rows on every database.
#include <string>

namespace recalc::test {

struct DimensioniArchivio {
    int Unita = 20;
    int Movimenti = 300;
    int Gruppi = 2;
    int Tabelle = 2;
    int Capitoli = 5;
    // One unit in this many is sold on 1 July.
    int Venduta = 10;
    // Entry amounts go from 1.00 to this many euro.
    int ImportoMassimo = 1000;
    // One entry in this many is charged to a unit and its owner; 0 for none.
    int Personali = 25;
};

// Condominium 1, year 2 (2023), management account 3. Raises on a statement that fails.
void GeneraArchivio(const DimensioniArchivio& d);

}  // namespace recalc::test

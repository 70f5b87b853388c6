#pragma once
// A condominium of three units and three owners, two management accounts of 2026 with two due dates each, the
// preview installed in the print factory with the instalment reports; helpers that answer the pickers and
// dialogs, read the grid's cells and the page document's cells.
#include "StampeFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsString.h"

#include <string>
#include <vector>

class TfrmAnteprima;

namespace rate::test {

class RateTest : public stampe::test::StampeTest {
protected:
    void SetUp() override;
    void Archivio(db::TADOConnection& connessione) override;

    // Persons 101 Rossi Mario, 102 Verdi Anna, 103 Bianchi Luca owning units 1, 2, 3 (numbers 12, 13, 14);
    // due dates 51 (01/02/2026) and 52 (01/06/2026) of account 3, 61 (01/03/2026) of account 4.
    void Condominio();
    // An instalment of the person in the unit at the due date.
    void Rata(int idPersona, int idUnita, int idRata, const std::string& importo, int idGestione = 3);

    // The page document's cells as "page:left,top:text".
    static std::vector<std::string> Celle(TfrmAnteprima* anteprima);
};

}  // namespace rate::test

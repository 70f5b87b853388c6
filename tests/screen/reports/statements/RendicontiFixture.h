#pragma once
// A condominium with three units of one group, three owners, the table "Proprietà" and two management accounts,
// the preview installed in the print factory with the statement reports; helpers that answer the pickers and read
// the grid's cells.
#include "StampeFixture.h"

#include "engine/state/DataModuli.h"

#include "engine/VornBase/clsString.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class TfrmAnteprima;

namespace condavero {
class TVornGrid;
}

namespace rendiconti::test {

inline const std::vector<int> kSenzaScelta{-1};

class RendicontiTest : public stampe::test::StampeTest {
protected:
    void SetUp() override;
    void Archivio(db::TADOConnection& connessione) override;

    // Units A, B, C (internal numbers 1, 2, 3) of owners Rossi Mario, Verdi Anna, Bianchi Luca; readings 250, 350
    // and 400 of table 20 "Proprietà" in both types; an expense chapter of table 20 for the owners.
    void Condominio();
    // An actual expense of 1,200.00 on the chapter, then the recalculation of account 3.
    void Ricalcola();
    // The next management-account or table picker ticks these ids; none cancels it; kSenzaScelta asks no picker.
    static void Scegli(std::vector<int> ids);
    // Answers the next picker, then opens the report by class name; the preview or null.
    TfrmAnteprima* Stampa(const std::string& classe, std::vector<int> ids = {3});
    // Sets a variable of the report's module (UTF-8), answers the picker and builds again.
    void Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili,
                 std::vector<int> ids = {3});

    static condavero::TVornGrid* Griglia(TfrmAnteprima* anteprima);
    static std::string Cella(TfrmAnteprima* anteprima, int riga, int colonna);
    static std::string StileCella(TfrmAnteprima* anteprima, int riga, int colonna);
    // The rows from the first, up to the first empty one.
    static std::vector<std::string> Piene(const std::vector<std::string>& righe);
};

}  // namespace rendiconti::test

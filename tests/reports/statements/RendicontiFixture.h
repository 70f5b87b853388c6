#pragma once
// A condominium with three units of one group, three owners, the table "Proprietà" and two management accounts,
// the preview installed in the print factory with the statement reports; helpers that answer the pickers and read
// the grid's cells.
#include "ArchivioFixture.h"

#include "app/context/DataModuli.h"

#include "VornBase/clsString.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

class TfrmAnteprima;

namespace db {
class TADOConnection;
}

namespace condavero {
class TVornGrid;
}

namespace rendiconti::test {

inline const std::vector<int> kSenzaScelta{-1};

class RendicontiTest : public contesto::test::ArchivioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Sql(std::initializer_list<std::string> statements);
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
    // The texts of a row's cells in UTF-8, empty cells included, up to the last cell.
    static std::vector<std::string> Riga(TfrmAnteprima* anteprima, int riga);
    static std::string Cella(TfrmAnteprima* anteprima, int riga, int colonna);
    static std::string StileCella(TfrmAnteprima* anteprima, int riga, int colonna);
    // Every row as its cell texts joined by "|", trailing empty cells left out.
    static std::vector<std::string> Righe(TfrmAnteprima* anteprima);
    // The first row whose joined text begins with the prefix; -1 when none.
    static int TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso);

    // Writes the preview to a PDF of that name in the screens folder; its text.
    static QString Pdf(TfrmAnteprima* anteprima, const QString& nome);
    // The rows joined by line feeds, for failure messages.
    static std::string Unite(const std::vector<std::string>& righe);
    // The rows from the first, up to the first empty one.
    static std::vector<std::string> Piene(const std::vector<std::string>& righe);

    QTemporaryDir Cartella;
    std::unique_ptr<db::TADOConnection> Connessione;
};

}  // namespace rendiconti::test

#pragma once
// A condominium of three units and three owners, two management accounts of 2026 with two due dates each, the
// preview installed in the print factory with the instalment reports; helpers that answer the pickers and
// dialogs, read the grid's cells and the page document's cells.
#include "ArchivioFixture.h"

#include "app/context/DataModuli.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"

#include "VornBase/clsString.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmAnteprima;

namespace db {
class TADOConnection;
}

namespace rate::test {

class RateTest : public contesto::test::ArchivioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Sql(std::initializer_list<std::string> statements);
    // Persons 101 Rossi Mario, 102 Verdi Anna, 103 Bianchi Luca owning units 1, 2, 3 (numbers 12, 13, 14);
    // due dates 51 (01/02/2026) and 52 (01/06/2026) of account 3, 61 (01/03/2026) of account 4.
    void Condominio();
    // An instalment of the person in the unit at the due date.
    void Rata(int idPersona, int idUnita, int idRata, const std::string& importo, int idGestione = 3);
    // The next picker ticks these ids; none cancels it.
    static void Scegli(std::vector<int> ids);
    // Opens the report by class name (its pickers answered before); the preview or null.
    TfrmAnteprima* Apri(const std::string& classe, int id = 0);
    // Sets variables of the report's module (UTF-8) on both devices and builds again.
    void Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili);

    // Grid rows as their cell texts joined by "|", trailing empty cells left out.
    static std::vector<std::string> Righe(TfrmAnteprima* anteprima);
    static std::vector<std::string> Riga(TfrmAnteprima* anteprima, int riga);
    static int TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso);
    // The page document's cells as "page:left,top:text".
    static std::vector<std::string> Celle(TfrmAnteprima* anteprima);
    static std::string Unite(const std::vector<std::string>& righe);

    // Writes the preview to a PDF of that name in the screens folder; its text.
    static QString Pdf(TfrmAnteprima* anteprima, const QString& nome);
    // Turns the PDF's pages into PNG files next to it (pdftoppm); their paths.
    static std::vector<QString> Pagine(const QString& pdf, int dpi = 150);

    // The text of the main window's first status panel.
    std::string Stato() const;

    QTemporaryDir Cartella;
    std::unique_ptr<db::TADOConnection> Connessione;
    QWidget Finestra;
    QLabel* Stato0 = nullptr;
    QLabel* Stato1 = nullptr;
    QProgressBar* Barra = nullptr;
};

}  // namespace rate::test

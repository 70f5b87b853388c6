#pragma once
// What the preview and report tests share: an archive of its own with its folders and connection, the preview installed in the
// print factory, the status shown in labels of a window; helpers that answer the pickers, open the reports, read
// the grid's rows and write the PDF.
#include "ArchivioFixture.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QLabel>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class QProgressBar;
class TfrmAnteprima;

namespace db {
class TADOConnection;
}

namespace stampe::test {

class StampeTest : public contesto::test::ArchivioTest {
protected:
    // Out of line, where the engine, the data modules and the connection are complete: a test file compiles on
    // its own.
    StampeTest();
    ~StampeTest() override;

    // The archive with the data of Archivio(), the private and archive folders in the test's own folder, the engine
    // on a connection of its own, the Defaults row printing neither date nor remark, pages with the footer only,
    // no report registered and the preview installed.
    void SetUp() override;
    void TearDown() override;

    // The rows the archive holds before the start; none unless a fixture says.
    virtual void Archivio(db::TADOConnection& connessione);
    // Condominium 1 "Condominio Aurora" with its year 2026 (2) and the accounts "Ordinaria" (3) and
    // "Straordinaria tetto" (4), numbered 1 and 2 when `numerate`.
    static void Esercizio2026(db::TADOConnection& connessione, bool numerate);
    // The context on condominium 1, pages headed by `testata`.
    void ContestoCondominio(const char* testata);
    // The context on account 3 of the year 2026, units named with `interno`.
    void ContestoGestione(const vornbase::clsString& interno);
    // Status texts in labels of a window of the test, with a clock that moves a second at each reading, so every
    // status text is shown at once.
    void MostraStato();
    // The text of the first status panel.
    std::string Stato() const;

    void Sql(std::initializer_list<std::string> statements);
    // The next picker ticks these ids; none cancels it.
    static void Scegli(std::vector<int> ids);
    // Opens the report by class name (its questions answered before); the preview or null.
    TfrmAnteprima* Apri(const std::string& classe, int id = 0);
    // Sets variables of the report's module (UTF-8) on both devices and builds again.
    void Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili);

    // The texts of a row's cells in UTF-8, empty cells included, up to the last cell.
    static std::vector<std::string> Riga(TfrmAnteprima* anteprima, int riga);
    // Cell texts joined by "|", trailing empty cells left out.
    static std::string Giunta(std::vector<std::string> testi);
    // Every grid row as Giunta() of its cells.
    static std::vector<std::string> Righe(TfrmAnteprima* anteprima);
    // The first row whose joined text begins with the prefix; -1 when none.
    static int TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso);
    // The rows joined by line feeds, for failure messages.
    static std::string Unite(const std::vector<std::string>& righe);

    // Writes the preview to a PDF of that name in the screens folder; its text.
    // The file the case writes a PDF named so to, apart from the same case on another database.
    static QString PercorsoPdf(const QString& nome);
    static QString Pdf(TfrmAnteprima* anteprima, const QString& nome);
    // Turns the PDF's pages, up to `ultima` unless 0, into PNG files next to it (pdftoppm); their paths.
    static std::vector<QString> Pagine(const QString& pdf, int dpi = 150, int ultima = 0);

    QTemporaryDir Cartella;
    std::unique_ptr<db::TADOConnection> Connessione;
    QWidget Finestra;
    QLabel* Stato0 = nullptr;
    QLabel* Stato1 = nullptr;
    QProgressBar* Barra = nullptr;
};

}  // namespace stampe::test

// The check of the captions the roads picture: what it finds, what it lets pass, where it reads.
#include "Didascalie.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace strada::test {
namespace {

// The one column name given is DataRata, and the cases lean on the order of the checks:
// calDataRata is caught as an internal name before columns are looked at, while DoduvOzudadi,
// joined of capitalised words too, passes because it is no column.
TEST(DidascalieTest, FindsDoubledWordsRawCodesNamesAndEnglishWords)
{
    const struct {
        const char* Testo;
        const char* Difetto;
    } casi[] = {
        {"Esercizio Esercizio 2026", "parola ripetuta \"Esercizio Esercizio\""},
        {"File PDF (*.pdf) (*.pdf)", "parola ripetuta \"(*.pdf) (*.pdf)\""},
        {"3 QD", "codice grezzo \"3 QD\""},
        {"Stato: 28 FAC", "codice grezzo \"28 FAC\""},
        {"(idFornitore/Numero/Data): 2", "nome interno \"idFornitore\""},
        {"calDataRata", "nome interno \"calDataRata\""},
        {"Somma DataRata", "nome di colonna \"DataRata\""},
        {"Esporta [LShift: UTF8]", "nome interno \"LShift\""},
        {"Packaging (*.pack,*.dat)", "parola inglese \"Packaging\""},
        {"Cancel", "parola inglese \"Cancel\""},
        // What Italian captions hold.
        {"File PDF (*.pdf)", ""},
        {"Esercizio 2026 Gestione Ordinaria", ""},
        {"Totale millesimi/letture", ""},
        {"Lettura 0 - preventivo", ""},
        {"Imprese societarie (ritenuta 4% IRES)", ""},
        {"E-mail", ""},
        {"Edilizia Rossi Srl", ""},
        {"1.234,50 €", ""},
        {"|<", ""},
        {"Accedi a DoduvOzudadi", ""},
        {"Unità del Gruppo selezionato", ""},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(DifettoDidascalia(QString::fromUtf8(caso.Testo), {QStringLiteral("DataRata")}), caso.Difetto)
            << caso.Testo;
}

// One window holds a sample of each kind of text, some faulty and some not, so that both the
// reading and the final list can be compared exactly.
TEST(DidascalieTest, ReadsWhatTheWindowShowsAndNotItsHiddenPages)
{
    QWidget finestra;
    finestra.setWindowTitle(QStringLiteral("Registro"));
    auto* colonna = new QVBoxLayout(&finestra);
    // The tags must be gone before the words are compared, or the doubled word would not be seen
    // as one.
    colonna->addWidget(new QLabel(QStringLiteral("<b>Esercizio Esercizio</b>")));
    colonna->addWidget(new QPushButton(QStringLiteral("&Conferma")));
    auto* pagine = new QTabWidget;
    // This text would be reported as an internal name if read; its page is not the current one, so
    // only its tab's title, Note, may appear.
    auto* nascosta = new QLabel(QStringLiteral("idNascosto"));
    pagine->addTab(new QLabel(QStringLiteral("Prima")), QStringLiteral("&Dati"));
    pagine->addTab(nascosta, QStringLiteral("Note"));
    colonna->addWidget(pagine);
    auto* lista = new QTableView;
    // The model has no rows: the headers come from the column count alone.
    auto* modello = new QStandardItemModel(0, 2, lista);
    modello->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("3 QD")});
    lista->setModel(modello);
    colonna->addWidget(lista);
    // Side by side on one line: a label and its box, which may share a word, and an id and its code.
    auto* riga = new QHBoxLayout;
    // The shared word must raise nothing, since neighbours are checked only for a code where they
    // meet: the last word of one and the first of the other, here 28 and FAC.
    riga->addWidget(new QLabel(QStringLiteral("Esercizio")));
    riga->addWidget(new QLineEdit(QStringLiteral("Esercizio 2026")));
    riga->addWidget(new QLabel(QStringLiteral("28")));
    riga->addWidget(new QLabel(QStringLiteral("FAC")));
    colonna->addLayout(riga);
    auto* griglia = new vcl::TDBGrid(&finestra);
    // The title equals the field without its prefix, so it is a fault even though no archive
    // columns are passed.
    griglia->AddColumn(QStringLiteral("calDataRata"), QStringLiteral("DataRata"));
    colonna->addWidget(griglia);
    // Showing the window lays it out; the side by side check measures positions and needs them
    // settled.
    finestra.show();

    const QStringList testi = Didascalie(&finestra);
    for (const char* atteso : {"DataRata", "Registro", "Esercizio Esercizio", "Conferma", "Dati", "Note", "Prima", "3 QD"})
        EXPECT_TRUE(testi.contains(QString::fromUtf8(atteso))) << atteso;
    EXPECT_FALSE(testi.contains(QStringLiteral("idNascosto")));
    // The faults of pairs come after those of single captions.
    EXPECT_EQ(DidascalieSbagliate(&finestra),
              "  \"Esercizio Esercizio\": parola ripetuta \"Esercizio Esercizio\"\n"
              "  \"3 QD\": codice grezzo \"3 QD\"\n"
              "  \"DataRata\": nome di colonna \"DataRata\"\n"
              "  \"28\" accanto a \"FAC\": codice grezzo \"28 FAC\"\n");
}

}  // namespace
}  // namespace strada::test

/*
 * Drives the tables form through its own controls and datasets, then checks the outcome with plain
 * SQL, so that both what the screen shows and what the database holds are proved. A test makes its
 * tables with Tabella, opens the form on one of them with Apri, which also picks the reading type
 * and presses the button that makes the readings, and compares Letture with one expected value per
 * unit. Scrivi puts starting values straight into the database, past the datasets the form has
 * open. The formula tests build on the same fixture and add codes, formula settings and the
 * recalculation with its dialogs. Answers to dialogs are registered before the click that raises
 * them. Every test runs on SQLite and on PostgreSQL.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Tabelle.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/controls/CapitoliRadio.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSpinBox>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Works through the global frmTabelle: Apri replaces it and TearDown deletes it, so one form is
// alive at a time and a pointer kept from an earlier Apri is dead after the next.
class TabelleFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // The form goes first, while the fixture under its datasets still stands. Deleting a null
        // pointer does nothing.
        delete frmTabelle;
        RipartizioneTest::TearDown();
    }
    // A table of the year through the data module.
    int Tabella(const char* nome, const char* tipo, bool fissa)
    {
        db::TDataSet* tabelle = Modulo("tblTabelle");
        tabelle->Append();
        SetFieldAsString(tabelle, "Nome", nome);
        SetFieldAsString(tabelle, "Tipo", tipo);
        SetFieldAsBool(tabelle, "LetturaFissa", fissa);
        tabelle->Post();
        // The id is read from the dataset itself, which has to be still on the row just posted.
        return GetFieldAsInt(tabelle, "idTabella");
    }
    // The form on the table, its readings of the type shown.
    TfrmTabelle* Apri(int idTabella, int tipo)
    {
        // The previous form is deleted before the new one is made, so a test can call Apri in a
        // loop and start from a fresh form on each pass.
        delete frmTabelle;
        auto* form = static_cast<TfrmTabelle*>(NuovoTabelle());
        form->AfterConstruction();
        support::Activate(form);
        // The form must be on the table before the page is shown and the button pressed, since the
        // readings made are those of the current row.
        EXPECT_TRUE(LocateId(form->Master(), "idTabella", idTabella));
        form->pag->SetActivePage(form->tbsMillesimi);
        // A spin box signals only a real change of value, so it is first set to something else:
        // for type 0 it goes to 1 and back to 0, for type 1 to 0 and then 1. Without this step,
        // asking for the value it already has would trigger nothing.
        form->updLetture->setValue(tipo == 0 ? 1 : 0);
        form->updLetture->setValue(tipo);
        support::Click(form->cmdCreaLetture);
        return form;
    }
    // Gives one entry per unit in the order of idUnita, read from the database and not from the
    // form. Expected vectors are compared with it position by position, so a missing row has to
    // keep its place through a marker.
    std::vector<double> Letture(int idTabella, int tipo)
    {
        std::vector<double> valori;
        // -1 for a unit without a reading row, -2 for a row without a value.
        for (int unita : idUnita) {
            const std::string testo = Text("select Lettura from Letture where idTabella=" + std::to_string(idTabella) +
                                           " and Tipo=" + std::to_string(tipo) + " and idUnita=" + std::to_string(unita));
            valori.push_back(testo == "<none>" ? -1 : testo == "<null>" ? -2 : std::stod(testo));
        }
        return valori;
    }
    // Changes existing rows only: for a unit without a reading of that type the update matches
    // nothing and no row appears. The vector may be shorter than idUnita but not longer, since its
    // index picks the unit.
    void Scrivi(int idTabella, int tipo, const std::vector<double>& valori)
    {
        for (std::size_t i = 0; i < valori.size(); ++i)
            Exec("update Letture set Lettura=" + std::to_string(valori[i]) + " where idTabella=" +
                 std::to_string(idTabella) + " and Tipo=" + std::to_string(tipo) +
                 " and idUnita=" + std::to_string(idUnita[i]));
    }
};

TEST_P(TabelleFormTest, APersonalTableHasNoValuesPageAndAThousandthsTableShowsItsReadings)
{
    const int personale = Tabella("Spese personali", "E", false);
    const int millesimi = Tabella("Millesimi scale", "M", true);
    TfrmTabelle* form = Apri(millesimi, 0);
    // Starts from the counters page, so that finding the readings page active at the end proves
    // that the form switched to it.
    form->pagLetture->SetActivePage(form->tbsContatori);
    ASSERT_TRUE(LocateId(form->Master(), "idTabella", personale));
    EXPECT_FALSE(form->tbsMillesimi->TabVisible());
    EXPECT_FALSE(form->tbsLetture->TabVisible());
    ASSERT_TRUE(LocateId(form->Master(), "idTabella", millesimi));
    EXPECT_TRUE(form->tbsMillesimi->TabVisible());
    EXPECT_EQ(form->pagLetture->ActivePage(), form->tbsLetture);
    // "Millesimi" is the unit of measure of a new table.
    EXPECT_EQ(form->pagLetture->tabText(form->tbsLetture->PageIndex()).toStdString(), "Quote Millesimi");
    support::Grab(form, QStringLiteral("frmTabelle-millesimi"));
}

TEST_P(TabelleFormTest, TheChooserNamesTheReadingAndAFixedBudgetValueIsAlsoTheActual)
{
    struct Caso {
        bool Fissa;
        int Tipo;
        const char* Testo;
    };
    const int fissa = Tabella("Fissa", "M", true);
    const int variabile = Tabella("Acqua", "L", false);
    // With fixed readings both types name the pair, the shown one first. Otherwise type 0 is the
    // budget, type 1 the actual, and type 2 is called by its number.
    for (const Caso& caso : {Caso{true, 0, "Preventivo = Consuntivo"}, Caso{true, 1, "Consuntivo = Preventivo"},
                             Caso{false, 0, "Preventivo"}, Caso{false, 1, "Consuntivo"}, Caso{false, 2, "Lettura 2"}}) {
        TfrmTabelle* form = Apri(caso.Fissa ? fissa : variabile, caso.Tipo);
        EXPECT_EQ(form->txtTipoLettura->Text().toStdString(), caso.Testo);
    }
    // The loop has already opened this table on types 0 and 1, so the budget is edited here with
    // the actual readings made as well.
    TfrmTabelle* form = Apri(fissa, 0);
    db::TDataSet* letture = damEsercizio->tblLetture;
    ASSERT_TRUE(LocateId(letture, "idUnita", idUnita[2]));
    letture->Edit();
    letture->FieldByName("Lettura")->SetAsFloat(123.5);
    letture->Post();
    // The value was posted on type 0 and is looked for on type 1: posting a fixed table's budget
    // has to carry it over to the actual.
    EXPECT_DOUBLE_EQ(Letture(fissa, 1)[2], 123.5);
    // The other units add nothing to the sum, so it equals the one reading typed, shown with a
    // decimal comma and four decimals.
    EXPECT_EQ(form->txtSommaLetture->Caption().toStdString(), "123,5000");
    // Not fixed: the actual stays.
    Apri(variabile, 1);
    // Zeros are written so that the final check compares with a known value; an empty reading
    // would come back from Letture as -2.
    Scrivi(variabile, 1, {0, 0, 0, 0});
    Apri(variabile, 0);
    ASSERT_TRUE(LocateId(damEsercizio->tblLetture, "idUnita", idUnita[2]));
    damEsercizio->tblLetture->Edit();
    damEsercizio->tblLetture->FieldByName("Lettura")->SetAsFloat(7);
    damEsercizio->tblLetture->Post();
    // The 7 was posted on the budget only; had it been copied as for the fixed table, this would
    // read 7.
    EXPECT_DOUBLE_EQ(Letture(variabile, 1)[2], 0);
}

// A typed reading keeps its four decimals; a fifth is refused, as the new condominium's grid refuses it, and the
// reading stays as it was.
TEST_P(TabelleFormTest, ATypedReadingWithAFifthDecimalIsRefused)
{
    const int tabella = Tabella("Acqua", "L", false);
    Apri(tabella, 1);
    db::TDataSet* letture = damEsercizio->tblLetture;
    // The cases run in order on the same unit. The first stores 7.1234, and the refused ones
    // expect that same figure because it has to survive them. A fifth decimal of zero, as in
    // 7,12340, loses nothing and is accepted.
    const struct {
        const char* Scritto;
        double Letto;
        const char* Rifiuto;  // empty: kept
    } casi[] = {
        {"7,1234", 7.1234, ""},
        {"7,12340", 7.1234, ""},
        {"7,12345", 7.1234, "'7,12345' non \xC3\xA8 un valore valido: ha pi\xC3\xB9 di 4 decimali"},
        {"7,1x", 7.1234, "'7,1x' non \xC3\xA8 un valore valido"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Scritto);
        ASSERT_TRUE(LocateId(letture, "idUnita", idUnita[2]));
        letture->Edit();
        std::string rifiuto;
        // The refusal may come from setting the text or from posting; either way it is caught here
        // and its message compared. When nothing is thrown rifiuto stays empty, which is what the
        // accepted cases expect.
        try {
            letture->FieldByName("Lettura")->SetText(caso.Scritto);
            letture->Post();
        } catch (const db::EDatabaseError& errore) {
            rifiuto = errore.what();
            // Leaves edit mode and drops the refused value, so that the next pass locates and
            // edits a row in its stored state.
            letture->Cancel();
        }
        EXPECT_EQ(rifiuto, caso.Rifiuto);
        EXPECT_DOUBLE_EQ(Letture(tabella, 1)[2], caso.Letto);
    }
}

TEST_P(TabelleFormTest, CopyWritesDecimalCommasWithoutTrailingZeros)
{
    const int tabella = Tabella("Generale", "M", true);
    TfrmTabelle* form = Apri(tabella, 0);
    // Written after the form was opened, past its dataset, so MostraLetture has to load the
    // readings again before the copy.
    Scrivi(tabella, 0, {0.25, 100, 0, 12.3456});
    form->MostraLetture(0);
    support::Click(form->cmdCopia);
    // 100 goes out without comma or zeros, lines are parted by CR LF, and none follows the last
    // one.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "0,25\r\n100\r\n0\r\n12,3456");
}

// Each line is read whole, as every reader of numbers reads it; a line that is no number refuses the paste at its
// line and leaves every reading as it was.
TEST_P(TabelleFormTest, PasteReadsEachLineEndingAndStopsAtTheLastReading)
{
    // In Attese a 7 marks a reading the paste left alone, since each pass starts from four sevens.
    // A case with an Errore expects four of them, even where its first lines were good numbers.
    struct Caso {
        const char* Appunti;
        std::vector<double> Attese;
        const char* Errore;  // empty when the paste is written
    };
    const int tabella = Tabella("Generale", "M", false);
    // CR LF, CR and LF each end a line. A blank line inside the text counts as a zero, while the
    // line ending at the very end opens no further line: in the fourth case the values are 3.25, 0
    // and -4 and the last unit keeps its 7. Dots group thousands, so 1.234,5 is 1234.5. Of seven
    // lines pasted on four units the last three are dropped. The digit limit counts both sides of
    // the comma: 11 and 4 make 15 and pass, 12 and 4 make 16 and are refused.
    const Caso casi[] = {
        {"1,5\r\n2", {1.5, 2, 7, 7}, ""},
        {"1,5\r2\r", {1.5, 2, 7, 7}, ""},
        {"1,5\n2\n", {1.5, 2, 7, 7}, ""},
        {" 3,25 \n\n-4\n", {3.25, 0, -4, 7}, ""},
        {"1.234,5\n12,34560", {1234.5, 12.3456, 7, 7}, ""},
        {"0,1235\n1\n2\n3\n4\n5\n6", {0.1235, 1, 2, 3}, ""},
        {"1\n7,12345", {7, 7, 7, 7},
         "riga 2):\r\n\r\n'7,12345' non \xC3\xA8 un valore valido: ha pi\xC3\xB9 di 4 decimali."},
        {" 3,25 \nabc\n", {7, 7, 7, 7}, "riga 2):\r\n\r\n'abc' non \xC3\xA8 un valore valido."},
        {"1\n2\n12,5x\n4", {7, 7, 7, 7}, "riga 3):\r\n\r\n'12,5x' non \xC3\xA8 un valore valido."},
        {"1e3", {7, 7, 7, 7}, "riga 1):\r\n\r\n'1e3' non \xC3\xA8 un valore valido."},
        // The most digits a reading keeps exactly, either sign; one more refuses the paste.
        {"99.999.999.999,9999\n-99.999.999.999,9999", {99999999999.9999, -99999999999.9999, 7, 7}, ""},
        {"1\n999.999.999.999,9999", {7, 7, 7, 7},
         "riga 2):\r\n\r\n'999.999.999.999,9999' supera i limiti ammessi: si conservano esatte al pi\xC3\xB9 15 cifre, "
         "come 99.999.999.999,9999."},
        {"1\n-100.000.000.000,0001", {7, 7, 7, 7},
         "riga 2):\r\n\r\n'-100.000.000.000,0001' supera i limiti ammessi: si conservano esatte al pi\xC3\xB9 15 "
         "cifre, come 99.999.999.999,9999."},
    };
    for (const Caso& caso : casi) {
        // Resets the readings before the form is opened, so that it loads the sevens and not what
        // the previous case left.
        Scrivi(tabella, 0, {7, 7, 7, 7});
        TfrmTabelle* form = Apri(tabella, 0);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(caso.Appunti));
        Messaggi.clear();
        // A reply is registered only where a message is expected, and before the click, because
        // the dialog opens while the click is still running.
        const bool rifiutata = *caso.Errore != 0;
        if (rifiutata)
            contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdIncolla);
        EXPECT_EQ(Letture(tabella, 0), caso.Attese) << caso.Appunti;
        // Four rows for four units, also after the case with seven lines: a paste fills readings
        // and adds none.
        EXPECT_EQ(Int("select count(*) from Letture where Tipo=0 and idTabella=" + std::to_string(tabella)), 4);
        ASSERT_EQ(Messaggi.size(), rifiutata ? 1u : 0u) << caso.Appunti;
        if (rifiutata) {
            // The bracket opened here is closed inside Errore, right after the line number.
            EXPECT_EQ(Messaggi[0], std::string("Non ho incollato nulla (") + caso.Errore) << caso.Appunti;
        }
    }
}

// A paste is written whole or not at all: a refused reading leaves every reading as it was.
TEST_P(TabelleFormTest, APasteThatFailsLeavesEveryReadingAsItWas)
{
    const int tabella = Tabella("Generale", "M", false);
    Scrivi(tabella, 0, {7, 7, 7, 7});
    // The trigger makes the database itself refuse the value 999, which the form takes for a good
    // number. The failure therefore comes in the middle of the writing and not while the lines are
    // read.
    db::TADOConnection* connessione = damCondavero->dbCondavero;
    if (IsPostgres()) {
        connessione->Execute("create function rifiuta_lettura() returns trigger as $$ begin if new.Lettura = 999 "
                             "then raise exception 'lettura rifiutata'; end if; return new; end $$ language plpgsql");
        connessione->Execute("create trigger rifiuta_lettura before update on Letture for each row execute function "
                             "rifiuta_lettura()");
    } else {
        // In SQLite raise(abort) undoes only the statement that failed. The updates before it
        // would stay if the paste did not roll them back itself.
        connessione->Execute("create trigger rifiuta_lettura before update on Letture when new.Lettura=999 begin "
                             "select raise(abort,'lettura rifiutata'); end");
    }
    TfrmTabelle* form = Apri(tabella, 0);
    // The refused value is the third, so the first two readings have had their turn before the
    // failure.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\n2\n999\n4"));
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdIncolla);
    ASSERT_FALSE(Messaggi.empty());
    // The database's text is searched for inside the message, since each database may wrap it in
    // words of its own.
    EXPECT_NE(Messaggi.back().find("lettura rifiutata"), std::string::npos) << Messaggi.back();
    EXPECT_EQ(Letture(tabella, 0), (std::vector<double>{7, 7, 7, 7}));
    // The dataset has to recover along with the table: out of edit mode, and showing the first
    // unit's old 7 instead of the 1 that was pasted.
    EXPECT_EQ(damEsercizio->tblLetture->State(), db::TDataSetState::dsBrowse);
    damEsercizio->tblLetture->First();
    EXPECT_EQ(damEsercizio->tblLetture->FieldByName("Lettura")->AsFloat(), 7);
}

// The readings' name shows with the page, before the counter is touched, and follows the table chosen.
TEST_P(TabelleFormTest, TheReadingsNameShowsWithThePageAndFollowsTheTable)
{
    const int fissa = Tabella("Fissa", "M", true);
    const int variabile = Tabella("Acqua", "L", false);
    // Opens the form by hand, since Apri would move the counter and make the readings, and the
    // name has to be right without either.
    delete frmTabelle;
    auto* form = static_cast<TfrmTabelle*>(NuovoTabelle());
    form->AfterConstruction();
    support::Activate(form);
    ASSERT_TRUE(LocateId(form->Master(), "idTabella", fissa));
    form->pag->SetActivePage(form->tbsMillesimi);
    EXPECT_EQ(form->txtTipoLettura->Text().toStdString(), "Preventivo = Consuntivo");
    // The page is already showing this time, so the name has to change on the move to another
    // table alone.
    ASSERT_TRUE(LocateId(form->Master(), "idTabella", variabile));
    EXPECT_EQ(form->txtTipoLettura->Text().toStdString(), "Preventivo");
}

// A value typed into the readings grid is kept by Enter, which moves to the next unit; the last unit's too.
TEST_P(TabelleFormTest, EnterKeepsTheTypedReadingAndMovesToTheNextUnit)
{
    const int tabella = Tabella("Generale", "M", true);
    TfrmTabelle* form = Apri(tabella, 0);
    condavero::TVornDBGrid* griglia = form->dbgLetture;
    db::TDataSet* letture = griglia->DataSource()->DataSet();
    letture->First();
    // Puts the grid on the first row and column; from here on the keys alone move it.
    griglia->setCurrentIndex(griglia->model()->index(0, 0));
    const char* valori[] = {"250", "12,5", "7", "0,25"};
    for (int i = 0; i < 4; ++i) {
        // The first key opens the cell's editor, which takes the others.
        const QString valore = QString::fromLatin1(valori[i]);
        // The value is typed in two parts because the focus moves: the first character goes to the
        // grid, the rest to whatever holds the focus once the editor is open. For "7" the second
        // part is empty.
        support::Type(griglia, valore.left(1));
        support::Type(QApplication::focusWidget(), valore.mid(1));
        support::Key(QApplication::focusWidget(), Qt::Key_Return);
        // RecNo counts from 1. After the first value (i = 0) the dataset is on record 2; after the
        // last (i = 3) min(5, 4) keeps it on 4, as no unit follows.
        EXPECT_EQ(letture->RecNo(), std::min(i + 2, 4)) << valori[i];
    }
    EXPECT_EQ(Letture(tabella, 0), (std::vector<double>{250, 12.5, 7, 0.25}));
}

TEST_P(TabelleFormTest, MovingATableUpRenumbersOnlyItsYear)
{
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + std::to_string(idCondominio) +
         ",'2031','2031-01-01','2031-12-31')");
    // The highest id is that of the year just inserted.
    const int altro = static_cast<int>(Int("select max(idEsercizio) from Esercizi"));
    // The other year's tables take the orders 1 and 2, so a renumbering that did not filter by
    // year would reach them too.
    Exec("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine) values(" + std::to_string(altro) + ",'Altra A','M',1)");
    Exec("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine) values(" + std::to_string(altro) + ",'Altra B','M',2)");
    Tabella("Generale", "M", false);
    Tabella("Scale", "M", false);
    const int terza = Tabella("Acqua", "L", false);
    // Reads the ids of a year's tables by Ordine from the database, so the order is compared as
    // stored and not as the grid shows it.
    const auto ordinate = [this](int esercizio) {
        std::vector<int> ids;
        std::unique_ptr<db::TDataSet> righe(DbQuery("select idTabella from Tabelle where idEsercizio=" +
                                                        std::to_string(esercizio) + " order by Ordine", true));
        for (; !righe->Eof(); righe->Next())
            ids.push_back(GetFieldAsInt(righe.get(), "idTabella"));
        return ids;
    };
    std::vector<int> attese = ordinate(idEsercizio);
    const auto acqua = std::find(attese.begin(), attese.end(), terza);
    // The swap below needs a table before this one; at the first position acqua - 1 would lie
    // outside the vector.
    ASSERT_NE(acqua, attese.begin());
    std::iter_swap(acqua, acqua - 1);
    // Taken before the move, to be compared with the same query after it.
    const std::vector<int> altre = ordinate(altro);
    delete frmTabelle;
    auto* form = static_cast<TfrmTabelle*>(NuovoTabelle());
    form->AfterConstruction();
    support::Activate(form);
    ASSERT_TRUE(LocateId(form->Master(), "idTabella", terza));
    support::AnswerWith(vcl::IDYES, "sposta");
    form->SpostaRiga(-1);
    EXPECT_EQ(ordinate(idEsercizio), attese);
    // The form has to stay on the table that was moved, not on the one that took its old place.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idTabella"), terza);
    EXPECT_EQ(ordinate(altro), altre);
}

// The table's budget and actual readings made on the form, its formula and settings written, the form on it.
struct Formula {
    const char* formula;
    // Kept as text because it is written into the update as it stands.
    const char* somma;
    int decimali;
    // The budget readings of the other table "GEN" (code) before, and the expected budget readings after.
    std::vector<double> generale;
    // Budget and actual start from the same values, so one vector serves for both types.
    std::vector<double> attese;
};

// Adds codes, formulas and the recalculation to the form's fixture. Imposta and Ricalcola use the
// open form, so CreaLetture or Apri has to come first.
class FormulaTabellaTest : public TabelleFormTest {
protected:
    // Both reading types of the table made through "Crea Letture".
    void CreaLetture(int tabella)
    {
        // The actual is opened first and the budget last, which leaves the form on the table with
        // the budget shown.
        Apri(tabella, 1);
        Apri(tabella, 0);
    }
    // A thousandths table named in formulas by its code, with both reading types.
    int TabellaConCodice(const char* nome, const char* codice)
    {
        const int tabella = Tabella(nome, "M", false);
        Exec(std::string("update Tabelle set Codice='") + codice + "' where idTabella=" + std::to_string(tabella));
        CreaLetture(tabella);
        return tabella;
    }
    // Writes the settings with SQL, then refreshes the form's dataset and finds the table again,
    // as the recalculation would otherwise work on the old row. The formula passes through
    // DbString because it may hold apostrophes of its own. A failed ASSERT here leaves this method
    // only, and the calling test goes on.
    void Imposta(int tabella, const std::string& formula, const std::string& somma, int decimali)
    {
        Exec("update Tabelle set Formula=" + DbString(vornbase::clsString(formula.c_str())) + ",Somma=" + somma + ",Decimali=" +
             std::to_string(decimali) + " where idTabella=" + std::to_string(tabella));
        RefreshDataSet(frmTabelle->Master());
        ASSERT_TRUE(LocateId(frmTabelle->Master(), "idTabella", tabella));
    }
    // "Ricalcola" answered Yes; the messages shown (one is expected unless told).
    std::vector<std::string> Ricalcola(bool messaggio = true)
    {
        // Both replies are set before the click: first the question, then the message that closes
        // the recalculation.
        support::AnswerWith(vcl::IDYES, "domanda");
        if (messaggio)
            contesto::test::RispondiMessaggio(Messaggi);
        // Empties what earlier calls collected, so that the vector returned holds this
        // recalculation's messages alone.
        Messaggi.clear();
        support::Click(frmTabelle->cmdRicalcola);
        return Messaggi;
    }
};

TEST_P(FormulaTabellaTest, TheFormulaComputesEveryUnitsBudgetAndActualThroughTheFormulaLanguage)
{
    // Here #totale# stands for the sum set on the table and #unita# for the four units: 1000/4
    // gives 250. A third of 1000 follows the decimals: 333 with none, 333.33 with two. A code
    // stands for the reading of the same unit, so max(GEN,2)+#unita# with 1, 2.5, 3 and -4 gives
    // 2+4, 2.5+4, 3+4 and 2+4. The results are compared exactly, without tolerance.
    const Formula casi[] = {
        {"#totale#/#unita#", "1000", 4, {1, 2, 3, 4}, {250, 250, 250, 250}},
        {"#totale#/3", "1000", 0, {1, 2, 3, 4}, {333, 333, 333, 333}},
        {"#totale#/3", "1000", 2, {1, 2, 3, 4}, {333.33, 333.33, 333.33, 333.33}},
        // A half at the fifth decimal, written exactly in decimal, goes away from zero.
        {"#totale#+0.00625", "24", 4, {1, 2, 3, 4}, {24.0063, 24.0063, 24.0063, 24.0063}},
        {"-#totale#-0.00625", "24", 4, {1, 2, 3, 4}, {-24.0063, -24.0063, -24.0063, -24.0063}},
        {"GEN*2", "0", 4, {1, 2.5, 3, -4}, {2, 5, 6, -8}},
        {"10-GEN", "0", 4, {1, 2.5, 3, -4}, {9, 7.5, 7, 14}},
        {"max(GEN,2)+#unita#", "0", 4, {1, 2.5, 3, -4}, {6, 6.5, 7, 6}},
    };
    const int generale = TabellaConCodice("Generale", "GEN");
    const int acqua = Tabella("Acqua", "L", false);
    CreaLetture(acqua);
    for (const Formula& caso : casi) {
        // The same values go into both types, so the actual can be checked against the same
        // expected vector as the budget.
        Scrivi(generale, 0, caso.generale);
        Scrivi(generale, 1, caso.generale);
        Imposta(acqua, caso.formula, caso.somma, caso.decimali);
        EXPECT_EQ(Ricalcola(), std::vector<std::string>{"Ricalcolo completato"}) << caso.formula;
        EXPECT_EQ(Letture(acqua, 0), caso.attese) << caso.formula;
        EXPECT_EQ(Letture(acqua, 1), caso.attese) << caso.formula;
        // The table named in the formula is only read, so its readings stay as they were.
        EXPECT_EQ(Letture(generale, 0), caso.generale) << caso.formula;
    }
}

TEST_P(FormulaTabellaTest, ACodeIsReplacedOnlyAsAWholeWordAndAMissingReadingLeavesTheValueEmpty)
{
    const int prima = TabellaConCodice("Prima", "TAB1");
    const int dodicesima = TabellaConCodice("Dodicesima", "TAB12");
    const int acqua = Tabella("Acqua", "L", false);
    CreaLetture(acqua);
    Scrivi(prima, 0, {1, 1, 1, 1});
    Scrivi(dodicesima, 0, {5, 6, 7, 8});
    // With no condition on the type, this removes the last unit's budget and actual alike.
    Exec("delete from Letture where idTabella=" + std::to_string(dodicesima) + " and idUnita=" +
         std::to_string(idUnita[3]));
    // TAB1 is also the beginning of TAB12. Replaced as a piece of text, it would turn TAB12 into
    // the reading 1 followed by a 2. Taken as whole words the first unit gives 5+1*0 = 5.
    Imposta(acqua, "TAB12+TAB1*0", "0", 4);
    EXPECT_EQ(Ricalcola(), std::vector<std::string>{"Ricalcolo completato"});
    // The last unit has no reading to compute from: its row stays and its value is empty, hence -2
    // and not -1.
    EXPECT_EQ(Letture(acqua, 0), (std::vector<double>{5, 6, 7, -2}));
}

// Only the readings the table has are computed: a unit without its row of a type gets none, on either type, whether
// the formula names a table or not.
TEST_P(FormulaTabellaTest, AUnitWithoutItsReadingRowInTheTableGetsNoneWrittenOrAdded)
{
    const int generale = TabellaConCodice("Generale", "GEN");
    const int acqua = Tabella("Acqua", "L", false);
    CreaLetture(acqua);
    Scrivi(generale, 0, {1, 2, 3, 4});
    Scrivi(generale, 1, {1, 2, 3, 4});
    // Only the budget row of the second unit goes; its actual stays and has to be computed as
    // usual.
    Exec("delete from Letture where idTabella=" + std::to_string(acqua) + " and Tipo=0 and idUnita=" +
         std::to_string(idUnita[1]));
    const auto righe = [&] { return Int("select count(*) from Letture where idTabella=" + std::to_string(acqua)); };
    // Seven rows: two types for four units, less the one deleted. A recalculation that added the
    // missing row would make it eight.
    const std::int64_t prima = righe();
    struct Caso {
        const char* formula;
        std::vector<double> preventivo;
        std::vector<double> consuntivo;
    };
    // -1 where the unit has no row.
    const Caso casi[] = {{"GEN*10", {10, -1, 30, 40}, {10, 20, 30, 40}}, {"#unita#", {4, -1, 4, 4}, {4, 4, 4, 4}}};
    // In the second case #unita# is still 4 for the budget, although only three budget rows are
    // left: it does not count the readings.
    for (const Caso& caso : casi) {
        Imposta(acqua, caso.formula, "0", 4);
        EXPECT_EQ(Ricalcola(), std::vector<std::string>{"Ricalcolo completato"}) << caso.formula;
        EXPECT_EQ(righe(), prima) << caso.formula;
        EXPECT_EQ(Letture(acqua, 0), caso.preventivo) << caso.formula;
        EXPECT_EQ(Letture(acqua, 1), caso.consuntivo) << caso.formula;
    }
}

TEST_P(FormulaTabellaTest, AFormulaTheLanguageRefusesIsShownAndChangesNothing)
{
    const int acqua = Tabella("Acqua", "L", false);
    CreaLetture(acqua);
    Scrivi(acqua, 0, {1, 2, 3, 4});
    // In turn: a second statement, a subquery, an unfinished sum, a text, and a division by zero.
    // None may reach the readings.
    for (const char* formula : {"1; delete from Letture", "(select 1)", "1+", "'testo'", "#totale#/0"}) {
        Imposta(acqua, formula, "0", 4);
        const std::vector<std::string> messaggi = Ricalcola();
        ASSERT_EQ(messaggi.size(), 1u) << formula;
        EXPECT_NE(messaggi[0].find("Formula non valida: "), std::string::npos) << formula << ": " << messaggi[0];
        EXPECT_EQ(Letture(acqua, 0), (std::vector<double>{1, 2, 3, 4})) << formula;
        // Four units by two types make eight rows, so this also shows that the delete written in
        // the first formula did not run.
        EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(acqua)), 8) << formula;
    }
    // An empty formula does nothing and says nothing.
    Imposta(acqua, "  ", "0", 4);
    EXPECT_TRUE(Ricalcola(false).empty());
}

// A computed reading keeps its digits on every database: at the most a double keeps exactly it is written, one past
// them the formula is refused with the figure and nothing changes.
TEST_P(FormulaTabellaTest, AResultPastTheDigitsKeptExactlyIsRefused)
{
    // The limit is on the digits of the rounded result. With two decimals 999999999999.994 becomes
    // 999999999999.99, 14 digits, and is written, while 100000000000.0001 has 12 before the point
    // and 4 after it, 16 in all, and is refused.
    const struct {
        const char* formula;
        int decimali;
        double letta;  // the reading written, or 7 where the formula is refused
        // The figure as the message shows it, with dots for thousands and a decimal comma; empty
        // where the result is written.
        const char* risultato;
    } casi[] = {
        {"99999999999.9999", 4, 99999999999.9999, ""},
        {"-99999999999.9999", 4, -99999999999.9999, ""},
        {"999999999999.994", 2, 999999999999.99, ""},
        {"100000000000.0001", 4, 7, "100.000.000.000,0001"},
        {"-100000000000.0001", 4, 7, "-100.000.000.000,0001"},
        {"123456789012.3456", 4, 7, "123.456.789.012,3456"},
    };
    const int acqua = Tabella("Acqua", "L", false);
    CreaLetture(acqua);
    for (const auto& caso : casi) {
        // Both types go back to 7 on each pass, so a refused formula is seen to leave the 7 and
        // not the previous case's result.
        Scrivi(acqua, 0, {7, 7, 7, 7});
        Scrivi(acqua, 1, {7, 7, 7, 7});
        Imposta(acqua, caso.formula, "0", caso.decimali);
        const std::string atteso = *caso.risultato == 0 ? std::string("Ricalcolo completato")
                                                        : std::string("Formula non valida: il risultato '") +
                                                              caso.risultato +
                                                              "' supera i limiti ammessi: si conservano esatte al "
                                                              "pi\u00F9 15 cifre, come 99.999.999.999,9999";
        EXPECT_EQ(Ricalcola(), std::vector<std::string>{atteso}) << caso.formula;
        EXPECT_EQ(Letture(acqua, 0), std::vector<double>(4, caso.letta)) << caso.formula;
    }
}

TEST_P(FormulaTabellaTest, MissingCodesAreTabAndTheIdOnEveryDatabase)
{
    const int prima = Tabella("Prima", "M", false);
    const int seconda = Tabella("Seconda", "M", false);
    Exec("update Tabelle set Codice='MIA' where idTabella=" + std::to_string(seconda));
    // One table has no code and the other has its own: the button may fill in the first and has to
    // leave the second alone.
    Exec("update Tabelle set Codice=null where idTabella=" + std::to_string(prima));
    TfrmTabelle* form = Apri(prima, 0);
    form->pag->SetActivePage(form->tbsCalcoloImporti);
    support::Click(form->cmdAssegnaCodici);
    EXPECT_EQ(Text("select Codice from Tabelle where idTabella=" + std::to_string(prima)),
              "TAB" + std::to_string(prima));
    EXPECT_EQ(Text("select Codice from Tabelle where idTabella=" + std::to_string(seconda)), "MIA");
    // The list has to show the new code at once, as the code, a colon and the table's name.
    EXPECT_TRUE(form->lstCodici->Items().contains(QString::fromStdString("TAB" + std::to_string(prima) + ": Prima")));
    EXPECT_TRUE(form->lstCodici->Items().contains(QStringLiteral("MIA: Seconda")));
    // Assigning codes touches other rows too, yet the form has to remain on the table it was on.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idTabella"), prima);
    EXPECT_EQ(form->rdgRicalcoloLettura->ItemCount(), 6);
    ASSERT_EQ(form->rdgRicalcoloLetturaPrev->ItemCount(), 2);
    EXPECT_EQ(form->rdgRicalcoloLetturaPrev->Item(1)->text(),
              QString::fromUtf8("preventivo = somma contatori di ogni unit\u00e0"));
}

// The derived fixture needs an instantiation of its own: the one for TabelleFormTest covers only
// the tests declared on that name.
INSTANTIATE_TEST_SUITE_P(Database, FormulaTabellaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

INSTANTIATE_TEST_SUITE_P(Database, TabelleFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

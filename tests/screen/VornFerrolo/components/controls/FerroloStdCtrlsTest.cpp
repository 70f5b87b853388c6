/*
 * Checks how data-bound controls show a field of the current row and when they write it back. The
 * fixture links archive, data set and data source but leaves the data set closed; a test binds a
 * control, connects, moves the cursor, and simulates leaving the control with Esci, which is when
 * most edits are stored. Much of the checking is that nothing is written when the user changed
 * nothing. The last two tests destroy a source while controls are still bound to it.
 */
#include "screen/VornFerrolo/components/controls/FerroloStdCtrls.h"

#include "screen/VornFerrolo/components/controls/FerroloGrid.h"
#include "screen/VornFerrolo/components/controls/FerroloSheet.h"
#include "screen/VornFerrolo/components/controls/FerroloTreeView.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/GuiTest.h"

#include <QFocusEvent>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// Sends the focus-out event straight to the control, so its handler runs even if the widget is
// hidden or never had the focus. sendEvent is synchronous: on return the handler has finished and
// the archive can be checked at once.
void Esci(QWidget* control)
{
    QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(control, &uscita);
}

class FerroloStdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("stdctrls_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "a.qfa").string(), ""));
        // The second row holds the awkward values: 7 lies beyond the list box's items, the date is
        // empty, and XX has no match in the Citta table. Table E has the same first four fields
        // but no rows, for the tests on an empty data set.
        sqltest::AddTable(archivio.Engine(), "T", "Id,Nome,Scelta,Data,Citta", "LTLTT",
                          {"1|Abcdefghij|2|05/03/2024|RM", "2|Corto|7||XX"}, 0);
        sqltest::AddTable(archivio.Engine(), "E", "Id,Nome,Scelta,Data", "LTLT", {}, 0);
        sqltest::AddTable(archivio.Engine(), "Citta", "Sigla,Nome", "TT", {"PI|Pisa", "RM|Roma"}, -1);
        ds.SetFerroloArchive(&archivio);
        ds.SetSql(clsString("select * from T"));
        fonte.SetFerroloDataSet(&ds);
    }
    void TearDown() override { fs::remove_all(cartella); }
    // Rows count from 0 in the table's own order, whatever the data set's cursor. A row past the
    // end gives "-", unlike an empty field, which gives "".
    std::string Campo(const char* tabella, const char* campo, int riga)
    {
        const int q = archivio.SqlQuery(clsString("select * from ") + tabella, clsString());
        std::string testo = riga < archivio.SqlGetRowCount(q)
                                ? archivio.SqlGetTextFieldByNameRow(q, riga, clsString(campo), -1).ToStdString()
                                : std::string("-");
        archivio.SqlClose(q);
        return testo;
    }
    int Righe(const char* tabella)
    {
        const int q = archivio.SqlQuery(clsString("select * from ") + tabella, clsString());
        const int n = archivio.SqlGetRowCount(q);
        archivio.SqlClose(q);
        return n;
    }
    void Vuoto()
    {
        ds.SetConnected(false);
        ds.SetSql(clsString("select * from E"));
        ds.SetConnected(true);
    }

    // Controls are locals of the test body and go before these members, which are then destroyed
    // from last to first: source, data set, archive.
    fs::path cartella;
    TFerroloArchive archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
};

TEST_F(FerroloStdCtrlsTest, AMemoShowsTheFieldOnlyWhileConnectedAndWritesOnlyAChange)
{
    TFerroloMemo memo(nullptr);
    memo.SetFieldName(clsString("Nome"));
    memo.SetFerroloDataSource(&fonte);
    EXPECT_TRUE(memo.Text().isEmpty()) << "disconnected";
    ds.SetConnected(true);
    EXPECT_EQ(memo.Text(), QStringLiteral("Abcdefghij"));
    ds.SetConnected(false);
    EXPECT_TRUE(memo.Text().isEmpty());

    ds.SetConnected(true);
    support::Type(&memo, QStringLiteral("Z"));
    Esci(&memo);
    EXPECT_EQ(Campo("T", "Nome", 0).substr(0, 1), "Z");
    // Ten letters and the typed Z make 11, so the key was inserted at the front and replaced
    // nothing.
    EXPECT_EQ(Campo("T", "Nome", 0).size(), 11u);
}

TEST_F(FerroloStdCtrlsTest, AnEditCutToMaxLengthKeepsTheFieldWhenLeftUntouched)
{
    TFerroloEdit edit(nullptr);
    edit.SetMaxLength(5);
    edit.SetFieldName(clsString("Nome"));
    edit.SetFerroloDataSource(&fonte);
    ds.SetConnected(true);
    EXPECT_EQ(edit.Text(), QStringLiteral("Abcde"));
    edit.setFocus();
    // The control holds just the five letters it could show. Writing them back on leaving would
    // cut the stored ten-letter name for good, so an untouched control must not write.
    Esci(&edit);
    EXPECT_EQ(Campo("T", "Nome", 0), "Abcdefghij") << "focus alone writes nothing";

    // A length of 0 lifts the limit; under the limit of 5 the "!" after "Corto" would not fit.
    edit.SetMaxLength(0);
    ds.Next();
    EXPECT_EQ(edit.Text(), QStringLiteral("Corto"));
    support::Type(&edit, QStringLiteral("!"));
    Esci(&edit);
    EXPECT_EQ(Campo("T", "Nome", 1), "Corto!");
}

TEST_F(FerroloStdCtrlsTest, AnEditOnAnEmptyDataSetAppendsARowOnlyWhenTyped)
{
    TFerroloEdit edit(nullptr);
    edit.SetFieldName(clsString("Nome"));
    edit.SetFerroloDataSource(&fonte);
    Vuoto();
    edit.setFocus();
    Esci(&edit);
    // Passing through the control must not create a row; the append waits for a real change.
    EXPECT_EQ(ds.GetRowCount(), 0);
    support::Type(&edit, QStringLiteral("x"));
    Esci(&edit);
    ASSERT_EQ(ds.GetRowCount(), 1);
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Nome"), 0, -1).ToStdString(), "x");
    EXPECT_EQ(edit.Text(), QStringLiteral("x"));
}

TEST_F(FerroloStdCtrlsTest, AnEditAlignsRightOnlyForRightJustify)
{
    TFerroloEdit edit(nullptr);
    edit.SetFieldName(clsString("Nome"));
    edit.SetFerroloDataSource(&fonte);
    edit.SetAlignment(taCenter);
    ds.SetConnected(true);
    // Centring is shown as left; only right justification has an effect of its own.
    EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
    edit.SetAlignment(taRightJustify);
    EXPECT_TRUE(edit.alignment() & Qt::AlignLeft) << "takes effect at the next showing";
    ds.Next();
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

TEST_F(FerroloStdCtrlsTest, AListBoxSelectsTheFieldsIndexAndNeverWritesMinusOne)
{
    TFerroloListBox lista(nullptr);
    lista.SetItems({QStringLiteral("zero"), QStringLiteral("uno"), QStringLiteral("due")});
    lista.SetFieldName(clsString("Scelta"));
    lista.SetFerroloDataSource(&fonte);
    ds.SetConnected(true);
    EXPECT_EQ(lista.ItemIndex(), 2);
    ds.Next();
    EXPECT_EQ(lista.ItemIndex(), -1) << "7 lies beyond the items";
    // The index is -1 here because the field's 7 has no item. Writing it on leaving would replace
    // the 7 with a number nobody chose, so -1 counts as no choice, while 0 further down is a real
    // one and gets stored.
    Esci(&lista);
    EXPECT_EQ(Campo("T", "Scelta", 1), "7");
    lista.SetItemIndex(1);
    Esci(&lista);
    EXPECT_EQ(Campo("T", "Scelta", 1), "1");

    Vuoto();
    Esci(&lista);
    EXPECT_EQ(ds.GetRowCount(), 0);
    lista.SetItemIndex(0);
    Esci(&lista);
    ASSERT_EQ(ds.GetRowCount(), 1);
    EXPECT_EQ(ds.GetIntFieldByName(clsString("Scelta"), 0, -1), 0);
}

TEST_F(FerroloStdCtrlsTest, ADatePickerShowsAnEmptyFieldEmptyAndWritesTheFixedForm)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string prima = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "en_US.UTF-8");
    const QLocale localePrima;
    // American dates put the month first, so a picker that followed the locale would take
    // 05/03/2024 for 3 May. The test expects 5 March, both when reading and when writing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TFerroloDateTimePicker data(nullptr);
    data.SetFieldName(clsString("Data"));
    data.SetFerroloDataSource(&fonte);
    ds.SetConnected(true);
    EXPECT_EQ(data.date(), QDate(2024, 3, 5));
    ds.Next();
    EXPECT_TRUE(data.Text().isEmpty());
    Esci(&data);
    EXPECT_EQ(Campo("T", "Data", 1), "") << "nothing picked, nothing written";

    data.setDate(QDate(2024, 3, 5));
    Esci(&data);
    EXPECT_EQ(Campo("T", "Data", 1), "05/03/2024");
    // Leaving the row and coming back makes the picker read the stored text again instead of
    // keeping the date just set.
    ds.First();
    ds.Next();
    EXPECT_EQ(data.date(), QDate(2024, 3, 5)) << "read back in the same form";

    // Both locales are global to the process, so later tests would inherit the American ones. No
    // ASSERT stands above, so a failed check cannot skip this.
    QLocale::setDefault(localePrima);
    std::setlocale(LC_TIME, prima.c_str());
}

// A field whose text is no date shows no date, not the date of the row before, says why, and keeps its text.
TEST_F(FerroloStdCtrlsTest, ADatePickerShowsNoDateForATextThatIsNoneAndKeepsTheText)
{
    sqltest::AddTable(archivio.Engine(), "D", "Id,Data", "LT",
                      {"1|05/03/2024", "2|31/02/2024", "3|05/03/2024", "4|15/03/2024 abc", "5|01/01/202"}, 0);
    ds.SetSql(clsString("select * from D"));
    TFerroloDateTimePicker data(nullptr);
    data.SetFieldName(clsString("Data"));
    data.SetFerroloDataSource(&fonte);
    ds.SetConnected(true);
    // Valid and invalid rows alternate at first, so a date or tip left over from the row before
    // would be noticed: row 2 must clear the tip of row 1. 2024 is a leap year, hence 29 days in
    // the message, and 202 fails for its year alone.
    const struct {
        int riga;
        const char* mostrata;  // empty when no date is shown
        const char* perche;    // the picker's tip
    } casi[] = {
        {0, "05/03/2024", ""},
        {1, "", "'31/02/2024' non \xC3\xA8 una data valida: febbraio 2024 ha 29 giorni"},
        {2, "05/03/2024", ""},
        {3, "", "'15/03/2024 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
        {4, "", "'01/01/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
    };
    for (const auto& caso : casi) {
        ds.SetCurrentRow(caso.riga);
        data.ShowData();
        EXPECT_EQ(data.Text().toStdString(), caso.mostrata) << caso.riga;
        EXPECT_EQ(data.toolTip().toStdString(), caso.perche) << caso.riga;
        // Leaves the picker on the invalid rows too, where writing back the empty display would
        // wipe the text; the checks after the loop rely on this.
        Esci(&data);
    }
    EXPECT_EQ(Campo("D", "Data", 1), "31/02/2024") << "nothing picked, the text stays";
    EXPECT_EQ(Campo("D", "Data", 3), "15/03/2024 abc");
}

TEST_F(FerroloStdCtrlsTest, AComboShowsTheListTextOfItsKeyAndBackspaceEmptiesTheKey)
{
    TFerroloDataSet citta(nullptr);
    citta.SetFerroloArchive(&archivio);
    citta.SetSql(clsString("select * from Citta"));
    TFerroloDataSource fonteCitta(nullptr);
    fonteCitta.SetFerroloDataSet(&citta);

    TFerroloComboBox combo(nullptr);
    combo.SetFieldName(clsString("Citta"));
    // The combo works with two data sets: the bound field holds the key, and the list finds it in
    // ViewKeyFieldName and shows ViewFieldName. So RM in T is looked up in Sigla and shown as
    // Roma.
    combo.ViewFieldName = clsString("Nome");
    combo.ViewKeyFieldName = clsString("Sigla");
    combo.SetViewDataSource(&fonteCitta);
    combo.SetFerroloDataSource(&fonte);
    citta.SetConnected(true);
    ds.SetConnected(true);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Roma"));
    ds.Next();
    EXPECT_EQ(combo.currentText(), QString()) << "XX matches no row";

    combo.DropDown();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), -1);
    // Choosing stores the key PI, not the shown Pisa, and does so at once, without the control
    // being left.
    combo.Select(0);
    EXPECT_EQ(Campo("T", "Citta", 1), "PI");
    EXPECT_EQ(combo.currentText(), QStringLiteral("Pisa"));

    combo.resize(160, 26);
    combo.show();
    support::Grab(&combo, QStringLiteral("ferrolocombobox"));
    support::Key(&combo, Qt::Key_Backspace);
    EXPECT_EQ(Campo("T", "Citta", 1), "");
    EXPECT_EQ(combo.currentText(), QString());
}

TEST_F(FerroloStdCtrlsTest, EveryBoundControlForgetsADataSourceThatGoes)
{
    TFerroloGrid griglia(nullptr);
    TFerroloSheet foglio(nullptr);
    TFerroloTreeView vista(nullptr);
    vista.TableName = clsString("T");
    vista.KeyField = clsString("Id");
    vista.LinkField = clsString("Scelta");
    vista.NameField = clsString("Nome");
    // The controls are declared before the inner block, so they outlive the source created in it.
    const std::vector<TFerroloSourceClient*> controlli{&griglia, &foglio, &vista};
    {
        TFerroloDataSource breve(nullptr);
        breve.SetFerroloDataSet(&ds);
        // The client count must follow each step: for the second control it goes from 1 to 2, back
        // to 1 on unbinding, and to 2 again. All three end up bound when the source is destroyed.
        for (std::size_t i = 0; i < controlli.size(); ++i) {
            controlli[i]->SetFerroloDataSource(&breve);
            ASSERT_EQ(controlli[i]->GetFerroloDataSource(), &breve);
            EXPECT_EQ(breve.Notifier().ClientCount(), static_cast<int>(i) + 1);
            controlli[i]->SetFerroloDataSource(nullptr);
            EXPECT_EQ(breve.Notifier().ClientCount(), static_cast<int>(i)) << "none unregisters";
            controlli[i]->SetFerroloDataSource(&breve);
        }
        ds.SetConnected(true);
        EXPECT_EQ(griglia.RowCount(), 3);
    }
    for (TFerroloSourceClient* c : controlli)
        EXPECT_EQ(c->GetFerroloDataSource(), nullptr);
    // The data set lives on and now reopens on an empty table. The grid keeps its heading and two
    // rows, since its only link to the data set was the destroyed source.
    Vuoto();
    EXPECT_EQ(griglia.RowCount(), 3) << "nothing reaches a control through a source that is gone";
}

TEST_F(FerroloStdCtrlsTest, AControlForgetsADataSourceThatGoes)
{
    TFerroloMemo memo(nullptr);
    {
        TFerroloDataSource breve(nullptr);
        breve.SetFerroloDataSet(&ds);
        memo.SetFerroloDataSource(&breve);
        ASSERT_EQ(memo.GetFerroloDataSource(), &breve);
    }
    EXPECT_EQ(memo.GetFerroloDataSource(), nullptr);
    // Connecting now would notify the memo if a link had survived; it has to stay empty.
    ds.SetConnected(true);
    EXPECT_TRUE(memo.Text().isEmpty());
}

}  // namespace
}  // namespace ferrolo

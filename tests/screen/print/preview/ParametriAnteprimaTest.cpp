/*
 * Drives the preview window from its widgets and handlers and checks what reaches the grids, the
 * device variables and the database. The fixture stores two modules before each test; a test then
 * opens the window, often puts tblModuli on module 5, and calls the handlers directly instead of
 * clicking. Questions the window asks are answered by replies queued beforehand with
 * support::Answer, so a reply must be queued before the call that raises the question. Results are
 * mostly read back with SQL, which shows that a change was posted and not just held in a widget.
 */
#include "StampaFixture.h"

#include "engine/state/Gestione.h"
#include "engine/common/QtText.h"
#include "screen/controls/VornImage.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DBGrids.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"
#include "engine/VornBase/clsStrings.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

namespace stampa::test {
namespace {

using vornbase::clsString;

class ParametriAnteprimaTest : public StampaTest {
protected:
    void SetUp() override
    {
        StampaTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts would run with the base preparation left undone.
        if (IsSkipped())
            return;
        // The configuration holds three parameters that are treated differently: versione is
        // forced to 1, parametro is left out of the list and of what is stored, and Titolo can be
        // edited freely. Id 5 is fixed here because the tests and their SQL name it.
        Exec("insert into Moduli(idModulo,Nome,Sistema,Configurazione) values(5,'Elenco di prova',1,'<Module "
             "Name=\"Elenco di prova\"><Parameters><versione>1</versione><parametro>x</parametro><Titolo>Elenco"
             "</Titolo></Parameters></Module>')");
        // With a second row in Moduli, a test has to locate module 5 and cannot rely on the table
        // holding just one module.
        Exec("insert into Moduli(idModulo,Nome,Sistema) values(6,'Altro',1)");
    }

    // Searches the first column, which holds the names, for an exact, case-sensitive match. A cell
    // of a QTableWidget may have no item, hence the null test. The result is -1 when the name is
    // absent; callers use that both to prove a row is missing and to guard the item calls that
    // follow.
    static int Riga(QTableWidget* griglia, const char* nome)
    {
        for (int i = 0; i < griglia->rowCount(); ++i)
            if (griglia->item(i, 0) != nullptr && griglia->item(i, 0)->text() == QString::fromLatin1(nome))
                return i;
        return -1;
    }

    // Builds a mouse event and delivers it with sendEvent, which returns after the handlers have
    // run, so the next line of a test can already check their effect. In Qt bottone is the button
    // that caused the event and premuti the buttons held after it: a move has no causing button,
    // and a release no longer counts its own button as held.
    static void Mouse(QWidget* dispositivo, QEvent::Type tipo, QPoint punto, Qt::MouseButton bottone,
                      Qt::MouseButtons premuti)
    {
        QMouseEvent evento(tipo, QPointF(punto), dispositivo->mapToGlobal(QPointF(punto)), bottone, premuti,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(dispositivo, &evento);
    }

    // The note appended under the scope; the refusal's text, empty when it was taken.
    static std::string NuovaNota(TfrmAnteprima* anteprima, int ambito, const char* testo)
    {
        // The scope must be chosen before the filter runs, and the filter before the append,
        // because the new note takes its condominium and its global flag from the scope in force.
        anteprima->cmbTipo->SetItemIndex(ambito);
        anteprima->FiltraNote();
        try {
            // Opening is inside the try too, so a failure there also comes back as text and does
            // not end the test with an exception.
            if (!anteprima->tblNote->Active())
                anteprima->tblNote->Open();
            anteprima->tblNote->Append();
        } catch (const std::exception& errore) {
            return errore.what();
        }
        // The field is written after a successful Append, while the table is in insert state; Post
        // then sends the row to the database, where the SQL counts can see it.
        SetFieldAsClsString(anteprima->tblNote.get(), "Nota", clsString(testo));
        anteprima->tblNote->Post();
        return std::string();
    }
};

// Follows one edit from the memo to the grid, on to the device variables and then to the stored
// configuration, and afterwards deletes a parameter with both answers to the question.
TEST_P(ParametriAnteprimaTest, ParametersAreListedEditedAndStoredWithTheVersionAlwaysOne)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    QTableWidget* parametri = anteprima->grdPersonalizza;
    EXPECT_EQ(Riga(parametri, "parametro"), -1) << "listed";
    const int titolo = Riga(parametri, "Titolo");
    ASSERT_GE(titolo, 0);
    EXPECT_EQ(parametri->item(titolo, 1)->text(), QStringLiteral("Elenco"));
    const int versione = Riga(parametri, "versione");
    ASSERT_GE(versione, 0);
    // Changes the case of the name in the grid itself. The value is later looked up as Versione,
    // so the name that counts on applying is the one the grid shows.
    parametri->item(versione, 0)->setText(QStringLiteral("Versione"));

    anteprima->grdPersonalizzaSelectCell(versione);
    EXPECT_EQ(anteprima->memValore->toPlainText(), QStringLiteral("1"));
    // The 7 reaches the grid like any other value; it is replaced by 1 when the parameters are
    // applied, as the check on the device variable shows.
    anteprima->memValore->SetText(QStringLiteral("7"));
    EXPECT_EQ(parametri->item(versione, 1)->text(), QStringLiteral("7")) << "the memo writes the grid";
    anteprima->grdPersonalizzaSelectCell(titolo);
    anteprima->memValore->SetText(QStringLiteral("Elenco nuovo"));

    // The parameters page is made the active one first, so that Apply runs with it in front.
    anteprima->pagPersonalizza->SetActivePage(anteprima->tbsParametri);
    anteprima->cmdApplicaClick(true);
    EXPECT_FALSE(anteprima->Dispositivo->VarExists(clsString("parametro"))) << "kept";
    EXPECT_EQ(contesto::test::Utf8(anteprima->Dispositivo->GetVarStr(clsString("Versione"))), "1");
    // The title is looked for with its tags in the stored text, so both the parameter's name and
    // its new value must have been saved.
    const std::string salvata = Text("select Configurazione from Moduli where idModulo=5");
    EXPECT_NE(salvata.find("<Titolo>Elenco nuovo</Titolo>"), std::string::npos) << salvata;
    EXPECT_EQ(salvata.find("<parametro>"), std::string::npos);

    // Deleting: only a yes removes it; the grid is filled again either way.
    parametri->setCurrentCell(Riga(parametri, "Titolo"), 0);
    // The reply is queued before the command because the question is asked, and must be answered,
    // inside actEliminaParametroExecute.
    support::Answer([](vcl::TModalCall& call) {
        EXPECT_EQ(call.Text, QStringLiteral("Cancello il parametro Titolo?"));
        return static_cast<int>(vcl::IDNO);
    });
    anteprima->actEliminaParametroExecute();
    EXPECT_TRUE(anteprima->Dispositivo->VarExists(clsString("Titolo")));
    // The refilled grid needs its current row set again: the command takes the parameter to delete
    // from the selection.
    parametri->setCurrentCell(Riga(parametri, "Titolo"), 0);
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDYES); });
    anteprima->actEliminaParametroExecute();
    EXPECT_FALSE(anteprima->Dispositivo->VarExists(clsString("Titolo")));
    EXPECT_EQ(Riga(parametri, "Titolo"), -1);
}

// Checks the conversion from pixels to tenths of a millimetre, then that the four boxes are what a
// new cell is made from, including boxes that hold no number.
TEST_P(ParametriAnteprimaTest, ARightDragMeasuresThePageAndTheCellsComeFromTheBoxes)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    // With both zooms at 1 and 96 dots per inch, 96 pixels are one inch, or 254 tenths of a
    // millimetre. The drag from (100,200) to (196,296) therefore measures 254 by 254. The
    // assertion on DpiX stops the test if that basis does not hold.
    anteprima->Dispositivo->SetPageZoomWidth(1.0);
    anteprima->Dispositivo->SetPageZoomHeight(1.0);
    ASSERT_EQ(anteprima->Dispositivo->DpiX(), 96);
    QWidget* dispositivo = anteprima->Dispositivo;
    Mouse(dispositivo, QEvent::MouseButtonPress, {100, 200}, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(anteprima->Trascina);
    Mouse(dispositivo, QEvent::MouseMove, {196, 296}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(anteprima->txtWdmm->Text(), QStringLiteral("254"));
    EXPECT_EQ(anteprima->txtHdmm->Text(), QStringLiteral("254"));
    // 100 pixels are 265 tenths of a millimetre, less the left margin of 50.
    EXPECT_EQ(anteprima->txtOldXdmm->Text(), QStringLiteral("215"));
    Mouse(dispositivo, QEvent::MouseButtonRelease, {196, 296}, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(anteprima->Trascina);

    // The new cell belongs to the module the table stands on, so the row must be located before
    // the command; the count below asks for idModulo 5.
    anteprima->tblModuli->Open();
    ASSERT_TRUE(LocateId(anteprima->tblModuli.get(), "idModulo", 5));
    anteprima->cmdCreaTestoClick(false);
    EXPECT_EQ(Int("select count(*) from CelleModulo where idModulo=5 and X=215 and W=254 and H=254 and "
                  "Stile='testo'"),
              1);
    // Text that is no number is read as 0 in each box and raises no error: the cell is still
    // created, at 0,0 with no size.
    for (vcl::TEdit* casella : {anteprima->txtOldXdmm, anteprima->txtOldYdmm, anteprima->txtWdmm, anteprima->txtHdmm})
        casella->SetText(QStringLiteral("abc"));
    anteprima->cmdCreaTestoClick(false);
    EXPECT_EQ(Int("select count(*) from CelleModulo where idModulo=5 and X=0 and Y=0 and W=0 and H=0"), 1);
}

// Macros given to the window must appear as choices in the Testo column and as rows of the macro
// grid, while the Stile column offers the styles of the list box.
TEST_P(ParametriAnteprimaTest, TheReportsMacrosBecomeTheCellGridsPickLists)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    vornbase::clsStrings macro;
    macro.AddEntry(clsString("#nome#"), clsString("Mario Rossi"));
    macro.AddEntry(clsString("#via#"), clsString("Via Roma 1"));
    anteprima->ImpostaMacro(macro);
    const auto lista = [&](const char* campo) {
        for (int i = 0; i < anteprima->gridCampi->ColumnCount(); ++i)
            if (anteprima->gridCampi->Columns(i).FieldName == QLatin1String(campo))
                return anteprima->gridCampi->Columns(i).PickList;
        // A missing column returns a question mark, not an empty list; otherwise the check that X
        // has no choices would also pass if the column were gone.
        return QStringList{QStringLiteral("?")};
    };
    EXPECT_EQ(lista("Testo"), (QStringList{QStringLiteral("#nome#"), QStringLiteral("#via#")}));
    QStringList stili;
    for (int i = 0; i < anteprima->lstStili->count(); ++i)
        stili.append(anteprima->lstStili->item(i)->text());
    // Without this check two empty lists would compare equal on the next line.
    EXPECT_FALSE(stili.isEmpty());
    EXPECT_EQ(lista("Stile"), stili);
    EXPECT_TRUE(lista("X").isEmpty());
    ASSERT_EQ(anteprima->grdMacros->rowCount(), 2);
    EXPECT_EQ(anteprima->grdMacros->item(1, 1)->text(), QStringLiteral("Via Roma 1"));
}

TEST_P(ParametriAnteprimaTest, APictureCellTakesTheChosenFileAndACancelAddsNone)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->tblModuli->Open();
    ASSERT_TRUE(LocateId(anteprima->tblModuli.get(), "idModulo", 5));
    // Replies with the value the dialog itself treats as cancel. No row may be left behind, so the
    // count covers the whole table and not just module 5.
    support::Answer([](vcl::TModalCall& call) { return call.Cancel; });
    anteprima->cmdCreaTestoClick(true);
    EXPECT_EQ(Int("select count(*) from CelleModulo"), 0);
    // The test does not create this file: the cell row stores its path. The blank in the name must
    // survive unchanged.
    const QString file = QStringLiteral("/tmp/logo condominio.jpg");
    support::Answer([&](vcl::TModalCall& call) {
        call.Value = file;
        return vcl::IDOK;
    });
    anteprima->cmdCreaTestoClick(true);
    EXPECT_EQ(Int("select count(*) from CelleModulo where idModulo=5 and Stile='testo' and "
                  "Sfondo='/tmp/logo condominio.jpg'"),
              1);
}

// "<" copies the x of the cell clicked before onto the next cell clicked, "^" its y; the box ticked last decides.
TEST_P(ParametriAnteprimaTest, TheAlignmentBoxesCopyThePlaceOfTheFirstCellClicked)
{
    // The two cells differ in both x and y, so each copied coordinate can be told from one left
    // alone.
    Exec("insert into CelleModulo(idCellaModulo,idModulo,X,Y,W,H,Testo,Stile,Pagina,Copia,Ordine,Caratteri) "
         "values(1,5,100,200,50,50,'a','testo',0,0,1,0)");
    Exec("insert into CelleModulo(idCellaModulo,idModulo,X,Y,W,H,Testo,Stile,Pagina,Copia,Ordine,Caratteri) "
         "values(2,5,300,400,50,50,'b','testo',0,0,2,0)");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->tblModuli->Open();
    ASSERT_TRUE(LocateId(anteprima->tblModuli.get(), "idModulo", 5));
    if (!anteprima->tblCelleModulo->Active())
        anteprima->tblCelleModulo->Open();
    // The cell passed in carries nothing but its id; place, size and text are empty, so the
    // coordinates have to come from the stored row.
    const auto clic = [&](int id) {
        condavero::clsCell cella(clsString(), 0, vcl::TRect{}, 0, 0, id, 0, 0);
        anteprima->wordClickCell(&cella);
    };
    // Reads the place from the database, not from the open table, so an alignment that was never
    // posted would show up as the old place.
    const auto posto = [&](int id) {
        return std::to_string(Int("select X from CelleModulo where idCellaModulo=" + std::to_string(id))) + "," +
               std::to_string(Int("select Y from CelleModulo where idCellaModulo=" + std::to_string(id)));
    };
    clic(1);
    clic(2);
    EXPECT_EQ(posto(2), "300,400") << "no box ticked: a click only reads the place";
    clic(1);
    anteprima->ckAlignLeft->click();
    EXPECT_EQ(anteprima->Allinea, 1);
    clic(2);
    EXPECT_EQ(posto(2), "100,400");
    anteprima->ckAlignTop->click();
    EXPECT_EQ(anteprima->Allinea, 2);
    EXPECT_FALSE(anteprima->ckAlignLeft->Checked());
    // The y copied is 200, that of cell 1, although cell 2 was the last one clicked. A click that
    // aligns a cell thus leaves the remembered place alone; had it taken over the place of cell 2,
    // the y would have stayed 400.
    clic(2);
    EXPECT_EQ(posto(2), "100,200");
    anteprima->ckAlignTop->click();
    EXPECT_EQ(anteprima->Allinea, 0);
    Exec("update CelleModulo set X=300,Y=400 where idCellaModulo=2");
    // The row was changed by SQL behind the open table, which must read it again before the click
    // uses it.
    anteprima->tblCelleModulo->Refresh();
    clic(2);
    EXPECT_EQ(posto(2), "300,400");
    EXPECT_EQ(posto(1), "100,200");
}

// Steps through the backgrounds of the device and recognises the one shown by its width.
TEST_P(ParametriAnteprimaTest, TheBackgroundsAreScrolledWithinTheirCount)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->ScorriSfondi(1);
    EXPECT_EQ(anteprima->imgSfondo->OriginalPicture().Graphic(), nullptr) << "no background, nothing shown";
    QTemporaryDir cartella;
    std::vector<QString> file;
    // The widths 10 and 30 identify the pictures. The file names use the size of the vector before
    // the new entry is added, giving sfondo0.jpg and sfondo1.jpg.
    for (const QSize misura : {QSize(10, 12), QSize(30, 20)}) {
        QImage figura(misura, QImage::Format_RGB32);
        figura.fill(Qt::darkCyan);
        file.push_back(cartella.filePath(QStringLiteral("sfondo%1.jpg").arg(file.size())));
        ASSERT_TRUE(figura.save(file.back(), "JPG"));
        ASSERT_NE(anteprima->Dispositivo->GetBackground(condavero::FromQtString(file.back())), nullptr);
    }
    // Pairs of step and expected width, each starting where the last one ended. A second 1 stays
    // on the last picture and -5 stops at the first: the position is clamped and does not wrap
    // round.
    const std::vector<std::pair<int, int>> passi = {{0, 10}, {1, 30}, {1, 30}, {-5, 10}, {1, 30}, {-1, 10}};
    for (const auto& [passo, larghezza] : passi) {
        anteprima->ScorriSfondi(passo);
        EXPECT_EQ(anteprima->imgSfondo->OriginalPicture().Width(), larghezza) << "step " << passo;
    }
}

// Goes through the scopes of the combo box: 4 shows both notes of the module but accepts no new
// one, 1 is the current condominium and 0 the global notes.
TEST_P(ParametriAnteprimaTest, NotesFollowTheirScope)
{
    Exec("insert into Note(idModulo,Nota,bNotaGlobale,idCondominio,Ordine,Livello) values(5,'globale',1,null,0,0)");
    Exec("insert into Note(idModulo,Nota,bNotaGlobale,idCondominio,Ordine,Livello) values(5,'di un altro',0,9,0,0)");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->tblModuli->Open();
    ASSERT_TRUE(LocateId(anteprima->tblModuli.get(), "idModulo", 5));

    EXPECT_EQ(NuovaNota(anteprima, 4, "x"), "Non puoi creare una nuova Nota di questo ambito, scegline un altro!");
    EXPECT_EQ(anteprima->tblNote->RecordCount(), 2) << "every note of the module";
    EXPECT_EQ(NuovaNota(anteprima, 1, "prima riga\r\nseconda riga  "), "");
    EXPECT_EQ(Int("select count(*) from Note where idModulo=5 and idCondominio=1"), 1);
    EXPECT_FALSE(GetFieldAsBool(anteprima->tblNote.get(), "bNotaGlobale"));
    EXPECT_EQ(anteprima->tblNote->RecordCount(), 1) << "only the current condominium's";
    // The calculated field tidies the text for display: the carriage return and the trailing
    // blanks are gone, the line break stays.
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(anteprima->tblNote.get(), "calNote")),
              "prima riga\nseconda riga");
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(anteprima->tblNote.get(), "calCondominio")),
              "Condominio Aurora");
    anteprima->cmbTipo->SetItemIndex(0);
    anteprima->FiltraNote();
    EXPECT_EQ(anteprima->tblNote->RecordCount(), 1);
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(anteprima->tblNote.get(), "Nota")), "globale");

    // A macro goes into the note at the caret.
    anteprima->lstMacro->setCurrentRow(0);
    // The caret is put at the end so that the position of the inserted macro can be checked with
    // endsWith.
    anteprima->memoNota->moveCursor(QTextCursor::End);
    anteprima->lstMacroDblClick();
    EXPECT_TRUE(anteprima->memoNota->toPlainText().endsWith(QStringLiteral("#condominio#")));

    // With no module the notes stay closed and a new one is refused.
    anteprima->tblModuli->Close();
    anteprima->FiltraNote();
    EXPECT_FALSE(anteprima->tblNote->Active());
    // Scope 1 accepted a note earlier, so the refusal below can come from the missing module
    // alone. The handler is called directly because the closed table cannot append.
    anteprima->cmbTipo->SetItemIndex(1);
    try {
        anteprima->tblNoteNewRecord(anteprima->tblNote.get());
        ADD_FAILURE() << "a note without module was taken";
    } catch (const std::exception& errore) {
        EXPECT_EQ(std::string(errore.what()), "Devi prima selezionare un Modulo!");
    }
}

// Each test of the suite runs once per database, so the SQL written here must be valid in both
// dialects.
INSTANTIATE_TEST_SUITE_P(Databases, ParametriAnteprimaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test

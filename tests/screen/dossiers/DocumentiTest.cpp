/*
 * Checks the editing of document templates: filling placeholders in a QTextDocument, building the
 * movements table, and the TfrmDocumenti form with its row, page, tables and RTF files. The
 * MacroDocumentoTest cases work on bare text documents, while the DocumentiTest ones open an
 * archive on each backend, build the form and start from a row added by Nuovo. Dialog answers are
 * registered through Testo and Risposta before the action that asks, and shown messages are
 * collected in Messaggi. Text travels from the rich edit to the row's Documento field as RTF, so
 * several checks compare the editor with the stored row.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/common/clsVornCall.h"
#include "engine/data/clsEngineADO.h"
#include "tests/fakes/FakeServers.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/Documenti.h"
#include "screen/dossiers/DocumentiPredefiniti.h"
#include "screen/dossiers/MacroDocumento.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;

void Testo(const QString& testo, const QString& etichetta)
{
    // The text is captured by value because the lambda runs later, when the dialog opens and the
    // caller's argument may be gone.
    support::Answer(
        [testo](vcl::TModalCall& call) {
            call.Value = testo;
            return static_cast<int>(vcl::mrOk);
        },
        etichetta);
}

void Risposta(int risultato, const QString& etichetta)
{
    support::AnswerWith(risultato, etichetta);
}

TEST(MacroDocumentoTest, PlaceholdersFromTheCaretDownwardsWithoutRegardToCase)
{
    clsMacros macro;
    macro.DefinisciMacro({"[]=T:@.Nome,T:@.Vuoto,"});
    // Only the first field gets a value; Vuoto stays without one, so #vuoto# must be replaced by
    // nothing rather than left in the text.
    macro.ImpostaValoreMacro(0, "#Nome#", "Rossi");
    QTextDocument documento;
    QTextCursor c(&documento);
    c.insertText(QStringLiteral("prima #nome#"));
    c.insertBlock();
    const int secondo = c.position();
    c.insertText(QStringLiteral("#NOME# e #Nome#, #nome##vuoto#"));
    QTextCursor cursore(&documento);
    // The first paragraph takes 12 characters and a separator, so secondo is 13 and the caret
    // stands at 16, inside #NOME#. That placeholder is still replaced, so the search must begin no
    // later than its opening #.
    cursore.setPosition(secondo + 3);
    ValorizzaMacro(macro, cursore, false, 0, nullptr);
    EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima #nome#\nRossi e Rossi, Rossi"));
    // With true the caret no longer limits the work: the placeholder in the paragraph above it is
    // filled as well.
    ValorizzaMacro(macro, cursore, true, 0, nullptr);
    EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima Rossi\nRossi e Rossi, Rossi"));
    // Only group 0 is defined; an index past the end has to return without doing harm.
    ValorizzaMacro(macro, cursore, true, 4, nullptr);

    QComboBox combo;
    RiempiCombo(macro, 0, &combo);
    // Three entries: the group's own "[]" and one placeholder for each of its two fields.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("[]"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("#Vuoto#"));
    // A group that does not exist empties the combo, which held three entries from the call
    // before.
    RiempiCombo(macro, 1, &combo);
    EXPECT_EQ(combo.count(), 0);
}

TEST(MacroDocumentoTest, MovementsTableAndPlainMacros)
{
    // Each case gives the macro text, whether a table must appear, and the plain text expected
    // otherwise. The movements name works in either case, #oggi# goes in as it is, and other
    // bracketed names insert nothing.
    const struct {
        const char* testo;
        bool tabella;
        const char* inserito;
    } casi[] = {{"[movimenti]", true, ""}, {"[MOVIMENTI]", true, ""}, {"#oggi#", false, "#oggi#"},
                {"[VERSAMENTI]", false, ""}, {"[]", false, ""}};
    for (const auto& caso : casi) {
        QTextDocument documento;
        QTextCursor cursore(&documento);
        // True comes back even when nothing is inserted, so the result does not tell that a table
        // was made.
        EXPECT_TRUE(TabellaMovimenti(cursore, QString::fromLatin1(caso.testo)));
        // value(0) on an empty list gives a null pointer and qobject_cast passes it on, so a
        // document without tables needs no check of its own.
        QTextTable* tabella = qobject_cast<QTextTable*>(documento.rootFrame()->childFrames().value(0));
        EXPECT_EQ(tabella != nullptr, caso.tabella) << caso.testo;
        if (tabella == nullptr) {
            EXPECT_EQ(documento.toPlainText(), QString::fromLatin1(caso.inserito));
            continue;
        }
        // One row of headings and one empty row.
        EXPECT_EQ(tabella->rows(), 2);
        EXPECT_EQ(tabella->columns(), 8);
        QStringList titoli;
        for (int c = 0; c < 8; ++c)
            titoli << tabella->cellAt(0, c).firstCursorPosition().block().text();
        EXPECT_EQ(titoli.join(QLatin1Char('|')), QStringLiteral("N.|DATA|CAUSALE|IMPORTO|IMPONIBILE|IVA|RITENUTA|NETTO"));
        EXPECT_EQ(tabella->cellAt(1, 3).firstCursorPosition().block().text(), QString());
        // The table keeps its name as typed: "[movimenti]" is not turned into capitals.
        EXPECT_EQ(rtf::NomeTabella(*tabella), QString::fromLatin1(caso.testo));
        EXPECT_EQ(tabella->format().border(), 2);
        EXPECT_EQ(tabella->cellAt(1, 1).format().toTableCellFormat().leftBorder(), 1);
    }
}

class DocumentiTest : public ArchivioTest {
protected:
    // The constructor runs before SetUp, so the flag is already in place when ArchivioTest::SetUp
    // starts.
    DocumentiTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        if (IsSkipped())
            return;
        PreparaArchivio();
        Start();
        Form = static_cast<TfrmDocumenti*>(NuovoDocumenti());
        Form->AfterConstruction();
        support::Activate(Form);
        // Activation may already have opened the set; it is opened here only if it has not.
        if (!Form->Master()->Active())
            Form->ApriDataSet();
    }
    void TearDown() override
    {
        // The form goes before the base tears down the archive its datasets use. After a skipped
        // SetUp the pointer is still null and delete does nothing.
        delete Form;
        ArchivioTest::TearDown();
    }
    db::TDataSet* Riga() const { return Form->Master(); }
    // Sets only the name. The other columns are left to the form's handling of new rows, whose
    // defaults the first test reads back.
    void Nuovo()
    {
        Riga()->Append();
        SetFieldAsString(Riga(), "Nome", "Lettera");
        Riga()->Post();
    }

    TfrmDocumenti* Form = nullptr;
};

TEST_P(DocumentiTest, NewRowPageSetUpFontSizesAndSharedFormats)
{
    Nuovo();
    EXPECT_EQ(GetFieldAsInt(Riga(), "Tipo"), 2);
    // Page measures are in tenths of a millimetre: 2100 by 2970 is A4, and each margin of 50 is 5
    // mm.
    EXPECT_EQ(GetFieldAsInt(Riga(), "LarghezzaPagina"), 2100);
    EXPECT_EQ(GetFieldAsInt(Riga(), "AltezzaPagina"), 2970);
    for (const char* margine : {"MargineSinistro", "MargineDestro", "MargineSuperiore", "MargineInferiore"})
        EXPECT_EQ(GetFieldAsInt(Riga(), margine), 50) << margine;
    EXPECT_EQ(GetFieldAsInt(Riga(), "SaltoPagina"), 1);
    EXPECT_TRUE(GetFieldAsBool(Riga(), "bEscludiCessati"));
    EXPECT_FALSE(GetFieldAsBool(Riga(), "bTuttiCondomini"));
    EXPECT_FALSE(IsFieldNull(Riga(), "DataCreazione"));
    EXPECT_FALSE(IsFieldNull(Riga(), "DataModifica"));

    EditRecord(Riga());
    SetFieldAsInt(Riga(), "LarghezzaPagina", 2155);
    Riga()->Post();
    Form->ImpostaPagina();
    // The page is cut to whole millimetres: 2155 becomes 215 mm, that is 2150.
    EXPECT_EQ(Form->PaginaRiga()->larghezza, 2150);
    const int larghezza = Form->rve->lineWrapColumnOrWidth();
    // The wrap width is the page less both side margins, in pixels at 96 per inch: 215 - 10 = 205
    // mm, about 774.8, rounded to 775.
    EXPECT_EQ(larghezza, qRound((215 - 10) * 96 / 25.4));
    EditRecord(Riga());
    SetFieldAsInt(Riga(), "LarghezzaPagina", 0);
    Riga()->Post();
    Form->ImpostaPagina();
    // A width of zero means the row has no usable page; ImpostaPagina then leaves the last wrap
    // width, 775, as it was.
    EXPECT_FALSE(Form->PaginaRiga());
    EXPECT_EQ(Form->rve->lineWrapColumnOrWidth(), larghezza);

    Form->pag->SetActivePage(Form->tbsTesto);
    Form->rve->setPlainText(QStringLiteral("una lettera"));
    Form->rve->selectAll();
    // The cases run in order on the same selected text. "abc" comes after 14 and must give 10, so
    // text that is no number falls back to 10 instead of keeping the earlier size.
    const struct {
        const char* testo;
        double punti;
    } dimensioni[] = {{"14", 14}, {"abc", 10}, {"", 10}, {"20", 20}};
    for (const auto& caso : dimensioni) {
        if (*caso.testo == '\0')
            Form->rve->mergeCurrentCharFormat([] {
                QTextCharFormat f;
                f.setFontPointSize(10);
                return f;
            }());
        Form->cmbFontSize->setEditText(QString::fromLatin1(caso.testo));
        Form->cmbFontSizeClick();
        EXPECT_EQ(Form->rve->document()->begin().begin().fragment().charFormat().fontPointSize(), caso.punti)
            << caso.testo;
    }
    Form->actBold->setChecked(true);
    Form->actBoldExecute();
    // Counted after the first bold. The action stays checked, so the second call applies the same
    // format again, and equal formats must share one entry in the document.
    const qsizetype formati = Form->rve->document()->allFormats().size();
    Form->actBoldExecute();
    EXPECT_EQ(Form->rve->document()->allFormats().size(), formati) << "bold twice adds no format";
    EXPECT_EQ(Form->rve->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_P(DocumentiTest, TablesBordersAndMacroLists)
{
    Nuovo();
    Form->pag->SetActivePage(Form->tbsTesto);
    ASSERT_EQ(Form->cmbMacro->count(), 1 + 3 + 16 + 5 + 20);
    EXPECT_EQ(Form->cmbMacro->itemText(0), QStringLiteral("[]"));
    EXPECT_EQ(Form->cmbTabelle->count(), 0);

    // No rows, no table: creation ends at the first question, so only that one gets an answer.
    Testo(QStringLiteral("0"), QStringLiteral("righe"));
    Form->actCreaTabellaExecute();
    EXPECT_EQ(Form->TabellaCorrente(), nullptr);
    Testo(QStringLiteral("2"), QStringLiteral("righe"));
    // A column count that is no number also gives up, before any name is asked for.
    Testo(QStringLiteral("x"), QStringLiteral("colonne"));
    Form->actCreaTabellaExecute();
    EXPECT_TRUE(Form->rve->document()->rootFrame()->childFrames().isEmpty());

    Form->cmbMacro->setCurrentIndex(1);
    Form->InserisciMacro(Form->cmbMacro);
    EXPECT_EQ(Form->rve->toPlainText(), QStringLiteral("#oggi#"));
    // The combo is made editable so that setEditText can supply a macro chosen by the test instead
    // of a listed entry.
    Form->cmbMacro->setEditable(true);
    Form->cmbMacro->setEditText(QStringLiteral("[MOVIMENTI]"));
    Form->InserisciMacro(Form->cmbMacro);
    QTextTable* movimenti = qobject_cast<QTextTable*>(Form->rve->document()->rootFrame()->childFrames().value(0));
    ASSERT_NE(movimenti, nullptr);
    EXPECT_EQ(movimenti->columns(), 8);

    // Three answers in the order the action asks: rows, columns, name.
    Testo(QStringLiteral("2"), QStringLiteral("righe"));
    Testo(QStringLiteral("3"), QStringLiteral("colonne"));
    Testo(QStringLiteral("[VERSAMENTI]"), QStringLiteral("nome"));
    Form->actCreaTabellaExecute();
    QTextTable* tabella = Form->TabellaCorrente();
    ASSERT_NE(tabella, nullptr);
    EXPECT_EQ(rtf::NomeTabella(*tabella), QStringLiteral("[VERSAMENTI]"));
    EXPECT_EQ(tabella->rows(), 2);
    // The caret is already inside the new table, so the row and column actions work on it: 2 by 3
    // becomes 3 by 4.
    Form->actAddRowExecute();
    Form->actAddColExecute();
    EXPECT_EQ(tabella->rows(), 3);
    EXPECT_EQ(tabella->columns(), 4);
    // Answering 7 refuses and keeps the three rows; 6 agrees and removes one.
    Risposta(7, QStringLiteral("no"));
    Form->actDelRowsExecute();
    EXPECT_EQ(tabella->rows(), 3);
    Risposta(6, QStringLiteral("si"));
    Form->actDelRowsExecute();
    EXPECT_EQ(tabella->rows(), 2);

    // Only a left border: all four sides switched give top, bottom and right.
    Form->rve->setTextCursor(tabella->cellAt(0, 0).firstCursorPosition());
    // A new cell has all four borders. The first argument is the left side, so this call turns off
    // the other three and leaves a mixed state to start from.
    Form->InvertiBordi(false, true, true, true);
    QTextTableCellFormat bordi = Form->TabellaCorrente()->cellAt(Form->rve->textCursor()).format().toTableCellFormat();
    ASSERT_EQ(bordi.leftBorder(), 1);
    ASSERT_EQ(bordi.topBorder(), 0);
    Form->InvertiBordi(true, true, true, true);
    // The format is a copy taken at the time of the call, so it has to be read again after the
    // borders change. Each side flips by itself: left goes from 1 to 0, the rest from 0 to 1.
    bordi = Form->TabellaCorrente()->cellAt(Form->rve->textCursor()).format().toTableCellFormat();
    EXPECT_EQ(bordi.leftBorder(), 0);
    EXPECT_EQ(bordi.topBorder(), 1);
    EXPECT_EQ(bordi.bottomBorder(), 1);
    EXPECT_EQ(bordi.rightBorder(), 1);

    // Zero stands for no fixed width, so the table is left to size itself.
    Testo(QStringLiteral("0"), QStringLiteral("larghezza"));
    Form->actCellDimExecute();
    EXPECT_EQ(tabella->format().width().type(), QTextLength::VariableLength);
    Testo(QStringLiteral("1000"), QStringLiteral("larghezza"));
    Form->actCellDimExecute();
    // The width is typed in tenths of a millimetre: 1000 is 100 mm, about 377.95 pixels.
    EXPECT_NEAR(tabella->format().width().rawValue(), 100 * 96 / 25.4, 0.01);

    // The template goes to the row as RTF and keeps its named table.
    Riga()->Post();
    const std::string salvato = GetFieldAsString(Riga(), "Documento").ToStdString();
    // The name travels in a starred RTF group, which readers that do not know it skip, so the file
    // stays readable elsewhere.
    EXPECT_NE(salvato.find("{\\*\\cndvtable [VERSAMENTI]}"), std::string::npos);
    QWidget* pannello = Form->tbsTesto;
    support::Grab(pannello, QStringLiteral("documenti_testo"));
}

TEST_P(DocumentiTest, LoadAndSaveRtfAndRefusedFiles)
{
    Nuovo();
    QTemporaryDir cartella;
    QTextDocument modello;
    // Six different values, so that two measures swapped on the way through the file would show.
    rtf::ImpostaPagina(modello, {2000, 2800, 100, 110, 120, 130});
    QTextCursor(&modello).insertText(QStringLiteral("Caro condòmino, #Per_Nominativo# €"));
    const QString file = cartella.filePath(QStringLiteral("modello.rtf"));
    {
        // The inner block closes the file, and so flushes it, before the form reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(rtf::ScriviRtf(modello)));
    }
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    ASSERT_TRUE(Form->CaricaDocumento(file));
    // A successful load also shows exactly one message.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Form->rve->toPlainText(), modello.toPlainText());
    // Loading replaces the row's page with the file's: the new row had 2100 and 50 here.
    EXPECT_EQ(GetFieldAsInt(Riga(), "LarghezzaPagina"), 2000);
    EXPECT_EQ(GetFieldAsInt(Riga(), "MargineInferiore"), 130);
    // The table itself is queried: the load has stored the text without the test posting the row.
    EXPECT_NE(Text("select Documento from Documenti").find("#Per_Nominativo#"), std::string::npos);

    const QString salvato = cartella.filePath(QStringLiteral("salvato.rtf"));
    ASSERT_TRUE(Form->SalvaDocumento(salvato));
    QFile letto(salvato);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    const std::string rtf = letto.readAll().toStdString();
    EXPECT_TRUE(rtf::IsRtf(rtf));
    // RTF measures in twips, 1440 to the inch: 2000 tenths of a millimetre is 200 mm, or 11338.6
    // twips, written as 11339.
    EXPECT_NE(rtf.find("\\paperw11339"), std::string::npos) << "the row's page";

    const QString rotto = cartella.filePath(QStringLiteral("rotto.rtf"));
    {
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html>non RTF</html>");
    }
    const std::string prima = Text("select Documento from Documenti");
    // Two ways to fail, a file that is not RTF and one that does not exist. Both must return
    // false, show one message and leave text and page of the row as they were.
    for (const QString& nome : {rotto, cartella.filePath(QStringLiteral("manca.rtf"))}) {
        Messaggi.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(Form->CaricaDocumento(nome));
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_NE(Messaggi[0].find("Non posso caricare questo documento."), std::string::npos);
        EXPECT_EQ(Text("select Documento from Documenti"), prima);
        EXPECT_EQ(GetFieldAsInt(Riga(), "LarghezzaPagina"), 2000);
    }
    // Type 4 has a default text; type 13 has none and yields an empty name, which the download
    // test relies on.
    EXPECT_EQ(FileTestoPredefinito(4), "Comunicazione.rtf");
    EXPECT_EQ(FileTestoPredefinito(13), "");
}

TEST_P(DocumentiTest, DefaultTextDownloadedFromTheHostAndRefusedWhenNotRtf)
{
    condavero::fakes::HttpFake http;
    ASSERT_TRUE(http.Running()) << http.Error();
    // The texts are stored in the archive folder's "Moduli": an archive folder of the test's own.
    condavero::fakes::TempFolder archivi;
    std::filesystem::create_directories(archivi.Path() + "/Moduli");
    // The earlier folder is kept so that the end of the test can put it back. LoadSettings follows
    // each change of "Archivi" so that the engine takes up the new folder.
    const vornbase::clsString archiviPrima = Gestione.ReadSetting(vornbase::clsString("Archivi"), vornbase::clsString());
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Archivi"), vornbase::clsString(archivi.Path().c_str())));
    Engine->LoadSettings();
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("IndirizzoDownload"),
                                      vornbase::clsString(http.Url("/modelli").c_str())));
    Gestione.HelperLibraryName = CONDAVERO_HELPER_LIBRARY;
    Nuovo();
    QTextDocument modello;
    QTextCursor(&modello).insertText(QStringLiteral("Gentile #Per_Nominativo#, è dovuto €"));
    // Replies are served in this order. The HTML page also comes with status 200, so it can be
    // refused only for its content.
    http.Script({{200, rtf::ScriviRtf(modello)}, {200, "<html>pagina</html>"}});

    Risposta(6, QStringLiteral("conferma"));
    contesto::test::RispondiMessaggio(Messaggi);
    Form->actDownloadFromWEBExecute();
    EXPECT_EQ(Form->rve->toPlainText(), modello.toPlainText());
    // A good download also brings the text page to the front.
    EXPECT_EQ(Form->pag->ActivePage(), Form->tbsTesto);
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0].path, "/modelli/Comunicazione.rtf");

    Messaggi.clear();
    Risposta(6, QStringLiteral("conferma"));
    contesto::test::RispondiMessaggio(Messaggi);
    Form->actDownloadFromWEBExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Non posso caricare questo documento."), std::string::npos);
    // The refused page must not replace the text from the first download.
    EXPECT_EQ(Form->rve->toPlainText(), modello.toPlainText());

    // A type without a default text fetches nothing; nor does a refused question.
    EditRecord(Riga());
    SetFieldAsInt(Riga(), "Tipo", 13);
    Riga()->Post();
    Risposta(6, QStringLiteral("conferma"));
    Form->actDownloadFromWEBExecute();
    Risposta(7, QStringLiteral("rifiuto"));
    Form->actDownloadFromWEBExecute();
    // The two requests are the earlier downloads; neither of the last two calls has added one.
    EXPECT_EQ(http.Requests().size(), 2u);
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Archivi"), archiviPrima));
    Engine->LoadSettings();
}

INSTANTIATE_TEST_SUITE_P(Db, DocumentiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace

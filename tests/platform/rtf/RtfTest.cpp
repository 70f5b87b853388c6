#include "DbFixture.h"

#include "platform/rtf/DBRichEdit.h"
#include "platform/rtf/Rtf.h"
#include "platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QTextBlock>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace {

// A document with a bold word, "è" and "€" on a centred first line and coloured italic text on the second.
void Esempio(QTextDocument& documento)
{
    QTextCursor c(&documento);
    QTextBlockFormat centrato;
    centrato.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centrato);
    QTextCharFormat grassetto;
    grassetto.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Spesa "), QTextCharFormat());
    c.insertText(QStringLiteral("è"), grassetto);
    c.insertText(QStringLiteral(" di 10 €"), QTextCharFormat());
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat rosso;
    rosso.setFontItalic(true);
    rosso.setFontUnderline(true);
    rosso.setForeground(QColor(200, 0, 0));
    rosso.setFontFamilies({QStringLiteral("Liberation Serif")});
    rosso.setFontPointSize(14);
    c.insertText(QStringLiteral("nota {a} \\ Ω"), rosso);
}

TEST(RtfTest, BoldAccentsAndEuroRoundTripByteExact)
{
    QTextDocument documento;
    Esempio(documento);
    const std::string prima = rtf::ScriviRtf(documento);
    EXPECT_NE(prima.find("{\\f0\\b \\'e8}"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\'80"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\u937?"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\{a\\} \\\\"), std::string::npos) << prima;

    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(prima, letto, &errore)) << errore;
    EXPECT_EQ(letto.toPlainText(), QStringLiteral("Spesa è di 10 €\nnota {a} \\ Ω"));
    EXPECT_EQ(rtf::ScriviRtf(letto), prima);

    const QTextBlock primo = letto.begin();
    EXPECT_EQ(primo.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    auto pezzo = primo.begin();
    ++pezzo;
    EXPECT_EQ(pezzo.fragment().text(), QStringLiteral("è"));
    EXPECT_EQ(pezzo.fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextCharFormat secondo = primo.next().begin().fragment().charFormat();
    EXPECT_TRUE(secondo.fontItalic());
    EXPECT_TRUE(secondo.fontUnderline());
    EXPECT_EQ(secondo.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(secondo.fontPointSize(), 14);
    EXPECT_EQ(secondo.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
}

TEST(RtfTest, ReadsWhatOtherWritersProduce)
{
    // Table entries without groups, \plain, \uN with its replacement byte, \pard, an ignorable destination, a
    // picture skipped, \bin inside it.
    const std::string testo =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;}"
        "{\\colortbl;\\red0\\green0\\blue255;}{\\*\\generator Scrittore;}"
        "\\pard\\qr\\f1\\fs20 Caf\\'e9 \\b grassetto\\b0  \\u8364\\'80 fine\\par\r\n"
        "\\pard\\plain{\\pict\\bin3 {{{}\\cf1 blu\\line riga}";
    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(testo, letto, &errore)) << errore;
    EXPECT_EQ(letto.toPlainText(), QString::fromUtf8("Café grassetto € fine\nblu\nriga"));
    EXPECT_EQ(letto.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextCharFormat caf = letto.begin().begin().fragment().charFormat();
    EXPECT_EQ(caf.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_EQ(caf.fontPointSize(), 10);
    EXPECT_EQ(letto.begin().next().begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(rtf::TestoSemplice(testo), "Café grassetto € fine\nblu\nriga");
    EXPECT_EQ(rtf::TestoSemplice("solo testo"), "solo testo");
}

TEST(RtfTest, DamagedTextIsRefusedAndTheDocumentKept)
{
    const std::string profondo = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}";
    const struct {
        const char* nome;
        std::string testo;
        const char* motivo;
    } casi[] = {
        {"brace missing", "{\\rtf1 {\\b testo}", "parentesi graffe non bilanciate"},
        {"brace too many", "{\\rtf1 testo}}", "testo oltre la fine"},
        {"closed before opened", "{\\rtf1 a}}{", "testo oltre la fine"},
        {"deep nesting", profondo, "troppi gruppi annidati"},
        {"binary past the end", "{\\rtf1 {\\pict\\bin999 abc}}", "dati binari oltre la fine"},
        {"negative binary", "{\\rtf1 \\bin-5 abc}", "dati binari oltre la fine"},
        {"broken hex", "{\\rtf1 caf\\'g9}", "codice esadecimale"},
        {"not rtf", "testo semplice", "non è in formato RTF"},
        {"cut after backslash", "{\\rtf1 a\\", "interrotto"},
    };
    for (const auto& caso : casi) {
        QTextDocument documento;
        documento.setPlainText(QStringLiteral("prima"));
        std::string errore;
        EXPECT_FALSE(rtf::LeggiRtf(caso.testo, documento, &errore)) << caso.nome;
        EXPECT_NE(errore.find(caso.motivo), std::string::npos) << caso.nome << ": " << errore;
        EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima")) << caso.nome;
    }
}

class RichEditTest : public db::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Note (idNota %ID%, Testo %TEXT%)");
        Connection.Execute("insert into Note (Testo) values ('riga semplice')");
        Connection.Execute("insert into Note (Testo) values ('{\\rtf1 {\\b rotto')");
        Note.SetConnection(&Connection);
        Note.SetSQL("select * from Note order by idNota");
        Source.SetDataSet(&Note);
        Note.Open();
    }
    std::string Stored(int id)
    {
        const db::ResultSet rs = Connection.Query("select Testo from Note where idNota = :id", {{"id", db::Value(id)}});
        return rs.Cells.empty() ? std::string() : rs.Cells[0].ToString();
    }

    db::TADOQuery Note;
    db::TDataSource Source;
    vcl::TForm Form;
};

TEST_P(RichEditTest, PlainTextBecomesRtfOnceChangedAndDamagedRtfStaysAsStored)
{
    auto* memo = new vcl::TDBRichEdit(&Form);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("Testo"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    EXPECT_FALSE(memo->isReadOnly());

    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat grassetto;
    grassetto.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral(" è €"), grassetto);
    EXPECT_EQ(Note.State(), db::TDataSetState::dsEdit);
    Note.Post();
    const std::string scritto = Stored(1);
    EXPECT_TRUE(rtf::IsRtf(scritto)) << scritto;
    EXPECT_NE(scritto.find("{\\f0\\b  \\'e8 \\'80}"), std::string::npos) << scritto;
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice è €"));

    Note.Next();
    EXPECT_NE(memo->Errore().find("parentesi graffe"), std::string::npos) << memo->Errore();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("{\\rtf1 {\\b rotto"));
    Note.Edit();
    Note.Post();
    EXPECT_EQ(Stored(2), "{\\rtf1 {\\b rotto");
}

TEST_P(RichEditTest, WhatIsTypedGoesOnEscapeAndARowWithTheSameTextShowsItAgain)
{
    Connection.Execute("insert into Note (Testo) values ('riga semplice')");
    Note.Close();
    Note.Open();
    auto* memo = new vcl::TDBRichEdit(&Form);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("Testo"));
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" aggiunta"));
    ASSERT_EQ(Note.State(), db::TDataSetState::dsEdit);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(memo, &esc);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.Cancel();

    // The third row stores the same text as the first: moving there shows it, not what the memo was changed to.
    c = QTextCursor(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" ancora"));
    Note.Cancel();
    Note.Last();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.First();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.Next();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("{\\rtf1 {\\b rotto"));
}

INSTANTIATE_TEST_SUITE_P(Databases, RichEditTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace

/*
 * Links files to accounting entries through the attachments page, opens them, and moves rows
 * within numbered lists, checking the outcome in the database. The parameterised tests seed with
 * Archivio, drive the form or the row mover, and read the tables back with Int and Text, so a
 * value that is shown but not written fails. File dialogs and messages come up inside the call
 * that causes them, so their answers are set before it. Files to be opened end up in a
 * process-wide URL handler that lives as long as its object.
 */
#include "MovimentiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <utime.h>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimenti;

// Records the files the shell is asked to open instead of opening them.
class Apertura : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, which needs Q_OBJECT and the .moc include at the end. The
    // handler is global and Qt keeps only a pointer to this object, so the destructor has to
    // remove it.
    Apertura() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri"); }
    ~Apertura() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList Aperti;

public slots:
    void apri(const QUrl& url) { Aperti << url.toLocalFile(); }
};

// Answers the next file dialog with the path, or cancels it when empty.
void ScegliFile(const QString& percorso)
{
    // The path is captured by copy because the dialog opens after this function has returned. Both
    // results are cast to int to give the lambda a single return type.
    support::Answer(
        [percorso](vcl::TModalCall& call) {
            if (percorso.isEmpty())
                return static_cast<int>(vcl::IDCANCEL);
            call.Value = percorso;
            return static_cast<int>(vcl::IDOK);
        },
        "file");
}

TEST(AllegatiTest, NameIsTheFileWithoutFolderAndLastExtension)
{
    // Slash, backslash and drive colon each end the folder part. After that only the last dot
    // cuts, so verbale.2023.pdf keeps .2023, and the dot in /doc.d/ does not count as an
    // extension.
    const struct {
        const char* percorso;
        const char* nome;
    } casi[] = {{"/doc/verbale.2023.pdf", "verbale.2023"},
                {"C:\\doc\\fattura.pdf", "fattura"},
                {"/doc/LEGGIMI", "LEGGIMI"},
                {"D:relazione.rtf", "relazione"},
                {"/doc.d/senza", "senza"}};
    for (const auto& caso : casi)
        EXPECT_EQ(condavero::NomeSenzaEstensione(QString::fromLatin1(caso.percorso)), QString::fromLatin1(caso.nome))
            << caso.percorso;
}

TEST_P(MovimentiTest, AttachmentsLinkChosenFilesAndOpenOnlyExistingOnes)
{
    Archivio();
    // Arguments are type, chapter, amount and number.
    const int id = Movimento(1, 10, "100", 1);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("verbale.2023.pdf"));
    {
        // The inner block closes the file before its time is set; a write flushed later would move
        // the time again.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    utimbuf tempi{};
    tempi.actime = tempi.modtime = 1700000000;  // 14/11/2023 22:13:20 UTC
    ASSERT_EQ(utime(file.toLocal8Bit().constData(), &tempi), 0);
    // The expected day is taken in local time: 22:13 UTC is still the 14th one hour ahead, but
    // already the 15th two hours ahead.
    const QDateTime modifica = QFileInfo(file).lastModified();
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    condavero::TfraAllegati* allegati = form->frAllegati;
    db::TADOTable* righe = form->tblAllegatiMov.get();
    form->pag->SetActivePage(form->tbsAllegati);
    allegati->FrameEnter();
    ASSERT_TRUE(righe->Active());
    ASSERT_EQ(righe->RecordCount(), 0);

    ScegliFile(file);
    allegati->cmdAllCollegamentoClick();
    ASSERT_EQ(Int("select count(*) from Allegati"), 1);
    EXPECT_EQ(Text("select Nome from Allegati"), "verbale.2023");
    EXPECT_EQ(Text("select Collegamento from Allegati"), file.toStdString());
    EXPECT_EQ(Int("select Tipo from Allegati"), 8);
    EXPECT_EQ(Int("select idMaster from Allegati"), id);
    EXPECT_EQ(Int("select idCondominio from Allegati"), 1);
    EXPECT_EQ(QString::fromStdString(GetFieldAsShortDateText(righe, "DataFile")),
              modifica.date().toString(QStringLiteral("dd/MM/yy")));

    // Cancel leaves the row as it was and not in edit.
    ScegliFile(QString());
    allegati->cmdAllCollegamentoClick();
    EXPECT_EQ(righe->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Text("select Nome from Allegati"), "verbale.2023");

    // One recorder serves all three clicks: the first adds the file, the blank link and the
    // missing path add nothing, so the size stays 1.
    Apertura apertura;
    allegati->cmdApriAllegatoClick();
    EXPECT_EQ(apertura.Aperti, QStringList{file});
    for (const char* collegamento : {"   ", "/non/esiste/verbale.pdf"}) {
        Exec(std::string("update Allegati set Collegamento='") + collegamento + "'");
        // The link was changed behind the dataset, which has to reread the row before the click.
        righe->Refresh();
        allegati->cmdApriAllegatoClick();
    }
    EXPECT_EQ(apertura.Aperti.size(), 1);
}

TEST_P(MovimentiTest, AttachmentsOpenAsDocumentsWhateverTheirNameAndModeBits)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    QTemporaryDir cartella;
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsAllegati);
    form->frAllegati->FrameEnter();
    // Letters outside Latin-1, spaces and the execute bit: none of them may stop a document from
    // being handed to the shell.
    const struct {
        const char* nome;
        QFile::Permissions permessi;
    } casi[] = {
        {"verbale Ștefan Łukasz.pdf", QFile::ReadOwner | QFile::WriteOwner},
        {"scansione da cartella condivisa.pdf", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
    };
    for (const auto& caso : casi) {
        const QString file = cartella.filePath(QString::fromUtf8(caso.nome));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        ASSERT_TRUE(QFile::setPermissions(file, caso.permessi));
        ScegliFile(file);
        form->frAllegati->cmdAllCollegamentoClick();
        Apertura apertura;
        form->frAllegati->cmdApriAllegatoClick();
        EXPECT_EQ(apertura.Aperti, QStringList{file}) << caso.nome;
    }
}

TEST_P(MovimentiTest, AFileChosenWithoutAnEntryIsRefusedAndWritesNothing)
{
    Archivio();
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("fattura.pdf"));
    {
        // The file is empty but does exist, so the refusal is not about a missing file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Master()->RecordCount(), 0);
    form->pag->SetActivePage(form->tbsAllegati);
    form->frAllegati->FrameEnter();
    // Both the file choice and the message reply are set before the click that brings them up.
    ScegliFile(file);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->frAllegati->cmdAllCollegamento);
    EXPECT_EQ(Int("select count(*) from Allegati"), 0);
    EXPECT_EQ(form->tblAllegatiMov->State(), db::TDataSetState::dsBrowse);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_NE(Messaggi.back().find("Manca il Movimento a cui collegare l'allegato!"), std::string::npos)
        << Messaggi.back();
}

// Each move sorts the main entries by number, then id, and writes 1, 2, 3 again; derived entries
// take the number of their base. The expected strings list a, b, c and the derived entry, in that
// order.
TEST_P(MovimentiTest, ReorderingRenumbersMainEntriesAndTheirDerivedOnes)
{
    Archivio();
    const int a = Movimento(1, 10, "1", 1);
    const int b = Movimento(1, 12, "2", 4);
    const int c = Movimento(1, 10, "3", 4);
    const int derivato = Movimento(1, 10, "2", 4);
    Exec("update Movimenti set Derivato=1,idMovimentoBase=" + std::to_string(b) + " where idMovimento=" +
         std::to_string(derivato));
    // An entry of type 0 has its own numbering; it must keep 1 while type 1 is renumbered.
    Movimento(0, 10, "9", 1);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    // Reads the table, not the form, and leaves a space after each number, the last included.
    const auto numeri = [this, a, b, c, derivato] {
        std::string testo;
        for (int id : {a, b, c, derivato})
            testo += std::to_string(Int("select Numero from Movimenti where idMovimento=" + std::to_string(id))) + " ";
        return testo;
    };
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", c));
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDYES);
    form->actMoveUp->trigger();
    // Ties on 4 go by id (b before c); c moves above b; the derived entry follows b.
    EXPECT_EQ(numeri(), "1 3 2 3 ");
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), c);
    EXPECT_EQ(Int("select Numero from Movimenti where Tipo=0"), 1);

    // The first row moved up moves nothing; a gap is closed all the same.
    Exec("update Movimenti set Numero=7 where idMovimento=" + std::to_string(a));
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", c));
    // By number the order is now c 2, b 3, a 7. As c is already first, they become 1, 2, 3 and the
    // derived entry takes b's 2.
    form->RiordinaRiga(-1);
    EXPECT_EQ(numeri(), "3 2 1 2 ");

    // A derived entry is not moved on its own, nor does another entry move in its place.
    form->ckMostraDerivati->click();
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", derivato));
    form->RiordinaRiga(1);
    EXPECT_EQ(numeri(), "3 2 1 2 ");
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), derivato);

    // What is being typed in the entry is saved before the list is read again, not dropped.
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", a));
    support::Type(form->frameMovimenti->txtNoteBrevi, QStringLiteral("da tenere"));
    // From c, b, a the move gives c, a, b: a becomes 2, b and its derived entry 3.
    form->RiordinaRiga(-1);
    EXPECT_EQ(Text("select NoteBrevi from Movimenti where idMovimento=" + std::to_string(a)), "da tenere");
    EXPECT_EQ(numeri(), "2 3 1 3 ");
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
}

// Rows 20, 21 and 22 start at 1, 2 and 5. Moving 20 down one place needs 21 at 1, 20 at 2 and 22
// at 3; the trigger refuses the 3, so none of the new numbers may stay.
TEST_P(MovimentiTest, RowMoverKeepsEveryNumberWhenTheDatabaseRefuses)
{
    Archivio();
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(22,2,'Terza','M',5)");
    if (IsPostgres()) {
        sqlEngine->GetConnection()->Execute(
            "create function rifiuta() returns trigger as $$ begin if new.Ordine=3 then raise exception 'no'; end if; "
            "return new; end $$ language plpgsql");
        sqlEngine->GetConnection()->Execute(
            "create trigger blocca before update on Tabelle for each row execute function rifiuta()");
    } else {
        sqlEngine->GetConnection()->Execute("create trigger blocca before update on Tabelle when new.Ordine=3 "
                                            "begin select raise(abort,'no'); end");
    }
    db::TADOTable* tabelle = damEsercizio->tblTabelle;
    tabelle->Open();
    ASSERT_TRUE(LocateId(tabelle, "idTabella", 20));
    clsSpostaRiga richiesta;
    richiesta.dataSet = tabelle;
    richiesta.tabella = "Tabelle";
    richiesta.filtro = "idEsercizio=2";
    richiesta.chiave = "idTabella";
    richiesta.ordine = "Ordine";
    richiesta.passi = 1;
    // Moves the row the dataset stands on by passi places; a positive count goes down the list.
    SpostaRigaTabella(richiesta);
    EXPECT_EQ(Text("select Ordine from Tabelle where idTabella=20") + Text("select Ordine from Tabelle where idTabella=21") +
                  Text("select Ordine from Tabelle where idTabella=22"),
              "125");
    sqlEngine->GetConnection()->Execute(IsPostgres() ? "drop trigger blocca on Tabelle" : "drop trigger blocca");
    // The same request works again because the refusal left the dataset on row 20; the orders of
    // 20, 21 and 22 now read 2, 1, 3.
    SpostaRigaTabella(richiesta);
    EXPECT_EQ(Text("select Ordine from Tabelle where idTabella=20") + Text("select Ordine from Tabelle where idTabella=21") +
                  Text("select Ordine from Tabelle where idTabella=22"),
              "213");
    EXPECT_EQ(GetFieldAsInt(tabelle, "idTabella"), 20);

    AggiungiFiltro(tabelle, "Tipo='M'");
    AggiungiFiltro(tabelle, "Ordine>1");
    // Each condition gets its own parentheses, so one that contains an "or" would not change the
    // meaning of the other.
    EXPECT_EQ(tabelle->Filter(), "(Tipo='M') and (Ordine>1)");
    EXPECT_TRUE(tabelle->Filtered());
    TogliFiltro(tabelle);
    EXPECT_EQ(tabelle->Filter(), "");
    EXPECT_FALSE(tabelle->Filtered());
}

}  // namespace
}  // namespace movimenti::test

#include "MovimentiAllegatiTest.moc"

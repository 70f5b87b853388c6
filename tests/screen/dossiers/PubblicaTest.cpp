/*
 * Checks PubblicaDocumento by calling it and then reading back the rows and PDF files it leaves.
 * The call takes a dossier, a person, a supplier, a section, a print and a letter, where zero or
 * null means not given. With a dossier the result is a file in the dossiers folder plus rows for
 * the content and its recipients; with a section it is a PDF held in the database. Each test calls
 * Dossier() first, since the ids 7 and 5 used throughout exist only after it, and the loops empty
 * the tables between cases.
 */
#include "FascicoliFixture.h"
#include "PrintTestDevice.h"

#include "engine/state/DataModuli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/PubblicaDocumento.h"
#include "engine/platform/db/ADO.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using contesto::test::Utf8;

class PubblicaTest : public fascicoli::test::FascicoliTest {
protected:
    // Dossier 7 of condominium 1 and the web section 5 of the condominium.
    void Dossier()
    {
        Archivio({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'P','Prova','B')",
                  "insert into Sezioni(idSezione,idCondominio,Sezione,Ordine) values(5,1,'Verbali',1)"});
    }
    // The contents' files in the order they were stored.
    std::vector<std::string> Documenti()
    {
        // One query is run per row, with offsets 0, 1, 2 for three contents. The ordering by id
        // keeps the offsets stable between queries, and with no contents the list is empty.
        std::vector<std::string> percorsi;
        const long long n = Int("select count(*) from ContenutiFascicolo where idFascicolo=7");
        for (long long i = 0; i < n; ++i)
            percorsi.push_back(Text("select Documento from ContenutiFascicolo where idFascicolo=7 order by "
                                    "idContenutoFascicolo limit 1 offset " +
                                    std::to_string(i)));
        return percorsi;
    }
};

TEST_P(PubblicaTest, ALetterForOnePersonOrSupplierIsAPersonalPdfContent)
{
    Dossier();
    QTextDocument lettera;
    // The accented letter and the euro sign show that text outside ASCII survives the way into the
    // PDF and back.
    QTextCursor(&lettera).insertText(QStringLiteral("Gentile destinatario, città €"));
    // Each case sets just one of the two ids and leaves the other at zero, which the recipient
    // query below relies on.
    const struct {
        int persona, fornitore;
        const char* colonna;
        const char* nome;
    } casi[] = {{42, 0, "idPersona", "MDOC_Z7P42F0_"}, {0, 50, "idFornitore", "MDOC_Z7P0F50_"}};
    for (const auto& caso : casi) {
        // Emptied for each case, because several of the counts below do not filter by recipient.
        Exec("delete from DestinatariFascicolo");
        Exec("delete from ContenutiFascicolo");
        ASSERT_TRUE(PubblicaDocumento(7, caso.persona, caso.fornitore, 0, nullptr, &lettera));
        ASSERT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=7"), 1);
        // A letter is stored with Tipo 1 and Ordine 1, while the prints in the next test get 0 for
        // both.
        EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where Tipo=1 and Ordine=1"), 1);
        const std::string documento = Text("select Documento from ContenutiFascicolo");
        const QFileInfo file(QString::fromStdString(documento));
        const QString cartella = QString::fromStdString(Utf8(sqlEngine->DossiersFolder()));
        // Both sides are made absolute, so the comparison holds even if the folder is configured
        // as a relative path.
        EXPECT_EQ(file.absolutePath().toStdString(), QFileInfo(cartella).absoluteFilePath().toStdString());
        // The prefix carries the ids of the call: dossier 7, person 42 and no supplier give
        // MDOC_Z7P42F0_. Fourteen digits, an underscore and four uppercase hexadecimal digits must
        // follow, and the anchors allow nothing else.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\d{14}_[0-9A-F]{4}\\.pdf$").arg(caso.nome))
                        .match(file.fileName())
                        .hasMatch())
            << file.fileName().toStdString();
        EXPECT_TRUE(PdfText(file.filePath()).contains(QStringLiteral("Gentile destinatario, città €")));
        const std::string contenuto = Text("select idContenutoFascicolo from ContenutiFascicolo");
        // As one id is zero, the sum is the other one: 42 + 0 is looked for in idPersona, 0 + 50
        // in idFornitore.
        EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7 and idContenutoFascicolo=" +
                      contenuto + " and " + caso.colonna + "=" + std::to_string(caso.persona + caso.fornitore)),
                  1)
            << caso.colonna;
        // Counting without a condition rules out a second recipient row besides the expected one.
        EXPECT_EQ(Int("select count(*) from DestinatariFascicolo"), 1);
    }
    ASSERT_TRUE(PubblicaDocumento(7, 42, 0, 0, nullptr, &lettera));
    EXPECT_NE(Text("select max(Documento) from ContenutiFascicolo"),
              Text("select min(Documento) from ContenutiFascicolo"))
        << "two files of one second differ by the counter";
}

TEST_P(PubblicaTest, APrintDividedByRecipientGivesOneContentEach)
{
    Dossier();
    // The records give the recipient of each page. With 42, 42, 43, 0 the first two pages go to
    // person 42, and the last page, having no recipient of its own, stays with 43, hence 2 and 2
    // pages. With 50, 50, 51 the split is 2 and 1. Without records the three pages remain one
    // document, and the expected recipient 0 means none.
    const struct {
        const char* chiave;
        std::vector<int> record;
        const char* colonna;
        std::vector<int> destinatari;
        std::vector<int> pagine;
    } casi[] = {
        {"", {42, 42, 43, 0}, "idPersona", {42, 43}, {2, 2}},
        {"idFornitore", {50, 50, 51}, "idFornitore", {50, 51}, {2, 1}},
        {"", {}, "idPersona", {0}, {3}},
    };
    for (const auto& caso : casi) {
        Exec("delete from DestinatariFascicolo");
        Exec("delete from ContenutiFascicolo");
        // One page per record, or three pages when the case has no records.
        TestDevice stampa(static_cast<int>(caso.record.empty() ? 3 : caso.record.size()));
        stampa.IniSection = vornbase::clsString("Estratto conto/rate 2025");
        stampa.SetVarStr(vornbase::clsString("key"), vornbase::clsString(caso.chiave));
        const std::vector<int> record = caso.record;
        // The records are set while the print runs, so the handler must be attached before
        // Preview. It holds its own copy of the list.
        stampa.OnPrint = [record](condavero::TVornPrinter* sender, bool&) { sender->PageRecords = record; };
        stampa.Preview();
        ASSERT_TRUE(PubblicaDocumento(7, 0, 0, 0, &stampa, nullptr));
        const std::vector<std::string> documenti = Documenti();
        // The loop below indexes the expected recipients and page counts by document, so a
        // different size must end the test here.
        ASSERT_EQ(documenti.size(), caso.destinatari.size()) << caso.colonna;
        EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where Tipo=0 and Ordine=0"),
                  static_cast<long long>(documenti.size()));
        for (std::size_t i = 0; i < documenti.size(); ++i) {
            const QString nome = QFileInfo(QString::fromStdString(documenti[i])).fileName();
            // The space and the slash of the section name become hyphens in the file name. The ids
            // are those passed to the call, so P0F0 appears even when the pages belong to person
            // 42.
            EXPECT_TRUE(nome.startsWith(QStringLiteral("MEstratto-conto-rate-2025_Z7P0F0_"))) << nome.toStdString();
            // The line end in the pattern matters: without it an expected 2 would also match 20
            // pages.
            EXPECT_TRUE(PdfInfo(QString::fromStdString(documenti[i]))
                            .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(caso.pagine[i]))))
                << i;
            // The content is found by its file path, so each recipient is checked against its own
            // document and not merely against the table.
            const std::string contenuto = Text(
                "select idContenutoFascicolo from ContenutiFascicolo where Documento='" + documenti[i] + "'");
            if (caso.destinatari[i] == 0)
                EXPECT_EQ(Int("select count(*) from DestinatariFascicolo"), 0) << "a common document";
            else
                EXPECT_EQ(Int(std::string("select ") + caso.colonna +
                              " from DestinatariFascicolo where idContenutoFascicolo=" + contenuto),
                          caso.destinatari[i]);
        }
    }
}

TEST_P(PubblicaTest, APrintPublishedToASectionIsAWebContent)
{
    Dossier();
    // Without records there is one content with no person; with records 42 and 43 there is one for
    // each of them.
    const struct {
        std::vector<int> record;
        std::vector<std::string> persone;
    } casi[] = {{{}, {"<null>"}}, {{42, 43}, {"42", "43"}}};
    for (const auto& caso : casi) {
        Exec("delete from Contenuti");
        TestDevice stampa(caso.record.empty() ? 1 : static_cast<int>(caso.record.size()));
        stampa.IniSection = vornbase::clsString("Elenco di prova");
        const std::vector<int> record = caso.record;
        stampa.OnPrint = [record](condavero::TVornPrinter* sender, bool&) { sender->PageRecords = record; };
        stampa.Preview();
        ASSERT_TRUE(PubblicaDocumento(0, 0, 0, 5, &stampa, nullptr));
        ASSERT_EQ(Int("select count(*) from Contenuti where idSezione=5"),
                  static_cast<long long>(caso.persone.size()));
        // The title comes from the section name of the print, with hyphens in place of its spaces.
        EXPECT_EQ(Int("select count(*) from Contenuti where Titolo='Elenco-di-prova' and Modificato=1"),
                  static_cast<long long>(caso.persone.size()));
        // The cast lets a number and the marker for null share one text column, so person 42 reads
        // as "42" and a missing one as "<null>".
        for (std::size_t i = 0; i < caso.persone.size(); ++i)
            EXPECT_EQ(Text("select coalesce(cast(idPersona as varchar(10)),'<null>') from Contenuti order by "
                           "idContenuto limit 1 offset " +
                           std::to_string(i)),
                      caso.persone[i]);
        db::TADOTable* contenuti = damCondominio->FindComponent<db::TADOTable>("tblContenuti");
        // The rows were replaced by direct statements since the previous case, so the table is
        // reloaded before its first record is read.
        RefreshDataSet(contenuti);
        contenuti->First();
        EXPECT_EQ(ContenutoCampoFile(contenuti, vornbase::clsString("Documento")).ToStdString().substr(0, 5), "%PDF-");
    }
    // Publishing to a section must leave the dossier contents untouched.
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 0);
}

TEST_P(PubblicaTest, NothingToDoIsDoneAndAFailureStoresNothing)
{
    Dossier();
    QTextDocument lettera;
    QTextCursor(&lettera).insertText(QStringLiteral("Lettera"));
    // These four calls return true although they store nothing: having no work to do counts as
    // success, and false is kept for the failure further down.
    EXPECT_TRUE(PubblicaDocumento(99, 42, 0, 0, nullptr, &lettera)) << "a dossier that does not exist";
    EXPECT_TRUE(PubblicaDocumento(0, 42, 0, 0, nullptr, &lettera)) << "neither dossier nor section";
    EXPECT_TRUE(PubblicaDocumento(7, 42, 0, 0, nullptr, nullptr)) << "nothing to print";
    TestDevice vuota(0);
    EXPECT_TRUE(PubblicaDocumento(7, 0, 0, 0, &vuota, nullptr)) << "a print without pages";
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 0);
    EXPECT_EQ(Int("select count(*) from Contenuti"), 0);

    // The dossiers folder cannot be made: nothing is stored.
    const std::string cartella = Utf8(sqlEngine->DossiersFolder());
    // An ordinary file takes the place of the folder, so the path exists but no PDF can be created
    // beneath it. The temporary stream closes at the end of its statement, before the call.
    std::filesystem::remove_all(cartella);
    std::ofstream(cartella) << "non una cartella";
    // The same kind of call succeeds for person 42 in the letter test, so the blocked folder is
    // what makes this one fail.
    EXPECT_FALSE(PubblicaDocumento(7, 42, 0, 0, nullptr, &lettera));
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 0);
    // A failed call must not leave a recipient row behind without its content.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo"), 0);
}

// Every test runs once per database, so the SQL written here must be accepted by both, including
// limit with offset.
INSTANTIATE_TEST_SUITE_P(Archivi, PubblicaTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace

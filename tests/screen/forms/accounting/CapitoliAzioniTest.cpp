/*
 * Runs the chapter and table routines straight from the data modules, without opening the chapter
 * form, and checks both the dialogs they raise and the rows they leave. The routines block on
 * modal dialogs, so a test queues its answers before the call, in the order the dialogs will
 * appear. Data comes from the fixture's condominium, partly posted through the modules and partly
 * written by plain SQL where a state is wanted directly. Results are read back by SQL, from the
 * recorded dialog texts or from the file produced.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/CreaCapitoliTabella.h"
#include "engine/routines/ElencaUnitaCapitolo.h"
#include "engine/routines/EliminaTabella.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Testi collects the dialog texts in the order they appear, so a test can check by index what was
// asked. It grows until the test clears it, which is done before a new run whose positions matter.
class CapitoliAzioniTest : public RipartizioneTest {
protected:
    // Answers the next message, question or input box, recording its text.
    void Risposta(int risultato, const QString& valore = QString())
    {
        // The answer runs later, when the dialog opens, so the result and the value are captured
        // by copy. Testi is reached through this, which lives as long as the test.
        support::Answer(
            [this, risultato, valore](vcl::TModalCall& call) {
                QString testo = call.Text;
                // A dialog that is a form of its own may carry its message in the label
                // lblMessaggio; that text then replaces the one in the call.
                if (call.Window != nullptr)
                    if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
                        testo = label->text();
                Testi.push_back(testo.toStdString());
                // Null means nothing to type, as in the default argument. An empty but non-null
                // string would still be entered as the value.
                if (!valore.isNull())
                    call.Value = valore;
                return risultato;
            },
            "risposta");
    }
    std::vector<std::string> Testi;
};

TEST_P(CapitoliAzioniTest, ATableWithChaptersIsKeptAndOneWithoutGoesAfterTheWord)
{
    const int usata = NuovaTabella("Usata");
    for (const char* nome : {"Uno", "Due", "Tre"})
        NuovoCapitolo(nome, "U", "P", usata);
    // EliminaTabella takes no argument: the row tblTabelle stands on decides which table it works
    // on, so the test moves there first.
    ASSERT_TRUE(LocateId(damEsercizio->tblTabelle, "idTabella", usata));
    Risposta(1);
    // The refusal comes in two steps, a message to the user and then an exception that stops the
    // action. The exception is caught by hand because its text is checked too.
    try {
        EliminaTabella();
        ADD_FAILURE() << "eliminata";
    } catch (const std::exception& errore) {
        EXPECT_STREQ(errore.what(), "Tabella non eliminabile.");
    }
    // The size is asserted first because the next check reads Testi[0]. The 3 in that text counts
    // the chapters Uno, Due and Tre made above.
    ASSERT_EQ(Testi.size(), 1u);
    EXPECT_EQ(Testi[0], "Non puoi eliminare questa Tabella perché ha associati 3 Capitoli!\n\nCancella prima i suoi "
                        "Capitoli.");
    EXPECT_EQ(Int("select count(*) from Tabelle where idTabella=" + std::to_string(usata)), 1);

    const int libera = NuovaTabella("Libera");
    const std::string id = std::to_string(libera);
    // One reading on the table lets the last check show that the deletion reaches the rows of
    // Letture and not just the table's own row.
    Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(" + std::to_string(idEsercizio) +
         "," + id + "," + std::to_string(idUnita[0]) + ",0,5)");
    // The word in lower case deletes nothing.
    ASSERT_TRUE(LocateId(damEsercizio->tblTabelle, "idTabella", libera));
    Testi.clear();
    // Three dialogs are expected here: the question, the box for the word and the closing message.
    // The second question is not reached, because the word does not match in case.
    Risposta(vcl::IDYES);
    Risposta(1, QStringLiteral("cancella"));
    Risposta(1);
    EliminaTabella();
    // The closing text is Ok although the table stays, so the count on the next line is what
    // proves that nothing was deleted.
    EXPECT_EQ(Testi.back(), "Ok");
    EXPECT_EQ(Int("select count(*) from Tabelle where idTabella=" + id), 1);
    // The word, then yes: the table and its readings go.
    ASSERT_TRUE(LocateId(damEsercizio->tblTabelle, "idTabella", libera));
    // With the right word there are four dialogs: question, word, second question, closing
    // message. Clearing first makes index 0 the first question of this run and index 2 the second
    // one.
    Testi.clear();
    Risposta(vcl::IDYES);
    Risposta(1, QStringLiteral("CANCELLA"));
    Risposta(vcl::IDYES);
    Risposta(1);
    EliminaTabella();
    ASSERT_EQ(Testi.size(), 4u);
    EXPECT_EQ(Testi[0], "Questa funzione CANCELLA COMPLETAMENTE Libera.\nI dati cancellati non saranno più "
                        "recuperabili.\nProcedo?");
    EXPECT_EQ(Testi[2], "Sei proprio sicuro di voler cancellare Libera");
    EXPECT_EQ(Int("select count(*) from Tabelle where idTabella=" + id), 0);
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + id), 0);
}

TEST_P(CapitoliAzioniTest, StandardChaptersAreMadeOnceWithTheRoleOfTheirName)
{
    NuovaTabella("Millesimi generali");
    db::TADOTable* tabelle = damEsercizio->tblTabelle;
    std::vector<std::string> elencate;
    // This answer works inside the open picker: it notes each row's text, ticks two of them and
    // confirms. It fills elencate by reference, so the vector has to outlive the call to
    // CreaCapitoliTabella.
    support::Answer(
        [&elencate](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            // A dialog of another kind is cancelled, which leaves elencate empty.
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int riga = 0; riga < scelta->Elencate(); ++riga) {
                elencate.push_back(scelta->TestoElencata(riga).toStdString());
                // The word in brackets is the role the chapter should get: proprietari ends up as
                // Competenza P and affittuari as A, as checked below.
                if (elencate.back() == "Amministrazione (proprietari)" || elencate.back() == "Pulizia (affittuari)")
                    scelta->Spunta(riga, true);
            }
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult();
        },
        "capitoli");
    ASSERT_TRUE(CreaCapitoliTabella(tabelle, damEsercizio->tblCapitoli));
    // Each standard chapter is offered once.
    ASSERT_EQ(elencate.size(), 30u);
    for (const std::string& voce : elencate)
        EXPECT_EQ(std::count(elencate.begin(), elencate.end(), voce), 1) << voce;
    EXPECT_EQ(Int("select count(*) from Capitoli where Nome='Amministrazione'"), 1);
    EXPECT_EQ(Text("select Competenza from Capitoli where Nome='Pulizia'"), "A");
    // The shares are compared as numbers, so 1 and 1.0000 pass alike whichever way the database
    // writes them. For a tenants' chapter the whole share is on ValAff and none on ValPro.
    EXPECT_DOUBLE_EQ(std::stod(Text("select ValAff from Capitoli where Nome='Pulizia'")), 1);
    EXPECT_DOUBLE_EQ(std::stod(Text("select ValPro from Capitoli where Nome='Pulizia'")), 0);
    EXPECT_EQ(Text("select Competenza from Capitoli where Nome='Amministrazione'"), "P");
    const std::string capitoli = "select count(*) from Capitoli";
    // The count after the successful run is the baseline; both refused calls below must leave it
    // as it is.
    const long long fatti = Int(capitoli);
    // A list that fails is said and makes nothing; a table not yet posted is said and makes nothing either.
    {
        // The object lives only inside this block, so the list fails for this call and the later
        // one can be refused for its own reason.
        const support::SceltaFallita fallita;
        std::string detto;
        support::AnswerKeepingText(detto, "messaggio");
        EXPECT_FALSE(CreaCapitoliTabella(tabelle, damEsercizio->tblCapitoli));
        EXPECT_NE(detto.find(support::SceltaFallita::Errore), std::string::npos) << detto;
    }
    // Append leaves the table in a new, unposted row, the state in which there is no saved table
    // to hang chapters on. Cancel drops that row again before the final count.
    tabelle->Append();
    std::string detto;
    support::AnswerKeepingText(detto, "messaggio");
    EXPECT_FALSE(CreaCapitoliTabella(tabelle, damEsercizio->tblCapitoli));
    EXPECT_EQ(detto, "Salva la tabella prima di crearne i capitoli.");
    tabelle->Cancel();
    EXPECT_EQ(Int(capitoli), fatti);
}

TEST_P(CapitoliAzioniTest, ItemsFollowTheChapterTypeAndTheUnitListTakesTheTableDecimals)
{
    const std::string anno = std::to_string(idEsercizio);
    Exec("insert into Voci(idEsercizio,idCondominio,Nome,Tipo) values(" + anno + "," + std::to_string(idCondominio) +
         ",'Interessi','I')");
    const int tabella = NuovaTabella("Millesimi generali");
    const int interessi = NuovoCapitolo("Interessi di mora", "U", "P", tabella);
    const int entrata = NuovoCapitolo("Affitto sala", "E", "P", tabella);
    Exec("update Capitoli set Tipo='I' where idCapitolo=" + std::to_string(interessi));
    RiassegnaVociCapitoli(idEsercizio, true);
    EXPECT_EQ(Int("select idVoce from Capitoli where idCapitolo=" + std::to_string(interessi)),
              Int("select idVoce from Voci where Tipo='I' and idEsercizio=" + anno));
    EXPECT_EQ(Int("select SegnoVoce from Capitoli where idCapitolo=" + std::to_string(interessi)), -1);
    EXPECT_EQ(Text("select idVoce from Capitoli where idCapitolo=" + std::to_string(entrata)), "<null>");
    EXPECT_EQ(Int("select SegnoVoce from Capitoli where idCapitolo=" + std::to_string(entrata)), 1);

    // Units 1 and 2 of the chapter's group with actual values, unit 2 without a value, unit 3 outside the list.
    Exec("update Tabelle set Decimali=2 where idTabella=" + std::to_string(tabella));
    // Readings the table may already have are removed, so the list depends on the two rows
    // inserted next.
    Exec("delete from Letture where idTabella=" + std::to_string(tabella));
    Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(" + anno + "," +
         std::to_string(tabella) + "," + std::to_string(idUnita[0]) + ",1,10.5)");
    Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo) values(" + anno + "," + std::to_string(tabella) +
         "," + std::to_string(idUnita[1]) + ",1)");
    Exec("delete from GruppiUnita where idGruppo=" + std::to_string(idGruppo));
    for (int i = 0; i < 3; ++i)
        Exec("insert into GruppiUnita(idGruppo,idUnita) values(" + std::to_string(idGruppo) + "," +
             std::to_string(idUnita[i]) + ")");
    Exec("update Capitoli set idGruppo=" + std::to_string(idGruppo) + " where idCapitolo=" + std::to_string(entrata));
    // It must exist before the list is made: from here on file addresses go to it, and the file is
    // recorded instead of being opened on the desktop.
    AperturaFile aperture;
    const vornbase::clsString file = ElencaMillesimiCapitolo(entrata);
    ASSERT_EQ(aperture.Aperti.size(), 1u);
    QFile letto(condavero::ToQt(file));
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    // The file is compared byte by byte: à is the single byte E0, columns are split by a tab,
    // lines by CR LF, and none follows the last one. With two decimals 10.5 becomes 10,50 and the
    // null reading becomes 0,00. Unit 3 is in the group but has no reading, so it gets no line.
    const QByteArray atteso = QByteArray("Unit\xE0\tMillesimi\r\n1:ROSSI MARIO\t10,50\r\n2:BIANCHI ANNA\t0,00");
    EXPECT_EQ(letto.readAll(), atteso);
    EXPECT_TRUE(QFileInfo(letto).fileName().startsWith(QStringLiteral("Millesimi_")));
    // A group without units: the error and no file.
    Exec("delete from GruppiUnita where idGruppo=" + std::to_string(idGruppo));
    Testi.clear();
    // One answer is enough, since the empty group is reported once and the routine then returns an
    // empty file name.
    Risposta(1);
    EXPECT_TRUE(ElencaMillesimiCapitolo(entrata).IsEmpty());
    EXPECT_EQ(Testi, std::vector<std::string>{"Il gruppo scelto non ha Unità immobiliari!"});
}

// Every test above runs once on each database, and BackendName supplies the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Database, CapitoliAzioniTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

/*
 * Checks the lookup-table forms of the registry against a real database, from opening them to the
 * statements their buttons send. Each test opens a form through Apri, after writing whatever rows
 * the form must already see. Answers to dialogs are arranged ahead of the click that raises them,
 * and the texts shown are then read from Domande and Messaggi. Results are checked on two sides:
 * through the form's Master dataset and through direct queries, since a correct table does not
 * prove that the open form shows it.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/TipiCapitolo.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/registry/Tipi.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>
#include <string>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;

class TipiTest : public AnagraficaTest {
protected:
    // The cast is unchecked, so T has to be the class that NuovoTipi builds for this name. The
    // unique_ptr takes the form before AfterConstruction runs, so a throw from there still
    // destroys it.
    template <class T = TfrmTipi> std::unique_ptr<T> Apri(const char* nome)
    {
        std::unique_ptr<T> form(static_cast<T*>(NuovoTipi(nome)));
        form->AfterConstruction();
        support::Activate(form.get());
        return form;
    }
    // On PostgreSQL a trigger needs its function first.
    void RifiutaInserimenti(const std::string& tabella)
    {
        // The function and the trigger have fixed names and are created without a replace clause,
        // so this can be called once per database. SQLite needs no function because its trigger
        // body raises the abort itself.
        if (IsPostgres()) {
            Exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ "
                 "language plpgsql");
            Exec("create trigger rifiuta before insert on " + tabella + " for each row execute function rifiuta()");
        } else {
            sqlEngine->GetConnection()->Execute("create trigger rifiuta before insert on " + tabella + " begin select raise(abort,\'rifiutato\'); end");
        }
    }
};

TEST_P(TipiTest, EveryLookupFormOpensOnItsTableWithItsFields)
{
    // The expectations come from the SchedeTipi table, so a form added there is covered without
    // touching this test. The form name is streamed into each check because one loop serves them
    // all.
    for (const SchedaTipo& scheda : SchedeTipi()) {
        std::unique_ptr<TfrmTipi> form = Apri(scheda.Form);
        ASSERT_NE(form->Master(), nullptr) << scheda.Form;
        EXPECT_TRUE(form->Master()->Active()) << scheda.Form;
        // This compares pointers, not contents: the form has to work on the very table object held
        // by damCondavero, not on a second dataset opened on the same table.
        EXPECT_EQ(form->Master(), damCondavero->FindComponent<db::TADOTable>(scheda.Tabella)) << scheda.Form;
        for (const CampoTipo& campo : scheda.Campi)
            EXPECT_NE(form->Controllo(campo.Campo), nullptr) << scheda.Form << " " << campo.Campo;
        if (std::string(scheda.Form) == "frmTipoDelibere")
            support::Grab(form.get(), QStringLiteral("frmTipoDelibere"));
    }
}

TEST_P(TipiTest, ChapterTypesCannotBeDeletedAndTheStandardOnesComeBackWhole)
{
    auto form = Apri<TfrmTipiCapitolo>("frmTipiCapitolo");
    const long long prima = Int("select count(*) from z_TipiCapitolo");
    // The answer has to be in place before the action runs, because the message comes up inside
    // Execute.
    Messaggio();
    form->actDelete->Execute();
    // A fatal check, since the next line indexes the first message.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non puoi cancellare i tipi di Capitolo!");
    EXPECT_EQ(Int("select count(*) from z_TipiCapitolo"), prima);

    // Two different kinds of damage: an extra type Q that the restore must remove, and a changed
    // title on the standard type U that it must write back. A restore that only added missing rows
    // would pass neither check.
    Exec("insert into z_TipiCapitolo(CodiceTipo,NomeTipo,OrdineTipo) values('Q','Fatto a mano',99)");
    Exec("update z_TipiCapitolo set TitoloStampa='cambiato' where CodiceTipo='U'");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdRipristinaTipiCapitolo);
    EXPECT_EQ(Int("select count(*) from z_TipiCapitolo"), NumeroTipiCapitolo());
    EXPECT_EQ(Int("select count(*) from z_TipiCapitolo where CodiceTipo='Q'"), 0);
    EXPECT_NE(Text("select TitoloStampa from z_TipiCapitolo where CodiceTipo='U'"), "cambiato");
    // The queries above see only the database. These two lines check that the form's own table is
    // open again after the restore and holds the restored rows.
    EXPECT_TRUE(form->Master()->Active());
    EXPECT_EQ(form->Master()->RecordCount(), NumeroTipiCapitolo());
}

TEST_P(TipiTest, ARestoreThatFailsLeavesTheTypesAsTheyWere)
{
    auto form = Apri<TfrmTipiCapitolo>("frmTipiCapitolo");
    // Q is the witness: a restore that removes the rows and then fails on the inserts loses it
    // unless the removal is undone too.
    Exec("insert into z_TipiCapitolo(CodiceTipo,NomeTipo,OrdineTipo) values('Q','Fatto a mano',99)");
    const long long prima = Int("select count(*) from z_TipiCapitolo");
    // The trigger goes in after the row above, which it would otherwise refuse as well.
    RifiutaInserimenti("z_TipiCapitolo");
    // Two dialogs are expected here: first the confirmation, answered yes, then the message that
    // reports the failure.
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdRipristinaTipiCapitolo);
    EXPECT_EQ(Int("select count(*) from z_TipiCapitolo"), prima);
    EXPECT_EQ(Int("select count(*) from z_TipiCapitolo where CodiceTipo='Q'"), 1);
    ASSERT_EQ(Messaggi.size(), 1u);
}

TEST_P(TipiTest, TheInterventionPickerWritesTheNumberAndTheTextAfterTheEqualsSign)
{
    auto form = Apri<TfrmTipiIntervento>("frmTipiIntervento");
    // Opens a new record, and the two pickers below write into it. Until the confirmation at the
    // end, the checks read the dataset and not the table.
    form->actInserisciSchedaExecute();
    // The choice is given by a fragment of the entry's text. The "[2]" belongs to that text and
    // ends up in Nome, while the number stored in TipoInt is 18.
    Scegli("Risparmio energetico [2]");
    support::Click(form->cmdCodice);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "TipoInt"), 18);
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(form->Master(), "Nome")),
              "Facciata - Risparmio energetico [2]: Intervento di recupero o restauro della facciata degli edifici "
              "esistenti");
    // The second picker fills a field of its own, so TipoInt stays at 18 while SottoTipoInt
    // becomes 2.
    Scegli("per risparmio energetico");
    support::Click(form->cmdSottoTipo);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "SottoTipoInt"), 2);
    // A cancelled choice changes nothing.
    Scegli("");
    support::Click(form->cmdCodice);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "TipoInt"), 18);
    // Only now is the record saved, so the query that follows proves that both numbers reached the
    // table together.
    form->actConfermaSchedaExecute();
    EXPECT_EQ(Int("select TipoInt from TipiIntervento where SottoTipoInt=2"), 18);
}

TEST_P(TipiTest, TheTaxCodeReachesTheWithholdingRowsInChunksOfFifty)
{
    Exec("insert into TipoFornitori(Tipo,CodiceTributo,Unico,Banca) values('Professionisti','1040',1,0)");
    const int tipo = static_cast<int>(Int("select idTipoFornitore from TipoFornitori where Tipo='Professionisti'"));
    Exec("insert into Fornitori(Ditta,idTipo) values('Studio Neri'," + std::to_string(tipo) + ")");
    const std::string fornitore = std::to_string(Int("select idFornitore from Fornitori where Ditta='Studio Neri'"));
    Exec("insert into Movimenti(Tipo,idGestione,idEsercizio,idFornitore) values(1," + std::to_string(idGestione) + "," +
         std::to_string(idEsercizio) + "," + fornitore + ")");
    const std::string movimento = std::to_string(Int("select max(idMovimento) from Movimenti"));
    // These 120 rows have an amount in CU09 and no code in CU00, which makes them the ones to
    // update. The next two rows must be left out: one already carries the code 1019, the other has
    // a zero amount.
    for (int i = 0; i < 120; ++i)
        Exec("insert into MovCU(idMovimento,CU09) values(" + movimento + ",10)");
    Exec("insert into MovCU(idMovimento,CU09,CU00) values(" + movimento + ",10,'1019')");
    Exec("insert into MovCU(idMovimento,CU09) values(" + movimento + ",0)");
    auto form = Apri<TfrmTipoFornitori>("frmTipoFornitori");
    // The button works for the supplier type the form stands on, so the right row has to be
    // current before the click.
    ASSERT_TRUE(LocateId(form->Master(), "idTipoFornitore", tipo));
    // One yes for each of the two questions: whether to assign the code, then whether to go ahead
    // with the number of rows found.
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDYES);
    Messaggio();
    // Tracciate returns the statements run inside the lambda, so the inserts above are not among
    // them.
    const std::vector<std::string> eseguite = Tracciate([&] { support::Click(form->cmdCodiceTributo); });
    int aggiornamenti = 0;
    // rfind with position 0 matches only at the start of the statement, and the comparison adds 1
    // or 0. With chunks of fifty, 120 rows take 50 + 50 + 20, hence three updates.
    for (const std::string& testo : eseguite)
        aggiornamenti += testo.rfind("update MovCU set CU00='1040'", 0) == 0;
    EXPECT_EQ(aggiornamenti, 3);
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[0], "Assegno il codice tributo 1040, solo dove manca, nei Movimenti dei Fornitori con questa "
                          "Tipologia?");
    EXPECT_EQ(Domande[1], "Sto per aggiornare 120 registrazioni.\n\nConfermi?");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ho aggiornato 120 registrazioni.");
    // The three counts account for all 122 rows: 120 updated, one keeping its own code, and the
    // zero-amount one still null.
    EXPECT_EQ(Int("select count(*) from MovCU where CU00='1040'"), 120);
    EXPECT_EQ(Int("select count(*) from MovCU where CU00='1019'"), 1);
    EXPECT_EQ(Int("select count(*) from MovCU where CU00 is null"), 1);
}

TEST_P(TipiTest, UnitTypesShowTheirGroupsPage)
{
    auto form = Apri<TfrmTipoUnita>("frmTipoUnita");
    EXPECT_TRUE(form->tbsGruppiTipologie->TabVisible());
    EXPECT_TRUE(damCondavero->FindComponent<db::TADOTable>("tblGruppiTipologie")->Active());
    // Visibility is asked relative to the form, so the answer does not depend on whether the form
    // itself is on screen.
    EXPECT_FALSE(form->dbnavGruppiTipologie->Bottone(condavero::TNavigateBtn::nbInsert)->isVisibleTo(form.get()));
}

// The list on the left reads as the card: the card's captions, no id column, a lookup's name in place of its id.
TEST_P(TipiTest, EveryLookupListReadsAsItsCard)
{
    // The group gets an explicit id so that the unit type below can refer to it without reading it
    // back.
    Exec("insert into z_GruppiTipologie(idGruppoTipologie,Nome) values(5,'Residenziale')");
    Exec("insert into TipoUnita(Descrizione,idGruppoTipologie) values('Attico',5)");
    // The rows were written by plain statements, so the two shared tables are read again before
    // the forms use them.
    for (const char* tabella : {"tblGruppiTipologie", "tblTipoUnita"})
        RefreshDataSet(damCondavero->FindComponent<db::TADOTable>(tabella));
    for (const SchedaTipo& scheda : SchedeTipi()) {
        std::unique_ptr<TfrmTipi> form = Apri(scheda.Form);
        QAbstractItemModel* modello = form->dbg->model();
        QStringList titoli;
        for (int c = 0; c < modello->columnCount(); ++c)
            titoli << modello->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The trailing space matters: it catches a caption such as "Id Gruppo" without rejecting a
        // word that merely begins with those two letters.
        for (const QString& titolo : titoli)
            EXPECT_FALSE(titolo.startsWith(QStringLiteral("Id "), Qt::CaseInsensitive))
                << scheda.Form << ": " << titoli.join(QStringLiteral(", ")).toStdString();
        // Fields without a caption, or missing from the form's dataset, have no column to look for
        // and are skipped.
        for (const CampoTipo& campo : scheda.Campi)
            if (!TitoloCampoTipo(campo).isEmpty() && form->Master()->FindField(campo.Campo) != nullptr) {
                EXPECT_TRUE(titoli.contains(TitoloCampoTipo(campo)))
                    << scheda.Form << " " << campo.Campo << ": " << titoli.join(QStringLiteral(", ")).toStdString();
            }
        // The lookup check needs the rows inserted above, which only this form shows.
        if (std::string(scheda.Form) != "frmTipoUnita")
            continue;
        // indexOf gives -1 when the caption is missing, and the assertion stops the test before
        // that is used as a column.
        const int raggruppa = static_cast<int>(titoli.indexOf(QStringLiteral("Raggruppa")));
        ASSERT_GE(raggruppa, 0);
        QStringList gruppi;
        for (int r = 0; r < modello->rowCount(); ++r)
            gruppi << modello->data(modello->index(r, raggruppa), Qt::DisplayRole).toString();
        // Checks that the name is among the rows instead of comparing the whole list, so other
        // unit types may be present.
        EXPECT_TRUE(gruppi.contains(QStringLiteral("Residenziale"))) << gruppi.join(QStringLiteral(", ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Database, TipiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test

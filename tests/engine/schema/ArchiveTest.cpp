/*
 * Checks how an archive is created and upgraded on SQLite and on PostgreSQL: which step a stored
 * number leads to, what a run leaves in the tables, and what the user is asked or told. The
 * database tests make the tables they need, start from a number in Versioni, run a unit or a part
 * of it cut by UpTo, then read back the number, the tables and what Host collected. The number
 * links the runs, since each finds its first step from it. The two plain tests near the end check
 * the step catalogue and the text of a number without a database.
 */
#include "SchemaFixture.h"

#include "engine/schema/Archive.h"
#include "engine/schema/TestoVersione.h"
#include "engine/schema/UpgradeStep.h"

#include <cctype>
#include <optional>

namespace schema::test {

namespace {

// Walks backwards because a step may store no number, which StoredNumber reports as 0. A unit in
// which no step stores one gives 0.
std::int64_t LastStored(const Unit& unit)
{
    for (auto step = unit.Steps.rbegin(); step != unit.Steps.rend(); ++step)
        if (StoredNumber(*step) != 0)
            return StoredNumber(*step);
    return 0;
}

// The unit's steps up to the one with the label and failure label given, that one included.
Unit UpTo(const Unit& unit, const std::string& label, const std::string& failureLabel)
{
    // The entry numbers are copied whole, so the part is entered exactly as the full unit is; only
    // the list of steps is cut.
    Unit part{unit.FirstEntries, {}};
    for (const Step& step : unit.Steps) {
        part.Steps.push_back(step);
        if (step.Label == label && step.FailureLabel == failureLabel)
            break;
    }
    // With no match the loop runs out and the part is the whole unit, so a misspelled label runs
    // every step. Checking the stored number after the run shows it.
    return part;
}

// PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so names are
// compared in one case.
std::vector<std::string> Lower(std::vector<std::string> names)
{
    for (std::string& name : names)
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return names;
}

}  // namespace

class ArchiveTest : public SchemaTest {
protected:
    // Without a where clause this relies on the single row of Versioni. CreaTabelleBase() has to
    // come first.
    void SetNumero(std::int64_t numero) { Connection.Execute("update Versioni set Numero=" + std::to_string(numero)); }
};

TEST_P(ArchiveTest, NewArchiveRunsEveryStepAndStoresTheLastNumber)
{
    // The message tests for an empty list because creation could fail without an error text, and
    // front() on an empty vector is undefined.
    ASSERT_TRUE(CreaArchivio()) << (Host.Errors.empty() ? "" : Host.Errors.front());
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(LeggiNumeroArchivio(), LastStored(PassiPropri()));
    // The steps leave their rows: the reasons of 4.0.1 and 2013.828/834, the titles of 2015.883.
    EXPECT_EQ(Scalar("select count(*) from Causali"), 9);
    EXPECT_EQ(Scalar("select count(*) from Titoli"), 3);
    // The steps overwrite the number in the one row; a second row would leave it unclear which
    // number the archive has.
    EXPECT_EQ(Scalar("select count(*) from Versioni"), 1);

    // A table read by name shows its columns as the definitions spell them, also where the database folds them.
    RegistraGrafieArchivio();
    // PostgreSQL itself reports idpersona for IdPersona, so the spelling expected below has to
    // come from the registered names.
    db::TADOTable persone;
    persone.SetConnection(&Connection);
    persone.SetTableName("Persone");
    persone.Open();
    for (const char* nome : {"IdPersona", "IdCondominio", "Nominativo", "CF"})
        EXPECT_EQ(persone.FieldByName(nome)->FieldName(), nome);
}

TEST_P(ArchiveTest, AnArchiveLeftAtAMiddleStepResumesFromThatStep)
{
    ASSERT_TRUE(CreaTabelleBase());
    const Unit first = UpTo(Unita01(), "Aggiornamento 4.2.12", "4.2.12");
    ASSERT_TRUE(RunUnit(first, kNumeroBase));
    // Guards the cut as well as the run: 402012 has to be the number stored here for the next call
    // to start at 4.2.13.
    ASSERT_EQ(LeggiNumeroArchivio(), 402012);
    // Any step run twice would fail on the columns it adds again.
    EXPECT_TRUE(EseguiAggiornamento01(LeggiNumeroArchivio()));
    EXPECT_TRUE(Host.Errors.empty()) << Host.Errors.front();
    // 41004 ends the first unit and is also the number the second unit is entered with.
    EXPECT_EQ(LeggiNumeroArchivio(), 41004);
}

TEST_P(ArchiveTest, UnknownNumbersRunNoStep)
{
    ASSERT_TRUE(CreaTabelleBase());
    // The last one has the base number in its lower half only.
    for (const std::int64_t numero : {41003LL, 40514LL, 40007LL, 0LL, 4294967296LL + 40000LL}) {
        // The value above 32 bits is passed as an argument only. If the search cut it to 32 bits
        // it would become 40000 and lead to step 4.0.1.
        if (numero < 4294967296LL)
            SetNumero(numero);
        EXPECT_TRUE(EseguiAggiornamento01(numero)) << numero;
        EXPECT_TRUE(EseguiAggiornamento02(numero)) << numero;
        // Causali is made by a step and not by CreaTabelleBase(), so finding no columns shows that
        // nothing ran.
        EXPECT_TRUE(SchemaColumnsOf("Causali").empty()) << numero;
    }
    EXPECT_TRUE(Host.Errors.empty());
}

TEST_P(ArchiveTest, ArchiveOfANewerProgramIsRefused)
{
    ASSERT_TRUE(CreaTabelleBase());
    // One above the program's own 2025127401, the smallest difference that makes an archive newer.
    SetNumero(2025127402);
    EXPECT_FALSE(EseguiAggiornamento(2025127402));
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_EQ(Host.Errors[0],
              "Questi archivi sono stati utilizzati dalla versione 2025.1274-02 di Condavero!\n\n"
              "Devi aggiornare il programma su questa postazione.");
    EXPECT_TRUE(bChiudiProgramma);
    // This flag tells a newer archive from an upgrade the user declined, which also closes the
    // program but leaves the flag false.
    EXPECT_TRUE(bArchiviPiuRecenti);
    EXPECT_EQ(Host.Closed, 1);
    EXPECT_TRUE(Host.Questions.empty());
    EXPECT_EQ(LeggiNumeroArchivio(), 2025127402);
}

TEST_P(ArchiveTest, AnArchiveOfTheProgramsOwnNumberAsksNothing)
{
    ASSERT_TRUE(CreaTabelleBase());
    SetNumero(kNumeroProgramma);
    // Equal numbers take neither the refusal nor the upgrade: the call succeeds and the views are
    // not made again.
    EXPECT_TRUE(EseguiAggiornamento(kNumeroProgramma));
    EXPECT_TRUE(Host.Questions.empty());
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(Host.ViewsCreated, 0);
    EXPECT_FALSE(bChiudiProgramma);
}

TEST_P(ArchiveTest, TheUserConfirmsBeforeTheLaterUnits)
{
    ASSERT_TRUE(CreaTabelleBase());
    SetNumero(2016100926);
    Host.ConfirmAnswer = false;
    EXPECT_FALSE(EseguiAggiornamento(2016100926));
    ASSERT_EQ(Host.Questions.size(), 1u);
    // The two numbers are split differently: 2016100926 as four, two and four digits, 2025127401
    // as four, four and two.
    EXPECT_EQ(Host.Questions[0],
              "Ora verranno aggiornati gli archivi\n\n dalla versione 2016.10.0926 alla versione 2025.1274-01.\n\n"
              "Devi chiudere Condavero su tutte le altre eventuali postazioni connesse in rete agli archivi, prima di "
              "proseguire.\n\nProseguo?");
    // What state the archive is left in is said.
    ASSERT_EQ(Host.Errors.size(), 1u);
    // \xF2 is the single Latin-1 byte of the accented o, and the space after it ends the hex
    // escape.
    EXPECT_EQ(Host.Errors[0],
              "Gli archivi non sono stati aggiornati: sono rimasti alla versione 2016.10.0926, incompleti per questa "
              "versione di Condavero (2025.1274-01), che non pu\xF2 usarli.\n\nCondavero si chiude senza modificarli: "
              "al prossimo avvio potrai aggiornarli.");
    EXPECT_EQ(LeggiNumeroArchivio(), 2016100926);
    EXPECT_TRUE(bChiudiProgramma);
    EXPECT_FALSE(bArchiviPiuRecenti);

    // The refusal left the flag set. It is cleared by hand so that the second call can be seen not
    // to set it.
    bChiudiProgramma = false;
    Host.ConfirmAnswer = true;
    EXPECT_TRUE(EseguiAggiornamento(2016100926));
    EXPECT_FALSE(bChiudiProgramma);
    // The third unit ran (it knows no number yet): the context views are made again.
    EXPECT_EQ(Host.ViewsCreated, 1);
}

TEST_P(ArchiveTest, AVersionTableThatCannotBeReopenedIsAskedAboutUntilTheUserGivesUp)
{
    // No base tables are made here, so Versioni cannot be opened. Each Yes tries again and No
    // gives up, which makes three questions for three answers.
    Host.Answers = {clsUpgradeHost::Answer::Yes, clsUpgradeHost::Answer::Yes, clsUpgradeHost::Answer::No};
    EXPECT_FALSE(VerificaPostazioniConnesse());
    ASSERT_EQ(Host.Questions.size(), 3u);
    EXPECT_EQ(Host.Questions[0],
              "Ci sono ancora delle postazioni connesse a Condavero, non posso aggiornare gli archivi.\n\n"
              "Chiudi gli altri Condavero aperti, prima di proseguire.");
}

TEST_P(ArchiveTest, AFailedStepLeavesTablesAndNumberAsBefore)
{
    ASSERT_TRUE(CreaTabelleBase());
    // The expected counts include the Store: the second step has a table, a column, a statement
    // and a number, so 4. Its third operation fails because the table does not exist.
    const Unit unit{
        {kNumeroBase},
        {Aggiornamento("9.9.1", 2, {Add("Versioni", "Primo integer"), Store(40001)}),
         Aggiornamento("9.9.2", 4,
                       {Create("Prova", "idProva autoinc, Nome char(20)", "idx", "idProva"),
                        Add("Versioni", "Secondo integer"), Sql("update NonEsiste set x=1"), Store(40002)}),
         Aggiornamento("9.9.3", 1, {Store(40003)})}};
    EXPECT_FALSE(RunUnit(unit, kNumeroBase));
    ASSERT_EQ(Host.Errors.size(), 1u);
    // The 2 matches the operations that succeeded before the failure, the table and the column.
    EXPECT_EQ(Host.Errors[0], "Aggiornamento archivio non riuscito\nErrore nella modifica numero 2 : 9.9.2");
    EXPECT_EQ(LeggiNumeroArchivio(), 40001);
    EXPECT_TRUE(SchemaColumnsOf("Prova").empty());
    // Primo stays because the first step was complete; Secondo goes with the step that failed. The
    // third step never runs, or the number would be 40003.
    EXPECT_EQ(Lower(SchemaColumnsOf("Versioni")), (std::vector<std::string>{"idversione", "numero", "primo"}));
}

TEST_P(ArchiveTest, AnUncountedFailureDoesNotStopTheStep)
{
    ASSERT_TRUE(CreaTabelleBase());
    // The expected count is 2, the column and the number: an uncounted operation is left out of it
    // whether it succeeds or fails.
    const Unit unit{
        {kNumeroBase},
        {Aggiornamento("9.9.1", 2,
                       {Uncounted(Sql("update NonEsiste set x=1")), Add("Versioni", "Primo integer"), Store(40001)})}};
    EXPECT_TRUE(RunUnit(unit, kNumeroBase));
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(LeggiNumeroArchivio(), 40001);
}

TEST_P(ArchiveTest, MigraContiCorrentiGivesEachCondominiumItsTwoAccounts)
{
    ASSERT_TRUE(CreaTabelleBase());
    ASSERT_TRUE(EseguiAggiornamento01(kNumeroBase));
    // The checks below look for condominiums 1 and 2, so they rely on an empty table numbering its
    // rows from 1.
    Connection.Execute("insert into Condomini(Nome,IBAN) values('Aurora','IT60X0542811101000000123456')");
    Connection.Execute("insert into Condomini(Nome) values('Borgo')");
    Connection.Execute(
        "insert into MovConti(idCondominio,idCausale,Data,Importo,Descrizione) "
        "values(1,1,'2010-01-05',12.5,'Versamento')");
    Connection.Execute(
        "insert into MovConti(idCondominio,idMovimento,idCausale,Data,Importo) "
        "values(1,4,1,'2010-01-06',3)");
    const Unit part = UpTo(Unita02(), "Aggiornamento 4.11.2.750", "4.11.2.750");
    ASSERT_TRUE(RunUnit(part, 41004));
    for (const int condominio : {1, 2}) {
        const std::string where = " where idCondominio=" + std::to_string(condominio);
        EXPECT_EQ(Scalar("select count(*) from Conti" + where), 2);
        // The condominium has to point at its own accounts, so the id it holds is compared with
        // the one found by owner, type and name.
        EXPECT_EQ(Scalar("select idConto from Condomini" + where),
                  Scalar("select idConto from Conti" + where + " and Tipo=0 and Nome='Conto corrente'"));
        EXPECT_EQ(Scalar("select idCassa from Condomini" + where),
                  Scalar("select idConto from Conti" + where + " and Tipo=1 and Nome='Cassa contanti'"));
    }
    EXPECT_EQ(Text("select IBAN from Conti where idCondominio=1 and Tipo=0"), "IT60X0542811101000000123456");
    // Only the movement without a ledger entry is copied, onto the current account.
    EXPECT_EQ(Scalar("select count(*) from MovCC"), 1);
    EXPECT_EQ(Scalar("select idConto from MovCC"), Scalar("select idConto from Condomini where idCondominio=1"));
}

TEST_P(ArchiveTest, AMigrationWhoseStatementFailsKeepsNoneOfItsRowsAndTheStepGoesOn)
{
    ASSERT_TRUE(CreaTabelleBase());
    ASSERT_TRUE(EseguiAggiornamento01(kNumeroBase));
    // Stops just before the step under test, so that the rows can be put in between the two runs.
    ASSERT_TRUE(RunUnit(UpTo(Unita02(), "Aggiornamento 2014.842", "2014.842"), 41004));
    ASSERT_EQ(LeggiNumeroArchivio(), 2014090842);
    for (const char* codice : {"12345AB1", "12345AB2", "12345AB3"})
        Connection.Execute(std::string("insert into RigheMAV(FrecciaCodice) values('") + codice + "')");
    // The database refuses to change the last row.
    if (IsPostgres()) {
        // The function returns new for the other rows, because a before trigger that returns null
        // would silently skip their update.
        Connection.Execute("create function rifiuta_riga() returns trigger language plpgsql as $$ begin "
                           "if old.FrecciaCodice = '12345AB3' then raise exception 'rifiutata'; end if; "
                           "return new; end $$");
        Connection.Execute("create trigger rifiuta before update on RigheMAV for each row "
                           "execute function rifiuta_riga()");
    } else {
        Connection.Execute("create trigger rifiuta before update on RigheMAV when old.FrecciaCodice='12345AB3' "
                           "begin select raise(abort, 'rifiutata'); end");
    }
    ASSERT_TRUE(RunUnit(UpTo(Unita02(), "Aggiornamento 2014.843", "2014.843"), 2014090842));
    EXPECT_TRUE(Host.Errors.empty());
    // The number moves on although the migration failed: its failure neither stops the step nor
    // reaches the user.
    EXPECT_EQ(LeggiNumeroArchivio(), 2014090843);
    EXPECT_EQ(Scalar("select count(*) from RigheMAV where FrecciaID is not null"), 0)
        << "a migration that fails part way keeps none of its rows";
}

TEST_P(ArchiveTest, TheCertificationRetypeRunsOnlyAsTheFirstStepOfACall)
{
    ASSERT_TRUE(CreaTabelleBase());
    ASSERT_TRUE(EseguiAggiornamento01(kNumeroBase));
    ASSERT_TRUE(RunUnit(UpTo(Unita02(), "Aggiornamento 2015.877", "2015.877"), 41004));
    ASSERT_EQ(LeggiNumeroArchivio(), 2015090877);
    // Put in between two calls, so that the second call enters at 2015.878 with the row already
    // there.
    Connection.Execute("insert into Movimenti(Importo,IVA,Ritenuta) values(100,22,4)");
    ASSERT_TRUE(RunUnit(UpTo(Unita02(), "Aggiornamento 2015.879", "2015.879"), 2015090877));
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(LeggiNumeroArchivio(), 2015090879);
    // The new row had no certification fields: the step filled them from the entry.
    EXPECT_EQ(Text("select CU01 from Movimenti"), "W");
    // 78 is the amount 100 less the 22 of IVA, and 4 is the Ritenuta given above.
    EXPECT_EQ(Scalar("select count(*) from Movimenti where CU04=78 and CU08=78 and CU09=4 and CU03=0"), 1);
}

TEST_P(ArchiveTest, EntryNumbersLeadToTheirSteps)
{
    // Label is optional because an empty label is a real one, as for 4.0.3; nullopt means that the
    // number leads to no step.
    struct Row {
        const Unit& (*UnitOf)();
        std::int64_t Number;
        std::optional<std::string> Label;
        std::string FailureLabel;
    };
    // Several numbers may lead to one step, as 40021 and 40022 do to 4.0.23. 41004 leads nowhere
    // in the first unit but opens the second.
    const Row rows[] = {
        {Unita01, 40000, "Aggiornamento 4.0.1", "4.0.1"},
        {Unita01, 400, "Aggiornamento 4.0.1", "4.0.1"},
        {Unita01, 40002, "", "4.0.3"},
        {Unita01, 40015, "Aggiornamento 4.0.16", "4.0.16"},
        {Unita01, 40016, "Aggiornamento 4.0.21", "4.0.21"},
        {Unita01, 40021, "Aggiornamento 4.0.23", "4.0.23"},
        {Unita01, 40022, "Aggiornamento 4.0.23", "4.0.23"},
        {Unita01, 402012, "Aggiornamento 4.2.13", "4.2.13"},
        {Unita01, 40908, "Patch 4.9.8a", "4.9.8a"},
        {Unita01, 41001, "Patch 4.10.2", "4.10.2"},
        {Unita01, 41002, "Aggiornamento 4.10.4", "4.10.4"},
        {Unita01, 40514, std::nullopt, ""},
        {Unita01, 41003, std::nullopt, ""},
        {Unita01, 41004, std::nullopt, ""},
        {Unita02, 41004, "Aggiornamento 4.10.5", "4.10.5"},
        {Unita02, 410080739, "Aggiornamento 4.10.8.740", "4.10.8.740"},
        {Unita02, 410080740, "Aggiornamento 4.10.8.740", "4.10.8.741"},
        {Unita02, 411020750, "Aggiornamento 2009.752", "2009.752"},
        {Unita02, 90328752, "Aggiornamento 2009.753", "2009.753"},
        {Unita02, 909230773, "Aggiornamento 2009.775", "20009.775"},
        {Unita02, 909280774, "Aggiornamento 2009.775", "20009.775"},
        {Unita02, 2012070805, "Aggiornamento 2012.806", "2012.806"},
        {Unita02, 2015090877, "Aggiornamento 2015.878", "2015.878"},
        {Unita02, 2015100883, "Aggiornamento 2015.884", "2015.884"},
        {Unita02, 41003, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        const Unit& unit = row.UnitOf();
        const int index = FindEntry(unit, row.Number);
        if (!row.Label) {
            EXPECT_EQ(index, -1) << row.Number;
            continue;
        }
        // Has to stop the test, since a negative index would read outside Steps.
        ASSERT_GE(index, 0) << row.Number;
        EXPECT_EQ(unit.Steps[index].Label, *row.Label) << row.Number;
        EXPECT_EQ(unit.Steps[index].FailureLabel, row.FailureLabel) << row.Number;
    }
}

TEST(Catalogue, EveryStepCountsWhatItExpects)
{
    for (const Unit* unit : {&Unita01(), &Unita02()}) {
        for (const Step& step : unit->Steps) {
            // A step written as one routine counts inside it.
            const bool routine = step.Ops.front().Kind == OpKind::Action && step.Ops.front().Counted;
            // Steps marked NoComparison have no count to check. Reading front() requires every
            // step to have at least one operation.
            if (!step.NoComparison && !routine) {
                EXPECT_EQ(CountedOps(step), step.Expected) << step.Label << " " << step.FailureLabel;
            }
        }
    }
}

TEST(TestoVersione, InsertsTheSeparatorsOfEachRange)
{
    // Ten digits alone do not decide the layout: 2023101211 gives 2023.10.1211, while 2024126301
    // gives 2024.1263-01.
    const std::pair<std::int64_t, const char*> rows[] = {
        {41003, "4.10.03"},           {40001, "4.00.01"},           {402010, "4.02.01.0"},
        {410080738, "4.10.08.0738"},  {2022221158, "2022.22.1158"}, {2023101211, "2023.10.1211"},
        {2025127301, "2025.1273-01"}, {2025127302, "2025.1273-02"}, {2025127303, "2025.1273-03"},
        {2025127304, "2025.1273-04"}, {2024126301, "2024.1263-01"},
    };
    for (const auto& [numero, text] : rows)
        EXPECT_EQ(TestoVersione(numero), text) << numero;
}

INSTANTIATE_TEST_SUITE_P(Db, ArchiveTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace schema::test

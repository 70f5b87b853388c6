/*
 * Checks what the tables of damCondominio do by themselves when records are appended, edited,
 * filtered and posted: proposed values, numbering, inherited keys and change marks. Each test
 * first calls Archivio(), which seeds the database, starts the program state and selects account
 * 3, then gets an open table from Tabella. Results are read either from the current record or
 * straight from the database with Int, which shows what was really saved. Where a default depends
 * on today's date, an OrologioFisso fixes the clock and must stay in scope while the record is
 * appended.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "tests/support/OrologioFisso.h"

#include <cmath>
#include <string>
#include <vector>

namespace contesto::test {
namespace {

// Condominium 1 with its year 2 and management account 3; works 1 to 4 (the latest, 14, of intervention type 31),
// three kinds of history note, a supplier of type "Professionisti" linked to the condominium.
class RegistriTest : public ArchivioTest {
protected:
    // The order matters: rows are seeded before Start, and the account can be selected only once
    // it exists. The function returns void because ASSERT_TRUE cannot be used in one that returns
    // a value.
    void Archivio()
    {
        PreparaArchivio([](db::TADOConnection& c) {
            // Rows that others refer to come first, for example TipiIntervento before Lavori. Work
            // 13 has the highest Progressivo, 4, while work 14 has the highest id but Progressivo
            // 3, so the tests can tell the two kinds of "last" apart.
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(2,1,'Esercizio','2000-01-01','2099-12-31')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(3,1,2,'Ordinaria',1)",
                     "insert into TipiIntervento(idTipoIntervento,Nome) values(30,'Facciata')",
                     "insert into TipiIntervento(idTipoIntervento,Nome) values(31,'Risparmio energetico')",
                     "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                     "values(11,1,'Tetto',1,'C',30)",
                     "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                     "values(12,1,'Scale',2,'S',30)",
                     "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                     "values(13,1,'Cortile',4,'I',30)",
                     "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                     "values(14,1,'Cappotto',3,'S',31)",
                     "insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(41,'Primo',1)",
                     "insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(42,'Secondo',2)",
                     "insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(43,'Terzo',3)",
                     "insert into TipoFornitori(idTipoFornitore,Tipo) values(60,'Professionisti')",
                     "insert into Fornitori(idFornitore,Ditta,idTipo) values(50,'Studio Verdi',60)",
                     "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
                 })
                c.Execute(sql);
        });
        Start();
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }

    // Opens the table only when it is still closed, so one already open keeps its loaded rows; a
    // test that has since written with Exec needs a Refresh. EXPECT is used because a function
    // returning a value cannot hold a fatal assertion.
    db::TADOTable* Tabella(const char* nome)
    {
        auto* tabella = damCondominio->FindComponent<db::TADOTable>(nome);
        EXPECT_NE(tabella, nullptr) << nome;
        if (tabella != nullptr && !tabella->Active())
            tabella->Open();
        return tabella;
    }

    // Collects ids by walking the data set, so an active filter and the set's own order both show
    // in the result. The cursor is left at the end.
    static std::vector<int> Lavori(db::TDataSet* lavori)
    {
        std::vector<int> ids;
        for (lavori->First(); !lavori->Eof(); lavori->Next())
            ids.push_back(GetFieldAsInt(lavori, "idLavoro"));
        return ids;
    }
};

TEST_P(RegistriTest, ANewWorkFollowsTheLatestOneAndSpansThePreviousYear)
{
    Archivio();
    db::TADOTable* lavori = Tabella("tblLavori");
    // Opened on a year's first day, a work spans the year that just ended.
    const support::OrologioFisso orologio(2026, 1, 1, 0);
    const int anno = 2025;
    lavori->Append();
    // The highest number, 4 on work 13, plus one. Counting on from work 14, which has the highest
    // id, would give 4.
    EXPECT_EQ(GetFieldAsInt(lavori, "Progressivo"), 5);
    EXPECT_EQ(GetFieldAsInt(lavori, "Edificio"), 1);
    EXPECT_EQ(condavero::TestoData(lavori->FieldByName("Inizio")->AsDateTime()), "01/01/" + std::to_string(anno));
    EXPECT_EQ(condavero::TestoData(lavori->FieldByName("Fine")->AsDateTime()), "31/12/" + std::to_string(anno));
    EXPECT_EQ(GetFieldAsString(lavori, "StatoAttuale").ToStdString(), "D");
    EXPECT_EQ(GetFieldAsString(lavori, "TipoBonus").ToStdString(), "_");
    EXPECT_EQ(GetFieldAsString(lavori, "TipoCessione").ToStdString(), "_");
    // Taken from work 14, the highest id; work 13, with the highest number, has type 30.
    EXPECT_EQ(GetFieldAsInt(lavori, "idTipoIntervento"), 31);
    lavori->Cancel();

    // The first work of a condominium.
    Exec("delete from Lavori");
    // The rows were deleted behind the open table and no Refresh follows, so the proposal has to
    // reflect the database as it is now. With no work left, numbering starts at 1 and there is no
    // type to carry over.
    lavori->Append();
    EXPECT_EQ(GetFieldAsInt(lavori, "Progressivo"), 1);
    EXPECT_TRUE(IsFieldNull(lavori, "idTipoIntervento"));
    lavori->Cancel();
}

// The number proposed, taken meanwhile by a work entered elsewhere, moves on at the post; one still free, one
// typed, even if already given, or an edited work's own, stays.
TEST_P(RegistriTest, ANewWorkIsNumberedAgainAtItsPostWhenItsNumberWasTakenMeanwhile)
{
    Archivio();
    db::TADOTable* lavori = Tabella("tblLavori");
    // Reads the number from the saved row, not from the table's current record. It searches by
    // name, so each name must be unique within the test.
    const auto numero = [this](const std::string& nome) {
        return Int("select Progressivo from Lavori where Nome='" + nome + "'");
    };
    lavori->Append();
    ASSERT_EQ(GetFieldAsInt(lavori, "Progressivo"), 5);
    SetFieldAsString(lavori, "Nome", "Androne");
    // Written with Exec between Append and Post, it takes the 5 already proposed to the pending
    // record, as another user would.
    Exec("insert into Lavori(idCondominio,Nome,Progressivo) values(1,'Altrove',5)");
    lavori->Post();
    EXPECT_EQ(numero("Androne"), 6);
    // The open record shows the new number too, without a Refresh.
    EXPECT_EQ(GetFieldAsInt(lavori, "Progressivo"), 6);

    lavori->Append();
    // One past the 6 just saved. Nobody takes 7 before the post, so it is kept.
    ASSERT_EQ(GetFieldAsInt(lavori, "Progressivo"), 7);
    SetFieldAsString(lavori, "Nome", "Ascensore");
    lavori->Post();
    EXPECT_EQ(numero("Ascensore"), 7);
    // Edited, a work keeps its number, the one last proposed too.
    lavori->Edit();
    SetFieldAsString(lavori, "Nome", "Ascensore nuovo");
    // At this post 7 is already in the database, on this very record. Renumbering on that ground
    // alone would wrongly move it to 8.
    lavori->Post();
    EXPECT_EQ(numero("Ascensore nuovo"), 7);

    lavori->Append();
    // Replaces the proposed number with one already held by 'Scale'; a typed number is kept, so
    // two works end up with 2.
    SetFieldAsInt(lavori, "Progressivo", 2);
    SetFieldAsString(lavori, "Nome", "Giardino");
    lavori->Post();
    EXPECT_EQ(numero("Giardino"), 2);
    EXPECT_EQ(Int("select count(*) from Lavori where Progressivo=2"), 2);
}

TEST_P(RegistriTest, TheStateFilterListsOnlyTheWorksOfThatState)
{
    Archivio();
    db::TADOTable* lavori = Tabella("tblLavori");
    // Set before the filter is switched on, as the filter reads it to choose the rows.
    damCondominio->cFiltroStatoLavori = 'S';
    lavori->SetFiltered(true);
    EXPECT_EQ(Lavori(lavori), (std::vector<int>{12, 14}));
    damCondominio->cFiltroStatoLavori = 'C';
    // Switching the filter off and on again makes the rows be chosen anew under the changed state.
    lavori->SetFiltered(false);
    lavori->SetFiltered(true);
    EXPECT_EQ(Lavori(lavori), (std::vector<int>{11}));
    // No state accepts every work.
    damCondominio->cFiltroStatoLavori = 0;
    lavori->SetFiltered(false);
    lavori->SetFiltered(true);
    EXPECT_EQ(Lavori(lavori).size(), 4u);
    lavori->SetFiltered(false);
}

TEST_P(RegistriTest, HistoryNotesOfAnAccountTakeTheKindsInOrderAndStartAgain)
{
    Archivio();
    db::TADOTable* storia = Tabella("tblStoria");
    std::vector<int> tipi;
    // The last hour of the year: the notes must still carry 31 December, not the following day.
    const support::OrologioFisso orologio(2025, 12, 31, 23);
    // Four notes for three kinds, so the last one shows the return to the first kind.
    for (int i = 0; i < 4; ++i) {
        storia->Append();
        tipi.push_back(GetFieldAsInt(storia, "idTipoStoria"));
        EXPECT_EQ(condavero::TestoData(storia->FieldByName("DataStoria")->AsDateTime()), "31/12/2025");
        storia->Post();
    }
    EXPECT_EQ(tipi, (std::vector<int>{41, 42, 43, 41}));
    // The test never sets these keys: 3, 2 and 1 come from the account selected in Archivio() and
    // from its year and condominium.
    EXPECT_EQ(Int("select count(*) from Storia where idGestione=3 and idEsercizio=2 and idCondominio=1"), 4);
}

// A section made under another takes the condominium of the one shown; a content edited is marked to be published
// again.
TEST_P(RegistriTest, ASubSectionTakesItsCondominiumAndAnEditedContentIsMarkedChanged)
{
    Archivio();
    Exec("insert into Sezioni(idCondominio,Sezione,Ordine) values(1,'Documenti',1)");
    db::TADOTable* sezioni = Tabella("tblSezioni");
    // The section was inserted with Exec, so a table that was already open has not loaded it yet.
    // The refresh also makes it the current row, the parent that the sub-section relies on.
    sezioni->Refresh();
    ASSERT_FALSE(sezioni->IsEmpty());
    db::TADOTable* sotto = Tabella("tblSezioniSlave");
    sotto->Append();
    SetFieldAsString(sotto, "Sezione", "Verbali");
    sotto->Post();
    EXPECT_EQ(Int("select idCondominio from Sezioni where Sezione='Verbali'"), 1);
    db::TADOTable* contenuti = Tabella("tblContenuti");
    contenuti->Append();
    SetFieldAsString(contenuti, "Titolo", "Bilancio");
    contenuti->Post();
    // Clears the mark directly in the database, so that a true value found at the end can only
    // come from the edit. The Refresh below brings the cleared value into the table before
    // editing. The boolean literal is asked of sqlEngine because the backends write it
    // differently.
    Exec("update Contenuti set Modificato=" + sqlEngine->SqlFalse());
    contenuti->Refresh();
    ASSERT_FALSE(contenuti->IsEmpty());
    contenuti->Edit();
    SetFieldAsString(contenuti, "Titolo", "Bilancio 2025");
    contenuti->Post();
    EXPECT_EQ(Int("select count(*) from Contenuti where Titolo='Bilancio 2025' and Modificato=" + sqlEngine->SqlTrue()),
              1);
}

TEST_P(RegistriTest, AWebTextWithoutDateIsStampedAndADatedOneKeepsItsDate)
{
    Archivio();
    db::TADOTable* testi = Tabella("tblTestiWEB");
    testi->Append();
    EXPECT_EQ(GetFieldAsInt(testi, "TipoTesto"), 1);
    SetFieldAsString(testi, "Nota", "  avviso  ");
    testi->Post();
    // calNota shows the note without its surrounding blanks.
    EXPECT_EQ(GetFieldAsString(testi, "calNota").ToStdString(), "avviso");
    // The test gave no date, so Data and Creato must have been filled in by the time the record
    // was saved.
    EXPECT_EQ(Int("select count(*) from TestiWEB where Data is not null and Creato is not null and TipoTesto=1 and "
                  "Modificato=" + sqlEngine->SqlTrue()),
              1);

    // Both tables write to TestiWEB and are told apart by TipoTesto, 1 for the texts and 4 for
    // these.
    db::TADOTable* bacheca = Tabella("tblBachecaWEB");
    bacheca->Append();
    EXPECT_EQ(GetFieldAsInt(bacheca, "TipoTesto"), 4);
    // Read day first: 5 June 2024, hence 2024-06-05 below. The date must survive the post instead
    // of being replaced by today's.
    SetFieldAsDateTime(bacheca, "Data", condavero::TestoInDataItaliana("05/06/2024").Val);
    bacheca->Post();
    EXPECT_EQ(Int("select count(*) from TestiWEB where TipoTesto=4 and Data='2024-06-05' and Modificato=" +
                  sqlEngine->SqlTrue()),
              1);
}

TEST_P(RegistriTest, AttachmentsTakeTheKindOfTheirOwnerAndSuppliersReadWithTheirType)
{
    Archivio();
    // Each table is paired with the Tipo it must propose on a new record.
    for (const auto& [nome, tipo] : {std::pair{"tblAllegatiPersona", 6}, std::pair{"tblAllegatiAssemblea", 7},
                                     std::pair{"tblAllegatiConto", 3}, std::pair{"tblAllegatiManutenzione", 4}}) {
        db::TADOTable* allegati = Tabella(nome);
        allegati->Append();
        EXPECT_EQ(GetFieldAsInt(allegati, "Tipo"), tipo) << nome;
        allegati->Cancel();
    }
    db::TADOTable* polizze = Tabella("tblPolizze");
    polizze->Append();
    EXPECT_TRUE(GetFieldAsBool(polizze, "bAttiva"));
    polizze->Cancel();
    db::TADOTable* manutenzioni = Tabella("tblManutenzioni");
    // Fixed at 9:30 so that the date and time parts can be checked separately.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 1, 15, 9, 30}));
    manutenzioni->Append();
    EXPECT_EQ(condavero::TestoDataOra(manutenzioni->FieldByName("Data")->AsDateTime()), "20250115000000");
    // The moment is split over two fields: Data holds midnight of the day and Ora the time. Val
    // counts days, with the time as a fraction, so the sum rebuilds it: 15 January plus 9.5/24 is
    // 09:30.
    EXPECT_EQ(condavero::TestoDataOra(db::TDateTime{manutenzioni->FieldByName("Data")->AsDateTime().Val +
                                                    manutenzioni->FieldByName("Ora")->AsDateTime().Val}),
              "20250115093000");
    EXPECT_EQ(GetFieldAsInt(manutenzioni, "Risolto"), 0);
    manutenzioni->Cancel();

    // Looked up directly because Tabella finds only TADOTable components and this is a query.
    auto* fornitori = damCondominio->FindComponent<db::TADOQuery>("sqlFornitoriCondominio");
    ASSERT_NE(fornitori, nullptr);
    if (!fornitori->Active())
        fornitori->Open();
    // Fornitore joins the supplier's Ditta with its type's Tipo in brackets, here from rows 50 and
    // 60.
    EXPECT_EQ(GetFieldAsString(fornitori, "Fornitore").ToStdString(), "Studio Verdi (Professionisti)");
}

// Runs every test of the suite once per backend, so the SQL written here must be valid on both.
INSTANTIATE_TEST_SUITE_P(Databases, RegistriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test

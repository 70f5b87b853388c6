/*
 * Runs the supplier merge against a seeded archive and reads the tables back to see which
 * suppliers and references are left. Archivio writes the rows and starts the engine; a test then
 * queues the answer to the question, calls AccorpaFornitori and compares its result, its messages
 * and the row counts. The outcomes covered are a merge, a second run with nothing to do, a refused
 * question and a statement that fails half way.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/AccorpaFornitori.h"
#include "engine/common/Progress.h"
#include "engine/ports/Attesa.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "tests/support/ModalTest.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contesto::test {
namespace {

// The status bar's steps, counted.
class BarraContata : public condavero::PortaAttesa {
public:
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    void MostraTesto(int, const vornbase::clsString&, bool) override {}
    void Ridisegna() override {}
    void AvanzaBarra() override { ++Passi; }
    void ImpostaBarra(int, int) override {}
    // Set back to zero after the call that starts the clock, so that the count belongs to the
    // merge alone.
    int Passi = 0;
};

// Suppliers 50 "Beta Srl", 51 "Alfa Srl" and 52 "alfa bis" share VAT number and fiscal code in different letter
// cases; 53 has another fiscal code, 54 an empty one, 55 none. Every reference points at 50 or 51.
class AccorpaFornitoriTest : public ArchivioTest {
protected:
    // Condominium 1 is linked to 50 and 52, condominium 2 to 50 and 51. Simply pointed at 52, the
    // four links would give both condominiums the same link twice; the counts after the merge look
    // for that.
    void Archivio()
    {
        PreparaArchivio([](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Condomini(idCondominio,Nome,idAmministratore) values(2,'Secondo',51)",
                     "insert into Fornitori(idFornitore,Ditta,PIVA,CF) values(50,'Beta Srl','IT01234567890','abcdef12')",
                     "insert into Fornitori(idFornitore,Ditta,PIVA,CF) values(51,'Alfa Srl','it01234567890','ABCDEF12')",
                     "insert into Fornitori(idFornitore,Ditta,PIVA,CF) values(52,'alfa bis','IT01234567890','AbCdEf12')",
                     "insert into Fornitori(idFornitore,Ditta,PIVA,CF) values(53,'Gamma','IT01234567890','ZZZ')",
                     "insert into Fornitori(idFornitore,Ditta,PIVA,CF) values(54,'Delta','IT01234567890','')",
                     "insert into Fornitori(idFornitore,Ditta,PIVA) values(55,'Epsilon','IT01234567890')",
                     "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
                     "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,52)",
                     "insert into FornitoriCondominio(idCondominio,idFornitore) values(2,50)",
                     "insert into FornitoriCondominio(idCondominio,idFornitore) values(2,51)",
                     "insert into Movimenti(idMovimento,Tipo,Importo,idFornitore) values(100,1,10,50)",
                     "insert into Polizze(idPolizza,idCondominio,idCompagnia) values(101,1,51)",
                     "insert into DestinatariFascicolo(idFornitore) values(50)",
                     "insert into Capitoli(idCapitolo,Nome,idFornitore) values(103,'Pulizie',51)",
                     "insert into Defaults(idAmministratore) values(50)",
                     "insert into Manutenzioni(idManutenzione,idCondominio,idFornitore) values(104,1,51)",
                     "insert into Conti(idConto,idCondominio,Nome,idBanca) values(105,1,'Banca',50)",
                     "insert into InfoLetture(idLetturista) values(51)",
                     "insert into FattureElettroniche(idFornitore) values(50)",
                     "insert into Scadenze(idScadenza,idCondominio,idFornitore) values(108,1,51)",
                     "insert into Allegati(idAllegato,Tipo,idMaster,Nome) values(109,1,50,'contratto')",
                 })
                c.Execute(sql);
        });
        Start();
    }
};

TEST_P(AccorpaFornitoriTest, SuppliersOfOneVatNumberAndFiscalCodeMergeIntoTheFirstByName)
{
    Archivio();
    BarraContata barra;
    // The port and the clock below both refer to locals of this test, so they are put back before
    // the first ASSERT that could leave it early.
    condavero::PortaAttesa* prima = condavero::PortaAttesaInstallata();
    condavero::InstallaPortaAttesa(&barra);
    std::int64_t adesso = 0;
    // Readings go 2000, 4000, 6000: time passes between any two of them, so a bar that looks at
    // elapsed time has no reason to drop a step.
    condavero::ImpostaOrologioStato([&adesso] { return adesso += 2000; });
    // The bar's first call starts its clock.
    condavero::AvanzaProgresso();
    barra.Passi = 0;
    support::AnswerWith(vcl::IDYES, "domanda");
    RispondiMessaggio(Messaggi);
    EXPECT_TRUE(AccorpaFornitori());
    condavero::InstallaPortaAttesa(prima);
    condavero::ImpostaOrologioStato({});
    support::CheckModalAnswers();
    EXPECT_EQ(barra.Passi, 1) << "one step for the one run merged";
    ASSERT_FALSE(Messaggi.empty());
    // Three suppliers share the two codes and one stays, hence 2. With case ignored 'alfa bis'
    // sorts before 'Alfa Srl', so 52 is kept; compared byte by byte, the capital A would come
    // first and 51 would stay.
    EXPECT_EQ(Messaggi.back(), "Ho accorpato 2 Fornitori");
    EXPECT_EQ(Text("select count(*) from Fornitori where idFornitore in(50,51)"), "0");
    // Of six suppliers 52 to 55 remain: 53 has the same VAT number but another fiscal code, and an
    // empty or null code does not count as a match.
    EXPECT_EQ(Int("select count(*) from Fornitori"), 4);
    // These tables were given one row naming 50 or 51, so exactly one row on 52 means that the
    // reference was moved, neither lost nor doubled. The column is listed too because its name
    // differs from table to table.
    const std::vector<std::pair<const char*, const char*>> riferimenti = {
        {"Movimenti", "idFornitore"},       {"Polizze", "idCompagnia"},       {"DestinatariFascicolo", "idFornitore"},
        {"Capitoli", "idFornitore"},        {"Defaults", "idAmministratore"}, {"Manutenzioni", "idFornitore"},
        {"Conti", "idBanca"},               {"InfoLetture", "idLetturista"},  {"FattureElettroniche", "idFornitore"},
        {"Scadenze", "idFornitore"},        {"Condomini", "idAmministratore"}};
    for (const auto& [tabella, colonna] : riferimenti)
        EXPECT_EQ(Int(std::string("select count(*) from ") + tabella + " where " + colonna + "=52"), 1) << tabella;
    EXPECT_EQ(Int("select count(*) from Allegati where Tipo=1 and idMaster=52"), 1);
    // One link per condominium.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=52 and idCondominio=1"), 1);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=52 and idCondominio=2"), 1);
    // Four links became two, so none is left behind on 50 or 51.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio"), 2);

    // Nothing left to merge.
    support::AnswerWith(vcl::IDYES, "domanda");
    RispondiMessaggio(Messaggi);
    // The question is still asked when there is nothing to merge; the result is then false, as it
    // is after a refusal or a failure.
    EXPECT_FALSE(AccorpaFornitori());
    support::CheckModalAnswers();
    EXPECT_EQ(Messaggi.back(), "Non ho accorpato alcun Fornitore!");
    EXPECT_EQ(Int("select count(*) from Fornitori"), 4);
}

TEST_P(AccorpaFornitoriTest, AnyAnswerButYesMergesNothing)
{
    Archivio();
    support::AnswerWith(vcl::IDNO, "domanda");
    EXPECT_FALSE(AccorpaFornitori());
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Fornitori"), 6);
}

TEST_P(AccorpaFornitoriTest, AFailedStatementLeavesEverySupplierAndReference)
{
    Archivio();
    // A reference the merge cannot write: every statement before it is undone.
    Exec("drop table InfoLetture");
    support::AnswerWith(vcl::IDYES, "domanda");
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(AccorpaFornitori());
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    // The prefix alone is compared, since what follows it in the message is left open here.
    EXPECT_EQ(Messaggi.back().rfind("Non ho accorpato i Fornitori", 0), 0u) << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from Fornitori"), 6);
    EXPECT_EQ(Int("select count(*) from Movimenti where idFornitore=50"), 1);
    // The four links as seeded, the duplicates-to-be included.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio"), 4);
}

INSTANTIATE_TEST_SUITE_P(Databases, AccorpaFornitoriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test

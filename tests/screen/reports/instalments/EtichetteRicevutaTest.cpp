/*
 * Checks the address labels and the payment receipt, comparing the grid's text with the text
 * expected on paper. The label tests insert persons, answer the condominium question and look at
 * the flow over rows and pages and at who is picked by which report class. The receipt test
 * numbers a movement through Gestione, saves it and then prints it by its id, so the number has to
 * be stored before the report is opened.
 */
#include "RateFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace rate::test {
namespace {

using vornbase::clsString;

class EtichetteTest : public RateTest {
protected:
    // A second condominium, so that the condominium question is shown; a sheet of labels has no margins.
    TfrmAnteprima* Etichette(const std::string& classe)
    {
        // One test calls this helper several times on the same database, so the second condominium
        // is inserted only while there is a single one; otherwise id 2 would be inserted again.
        if (Int("select count(*) from Condomini") == 1)
            Exec("insert into Condomini(idCondominio,Nome) values(2,'Condominio Borea')");
        Scegli({1});
        return Apri(classe);
    }
};

TEST_P(EtichetteTest, LabelsFlowAcrossAndDownThePages)
{
    // Numbers from 101 to 125 in the names and an Ordine from 1 to 25 make the expected place of a
    // label easy to tell: person i is the i-th label.
    for (int i = 1; i <= 25; ++i)
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine,Residente,Indirizzo,CAP,Comune,"
             "Provincia) values(" + std::to_string(200 + i) + ",1,'Persona " + std::to_string(100 + i) + "',1," +
             std::to_string(i) + ",1,'Via " + std::to_string(i) + "','10100','Torino','TO')");
    TfrmAnteprima* anteprima = Etichette("clsStampaGridEtichetteProprietari");
    ASSERT_NE(anteprima, nullptr);
    // The margins are set before the sheet is read again and previewed, since they decide how much
    // room a page has. Reading again repeats the condominium question, hence the second answer.
    anteprima->grd->PageLeftMargin = anteprima->grd->PageRightMargin = 0;
    anteprima->grd->PageTopMargin = anteprima->grd->PageBottomMargin = 0;
    Scegli({1});
    Rileggi(anteprima, {});
    const std::vector<std::string> righe = Righe(anteprima);
    // Three labels to a row: 25 persons fill eight rows and leave one label for the ninth, which
    // is why the last row holds Persona 125 alone.
    ASSERT_EQ(righe.size(), 9u) << Unite(righe);
    EXPECT_EQ(righe[0], "\nPersona 101\nVia 1\n10100 Torino (TO)|\nPersona 102\nVia 2\n10100 Torino (TO)|"
                        "\nPersona 103\nVia 3\n10100 Torino (TO)");
    EXPECT_EQ(righe[8], "\nPersona 125\nVia 25\n10100 Torino (TO)");
    // The preview is made before its pages are counted; the nine rows need a second page.
    anteprima->grd->Preview();
    EXPECT_EQ(anteprima->grd->TotalPages(), 2);
}

TEST_P(EtichetteTest, RecipientsByVariant)
{
    // Owner, tenant, usufructuary, both, ceased, non-resident owner.
    const struct {
        // As the expected lists below show, tipo is 1 for an owner, 2 for a tenant, 3 for both and
        // 4 for a usufructuary; residente is 1 for a resident, 0 for a non-resident and 2 for
        // someone who has ceased. The id also serves as Ordine, so names come out in the order of
        // this table.
        int id, tipo, residente;
        const char* nome;
    } persone[] = {{301, 1, 1, "Proprietario"}, {302, 2, 1, "Affittuario"}, {303, 4, 1, "Usufruttuario"},
                   {304, 3, 1, "Entrambi"},     {305, 1, 2, "Cessato"},     {306, 1, 0, "Non residente"}};
    for (const auto& p : persone)
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine,Residente,Indirizzo,CAP,Comune) "
             "values(" + std::to_string(p.id) + ",1,'" + p.nome + "'," + std::to_string(p.tipo) + "," +
             std::to_string(p.id) + "," + std::to_string(p.residente) + ",'','','')");
    // The name line of every label, in order.
    const auto nomi = [](TfrmAnteprima* anteprima) {
        std::string tutti;
        for (const std::string& riga : Righe(anteprima)) {
            std::size_t inizio = 0;
            while (inizio < riga.size()) {
                // Without a further bar find gives npos, and min turns that into the end of the
                // row, so the last label is cut like the others.
                const std::size_t fine = std::min(riga.find('|', inizio), riga.size());
                const std::string etichetta = riga.substr(inizio, fine - inizio);
                // A label begins with an empty line, so the name lies between the first and the
                // second line break. In "\nCessato\n\n" it starts at 1 and the next break is at 8,
                // which gives 7 characters. An empty address leaves its lines in place and does
                // not disturb this.
                const std::size_t nome = etichetta.find('\n') + 1;
                tutti += etichetta.substr(nome, etichetta.find('\n', nome) - nome) + ";";
                inizio = fine + 1;
            }
        }
        return tutti;
    };
    // Cessato is an owner by type and yet appears only in the report for ceased persons. The
    // usufructuary is in neither the owners' nor the tenants' list, but in the two wider ones, of
    // which the residents' list drops the non-resident.
    const std::pair<const char*, const char*> casi[] = {
        {"clsStampaGridEtichetteProprietari", "Proprietario;Entrambi;Non residente;"},
        {"clsStampaGridEtichetteAffittuari", "Affittuario;Entrambi;"},
        {"clsStampaGridEtichetteEntrambi", "Proprietario;Affittuario;Usufruttuario;Entrambi;Non residente;"},
        {"clsStampaGridEtichetteResidenti", "Proprietario;Affittuario;Usufruttuario;Entrambi;"},
        {"clsStampaGridEtichetteCessati", "Cessato;"},
        {"clsStampaGridEtichetteNonResidenti", "Non residente;"},
    };
    for (const auto& [classe, attesi] : casi) {
        TfrmAnteprima* anteprima = Etichette(classe);
        ASSERT_NE(anteprima, nullptr) << classe;
        EXPECT_EQ(nomi(anteprima), attesi) << classe;
    }
    // Asked not to, the condominium question is left out; cancelled, it gives an empty sheet.
    TfrmAnteprima* anteprima = Etichette("clsStampaGridEtichetteCessati");
    // No answer is queued here because the question must not come up. The variable spazia set to 2
    // puts two spaces before each line, the empty address lines included, and saltarighe set to 0
    // removes the empty line at the top.
    Rileggi(anteprima, {{"tutticondomini", "No"}, {"spazia", "2"}, {"saltarighe", "0"}});
    EXPECT_EQ(Righe(anteprima)[0], "  Cessato\n  \n  ");
    Scegli({});
    Rileggi(anteprima, {{"tutticondomini", "Sì"}});
    EXPECT_EQ(Unite(Righe(anteprima)).find("Cessato"), std::string::npos);
}

class RicevutaTest : public RateTest {};

TEST_P(RicevutaTest, TwoCopiesAndAReprintKeepsItsNumber)
{
    Condominio();
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Importo,Data,idPersona,NoteBrevi,"
         "Ricevuta) values(9,2,3,1,1,150.5,'2026-03-10',102,'Rata di marzo',0)"});
    // The first pass turns the stored 0 into 1. The second reads the movement afresh, finds the 1
    // and has to keep it; a result of 2 would mean that a reprint uses up a number.
    for (int volta = 0; volta < 2; ++volta) {
        std::unique_ptr<db::TDataSet> movimenti(DbQuery("select * from Movimenti where idMovimento=9", false));
        ASSERT_NE(movimenti, nullptr);
        // The record has to be in edit state before NumeraRicevuta writes its number, and Post
        // stores it for the next pass and for the report.
        movimenti->Edit();
        Gestione.NumeraRicevuta(movimenti.get());
        movimenti->Post();
    }
    EXPECT_EQ(Int("select Ricevuta from Movimenti where idMovimento=9"), 1);
    TfrmAnteprima* anteprima = Apri("clsStampaGridRicevuta", 9);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> copia = {"Condominio Aurora - Esercizio 2026 Ordinaria",
                                            "Ricevuta Numero",
                                            "1",
                                            "Data",
                                            "10/03/26",
                                            "Ricevo dal sig./sig.ra",
                                            "Verdi Anna",
                                            "La somma di",
                                            "150,50 €",
                                            "Causale e Note",
                                            "Rata di marzo"};
    // The sheet is an empty row, the first copy, two empty rows, the second copy, an empty row and
    // the closing note: 1 + 11 + 2 + 11 + 2 = 27 rows.
    std::vector<std::string> attese{""};
    attese.insert(attese.end(), copia.begin(), copia.end());
    attese.insert(attese.end(), {"", ""});
    attese.insert(attese.end(), copia.begin(), copia.end());
    attese.insert(attese.end(), {"", "Copia per Condominio Aurora"});
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));

    std::vector<std::string> messaggi;
    // Set up before opening, because the message appears while the report is being made. Movement
    // 99 does not exist: the preview still comes back, with a grid of no rows.
    contesto::test::RispondiMessaggio(messaggi);
    anteprima = Apri("clsStampaGridRicevuta", 99);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Il movimento da stampare non esiste più.");
    EXPECT_EQ(anteprima->grd->GetRows(), 0);
}

// A parameterised fixture needs an instantiation of its own; the prefix can be the same because
// the fixture's name is part of the test's name.
INSTANTIATE_TEST_SUITE_P(Databases, EtichetteTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Databases, RicevutaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test

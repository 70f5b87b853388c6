/*
 * Checks the printed minutes of a meeting and the placeholder texts built from its rows. Each
 * database test fills the same meeting through Assemblea(), gives the choice of meeting, opens the
 * report and searches the laid-out cells by their exact text. Some tests then change the rows and
 * reread the same preview, which needs the choice given again. The last test checks the decimal
 * formatting on its own, without a database.
 */
#include "AnagraficheFixture.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/state/Segnaposti.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

using vornbase::clsString;

// A laid-out cell of the page document.
struct Cella {
    std::string Testo;
    int Pagina;
    // Left edge in pixels, compared only with the left edge of another cell to tell the columns
    // apart.
    int Sinistra;
    int Cima;
};

// Copies the cells out of the preview, so a result stays as it was when the preview is read again.
// Empty slots in the document's list are skipped and the document order is kept.
std::vector<Cella> Celle(TfrmAnteprima* anteprima)
{
    std::vector<Cella> celle;
    for (const auto& c : anteprima->word->Cells)
        if (c != nullptr)
            celle.push_back({c->Text.ToUtf8().ToStdString(), c->CurrentPage, c->PixelRect.Left, c->PixelRect.Top});
    return celle;
}

// The cells whose text is one of these, in document order.
std::vector<Cella> Con(const std::vector<Cella>& celle, std::initializer_list<const char*> testi)
{
    // The outer loop runs over the cells, so the result follows the document and not the order of
    // the texts asked for.
    std::vector<Cella> trovate;
    for (const Cella& c : celle)
        for (const char* t : testi)
            if (c.Testo == t)
                trovate.push_back(c);
    return trovate;
}

// Compares the whole text of a cell, never a part of it. "Rifare il tetto" is therefore not found
// while the cell holds "Rifare il tetto§subito§ora", which is what lets a test tell a split text
// from a whole one.
bool Contiene(const std::vector<Cella>& celle, const std::string& testo)
{
    for (const Cella& c : celle)
        if (c.Testo == testo)
            return true;
    return false;
}

class AssembleeTest : public AnagraficheTest {
protected:
    // Meeting 1 of four participants (three present) with two resolutions of three votes each; meeting 2 empty.
    void Assemblea()
    {
        Persona(101, "Rossi Mario", 1);
        Persona(102, "Verdi Anna", 2);
        Persona(103, "Bianchi Luca", 3);
        Persona(104, "Gialli Ugo", 4);
        // Meeting 2 gets a date and nothing else. Resolution type 1 holds two pairs of majorities,
        // 500/1000 with 1/2 and 333/1000 with 1/3, so the printed figures show which pair was
        // taken.
        Sql({"insert into Assemblee(idAssemblea,idCondominio,Data) values(2,1,'2025-05-10')",
             "insert into Assemblee(idAssemblea,idCondominio,Data,Quando,Luogo,Tipo,Convocazione,Odg,Conclusioni) "
             "values(1,1,'2026-05-10','18:00','Sala',0,1,'Assemblea del #data# alle #ora#','Chiusa il #data#')",
             "insert into TipoDelibere(idTipoDelibere,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,MilleDiv2,PersVal2,"
             "PersDiv2) values(1,500,1000,1,2,333,1000,1,3)",
             "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Ordine,TitoloDelibera,Delibera,"
             "idTipoDelibera,Approvata,bStampaVotazione,bStampaEsitoVotazione,Note,PersoneFavorevoli,PersoneVotanti,"
             "MillesimiFavorevoli,MillesimiVotanti) values(1,1,1,'Tetto','Rifare il tetto\r\nsubito\r\nora',1,1,1,1,"
             "'Con riserva',2,3,300,600)",
             "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Ordine,TitoloDelibera,Delibera,"
             "idTipoDelibera,Approvata,bStampaVotazione,bStampaEsitoVotazione,PersoneFavorevoli,PersoneVotanti,"
             "MillesimiFavorevoli,MillesimiVotanti) values(2,1,2,'Facciata','Pulire',1,0,1,1,0,0,0,0)"});
        // Participants 11 to 14 hold 100, 200, 300 and 400 thousandths. The first three are
        // present, which gives 3/4 = 75% of the persons and 100+200+300 = 600 of 1000, or 60%, of
        // the thousandths.
        const int presenti[] = {1, 1, 1, 0};
        for (int i = 0; i < 4; ++i)
            Exec("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Millesimi,Presente,Delegato) "
                 "values(" + std::to_string(11 + i) + ",1," + std::to_string(101 + i) + "," +
                 std::to_string(100 * (i + 1)) + "," + std::to_string(presenti[i]) + ",'')");
        // One row for each resolution, one column for each of participants 11 to 13; the absent
        // participant 14 has no vote. The codes F, C, A and "-" print as Favorevole, Contrario,
        // Astenuto and Assente.
        const char* voti[2][3] = {{"F", "C", "A"}, {"", "F", "-"}};
        for (int d = 0; d < 2; ++d)
            for (int p = 0; p < 3; ++p)
                Exec("insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea) values(" +
                     std::to_string(d + 1) + "," + std::to_string(11 + p) + ",'" + voti[d][p] + "',1)");
    }
};

TEST_P(AssembleeTest, MinutesWithAttendanceQuorumOutcomesAndVotes)
{
    Assemblea();
    Scegli({1});
    TfrmAnteprima* anteprima = Apri("clsStampaGridAssemblee");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<Cella> celle = Celle(anteprima);
    // The agenda is stored as "Assemblea del #data# alle #ora#"; the date and the hour come from
    // the meeting's Data and Quando.
    EXPECT_TRUE(Contiene(celle, "Assemblea del 10/05/26 alle 18:00"));
    EXPECT_TRUE(Contiene(celle, "Persone presenti: 3/4 = 75,00%\nMillesimi presenti: 600,000/1.000,000 = 60,00%"));
    // Each CR LF pair of the stored resolution shows as a single "§" in the cell text.
    EXPECT_TRUE(Contiene(celle, "Rifare il tetto§subito§ora"));
    // Convocazione is 1, so the first pair of majorities prints, not 333/1000 and 1/3.
    EXPECT_TRUE(Contiene(celle, "Delibera N.1\nMillesimi minimi di Approvazione: 500/1000\n"
                                "Presenze minime di Approvazione: 1/2"));
    // These come from the totals stored with the resolution, 300 of 600 and 2 of 3, not from the
    // single votes, where only one of the three is in favour.
    EXPECT_TRUE(Contiene(celle, "Millesimi Favorevoli: 300,000/600,000 = 50,00%\nVotanti Favorevoli: 2/3 = 66,67%"));
    EXPECT_TRUE(Contiene(celle, "Delibera N.2\nMillesimi minimi di Approvazione: 500/1000\n"
                                "Presenze minime di Approvazione: 1/2"));
    EXPECT_TRUE(Contiene(celle, "DELIBERA NON APPROVATA"));
    EXPECT_TRUE(Contiene(celle, "Con riserva"));
    EXPECT_TRUE(Contiene(celle, "Chiusa il 10/05/26"));
    // The attendance in alphabetical order with its marks and thousandths.
    std::vector<std::string> marche;
    for (const Cella& c : Con(celle, {"SI", "NO"}))
        marche.push_back(c.Testo);
    // By name the order is Bianchi, Gialli, Rossi, Verdi, so the one absent person, Gialli, comes
    // second although he was inserted last.
    EXPECT_EQ(marche, (std::vector<std::string>{"SI", "NO", "SI", "SI"}));
    // Votes left, right, left, then right, left, right; an empty vote reads "???".
    const std::vector<Cella> voti = Con(celle, {"Favorevole", "Contrario", "Astenuto", "???", "Assente"});
    // Has to stop the test on a wrong count, because the loop below reads voti[1].
    ASSERT_EQ(voti.size(), 6u);
    std::vector<std::string> testi;
    std::string lati;
    for (const Cella& v : voti) {
        testi.push_back(v.Testo);
        // The second vote serves as the mark of the right column: a cell that starts left of it is
        // "L", and the second vote itself gives "R".
        lati += v.Sinistra < voti[1].Sinistra ? "L" : "R";
    }
    EXPECT_EQ(testi, (std::vector<std::string>{"Favorevole", "Contrario", "Astenuto", "???", "Favorevole", "Assente"}));
    EXPECT_EQ(lati, "LRLRLR");
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Verbale Assemblea");
    Pdf(anteprima, QStringLiteral("verbale.pdf"));

    // Without a stated call the majorities are the first call's, as the votes are counted; an unknown call has none.
    Exec("update Assemblee set Convocazione=0 where idAssemblea=1");
    Scegli({1});
    Rileggi(anteprima, {});
    EXPECT_TRUE(Contiene(Celle(anteprima), "Delibera N.1\nMillesimi minimi di Approvazione: 500/1000\n"
                                           "Presenze minime di Approvazione: 1/2"));
    // Call 3 matches neither pair of majorities, so both sides of each slash stay empty.
    Exec("update Assemblee set Convocazione=3 where idAssemblea=1");
    Scegli({1});
    Rileggi(anteprima, {{"SpezzaTesti", "1"}});
    // Taken after the reread, since the cells copied earlier do not follow the preview.
    const std::vector<Cella> senza = Celle(anteprima);
    EXPECT_TRUE(
        Contiene(senza, "Delibera N.1\nMillesimi minimi di Approvazione: /\nPresenze minime di Approvazione: /"));
    // A text split a line a cell.
    EXPECT_TRUE(Contiene(senza, "Rifare il tetto"));
    EXPECT_TRUE(Contiene(senza, "subito"));
    EXPECT_TRUE(Contiene(senza, "ora"));
}

// Regression: the minutes printed a rich-text resolution as its RTF source and said neither when, where nor who
// chaired. The meeting's heading follows its convocation; a text of either kind prints in words.
TEST_P(AssembleeTest, TheMinutesSayWhenWhereAndWhoAndPrintARichTextInWords)
{
    Assemblea();
    // The second call gets its own date, hour and place, so a heading that mixed the two calls
    // would not match. In the rich text \b only marks bold and must vanish, while \par ends a line
    // and must come out as "§".
    Sql({"update Assemblee set Presidente='Rossi Mario',Segretario='Verdi Anna',Data2='2026-05-11',Quando2='09:00',"
         "Luogo2='Cortile' where idAssemblea=1",
         "update DelibereAssemblea set Delibera='{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rifare "
         "il \\b tetto\\b0\\par subito}' where idDeliberaAssemblea=1"});
    struct Caso {
        int convocazione;
        const char* testata;
    };
    // Case 1 reads Data, Quando and Luogo, case 2 reads Data2, Quando2 and Luogo2. Tipo is 0 in
    // both, hence "ordinaria" in each heading.
    for (const Caso& caso :
         {Caso{1, "Assemblea ordinaria in prima convocazione del 10/05/2026 alle ore 18:00, presso Sala\n"
                  "Presidente: Rossi Mario\nSegretario: Verdi Anna"},
          Caso{2, "Assemblea ordinaria in seconda convocazione del 11/05/2026 alle ore 09:00, presso Cortile\n"
                  "Presidente: Rossi Mario\nSegretario: Verdi Anna"}}) {
        Exec("update Assemblee set Convocazione=" + std::to_string(caso.convocazione) + " where idAssemblea=1");
        Scegli({1});
        TfrmAnteprima* anteprima = Apri("clsStampaGridAssemblee");
        ASSERT_NE(anteprima, nullptr);
        const std::vector<Cella> celle = Celle(anteprima);
        EXPECT_TRUE(Contiene(celle, caso.testata)) << caso.convocazione;
        EXPECT_TRUE(Contiene(celle, "Rifare il tetto§subito")) << caso.convocazione;
        EXPECT_TRUE(Contiene(celle, "Pulire")) << caso.convocazione;
        // Looks at every cell, so RTF source printed anywhere in the minutes fails, not just in
        // the resolution's own cell.
        for (const Cella& c : celle)
            EXPECT_EQ(c.Testo.find("\\rtf"), std::string::npos) << c.Testo;
        anteprima->Close();
    }
    // Without a chair or a secretary their lines are left out.
    Exec("update Assemblee set Presidente=null,Segretario='',Convocazione=1 where idAssemblea=1");
    Scegli({1});
    TfrmAnteprima* anteprima = Apri("clsStampaGridAssemblee");
    ASSERT_NE(anteprima, nullptr);
    // One line is left out for a null and the other for an empty text. As the match covers the
    // whole cell, a leftover label or line feed would make it fail.
    EXPECT_TRUE(Contiene(Celle(anteprima), "Assemblea ordinaria in prima convocazione del 10/05/2026 alle ore 18:00, "
                                           "presso Sala"));
}

// The minutes and the convocations leave the condominium's meetings table on the meeting they print, as the
// meetings form then shows it.
TEST_P(AssembleeTest, TheMeetingsTableStandsOnThePrintedMeeting)
{
    Assemblea();
    // The modules load the condominium into the context; the later tests read the context this suite set.
    struct Contesto {
        // The initialisers take the values when the object is made, and the destructor puts them
        // back even when a failed ASSERT leaves the test early. It must therefore be created
        // before Start().
        clsString Nome = Gestione.NomeCondominio;
        clsString Indirizzo = Gestione.IndirizzoCondominio;
        clsString CF = Gestione.CFCondominio;
        ~Contesto()
        {
            Gestione.NomeCondominio = Nome;
            Gestione.IndirizzoCondominio = Indirizzo;
            Gestione.CFCondominio = CF;
        }
    } contesto;
    Start();
    ASSERT_NE(damCondominio, nullptr);
    auto* assemblee = damCondominio->FindComponent<db::TADOTable>("tblAssemblee");
    ASSERT_NE(assemblee, nullptr);
    for (const char* stampa : {"clsStampaGridAssemblee", "clsStampaWordModuliConvocazioni"}) {
        // The table may have been closed in the meantime, and it must be open before it can be
        // refreshed and positioned.
        if (!assemblee->Active())
            assemblee->Open();
        RefreshDataSet(assemblee);
        // Starts on meeting 2, so that standing on meeting 1 afterwards shows that the print moved
        // the table.
        ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 2)) << stampa;
        Scegli({1});
        ASSERT_NE(Apri(stampa), nullptr) << stampa;
        EXPECT_EQ(GetFieldAsInt(assemblee, "idAssemblea"), 1) << stampa;
    }
    Stop();
}

TEST_P(AssembleeTest, NoMeetingChosenSaysSo)
{
    Assemblea();
    std::vector<std::string> messaggi;
    // An empty choice stands for no meeting. The preview still opens, but it holds no cells and
    // exactly one message is told.
    Scegli({});
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridAssemblee");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Prima di stampare il verbale, devi creare o selezionare un'assemblea");
    EXPECT_TRUE(Celle(anteprima).empty());
}

TEST_P(AssembleeTest, ThePlaceholdersOfAMeetingAndOfAParticipant)
{
    Assemblea();
    // The dataset is freed when the lambda returns and the map is handed back by value, so the
    // checks read the map after its row is gone.
    const auto segnaposti = [](const std::string& sql) {
        std::unique_ptr<db::TDataSet> riga(DbQuery(sql, false));
        vornbase::clsStrings mappa;
        SegnapostiAssemblea(mappa, riga.get());
        return mappa;
    };
    // Call 0, no call stated, reads "prima" just like call 1.
    for (const auto& [convocazione, testo] :
         {std::pair{1, "prima"}, std::pair{2, "seconda"}, std::pair{0, "prima"}}) {
        Exec("update Assemblee set Convocazione=" + std::to_string(convocazione));
        const vornbase::clsStrings mappa = segnaposti("select * from Assemblee where idAssemblea=1");
        EXPECT_EQ(mappa.GetValue(clsString("#convocazione#")).ToStdString(), testo) << convocazione;
        // Assemblea() never fills Data2, and a null date gives an empty text.
        EXPECT_EQ(mappa.GetValue(clsString("#data2#")).ToStdString(), "");
        EXPECT_EQ(mappa.GetValue(clsString("#data#")).ToStdString(), "10/05/26");
        EXPECT_EQ(mappa.GetValue(clsString("#tipo#")).ToStdString(), "ordinaria");
    }
    // A null province leaves the brackets empty, "10100 Torino ()", instead of dropping them.
    Exec("update Persone set Provincia=null,CF='RSSMRA' where idPersona=101");
    std::unique_ptr<db::TDataSet> partecipante(
        DbQuery("select Persone.*,Millesimi from PersoneAssemblea inner join Persone on "
                "PersoneAssemblea.idPersona=Persone.idPersona where idPersonaAssemblea=11",
                false));
    vornbase::clsStrings mappa;
    SegnapostiPartecipante(mappa, partecipante.get());
    EXPECT_EQ(mappa.GetValue(clsString("#indirizzo#")).ToStdString(), "10100 Torino ()");
    EXPECT_EQ(mappa.GetValue(clsString("#nominativo#")).ToStdString(), "Rossi Mario");
    EXPECT_EQ(mappa.GetValue(clsString("#cf#")).ToStdString(), "RSSMRA");
    EXPECT_EQ(mappa.GetValue(clsString("#millesimi#")).ToStdString(), "100");
}

TEST(TestoDecimaleTest, ACommaTenDecimalsAtMostNoTrailingZeros)
{
    // 200/3 is 66.666..., cut to ten decimals with the last one rounded up to 7.
    EXPECT_EQ(TestoDecimale(200.0 / 3), "66,6666666667");
    EXPECT_EQ(TestoDecimale(125.5), "125,5");
    EXPECT_EQ(TestoDecimale(100), "100");
    // Large numbers get no thousands separator, unlike the "1.000,000" of the printed minutes.
    EXPECT_EQ(TestoDecimale(1234567.25), "1234567,25");
    EXPECT_EQ(TestoDecimale(-0.5), "-0,5");
}

// Runs each TEST_P above once per database name. The decimal test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Databases, AssembleeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test

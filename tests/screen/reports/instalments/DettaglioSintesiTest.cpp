/*
 * Opens three instalment reports in the print preview (a detail by unit, a synthesis, a list of
 * due dates) and compares the grid's rows, joined with '|', with amounts worked out by hand. A
 * test fills the database, queues the answers to the questions a report asks, opens the report by
 * its class name and reads back the rows. The answers have to be queued first and in the order of
 * the questions, because the report asks while it is being opened or read again.
 */
#include "RateFixture.h"

#include "screen/app/shell/FormScelta.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

class DettaglioSintesiTest : public RateTest {
protected:
    // Rossi Mario owns units 12 and 15, Verdi Anna unit 13, Bianchi Luca nothing to pay.
    void Rate()
    {
        Condominio();
        // A second unit for person 101, numbered 15: with two units the person gets one row per
        // unit and a subtotal, which Condominio's one unit per owner would not show.
        Sql({"insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(4,1,'D','15',4,"
             "101)"});
        Rata(101, 1, 51, "100");
        Rata(101, 1, 52, "50");
        Rata(101, 4, 52, "30");
        Rata(102, 2, 51, "150");
        // An instalment of zero, not a missing one: the reports have to leave Bianchi Luca out
        // because of the amount although the row exists.
        Rata(103, 3, 51, "0");
    }
};

TEST_P(DettaglioSintesiTest, InstalmentDetailByUnitWithSubtotals)
{
    Rate();
    Scegli({3});
    TfrmAnteprima* anteprima = Apri("clsStampaGridDettaglioRate");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    // Six rows are the header, two units and a subtotal for Rossi, one unit for Verdi and the
    // total. The check stops the test before the indexes below can run past the end.
    ASSERT_GE(righe.size(), 6u) << Unite(righe);
    EXPECT_EQ(righe[1], "Rossi Mario|12|150,00|0,00|0,00|0,00|150,00|0,00|100,00 €|50,00 €") << Unite(righe);
    // Unit 15 has nothing due at the first date, so that column stays empty between two bars,
    // whereas Verdi's row simply ends after its last filled column.
    EXPECT_EQ(righe[2], "Rossi Mario|15|30,00|0,00|0,00|0,00|30,00|0,00||30,00 €");
    EXPECT_EQ(righe[3], "= Totali Rossi Mario||180,00|0,00|0,00|0,00|180,00|0,00|100,00 €|80,00 €");
    EXPECT_EQ(righe[4], "Verdi Anna|13|150,00|0,00|0,00|0,00|150,00|0,00|150,00 €");
    EXPECT_EQ(TrovaRiga(anteprima, "Bianchi Luca"), -1);
    EXPECT_EQ(righe.back(), "TOTALI||330,00|0,00|0,00|0,00|330,00|0,00|250,00 €|80,00 €");
    // The instalment columns draw the four frame lines of the grid's other cells, empty cells too.
    condavero::TVornGrid* griglia = anteprima->grd;
    for (int riga = 1; riga < griglia->GetRows(); ++riga)
        for (int colonna : {8, 9}) {
            condavero::GTableCell* cella = griglia->Row(riga)->Cell(colonna);
            // The mask has four bits and all four must be set; other bits of the frame are
            // ignored.
            EXPECT_EQ(cella->GetFrame() & 0x154, 0x154) << riga << "," << colonna << ": " << cella->Text.ToStdString();
        }
}

TEST_P(DettaglioSintesiTest, SynthesisDetailedAndSummary)
{
    Rate();
    // A payment of 60 by person 101 for unit 1. It lowers what is left on that unit from 150 to
    // 90, Rossi's subtotal from 180 to 120 and the grand total from 330 to 270.
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(40,2,'Versamenti rate','R')",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,idCapitolo,Importo,Data,idPersona,"
         "idUnita,bNonRipartire,bIgnora) values(1,2,3,1,1,40,60,'2026-02-10',101,1,0,0)"});
    Scegli({3});
    Scegli({51, 52});
    Scegli({101, 102});
    TfrmAnteprima* anteprima = Apri("clsStampaGridSintesiRate");
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 6u) << Unite(righe);
    EXPECT_EQ(righe[1], "Rossi Mario|12|100,00|50,00|150,00|0,00|150,00|0,00|60,00|90,00") << Unite(righe);
    EXPECT_EQ(righe[2], "|15|0,00|30,00|30,00|0,00|30,00|0,00|0,00|30,00");
    EXPECT_EQ(righe[3], "Sub-totali di Rossi Mario||100,00|80,00|180,00|0,00|180,00|0,00|60,00|120,00");
    EXPECT_EQ(righe[4], "Verdi Anna|13|150,00|0,00|150,00|0,00|150,00|0,00|0,00|150,00");
    const int totali = TrovaRiga(anteprima, "TOTALI COMPLESSIVI");
    // TrovaRiga gives -1 for a missing row, which the casts below would turn into a huge index;
    // zero is refused too because the row before the totals is read.
    ASSERT_GT(totali, 0);
    EXPECT_EQ(righe[static_cast<std::size_t>(totali)],
              "TOTALI COMPLESSIVI||250,00|80,00|330,00|0,00|330,00|0,00|60,00|270,00");
    EXPECT_EQ(righe[static_cast<std::size_t>(totali) - 1], "");
    // No previous balance and no advance anywhere: both columns are hidden.
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(5), 0);
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(7), 0);

    // The first opening used up its three answers, and reading again asks for account, due dates
    // and persons once more.
    Scegli({3});
    Scegli({51, 52});
    Scegli({101, 102});
    Rileggi(anteprima, {{"solototali", "Sì"}});
    righe = Righe(anteprima);
    // With only totals asked for, Rossi's units share one row: their numbers are joined, a space
    // after each, and the amounts equal the earlier subtotal, for instance 50 + 30 = 80 in the
    // second column.
    EXPECT_EQ(righe[1], "Rossi Mario|12 15 |100,00|80,00|180,00|0,00|180,00|0,00|60,00|120,00") << Unite(righe);
    EXPECT_EQ(righe[2], "Verdi Anna|13 |150,00|0,00|150,00|0,00|150,00|0,00|0,00|150,00");
}

TEST_P(DettaglioSintesiTest, DebtorsPreselected)
{
    Rate();
    Scegli({3});
    Scegli({51, 52});
    Scegli({101});
    TfrmAnteprima* anteprima = Apri("clsStampaGridSintesiRate");
    ASSERT_NE(anteprima, nullptr);
    // Only the persons whose instalments add up to more than zero are offered.
    std::vector<int> offerte;
    Scegli({3});
    Scegli({51, 52});
    // The third question is not answered with a choice: the handler copies the ids on offer and
    // cancels, as the list is all the test needs. It writes into offerte by reference, so that
    // vector has to outlive the reading below.
    support::Answer(
        [&offerte](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int riga = 0; riga < form->Elencate(); ++riga)
                offerte.push_back(form->IdElencata(riga));
            return static_cast<int>(vcl::mrCancel);
        },
        "persone");
    Rileggi(anteprima, {{"stampadebiti", "1"}});
    // The sums are 180 for person 101, 150 for 102 and 0 for 103, who is therefore not offered.
    EXPECT_EQ(offerte, (std::vector<int>{101, 102}));
}

TEST_P(DettaglioSintesiTest, DueDatesAcrossCondominiums)
{
    Condominio();
    // Due date 71 lies inside the range asked for but belongs to a ceased condominium, so it must
    // not be listed. Due date 53 has a value of 0 and is listed all the same.
    Sql({"insert into Condomini(idCondominio,Nome,bCessato) values(5,'Condominio Cessato',1)",
         "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(6,5,'Esercizio "
         "vecchio','2026-01-01','2026-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(7,5,6,'Chiusa',1)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(71,7,'2026-02-01',100,1,0)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(53,3,'2026-03-01',0,3,3)"});
    support::Answer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->txtDal->SetText(QStringLiteral("01/02/2026"));
        form->txtAl->SetText(QStringLiteral("01/03/2026"));
        form->cmdChiediOk->Click();
        return static_cast<int>(vcl::mrOk);
    });
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaRateCondomini");
    ASSERT_NE(anteprima, nullptr);
    // Both ends of the range count: 01/02 and 01/03 are listed, while due date 52 on 01/06 is left
    // out. The grid closes with an empty row.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"CONDOMINIO|ESERCIZIO|GESTIONE|SCADENZE",
                                        "Condominio Aurora|Esercizio 2026|Ordinaria|01/02/26",
                                        "Condominio Aurora|Esercizio 2026|Ordinaria|01/03/26",
                                        "Condominio Aurora|Esercizio 2026|Straordinaria tetto|01/03/26", ""}))
        << Unite(Righe(anteprima));
}

// The tests run once per database, so the SQL written in them has to be accepted by both.
INSTANTIATE_TEST_SUITE_P(Databases, DettaglioSintesiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test

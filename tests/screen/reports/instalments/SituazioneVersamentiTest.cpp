/*
 * Prints the letter that lists a person's instalments and payments over a range of dates and looks
 * for its rows in the joined text of the grid. The fixture answers the print's questions in
 * advance and then opens it, so the order of those answers is part of the test. The test goes on
 * to check how the column titles stored in an existing layout are brought up to date. It runs on
 * SQLite and PostgreSQL.
 */
#include "RateFixture.h"

#include "screen/common/forms/Chiedi.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

using vornbase::clsString;

class SituazioneVersamentiTest : public RateTest {
protected:
    // Answers are queued in the order the print asks: account, range of dates, persons. A change
    // in that order in the print has to be followed here.
    TfrmAnteprima* Situazione(std::vector<int> persone)
    {
        Scegli({3});
        support::Answer([](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
            // If another window turns up at this point it is cancelled, so the test fails on its
            // checks and the cast result is not used as null.
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            form->txtDal->SetText(QStringLiteral("01/01/2026"));
            form->txtAl->SetText(QStringLiteral("31/12/2026"));
            // The button is clicked so that the window's own OK handling runs on the typed dates;
            // returning mrOk only closes the call.
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        });
        Scegli(std::move(persone));
        return Apri("clsStampaGridSituazioneVersamenti");
    }
};

TEST_P(SituazioneVersamentiTest, LetterOfInstalmentsAndPayments)
{
    Condominio();
    Rata(101, 1, 51, "100");
    // One payment of 40 against the instalment of 100, which leaves the 60,00 still to pay
    // expected below.
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(40,2,'Versamenti rate','R')",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,idCapitolo,Importo,Data,DataPagamento,"
         "idPersona,idUnita,bNonRipartire,bIgnora) values(1,2,3,1,1,40,40,'2026-02-10','2026-02-10',101,1,0,0)"});
    TfrmAnteprima* anteprima = Situazione({101});
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string tutto = Unite(righe);
    EXPECT_NE(tutto.find("Nome|Data|Rata|Versato|Acconti|Interno|Note\nOrdinaria\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("\n|01/02/2026|100,00 €|||12|RATA N.1§01/02/26\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("\n|10/02/2026||40,00 €||12|Versamento effettuato\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("\nTotali di Rossi Mario||100,00 €|40,00 €|0,00 €\nDa versare:||60,00 €\n"),
              std::string::npos)
        << tutto;
    // Without a balance record the budget and the previous balance read 0,00 €.
    EXPECT_NE(tutto.find("del preventivo di 0,00 € sommato al saldo esercizio precedente di 0,00 €"),
              std::string::npos)
        << tutto;
    // With one person chosen, the totals of the whole condominium equal those of the person.
    EXPECT_NE(tutto.find("Totali Condominio:||100,00 €|40,00 €|0,00 €\nDa versare Condominio:||60,00 €"),
              std::string::npos)
        << tutto;

    // An older module with six titles gets the advances as the fifth, once.
    anteprima->grd->RemoveVar(clsString("ColonnaAcconti"));
    anteprima->grd->SetVarStr(clsString("txtTitoli"), clsString("Nome|Data|Rata|Versato|Interno|Note"));
    anteprima->Stampa()->ImpostaStili();
    EXPECT_EQ(anteprima->grd->GetVarStr(clsString("txtTitoli")).ToStdString(),
              "Nome\tData\tRata\tVersato\tAcconti\tInterno\tNote");
    // Five titles are not completed: only the bars become tabs, and no advances column is put in.
    anteprima->grd->SetVarStr(clsString("txtTitoli"), clsString("Nome|Data|Rata|Versato|Note"));
    anteprima->Stampa()->ImpostaStili();
    EXPECT_EQ(anteprima->grd->GetVarStr(clsString("txtTitoli")).ToStdString(), "Nome\tData\tRata\tVersato\tNote");
}

INSTANTIATE_TEST_SUITE_P(Databases, SituazioneVersamentiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test

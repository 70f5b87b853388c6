// Every amount a form shows, in its grids, its lists and its boxes, reads with two decimals after a comma: each
// form is opened offscreen on a building whose amounts have one significant decimal (95,5) or a cent (186,88), and
// every text it shows is read back.
#include "CapitoliFixture.h"
#include "ImportiMostrati.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataModule.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/forms/accounting/Capitoli.h"
#include "screen/forms/accounting/Causali.h"
#include "screen/forms/accounting/Esercizi.h"
#include "screen/forms/accounting/FornitoriDaPagare.h"
#include "screen/forms/accounting/Gestioni.h"
#include "screen/forms/accounting/MovCC.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "screen/forms/accounting/Rate.h"
#include "screen/forms/accounting/RateTotali.h"
#include "screen/forms/accounting/Registro.h"
#include "screen/forms/accounting/Scadenzario.h"
#include "screen/forms/accounting/Tabelle.h"
#include "screen/forms/accounting/Voci.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"


#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

// Gives each kind of amount a value that betrays a wrong format: 95.5, 142.9 and -2.5 would lose
// their second decimal, 186.88 would show a point in place of the comma.
class ImportiFormeTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so the ids read below might
        // not be set.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string c = std::to_string(idCondominio);
        const std::string e = std::to_string(idEsercizio);
        const std::string g = std::to_string(idGestione);
        const int tabella = NuovaTabella("Generale");
        const int capitolo = NuovoCapitolo("Pulizie", "U", "I", tabella);
        NuovoMovimento(capitolo, 955000);
        const std::string conto = Text("select min(idConto) from Conti where idCondominio=" + c);
        // The order counts: the causal goes in before the bank movement and the due date before
        // its instalment, because the later statements take the highest id of the earlier ones.
        for (const std::string& sql : std::vector<std::string>{
                 "update Conti set Saldo=186.88 where idConto=" + conto,
                 "insert into Causali(Nome,Segno) values('Commissioni',-1)",
                 "insert into MovCC(idCondominio,idConto,idCausale,idEsercizio,Data,Importo,Descrizione) values(" + c +
                     "," + conto + ",(select max(idCausale) from Causali)," + e + ",'" + Inizio() + "',-2.5,'Spese')",
                 "insert into Rate(idGestione,Data,Valore,NumeroRata) values(" + g + ",'" + Inizio() + "',95.5,1)",
                 "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,ImportoPreventivo,ImportoSaldi) "
                 "values(" + g + ",(select max(idRata) from Rate)," + std::to_string(idPersona[0]) + "," +
                     std::to_string(idUnita[0]) + ",142.9,142.9,0)",
                 "insert into Scadenze(idCondominio,idGestione,Data,Importo,Note) values(" + c + "," + g + ",'" +
                     Inizio() + "',95.5,'prima rata')",
             })
            Exec(sql);
        // The rows above went in through plain SQL, which a dataset that is already open does not
        // notice. Without the refresh the forms could show the building as it was before. The
        // casts give the three modules one common type for the list.
        for (db::TDataModule* modulo : {static_cast<db::TDataModule*>(damEsercizio),
                                        static_cast<db::TDataModule*>(damCondominio),
                                        static_cast<db::TDataModule*>(damCondavero)})
            for (int i = 0; i < modulo->ComponentCount(); ++i) {
                // A component may be a table or a query; one that is neither leaves the pointer
                // null and is passed over.
                db::TDataSet* dati = modulo->Component<db::TADOTable>(i);
                if (dati == nullptr)
                    dati = modulo->Component<db::TADOQuery>(i);
                // A closed dataset needs no refresh, since it reads its rows when it is opened.
                if (dati != nullptr && dati->Active())
                    RefreshDataSet(dati);
            }
    }
    // The year's first day as the database takes it (yyyy-mm-dd).
    std::string Inizio()
    {
        // The cut at ten characters drops a time that may follow the date.
        const std::string giorno =
            Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio)).substr(0, 10);
        // Takes the parts by position from a day-first text: "31/12/2025" becomes "2025-12-31". An
        // empty text would make substr throw.
        return giorno.substr(6, 4) + "-" + giorno.substr(3, 2) + "-" + giorno.substr(0, 2);
    }
};

TEST_P(ImportiFormeTest, EveryFormShowsItsAmountsWithTwoDecimalsAfterAComma)
{
    struct Forma {
        const char* Nome;
        // The factory is called directly, so no form has to be registered by name for this test.
        vcl::TForm* (*Nuova)();
        // An amount of the fixture the form shows, as it must read; empty when it shows none of them.
        const char* Atteso;
    };
    const Forma forme[] = {
        {"frmMovCC", NuovoMovCC, "-2,50"},
        {"frmRate", NuovoRate, "95,50"},
        {"frmRateTotali", NuovoRateTotali, "142,90"},
        {"frmPagamentoRate", NuovoPagamentoRate, ""},
        {"frmScadenzario", NuovoScadenzario, "95,50"},
        {"frmFornitoriDaPagare", NuovoFornitoriDaPagare, ""},
        {"frmCapitoli", NuovoCapitoli, ""},
        {"frmTabelle", NuovoTabelle, ""},
        {"frmGestioni", NuovoGestioni, ""},
        {"frmEsercizi", NuovoEsercizi, ""},
        {"frmVoci", NuovoVoci, ""},
        {"frmRegistro", NuovoRegistro, ""},
        {"frmCausali", NuovoCausali, ""},
    };
    for (const Forma& forma : forme) {
        vcl::TForm* form = forma.Nuova();
        // The factory's result is completed and activated by hand, and the pending events run
        // before the texts are read, so that the form has had its chance to fill itself.
        form->AfterConstruction();
        support::Activate(form);
        support::ProcessEvents();
        const std::vector<QString> testi = TestiMostrati(form);
        // A form without an expected amount counts as seen from the start and has its texts
        // checked for format alone.
        bool visto = *forma.Atteso == 0;
        for (const QString& testo : testi) {
            // Does not stop at the first bad text, so one run reports them all with the form's
            // name.
            EXPECT_FALSE(ImportoMalScritto(testo)) << forma.Nome << ": \"" << testo.toStdString() << "\"";
            visto = visto || testo.contains(QString::fromUtf8(forma.Atteso));
        }
        // Guards against an empty pass: a form that showed no rows would have no badly written
        // amount either.
        EXPECT_TRUE(visto) << forma.Nome << " non mostra " << forma.Atteso;
        // The test owns the form and deletes it before the next one is created, so that a single
        // form is open at a time.
        delete form;
        support::ProcessEvents();
    }
}

// The check itself: what it takes for an amount badly written and what it leaves alone.
TEST(ImportiMostratiTest, OneDecimalOrAPointBeforeTheCentsIsAnAmountBadlyWritten)
{
    // An amount is also found inside a longer text, as in "Cassa contanti | 186.88". A point
    // followed by three digits separates thousands, so "1.234" passes, while "1.234,5" fails for
    // its single decimal. Three decimals, dates and times are left alone.
    const std::pair<const char*, bool> casi[] = {
        {"95,5", true},          {"-2,5", true},        {"Cassa contanti | 186.88", true},
        {"1.234,5", true},       {"95,50", false},      {"-2,50", false},
        {"1.234,50", false},     {"1.000,000", false},  {"31/01/2026", false},
        {"10:30:00", false},     {"1.234", false},      {"Rata 1", false},
    };
    // The text goes into the message, because the line number is the same for all the cases.
    for (const auto& [testo, male] : casi)
        EXPECT_EQ(ImportoMalScritto(QString::fromUtf8(testo)), male) << testo;
}

// Applies to the form test alone; the check on the texts needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Databases, ImportiFormeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace ripartizione::test

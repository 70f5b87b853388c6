/*
 * Drives the instalment form and the instalment totals form with simulated clicks, then reads Rate
 * and RateTotali back with SQL to see what was stored. The dialogs are modal, so a test queues its
 * answers first, in the order the prompts come, and the click then consumes them. The fixture
 * records the questions asked, and the tests compare them with the exact text expected. The whole
 * suite runs once on SQLite and once on PostgreSQL.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/accounting/Rate.h"
#include "screen/forms/accounting/RateTotali.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QLabel>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

class RateFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // Both forms go before the base class tears down what they were opened on. A test opens
        // just one of them; deleting a null pointer does nothing.
        delete frmRate;
        delete frmRateTotali;
        RipartizioneTest::TearDown();
    }
    // Queues the answers of the three prompts and records the question; the question is answered `risposta`.
    void Risposte(std::vector<QString> testi, int risposta)
    {
        // The texts are used in order: number of instalments, first date, months between them.
        // Each callback holds its own copy of the text, because it runs during the later click,
        // when `testi` no longer exists.
        for (const QString& testo : testi)
            support::Answer(
                [testo](vcl::TModalCall& call) {
                    call.Value = testo;
                    return 1;
                },
                "input");
        // With 0 no answer to the question is queued: the tests pass it when a bad text must stop
        // the form before it asks.
        if (risposta != 0)
            support::Answer(
                [this, risposta](vcl::TModalCall& call) {
                    Domande.push_back(call.Text.toStdString());
                    return risposta;
                },
                "domanda");
    }
    TfrmRate* Apri()
    {
        // A form left by an earlier call is deleted first, so a test may call this more than once
        // without leaking it.
        delete frmRate;
        auto* form = static_cast<TfrmRate*>(NuovoRate());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    std::vector<std::string> Scadenze()
    {
        // Gives one "date#number" string per row in date order, such as "31/01/2026#1", so a
        // single comparison covers dates, numbering and row count.
        std::vector<std::string> date;
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select Data,NumeroRata from Rate where idGestione=" + std::to_string(idGestione) + " order by Data", false));
        // A null data set gives an empty list, which fails the comparison instead of crashing.
        // Cutting at ten characters keeps day, month and year and drops whatever follows them.
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            date.push_back(righe->Fields(0)->AsString().substr(0, 10) + "#" + righe->Fields(1)->AsString());
        return date;
    }
    std::vector<std::string> Domande;
};

// Due dates stepped by months keep the first date's day; only a month too short for it ends earlier.
TEST_P(RateFormTest, DueDatesSteppedByMonthsKeepTheFirstDay)
{
    // Each step must count from the first date, not from the previous one: 31/01/2026 by one month
    // gives 28/02 and then 31/03, where stepping from February would give 28/03. The 2024 case
    // covers a leap February, and the period "1" also changes the question to "una ogni mese".
    const struct {
        const char* numero;
        const char* prima;
        const char* periodo;
        const char* domanda;
        std::vector<std::string> attese;
    } casi[] = {
        {"4", "31/01/2026", "3", "Creo 4 rate, una ogni 3 mesi a partire dal 31/01/2026?",
         {"31/01/2026#1", "30/04/2026#2", "31/07/2026#3", "31/10/2026#4"}},
        {"3", "31/01/2026", "1", "Creo 3 rate, una ogni mese a partire dal 31/01/2026?",
         {"31/01/2026#1", "28/02/2026#2", "31/03/2026#3"}},
        {"12", "31/01/2024", "1", "Creo 12 rate, una ogni mese a partire dal 31/01/2024?",
         {"31/01/2024#1", "29/02/2024#2", "31/03/2024#3", "30/04/2024#4", "31/05/2024#5", "30/06/2024#6",
          "31/07/2024#7", "31/08/2024#8", "30/09/2024#9", "31/10/2024#10", "30/11/2024#11", "31/12/2024#12"}},
        {"3", "30/11/2025", "3", "Creo 3 rate, una ogni 3 mesi a partire dal 30/11/2025?",
         {"30/11/2025#1", "28/02/2026#2", "30/05/2026#3"}},
    };
    TfrmRate* form = Apri();
    for (const auto& caso : casi) {
        // The cases share one form and one account, so the rows and the recorded question of the
        // case before are removed; otherwise both comparisons would include them.
        Exec("delete from Rate where idGestione=" + std::to_string(idGestione));
        Domande.clear();
        Risposte({QString::fromUtf8(caso.numero), QString::fromUtf8(caso.prima), QString::fromUtf8(caso.periodo)},
                 vcl::IDYES);
        support::Click(form->cmdCreaRate);
        EXPECT_EQ(Domande, std::vector<std::string>{caso.domanda});
        EXPECT_EQ(Scadenze(), caso.attese) << caso.prima << " ogni " << caso.periodo;
        // The flag is global and must be down again once the click returns, after a creation as
        // after a refused date.
        EXPECT_FALSE(bCreazioneRate);
    }
    support::Grab(form, QStringLiteral("frmRate"));
}

TEST_P(RateFormTest, TheQuestionNamesThePeriodAndBadAnswersCreateNothingButRenumber)
{
    // Stored out of order on purpose: March has number 7 and February 3. Numbering by date must
    // turn them into 1 for February and 2 for March.
    Exec("insert into Rate(idGestione,Data,NumeroRata,TipoRata) values(" + std::to_string(idGestione) +
         ",'2025-03-01',7,0)");
    Exec("insert into Rate(idGestione,Data,NumeroRata,TipoRata) values(" + std::to_string(idGestione) +
         ",'2025-02-01',3,0)");
    TfrmRate* form = Apri();
    Risposte({QStringLiteral("12"), QStringLiteral("10/01/2025"), QStringLiteral("2")}, vcl::IDNO);
    support::Click(form->cmdCreaRate);
    ASSERT_EQ(Domande, std::vector<std::string>{"Creo 12 rate, una ogni 2 mesi a partire dal 10/01/2025?"});
    EXPECT_EQ(Scadenze(), (std::vector<std::string>{"01/02/2025#1", "01/03/2025#2"}));

    // The numbers are spoiled again, since the 1 and 2 left by the click before would let the
    // check pass without any renumbering.
    Exec("update Rate set NumeroRata=9 where idGestione=" + std::to_string(idGestione));
    // One answer is enough: a count that is not a number ends the prompts before the date.
    Risposte({QStringLiteral("dodici")}, 0);
    support::Click(form->cmdCreaRate);
    EXPECT_EQ(Scadenze(), (std::vector<std::string>{"01/02/2025#1", "01/03/2025#2"}));

    // A first date that is not a date: the text and why, nothing created, the numbers still set.
    const std::pair<const char*, const char*> dateSbagliate[] = {
        {"31/02/2025", "'31/02/2025' non \xC3\xA8 una data valida: febbraio 2025 ha 28 giorni"},
        {"10/01/25 mattina", "'10/01/25 mattina' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'mattina', "
                             "che non \xC3\xA8 un'ora"},
        {"gennaio", "'gennaio' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
    };
    for (const auto& [digitata, errore] : dateSbagliate) {
        Exec("update Rate set NumeroRata=9 where idGestione=" + std::to_string(idGestione));
        Messaggi.clear();
        // Two answers, because a refused date ends the prompts before the period is asked.
        Risposte({QStringLiteral("3"), QString::fromUtf8(digitata)}, 0);
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdCreaRate);
        EXPECT_EQ(Messaggi, std::vector<std::string>{errore});
        EXPECT_EQ(Scadenze(), (std::vector<std::string>{"01/02/2025#1", "01/03/2025#2"}));
        EXPECT_FALSE(bCreazioneRate);
    }
}

TEST_P(RateFormTest, AManualChangeRecomputesTheInstalmentAndAPaymentTypeGoesToAll)
{
    Exec("insert into Rate(idGestione,Data,NumeroRata,TipoRata) values(" + std::to_string(idGestione) +
         ",'2025-02-01',1,0)");
    const std::string rata = std::to_string(Int("select idRata from Rate where idGestione=" + std::to_string(idGestione)));
    // Two rows of the same instalment, both with payment type 0: the first is edited by hand, the
    // second shows later that the payment type reaches rows other than the current one.
    for (int i = 0; i < 2; ++i)
        Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,TipoPagamento) values(" +
             std::to_string(idGestione) + "," + rata + "," + std::to_string(idPersona[i]) + "," +
             std::to_string(idUnita[i]) + ",10,0)");
    auto* form = static_cast<TfrmRateTotali*>(NuovoRateTotali());
    form->AfterConstruction();
    support::Activate(form);
    // Edit works on the current row, so the cursor must stand on the first person before the
    // amounts are set.
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[0]));
    EXPECT_TRUE(form->txtImportoPreventivo->ReadOnly());
    form->ckModificaManuale->SetChecked(true);
    form->ckModificaManualeClick();
    EXPECT_FALSE(form->txtImportoPreventivo->ReadOnly());
    // Manual change opens the component amounts, while the total stays read-only because it is
    // computed from them.
    EXPECT_TRUE(form->txtImporto->ReadOnly());
    db::TDataSet* righe = form->Master();
    righe->Edit();
    // The parts add up to -100 - 50 + 20 + 0 + 0.01 - 0.01 = -130, and the instalment is stored
    // with the opposite sign, 130, in place of the initial 10.
    righe->FieldByName("ImportoPreventivo")->SetAsFloat(-100);
    righe->FieldByName("ImportoSaldi")->SetAsFloat(-50);
    righe->FieldByName("ImportoAcconti")->SetAsFloat(20);
    righe->FieldByName("ImportoAccontiSaldi")->SetAsFloat(0);
    righe->FieldByName("ArrRata")->SetAsFloat(0.01);
    righe->FieldByName("Arrotondamento")->SetAsFloat(-0.01);
    righe->Post();
    EXPECT_DOUBLE_EQ(std::stod(Text("select Rata from RateTotali where idPersona=" + std::to_string(idPersona[0]))), 130);
    form->ckModificaManuale->SetChecked(false);
    form->ckModificaManualeClick();
    EXPECT_TRUE(form->txtImportoPreventivo->ReadOnly());

    // The choice in the radio group is written by the button. A count of 2 means both rows took
    // type 4.
    form->rdgTipoPagamento->Click(4);
    support::Click(form->cmdSetTipoPagamento);
    EXPECT_EQ(Int("select count(*) from RateTotali where TipoPagamento=4 and idGestione=" + std::to_string(idGestione)),
              2);
    support::Grab(form, QStringLiteral("frmRateTotali"));
}

INSTANTIATE_TEST_SUITE_P(Database, RateFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

/*
 * Checks how an amount is split into dated deadlines, how the generation form writes them for an
 * accounting entry, and how the diary filters, announces and pays them. Each form test first
 * queues answers for the windows and messages it expects and then clicks the button, because the
 * queued lambdas run inside that click. Outcomes are read back mostly with SQL, so a form passes
 * by what it stored and not by what it shows. The form tests build on the MovimentiTest fixture
 * and run on both databases; the plan test needs neither form nor database.
 */
#include "MovimentiFixture.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/Principale.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/GeneraScadenze.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/Scadenzario.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

namespace movimenti::test {
namespace {

using condavero::RegolaRate;
using condavero::TfrmGeneraScadenze;
using condavero::TfrmMovimentiConsuntivo;
using condavero::TfrmScadenzario;
using vornbase::clsString;

// Answers the next picker with the row holding the text; an empty text cancels.
void ScegliRiga(const QString& testo)
{
    // The lambda runs after this function has returned, inside the click that opens the picker, so
    // the text is captured by copy; a reference would dangle by then.
    support::Answer(
        [testo](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // A different window is reported as a failure but still gets a cancel, so the code
            // that opened it receives a result and the test can go on.
            if (form == nullptr) {
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            if (testo.isEmpty())
                return static_cast<int>(vcl::mrCancel);
            // The first row that contains the text wins, so the text must be distinctive enough
            // not to match an earlier row.
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (form->TestoElencata(riga).contains(testo)) {
                    form->Seleziona(riga);
                    form->cmdTlbConfermaClick();
                    // A result set by the confirm handler is passed on; if it left 0, the pick
                    // still counts as confirmed.
                    return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
                }
            ADD_FAILURE() << "nessuna riga con " << testo.toStdString();
            return static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

db::TDateTime Giorno(const char* testo)
{
    return condavero::TestoInDataItaliana(testo);
}

// One row of the plan table. Attese lists the expected date and amount of each instalment in
// order, and its length is also the expected number of instalments.
struct CasoPiano {
    const char* Nome;
    const char* Importo;
    int Rate;
    RegolaRate Regola;
    const char* Inizio;
    bool PrimaAllInizio;
    std::vector<std::pair<const char*, const char*>> Attese;
};

// Runs the plan function alone on a table of cases; the case name is printed with a failure to
// tell which row broke.
TEST(PianoScadenzeTest, TheInstalmentsAddUpToTheAmountAndFollowTheRule)
{
    // 1000 in three gives 333.33 twice and 333.34 last, so the sum stays exact; -100 rounds the
    // same way to -33.33, -33.33 and -33.34. With the fixed day 15 a start on 10/01 gives 15/02
    // first, not 15/01. With the first instalment on the start date, steps of 30 days run 05/06,
    // 05/07, 04/08, the last one day short because July has 31 days. Zero instalments give an
    // empty plan.
    const std::vector<CasoPiano> casi = {
        {"tre terzi", "1000", 3, RegolaRate::FineMese, "15/03/2025", false,
         {{"30/04/2025", "333.33"}, {"31/05/2025", "333.33"}, {"30/06/2025", "333.34"}}},
        {"negativo", "-100", 3, RegolaRate::FineMese, "15/03/2025", false,
         {{"30/04/2025", "-33.33"}, {"31/05/2025", "-33.33"}, {"30/06/2025", "-33.34"}}},
        {"fine mese", "200", 2, RegolaRate::FineMese, "15/03/2025", false, {{"30/04/2025", "100"}, {"31/05/2025", "100"}}},
        {"giorno fisso", "200", 2, RegolaRate::GiornoFisso, "10/01/2025", false,
         {{"15/02/2025", "100"}, {"15/03/2025", "100"}}},
        {"data libera", "90", 3, RegolaRate::PeriodoGiorni, "05/06/2025", true,
         {{"05/06/2025", "30"}, {"05/07/2025", "30"}, {"04/08/2025", "30"}}},
        {"nessuna rata", "90", 0, RegolaRate::PeriodoGiorni, "05/06/2025", true, {}},
    };
    for (const CasoPiano& caso : casi) {
        db::Currency importo;
        ASSERT_TRUE(db::Currency::FromText(caso.Importo, importo));
        // The 15 and the 30 go to every case, but show only where the rule uses them: 15 as the
        // day in "giorno fisso", 30 as the step in "data libera".
        const auto piano =
            condavero::PianoScadenze(importo, caso.Rate, caso.Regola, Giorno(caso.Inizio), caso.PrimaAllInizio, 15, 30);
        // The size has to match before the loop, which indexes Attese with the positions of the
        // plan; a longer plan would read past its end.
        ASSERT_EQ(piano.size(), caso.Attese.size()) << caso.Nome;
        for (std::size_t i = 0; i < piano.size(); ++i) {
            EXPECT_EQ(condavero::TestoData(piano[i].Data), caso.Attese[i].first) << caso.Nome << " " << i;
            EXPECT_EQ(piano[i].Importo.ToString(), caso.Attese[i].second) << caso.Nome << " " << i;
        }
    }
}

// Answers the generation form: the settings typed, then its confirm button.
void Genera(int rate, int tipo, int periodo, int data, const QString& testoData, int preavviso, const QString& note)
{
    // Everything is captured by value, since the form opens only after this function has returned.
    support::Answer(
        [=](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmGeneraScadenze*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' la generazione delle scadenze: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            EXPECT_FALSE(form->isHidden());
            form->txtNumeroRate->setValue(rate);
            // The buttons are picked by their number in the group, so tipo and data must be
            // numbers the form really has.
            form->grpTipo->button(tipo)->click();
            form->txtPeriodo->setValue(periodo);
            // The date choice comes before the typed text, so that the text has the last word.
            // With an empty testoData the box is left alone and the date the form put there
            // stands.
            form->grpData->button(data)->click();
            if (!testoData.isEmpty())
                form->txtData->SetText(testoData);
            form->txtPreavviso->setValue(preavviso);
            form->txtNote->SetText(note);
            support::Click(form->cmdChiediOk);
            return static_cast<int>(vcl::mrOk);
        },
        "genera scadenze");
}

// Fixture for the generation form, started from an invoice entry opened in the entries form.
class ScadenzeTest : public MovimentiTest {
protected:
    // Creates the entry, hands its number back through id and opens the form on its deadlines
    // page. It may return null, so callers must check before using the form.
    TfrmMovimentiConsuntivo* Fattura(const char* importo, int& id)
    {
        id = Movimento(1, 10, importo, 1);
        // The document date (15/03) differs from the entry date (20/03), so a test can tell which
        // of the two the form started from. The update precedes the opening, so the form loads the
        // row already complete.
        Exec("update Movimenti set idFornitore=50,DataDocumento='2025-03-15',Data='2025-03-20' where idMovimento=" +
             std::to_string(id));
        auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
        // ASSERT_NE can't be used here because it returns without a value; the failure is noted
        // and the null goes to the caller.
        EXPECT_NE(form, nullptr);
        if (form != nullptr) {
            EXPECT_TRUE(LocateId(form->Master(), "idMovimento", id));
            form->pag->SetActivePage(form->tbsScadenze);
        }
        return form;
    }
};

// Generates twice on the same entry, first from the document date and then from the entry date, to
// check both the rows written and what the form keeps between two uses.
TEST_P(ScadenzeTest, GenerateOnAPostedInvoiceOpensTheFormAndTheDeadlinesShowOnTheEntry)
{
    Archivio({"insert into TipoScadenze(idTipoScadenza,Descrizione) values(5,'Fattura')"});
    int id = 0;
    TfrmMovimentiConsuntivo* form = Fattura("1000", id);
    ASSERT_NE(form, nullptr);
    Genera(3, 0, 30, 0, QString(), 7, QStringLiteral("rata"));
    support::Click(form->cmdGeneraScadenze);
    support::CheckModalAnswers();
    // The form is hidden after use, not lost: the same accessor still gives it, and the second
    // round below relies on that.
    EXPECT_TRUE(condavero::frmGeneraScadenze()->isHidden());

    const std::string dove = " from Scadenze where idMovimento=" + std::to_string(id);
    EXPECT_EQ(Int("select count(*)" + dove), 3);
    // All conditions sit in one query, so a count of 3 means that each of the three rows carries
    // every value. The literal for true is asked of the engine because it depends on the database.
    EXPECT_EQ(Int("select count(*)" + dove + " and Segnala=" + sqlEngine->SqlTrue() +
                  " and AvvisoGiorni=7 and idFornitore=50 and idTipoScadenza=5 and idCondominio=1 and idGestione=3 "
                  "and Note='rata'"),
              3);
    // From the document date (15/03): the ends of the following months; the last takes the rest.
    EXPECT_EQ(Int("select count(*)" + dove + " and Data='2025-04-30' and Importo=333.33"), 1);
    EXPECT_EQ(Int("select count(*)" + dove + " and Data='2025-05-31' and Importo=333.33"), 1);
    EXPECT_EQ(Int("select count(*)" + dove + " and Data='2025-06-30' and Importo=333.34"), 1);
    // The page's own dataset is walked without a refresh from the test, so the form must have
    // reloaded it after writing.
    db::TDataSet* scadenze = form->datScadenze->DataSet();
    int righe = 0;
    for (scadenze->First(); !scadenze->Eof(); scadenze->Next())
        ++righe;
    EXPECT_EQ(righe, 3);

    // The form is kept with its settings; the start date follows the entry each time it shows.
    Genera(1, 2, 30, 1, QString(), 3, QString());
    support::Click(form->cmdGeneraScadenze);
    support::CheckModalAnswers();
    // Date choice 1 takes the entry date, 20/03, and not the document date 15/03 used in the first
    // round.
    EXPECT_EQ(condavero::frmGeneraScadenze()->txtData->Text(), QStringLiteral("20/03/2025"));
    // One instalment by days with a period of 30: 20/03 plus 30 days is 19/04.
    EXPECT_EQ(Int("select count(*)" + dove + " and Data='2025-04-19'"), 1);
}

// Three refusals in a row on the same entry. The whole table is counted each time, so a row
// written by an earlier step would also show in the later counts.
TEST_P(ScadenzeTest, NoAmountNoKindOrAnUnreadableDateGenerateNothing)
{
    // No deadline kind is inserted yet, which is what makes the picker come up in the first step.
    Archivio();
    int id = 0;
    TfrmMovimentiConsuntivo* form = Fattura("1000", id);
    ASSERT_NE(form, nullptr);
    // No deadline kind chosen.
    Genera(2, 0, 30, 0, QString(), 3, QString());
    // Queued after the generation form's answer, in the order the two windows open; the empty text
    // cancels the picker.
    ScegliRiga(QString());
    support::Click(form->cmdGeneraScadenze);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Scadenze"), 0);

    // With a kind in place, the date is the one thing left to stop the generation.
    Exec("insert into TipoScadenze(idTipoScadenza,Descrizione) values(5,'Fattura')");
    // An unreadable start date is said and nothing written.
    support::Answer(
        [this](vcl::TModalCall& call) {
            auto* genera = dynamic_cast<TfrmGeneraScadenze*>(call.Window);
            if (genera == nullptr)
                return static_cast<int>(vcl::mrCancel);
            genera->grpData->button(2)->click();
            genera->txtData->SetText(QStringLiteral("31/02/2025"));
            // The reply to the message is queued from inside the form's own answer, because the
            // message appears during the confirm click on the next line.
            contesto::test::RispondiMessaggio(Messaggi);
            support::Click(genera->cmdChiediOk);
            // A refused date leaves the form unconfirmed and still open, so it has to be left
            // through its cancel button.
            EXPECT_FALSE(genera->bConfermato);
            support::Click(genera->cmdChiediAnnulla);
            return static_cast<int>(vcl::mrCancel);
        },
        "data sbagliata");
    support::Click(form->cmdGeneraScadenze);
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    // The two escaped bytes are the letter è in UTF-8, as the message text is compared byte by
    // byte.
    EXPECT_NE(Messaggi.back().find("non \xc3\xa8 valida"), std::string::npos) << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from Scadenze"), 0);

    // An amount of 0.
    Exec("update Movimenti set Importo=0 where idMovimento=" + std::to_string(id));
    // The update went straight to the database; without the refresh the open form would still hold
    // the amount 1000.
    RefreshDataSet(form->Master());
    Genera(2, 0, 30, 0, QString(), 3, QString());
    support::Click(form->cmdGeneraScadenze);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Scadenze"), 0);
}

// Fixture for the deadline diary, with its own small set of deadlines.
class ScadenzarioTest : public MovimentiTest {
protected:
    void SetUp() override
    {
        MovimentiTest::SetUp();
        // The diary is opened by name, so its factory must be registered first; the base set-up
        // comes before that.
        RegistraForm(clsString("frmScadenzario"), NuovoScadenzario);
    }

    // Opens the diary on three deadlines chosen so that each filter gives a different list: 90 is
    // unpaid and flagged, 91 is paid through movement 40, 92 is unpaid, larger, and belongs to
    // another condominium and supplier.
    TfrmScadenzario* Diario()
    {
        // Rows that others refer to come first: account 30 before movement 40, and movement 40
        // before deadline 91.
        Archivio({"insert into Condomini(idCondominio,Nome) values(7,'Secondo')",
                  "insert into TipoScadenze(idTipoScadenza,Descrizione) values(5,'Fattura')",
                  "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)",
                  "insert into MovCC(idMovCC,idEsercizio,idConto,Data,Importo) values(40,2,30,'2025-05-01',-50)",
                  "insert into Scadenze(idScadenza,idCondominio,Data,Importo,idFornitore,Segnala) "
                  "values(90,1,'2025-04-01',50,50,1)",
                  "insert into Scadenze(idScadenza,idCondominio,Data,Importo,idFornitore,idMovCC,Segnala) "
                  "values(91,1,'2025-05-01',50,50,40,0)",
                  "insert into Scadenze(idScadenza,idCondominio,Data,Importo,idFornitore,Segnala) "
                  "values(92,7,'2025-06-01',200,51,0)"});
        EXPECT_TRUE(ApriForm(clsString("frmScadenzario")));
        support::ProcessEvents();
        return dynamic_cast<TfrmScadenzario*>(IstanzaForm(clsString("frmScadenzario")));
    }

    // Lists the deadlines the dataset lets through, in its order. It leaves the dataset at the
    // end, so a test that needs a current row must locate it afterwards.
    static std::vector<int> Elencate(db::TDataSet* scadenze)
    {
        std::vector<int> ids;
        for (scadenze->First(); !scadenze->Eof(); scadenze->Next())
            ids.push_back(GetFieldAsInt(scadenze, "idScadenza"));
        return ids;
    }
};

// Each step builds on the boxes left by the previous one, so the order of the steps matters.
TEST_P(ScadenzarioTest, TheFilterTakesItsCriteriaAndAnUnreadableOneKeepsThePreviousFilter)
{
    TfrmScadenzario* form = Diario();
    ASSERT_NE(form, nullptr);
    db::TDataSet* scadenze = form->Master();
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{90, 91, 92}));

    // Choice 1 keeps the unpaid deadlines, those without a movement, so 91 drops out; choice 2
    // below keeps just the paid one.
    form->rdgPagamento->button(1)->click();
    support::Click(form->cmdApplicaFiltro);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{90, 92}));

    form->rdgPagamento->button(2)->click();
    support::Click(form->cmdApplicaFiltro);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{91}));

    // Choice 0 lifts the payment criterion. Of the amounts 50, 50 and 200 only the last reaches
    // 100, and its date, 01/06, is within the limit.
    form->rdgPagamento->button(0)->click();
    form->txtImportoDa->SetText(QStringLiteral("100"));
    form->txtDataA->SetText(QStringLiteral("30/06/2025"));
    support::Click(form->cmdApplicaFiltro);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{92}));
    // Kept to prove that a refused filter leaves the previous one in force, letter for letter.
    const std::string prima = scadenze->Filter();

    form->txtImportoDa->SetText(QStringLiteral("abc"));
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdApplicaFiltro);
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Filtri non validi!\n'abc' non \xC3\xA8 un importo valido");
    EXPECT_EQ(scadenze->Filter(), prima);
    EXPECT_TRUE(scadenze->Filtered());
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{92}));

    // A date that is no date says what was typed and why.
    form->txtImportoDa->SetText(QStringLiteral("100"));
    // The amount is readable again, so each message can come only from the date. 29/02/1900 is
    // refused because 1900, divisible by 100 but not by 400, is no leap year.
    for (const auto& [scritta, detto] :
         {std::pair{"31/12/202", "'31/12/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
          std::pair{"29/02/1900", "'29/02/1900' non \xC3\xA8 una data valida: febbraio 1900 ha 28 giorni"},
          // The box keeps every character typed: the reader sees them all.
          std::pair{"30/06/20251", "'30/06/20251' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
          std::pair{"30/06/2025 abc", "'30/06/2025 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"}}) {
        form->txtDataA->SetText(QString::fromUtf8(scritta));
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdApplicaFiltro);
        support::CheckModalAnswers();
        EXPECT_EQ(Messaggi.back(), std::string("Filtri non validi!\n") + detto);
        EXPECT_EQ(scadenze->Filter(), prima);
    }
    // The unreadable amount is left in its box on purpose for the tick below: no message is queued
    // there, so ticking must not read the typed criteria.
    form->txtImportoDa->SetText(QStringLiteral("abc"));
    form->txtDataA->SetText(QStringLiteral("30/06/2025"));

    // "segnalate" takes the table's filter; unticked, every deadline shows.
    support::Click(form->ckDaVerificare);
    // Deadline 90 is the one inserted with Segnala set.
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{90}));
    support::Click(form->ckDaVerificare);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{90, 91, 92}));

    // Closing switches the filter off.
    form->txtImportoDa->SetText(QStringLiteral("100"));
    support::Click(form->cmdApplicaFiltro);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{92}));
    form->Close();
    support::ProcessEvents();
    // The dataset is read after the form has closed, so it must outlive the closing; a filter left
    // on would follow it to its next user.
    EXPECT_FALSE(scadenze->Filtered());
}

// The supplier box holds a picked supplier, not free text to search for.
TEST_P(ScadenzarioTest, APickedSupplierFiltersAndAKeyTypedInItsBoxDropsTheCriterion)
{
    TfrmScadenzario* form = Diario();
    ASSERT_NE(form, nullptr);
    db::TDataSet* scadenze = form->Master();
    ScegliRiga(QStringLiteral("Idraulico Neri"));
    support::Click(support::Find<QWidget>(form, QStringLiteral("cmdtxtFiltroFornitore")));
    support::CheckModalAnswers();
    EXPECT_EQ(form->txtFiltroFornitore->Text(), QStringLiteral("Idraulico Neri"));
    support::Click(form->cmdApplicaFiltro);
    // Deadline 92 is the one with supplier 51; the other two have supplier 50.
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{92}));

    // The key doesn't end up as text: it empties the box, and the next apply brings all three
    // deadlines back.
    support::Key(form->txtFiltroFornitore, Qt::Key_A);
    EXPECT_TRUE(form->txtFiltroFornitore->Text().isEmpty());
    support::Click(form->cmdApplicaFiltro);
    EXPECT_EQ(Elencate(scadenze), (std::vector<int>{90, 91, 92}));
}

TEST_P(ScadenzarioTest, TheDeadlineWarningOpensTheDiaryOnTheFirstDeadlineDue)
{
    TfrmScadenzario* form = Diario();
    ASSERT_NE(form, nullptr);
    // The diary is closed first, so the warning has to open it by itself.
    form->Close();
    support::ProcessEvents();
    // The clock stands at 31/12/2025, so tomorrow falls in the next year. With 3 days' notice the
    // deadline of 01/01/2026 is already due for a warning.
    const support::OrologioFisso orologio(2025, 12, 31, 18);
    const std::string domani = "'2026-01-01'";
    Exec("insert into Scadenze(idScadenza,idCondominio,Data,Importo,AvvisoGiorni,Segnala) values(95,1," + domani +
         ",80,3," + sqlEngine->SqlTrue() + ")");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(VerificaScadenze(), 95);
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Ci sono delle scadenze da verificare...");
    // The diary is looked up again by name, since the earlier pointer belongs to the window closed
    // above.
    auto* diario = dynamic_cast<TfrmScadenzario*>(IstanzaForm(clsString("frmScadenzario")));
    ASSERT_NE(diario, nullptr);
    // The diary must stand on the announced deadline, not merely list it.
    EXPECT_EQ(GetFieldAsInt(diario->Master(), "idScadenza"), 95);
}

TEST_P(ScadenzarioTest, RegisteringAPaymentAsksForTheDeadlineOfItsEntryAndANoWritesNothing)
{
    TfrmScadenzario* form = Diario();
    ASSERT_NE(form, nullptr);
    const int id = Movimento(1, 10, "50", 1);
    // Ties deadline 90 to the new entry, which the payment is then registered for.
    Exec("update Scadenze set idMovimento=" + std::to_string(id) + ",idGestione=3 where idScadenza=90");
    RefreshDataSet(form->Master());
    // The deadline is located after the refresh, so that the button acts on 90 with its new link.
    ASSERT_TRUE(LocateId(form->Master(), "idScadenza", 90));
    // Two messages are expected, answered in this order: the first with Cancel, the second, the
    // payment question itself, with No.
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDCANCEL);
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDNO);
    support::Click(form->cmdRegistraPagamento);
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    // A match at position 0 means that the message begins with this text; what follows is left
    // open.
    EXPECT_EQ(Messaggi.back().rfind("Registro il pagamento della scadenza di 50,00 euro", 0), 0u) << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from Scadenze where idScadenza=90 and idMovCC is null"), 1);
    // The one movement left is number 40, inserted by Diario.
    EXPECT_EQ(Int("select count(*) from MovCC"), 1);
}

// Runs every test of the fixture once per database, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Databases, ScadenzeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Databases, ScadenzarioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace movimenti::test

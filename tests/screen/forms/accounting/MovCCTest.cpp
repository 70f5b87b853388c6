/*
 * Tests the bank and cash registrations form: balances, filters, anomalies with their repair and
 * deletion, transfers and account deletion. The fixture creates causes and accounts by SQL, and
 * each test adds its registrations before opening the form on one account. Clicks then go through
 * the form, with dialog answers queued ahead in the order the dialogs will appear. Outcomes are
 * compared in whole cents or as id sets, against both what the form shows and what the database
 * holds. Rows written by SQL while the form is open reach its datasets after they are read again.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/Conti.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/MovCC.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportiDigitati.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Answers the next showing of a dialog of type Form with the action, confirmed unless `annulla`.
template <class Form> void Rispondi(std::function<void(Form&)> azione, bool annulla = false)
{
    // The answer runs later, when the dialog opens, so the action is captured by copy. Any dialog
    // type works here as long as it has a cmdChiediOk button.
    support::Answer(
        [azione, annulla](vcl::TModalCall& call) {
            auto* form = dynamic_cast<Form*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            // Checked before the action is called: a cancelling caller may pass an empty function,
            // and calling an empty std::function throws.
            if (form == nullptr || annulla)
                return static_cast<int>(vcl::mrCancel);
            azione(*form);
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        "dialogo");
}

class MovCCFormTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // A skipped or failed base set-up returns here normally, so this has to stop by itself
        // before the queries below use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Takes four characters from position 6, the year of a day/month/year text: "01/01/2025"
        // gives "2025". The tests build their dates from it, so they fall within the fixture's
        // year.
        anno = Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio)).substr(6, 4);
        // The sign decides whether an amount adds to or takes from the balance. The third cause is
        // marked as a balance entry, whose amount restarts the sum instead of being added to it.
        entrata = Causale("Entrata", 1, false);
        uscita = Causale("Uscita", -1, false);
        saldo = Causale("Saldo reale", 1, true);
        banca = Conto(idCondominio, "Banca Fiore", 0);
    }
    void TearDown() override
    {
        // The form goes first, because the datasets it shows belong to the data modules that the
        // base fixture set up.
        delete frmMovCC;
        RipartizioneTest::TearDown();
    }
    static std::string Vero(bool b) { return b ? "1" : "0"; }
    int Causale(const std::string& nome, int segno, bool bSaldo)
    {
        Exec("insert into Causali(Nome,Segno,bRitenuta,bSaldo) values('" + nome + "'," + std::to_string(segno) + "," +
             Vero(false) + "," + Vero(bSaldo) + ")");
        // The highest id is the row just inserted, which holds because the tests insert one row at
        // a time and ids grow.
        return static_cast<int>(Int("select max(idCausale) from Causali"));
    }
    int Conto(int condominio, const std::string& nome, int tipo)
    {
        Exec("insert into Conti(idCondominio,Nome,Tipo,Saldo) values(" + std::to_string(condominio) + ",'" + nome +
             "'," + std::to_string(tipo) + ",0)");
        return static_cast<int>(Int("select max(idConto) from Conti"));
    }
    // A registration; `giorno` as "MM-DD" of the year, or a whole date; `ignora` "null", or a boolean.
    int Registrazione(int conto, int causale, const std::string& giorno, const std::string& importo,
                      const std::string& ignora = "null", int condominio = -1, bool verificato = false,
                      int esercizio = -1)
    {
        // Five characters mean month and day, so "03-01" gets the year in front, while a whole
        // date such as the last day of the year before is used as it is.
        const std::string data = giorno.size() == 5 ? anno + "-" + giorno : giorno;
        // Account 0 is stored as null. For the condominium and the year a negative value means the
        // fixture's own, so year 0 is written as 0 and stands for a registration outside the
        // current year.
        Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC,Verificato,idEsercizio) "
             "values(" + std::to_string(condominio < 0 ? idCondominio : condominio) + "," +
             (conto != 0 ? std::to_string(conto) : "null") + "," + std::to_string(causale) + ",'" + data + "'," +
             importo + "," + ignora + "," + Vero(verificato) + "," +
             std::to_string(esercizio < 0 ? idEsercizio : esercizio) + ")");
        return static_cast<int>(Int("select max(idMovCC) from MovCC"));
    }
    // The rows were inserted by SQL, so the accounts are read again before one is located. The
    // registrations are refreshed last, once the account they depend on is the current one.
    TfrmMovCC* Apri(int conto)
    {
        auto* form = static_cast<TfrmMovCC*>(NuovoMovCC());
        form->AfterConstruction();
        support::Activate(form);
        RefreshDataSet(damCondominio->tblConti);
        EXPECT_TRUE(LocateId(form->Master(), "idConto", conto));
        RefreshDataSet(damCondominio->tblMovCC);
        return form;
    }
    static QString Euro(long long centesimi)
    {
        // Currency counts ten-thousandths, hence the factor 100: 3510 cents become 351000, which
        // is 35.10. The text comes from the formatting function of the program, so the tests
        // compare amounts and not a spelling of their own.
        return condavero::ToQt(
            condavero::ImportoConValuta(db::Currency::FromScaled(centesimi * 100), true, "\x80"));
    }
    // The next picker answered with the row `id` (cancelled when 0 or not listed), its caption noted in `titoli`.
    static void Scegli(int id, const QString& richiesta, std::vector<std::string>* titoli = nullptr)
    {
        support::Answer(
            [id, titoli](vcl::TModalCall& call) {
                // `titoli` is written when the picker opens, after this function has returned, so
                // the vector must outlive the click that uses the answer.
                if (titoli != nullptr)
                    titoli->push_back(call.Caption.toStdString());
                auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
                if (scelta == nullptr || id == 0 || !scelta->Preseleziona(id))
                    return static_cast<int>(vcl::mrCancel);
                support::Click(scelta->cmdTlbConferma);
                return scelta->ModalResult();
            },
            richiesta);
    }
    // A transfer of 40 on 01/03 from the bank to `altro`, each side linked to the other, a deadline paid by the first.
    std::pair<int, int> GirocontoPagato(int altro)
    {
        const int lato = Registrazione(banca, uscita, "03-01", "40");
        const int gemella = Registrazione(altro, entrata, "03-01", "40");
        // Each side needs the other's id, so both rows are inserted without a link and joined by
        // two updates.
        Exec("update MovCC set idMovCCGiro=" + std::to_string(gemella) + " where idMovCC=" + std::to_string(lato));
        Exec("update MovCC set idMovCCGiro=" + std::to_string(lato) + " where idMovCC=" + std::to_string(gemella));
        Exec("insert into Scadenze(idCondominio,Data,Importo,Segnala,idMovCC) values(" + std::to_string(idCondominio) +
             ",'" + anno + "-03-01',40," + Vero(false) + "," + std::to_string(lato) + ")");
        return {lato, gemella};
    }
    // Rounding after the product matters because amounts are read as floating point: a value that
    // lands just beside 13510 still gives 13510. A null column reads as "<null>", which std::stod
    // rejects with an exception.
    long long Centesimi(const std::string& sql) { return std::llround(std::stod(Text(sql)) * 100); }
    // Walks the dataset the form shows, so its filters apply, and returns a set because the order
    // does not matter. The cursor ends past the last row; locate the wanted registration again
    // before clicking a command that acts on it.
    std::set<int> Visibili()
    {
        std::set<int> ids;
        db::TDataSet* righe = damCondominio->tblMovCC;
        for (righe->First(); !righe->Eof(); righe->Next())
            ids.insert(GetFieldAsInt(righe, "idMovCC"));
        return ids;
    }
    std::string anno;
    int entrata = 0;
    int uscita = 0;
    int saldo = 0;
    int banca = 0;
};

TEST_P(MovCCFormTest, TheYearsBalanceStartsFromTheYearBeforeAndABalanceEntryRestartsTheSum)
{
    // The year before gives the opening 100.00. Within the year 5 + 50.10 - 20 = 35.10, with the
    // ignored 999 left out, so the closing balance is 135.10.
    Registrazione(banca, entrata, std::to_string(std::stoi(anno) - 1) + "-12-31", "100");
    Registrazione(banca, entrata, "01-01", "5");
    Registrazione(banca, entrata, "03-01", "50.10", Vero(false));
    Registrazione(banca, uscita, "04-01", "20", "null");
    Registrazione(banca, entrata, "05-01", "999", Vero(true));
    TfrmMovCC* form = Apri(banca);
    EXPECT_EQ(form->txtDal->Text(), QStringLiteral("01/01/") + QString::fromStdString(anno));
    EXPECT_EQ(form->txtAl->Text(), QStringLiteral("31/12/") + QString::fromStdString(anno));
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_EQ(form->txtSaldoIniziale->Text(), Euro(10000));
    EXPECT_EQ(form->txtVariazione->Text(), Euro(3510)) << "ignored rows never count, a null flag does";
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(13510));
    EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(banca)), 13510);
    // Val is in ten-thousandths, so 135.10 is 1351000 here and 13510 in the cents compared just
    // before. An empty date asks for the balance with no limit of day.
    EXPECT_EQ(CalcolaSaldoConto(banca, db::TDateTime{}, false).Val, 1351000);
    support::Grab(form, QStringLiteral("frmMovCC"));

    // The balance entry sets the sum to 500 on its day. The 7 paid out on that same day is not
    // subtracted, and the earlier movements no longer count towards the closing balance.
    Registrazione(banca, saldo, "04-15", "500");
    Registrazione(banca, uscita, "04-15", "7");
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_EQ(form->txtSaldoIniziale->Text(), Euro(10000));
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(50000)) << "the balance entry's day counts only the entry";
}

// A period's end that is no date is refused with its text and why; the balances shown stay as they were.
TEST_P(MovCCFormTest, APeriodThatIsNoDateIsRefusedWithItsReasonAndTheBalancesStay)
{
    Registrazione(banca, entrata, "03-01", "50.10");
    TfrmMovCC* form = Apri(banca);
    support::Click(form->cmdAggiornaSaldi);
    ASSERT_EQ(form->txtSaldoFinale->Text(), Euro(5010));
    const QString dal = form->txtDal->Text();
    const QString al = form->txtAl->Text();
    const struct {
        QString dal;
        QString al;
        std::string errore;
    } casi[] = {
        {dal, QStringLiteral("31/04/") + QString::fromStdString(anno),
         "'31/04/" + anno + "' non \xC3\xA8 una data valida: aprile " + anno + " ha 30 giorni"},
        {QStringLiteral("1/1/202"), al,
         "'1/1/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
        {QStringLiteral(" "), al, "Manca la data"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.errore);
        // Each pass adds 1.00 that a recount would show, so a balance still at 50.10 proves that
        // the refused period stopped the update before anything was calculated.
        Registrazione(banca, entrata, "04-01", "1");
        form->txtDal->SetText(caso.dal);
        form->txtAl->SetText(caso.al);
        Messaggi.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdAggiornaSaldi);
        EXPECT_EQ(Messaggi, std::vector<std::string>{caso.errore});
        EXPECT_EQ(form->txtSaldoIniziale->Text(), Euro(0));
        EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(5010));
    }
    // Spaces around a date are no part of it.
    form->txtDal->SetText(QStringLiteral(" ") + dal + QStringLiteral(" "));
    // With the period accepted, the three registrations added by the loop are counted together:
    // 50.10 + 3.00 = 53.10.
    form->txtAl->SetText(al + QStringLiteral("  "));
    Messaggi.clear();
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(5310));
}

// The card's amount, a real column, keeps the cents of money: a text past them or past the limits is refused with
// its value when the registration is saved, and nothing is stored.
TEST_P(MovCCFormTest, TheCardStoresATypedAmountToTheCentOrRefusesIt)
{
    const int id = Registrazione(banca, entrata, "02-01", "10");
    TfrmMovCC* form = Apri(banca);
    auto* importo = form->findChild<vcl::TDBEdit*>(QStringLiteral("txtImporto"));
    ASSERT_NE(importo, nullptr);
    db::TDataSet* righe = form->datMovCC->DataSet();
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        // Located again on every pass, since the refresh after an accepted amount may leave the
        // dataset on another row.
        ASSERT_TRUE(LocateId(righe, "idMovCC", id));
        righe->Edit();
        // Selecting the old text first makes the typed characters replace it instead of joining
        // it.
        importo->selectAll();
        support::Type(importo, QString::fromUtf8(caso.testo));
        std::string rifiuto;
        try {
            righe->Post();
        } catch (const std::exception& e) {
            rifiuto = e.what();
            // A refused post leaves the row in edit mode; cancelling drops the typed value, so the
            // next case starts from the stored 10.00.
            righe->Cancel();
        }
        if (caso.rifiuto != nullptr) {
            EXPECT_TRUE(support::DiceRifiuto(rifiuto, caso)) << rifiuto;
            EXPECT_EQ(Centesimi("select Importo from MovCC where idMovCC=" + std::to_string(id)), 1000);
        } else {
            EXPECT_EQ(rifiuto, "");
            // Compared as whole cents because the column is a real, whose text could differ
            // between the two databases for the same amount.
            EXPECT_EQ(Text("select cast(round(Importo*100) as bigint) from MovCC where idMovCC=" + std::to_string(id)),
                      std::to_string(caso.centesimi));
            // Puts the 10.00 back for the next case. The update bypasses the dataset, which has to
            // be read again to see it.
            Exec("update MovCC set Importo=10 where idMovCC=" + std::to_string(id));
            RefreshDataSet(righe);
        }
    }
}

TEST_P(MovCCFormTest, TheGlobalCashAddsTheCashAccountsOfEveryCondominium)
{
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    Exec("insert into Condomini(Nome) values('Condominio Rovere')");
    const int altro = static_cast<int>(Int("select max(idCondominio) from Condomini"));
    const int cassaAltro = Conto(altro, "Cassa Rovere", 1);
    const std::string vigilia = std::to_string(std::stoi(anno) - 1) + "-12-31";
    // Both cash accounts count, whichever condominium owns them: 70 + 30.55 = 100.55 in the year,
    // over an opening 1.00. The bank's 1000 and 500 would show at once if accounts of type 0 were
    // included.
    Registrazione(cassa, entrata, "02-01", "70");
    Registrazione(cassaAltro, entrata, "02-01", "30.55", "null", altro);
    Registrazione(banca, entrata, "02-01", "1000");
    Registrazione(cassa, entrata, vigilia, "1");
    Registrazione(banca, entrata, vigilia, "500");
    TfrmMovCC* form = Apri(cassa);
    support::Click(form->cmdSaldoCassa);
    EXPECT_EQ(form->txtSaldoIniziale->Text(), Euro(100)) << "the cash accounts alone, on the day before";
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(10155));
    EXPECT_EQ(form->txtVariazione->Text(), Euro(10055));
}

TEST_P(MovCCFormTest, TheCheckBoxesAndTheLabelFiltersNarrowTheRegistrations)
{
    const int verificata = Registrazione(banca, entrata, "02-01", "10", "null", -1, true);
    const int daVerificare = Registrazione(banca, entrata, "03-01", "50", "null", -1, false);
    // Its date lies in the current year but its year id is 0: the filter on other years goes by
    // the stored year and not by the date.
    const int altroAnno = Registrazione(banca, entrata, "04-01", "100", "null", -1, false, 0);
    TfrmMovCC* form = Apri(banca);
    ASSERT_EQ(Visibili(), (std::set<int>{verificata, daVerificare, altroAnno}));
    // The boxes are set in code and the handler is then called directly; both boxes share this one
    // handler, which applies them together.
    form->ckDaVerificare->SetChecked(true);
    form->ckDaVerificareClick();
    EXPECT_EQ(Visibili(), (std::set<int>{daVerificare, altroAnno}));
    form->ckDaAltriEsercizi->SetChecked(true);
    form->ckDaVerificareClick();
    EXPECT_EQ(Visibili(), (std::set<int>{altroAnno})) << "the current year's vanish even unverified";
    form->ckDaVerificare->SetChecked(false);
    form->ckDaAltriEsercizi->SetChecked(false);
    form->ckDaVerificareClick();
    EXPECT_EQ(Visibili().size(), 3u);

    // The three amounts are 10, 50 and 100, so a range from 10 to 50 keeps two rows and shows that
    // both bounds are included.
    Rispondi<condavero::TfrmChiediMinMax>([](condavero::TfrmChiediMinMax& dialogo) {
        dialogo.txtMin->SetText(QStringLiteral("10"));
        dialogo.txtMax->SetText(QStringLiteral("50"));
    });
    support::Click(form->lbl_Importo);
    EXPECT_EQ(Visibili(), (std::set<int>{verificata, daVerificare})) << "both amounts at the bounds";
    const QString anno2 = QString::fromStdString(anno);
    // A period of one day: the registration on it, the days before and after out.
    Rispondi<condavero::TfrmChiediDalAl>([anno2](condavero::TfrmChiediDalAl& dialogo) {
        dialogo.txtDal->SetText(QStringLiteral("01/03/") + anno2);
        dialogo.txtAl->SetText(QStringLiteral("01/03/") + anno2);
    });
    support::Click(form->lbl_Data);
    EXPECT_EQ(Visibili(), (std::set<int>{daVerificare})) << "the dates compare as dates";
    // The empty action is never called, because the answer cancels first. Cancelling the period
    // also lifts the amount range, so the 100.00 row is back.
    Rispondi<condavero::TfrmChiediDalAl>({}, true);
    support::Click(form->lbl_Data);
    EXPECT_EQ(Visibili().size(), 3u) << "cancelling removes both filters";
    EXPECT_TRUE(damCondominio->tblMovCC->Filter().empty());
}

// The cause's label shows the registrations of the cause picked, all again when the pick is cancelled; a double
// click on an anomaly shows its registration under its own account.
TEST_P(MovCCFormTest, TheCauseFilterAndADoubleClickOnAnAnomalyFindTheirRegistrations)
{
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    const int incasso = Registrazione(banca, entrata, "02-01", "10");
    const int pagamento = Registrazione(banca, uscita, "03-01", "20");
    const int vuota = Registrazione(cassa, entrata, "04-01", "0");
    TfrmMovCC* form = Apri(banca);
    // The cause is chosen by its id in the picker; the payment alone carries it. Id 0 further down
    // makes the answer cancel, which empties the filter.
    Scegli(uscita, "causale");
    support::Click(form->lbl_Causale);
    EXPECT_EQ(Visibili(), std::set<int>{pagamento});
    Scegli(0, "causale");
    support::Click(form->lbl_Causale);
    EXPECT_EQ(Visibili(), (std::set<int>{incasso, pagamento}));
    EXPECT_TRUE(damCondominio->tblMovCC->Filter().empty());

    // Choice 5 lists registrations of amount zero. The one here is on the cash account while the
    // form stands on the bank, so the double click has to change the account before it can show
    // the row.
    form->rdgAnomalie.SetItemIndex(5);
    form->rdgAnomalieClick();
    ASSERT_TRUE(LocateId(form->sqlAnomalie.get(), "idMovCC", vuota));
    form->dbgAnomalieDblClick();
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idConto"), cassa);
    EXPECT_EQ(GetFieldAsInt(damCondominio->tblMovCC, "idMovCC"), vuota);
    EXPECT_EQ(form->pag->ActivePageIndex(), form->tbsRegistrazioni->PageIndex());
}

TEST_P(MovCCFormTest, AnomaliesAreListedRepairedAndDeletedWithWhatTheyHold)
{
    Exec("insert into Condomini(Nome) values('Condominio Rovere')");
    const int altro = static_cast<int>(Int("select max(idCondominio) from Condomini"));
    const int contoAltro = Conto(altro, "Banca Rovere", 0);
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    // Gives each condominium its own default account, the one the repair of choice 3 assigns.
    // Without it the repair would have no account to move the registrations to.
    Exec("update Condomini set idConto=" + std::to_string(banca) + " where idCondominio=" +
         std::to_string(idCondominio));
    Exec("update Condomini set idConto=" + std::to_string(contoAltro) + " where idCondominio=" + std::to_string(altro));
    const int senzaConto = Registrazione(0, entrata, "02-01", "10");
    const int contoEstraneo = Registrazione(contoAltro, entrata, "02-02", "20");
    // Recorded for the other condominium on this one's bank, so the account is foreign to it. It
    // stays off the list while the box for this condominium is ticked, yet the repair must still
    // reach it.
    const int estraneoAltrove = Registrazione(banca, entrata, "02-03", "30", "null", altro);
    TfrmMovCC* form = Apri(banca);
    // Reads the ids of the current list and leaves its cursor at the end, which is why a row is
    // located before the deletion below.
    const auto elenco = [&] {
        std::set<int> ids;
        for (form->sqlAnomalie->First(); !form->sqlAnomalie->Eof(); form->sqlAnomalie->Next())
            ids.insert(GetFieldAsInt(form->sqlAnomalie.get(), "idMovCC"));
        return ids;
    };
    form->rdgAnomalie.SetItemIndex(0);
    form->rdgAnomalieClick();
    EXPECT_EQ(elenco(), std::set<int>{senzaConto});

    form->rdgAnomalie.SetItemIndex(3);
    ASSERT_TRUE(form->ckSoloCondominio->Checked());
    form->rdgAnomalieClick();
    EXPECT_EQ(elenco(), (std::set<int>{senzaConto, contoEstraneo})) << "an account of no condominium too";
    // No picker is answered here: each registration takes its own condominium's default account,
    // so the first two go to the bank and the third to the other condominium's account.
    support::Click(form->cmdRisolvi);
    EXPECT_EQ(Int("select idConto from MovCC where idMovCC=" + std::to_string(senzaConto)), banca);
    EXPECT_EQ(Int("select idConto from MovCC where idMovCC=" + std::to_string(contoEstraneo)), banca);
    EXPECT_EQ(Int("select idConto from MovCC where idMovCC=" + std::to_string(estraneoAltrove)), contoAltro)
        << "the repair ignores \" solo di questo condominio\"";

    // A transfer: one side in the bank, its twin in the cash, a deadline paid by the first.
    const auto [lato, gemella] = GirocontoPagato(cassa);
    // Choice 4 lists registrations that have no entry, which both sides of the transfer are.
    // Deleting one side must take its twin along and free the deadline it had paid, not delete
    // that deadline.
    form->rdgAnomalie.SetItemIndex(4);
    form->rdgAnomalieClick();
    ASSERT_TRUE(LocateId(form->sqlAnomalie.get(), "idMovCC", lato));
    support::AnswerWith(vcl::IDYES, "domanda");
    support::Click(form->cmdDelAnomalia);
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC in(" + std::to_string(lato) + "," +
                  std::to_string(gemella) + ")"),
              0);
    EXPECT_EQ(Int("select count(*) from Scadenze where idMovCC is null and Importo=40"), 1);
    // The repair moved amounts between accounts and the deletion removed some, so the stored
    // balance of each account must equal a fresh calculation. Dividing by 100 brings
    // ten-thousandths down to cents.
    for (const int conto : {banca, cassa, contoAltro})
        EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(conto)),
                  CalcolaSaldoConto(conto, db::TDateTime{}, false).Val / 100)
            << conto;
}

// An anomaly deleted leaves the list on the next one, so that a second deletion takes that; the registrations shown
// are read again without the deleted ones.
TEST_P(MovCCFormTest, AnomaliesAreDeletedOneAfterTheOther)
{
    const int prima = Registrazione(banca, entrata, "02-01", "0");
    const int seconda = Registrazione(banca, entrata, "02-02", "0");
    const int piena = Registrazione(banca, entrata, "02-03", "5");
    TfrmMovCC* form = Apri(banca);
    ASSERT_EQ(Visibili(), (std::set<int>{prima, seconda, piena}));
    // Two of the three rows have amount zero and are listed; the one of 5.00 must survive both
    // deletions.
    form->rdgAnomalie.SetItemIndex(5);
    form->rdgAnomalieClick();
    ASSERT_EQ(form->sqlAnomalie->RecordCount(), 2);
    ASSERT_TRUE(LocateId(form->sqlAnomalie.get(), "idMovCC", prima));
    support::AnswerWith(vcl::IDYES, "domanda");
    support::Click(form->cmdDelAnomalia);
    // The cursor must already be on the second row, because the next click deletes whatever row is
    // current, without a new search.
    EXPECT_EQ(GetFieldAsInt(form->sqlAnomalie.get(), "idMovCC"), seconda);
    EXPECT_EQ(Visibili(), (std::set<int>{seconda, piena}));
    support::AnswerWith(vcl::IDYES, "domanda");
    support::Click(form->cmdDelAnomalia);
    EXPECT_EQ(Visibili(), std::set<int>{piena});
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC in(" + std::to_string(prima) + "," +
                  std::to_string(seconda) + ")"),
              0);
}

// A registration without its entry, given one, takes the entry and its year.
TEST_P(MovCCFormTest, ARegistrationGivenItsEntryTakesTheEntrysYear)
{
    // The year has this one entry, so the repair has a single candidate. The registration starts
    // with year 0 and no entry, and both columns must be filled together.
    const int movimento = NuovoMovimento(NuovoCapitolo("Pulizie", "U", "P", NuovaTabella("Generale")), 1000);
    const int senza = Registrazione(banca, uscita, "05-01", "12", "null", -1, false, 0);
    TfrmMovCC* form = Apri(banca);
    form->rdgAnomalie.SetItemIndex(4);
    form->rdgAnomalieClick();
    ASSERT_EQ(form->sqlAnomalie->RecordCount(), 1);
    // The year's only entry is taken without a list.
    support::Click(form->cmdRisolvi);
    EXPECT_EQ(Text("select idMovimento from MovCC where idMovCC=" + std::to_string(senza)) + " " +
                  Text("select idEsercizio from MovCC where idMovCC=" + std::to_string(senza)),
              std::to_string(movimento) + " " + std::to_string(idEsercizio));
}

TEST_P(MovCCFormTest, TheRepairWalksTheListUntilAPickerIsCancelled)
{
    const int prima = Registrazione(banca, entrata, "02-01", "10");
    const int seconda = Registrazione(banca, entrata, "02-02", "20");
    // After the cancelled picker: not asked about.
    const int terza = Registrazione(banca, entrata, "02-03", "30");
    // Removing the causes after the inserts turns all three registrations into anomalies of choice
    // 1 in one step.
    Exec("update MovCC set idCausale=null");
    TfrmMovCC* form = Apri(banca);
    form->rdgAnomalie.SetItemIndex(1);
    form->rdgAnomalieClick();
    ASSERT_EQ(form->sqlAnomalie->RecordCount(), 3);
    std::vector<std::string> titoli;
    // The answers are used in order: the first picker takes the cause and the second is cancelled.
    // The third registration gets none, because the cancel must end the walk.
    Scegli(entrata, "causale", &titoli);
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); }, "annullata");
    support::Click(form->cmdRisolvi);
    ASSERT_EQ(titoli.size(), 1u);
    // The caption carries the date of the registration asked about. Stored as 02-01 in month and
    // day, it reads 01/02 and identifies the first row.
    EXPECT_NE(titoli[0].find(": 01/02/" + anno), std::string::npos) << titoli[0];
    EXPECT_EQ(Int("select idCausale from MovCC where idMovCC=" + std::to_string(prima)), entrata);
    EXPECT_EQ(Text("select idCausale from MovCC where idMovCC=" + std::to_string(seconda)), "<null>");
    EXPECT_EQ(Text("select idCausale from MovCC where idMovCC=" + std::to_string(terza)), "<null>");
    // Just the first registration has a cause again, so its 10.00 is the whole balance; the two
    // without a cause, and so without a sign, add nothing.
    EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(banca)), 1000)
        << "the balance follows the repair";
    EXPECT_EQ(form->lblSql->text(), QStringLiteral("ok"));

    // A registration without account given one: both the account it had and the one it takes are counted again.
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    Exec("update MovCC set idCausale=" + std::to_string(entrata) + ",idConto=null where idMovCC=" +
         std::to_string(seconda));
    // A wrong balance is stored on purpose: finding 20.00 afterwards shows that the account was
    // counted anew, since adding to the stored 99 would give 119.
    Exec("update Conti set Saldo=99 where idConto=" + std::to_string(cassa));
    form->rdgAnomalie.SetItemIndex(0);
    form->rdgAnomalieClick();
    ASSERT_EQ(form->sqlAnomalie->RecordCount(), 1);
    Scegli(cassa, "conto");
    support::Click(form->cmdRisolvi);
    EXPECT_EQ(Int("select idConto from MovCC where idMovCC=" + std::to_string(seconda)), cassa);
    EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(cassa)), 2000);
}

TEST_P(MovCCFormTest, ATransferJumpsToItsTwinAndTheDetailPagesFollowTheirOwner)
{
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    // The twin is not the first row of its account.
    for (const char* giorno : {"02-01", "02-02", "02-03"})
        Registrazione(cassa, entrata, giorno, "1");
    const int lato = Registrazione(banca, uscita, "03-01", "40");
    const int gemella = Registrazione(cassa, entrata, "03-01", "40");
    // Linked through SQL before the form opens, so the datasets it reads already hold both links.
    Exec("update MovCC set idMovCCGiro=" + std::to_string(gemella) + " where idMovCC=" + std::to_string(lato));
    Exec("update MovCC set idMovCCGiro=" + std::to_string(lato) + " where idMovCC=" + std::to_string(gemella));
    TfrmMovCC* form = Apri(banca);
    ASSERT_TRUE(LocateId(damCondominio->tblMovCC, "idMovCC", lato));
    support::Click(form->cmdGiroconto);
    // The jump changes two levels: first the account, then the registration within it. Three
    // earlier rows stand before the twin, so stopping at the account's first row would fail here.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idConto"), cassa);
    EXPECT_EQ(GetFieldAsInt(damCondominio->tblMovCC, "idMovCC"), gemella);

    // A withholding row belongs to the registration shown.
    db::TDataSet* ritenute = form->tblRitenute.get();
    // The test sets the amount but no owner; the row must take the registration shown, which after
    // the jump is the twin. 120000 ten-thousandths are 12.00.
    ritenute->Append();
    SetFieldAsCurrency(ritenute, "ImportoVersato", db::Currency::FromScaled(120000));
    ritenute->Post();
    EXPECT_EQ(Int("select idMovCC from Ritenute where ImportoVersato=12"), gemella);
    // The account is located before its registration, because the list of registrations follows
    // the account and would not contain the row otherwise.
    ASSERT_TRUE(LocateId(form->Master(), "idConto", banca));
    ASSERT_TRUE(LocateId(damCondominio->tblMovCC, "idMovCC", lato));
    EXPECT_EQ(ritenute->RecordCount(), 0) << "another registration shows its own rows";

    // An attachment of the account is of kind 3.
    db::TDataSet* allegati = form->frAllegati->datAllegati->DataSet();
    ASSERT_NE(allegati, nullptr);
    // The form is back on the bank account, so that is the owner the new attachment must receive,
    // together with its kind.
    allegati->Append();
    SetFieldAsString(allegati, "Nome", "estratto");
    allegati->Post();
    EXPECT_EQ(Text("select Tipo from Allegati where idMaster=" + std::to_string(banca)), "3");

    // Entering the list of registrations shows the registration's page, or keeps the withholding page.
    for (const auto& [da, a] : {std::pair{0, form->tbsRegistrazioni->PageIndex()},
                                std::pair{form->tbsRitenute->PageIndex(), form->tbsRitenute->PageIndex()},
                                std::pair{form->tbsVerifica->PageIndex(), form->tbsRegistrazioni->PageIndex()}}) {
        // Each pair gives the page open before and the page expected after entering the grid. The
        // withholding page is the exception that stays, since it too shows details of the current
        // registration.
        form->pag->SetActivePageIndex(da);
        form->grdMovCCEnter();
        EXPECT_EQ(form->pag->ActivePageIndex(), a) << da;
    }
}

// The update brings every account of the condominium up to date, not the one shown alone; an anomaly's deletion
// waits for a yes; a registration of no condominium takes the one picked.
TEST_P(MovCCFormTest, TheUpdateRecountsEveryAccountOfTheCondominiumAndARepairTakesThePickedCondominium)
{
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    Registrazione(banca, entrata, "03-01", "50");
    Registrazione(cassa, entrata, "03-02", "7");
    // After the period shown: in the stored balance, not in the period's.
    Registrazione(banca, entrata, std::to_string(std::stoi(anno) + 1) + "-01-15", "5");
    // Spoils the stored balance of both accounts, so a correct value afterwards can only come from
    // the recount, also for the account that was not on show.
    Exec("update Conti set Saldo=99");
    TfrmMovCC* form = Apri(banca);
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(banca)), 5500);
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(5000));
    EXPECT_EQ(Centesimi("select Saldo from Conti where idConto=" + std::to_string(cassa)), 700);
    // The card stays on the account it showed.
    ASSERT_TRUE(LocateId(form->Master(), "idConto", cassa));
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idConto"), cassa);
    EXPECT_EQ(form->txtSaldoFinale->Text(), Euro(700));

    const int senzaCondominio = Registrazione(banca, entrata, "04-01", "3");
    Exec("update MovCC set idCondominio=null where idMovCC=" + std::to_string(senzaCondominio));
    // A registration without a condominium cannot match the current one, so the box has to be
    // unticked for choice 2 to list it.
    form->ckSoloCondominio->SetChecked(false);
    form->rdgAnomalie.SetItemIndex(2);
    form->rdgAnomalieClick();
    ASSERT_EQ(form->sqlAnomalie->RecordCount(), 1);
    ASSERT_TRUE(LocateId(form->sqlAnomalie.get(), "idMovCC", senzaCondominio));
    // A no and a closed question must both leave the row in place; the same row is then repaired
    // below, which needs it to be still there.
    for (const int risposta : {static_cast<int>(vcl::IDNO), static_cast<int>(vcl::IDCANCEL)}) {
        support::AnswerWith(risposta, "domanda");
        support::Click(form->cmdDelAnomalia);
        EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=" + std::to_string(senzaCondominio)), 1) << risposta;
    }
    // The only condominium is taken without a list.
    support::Click(form->cmdRisolvi);
    EXPECT_EQ(Int("select idCondominio from MovCC where idMovCC=" + std::to_string(senzaCondominio)), idCondominio);
    EXPECT_EQ(form->lblSql->text(), QStringLiteral("ok"));
}

TEST_P(MovCCFormTest, AnAccountGoesWithItsRegistrationsOnlyAfterTheTypedWords)
{
    Registrazione(banca, entrata, "02-01", "10");
    TfrmMovCC* form = Apri(banca);
    const auto scrivi = [](const char* parole) {
        support::Answer(
            [parole](vcl::TModalCall& call) {
                // The typed text is handed back through Value, and the result 1 confirms the box,
                // so what is tested is the wording and not a cancel.
                call.Value = QString::fromLatin1(parole);
                return 1;
            },
            "input");
    };
    // The phrase is incomplete and in small letters: the account must stay, and no yes is queued
    // because the question must not be reached.
    scrivi("elimina il conto");
    form->actDelete->Execute();
    EXPECT_EQ(Int("select count(*) from Conti where idConto=" + std::to_string(banca)), 1);
    // A transfer's twin on another account stays there without its link; a deadline paid from the account is to
    // be paid again.
    const int cassa = Conto(idCondominio, "Cassa Fiore", 1);
    const auto [lato, gemella] = GirocontoPagato(cassa);
    // Two answers in the order the form asks: first the full phrase, then the yes. With the wrong
    // words above the command stopped after the first step.
    scrivi("ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI");
    support::AnswerWith(vcl::IDYES, "domanda");
    form->actDelete->Execute();
    EXPECT_EQ(Int("select count(*) from Conti where idConto=" + std::to_string(banca)), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=" + std::to_string(banca)), 0);
    EXPECT_EQ(Text("select idMovCCGiro from MovCC where idMovCC=" + std::to_string(gemella)), "<null>");
    // The deadline loses its payment and is marked to be reported again. It had been stored with
    // that mark off, so the change comes from the deletion.
    EXPECT_EQ(Int("select count(*) from Scadenze where idMovCC is null and Segnala=" + Vero(true)), 1);
}

TEST_P(MovCCFormTest, AnIbanTypedOnTheCardIsKeptAfterARestart)
{
    TfrmMovCC* form = Apri(banca);
    support::Type(form->txtIBAN, QStringLiteral("IT60X0542811101000000123456"));
    // The card is confirmed before the form is deleted, so that the typed text reaches the
    // database and does not live on in the edit box alone.
    form->actConfermaSchedaExecute();
    // The form is deleted before the program stops, because its datasets belong to what is being
    // stopped. A new form after the start then reads the value from storage and not from memory.
    delete form;
    Stop();
    Start();
    form = Apri(banca);
    EXPECT_EQ(form->txtIBAN->Text(), QStringLiteral("IT60X0542811101000000123456"));
}

INSTANTIATE_TEST_SUITE_P(Database, MovCCFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

/*
 * Runs the instalment payment form against a real database and checks both what it shows and what
 * it writes. The fixture seeds one cause, one bank account, one chapter and three instalments for
 * a single person; each test then opens the form, queues the answers to the modal dialogs it
 * expects, and clicks. Answers have to be queued before the click, because the click does not
 * return until its dialogs are closed. Results are read back with plain SQL on Movimenti (the
 * entries) and MovCC (the bank registrations), and the questions and messages shown are compared
 * word for word. The suite runs once on SQLite and once on PostgreSQL.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportiDigitati.h"

#include <QPalette>

#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Extends the shared fixture with what a payment needs: the chain from management to chapter to
// account and cause, plus instalments to pay. The ids stay in members so that tests can query the
// rows behind the form.
class PagamentoRateFormTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // A return inside the base SetUp only leaves that function, so its outcome is tested here;
        // otherwise the inserts below would run without the base data.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inizio comes back as day/month/year text, so position 6 holds the year: "01/01/2025"
        // gives "2025". Dates built from it fall in the year the fixture's accounting period
        // starts.
        anno = Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio)).substr(6, 4);
        Exec("insert into Causali(Nome,Segno,bRitenuta,bSaldo) values('Versamento',1,0,0)");
        // Reading the highest id gives the row just inserted, as long as nothing else writes to
        // the table in between. The same pattern is used for the account, chapter and instalment
        // ids.
        const std::string causale = std::to_string(Int("select max(idCausale) from Causali"));
        Exec("insert into Conti(idCondominio,Nome,Tipo,Saldo) values(" + std::to_string(idCondominio) +
             ",'Banca Fiore',0,0)");
        conto = static_cast<int>(Int("select max(idConto) from Conti"));
        // The chapter carries both the account and the cause, so those two rows must exist first.
        // A payment registered through it is expected to land in `conto`.
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo,idConto,idCausale) values(" + std::to_string(idEsercizio) +
             ",'Versamenti rate','R'," + std::to_string(conto) + "," + causale + ")");
        capitolo = static_cast<int>(Int("select max(idCapitolo) from Capitoli"));
        // Links the management to the chapter that receives instalment payments; it comes last
        // because it needs the chapter's id.
        Exec("update Gestioni set idCapRate=" + std::to_string(capitolo) + " where idGestione=" +
             std::to_string(idGestione));
        prima = Rata("02-01", 0, 75);
        seconda = Rata("03-01", 0, 75);
        // Type 3 is a reminder: it has a total of 40 but must stay out of the list and the sums.
        // Being the last call, it also leaves its own RateTotali id in `totale`.
        sollecito = Rata("04-01", 3, 40);
    }
    void TearDown() override
    {
        // The form goes before the base teardown, while what its datasets depend on is still
        // there. Deleting a null pointer does nothing, so a test that opened no form is fine too.
        delete frmPagamentoRate;
        RipartizioneTest::TearDown();
    }
    // An instalment of the management account for Rossi's unit; its RateTotali id in `totale`.
    int Rata(const std::string& giorno, int tipo, int importo)
    {
        // `giorno` is month and day, joined to the year as an ISO date: "02-01" becomes
        // "2025-02-01" when the year is 2025.
        Exec("insert into Rate(idGestione,Data,NumeroRata,TipoRata) values(" + std::to_string(idGestione) + ",'" +
             anno + "-" + giorno + "',1," + std::to_string(tipo) + ")");
        const int rata = static_cast<int>(Int("select max(idRata) from Rate"));
        Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(" + std::to_string(idGestione) +
             "," + std::to_string(rata) + "," + std::to_string(idPersona[0]) + "," + std::to_string(idUnita[0]) + "," +
             std::to_string(importo) + ")");
        totale = static_cast<int>(Int("select max(idTotaleRata) from RateTotali"));
        return rata;
    }
    // Writes a payment straight into Movimenti, in whole euros, without going through the form. It
    // names the person and unit but no instalment, and adds no MovCC row. A form already open
    // shows it only after a new search.
    void Versamento(int importo)
    {
        Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,idCapitolo,idPersona,idUnita,Importo,Data) values(1," +
             std::to_string(idEsercizio) + "," + std::to_string(idGestione) + "," + std::to_string(capitolo) + "," +
             std::to_string(idPersona[0]) + "," + std::to_string(idUnita[0]) + "," + std::to_string(importo) + ",'" +
             anno + "-02-05')");
    }
    // AfterConstruction is called by hand because C++ construction does not run it. Rows a test
    // wants in the first display must be inserted before this call.
    TfrmPagamentoRate* Apri()
    {
        auto* form = static_cast<TfrmPagamentoRate*>(NuovoPagamentoRate());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    static QString Euro(long long centesimi)
    {
        // Currency holds ten-thousandths, hence the factor 100: 7500 cents become 750000, which is
        // 75.00. Byte 0x80 is the euro sign in Windows-1252.
        return condavero::ToQt(condavero::ImportoConValuta(db::Currency::FromScaled(centesimi * 100), true, "\x80"));
    }
    // Answers the question (recording it) and, when asked, the date and amount dialog with OK.
    void Rispondi(int risposta, bool dataImporto = true)
    {
        support::Answer(
            [this, risposta](vcl::TModalCall& call) {
                Domande.push_back(call.Text.toStdString());
                return risposta;
            },
            "domanda");
        // Pass false when the reply is No: the date and amount dialog is then not expected, and no
        // answer should be left waiting for it.
        if (dataImporto)
            support::Answer(
                [](vcl::TModalCall& call) {
                    auto* dialogo = dynamic_cast<condavero::TfrmChiediDataImporto*>(call.Window);
                    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The
                    // cancel below ends the modal call instead of using a null dialog.
                    EXPECT_NE(dialogo, nullptr) << call.Caption.toStdString();
                    if (dialogo == nullptr)
                        return static_cast<int>(vcl::mrCancel);
                    // Clicking the button runs the dialog's own OK handling with the date and
                    // amount it proposes.
                    dialogo->cmdChiediOk->Click();
                    return static_cast<int>(vcl::mrOk);
                },
                "data e importo");
    }
    std::string anno;
    int conto = 0;
    int capitolo = 0;
    int prima = 0;
    int seconda = 0;
    int sollecito = 0;
    int totale = 0;
    // Grows with each question answered; a test that compares the whole vector more than once must
    // clear it in between.
    std::vector<std::string> Domande;
};

// Paid 60 + 40 = 100 against 75 + 75 = 150 due gives -50, in red. With 50 more the difference is
// zero, which already counts as settled and is black.
TEST_P(PagamentoRateFormTest, TheSummaryLeavesOutRemindersAndShowsADebtInRed)
{
    Versamento(60);
    Versamento(40);
    TfrmPagamentoRate* form = Apri();
    ASSERT_EQ(GetFieldAsInt(form->Master(), "idPersona"), idPersona[0]);
    EXPECT_EQ(form->sqlRateDaPagare->RecordCount(), 2) << "a reminder is never listed";
    EXPECT_EQ(form->txtSommaVersamenti->Text(), Euro(10000));
    EXPECT_EQ(form->txtSommaRate->Text(), Euro(15000));
    EXPECT_EQ(form->txtDifferenza->Text(), Euro(-5000));
    EXPECT_EQ(form->txtDifferenza->palette().color(QPalette::Text), QColor(Qt::red));
    support::Grab(form, QStringLiteral("frmPagamentoRate"));
    Versamento(50);
    // The last payment was inserted behind the form's back, so a search is needed to recompute the
    // sums.
    support::Click(form->cmdCercaNome);
    EXPECT_EQ(form->txtDifferenza->Text(), Euro(0));
    EXPECT_EQ(form->txtDifferenza->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_P(PagamentoRateFormTest, ARegistrationMakesOneEntryWithItsRegistrationAndASecondOneAsksFirst)
{
    TfrmPagamentoRate* form = Apri();
    ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", seconda));
    // Moving to an instalment fills in its amount and, as payment date, its due date: "03-01"
    // shows as 01/03.
    EXPECT_EQ(form->txtImporto->Text(), QStringLiteral("75,00"));
    EXPECT_EQ(form->txtDataPagamento->Text(), QStringLiteral("01/03/") + QString::fromStdString(anno));
    Rispondi(vcl::IDYES);
    support::Click(form->cmdRegistra);
    ASSERT_EQ(Domande, std::vector<std::string>{"Registro il pagamento?"});
    EXPECT_EQ(Int("select count(*) from Movimenti where idRata=" + std::to_string(seconda)), 1);
    const std::string movimento =
        std::to_string(Int("select idMovimento from Movimenti where idRata=" + std::to_string(seconda)));
    EXPECT_EQ(
        Int("select count(*) from MovCC where idConto=" + std::to_string(conto) + " and idMovimento=" + movimento), 1);
    EXPECT_EQ(Int("select idPersona from Movimenti where idMovimento=" + movimento), idPersona[0]);
    EXPECT_EQ(form->txtSommaVersamenti->Text(), Euro(7500));

    // Selects the same instalment again, so the second attempt does not depend on where the list
    // stands after the first.
    ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", seconda));
    Rispondi(vcl::IDNO, false);
    support::Click(form->cmdRegistra);
    // The first question is still recorded, so the warning is the second element; the size is
    // asserted before indexing it.
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1], "Hai gi\xC3\xA0 registrato il pagamento di questa Rata.\rVuoi procedere comunque?");
    EXPECT_EQ(Int("select count(*) from Movimenti where idRata=" + std::to_string(seconda)), 1);
}

// Regression: a payment at the desk left its account marked as recalculated (the opening then carried stale
// balances) and its cash registration out of the register, with neither number nor register year.
TEST_P(PagamentoRateFormTest, APaymentMarksItsAccountToRecalculateAndIsNumberedInTheRegister)
{
    // Gives the register an existing number 7, so the two payments must take 8 and 9.
    Exec("insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,Progressivo,idConto,Data,Importo) values(" +
         std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + "," + std::to_string(idEsercizio) +
         ",7," + std::to_string(conto) + ",'" + anno + "-01-10',-20)");
    Exec("update Gestioni set bErroreRiparto=" + sqlEngine->SqlFalse());
    // The flag lives both in the table and in the global state; both are cleared so that the
    // checks at the end prove the payment set each one.
    Gestione.bErroreRiparto = false;
    TfrmPagamentoRate* form = Apri();
    int numero = 8;
    for (const int rata : {prima, seconda}) {
        ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", rata));
        Rispondi(vcl::IDYES);
        support::Click(form->cmdRegistra);
        const std::string movimento =
            std::to_string(Int("select idMovimento from Movimenti where idRata=" + std::to_string(rata)));
        EXPECT_EQ(Int("select idEsercizioReg from MovCC where idMovimento=" + movimento), idEsercizio) << rata;
        EXPECT_EQ(Int("select Progressivo from MovCC where idMovimento=" + movimento), numero++) << rata;
    }
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=" + sqlEngine->SqlTrue() +
                  " and idGestione=" + std::to_string(idGestione)),
              1);
    EXPECT_TRUE(Gestione.bErroreRiparto);
}

// The entry is written before its bank registration, so a refused registration must undo the entry
// as well.
TEST_P(PagamentoRateFormTest, AFailureInTheRegistrationsLeavesNeitherEntryNorRegistration)
{
    TfrmPagamentoRate* form = Apri();
    ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", prima));
    // The entry posts; its bank registration is refused.
    db::TADOConnection connessione(ConnectionString);
    connessione.Open();
    // PostgreSQL needs a separate function for a trigger, while SQLite takes the body inline. Both
    // make any insert into MovCC fail.
    if (IsPostgres()) {
        connessione.Execute("create function guasto() returns trigger as $$ begin raise exception 'guasto'; end $$ "
                            "language plpgsql");
        connessione.Execute("create trigger guasto before insert on MovCC for each row execute function guasto()");
    } else {
        connessione.Execute("create trigger guasto before insert on MovCC begin select raise(abort,'guasto'); end");
    }
    connessione.Close();
    Rispondi(vcl::IDYES);
    // The message box comes after the question and the date and amount dialog, so its answer is
    // queued last.
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdRegistra);
    EXPECT_EQ(Messaggi,
              std::vector<std::string>{"Si \xC3\xA8 verificato un errore durante la registrazione dell'incasso."});
    EXPECT_EQ(Int("select count(*) from Movimenti where idRata=" + std::to_string(prima)), 0);
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);
}

// The amount paid is read as every door reads an amount, before the question: past its cents or beyond the
// limits the value and the reason are told, nothing is asked and nothing registered.
TEST_P(PagamentoRateFormTest, AnAmountTheEntriesCannotHoldIsRefusedBeforeTheQuestion)
{
    TfrmPagamentoRate* form = Apri();
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", prima));
        // Set after the instalment is located, because locating fills this field with the
        // instalment's own amount.
        form->txtImporto->SetText(QString::fromUtf8(caso.testo));
        Messaggi.clear();
        Domande.clear();
        // A null `rifiuto` marks an amount that must be accepted; otherwise exactly one message
        // has to give the refusal.
        if (caso.rifiuto != nullptr) {
            contesto::test::RispondiMessaggio(Messaggi);
            support::Click(form->cmdRegistra);
            EXPECT_TRUE(Domande.empty());
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_TRUE(support::DiceRifiuto(Messaggi[0], caso)) << Messaggi[0];
            EXPECT_EQ(Int("select count(*) from Movimenti where idRata=" + std::to_string(prima)), 0);
            continue;
        }
        Rispondi(vcl::IDYES);
        support::Click(form->cmdRegistra);
        EXPECT_EQ(Domande, std::vector<std::string>{"Registro il pagamento?"});
        EXPECT_TRUE(Messaggi.empty());
        // Compares whole cents as text, so 75.00 reads "7500" on both databases whatever their
        // decimal formatting.
        EXPECT_EQ(Text("select cast(round(Importo*100) as bigint) from Movimenti where idRata=" + std::to_string(prima)),
                  std::to_string(caso.centesimi));
        // Clears the payment so the next case starts with an unpaid instalment; otherwise the
        // question about an already registered payment would appear instead. Registrations point
        // to their entry through idMovimento and are removed first.
        Exec("delete from MovCC");
        Exec("delete from Movimenti where idRata=" + std::to_string(prima));
        form->sqlRateDaPagare->Close();
        form->sqlRateDaPagare->Open();
    }
}

// A date of the payment that is no date is told with its text and why before the question; nothing is registered.
TEST_P(PagamentoRateFormTest, ADateThatIsNoDateIsRefusedWithItsReasonBeforeTheQuestion)
{
    TfrmPagamentoRate* form = Apri();
    // `data` goes into txtData and `pagata` into txtDataPagamento. The first case has only the
    // former wrong, the other two only the latter, so each field is shown to be checked by itself.
    const struct {
        const char* data;
        const char* pagata;
        const char* errore;
    } casi[] = {
        {"31/06/2025", "01/07/2025", "'31/06/2025' non \xC3\xA8 una data valida: giugno 2025 ha 30 giorni"},
        {"01/07/2025", "1/7/25 ore", "'1/7/25 ore' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'ore', che non "
                                     "\xC3\xA8 un'ora"},
        {"01/07/2025", "", "Manca la data"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.errore);
        ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", prima));
        // A valid amount, so that the refusal can only come from a date.
        form->txtImporto->SetText(QStringLiteral("10,00"));
        form->txtDataPagamento->SetText(QString::fromUtf8(caso.pagata));
        form->txtData->SetText(QString::fromUtf8(caso.data));
        Messaggi.clear();
        Domande.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdRegistra);
        EXPECT_TRUE(Domande.empty());
        EXPECT_EQ(Messaggi, std::vector<std::string>{caso.errore});
        EXPECT_EQ(Int("select count(*) from Movimenti where idRata=" + std::to_string(prima)), 0);
    }
}

TEST_P(PagamentoRateFormTest, ANoticeCodeFindsThePersonAndAnythingElseChangesNothing)
{
    TfrmPagamentoRate* form = Apri();
    support::Type(form->txtNome, QStringLiteral("bianchi"));
    support::Click(form->cmdCercaNome);
    EXPECT_EQ(form->Master()->RecordCount(), 0) << "Bianchi has no instalments";
    for (const QString& codice : {QStringLiteral("abc"), QStringLiteral("99999")}) {
        // Setting the text is enough to start the lookup; no button is clicked. "abc" is not a
        // number and 99999 matches no total, so the name typed earlier must stay.
        form->txtCodiceBarre->SetText(codice);
        EXPECT_EQ(form->txtNome->Text(), QStringLiteral("bianchi")) << codice.toStdString();
    }
    // This is the reminder's total, so a code finds its person even when its instalment is not in
    // the payable list. The name and the master row change without a search click.
    form->txtCodiceBarre->SetText(QString::number(totale));
    EXPECT_EQ(form->txtNome->Text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idPersona"), idPersona[0]);
}

TEST_P(PagamentoRateFormTest, TheNameFilterFindsAccentedNamesAsTyped)
{
    // The accented letters are stored as Windows-1252 bytes, while the form is given Unicode text,
    // so the filter has to convert between the two.
    Exec("update Persone set Nominativo='ROSSI Niccol\xF2 della Citt\xE0' where idPersona=" +
         std::to_string(idPersona[0]));
    TfrmPagamentoRate* form = Apri();
    struct Caso {
        QString Testo;
        int Trovate;
    };
    // A match may start anywhere in the name and ignores case, accented letters included: "NICCOLÒ
    // DELLA" finds "Niccolò della". Accents still count, so "citta" finds nothing. The apostrophe
    // in "l'aquila" must reach the query as plain text and yield an empty result, not an error.
    for (const Caso& caso : {Caso{QStringLiteral("citt\u00e0"), 1}, Caso{QStringLiteral("Niccol\u00f2"), 1},
                             Caso{QStringLiteral("NICCOL\u00d2 DELLA"), 1}, Caso{QStringLiteral("citta"), 0},
                             Caso{QStringLiteral("l'aquila"), 0}}) {
        SCOPED_TRACE(caso.Testo.toStdString());
        form->txtNome->SetText(caso.Testo);
        support::Click(form->cmdCercaNome);
        // Separates a search that found nothing from a query that failed and left the dataset
        // closed.
        ASSERT_TRUE(form->Master()->Active());
        ASSERT_EQ(form->Master()->RecordCount(), caso.Trovate);
        if (caso.Trovate == 1) {
            EXPECT_EQ(GetFieldAsInt(form->Master(), "idPersona"), idPersona[0]);
            EXPECT_EQ(form->sqlRateDaPagare->RecordCount(), 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Database, PagamentoRateFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

/*
 * Drives the small modal dialogs that ask for a period, a date, an amount, a minimum and maximum,
 * percentages, a value or an operator. A modal call returns only when its dialog ends, so a test
 * first queues a script with Rispondi and then calls the asking function, which runs the script
 * while the dialog is showing. Inside a script, a click that will open a message needs that
 * message's answer queued beforehand. Afterwards the test checks the returned bool and the
 * reference arguments. The tests on ChiediArchivioTest run once per database backend.
 */
#include "FormsFixture.h"

#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "screen/controls/VornGridContainer.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportiDigitati.h"

#include <QStringList>
#include <QTest>

#include <vector>

using namespace condavero;
using formstest::Giorno;

namespace formstest {
namespace {

// Answers the next showing of a dialog of type Form with the action.
template <class Form> void Rispondi(std::function<void(Form&)> action, const QString& label)
{
    // The answer is only queued here and runs later, inside the modal call. The action is
    // therefore copied into the closure, while anything the action itself captures by reference
    // must still be alive at that call.
    support::Answer(
        [action](vcl::TModalCall& call) {
            // The cast checks that the window now showing is the expected dialog. Another window,
            // such as an unexpected message, gives null and fails the test with its caption.
            auto* form = dynamic_cast<Form*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            // EXPECT_NE records the failure but does not stop, so this test keeps the action from
            // using a null form.
            if (form != nullptr)
                action(*form);
            // This result only ends the modal call. Whether the dialog counts as confirmed is
            // decided by what the action did: a script that just closes the period dialog also
            // returns mrOk, and ChiediPeriodo still answers false.
            return vcl::mrOk;
        },
        label);
}

// Two fixtures are needed because the bases differ: TEST_F cases use ChiediTest, whose Contesto is
// an object, while TEST_P cases use ChiediArchivioTest, which brings a database Connection and
// reaches Contesto through a pointer.
class ChiediTest : public ContestoTest {};
class ChiediArchivioTest : public FormsTest {};

// Case 0 shows that today is 15/01/2025 for this test, and the other presets are counted from it.
// Mid-January makes the backward ones cross a year: the previous month, index 6, is 01/12/2024 to
// 31/12/2024.
TEST_F(ChiediTest, PeriodPresetsCountFromToday)
{
    // The financial year runs across two calendar years, so preset 3, which reads it from the
    // context, cannot be confused with preset 2, the calendar year 01/01/2025 to 31/12/2025.
    Contesto.EsercizioDal = Giorno(1, 10, 2024);
    Contesto.EsercizioAl = Giorno(30, 9, 2025);
    struct Case {
        int Index;
        const char* Dal;
        const char* Al;
    };
    const Case cases[] = {
        {0, "15/01/2025", "15/01/2025"}, {1, "01/01/2025", "31/01/2025"}, {2, "01/01/2025", "31/12/2025"},
        {3, "01/10/2024", "30/09/2025"}, {5, "14/01/2025", "14/01/2025"}, {6, "01/12/2024", "31/12/2024"},
        {7, "01/01/2024", "31/12/2024"}, {8, "01/01/1900", "31/12/2100"},
    };
    TfrmChiediDalAl* form = frmChiediDalAl();
    for (const Case& c : cases) {
        // The handler is called with the index directly, so the presets are tested without showing
        // the dialog or queueing an answer.
        form->rdgImpostaClick(c.Index);
        EXPECT_EQ(form->txtDal->Text(), QString::fromLatin1(c.Dal)) << c.Index;
        // The index is printed on failure, since all the cases share these two lines.
        EXPECT_EQ(form->txtAl->Text(), QString::fromLatin1(c.Al)) << c.Index;
    }
}

// The script and the two calls after it cover the arrows, a refused OK, an accepted one and a
// close without confirming. They run in this order because the last part relies on the dates left
// by the first.
TEST_F(ChiediTest, PeriodArrowsAndEmptyDates)
{
    db::TDateTime dal;
    db::TDateTime al;
    Rispondi<TfrmChiediDalAl>(
        [](TfrmChiediDalAl& form) {
            // The last day of a month shows that the arrow moves a real date and not just the day
            // number: 31/01/2025 plus one day is 01/02/2025.
            form.txtDal->SetText(QStringLiteral("31/01/2025"));
            form.updDal->Su->Click();
            EXPECT_EQ(form.txtDal->Text(), QStringLiteral("01/02/2025"));
            form.txtAl->SetText(QString());
            form.updAl->Su->Click();
            EXPECT_EQ(form.txtAl->Text(), QString()) << "an empty date stays empty";
            std::vector<QString> detti;
            // The message opens inside the OK click below, so its answer has to be waiting before
            // the click. The text is kept to be compared once the click returns.
            support::Answer([&detti](vcl::TModalCall& call) {
                detti.push_back(call.Text);
                return static_cast<int>(vcl::mrOk);
            });
            form.cmdChiediOk->Click();
            EXPECT_FALSE(form.bConfermato) << "an empty date keeps the dialog open";
            EXPECT_TRUE(form.isVisible());
            // Exactly one message must have been shown. This also guards front() below, which must
            // not be called on an empty vector; a failure here leaves the script only, not the
            // whole test.
            ASSERT_EQ(detti.size(), 1u);
            EXPECT_EQ(detti.front(), QString::fromUtf8("La data \"Al\" non è valida: scrivila come gg/mm/aaaa o "
                                                       "scegli un periodo qui sotto."));
            // One step down from 28/02/2025 gives 27/02/2025, the end date expected after the
            // call. The start date stays at the 01/02/2025 reached with the arrow.
            form.txtAl->SetText(QStringLiteral("28/02/2025"));
            form.updAl->Giu->Click();
            support::Grab(&form, QStringLiteral("chiedi-dal-al"));
            form.cmdChiediOk->Click();
        },
        QStringLiteral("periodo"));
    ASSERT_TRUE(ChiediPeriodo(dal, al));
    EXPECT_EQ(dal, Giorno(1, 2, 2025));
    EXPECT_EQ(al, Giorno(27, 2, 2025));

    // A second showing of the period dialog offers the dates confirmed in the first one. Closing
    // it without OK must count as a refusal.
    Rispondi<TfrmChiediDalAl>(
        [](TfrmChiediDalAl& form) {
            EXPECT_EQ(form.txtDal->Text(), QStringLiteral("01/02/2025")) << "the dates of the first use";
            form.Close();
        },
        QStringLiteral("chiuso"));
    // A date unlike those in the boxes makes a stray write visible: after a refusal the caller's
    // variable must still hold 01/01/2000.
    db::TDateTime untouched = Giorno(1, 1, 2000);
    EXPECT_FALSE(ChiediPeriodo(untouched, al));
    EXPECT_EQ(untouched, Giorno(1, 1, 2000));
}

// Covers the way in, where a zero date gives an empty box, and the way out, where text is either
// refused with a reason or turned into a date. The refused texts are tried one after another in a
// single showing, because a refusal leaves the dialog open.
TEST_F(ChiediTest, DateDialogShowsAndReadsTheDate)
{
    db::TDateTime data{};
    Rispondi<TfrmChiediData>(
        [](TfrmChiediData& form) {
            EXPECT_EQ(form.txtData->Text(), QString()) << "date 0 shows an empty box";
            EXPECT_EQ(form.Caption(), QStringLiteral("Data del pagamento"));
            // A text that is no date keeps the dialog open and says what was typed and why; the box keeps every
            // character typed, after the year too.
            const struct {
                const char* Scritta;
                const char* Detto;
            } rifiutate[] = {
                {"//", "'//' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
                {"16/12/202", "'16/12/202' non è una data valida: l'anno 202 non è tra il 1900 e il 9999"},
                {"01/01/0001", "'01/01/0001' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
                {"31/12/1899", "'31/12/1899' non è una data valida: l'anno 1899 non è tra il 1900 e il 9999"},
                {"16/12/20261", "'16/12/20261' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
                {"16/12/2026 abc", "'16/12/2026 abc' non è una data valida: dopo la data c'è 'abc', che non è un'ora"},
                {"1612202", "'1612202' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
            };
            // Each pass types one text, presses OK and expects one message with the exact reason.
            // The years 1899 and 202 fall outside 1900 to 9999, while a five-digit year fails on
            // the day/month/year form itself.
            for (const auto& rifiutata : rifiutate) {
                std::vector<QString> detti;
                // The queued answer holds a reference to this pass's vector, so the OK click in
                // the same pass must use it up before the vector goes out of scope.
                support::Answer([&detti](vcl::TModalCall& call) {
                    detti.push_back(call.Text);
                    return static_cast<int>(vcl::mrOk);
                });
                // Key clicks add to what is in the box, so the previous refused text has to go
                // first.
                form.txtData->clear();
                // Real key events are sent instead of SetText so that whatever the box does while
                // someone types takes part. Seven digits such as 1612202 must stay as typed;
                // separators come with the eighth.
                QTest::keyClicks(form.txtData, QString::fromUtf8(rifiutata.Scritta));
                EXPECT_EQ(form.txtData->Text(), QString::fromUtf8(rifiutata.Scritta));
                form.cmdChiediOk->Click();
                EXPECT_FALSE(form.bConfermato) << rifiutata.Scritta;
                EXPECT_TRUE(form.isVisible()) << rifiutata.Scritta;
                ASSERT_EQ(detti.size(), 1u) << rifiutata.Scritta;
                EXPECT_EQ(detti.front(), QString::fromUtf8(rifiutata.Detto));
            }
            // Dots and a two-digit year are accepted too: 15.03.26 is read as 15/03/2026.
            form.txtData->SetText(QStringLiteral("15.03.26"));
            form.cmdChiediOk->Click();
        },
        QStringLiteral("data"));
    ASSERT_TRUE(ChiediData(QStringLiteral("Data del pagamento"), data));
    EXPECT_EQ(data, Giorno(15, 3, 2026));
    // Eight digits typed alone take their separators.
    Rispondi<TfrmChiediData>(
        [](TfrmChiediData& form) {
            // The box is emptied first so that it holds nothing but the eight typed digits, which
            // are then split two, two and four: 16122026 becomes 16/12/2026.
            form.txtData->clear();
            QTest::keyClicks(form.txtData, QStringLiteral("16122026"));
            EXPECT_EQ(form.txtData->Text(), QStringLiteral("16/12/2026"));
            form.cmdChiediOk->Click();
        },
        QStringLiteral("cifre"));
    ASSERT_TRUE(ChiediData(QStringLiteral("Data del pagamento"), data));
    EXPECT_EQ(data, Giorno(16, 12, 2026));
}

// Checks that the list holds the accounts of the current condominium in name order, that the one
// passed in is selected, and that clicking an account confirms the dialog without OK. It also
// covers a refused amount along the way.
TEST_P(ChiediArchivioTest, DateAmountDialogListsTheAccountsAndAClickConfirms)
{
    Connection.Execute("insert into Condomini (Nome) values ('Via Roma 1')");
    Connection.Execute("insert into Condomini (Nome) values ('Altro')");
    // The ids are given by the database, so they are read back by name instead of being assumed.
    Contesto->Condominio = static_cast<int>(Scalar("select idCondominio from Condomini where Nome='Via Roma 1'"));
    const int altro = static_cast<int>(Scalar("select idCondominio from Condomini where Nome='Altro'"));
    // The insertion order is deliberately not alphabetical: Posta, Banca, Cassa must be listed as
    // Banca, Cassa, Posta.
    for (const char* nome : {"Posta", "Banca", "Cassa"})
        Connection.Execute("insert into Conti (idCondominio, Nome) values (" + std::to_string(Contesto->Condominio) +
                           ", '" + nome + "')");
    // An account of the other condominium must not appear in the list.
    Connection.Execute("insert into Conti (idCondominio, Nome) values (" + std::to_string(altro) + ", 'Estraneo')");
    const int cassa = static_cast<int>(Scalar("select idConto from Conti where Nome='Cassa'"));
    const int posta = static_cast<int>(Scalar("select idConto from Conti where Nome='Posta'"));

    db::TDateTime data = Giorno(10, 1, 2025);
    // Currency is held in ten-thousandths: 125000 is 12.5, shown in the box as 12,5 without a
    // trailing zero.
    db::Currency importo = db::Currency::FromScaled(125000);
    int conto = cassa;
    std::vector<QString> errori;
    Rispondi<TfrmChiediDataImporto>(
        [&](TfrmChiediDataImporto& form) {
            EXPECT_EQ(form.lstConti->Items(), QStringList({"Banca", "Cassa", "Posta"}));
            // Cassa was passed in as the current account, and in the sorted list it is at index 1.
            EXPECT_EQ(form.lstConti->ItemIndex(), 1);
            EXPECT_EQ(form.txtImporto->Text(), QStringLiteral("12,5"));
            EXPECT_EQ(form.memNote->Text(), QStringLiteral("Registro il pagamento o l'incasso"));
            // The box still shows 12,5 and typing would add to it. A typed point becomes the
            // decimal comma, so 1.5 reads 1,5.
            form.txtImporto->clear();
            support::Type(form.txtImporto, QStringLiteral("1.5"));
            EXPECT_EQ(form.txtImporto->Text(), QStringLiteral("1,5"));
            form.txtImporto->SetText(QStringLiteral("abc"));
            support::Answer(
                [&](vcl::TModalCall& call) {
                    errori.push_back(call.Text);
                    return vcl::mrOk;
                },
                QStringLiteral("errore"));
            form.cmdChiediOk->Click();
            EXPECT_FALSE(form.bConfermato);
            form.txtImporto->SetText(QStringLiteral("7,25"));
            support::Grab(&form, QStringLiteral("chiedi-data-importo"));
            // Setting the index selects Posta, and the handler called next stands for the user's
            // click. No OK follows, so the true result below comes from that click.
            form.lstConti->SetItemIndex(2);
            form.lstConti->OnClick(form.lstConti);
        },
        QStringLiteral("data e importo"));
    ASSERT_TRUE(ChiediDataImporto(QStringLiteral("Pagamento"), QStringLiteral("Registro il pagamento o l'incasso"),
                                  data, importo, conto));
    EXPECT_EQ(conto, posta);
    // 7,25 in ten-thousandths is 72500.
    EXPECT_EQ(importo, db::Currency::FromScaled(72500));
    EXPECT_EQ(data, Giorno(10, 1, 2025));
    // Only the text abc may have raised a message; the later 7,25 must pass without one.
    ASSERT_EQ(errori.size(), 1u);
}

// While the minimum is typed the maximum follows it, but a change to the maximum leaves the
// minimum alone. The order matters here: the minimum comes first, or its copy would replace the
// maximum under test.
TEST_F(ChiediTest, MinMaxCopiesTheMinimumAndRefusesTextThatIsNoAmount)
{
    db::Currency minimo;
    db::Currency massimo;
    std::vector<QString> errori;
    Rispondi<TfrmChiediMinMax>(
        [&errori](TfrmChiediMinMax& form) {
            form.txtMin->clear();
            support::Type(form.txtMin, QStringLiteral("10.5"));
            EXPECT_EQ(form.txtMin->Text(), QStringLiteral("10,5"));
            EXPECT_EQ(form.txtMax->Text(), QStringLiteral("10,5"));
            form.txtMax->SetText(QStringLiteral("abc"));
            // Queued just before OK, because reading abc opens the error message inside that
            // click.
            support::Answer(
                [&errori](vcl::TModalCall& call) {
                    errori.push_back(call.Text);
                    return vcl::mrOk;
                },
                QStringLiteral("errore"));
            form.cmdChiediOk->Click();
            EXPECT_FALSE(form.bConfermato);
            form.txtMax->SetText(QStringLiteral("20"));
            // The minimum keeps 10,5 after the maximum is set to 20, so the copy goes one way.
            EXPECT_EQ(form.txtMin->Text(), QStringLiteral("10,5"));
            form.cmdChiediOk->Click();
        },
        QStringLiteral("minimo e massimo"));
    ASSERT_TRUE(ChiediMinMax(minimo, massimo));
    EXPECT_EQ(minimo, db::Currency::FromScaled(105000));
    EXPECT_EQ(massimo, db::Currency::FromScaled(200000));
    // Comparing the whole vector checks both the wording and that the second OK raised no further
    // message.
    EXPECT_EQ(errori, std::vector<QString>{QStringLiteral("'abc' non \u00e8 un importo valido")});
}

// The amount of the date and amount dialog, and both of the minimum and maximum, read as every door reads an
// amount: to the cent, or refused with the value while the dialog stays open.
TEST_P(ChiediArchivioTest, TheAmountDialogsReadATypedAmountAsEveryDoor)
{
    // Every sample goes through both dialogs. A sample with a null rifiuto must be accepted and
    // give its cents; the others must be refused with their message.
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        const QString testo = QString::fromUtf8(caso.testo);
        for (const bool minMax : {false, true}) {
            std::vector<std::string> errori;
            // One call queues the answer to one error message. It is called just before an OK that
            // must fail, and not for accepted samples, so no unused answer is left waiting for a
            // later dialog.
            const auto errore = [&errori] {
                support::Answer(
                    [&errori](vcl::TModalCall& call) {
                        errori.push_back(call.Text.toStdString());
                        return vcl::mrOk;
                    },
                    QStringLiteral("errore"));
            };
            // The starting 7.00 differs from the 1 typed after a refusal, so a final 10000 shows
            // that the value came from the box and not from the caller.
            db::Currency importo = db::Currency::FromScaled(70000);
            db::Currency massimo = db::Currency::FromScaled(70000);
            bool confermato = false;
            if (minMax) {
                // The rejected value in either box; then a good minimum leaves the dialog.
                Rispondi<TfrmChiediMinMax>(
                    [&](TfrmChiediMinMax& form) {
                        // A refused sample is tried first in the minimum, then in the maximum,
                        // with a valid 1 in the other box, so the error can only come from the box
                        // under test. An accepted sample confirms on the first pass.
                        for (const bool nelMassimo : {false, true}) {
                            form.txtMin->SetText(nelMassimo ? QStringLiteral("1") : testo);
                            // The maximum is written after the minimum, since a change in the
                            // minimum may be copied over it.
                            form.txtMax->SetText(nelMassimo ? testo : QStringLiteral("1"));
                            if (caso.rifiuto != nullptr)
                                errore();
                            form.cmdChiediOk->Click();
                            // The click has already confirmed an accepted sample, so the script
                            // must stop before touching the boxes again.
                            if (caso.rifiuto == nullptr)
                                return;
                            EXPECT_FALSE(form.bConfermato);
                        }
                        // The dialog is still open after the refusals. Two valid amounts let it
                        // end, so that the asking function returns true for refused samples as
                        // well.
                        form.txtMin->SetText(QStringLiteral("1"));
                        form.txtMax->SetText(QStringLiteral("1"));
                        form.cmdChiediOk->Click();
                    },
                    QStringLiteral("minimo e massimo"));
                confermato = ChiediMinMax(importo, massimo);
            } else {
                Rispondi<TfrmChiediDataImporto>(
                    [&](TfrmChiediDataImporto& form) {
                        form.txtImporto->SetText(testo);
                        if (caso.rifiuto != nullptr)
                            errore();
                        form.cmdChiediOk->Click();
                        if (caso.rifiuto == nullptr)
                            return;
                        EXPECT_FALSE(form.bConfermato);
                        form.txtImporto->SetText(QStringLiteral("1"));
                        form.cmdChiediOk->Click();
                    },
                    QStringLiteral("data e importo"));
                db::TDateTime data = Giorno(10, 1, 2025);
                // Account 0 is passed in, and OK is still expected to confirm.
                int conto = 0;
                confermato = ChiediDataImporto(QStringLiteral("Pagamento"), QString(), data, importo, conto);
            }
            ASSERT_TRUE(confermato) << minMax;
            if (caso.rifiuto == nullptr) {
                EXPECT_TRUE(errori.empty()) << minMax;
                // Cents become ten-thousandths by multiplying by 100: 725 cents give 72500. With
                // both boxes in play this is the minimum, the box that held the sample.
                EXPECT_EQ(importo.Val, caso.centesimi * 100) << minMax;
            } else {
                // The minimum and maximum dialog refuses the sample once per box, hence two
                // messages; the other dialog has a single amount box.
                ASSERT_EQ(errori.size(), minMax ? 2u : 1u);
                for (const std::string& e : errori)
                    EXPECT_TRUE(support::DiceRifiuto(e, caso)) << e;
                EXPECT_EQ(importo.Val, 10000) << minMax;
            }
        }
    }
}

// The form is not shown: setting the text of txtBollo is enough to set the other boxes. A value of
// 0 leaves the 20 per cent alone, while 2 sets the three percentages to 0 and fills the two codes.
TEST_F(ChiediTest, StampDutyFillsTheFlatRateCodes)
{
    TfrmChiediPercentuali form;
    form.txtPercRitenuta->SetText(QStringLiteral("20"));
    form.txtBollo->SetText(QStringLiteral("0"));
    EXPECT_EQ(form.txtPercRitenuta->Text(), QStringLiteral("20"));
    form.txtBollo->SetText(QStringLiteral("2"));
    EXPECT_EQ(form.txtPercRitenuta->Text(), QStringLiteral("0"));
    EXPECT_EQ(form.txtPercIVA->Text(), QStringLiteral("0"));
    EXPECT_EQ(form.txtPercCassa->Text(), QStringLiteral("0"));
    EXPECT_EQ(form.txtCodiceCU06->Text(), QStringLiteral("24"));
    EXPECT_EQ(form.txtCodiceBollo->Text(), QStringLiteral("8"));
}

TEST_F(ChiediTest, PercentagesCheckBoxSitsUnderTheFundPercentageAndCoversNoField)
{
    TfrmChiediPercentuali form;
    // The container has to lay out its cells before any geometry is read, as the form is never
    // shown here.
    form.vgcMain->Resize();
    const QRect box = form.ckRitenutaSuCassa->geometry();
    EXPECT_EQ(box.left(), form.txtPercCassa->x());
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison means no shared
    // row: a field at y 10 with height 20 ends at 29, and the box may start at 30.
    EXPECT_GT(box.top(), form.txtPercCassa->geometry().bottom());
    // Only direct children are compared, because their geometries share the container's
    // coordinates. Nested widgets are measured from their own parent.
    for (QWidget* other : form.vgcMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != form.ckRitenutaSuCassa) {
            EXPECT_FALSE(box.intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
}

// A carriage return separates both the prompt lines and the choices. The first prompt line goes to
// lbl and the next to lblAiuto.
TEST_F(ChiediTest, ValueDialogSplitsPromptAndChoices)
{
    TfrmChiediValore form;
    form.ImpostaRichiesta(QStringLiteral("Scelta"), QStringLiteral("Prima riga\rSeconda"), QStringLiteral("A\rB"));
    EXPECT_EQ(form.lbl->text(), QStringLiteral("Prima riga"));
    EXPECT_EQ(form.lblAiuto->text(), QStringLiteral("Seconda"));
    // The same form is used again to show that nothing is left over: a one-line prompt empties
    // lblAiuto, the list holds C alone, and C is selected.
    form.ImpostaRichiesta(QStringLiteral("Scelta"), QStringLiteral("Una"), QStringLiteral("C"));
    EXPECT_EQ(form.lblAiuto->text(), QString());
    EXPECT_EQ(form.cmb->Items(), QStringList({"C"}));
    EXPECT_EQ(form.cmb->Text(), QStringLiteral("C"));
}

TEST_F(ChiediTest, OperatorDialog)
{
    // A readable encoder stands in for the real one, so the result can be checked by eye: Mario
    // and segreta give #Mario:segreta. It is installed for the whole program, which is why the end
    // of the test removes it.
    InstallaCodificaPasswordOperatore(
        [](const vornbase::clsString& nome, const vornbase::clsString& password) {
            return vornbase::clsString::FromStdString("#" + nome.ToStdString() + ":" + password.ToStdString());
        });
    TfrmChiediOperatore form;
    form.Operatore = vornbase::clsString::FromStdString("Mario");
    // An old password is set on purpose, to see that cancelling does not leave it in the form.
    form.Password = vornbase::clsString::FromStdString("vecchia");
    form.bSoloPassword = true;
    Rispondi<TfrmChiediOperatore>(
        [](TfrmChiediOperatore& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Inserisci la password"));
            // Visibility is checked inside the script because a child widget counts as visible
            // only while its window is showing.
            EXPECT_FALSE(f.txtOperatore->isVisible());
            EXPECT_TRUE(f.txtPassword->isVisible());
            f.cmdChiediAnnulla->Click();
        },
        QStringLiteral("annulla"));
    // Cancelling empties the password and its encoded form but keeps the operator's name, which
    // the next showing relies on.
    EXPECT_FALSE(form.Mostra(true));
    EXPECT_EQ(form.Password.ToStdString(), "");
    EXPECT_EQ(form.PasswordCodificata.ToStdString(), "");
    EXPECT_EQ(form.Operatore.ToStdString(), "Mario");

    form.bSoloPassword = false;
    Rispondi<TfrmChiediOperatore>(
        [](TfrmChiediOperatore& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Inserisci l'operatore e la password"));
            EXPECT_TRUE(f.txtOperatore->isVisible());
            f.txtPassword->SetText(QStringLiteral("segreta"));
            support::Grab(&f, QStringLiteral("chiedi-operatore"));
            // Return in the password box confirms, with no click on OK. The box is emptied at
            // once, so the caller has to take the password from the form's fields.
            support::Key(f.txtPassword, Qt::Key_Return);
            EXPECT_TRUE(f.txtPassword->Text().isEmpty()) << "confirming empties the password";
        },
        QStringLiteral("conferma"));
    EXPECT_TRUE(form.Mostra(true));
    EXPECT_EQ(form.Password.ToStdString(), "segreta");
    // The script never types a name, so Mario comes from the Operatore field set at the start.
    EXPECT_EQ(form.PasswordCodificata.ToStdString(), "#Mario:segreta");
    // An empty function removes the encoder, so that tests run later in the same process do not
    // use it.
    InstallaCodificaPasswordOperatore({});
}

// Runs every TEST_P of this fixture once with each backend name; without it those tests would have
// no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Db, ChiediArchivioTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace formstest

// The ask dialogs without an application: each is a call of the modal seam named as its form, its values in and out
// by name, and no window is built.
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/Domande.h"
#include "engine/common/PercentualiRitenuta.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/platform/db/DateTime.h"
#include "engine/ports/Desktop.h"
#include "tests/support/ImportiDigitati.h"
#include "tests/support/ModalTest.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

using vornbase::clsString;

// Takes year, month, day, the reverse of the day/month/year texts typed in these tests:
// Giorno(2024, 12, 31) stands for "31/12/2024".
db::TDateTime Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno});
}

// Answers the next call: its kind, caption and values recorded, the fields given set, the result given.
struct Risposta {
    // The call as it stood before the answer was written into it, so its Fields and Value are what
    // the dialog offered, not what was typed back. It keeps its default content until the call is
    // made.
    vcl::TModalCall Vista;

    // Only queues the answer; nothing is recorded until the dialog is asked. The same object can
    // be prepared again, and the next call then overwrites Vista.
    void Prepara(int risultato, QMap<QString, QString> campi = {}, const QString& valore = QString())
    {
        // The stored function holds a pointer to this object, so a Risposta must stay in scope
        // until its call has been made. The fields and the value are held by copy.
        support::Answer(
            [this, risultato, campi = std::move(campi), valore](vcl::TModalCall& call) {
                // Copied before the loop below: after it, Vista would show the typed fields in
                // place of the offered ones.
                Vista = call;
                // Fields that are not named keep the offered value, so they come back to the
                // caller as if the user had left them alone.
                for (auto campo = campi.begin(); campo != campi.end(); ++campo)
                    call.Fields[campo.key()] = campo.value();
                // A null string, the default, leaves the offered value in place; an empty but
                // non-null one would be written as a cleared value.
                if (!valore.isNull())
                    call.Value = valore;
                return risultato;
            },
            "domanda");
    }
};

TEST(DomandeTest, TheDateGoesOutAndComesBackAsTheBoxHoldsIt)
{
    Risposta risposta;
    db::TDateTime data = Giorno(2025, 3, 5);
    // The answer has to be queued before ChiediData, which asks and returns within the one call.
    // The form offers 05/03/2025 and gets 31/12/2024 back, so the two directions cannot be
    // mistaken for each other.
    risposta.Prepara(vcl::IDOK, {{"Data", "31/12/2024"}});
    ASSERT_TRUE(condavero::ChiediData(QStringLiteral("Data del pagamento"), data));
    EXPECT_EQ(risposta.Vista.Kind, "frmChiediData");
    EXPECT_EQ(risposta.Vista.Caption, "Data del pagamento");
    EXPECT_EQ(risposta.Vista.Fields.value("Data"), "05/03/2025");
    EXPECT_EQ(data, Giorno(2024, 12, 31));
}

// What the form would not confirm leaves the values as they were; a text that is no date is refused saying what was
// typed and why.
TEST(DomandeTest, ACancelOrAnUnreadableAnswerChangesNothing)
{
    struct Caso {
        int Risultato;
        const char* Data;
        // The exact text of the message box expected after the form, or null when the form closes
        // without one, as on a cancel.
        const char* Detto;
    };
    // The reason given depends on which check fails first. "31/02/x" is refused for its shape,
    // before its day is looked at; "1/1/1" has a good shape and fails on the year; "29/02/1900"
    // has a year in range and fails on the day, since 1900 divides by 100 but not by 400 and so is
    // no leap year.
    const Caso casi[] = {
        {vcl::IDCANCEL, "01/01/2024", nullptr},
        {vcl::IDOK, "31/02/x", "'31/02/x' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {vcl::IDOK, "", "Manca la data"},
        {vcl::IDOK, "01/01/0001", "'01/01/0001' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
        {vcl::IDOK, "1/1/1", "'1/1/1' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
        {vcl::IDOK, "16/12/202", "'16/12/202' non è una data valida: l'anno 202 non è tra il 1900 e il 9999"},
        {vcl::IDOK, "31/12/1899", "'31/12/1899' non è una data valida: l'anno 1899 non è tra il 1900 e il 9999"},
        {vcl::IDOK, "29/02/1900", "'29/02/1900' non è una data valida: febbraio 1900 ha 28 giorni"},
        {vcl::IDOK, "15/03/26 abc", "'15/03/26 abc' non è una data valida: dopo la data c'è 'abc', che non è un'ora"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Data);
        Risposta risposta;
        // Answers are used in the order they are prepared: risposta goes to the form, avviso to
        // the message box opened during the same ChiediData call. Both must therefore be ready
        // before it.
        Risposta avviso;
        db::TDateTime data = Giorno(2025, 3, 5);
        risposta.Prepara(caso.Risultato, {{"Data", caso.Data}});
        // Prepared only when a message is expected. After a cancel no box opens, and a spare
        // answer would still be waiting when the next dialog asks.
        if (caso.Detto != nullptr)
            avviso.Prepara(vcl::IDOK);
        EXPECT_FALSE(condavero::ChiediData(QStringLiteral("Data del pagamento"), data));
        EXPECT_EQ(data, Giorno(2025, 3, 5));
        if (caso.Detto != nullptr) {
            EXPECT_EQ(avviso.Vista.Kind, "MessageBox");
            EXPECT_EQ(avviso.Vista.Text, QString::fromUtf8(caso.Detto));
            EXPECT_EQ(avviso.Vista.Caption, "Data del pagamento");
        }
    }
}

// The dates 1900 to 9999 come back as typed, in every form the cards take.
TEST(DomandeTest, TheDateIsTakenAsTheCardsTakeIt)
{
    // Where the year stands depends on the form: "15-03-10" is day, month and two-digit year, so
    // 15 March 2010, while "2026-03-15" starts with a four-digit year. The first and last dates
    // accepted are here too, and 29/02/2400 exists because 2400 divides by 400.
    const struct {
        const char* Data;
        db::TDateTime Letta;
    } casi[] = {
        {"15.03.26", Giorno(2026, 3, 15)}, {"15-03-10", Giorno(2010, 3, 15)},  {"01/01/1900", Giorno(1900, 1, 1)},
        {"29/02/2400", Giorno(2400, 2, 29)}, {"31/12/9999", Giorno(9999, 12, 31)}, {"2026-03-15", Giorno(2026, 3, 15)},
    };
    for (const auto& caso : casi) {
        Risposta risposta;
        // Differs from every expected date, so a call that returned true without storing what it
        // read would fail the comparison.
        db::TDateTime data = Giorno(2025, 3, 5);
        risposta.Prepara(vcl::IDOK, {{"Data", caso.Data}});
        ASSERT_TRUE(condavero::ChiediData(QStringLiteral("Data"), data)) << caso.Data;
        EXPECT_EQ(data, caso.Letta) << caso.Data;
    }
}

TEST(DomandeTest, AnUnansweredDialogIsRecordedAndCancelled)
{
    // No answer is prepared here, so the dialog itself has to come back as cancelled, with the
    // starting date kept.
    db::TDateTime dal = Giorno(2025, 1, 1);
    db::TDateTime al = Giorno(2025, 12, 31);
    EXPECT_FALSE(condavero::ChiediPeriodo(dal, al));
    // Hands over the calls nobody answered. Exactly one is expected: a cancelled period shows no
    // message after the form.
    const std::vector<vcl::TModalCall> senzaRisposta = vcl::TakeUnanswered();
    ASSERT_EQ(senzaRisposta.size(), 1u);
    EXPECT_EQ(senzaRisposta[0].Kind, "frmChiediDalAl");
    EXPECT_EQ(senzaRisposta[0].Caption, "Inserisci le date");
    EXPECT_EQ(senzaRisposta[0].Window, nullptr);
    EXPECT_EQ(dal, Giorno(2025, 1, 1));
}

TEST(DomandeTest, ThePeriodTakesBothDatesOrNone)
{
    Risposta risposta;
    db::TDateTime dal = Giorno(2025, 1, 1);
    db::TDateTime al = Giorno(2025, 12, 31);
    // Dal is readable and Al is not, the combination that would expose a half-taken period: if Dal
    // were stored as soon as it was read, dal would become 01/02/2025 instead of staying at
    // 01/01/2025.
    risposta.Prepara(vcl::IDOK, {{"Dal", "01/02/2025"}, {"Al", "//"}});
    Risposta avviso;
    avviso.Prepara(vcl::IDOK);
    EXPECT_FALSE(condavero::ChiediPeriodo(dal, al));
    EXPECT_EQ(avviso.Vista.Text, QString::fromUtf8("'//' non è una data valida: va scritta giorno/mese/anno, come "
                                                   "15/03/2026"));
    // Still the dates offered on opening, although the answer has since replaced both fields.
    EXPECT_EQ(risposta.Vista.Fields.value("Dal"), "01/01/2025");
    EXPECT_EQ(risposta.Vista.Fields.value("Al"), "31/12/2025");
    EXPECT_EQ(dal, Giorno(2025, 1, 1));

    // Both texts are readable this time, and both variables change together. They still held the
    // first period, since the refused answer left them alone.
    risposta.Prepara(vcl::IDOK, {{"Dal", "01/02/2025"}, {"Al", "28/02/2025"}});
    ASSERT_TRUE(condavero::ChiediPeriodo(dal, al));
    EXPECT_EQ(dal, Giorno(2025, 2, 1));
    EXPECT_EQ(al, Giorno(2025, 2, 28));
}

TEST(DomandeTest, DateAmountAndAccountWithTheNote)
{
    Risposta risposta;
    db::TDateTime data = Giorno(2025, 4, 16);
    // Amounts are held in ten-thousandths: 1234500 is 123,45, the text the form is expected to
    // offer.
    db::Currency importo = db::Currency::FromScaled(1234500);
    int conto = 3;
    // Data is left out, so the offered "16/04/2025" is read back and has to give the same day
    // again. "99.5" has a point as its decimal sign and becomes 995000.
    risposta.Prepara(vcl::IDOK, {{"Importo", "99.5"}, {"Conto", "7"}});
    ASSERT_TRUE(condavero::ChiediDataImporto(QStringLiteral("Pagamento"), QStringLiteral("Registro il pagamento"),
                                             data, importo, conto));
    EXPECT_EQ(risposta.Vista.Kind, "frmChiediDataImporto");
    EXPECT_EQ(risposta.Vista.Text, "Registro il pagamento");
    EXPECT_EQ(risposta.Vista.Fields.value("Data"), "16/04/2025");
    EXPECT_EQ(risposta.Vista.Fields.value("Importo"), "123,45");
    EXPECT_EQ(risposta.Vista.Fields.value("Conto"), "3");
    EXPECT_EQ(data, Giorno(2025, 4, 16));
    EXPECT_EQ(importo.Val, 995000);
    EXPECT_EQ(conto, 7);

    // Read as the imports read it: whole, in their forms and limits.
    for (const char* rifiutato : {"dodici", "1e3", "1000000000000", "12,5abc"}) {
        // Each text breaks a different rule: no number at all, an exponent, too large an amount,
        // and a good number followed by letters. The amount must stay at the 995000 taken by the
        // first confirmed call.
        risposta.Prepara(vcl::IDOK, {{"Importo", rifiutato}});
        EXPECT_FALSE(condavero::ChiediDataImporto(QStringLiteral("Pagamento"), QString(), data, importo, conto))
            << rifiutato;
        EXPECT_EQ(importo.Val, 995000) << rifiutato;
    }
    // With both signs present the point groups thousands and the comma marks the decimals: 1234,56
    // is 12345600 in ten-thousandths. In "99.5" above, the point alone was the decimal sign.
    risposta.Prepara(vcl::IDOK, {{"Importo", "1.234,56"}});
    ASSERT_TRUE(condavero::ChiediDataImporto(QStringLiteral("Pagamento"), QString(), data, importo, conto));
    EXPECT_EQ(importo.Val, 12345600);
}

TEST(DomandeTest, MinimumAndMaximum)
{
    Risposta risposta;
    db::Currency minimo;
    db::Currency massimo;
    // A whole number and one with a decimal point, both scaled by 10000: "10" gives 100000 and
    // "250.75" gives 2507500.
    risposta.Prepara(vcl::IDOK, {{"Minimo", "10"}, {"Massimo", "250.75"}});
    ASSERT_TRUE(condavero::ChiediMinMax(minimo, massimo));
    EXPECT_EQ(risposta.Vista.Kind, "frmChiediMinMax");
    EXPECT_EQ(minimo.Val, 100000);
    EXPECT_EQ(massimo.Val, 2507500);
}

// Given by value, the amount of the payment dialog and both of the minimum and maximum are read as every door
// reads an amount: to the cent, or the dialog is not confirmed and nothing changes.
TEST(DomandeTest, TheAmountsByValueAreReadAsEveryDoor)
{
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        const QString testo = QString::fromUtf8(caso.testo);
        // The table counts in cents and Val in ten-thousandths, hence the factor 100: 1234 cents
        // would be 123400. A refused text expects 70000, the 7,00 each variable starts with, so
        // unchanged.
        const long long atteso = caso.rifiuto != nullptr ? 70000 : caso.centesimi * 100;
        Risposta risposta;
        db::TDateTime data = Giorno(2025, 4, 16);
        db::Currency importo = db::Currency::FromScaled(70000);
        int conto = 3;
        risposta.Prepara(vcl::IDOK, {{"Importo", testo}});
        EXPECT_EQ(condavero::ChiediDataImporto(QStringLiteral("Pagamento"), QString(), data, importo, conto),
                  caso.rifiuto == nullptr);
        EXPECT_EQ(importo.Val, atteso);
        // Tries the same text in each field in turn, with a good amount in the other, so a refusal
        // can only come from the field under test.
        for (const char* campo : {"Minimo", "Massimo"}) {
            db::Currency minimo = db::Currency::FromScaled(70000);
            db::Currency massimo = db::Currency::FromScaled(70000);
            // The map keeps the last value given for a repeated key, so the third pair replaces
            // the "7" of the field under test and leaves the other one at "7".
            risposta.Prepara(vcl::IDOK, {{"Minimo", "7"}, {"Massimo", "7"}, {campo, testo}});
            EXPECT_EQ(condavero::ChiediMinMax(minimo, massimo), caso.rifiuto == nullptr) << campo;
            EXPECT_EQ((std::string(campo) == "Minimo" ? minimo : massimo).Val, atteso) << campo;
        }
    }
}

TEST(DomandeTest, TheOperatorGetsTheStoredFormOfThePassword)
{
    // The encoder is installed for the whole program, not for one call. This one joins name and
    // password with a colon, which lets the test see which of the two it was given.
    condavero::InstallaCodificaPasswordOperatore(
        [](const clsString& nome, const clsString& password) { return nome + clsString(":") + password; });
    Risposta risposta;
    clsString nome("anna");
    clsString codifica;
    clsString password("vecchia");
    risposta.Prepara(vcl::IDOK, {{"Operatore", "Bruno"}, {"Password", "pw1"}});
    // The fourth argument selects the caption: false asks for operator and password, true, further
    // down, for the password alone.
    ASSERT_TRUE(ChiediOperatore(nome, codifica, password, false, clsString("Operatore")));
    EXPECT_EQ(risposta.Vista.Kind, "frmChiediOperatore");
    EXPECT_EQ(risposta.Vista.Caption, "Inserisci l'operatore e la password");
    EXPECT_EQ(risposta.Vista.Text, "Operatore");
    EXPECT_EQ(risposta.Vista.Fields.value("Operatore"), "anna");
    EXPECT_EQ(risposta.Vista.Fields.value("Password"), "vecchia");
    EXPECT_EQ(nome.ToStdString(), "Bruno");
    EXPECT_EQ(password.ToStdString(), "pw1");
    // Built from the name and password that came back, not from the "anna" and "vecchia" that went
    // in.
    EXPECT_EQ(codifica.ToStdString(), "Bruno:pw1");

    // A cancel keeps the name and empties the rest.
    risposta.Prepara(vcl::IDCANCEL, {{"Operatore", "Carla"}, {"Password", "pw2"}});
    EXPECT_FALSE(ChiediOperatore(nome, codifica, password, true, clsString("Operatore")));
    EXPECT_EQ(risposta.Vista.Caption, "Inserisci la password");
    EXPECT_EQ(nome.ToStdString(), "Bruno");
    EXPECT_EQ(password.ToStdString(), "");
    EXPECT_EQ(codifica.ToStdString(), "");
    // Takes the encoder out again, so that later tests in the same program do not find it.
    condavero::InstallaCodificaPasswordOperatore(nullptr);
}

TEST(DomandeTest, TheValueOffersItsProposals)
{
    Risposta risposta;
    risposta.Prepara(vcl::IDOK, {}, QStringLiteral("B"));
    // The proposals arrive as one text separated by carriage returns. The first of them, "A", is
    // offered as the current value until the answer replaces it with "B".
    EXPECT_EQ(ChiediValore(clsString("Tipo"), clsString("Scegli il tipo"), clsString("A\rB\rC")).ToStdString(), "B");
    EXPECT_EQ(risposta.Vista.Kind, "frmChiediValore");
    EXPECT_EQ(risposta.Vista.Caption, "Tipo");
    EXPECT_EQ(risposta.Vista.Text, "Scegli il tipo");
    EXPECT_EQ(risposta.Vista.Values, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(risposta.Vista.Value, "A");

    // The answer sets "B" and still cancels, so the empty result shows that a cancel discards the
    // value. An empty proposal text must give an empty list, not a list holding one empty entry.
    risposta.Prepara(vcl::IDCANCEL, {}, QStringLiteral("B"));
    EXPECT_EQ(ChiediValore(clsString("Tipo"), clsString("Scegli il tipo"), clsString()).ToStdString(), "");
    EXPECT_TRUE(risposta.Vista.Values.isEmpty());
}

// The percentages take what the dialog holds when it closes, confirmed or not, as the form's.
TEST(DomandeTest, ThePercentagesComeBackConfirmedOrNot)
{
    // Runs the same checks for both ways of closing; only the returned bool may differ.
    for (const int risultato : {static_cast<int>(vcl::IDOK), static_cast<int>(vcl::IDCANCEL)}) {
        SCOPED_TRACE(risultato);
        condavero::PercentualiRitenuta valori;
        valori.Ritenuta = db::Currency::FromScaled(200000);
        valori.CodiceCU06 = 12;
        Risposta risposta;
        // Ritenuta and CodiceCU06 are not typed, so they make the round trip through their offered
        // texts "20,00" and "12" and must come back unchanged. SuCassa travels as "0" or "1".
        risposta.Prepara(risultato, {{"IVA", "22"}, {"SuCassa", "1"}, {"Bollo", "2,00"}, {"CodiceBollo", "8"}});
        EXPECT_EQ(condavero::ChiediPercentualiRitenuta(valori), risultato == vcl::IDOK);
        EXPECT_EQ(risposta.Vista.Kind, "frmChiediPercentuali");
        EXPECT_EQ(risposta.Vista.Fields.value("Ritenuta"), "20,00");
        EXPECT_EQ(risposta.Vista.Fields.value("SuCassa"), "0");
        EXPECT_EQ(risposta.Vista.Fields.value("CodiceCU06"), "12");
        EXPECT_EQ(valori.Ritenuta.Val, 200000);
        EXPECT_EQ(valori.IVA.Val, 220000);
        EXPECT_TRUE(valori.SuCassa);
        EXPECT_EQ(valori.Bollo.Val, 20000);
        EXPECT_EQ(valori.CodiceCU06, 12);
        EXPECT_EQ(valori.CodiceBollo, 8);
    }
}

// A percentage or the stamp duty is read whole, to four decimals; any other text refuses with its value.
TEST(DomandeTest, APercentageIsReadWholeOrRefusedWithItsValue)
{
    const struct {
        const char* testo;
        // Results are in ten-thousandths, so "26,5" is 265000 and "1,2345" uses all four decimals,
        // while a fifth is refused rather than rounded. Empty text reads as zero, and a trailing
        // euro sign is accepted where a percent sign is not.
        long long atteso;  // -1: refused
    } casi[] = {{"", 0}, {"4", 40000}, {"26,5", 265000}, {"1,2345", 12345}, {"1,23456", -1}, {"20%", -1},
                {"2,00 \u20ac", 20000}, {"4abc", -1}, {"1000000000000", -1}};
    for (const auto& caso : casi) {
        const QString testo = QString::fromUtf8(caso.testo);
        if (caso.atteso >= 0) {
            EXPECT_EQ(condavero::LeggiValoreRitenuta(testo).Val, caso.atteso) << caso.testo;
            continue;
        }
        try {
            (void)condavero::LeggiValoreRitenuta(testo);
            // Reached only when the call above did not throw, that is when a text that should be
            // refused was read.
            ADD_FAILURE() << caso.testo;
        } catch (const std::exception& e) {
            // A search from the right that may not start past position 0 can only match at the
            // beginning, so this checks that the message opens with the quoted text.
            EXPECT_EQ(std::string(e.what()).rfind("'" + std::string(caso.testo) + "' ", 0), 0u) << e.what();
        }
    }
}

TEST(DesktopTest, WithoutAnOpenerTheAddressIsRecorded)
{
    // The process number in the name keeps test programs running at the same time from using one
    // another's file.
    const QString file = QDir::temp().filePath(QStringLiteral("condavero-desktop-%1.txt").arg(getpid()));
    {
        // The inner scope closes the file before it is opened through the desktop call; it only
        // has to exist, empty.
        QFile scritto(file);
        ASSERT_TRUE(scritto.open(QIODevice::WriteOnly));
    }
    condavero::ApriConShellStr(condavero::FromQtString(file), clsString(), nullptr);
    // Taking the list also empties it, which the second call below confirms.
    const QList<QUrl> aperti = vcl::TakeOpenedUrls();
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti[0], QUrl::fromLocalFile(file));
    EXPECT_TRUE(vcl::TakeOpenedUrls().isEmpty());
    QFile::remove(file);

    QList<QUrl> dati;
    // The opener writes into dati by reference, so it must be removed before dati goes out of
    // scope. Its false has to come back as the result of OpenUrl.
    vcl::SetUrlOpener([&dati](const QUrl& url) {
        dati.append(url);
        return false;
    });
    EXPECT_FALSE(vcl::OpenUrl(QUrl(QStringLiteral("https://example.org"))));
    vcl::SetUrlOpener(nullptr);
    EXPECT_EQ(dati, (QList<QUrl>{QUrl(QStringLiteral("https://example.org"))}));
    // With an opener set the address goes to it alone; even its refusal does not put the address
    // on the recorded list.
    EXPECT_TRUE(vcl::TakeOpenedUrls().isEmpty());
}

}  // namespace

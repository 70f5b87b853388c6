#include "CapitoliFixture.h"

#include "engine/rules/Apertura.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/EsercizioDerivato.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/accounting/Tabelle.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrlGrid.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

class AperturaFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        vcl::SetModalAnswerer({});
        delete frmApertura;
        RipartizioneTest::TearDown();
    }
    // Opened by an operator with that right on it, or as the program's own tests do.
    TfrmApertura* Nuova(const char* diritto = nullptr)
    {
        auto* form = static_cast<TfrmApertura*>(NuovoApertura());
        if (diritto != nullptr) {
            form->HelpKeyword = QStringLiteral("Apertura");
            Gestione.Rights.Clear();
            Gestione.Rights.AddEntry(vornbase::clsString("Apertura"), vornbase::clsString(diritto));
        }
        form->AfterConstruction();
        form->FormShow();
        Gestione.Rights.Clear();
        return form;
    }
    // Opens the dialog as the main window does; `mentre` acts on it while it is shown, `ricalcolo` on the
    // recalculation window it shows; every message is answered with OK and recorded.
    void Apri(const std::function<void(TfrmApertura&)>& mentre,
              const std::function<void(TfrmRicalcolo&)>& ricalcolo)
    {
        Rispondi(mentre, ricalcolo);
        ApriForm(clsString("frmApertura"));
        vcl::SetModalAnswerer({});
    }
    // Answers the dialog, the recalculation window and the messages as Apri does, until the answerer is taken away;
    // a question beginning with Si is answered Yes.
    void Rispondi(const std::function<void(TfrmApertura&)>& mentre,
                  const std::function<void(TfrmRicalcolo&)>& ricalcolo)
    {
        RegistraForm(clsString("frmApertura"), NuovoApertura);
        vcl::SetModalAnswerer([this, mentre, ricalcolo](vcl::TModalCall& call, const vcl::TModalShow&) {
            if (auto* form = dynamic_cast<TfrmApertura*>(call.Window)) {
                mentre(*form);
                Chiusa = form->ModalResult() != 0;
                return static_cast<int>(Chiusa ? vcl::mrOk : vcl::mrCancel);
            }
            if (auto* form = dynamic_cast<TfrmRicalcolo*>(call.Window)) {
                ++Ricalcoli;
                EXPECT_TRUE(form->bAutomatico);
                EXPECT_EQ(form->Caption(), QStringLiteral("Apertura/Aggiornamento del nuovo Esercizio"));
                ricalcolo(*form);
                return static_cast<int>(vcl::mrCancel);
            }
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* etichetta = call.Window->findChild<QLabel*>(QStringLiteral("lblMessaggio")))
                    testo = etichetta->text();
            Messaggi.push_back(testo.toStdString());
            if (!Si.empty() && testo.toStdString().rfind(Si, 0) == 0)
                return static_cast<int>(vcl::IDYES);
            return static_cast<int>(vcl::IDOK);
        });
    }
    static std::string Mancato() { return condavero::ToQt(clsString(kRicalcoloMancato)).toStdString(); }
    long long Esercizi() { return Int("select count(*) from Esercizi where idCondominio=" + std::to_string(idCondominio)); }

    // The balances carried into the year from the closing year's account, in cents.
    long long Riportati(long long nuovo)
    {
        return std::llround(std::stod(Text("select sum(Importo) from Movimenti where Tipo=1 and idEsercizio=" +
                                           std::to_string(nuovo) + " and idFromGes=" + std::to_string(idGestione))) *
                            100);
    }

    bool Chiusa = false;
    int Ricalcoli = 0;
    std::string Si;
};

// The recalculation window of the opening, left to run by itself until it has finished.
void Attendi(TfrmRicalcolo& form)
{
    for (int attese = 0; attese < 2400 && !form.bEsito && form.isVisible(); ++attese)
        QTest::qWait(25);
    EXPECT_TRUE(form.bEsito);
}

// The percentage is read whole: its decimals kept, anything else refused with what was typed.
TEST(AperturaFattore, ThePercentageKeepsItsDecimals)
{
    const std::string invalida = " non \xE8 una percentuale d'incremento valida";
    const struct {
        QString testo;
        long long atteso;    // 0 when refused
        std::string motivo;  // empty when read
    } casi[] = {
        {QStringLiteral("0"), 10000, ""},
        {QStringLiteral("10"), 11000, ""},
        {QStringLiteral("5,5"), 10550, ""},
        {QStringLiteral("7.25 %"), 10725, ""},
        {QStringLiteral(" 2,25% "), 10225, ""},
        {QString(), 10000, ""},
        {QStringLiteral("abc"), 0, "'abc'" + invalida + " (come 5 o 2,5)"},
        {QStringLiteral("10abc"), 0, "'10abc'" + invalida + " (come 5 o 2,5)"},
        {QStringLiteral("5,555"), 0, "'5,555'" + invalida + " (come 5 o 2,5)"},
        {QStringLiteral("%"), 0, "'%'" + invalida + " (come 5 o 2,5)"},
        {QStringLiteral("-5"), 0, "'-5'" + invalida + ": \xE8 negativa"},
    };
    for (const auto& caso : casi) {
        std::string motivo;
        const std::optional<db::Currency> fattore = FattoreIncremento(caso.testo, motivo);
        EXPECT_EQ(fattore ? fattore->Val : 0, caso.atteso) << caso.testo.toStdString();
        EXPECT_EQ(motivo, caso.motivo) << caso.testo.toStdString();
    }
}

// The year after the current one is proposed: a calendar year, or a year across two (the end one year after the
// start, less a day).
TEST_P(AperturaFormTest, TheNextYearIsProposedFromTheEndOfTheCurrentOne)
{
    struct Caso {
        db::TDateTime fine;
        const char* inizio;
        const char* nuovaFine;
        const char* descrizione;
    };
    for (const Caso& c : {Caso{db::EncodeDateTime({2024, 12, 31}), "01/01/2025", "31/12/2025", "Esercizio 2025"},
                          Caso{db::EncodeDateTime({2023, 2, 28}), "01/03/2023", "29/02/2024", "Esercizio 2023/2024"}}) {
        Gestione.Fine = c.fine.Val;
        TfrmApertura* form = Nuova();
        EXPECT_EQ(form->txtInizio->Text().toStdString(), c.inizio);
        EXPECT_EQ(form->txtFine->Text().toStdString(), c.nuovaFine);
        EXPECT_EQ(form->txtEsercizio->Text().toStdString(), c.descrizione);
        EXPECT_FALSE(form->tabDerivato->TabVisible());
        EXPECT_EQ(form->pgcEsercizio->ActivePage(), form->tabNuovo);
        for (vcl::TCheckBox* spunta : {form->ckTabelle, form->ckVoci, form->ckCapitoli, form->ckLetture, form->ckSaldi,
                                       form->ckEccezioni, form->ckPreventivo})
            EXPECT_TRUE(spunta->Checked()) << spunta->Name().toStdString();
        EXPECT_FALSE(form->grpDati->isEnabled());
        EXPECT_EQ(form->cmbPreCons->Text(), QStringLiteral("Consuntivo"));
        delete form;
    }
    // The name typed takes no more than the 50 characters a year's name keeps.
    TfrmApertura* form = Nuova();
    form->txtEsercizio->SetText(QString());
    support::Type(form->txtEsercizio, QString(51, QLatin1Char('x')));
    EXPECT_EQ(form->txtEsercizio->Text(), QString(50, QLatin1Char('x')));
    delete form;
}

TEST_P(AperturaFormTest, ADerivedYearOffersTheUpdateAndAStaleLinkIsCleared)
{
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(900," +
         std::to_string(idCondominio) + ",'Derivato','2099-01-01','2099-12-31')");
    Exec("update Esercizi set idToEse=900 where idEsercizio=" + std::to_string(idEsercizio));
    TfrmApertura* form = Nuova();
    EXPECT_TRUE(form->tabDerivato->TabVisible());
    EXPECT_EQ(form->pgcEsercizio->ActivePage(), form->tabDerivato);
    EXPECT_TRUE(form->ckVoci->Checked());
    EXPECT_TRUE(form->ckSaldi->Checked());
    for (vcl::TCheckBox* spunta : {form->ckTabelle, form->ckCapitoli, form->ckLetture, form->ckPreventivo,
                                   form->ckEccezioni})
        EXPECT_FALSE(spunta->Checked()) << spunta->Name().toStdString();
    delete form;

    Exec("delete from Esercizi where idEsercizio=900");
    // A reader is shown the link dropped and leaves it stored.
    form = Nuova("R");
    EXPECT_EQ(Int("select idToEse from Esercizi where idEsercizio=" + std::to_string(idEsercizio)), 900);
    EXPECT_EQ(Gestione.idToEse, 0);
    EXPECT_FALSE(form->tabDerivato->TabVisible());
    EXPECT_EQ(form->pgcEsercizio->ActivePage(), form->tabNuovo);
    delete form;
    form = Nuova();
    EXPECT_EQ(Text("select idToEse from Esercizi where idEsercizio=" + std::to_string(idEsercizio)), "<null>");
    EXPECT_EQ(Gestione.idToEse, 0);
    EXPECT_FALSE(form->tabDerivato->TabVisible());
    EXPECT_EQ(form->pgcEsercizio->ActivePage(), form->tabNuovo);
    // " ..." without a derived year does nothing (no picker shows).
    form->cmdGestioniClick();
    delete form;

    // With one, the account's target is the one picked; the picker cancelled keeps it without one.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(901," +
         std::to_string(idCondominio) + ",'Derivato','2099-01-01','2099-12-31')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(902," +
         std::to_string(idCondominio) + ",901,'Ordinaria 2099')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(903," +
         std::to_string(idCondominio) + ",901,'Straordinaria 2099')");
    Exec("update Esercizi set idToEse=901 where idEsercizio=" + std::to_string(idEsercizio));
    RefreshDataSet(damCondominio->tblEsercizi);
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio));
    form = Nuova();
    ASSERT_TRUE(LocateId(damCondominio->tblGestioni, "idGestione", idGestione));
    support::AnswerWith(vcl::IDCANCEL, "gestione");
    form->cmdGestioniClick();
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select idToGes from Gestioni where idGestione=" + std::to_string(idGestione)), "<null>");
    delete form;
}

TEST_P(AperturaFormTest, TheAccountsGridShowsTheYearsAccountsTwoByFour)
{
    TfrmApertura* form = Nuova();
    EXPECT_EQ(form->dcgGestioni->ColCount(), 2);
    EXPECT_EQ(form->dcgGestioni->RowCount(), 4);
    ASSERT_EQ(form->dcgGestioni->Panels().size(), 8u);
    QWidget* pannello = form->dcgGestioni->ActivePanel();
    ASSERT_NE(pannello, nullptr);
    auto* riporta = pannello->findChild<QCheckBox*>(QStringLiteral("ckRiportaSaldi"));
    ASSERT_NE(riporta, nullptr);
    EXPECT_TRUE(riporta->isChecked());
    support::Click(riporta);
    damCondominio->tblGestioni->Post();
    EXPECT_EQ(Int("select RiportaSaldi from Gestioni where idGestione=" + std::to_string(idGestione)), 0);
    delete form;
}

// A recalculation that fails stops the opening before anything is written; the dialog stays open.
TEST_P(AperturaFormTest, AFailedRecalculationOpensNoYear)
{
    Exec("drop table SommaContatori");
    Apri([](TfrmApertura& form) { support::Click(form.cmdCrea); },
         [](TfrmRicalcolo& form) {
             support::Click(form.cmdRicalcola);
             EXPECT_FALSE(form.bEsito);
         });
    EXPECT_EQ(Ricalcoli, 1);
    EXPECT_FALSE(Chiusa);
    EXPECT_EQ(Esercizi(), 1);
    EXPECT_EQ(Gestione.idGestione, idGestione);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Errore durante il ricalcolo"), Messaggi.end());
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), Mancato());
}

// Regression: "esci" before any run let the opening carry the balances of the last recalculation.
TEST_P(AperturaFormTest, ARecalculationWindowClosedBeforeAnyRunOpensNoYearAndSaysWhy)
{
    Apri([](TfrmApertura& form) { support::Click(form.cmdCrea); },
         [](TfrmRicalcolo& form) { support::Click(form.cmdEsci); });
    EXPECT_EQ(Ricalcoli, 1);
    EXPECT_FALSE(Chiusa);
    EXPECT_EQ(Esercizi(), 1);
    EXPECT_EQ(Gestione.idEsercizio, idEsercizio);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), Mancato());
}

// The window runs by itself, nothing pressed; each opening's window starts empty, never with the last run's log
// and its full bar (which looked finished). The second opening updates the derived year.
TEST_P(AperturaFormTest, TheRecalculationRunsByItselfShowingOnlyThisRun)
{
    for (const char* modo : {"creazione", "aggiornamento"}) {
        Messaggi.clear();
        Chiusa = false;
        // The update of the derived year needs no new name.
        Apri([modo](TfrmApertura& form) {
                 if (std::string(modo) == "aggiornamento")
                     form.txtEsercizio->SetText(QString());
                 support::Click(form.cmdCrea);
             },
             [modo](TfrmRicalcolo& form) {
                 EXPECT_EQ(form.lst->topLevelItemCount(), 0) << modo;
                 EXPECT_EQ(form.bar->Position(), 0) << modo;
                 for (int attese = 0; attese < 200 && !form.bEsito && form.isVisible(); ++attese)
                     QTest::qWait(25);
                 EXPECT_TRUE(form.bEsito) << modo;
             });
        EXPECT_TRUE(Chiusa) << modo;
        EXPECT_EQ(Esercizi(), 2) << modo;
        EXPECT_GT(NumeroLogRicalcolo(), 0) << modo;
        // Back to the year that closes, as the user picks it.
        ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio)) << modo;
        ASSERT_EQ(Gestione.idEsercizio, idEsercizio) << modo;
    }
    EXPECT_EQ(Ricalcoli, 2);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Aggiornamento dell'Esercizio completato."),
              Messaggi.end());
}

// A date or a percentage that is no such thing is told with what was typed, and no year is opened.
TEST_P(AperturaFormTest, ADateOrAPercentageThatIsNoneOpensNothing)
{
    const std::string date = "Le date del nuovo Esercizio non sono valide: ";
    const struct {
        const char* inizio;
        const char* fine;
        const char* percentuale;
        std::string messaggio;
    } casi[] = {
        {"01/01/2025", "31/12/2025", "10abc",
         "'10abc' non \xC3\xA8 una percentuale d'incremento valida (come 5 o 2,5)."},
        {"01/01/20251", "31/12/2025", "0",
         date + "'01/01/20251' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026."},
        {"01/01/2025", "31/12/2025 abc", "0",
         date + "'31/12/2025 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora."},
        {"01/01/2025", "31/12/2024", "0", date + "la fine viene prima dell'inizio."},
        // A year of one day has its dates right: what is told is the percentage.
        {"01/01/2025", "01/01/2025", "5x", "'5x' non \xC3\xA8 una percentuale d'incremento valida (come 5 o 2,5)."},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        Messaggi.clear();
        Apri(
            [&caso](TfrmApertura& form) {
                form.txtInizio->SetText(QString::fromUtf8(caso.inizio));
                form.txtFine->SetText(QString::fromUtf8(caso.fine));
                form.txtPercentuale->SetText(QString::fromUtf8(caso.percentuale));
                support::Click(form.cmdCrea);
            },
            [](TfrmRicalcolo&) { ADD_FAILURE() << "no recalculation for a refused value"; });
        EXPECT_EQ(Ricalcoli, 0);
        EXPECT_FALSE(Chiusa);
        EXPECT_EQ(Esercizi(), 1);
        EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), caso.messaggio), Messaggi.end());
    }
}

// The dialog's road: the recalculation, then the new year with the account carried; the context moves there and the
// dialog closes.
TEST_P(AperturaFormTest, TheDialogOpensTheNewYearAfterTheRecalculation)
{
    Apri(
        [](TfrmApertura& form) {
            form.txtPercentuale->SetText(QStringLiteral("5,5"));
            support::Click(form.cmdCrea);
        },
        [](TfrmRicalcolo& form) {
            support::Click(form.cmdRicalcola);
            EXPECT_TRUE(form.bEsito);
        });
    EXPECT_EQ(Ricalcoli, 1);
    EXPECT_TRUE(Chiusa);
    EXPECT_EQ(Esercizi(), 2);
    const long long nuovo = Int("select idEsercizio from Esercizi where idFromEse=" + std::to_string(idEsercizio));
    EXPECT_EQ(Gestione.idEsercizio, nuovo);
    EXPECT_EQ(Int("select idToEse from Esercizi where idEsercizio=" + std::to_string(idEsercizio)), nuovo);
    EXPECT_EQ(Int("select count(*) from Gestioni where idEsercizio=" + std::to_string(nuovo)), 1);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Creazione dell'Esercizio completata."), Messaggi.end());
    EXPECT_EQ(Messaggi.back().rfind("Ho selezionato: \n", 0), 0u) << Messaggi.back();
    // The recalculation window made for the opening is gone with it.
    EXPECT_EQ(frmRicalcolo, nullptr);
}

// A year already carried changed afterwards: once the entry's save has ended (never inside it) the user is asked,
// once, to update the derived year; "Yes" opens the update where "Aggiorna l'Esercizio derivato" carries the new
// balances to the cent. A year not carried asks nothing.
TEST_P(AperturaFormTest, AChangeToACarriedYearOffersTheUpdateOfTheDerivedYear)
{
    // The thousandths pasted into a new table, as the user gives them.
    auto* tabelle = static_cast<TfrmTabelle*>(NuovoTabelle());
    tabelle->AfterConstruction();
    support::Activate(tabelle);
    tabelle->actInserisciSchedaExecute();
    support::Type(tabelle->txtNome, QStringLiteral("Generale"));
    tabelle->actConfermaSchedaExecute();
    const int tabella = GetFieldAsInt(damEsercizio->tblTabelle, "idTabella");
    ASSERT_NE(tabella, 0);
    tabelle->pag->SetActivePage(tabelle->tbsMillesimi);
    tabelle->updLetture->setValue(1);
    tabelle->updLetture->setValue(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("250\n250\n300\n200\n"));
    support::Click(tabelle->cmdIncolla);
    tabelle->Close();
    const int spese = NuovoCapitolo("Pulizie", "U", "P", tabella);
    NuovoCapitolo("Saldi esercizio precedente", "S", "P", tabella);
    ASSERT_NE(NuovoMovimento(spese, 1000000), 0);
    support::ProcessEvents();
    EXPECT_TRUE(Messaggi.empty()) << Messaggi.front();

    // Without the exceptions the balances are still carried, and the new budget is the final account's.
    Apri(
        [](TfrmApertura& form) {
            form.ckEccezioni->SetChecked(false);
            support::Click(form.cmdCrea);
        },
        Attendi);
    ASSERT_TRUE(Chiusa);
    const long long nuovo = Int("select idEsercizio from Esercizi where idFromEse=" + std::to_string(idEsercizio));
    EXPECT_EQ(Riportati(nuovo), -10000);
    EXPECT_EQ(Int("select sum(Importo)*100 from Movimenti where Tipo=0 and idEsercizio=" + std::to_string(nuovo)),
              10000);
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio));
    ASSERT_EQ(Gestione.idEsercizio, idEsercizio);

    const std::string domanda =
        condavero::ToQt(clsString(DomandaEsercizioRiportato(
                            Text("select Descrizione from Esercizi where idEsercizio=" + std::to_string(idEsercizio)),
                            Text("select Descrizione from Esercizi where idEsercizio=" + std::to_string(nuovo)))
                                      .c_str()))
            .toStdString();
    Si = domanda;
    bool derivata = false;
    Rispondi(
        [&derivata](TfrmApertura& form) {
            derivata = form.pgcEsercizio->ActivePage() == form.tabDerivato;
            support::Click(form.cmdAggiorna);
        },
        Attendi);
    Messaggi.clear();
    Chiusa = false;
    ASSERT_NE(NuovoMovimento(spese, 500000), 0);
    EXPECT_TRUE(Messaggi.empty()) << "asked inside the save: " << Messaggi.front();
    support::ProcessEvents();
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.front(), domanda);
    EXPECT_TRUE(derivata);
    std::string detti;
    for (const std::string& m : Messaggi)
        detti += m + "|";
    EXPECT_TRUE(Chiusa) << detti;
    EXPECT_EQ(Ricalcoli, 2);
    EXPECT_EQ(Riportati(nuovo), -15000);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Aggiornamento dell'Esercizio completato."),
              Messaggi.end());

    // After the update a change is told again, once: "No" leaves the derived year as it is.
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio));
    Si.clear();
    Messaggi.clear();
    for (const long long importo : {200000LL, 300000LL}) {
        ASSERT_NE(NuovoMovimento(spese, importo), 0);
        support::ProcessEvents();
    }
    vcl::SetModalAnswerer({});
    EXPECT_EQ(Messaggi, std::vector<std::string>{domanda});
    EXPECT_EQ(Ricalcoli, 2);
    EXPECT_EQ(Riportati(nuovo), -15000);
}

INSTANTIATE_TEST_SUITE_P(Database, AperturaFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

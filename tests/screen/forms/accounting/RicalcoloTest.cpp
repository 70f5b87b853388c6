#include "CapitoliFixture.h"

#include "engine/common/QtText.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/state/Avanzamento.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/accounting/Tabelle.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// The text of the program's message dialog of a modal call.
std::string TestoMessaggio(const vcl::TModalCall& call)
{
    QString testo = call.Text;
    if (call.Window != nullptr)
        if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
            testo = label->text();
    return testo.toStdString();
}

class RicalcoloFormTest : public RipartizioneTest {
protected:
    // Opens the recalculation form as the main window does; `mentre` acts on it while it is shown, the messages it
    // shows are recorded.
    void Apri(const std::function<void(TfrmRicalcolo&)>& mentre)
    {
        if (!FormRegistrata(clsString("frmRicalcolo")))
            RegistraForm(clsString("frmRicalcolo"), NuovoRicalcolo);
        support::Answer(
            [this, mentre](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmRicalcolo*>(call.Window);
                if (form == nullptr) {
                    ADD_FAILURE() << "non e' il ricalcolo: " << call.Caption.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                mentre(*form);
                Chiusa = form->ModalResult() != 0;
                return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
            },
            "ricalcolo");
        ApriForm(clsString("frmRicalcolo"));
    }
    void Messaggio()
    {
        support::Answer(
            [this](vcl::TModalCall& call) {
                Messaggi.push_back(TestoMessaggio(call));
                Errori.push_back(call.Window != nullptr &&
                                 call.Window->objectName() == QStringLiteral("frmMessaggioErrore"));
                return 1;
            },
            "messaggio");
    }
    std::vector<int> Scelte(const TfrmRicalcolo& form)
    {
        std::vector<int> ids;
        for (int i = 0; i < form.GestioniScelte.Count(); ++i)
            ids.push_back(form.GestioniScelte.GetValue(i));
        return ids;
    }
    std::vector<std::string> Righe(const TfrmRicalcolo& form)
    {
        std::vector<std::string> righe;
        for (int i = 0; i < form.lst->topLevelItemCount(); ++i)
            righe.push_back(form.lst->topLevelItem(i)->text(1).toStdString());
        return righe;
    }
    // The form asked to close while shown.
    bool Chiusa = false;
    // Whether each message recorded by Messaggio was shown as an error.
    std::vector<bool> Errori;
};

// The main road: thousandths pasted into a new table, a chapter on it, one expense and the recalculation, whose
// per-unit totals follow the thousandths to the cent.
TEST_P(RicalcoloFormTest, ThousandthsPastedAChapterAnExpenseAndTheRecalculationSplitIt)
{
    auto* tabelle = static_cast<TfrmTabelle*>(NuovoTabelle());
    tabelle->AfterConstruction();
    support::Activate(tabelle);
    tabelle->actInserisciSchedaExecute();
    support::Type(tabelle->txtNome, QStringLiteral("Millesimi generali"));
    tabelle->actConfermaSchedaExecute();
    const int tabella = GetFieldAsInt(damEsercizio->tblTabelle, "idTabella");
    ASSERT_NE(tabella, 0);
    EXPECT_EQ(Text("select Tipo from Tabelle where idTabella=" + std::to_string(tabella)), "M");
    tabelle->pag->SetActivePage(tabelle->tbsMillesimi);
    tabelle->updLetture->setValue(1);
    tabelle->updLetture->setValue(0);
    EXPECT_EQ(tabelle->txtTipoLettura->Text().toStdString(), "Preventivo = Consuntivo");
    QGuiApplication::clipboard()->setText(QStringLiteral("250\n250\n300\n200\n"));
    support::Click(tabelle->cmdIncolla);
    support::Grab(tabelle, QStringLiteral("frmTabelle"));
    for (int tipo = 0; tipo < 2; ++tipo) {
        std::vector<double> valori;
        for (int i = 0; i < 4; ++i)
            valori.push_back(std::stod(Text("select Lettura from Letture where idTabella=" + std::to_string(tabella) +
                                            " and Tipo=" + std::to_string(tipo) +
                                            " and idUnita=" + std::to_string(idUnita[i]))));
        EXPECT_EQ(valori, (std::vector<double>{250, 250, 300, 200})) << "tipo " << tipo;
    }
    EXPECT_EQ(tabelle->txtSommaLetture->Caption().toStdString(), "1.000,0000");
    tabelle->Close();

    const int capitolo = NuovoCapitolo("Pulizie", "U", "P", tabella);
    ASSERT_NE(capitolo, 0);
    ASSERT_NE(NuovoMovimento(capitolo, 10000000), 0);

    Apri([this](TfrmRicalcolo& form) {
        EXPECT_EQ(Scelte(form), std::vector<int>{idGestione});
        support::Grab(&form, QStringLiteral("frmRicalcolo"));
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_EQ(form.lblAttendi->Caption().toStdString(), " ------------- ho finito ------------------ ");
        // The time taken, with a decimal comma.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+(,[0-9]+)? secondi$"))
                        .match(form.lblStato->Caption())
                        .hasMatch())
            << form.lblStato->Caption().toStdString();
        const std::vector<std::string> righe = Righe(form);
        std::string log;
        for (const std::string& riga : righe)
            log += riga + "\n";
        EXPECT_EQ(righe.back(), "Ricalcolo della Gestione completato correttamente.") << log;
    });
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Ricalcolo completato"});
    EXPECT_EQ(Errori, std::vector<bool>{false});
    EXPECT_TRUE(Chiusa);
    ASSERT_NE(frmRicalcolo, nullptr);
    EXPECT_TRUE(frmRicalcolo->bEsito);
    // An expense is charged: the units' totals carry the chapter's sign.
    const std::string totali = "select TotalePro from Totali where Tipo=1 and idGestione=" +
                               std::to_string(idGestione) + " and idUnita=";
    std::vector<long long> quote;
    for (int i = 0; i < 4; ++i)
        quote.push_back(std::llround(std::stod(Text(totali + std::to_string(idUnita[i]))) * 100));
    EXPECT_EQ(quote, (std::vector<long long>{-25000, -25000, -30000, -20000}));
    EXPECT_EQ(std::llround(std::stod(Text("select sum(TotalePro) from Totali where Tipo=1 and idGestione=" +
                                          std::to_string(idGestione))) *
                           100),
              -100000);
    // Each owner's balance of the year is the share of the unit.
    EXPECT_EQ(std::llround(std::stod(Text("select sum(SaldoPro) from SubentriSaldi where Tipo=1 and idGestione=" +
                                          std::to_string(idGestione) +
                                          " and idProprietario=" + std::to_string(idPersona[2]))) *
                           100),
              -30000);
    // The form stays, hidden, for the next opening.
    EXPECT_EQ(IstanzaForm(clsString("frmRicalcolo")), frmRicalcolo);
}

// States 0 to 4 are chosen at show and 5 to 7 dropped; other values leave the choice as it was. A click on the
// choice column does not choose a closed account; a double click that sets a state below 5 does.
TEST_P(RicalcoloFormTest, TheChoiceFollowsTheStatesOfTheAccounts)
{
    std::map<int, int> perStato;
    for (int stato : {0, 2, 3, 4, 5, 6, 7, 8, -1}) {
        Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" +
             std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + ",'Stato " + std::to_string(stato) +
             "'," + std::to_string(stato) + "," + std::to_string(stato + 10) + ")");
        perStato[stato] = static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Stato " +
                                               std::to_string(stato) + "'"));
    }
    NuovoRicalcolo();
    RegistraForm(clsString("frmRicalcolo"), [] { return static_cast<vcl::TForm*>(frmRicalcolo); });
    // Chosen before: 5 and 7, each end of the closed states, dropped; 8 kept.
    for (int stato : {5, 7, 8})
        frmRicalcolo->GestioniScelte.AddCopies(perStato[stato], 1);
    Apri([&](TfrmRicalcolo& form) {
        std::vector<int> scelte = Scelte(form);
        std::sort(scelte.begin(), scelte.end());
        std::vector<int> attese{idGestione, perStato[0], perStato[2], perStato[3], perStato[4], perStato[8]};
        std::sort(attese.begin(), attese.end());
        EXPECT_EQ(scelte, attese);
        const auto clic = [&form](int id) {
            ASSERT_TRUE(LocateId(form.tblGestioniView.get(), "idGestione", id));
            form.dbgGestioni->setCurrentIndex(
                form.dbgGestioni->model()->index(form.dbgGestioni->currentIndex().row(), 0));
            form.dbgGestioniCellClick();
        };
        // The first account chosen is dropped by a click as any other; closed, a second click leaves it out.
        ASSERT_EQ(form.GestioniScelte.GetValue(0), perStato[8]);
        // What the grid shows of an account: "Sì" on white when chosen, the first chosen too; "No" on grey.
        const auto mostrata = [&form](int id) {
            EXPECT_TRUE(LocateId(form.tblGestioniView.get(), "idGestione", id)) << id;
            const db::TField* campo = form.tblGestioniView->FindField("calCheck");
            vcl::TColor fondo = vcl::clWhite;
            vcl::TColor testo = vcl::clBlack;
            form.dbgGestioni->OnSelectBackColor(nullptr, 0, 0, form.tblGestioniView.get(), fondo, testo);
            return (campo != nullptr ? campo->AsString() : std::string("?")) + (fondo == vcl::clWhite ? "" : " grigio");
        };
        for (int stato : {8, 0, 4, 5, 7})
            EXPECT_EQ(mostrata(perStato[stato]), stato == 5 || stato == 7 ? "No grigio" : "S\u00EC") << stato;
        clic(perStato[8]);
        EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[8]), -1);
        EXPECT_EQ(mostrata(perStato[8]), "No grigio");
        clic(perStato[8]);
        EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[8]), -1);
        // A click on the choice of a closed account (from state 5 on) does not choose it.
        for (int stato : {5, 6}) {
            clic(perStato[stato]);
            EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[stato]), -1) << stato;
        }
        // A click on a chosen one drops it; on an open one (up to state 4) chooses it again.
        clic(perStato[2]);
        EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[2]), -1);
        clic(perStato[4]);
        EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[4]), -1);
        clic(perStato[4]);
        EXPECT_GE(form.GestioniScelte.IndexOf(perStato[4]), 0);
        // A click on another column of the row leaves its choice as it is.
        for (int stato : {3, 0}) {
            ASSERT_TRUE(LocateId(form.tblGestioniView.get(), "idGestione", perStato[stato]));
            if (stato == 0)
                form.GestioniScelte.RemoveAt(form.GestioniScelte.IndexOf(perStato[0]));
            form.dbgGestioni->setCurrentIndex(
                form.dbgGestioni->model()->index(form.dbgGestioni->currentIndex().row(), 1));
            form.dbgGestioniCellClick();
            EXPECT_EQ(form.GestioniScelte.IndexOf(perStato[stato]) >= 0, stato == 3) << stato;
        }
        form.GestioniScelte.AddCopies(perStato[0], 1);
        // Its state set back below 5 by a double click chooses it.
        ASSERT_TRUE(LocateId(form.tblGestioniView.get(), "idGestione", perStato[6]));
        support::Answer([](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            scelta->Seleziona(4);
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult();
        }, "stato");
        form.dbgGestioniDblClick();
        EXPECT_GE(form.GestioniScelte.IndexOf(perStato[6]), 0);
        EXPECT_EQ(Int("select Stato from Gestioni where idGestione=" + std::to_string(perStato[6])), 4);
        // A list of states that fails is said, and the state stays.
        std::vector<std::string> messaggi;
        contesto::test::RispondiMessaggio(messaggi);
        {
            const support::SceltaFallita fallita;
            form.dbgGestioniDblClick();
        }
        ASSERT_EQ(messaggi.size(), 1u);
        EXPECT_NE(messaggi[0].find(support::SceltaFallita::Errore), std::string::npos) << messaggi[0];
        EXPECT_EQ(Int("select Stato from Gestioni where idGestione=" + std::to_string(perStato[6])), 4);
        // A management account cannot be deleted from here.
        try {
            form.tblGestioniView->Delete();
            ADD_FAILURE() << "cancellata";
        } catch (const std::exception& errore) {
            EXPECT_STREQ(errore.what(), "Non puoi cancellare una Gestione da qui!");
        }
        EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=" + std::to_string(perStato[6])), 1);
    });
    // Closing empties the choice.
    EXPECT_EQ(frmRicalcolo->GestioniScelte.Count(), 0);
}

// The waiting text names one account or several; the log of each run is kept and browsed, clamped at both ends;
// "salva errori" writes its cells with tabs, each row ended by CR; a failed run stays open and clears the result.
TEST_P(RicalcoloFormTest, WaitingTextLogHistoryAndAFailedRun)
{
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" +
         std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + ",'Seconda',1,5)");
    AperturaFile aperture;
    // What the waiting label shows while it is painted during a run.
    class Attesa : public QObject {
    public:
        explicit Attesa(QLabel* l) : etichetta(l) { l->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && etichetta->text().startsWith(QStringLiteral(" attendi")))
                Testi.push_back(etichetta->text().toStdString());
            return false;
        }
        QLabel* etichetta;
        std::vector<std::string> Testi;
    };
    Apri([&](TfrmRicalcolo& form) {
        // No run yet: both buttons leave the list empty.
        support::Click(form.cmdToolsPrevForm);
        EXPECT_EQ(form.lst->topLevelItemCount(), 0);
        support::Click(form.cmdToolsNextForm);
        EXPECT_EQ(form.lst->topLevelItemCount(), 0);
        Attesa attesa(form.lblAttendi);
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        ASSERT_FALSE(attesa.Testi.empty());
        EXPECT_EQ(attesa.Testi.front(), " attendi: sto ricalcolando la gestione...");
    });
    Apri([&](TfrmRicalcolo& form) {
        support::Activate(&form);
        Attesa attesa(form.lblAttendi);
        ASSERT_EQ(form.GestioniScelte.Count(), 2);
        // "tutti S\xC3\xAC" again chooses each open account once.
        support::Click(form.cmdTuttiS);
        ASSERT_EQ(form.GestioniScelte.Count(), 2);
        Messaggio();
        support::Click(form.cmdRicalcola);
        ASSERT_FALSE(attesa.Testi.empty());
        EXPECT_EQ(attesa.Testi.front(), " attendi: sto ricalcolando le gestioni...");
        EXPECT_EQ(form.ModalResult(), 0) << "due gestioni: il modulo resta aperto";
        EXPECT_TRUE(form.bEsito);
        EXPECT_EQ(NumeroLogRicalcolo(), 2);
        EXPECT_EQ(IndiceLogRicalcolo(), 1);
        const std::vector<std::string> seconda = Righe(form);
        EXPECT_GE(seconda.size(), 4u);
        // This run's lines alone: the two accounts' heads and ends, nothing of the run before.
        const auto conta = [&seconda](const std::string& inizio) {
            return std::count_if(seconda.begin(), seconda.end(),
                                 [&inizio](const std::string& riga) { return riga.rfind(inizio, 0) == 0; });
        };
        EXPECT_EQ(conta("Ricalcolo di: "), 2);
        EXPECT_EQ(conta("Ricalcolo della Gestione completato correttamente."), 2);
        // The time of each step of the last account's run: the bar's position, a tab and its milliseconds.
        const QStringList tempi = condavero::ToQt(form.TestoLog()).split(QStringLiteral("\r\n"));
        ASSERT_GE(tempi.size(), 27);
        EXPECT_TRUE(tempi.front().startsWith(QStringLiteral("1\t"))) << tempi.front().toStdString();
        for (const QString& tempo : tempi)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\t[0-9]+$")).match(tempo).hasMatch())
                << tempo.toStdString();
        support::Click(form.cmdToolsNextForm);
        EXPECT_EQ(IndiceLogRicalcolo(), 1);
        support::Click(form.cmdToolsPrevForm);
        support::Click(form.cmdToolsPrevForm);
        EXPECT_EQ(IndiceLogRicalcolo(), 0);
        EXPECT_EQ(Righe(form).size(), 2u);
        support::Click(form.cmdToolsNextForm);
        EXPECT_EQ(Righe(form), seconda);

        // A click on a message selects its whole row; the cells stand between the lines of a grid.
        const QRect messaggio = form.lst->visualRect(form.lst->model()->index(1, 1));
        support::Click(form.lst->viewport(), messaggio.center());
        EXPECT_TRUE(form.lst->selectionModel()->isRowSelected(1, {}));
        EXPECT_EQ(form.lst->selectionModel()->selectedIndexes().size(), 2);
        support::Grab(&form, QStringLiteral("frm-ricalcolo-avvisi"));
        form.lst->clearSelection();
        support::ProcessEvents();
        const QImage lista = form.lst->viewport()->grab().toImage();
        const QRect prima = form.lst->visualRect(form.lst->model()->index(0, 0));
        QStyleOption opzioni;
        opzioni.initFrom(form.lst);
        const auto griglia =
            static_cast<QRgb>(form.lst->style()->styleHint(QStyle::SH_Table_GridLineColor, &opzioni, form.lst));
        EXPECT_EQ(lista.pixelColor(prima.center().x(), prima.bottom()), QColor::fromRgba(griglia));
        EXPECT_EQ(lista.pixelColor(prima.right(), prima.center().y()), QColor::fromRgba(griglia));

        support::Click(form.cmdStampa);
        ASSERT_EQ(aperture.Aperti.size(), 1u);
        QFile file(aperture.Aperti.front());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string testo = QString::fromUtf8(file.readAll()).toStdString();
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Errori")));
        std::string atteso;
        for (int i = 0; i < form.lst->topLevelItemCount(); ++i)
            atteso += form.lst->topLevelItem(i)->text(0).toStdString() + "\t" +
                      form.lst->topLevelItem(i)->text(1).toStdString() + "\r";
        EXPECT_EQ(testo, atteso);
        EXPECT_EQ(testo.find('\n'), std::string::npos);

        // The year is gone from the condominium: the run is refused and says why, the form stays with its log.
        Exec("update Esercizi set idCondominio=0 where idEsercizio=" + std::to_string(idEsercizio));
        Messaggio();
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_FALSE(form.bEsito);
        EXPECT_EQ(form.ModalResult(), 0);
        EXPECT_FALSE(form.panHidden->isVisible());
        EXPECT_EQ(NumeroLogRicalcolo(), 3);
    });
    ASSERT_EQ(Messaggi.size(), 4u);
    EXPECT_EQ(Messaggi[0], "Ricalcolo completato");
    EXPECT_EQ(Messaggi[1], "Ricalcolo completato");
    EXPECT_EQ(Messaggi[2], "Non riesco a impostare il condominio, l'esercizio e la gestione scelti. Ricalcolo non "
                           "eseguito.");
    EXPECT_EQ(Messaggi[3], "Errore durante il ricalcolo");
    EXPECT_EQ(Errori, (std::vector<bool>{false, false, true, true}));

    // Shown for another year the window holds nothing of this year's runs, which stay a click or two back.
    const int esercizio = Gestione.idEsercizio;
    Gestione.idEsercizio = esercizio + 1000;
    Apri([&](TfrmRicalcolo& form) {
        support::Activate(&form);
        EXPECT_EQ(form.lst->topLevelItemCount(), 0);
        support::Click(form.cmdToolsPrevForm);
        support::Click(form.cmdToolsPrevForm);
        EXPECT_GE(form.lst->topLevelItemCount(), 4);
    });
    Gestione.idEsercizio = esercizio;
}

// With no account chosen there is nothing to run: the form says so instead of calling it a failed run.
TEST_P(RicalcoloFormTest, NoAccountChosenRunsNothingAndSaysSo)
{
    Apri([&](TfrmRicalcolo& form) {
        // "tutti No" after "tutti SÃ¬" leaves every account out, as the grid shows.
        support::Click(form.cmdTuttiS);
        ASSERT_EQ(Scelte(form), std::vector<int>{idGestione});
        support::Click(form.cmdTuttiNo);
        EXPECT_EQ(Scelte(form), std::vector<int>{});
        ASSERT_TRUE(LocateId(form.tblGestioniView.get(), "idGestione", idGestione));
        const db::TField* scelta = form.tblGestioniView->FindField("calCheck");
        ASSERT_NE(scelta, nullptr);
        EXPECT_EQ(scelta->AsString(), "No");
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_FALSE(form.bEsito);
        EXPECT_EQ(form.ModalResult(), 0);
        EXPECT_EQ(form.lst->topLevelItemCount(), 0);
    });
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non hai scelto nessuna Gestione da ricalcolare: indica S\xC3\xAC sulle Gestioni che vuoi "
                           "ricalcolare.");
    EXPECT_FALSE(Chiusa);
}

// The year is there but a step of the account fails: the engine names the account in an error message and answers
// false, the account is marked and its log holds the error, so the form says the run failed and stays open.
TEST_P(RicalcoloFormTest, AnAccountWhoseRunFailsIsNotReportedAsCompleted)
{
    Exec("drop table SommaContatori");
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Messaggio();
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_FALSE(form.bEsito);
        EXPECT_EQ(form.ModalResult(), 0);
        EXPECT_FALSE(form.panHidden->isVisible());
    });
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0].rfind("Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\n", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Messaggi[1], "Errore durante il ricalcolo");
    EXPECT_FALSE(Chiusa);
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione=" +
                  std::to_string(idGestione)),
              1);
}

// A run that meets a failure shows the failure's box inside the run, the run's end after it, and the run's seconds
// as a number of seconds (what they leave out is measured in bench_ricalcolo_form).
TEST_P(RicalcoloFormTest, AFailedRunShowsItsBoxInsideTheRunAndItsSeconds)
{
    Exec("drop table SommaContatori");
    QString stato;
    qint64 durata = 0;
    int mostrateDurante = 0;
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        support::Answer(
            [this, &form, &mostrateDurante](vcl::TModalCall& call) {
                Messaggi.push_back(TestoMessaggio(call));
                if (form.panHidden->isVisible())
                    ++mostrateDurante;
                return 1;
            },
            "messaggio letto");
        Messaggio();
        QElapsedTimer cronometro;
        cronometro.start();
        support::Click(form.cmdRicalcola);
        durata = cronometro.elapsed();
        stato = form.lblStato->Caption();
    });
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0].rfind("Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\n", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Messaggi[1], "Errore durante il ricalcolo");
    EXPECT_EQ(mostrateDurante, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+(,[0-9]+)? secondi$")).match(stato).hasMatch())
        << stato.toStdString();
    // Seconds, never more than the click itself took.
    bool numero = false;
    const double secondi = stato.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numero);
    ASSERT_TRUE(numero) << stato.toStdString();
    EXPECT_LE(secondi, static_cast<double>(durata) / 1000.0 + 0.001) << stato.toStdString() << " in " << durata << " ms";
}

// A run of one account with nothing to rebuild says so in its one line, a warning, and the form closes: the first
// line of a log has no level's dot. Closed, the list keeps that line.
TEST_P(RicalcoloFormTest, ARunOfOneAccountWithNothingToRebuildSaysSoAndCloses)
{
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" +
         std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + ",'Niente',5,5)");
    const int niente = static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Niente'"));
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(niente, 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_TRUE(form.bEsito);
        EXPECT_EQ(Righe(form), std::vector<std::string>{"--- nulla da ricalcolare ---"});
        ASSERT_EQ(form.lst->topLevelItemCount(), 1);
        EXPECT_EQ(form.lst->topLevelItem(0)->text(0).toStdString(), "avviso");
        EXPECT_TRUE(form.lst->topLevelItem(0)->icon(0).isNull());
        EXPECT_FALSE(form.lst->topLevelItem(0)->data(0, Qt::UserRole).isValid());
    });
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ricalcolo completato");
    EXPECT_TRUE(Chiusa);
    ASSERT_NE(frmRicalcolo, nullptr);
    EXPECT_EQ(frmRicalcolo->lst->topLevelItemCount(), 1);
}

// A run whose engine answers true but whose log holds an error (a unit without its owner) is a run with errors: the
// form says so in an error box, stays open on the log and keeps the result false.
TEST_P(RicalcoloFormTest, ARunWithAnErrorInItsLogIsNotToldCompleted)
{
    Exec("update Subentri set idProprietario=null where idUnita=" + std::to_string(idUnita[1]));
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_FALSE(form.bEsito);
        EXPECT_EQ(form.ModalResult(), 0);
        EXPECT_FALSE(form.panHidden->isVisible());
        int errori = 0;
        for (int i = 0; i < form.lst->topLevelItemCount(); ++i)
            if (form.lst->topLevelItem(i)->text(0) == QStringLiteral("errore")) {
                ++errori;
                EXPECT_EQ(form.lst->topLevelItem(i)->text(1).toStdString(), "L'interno 2 (#" +
                                                                                 std::to_string(idUnita[1]) +
                                                                                 ") non ha il Proprietario!");
            }
        EXPECT_EQ(errori, 1);
    });
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Errore durante il ricalcolo"});
    EXPECT_EQ(Errori, std::vector<bool>{true});
    EXPECT_FALSE(Chiusa);
}

// "solo saldi personali" runs the personal balances alone: the totals of the account stay as they were, and the run
// is told completed.
TEST_P(RicalcoloFormTest, PersonalBalancesOnlyLeaveTheTotalsAsTheyWere)
{
    Exec("insert into Totali(Tipo,idGestione,TotalePro,TotaleAff,TotaleUsu) values(1," + std::to_string(idGestione) +
         ",5,0,0)");
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        form.ckSoloSaldiPersonali->SetChecked(true);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_TRUE(form.bEsito);
        form.ckSoloSaldiPersonali->SetChecked(false);
    });
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Ricalcolo completato"});
    EXPECT_EQ(Int("select count(*) from Totali where Tipo=1 and idGestione=" + std::to_string(idGestione)), 1);
}

// A line of the log without a level shows whole under Tipo, the lines after it split as usual.
TEST_P(RicalcoloFormTest, ALogLineWithoutALevelShowsWholeUnderTipo)
{
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Gestione.RigheLog.AddCopies(clsString("Archivi verificati"), 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        ASSERT_GE(form.lst->topLevelItemCount(), 2);
        EXPECT_EQ(form.lst->topLevelItem(0)->text(0).toStdString(), "Archivi verificati");
        EXPECT_EQ(form.lst->topLevelItem(0)->text(1).toStdString(), "");
        EXPECT_EQ(form.lst->topLevelItem(1)->text(0).toStdString(), "inizio");
        EXPECT_EQ(form.lst->topLevelItem(1)->text(1).toStdString().rfind("Ricalcolo di: ", 0), 0u);
    });
}

// At the end of a run the bar is full, and a level written in capitals is marked as its level.
TEST_P(RicalcoloFormTest, AFinishedRunFillsTheBarAndALevelInCapitalsIsMarked)
{
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Gestione.RigheLog.AddCopies(clsString("Archivi verificati"), 1);
        Gestione.RigheLog.AddCopies(clsString("Avviso\tda leggere"), 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_GT(form.bar->maximum(), 0);
        EXPECT_EQ(form.bar->Position(), form.bar->maximum());
        ASSERT_GE(form.lst->topLevelItemCount(), 2);
        const QTreeWidgetItem* avviso = form.lst->topLevelItem(1);
        EXPECT_EQ(avviso->text(0).toStdString(), "Avviso");
        EXPECT_EQ(avviso->text(1).toStdString(), "da leggere");
        EXPECT_EQ(avviso->data(0, Qt::UserRole).toInt(), 1);
        EXPECT_FALSE(avviso->icon(0).isNull());
    });
}

// An error whose level stands after a line break is an error still: the run is not told completed.
TEST_P(RicalcoloFormTest, AnErrorLevelAfterALineBreakFailsTheRun)
{
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Gestione.RigheLog.AddCopies(clsString("\nerrore\tArchivio non letto"), 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_FALSE(form.bEsito);
    });
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Errore durante il ricalcolo"});
}

// A clean run of one account whose log holds a warning stays open on it, told completed: there is a line to read.
TEST_P(RicalcoloFormTest, ACleanRunWithAWarningStaysOpenOnItsLog)
{
    const std::string subentro = std::to_string(Int("select min(idSubentro) from Subentri"));
    for (int i = 0; i < 2; ++i)
        Exec("insert into Eccezioni(idEsercizio,idSubentro,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,UsuAff,"
             "UsuUsu) values(" + std::to_string(idEsercizio) + "," + subentro + ",100,0,0,0,100,0,0,0,100)");
    Apri([&](TfrmRicalcolo& form) {
        form.cmdTuttiNoClick();
        form.GestioniScelte.AddCopies(idGestione, 1);
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_TRUE(form.bEsito);
        EXPECT_EQ(form.ModalResult(), 0);
        std::vector<std::string> avvisi;
        for (int i = 0; i < form.lst->topLevelItemCount(); ++i)
            if (form.lst->topLevelItem(i)->text(0) == QStringLiteral("avviso"))
                avvisi.push_back(form.lst->topLevelItem(i)->text(1).toStdString());
        ASSERT_EQ(avvisi.size(), 1u);
        EXPECT_EQ(avvisi[0].rfind("Eccezione di Riparto N.", 0), 0u) << avvisi[0];
    });
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Ricalcolo completato"});
    EXPECT_EQ(Errori, std::vector<bool>{false});
    EXPECT_FALSE(Chiusa);
}

INSTANTIATE_TEST_SUITE_P(Database, RicalcoloFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test

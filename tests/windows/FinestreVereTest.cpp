// The main window on a real X display (see scripts/finestre-vere.sh): each button of the bar of large buttons opens
// its form inside the workspace, never as a window of its own; the menu, the bar and the status panel stay on the
// screen; dialogs open centred on the main window. A picture of the main window is saved for each button.
#include "CapitoliFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/Principale.h"
#include "programs/main/Programma.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/controls/VornButton.h"
#include "engine/data/clsEngine.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/common/FormMessaggio.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/common/Domande.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Registro.h"
#include "screen/forms/accounting/Esercizi.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "screen/flows/FormEstratti.h"
#include "engine/data/FieldUtilities.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "engine/ports/Modal.h"
#include "tests/support/Attesa.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QScreen>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QFileDialog>
#include <QTreeView>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace finestre::test {
namespace {

using vornbase::clsString;

QString CartellaFoto()
{
    const QString scelta = qEnvironmentVariable("CONDAVERO_SHOTS");
    const QString cartella = scelta.isEmpty() ? support::ScreensDir() + QStringLiteral("/finestre") : scelta;
    QDir().mkpath(cartella);
    return cartella;
}

// The X window's own picture, as the display shows it.
void Foto(const QWidget* finestra, const QString& nome)
{
    const QString file = CartellaFoto() + QLatin1Char('/') + nome + QStringLiteral(".png");
    const QString comando = QStringLiteral("xwd -silent -id %1 | xwdtopnm 2>/dev/null | pnmtopng > '%2'")
                                .arg(finestra->window()->winId())
                                .arg(file);
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), comando}), 0) << file.toStdString();
}

// The shown windows of the program other than menus and tool tips.
std::vector<QWidget*> FinestreAperte()
{
    std::vector<QWidget*> aperte;
    for (QWidget* finestra : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = finestra->windowType();
        if (finestra->isVisible() && tipo != Qt::Popup && tipo != Qt::ToolTip)
            aperte.push_back(finestra);
    }
    return aperte;
}

QRect Globale(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class FinestreVereTest : public ripartizione::test::RipartizioneTest {
protected:
    void TearDown() override
    {
        if (principale_ != nullptr) {
            ChiudiTutteLeForm();
            vcl::Application()->SetMainForm(nullptr);
            // The main window ends the engine with itself; the test's engine is the fixture's.
            clsEngine* motore = sqlEngine;
            sqlEngine = nullptr;
            delete principale_;
            sqlEngine = motore;
        }
        RipartizioneTest::TearDown();
    }

    // The menu, the bar of large buttons and the status panel are whole on the screen and the main window is the
    // one window shown.
    void Controlla(const std::string& dove)
    {
        SCOPED_TRACE(dove);
        const QRect schermo = principale_->screen()->geometry();
        for (const QWidget* parte : {static_cast<QWidget*>(principale_->mnu), static_cast<QWidget*>(principale_->qfacntToolBar),
                                     static_cast<QWidget*>(principale_->panStatus)}) {
            EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
            EXPECT_TRUE(schermo.contains(Globale(parte))) << parte->objectName().toStdString();
        }
        EXPECT_EQ(FinestreAperte(), std::vector<QWidget*>{principale_});
        if (vcl::TForm* figlio = principale_->ActiveMDIChild()) {
            ASSERT_NE(figlio->SubWindow(), nullptr);
            EXPECT_TRUE(Globale(principale_->ClientArea()).contains(Globale(figlio->SubWindow())));
        }
    }

    // The program's main window on the display, without its news.
    bool MostraPrincipale()
    {
        PreparaProgramma({"Condavero"});
        principale_ = new TfrmMain();
        principale_->AfterConstruction();
        vcl::Application()->SetMainForm(principale_);
        principale_->Show();
        if (!QTest::qWaitForWindowExposed(principale_))
            return false;
        principale_->timNews->SetEnabled(false);
        return true;
    }

    // The statement "Gennaio" of the condominium (id 9) and the window of its rows, shown and staying on top; null
    // when it does not open.
    TfrmMovimentiEstratto* RigheEstratto()
    {
        Exec("insert into Estratti(idEstratto,idCondominio,Nome,TipoEstratto) values(9," +
             std::to_string(idCondominio) + ",'Gennaio','S')");
        db::TADOTable* estratti = damCondominio->FindComponent<db::TADOTable>("tblEstratti");
        if (estratti == nullptr)
            return nullptr;
        RefreshDataSet(estratti);
        if (!LocateId(estratti, "idEstratto", 9) || !ApriForm(clsString("frmMovimentiEstratto")) ||
            frmMovimentiEstratto == nullptr || !QTest::qWaitForWindowExposed(frmMovimentiEstratto))
            return nullptr;
        QTest::qWait(300);
        return frmMovimentiEstratto;
    }

    TfrmMain* principale_ = nullptr;
};

TEST_P(FinestreVereTest, EachButtonOpensItsFormInsideTheMainWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    QTest::qWait(300);
    const QRect libero = principale_->screen()->availableGeometry();
    EXPECT_TRUE(libero.contains(principale_->frameGeometry())) << "the first start fits the screen";
    Controlla("avvio");
    Foto(principale_, QStringLiteral("principale"));

    int aperte = 0;
    for (QWidget* figlio : principale_->qfacntToolBar->findChildren<QWidget*>()) {
        auto* pulsante = dynamic_cast<condavero::TVornButton*>(figlio);
        if (pulsante == nullptr || pulsante->Action() == nullptr || !pulsante->Action()->isEnabled())
            continue;
        const std::string nome = pulsante->objectName().toStdString();
        // The manual and the web site open outside the program.
        if (nome == "cmdManuale" || nome == "cmdWEB")
            continue;
        // The dialogs a command opens are answered; each must open centred on the main window.
        for (int i = 0; i < 4; ++i)
            support::Answer([this, nome](vcl::TModalCall& call) {
                if (call.Window != nullptr) {
                    const QPoint scarto = call.Window->frameGeometry().center() - principale_->frameGeometry().center();
                    EXPECT_LE(scarto.manhattanLength(), 40) << nome << ": " << call.Caption.toStdString();
                    QTest::qWait(200);
                    Foto(call.Window, QString::fromStdString(nome) + QStringLiteral("-dialogo"));
                }
                return call.Cancel;
            });
        pulsante->Action()->Execute();
        QTest::qWait(250);
        vcl::Application()->TakeUnusedAnswers();
        Controlla(nome);
        Foto(principale_, QString::fromStdString(nome));
        aperte += principale_->MDIChildren().empty() ? 0 : 1;
        ChiudiTutteLeForm();
        QTest::qWait(50);
    }
    EXPECT_GT(aperte, 5);

    // A preview opens maximised in the workspace as well.
    ASSERT_TRUE(principale_->EseguiComando("StampaCapitoli"));
    QTest::qWait(250);
    Controlla("anteprima");
    Foto(principale_, QStringLiteral("anteprima"));
}

// The share of black pixels in a picture saved by Foto.
double Nero(const QString& nome)
{
    const QImage immagine(CartellaFoto() + QLatin1Char('/') + nome + QStringLiteral(".png"));
    if (immagine.isNull())
        return 1.0;
    long long neri = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            neri += (immagine.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return static_cast<double>(neri) / (static_cast<double>(immagine.width()) * immagine.height());
}

// The opening of the next year with its dialog and its messages shown as real windows, each message looked at on the
// display a moment after it shows: the last one comes after the year's form has opened in the main window, under the
// dialog of the opening, and is painted all the same; at the end only the main window is left.
TEST_P(FinestreVereTest, TheMessagesOfTheYearsOpeningArePaintedAndNoneIsLeft)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    std::vector<std::string> messaggi;
    std::vector<QString> foto;
    vcl::SetModalAnswerer([&](vcl::TModalCall& call, const vcl::TModalShow& mostra) {
        if (auto* apertura = dynamic_cast<TfrmApertura*>(call.Window)) {
            QTimer::singleShot(200, apertura, [apertura] { apertura->cmdCreaClick(); });
            return mostra();
        }
        if (dynamic_cast<TfrmRicalcolo*>(call.Window) != nullptr)
            return mostra();
        auto* messaggio = dynamic_cast<condavero::TfrmMessaggio*>(call.Window);
        if (messaggio == nullptr) {
            ADD_FAILURE() << "finestra inattesa: " << call.Caption.toStdString();
            return call.Cancel;
        }
        messaggi.push_back(messaggio->lblMessaggio->Caption().toStdString());
        const QString nome = QStringLiteral("apertura-messaggio-%1").arg(messaggi.size());
        foto.push_back(nome);
        QTimer::singleShot(400, messaggio, [messaggio, nome] {
            Foto(messaggio, nome);
            messaggio->cmdOk->click();
        });
        return mostra();
    });
    EXPECT_TRUE(principale_->EseguiComando("actApertura"));
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    QTest::qWait(200);
    ASSERT_FALSE(messaggi.empty());
    EXPECT_EQ(messaggi.back().rfind("Ho selezionato: \n", 0), 0u) << messaggi.back();
    for (std::size_t i = 0; i < foto.size(); ++i)
        EXPECT_LT(Nero(foto[i]), 0.5) << messaggi[i];
    EXPECT_EQ(FinestreAperte(), std::vector<QWidget*>{principale_});
    Foto(principale_, QStringLiteral("apertura-fine"));
}

// The program's client windows from the bottom up, as the window manager stacks them.
std::vector<WId> Pila()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    std::vector<WId> pila;
    if (!xprop.waitForFinished(5000))
        return pila;
    const QString testo = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QString& id : testo.mid(testo.indexOf(QLatin1Char('#')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        pila.push_back(static_cast<WId>(id.trimmed().toULongLong(nullptr, 16)));
    return pila;
}

// "registra" in the window of the statement's rows, which stays on top of the program, opens the chapter's chooser
// above it and painted: the user sees it and answers it.
TEST_P(FinestreVereTest, TheChooserOfAStatementRowOpensAboveTheWindowOfTheRows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    NuovoCapitolo("Spese bancarie", "U", "P", NuovaTabella("Generale"));
    Exec("insert into RigheEstratto(idRigaEstratto,idEstratto,DataValuta,Importo,Dare,Avere,Causale,Descrizione,"
         "bIgnoraRiga) values(1,9,'2025-02-05',-7.5,7.5,0,'48','Bolli',0)");
    auto* righe = RigheEstratto();
    ASSERT_NE(righe, nullptr);

    std::vector<QString> titoli;
    std::vector<WId> pila;
    WId scelta = 0;
    vcl::SetModalAnswerer([&](vcl::TModalCall& call, const vcl::TModalShow& mostra) {
        titoli.push_back(call.Caption);
        auto* finestra = qobject_cast<vcl::TForm*>(call.Window);
        if (finestra == nullptr)
            return call.Cancel;
        scelta = finestra->winId();
        QTimer::singleShot(600, finestra, [&, finestra] {
            pila = Pila();
            Foto(finestra, QStringLiteral("estratto-scelta-capitolo"));
            finestra->SetModalResult(vcl::mrCancel);
        });
        return mostra();
    });
    support::Click(righe->frRigheEstratto->cmdCreaMovimento);
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    ASSERT_EQ(titoli.size(), 1u);
    EXPECT_TRUE(titoli.front().contains(QStringLiteral("Capitolo"))) << titoli.front().toStdString();
    const auto sopra = std::find(pila.begin(), pila.end(), scelta);
    const auto sotto = std::find(pila.begin(), pila.end(), righe->winId());
    ASSERT_NE(sopra, pila.end());
    ASSERT_NE(sotto, pila.end());
    EXPECT_GT(sopra - pila.begin(), sotto - pila.begin()) << "the chooser opens under the window of the rows";
    EXPECT_LT(Nero(QStringLiteral("estratto-scelta-capitolo")), 0.5);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    righe->Close();
}

// The file and print dialogs opened while the window of the rows stays on top open above it and painted.
TEST_P(FinestreVereTest, TheFileAndPrintDialogsOfTheRowsWindowOpenAboveIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    auto* righe = RigheEstratto();
    ASSERT_NE(righe, nullptr);
    // Each from the window of the rows and from the main window under it.
    QWidget* const principale = principale_;
    const std::pair<const char*, std::function<void()>> dialoghi[] = {
        {"file", [righe] { vcl::TOpenDialog().Execute(righe); }},
        {"stampa", [righe] { vcl::TPrintDialog().Execute(righe); }},
        {"file-principale", [principale] { vcl::TOpenDialog().Execute(principale); }},
        {"stampa-principale", [principale] { vcl::TPrintDialog().Execute(principale); }},
    };
    for (const auto& [nome, apri] : dialoghi) {
        SCOPED_TRACE(nome);
        const QString foto = QStringLiteral("estratto-dialogo-") + QString::fromLatin1(nome);
        std::vector<WId> pila;
        WId dialogo = 0;
        vcl::SetModalAnswerer([&](vcl::TModalCall&, const vcl::TModalShow& mostra) {
            QTimer::singleShot(800, [&] {
                QWidget* aperto = QApplication::activeModalWidget();
                if (aperto == nullptr)
                    return;
                dialogo = aperto->winId();
                pila = Pila();
                Foto(aperto, foto);
                aperto->close();
            });
            return mostra();
        });
        apri();
        vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
        ASSERT_NE(dialogo, 0u);
        const auto sopra = std::find(pila.begin(), pila.end(), dialogo);
        const auto sotto = std::find(pila.begin(), pila.end(), righe->winId());
        ASSERT_NE(sopra, pila.end());
        ASSERT_NE(sotto, pila.end());
        EXPECT_GT(sopra - pila.begin(), sotto - pila.begin()) << "the dialog opens under the window of the rows";
        EXPECT_LT(Nero(foto), 0.5);
    }
    righe->Close();
}

// The share of the pixels of a widget that the display shows otherwise than the widget paints itself.
double Diverso(const QImage& schermo, QWidget* widget, const QWidget* finestra)
{
    const QImage proprio = widget->grab().toImage();
    const QPoint origine = widget->mapTo(finestra, QPoint(0, 0));
    long long diversi = 0;
    for (int y = 0; y < proprio.height(); ++y)
        for (int x = 0; x < proprio.width(); ++x)
            diversi += (schermo.pixel(origine.x() + x, origine.y() + y) & 0xFFFFFF) != (proprio.pixel(x, y) & 0xFFFFFF)
                           ? 1
                           : 0;
    return static_cast<double>(diversi) / (static_cast<double>(proprio.width()) * proprio.height());
}

// A form brought back to the front over another one is painted again whole: Gruppi raised over the entries shows
// its own tree of groups, not what the entries left there.
TEST_P(FinestreVereTest, AFormRaisedAgainOverAnotherIsRepainted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    ASSERT_TRUE(ApriForm(clsString("frmGruppi")));
    QTest::qWait(300);
    auto* albero = principale_->findChild<QWidget*>(QStringLiteral("trvGruppi"));
    ASSERT_NE(albero, nullptr);
    // The entries form's questions are left unanswered.
    vcl::SetModalAnswerer([](vcl::TModalCall& call, const vcl::TModalShow&) { return call.Cancel; });
    ASSERT_TRUE(ApriForm(clsString("frmMovimentiConsuntivo")));
    QTest::qWait(300);
    ASSERT_TRUE(ApriForm(clsString("frmGruppi")));
    QTest::qWait(500);
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    ASSERT_TRUE(albero->isVisible());
    Foto(principale_, QStringLiteral("gruppi-di-nuovo"));
    const QImage schermo(CartellaFoto() + QStringLiteral("/gruppi-di-nuovo.png"));
    ASSERT_FALSE(schermo.isNull());
    EXPECT_LT(Diverso(schermo, albero, principale_), 0.02);
}

// The register as a user walks it: the filter ticked and "rileggi" pressed with the mouse leave nothing to confirm
// when "ricalcolo" closes the windows.
TEST_P(FinestreVereTest, TheRegisterAfterAFilterAndRileggiAsksNothingAtTheRecalculation)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    for (const char* riga : {"'2025-01-10',10,1", "'2025-01-11',20,0"})
        Exec("insert into MovCC(idCondominio,idEsercizioReg,idEsercizio,Data,Importo,Verificato) values(" +
             std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + "," + std::to_string(idEsercizio) +
             "," + riga + ")");
    ASSERT_TRUE(ApriForm(clsString("frmRegistro")));
    TfrmRegistro* registro = frmRegistro;
    ASSERT_NE(registro, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registro));
    QTest::qWait(300);
    support::Click(registro->ckDaVerificare);
    ASSERT_TRUE(registro->ckDaVerificare->Checked());
    auto* rileggi = registro->findChild<QWidget*>(QStringLiteral("cmdRefresh"));
    ASSERT_NE(rileggi, nullptr);
    ASSERT_TRUE(rileggi->isVisible());
    support::Click(rileggi);
    QTest::qWait(300);
    Foto(principale_, QStringLiteral("registro-filtro-rileggi"));
    // The recalculation's own window is left unanswered; any other question is the fault.
    std::vector<std::string> domande;
    vcl::SetModalAnswerer([&domande](vcl::TModalCall& call, const vcl::TModalShow&) {
        if (dynamic_cast<TfrmRicalcolo*>(call.Window) == nullptr)
            domande.push_back(call.Text.toStdString());
        return call.Cancel;
    });
    auto* ricalcolo = principale_->findChild<QWidget*>(QStringLiteral("cmdRicalcolo"));
    ASSERT_NE(ricalcolo, nullptr);
    support::Click(ricalcolo);
    QTest::qWait(300);
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    EXPECT_EQ(domande, std::vector<std::string>{});
    EXPECT_EQ(frmRegistro, nullptr);
}

// The register's print, twice: its dates' dialog, confirmed with the mouse, is gone from the screen when the print
// shows.
TEST_P(FinestreVereTest, TheDatesDialogOfThePrintIsClosedAtConferma)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE("stampa " + std::to_string(volta));
        bool mostrato = false;
        std::vector<std::string> altre;
        vcl::SetModalAnswerer([&](vcl::TModalCall& call, const vcl::TModalShow& mostra) {
            auto* date = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
            if (date == nullptr) {
                altre.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
                return call.Cancel;
            }
            QTimer::singleShot(500, [date, &mostrato] {
                mostrato = date->isVisible();
                date->txtDal->SetText(QStringLiteral("01/01/2025"));
                date->txtAl->SetText(QStringLiteral("31/12/2025"));
                support::Click(date->cmdChiediOk);
            });
            return mostra();
        });
        EXPECT_TRUE(principale_->EseguiComando("actStampaGridRegistro"));
        QTest::qWait(1000);
        vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
        EXPECT_TRUE(mostrato);
        EXPECT_EQ(altre, std::vector<std::string>{});
        EXPECT_FALSE(condavero::frmChiediDalAl()->isVisible());
        EXPECT_EQ(FinestreAperte(), std::vector<QWidget*>{principale_});
        Foto(principale_, QStringLiteral("registro-stampa-%1").arg(volta));
        if (vcl::TForm* anteprima = principale_->ActiveMDIChild())
            anteprima->Close();
        QTest::qWait(300);
    }
}

// Regression: the condominium's wizard (980x729 at y = 54) ran 15 pixels below a 768-line screen. Opened as the
// user opens it, it lies whole inside the screen's free area, and the fields of its condominium's page are each as
// high as their text.
TEST_P(FinestreVereTest, TheCondominiumWizardFitsTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    QRect posto;
    std::vector<std::string> bassi;
    std::vector<std::string> altre;
    vcl::SetModalAnswerer([&](vcl::TModalCall& call, const vcl::TModalShow& mostra) {
        auto* wizard = dynamic_cast<TfrmWizardCondominioNew*>(call.Window);
        if (wizard == nullptr) {
            altre.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
            return call.Cancel;
        }
        QTimer::singleShot(600, wizard, [&, wizard] {
            posto = wizard->frameGeometry();
            wizard->VaiAPagina(1);
            QTest::qWait(200);
            for (const QLineEdit* campo : wizard->tbsPagina[1]->findChildren<QLineEdit*>())
                if (campo->isVisible() && campo->height() < campo->fontMetrics().height())
                    bassi.push_back(campo->objectName().toStdString() + ": " + std::to_string(campo->height()));
            Foto(wizard, QStringLiteral("wizard-condominio"));
            wizard->cmdTlbAnnullaClick();
        });
        return mostra();
    });
    // Left with "annulla", the wizard is not counted as opened.
    EXPECT_FALSE(ApriForm(clsString("frmWizardCondominioNew")));
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    ASSERT_FALSE(posto.isEmpty());
    EXPECT_TRUE(principale_->screen()->availableGeometry().contains(posto))
        << posto.x() << "," << posto.y() << " " << posto.width() << "x" << posto.height();
    EXPECT_EQ(bassi, std::vector<std::string>{});
    EXPECT_EQ(altre, std::vector<std::string>{});
}

// Regression: the restore's file dialog showed "condavero_sql.C...61231062706.dat". Opened on a folder of backups,
// its list shows each whole name.
TEST_P(FinestreVereTest, TheFileDialogShowsTheWholeNamesOfTheBackups)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QStringList nomi{QStringLiteral("condavero_sql.Condavero_.20261231062706.dat"),
                           QStringLiteral("condavero_sql.prima_del_ripristino.20261231062759.dat")};
    for (const QString& nome : nomi) {
        QFile file(cartella.filePath(nome));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The dialog as the first time: Qt keeps the widths of its columns from one dialog to the next.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    vcl::TOpenDialog dialogo;
    dialogo.Filter = QStringLiteral("Pacchetti (*.pack;*.dat)|*.pack;*.dat");
    dialogo.InitialDir = cartella.path();
    bool letta = false;
    std::vector<std::string> tagliati;
    vcl::SetModalAnswerer([&](vcl::TModalCall&, const vcl::TModalShow& mostra) {
        QTimer::singleShot(0, [&] {
            auto* finestra = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* elenco = finestra != nullptr ? finestra->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (elenco == nullptr)
                return;
            letta = support::AttendiOgni(
                "la cartella letta dal dialogo",
                [&] {
                    QTest::qWait(20);
                    return elenco->model()->rowCount(elenco->rootIndex()) == nomi.size();
                },
                std::chrono::seconds(10), std::chrono::milliseconds(50));
            QTest::qWait(300);
            Foto(finestra, QStringLiteral("dialogo-file-backup"));
            for (int riga = 0; letta && riga < nomi.size(); ++riga) {
                const QString nome = elenco->model()->index(riga, 0, elenco->rootIndex()).data().toString();
                const int serve = elenco->fontMetrics().horizontalAdvance(nome) + elenco->iconSize().width();
                if (elenco->columnWidth(0) < serve)
                    tagliati.push_back(nome.toStdString() + ": " + std::to_string(elenco->columnWidth(0)) + " < " +
                                       std::to_string(serve));
            }
            finestra->reject();
        });
        return mostra();
    });
    EXPECT_FALSE(dialogo.Execute(principale_));
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    EXPECT_TRUE(letta);
    EXPECT_EQ(tagliati, std::vector<std::string>{});
}

// The register open while the user moves to the next year in the years' list, with the mouse: raised again, it
// lists that year's registrations at once.
TEST_P(FinestreVereTest, TheOpenRegisterListsTheYearChosenInTheYearsList)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    const std::string condominio = std::to_string(idCondominio);
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine,Ordine) values(" + condominio +
         ",'Esercizio 2027','2027-01-01','2027-12-31',2)");
    const int secondo = static_cast<int>(Int("select max(idEsercizio) from Esercizi"));
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" + condominio + "," +
         std::to_string(secondo) + ",'Ordinaria 2027',1,1)");
    for (const auto& [anno, data] : {std::pair{idEsercizio, "2026-03-10"}, std::pair{secondo, "2027-01-16"}})
        Exec("insert into MovCC(idCondominio,idEsercizioReg,idEsercizio,Data,Importo,Verificato) values(" +
             condominio + "," + std::to_string(anno) + "," + std::to_string(anno) + ",'" + data + "',10,0)");
    RefreshDataSet(damCondominio->tblEsercizi);
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio));
    ASSERT_TRUE(MostraPrincipale());
    ASSERT_TRUE(ApriForm(clsString("frmRegistro")));
    ASSERT_NE(frmRegistro, nullptr);
    QTest::qWait(300);
    ASSERT_TRUE(ApriForm(clsString("frmEsercizi")));
    ASSERT_NE(frmEsercizi, nullptr);
    QTest::qWait(300);
    condavero::TVornDBGrid* anni = frmEsercizi->dbg;
    ASSERT_NE(anni, nullptr);
    const QModelIndex riga = anni->model()->index(1, 1);
    ASSERT_TRUE(riga.isValid());
    support::Click(anni->viewport(), anni->visualRect(riga).center());
    QTest::qWait(300);
    ASSERT_EQ(Gestione.idEsercizio, secondo);
    ASSERT_TRUE(ApriForm(clsString("frmRegistro")));
    QTest::qWait(300);
    Foto(principale_, QStringLiteral("registro-anno-cambiato"));
    QStringList date;
    QAbstractItemModel* elenco = frmRegistro->dbg->model();
    for (int c = 0; c < elenco->columnCount(); ++c)
        if (elenco->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Data"))
            for (int r = 0; r < elenco->rowCount(); ++r)
                date << elenco->index(r, c).data().toString();
    EXPECT_EQ(date, QStringList{QStringLiteral("16/01/2027")});
}

// What an X tool prints about a window; empty when it does not answer within its deadline.
QString Chiedi(const QString& strumento, const QStringList& argomenti)
{
    QProcess processo;
    processo.start(strumento, argomenti);
    if (!processo.waitForFinished(10000)) {
        processo.kill();
        processo.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// The value of a window's property as xprop prints it after "= ".
QString Proprieta(WId finestra, const char* nome)
{
    const QString testo = Chiedi(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(finestra),
                                                            QString::fromLatin1(nome)});
    const int uguale = testo.indexOf(QStringLiteral(" = "));
    return uguale < 0 ? QString() : testo.mid(uguale + 3).trimmed();
}

// A window of another process as the display shows it.
struct FinestraX {
    WId id = 0;
    QString titolo;
    QRect posto;
};

// The shown windows of the process `pid` from the bottom up.
std::vector<FinestraX> FinestreDi(qint64 pid)
{
    std::vector<FinestraX> finestre;
    for (WId id : Pila()) {
        if (Proprieta(id, "_NET_WM_PID").toLongLong() != pid)
            continue;
        FinestraX finestra{id, Proprieta(id, "_NET_WM_NAME"), {}};
        finestra.titolo.remove(QLatin1Char('"'));
        int x = 0, y = 0, larga = 0, alta = 0;
        for (const QString& riga : Chiedi(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)})
                                       .split(QLatin1Char('\n'))) {
            const QString valore = riga.section(QLatin1Char(':'), 1).trimmed();
            if (riga.contains(QStringLiteral("Absolute upper-left X")))
                x = valore.toInt();
            else if (riga.contains(QStringLiteral("Absolute upper-left Y")))
                y = valore.toInt();
            else if (riga.trimmed().startsWith(QStringLiteral("Width:")))
                larga = valore.toInt();
            else if (riga.trimmed().startsWith(QStringLiteral("Height:")))
                alta = valore.toInt();
        }
        finestra.posto = QRect(x, y, larga, alta);
        finestre.push_back(finestra);
    }
    return finestre;
}

// The window's own picture (xwd -id) and the screen's at its place, read from the root window by the server: xwd
// -root draws the windows mapped after the first black whenever they use a colormap of their own, as Qt's do.
std::pair<QImage, QImage> FotoDi(const FinestraX& finestra, const QString& nome)
{
    const QString file = CartellaFoto() + QLatin1Char('/') + nome;
    const QString comando = QStringLiteral("xwd -silent -id %1 | xwdtopnm 2>/dev/null | pnmtopng > '%2.png'")
                                .arg(finestra.id)
                                .arg(file);
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
    const QImage schermo = QGuiApplication::primaryScreen()
                               ->grabWindow(0, finestra.posto.x(), finestra.posto.y(), finestra.posto.width(),
                                            finestra.posto.height())
                               .toImage();
    schermo.save(file + QStringLiteral("-schermo.png"));
    return {QImage(file + QStringLiteral(".png")), schermo};
}

// The share of light pixels of a picture, the background of a painted dialog: neither the black of a window never
// painted nor what lay under it (the dark workspace, another window's title) passes for it.
double ChiaroDi(const QImage& immagine)
{
    if (immagine.isNull() || immagine.width() * immagine.height() == 0)
        return 0.0;
    long long chiari = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            chiari += qGray(immagine.pixel(x, y)) > 200 ? 1 : 0;
    return static_cast<double>(chiari) / (static_cast<double>(immagine.width()) * immagine.height());
}

// The share of pixels two pictures of one window show otherwise; pictures of different sizes differ whole.
double DiversiDi(const QImage& una, const QImage& altra)
{
    if (una.isNull() || una.size() != altra.size())
        return 1.0;
    long long diversi = 0;
    for (int y = 0; y < una.height(); ++y)
        for (int x = 0; x < una.width(); ++x)
            diversi += (una.pixel(x, y) & 0xFFFFFF) != (altra.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return static_cast<double>(diversi) / (static_cast<double>(una.width()) * una.height());
}

// Regression: once "conferma" was pressed, "Inserisci le date" stayed on the screen for as long as the print made its
// rows (seconds on a large register): the program painted nothing under it until the work ended. Read from the
// screen as soon as the question returns, before the program may paint, its place shows what lies under it.
TEST_P(FinestreVereTest, WhatTheDatesDialogCoveredIsPaintedAgainBeforeTheWorkAfterIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    ASSERT_TRUE(MostraPrincipale());
    QImage propria;
    QRect posto;
    vcl::SetModalAnswerer([&](vcl::TModalCall& call, const vcl::TModalShow& mostra) {
        auto* date = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
        if (date == nullptr)
            return call.Cancel;
        QTimer::singleShot(500, date, [&, date] {
            date->txtDal->SetText(QStringLiteral("01/01/2025"));
            date->txtAl->SetText(QStringLiteral("31/12/2025"));
            propria = date->grab().toImage();
            posto = QRect(date->mapToGlobal(QPoint(0, 0)), date->size());
            // The button pressed as the mouse does, the program's events left for after the question.
            QTest::mouseClick(date->cmdChiediOk, Qt::LeftButton);
        });
        return mostra();
    });
    db::TDateTime dal;
    db::TDateTime al;
    const bool chiesto = condavero::ChiediPeriodo(dal, al);
    const QImage schermo =
        QGuiApplication::primaryScreen()->grabWindow(0, posto.x(), posto.y(), posto.width(), posto.height()).toImage();
    vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow& mostra) { return mostra(); });
    ASSERT_TRUE(chiesto);
    ASSERT_EQ(schermo.size(), propria.size());
    schermo.save(CartellaFoto() + QStringLiteral("/date-dopo-conferma.png"));
    EXPECT_GT(DiversiDi(propria, schermo), 0.3) << "the dates' dialog is still on the screen";
}

// Painted on the screen at its place as the window paints itself; waits for the first paint up to its deadline.
bool DipintaSulloSchermo(const FinestraX& finestra, const QString& nome, std::string& perche)
{
    double chiaro = 0;
    double diversi = 1;
    const bool dipinta = support::AttendiOgni(
        "la finestra dipinta sullo schermo",
        [&] {
            const auto [propria, schermo] = FotoDi(finestra, nome);
            chiaro = ChiaroDi(schermo);
            diversi = DiversiDi(propria, schermo);
            return chiaro > 0.5 && diversi < 0.02;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(250));
    if (!dipinta)
        perche = "chiaro sullo schermo " + std::to_string(chiaro) + ", diverso dalla finestra " + std::to_string(diversi);
    return dipinta;
}

// The program's first start on a new home, on the display: each consent asked at the start opens above "Notizie dal
// WEB", painted on the screen at its place; the user answers it with the Enter key; "Notizie dal WEB" is painted
// after the last one and the consent is recorded.
TEST(PrimoAvvioVeroTest, TheConsentsOfTheFirstStartArePaintedAboveTheNewsAndAnsweredWithTheKeyboard)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "serve un display X: scripts/finestre-vere.sh";
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.path() + QStringLiteral("/.config"));
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), casa.path() + QStringLiteral("/.local/share"));
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    QProcess programma;
    programma.setProcessEnvironment(ambiente);
    programma.start(QStringLiteral(CONDAVERO_PROGRAMMA), {});
    ASSERT_TRUE(programma.waitForStarted(10000));
    const auto fine = qScopeGuard([&programma] {
        programma.kill();
        programma.waitForFinished(10000);
    });

    const QString notizie = QStringLiteral("Notizie dal WEB");
    const QString fileImpostazioni = casa.path() + QStringLiteral("/.config/Vorn/Condavero.ini");
    const auto consensoScritto = [&] {
        QFile impostazioni(fileImpostazioni);
        return impostazioni.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(impostazioni.readAll()).contains(QStringLiteral("privacy=6"));
    };
    int consensi = 0;
    // Each step: the consent on top checked and answered. "Notizie dal WEB" shows a moment before the consent it
    // asks: the end is Notizie on top once the consents are recorded. The sanitized build creates its archive
    // slowly: the first window may take a minute.
    const auto passo = [&] {
        if (programma.state() != QProcess::Running)
            return true;
        const std::vector<FinestraX> finestre = FinestreDi(programma.processId());
        const auto sotto = std::find_if(finestre.begin(), finestre.end(),
                                        [&](const FinestraX& f) { return f.titolo == notizie; });
        if (finestre.size() < 2 || sotto == finestre.end())
            return false;
        const FinestraX& cima = finestre.back();
        if (cima.titolo == notizie)
            return consensoScritto();
        // The main window, the largest, may come above the news a moment before the consent opens: not a consent.
        const auto area = [](const FinestraX& f) { return f.posto.width() * f.posto.height(); };
        const auto principale = std::max_element(
            finestre.begin(), finestre.end(), [&](const FinestraX& a, const FinestraX& b) { return area(a) < area(b); });
        if (principale->id == cima.id)
            return false;
        ++consensi;
        SCOPED_TRACE("consenso " + std::to_string(consensi));
        if (consensi > 5) {
            ADD_FAILURE() << "i consensi non finiscono";
            return true;
        }
        std::string perche;
        EXPECT_TRUE(DipintaSulloSchermo(cima, QStringLiteral("primo-avvio-consenso-%1").arg(consensi), perche))
            << perche;
        // A moment later the window on top is still the consent, painted, "Notizie dal WEB" under it.
        QTest::qWait(1000);
        EXPECT_TRUE(DipintaSulloSchermo(cima, QStringLiteral("primo-avvio-consenso-%1-dopo").arg(consensi), perche))
            << perche;
        const std::vector<FinestraX> ora = FinestreDi(programma.processId());
        if (ora.empty()) {
            ADD_FAILURE() << "nessuna finestra dopo il consenso";
            return true;
        }
        EXPECT_EQ(ora.back().id, cima.id);
        const auto dopo = std::find_if(ora.begin(), ora.end(), [&](const FinestraX& f) { return f.titolo == notizie; });
        EXPECT_LT(dopo - ora.begin(), static_cast<std::ptrdiff_t>(ora.size()) - 1);
        // The key goes where the keyboard's focus is, as the user's does.
        Chiedi(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        // Answered, the consent goes away.
        EXPECT_TRUE(support::AttendiOgni(
            "il consenso chiuso dal tasto Invio",
            [&] {
                const std::vector<FinestraX> dopoInvio = FinestreDi(programma.processId());
                return programma.state() != QProcess::Running || dopoInvio.empty() || dopoInvio.back().id != cima.id;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(200)));
        return false;
    };
    EXPECT_TRUE(support::AttendiOgni("i consensi del primo avvio, poi Notizie in cima", passo, std::chrono::minutes(3),
                                 std::chrono::milliseconds(250)));
    ASSERT_EQ(programma.state(), QProcess::Running) << programma.readAllStandardError().toStdString();
    EXPECT_GE(consensi, 1);
    const std::vector<FinestraX> finestre = FinestreDi(programma.processId());
    ASSERT_FALSE(finestre.empty());
    ASSERT_EQ(finestre.back().titolo, notizie);
    std::string perche;
    EXPECT_TRUE(DipintaSulloSchermo(finestre.back(), QStringLiteral("primo-avvio-notizie"), perche)) << perche;
    EXPECT_TRUE(consensoScritto());
}

INSTANTIATE_TEST_SUITE_P(Database, FinestreVereTest, ::testing::Values("SQLite"), contesto::test::BackendName);

}  // namespace
}  // namespace finestre::test

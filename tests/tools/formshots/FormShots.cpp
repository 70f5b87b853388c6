// Pictures of the largest forms: each opened as its tests open it, resized to 1280x800, every visible page of each
// of its page controls shown in turn and saved as <form>_<page>.png in the folder named on the command line.
#include "AnagraficaFixture.h"
#include "FascicoliFixture.h"
#include "FattureFixture.h"
#include "FlussiFixture.h"
#include "MovimentiFixture.h"
#include "Prove.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Configurazione.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "screen/app/shell/Operatori.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormWEB.h"
#include "screen/app/shell/RichiestaAssistenza.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediAssistente.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "screen/dossiers/Documenti.h"
#include "screen/dossiers/FormFascicoli.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "screen/dossiers/RegistraWeb.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/einvoice/ServizioFatture.h"
#include "screen/flows/RegistraFlussi.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Capitoli.h"
#include "screen/forms/accounting/Causali.h"
#include "screen/forms/accounting/EccezioniRiparto.h"
#include "screen/forms/accounting/EsenzioniRiparto.h"
#include "screen/forms/accounting/Esercizi.h"
#include "screen/forms/accounting/Gestioni.h"
#include "screen/forms/accounting/MovCC.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "screen/forms/accounting/Registro.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/RateTotali.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/accounting/Rinumera.h"
#include "screen/forms/accounting/Tabelle.h"
#include "screen/forms/accounting/Voci.h"
#include "screen/forms/accounting/VociCE.h"
#include "screen/forms/registry/Condomini.h"
#include "screen/forms/registry/Persone.h"
#include "screen/flows/FormFiscali.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "screen/forms/registry/Tipi.h"
#include "screen/print/preview/StoricoStampe.h"
#include "screen/forms/accounting/Rate.h"
#include "screen/forms/registry/Unita.h"
#include "screen/forms/registry/Assemblee.h"
#include "screen/forms/registry/Fornitori.h"
#include "screen/forms/registry/Gruppi.h"
#include "screen/forms/registry/Registri.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/ModuliStampa.h"
#include "screen/print/preview/StampeSistema.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTextStream>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// The folder named on the command line (what gtest leaves of it).
QString Cartella()
{
    // Argument 0 is the program itself, so the folder is argument 1. Without it the result is an
    // empty string, which Scatta turns into a failure before it writes anything.
    const QStringList argomenti = QCoreApplication::arguments();
    return argomenti.size() > 1 ? argomenti.at(1) : QString();
}

// Every component shown on the form: its class, name, place on the form and text, one line each in the order of
// the form's tree, so that two layouts compare as text.
QStringList Disposizione(QWidget* form)
{
    QStringList righe;
    // findChildren goes down through all levels, a parent before its own children and siblings in
    // the order of their parent's list. Changing a widget's parent or the order of creation
    // therefore changes the order of the lines, even when the picture looks the same.
    for (QWidget* componente : form->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the component would show if the form did. Components on a page
        // that is not current are left out, so each page's layout lists that page and not its
        // neighbours. The names with the qt_ prefix are those Qt gives to its own inner parts.
        if (!componente->isVisibleTo(form) || componente->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The place is counted from the form's corner and not from the parent's, so moving a
        // container also moves the lines of everything inside it.
        const QRect posto(componente->mapTo(form, QPoint(0, 0)), componente->size());
        // Stays empty for a component that is neither button, label nor group box, such as an edit
        // field. Its contents are not part of the layout, and its line ends with the space after
        // the size.
        QString scritta;
        if (auto* bottone = qobject_cast<QAbstractButton*>(componente); bottone != nullptr)
            scritta = bottone->text();
        else if (auto* etichetta = qobject_cast<QLabel*>(componente); etichetta != nullptr)
            scritta = etichetta->text();
        else if (auto* gruppo = qobject_cast<QGroupBox*>(componente); gruppo != nullptr)
            scritta = gruppo->title();
        // A button gives a line such as "QPushButton cmdOk 10,20 80x25 Ok". The text goes in last,
        // so a percent sign followed by a digit in it is not taken for a placeholder, and
        // simplified() turns its line breaks into spaces, which keeps one component to one line.
        // SenzaPosto counts on this order of the fields.
        righe << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                     .arg(QString::fromLatin1(componente->metaObject()->className()), componente->objectName())
                     .arg(posto.x())
                     .arg(posto.y())
                     .arg(posto.width())
                     .arg(posto.height())
                     .arg(scritta.simplified());
    }
    return righe;
}

// The font the places were measured with: a layout compares place by place only under the same font.
QString Caratteri()
{
    // This is the application's default font. The height comes from the metrics, so two machines
    // with the same family and size but a different rendering still count as different.
    const QFont font = QApplication::font();
    return QStringLiteral("%1 %2 %3")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(QFontMetrics(font).height());
}

// A layout's line without its place: class, name and text.
QString SenzaPosto(const QString& riga)
{
    // Empty fields are kept on purpose: a component without a name has two spaces in a row, and
    // its place must still be fields 2 and 3. "QLabel  10,20 80x25 Totale" splits into "QLabel",
    // "", "10,20", "80x25", "Totale" and comes back as "QLabel  Totale".
    QStringList campi = riga.split(QLatin1Char(' '));
    if (campi.size() >= 4)
        campi.remove(2, 2);
    return campi.join(QLatin1Char(' '));
}

// The layout written beside the picture; with FORMSHOTS_DISPOSIZIONI naming a folder of reference layouts, each
// layout must also equal the one of its name there: line by line, places included when the font is the one the
// references were taken with (caratteri.txt there), else the same components with the same texts in the same order.
void SalvaDisposizione(QWidget* form, const QString& nome)
{
    // Taken from the form as it stands now. Salva calls this right after the picture, with no
    // events processed between the two, so that both show the same state.
    const QStringList righe = Disposizione(form);
    const QString file = Cartella() + QLatin1Char('/') + nome + QStringLiteral(".txt");
    QFile uscita(file);
    // A failed ASSERT leaves only this function: the caller goes on with its next page, and the
    // test is still marked as failed.
    ASSERT_TRUE(uscita.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    // The stream is a temporary, so what it holds is handed to the file at the end of the
    // statement. The line break after the last line gives an empty last piece when the file is
    // split again.
    QTextStream(&uscita) << righe.join(QLatin1Char('\n')) << '\n';
    // Written again with the same content at each layout. It makes the output folder complete
    // enough to serve as the reference folder of a later run. A failure to open it is passed over
    // here.
    QFile caratteri(Cartella() + QStringLiteral("/caratteri.txt"));
    if (caratteri.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTextStream(&caratteri) << Caratteri() << '\n';
    // Unset and empty mean the same: the layout is written and compared with nothing. The folder
    // must not be the output one, whose file of this name has already been replaced at this point.
    const QString riferimenti = qEnvironmentVariable("FORMSHOTS_DISPOSIZIONI");
    if (riferimenti.isEmpty())
        return;
    // The reference goes by the same name as the output, so renaming a form, a page or a picture
    // calls for renaming its reference too. An absent reference is a failure, not a skipped
    // comparison.
    QFile atteso(riferimenti + QLatin1Char('/') + nome + QStringLiteral(".txt"));
    ASSERT_TRUE(atteso.open(QIODevice::ReadOnly)) << "no reference layout " << atteso.fileName().toStdString();
    // Dropping empty pieces removes the one after the final line break. No line of a layout is
    // lost by it, since each begins with a class name.
    const QStringList attese = QString::fromUtf8(atteso.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile font(riferimenti + QStringLiteral("/caratteri.txt"));
    // trimmed() takes off the line break written after the font's description. When the references
    // have no caratteri.txt the places cannot be trusted to match, and the comparison falls back
    // to names and texts.
    const bool conPosti = font.open(QIODevice::ReadOnly) && QString::fromUtf8(font.readAll()).trimmed() == Caratteri();
    // Runs to the longer of the two, so that components added or lost at the end are reported as
    // well. Lines are paired by index: one component inserted in the middle shifts all that
    // follow, and the first difference reported is the one to look at.
    for (qsizetype i = 0; i < std::max(attese.size(), righe.size()); ++i) {
        QString ottenuta = i < righe.size() ? righe[i] : QStringLiteral("<none>");
        QString voluta = i < attese.size() ? attese[i] : QStringLiteral("<none>");
        // Both sides lose their places together, otherwise no two lines could be equal.
        if (!conPosti) {
            ottenuta = SenzaPosto(ottenuta);
            voluta = SenzaPosto(voluta);
        }
        // EXPECT and not ASSERT, so that one run shows all the differences of a layout. The number
        // counts from 1, as an editor does when the file is opened.
        EXPECT_EQ(ottenuta.toStdString(), voluta.toStdString()) << nome.toStdString() << " line " << i + 1;
    }
}

// One picture and its layout, in the form's present state and size: nothing here resizes the form
// or changes its page. The output folder must already exist.
void Salva(QWidget* form, const QString& nome)
{
    // Changes of page or size leave layout and paint events in the queue. Without running them
    // first, the picture and the places could still be those of the state before.
    support::ProcessEvents();
    const QString file = Cartella() + QLatin1Char('/') + nome + QStringLiteral(".png");
    // A picture that cannot be written fails the test but does not stop the layout from being
    // written and compared.
    EXPECT_TRUE(form->grab().save(file, "PNG")) << file.toStdString();
    SalvaDisposizione(form, nome);
}

// The pages of the outer page controls that hold the widget made current, so that it shows.
void MostraPagineAttorno(QWidget* widget, QWidget* form)
{
    // Climbs from the widget to the form, turning each page control met on the way, so controls
    // nested at several depths are all set. The climb also ends at a widget without a parent,
    // which keeps pila from being null.
    for (QWidget* figlio = widget; figlio != form && figlio->parentWidget() != nullptr;
         figlio = figlio->parentWidget()) {
        // A page's parent is the control's stack, whose parent is the control.
        QWidget* pila = figlio->parentWidget();
        // The grandparent may be null near the top of the tree; qobject_cast then gives null and
        // the step is skipped.
        if (auto* controllo = qobject_cast<QTabWidget*>(pila->parentWidget()); controllo != nullptr) {
            // A widget two levels below a control need not be one of its pages. indexOf then gives
            // -1 and the control is left on its page.
            const int indice = controllo->indexOf(figlio);
            if (indice >= 0)
                controllo->setCurrentIndex(indice);
        }
    }
}

// The form at 1280x800; one picture per visible page of each page control (the outer controls on the page that holds it, the others on their first page shown), or one
// picture when it has none.
void Scatta(QWidget* form, const QString& nome)
{
    // Checked first because ScattaAperto and ScattaModale pass on whatever form they were given,
    // null included.
    ASSERT_NE(form, nullptr) << nome.toStdString();
    ASSERT_FALSE(Cartella().isEmpty()) << "formshots <cartella>";
    // Makes the parent folders too, and does nothing when the folder is there. Salva and
    // SalvaDisposizione only open files in it.
    QDir().mkpath(Cartella());
    // The fixed size makes pictures and places comparable between runs. A form whose minimum size
    // is larger keeps that instead.
    form->resize(1280, 800);
    form->show();
    support::ProcessEvents();
    // Includes controls nested in the pages of others. The list is taken once, before any page is
    // turned.
    const QList<QTabWidget*> controlli = form->findChildren<QTabWidget*>();
    if (controlli.isEmpty()) {
        Salva(form, nome);
        return;
    }
    for (QTabWidget* controllo : controlli) {
        // A nested control sits on a page that may be hidden. Without this its pages would be
        // turned out of sight, and the pictures would show some other page of the outer control.
        MostraPagineAttorno(controllo, form);
        const int iniziale = controllo->currentIndex();
        for (int i = 0; i < controllo->count(); ++i) {
            // A hidden tab gets neither picture nor layout, so a reference folder has no file for
            // it. The index still counts it, and the names made from an index do not shift.
            if (!controllo->isTabVisible(i))
                continue;
            controllo->setCurrentIndex(i);
            // A page named tbsDati on a form called frmProva gives frmProva_tbsDati. A page
            // without a name takes its control's name and its index: the third page of pag gives
            // frmProva_pag2. Two pages with equal names on one form would write to the same file,
            // the later one winning.
            QString pagina = controllo->widget(i)->objectName();
            if (pagina.isEmpty())
                pagina = controllo->objectName() + QString::number(i);
            Salva(form, nome + QLatin1Char('_') + pagina);
        }
        // Puts the control back on the page it had, so that the pictures of the controls after it
        // do not depend on which page came last here.
        controllo->setCurrentIndex(iniziale);
    }
}

// Builds the form as the program's factory does and takes its pictures.
void ScattaNuovo(vcl::TForm* (*nuovo)(), const QString& nome)
{
    // The factory's form belongs to this function, which deletes it at the end. A failed ASSERT
    // inside Scatta returns only from Scatta, so the deletion is still reached. The factory must
    // not return null, as the form is used before Scatta checks it.
    vcl::TForm* form = nuovo();
    form->AfterConstruction();
    support::Activate(form);
    Scatta(form, nome);
    delete form;
}

// For forms opened by their registered name, so the registration must come first; the fixtures
// below do it in SetUp. The form is closed through its own Close and not deleted here, unlike in
// ScattaNuovo.
void ScattaAperto(const char* nome)
{
    ASSERT_TRUE(ApriForm(clsString(nome))) << nome;
    support::ProcessEvents();
    vcl::TForm* form = IstanzaForm(clsString(nome));
    // A null form is reported here as a failure of the test. The function goes on after it, hence
    // the check before Close.
    Scatta(form, QString::fromLatin1(nome));
    if (form != nullptr)
        form->Close();
    // Lets whatever the closing has left in the queue run before the next form is opened or the
    // fixture is taken down.
    support::ProcessEvents();
}

// The modal form of the next showing, pictured while it is shown and then cancelled.
void ScattaModale(const QString& nome, const char* etichetta)
{
    // This only registers the answer and returns at once, so it must be called before the action
    // that shows the form. The name is captured by value because the answer runs later, when the
    // parameter may be gone.
    support::Answer(
        [nome](vcl::TModalCall& call) {
            Scatta(call.Window, nome);
            // The pictures are complete by this point. Cancelling ends the showing without
            // confirming what the form proposes.
            return static_cast<int>(vcl::mrCancel);
        },
        etichetta);
}

// Adds nothing to the fixture: the derived class gives these tests a suite name of their own,
// which can be instantiated and filtered apart from the fixture's other tests.
class Anagrafica : public anagrafica::test::AnagraficaTest {};

TEST_P(Anagrafica, Persone) { ScattaNuovo(NuovoPersone, QStringLiteral("frmPersone")); }
TEST_P(Anagrafica, Condomini) { ScattaNuovo(NuovoCondomini, QStringLiteral("frmCondomini")); }
TEST_P(Anagrafica, Capitoli) { ScattaNuovo(NuovoCapitoli, QStringLiteral("frmCapitoli")); }
TEST_P(Anagrafica, Causali) { ScattaNuovo(NuovoCausali, QStringLiteral("frmCausali")); }
TEST_P(Anagrafica, MovCC) { ScattaNuovo(NuovoMovCC, QStringLiteral("frmMovCC")); }
TEST_P(Anagrafica, PagamentoRate) { ScattaNuovo(NuovoPagamentoRate, QStringLiteral("frmPagamentoRate")); }
TEST_P(Anagrafica, Registro) { ScattaNuovo(NuovoRegistro, QStringLiteral("frmRegistro")); }
TEST_P(Anagrafica, Rinumera) { ScattaNuovo(NuovoRinumera, QStringLiteral("frmRinumera")); }
TEST_P(Anagrafica, Tabelle) { ScattaNuovo(NuovoTabelle, QStringLiteral("frmTabelle")); }
TEST_P(Anagrafica, Voci) { ScattaNuovo(NuovoVoci, QStringLiteral("frmVoci")); }
TEST_P(Anagrafica, VociCE) { ScattaNuovo(NuovoVociCE, QStringLiteral("frmVociCE")); }
TEST_P(Anagrafica, EccezioniRiparto) { ScattaNuovo(NuovoEccezioniRiparto, QStringLiteral("frmEccezioniRiparto")); }
TEST_P(Anagrafica, EsenzioniRiparto) { ScattaNuovo(NuovoEsenzioniRiparto, QStringLiteral("frmEsenzioniRiparto")); }
TEST_P(Anagrafica, ModuliStampa) { ScattaNuovo(NuovoModuliStampa, QStringLiteral("frmModuliStampa")); }

// The preview over the styles catalogue, its design panel on every tab.
TEST_P(Anagrafica, AnteprimaStili)
{
    // The installed preview and the register of prints outlive a single test. They are set before
    // ApriStampa, which needs them, and undone after the picture so that the tests that follow do
    // not find them.
    InstallaAnteprima(NuovaAnteprima);
    RegistraStampeSistema();
    ASSERT_TRUE(ApriStampa(clsString("clsStampaGridDefaults"), 0));
    Scatta(AnteprimaCorrente(), QStringLiteral("frmAnteprima"));
    AzzeraRegistroStampe();
    InstallaAnteprima(nullptr);
}
TEST_P(Anagrafica, RateTotali) { ScattaNuovo(NuovoRateTotali, QStringLiteral("frmRateTotali")); }
TEST_P(Anagrafica, Gestioni) { ScattaNuovo(NuovoGestioni, QStringLiteral("frmGestioni")); }
TEST_P(Anagrafica, Esercizi) { ScattaNuovo(NuovoEsercizi, QStringLiteral("frmEsercizi")); }
TEST_P(Anagrafica, Apertura)
{
    // The registration lasts for the whole process, and something else in the same run may already
    // have made it; the check avoids a second one.
    if (!FormRegistrata(clsString("frmApertura")))
        RegistraForm(clsString("frmApertura"), NuovoApertura);
    // Queued before ApriForm, which would otherwise show the modal form with no answer waiting for
    // it.
    ScattaModale(QStringLiteral("frmApertura"), "apertura");
    ApriForm(clsString("frmApertura"));
}
TEST_P(Anagrafica, ProgressiviGestione)
{
    ScattaNuovo(NuovoProgressiviGestione, QStringLiteral("frmProgressiviGestione"));
}
TEST_P(Anagrafica, Configurazione)
{
    Exec("insert into Defaults(MargineSuperiore,MargineInferiore,TestoHeader,SegnoMeno) values(10,14,'#condominio#','-')");
    Exec("insert into Assistenze(Data,email,Testo) values(" + Data(2025, 3, 5) + ",'studio@example.org','Prova')");
    // The rows were written by plain SQL, behind the back of the data set the program keeps. It is
    // read again before the form is built, so that the form finds them.
    RefreshDataSet(damCondavero->tblDefaults);
    ScattaNuovo(NuovoConfigurazione, QStringLiteral("frmConfigurazione"));
}
TEST_P(Anagrafica, ManutenzioneArchivi) { ScattaNuovo(NuovoManutenzioneArchivi, QStringLiteral("frmManutenzioneArchivi")); }

TEST_P(Anagrafica, Operatori)
{
    Exec("insert into Operatori(Nome,email,Tipo) values('mario','mario@example.org',0)");
    RefreshDataSet(damCondavero->tblOperatori);
    ScattaNuovo(NuovoOperatori, QStringLiteral("frmOperatori"));
}

TEST_P(Anagrafica, Ricalcolo)
{
    if (!FormRegistrata(clsString("frmRicalcolo")))
        RegistraForm(clsString("frmRicalcolo"), NuovoRicalcolo);
    ScattaModale(QStringLiteral("frmRicalcolo"), "ricalcolo");
    ApriForm(clsString("frmRicalcolo"));
}

// The cards with many tabs again, their tabs on several rows as the settings can ask.
TEST_P(Anagrafica, SchedeSuRighe)
{
    // The settings row is created only when there is none. The update below then has to change
    // exactly one row, and the test stops if Defaults holds any other number.
    if (SelectInt("select count(*) from Defaults") == 0) {
        ASSERT_EQ(DbExecute("insert into Defaults (bTipoTabs) values (1)"), 1);
    }
    ASSERT_EQ(DbExecute("update Defaults set bTipoTabs=1"), 1);
    RefreshDataSet(damCondavero->tblDefaults);
    // The prefix keeps these pictures and layouts from overwriting those of the Condomini and
    // Persone tests, which show the same forms with the ordinary tabs.
    ScattaNuovo(NuovoCondomini, QStringLiteral("righe-frmCondomini"));
    ScattaNuovo(NuovoPersone, QStringLiteral("righe-frmPersone"));
}

TEST_P(Anagrafica, Assemblee)
{
    const std::string fiore = std::to_string(idCondominio);
    Exec("insert into Assemblee(idAssemblea,idCondominio,Data,Luogo,Presidente,Tipo,Convocazione) values(700," + fiore +
         "," + Data(2025, 5, 10) + ",'Sala condominiale','Rossi Mario',0,1)");
    // The totals must agree with the votes written in the loop below: three people of 250 each in
    // favour make 3 people and 750 shares, both in favour and voting. The true value is asked of
    // the engine because its spelling depends on the database.
    Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,TitoloDelibera,Approvata,PersoneFavorevoli,"
         "PersoneVotanti,MillesimiFavorevoli,MillesimiVotanti,Ordine) values(710,700,'Rifacimento facciata'," +
         sqlEngine->SqlTrue() + ",3,3,750,750,1)");
    // Participants 720 to 723, 250 shares each and 1000 in all. The last one, i = 3, is absent and
    // has "-" for a vote; the other three are present and vote "F". The fixture must offer at
    // least four people.
    for (int i = 0; i < 4; ++i) {
        const std::string partecipante = std::to_string(720 + i);
        Exec("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Millesimi,Presente,Ordine) values(" +
             partecipante + ",700," + std::to_string(idPersona[i]) + ",250," + (i == 3 ? "0" : "1") + "," +
             std::to_string(i + 1) + ")");
        Exec("insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,idAssemblea,Voto,MillesimiVoto) "
             "values(710," + partecipante + ",700,'" + (i == 3 ? "-" : "F") + "',250)");
    }
    ScattaNuovo(NuovoAssemblee, QStringLiteral("frmAssemblee"));
}
TEST_P(Anagrafica, Fornitori)
{
    // The doubled quote is SQL's way of writing one inside a text: the stored name is Idraulica
    // D'Angelo S.r.l.
    Exec("insert into Fornitori(idFornitore,Ditta,Indirizzo,Comune,CAP,Provincia,PIVA,CF,Telefono,CodiceComune1,"
         "Comune1,Provincia1,Ordine) values(80,'Idraulica D''Angelo S.r.l.','Via Milano 12','MILANO','20100','MI',"
         "'12345678903','12345678903','02 1234567','F205','MILANO','MI',1)");
    // The second form shows suppliers by condominium, so supplier 80 needs this link as well as
    // its own row.
    Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + std::to_string(idCondominio) + ",80)");
    RefreshDataSet(damCondavero->tblFornitori);
    ScattaNuovo(NuovoFornitori, QStringLiteral("frmFornitori"));
    ScattaNuovo(NuovoFornitoriCondominio, QStringLiteral("frmFornitoriCondominio"));
}
TEST_P(Anagrafica, Gruppi)
{
    const std::string fiore = std::to_string(idCondominio);
    Exec("insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Icona) values(90," + fiore + ",'Fabbricato 1',10,2)");
    // Group 91 names 90 as its base, which gives the form two levels to show, Scala A below
    // Fabbricato 1. The two units are put in the inner group.
    Exec("insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine,Icona) values(91," + fiore +
         ",90,'Scala A',1,5)");
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(91," + std::to_string(idUnita[0]) + ")");
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(91," + std::to_string(idUnita[1]) + ")");
    ScattaNuovo(NuovoGruppi, QStringLiteral("frmGruppi"));
}
TEST_P(Anagrafica, Unita) { ScattaNuovo(NuovoUnita, QStringLiteral("frmUnita")); }
TEST_P(Anagrafica, Rate) { ScattaNuovo(NuovoRate, QStringLiteral("frmRate")); }
TEST_P(Anagrafica, StoricoStampe) { ScattaNuovo(NuovoStoricoStampe, QStringLiteral("frmStoricoStampe")); }
TEST_P(Anagrafica, WizardCondominioNew)
{
    // The window the wizard shows as it starts, closed unanswered.
    vcl::QueueAnswer([](vcl::TModalCall&) { return vcl::IDCANCEL; });
    ScattaNuovo(NuovoWizardCondominioNew, QStringLiteral("frmWizardCondominioNew"));
}
TEST_P(Anagrafica, Tipi)
{
    for (const char* nome : {"frmTipiCapitolo", "frmTipiIntervento", "frmTipoFornitori", "frmTipoUnita"}) {
        // NuovoTipi takes the form's name, so it does not fit the parameterless factory that
        // ScattaNuovo expects. The same steps are written out here in the same order, and must be
        // kept in line with it.
        vcl::TForm* form = NuovoTipi(nome);
        form->AfterConstruction();
        support::Activate(form);
        Scatta(form, QString::fromLatin1(nome));
        delete form;
    }
}
TEST_P(Anagrafica, Manutenzioni) { ScattaNuovo(NuovoManutenzioni, QStringLiteral("frmManutenzioni")); }
TEST_P(Anagrafica, Storia) { ScattaNuovo(NuovoStoria, QStringLiteral("frmStoria")); }
TEST_P(Anagrafica, NotePredefinite) { ScattaNuovo(NuovoNotePredefinite, QStringLiteral("frmNotePredefinite")); }
TEST_P(Anagrafica, Parametri) { ScattaNuovo(NuovoParametri, QStringLiteral("frmParametri")); }
// A TEST_P suite has no tests to run until it is instantiated. With the one value each test runs
// once, under a name that begins with Scatti/Anagrafica.
INSTANTIATE_TEST_SUITE_P(Scatti, Anagrafica, ::testing::Values("SQLite"), BackendName);

class Movimenti : public movimenti::test::MovimentiTest {};

// The entry form with its frame of the entry's fields.
TEST_P(Movimenti, Consuntivo)
{
    // The archive has to be filled before the form opens on it. Scatta leaves the form open, and
    // Chiudi closes it by the name it was opened with.
    Archivio();
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    Scatta(form, QStringLiteral("frmMovimentiConsuntivo"));
    Chiudi("frmMovimentiConsuntivo");
}

// The deadlines, the suppliers to pay and the works, over a few rows.
TEST_P(Movimenti, ScadenzeFornitoriLavori)
{
    // The rows refer to one another: deadline 90 is of type 5 and belongs to entry 201, which has
    // supplier 50 and work 14, itself of type 31. The amounts agree too: 12345.67 less the 2469.13
    // withheld is the 9876.54 paid, with nothing yet paid of the withholding, and the deadline's
    // 4115.22 is a third of the total. Change them together.
    Archivio({"insert into TipoScadenze(idTipoScadenza,Descrizione) values(5,'Fattura fornitore')",
              "insert into TipiIntervento(idTipoIntervento,Nome) values(31,'Intervento di riqualificazione energetica "
              "su edificio esistente')",
              "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,Edificio,StatoAttuale,TipoBonus,TipoCessione,"
              "idTipoIntervento,Inizio,Fine) values(14,1,'Cappotto termico',1,1,'I','1','2',31,'2024-01-01','2024-12-31')",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,Importo,Ritenuta,Pagato,"
              "PagatoRit,Numero,Derivato,Data,NoteBrevi,idFornitore,idLavoro) values(201,2,3,1,10,12345.67,2469.13,"
              "9876.54,0,1,0,'2025-03-01','Lavori facciata',50,14)",
              "insert into Scadenze(idScadenza,idCondominio,idGestione,idTipoScadenza,idMovimento,Data,Importo,"
              "idFornitore,Segnala,AvvisoGiorni,Note) values(90,1,3,5,201,'2025-04-30',4115.22,50,1,7,'prima rata')"});
    for (const char* nome : {"frmScadenzario", "frmFornitoriDaPagare", "frmLavori"})
        ScattaAperto(nome);
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    // The answer must be waiting before the click, because the click does not return while the
    // modal form is shown.
    ScattaModale(QStringLiteral("frmGeneraScadenze"), "genera scadenze");
    auto* genera = support::Find<QWidget>(form, QStringLiteral("cmdGeneraScadenze"));
    ASSERT_NE(genera, nullptr);
    support::Click(genera);
    Chiudi("frmMovimentiConsuntivo");
}

INSTANTIATE_TEST_SUITE_P(Scatti, Movimenti, ::testing::Values("SQLite"), BackendName);

class Fascicoli : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the rows and the registrations that follow build on
        // what it prepares.
        FascicoliTest::SetUp();
        // Dossier 7 of type L, with person 42 as its one recipient. InvioFascicolo below opens the
        // sending with the same type and number, so the two must change together.
        Archivio({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) "
                  "values(7,1,'L','Prova','B')",
                  "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) "
                  "values(80,7,42,1)"});
        RegistraFormFascicoli();
    }
};

TEST_P(Fascicoli, Fascicoli) { ScattaAperto("frmFascicoli"); }
TEST_P(Fascicoli, Documenti) { ScattaNuovo(NuovoDocumenti, QStringLiteral("frmDocumenti")); }

TEST_P(Fascicoli, InvioFascicolo)
{
    ScattaModale(QStringLiteral("frmPasswordFascicolo"), "invio");
    ApriInvioFascicolo('L', 7, 0);
}

TEST_P(Fascicoli, AliasMobile)
{
    Exec("insert into AliasMobile(idAliasMobile,Alias,Cellulare,Descrizione,Ordine,uuidMD) "
         "values(3,'Studio','+39 347 1112223','Cellulare dello studio',1,'5f0c2a9e-7d1b-4c3e-9a8f-1b2c3d4e5f60')");
    RefreshDataSet(damCondavero->tblAliasMobile);
    ScattaAperto("frmAliasMobile");
}

TEST_P(Fascicoli, EsitiMAV)
{
    ScattaModale(QStringLiteral("frmPasswordFascicolo"), "esiti");
    ApriInvioFascicolo('$', 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Scatti, Fascicoli, ::testing::Values("SQLite"), BackendName);

// A second class over the same fixture, so that the portal's rows and forms are set up only for
// these tests and the dossiers' pictures do not change with them.
class PortaleWeb : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        FascicoliTest::SetUp();
        // Section 102 lies below 101, and its path repeats the parent's before its own step: 001,
        // then 001.001. The document belongs to the outer section and, like the message, to person
        // 42.
        Archivio({"update Condomini set idAmministratore=51 where idCondominio=1",
                  "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                  "values(101,0,1,'Assemblee',1,'001')",
                  "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                  "values(102,101,1,'Verbali',1,'001.001')",
                  "insert into Contenuti(idContenuto,idCondominio,idSezione,idPersona,Titolo,NomeFile,Modificato,"
                  "Ordine) values(10,1,101,42,'Verbale del 5 marzo','verbale.pdf',1,1)",
                  "insert into TestiWEB(idTestoWEB,idCondominio,TipoTesto,Nota) values(201,1,4,'Riunione lunedi')",
                  "insert into PostaWEB(idCondominio,idPersona,Oggetto,Testo,Tipo,DaLeggere,DataOra) "
                  "values(1,42,'Perdita in cantina','Acqua sul pavimento','<',1,'2025-03-05 14:22:00')"});
        RegistraFormWeb();
    }
};

TEST_P(PortaleWeb, PubblicazioneWEB) { ScattaAperto("frmPubblicazioneWEB"); }
TEST_P(PortaleWeb, PostaWEB) { ScattaAperto("frmPostaWEB"); }

INSTANTIATE_TEST_SUITE_P(Scatti, PortaleWeb, ::testing::Values("SQLite"), BackendName);

class Flussi : public flussi::test::FlussiTest {
protected:
    void SetUp() override
    {
        FlussiTest::SetUp();
        // ScattaAperto finds these forms by name, so they have to be registered before any test
        // body runs.
        RegistraFormFlussi();
        Archivio({"update Condomini set idConto=5 where idCondominio=1"});
    }
};

TEST_P(Flussi, MAV) { ScattaAperto("frmMAV"); }
TEST_P(Flussi, Estratti) { ScattaAperto("frmEstratti"); }
TEST_P(Flussi, Fiscali) { ScattaAperto("frmFlussi"); }

INSTANTIATE_TEST_SUITE_P(Scatti, Flussi, ::testing::Values("SQLite"), BackendName);

class Fatture : public fatture::test::FattureTest {};

// The fixture has already opened Form and keeps it, so it is neither built nor closed here.
TEST_P(Fatture, FattureElettroniche) { Scatta(Form, QStringLiteral("frmFattureElettroniche")); }

TEST_P(Fatture, FattureElettronicheServizio)
{
    // A loopback address, so that the form finds the service configured while no outside host is
    // named. The setting is emptied again at the end of the test.
    ASSERT_TRUE(
        Gestione.WriteSetting(vornbase::clsString(kImpostazioneHostFatture), vornbase::clsString("https://127.0.0.1:9")));
    Exec("insert into FattureElettroniche(idCondominio,Progressivo,Numero,NomeFile) values(" +
         std::to_string(idCondominio) + ",15,'123','IT01234567890_FPR01.xml')");
    // The form was open before the row was inserted, so its master data set is opened again to
    // show it.
    ReopenDataSet(Form->Master());
    Scatta(Form, QStringLiteral("frmFattureElettroniche-testata"));
    Form->memLog->appendPlainText(QStringLiteral("{\"data\": [{\"id\": 15,\"filename\": \"IT01234567890_FPR01.xml\"}]}"));
    Form->pag->SetActivePage(Form->tbsAcquisizione);
    // Scatta goes through all the visible pages both times, so the two series cover the same form.
    // The second has the text in the log, and the different endings of the names keep it from
    // overwriting the first.
    Scatta(Form, QStringLiteral("frmFattureElettroniche-acquisizione"));
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString(kImpostazioneHostFatture), vornbase::clsString()));
}

INSTANTIATE_TEST_SUITE_P(Scatti, Fatture, ::testing::Values("SQLite"), BackendName);

class Quarnevolo : public setuptool::test::QuarnevoloTest {};

// Apri gives a reference to a window that the fixture keeps, so only its address is passed on and
// nothing is deleted here.
TEST_F(Quarnevolo, MainQuarnevolo) { Scatta(&Apri({"app:Condavero"}), QStringLiteral("frmMainQuarnevolo")); }

// The small windows at their own sizes.
TEST(Finestre, WEB)
{
    // A local form, destroyed at the end of the test. It goes straight to Salva and not through
    // Scatta, which would stretch it to the size of the large forms.
    TfrmWEB form;
    support::Activate(&form);
    Salva(&form, QStringLiteral("frmWEB"));
}

TEST(Finestre, AssistenteAvviso)
{
    TfrmAssistenteAvviso form;
    support::Activate(&form);
    Salva(&form, QStringLiteral("frmAssistenteAvviso"));
}

TEST(Finestre, RichiestaAssistenza)
{
    TfrmRichiestaAssistenza form;
    // The texts are set before the form is activated, so that they are in place for both picture
    // and layout.
    form.txtWEB->SetText(QStringLiteral("https://sito.example/assistenza"));
    form.mem->SetText(QStringLiteral("Il saldo del condominio non torna dopo il ricalcolo."));
    form.memNote->SetText(QStringLiteral("Gli archivi verranno inviati insieme alla richiesta."));
    support::Activate(&form);
    Salva(&form, QStringLiteral("frmRichiestaAssistenza"));
}

TEST(Finestre, ChiediAssistente)
{
    condavero::TfrmChiediAssistente form;
    support::Activate(&form);
    Salva(&form, QStringLiteral("frmChiediAssistente"));
}

// The questions, each at its own size.
template <class Domanda> void ScattaDomanda(const QString& nome)
{
    // The type cannot be deduced from the arguments and is named at each call. It must be a form
    // that can be built without arguments. Each question is destroyed before the next one is
    // built.
    Domanda form;
    support::Activate(&form);
    Salva(&form, nome);
}

TEST(Finestre, Domande)
{
    ScattaDomanda<condavero::TfrmChiediDalAl>(QStringLiteral("frmChiediDalAl"));
    ScattaDomanda<condavero::TfrmChiediData>(QStringLiteral("frmChiediData"));
    ScattaDomanda<condavero::TfrmChiediDataImporto>(QStringLiteral("frmChiediDataImporto"));
    ScattaDomanda<condavero::TfrmChiediMinMax>(QStringLiteral("frmChiediMinMax"));
    ScattaDomanda<condavero::TfrmChiediPercentuali>(QStringLiteral("frmChiediPercentuali"));
    ScattaDomanda<condavero::TfrmChiediValore>(QStringLiteral("frmChiediValore"));
    ScattaDomanda<condavero::TfrmChiediOperatore>(QStringLiteral("frmChiediOperatore"));
}

}  // namespace

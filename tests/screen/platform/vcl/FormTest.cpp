/*
 * Drives vcl forms, controls and dialogs under GoogleTest, checking event order, geometry, focus
 * and results. Handlers set on a form or control write into a test's locals, which the test
 * compares after support has sent the input and run the pending events. Modal calls would wait for
 * a user, so their answer is registered with support::Answer or AnswerWith before the call; one
 * test leaves it out on purpose. Application() and Screen() outlive a single test, so a main form,
 * exception handler or cursor set here is reset at the end of its test.
 */
#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// A form whose every event writes its name in a log.
class LoggingForm : public TForm {
public:
    // The handlers hold log by reference, so the vector must outlive the form: OnDestroy still
    // writes to it while the form goes away. They are assigned in the constructor's body, so a
    // Create event can be logged only if it is fired after construction.
    explicit LoggingForm(std::vector<std::string>& log, QWidget* owner = nullptr) : TForm(owner)
    {
        setObjectName(QStringLiteral("frmLog"));
        OnCreate = [&log](QObject*) { log.push_back("Create"); };
        OnShow = [&log](QObject*) { log.push_back("Show"); };
        OnActivate = [&log](QObject*) { log.push_back("Activate"); };
        // AllowClose is read through this at the moment of the query, so a test can change the
        // answer between two closes of the same form.
        OnCloseQuery = [&log, this](QObject*, bool& canClose) {
            log.push_back("CloseQuery");
            canClose = AllowClose;
        };
        // With caFree an accepted close also deletes the form. That is why the tests create it
        // with new, watch it through a QPointer and do not delete it themselves.
        OnClose = [&log](QObject*, TCloseAction& action) {
            log.push_back("Close");
            action = caFree;
        };
        OnDestroy = [&log](QObject*) { log.push_back("Destroy"); };
        resize(300, 200);
    }
    // False by default: a test that wants the form to go must set it before closing, or the form
    // stays alive.
    bool AllowClose = false;
};

// The edit belongs to its parent, which deletes it, so callers keep only a plain pointer. The name
// is what FindComponent and support::Find look for later.
TEdit* AddEdit(QWidget* parent, const QString& name, int top)
{
    auto* edit = new TEdit(parent);
    edit->SetName(name);
    edit->SetBounds(10, top, 120, 22);
    return edit;
}

}  // namespace

TEST(FormTest, EventsComeInTheClassLibraryOrderAndCloseQueryCanRefuse)
{
    std::vector<std::string> log;
    QPointer<LoggingForm> form = Application()->CreateForm<LoggingForm>(log);
    // With no main form set, the closes below are those of an ordinary form.
    Application()->SetMainForm(nullptr);
    form->Show();
    support::Activate(form);
    EXPECT_EQ(log, (std::vector<std::string>{"Create", "Show", "Activate"}));
    EXPECT_EQ(Screen()->ActiveForm(), form.data());

    // A refused close must stop at CloseQuery: no Close, no Destroy, and the window still visible.
    // The null check is an ASSERT because the lines after it use the form.
    log.clear();
    form->Close();
    support::ProcessEvents();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(log, std::vector<std::string>{"CloseQuery"});

    form->AllowClose = true;
    form->Close();
    // The form is looked at only after the pending events have run, so a deletion put off to the
    // event loop counts too.
    support::ProcessEvents();
    EXPECT_TRUE(form.isNull());
    // The log was not cleared between the two closes, so the first CloseQuery is the refused one
    // and the other three entries come from the accepted close.
    EXPECT_EQ(log, (std::vector<std::string>{"CloseQuery", "CloseQuery", "Close", "Destroy"}));
}

TEST(FormTest, ClosingTheWindowGoesThroughTheSameEvents)
{
    std::vector<std::string> log;
    QPointer<LoggingForm> form = new LoggingForm(log);
    form->AllowClose = true;
    form->Show();
    support::ProcessEvents();
    log.clear();
    // This is Qt's own close(), the path a window's close button takes, not the Close() of the
    // test above. It returns true only if the close was accepted.
    EXPECT_TRUE(form->close());
    support::ProcessEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"CloseQuery", "Close", "Destroy"}));
}

TEST(FormTest, FreedMdiChildGoesWithItsSubWindow)
{
    TForm main;
    main.SetFormStyle(fsMDIForm);
    main.resize(640, 480);
    Application()->SetMainForm(&main);
    main.Show();
    std::vector<std::string> log;
    // The two rounds close the child from either end: first through the form, then through its
    // sub-window. In both, form and sub-window must disappear together and leave the client area
    // empty.
    for (bool byWindow : {false, true}) {
        log.clear();
        QPointer<LoggingForm> child = new LoggingForm(log, &main);
        child->SetFormStyle(fsMDIChild);
        child->AllowClose = true;
        child->Show();
        support::ProcessEvents();
        // Taken while the child is alive, since afterwards there is no form left to ask. The
        // QPointer turns null when the sub-window is deleted.
        QPointer<QMdiSubWindow> sub = child->SubWindow();
        ASSERT_FALSE(sub.isNull());
        EXPECT_EQ(main.MDIChildren(), std::vector<TForm*>{child.data()});
        EXPECT_EQ(main.ActiveMDIChild(), child.data());
        support::Grab(&main, QStringLiteral("mdi"));
        if (byWindow)
            sub->close();
        else
            child->Close();
        support::ProcessEvents();
        EXPECT_TRUE(child.isNull());
        EXPECT_TRUE(sub.isNull());
        EXPECT_TRUE(main.ClientArea()->subWindowList().isEmpty());
        EXPECT_EQ(log.back(), "Destroy");
    }
    // main is a local about to be destroyed, so the application must drop its pointer first.
    Application()->SetMainForm(nullptr);
}

TEST(FormTest, AlignPlacesBarsThenTheClientAsTheClassLibraryDoes)
{
    TForm form;
    form.resize(400, 300);
    auto* top = new TPanel(&form);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* bottom = new TPanel(&form);
    bottom->SetHeight(20);
    bottom->SetAlign(alBottom);
    auto* left = new TPanel(&form);
    left->SetWidth(50);
    left->SetAlign(alLeft);
    auto* client = new TMemo(&form);
    client->SetAlign(alClient);
    // Created after the client, yet it must still take its strip before the client gets the rest.
    // Of its bounds only the height of 25 survives; alTop replaces the position and the width.
    auto* below = new TPanel(&form);
    below->SetBounds(0, 100, 10, 25);
    below->SetAlign(alTop);
    form.Show();
    support::ProcessEvents();
    // In 400x300 the top bars take y 0 to 30 and 30 to 55, and the bottom bar starts at 300 - 20 =
    // 280. The left panel gets the height between them, 280 - 55 = 225, and the client the
    // remaining width, 400 - 50 = 350.
    EXPECT_EQ(top->BoundsRect(), QRect(0, 0, 400, 30));
    EXPECT_EQ(below->BoundsRect(), QRect(0, 30, 400, 25));
    EXPECT_EQ(bottom->BoundsRect(), QRect(0, 280, 400, 20));
    EXPECT_EQ(left->BoundsRect(), QRect(0, 55, 50, 225));
    EXPECT_EQ(client->BoundsRect(), QRect(50, 55, 350, 225));

    // At 500x400 the bars keep their thickness and the client takes the growth: 500 - 50 = 450
    // wide, 380 - 55 = 325 high.
    form.resize(500, 400);
    support::ProcessEvents();
    EXPECT_EQ(bottom->BoundsRect(), QRect(0, 380, 500, 20));
    EXPECT_EQ(client->BoundsRect(), QRect(50, 55, 450, 325));
    // A hidden control gives its strip back: the client moves up by 25, from y 55 to 30, and grows
    // from 325 to 350.
    below->SetVisible(false);
    support::ProcessEvents();
    EXPECT_EQ(client->BoundsRect(), QRect(50, 30, 450, 350));
    support::Grab(&form, QStringLiteral("align"));
}

TEST(FormTest, SelectNextFollowsTabOrderAcrossPanels)
{
    TForm form;
    form.resize(300, 200);
    TEdit* first = AddEdit(&form, QStringLiteral("edtPrimo"), 10);
    auto* panel = new TPanel(&form);
    panel->SetBounds(0, 40, 300, 80);
    // Its parent is the panel, so it has a place in the panel's own tab order and takes none in
    // the form's, where the panel counts as one position.
    TEdit* inner = AddEdit(panel, QStringLiteral("edtDentro"), 10);
    TEdit* last = AddEdit(&form, QStringLiteral("edtUltimo"), 150);
    // The last edit moves to the front; the others follow it.
    last->SetTabOrder(0);
    // Before the move the order was first 0, panel 1, last 2. Putting last at 0 pushes the other
    // two up by one.
    EXPECT_EQ(first->TabOrder(), 1);
    EXPECT_EQ(panel->TabOrder(), 2);
    support::Activate(&form);

    last->SetFocus();
    support::ProcessEvents();
    ASSERT_TRUE(last->hasFocus());
    // The walk is last (0), first (1), then into the panel at position 2 to reach inner, and round
    // again to last. Backtab from last must wrap the other way, back to inner.
    ASSERT_TRUE(form.SelectNext(last, true, true));
    EXPECT_TRUE(first->hasFocus());
    support::Key(first, Qt::Key_Tab);
    EXPECT_TRUE(inner->hasFocus());
    EXPECT_EQ(form.ActiveControl(), inner);
    support::Key(inner, Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());
    support::Key(last, Qt::Key_Backtab);
    EXPECT_TRUE(inner->hasFocus());

    // Without its tab stop inner is passed over, and as the panel holds nothing else, the step
    // from first wraps to last. The edit can still be found by name, even nested in the panel.
    inner->SetTabStop(false);
    ASSERT_TRUE(form.SelectNext(first, true, true));
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(FindComponent<TEdit>(&form, QStringLiteral("edtDentro")), inner);
}

TEST(FormTest, KeyPreviewSeesKeysFirstAndMayChangeOrSwallowThem)
{
    TForm form;
    form.KeyPreview = true;
    TEdit* edit = AddEdit(&form, QStringLiteral("edtImporto"), 10);
    int returns = 0;
    // The key comes by reference: setting it to 0 swallows it, so Enter goes no further than the
    // form.
    form.OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == VK_RETURN) {
            ++returns;
            key = 0;
        }
    };
    // The form sees the character before the edit does, so the replacement is what gets inserted:
    // "12.5" ends up as "12,5".
    form.OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('.'))
            key = QLatin1Char(',');
    };
    support::Activate(&form);
    support::Type(edit, QStringLiteral("12.5"));
    support::Key(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("12,5"));
    EXPECT_EQ(returns, 1);
}

TEST(FormTest, ExceptionInOnClickReachesOnExceptionAndTheNextClickWorks)
{
    TForm form;
    auto* button = new TButton(&form);
    button->SetBounds(10, 10, 80, 25);
    int clicks = 0;
    // Three clicks, three outcomes: the first throws an ordinary error, the second returns
    // normally, the third calls db::Abort, which must end the handler without being reported. So
    // clicks reaches 3 while errors stays at one entry.
    button->OnClick = [&](QObject*) {
        if (++clicks == 1)
            throw std::runtime_error("Importo non valido");
        if (clicks == 3)
            db::Abort();
    };
    std::vector<std::string> errors;
    QObject* sender = nullptr;
    // The text is copied into a string because the exception object is only lent for the duration
    // of the call.
    Application()->OnException = [&](QObject* from, const std::exception& error) {
        sender = from;
        errors.push_back(error.what());
    };
    support::Activate(&form);
    support::Click(button);
    EXPECT_EQ(errors, std::vector<std::string>{"Importo non valido"});
    EXPECT_EQ(sender, button);
    support::Click(button);
    EXPECT_EQ(clicks, 2);
    support::Click(button);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(errors.size(), 1u);
    // The handler refers to this test's locals, so it must be removed before they go out of scope.
    Application()->OnException = nullptr;
}

TEST(FormTest, EscapePressesTheCancelButtonAmongSeveral)
{
    TForm form;
    int annullato = 0;
    int altri = 0;
    for (int i = 0; i < 3; ++i) {
        auto* button = new TButton(&form);
        button->SetBounds(10, 10 + 30 * i, 80, 25);
        // Only the middle of the three buttons has Cancel set, so neither the first nor the last
        // created can pass by position alone.
        button->Cancel = i == 1;
        // i is captured by value, since the loop variable is gone by the time a button is pressed;
        // the counters are captured by reference.
        button->OnClick = [&, i](QObject*) { ++(i == 1 ? annullato : altri); };
    }
    support::Activate(&form);
    // The key goes to the form and not to a button, so the form itself has to find the one to
    // press.
    QTest::keyClick(&form, Qt::Key_Escape);
    support::ProcessEvents();
    EXPECT_EQ(annullato, 1);
    EXPECT_EQ(altri, 0);
}

TEST(FormTest, ExceptionWithoutHandlerIsShownInAMessageBox)
{
    TForm form;
    auto* button = new TButton(&form);
    button->OnClick = [](QObject*) { throw std::runtime_error("Conto inesistente"); };
    QString shown;
    // OnException is not set here, so the error falls through to a message box. Its answer must be
    // ready before Click(), which returns only once the box is answered.
    support::Answer([&](TModalCall& call) {
        shown = call.Text;
        return IDOK;
    });
    button->Click();
    EXPECT_EQ(shown, QStringLiteral("Conto inesistente"));
}

TEST(FormTest, ShowModalAnsweredFillsAnEditAndClicksOk)
{
    TForm dialog;
    dialog.SetCaption(QStringLiteral("Nuovo condominio"));
    TEdit* name = AddEdit(&dialog, QStringLiteral("edtNome"), 10);
    auto* ok = new TButton(&dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(&dialog);
    cancel->ModalResult = mrCancel;
    // The answer runs while ShowModal is still waiting, with the dialog as call.Window. It returns
    // mrNone to give no result of its own: the click on btnOK, through that button's ModalResult,
    // ends the dialog with mrOk.
    support::Answer([](TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("ShowModal"));
        EXPECT_EQ(call.Caption, QStringLiteral("Nuovo condominio"));
        support::Type(support::Find<TEdit>(call.Window, QStringLiteral("edtNome")), QStringLiteral("Via Roma 3"));
        support::Grab(call.Window, QStringLiteral("modal"));
        support::Click(support::Find<TButton>(call.Window, QStringLiteral("btnOK")));
        return mrNone;
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(name->Text(), QStringLiteral("Via Roma 3"));
    EXPECT_FALSE(dialog.isVisible());

    // The same dialog can be shown again: the earlier mrOk must not leak into the second result.
    support::AnswerWith(mrCancel);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

// As in a dialog: Enter presses the focused button, else the default one; a form not modal keeps Enter.
TEST(FormTest, EnterInAModalFormPressesTheFocusedButtonElseTheDefaultOne)
{
    TForm dialog;
    TEdit* nome = AddEdit(&dialog, QStringLiteral("edtNome"), 10);
    auto* apri = new TButton(&dialog);
    apri->SetDefault(true);
    apri->ModalResult = mrOk;
    auto* aggiorna = new TButton(&dialog);
    aggiorna->ModalResult = mrRetry;
    // Focus in the edit with the default button enabled gives mrOk; focus on the other button
    // gives its own mrRetry although the default is enabled; focus in the edit with the default
    // disabled leaves Enter without effect, which shows up as mrCancel.
    const struct {
        QWidget* fuoco;
        bool predefinitoAcceso;
        int atteso;
    } casi[] = {{nome, true, mrOk}, {aggiorna, true, mrRetry}, {nome, false, mrCancel}};
    for (const auto& caso : casi) {
        apri->setEnabled(caso.predefinitoAcceso);
        support::Answer([&](TModalCall&) {
            caso.fuoco->setFocus();
            support::Key(caso.fuoco, Qt::Key_Return);
            // If Enter pressed a button, ModalResult is already set and mrNone leaves it alone. If
            // nothing was pressed, mrCancel closes the dialog, which would otherwise stay open,
            // and marks the case.
            return dialog.ModalResult() == mrNone ? static_cast<int>(mrCancel) : static_cast<int>(mrNone);
        });
        EXPECT_EQ(dialog.ShowModal(), caso.atteso) << caso.fuoco->metaObject()->className();
    }

    // The second half uses a form that is activated but not modal: Enter in its edit must not
    // press the default button.
    TForm scheda;
    TEdit* campo = AddEdit(&scheda, QStringLiteral("edtCampo"), 10);
    auto* cerca = new TButton(&scheda);
    cerca->SetDefault(true);
    int premuto = 0;
    QObject::connect(cerca, &QPushButton::clicked, [&] { ++premuto; });
    support::Activate(&scheda);
    campo->setFocus();
    support::Key(campo, Qt::Key_Return);
    EXPECT_EQ(premuto, 0);
}

TEST(FormTest, MessageBoxGivesTheAnsweredButton)
{
    support::Answer([](TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("MessageBox"));
        EXPECT_EQ(call.Text, QStringLiteral("Cancellare la rata?"));
        return IDNO;
    });
    // Compared with the number and not with IDNO, so the constant's value is checked along with
    // the answer.
    EXPECT_EQ(MessageBox(QStringLiteral("Cancellare la rata?"), QStringLiteral("Conferma"), MB_YESNO), 7);

    QString value = QStringLiteral("10");
    // The answer sees the starting value in call.Value and overwrites it; accepting with IDOK
    // carries the new text back into value.
    support::Answer([](TModalCall& call) {
        EXPECT_EQ(call.Value, QStringLiteral("10"));
        call.Value = QStringLiteral("12");
        return IDOK;
    });
    EXPECT_TRUE(InputQuery(QStringLiteral("Rate"), QStringLiteral("Numero di rate"), value));
    EXPECT_EQ(value, QStringLiteral("12"));

    TOpenDialog open;
    open.Filter = QStringLiteral("Flussi CBI|*.cbi;*.txt|Tutti|*.*");
    // The filter string alternates descriptions and patterns, split by "|". For Qt each pair
    // becomes "description (patterns)", with ";" between patterns turned into a space and ";;"
    // between pairs.
    EXPECT_EQ(QtFilter(open.Filter), QStringLiteral("Flussi CBI (*.cbi *.txt);;Tutti (*.*)"));
    // A description that names its patterns shows them once.
    EXPECT_EQ(QtFilter(QStringLiteral("File PDF (*.pdf)|*.pdf|Pacchetti (*.pack,*.dat)|*.pack;*.dat")),
              QStringLiteral("File PDF (*.pdf);;Pacchetti (*.pack *.dat)"));
    // For a file dialog call.Value is the chosen path, which Execute puts in FileName.
    support::Answer([](TModalCall& call) {
        call.Value = QStringLiteral("/tmp/mav.cbi");
        return IDOK;
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, QStringLiteral("/tmp/mav.cbi"));
    // Told no folder, the dialog opens in the user's documents (the home without them); a folder told stays.
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    TOpenDialog senzaCartella;
    support::AnswerWith(IDCANCEL);
    EXPECT_FALSE(senzaCartella.Execute());
    // InitialDir is filled in even though the dialog was cancelled. The expected folder is worked
    // out at run time, because the documents folder may not exist on the machine running the test.
    EXPECT_EQ(senzaCartella.InitialDir, QDir(documenti).exists() ? documenti : QDir::homePath());
    TOpenDialog conCartella;
    conCartella.InitialDir = QStringLiteral("/tmp");
    support::AnswerWith(IDCANCEL);
    EXPECT_FALSE(conCartella.Execute());
    EXPECT_EQ(conCartella.InitialDir, QStringLiteral("/tmp"));
}

namespace {

// Kept outside the functions because AskUnanswered runs inside a failure-catching macro and
// returns nothing; the test reads the result from here afterwards.
int unansweredResult = 0;

// No answer is registered, so the box must return by itself instead of blocking the test run.
void AskUnanswered()
{
    unansweredResult = MessageBox(QStringLiteral("Salvare le modifiche?"), QStringLiteral("Conferma"), MB_YESNOCANCEL);
    support::CheckModalAnswers();
}

// The opposite case: an answer is registered but no dialog opens, so the check must report it,
// using the text given as its description.
void LeaveAnswerUnused()
{
    support::AnswerWith(IDYES, QStringLiteral("conferma del saldo"));
    support::CheckModalAnswers();
}

}  // namespace

TEST(FormTest, UnansweredDialogCancelsAtOnceAndFailsTheTestNamingIt)
{
    // The macro intercepts the failure, so this test passes only if exactly one non-fatal failure
    // is raised and its message contains the given text.
    EXPECT_NONFATAL_FAILURE(AskUnanswered(), "\"Conferma\": Salvare le modifiche?");
    EXPECT_EQ(unansweredResult, IDCANCEL);
    EXPECT_NONFATAL_FAILURE(LeaveAnswerUnused(), "risposta mai usata: conferma del saldo");
}

TEST(FormTest, ActionsUpdateWhenTheLoopIsIdle)
{
    TActionList list(nullptr);
    bool canSave = false;
    int executed = 0;
    TAction* save = list.Add(QStringLiteral("actSalva"), QStringLiteral("Salva"), [&](QObject*) { ++executed; });
    // The action's state is derived from canSave only when OnUpdate runs; changing canSave alone
    // does not touch it.
    save->OnUpdate = [&](QObject* sender) { static_cast<TAction*>(sender)->SetEnabled(canSave); };
    QEventLoop loop;
    // Nothing here asks for an update: the loop runs for about 20 ms with no work, and the update
    // has to come from that idle time. The timer is needed because exec() would not return without
    // it.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(save->Enabled());
    // Triggering a disabled action must not run its handler, so executed stays 0 until the second
    // idle pass enables it.
    save->trigger();
    EXPECT_EQ(executed, 0);

    canSave = true;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(save->Enabled());
    save->trigger();
    EXPECT_EQ(executed, 1);
}

TEST(FormTest, ScreenCursorOverridesAndComesBack)
{
    Screen()->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen()->SetCursor(crSQLWait);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack, and nullptr means it is empty. Two cursors were set
    // above, so a single crDefault suffices only if the second replaced the first instead of
    // piling up on it.
    Screen()->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// One case for CenteredOn: the owner's rectangle, the size of the window with its frame, and where
// it should end up.
struct Placement {
    QRect Owner;
    QSize Frame;
    QRect Expected;
};

}  // namespace

// A window centred on its owner stays inside the screen's free area, and is cut to it when larger.
TEST(FormTest, AWindowCentresOnItsOwnerInsideTheFreeArea)
{
    const QRect available(0, 0, 1366, 740);
    // First case: the owner's centre is x 100 + 400 = 500, y 100 + 300 = 400, so a 200x100 window
    // starts at 400, 350. Second: centring gives x 1350 - 200 = 1150, which would end at 1550, so
    // it moves back to 1366 - 400 = 966. Third: y would be -200 - 50 = -250 and becomes 0.
    const std::vector<Placement> cases = {
        {QRect(100, 100, 800, 600), QSize(200, 100), QRect(400, 350, 200, 100)},
        // An owner near the right edge: the window slides left to stay whole.
        {QRect(1200, 100, 300, 200), QSize(400, 100), QRect(966, 150, 400, 100)},
        // An owner above the top: the window goes down to the free area.
        {QRect(0, -300, 400, 200), QSize(100, 100), QRect(150, 0, 100, 100)},
        // Larger than the free area: cut to it.
        {QRect(0, 0, 1366, 740), QSize(1000, 790), QRect(183, 0, 1000, 740)},
        {QRect(0, 0, 1366, 740), QSize(2000, 2000), available},
    };
    for (const Placement& c : cases)
        EXPECT_EQ(CenteredOn(c.Owner, c.Frame, available), c.Expected) << c.Frame.width() << "x" << c.Frame.height();
}

// A modal form with an owner opens centred on it, not in a corner of the screen; one placed by its code stays put.
TEST(FormTest, AModalFormOpensCentredOnItsOwner)
{
    TForm owner;
    owner.setGeometry(120, 90, 400, 300);
    support::Activate(&owner);
    TForm dialog(&owner);
    dialog.resize(160, 100);
    QPoint centre;
    // The position is read inside the answer, while the dialog is on screen.
    support::Answer([&](TModalCall& call) {
        centre = call.Window->geometry().center();
        return static_cast<int>(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // geometry() leaves out the window frame, so the centres need not match to the pixel; the
    // tolerance is twice the frame's top allowance.
    EXPECT_LE((centre - owner.geometry().center()).manhattanLength(), 2 * kFrameAllowance.top());

    TForm placed(&owner);
    // Setting a position, unlike the plain resize() above, counts as placing the form, and
    // ShowModal must then not centre it.
    placed.setGeometry(10, 20, 100, 80);
    support::AnswerWith(mrOk);
    placed.ShowModal();
    EXPECT_EQ(placed.geometry().topLeft(), QPoint(10, 20));
}

// A dialog's owner: its parent's window, else the active modal window, the active window or the shown MDI parent.
TEST(FormTest, TheOwnerOfADialogIsItsParentsWindowOrTheShownMdiParent)
{
    TForm main;
    main.SetFormStyle(fsMDIForm);
    EXPECT_EQ(OwnerWindow(), nullptr) << "no window is shown";
    support::Activate(&main);
    EXPECT_EQ(OwnerWindow(), &main);
    TForm other;
    support::Activate(&other);
    // Declared after its parent, so it is destroyed first and the parent does not try to delete a
    // stack object.
    QWidget inside(&other);
    EXPECT_EQ(OwnerWindow(&inside), &other);
    // other is the active window here, but it is also the dialog being asked about, so the search
    // must go on to the shown MDI parent.
    EXPECT_EQ(OwnerWindow(&other), &main) << "never the dialog itself";
}

// An MDI child's title bar, caption and close button, stays inside the main window's area: moved past its edge,
// brought back after a maximised one closes, or left by a smaller main window.
TEST(FormTest, AnMdiChildsCaptionStaysInsideTheArea)
{
    TForm main;
    main.SetFormStyle(fsMDIForm);
    main.resize(1000, 700);
    Application()->SetMainForm(&main);
    support::Activate(&main);
    // A child closed during the test may already be deleted; its QPointer is then null, and the
    // delete at the end does nothing.
    std::vector<QPointer<TForm>> figli;
    for (int i = 0; i < 3; ++i) {
        auto* figlio = new TForm(&main);
        figlio->SetFormStyle(fsMDIChild);
        figlio->resize(400, 300);
        figlio->Show();
        figli.emplace_back(figlio);
    }
    support::ProcessEvents();
    // Across, the whole sub-window must fit in the area; downwards only its title bar must, so the
    // body may hang below the edge. Hidden and maximised sub-windows are skipped.
    const auto dentro = [&main](const char* quando) {
        const QSize spazio = main.ClientArea()->viewport()->size();
        for (QMdiSubWindow* finestra : main.ClientArea()->subWindowList()) {
            if (!finestra->isVisible() || finestra->isMaximized())
                continue;
            const int titolo = finestra->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, finestra);
            EXPECT_GE(finestra->x(), 0) << quando;
            EXPECT_GE(finestra->y(), 0) << quando;
            EXPECT_LE(finestra->x() + finestra->width(), spazio.width()) << quando;
            EXPECT_LE(finestra->y() + titolo, spazio.height()) << quando;
        }
    };
    const QSize spazio = main.ClientArea()->viewport()->size();
    // One window is pushed out to the right with only 100 pixels left inside, the other 150 pixels
    // out to the left with its top 5 pixels above the lower edge, so both axes need correcting.
    figli[0]->SubWindow()->move(spazio.width() - 100, 50);
    figli[1]->SubWindow()->move(-150, spazio.height() - 5);
    support::ProcessEvents();
    dentro("spostate oltre il bordo");
    // Exactly at the edge it stays where it is.
    const QPoint bordo(spazio.width() - figli[0]->SubWindow()->width(), 0);
    figli[0]->SubWindow()->move(bordo);
    support::ProcessEvents();
    EXPECT_EQ(figli[0]->SubWindow()->pos(), bordo);
    figli[2]->SetWindowState(wsMaximized);
    support::ProcessEvents();
    figli[2]->SubWindow()->close();
    support::ProcessEvents();
    dentro("dopo la chiusura della massimizzata");
    // Here no child is moved: the area shrinks around them, and they must be brought in all the
    // same.
    main.resize(600, 400);
    support::ProcessEvents();
    dentro("nella finestra principale ridotta");
    Application()->SetMainForm(nullptr);
    for (const QPointer<TForm>& figlio : figli)
        delete figlio.data();
}

// Maximising an MDI child hides and shows its sub-window: the form itself is shown once, as the class library does.
TEST(FormTest, AMaximisedMdiChildIsShownOnce)
{
    TForm main;
    main.SetFormStyle(fsMDIForm);
    Application()->SetMainForm(&main);
    support::Activate(&main);
    int shown = 0;
    int hidden = 0;
    // Created without an owner, so it must reach the MDI area through the application's main form,
    // and the test has to delete it itself.
    auto* child = new TForm();
    child->SetFormStyle(fsMDIChild);
    child->OnShow = [&shown](QObject*) { ++shown; };
    child->OnHide = [&hidden](QObject*) { ++hidden; };
    child->Show();
    child->SetWindowState(wsMaximized);
    support::ProcessEvents();
    // Counted after both Show() and the maximising, so a hide and show of the sub-window passed on
    // to the form would give 2 and 1 instead of 1 and 0.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    ASSERT_NE(child->SubWindow(), nullptr);
    EXPECT_TRUE(child->SubWindow()->isMaximized());
    Application()->SetMainForm(nullptr);
    delete child;
}

/*
 * Checks the application object and the non-drawing components: event and exception hooks,
 * translated buttons, menus, actions, timers and image lists. The tests put real objects together,
 * cause an event by sending, typing, triggering or running a loop, and then look at what the
 * handlers recorded. The hooks belong to the one shared application, so each test that sets one
 * clears it again before it ends.
 */
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <clocale>
#include <stdexcept>
#include <string>

using namespace vcl;

namespace {

// A widget whose own event handler throws, as a derived form's override may.
class ThrowingWidget : public QWidget {
public:
    // Only the User event throws; the rest goes to QWidget, so the widget's ordinary events behave
    // normally.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Errore nel gestore");
        return QWidget::event(event);
    }
};

}  // namespace

// Passing a null locale only asks for the current setting. In the "C" locale C functions read and
// write numbers with a point, whatever the language of the desktop.
TEST(ApplicationTest, StartsAtNinetySixDpiWithThePointForNumbers)
{
    TForm form;
    EXPECT_EQ(form.logicalDpiY(), 96);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
}

TEST(ApplicationTest, ExceptionLeavingAnEventHandlerIsCaughtInNotify)
{
    std::string caught;
    Application()->OnException = [&](QObject*, const std::exception& error) { caught = error.what(); };
    ThrowingWidget widget;
    QEvent event(QEvent::User);
    // sendEvent delivers at once, so the handler has already run when the next line looks at the
    // text. Without the catch in between, the exception would come out of this call.
    QCoreApplication::sendEvent(&widget, &event);
    EXPECT_EQ(caught, "Errore nel gestore");
    // The handler refers to a local string, so it must not outlive this test.
    Application()->OnException = nullptr;
}

TEST(ApplicationTest, OnMessageSeesEventsFirstAndMaySwallowThem)
{
    TForm form;
    auto* edit = new TEdit(&form);
    support::Activate(&form);
    // The hook runs before the edit sees the key, and setting handled stops delivery there, so
    // typing "axb" leaves "ab". The event may be cast to a key event only after its type has been
    // checked.
    Application()->OnMessage = [](QObject*, QEvent* event, bool& handled) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QLatin1String("x"))
            handled = true;
    };
    support::Type(edit, QStringLiteral("axb"));
    Application()->OnMessage = nullptr;
    EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
}

TEST(ApplicationTest, QtsOwnButtonsSpeakItalian)
{
    QMessageBox box;
    struct Caso {
        QMessageBox::StandardButton Bottone;
        const char* Testo;
    };
    for (const Caso& caso : {Caso{QMessageBox::Yes, "S\u00EC"}, Caso{QMessageBox::No, "No"},
                             Caso{QMessageBox::Cancel, "Annulla"}}) {
        box.addButton(caso.Bottone);
        // The ampersand marks the keyboard shortcut and may or may not be present, so it is
        // removed before comparing. The accented text is decoded as UTF-8.
        EXPECT_EQ(box.button(caso.Bottone)->text().remove(QLatin1Char('&')), QString::fromUtf8(caso.Testo));
    }
}

TEST(ComponentsTest, MenuItemsAndActionsRunTheirHandlers)
{
    TForm form;
    form.resize(300, 200);
    auto* menu = new TMainMenu(&form);
    form.SetMenuBar(menu);
    TActionList actions(&form);
    int saved = 0;
    // The action holds the handler, and the menu item and the button below both refer to it.
    // Triggering it or disabling it therefore affects everything attached.
    TAction* save = actions.Add(QStringLiteral("actSalva"), QStringLiteral("&Salva"), [&](QObject*) { ++saved; });
    TMenuItem* file = menu->Add(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    file->Add(QStringLiteral("mnuSalva"), save);
    // A caption of a single dash makes a separator; it is the second entry, hence index 1 in the
    // check below.
    file->Add(QStringLiteral("mnuSep"), QStringLiteral("-"));
    int closed = 0;
    TMenuItem* close = file->Add(QStringLiteral("mnuChiudi"), QStringLiteral("&Chiudi"), [&](QObject*) { ++closed; });
    auto* panel = new TPanel(&form);
    panel->SetHeight(30);
    panel->SetAlign(alTop);
    support::Activate(&form);
    // The client area starts below the menu.
    EXPECT_EQ(panel->Top(), menu->height());
    EXPECT_EQ(form.ClientHeight(), 200 - menu->height());
    // The item sits inside a submenu, so the search by name has to look below the form's direct
    // children.
    EXPECT_EQ(FindComponent<TMenuItem>(&form, QStringLiteral("mnuChiudi")), close);
    EXPECT_TRUE(file->SubMenu()->actions()[1]->isSeparator());
    close->Action()->trigger();
    save->trigger();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(saved, 1);

    auto* button = new TButton(&form);
    // The button takes its caption from the action and keeps following it, as disabling the action
    // afterwards shows.
    button->SetAction(save);
    EXPECT_EQ(button->Caption(), QStringLiteral("&Salva"));
    save->SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

TEST(ComponentsTest, TimerFiresOnceItsOwnerIsSetUp)
{
    // The timer is never enabled explicitly. It cannot tick before the loop runs, which leaves
    // time to assign the handler first.
    TTimer timer(nullptr);
    timer.SetInterval(5);
    QEventLoop loop;
    int ticks = 0;
    timer.OnTimer = [&](QObject* sender) {
        if (++ticks == 2) {
            static_cast<TTimer*>(sender)->SetEnabled(false);
            loop.quit();
        }
    };
    // Ends the loop after two seconds if the timer never fires, so the test fails on the count
    // instead of hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 2);
}

TEST(ComponentsTest, ImageListTakesPngsFromTheResources)
{
    TImageList images(nullptr);
    EXPECT_EQ(images.AddResource(QStringLiteral(":/images/nuovo.png")), 0);
    EXPECT_EQ(images.AddResource(QStringLiteral(":/images/elimina.png")), 1);
    // A missing resource returns -1 and takes no place in the list, so the count stays at 2 and
    // later indexes do not shift.
    EXPECT_EQ(images.AddResource(QStringLiteral(":/images/manca.png")), -1);
    EXPECT_EQ(images.Count(), 2);
    const QImage red = images.Icon(1).pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(red.pixel(8, 8)), QColor(200, 0, 0));

    TActionList actions(nullptr);
    actions.SetImages(&images);
    TAction* remove = actions.Add(QStringLiteral("actElimina"), QStringLiteral("Elimina"));
    // The index only has meaning together with the list's images: the action gets its icon from
    // entry 1 of the images set on its action list.
    remove->SetImageIndex(1);
    EXPECT_FALSE(remove->icon().isNull());
}

/*
 * Checks the status labels, the progress bar and the texts sent to a listener, with a clock that
 * moves only when a test changes now_. SetUp hands that clock and the widgets to the status
 * functions, so a test sets the time, calls one of them and reads the widgets. The time between
 * calls decides whether a label changes at once, whether the window repaints, whether a text is
 * sent and whether the bar moves. A local socket server plays the listener.
 */
#include "CommonTest.h"

#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "engine/common/QtText.h"
#include "tests/support/GuiTest.h"

#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProgressBar>
#include <QWidget>

#include <unistd.h>

using vornbase::clsString;

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Sees only events of the object it is installed on, here the window and not its labels.
        // Returning false lets the event go on, so the widget still paints.
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// A main window with the two status labels and the bar, and a clock moved by hand.
class ProgressTest : public commontest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window_.resize(400, 80);
        label0_ = new QLabel(&window_);
        label0_->setGeometry(0, 0, 200, 20);
        label1_ = new QLabel(&window_);
        label1_->setGeometry(200, 0, 200, 20);
        bar_ = new QProgressBar(&window_);
        bar_->setGeometry(0, 30, 400, 20);
        support::Activate(&window_);
        window_.installEventFilter(&paints_);
        condavero::ImpostaOrologioStato([this] { return now_; });
        condavero::ImpostaDestinazioneStato(&window_, label0_, label1_, bar_);
    }
    // The status functions keep the widget pointers and a clock that captures this fixture, so
    // both must be cleared before the fixture is destroyed.
    void TearDown() override
    {
        condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
        condavero::ImpostaOrologioStato({});
        AppTest::TearDown();
    }

    QWidget window_;
    // The labels and the bar are children of window_, which deletes them; these pointers do not
    // own them.
    QLabel* label0_ = nullptr;
    QLabel* label1_ = nullptr;
    QProgressBar* bar_ = nullptr;
    PaintCounter paints_;
    // Milliseconds, as the installed clock returns them.
    std::int64_t now_ = 0;
};

// The texts a listener received: 32-bit 1, 32-bit byte count, UTF-16 text with its zero.
QStringList Received(QByteArray& data)
{
    QStringList texts;
    // Takes whole messages off the front of data; an incomplete one stays there and ends the loop.
    while (data.size() >= 8) {
        // Reads four bytes with the lowest first: 8, 0, 0, 0 gives 8.
        const auto word = [&data](int at) {
            quint32 value = 0;
            for (int i = 3; i >= 0; --i)
                value = value << 8 | static_cast<unsigned char>(data[at + i]);
            return value;
        };
        EXPECT_EQ(word(0), 1u);
        const int bytes = static_cast<int>(word(4));
        if (data.size() < 8 + bytes)
            break;
        // The byte count includes the closing zero, which is dropped here: "uno" takes 8 bytes,
        // and 8 / 2 - 1 leaves 3 characters.
        texts << QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + 8), bytes / 2 - 1);
        data.remove(0, 8 + bytes);
    }
    return texts;
}

TEST_F(ProgressTest, TwoTextsInOneSecondRepaintOnceAndReachTheListenerOnce)
{
    QLocalServer server;
    // The process id keeps test runs at the same time from sharing a server name.
    const QString name = QStringLiteral("condavero-stato-%1").arg(getpid());
    ASSERT_TRUE(server.listen(name));
    App->ListenerWindow = condavero::FromQtString(name);

    condavero::MostraAvanzamento("avvio");
    EXPECT_EQ(label0_->text(), "avvio");
    // "uno" comes 1500 ms after the start and is painted and sent. "due" follows only 400 ms
    // later, so its label changes but the window does not repaint and the listener gets nothing.
    now_ = 1500;
    paints_.Count = 0;
    condavero::MostraAvanzamento("uno");
    EXPECT_EQ(label0_->text(), "uno");
    now_ = 1900;
    condavero::MostraAvanzamento("due", 0, true);
    EXPECT_EQ(label0_->text(), "due");
    EXPECT_EQ(paints_.Count, 1) << "the window repaints once in the second";

    ASSERT_TRUE(server.waitForNewConnection(2000));
    QLocalSocket* socket = server.nextPendingConnection();
    QByteArray data;
    // Reads until 300 ms pass in silence, so an unwanted second message would be collected too.
    while (socket->waitForReadyRead(300))
        data += socket->readAll();
    EXPECT_EQ(Received(data), QStringList{"uno"});
    // The third argument of the last call, true, gives the label the tooltip background.
    EXPECT_EQ(label0_->palette().color(QPalette::Window), label0_->palette().color(QPalette::ToolTipBase));
}

TEST_F(ProgressTest, AMissingListenerIsSoughtOnce)
{
    App->ListenerWindow = "condavero-nessuno-ascolta";
    condavero::MostraAvanzamento("primo");
    now_ = 1200;
    condavero::MostraAvanzamento("secondo");
    // The failed search empties the name, so later texts do not look for the listener again.
    EXPECT_EQ(App->ListenerWindow.Length(), 0);
    EXPECT_FALSE(App->PostStatusToWindow("terzo"));
}

TEST_F(ProgressTest, PanelsPercentagesAndOutcome)
{
    // Panel numbers out of range still find a label: 7 goes to the second and -3 to the first.
    condavero::MostraAvanzamento("seconda", 7);
    EXPECT_EQ(label1_->text(), "seconda");
    condavero::MostraAvanzamento("prima", -3);
    EXPECT_EQ(label0_->text(), "prima");

    EXPECT_TRUE(condavero::MostraPercentuale(3, 8));
    // 3 of 8 is 37.5 percent, cut to 37. With a total of 0 no percentage is worked out and the
    // text starts with the blank.
    EXPECT_EQ(label0_->text(), "37% (3/8)");
    EXPECT_EQ(bar_->maximum(), 8);
    EXPECT_EQ(bar_->value(), 3);
    EXPECT_TRUE(condavero::MostraPercentuale(0, 0));
    EXPECT_EQ(label0_->text(), " (0/0)");
    EXPECT_EQ(bar_->maximum(), 0);

    // Moves past the 50 ms in which a label would hold back a new text.
    now_ += 100;
    EXPECT_FALSE(condavero::MostraEsito(false));
    EXPECT_EQ(label0_->text(), "Errore");
    now_ += 100;
    EXPECT_TRUE(condavero::MostraEsito(true));
    EXPECT_EQ(label0_->text(), "Condavero 2025.12.7.301");
}

TEST_F(ProgressTest, TextsFasterThanTheLabelArriveWhenTheLoopRuns)
{
    condavero::MostraAvanzamento("riga 1");
    EXPECT_EQ(label0_->text(), "riga 1");
    // "riga 2" and "riga 3" come 10 and 20 ms after the first text, so both wait; only the later
    // one, with its colour, is shown when events are processed.
    now_ += 10;
    condavero::MostraAvanzamento("riga 2");
    now_ += 10;
    condavero::MostraAvanzamento("riga 3", 0, true);
    EXPECT_EQ(label0_->text(), "riga 1") << "within 50 ms the label waits";
    support::ProcessEvents();
    EXPECT_EQ(label0_->text(), "riga 3") << "the latest text, once the loop runs";
    EXPECT_EQ(label0_->palette().color(QPalette::Window), label0_->palette().color(QPalette::ToolTipBase));
    now_ += 60;
    condavero::MostraAvanzamento("riga 4");
    EXPECT_EQ(label0_->text(), "riga 4");
}

TEST_F(ProgressTest, TheBarMovesOnceASecondAndWraps)
{
    bar_->setRange(0, 3);
    bar_->setValue(2);
    condavero::AvanzaProgresso();
    EXPECT_EQ(bar_->value(), 2) << "the first call starts the stopwatch";
    // The bar moves when over a second has passed since its last move: 1001 takes it to 3, 1500 is
    // too early, and 2100 is 1099 ms later. Past the maximum of 3 it restarts at 1, not 0.
    const struct {
        std::int64_t at;
        int value;
    } steps[] = {{500, 2}, {1001, 3}, {1500, 3}, {2100, 1}, {3200, 2}};
    for (const auto& step : steps) {
        now_ = step.at;
        condavero::AvanzaProgresso();
        EXPECT_EQ(bar_->value(), step.value) << step.at;
    }
    // Every 10 milliseconds for 5 seconds: about five steps.
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    // The clock goes from 3200 to 8200. If a step needs more than 1000 ms, it falls every 1010 ms
    // and four fit; if exactly 1000 is enough, five do.
    for (int i = 0; i < 500; ++i) {
        now_ += 10;
        condavero::AvanzaProgresso();
    }
    EXPECT_GE(bar_->value(), 4);
    EXPECT_LE(bar_->value(), 5);
}

TEST_F(ProgressTest, NothingWithoutTheMainWindow)
{
    // The widgets still exist but are no longer registered, so the calls must return normally and
    // leave the label empty.
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(condavero::MostraPercentuale(1, 2));
    EXPECT_EQ(condavero::AvanzaProgresso(), 0);
    condavero::MostraAvanzamento("niente");
    EXPECT_EQ(label0_->text(), "");
}

}  // namespace

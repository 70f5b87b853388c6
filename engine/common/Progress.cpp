#include "engine/common/Progress.h"

#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace condavero {

using vornbase::clsString;

namespace {

// The label shows a new text at once when it last changed at least this long ago; a text that comes sooner
// waits and is shown when the event loop next runs (or by the next call past the interval), so the label always
// ends on the latest text while a fast loop pays almost nothing per row.
constexpr std::int64_t kLabelInterval = 50;

struct Label {
    QPointer<QLabel> widget;
    clsString pending;
    bool highlighted = false;
    bool waiting = false;
    std::int64_t shownAt = -1000000;
};

struct Status {
    QPointer<QWidget> mainWindow;
    Label labels[2];
    QPointer<QProgressBar> bar;
    QPointer<QWidget> registro;
    std::function<std::int64_t()> clock;
    // Start times of the stopwatches; -1 until their first use.
    std::int64_t repaintStart = -1;
    std::int64_t waitStart = -1;
    std::int64_t advanceStart = -1;
    int repaints = 0;
    bool running = false;
    bool flushQueued = false;
};

Status& State()
{
    static Status status;
    return status;
}

std::int64_t Now()
{
    Status& status = State();
    if (status.clock)
        return status.clock();
    // The coarse clock is a few ticks of the scheduler accurate and costs almost nothing to read.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds on the stopwatch, started at its first reading.
std::int64_t Elapsed(std::int64_t& start, std::int64_t now)
{
    if (start < 0)
        start = now;
    return now - start;
}

void Show(Label& label, std::int64_t now)
{
    label.waiting = false;
    label.shownAt = now;
    QLabel* widget = label.widget;
    if (widget == nullptr)
        return;
    const QString caption = ToQt(label.pending);
    const QColor colour = widget->palette().color(label.highlighted ? QPalette::ToolTipBase : QPalette::Base);
    if (widget->text() == caption && widget->palette().color(QPalette::Window) == colour)
        return;
    if (widget->palette().color(QPalette::Window) != colour) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, colour);
        widget->setPalette(palette);
    }
    // An opaque label repaints alone, without its window.
    widget->setAutoFillBackground(true);
    widget->setText(caption);
    widget->repaint();
}

void ShowWaiting(std::int64_t now)
{
    for (Label& label : State().labels) {
        if (label.waiting)
            Show(label, now);
    }
}

void QueueFlush()
{
    Status& status = State();
    if (status.flushQueued || QCoreApplication::instance() == nullptr)
        return;
    status.flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        State().flushQueued = false;
        try {
            ShowWaiting(Now());
        } catch (...) {
            // The progress display is best effort: a repaint that fails must not stop the work it shows.
            vornbase::TracciaEccezione("QueueFlush");
        }
    });
}

}  // namespace

void ImpostaDestinazioneStato(QWidget* mainWindow, QLabel* lblStato0, QLabel* lblStato1, QProgressBar* barStato)
{
    Status& status = State();
    status.mainWindow = mainWindow;
    status.labels[0] = Label();
    status.labels[0].widget = lblStato0;
    status.labels[1] = Label();
    status.labels[1].widget = lblStato1;
    status.bar = barStato;
}

void ImpostaRegistroStato(QWidget* frmRegistro)
{
    State().registro = frmRegistro;
}

void ImpostaOrologioStato(std::function<std::int64_t()> milliseconds)
{
    Status& status = State();
    status.clock = std::move(milliseconds);
    status.repaintStart = -1;
    status.waitStart = -1;
    status.advanceStart = -1;
    status.repaints = 0;
}

void MostraAvanzamento(const clsString& text, int panel, bool highlighted)
{
    Status& status = State();
    if (status.running)
        return;
    status.running = true;
    try {
        const std::int64_t now = Now();
        clsVCLApplication* application = clsVCLApplication::Application();
        if (application != nullptr && application->bAttesa &&
            Elapsed(status.waitStart, now) > std::max(application->VoceAttesa, 5000)) {
            application->Speak(clsString(), true);
            application->Speak("attendi...", false);
            status.waitStart = now;
        }
        if (status.mainWindow) {
            Label& label = status.labels[panel > 0 ? 1 : 0];
            label.pending = text;
            label.highlighted = highlighted;
            label.waiting = true;
            if (now - label.shownAt >= kLabelInterval)
                Show(label, now);
            else
                QueueFlush();
        }
        if (Elapsed(status.repaintStart, now) > 1000) {
            if (status.mainWindow) {
                ShowWaiting(now);
                status.mainWindow->repaint();
            }
            if (status.registro)
                status.registro->repaint();
            status.repaintStart = now;
            if (++status.repaints > 5) {
                status.repaints = 0;
                QThread::msleep(50);
            }
            if (application != nullptr)
                application->PostStatusToWindow(text);
        }
    } catch (...) {
        // The progress display is best effort: a repaint that fails must not stop the work it shows.
        vornbase::TracciaEccezione("MostraAvanzamento");
    }
    status.running = false;
}

int AvanzaProgresso()
{
    try {
        Status& status = State();
        if (!status.mainWindow)
            return 0;
        const std::int64_t now = Now();
        if (Elapsed(status.advanceStart, now) > 1000) {
            if (QProgressBar* bar = status.bar) {
                const int next = bar->value() + 1;
                bar->setValue(next > bar->maximum() ? 1 : next);
                bar->repaint();
            }
            status.advanceStart = now;
        }
    } catch (...) {
        // The progress display is best effort: a repaint that fails must not stop the work it shows.
        vornbase::TracciaEccezione("AvanzaProgresso");
    }
    return 0;
}

bool MostraPercentuale(int done, int total)
{
    Status& status = State();
    if (!status.mainWindow)
        return true;
    std::string text;
    if (total != 0)
        text = std::to_string(static_cast<long long>(done) * 100 / total) + "%";
    text += " (" + std::to_string(done) + "/" + std::to_string(total) + ")";
    MostraAvanzamento(clsString::FromStdString(text), 0, false);
    if (QProgressBar* bar = status.bar) {
        bar->setMaximum(total);
        bar->setValue(done);
    }
    if (QApplication::instance() != nullptr)
        QApplication::processEvents();
    return true;
}

bool MostraEsito(bool ok)
{
    clsString version = clsString::FromStdString(VersioneFile(true));
    if (clsVCLApplication* application = clsVCLApplication::Application())
        version = application->Version;
    MostraAvanzamento(ok ? clsString("Condavero ") + version : clsString("Errore"), 0, false);
    return ok;
}

int EmettiBeep()
{
    clsVCLApplication* application = clsVCLApplication::Application();
    return application != nullptr ? application->Beep() : 0;
}

}  // namespace condavero

#include "engine/common/Progress.h"

#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include "engine/ports/Attesa.h"

#include <QCoreApplication>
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
    clsString pending;
    bool highlighted = false;
    bool waiting = false;
    std::int64_t shownAt = -1000000;
};

struct Status {
    Label labels[2];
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

// The port where the status is shown; null while there is no main window.
PortaAttesa* Destination()
{
    PortaAttesa* porta = PortaAttesaInstallata();
    return porta != nullptr && porta->HaDestinazione() ? porta : nullptr;
}

void Show(Label& label, std::int64_t now)
{
    label.waiting = false;
    label.shownAt = now;
    if (PortaAttesa* porta = PortaAttesaInstallata())
        porta->MostraTesto(&label == &State().labels[1] ? 1 : 0, label.pending, label.highlighted);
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

void AzzeraEtichetteStato()
{
    Status& status = State();
    status.labels[0] = Label();
    status.labels[1] = Label();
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
        if (Destination() != nullptr) {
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
            if (Destination() != nullptr)
                ShowWaiting(now);
            if (PortaAttesa* porta = PortaAttesaInstallata())
                porta->Ridisegna();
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
        PortaAttesa* porta = Destination();
        if (porta == nullptr)
            return 0;
        const std::int64_t now = Now();
        if (Elapsed(status.advanceStart, now) > 1000) {
            porta->AvanzaBarra();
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
    if (Destination() == nullptr)
        return true;
    std::string text;
    if (total != 0)
        text = std::to_string(static_cast<long long>(done) * 100 / total) + "%";
    text += " (" + std::to_string(done) + "/" + std::to_string(total) + ")";
    MostraAvanzamento(clsString::FromStdString(text), 0, false);
    if (PortaAttesa* porta = Destination())
        porta->ImpostaBarra(done, total);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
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

clsMouseWait::clsMouseWait()
{
    if (PortaAttesa* porta = PortaAttesaInstallata())
        active_ = porta->IniziaAttesa(saved_);
}

clsMouseWait::~clsMouseWait()
{
    if (PortaAttesa* porta = PortaAttesaInstallata(); active_ && porta != nullptr)
        porta->FinisciAttesa(saved_);
}

}  // namespace condavero

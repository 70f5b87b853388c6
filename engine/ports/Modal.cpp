/*
 * Answers modal calls from one process-wide state, built on first use and not locked. Modal starts
 * a stopwatch and then looks for whoever answers, so waiting and scripted answers are timed alike.
 * The stopwatch keeps a stack with one entry for each showing under way, from which come both the
 * nesting depth and the time without double counting.
 */
#include "engine/ports/Modal.h"
#include "engine/ports/TempoModale.h"

#include <chrono>
#include <deque>
#include <utility>

namespace vcl {

namespace {

struct Queued {
    TModalAnswer Answer;
    QString Label;
};

struct Seam {
    TModalAnswerer answerer;
    std::deque<Queued> answers;
    std::vector<TModalCall> unanswered;
    std::chrono::steady_clock::duration inModale{};
    // For each showing under way, the time of the showings it contained.
    std::vector<std::chrono::steady_clock::duration> contenute;
};

Seam& TheSeam()
{
    static Seam seam;
    return seam;
}

// Counts a showing's time, less the showings it contained, when it ends.
class Cronometro {
public:
    explicit Cronometro(Seam& seam) : seam_(seam), inizio_(std::chrono::steady_clock::now())
    {
        seam_.contenute.emplace_back();
    }
    // With a 10 s showing that contains one of 4 s, the inner adds 4 to inModale and 4 to the
    // outer's entry; the outer then adds 10 - 4 = 6, so the total is 10.
    ~Cronometro()
    {
        const std::chrono::steady_clock::duration durata = std::chrono::steady_clock::now() - inizio_;
        seam_.inModale += durata - seam_.contenute.back();
        seam_.contenute.pop_back();
        if (!seam_.contenute.empty())
            seam_.contenute.back() += durata;
    }
    Cronometro(const Cronometro&) = delete;
    Cronometro& operator=(const Cronometro&) = delete;

private:
    Seam& seam_;
    std::chrono::steady_clock::time_point inizio_;
};

}  // namespace

// A showing still under way adds nothing until it ends.
std::chrono::steady_clock::duration TempoInModale()
{
    return TheSeam().inModale;
}

int Modal(TModalCall& call, const TModalShow& show)
{
    Seam& seam = TheSeam();
    const Cronometro cronometro(seam);
    if (!seam.answers.empty()) {
        // Taken off the queue before it runs, so that an answer which opens another modal showing
        // gets the next queued answer.
        const Queued next = std::move(seam.answers.front());
        seam.answers.pop_front();
        return next.Answer(call);
    }
    if (seam.answerer)
        return seam.answerer(call, show);
    seam.unanswered.push_back(call);
    return call.Cancel;
}

int ModalDepth()
{
    return static_cast<int>(TheSeam().contenute.size());
}

void SetModalAnswerer(TModalAnswerer answerer)
{
    TheSeam().answerer = std::move(answerer);
}

void QueueAnswer(TModalAnswer answer, const QString& label)
{
    TheSeam().answers.push_back({std::move(answer), label});
}

std::vector<TModalCall> TakeUnanswered()
{
    return std::exchange(TheSeam().unanswered, {});
}

QStringList TakeUnusedAnswers()
{
    QStringList labels;
    for (const Queued& queued : TheSeam().answers)
        labels.push_back(queued.Label.isEmpty() ? QStringLiteral("(senza nome)") : queued.Label);
    TheSeam().answers.clear();
    return labels;
}

TModalCall ModalCall(const char* kind, const QString& caption, const QString& text, const QString& value, int cancel)
{
    TModalCall call;
    call.Kind = QString::fromLatin1(kind);
    call.Caption = caption;
    call.Text = text;
    call.Value = value;
    call.Cancel = cancel;
    return call;
}

}  // namespace vcl

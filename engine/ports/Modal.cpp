#include "engine/ports/Modal.h"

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
    int depth = 0;
};

// Counts a showing for as long as it lasts, also when its answer raises.
struct InCorso {
    explicit InCorso(Seam& seam) : seam_(seam) { ++seam_.depth; }
    InCorso(const InCorso&) = delete;
    InCorso& operator=(const InCorso&) = delete;
    ~InCorso() { --seam_.depth; }

private:
    Seam& seam_;
};

Seam& TheSeam()
{
    static Seam seam;
    return seam;
}

}  // namespace

int Modal(TModalCall& call, const TModalShow& show)
{
    Seam& seam = TheSeam();
    const InCorso inCorso(seam);
    if (!seam.answers.empty()) {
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
    return TheSeam().depth;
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

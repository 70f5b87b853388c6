// Recording a video lesson as a user feels it: 50 full captures of a 1280 x 800 form whose text changes at every
// capture, written as rows of the recording, against QWidget::grab plus saving the same form as JPEG at the same
// quality into memory. One run each; the goal is at most 1.3 times the plain capture.

#include "screen/controls/VornOmbrino.h"
#include "screen/platform/audio/Audio.h"
#include "engine/VornBase/clsString.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int captures = 50;

// A form of labels and boxes filling 1280 x 800; the first label shows the capture's number.
struct Modulo {
    Modulo()
    {
        form.resize(1280, 800);
        auto* layout = new QGridLayout(&form);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 6; ++c) {
                if (c % 2 == 0)
                    layout->addWidget(new QLabel(QStringLiteral("Voce %1.%2").arg(r).arg(c), &form), r, c);
                else
                    layout->addWidget(new QLineEdit(QStringLiteral("%1,00").arg(r * 100 + c), &form), r, c);
            }
        numero = new QLabel(&form);
        layout->addWidget(numero, 20, 0, 1, 6);
        form.show();
    }
    QWidget form;
    QLabel* numero = nullptr;
};

void OmbrinoPushFrame(benchmark::State& state)
{
    Modulo modulo;
    QTemporaryDir cartella;
    condavero::TVornOmbrino ombrino(nullptr);
    ombrino.Frame = &modulo.form;
    ombrino.AudioFactory = [] { return std::unique_ptr<audio::TAudioDevice>(); };
    ombrino.SetArchive(vornbase::clsString(cartella.filePath(QStringLiteral("b.qfa")).toLocal8Bit().constData()));
    ombrino.Open(true, false);
    for (auto _ : state)
        for (int i = 0; i < captures; ++i) {
            modulo.numero->setText(QStringLiteral("Cattura %1").arg(i));
            benchmark::DoNotOptimize(ombrino.PushFrame(i * 100, false));
        }
    ombrino.CloseInput();
}

void GrabJpeg(benchmark::State& state)
{
    Modulo modulo;
    for (auto _ : state)
        for (int i = 0; i < captures; ++i) {
            modulo.numero->setText(QStringLiteral("Cattura %1").arg(i));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            modulo.form.grab().toImage().save(&buffer, "JPG", 75);
            benchmark::DoNotOptimize(buffer.data().size());
        }
}

BENCHMARK(OmbrinoPushFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

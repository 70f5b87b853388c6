// Recording a video lesson as a user feels it: 50 full captures of a 1280 x 800 form whose text changes at every
// capture, written as rows of the recording, against QWidget::grab plus saving the same form as JPEG at the same
// quality into memory. One run each; the goal is at most 1.3 times the plain capture.

#include "screen/controls/VornOmbrino.h"
#include "screen/platform/audio/Audio.h"
#include "engine/VornBase/clsString.h"
#include "bench/support/EsitiBench.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// The pictures that read back as the form's size, each other than the one before.
std::string Pictures(const char* name, const std::vector<QImage>& images, const QSize& size)
{
    int read = 0;
    for (std::size_t i = 0; i < images.size(); ++i)
        read += images[i].size() == size && (i == 0 || images[i] != images[i - 1]) ? 1 : 0;
    if (read == 0)
        bench::Difetto(name, "no picture written");
    return std::to_string(read) + " pictures of " + std::to_string(size.width()) + " x " +
           std::to_string(size.height());
}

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
            // After the frame the opening wrote at 1 ms, as a recording's clock runs.
            benchmark::DoNotOptimize(ombrino.PushFrame((i + 1) * 100, false));
        }
    // The recording saved and its pictures exported, in the order they were taken.
    ombrino.CloseOutput();
    condavero::TVornOmbrino lettore(nullptr);
    lettore.AudioFactory = [] { return std::unique_ptr<audio::TAudioDevice>(); };
    lettore.SetArchive(ombrino.Archive());
    const QString uscita = cartella.filePath(QStringLiteral("out"));
    QDir().mkpath(uscita);
    if (!lettore.ExportFrames(vornbase::clsString((uscita + QStringLiteral("/f")).toLocal8Bit().constData())))
        bench::Difetto("OmbrinoPushFrame", "the recording does not read back");
    lettore.CloseInput();
    std::vector<QImage> images;
    for (const QString& file : QDir(uscita).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        images.emplace_back(QDir(uscita).filePath(file));
    bench::Esito("OmbrinoPushFrame", Pictures("OmbrinoPushFrame", images, modulo.form.size()));
}

void GrabJpeg(benchmark::State& state)
{
    Modulo modulo;
    std::vector<QByteArray> saved;
    for (auto _ : state)
        for (int i = 0; i < captures; ++i) {
            modulo.numero->setText(QStringLiteral("Cattura %1").arg(i));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            modulo.form.grab().toImage().save(&buffer, "JPG", 75);
            saved.push_back(buffer.data());
        }
    std::vector<QImage> images;
    for (const QByteArray& bytes : saved)
        images.push_back(QImage::fromData(bytes, "JPG"));
    bench::Esito("GrabJpeg", Pictures("GrabJpeg", images, modulo.form.size()));
}

BENCHMARK(OmbrinoPushFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GrabJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

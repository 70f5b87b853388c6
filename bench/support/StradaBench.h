// The road benches: the roads' own test sources run once on SQLite, offscreen, in a new user's home, each step timed
// into the road's stopwatch.
#pragma once
#include "bench/support/TempoBench.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "tests/mainroad/Cronometro.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

namespace bench {

// A new user's home under the temporary folder, named by CONDAVERO_STRADA_CASA, HOME and the XDG folders; empty when
// it cannot be made. The program reads its settings before main, so the run then starts again in it.
inline std::string NuovaCasaStrada()
{
    char modello[] = "/tmp/strada_bench_XXXXXX";
    const char* nuova = mkdtemp(modello);
    if (nuova == nullptr)
        return {};
    const std::string radice = nuova;
    setenv("CONDAVERO_STRADA_CASA", nuova, 1);
    setenv("HOME", nuova, 1);
    setenv("XDG_CONFIG_HOME", (radice + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (radice + "/data").c_str(), 1);
    return radice;
}

// After each test, every dialog answer queued must have been taken.
class ModalCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { support::CheckModalAnswers(); }
};

// The application the tests that `filtro` names run in, offscreen with a fixed font and style, their dialog answers
// checked, the screen's ports installed; the road's steps timed without pictures.
inline std::unique_ptr<vcl::TApplication> ApplicazioneStrada(int& argc, char** argv, const char* filtro)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ::testing::GTEST_FLAG(filter) = filtro;
    ::testing::GTEST_FLAG(brief) = true;
    ::testing::InitGoogleTest(&argc, argv);
    auto app = std::make_unique<vcl::TApplication>(argc, argv);
    app->setApplicationName(QStringLiteral("CondaveroBench"));
    // The screen's ports the road reaches, as its test program installs them.
    condavero::InstallaPorteComuni();
    support::InstallaPorte();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalCheck);
    strada::test::Cronometro& cronometro = strada::test::CronometroStrada();
    cronometro.SenzaImmagini = true;
    cronometro.Misura = MisuraPassi(cronometro.Passi);
    return app;
}

}  // namespace bench

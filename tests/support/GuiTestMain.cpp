// The main of every GUI test program: one application, offscreen, 96 dpi, the pinned fonts present.
#include "platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <stdlib.h>

namespace {

// Modal showings left unanswered fail the test that made them, before its result is printed.
class ModalCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { support::CheckModalAnswers(); }
};

bool FontsPresent()
{
    const QStringList families = QFontDatabase::families();
    bool ok = true;
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
        if (!families.contains(QString::fromLatin1(family))) {
            std::cerr << "Carattere mancante: " << family << " (scripts/install-deps.sh lo installa)\n";
            ok = false;
        }
    }
    return ok;
}

char ownHome[] = "/tmp/condavero-test-home-XXXXXX";

void RemoveOwnHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(ownHome, ignored);
}

// Run by hand, a test program gets settings and data folders of its own, never the user's: set before any static
// object of the program reads its settings, removed when the program ends.
[[gnu::constructor(101)]] void UseOwnHomeWhenRunByHand()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); (config != nullptr && *config != 0) ||
                                                             mkdtemp(ownHome) == nullptr)
        return;
    setenv("XDG_CONFIG_HOME", (std::string(ownHome) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(ownHome) + "/data").c_str(), 1);
    std::atexit(RemoveOwnHome);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ::testing::InitGoogleTest(&argc, argv);
    vcl::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("CondaveroTest"));
    if (!FontsPresent())
        return 1;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));

    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new ModalCheck);
    if (printer != nullptr)
        listeners.Append(printer);
    return RUN_ALL_TESTS();
}

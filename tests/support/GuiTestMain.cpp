// The main of every GUI test program: one application, offscreen, 96 dpi, the pinned fonts present.
#include "platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Run by hand, a test program gets settings and data folders of its own: never the user's.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        home.emplace();
        qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
    }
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

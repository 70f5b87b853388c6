// The main of every GUI test program: one application, offscreen, 96 dpi, the pinned fonts present, the screen's
// ports installed when the program reaches them.
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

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

// Qt's pooled threads are detached: the application's end waits for their work, not for the threads' exit. The
// leak check that runs at exit stops every thread, and one still exiting makes it fail; so the program ends once no
// pooled thread is left.
bool PooledThreadLeft()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("Thread (pooled"))
            return true;
    }
    return false;
}

// False when a pooled thread is still there after a minute.
bool WaitForPooledThreadsToExit()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (PooledThreadLeft()) {
        if (std::chrono::steady_clock::now() > limit) {
            std::fprintf(stderr, "a pooled thread was still running a minute after the tests\n");
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 1;
    {
        vcl::TApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("CondaveroTest"));
        condavero::InstallaPorteComuni();
        if (!FontsPresent())
            return 1;
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));

        support::InstallaPorte();
        support::CheckModalAnswersAfterEachTest();
        result = RUN_ALL_TESTS();
    }
    return WaitForPooledThreadsToExit() ? result : 1;
}

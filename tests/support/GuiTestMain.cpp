// The main of every GUI test program: one application, offscreen, 96 dpi, the pinned fonts present.
#include "platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <iostream>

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

    support::CheckModalAnswersAfterEachTest();
    return RUN_ALL_TESTS();
}

// The main of an engine test program whose routines reach the clipboard: a Qt Gui application, offscreen, and no
// window; every modal showing takes the seam's road as in the other engine programs.
#include "tests/support/ModalTest.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    support::CheckModalAnswersAfterEachTest();
    return RUN_ALL_TESTS();
}

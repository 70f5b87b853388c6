// The main of the engine's test programs: no application, so every modal showing takes the seam's road with no
// window built; a showing no test answered fails the test that made it.
#include "tests/support/ModalTest.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    support::CheckModalAnswersAfterEachTest();
    return RUN_ALL_TESTS();
}

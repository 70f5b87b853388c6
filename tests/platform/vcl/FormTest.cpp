/*
 * Holds one empty test that passes once these headers compile.
 */
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

TEST(FormTest, Placeholder) {}

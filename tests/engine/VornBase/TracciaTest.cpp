#include "engine/VornBase/Traccia.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The standard output of the calls made by run.
template <typename Run>
std::string Captured(Run run)
{
    std::ostringstream captured;
    std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
    run();
    std::cout.rdbuf(saved);
    return captured.str();
}

TEST(Traccia, TheExceptionBeingHandledReachesTheTraceWithItsPlace)
{
    EXPECT_EQ(Captured([] {
                  try {
                      throw std::runtime_error("campo inesistente");
                  } catch (...) {
                      vornbase::TracciaEccezione("Scheda::Apri");
                  }
              }),
              "# Scheda::Apri: campo inesistente\n");
    EXPECT_EQ(Captured([] {
                  try {
                      throw 7;
                  } catch (...) {
                      vornbase::TracciaEccezione("Griglia");
                  }
              }),
              "# Griglia: eccezione sconosciuta\n");
}

TEST(Traccia, AFailureWithoutExceptionReachesTheTraceWithItsPlace)
{
    EXPECT_EQ(Captured([] { vornbase::TracciaErrore("Backup", "permessi non impostati su /tmp/a.bak"); }),
              "# Backup: permessi non impostati su /tmp/a.bak\n");
}

}  // namespace

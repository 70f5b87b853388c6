#include "engine/VornBase/Traccia.h"

#include "TextTestSupport.h"
#include "tests/support/Permessi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// In a process of its own, as the program does: the traces wait from the start, then go to the log after what it
// held, nothing to the terminal. The log keeps its lines up to its limit; one byte past it, it becomes ".1".
// The traces name the archive's people: the log is its owner's alone, a new one, a rotated one and one an older
// run left readable, whatever the umask.
TEST(Traccia, TheProgramsTracesWaitForTheLogAndGoThereNotToTheTerminal)
{
    const support::Umask umask(022);
    for (const long long prima : {0LL, vornbase::kMassimoTraccia, vornbase::kMassimoTraccia + 1}) {
        const vornbase::testing::TempFolder cartella;
        const std::string log = cartella.File("Condavero.log");
        const std::string vecchio = std::string(static_cast<std::size_t>(prima), 'x');
        if (prima > 0)
            vornbase::testing::WriteAll(log, vecchio);
        EXPECT_EXIT(
            {
                const std::string terminale = Captured([&log] {
                    vornbase::TracciaTrattieni();
                    vornbase::TracciaErrore("Avvio", "prima del log");
                    vornbase::TracciaSuFile(log);
                    vornbase::TracciaErrore("Avvio", "dopo");
                });
                std::exit(terminale.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << prima;
        // The old lines are compared by their length: the test's message names the case, not megabytes of text.
        const std::string nuove = "# Avvio: prima del log\n# Avvio: dopo\n";
        const bool ruotato = prima > vornbase::kMassimoTraccia;
        const std::string scritto = vornbase::testing::ReadAll(log);
        const std::string ruotati = vornbase::testing::ReadAll(log + ".1");
        EXPECT_EQ(scritto.size(), (ruotato ? 0 : vecchio.size()) + nuove.size()) << prima;
        EXPECT_TRUE(scritto.ends_with(nuove) && scritto.starts_with(ruotato ? nuove : vecchio)) << prima;
        EXPECT_TRUE(ruotati == (ruotato ? vecchio : std::string())) << prima;
        EXPECT_EQ(support::Modo(log), 0600u) << prima;
    }
}

}  // namespace

#pragma once
// Waits a limited time for another thread's or process's work: work that does not come fails the test where it
// was awaited, naming what it waited for, instead of hanging it until CTest's time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <thread>

namespace support {

// Long enough for a sanitized build on a busy machine.
inline constexpr std::chrono::seconds AttesaMassima{120};

// As Attendi, looking again every `passo`: for conditions costly to look at (a screen's picture, a process's windows).
[[nodiscard]] inline bool AttendiOgni(const std::string& cosa, const std::function<bool()>& condizione,
                                      std::chrono::milliseconds limite, std::chrono::milliseconds passo,
                                      std::source_location dove = std::source_location::current())
{
    const auto fine = std::chrono::steady_clock::now() + limite;
    while (!condizione()) {
        if (std::chrono::steady_clock::now() >= fine) {
            ADD_FAILURE_AT(dove.file_name(), static_cast<int>(dove.line()))
                << "atteso " << std::chrono::duration_cast<std::chrono::seconds>(limite).count()
                << " s invano: " << cosa;
            return false;
        }
        std::this_thread::sleep_for(passo);
    }
    return true;
}

[[nodiscard]] inline bool Attendi(const std::string& cosa, const std::function<bool()>& condizione,
                                  std::chrono::milliseconds limite = AttesaMassima,
                                  std::source_location dove = std::source_location::current())
{
    return AttendiOgni(cosa, condizione, limite, std::chrono::milliseconds(1), dove);
}

}  // namespace support

#include "engine/VornBase/Traccia.h"

#include "engine/VornBase/clsTimer.h"

#include <exception>
#include <string>

namespace vornbase {

void TracciaEccezione(const char* where) noexcept
{
    try {
        std::string text = "# ";
        text += where;
        text += ": ";
        try {
            throw;
        } catch (const std::exception& error) {
            text += error.what();
        } catch (...) {
            text += "eccezione sconosciuta";
        }
        clsTSafeOutput::Shared().Print(clsString::FromStdString(text));
    } catch (...) {
        // The trace must never break the caller.
    }
}

void TracciaErrore(const char* where, const std::string& what) noexcept
{
    try {
        clsTSafeOutput::Shared().Print(clsString::FromStdString(std::string("# ") + where + ": " + what));
    } catch (...) {
        // The trace must never break the caller.
    }
}

}  // namespace vornbase

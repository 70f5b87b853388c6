#include "engine/VornBase/Traccia.h"

#include "engine/VornBase/FilePrivato.h"

#include "engine/VornBase/clsTimer.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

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

void TracciaTrattieni() noexcept
{
    try {
        clsTSafeOutput::Shared().Hold();
    } catch (...) {
        // The trace must never break the caller.
    }
}

void TracciaSuFile(const std::string& path) noexcept
{
    try {
        std::error_code errore;
        if (std::filesystem::file_size(path, errore) > static_cast<std::uintmax_t>(kMassimoTraccia) && !errore)
            std::filesystem::rename(path, path + ".1", errore);
        // The traces name the archive's people and figures: the file is its owner's alone from its first byte.
        const bool privato = CreaFilePrivato(path);
        auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
        if (!privato || !file->is_open()) {
            auto terminale = std::make_unique<std::ostream>(std::cerr.rdbuf());
            clsTSafeOutput::Shared().Redirect(std::move(terminale));
            TracciaErrore("TracciaSuFile", "il file delle tracce non si apre: " + path);
            return;
        }
        clsTSafeOutput::Shared().Redirect(std::move(file));
    } catch (...) {
        // The trace must never break the caller.
    }
}

}  // namespace vornbase

#pragma once
// Files, processes, the shell, the settings store and the program's own folder and version.
#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vornbase {
class clsFile;
template <class V, class K>
class clsCollection;
}  // namespace vornbase

namespace condavero {

using FileList = vornbase::clsCollection<vornbase::clsFile, vornbase::clsString>;

// The program's build number: 2025127301 is the version 2025.12.7.301.
constexpr std::int64_t kNumeroVersione = 2025127301;

// Starts a program without waiting for it; false when it could not be started. Tests install a recorder in place of
// the system's start (an empty starter puts it back).
using AvvioProgramma = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
bool AvviaProgramma(const std::string& program, const std::vector<std::string>& arguments);
void ImpostaAvvioProgramma(AvvioProgramma starter);

// Opens a document, folder, web address or program as the desktop does; does not wait. A program file gets the
// parameters and is started through AvviaProgramma. The verb "print" hands the file to the system's print command
// (lp); any other verb is the desktop's choice on this system.
void ApriConShell(const std::string& file, const std::string& parameters, const char* verb = nullptr);
// The same; nothing happens for an empty file name.
void ApriConShellStr(const vornbase::clsString& file, const vornbase::clsString& parameters,
                     const char* verb = nullptr);
// Runs the command line hidden and waits for its end, at most the time limit: a process still running then is
// stopped. True when it ended by itself with exit code 0.
[[nodiscard]] bool EseguiProcesso(const vornbase::clsString& commandLine, int timeLimitMs = 30 * 60 * 1000);

// The folder of the program file, ending with '/'.
std::string CartellaProgramma();
// Programs started from the program folder are looked for here instead (the set-up tool's own folder, tests).
void ImpostaCartellaProgramma(const std::string& folder);
// 14 characters: the time in ten-thousandths of a day (8) and a random number (6), both in base 26.
std::string CodiceUnivoco();
// The user's temporary folder without the final '/'; with ownFolder a new sub-folder of it, created. Empty when
// it cannot be had.
vornbase::clsString CartellaTemporanea(bool ownFolder);
// A new file name in that folder: name "." unique code "." extension; nothing is created.
vornbase::clsString NomeFileTemporaneo(const std::string& name, const std::string& extension, bool ownFolder);
// first + '/' + second, without doubled separators; an empty first gives second.
std::string UnisciPercorso(const std::string& first, const std::string& second);
// "2025.12.7.301", or only the first and last parts ("2025.301").
std::string VersioneFile(bool whole);
// A value of the program's version information; "__uncknown__" for a name it lacks.
std::string InfoVersioneFile(const std::string& name);
// At most 15 characters; empty when it cannot be read.
std::string NomeComputer();
// Empty when missing or longer than 259 characters.
vornbase::clsString VariabileAmbiente(const std::string& name);

// The whole file in a buffer of at least three spare bytes, rounded up to 16, zeros after the data; empty (and
// length 0) when the file cannot be read.
std::vector<unsigned char> LeggiFileInMemoria(const std::string& fileName, std::int64_t& length);
// Creates or replaces the file through a temporary name; true when written whole.
[[nodiscard]] bool ScriviFileDaMemoria(const std::string& fileName, const void* data, std::int64_t length);
[[nodiscard]] bool ConfrontaFileConMemoria(const void* data, std::int64_t length, const std::string& fileName);
[[nodiscard]] bool CopiaFileVerificato(const std::string& source, const std::string& target, bool verify);

// Lists into `files` every file of the folder matching the mask, named by the name base joined with its path
// below the folder; with recurse the sub-folders too; with deleteFiles each listed file is deleted after.
int CercaFile(const vornbase::clsString& folder, const vornbase::clsString& nameBase,
              const vornbase::clsString& mask, bool recurse, FileList& files, bool deleteFiles);
// The files by full name, nothing deleted.
int ElencaFile(FileList& files, const vornbase::clsString& folder, const vornbase::clsString& mask, bool recurse);
// Deletes the matching files and returns how many there were.
int ContaFile(const vornbase::clsString& folder, const vornbase::clsString& mask, bool recurse);

// Settings by registry key path: "\Software\Vorn\<application>[\<group>]" is that application's file and
// group. Keys elsewhere hold nothing here.
enum : int { HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };
vornbase::clsString LeggiRegistro(const std::string& keyPath, const std::string& name,
                                  const vornbase::clsString& defaultValue, int rootKey = HKEY_CURRENT_USER);
vornbase::clsString LeggiRegistroConRiserva(const std::string& keyPath, const std::string& secondKeyPath,
                                            const std::string& name, const vornbase::clsString& defaultValue,
                                            int rootKey = HKEY_CURRENT_USER);
// False when the key is not one of the program's or the file cannot be written.
[[nodiscard]] bool ScriviRegistro(const std::string& keyPath, const std::string& name, const vornbase::clsString& value,
                                  int rootKey = HKEY_CURRENT_USER);

}  // namespace condavero

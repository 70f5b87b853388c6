/*
 * Gives the rest of the program its access to files, child processes, the desktop, temporary
 * names, version data and stored settings. Program text is converted at the border: to system
 * paths for file access, to QString for Qt calls. Two pieces of shared state, the program folder
 * override and the replaceable starter, live in function-local statics and are changed through
 * their setters. The file functions build on each other: a verified copy reads into memory, writes
 * from memory and then compares the target with that same memory. Failures are mostly reported as
 * false, an empty result or the caller's default.
 */
#include "engine/common/UtilFiles.h"

#include "engine/common/QtText.h"

#include "engine/platform/settings/IniSettings.h"
#include "engine/ports/Desktop.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/Traccia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

namespace condavero {

using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// Returns a reference, so the setter and CartellaProgramma work on the same string. Being a local
// static, it is built on first use and can be called during the start-up of other static objects.
// Empty means no override.
std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

AvvioProgramma& ProgramStarter()
{
    static AvvioProgramma starter;
    return starter;
}

fs::path SystemPath(const std::string& programText)
{
    return fs::path(clsString::FromStdString(programText).SystemPath());
}

// Digits run from 0 to 9 and then A to P, the most significant first. Zeros on the left fill up to
// the width, but a longer number is not cut. For example 32767 with width 6 gives the digits 1,
// 22, 12 and 7, so "001MC7".
std::string Base26(std::uint64_t value, int width)
{
    std::string digits;
    // The loop tests at the end so that zero still yields one digit.
    do {
        const int digit = static_cast<int>(value % 26);
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
        value /= 26;
    } while (value > 0);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

bool ReadWhole(const fs::path& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream-buffer iterators hand over raw bytes, so blanks and line ends are kept, which
    // formatted reading would skip.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool AvviaProgramma(const std::string& program, const std::vector<std::string>& arguments)
{
    // An installed starter takes the whole call and its result is returned; the system is not
    // touched then.
    if (const AvvioProgramma& starter = ProgramStarter())
        return starter(program, arguments);
    QStringList words;
    for (const std::string& argument : arguments)
        words.append(ToQt(argument));
    // The arguments go over as a list without a shell, so blanks and quotes inside one need no
    // escaping. The detached process lives on when this program ends.
    return QProcess::startDetached(ToQt(program), words);
}

void ImpostaAvvioProgramma(AvvioProgramma starter)
{
    ProgramStarter() = std::move(starter);
}

void ApriConShell(const std::string& file, const std::string& parameters, const char* verb)
{
    // Printing is decided before the file is looked at, so even an executable file is printed and
    // the parameters are ignored.
    if (verb != nullptr && std::string_view(verb) == "print") {
        AvviaProgramma("lp", {file});
        return;
    }
    const QString name = ToQt(file);
    const QFileInfo info(name);
    // The file test is needed beside the execute test, because folders normally carry the execute
    // permission as well and must be opened, not started.
    if (info.isFile() && info.isExecutable()) {
        std::vector<std::string> arguments;
        for (const QString& word : QProcess::splitCommand(ToQt(parameters)))
            arguments.push_back(FromQt(word));
        AvviaProgramma(file, arguments);
        return;
    }
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(name);
    vcl::OpenUrl(url);
}

void ApriConShellStr(const clsString& file, const clsString& parameters, const char* verb)
{
    if (file.Length() == 0)
        return;
    // Exceptions end here: they are traced and not passed on, so the caller gets no sign that the
    // opening failed.
    try {
        ApriConShell(file.ToStdString(), parameters.ToStdString(), verb);
    } catch (...) {
        vornbase::TracciaEccezione("ApriConShellStr");
    }
}

// Blocks the calling thread until the process ends or is killed. The line is split into words with
// double quotes respected, but no shell runs it: redirections, pipes and wildcards reach the
// program as plain words.
bool EseguiProcesso(const clsString& commandLine, int timeLimitMs)
{
    try {
        QStringList words = QProcess::splitCommand(ToQt(commandLine));
        if (words.isEmpty())
            return false;
        QProcess process;
        // Error output joins standard output and both go to the null device, so a talkative
        // process neither fills a pipe nor piles up text in memory.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        const QString program = words.takeFirst();
        process.start(program, words);
        if (!process.waitForStarted())
            return false;
        if (!process.waitForFinished(timeLimitMs)) {
            process.kill();
            // Waits again after the kill so that the process has ended before its QProcess object
            // is destroyed.
            process.waitForFinished();
            return false;
        }
        // Both tests count: the exit code means something only if the process did not crash.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    } catch (...) {
        return false;
    }
}

std::string CartellaProgramma()
{
    std::string folder = ProgramFolderOverride();
    if (folder.empty()) {
        std::error_code error;
        // The link names the running program file itself, so the result does not depend on the
        // working folder or on how the program was called. It is read again on each call without
        // an override.
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return std::string();
        folder = FromQt(QString::fromStdString(program.parent_path().string()));
    }
    // The string cannot be empty here, which back() requires: an override was tested above and the
    // link holds an absolute path.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void ImpostaCartellaProgramma(const std::string& folder)
{
    ProgramFolderOverride() = folder;
}

std::string CodiceUnivoco()
{
    // Seeded once per run from the time and the process id, so two copies started in the same
    // second normally draw different numbers.
    static std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid()));
    // Days since 30 December 1899 in ten-thousandths, as the class library's date-time counts them.
    const double days = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
    const auto now = static_cast<std::uint64_t>(days * 10000.0);
    // The time part changes every 8.64 seconds; codes made within one such step differ only by the
    // random part, which has 32768 values.
    return Base26(now, 8) + Base26(generator() % 32768, 6);
}

clsString CartellaTemporanea(bool ownFolder)
{
    QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || !QDir(temporary).exists())
        return clsString();
    // Stops at one character so that the root folder "/" is not reduced to nothing.
    while (temporary.size() > 1 && temporary.endsWith(QLatin1Char('/')))
        temporary.chop(1);
    if (!ownFolder)
        return FromQtString(temporary);
    // The code's time part and six random letters; the folder is made in one step, the owner's alone, so that no
    // other user can take its name or look into it.
    const std::string name = CodiceUnivoco().substr(0, 8) + "XXXXXX";
    QByteArray folder = QFile::encodeName(temporary + QLatin1Char('/')) + QByteArray::fromStdString(name);
    // mkdtemp replaces the six X's in the buffer itself, so the array holds the real folder name
    // afterwards and is what gets returned.
    if (mkdtemp(folder.data()) == nullptr)
        return clsString();
    return FromQtString(QFile::decodeName(folder));
}

clsString NomeFileTemporaneo(const std::string& name, const std::string& extension, bool ownFolder)
{
    // With ownFolder each call makes a new folder, so two names from two calls do not share one.
    // The file itself is left for the caller to create.
    const clsString folder = CartellaTemporanea(ownFolder);
    std::string file = folder.ToStdString() + "/";
    if (!name.empty())
        file += name + ".";
    const clsString code = clsString::MakeUniqueCode(clsString::FromStdString(extension));
    return clsString::FromStdString(file + code.ToStdString());
}

// Strips slashes and backslashes only at the joint: "a/" and "\b" give "a/b". Those elsewhere stay
// as they are. A first part of "/" alone still gives "/b", since the separator is put back.
std::string UnisciPercorso(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    std::string head = first;
    while (!head.empty() && (head.back() == '/' || head.back() == '\\'))
        head.pop_back();
    std::size_t start = 0;
    while (start < second.size() && (second[start] == '/' || second[start] == '\\'))
        ++start;
    return head + "/" + second.substr(start);
}

std::string VersioneFile(bool whole)
{
    const std::int64_t n = kNumeroVersione;
    const std::string year = std::to_string(n / 1000000);
    const std::string build = std::to_string(n % 1000);
    if (!whole)
        return year + "." + build;
    // With 2025127301: 2025 is the number over 1000000, 12 comes from 202512 modulo 100, 7 from
    // 2025127 modulo 10, and 301 is the last three digits. The third part has room for a single
    // digit.
    return year + "." + std::to_string(n / 10000 % 100) + "." + std::to_string(n / 1000 % 10) + "." + build;
}

std::string InfoVersioneFile(const std::string& name)
{
    if (name == "FileVersion" || name == "ProductVersion")
        return VersioneFile(true);
    if (name == "ProductName" || name == "InternalName")
        return "Condavero";
    if (name == "CompanyName")
        return "Vorn";
    return "__uncknown__";
}

std::string NomeComputer()
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered, so the zero at its end survives even if a long
    // name is cut without a terminator.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return std::string(name).substr(0, 15);
}

clsString VariabileAmbiente(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || std::string_view(value).size() > 259)
        return clsString();
    return FromQtString(QString::fromLocal8Bit(value));
}

std::vector<unsigned char> LeggiFileInMemoria(const std::string& fileName, std::int64_t& length)
{
    length = 0;
    std::vector<unsigned char> bytes;
    if (!ReadWhole(SystemPath(fileName), bytes))
        return {};
    length = static_cast<std::int64_t>(bytes.size());
    // 13 bytes give a buffer of 16, 14 bytes one of 32. An empty but readable file gives 16 zeros
    // with length 0, so an empty buffer is the sign of failure, not length 0.
    bytes.resize((bytes.size() + 3 + 15) / 16 * 16, 0);
    return bytes;
}

bool ScriviFileDaMemoria(const std::string& fileName, const void* data, std::int64_t length)
{
    // A null pointer or a length of zero or less counts as no data, and an empty view is handed
    // on.
    const std::size_t size = data != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    return vornbase::ScriviFileSicuro(SystemPath(fileName).string(),
                                      std::string_view(static_cast<const char*>(data), size));
}

bool ConfrontaFileConMemoria(const void* data, std::int64_t length, const std::string& fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadWhole(SystemPath(fileName), bytes) || static_cast<std::int64_t>(bytes.size()) != length)
        return false;
    // Length 0 is settled before the comparison, so data may be null when the file is expected to
    // be empty.
    return length == 0 || std::equal(bytes.begin(), bytes.end(), static_cast<const unsigned char*>(data));
}

bool CopiaFileVerificato(const std::string& source, const std::string& target, bool verify)
{
    std::int64_t length = 0;
    const std::vector<unsigned char> bytes = LeggiFileInMemoria(source, length);
    if (bytes.empty())
        return false;
    // The true length is passed, not the size of the buffer, so the padding zeros do not end up in
    // the target.
    if (!ScriviFileDaMemoria(target, bytes.data(), length))
        return false;
    return !verify || ConfrontaFileConMemoria(bytes.data(), length, target);
}

clsString LeggiRegistro(const std::string& keyPath, const std::string& name, const clsString& defaultValue,
                        int rootKey)
{
    if (rootKey != HKEY_CURRENT_USER)
        return defaultValue;
    try {
        // Key and name leave the program's text as UTF-8, the form toStdString gives; the value
        // read takes the opposite way. ScriviRegistro must convert alike or its values would not
        // be found again.
        const auto location = settings::IniSettings::KeyLocation(ToQt(keyPath).toStdString());
        if (!location)
            return defaultValue;
        const auto value = settings::IniSettings(location->Path).Read(location->Group, ToQt(name).toStdString());
        return value ? FromQtString(QString::fromStdString(*value)) : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

clsString LeggiRegistroConRiserva(const std::string& keyPath, const std::string& secondKeyPath,
                                  const std::string& name, const clsString& defaultValue, int rootKey)
{
    const clsString first = LeggiRegistro(keyPath, name, defaultValue, rootKey);
    return first.Length() > 0 ? first : LeggiRegistro(secondKeyPath, name, defaultValue, rootKey);
}

// Returns false before any file is touched when the root is not the current user or the path has
// no location.
bool ScriviRegistro(const std::string& keyPath, const std::string& name, const clsString& value, int rootKey)
{
    if (rootKey != HKEY_CURRENT_USER)
        return false;
    const auto location = settings::IniSettings::KeyLocation(ToQt(keyPath).toStdString());
    if (!location)
        return false;
    return settings::IniSettings(location->Path)
        .Write(location->Group, ToQt(name).toStdString(), ToQt(value).toStdString());
}

}  // namespace condavero

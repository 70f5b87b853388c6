#include "screen/VornFerrolo/remote/FerrPalvero.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/common/UtilFiles.h"
#include "engine/platform/settings/IniSettings.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <typeinfo>

namespace ferrolo {

namespace fs = std::filesystem;
using vornbase::clsString;

namespace {

constexpr int kIniDefaultPort = 8000;
constexpr int kDefaultMaxClients = 64;
constexpr int kDefaultIdleSeconds = 600;
constexpr int kDefaultSheetCells = 250000;
constexpr int kDefaultKeptBackups = 10;
constexpr int kDefaultLoginSeconds = 10;
constexpr int kDefaultNotLoggedIn = 16;
constexpr char kSettingsFile[] = "palvero.ini";
constexpr char kConnectionLost[] = "Connection lost! Please, close this program and retry.";

// The largest whole number the reader takes.
constexpr std::int64_t kLargest = 999'999'999'999'999'999;
constexpr std::int64_t kInt = std::numeric_limits<int>::max();

// The numbers of the section and what each may be; an absent key keeps its default.
struct clsNumberKey {
    const char* key;
    std::int64_t minimum;
    std::int64_t maximum;
};
constexpr clsNumberKey kNumberKeys[] = {
    {"Port", 0, 65535},
    {"Code", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    {"BackupTimer", 0, kInt},
    {"SwapTimer", 0, kInt},
    {"MaxClients", 0, kInt},
    {"IdleTimeout", 0, kInt / 1000},
    {"MaxSheetCells", 0, kInt},
    {"KeptBackups", 0, kInt},
    {"LoginTimeout", 0, kInt / 1000},
    {"MaxNotLoggedIn", 0, kInt},
    {"JournalBytes", 0, kLargest},
    {"MaxLogBytes", 0, kLargest},
    {"MaxArchiveBytes", 0, kLargest},
    {"MaxUserCells", 0, kLargest},
    {"MaxUserVariableBytes", 0, kLargest},
    {"MaxUserQueries", 0, kLargest},
    {"MaxUserOwnRows", 0, kLargest},
    {"MaxUserQueryBytes", 0, kLargest},
    {"MaxUserAddedRows", 0, kLargest},
    {"MaxUserAddedBytes", 0, kLargest},
    {"MaxUserExports", 0, kLargest},
    {"MaxUserExportBytes", 0, kLargest},
    {"MaxUserOwnBytes", 0, kLargest},
    {"MaxCells", 0, kLargest},
    {"MaxVariableBytes", 0, kLargest},
    {"MaxQueries", 0, kLargest},
    {"MaxOwnRows", 0, kLargest},
    {"MaxQueryBytes", 0, kLargest},
    {"MaxAddedRows", 0, kLargest},
    {"MaxAddedBytes", 0, kLargest},
    {"MaxExports", 0, kLargest},
    {"MaxExportBytes", 0, kLargest},
    {"MaxOwnBytes", 0, kLargest},
};

std::optional<std::string> Entry(const std::vector<std::pair<std::string, std::string>>& section,
                                 const std::string& key)
{
    for (const auto& [name, value] : section) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

void LogLine(TFerrPalvero& host, const std::string& text)
{
    host.Log(clsString::FromStdString(text));
}

bool Exists(const std::string& file)
{
    std::error_code error;
    return !file.empty() && fs::exists(file, error);
}

// The lines of the settings file, CR LF or LF; none without the file.
std::vector<std::string> SettingsLines()
{
    std::vector<std::string> lines;
    std::ifstream file(kSettingsFile, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A section line's name, or none for an entry.
std::optional<std::string> SectionOf(const std::string& line)
{
    if (!line.empty() && line.front() == ':')
        return line.substr(1);
    return std::nullopt;
}

// An entry line: the key before the first "=", the value the whole rest (a value may hold "=").
std::pair<std::string, std::string> EntryOf(const std::string& line)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return {line, std::string()};
    return {line.substr(0, equals), line.substr(equals + 1)};
}

// The settings file written whole, readable by its owner only, over the old one at once.
bool WriteSettingsLines(const std::vector<std::string>& lines)
{
    const std::string written = std::string(kSettingsFile) + ".~nuovo";
    {
        if (!vornbase::CreaFilePrivato(written))
            return false;
        std::ofstream file(written, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines)
            file << line << "\r\n";
        if (!file.flush())
            return false;
    }
    std::error_code error;
    fs::rename(written, kSettingsFile, error);
    if (error) {
        fs::remove(written, error);
        return false;
    }
    return true;
}

// The critical section for the whole of a host operation.
class Held {
public:
    explicit Held(TFerrPalvero& host) : host_(host) { host_.Lock(); }
    ~Held() { host_.UnLock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    TFerrPalvero& host_;
};

}  // namespace

TFerrPalvero::TFerrPalvero(std::string name) : TFerroloServer(std::move(name))
{
    RequireLogin = true;
}

TFerrPalvero::~TFerrPalvero()
{
    CloseSocketServer();
    SetFerroloArchive(nullptr);
}

// Switching off waits for the client threads, which may be waiting for the critical section: it happens before
// the section is taken.
bool TFerrPalvero::Init()
{
    SetConnected(false);
    Held held(*this);
    try {
        if (GetFerroloArchive() == nullptr) {
            ownArchive_ = std::make_unique<TFerroloArchive>(Name + ".archive");
            SetFerroloArchive(ownArchive_.get());
            ownArchive_->Notifier().NotifyEnabled = true;
            ownArchive_->BackupOnSaving = true;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TFerrPalvero::Start()
{
    SetConnected(false);
    const bool initialised = Init();
    Held held(*this);
    try {
        TFerroloArchive* archive = GetFerroloArchive();
        if (initialised && archive != nullptr) {
            if (!GetSetting() && !settingsRefusal_.empty()) {
                LogLine(*this, "START");
                LogLine(*this, settingsRefusal_);
                return false;
            }
            LogLine(*this, "START");
            RemoveLeftovers();
            archive->SetConnected(false);
            archive->SetConnected(true);
            if (archive->GetConnected()) {
                LogLine(*this, "socket\t" + Host + ":" + std::to_string(Port));
                const char* loaded = archive->GetConnected() ? "loaded\t" : "NOT loaded\t";
                LogLine(*this, std::string("archive\t<---\t") + loaded + archive->GetArchive());
                LogLine(*this, "timers\tswap=" + std::to_string(SwapTimer) + "\tbackup=" +
                                   std::to_string(BackupTimer) + " seconds");
                if (!RequireLogin)
                    LogLine(*this, "access\tNoUsers=1: every peer is served without a login");
            }
            if (Exists(swapFile_) && !swapWritten_) {
                LogLine(*this, "swap\tstale\t" + swapFile_);
                staleLogged_ = true;
            }
        }
    } catch (const std::exception& failure) {
        SetConnected(false);
        LogLine(*this, std::string("#error\t") + failure.what());
    }
    return Connected();
}

void TFerrPalvero::RemoveLeftovers()
{
    const TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr || archive->GetArchive().empty())
        return;
    // A save writes ".<name>.XXXXXX" beside the archive and renames it: one still there was interrupted.
    const fs::path own(archive->GetArchive());
    const std::string start = "." + own.filename().string() + ".";
    const fs::path folder = own.parent_path().empty() ? fs::path(".") : own.parent_path();
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == start.size() + 6 && name.rfind(start, 0) == 0)
            leftovers.push_back(entry.path());
    }
    for (const auto& leftover : leftovers) {
        if (fs::remove(leftover, error))
            LogLine(*this, "leftover\tremoved\t" + leftover.string());
    }
    // And those of exports interrupted in their folder.
    for (const std::string& leftover : RemoveExportLeftovers())
        LogLine(*this, "leftover\tremoved\t" + leftover);
}

void TFerrPalvero::Stop()
{
    LogLine(*this, "STOP");
    TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr || !Connected())
        return;
    SetConnected(false);
    Held held(*this);
    try {
        Save();
        archive->SetConnected(false);
    } catch (const std::exception&) {
        // A stop goes on whatever a save says.
        vornbase::TracciaEccezione("TFerrPalvero::Stop");
    }
}

void TFerrPalvero::Tick()
{
    if (!Connected())
        return;
    // Closed connections leave the lists, and what they held is released.
    PopNewClients();
    bool backup = false;
    bool swap = false;
    {
        Held held(*this);
        ++ticks_;
        backup = BackupTimer != 0 && ticks_ % BackupTimer == 0;
        swap = SwapTimer != 0 && ticks_ % SwapTimer == 0;
    }
    try {
        // A backup holds the lock only while it copies the archive's bytes, a slice at a time.
        if (backup)
            Backup();
        if (swap) {
            Held held(*this);
            Swap();
        }
    } catch (...) {
        CountError();
    }
}

void TFerrPalvero::Swap()
{
    TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr)
        return;
    if (GetSwapOk()) {
        if (archive->GetConnected() || !Exists(swapFile_))
            return;
        if (!swapWritten_) {
            if (!staleLogged_)
                LogLine(*this, "swap\tstale\t" + swapFile_);
            staleLogged_ = true;
            return;
        }
        LogLine(*this, "swap\t<---\t" + swapFile_);
        if (!Restore())
            return;
        std::error_code error;
        fs::remove(swapFile_, error);
        swapWritten_ = false;
        archive->SetConnected(true);
        Backup();
        return;
    }
    if (!archive->GetConnected())
        return;
    NotifyClients(1, clsString(kConnectionLost));
    LogLine(*this, "swap\t--->\t" + swapFile_);
    // Written under the lock, unlike a backup: the archive goes right after it, so the copy must hold every write
    // answered before. One answered while it was written beside would be lost; an update or a delete whose file is
    // still being written is held back from memory, so not in the copy, and refused once the archive is gone.
    swapWritten_ = archive->CopyToQfa(swapFile_, false) >= 0 && Exists(swapFile_);
    archive->SetConnected(false);
}

bool TFerrPalvero::Restore()
{
    const std::string file = GetFerroloArchive()->GetArchive();
    const std::string aside = file + ".~swap";
    std::error_code error;
    fs::remove(aside, error);
    fs::rename(file, aside, error);
    if (error)
        return false;
    bool copied = false;
    try {
        copied = condavero::CopiaFileVerificato(swapFile_, file, true);
    } catch (const std::exception&) {
        // A swap file that cannot be read is no copy: the archive's own file goes back all the same.
        vornbase::TracciaEccezione("TFerrPalvero::Restore");
    }
    if (copied)
        return true;
    fs::remove(file, error);
    fs::rename(aside, file, error);
    return false;
}

bool TFerrPalvero::Backup()
{
    try {
        // The archive's bytes copied a slice at a time under the lock, written beside the requests and put in place
        // under the lock again; where that cannot be, the copy is written under the lock.
        ferrolo::clsArchivio::clsSnapshot snapshot;
        std::uint64_t undone = 0;
        const TFerroloArchive* copiedFrom = nullptr;
        {
            Held held(*this);
            TFerroloArchive* archive = GetFerroloArchive();
            if (archive == nullptr || !GetSwapOk())
                return true;
            copiedFrom = archive;
            LogLine(*this, "backup\t--->\t" + BackupFile);
            ferrolo::clsArchivio& engine = archive->Engine();
            // The writes a failed sync refused go first: no copy holds them.
            undone = UndoRefusedWrites();
            if (typeid(*archive) != typeid(TFerroloArchive) || !archive->GetConnected() ||
                !engine.BeginSnapshot(clsString::FromStdString(BackupFile), engine.GetKey(), true, {}, snapshot)) {
                archive->CopyToQfa(BackupFile, false);
                PruneBackupsOf(BackupFile);
                return true;
            }
        }
        bool copied = CopyBeside(
            [&] {
                return GetFerroloArchive() == copiedFrom ? copiedFrom->Engine().CopySnapshot(snapshot, kSliceBytes)
                                                         : -1;
            },
            [] { return true; });
        if (!copied) {
            // A write between the slices: copied again whole under the lock, as it is then.
            Held held(*this);
            snapshot.CopyAgain();
            copied = GetFerroloArchive() == copiedFrom && copiedFrom->Engine().CopySnapshot(snapshot, SIZE_MAX) == 1;
        }
        const bool written = copied && ferrolo::clsArchivio::WriteSnapshot(snapshot);
        Held held(*this);
        TFerroloArchive* archive = GetFerroloArchive();
        // A write undone since the snapshot was taken may be in it: the copy is written again from memory.
        if (archive != nullptr) {
            const bool undoneSince = UndoRefusedWrites() != undone;
            if (!written || undoneSince || !archive->Engine().PlaceSnapshot(snapshot))
                archive->CopyToQfa(BackupFile, false);
        }
        PruneBackupsOf(BackupFile);
    } catch (const std::exception&) {
        // A failed backup waits for the next one.
        vornbase::TracciaEccezione("TFerrPalvero::Backup");
    }
    return true;
}

bool TFerrPalvero::Save()
{
    Held held(*this);
    try {
        TFerroloArchive* archive = GetFerroloArchive();
        if (archive != nullptr && GetSwapOk()) {
            LogLine(*this, "save\t->\t" + archive->GetArchive());
            archive->Save(false);
            PruneBackups();
        }
    } catch (const std::exception&) {
        // The archive keeps its changes for the next save.
        vornbase::TracciaEccezione("TFerrPalvero::Save");
    }
    return true;
}

bool TFerrPalvero::GetSetting()
{
    Held held(*this);
    TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr)
        return false;
    try {
        sections_.clear();
        settingsRefusal_.clear();
        if (!fs::exists(kSettingsFile))
            return false;
        // A section named twice is one section: its entries are read, and written, as one.
        clsSection* current = nullptr;
        bool own = false;
        // The section's stored passwords, by the line they are on.
        std::vector<std::pair<int, std::string>> hashes;
        int row = 0;
        for (const std::string& line : SettingsLines()) {
            ++row;
            if (line.empty())
                continue;
            if (const auto name = SectionOf(line)) {
                current = &sections_[*name];
                own = *name == IniSection;
                continue;
            }
            if (current == nullptr)
                continue;
            current->push_back(EntryOf(line));
            const std::string& key = current->back().first;
            if (own && (key == "User" || key == "Password"))
                hashes.emplace_back(row, line);
        }
        const auto found = sections_.find(IniSection);
        if (found == sections_.end())
            return false;
        const clsSection& section = found->second;
        // Every number is read whole and within its limits before anything is taken; a refused one keeps the host
        // off, its line in the section's log.
        std::map<std::string, std::int64_t, std::less<>> numbers;
        for (const clsNumberKey& each : kNumberKeys) {
            const auto value = Entry(section, each.key);
            if (!value)
                continue;
            if (const auto read = vornbase::LeggiIntero(*value, each.minimum, each.maximum)) {
                numbers[each.key] = *read;
                continue;
            }
            LogFile = Entry(section, "LogFile").value_or("");
            settingsRefusal_ = std::string("settings\trefused\t") + kSettingsFile + "\t" + each.key + "=" + *value +
                               "\t" + vornbase::InteroNonValido(*value) + ": va da " + std::to_string(each.minimum) +
                               " a " + std::to_string(each.maximum);
            return false;
        }
        // A stored password that names its rounds by other than digits within their limits matches nothing: the
        // start is refused at its line, without the hash.
        for (const auto& [where, line] : hashes) {
            auto [key, value] = EntryOf(line);
            const auto colon = value.find(':');
            if (key == "User")
                key += "=" + value.substr(0, colon);
            const std::string refusal =
                ferrolo::HashRefusal(key == "Password" || colon == std::string::npos ? value : value.substr(colon + 1));
            if (refusal.empty())
                continue;
            LogFile = Entry(section, "LogFile").value_or("");
            settingsRefusal_ = std::string("settings\trefused\t") + kSettingsFile + "\t" +
                               vornbase::LuogoRiga(where, 0) + "\t" + key + "\t" + refusal;
            return false;
        }
        const auto number = [&](const char* key, std::int64_t fallback) {
            const auto found = numbers.find(key);
            return found == numbers.end() ? fallback : found->second;
        };
        Host = Entry(section, "IP").value_or("");
        Port = static_cast<int>(number("Port", kIniDefaultPort));
        archive->SetArchive(Entry(section, "Archive").value_or(""));
        archive->Key = static_cast<std::int32_t>(number("Code", keys::DefaultArchiveKey()));
        BackupTimer = static_cast<int>(number("BackupTimer", 0));
        BackupFile = Entry(section, "BackupFile").value_or("");
        SwapTimer = static_cast<int>(number("SwapTimer", 0));
        SetSwapFile(Entry(section, "SwapFile").value_or(""));
        LogFile = Entry(section, "LogFile").value_or("");
        SetPasswordHash(Entry(section, "Password").value_or(""));
        Folder = Entry(section, "Folder").value_or("");
        RequireLogin = Entry(section, "NoUsers").value_or("0") != "1";
        MaxClients = static_cast<int>(number("MaxClients", kDefaultMaxClients));
        ReservedClients = Entry(section, "Administrator").value_or("").empty() ? 0 : 1;
        Administrator = Entry(section, "Administrator").value_or("");
        IdleTimeout = static_cast<int>(1000 * number("IdleTimeout", kDefaultIdleSeconds));
        MaxSheetCells = static_cast<int>(number("MaxSheetCells", kDefaultSheetCells));
        SaveEachWrite = Entry(section, "SaveEachWrite").value_or("1") != "0";
        ReplayBeforeDamage = Entry(section, "ReplayBeforeDamage").value_or("0") == "1";
        KeptBackups = static_cast<int>(number("KeptBackups", kDefaultKeptBackups));
        LoginTimeout = static_cast<int>(1000 * number("LoginTimeout", kDefaultLoginSeconds));
        JournalBytes = number("JournalBytes", DefaultJournalBytes);
        MaxLogBytes = number("MaxLogBytes", DefaultLogBytes);
        MaxNotLoggedIn = static_cast<int>(number("MaxNotLoggedIn", kDefaultNotLoggedIn));
        const clsBounds user = DefaultUserBounds;
        const clsBounds all = DefaultServerBounds;
        UserBounds = {number("MaxUserCells", user.Cells),         number("MaxUserVariableBytes", user.VariableBytes),
                      number("MaxUserQueries", user.Queries),     number("MaxUserOwnRows", user.OwnRows),
                      number("MaxUserQueryBytes", user.QueryBytes), number("MaxUserAddedRows", user.AddedRows),
                      number("MaxUserAddedBytes", user.AddedBytes), number("MaxUserExports", user.Exports),
                      number("MaxUserExportBytes", user.ExportBytes), number("MaxUserOwnBytes", user.OwnBytes)};
        ServerBounds = {number("MaxCells", all.Cells),         number("MaxVariableBytes", all.VariableBytes),
                        number("MaxQueries", all.Queries),     number("MaxOwnRows", all.OwnRows),
                        number("MaxQueryBytes", all.QueryBytes), number("MaxAddedRows", all.AddedRows),
                        number("MaxAddedBytes", all.AddedBytes), number("MaxExports", all.Exports),
                        number("MaxExportBytes", all.ExportBytes), number("MaxOwnBytes", all.OwnBytes)};
        MaxArchiveBytes = number("MaxArchiveBytes", DefaultArchiveBytes);
        ClearUsers();
        for (const auto& [name, value] : section) {
            const auto colon = value.find(':');
            if (name == "User" && colon != std::string::npos && colon > 0)
                SetUserHash(value.substr(0, colon), value.substr(colon + 1));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFerrPalvero::SetConnected(bool value)
{
    if (value && !settingsRefusal_.empty())
        return;
    TFerroloServer::SetConnected(value);
}

bool TFerrPalvero::SetUserPassword(const std::string& name, const std::string& password)
{
    if (name.empty() || name.find_first_of(":\r\n=") != std::string::npos)
        return false;
    const std::string hash = password.empty() ? std::string() : UserPasswordHash(name, password);
    std::vector<std::string> lines = SettingsLines();
    // Every entry of the name goes, in each part of the section; the new one ends the section's first part.
    const std::string entry = "User=" + name + ":";
    bool inSection = false;
    std::vector<std::string> kept;
    for (auto& line : lines) {
        if (const auto section = SectionOf(line))
            inSection = *section == IniSection;
        else if (inSection && line.rfind(entry, 0) == 0)
            continue;
        kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    auto first = std::find_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return SectionOf(line) == IniSection; });
    if (first == lines.end()) {
        lines.push_back(":" + IniSection);
        first = lines.end() - 1;
    }
    const auto end =
        std::find_if(first + 1, lines.end(), [](const std::string& line) { return SectionOf(line).has_value(); });
    if (!hash.empty())
        lines.insert(end, entry + hash);
    if (!WriteSettingsLines(lines))
        return false;
    SetUserHash(name, hash);
    return true;
}

void TFerrPalvero::SaveSetting()
{
    Held held(*this);
    TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr)
        return;
    try {
        const settings::IniSettings mirror(settings::IniSettings::DefaultPath("Palvero"));
        const std::string group = IniSection.empty() ? "Server" : "Server/" + IniSection;
        const std::pair<const char*, std::string> values[] = {
            {"Archive", archive->GetArchive()},
            {"Code", std::to_string(archive->Key)},
            {"IP", Host},
            {"Port", std::to_string(Port)},
            {"BackupFile", BackupFile},
            {"BackupTimer", std::to_string(BackupTimer)},
            {"SwapFile", swapFile_},
            {"LogFile", LogFile},
            {"SwapTimer", std::to_string(SwapTimer)},
            {"Password", GetPasswordHash()},
            {"Folder", Folder},
        };
        for (const auto& [name, value] : values)
            if (!mirror.Write(group, name, value)) {
                vornbase::TracciaErrore("TFerrPalvero::SaveSetting", std::string("non posso scrivere ") + name);
                break;
            }
    } catch (const std::exception&) {
        // The mirror is read by nothing here; a failed write changes nothing else.
        vornbase::TracciaEccezione("TFerrPalvero::SaveSetting");
    }
}

bool TFerrPalvero::Keeps(const std::string& file) const
{
    if (TFerroloServer::Keeps(file))
        return true;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(file, error);
    for (const std::string& kept : {std::string(kSettingsFile), BackupFile, swapFile_}) {
        if (!kept.empty() && fs::weakly_canonical(kept, error) == target)
            return true;
    }
    return false;
}

bool TFerrPalvero::GetSwapOk() const
{
    const TFerroloArchive* archive = GetFerroloArchive();
    if (archive == nullptr)
        return false;
    if (SwapTimer == 0)
        return true;
    try {
        return fs::exists(archive->GetArchive());
    } catch (const std::exception&) {
        return false;
    }
}

void TFerrPalvero::SetSwapFile(const std::string& file)
{
    if (file != swapFile_)
        swapFile_ = file;
}

}  // namespace ferrolo

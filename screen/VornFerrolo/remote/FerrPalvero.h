#pragma once
// The engine server as a hosting program runs it: it makes its own archive component, reads its settings from the
// section IniSection of "palvero.ini" in the current folder, mirrors them into the program's settings, logs, and
// on each Tick (once a second) writes periodic backups and protects the archive while its file cannot be reached:
// the archive goes to the swap file and comes back from it when the file is there again. A peer must log in as one
// of the section's users ("User=<name>:<stored password>"); only "NoUsers=1" serves peers without a login. Limits:
// MaxClients (64), IdleTimeout in seconds (600, 0 never), MaxSheetCells (250000); with "Administrator=<user>" one
// slot beyond MaxClients is kept for that user. Each request that changes the archive is on disk before its answer,
// an insert as a record of the archive's journal, folded into the file past JournalBytes (64 MiB), at the start and
// at the stop ("SaveEachWrite=0" leaves saving to Stop and the peers), and a save keeps the newest KeptBackups (10)
// backups.
// Before its login a peer has LoginTimeout seconds (10) and shares MaxNotLoggedIn (16) slots; what an account's
// requests hold is bounded by MaxUserCells, MaxUserVariableBytes, MaxUserQueries, MaxUserQueryBytes, MaxUserOwnRows,
// MaxUserAddedRows, MaxUserAddedBytes, MaxUserExports and MaxUserExportBytes, all users' by MaxCells,
// MaxVariableBytes, MaxQueries, MaxQueryBytes, MaxOwnRows, MaxAddedRows, MaxAddedBytes, MaxExports, MaxExportBytes
// and MaxArchiveBytes (the server's defaults). A number is read whole, or the start is refused with a line naming the
// file, the key and the value. An entry's value is the whole rest of its line; a section named twice
// is one section.
#include "screen/VornFerrolo/remote/FerroloServer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {

class TFerrPalvero : public TFerroloServer {
public:
    explicit TFerrPalvero(std::string name = std::string());
    ~TFerrPalvero() override;

    // Switches off and makes the archive component when none is linked.
    bool Init();
    // Reads the settings and loads the archive; the listening socket stays closed: Connected opens it.
    bool Start();
    void Stop();
    virtual void Tick();
    bool Backup();
    bool Save();
    // False without "palvero.ini" or without the section; nothing then changes. False too for a number that is not
    // whole or not within its limits: only the log file is then taken, and the host stays off until a reading
    // takes every number.
    bool GetSetting();
    // Stays off while the settings are refused.
    void SetConnected(bool value) override;
    // Stores the user with the hash of the password in the section of "palvero.ini" (readable by its owner only),
    // replacing an earlier entry of the name; an empty password removes the user. False when the file cannot be
    // written; the running host takes the change at once.
    bool SetUserPassword(const std::string& name, const std::string& password);
    // The settings into the group "Server/<IniSection>" of the application "Palvero".
    void SaveSetting();
    // Whether the archive's file can be reached; always true without swap checks.
    bool GetSwapOk() const;
    const std::string& GetSwapFile() const { return swapFile_; }
    // Also the settings file, the backup file and the swap file.
    bool Keeps(const std::string& file) const override;
    void SetSwapFile(const std::string& file);
    int Ticks() const { return ticks_; }

    std::string IniSection;
    std::string BackupFile;
    int BackupTimer = 0;
    int SwapTimer = 0;

private:
    using clsSection = std::vector<std::pair<std::string, std::string>>;

    void Swap();
    // The temporary files of an interrupted save of the archive go.
    void RemoveLeftovers();
    // The swap file back over the archive's file, the archive's file first put aside; false leaves both.
    bool Restore();

    std::string swapFile_;
    // The log line of the number that refused the settings; empty when they were taken.
    std::string settingsRefusal_;
    int ticks_ = 0;
    std::map<std::string, clsSection> sections_;
    std::unique_ptr<TFerroloArchive> ownArchive_;
    // The swap file was written by this run; only such a file goes back over the archive.
    bool swapWritten_ = false;
    bool staleLogged_ = false;
};

}  // namespace ferrolo

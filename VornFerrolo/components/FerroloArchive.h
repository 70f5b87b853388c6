#pragma once
// The component face of one open engine archive: the file's name, its loading when connected, saves with retries
// (a bad file put aside, a notice), the users logged into it, log lines to an optional log client, and the
// notifications to the components bound to it.
#include "VornFerrolo/components/ComponentNotify.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {

class clsArchivio;

// Where the component's log lines go; the engine's TCP client implements it.
class TcpLogTarget {
public:
    virtual ~TcpLogTarget() = default;
    virtual bool LogConnected() const = 0;
    // The text as it is, no line end.
    virtual void SendMessageA(const std::string& text) = 0;
};

enum TFerroloArchiveOption {
    foLogExecute,
    foLogUpdate,
    foLogInsert,
    foLogDelete,
    foLogAlter,
    foLogSelect,
    foNotifyBadArchive,
};

// The notice of a failed save: recipients, subject and body.
struct clsAvvisoArchivio {
    std::string To;
    std::string CC;
    std::string HiddenCC;
    std::string Subject;
    std::string Body;
};

class TFerroloArchive : public TNotifyComponent {
public:
    explicit TFerroloArchive(std::string name = std::string());
    // Disconnects without saving, then the hub tells its clients and sources.
    ~TFerroloArchive() override;

    // How a failed save's notice is sent (the application installs its mail); 1 when sent.
    static void SetBadArchiveNotice(std::function<int(const clsAvvisoArchivio&)> send);

    // The file and the connection.
    const std::string& GetArchive() const { return archive_; }
    // Saves pending changes when AutoSave asks, disconnects, and only stores the new name.
    void SetArchive(const std::string& fileName);
    bool GetConnected() const { return connected_; }
    // Broadcasts nmConnected or nmDisconnected (also after a failed connect); drops every exception.
    void SetConnected(bool value);
    // The engine's load of Archive with the component's options; true when the engine loaded it.
    bool LoadArchive();

    // The modified mark and the releases (defaults when not connected).
    bool GetModified() const;
    // Only sets the mark: the engine clears it when it loads or saves.
    void SetModified(bool value);
    int GetUserRelease() const;
    void SetUserRelease(int release);
    int GetFerroloRelease() const;
    int GetIncrementalRelease() const;
    void SetIncrementalRelease(int release);
    bool HasOption(TFerroloArchiveOption option) const { return (Options & (1u << option)) != 0; }
    void SetOption(TFerroloArchiveOption option, bool on)
    {
        Options = static_cast<std::uint8_t>(on ? Options | (1u << option) : Options & ~(1u << option));
    }

    // Users.
    int GetUserId() const { return userId_; }
    void SetUserId(int index);
    // The index recorded by the first login under the name; -1 when none.
    int GetPeerUserID(const std::string& user) const;
    bool IsLogged(const std::string& user, int index) const;

    void Log2Tcp(const std::string& text);
    clsArchivio& Engine() { return *engine_; }
    const clsArchivio& Engine() const { return *engine_; }

    // The operations that a remote client replaces.
    virtual bool Reload(bool bSetConnected);
    virtual int DiscardChanges();
    // A new empty archive made, saved and connected; false leaves Archive "BadArchive.qfa".
    virtual bool New(const std::string& fileName, const std::string& blobFolder);
    // Up to three attempts; each failure copies the file named by Archive to "<Archive>.<n>.bad" and may send the
    // notice. On success Archive becomes the given name.
    virtual bool SaveAs(const std::string& fileName, bool bFlag1, bool bFlag2);
    virtual int CopyToQfa(const std::string& fileName, bool bFlag);
    // Raises with bVirtual; the tables list restricts the merge (empty: every table).
    virtual int MergeArchive(const std::string& fileName, const std::string& tables, bool bVirtual);
    virtual void EnableDebugLog(int flags);
    virtual int Login(const std::string& user, const std::string& text1, const std::string& text2);
    virtual bool Save(bool bFlag);
    virtual bool ExportArchive(const std::string& fileName, const std::string& tables);
    // Saves once, quietly, when connected, modified and AutoSave is set; true when it saved.
    virtual bool TestForSave();
    virtual bool RemoveUser(int index);
    // "*" removes every user but the owner.
    virtual bool RemovePeerUser(const std::string& user);
    virtual bool IsCorrupted();

    bool AutoSave = false;
    bool BackupOnSaving = false;
    bool Recover = false;
    bool UseSysTrash = false;
    bool VerifyOnSave = false;
    std::uint8_t Options = 0;
    std::string BlobFolder;
    std::string NotifyMail;
    std::string NotifySubject;
    std::string NotifyCC;
    std::string NotifyHiddenCC;
    // "#ARCHIVE#" stands for the bad file's name.
    std::string NotifyBody;
    // Scrambles the texts the archive stores; it does not protect them. 0: no key.
    std::int32_t Key;
    TcpLogTarget* TcpLog = nullptr;

protected:
    void NotifyMe(const clsNotifyMessage& message) override;
    bool Connesso() const { return engine_ != nullptr && connected_; }

private:
    std::unique_ptr<clsArchivio> engine_;
    std::string archive_;
    bool connected_ = false;
    int userId_ = 0;
    std::vector<std::pair<std::string, int>> peerUsers_;
};

}  // namespace ferrolo

#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "VornBase/clsString.h"
#include "VornFerrolo/formula/clsParserArchive.h"
#include "VornFerrolo/values/EngineServices.h"

namespace ferrolo {

class clsRowSet;
class clsUser;

// An engine archive in memory: its users (each a formula parser), the row sets it owns, object ids, options and
// the debug log. User 0 is the system user, which holds the archive's own tables.
class clsArchivio : public ArchiveServices, public clsParserArchive {
public:
    // The debug log keeps this many texts.
    static constexpr int DebugLogLimit = 100;
    // Debug-log bits: every select, every formula.
    static constexpr int LogSelects = 1;
    static constexpr int LogFormulas = 2;

    // An empty archive: system user 0 and current user 1.
    clsArchivio();
    clsArchivio(const clsArchivio&) = delete;
    clsArchivio& operator=(const clsArchivio&) = delete;
    ~clsArchivio() override;

    // Users
    int Login();
    bool SetUserId(int id);
    clsUser* GetCurrentUser() const noexcept { return currentUser_; }
    clsUser* GetSystemUser() const noexcept { return systemUser_; }
    int GetUserCount() const noexcept { return static_cast<int>(users_.size()); }
    // The current user's parser; none without a current user.
    clsParser* GetParser() const noexcept;
    ParserServices* CurrentParser() override;
    bool IsCurrentParser(const clsParser* parser) const override;

    // Row sets: the archive owns them; a row set's index is its id.
    int AddRowSet(const vornbase::clsString& name, std::unique_ptr<clsRowSet> rowSet);
    clsRowSet* FindRowSet(const vornbase::clsString& name, bool ownOnly = false) const;
    clsRowSet* GetRowSet(int id) const;
    int GetRowSetCount() const noexcept { return static_cast<int>(rowSets_.size()); }

    // Object ids
    int NextObjectId() override;
    bool ReserveObjectId(int id) override;

    // Options and variables
    void SetOption(const vornbase::clsString& name, const vornbase::clsString& value);
    int LoadVariables() override;

    // Debug log: the texts stay in memory; with a folder named they are also written to its "ferrolo_log.txt".
    int DebugLogMode() const override { return debugFlags_; }
    void SetDebugLogMode(int flags) noexcept { debugFlags_ = flags; }
    void SetDebugLogFolder(const vornbase::clsString& folder) { debugFolder_ = folder; }
    void DebugLog(const vornbase::clsString& text) override;
    const std::deque<vornbase::clsString>& DebugLogTexts() const noexcept { return debugLog_; }

    // Queries of the engine's dialect: none runs in this archive yet, so every query id is bad.
    int SqlQuery(const vornbase::clsString& select, bool firstMatch, const vornbase::clsString& name) override;
    int SqlGetRowCount(int queryId) override;
    void SqlFirst(int queryId) override;
    int SqlNext(int queryId) override;
    vornbase::clsString SqlGetTextFieldByName(int queryId, const vornbase::clsString& field, int element) override;
    int SqlClose(int queryId) override;
    int SqlGetIntFieldByName(int queryId, const vornbase::clsString& field, int element) override;

    // Folders of ZSYSFOLDERS
    bool IsSubFolder(int folder, int ancestor) override;

    // The record store is not linked: nothing is found and nothing is written.
    bool ReadStoreRecord(std::uint64_t key, vornbase::clsString& data) override;
    bool WriteStoreRecord(std::uint64_t key, const vornbase::clsString& data) override;

private:
    bool WriteDebugLog() const;

    std::vector<std::unique_ptr<clsRowSet>> rowSets_;
    std::deque<vornbase::clsString> debugLog_;
    std::uint32_t objectIdCounter_ = 1;
    clsUser* systemUser_ = nullptr;
    std::vector<std::unique_ptr<clsUser>> users_;
    clsUser* currentUser_ = nullptr;
    int debugFlags_ = 0;
    vornbase::clsString debugFolder_;
};

} // namespace ferrolo

#include "engine/schema/NuovoArchivio.h"

#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/schema/Archive.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <stdio.h>
#include <unistd.h>

namespace schema {

namespace {

bool Sync(const std::string& path, bool folder)
{
    const int fd = open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Makes the global engine point to the new archive while it lives.
class EngineScope {
public:
    explicit EngineScope(clsEngine* engine) : previous_(sqlEngine) { sqlEngine = engine; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
    ~EngineScope() { sqlEngine = previous_; }

private:
    clsEngine* previous_;
};

// The engine's last error, in UTF-8 as the database gave it.
std::string LastError(const clsEngine& engine)
{
    const vornbase::clsString text(engine.LastError().c_str());
    const vornbase::clsString utf8 = text.ToUtf8();
    return std::string(utf8.Buffer(), static_cast<std::size_t>(utf8.Length()));
}

bool Build(const std::string& file, std::string& cause)
{
    db::TADOConnection connection("Provider=SQLite;Data Source=" + file);
    try {
        connection.Open();
        // A crash leaves only the temporary file, which never carries the archive's name: no journal on disk
        // and no sync until the whole archive is there.
        connection.Query("pragma journal_mode=memory");
        connection.Execute("pragma synchronous=off");
        const std::unique_ptr<clsEngineADO> engine = NewEngineADO(connection.ConnectionString);
        engine->SetConnection(&connection);
        const EngineScope scope(engine.get());
        bool made = CreaArchivio() && LeggiNumeroArchivio() == kNumeroProgramma && InserisciRigheBase();
        // The views of the context: the data modules read persons, tables and entries through them.
        if (made)
            CreaVisteContesto();
        else
            cause = LastError(*engine);
        engine->SetConnection(nullptr);
        connection.Close();
        return made;
    } catch (const std::exception& error) {
        cause = error.what();
        return false;
    }
}

// The cause of a failed call of the system on the new file: a full disk is said as the database says it.
std::string SystemCause(const std::string& folder)
{
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        return db::DiskFullMessage("nella cartella " + folder);
    return std::string("errore di sistema: ") + std::strerror(errno);
}

// The temporary files of creations that were killed: a file no living creation holds locked.
void RemoveLeftovers(const std::string& folder, const std::string& prefix)
{
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + 6)
            continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(entry.path().c_str());
        close(fd);
    }
}

// Gives the finished file its name unless the name exists; the name never shows a partial file.
bool Publish(const std::string& file, const std::string& path)
{
    if (link(file.c_str(), path.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // File systems without hard links: a rename, which cannot refuse an existing name.
    std::error_code error;
    return !std::filesystem::exists(path, error) && rename(file.c_str(), path.c_str()) == 0;
}

bool MakeFile(const std::string& path, std::string& cause)
{
    std::error_code error;
    if (path.empty() || path.find(';') != std::string::npos || std::filesystem::exists(path, error))
        return false;
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    const std::string prefix = "." + target.filename().string() + ".nuovo-";
    RemoveLeftovers(folder, prefix);
    std::string file = folder + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(file.data());
    if (fd < 0) {
        cause = SystemCause(folder);
        return false;
    }
    // Held locked while the archive is built, so that another start does not take it for a killed one's. The
    // archive is its owner's alone: mkstemp's mode 0600 stays, whatever the umask.
    flock(fd, LOCK_EX);
    bool made = Build(file, cause);
    // The database names the file it could not write: the user knows the archive by its own name.
    for (std::size_t at = cause.find(file); at != std::string::npos; at = cause.find(file, at + path.size()))
        cause.replace(at, file.size(), path);
    if (made && !Sync(file, false)) {
        cause = SystemCause(folder);
        made = false;
    }
    if (made && !Publish(file, path)) {
        cause = errno == EEXIST ? "un archivio con questo nome esiste già" : SystemCause(folder);
        made = false;
    }
    unlink(file.c_str());
    close(fd);
    if (made)
        Sync(folder, true);
    return made;
}

}  // namespace

bool CreaFileArchivio(const std::string& path, std::string* causa)
{
    std::string cause;
    const bool made = MakeFile(path, cause);
    if (causa != nullptr)
        *causa = cause;
    return made;
}

}  // namespace schema

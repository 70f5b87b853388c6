#include "schema/NuovoArchivio.h"

#include "data/ContextViews.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "schema/Archive.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool Build(const std::string& file)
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
        bool made = CreaArchivio() && LeggiNumeroArchivio() == kNumeroProgramma;
        // The views of the context: the data modules read persons, tables and entries through them.
        if (made)
            CreaVisteContesto();
        engine->SetConnection(nullptr);
        connection.Close();
        return made;
    } catch (const std::exception&) {
        return false;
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

}  // namespace

bool CreaFileArchivio(const std::string& path)
{
    std::error_code error;
    if (path.empty() || path.find(';') != std::string::npos || std::filesystem::exists(path, error))
        return false;
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::string file = folder + "/." + target.filename().string() + ".nuovo-XXXXXX";
    const int fd = mkstemp(file.data());
    if (fd < 0)
        return false;
    // The archive is its owner's alone: mkstemp's mode 0600 stays, whatever the umask.
    close(fd);
    const bool made = Build(file) && Sync(file, false) && Publish(file, path);
    unlink(file.c_str());
    if (made)
        Sync(folder, true);
    return made;
}

}  // namespace schema

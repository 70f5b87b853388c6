// Makes a new archive file, for the tests that kill the process while it works or limit the size of its files:
// new_archive_helper <file> <folder>. A failure's cause goes to the standard output.
#include "engine/schema/NuovoArchivio.h"
#include "engine/schema/UpgradeHost.h"

#include <cstdio>
#include <string>

namespace {

// The folders the first steps create go under the given folder.
class FolderHost : public clsUpgradeHost {
public:
    explicit FolderHost(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_ + "/"; }

private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    FolderHost host(argv[2]);
    SetUpgradeHost(&host);
    std::string cause;
    const bool made = schema::CreaFileArchivio(argv[1], &cause);
    std::fputs(cause.c_str(), stdout);
    SetUpgradeHost(nullptr);
    return made ? 0 : 1;
}

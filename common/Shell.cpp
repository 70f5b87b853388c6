#include "common/Shell.h"

#include "VornBase/clsString.h"

#include <sys/wait.h>
#include <unistd.h>

namespace condavero {

void ApriConShell(const vornbase::clsString& path)
{
    const std::string target = path.SystemPath();
    // Started twice removed, so that the opener outlives nothing of ours and leaves no zombie.
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

}  // namespace condavero

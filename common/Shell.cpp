/*
 * Starts xdg-open on a path without waiting for it, as a child process in its own session with its
 * standard streams tied to /dev/null.
 */
#include "common/Shell.h"

#include "VornBase/clsString.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace condavero {

void ApriConShell(const vornbase::clsString& path)
{
    std::string program = "xdg-open";
    std::string target = path.SystemPath();
    char* argv[] = {program.data(), target.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // posix_spawnp searches PATH and returns an error number, 0 meaning success. Only then is
    // child valid; waiting on its initial -1 would collect any child of the program.
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The opener runs on its own; a waiter collects it when it ends.
    if (spawned == 0)
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace condavero

#pragma once
// Runs killed at random points, and what they leave behind: files with their modes, processes still running.
#include "tests/support/Attesa.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

// The rounds of a kill test: few in the ordinary run, as many as CONDAVERO_GIRI_UCCISIONI says when it is set.
inline int GiriUccisioni(int normali)
{
    const char* giri = std::getenv("CONDAVERO_GIRI_UCCISIONI");
    const int scelti = giri != nullptr ? std::atoi(giri) : 0;
    return scelti > 0 ? scelti : normali;
}

// Orphans of a killed child are given to this process, so that a tool left running shows among its children.
inline void AdottaOrfani()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// How far a process's work has gone: the bytes it and the tools it runs have read and written so far (their /proc
// io counts; those of the tools it has reaped are in its own). The tools are found through the children lists of
// its threads, so that a look costs little beside the work it measures.
inline long long ByteLavorati(pid_t processo)
{
    std::ifstream io("/proc/" + std::to_string(processo) + "/io");
    long long somma = 0;
    std::string nome;
    long long valore = 0;
    while (io >> nome >> valore)
        if (nome == "rchar:" || nome == "wchar:")
            somma += valore;
    std::error_code errore;
    const std::string fili = "/proc/" + std::to_string(processo) + "/task";
    for (const auto& filo : std::filesystem::directory_iterator(fili, errore)) {
        std::ifstream figli(filo.path() / "children");
        for (pid_t figlio = 0; figli >> figlio;)
            somma += ByteLavorati(figlio);
    }
    return somma;
}

// Runs the work in a child, killed once it has read and written that many bytes unless it ended first; the
// child's process id, and its wait status when asked.
inline pid_t UccidiDopo(const std::function<void()>& lavoro, long long byte, int* statoFinale = nullptr)
{
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        lavoro();
        ::_exit(0);
    }
    int stato = 0;
    bool finito = false;
    // A child that neither works nor ends fails the test at the deadline, and is killed.
    static_cast<void>(Attendi("the child's work of " + std::to_string(byte) + " bytes, or its end", [&] {
        finito = ::waitpid(figlio, &stato, WNOHANG) == figlio;
        return finito || ByteLavorati(figlio) >= byte;
    }));
    if (!finito) {
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, &stato, 0);
    }
    if (statoFinale != nullptr)
        *statoFinale = stato;
    return figlio;
}

// The processes whose parent is now this one, still running (not yet ended or reaped): pid and name.
inline std::vector<std::pair<pid_t, std::string>> FigliVivi()
{
    std::vector<std::pair<pid_t, std::string>> vivi;
    std::error_code errore;
    for (const auto& voce : std::filesystem::directory_iterator("/proc", errore)) {
        std::ifstream stat(voce.path() / "stat");
        std::string riga;
        if (!std::getline(stat, riga))
            continue;
        const std::size_t aperta = riga.find('(');
        const std::size_t chiusa = riga.rfind(')');
        if (aperta == std::string::npos || chiusa == std::string::npos || chiusa + 4 > riga.size())
            continue;
        if (riga[chiusa + 2] != 'Z' && std::atol(riga.c_str() + chiusa + 4) == ::getpid())
            vivi.emplace_back(static_cast<pid_t>(std::atol(voce.path().filename().c_str())),
                              riga.substr(aperta + 1, chiusa - aperta - 1));
    }
    return vivi;
}

// The processes a killed child left that did not die with it: those running when it was gone that were still
// running after a few seconds ("name pid") or ran to their own end meanwhile ("name pid finito da solo"). Those
// that had ended before it are reaped and not counted.
inline std::vector<std::string> ProcessiRimasti()
{
    const std::vector<std::pair<pid_t, std::string>> orfani = FigliVivi();
    std::vector<std::string> rimasti;
    std::vector<std::pair<pid_t, std::string>> vivi = orfani;
    for (int prova = 0; prova < 30 && !vivi.empty(); ++prova) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        vivi = FigliVivi();
    }
    for (const auto& [pid, nome] : vivi)
        rimasti.push_back(nome + " " + std::to_string(pid));
    int stato = 0;
    for (pid_t pid; (pid = ::waitpid(-1, &stato, WNOHANG)) > 0;)
        for (const auto& [orfano, nome] : orfani)
            if (orfano == pid && WIFEXITED(stato))
                rimasti.push_back(nome + " " + std::to_string(pid) + " finito da solo");
    return rimasti;
}

// Every file below the folder with its permission bits, as "path mode" in octal.
inline std::vector<std::string> FileSotto(const std::filesystem::path& cartella)
{
    std::vector<std::string> file;
    std::error_code errore;
    for (std::filesystem::recursive_directory_iterator voce(cartella, errore), fine; !errore && voce != fine;
         voce.increment(errore)) {
        struct stat info {};
        if (::lstat(voce->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        char modo[8];
        std::snprintf(modo, sizeof modo, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        file.push_back(voce->path().string() + " " + modo);
    }
    return file;
}

}  // namespace support

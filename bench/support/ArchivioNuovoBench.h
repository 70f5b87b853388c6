// A bench run in a home of its own, offscreen, on a new archive file, with the ports the program installs at start: a
// report's dialogs and messages reach the windows a user answers, not a default that cancels them.
#pragma once
#include "bench/support/ArchivioBench.h"
#include "bench/support/CasaBench.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

namespace bench {

// `corpo` (the archive) -> the exit status; 1 when the archive was not made.
template <class Corpo> int SuArchivioNuovo(int argc, char** argv, const char* nome, Corpo&& corpo)
{
    const auto casa = CasaPropria(argv, nome);
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    ArchivioBench archivio;
    if (!archivio.Creato)
        return 1;
    return corpo(archivio);
}

}  // namespace bench

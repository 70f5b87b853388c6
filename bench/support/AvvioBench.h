// A bench that starts the program offscreen on an archive of its own: its settings and data under a folder of the
// run in /tmp, the archive made with its context views on the engine the program then uses, and the program's
// start on it asking nothing.
#pragma once
#include "engine/state/Contesto.h"
#include "engine/state/Gestione.h"
#include "engine/state/Shell.h"
#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// "/tmp/bench_<nome>_<pid>", the run's folder, holding the program's settings and data; offscreen unless told.
inline std::string CartellaPropria(const std::string& nome)
{
    const std::string cartella = "/tmp/bench_" + nome + "_" + std::to_string(getpid());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", (cartella + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (cartella + "/data").c_str(), 1);
    return cartella;
}

// Makes the archive and its context views on `engine` through a connection of its own, then `popola` () -> bool;
// true when both succeeded. The engine is left without a connection.
template <class Popola> bool CreaArchivioSu(clsEngineADO& engine, const std::string& connessione, Popola&& popola)
{
    db::TADOConnection conn(connessione);
    conn.Open();
    engine.SetConnection(&conn);
    bool ok = schema::CreaArchivio();
    CreaVisteContesto();
    ok = ok && popola();
    engine.SetConnection(nullptr);
    return ok;
}

// The program starts on the connection: its settings name it, the start asks nothing, the context's last ids are
// cleared. Settings that cannot be written end the bench.
inline void AvviaSenzaDomande(const std::string& connessione)
{
    if (!Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(connessione.c_str())) ||
        !Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("0"))) {
        std::fprintf(stderr, "FAILED: the program's settings cannot be written\n");
        std::exit(1);
    }
    ImpostaAvvioConfigurazione([](const vornbase::clsString&) {});
    AzzeraUltimiIdContesto();
}

}  // namespace bench

// The archive a database bench measures the program on: made (with its context views) and filled in one transaction
// on a connection of its own, then the program's own settings and engine on it, as the program starts.
#pragma once
#include "engine/state/Gestione.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

// The archive made on a connection of its own (with its context views when `viste`) and, once made, filled by
// `popola` () -> bool in one transaction; kept open on an engine that sqlEngine points at until destroyed.
class ArchivioAperto {
public:
    template <class Popola>
    ArchivioAperto(const std::string& connessione, bool viste, Popola&& popola) : conn_(connessione)
    {
        conn_.Open();
        Engine = NewEngineADO(connessione);
        Engine->SetConnection(&conn_);
        sqlEngine = Engine.get();
        Pronto = schema::CreaArchivio();
        if (Pronto && viste)
            CreaVisteContesto();
        clsTransaction scope(*Engine);
        Pronto = Pronto && popola() && scope.Commit();
    }
    ~ArchivioAperto()
    {
        sqlEngine = nullptr;
        Engine->SetConnection(nullptr);
    }
    ArchivioAperto(const ArchivioAperto&) = delete;
    ArchivioAperto& operator=(const ArchivioAperto&) = delete;

private:
    db::TADOConnection conn_;

public:
    std::unique_ptr<clsEngineADO> Engine;
    bool Pronto = false;
};

// The archive with its context views filled by `popola` and, once committed, `poi` (the engine) -> bool; true when
// every step succeeded. sqlEngine points at the archive only meanwhile.
template <class Popola, class Poi> bool PreparaArchivio(const std::string& connessione, Popola&& popola, Poi&& poi)
{
    ArchivioAperto archivio(connessione, true, popola);
    return archivio.Pronto && poi(*archivio.Engine);
}

template <class Popola> bool PreparaArchivio(const std::string& connessione, Popola&& popola)
{
    return PreparaArchivio(connessione, popola, [](clsEngineADO&) { return true; });
}

// Condominium 1 "Primo" with its year 2 and ordinary account 3, both open from 2000 to 2099; true when written.
inline bool ScriviGestioneAperta()
{
    bool ok = true;
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'E','2000-01-01',"
          "'2099-12-31')",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
          "values(3,1,2,'Ordinaria',1,'2000-01-01','2099-12-31',1)"})
        ok = ok && DbExecute(sql) == 1;
    return ok;
}

// The program's settings name the connection; its engine on it, which sqlEngine points at.
inline std::unique_ptr<clsEngineADO> MotoreDelProgramma(const std::string& connessione)
{
    if (!Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(connessione.c_str())) ||
        !Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("0"))) {
        std::printf("FALLITO: le impostazioni del programma non sono state scritte\n");
        std::exit(1);
    }
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    sqlEngine = engine.get();
    return engine;
}

}  // namespace bench

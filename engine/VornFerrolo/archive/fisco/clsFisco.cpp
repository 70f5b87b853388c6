#include "engine/VornFerrolo/archive/fisco/clsFisco.h"
#include "engine/VornFerrolo/archive/fisco/ElenchiFisco.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace ferrolo {

namespace {

using vornbase::clsString;

// A table in folder 2 whose first field counts the rows from 1.
void CreaTabella(clsArchivio& archivio, const char* nome, const char* campi, const char* tipi, const char* chiave,
                 const char* ordine)
{
    archivio.CreateTable(clsTableInfo(nullptr, clsString(nome), clsString(campi), clsString(tipi), clsString(chiave),
                                      clsString(ordine), clsString(), false, nullptr, 2, 0, 0, false, clsString(),
                                      false, clsString(), clsString(), clsString(), clsString()));
}

// One insert a row: the row quoted whole, each TAB closing one value and opening the next.
void Riempi(clsArchivio& archivio, const char* insert, const char* const* righe)
{
    // The rows are the program's own: one refused is a fault of the program, left in the trace.
    for (; *righe != nullptr; ++righe)
        if (!archivio.SqlExecute(clsString(insert) +
                                     clsString(*righe).Quote().Replaced(clsString("\t"), clsString("','")) +
                                     clsString(")"),
                                 false))
            vornbase::TracciaErrore("clsFisco", *righe);
}

}  // namespace

clsFisco::clsFisco()
{
    CreaTabella(*this, "Comuni", "idComune,Comune,Provincia,Regione,CAP,Prefisso,Codice,ISTAT", "LTTTTTTT", "idComune",
                "Comune");
    Riempi(*this, "insert into Comuni(Comune,Provincia,Regione,CAP,Prefisso,Codice,ISTAT) values(", ComuniFisco);
    CreaTabella(*this, "StatiEsteri", "idStatoEstero,StatoEstero,Codice", "LTL", "idStatoEstero", "StatoEstero");
    Riempi(*this, "insert into StatiEsteri(StatoEstero,Codice) values(", StatiEsteriFisco);
}

}  // namespace ferrolo

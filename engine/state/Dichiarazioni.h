#pragma once
// The tables of a data module declared from rows: each with its connection, table, index order, master and tag,
// followed by its data source.
#include <cstddef>
#include <map>
#include <string>

namespace db {
class TADOConnection;
class TDataModule;
}  // namespace db

// One table of a module: name, table, master data source, master fields, index order, tag, read only.
struct Tabella {
    const char* Nome;
    const char* Tavola;
    const char* Master;
    const char* CampiMaster;
    const char* Indice;
    int Tag;
    bool SolaLettura = false;
};

// Where a master source is looked for first: in the main and condominium modules, or in the module itself (whose
// sources may carry their names).
enum class CercaMaster { ModuliPrincipali, ModuloStesso };

// The data source's name of a data set: "tblX" and "sqlX" give "datX".
std::string Sorgente(const std::string& nome);
// Declares the tables in order, each followed by its data source (unless a name is given in `sorgenti`, an empty
// one for none).
void DichiaraTabelle(db::TDataModule& modulo, db::TADOConnection* connessione, const Tabella* tabelle, std::size_t n,
                     const std::map<std::string, std::string>& sorgenti = {},
                     CercaMaster cerca = CercaMaster::ModuliPrincipali);

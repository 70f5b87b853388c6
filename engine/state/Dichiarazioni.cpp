/*
 * Builds a module's data sets from an array of rows and gives each the data source its details
 * link to. Rows are handled in array order and a master is looked up among sources already made,
 * so a master in the same module has to stand before its details.
 */
#include "engine/state/Dichiarazioni.h"

#include "engine/state/DataModuli.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataModule.h"

std::string Sorgente(const std::string& nome)
{
    // Only a leading prefix is cut: "tblRate" gives "datRate", while a name with neither prefix is
    // kept whole after "dat".
    const std::string stem = nome.rfind("tbl", 0) == 0 || nome.rfind("sql", 0) == 0 ? nome.substr(3) : nome;
    return "dat" + stem;
}

void DichiaraTabelle(db::TDataModule& modulo, db::TADOConnection* connessione, const Tabella* tabelle, std::size_t n,
                     const std::map<std::string, std::string>& sorgenti, CercaMaster cerca)
{
    const auto principali = {static_cast<db::TDataModule*>(damCondavero), static_cast<db::TDataModule*>(damCondominio),
                             &modulo};
    // The first match wins, so here the module's own source hides one of the same name in the
    // other two.
    const auto stesso = {&modulo, static_cast<db::TDataModule*>(damCondavero),
                         static_cast<db::TDataModule*>(damCondominio)};
    for (std::size_t i = 0; i < n; ++i) {
        const Tabella& t = tabelle[i];
        auto* tabella = modulo.Add<db::TADOTable>(t.Nome, t.Tag);
        tabella->SetConnection(connessione);
        tabella->SetTableName(t.Tavola);
        tabella->SetIndexFieldNames(t.Indice);
        tabella->ReadOnly = t.SolaLettura;
        // Master is never null: an empty string stands for no master, as its first character is
        // read here.
        if (t.Master[0] != 0) {
            db::TDataSource* master = nullptr;
            for (db::TDataModule* m : cerca == CercaMaster::ModuloStesso ? stesso : principali)
                if (m != nullptr && master == nullptr)
                    master = m->FindComponent<db::TDataSource>(t.Master);
            tabella->MasterFields = t.CampiMaster;
            tabella->SetMasterSource(master);
        }
        const auto nome = sorgenti.find(t.Nome);
        if (nome != sorgenti.end() && nome->second.empty())
            continue;
        auto* sorgente = modulo.Add<db::TDataSource>(nome != sorgenti.end() ? nome->second : Sorgente(t.Nome));
        sorgente->SetDataSet(tabella);
    }
}

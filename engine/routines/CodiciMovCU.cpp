/*
 * Reads the whole of MovCU, works out for each row which columns need rewriting, and runs the
 * resulting updates once the reading is over. A row gets at most one update statement, built from
 * the list of its changed columns.
 */
#include "engine/routines/CodiciMovCU.h"

#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TDataSet.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// A non-null value that reads wholly as the number zero.
bool Zero(clsSmartDataSet& riga, const char* nome)
{
    if (riga.IsNull(nome))
        return false;
    const std::string testo = riga.GetAnsiString(nome);
    char* fine = nullptr;
    const double valore = std::strtod(testo.c_str(), &fine);
    while (fine != nullptr && *fine == ' ')
        ++fine;
    // "0" and "0.00" are read to their end and count as zero; "0A" stops at the A and does not.
    // Empty text converts nothing and answers false.
    return fine != testo.c_str() && *fine == 0 && valore == 0;
}

}  // namespace

void NormalizzaCodiciMovCU()
{
    std::unique_ptr<db::TDataSet> righe(DbQuery("select idMovCU,CU01,CU06,CU07,CU34,CU35 from MovCU order by idMovCU",
                                                true));
    if (righe == nullptr)
        return;
    // The statements wait here so that the table is not written while its rows are still being
    // read.
    std::vector<std::string> modifiche;
    clsSmartDataSet riga(righe.get());
    for (; !riga.Eof(); riga.Next()) {
        std::vector<std::string> campi;
        if (!riga.IsNull("CU01")) {
            clsString codice = riga.GetString("CU01");
            codice.Trim();
            const clsString maiuscolo = codice.Upper();
            if (codice.IsEmpty())
                campi.push_back("CU01=null");
            else if (codice != maiuscolo)
                campi.push_back("CU01=" + sqlEngine->SqlString(maiuscolo));
        }
        if (riga.IsNull("CU07"))
            campi.push_back("CU07=0");
        for (const char* nome : {"CU06", "CU34", "CU35"})
            if (Zero(riga, nome))
                campi.push_back(std::string(nome) + "=null");
        if (campi.empty())
            continue;
        std::string sql = "update MovCU set ";
        for (std::size_t i = 0; i < campi.size(); ++i)
            sql += (i > 0 ? "," : "") + campi[i];
        modifiche.push_back(sql + " where idMovCU=" + std::to_string(riga.GetInt("idMovCU")));
    }
    // Exactly one row must answer each update, since the key picks one; any other result raises
    // and leaves the later statements unrun.
    for (const std::string& sql : modifiche)
        if (DbExecute(sql) != 1)
            throw std::runtime_error("Non riesco a registrare i codici della ritenuta: " + sqlEngine->LastError());
}

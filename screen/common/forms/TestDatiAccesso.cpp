/*
 * Times three ways of reading the whole Movimenti table and shows the results in one message. Each
 * reading goes through the same helper, which runs the query afresh and hands every row to a
 * callable, so the readings differ only in how the callable fetches the fields.
 */
#include "screen/common/forms/TestDatiAccesso.h"

#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/clsString.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace condavero {

namespace {

// The milliseconds the reading of every row takes; the rows read go into `righe`.
template <class Lettura>
long long Cronometra(int& righe, Lettura&& leggi)
{
    // The clock starts before the query, so the time covers running it as well as walking the
    // rows. It stops before the data set is deleted on return.
    const auto inizio = std::chrono::steady_clock::now();
    righe = 0;
    std::unique_ptr<db::TDataSet> dati(DbQuery("select * from Movimenti order by idMovimento", true));
    // A null query result counts as zero rows, and a time is still returned.
    for (; dati != nullptr && !dati->Eof(); dati->Next()) {
        leggi(dati.get());
        ++righe;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inizio).count();
}

}  // namespace

void TestDatiAccesso()
{
    const clsMouseWait attesa;
    int righe = 0;
    std::size_t letti = 0;
    const long long posizione = Cronometra(righe, [&letti](db::TDataSet* dati) {
        for (int i = 0; i < dati->FieldCount(); ++i)
            letti += dati->Fields(i)->AsString().size();
    });
    // The list of names is asked for again at each row, so its cost is part of this figure.
    const long long nome = Cronometra(righe, [&letti](db::TDataSet* dati) {
        for (const std::string& campo : dati->GetFieldNames())
            letti += static_cast<std::size_t>(GetFieldAsString(dati, campo).Length());
    });
    long long somma = 0;
    const long long importi = Cronometra(righe, [&somma](db::TDataSet* dati) {
        somma += GetFieldAsCurrency(dati, "Importo").Val + GetFieldAsInt(dati, "idMovimento");
    });
    // The helper sets righe back to zero at each call, so the count shown is that of the third
    // reading, not a total.
    MostraMessaggio(vornbase::clsString(("Test accesso ai dati: " + std::to_string(righe) +
                                         " Movimenti\n\ncampi per posizione: " + std::to_string(posizione) +
                                         " ms\ncampi per nome: " + std::to_string(nome) +
                                         " ms\nimporti e chiavi: " + std::to_string(importi) + " ms")
                                            .c_str()),
                    false, false);
}

}  // namespace condavero

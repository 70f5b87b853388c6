/*
 * Moves a record within an ordered list and manages the text filter of a data set.
 * SpostaRigaTabella posts pending edits, suspends the controls, lets Rinumera rewrite the order
 * column in the database, then reopens the data set and returns to the same record. Rinumera works
 * on its own query of the list, so the position comes from the stored order and not from what the
 * data set shows.
 */
#include "engine/routines/SpostaRigaTabella.h"

#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/clsString.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Re-enables the data set's controls however the run ends.
class ControlliSospesi {
public:
    // The data set is borrowed, not owned, and must outlive this object. Copying is deleted
    // because a second destructor would call EnableControls twice for one DisableControls.
    explicit ControlliSospesi(db::TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
    ControlliSospesi(const ControlliSospesi&) = delete;
    ControlliSospesi& operator=(const ControlliSospesi&) = delete;
    ~ControlliSospesi() { dataSet_->EnableControls(); }

private:
    db::TDataSet* dataSet_;
};

void Rinumera(const clsSpostaRiga& r, int corrente)
{
    condavero::MostraAvanzamento(vornbase::clsString("Lettura elenco..."));
    // The key is the second sort column, so rows sharing an order number, or still without one,
    // keep a repeatable sequence from one run to the next.
    std::string sql = "select " + r.chiave + "," + r.ordine + (r.padre.empty() ? "" : "," + r.padre) + " from " +
                      r.tabella + (r.filtro.empty() ? "" : " where " + r.filtro) + " order by " + r.ordine + "," +
                      r.chiave;
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        throw std::runtime_error("elenco non leggibile");
    std::vector<int> chiavi;
    std::vector<int> numeri;
    for (; !righe->Eof(); righe->Next()) {
        const int chiave = GetFieldAsInt(righe.get(), r.chiave);
        if (chiave == 0 || (!r.padre.empty() && GetFieldAsInt(righe.get(), r.padre) != 0))
            continue;
        chiavi.push_back(chiave);
        numeri.push_back(GetFieldAsInt(righe.get(), r.ordine));
    }
    righe.reset();
    // A record outside the list (a derived movement) moves nothing: the list is renumbered all the same.
    int p = -1;
    for (std::size_t i = 0; i < chiavi.size(); ++i)
        if (chiavi[i] == corrente)
            p = static_cast<int>(i);
    // A target outside the list cancels the move but not the renumbering. With keys 5, 8, 9 and
    // passi 1 on key 5, p is 0 and meta 1: removing and reinserting gives 8, 5, 9.
    const int meta = p + r.passi;
    if (p >= 0 && r.passi != 0 && meta >= 0 && meta < static_cast<int>(chiavi.size()) && meta != p) {
        const int chiave = chiavi[static_cast<std::size_t>(p)];
        const int numero = numeri[static_cast<std::size_t>(p)];
        chiavi.erase(chiavi.begin() + p);
        // The old numbers travel with their keys, because the loop below compares each row's
        // stored number with its new place. In that example they become 2, 1, 3, so keys 8 and 5
        // are updated and 9 is skipped.
        numeri.erase(numeri.begin() + p);
        chiavi.insert(chiavi.begin() + meta, chiave);
        numeri.insert(numeri.begin() + meta, numero);
    }
    condavero::MostraAvanzamento(vornbase::clsString("Rinumerazione..."));
    clsTransaction unita(*sqlEngine);
    for (std::size_t i = 0; i < chiavi.size(); ++i) {
        const int posizione = static_cast<int>(i) + 1;
        if (numeri[i] == posizione)
            continue;
        const std::string id = std::to_string(chiavi[i]);
        const std::string update = "update " + r.tabella + " set " + r.ordine + "=" + std::to_string(posizione) +
                                   " where " + r.chiave + "=" + id + (r.padre.empty() ? "" : " or " + r.padre + "=" + id);
        // Throwing here leaves the scope before Commit, so the updates already made in this loop
        // are not confirmed.
        if (DbExecute(update) != 1)
            throw std::runtime_error("rinumerazione non riuscita");
    }
    if (!unita.Commit())
        throw std::runtime_error("rinumerazione non riuscita");
}

}  // namespace

void SpostaRigaTabella(const clsSpostaRiga& richiesta)
{
    if (richiesta.dataSet == nullptr || sqlEngine == nullptr)
        return;
    const condavero::clsMouseWait attesa;
    try {
        // What is being typed in the record is saved first: reading the list again would drop it.
        PostIfEditing(richiesta.dataSet);
    } catch (const std::exception&) {
        condavero::EmettiBeep();
        return;
    }
    const ControlliSospesi sospesi(richiesta.dataSet);
    try {
        // The key is read before anything is reopened, since it is what finds the record again
        // afterwards. A key of 0 leaves nothing to move and ends the run without reopening.
        const int corrente = GetFieldAsInt(richiesta.dataSet, richiesta.chiave);
        if (corrente == 0)
            return;
        // This inner try keeps a failed renumbering from skipping the reopening below, so the user
        // still returns to the same record.
        try {
            Rinumera(richiesta, corrente);
        } catch (const std::exception&) {
            condavero::EmettiBeep();
        }
        ReopenDataSet(richiesta.dataSet);
        TornaSuId(richiesta.dataSet, richiesta.chiave, corrente, "SpostaRigaTabella");
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void AggiungiFiltro(db::TDataSet* dataSet, const std::string& condizione)
{
    if (dataSet == nullptr)
        return;
    const std::string vecchio = dataSet->Filter();
    // Each added condition has its own parentheses, so an "or" inside it stays confined. Starting
    // from no filter, adding a=1 and then b=2 gives "(a=1) and (b=2)".
    dataSet->SetFilter((vecchio.empty() ? std::string() : vecchio + " and ") + "(" + condizione + ")");
    dataSet->SetFiltered(true);
}

void TogliFiltro(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return;
    dataSet->SetFiltered(false);
    dataSet->SetFilter(std::string());
}

/*
 * Creates the three data modules, binds their event rules and frees them at the end. The
 * constructor installs the binding functions before it makes the first module, and the destructor
 * deletes through the global module pointers. One of the bound rules, CompletaCondominio, fills a
 * newly posted condominium with a starting year, groups and accounts. It uses the condominium
 * module from a handler on the first module, so it looks that pointer up when the row is posted.
 */
#include "engine/rules/ModuliDati.h"

#include "engine/rules/VerificaArchivio.h"
#include "engine/routines/Esercizio.h"
#include "engine/routines/Principale.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/VornBase/Traccia.h"

#include <memory>
#include <string>
#include <tuple>

namespace {

// A condominium posted for the first time gets its skeleton: a financial year with its management accounts, three
// groups and two accounts.
void CompletaCondominio(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idCondominio");
    if (id == 0 || damCondominio == nullptr)
        return;
    try {
        const std::string condizione = " where idCondominio=" + std::to_string(id);
        if (SelectInt("select idEsercizio from Esercizi" + condizione) == 0) {
            db::TDataSet* esercizi = damCondominio->tblEsercizi;
            esercizi->Open();
            // Append and Post go through the table's own events, so InizializzaEsercizio fills the
            // new year and ControllaEsercizio checks it.
            esercizi->Append();
            esercizi->Post();
            CompletaNuovoCondominio(esercizi, damEsercizio != nullptr ? damEsercizio->tblTabelle : nullptr,
                                    damCondominio->tblGestioni);
        }
        if (SelectInt("select idGruppo from Gruppi" + condizione) == 0) {
            db::TDataSet* gruppi = damCondominio->tblGruppi;
            gruppi->Open();
            // Chains the groups from parent to child. If the first gets id 10, the second is
            // posted with idBase 10; if that gets 11, the third has idBase 11. The order of the
            // list is thus the order of the tree.
            int base = 0;
            for (const auto& [nome, percorso, principale] :
                 {std::tuple{"Condominio", "0.0", true}, std::tuple{"Palazzina 1", "0.1", false},
                  std::tuple{"Scala A", "0.1.2", false}}) {
                gruppi->Append();
                SetFieldAsString(gruppi, "Nome", nome);
                SetFieldAsString(gruppi, "Path", percorso);
                SetFieldAsBool(gruppi, "bPrincipale", principale);
                SetFieldAsBool(gruppi, "bDerivatoPrincipale", true);
                SetFieldAsId(gruppi, "idBase", base);
                gruppi->Post();
                // Read after Post, once the row has its generated id.
                base = GetFieldAsInt(gruppi, "idGruppo");
            }
        }
        if (SelectInt("select idConto from Conti" + condizione) == 0) {
            db::TDataSet* conti = damCondominio->tblConti;
            UseDataSet(conti);
            // The position is also the account type: index 0 is the current account with Tipo 0,
            // index 1 the cash account with Tipo 1. The update below writes them to idConto and
            // idCassa in that order.
            int ids[2] = {0, 0};
            const char* nomi[2] = {"Conto corrente", "Cassa contanti"};
            for (int i = 0; i < 2; ++i) {
                conti->Append();
                SetFieldAsString(conti, "Nome", nomi[i]);
                SetFieldAsInt(conti, "Tipo", i);
                conti->Post();
                ids[i] = GetFieldAsInt(conti, "idConto");
            }
            ReleaseDataSet(conti);
            EsitoObbligato(EseguiSql("update Condomini set idConto=" + std::to_string(ids[0]) +
                                     ",idCassa=" + std::to_string(ids[1]) + condizione));
            // The row as stored: the accounts it now names, and the values a later update finds it by.
            ds->Refresh();
        }
    } catch (const std::exception&) {
        // The skeleton stops where it failed.
        vornbase::TracciaEccezione("CompletaCondominio");
    }
}

void LegaCondavero(TdamCondavero& modulo)
{
    modulo.tblCondomini->AfterPost = [](db::TDataSet* ds) { CompletaCondominio(ds); };
    modulo.LegaRegoleCondavero();
    modulo.LegaRegoleConti();
}

void LegaCondominio(TdamCondominio& modulo)
{
    modulo.tblEsercizi->OnNewRecord = [](db::TDataSet* ds) { InizializzaEsercizio(ds); };
    modulo.tblEsercizi->BeforePost = [](db::TDataSet* ds) { ControllaEsercizio(ds); };
    modulo.tblGestioni->OnNewRecord = [](db::TDataSet* ds) { InizializzaGestione(ds); };
    modulo.LegaRegoleAnagrafica();
    modulo.LegaRegoleAssemblee();
    modulo.LegaRegoleRegistri();
    modulo.LegaRegoleConti();
}

void LegaEsercizio(TdamEsercizio& modulo)
{
    modulo.LegaRegoleEsercizio();
    modulo.LegaRegoleMovimenti();
}

}  // namespace

clsModuliDati::clsModuliDati()
{
    // Has to come before the modules are made, so that the binding functions are already in place
    // when they come up.
    InstallaRegoleModuli({LegaCondavero, LegaCondominio, LegaEsercizio, [] { AnnotaVerificaInterrotta(); },
                          [] { VerificaScadenze(); }});
    // A module whose creation fails leaves the ones made before it to the caller's unwinding.
    std::unique_ptr<TdamCondavero> condavero(new TdamCondavero());
    std::unique_ptr<TdamCondominio> condominio(new TdamCondominio());
    new TdamEsercizio();
    // Nothing after this can throw. From here the modules are reached through their global
    // pointers, which the destructor deletes.
    static_cast<void>(condominio.release());
    static_cast<void>(condavero.release());
}

clsModuliDati::~clsModuliDati()
{
    // Reverse order of creation; deleting a null pointer does nothing.
    delete damEsercizio;
    delete damCondominio;
    delete damCondavero;
}

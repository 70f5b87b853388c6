/*
 * Answers questions about the current context by reading the shared Gestione at each call, so
 * nothing is stored here and an answer follows a change of context at once. Tables are looked up
 * by name in three data modules, any of which may be absent.
 */
#include "engine/state/Servizi.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/platform/db/ADO.h"

namespace {

db::TDateTime Data(double giorno)
{
    return db::TDateTime{giorno};
}

}  // namespace

int ServiziGestione::IdCondominio() const
{
    return Gestione.idCondominio;
}

db::TDateTime ServiziGestione::InizioEsercizio() const
{
    return Data(Gestione.Inizio);
}

db::TDateTime ServiziGestione::FineEsercizio() const
{
    return Data(Gestione.Fine);
}

db::TDateTime ServiziGestione::InizioGestione() const
{
    return Data(Gestione.InizioGes);
}

db::TDateTime ServiziGestione::FineGestione() const
{
    return Data(Gestione.FineGes);
}

int ServiziGestione::StatoGestione() const
{
    return Gestione.Stato;
}

bool ServiziGestione::ModuliPresenti() const
{
    // All three modules are needed for a yes, while TabellaModulo makes do with those that exist.
    return damCondavero != nullptr && damCondominio != nullptr && damEsercizio != nullptr;
}

db::TDataSet* ServiziGestione::TabellaModulo(const std::string& name) const
{
    // The order matters when two modules have a table of the same name: damCondavero comes first,
    // then damCondominio, then damEsercizio.
    for (const db::TDataModule* modulo : {static_cast<const db::TDataModule*>(damCondavero),
                                          static_cast<const db::TDataModule*>(damCondominio),
                                          static_cast<const db::TDataModule*>(damEsercizio)})
        if (modulo != nullptr)
            if (auto* tabella = modulo->FindComponent<db::TADOTable>(name))
                return tabella;
    return nullptr;
}

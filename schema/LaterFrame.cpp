#include "schema/LaterFrame.h"

#include "VornBase/clsString.h"
#include "common/Progress.h"
#include "data/clsEngine.h"
#include "platform/db/ADO.h"
#include "schema/SchemaOps.h"

#include <exception>

namespace schema {

namespace {

ServiziAggiornamento Defaults()
{
    ServiziAggiornamento s;
    s.Stato = [](const std::string& text) { MostraAvanzamento(vornbase::clsString(text.c_str())); };
    s.Domanda = [](const std::string&) { return false; };
    s.Messaggio = [](const std::string&) {};
    s.Oggi = [] {
        db::DateParts today = db::DecodeDateTime(db::Now());
        today.Hour = today.Minute = today.Second = today.Millisecond = 0;
        return db::EncodeDateTime(today);
    };
    s.Errore = [](const std::string&, int) {};
    s.CorreggiEsercizioCollegati = [] { return 2; };
    s.AggiornaPercorsiGruppi = [](int) { return 1; };
    s.AggiornaPercorsiCapitoli = [](int) { return 1; };
    s.AggiornaPercorsiSezioni = [](int) { return 1; };
    s.AggiornaSaldiConti = [](int, int) {};
    s.AggiornaMillesimiVoti = [](int, int) {};
    s.NormalizzaCodiciMovCU = [] {};
    s.ConvertiModuli = [] {};
    // The columns of the intervention types belong to the schema: they are added here whatever else the
    // program's routine does.
    s.AggiornaTipiIntervento = [] {
        if (!EsisteColonna("TipiIntervento", "TipoInt"))
            AggiungiColonne("TipiIntervento", "TipoInt integer, SottoTipoInt integer, SuperBonus Bit");
        Esegui("delete from TipiIntervento where idTipoIntervento not in(select idTipoIntervento from Lavori "
               "where idTipoIntervento is not null)");
        return 1;
    };
    s.RipristinaTipiCapitolo = [] {};
    s.RiordinaRate = [](int) {};
    return s;
}

bool RunStep(const PassoAggiornamento& step, int& lastSum)
{
    Servizi().Stato(step.Etichetta);
    db::TADOConnection* connection = sqlEngine == nullptr ? nullptr : sqlEngine->GetConnection();
    clsPasso context(step);
    if (connection == nullptr) {
        lastSum = -1;
        Servizi().Errore(step.EtichettaErrore, lastSum);
        return false;
    }
    connection->BeginTrans();
    try {
        step.Azioni(context);
    } catch (...) {
        connection->RollbackTrans();
        throw;
    }
    lastSum = context.Somma();
    if (context.Somma() == context.Attesi()) {
        connection->CommitTrans();
        return true;
    }
    connection->RollbackTrans();
    Servizi().Errore(step.EtichettaErrore, lastSum);
    return false;
}

}  // namespace

ServiziAggiornamento& Servizi()
{
    static ServiziAggiornamento services = Defaults();
    return services;
}

void clsPasso::Versione()
{
    C(EseguiSql("update Versioni set Numero=" + std::to_string(step_.Numero)));
}

int EseguiSql(const std::string& sql)
{
    AvanzaProgresso();
    return Esegui(sql);
}

bool EseguiCatalogo(const std::vector<PassoAggiornamento>& catalogue, std::int64_t firstEntry,
                    std::int64_t number, int& lastSum)
{
    std::size_t first = catalogue.size();
    for (std::size_t i = 0; i < catalogue.size() && first == catalogue.size(); ++i) {
        const std::int64_t entry = i == 0 ? firstEntry : catalogue[i - 1].Numero;
        if (entry == number)
            first = i;
        for (std::int64_t other : catalogue[i].AltriIngressi)
            if (other == number)
                first = i;
    }
    for (std::size_t i = first; i < catalogue.size(); ++i)
        if (!RunStep(catalogue[i], lastSum))
            return false;
    return true;
}

}  // namespace schema

/*
 * Turns the later steps, written as routines, into steps of the upgrade frame, and holds the
 * services those routines call. Inside the frame a clsPasso adds up the results of one routine,
 * and ComeStep reduces that sum to a single counted result. Servizi gives every caller the same
 * table of callbacks, so an entry the program replaces is used by the steps that run afterwards.
 */
#include "engine/schema/LaterFrame.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Progress.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngine.h"
#include "engine/schema/SchemaOps.h"
#include "engine/schema/TipiIntervento.h"
#include "engine/schema/UpgradeHost.h"

namespace schema {

namespace {

ServiziAggiornamento Defaults()
{
    ServiziAggiornamento s;
    s.Stato = [](const std::string& text) { condavero::MostraAvanzamento(vornbase::clsString(text.c_str())); };
    s.Domanda = [](const std::string& text) {
        // Any answer other than Yes, Cancel included, counts as a no.
        return UpgradeHost().Ask(vornbase::clsString(text.c_str())) == clsUpgradeHost::Answer::Yes;
    };
    s.Messaggio = [](const std::string& text) {
        if (condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application())
            application->ShowMessage(vornbase::clsString(text.c_str()), false);
    };
    s.Oggi = [] { return condavero::Oggi(); };
    s.CorreggiEsercizioCollegati = [] { return 2; };
    s.AggiornaPercorsiGruppi = [](int) { return 1; };
    s.AggiornaPercorsiCapitoli = [](int) { return 1; };
    s.AggiornaPercorsiSezioni = [](int) { return 1; };
    s.AggiornaSaldiConti = [](int, int) {};
    s.AggiornaMillesimiVoti = [](int, int) {};
    s.NormalizzaCodiciMovCU = [] {};
    s.ConvertiModuli = [] { return 1; };
    // The coded columns and the standard types belong to the schema: a new archive and an upgraded one hold them.
    s.AggiornaTipiIntervento = [] { return AggiornaTipiIntervento(); };
    s.RipristinaTipiCapitolo = [] {};
    s.RiordinaRate = [](int) {};
    return s;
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
    return StepExecute(sql, true);
}

void EseguiNonContato(const std::string& sql)
{
    // Only a negative result is traced; the engine is tested first because its last error goes
    // into the text.
    if (EseguiSql(sql) < 0)
        vornbase::TracciaErrore("EseguiNonContato", sql + ": " + (sqlEngine != nullptr ? sqlEngine->LastError()
                                                                                         : std::string()));
}

Step ComeStep(const PassoAggiornamento& passo)
{
    // The routine's sum stands for its counted statements; the number is stored again, uncounted, so that the
    // frame knows which number the step stores.
    Op routine = CountedAction([passo](clsEngine&) {
        // The context refers to the lambda's own copy of the step, so the operation does not
        // depend on the catalogue entry staying alive.
        clsPasso context(passo);
        passo.Azioni(context);
        // A routine may change its own target with ImpostaAttesi, while the frame still expects
        // Attesi. With Attesi 5, a target lowered to 4 and a sum of 4, the result is 5; a sum of 2
        // is returned as 2 and does not match.
        return context.Somma() == context.Attesi() ? passo.Attesi : context.Somma();
    });
    Step step = Labelled(passo.Etichetta, passo.EtichettaErrore, passo.Attesi,
                         {routine, Quiet(Uncounted(Store(passo.Numero)))});
    step.ExtraEntries = passo.AltriIngressi;
    return step;
}

std::vector<Step> ComeSteps(const std::vector<PassoAggiornamento>& steps)
{
    std::vector<Step> out;
    for (const PassoAggiornamento& passo : steps)
        out.push_back(ComeStep(passo));
    return out;
}

}  // namespace schema

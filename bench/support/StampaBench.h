// A grid report of condominium 1's year 2 and management account 3 built into a fresh preview, against a statement
// read into strings: the two timed sides of the report benches.
#pragma once
#include "app/context/Gestione.h"
#include "app/shell/FormScelta.h"
#include "bench/support/ArchivioBench.h"
#include "data/DbFunctions.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/vcl/Application.h"
#include "print/VornGrid.h"
#include "print/preview/Anteprima.h"
#include "print/preview/StampaBase.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The context every report bench reads.
inline void ContestoGestione3()
{
    Gestione.idCondominio = 1;
    Gestione.idEsercizio = 2;
    Gestione.idGestione = 3;
    Gestione.TestoIdEsercizio = vornbase::clsString("2");
}

// The next management-account picker ticks every account and confirms.
inline void SpuntaTutteLeGestioni()
{
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        for (int riga = 0; riga < form->Elencate(); ++riga)
            form->Spunta(riga, true);
        form->cmdTlbConfermaClick();
        return form->ModalResult();
    });
}

// Builds the report of that class into a fresh preview, every management account ticked; its grid rows and the
// seconds taken.
template <class Stampa> std::pair<int, double> CostruisciStampa()
{
    TfrmAnteprima anteprima;
    anteprima.AfterConstruction();
    anteprima.ImpostaStampa(std::make_unique<Stampa>(&anteprima, 0));
    anteprima.Stampa()->ImpostaStili();
    SpuntaTutteLeGestioni();
    const auto inizio = std::chrono::steady_clock::now();
    anteprima.Stampa()->CreaRighe();
    const double secondi = Secondi(inizio);
    return {anteprima.grd->GetRows(), secondi};
}

// The statement's rows, each of the fields taken as a string; how many strings and the seconds taken.
inline std::pair<std::size_t, double> LeggiInStringhe(const std::string& sql, std::initializer_list<const char*> campi)
{
    const auto inizio = std::chrono::steady_clock::now();
    std::vector<std::string> testi;
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        for (const char* campo : campi)
            testi.push_back(righe->FieldByName(campo)->AsString());
    return {testi.size(), Secondi(inizio)};
}

}  // namespace bench

#pragma once
// What the base forms and the ask dialogs need of the application object: the current context, the tables of the
// data modules, the clock of "today" and the stored form of an operator password. The application object and the
// business library install the real ones; nothing is installed by default.
#include "engine/platform/db/DateTime.h"

#include "engine/VornBase/clsString.h"

#include <functional>
#include <string>

namespace db {
class TDataSet;
}

namespace condavero {

class ServiziApplicazione {
public:
    virtual ~ServiziApplicazione() = default;
    // The current condominium, financial year and management account.
    virtual int IdCondominio() const = 0;
    virtual db::TDateTime InizioEsercizio() const = 0;
    virtual db::TDateTime FineEsercizio() const = 0;
    virtual db::TDateTime InizioGestione() const = 0;
    virtual db::TDateTime FineGestione() const = 0;
    // The Stato of the current management account.
    virtual int StatoGestione() const = 0;
    // The global data modules exist (not while the program starts or ends).
    virtual bool ModuliPresenti() const = 0;
    // A table of the data modules by its component name ("tblDefaults", "tblCondomini", "tblEsercizi",
    // "tblGestioni", "tblMovimentiPreventivo", "tblMovimentiConsuntivo", "tblRate"); null when absent. Moving
    // "tblEsercizi" or "tblGestioni" switches the current context.
    virtual db::TDataSet* TabellaModulo(const std::string& name) const = 0;
};

// The registered services; null when none is.
ServiziApplicazione* Servizi();
void RegistraServizi(ServiziApplicazione* servizi);

// The program's clock of the user's dates: today without time, and now with it, from the clock the tests may set; an
// empty function restores the machine's. Stamps that are no user's date (logs, file names, seeds) keep db::Now().
db::TDateTime Oggi();
db::TDateTime Adesso();
void ImpostaOrologioOggi(std::function<db::TDateTime()> clock);

// The stored form of an operator password, as kept in the operator table. The business library installs the
// routine; without one the stored form is empty, so no password can match.
using TCodificaPassword =
    std::function<vornbase::clsString(const vornbase::clsString& operatore, const vornbase::clsString& password)>;
void InstallaCodificaPasswordOperatore(TCodificaPassword routine);
vornbase::clsString CodificaPasswordOperatore(const vornbase::clsString& operatore,
                                              const vornbase::clsString& password);

}  // namespace condavero

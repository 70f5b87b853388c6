// The page of the ownership periods of the units form.
#include "screen/forms/registry/Unita.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Anagrafica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/ports/Dialogs.h"

#include <cmath>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

namespace {

// The unit shows the holders its periods gave it.
void RileggiUnita(db::TDataSet* unita)
{
    // A unit being edited or inserted is left alone, because a refresh in that state would
    // interfere with the user's pending changes.
    if (unita != nullptr && unita->Active() && unita->State() == db::TDataSetState::dsBrowse)
        RefreshDataSet(unita);
}

// Role 1 gives idProprietario and 2 gives idAffittuario; every other value, 4 included, ends on
// idUsufruttuario, so callers must pass only the three known roles.
const char* ColonnaRuolo(int ruolo)
{
    return ruolo == 1 ? "idProprietario" : ruolo == 2 ? "idAffittuario" : "idUsufruttuario";
}

bool Chiedi(const std::string& domanda)
{
    // Only an explicit Yes counts as consent: both No and Cancel give false, and the callers then
    // change nothing.
    return condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

}  // namespace

// Opens a new period dated today that inherits the owner of the last period. The tenant and the
// usufructuary are not carried over, and the row stays in insert state until the user saves it.
void TfrmUnita::cmdAggiungiSubentroClick()
{
    db::TDataSet* periodi = datSubentri->DataSet();
    if (periodi == nullptr)
        return;
    try {
        int proprietario = 0;
        if (periodi->Active() && !periodi->IsEmpty()) {
            // The owner is read before Append, which moves the cursor to a blank row. Last()
            // chooses the final period in the data set's own order; with no periods the owner id
            // stays 0.
            periodi->Last();
            proprietario = GetFieldAsInt(periodi, "idProprietario");
        }
        pag->SetActivePage(tbsSubentri);
        txtUniDal->setFocus();
        periodi->Append();
        SetFieldAsDateTime(periodi, "UniDal", condavero::Oggi().Val);
        SetFieldAsId(periodi, "idProprietario", proprietario);
    } catch (const std::exception&) {
        // The period is left as far as it got.
        vornbase::TracciaEccezione("TfrmUnita::cmdAggiungiSubentroClick");
    }
}

void TfrmUnita::cmdSalvaSubentroClick()
{
    db::TDataSet* periodi = datSubentri->DataSet();
    if (periodi == nullptr)
        return;
    try {
        // A period that is only being browsed needs no Post, yet the unit is still refreshed. If
        // Post throws, the refresh is skipped.
        if (IsEditing(periodi))
            periodi->Post();
        RileggiUnita(Master());
    } catch (const std::exception& errore) {
        // The period stays in edit; the user is told why.
        condavero::MostraEccezione(errore);
    }
}

// The person is created before the period is touched, so an id of 0 leaves the period as it was.
// With role 2 and a new id of 57, for example, idAffittuario becomes 57 and the period is posted
// at once.
void TfrmUnita::cmdAddClick(int ruolo)
{
    const int id = CreaPersonaSubentro(ruolo);
    db::TDataSet* periodi = datSubentri->DataSet();
    if (id == 0 || periodi == nullptr)
        return;
    EditRecord(periodi);
    SetFieldAsInt(periodi, ColonnaRuolo(ruolo), id);
    periodi->Post();
    RileggiUnita(Master());
}

void TfrmUnita::cmdProClick(int ruolo)
{
    // A result of zero or less counts as no choice, and the period is not put in edit.
    const int scelto = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    db::TDataSet* periodi = datSubentri->DataSet();
    if (scelto <= 0 || periodi == nullptr)
        return;
    EditRecord(periodi);
    SetFieldAsInt(periodi, ColonnaRuolo(ruolo), scelto);
    periodi->Post();
    RileggiUnita(Master());
    // A person whose title changed shows in the right lists.
    for (const char* nome : {"tblProprietari", "tblAffittuari", "tblUsufruttuari"})
        if (db::TADOTable* lista = DelModulo<db::TADOTable>(damCondominio, nome)) {
            // Closing and reopening makes the list read its rows again; a list the module does not
            // have is skipped.
            lista->Close();
            lista->Open();
        }
}

// Sets or clears bIgnoraSubentro in bulk after a confirmation, within one transaction. Command 0
// concerns the other periods of this unit, 1 the periods of ceased people, and any other value
// clears the flag for the whole condominium.
void TfrmUnita::cmdIgnoraCessatiClick(int comando)
{
    db::TDataSet* periodi = datSubentri->DataSet();
    if (periodi == nullptr)
        return;
    // Both ids are taken before Close, since a closed data set has no current row. The period's id
    // also serves at the end to return to the same row.
    const int unita = GetFieldAsInt(periodi, "idUnita");
    const int subentro = GetFieldAsInt(periodi, "idSubentro");
    const std::string condominio = std::to_string(Gestione.idCondominio);
    const std::string vero = sqlEngine->SqlTrue();
    periodi->Close();
    try {
        clsTransaction transazione(*sqlEngine);
        // The commit depends on this flag: a refused question, or no ceased person found, leaves
        // it false and nothing is committed.
        bool fatto = false;
        std::string messaggio;
        if (comando == 0) {
            // Both ids must be set: with a period id of 0 the "<>" condition would match every
            // period of the unit, the current one included.
            if (Chiedi("Imposto come \"da ignorare\" tutti i Subentri precedenti di questa Unit\xE0?") && unita != 0 &&
                subentro != 0) {
                // Zero changed rows still count as success; only a negative result means failure.
                fatto = DbExecute("update Subentri set bIgnoraSubentro=" + vero + " where idUnita=" +
                                  std::to_string(unita) + " and idSubentro<>" + std::to_string(subentro)) >= 0;
                messaggio = "Fatto!";
            }
        } else if (comando == 1) {
            if (Chiedi("Imposto come 'da ignorare' tutti i Subentri relativi a Persone indicate come 'cessate' del "
                       "Condominio corrente?")) {
                vornbase::clsCInts cessati;
                LoadIntsFromQuery(cessati, "select idPersona from Persone where idCondominio=" + condominio +
                                               " and Residente=2");
                if (cessati.Count() > 0) {
                    // A ceased person may appear in a period as owner, tenant or usufructuary, so
                    // the same ids are matched against each of the three columns in turn.
                    for (const char* colonna : {"idProprietario", "idAffittuario", "idUsufruttuario"})
                        EsitoObbligato(DbExecuteByIds("update Subentri set bIgnoraSubentro=" + vero + " where " +
                                                          colonna + " in(#ids#)",
                                                      cessati, 50));
                    fatto = true;
                    messaggio = "Ho impostato come \"da ignorare\" i Subentri di N." + std::to_string(cessati.Count()) +
                                " Persone";
                }
            }
        } else if (Chiedi("Imposto come 'da non ignorare' tutti i Subentri del Condominio corrente?")) {
            fatto = DbExecute("update Subentri set bIgnoraSubentro=" + sqlEngine->SqlFalse() +
                              " where idUnita in(select idUnita from Unita where idCondominio=" + condominio + ")") >= 0;
        }
        if (fatto) {
            // A failed commit is turned into an exception, so it reaches the user through the same
            // handler as the other errors.
            if (!transazione.Commit())
                throw db::EDatabaseError(transazione.Error());
            if (!messaggio.empty())
                condavero::MostraMessaggio(clsString(messaggio.c_str()), false, false);
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    // Reached after success, refusal or a reported error alike, so the grid gets its rows back in
    // each of these cases.
    periodi->Open();
    TornaSuId(periodi, "idSubentro", subentro, "TfrmUnita::cmdIgnoraCessatiClick");
}

void TfrmUnita::cmdStampaClick()
{
    ApriStampa(clsString("clsStampaGridSubentri"),
               GetFieldAsInt(DelModulo<db::TADOTable>(damCondominio, "tblUnita"), "idUnita"));
}

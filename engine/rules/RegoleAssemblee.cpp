// The rules of the meetings on the condominium data module: meetings, participants, resolutions and votes.
#include "engine/state/DataModuli.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Assemblee.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <string>

using regole::Id;
using vornbase::clsString;

namespace {

// The vote code as stored: the first character upper-cased when it is a code, otherwise an abstention.
std::string CodiceVoto(const std::string& testo, const char* ammessi)
{
    // The cast to unsigned char is required: toupper is undefined for negative values, which
    // accented characters can have where char is signed.
    const char c = testo.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(testo[0])));
    return c != 0 && std::string(ammessi).find(c) != std::string::npos ? std::string(1, c) : std::string("A");
}

// The readable form of a stored code; any other text gives an empty string.
const char* TestoVoto(const std::string& codice)
{
    if (codice == "F")
        return "Favorevole";
    if (codice == "C")
        return "Contrario";
    if (codice == "A")
        return "Astenuto";
    if (codice == "-")
        return "assente";
    if (codice == "?")
        return "???";
    return "";
}

// Sets the change handler each time the table opens, since the field may not exist before. A
// handler already on AfterOpen is kept and runs afterwards. The pointer campo is stored as it is,
// so it must outlive the table's use, as a string literal does.
void SuCambio(db::TDataSet* dataSet, const char* campo, std::function<void(db::TField*)> gestore)
{
    auto prima = dataSet->AfterOpen;
    dataSet->AfterOpen = [prima, campo, gestore](db::TDataSet* ds) {
        if (db::TField* field = ds->FindField(campo))
            field->OnChange = gestore;
        if (prima)
            prima(ds);
    };
}

}  // namespace

// Links meetings, participants, resolutions and votes. Participants and resolutions create the
// votes they lack, and changes to resolutions or votes have the approvals worked out again through
// VerificaApprovazioneDelibere. Handlers that capture another table read its current row, so the
// meeting or resolution concerned must be the selected one.
void TdamCondominio::LegaRegoleAssemblee()
{
    db::TADOTable* assemblee = regole::Tabella(*this, "tblAssemblee");
    db::TADOTable* persone = regole::Tabella(*this, "tblPersoneAssemblea");
    db::TADOTable* delibere = regole::Tabella(*this, "tblDelibereAssemblea");
    db::TADOTable* voti = regole::Tabella(*this, "tblVotiDelibera");

    assemblee->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsDateTime(ds, "Data", condavero::Oggi().Val);
        SetFieldAsInt(ds, "Tipo", 0);
        SetFieldAsInt(ds, "Convocazione", 1);
        // Proposes the table of the current year marked bTabellaPro; with none, the field stays
        // unset and the user has to choose.
        const int tabella = SelectInt("select idTabella from Tabelle where bTabellaPro=" + sqlEngine->SqlTrue() +
                                      " and idEsercizio=" + Id(Gestione.idEsercizio));
        if (tabella != 0)
            SetFieldAsInt(ds, "IdTabella", tabella);
    };
    // The participants' rebuild reopens the participants.
    assemblee->AfterPost = [](db::TDataSet* ds) {
        // The participants are built when the meeting has none. Later saves leave the existing
        // list alone, with the presences and votes entered on it.
        const int id = GetFieldAsInt(ds, "idAssemblea");
        if (id == 0 ||
            SelectInt("select count(idPersona) from PersoneAssemblea where idAssemblea=" + Id(id)) != 0)
            return;
        try {
            AggiornaPartecipantiAssemblea(id);
        }
        catch (const std::exception&) {
            // The meeting stays posted; its participants can be rebuilt from the form.
            vornbase::TracciaEccezione("TdamCondominio::LegaRegoleAssemblee");
        }
    };
    assemblee->BeforeDelete = [](db::TDataSet* ds) {
        condavero::clsMouseWait attesa;
        // The dependent data goes first; if that fails, the meeting itself is kept.
        if (const int id = GetFieldAsInt(ds, "idAssemblea"); id != 0 && !CancellaDatiAssemblea(id))
            regole::Rifiuta("Assemblea non cancellata!");
    };

    persone->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "Millesimi", 0);
        SetFieldAsInt(ds, "Presente", 1);
    };
    // Choosing a person fills in the thousandths from the meeting's table: the sum of the Tipo 1
    // readings of the units that person owns in the current condominium. Two units with 120.5 and
    // 80 give 200.5. Without a table or a person the value stays as it was.
    SuCambio(persone, "idPersona", [assemblee](db::TField* field) {
        db::TDataSet* ds = field->DataSet();
        const int tabella = GetFieldAsInt(assemblee, "IdTabella");
        const int persona = GetFieldAsInt(ds, "idPersona");
        if (tabella == 0 || persona == 0)
            return;
        const db::Currency millesimi =
            SelectCurrency("select sum(Lettura) as Millesimi,idProprietarioUni from Unita left join "
                           "Letture on Unita.idUnita=Letture.idUnita where Letture.Tipo=1 and "
                           "idTabella=" + Id(tabella) + " and Unita.idCondominio=" +
                           Id(Gestione.idCondominio) + " and Unita.idProprietarioUni=" + Id(persona) +
                           " group by idProprietarioUni");
        // Checked before the value is written, so a sum over the maximum is refused with the
        // person's name and does not reach the row.
        if (const std::string oltre = MillesimiOltreIlMassimo(millesimi.Val); !oltre.empty())
            regole::Rifiuta(SelectString("select Nominativo from Persone where idPersona=" + Id(persona)) + " ha " +
                            oltre + " nella tabella dell'Assemblea.");
        SetFieldAsCurrency(ds, "Millesimi", millesimi);
    });
    persone->AfterPost = [voti](db::TDataSet* ds) {
        const int assemblea = GetFieldAsInt(ds, "idAssemblea");
        const int partecipante = GetFieldAsInt(ds, "idPersonaAssemblea");
        if (assemblea == 0)
            return;
        // A present participant gets the votes still missing, and the open vote list is re-read to
        // show them.
        if (GetFieldAsInt(ds, "Presente") != 0) {
            if (!CreaVotiMancanti(assemblea, partecipante))
                regole::Rifiuta("Non riesco a creare le votazioni del partecipante: il partecipante non \xE8 stato "
                                "salvato.");
            if (voti->Active())
                RefreshDataSet(voti);
            return;
        }
        // Shared by the count and the delete, so the rows the user is asked about are the rows
        // removed.
        const std::string propri = " and idPersonaAssemblea=" + Id(partecipante);
        if (SelectInt("select count(idPersonaAssemblea) from VotoDelibera where idAssemblea=" + Id(assemblea) +
                      propri) == 0)
            return;
        // Answering no leaves the votes in place, while the participant stays marked as not
        // present.
        if (!regole::Conferma("ATTENZIONE, elimino le presenze di \"" +
                                  GetFieldAsString(ds, "calPersona").ToStdString() +
                                  "\" da tutte le delibere dell'Assemblea Corrente?",
                              false))
            return;
        // The approvals are worked out again after the delete, because the removed votes no longer
        // count.
        if (!regole::Esegui("delete from VotoDelibera where idAssemblea=" + Id(assemblea) + propri) ||
            !VerificaApprovazioneDelibere(assemblea))
            regole::Rifiuta("Non riesco a eliminare le votazioni del partecipante: nulla \xE8 cambiato.");
    };

    delibere->OnNewRecord = [assemblee](db::TDataSet* ds) {
        SetFieldAsBool(ds, "Approvata", false);
        SetFieldAsBool(ds, "bStampaVotazione", true);
        SetFieldAsBool(ds, "bStampaEsitoVotazione", true);
        if (const int tabella = GetFieldAsInt(assemblee, "IdTabella"); tabella != 0)
            SetFieldAsInt(ds, "idTabella", tabella);
        // The meeting's type, else the type named as the meeting's kind: without a type nothing is approved.
        int tipo = GetFieldAsInt(assemblee, "IdTipoDelibere");
        if (tipo == 0)
            tipo = SelectInt(std::string("select min(idTipoDelibere) from TipoDelibere where Descrizione=") +
                             (GetFieldAsInt(assemblee, "Tipo") == 1 ? "'Straordinaria'" : "'Ordinaria'"));
        if (tipo != 0)
            SetFieldAsInt(ds, "IdTipoDelibera", tipo);
    };
    delibere->BeforePost = [](db::TDataSet* ds) {
        // A resolution needs a table to be saved. The user is asked for one when it is missing: a
        // negative answer stops the post quietly, and a choice that still leaves the field at 0
        // stops it with a message.
        if (GetFieldAsInt(ds, "idTabella") != 0)
            return;
        if (ScegliTabella(ds, nullptr, clsString(" per la Delibera")) < 0)
            db::Abort();
        if (GetFieldAsInt(ds, "idTabella") == 0) {
            regole::Errore(std::string("Manca la Tabella della Delibera!"));
            db::Abort();
        }
    };
    delibere->AfterPost = [](db::TDataSet* ds) {
        const int assemblea = GetFieldAsInt(ds, "idAssemblea");
        if (assemblea == 0)
            return;
        // Passes 0 where the participants' handler passes one participant's id. The votes are
        // created before the approvals are worked out, so that the count finds them.
        if (!CreaVotiMancanti(assemblea, 0) || !VerificaApprovazioneDelibere(assemblea))
            regole::Rifiuta("Non riesco a creare le votazioni della delibera: la delibera non \xE8 stata salvata.");
    };
    delibere->BeforeDelete = [](db::TDataSet* ds) {
        condavero::clsMouseWait attesa;
        // The resolution's dependent data is removed first; a failure keeps the resolution.
        if (const int id = GetFieldAsInt(ds, "idDeliberaAssemblea"); id != 0 && !CancellaDatiDelibera(id))
            regole::Rifiuta("Delibera non cancellata!");
    };

    voti->OnNewRecord = [delibere](db::TDataSet* ds) {
        // Taken from the selected resolution, because the handlers after a vote is posted need the
        // meeting's id.
        SetFieldAsId(ds, "idAssemblea", GetFieldAsInt(delibere, "idAssemblea"));
    };
    // The absent and not-yet-given codes are the vote buttons' too: they stay as written.
    regole::SuValidazione(voti, "Voto", [](db::TField* field) {
        const std::string testo = field->IsNull() ? std::string() : field->AsString();
        std::string codice = testo;
        for (char& c : codice)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (codice != "F" && codice != "C" && codice != "A" && codice != "-" && codice != "?")
            codice = "A";
        // Writing only a differing value also ends the chain if the write validates the field
        // again: the second time the code already matches.
        if (codice != testo)
            field->SetAsString(codice);
    });
    // Catches votes whose field was not edited, such as one left empty, which is stored as "A".
    voti->BeforePost = [](db::TDataSet* ds) {
        const std::string voto = GetFieldAsString(ds, "Voto").ToStdString();
        if (const std::string codice = CodiceVoto(voto, "-?ACF"); codice != voto)
            SetFieldAsString(ds, "Voto", codice);
    };
    voti->AfterPost = [](db::TDataSet* ds) {
        // One vote can turn a result, so each saved vote has the meeting's resolutions counted
        // again.
        if (!VerificaApprovazioneDelibere(GetFieldAsInt(ds, "idAssemblea")))
            regole::Rifiuta("Non riesco a contare i voti delle delibere: il voto non \xE8 stato salvato.");
    };
    // The two fields are declared as calculated before the handler that fills them is set.
    regole::Calcolato(voti, "calPersona");
    regole::Calcolato(voti, "calVoto");
    voti->OnCalcFields = [](db::TDataSet* ds) {
        const int partecipante = GetFieldAsInt(ds, "idPersonaAssemblea");
        // A row without a participant, such as one just being added, shows an empty name and runs
        // no query. For the others the name is looked up whenever the row is calculated.
        SetFieldAsString(ds, "calPersona",
                         partecipante == 0
                             ? std::string()
                             : SelectString("select Nominativo from PersoneAssemblea left join Persone on "
                                            "PersoneAssemblea.idPersona=Persone.idPersona where idPersonaAssemblea=" +
                                            Id(partecipante)));
        SetFieldAsString(ds, "calVoto", TestoVoto(GetFieldAsString(ds, "Voto").ToStdString()));
    };
}

// The rules of the condominium's registry on the condominium data module: units, ownership periods, groups,
// persons and co-persons.
#include "engine/state/DataModuli.h"

#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <vector>

using regole::Id;
using vornbase::clsString;

namespace {

// Number of clsRinvioListePersone objects alive. Above zero, list refreshes are collected instead
// of done.
int rinviiListe = 0;
std::vector<db::TDataSet*> listeRinviate;

// Refreshes at once when no postponement is active; otherwise notes the list, one time however
// often it is asked for.
void RileggiLista(db::TDataSet* lista)
{
    if (rinviiListe == 0) {
        RefreshDataSet(lista);
        return;
    }
    if (std::find(listeRinviate.begin(), listeRinviate.end(), lista) == listeRinviate.end())
        listeRinviate.push_back(lista);
}

void RipostaUnita(db::TDataSet* unita)
{
    try {
        // An Edit and Post without changes makes the unit's AfterPost run, which calls
        // AggiornaDatiUnita. The browse-state test keeps it from posting a unit the user is still
        // typing into.
        if (unita->Active() && !unita->IsEmpty() && unita->State() == db::TDataSetState::dsBrowse) {
            unita->Edit();
            unita->Post();
        }
    }
    catch (const std::exception&) {
        // The unit's holders stay as they were.
        vornbase::TracciaEccezione("RipostaUnita");
    }
}

// Keeps one principal group per condominium and a sound base group. A row whose id is still 0
// passes unchecked.
void ControllaGruppo(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idGruppo");
    if (id == 0)
        return;
    try {
        if (GetFieldAsBool(ds, "bPrincipale")) {
            const int principale =
                SelectInt("select idGruppo from Gruppi where idCondominio=" + Id(GetFieldAsInt(ds, "idCondominio")) +
                          " and bPrincipale=" + sqlEngine->SqlTrue() + " and idGruppo<>" + Id(id));
            // The group that already holds the flag keeps it; the one being posted loses it.
            if (principale != 0)
                SetFieldAsBool(ds, "bPrincipale", false);
        }
        if (const int base = GetFieldAsInt(ds, "idBase"); base != 0) {
            // A group cannot be its own base. With any other base it takes over that group's
            // bDerivatoPrincipale: group 7 based on group 3 gets the value of 3, whatever the user
            // entered.
            if (base == id)
                ClearField(ds, "idBase");
            else
                SetFieldAsBool(ds, "bDerivatoPrincipale",
                               SelectBool("select bDerivatoPrincipale from Gruppi where idGruppo=" + Id(base)));
        }
    }
    catch (const std::exception&) {
        // The group is posted as it is.
        vornbase::TracciaEccezione("ControllaGruppo");
    }
}

// The payment code in its stored form: digits and letters only, padded with "0" or cut to 11.
void ControllaPersona(db::TDataSet* ds)
{
    if (GetFieldAsInt(ds, "idCondominio") == 0)
        return;
    const clsString codice = GetFieldAsString(ds, "CodiceFreccia");
    // An empty code stays empty and is not padded. Example: "ab-12 3" becomes "ab123" and is
    // stored as "ab123000000".
    if (!codice.IsEmpty()) {
        std::string pulito;
        for (const char* c = codice.Text(); *c != 0; ++c)
            if ((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))
                pulito += *c;
        pulito.resize(11, '0');
        // Writes the field only when the stored form differs from what was typed.
        if (pulito != codice.ToStdString())
            SetFieldAsString(ds, "CodiceFreccia", pulito);
    }
    // Upper-cased for the check alone; the field keeps the case it was entered in. A wrong tax
    // code or IBAN brings up a message, and the post goes on.
    const clsString cf = GetFieldAsString(ds, "CF").Upper();
    // An empty code is sound: nothing to tell.
    if (!cf.CheckTaxCode(nullptr))
        regole::Errore(clsString("Verifica il Codice Fiscale di ") + GetFieldAsString(ds, "Nominativo") + "!\n\n");
    const std::string iban = GetFieldAsString(ds, "IBAN").ToStdString();
    if (!iban.empty() && !vornbase::IbanValido(iban))
        regole::Errore(clsString("Verifica l'IBAN di ") + GetFieldAsString(ds, "Nominativo") + ":\n\n" +
                       vornbase::IbanNonValido(iban).c_str());
}

// Movements and ownership periods block the deletion, and both are tested before the user is asked
// to confirm. The steps rely on regole::Rifiuta not returning: it is what ends the handler after
// each refusal.
void CancellaPersona(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idPersona");
    if (id == 0)
        return;
    const std::string nome = GetFieldAsString(ds, "Nominativo").ToStdString();
    if (const int n = SelectInt("select count(*) from Movimenti where idPersona=" + Id(id)); n > 0) {
        regole::Errore("Non puoi cancellare '" + nome + "', perch\xE9 ha " + Id(n) + " Movimenti personali intestati!");
        regole::Rifiuta("Persona non cancellata!");
    }
    // Counts periods, not roles: a person who is both owner and usufructuary in one period counts
    // as 1.
    if (const int n = SelectInt("select count(idSubentro) from Subentri where idProprietario=" + Id(id) +
                                " or idAffittuario=" + Id(id) + " or idUsufruttuario=" + Id(id));
        n > 0) {
        regole::Errore("Non puoi cancellare '" + nome + "', perch\xE9 compare in " + Id(n) + " subentri!");
        regole::Rifiuta("Persona non cancellata!");
    }
    // The person's data is deleted after a yes only, as the right-hand side is not evaluated
    // otherwise.
    if (!regole::Conferma("Sei proprio sicuro di voler cancellare definitivamente l'anagrafica di '" + nome + "'?",
                          true) ||
        !CancellaDatiPersona(id))
        regole::Rifiuta("Persona non cancellata!");
}

}  // namespace

// Hooks the registry rules onto the module's tables. The handlers keep raw pointers to tables, so
// they must not outlive the module that owns them.
void TdamCondominio::LegaRegoleAnagrafica()
{
    db::TADOTable* unita = regole::Tabella(*this, "tblUnita");
    db::TADOTable* subentri = regole::Tabella(*this, "tblSubentri");
    db::TADOTable* gruppiDerivati = regole::Tabella(*this, "tblGruppiDerivati");
    db::TADOTable* coPersone = regole::Tabella(*this, "tblCoPersone");

    unita->OnNewRecord = InizializzaUnita;
    unita->AfterPost = [](db::TDataSet* ds) { AggiornaDatiUnita(ds, true); };
    unita->BeforeDelete = [](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idUnita");
        if (id == 0)
            return;
        // Movements block the deletion before any dependent data is touched.
        if (const int n = SelectInt("select count(*) from Movimenti where idUnita=" + Id(id)); n > 0) {
            regole::Errore("Non puoi cancellare questa Unit\xE0 Immobiliare perch\xE9 ha " + Id(n) +
                           " Movimenti ad essa collegati!");
            regole::Rifiuta("Unit\xE0 non cancellata!");
        }
        // What hangs on the unit goes with it: periods, readings, memberships, results.
        if (!CancellaDatiUnita(id))
            regole::Rifiuta("Unit\xE0 non cancellata!");
    };
    for (const char* campo : {"calProprietario", "calAffittuario", "calUsufruttuario", "calGruppoUni"})
        regole::Calcolato(unita, campo);
    unita->OnCalcFields = CalcolaCampiUnita;

    // A period needs the id of its unit, so a unit still being inserted is posted first.
    subentri->BeforeInsert = [unita](db::TDataSet*) {
        if (unita->State() == db::TDataSetState::dsInsert) {
            try {
                unita->Post();
            }
            catch (const std::exception&) {
                // The period waits for its unit.
                vornbase::TracciaEccezione("TdamCondominio::LegaRegoleAnagrafica");
            }
        }
    };
    subentri->OnNewRecord = InizializzaSubentro;
    subentri->BeforePost = ControllaSubentro;
    // The period's own data is brought up to date first; posting the unit again then refreshes the
    // holders derived from its periods. A deletion needs just the second step.
    subentri->AfterPost = [unita](db::TDataSet* ds) {
        AggiornaDatiSubentro(ds);
        RipostaUnita(unita);
    };
    subentri->AfterDelete = [unita](db::TDataSet*) { RipostaUnita(unita); };
    for (const char* campo : {"calProprietario", "calAffittuario", "calUsufruttuario"})
        regole::Calcolato(subentri, campo);
    subentri->OnCalcFields = CalcolaCampiSubentro;

    tblGruppi->OnNewRecord = InizializzaGruppo;
    tblGruppi->BeforePost = ControllaGruppo;
    tblGruppi->AfterPost = MemorizzaGruppo;
    gruppiDerivati->AfterPost = MemorizzaGruppo;
    // Without a yes, or if the subgroups cannot be deleted, the group itself stays.
    tblGruppi->BeforeDelete = [](db::TDataSet* ds) {
        if (!regole::Conferma("Cancello il gruppo e tutti i suoi eventuali sotto-gruppi?", true) ||
            !CancellaSottogruppi(GetFieldAsInt(ds, "idGruppo")))
            regole::Rifiuta("la cancellazione del gruppo \xE8 stata annullata.");
    };
    regole::Calcolato(tblGruppi, "calPath");
    tblGruppi->OnCalcFields = CalcolaPercorsoGruppo;
    // The condominium comes from the current row of tblGruppi, so that table must stand on the
    // parent group when a derived one is posted.
    gruppiDerivati->BeforePost = [this](db::TDataSet* ds) {
        SetFieldAsInt(ds, "idCondominio", GetFieldAsInt(tblGruppi, "idCondominio"));
    };

    // The positions matter below: 1 to 3 are the lists filtered by type, while 0 and 4 get the
    // checks before post and delete. Reordering the names would move those rules to other tables.
    const char* nomiPersone[] = {"tblPersone", "tblProprietari", "tblAffittuari", "tblUsufruttuari",
                                 "tblPersoneCoView"};
    std::vector<db::TADOTable*> persone;
    for (const char* nome : nomiPersone)
        persone.push_back(regole::Tabella(*this, nome));
    for (db::TADOTable* cursore : persone) {
        cursore->OnNewRecord = InizializzaPersona;
        // Each handler copies the vector, which is why it is filled completely in the loop before
        // this one. The posted list is re-read first, then the open filtered lists other than
        // itself, as the change may move the person between them. RileggiLista may postpone these
        // reads.
        cursore->AfterPost = [persone](db::TDataSet* ds) {
            if (GetFieldAsInt(ds, "idPersona") != 0)
                RileggiLista(ds);
            for (std::size_t i = 1; i <= 3; ++i)
                if (persone[i] != ds && persone[i]->Active())
                    RileggiLista(persone[i]);
            AggiornaDatiPersona(ds);
        };
    }
    for (db::TADOTable* cursore : {persone[0], persone[4]}) {
        cursore->BeforePost = ControllaPersona;
        cursore->BeforeDelete = CancellaPersona;
    }
    // Matches positions 1 to 3 of the names. Type 3 is accepted by all three lists: a person with
    // Tipo 2 shows among the tblAffittuari rows only, one with Tipo 3 in every filtered list.
    const int tipi[] = {1, 2, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        const int tipo = tipi[i];
        persone[i + 1]->OnFilterRecord = [tipo](db::TDataSet* ds, bool& accetta) {
            const int t = GetFieldAsInt(ds, "Tipo");
            accetta = t == tipo || t == 3;
        };
        // The filter handler has no effect until filtering is switched on.
        persone[i + 1]->SetFiltered(true);
    }

    coPersone->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Valore", 1); };
    coPersone->BeforePost = [](db::TDataSet* ds) {
        const int slave = GetFieldAsInt(ds, "idPersonaSlave");
        // A link without a second person, or from a person to himself, is dropped: the row is
        // cancelled and the post aborted without a message from here.
        if (slave == 0 || slave == GetFieldAsInt(ds, "idPersonaMaster")) {
            ds->Cancel();
            db::Abort();
        }
    };
    coPersone->AfterPost = [](db::TDataSet* ds) { AggiornaFlagCoPersone(GetFieldAsInt(ds, "idPersonaMaster")); };
}

// While an object of this class lives, person lists are noted instead of re-read. Objects may be
// nested; the last one to go does the reading. A run of many person saves thus reads each list
// once at the end.
clsRinvioListePersone::clsRinvioListePersone()
{
    ++rinviiListe;
}

clsRinvioListePersone::~clsRinvioListePersone()
{
    if (--rinviiListe > 0)
        return;
    // The queue is taken over before any list is read, so a refresh that leads to another request
    // cannot alter the vector being walked.
    const std::vector<db::TDataSet*> liste = std::move(listeRinviate);
    listeRinviate.clear();
    for (db::TDataSet* lista : liste) {
        // An exception leaving a destructor would end the program, so each read is caught on its
        // own and the other lists are still read.
        try {
            // A list may have been closed since it was noted.
            if (lista->Active())
                RefreshDataSet(lista);
        } catch (const std::exception&) {
            // A list that cannot be read now is read when it is next opened.
            vornbase::TracciaEccezione("clsRinvioListePersone::~clsRinvioListePersone");
        }
    }
}

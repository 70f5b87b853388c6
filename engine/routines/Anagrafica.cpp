/*
 * Fills defaults, asks confirmations and carries a saved row's changes into the tables that depend
 * on it, for units, persons, ownership periods, groups and meters. The data set passed in must
 * stand on the row concerned; the update functions return at once while that row has no id. A
 * file-level series pointer, set by the outermost clsUnitaInSerie, changes how units are handled:
 * their numbers are counted in memory and their dependent rows wait for Scrivi. Names shown beside
 * ids come from the shared cache, which the updates refresh after their writes. Steps run under
 * regole::Tenta end in a warning and leave the saved row in place.
 */
#include "engine/routines/Anagrafica.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/Condominio.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/VerificaIndirizzoPersona.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using regole::Id;
using vornbase::clsString;

namespace {

// Read from the global context at each call, so the statements built with it follow whichever
// condominium is current.
std::string Condominio()
{
    return Id(Gestione.idCondominio);
}

// Gives back the button as it is: callers compare it with IDYES, so No and Cancel count alike.
int Chiedi(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
}

// The units saved while a clsUnitaInSerie lives, and the defaults read for its new units.
struct Serie {
    // False until the first new unit of the series has read the maxima; from then on Ordine and
    // Interno hold the last numbers given out.
    bool DefaultLetti = false;
    int Ordine = 0;
    int Interno = 0;
    // Ids in the order saved, repeated when a unit is posted twice; Scrivi sorts them and drops
    // the repeats.
    std::vector<int> Unita;
};

// Null outside a series. It belongs to the instance whose Propria is true, the only one that
// resets it or empties its list.
std::unique_ptr<Serie> serieAttiva;

}  // namespace

// The first instance alive creates the series; one built inside it finds the pointer set, leaves
// Propria false and so neither writes nor closes anything.
clsUnitaInSerie::clsUnitaInSerie()
{
    if (serieAttiva == nullptr) {
        serieAttiva = std::make_unique<Serie>();
        Propria = true;
    }
}

// Ids still queued are dropped with the series, so the owner has to call Scrivi before it goes out
// of scope.
clsUnitaInSerie::~clsUnitaInSerie()
{
    if (Propria)
        serieAttiva.reset();
}

bool clsUnitaInSerie::Scrivi()
{
    // Success without a write: the units stay in the shared list until the owner's Scrivi.
    if (!Propria)
        return true;
    // The list is emptied before the work starts, so a second call writes only the units saved
    // after this one, even when this one fails.
    std::vector<int> unita = std::exchange(serieAttiva->Unita, {});
    // Sorted because unique drops only neighbouring repeats: 7,3,7 becomes 3,7,7 and then 3,7.
    std::sort(unita.begin(), unita.end());
    unita.erase(std::unique(unita.begin(), unita.end()), unita.end());
    if (unita.empty())
        return true;
    // The result gates the statements that follow: after one refusal none of the later ones is
    // tried.
    bool scritto = Gestione.AggiornaLettureUnita(unita, 0, 1);
    // The main group tree of every unit with a group is replaced by its own group.
    const std::string conGruppo = "select idUnita from Unita where idUnita in(#ids#) and idGruppoUni<>0";
    // Comma-separated text for an SQL list. When it is empty the deletion is skipped, as "in()"
    // would not be a valid condition, and the insertion still runs.
    const std::string albero = Gestione.GruppiDerivatiPrincipali().ToStdString();
    // Deleting comes before inserting, or a unit moved to another group would keep its old row
    // beside the new one. Units whose idGruppoUni is 0 are left out of both statements and keep
    // the rows they have.
    if (scritto && !albero.empty())
        scritto = regole::EseguiPerIds("delete from GruppiUnita where idGruppo in(" + albero + ") and idUnita in(" +
                                           conGruppo + ")",
                                       unita);
    if (scritto)
        scritto = regole::EseguiPerIds("insert into GruppiUnita(idUnita,idGruppo) select idUnita,idGruppoUni from "
                                       "Unita where idUnita in(#ids#) and idGruppoUni<>0",
                                       unita);
    if (!scritto)
        Gestione.LogRicalcolo(2, clsString(sqlEngine->LastError().c_str()));
    // Done after a refusal too, since the statements before the refused one may already have
    // changed rows.
    CacheCondavero.Aggiorna(false);
    return scritto;
}

// Outside a series, and for the first new unit of one, the numbers are one above the maxima in the
// database; later units of the series count on in memory. With 12 as highest Ordine and 8 as
// highest Interno the first gets 13 and 9, the second 14 and 10 without a query.
void InizializzaUnita(db::TDataSet* ds)
{
    try {
        SetFieldAsId(ds, "idTipoUnita", UltimoTipoUnita());
        SetFieldAsId(ds, "idGruppoUni", UltimoGruppoUnita());
        int ordine = 0;
        int interno = 0;
        if (serieAttiva != nullptr && serieAttiva->DefaultLetti) {
            ordine = ++serieAttiva->Ordine;
            interno = ++serieAttiva->Interno;
        } else {
            ordine = SelectInt("select max(Ordine) from Unita where idCondominio=" + Condominio()) + 1;
            // The cast makes the comparison numeric: Interno is kept as text, where "9" would rank
            // above "10".
            interno = SelectInt("select max(cast(interno as integer)) from Unita where idCondominio=" + Condominio()) +
                      1;
            // What is stored is the pair just given to this unit; the next one increments before
            // use, so no number is given twice or skipped.
            if (serieAttiva != nullptr) {
                serieAttiva->DefaultLetti = true;
                serieAttiva->Ordine = ordine;
                serieAttiva->Interno = interno;
            }
        }
        SetFieldAsInt(ds, "Ordine", ordine);
        SetFieldAsString(ds, "Interno", std::to_string(interno));
        SetFieldAsInt(ds, "NumGruppi", 0);
    }
    catch (const std::exception&) {
        // The defaults stop at the one that failed.
        vornbase::TracciaEccezione("InizializzaUnita");
    }
}

// Swaps the unit's rows within the main groups' tree for a single row of its own group; rows in
// groups outside that tree are not touched. A unit with no group keeps its old rows, because the
// return comes before the deletion.
void AggiornaGruppoPrincipaleUnita(db::TDataSet* ds)
{
    const int unita = GetFieldAsInt(ds, "idUnita");
    const int gruppo = GetFieldAsInt(ds, "idGruppoUni");
    if (unita == 0 || gruppo == 0)
        return;
    const std::string albero = Gestione.GruppiDerivatiPrincipali().ToStdString();
    if (!albero.empty())
        EsitoObbligato(
            EseguiSql("delete from GruppiUnita where idUnita=" + Id(unita) + " and idGruppo in(" + albero + ")"));
    EsitoObbligato(EseguiSql("insert into GruppiUnita(idUnita,idGruppo) values(" + Id(unita) + "," + Id(gruppo) + ")"));
}

// Within a series a call without `subentri` only queues the id for Scrivi. A call with `subentri`
// does the whole work at once, series or not, because Scrivi has no step for the holders.
void AggiornaDatiUnita(db::TDataSet* ds, bool subentri)
{
    const int unita = GetFieldAsInt(ds, "idUnita");
    if (unita == 0)
        return;
    if (serieAttiva != nullptr && !subentri) {
        serieAttiva->Unita.push_back(unita);
        // Remembered here and not in Scrivi, which has only the ids and no longer the row with its
        // type and group.
        RicordaUltimaUnita(GetFieldAsInt(ds, "idTipoUnita"), GetFieldAsInt(ds, "idGruppoUni"));
        return;
    }
    // The steps after a failing one are skipped; the unit stays saved.
    const bool aggiornata = regole::Tenta([&] {
        // The cache refresh stands last so that it follows the writes of the steps above it.
        Gestione.AggiornaLettureUnita(unita, 0, 1);
        AggiornaGruppoPrincipaleUnita(ds);
        if (subentri)
            AggiornaSubentri(0, 0, unita);
        RicordaUltimaUnita(GetFieldAsInt(ds, "idTipoUnita"), GetFieldAsInt(ds, "idGruppoUni"));
        CacheCondavero.Aggiorna(false);
    });
    if (!aggiornata)
        condavero::MostraAvviso("L'unit\xE0 \xE8 salvata, ma l'aggiornamento delle sue letture, del suo gruppo e dei "
                                "subentri non \xE8 riuscito.");
}

// Has to name the tables that the lookups of CalcolaCampiUnita use: a lookup added there on
// another table needs its name here. The vector is static, so the reference returned stays valid
// after the call.
const std::vector<std::string>& TabelleCampiUnita()
{
    static const std::vector<std::string> tabelle = {"Persone", "Gruppi"};
    return tabelle;
}

// The names are looked up through the cache, so a renamed person or group shows here once the
// cache has been told.
void CalcolaCampiUnita(db::TDataSet* ds)
{
    CacheCondavero.CampoLookup(ds, "idProprietarioUni", "calProprietario", "Persone", "Nominativo", "idPersona");
    CacheCondavero.CampoLookup(ds, "idAffittuarioUni", "calAffittuario", "Persone", "Nominativo", "idPersona");
    CacheCondavero.CampoLookup(ds, "idUsufruttuarioUni", "calUsufruttuario", "Persone", "Nominativo", "idPersona");
    CacheCondavero.CampoLookup(ds, "idGruppoUni", "calGruppoUni", "Gruppi", "Nome", "idGruppo");
}

// A normal return means that the user said Yes and that the unit's dependent data are already
// deleted; the other ways out go through Rifiuta. The unit's own row is not deleted here.
void VerificaCancellazioneUnita(db::TDataSet* ds)
{
    const int unita = GetFieldAsInt(ds, "idUnita");
    if (unita == 0)
        regole::Rifiuta("Si \xE8 verificato un errore. Impossibile proseguire con l'operazione.");
    // The count picks the question: with 0 the unit is named by its Sigla, with 3 the user is
    // warned that 3 registered movements go with it.
    const int n = SelectInt("select count(idMovimento) from Movimenti where idUnita=" + Id(unita));
    const std::string domanda =
        n == 0 ? "Sei sicuro di voler cancellare l'Unit\xE0 Immobiliare " +
                     GetFieldAsString(ds, "Sigla").ToStdString() + "?"
               : "Ci sono " + Id(n) +
                     " Movimenti registrati per questa Unit\xE0 Immobiliare. Cancellando l'Unit\xE0 anche essi "
                     "verranno CANCELLATI. Confermi la CANCELLAZIONE???";
    if (Chiedi(domanda) != vcl::IDYES)
        regole::Rifiuta("Cancellazione annullata dall'utente");
    if (!CancellaDatiUnita(unita))
        regole::Rifiuta("Cancellazione annullata: errore nella cancellazione dei dati dell'Unit\xE0");
}

// A new person starts with the address of the condominium, copied only when that table is open,
// and with fixed values for the rest.
void InizializzaPersona(db::TDataSet* ds)
{
    try {
        db::TDataSet* condominio = damCondavero != nullptr ? damCondavero->tblCondomini : nullptr;
        if (condominio != nullptr && condominio->Active())
            for (const char* campo : {"Indirizzo", "Indirizzo2", "CAP", "Comune", "Provincia"})
                CopyField(condominio, campo, ds);
        SetFieldAsInt(ds, "Tipo", 1);
        SetFieldAsInt(ds, "Residente", 1);
        SetFieldAsInt(ds, "Ordine", 0);
        SetFieldAsInt(ds, "TipoPagamento", GetFieldAsInt(condominio, "TipoPagamento"));
        SetFieldAsBool(ds, "bInviaSMS", true);
        SetFieldAsBool(ds, "bCoPersone", false);
        SetFieldAsBool(ds, "bEscludiSituazione", false);
        // FindField gives null for a column the data set lacks, so data sets without these fields
        // pass through unchanged.
        for (const char* campo : {"TipoInvio1", "TipoInvio2", "TipoInvio3", "TipoInvioAltMCerta"})
            if (ds->FindField(campo) != nullptr)
                SetFieldAsString(ds, campo, "*");
    }
    catch (const std::exception&) {
        // A failure is signalled by a beep alone: fields already set keep their values and the
        // later ones are not filled.
        condavero::EmettiBeep();
    }
}

// The holders are refreshed by condominium and person, with 0 for the unit, where the unit's own
// update passes only the unit. There is no Tenta around these steps, so what they raise reaches
// the caller.
void AggiornaDatiPersona(db::TDataSet* ds)
{
    const int persona = GetFieldAsInt(ds, "idPersona");
    if (persona == 0 || GetFieldAsInt(ds, "idCondominio") == 0)
        return;
    AggiornaFlagCoPersone(persona);
    AggiornaSubentri(GetFieldAsInt(ds, "idCondominio"), persona, 0);
    // The lists show the saved name at once.
    CacheCondavero.Memorizza(clsCacheCondavero::TipoTabella("Persone"), persona, GetFieldAsString(ds, "Nominativo"));
}

int CreaPersonaSubentro(int tipo)
{
    static constexpr const char* kParole[] = {"", "proprietario", "affittuario", "persona", "usufruttuario"};
    // The type is the index into the words: 2 asks for "Nome e cognome affittuario". A type
    // outside 1 to 4 gives a prompt without the word, and is still the one stored.
    const char* parola = tipo >= 1 && tipo <= 4 ? kParole[tipo] : "";
    const clsString nome = condavero::FromQtString(vcl::InputBox(QString("Nome e cognome ") + parola,
                                                                 QString("Nome e cognome o intestazione?"), QString()))
                               .Trim();
    // The text was trimmed first, so blanks alone count as no name and nothing is created.
    if (nome.IsEmpty() || damCondominio == nullptr)
        return 0;
    // This is the shared table of the module, not a private query: it is opened here and stays on
    // the new row afterwards.
    db::TDataSet* persone = damCondominio->tblPersone;
    persone->Open();
    persone->Append();
    SetFieldAsClsString(persone, "Nominativo", nome);
    SetFieldAsInt(persone, "Tipo", tipo);
    persone->Post();
    // Read after Post, when the row has been written, and needed for the address check that
    // follows.
    const int id = GetFieldAsInt(persone, "idPersona");
    VerificaIndirizzoPersona(id);
    return id;
}

// A new period spans the current financial year: Inizio becomes UniDal and Fine becomes UniAl. A
// year with no end date leaves UniAl empty.
void InizializzaSubentro(db::TDataSet* ds)
{
    try {
        db::TDataSet* esercizi = damCondominio != nullptr ? damCondominio->tblEsercizi : nullptr;
        for (const auto& [da, a] : {std::pair{"Inizio", "UniDal"}, std::pair{"Fine", "UniAl"}})
            if (IsFieldNull(esercizi, da))
                ClearField(ds, a);
            else
                SetFieldAsDateTime(ds, a, regole::DataCampo(esercizi, da));
        SetFieldAsBool(ds, "bIgnoraSubentro", false);
    }
    catch (const std::exception&) {
        // The defaults stop at the one that failed.
        vornbase::TracciaEccezione("InizializzaSubentro");
    }
}

// Makes sure the period has an owner and that the owner holds no second title in it. With owner 5,
// tenant 5 and usufructuary 8 the tenant is cleared and the usufructuary stays.
void ControllaSubentro(db::TDataSet* ds)
{
    const int proprietario = GetFieldAsInt(ds, "idProprietario");
    if (proprietario != 0) {
        for (const char* campo : {"idAffittuario", "idUsufruttuario"})
            if (GetFieldAsInt(ds, campo) == proprietario)
                ClearField(ds, campo);
        return;
    }
    // Three chances to choose: 0 means nothing was chosen and uses one up, a negative answer ends
    // the loop at once. Both lead to the refusal below.
    for (int volta = 0; volta < 3; ++volta) {
        const int scelto = ScegliPersona(nullptr, nullptr, nullptr, clsString("Proprietario"));
        // A list that failed has been told: asking again would fail the same way.
        if (scelto < 0)
            break;
        if (scelto > 0) {
            SetFieldAsInt(ds, "idProprietario", scelto);
            // The owner is set now, so this call takes the first branch, clears repeated titles
            // and returns.
            ControllaSubentro(ds);
            return;
        }
    }
    regole::Rifiuta("Devi inserire il Proprietario nel subentro.");
}

// Adds the meters the period lacks, closes the period before it on the previous day, checks the
// addresses of those who leave and then refreshes the unit's holders.
void AggiornaDatiSubentro(db::TDataSet* ds)
{
    const int subentro = GetFieldAsInt(ds, "idSubentro");
    const int unita = GetFieldAsInt(ds, "idUnita");
    if (subentro == 0 || unita == 0)
        return;
    // The steps after a failing one are skipped; the change of ownership stays saved.
    const bool aggiornato = regole::Tenta([&] {
        const int ordine = SelectInt("select Ordine from Unita where idUnita=" + Id(unita));
        CreaContatoriSubentro(Gestione.idCondominio, unita, subentro, MaxTipoLetture(), ordine);
        // The time of day is cut off before a day is taken away: a start on 10 March at 15:00
        // gives 9 March as the last day of the period before.
        const double dal = std::floor(regole::DataCampo(ds, "UniDal"));
        const std::string giorno = DbDate(db::TDateTime{dal - 1}, false);
        // Newest first, and only the first row is used. With periods from 1 January and 1 June and
        // a new one from 1 September, the June one is picked and ends on 31 August. The saved
        // period starts a day after the limit, so it does not select itself.
        std::unique_ptr<db::TDataSet> precedente(DbQuery(
            "select idSubentro,idProprietario,idAffittuario,idUsufruttuario,UniDal from Subentri where UniDal<=" +
                giorno + " and idUnita=" + Id(unita) + " order by UniDal desc",
            false));
        if (precedente != nullptr && !precedente->IsEmpty()) {
            EsitoObbligato(EseguiSql("update Subentri set UniAl=" + giorno +
                                     " where idSubentro=" + Id(GetFieldAsInt(precedente.get(), "idSubentro"))));
            for (const char* campo : {"idProprietario", "idAffittuario", "idUsufruttuario"}) {
                const int uscente = GetFieldAsInt(precedente.get(), campo);
                // Compared title by title: a person who keeps the same title is skipped, while a
                // tenant who becomes the owner is checked.
                if (uscente != 0 && uscente != GetFieldAsInt(ds, campo))
                    VerificaIndirizzoPersona(uscente);
            }
        }
        // Comes after the end date of the earlier period is written, so that the holders are
        // worked out from the periods as they now stand.
        AggiornaSubentri(0, 0, unita);
    });
    if (!aggiornato)
        condavero::MostraAvviso("Il subentro \xE8 salvato, ma l'aggiornamento dei contatori e dei subentri non \xE8 "
                                "riuscito.");
}

void CalcolaCampiSubentro(db::TDataSet* ds)
{
    CacheCondavero.CampoLookup(ds, "idProprietario", "calProprietario", "Persone", "Nominativo", "idPersona");
    CacheCondavero.CampoLookup(ds, "idAffittuario", "calAffittuario", "Persone", "Nominativo", "idPersona");
    CacheCondavero.CampoLookup(ds, "idUsufruttuario", "calUsufruttuario", "Persone", "Nominativo", "idPersona");
}

// Shows the group and its direct parent only, not the whole chain: "Scala A" under "Palazzina 1"
// reads "Scala A [Palazzina 1]". Each row with a parent costs one query.
void CalcolaPercorsoGruppo(db::TDataSet* ds)
{
    clsString percorso = GetFieldAsString(ds, "Nome");
    if (const int base = GetFieldAsInt(ds, "idBase"); base != 0)
        percorso += clsString(" [") +
                    clsString(SelectString("select Nome from Gruppi where idGruppo=" + Id(base)).c_str()).Trim() + "]";
    if (ds->FindField("calPath") != nullptr)
        SetFieldAsClsString(ds, "calPath", percorso);
}

void InizializzaGruppo(db::TDataSet* ds)
{
    SetFieldAsBool(ds, "bPrincipale", false);
    SetFieldAsBool(ds, "bDerivatoPrincipale", false);
    SetFieldAsBool(ds, "bSaltoPagina", true);
}

void MemorizzaGruppo(db::TDataSet* ds)
{
    if (const int id = GetFieldAsInt(ds, "idGruppo"); id != 0)
        CacheCondavero.Memorizza(clsCacheCondavero::TipoTabella("Gruppi"), id, GetFieldAsString(ds, "Nome"));
}

// Looks through all the years of the current condominium; the left join keeps years without
// readings, whose null type max ignores.
int MaxTipoLetture()
{
    return SelectInt("select max(Letture.Tipo) from Esercizi left join Letture on "
                     "Esercizi.idEsercizio=Letture.idEsercizio where Esercizi.idCondominio=" +
                     Condominio());
}

// One statement per type, from 0 to tipoMassimo included: with 1 there are two. Each adds a meter
// at zero for the tables divided by period, in every year of the condominium, that have none for
// this period and type, so running it again adds no second one.
void CreaContatoriSubentro(int idCondominio, int idUnita, int idSubentro, int tipoMassimo, int ordine)
{
    for (int tipo = 0; tipo <= tipoMassimo; ++tipo)
        EsitoObbligato(
            EseguiSql("insert into Contatori(idEsercizio,idTabella,idUnita,idSubentro,Tipo,Ordine,Contatore) select "
                      "idEsercizio,idTabella," +
                      DbInt(idUnita) + "," + DbInt(idSubentro) + "," + DbInt(tipo) + "," + DbInt(ordine) + "," +
                      DbNumeric("0.0", true) + " from Tabelle where RipartoSubentri=" + DbInt(1) +
                      " and idEsercizio in(select idEsercizio from Esercizi where idCondominio=" + DbInt(idCondominio) +
                      ") and idTabella not in(select idTabella from Contatori where idSubentro=" + DbInt(idSubentro) +
                      " and Tipo=" + DbInt(tipo) + ")"));
}

// First completes the meters of all the periods not ignored, then realigns the counters that
// number the entries of each account. The highest type comes from the condominium of the current
// context, not from the argument.
void AggiornaContatoriCondominio(int idCondominio)
{
    const int massimo = MaxTipoLetture();
    {
        // Units without an Ordine come first, as false sorts before true, then by Ordine and by
        // start of the period.
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select Unita.idUnita,Unita.Ordine,Subentri.idSubentro,Subentri.UniDal from Unita left join "
                    "Subentri on Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" +
                        Id(idCondominio) + " and Subentri.bIgnoraSubentro=" + sqlEngine->SqlFalse() +
                        " order by (Unita.Ordine is not null),Unita.Ordine,Subentri.UniDal",
                    true));
        int numero = 0;
        for (; righe != nullptr && !righe->Eof(); righe->Next()) {
            // Counts rows, not units: a unit with two periods followed by one with a single period
            // gives 1, 2 and 3, which become the Ordine of the new meters.
            ++numero;
            const int unita = GetFieldAsInt(righe.get(), "idUnita");
            const int subentro = GetFieldAsInt(righe.get(), "idSubentro");
            if (unita != 0 && subentro != 0)
                CreaContatoriSubentro(idCondominio, unita, subentro, massimo, numero);
        }
    }
    // Each account's entry counters come to its highest number on the row they keep: a row is never deleted, so a
    // workstation numbering an entry meanwhile always finds it; the row locks are taken before the numbers are read.
    clsTransaction scope(*sqlEngine);
    // Types 0 and 1 use the counters M0 and M1. Each pass adds the rows missing for accounts that
    // have entries, locks the rows, then sets them.
    for (int tipo = 0; tipo <= 1; ++tipo) {
        const std::string nome = tipo == 0 ? "'M0'" : "'M1'";
        const std::string movimenti = " from Movimenti where Movimenti.idGestione=ContatoriGestione.idGestione and "
                                      "Movimenti.Tipo=" + Id(tipo);
        const std::string contatori = " where Contatore=" + nome + " and idCondominio=" + Id(idCondominio);
        // A refused statement ends the work: the commit below then refuses it all.
        if (EseguiSql("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) select "
                      "Gestioni.idCondominio,Gestioni.idEsercizio,Gestioni.idGestione," + nome + ",0 from Gestioni "
                      "where Gestioni.idCondominio=" + Id(idCondominio) + " and exists(select 1 from Movimenti where "
                      "Movimenti.idGestione=Gestioni.idGestione and Movimenti.Tipo=" + Id(tipo) + ") and not exists("
                      "select 1 from ContatoriGestione where ContatoriGestione.idGestione=Gestioni.idGestione and "
                      "Contatore=" + nome + ")") < 0)
            break;
        // Leaves the values as they are, null becoming 0; it is here for the row locks, which the
        // next statement needs before it reads the entries.
        if (EseguiSql("update ContatoriGestione set Valore=coalesce(Valore,0)" + contatori) < 0)
            break;
        // With 57 as the highest number among an account's entries of type 0, its M0 becomes 57;
        // an account with no such entries left goes to 0.
        if (EseguiSql("update ContatoriGestione set Valore=(select coalesce(max(Numero),0)" + movimenti + ")" +
                      contatori) < 0)
            break;
    }
    // A failed commit is only traced: nothing is raised and the caller gets no result to test.
    if (!scope.Commit())
        vornbase::TracciaErrore("AggiornaContatoriCondominio", scope.Error());
}

// Only meters standing at exactly zero go, for one table and one type; those with a value stay.
void CancellaContatoriAZero(int idTabella, int tipo)
{
    if (idTabella == 0)
        return;
    EsitoObbligato(EseguiSql("delete from Contatori where idTabella=" + Id(idTabella) + " and Tipo=" + Id(tipo) +
                             " and Contatore=0.0"));
}

// The list is emptied first, so an unknown meeting gives 0 and no leftovers from an earlier call.
int DestinatariAssemblea(int idAssemblea, std::vector<int>& destinatari)
{
    destinatari.clear();
    const int condominio = SelectInt("select idCondominio from Assemblee where idAssemblea=" + Id(idAssemblea));
    if (condominio == 0)
        return 0;
    bool pro = false;
    bool aff = false;
    bool usu = false;
    {
        std::unique_ptr<db::TDataSet> tipi(DbQuery(
            "select TipoDelibere.bInviaPro,TipoDelibere.bInviaAff,TipoDelibere.bInviaUsu from DelibereAssemblea "
            "left join TipoDelibere on DelibereAssemblea.idTipoDelibera=TipoDelibere.idTipoDelibere where "
            "DelibereAssemblea.idAssemblea=" +
                Id(idAssemblea),
            true));
        for (; tipi != nullptr && !tipi->Eof(); tipi->Next()) {
            pro = pro || GetFieldAsBool(tipi.get(), "bInviaPro");
            aff = aff || GetFieldAsBool(tipi.get(), "bInviaAff");
            usu = usu || GetFieldAsBool(tipi.get(), "bInviaUsu");
        }
    }
    // Owners are the fallback when no resolution type asks for tenants or usufructuaries. It also
    // keeps the join condition below from being empty.
    if (!aff && !usu)
        pro = true;
    std::string condizione;
    // One term per title wanted, joined by "or": owners and usufructuaries give two terms, so
    // holding either title is enough.
    for (const auto& [vero, testo] : {std::pair{pro, "PersoneAssemblea.idPersona=Unita.idProprietarioUni"},
                                      std::pair{aff, "PersoneAssemblea.idPersona=Unita.idAffittuarioUni"},
                                      std::pair{usu, "PersoneAssemblea.idPersona=Unita.idUsufruttuarioUni"}})
        if (vero)
            condizione += (condizione.empty() ? "" : " or ") + std::string(testo);
    // A participant with several units comes out once, through distinct; the order columns are
    // selected as well because many databases require it with distinct. The test on
    // Unita.idCondominio drops participants whom the left join matched to no unit.
    destinatari = regole::LeggiIds(
        "select distinct PersoneAssemblea.idPersona,Persone.Ordine,Persone.Nominativo from PersoneAssemblea left join "
        "Unita on " +
        condizione +
        " left join Persone on PersoneAssemblea.idPersona=Persone.idPersona where PersoneAssemblea.idAssemblea=" +
        Id(idAssemblea) + " and Unita.idCondominio=" + Id(condominio) + " order by " + sqlEngine->SqlNullsFirst("Persone.Ordine") + ",Persone.Nominativo");
    return static_cast<int>(destinatari.size());
}

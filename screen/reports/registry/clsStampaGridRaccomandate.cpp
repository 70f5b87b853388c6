/*
 * Fills a grid with the addressees of registered letters, chosen by the user from candidates that
 * depend on the variant. CreaRighe composes one query from shared pieces: the person columns, the
 * sort order and, when OrdinaPerGruppo is on, the joins to the groups. The rows are first
 * collected in memory without repeats, then offered in the person picker, and only the chosen ones
 * are printed, in query order. Indirizzo and InterniProprietari prepare the text of the last two
 * columns. The headings are written before the choice, so a cancelled picker leaves them alone in
 * the grid.
 */
#include "screen/reports/registry/clsStampaGridRaccomandate.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// Indexed by the variant, in the order of the cases in CreaRighe: reminders, meeting, free choice.
constexpr const char* kTitoli[] = {"Elenco Raccomandate Per Solleciti", "Elenco Raccomandate Per Assemblee",
                                   "Elenco Raccomandate a scelta"};

// A person of the query as the rows print it.
struct Destinatario {
    int idPersona = 0;
    clsString Nome;
    clsString Gruppo;
    clsString Indirizzo;
    db::Currency Saldo;
};

// Indirizzo, Indirizzo2 when there is one, then "CAP, Comune (Provincia)", lines split by "§".
clsString Indirizzo(db::TDataSet* r)
{
    // Short reader for one text column of the current row.
    const auto testo = [r](const char* nome) { return GetFieldAsString(r, nome); };
    clsString indirizzo = testo("Indirizzo");
    if (!testo("Indirizzo2").IsEmpty())
        indirizzo += clsString("\xA7") + testo("Indirizzo2");
    return indirizzo + "\xA7" + testo("CAP") + ", " + testo("Comune") + " (" + testo("Provincia") + ")";
}

// The internal numbers of the units each person owns or owned, in order, joined by ",".
std::map<int, std::string> InterniProprietari(int idCondominio)
{
    // Built in one pass, since the query sorts by owner and then by internal number. The distinct
    // drops repeats when an owner appears more than once in Subentri for the same unit.
    std::map<int, std::string> interni;
    const auto righe = Righe("select distinct Subentri.idProprietario,Unita.Interno from Subentri inner join Unita on "
                             "Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" +
                             std::to_string(idCondominio) + " order by Subentri.idProprietario,Unita.Interno");
    for (; !righe->Eof(); righe->Next()) {
        // The index operator creates an empty list at an owner's first row, and the comma is put
        // only before later entries: 12 and then 13 give "12,13".
        std::string& elenco = interni[GetFieldAsInt(righe.get(), "idProprietario")];
        elenco += (elenco.empty() ? "" : ",") + GetFieldAsString(righe.get(), "Interno").ToStdString();
    }
    return interni;
}

}  // namespace

// Adds this report's styles and variables to those of the base class. The widths repeat the
// fallbacks used in CreaRighe, and the two have to stay equal.
void clsStampaGridRaccomandate::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "nomi"});
    // Left-aligned: a list such as "12,13" is not an amount.
    ChiediStili(*this, {"interni"}, kSinistra);
    DichiaraVariabili(*this, {{"colonnanumeri", "90"},
                              {"colonnanominativi", "800"},
                              {"colonnainterni", "300"},
                              {"colonnaindirizzi", "800"},
                              {"OrdinaPerGruppo", "0"}});
}

// Chooses the source by variant, collects the candidates, lets the user pick and prints the picked
// ones. A return inside the try skips the last line, so each one sets the final caption itself.
void clsStampaGridRaccomandate::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // Keeps the index inside kTitoli: a variant of 5 would become 2, the free choice, which is
    // also the default case of the switch.
    const int variante = std::clamp(Variante(), 0, 2);
    const clsString titolo(kTitoli[variante]);
    try {
        const int numeri = Griglia->GetVarInt(clsString("colonnanumeri"), 90);
        const int nominativi = Griglia->GetVarInt(clsString("colonnanominativi"), 800);
        const int interni = Griglia->GetVarInt(clsString("colonnainterni"), 300);
        const int indirizzi = Griglia->GetVarInt(clsString("colonnaindirizzi"), 800);
        const bool perGruppo = Griglia->GetVarInt(clsString("OrdinaPerGruppo"), 0) != 0;

        std::string campi = "Persone.Ordine,Persone.Nominativo,Persone.idPersona,Persone.Indirizzo,"
                            "Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia";
        std::string ordine = sqlEngine->SqlNullsFirst("Persone.Ordine") + "," +
                             sqlEngine->SqlNullsFirst("Persone.Nominativo") + ",Persone.idPersona";
        std::string gruppi;
        // The inner joins restrict the list to owners of units that belong to a group. They also
        // repeat a person for each unit and group, and the loop over the rows removes those
        // repeats.
        if (perGruppo) {
            gruppi = " inner join Subentri on Persone.idPersona=Subentri.idProprietario inner join GruppiUnita on "
                     "Subentri.idUnita=GruppiUnita.idUnita inner join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo";
            // A distinct selection sorts by what it selects: the path's sort key among them.
            ordine = sqlEngine->SqlNullsFirst("PercorsoOrdine") + "," + sqlEngine->SqlNullsFirst("Persone.Nominativo") +
                     ",Persone.idPersona," + sqlEngine->SqlNullsFirst("Gruppi.Nome");
            campi += "," + sqlEngine->SqlBinaryOrder("Gruppi.Path") + " as PercorsoOrdine,Gruppi.Nome";
        }

        db::Currency minimo;
        std::string sql;
        switch (variante) {
        case 0:
            // The threshold belongs to the current financial year and is compared with each
            // person's balance further down.
            minimo = SelectCurrency("select ImportoSolleciti from Esercizi where idEsercizio=" +
                                    std::to_string(Gestione.idEsercizio));
            // 10000 scaled is one euro, so a missing amount and one of 0,50 both bring up the
            // message. It is only a notice: the list goes on with the minimum as read.
            if (minimo < db::Currency::FromScaled(10000))
                condavero::MostraInformazione("Manca l'importo dei solleciti nell'Esercizio corrente!");
            // Each person's balance summed apart, so that the rows of its units and groups do not repeat its
            // reminders; those dated after today do not count yet.
            sql = "select " + campi + ",Saldi.Saldo from (select idPersona,sum(Importo) as Saldo from Solleciti "
                  "where idGestione=" + std::to_string(Gestione.idGestione) + " and Data<=" +
                  DbDate(condavero::Oggi(), false) + " group by idPersona) Saldi inner join "
                  "Persone on Saldi.idPersona=Persone.idPersona" + gruppi + " order by " + ordine;
            break;
        case 1: {
            // The meetings form first, where the user sees the meeting the list is for.
            ApriForm(vornbase::clsString("frmAssemblee"));
            vornbase::clsCInts scelta;
            const int idAssemblea = ScegliAssemblea(nullptr, &scelta);
            if (idAssemblea <= 0) {
                ImpostaTitoloAnteprima(titolo);
                return;
            }
            // The distinct leaves one row for a person entered several times in the same meeting,
            // as long as no group columns are added.
            sql = "select distinct " + campi + " from PersoneAssemblea inner join Persone on "
                  "PersoneAssemblea.idPersona=Persone.idPersona" + gruppi + " where PersoneAssemblea.idAssemblea=" +
                  std::to_string(idAssemblea) + " order by " + ordine;
            break;
        }
        default:
            // Persons come from the current condominium whether or not they own a unit, unless the
            // group joins are added.
            sql = "select distinct " + campi + " from Persone" + gruppi + " where Persone.idCondominio=" +
                  std::to_string(Gestione.idCondominio) + " order by " + ordine;
            break;
        }

        Griglia->SetTitleRows(1);
        // Same order as the four cells written in each row: number, name, internal numbers,
        // address.
        const int larghezze[] = {numeri, nominativi, interni, indirizzi};
        for (int i = 0; i < 4; ++i)
            Griglia->SetColumnWidthDmm(i, larghezze[i]);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        clsString etichetta = Gestione.InternoCondominio;
        if (perGruppo)
            etichetta = clsString("Scala: ") + etichetta;
        for (const clsString& testo : {clsString("N."), clsString("Nominativo"), etichetta, clsString("Indirizzo")})
            Griglia->AddCell(testo, Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // The candidates, each once: a person of several groups at its first group.
        std::vector<Destinatario> destinatari;
        // Holds the ids already accepted. It serves to skip repeats here and then to limit the
        // person picker to these candidates.
        std::set<int> candidati;
        const auto righe = Righe(sql);
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const int idPersona = GetFieldAsInt(r, "idPersona");
            // Rows come sorted by group path, so the first one met carries the group that is
            // printed. Without groups the query gives each person once and the test is not needed.
            if (perGruppo && candidati.count(idPersona) != 0)
                return true;
            Destinatario persona{idPersona, GetFieldAsString(r, "Nominativo"),
                                 perGruppo ? GetFieldAsString(r, "Nome") : clsString(), Indirizzo(r),
                                 variante == 0 ? GetFieldAsCurrency(r, "Saldo") : db::Currency()};
            // A balance equal to the minimum stays in: with a minimum of 50,00, 50,00 is kept and
            // 49,99 is dropped. The id is not recorded for a dropped person, whose other rows
            // carry the same balance and fail in the same way.
            if (variante == 0 && persona.Saldo < minimo)
                return true;
            candidati.insert(idPersona);
            destinatari.push_back(std::move(persona));
            return true;
        });
        // Nobody to choose: the list holds its headings alone.
        if (destinatari.empty()) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // The picker gets a list of ids, and the set guarantees that none is in it twice.
        vornbase::clsCInts soloPersone;
        for (const int id : candidati)
            soloPersone.AddCopies(id, 1);
        vornbase::clsCInts scelti;
        if (ScegliPersona(nullptr, &scelti, &soloPersone, clsString("Scegli la Persona")) <= 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // Read only after the choice is confirmed, and not at all when colonnainterni is 0, which
        // turns the internal numbers off.
        const std::map<int, std::string> unita =
            interni != 0 ? InterniProprietari(Gestione.idCondominio) : std::map<int, std::string>();
        int numero = 0;
        // Walks the vector and not the ids returned by the picker, so the print keeps the order of
        // the query whatever the order of selection.
        for (const Destinatario& persona : destinatari) {
            if (scelti.IndexOf(persona.idPersona) < 0)
                continue;
            clsString elenco;
            // With a group called "A" and units 12 and 13 the text is "A: 12,13". The numbers are
            // those of all the person's units in the condominium, not just of that group. When the
            // column is off the cell is still added, empty, so that the address stays in the
            // fourth column.
            if (interni != 0) {
                if (perGruppo)
                    elenco = persona.Gruppo + ": ";
                // Searched with find because a candidate may own no unit here; the constant map
                // could not be read with the index operator anyway.
                const auto trovato = unita.find(persona.idPersona);
                if (trovato != unita.end())
                    elenco += clsString::FromStdString(trovato->second);
            }
            // The number grows only for printed persons: choosing the first and third of three
            // candidates gives 1 and 2.
            Griglia->AddCell(clsString::FromStdString(std::to_string(++numero)), Stile(*this, "etichette"));
            Griglia->AddCell(persona.Nome, Stile(*this, "nomi"));
            Griglia->AddCell(elenco, Stile(*this, "interni"));
            Griglia->AddCell(persona.Indirizzo, Stili[StileRighe]);
            Griglia->SelectNextRow(true, false, 0);
        }
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridRaccomandate::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Reached after a complete list and after both handlers, so the progress caption does not
    // remain when the creation fails.
    ImpostaTitoloAnteprima(titolo);
}

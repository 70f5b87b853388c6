/*
 * Produces two lists of the current condominium: its units with their periods of holding, and its
 * persons with the units they hold. In the first, the variant number changes only the title and
 * the sort order; the query, the columns and the row layout are shared. In the second, the query
 * returns a row for each pair of person and unit, and the walk prints the personal data only on
 * the first row of each person. Both read in CreaRighe the variables that their own ImpostaStili
 * declares, and both rely on the sort order to keep related rows together. Errors are handled
 * inside CreaRighe, after which the title is set.
 */
#include "screen/reports/registry/clsStampaGridUnita.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornPrinter.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// A date as dd/mm/yyyy; empty for none.
clsString Data(double giorno)
{
    // Only 0 counts as no date; any other day number is printed.
    return clsString::FromStdString(giorno != 0 ? condavero::TestoData(db::TDateTime{giorno}) : std::string());
}

}  // namespace

void clsStampaGridUnita::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"cellevuote", "interni", "date", "titoli", "etichette", "nomi", "giorni"});
    // The defaults add up to 220 + 3 x 200 + 3 x 360 = 1900, so widening one column means
    // narrowing another to keep the same total. CreaRighe repeats them as fallbacks.
    DichiaraVariabili(*this, {{"colonnainterni", "220"},
                              {"colonnedate", "200"},
                              {"colonnagiorni", "200"},
                              // The seven columns fit the width of an A4 page.
                              {"colonnepersone", "360"}});
}

void clsStampaGridUnita::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The condominium's own word for the internal number; it heads the first column and completes
    // the title of variant 2.
    const clsString etichetta = Gestione.InternoCondominio;
    const auto primiNulli = [](const char* chiave) { return sqlEngine->SqlNullsFirst(chiave); };
    clsString titolo;
    std::string ordine;
    // Sets the title and the leading sort keys only. The names in the keys, such as Persone1, are
    // aliases of the query further down and must be renamed together with it.
    switch (Variante()) {
    case 1:
        // The escape is a single byte and ends at the space. A hexadecimal digit directly after it
        // would be taken as part of the escape.
        titolo = clsString("Unit\xE0 Immobiliari per Proprietario");
        // Sorts on the owner of each period, so the periods of a unit that changed owner can stand
        // apart. Rows without an owner come first.
        ordine = " order by " + primiNulli("Persone1.NomePrivacy") + "," + primiNulli("Persone1.Nominativo") + "," +
                 primiNulli("Unita.Ordine");
        break;
    case 2:
        titolo = clsString("Unit\xE0 Immobiliari per ") + etichetta;
        ordine = " order by " + primiNulli("Unita.Interno") + "," + primiNulli("Unita.Ordine");
        break;
    // Takes each value other than 1 and 2, and so also the 0 of clsStampaGridUnitaOrdine.
    default:
        titolo = clsString("Unit\xE0 Immobiliari");
        ordine = " order by " + primiNulli("Unita.Ordine") + "," + primiNulli("Unita.Interno");
        break;
    }
    // Common tail of all variants: the unit id separates units with equal keys, then the periods
    // of a unit follow by start date, with an undated start first.
    ordine += ",Unita.idUnita," + primiNulli("Subentri.UniDal") + ",Subentri.idSubentro";
    try {
        const int interni = Griglia->GetVarInt(clsString("colonnainterni"), 220);
        const int date = Griglia->GetVarInt(clsString("colonnedate"), 200);
        const int giorni = Griglia->GetVarInt(clsString("colonnagiorni"), 200);
        const int persone = Griglia->GetVarInt(clsString("colonnepersone"), 360);
        Griglia->SetTitleRows(1);
        // Same order as the headings and cells below: internal number, from, to, days and the
        // three persons.
        const int larghezze[] = {interni, date, date, giorni, persone, persone, persone};
        for (int i = 0; i < 7; ++i)
            Griglia->SetColumnWidthDmm(i, larghezze[i]);
        Griglia->SelectFirstCell();
        StampaTestataTitolo(titolo);
        StampaPiedeGriglia();
        // Persone is joined three times, once for each title. The left joins keep a unit without
        // any period as one row with empty dates and names, and a period without a tenant or
        // usufructuary keeps its row.
        const auto righe = Righe(
            "select Unita.Interno,Unita.Ordine,Subentri.UniDal,Subentri.UniAl,Persone1.Nominativo as Proprietario,"
            "Persone1.NomePrivacy as NomePrivacyPro,Persone2.Nominativo as Affittuario,Persone2.NomePrivacy as "
            "NomePrivacyAff,Persone3.Nominativo as Usufruttuario,Persone3.NomePrivacy as NomePrivacyUsu from Unita "
            "left join Subentri on Unita.idUnita=Subentri.idUnita left join Persone Persone1 on "
            "Subentri.idProprietario=Persone1.idPersona left join Persone Persone2 on "
            "Subentri.idAffittuario=Persone2.idPersona left join Persone Persone3 on "
            "Subentri.idUsufruttuario=Persone3.idPersona where Unita.idCondominio=" +
            std::to_string(Gestione.idCondominio) + ordine);
        for (const clsString& testo : {etichetta, clsString("Dal"), clsString("Al"), clsString("Giorni"),
                                       clsString("Proprietario"), clsString("Affittuario"), clsString("Usufruttuario")})
            Griglia->AddCell(testo, Stile(*this, "titoli"));
        // Closes the heading row, so that the first unit starts on a row of its own.
        Griglia->SelectNextRow(true, false, 0);
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            // Dates are taken as day numbers so that they can be subtracted. Both ends count: from
            // 1 to 31 January the difference is 30 and the printed duration 31.
            const double dal = Giorno(r, "UniDal");
            const double al = Giorno(r, "UniAl");
            // A period without one of its dates has no count of days.
            const clsString durata = clsString::FromStdString(
                dal != 0 && al != 0 ? std::to_string(static_cast<long long>(al - dal) + 1) : std::string());
            // The privacy name replaces the full name only if Privacy is on and that name is
            // filled; otherwise the full name is printed, even with Privacy on.
            const auto nome = [this, r](const char* privato, const char* nominativo) {
                const clsString riservato = GetFieldAsString(r, privato);
                return Privacy && !riservato.IsEmpty() ? riservato : GetFieldAsString(r, nominativo);
            };
            // Seven cells are added for each row whether filled or not, since the column follows
            // from the order of the calls.
            Griglia->AddCell(GetFieldAsString(r, "Interno"), Stile(*this, "interni"));
            Griglia->AddCell(Data(dal), Stile(*this, "date"));
            Griglia->AddCell(Data(al), Stile(*this, "date"));
            Griglia->AddCell(durata, Stile(*this, "giorni"));
            Griglia->AddCell(nome("NomePrivacyPro", "Proprietario"), Stile(*this, "nomi"));
            Griglia->AddCell(nome("NomePrivacyAff", "Affittuario"), Stile(*this, "nomi"));
            Griglia->AddCell(nome("NomePrivacyUsu", "Usufruttuario"), Stile(*this, "nomi"));
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridUnita::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // The title chosen by the variant, set also if the rows could not be completed.
    ImpostaTitoloAnteprima(titolo);
}

void clsStampaGridUnitaCondominio::ImpostaStili()
{
    // This class derives directly from the base and shares no styles or variables with
    // clsStampaGridUnita.
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "voci", "righe", "spazi", "cellevuote"});
    // The seven widths add up to 1800. They are repeated in CreaRighe, where their order also
    // fixes the columns.
    DichiaraVariabili(*this, {{"colonnapersona", "400"},
                              {"colonnaemail", "280"},
                              {"colonnatelefono", "280"},
                              {"colonnatitolo", "160"},
                              {"colonnatipo", "280"},
                              {"colonnapiano", "120"},
                              {"colonnainterno", "280"},
                              {"stampacessati", "0"}});
    // CreaRighe reads none of these three names; the titles held now share the single column
    // "colonnatitolo".
    for (const char* vecchia : {"colonnauniprop", "colonnauniaff", "colonnauniusu"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

void clsStampaGridUnitaCondominio::CreaRighe()
{
    // The escape ends at the "m", which is not a hexadecimal digit.
    const clsString titolo("Lista Cond\xF2mini");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        // Position is the column number. Names and fallbacks must match the variables declared in
        // ImpostaStili, and the order must match the headings and the cells of each row.
        const std::pair<const char*, int> colonne[] = {{"colonnapersona", 400}, {"colonnaemail", 280},
                                                       {"colonnatelefono", 280}, {"colonnatitolo", 160},
                                                       {"colonnatipo", 280},    {"colonnapiano", 120},
                                                       {"colonnainterno", 280}};
        const int cessati = Griglia->GetVarInt(clsString("stampacessati"), 0);
        Griglia->SetTitleRows(1);
        for (int i = 0; i < 7; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        clsString etichetta = Gestione.InternoCondominio;
        // Trimmed and put in upper case to match the fixed headings beside it.
        etichetta.Trim(' ');
        for (const clsString& testo : {clsString("PERSONA"), clsString("EMAIL"), clsString("TEL./CELL."),
                                       clsString("TITOLO"), clsString("TIPO"), clsString("PIANO"), etichetta.Upper()})
            Griglia->AddCell(testo, Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);
        // The join matches a unit through any of its three titles. Someone who is both owner and
        // usufructuary of a unit still gets one row for it, and someone with three units gets
        // three. The left join keeps persons without a unit, with their unit cells empty.
        std::string sql =
            "select Persone.idPersona,Persone.Ordine,Persone.Nominativo,Persone.NomePrivacy,Persone.email,"
            "Persone.Telefono,Persone.Cellulare,Unita.Piano,Unita.Interno,Unita.Ordine as OrdUni,"
            "Unita.idProprietarioUni,Unita.idAffittuarioUni,Unita.idUsufruttuarioUni,TipoUnita.Descrizione as Tipo "
            "from Persone left join Unita on Persone.idPersona=Unita.idProprietarioUni or "
            "Persone.idPersona=Unita.idAffittuarioUni or Persone.idPersona=Unita.idUsufruttuarioUni left join "
            "TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia where Persone.idCondominio=" +
            std::to_string(Gestione.idCondominio);
        // The null test is needed because null<>2 is not true in SQL, and persons with no value in
        // Residente would vanish. With "stampacessati" other than 0 the filter is not applied.
        if (cessati == 0)
            sql += " and (Persone.Residente is null or Persone.Residente<>2)";
        const auto primiNulli = [](const char* chiave) { return sqlEngine->SqlNullsFirst(chiave); };
        // The person id stands before the unit keys so that the rows of one person stay adjacent.
        // Without it two persons of the same name could alternate, and their data would be printed
        // again at each change.
        sql += " order by " + primiNulli("Persone.Ordine") + "," + primiNulli("Persone.NomePrivacy") + "," +
               primiNulli("Persone.Nominativo") + ",Persone.idPersona," + primiNulli("Unita.Ordine") + "," +
               primiNulli("Unita.Interno") + ",Unita.idUnita";
        const auto righe = Righe(sql);
        // Forces the personal data onto the first row, even if its id equals the initial 0 of
        // precedente.
        bool primo = true;
        int precedente = 0;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const int idPersona = GetFieldAsInt(r, "idPersona");
            // For a person with three units the name, email and telephones appear on the first
            // row, and the next two rows leave those cells empty.
            if (primo || idPersona != precedente) {
                clsString telefoni = GetFieldAsString(r, "Telefono");
                telefoni.AppendSeparated(GetFieldAsString(r, "Cellulare"), "\xA7", false);
                Griglia->AddCell(NomePersona(r), Stile(*this, "etichette"));
                Griglia->AddCell(GetFieldAsString(r, "email"), Stile(*this, "voci"));
                Griglia->AddCell(telefoni, Stile(*this, "voci"));
            } else {
                // The three empty cells hold the place of the personal data, so that title, type,
                // floor and internal number stay in their columns.
                Griglia->AddCell(clsString(), Stile(*this, "etichette"));
                Griglia->AddCell(clsString(), Stile(*this, "voci"));
                Griglia->AddCell(clsString(), Stile(*this, "voci"));
            }
            std::string titoli;
            // The order here is the order of the abbreviations in the cell: an owner who is also
            // usufructuary shows as "Pro/Usu".
            const std::pair<const char*, const char*> ruoli[] = {
                {"idProprietarioUni", "Pro"}, {"idAffittuarioUni", "Aff"}, {"idUsufruttuarioUni", "Usu"}};
            for (const auto& [campo, sigla] : ruoli)
                if (GetFieldAsInt(r, campo) == idPersona && !IsFieldNull(r, campo))
                    titoli += (titoli.empty() ? "" : "/") + std::string(sigla);
            Griglia->AddCell(clsString::FromStdString(titoli), Stile(*this, "voci"));
            Griglia->AddCell(GetFieldAsString(r, "Tipo"), Stile(*this, "voci"));
            Griglia->AddCell(GetFieldAsString(r, "Piano"), Stile(*this, "voci"));
            Griglia->AddCell(GetFieldAsString(r, "Interno"), Stile(*this, "voci"));
            Griglia->SelectNextRow(true, false, 0);
            // Remembered after the cells are written, for the comparison on the next row.
            precedente = idPersona;
            primo = false;
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridUnitaCondominio::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Takes the place of the progress text whether or not the list was completed.
    ImpostaTitoloAnteprima(titolo);
}

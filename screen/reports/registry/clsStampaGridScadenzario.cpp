/*
 * Prints the deadlines of a period as a table of nine columns, or ten when all condominiums are
 * covered. CreaRighe asks for the period, turns the user's variables into extra SQL conditions,
 * sets widths and headings, and then writes one grid row for each row of the query. Widths,
 * headings and cells are three separate sequences that must keep the same column order. The
 * variables are declared in ImpostaStili, where an empty filter means no restriction.
 */
#include "screen/reports/registry/clsStampaGridScadenzario.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <cctype>
#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// The TIPO column's text for the type letter; empty for any other.
const char* TestoTipo(const std::string& tipo)
{
    // Upper-case letters only, and only the first character of the type is compared: "R" gives
    // "Scadenza Rata", while "r" gives an empty text.
    static constexpr std::pair<char, const char*> kTipi[] = {{'A', "Assemblea"},     {'R', "Scadenza Rata"},
                                                              {'P', "Da Pagare"},     {'M', "Manutenzione"},
                                                              {'C', "Revisione Conti"}, {'V', "Varie"}};
    if (tipo.empty())
        return "";
    for (const auto& [lettera, testo] : kTipi)
        if (tipo[0] == lettera)
            return testo;
    return "";
}

}  // namespace

// Adds the styles, the column widths and the three filters fornitore, note and tipo, which start
// empty. Widths are repeated as fallbacks in the colonne table of CreaRighe and have to agree with
// it.
void clsStampaGridScadenzario::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "voci", "preavviso", "date", "cellevuote", "importi"});
    DichiaraVariabili(*this, {{"colonnadata", "180"},
                              {"colonnadescrizione", "480"},
                              {"colonnagiorni", "180"},
                              {"colonnasegnala", "200"},
                              {"colonnatipo", "350"},
                              {"colonnanote", "350"},
                              {"colonnacondominio", "300"},
                              {"colonnafornitore", "300"},
                              {"colonnamovimento", "300"},
                              {"colonnaimporti", "300"},
                              {"fornitore", ""},
                              {"note", ""},
                              {"tipo", ""}});
    // A reminder of the letters accepted by the tipo variable, shown among the variables;
    // CreaRighe does not read it.
    Griglia->SetVarStr(clsString("tipi (legenda)"),
                       clsString("(A)ssemblea, (R)ate, da (P)agare, (M)anutenzioni, revisione (C)onti, (V)arie"));
    // The escape is the single-byte code of an accented i, so this name differs from
    // colonnacondominio declared above, which remains.
    Griglia->RemoveVar(clsString("colonnacondom\xECnio"));
}

// Variant 0 covers all condominiums and any other value the current one. The period is asked
// before the grid is emptied, so cancelling keeps the rows already there and only clears the
// caption.
void clsStampaGridScadenzario::CreaRighe()
{
    condavero::clsMouseWait attesa;
    db::TDateTime dal;
    db::TDateTime al;
    if (!condavero::ChiediPeriodo(dal, al)) {
        ImpostaTitoloAnteprima(clsString());
        return;
    }
    const bool tutti = Variante() == 0;
    const clsString titolo = tutti ? clsString("Scadenzario") : clsString("Scadenzario di ") + Gestione.NomeCondominio;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    try {
        const std::string fornitore = Griglia->GetVarStr(clsString("fornitore")).ToStdString();
        std::string tipo = Griglia->GetVarStr(clsString("tipo")).ToStdString();
        // The filter is matched for equality with the upper-case letter, so a typed "r" becomes
        // "R". The cast to unsigned char is required because toupper is undefined for negative
        // values, which accented characters can have as plain char.
        for (char& c : tipo)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string note = Griglia->GetVarStr(clsString("note")).ToStdString();

        // Each filter is appended with "and", so those filled in must all hold together.
        std::string condizione = " where (Scadenze.Data " + DbDateBetween(dal, al, false) + ")";
        // The whole text is compared as one value: "R" selects the instalments, but "AR" is not
        // read as two types. A deadline without a type drops out as soon as this filter is used,
        // since its joined Tipo is null.
        if (!tipo.empty())
            condizione += " and TipoScadenze.Tipo=" + condavero::StringaSql(tipo);
        if (!note.empty())
            condizione += " and " + condavero::CondizioneLike("Scadenze.Note", note);
        // Deadlines tied to no condominium appear only in the general list, because a null id
        // equals no number.
        if (!tutti)
            condizione += " and Scadenze.idCondominio=" + std::to_string(Gestione.idCondominio);
        if (!fornitore.empty())
            condizione += " and " + condavero::CondizioneLike("Fornitori.Ditta", fornitore);

        // Variable name and fallback width for each column, in printing order. The condominium is
        // last so that the version for one condominium simply stops a column earlier.
        const std::pair<const char*, int> colonne[] = {
            {"colonnadata", 180},      {"colonnadescrizione", 480}, {"colonnagiorni", 180},
            {"colonnasegnala", 200},   {"colonnatipo", 350},        {"colonnafornitore", 300},
            {"colonnamovimento", 300}, {"colonnaimporti", 300},     {"colonnanote", 350},
            {"colonnacondominio", 300}};
        const int numeroColonne = tutti ? 10 : 9;
        for (int i = 0; i < numeroColonne; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        Griglia->SetTitleRows(1);
        StampaTestataGriglia(titolo, tutti, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();

        // The left joins keep deadlines that have no entry, supplier, condominium or type, whose
        // columns then come back null. The id at the end of the sort fixes the order of deadlines
        // equal in date, condominium and supplier.
        const std::string sql =
            "select Scadenze.idScadenza,Scadenze.Data,Scadenze.AvvisoGiorni,Scadenze.Segnala,Scadenze.Note,"
            "Scadenze.Importo,Condomini.Nome as Condominio,Fornitori.Ditta as Fornitore,Movimenti.Numero as NumMov,"
            "Movimenti.Data as DataMov,TipoScadenze.Descrizione,TipoScadenze.Tipo from Scadenze left join Movimenti "
            "on Scadenze.idMovimento=Movimenti.idMovimento left join Fornitori on "
            "Scadenze.idFornitore=Fornitori.idFornitore left join Condomini on "
            "Scadenze.idCondominio=Condomini.idCondominio left join TipoScadenze on "
            "Scadenze.idTipoScadenza=TipoScadenze.idTipoScadenza " +
            condizione + " order by Scadenze.Data," + sqlEngine->SqlNullsFirst("Condomini.Nome") + "," +
            sqlEngine->SqlNullsFirst("Fornitori.Ditta") + ",Scadenze.idScadenza";

        const int titoli = Stile(*this, "titoli");
        // Nine headings in the order of the colonne table; the tenth follows only when all
        // condominiums are listed.
        for (const char* testo : {"DATA", "DESCRIZIONE", "GIORNI\nAVVISO", "SEGNALA", "TIPO", "FORNITORE",
                                  "MOVIMENTO", "IMPORTO", "NOTE"})
            Griglia->AddCell(clsString(testo), titoli);
        if (tutti)
            Griglia->AddCell(clsString("CONDOMINIO"), titoli);
        Griglia->SelectNextRow(true, false, 0);

        // Run after the headings are in place, so if the query is refused the grid is left with
        // those alone.
        const auto righe = Righe(sql);
        const int voci = Stile(*this, "voci");
        // Cells are added from left to right, and each one must be written even when its text is
        // empty: leaving one out would shift the rest of the row under the wrong headings.
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            // Day number of the date; zero or less counts as no date and prints an empty cell.
            const double giorno = Giorno(r, "Data");
            Griglia->AddCell(clsString::FromStdString(giorno > 0 ? condavero::TestoData(db::TDateTime{giorno})
                                                                 : std::string()),
                             Stile(*this, "date"));
            Griglia->AddCell(GetFieldAsString(r, "Descrizione"), voci);
            Griglia->AddCell(clsString::FromStdString(std::to_string(GetFieldAsInt(r, "AvvisoGiorni"))),
                             Stile(*this, "preavviso"));
            // The escape is the accented i of the Italian yes, in the same single-byte encoding as
            // the variable name removed in ImpostaStili.
            Griglia->AddCell(clsString(GetFieldAsBool(r, "Segnala") ? "S\xEC" : "No"), voci);
            Griglia->AddCell(clsString(TestoTipo(GetFieldAsString(r, "Tipo").ToStdString())), voci);
            Griglia->AddCell(GetFieldAsString(r, "Fornitore"), voci);
            // Number 0 stands for no linked entry and leaves the cell empty. Entry 12 gives "N.12
            // del " followed by its short date.
            const int numero = GetFieldAsInt(r, "NumMov");
            const double dataMovimento = Giorno(r, "DataMov");
            Griglia->AddCell(
                clsString::FromStdString(
                    numero == 0 ? std::string()
                                : "N." + std::to_string(numero) + " del " +
                                      (dataMovimento > 0 ? condavero::TestoDataBreve(db::TDateTime{dataMovimento})
                                                         : std::string())),
                voci);
            Griglia->AddCell(condavero::TestoImportoEuro(GetFieldAsCurrency(r, "Importo"), true),
                             Stile(*this, "importi"));
            Griglia->AddCell(GetFieldAsString(r, "Note"), voci);
            // Same condition as the tenth heading and the tenth width; the three have to change
            // together.
            if (tutti)
                Griglia->AddCell(GetFieldAsString(r, "Condominio"), voci);
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridScadenzario::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Also runs after either handler, so the caption goes from the progress text to the title even
    // when the rows could not be completed.
    ImpostaTitoloAnteprima(titolo);
}

/*
 * Builds the select behind the pickers of entries, e-invoices and receipts, and hands it to
 * ScegliDaQuery, whose result goes straight back to the caller. The scelta_sql helpers and the
 * engine's functions compose one readable text per row inside the SQL, while the plain columns
 * selected beside it serve the sorting. Where the rows depend on the current condominium or
 * management account, Contesto() is read first, and a null one ends the call with 0 before any SQL
 * is built. The text pieces name table columns directly, so a query has to join the tables its
 * text mentions.
 */
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/Scelte.h"
#include "engine/state/SceltaSql.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngine.h"

#include "engine/VornBase/clsCStrings.h"

#include <initializer_list>
#include <string>

using vornbase::clsString;

using scelta_sql::Concat;
using scelta_sql::Contesto;
using scelta_sql::Data;
using scelta_sql::Id;
using scelta_sql::SeNonVuoto;
using scelta_sql::Unisci;

namespace {

std::string Intero(const std::string& colonna, int larghezza)
{
    return sqlEngine->SqlIntToText(colonna, larghezza);
}

// The amount with its two decimals after a comma, as the user reads amounts.
std::string Importo(const std::string& colonna)
{
    // The replace is part of the SQL expression, so the database does it row by row: 12.50 reads
    // 12,50, while the column itself stays a number.
    return "replace(" + sqlEngine->SqlAmountToText(colonna) + ",'.',',')";
}

// A text literal of the engine (the euro sign is the code page's 0x80).
std::string Testo(const char* testo)
{
    return sqlEngine->SqlString(clsString(testo));
}

// The amount, its euro sign and the date of a receipt row: "<nominativo> <importo>€ <data> <unità>", a blank
// person or unit left out.
std::string Incasso(const std::string& importo, const std::string& data)
{
    // The amount and the euro sign form one Concat piece, so that no space falls between them.
    // Persone and Unita are named here, so a query that uses this text must join both tables under
    // these names.
    return Unisci(" ", {"Persone.Nominativo", Concat({Importo(importo), Testo("\x80")}), Data(data), "Unita.Sigla"});
}

}  // namespace

// The conditions add up: base entry or type, condominium, year or management account, then the two
// flags. A context is required even when idCondominio is given, since the check comes first.
int ScegliMovimento(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, int idEsercizio,
                    int idGestione, int tipo, bool senzaFattura, bool senzaRigaEstratto, ferrolo::clsArchivio* archivio,
                    int idMovimentoBase, int idCondominio)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // A base entry takes the place of the type, it does not narrow it: with idMovimentoBase 40 and
    // tipo 1 the condition is only "Movimenti.idMovimentoBase=40".
    const std::string primo = idMovimentoBase != 0 ? "Movimenti.idMovimentoBase=" + Id(idMovimentoBase)
                                                   : "Movimenti.Tipo=" + Id(tipo);
    // The year counts only without a management account: idEsercizio 3 with idGestione 8 leaves
    // this empty and filters on idGestione=8 alone.
    const std::string esercizio =
        idEsercizio != 0 && idGestione == 0 ? " and Movimenti.idEsercizio=" + Id(idEsercizio) : std::string();
    const std::string gestione = idGestione != 0 ? " and Movimenti.idGestione=" + Id(idGestione) : std::string();
    // Only the pieces that hold something, each with its own separator.
    const std::string movimento = Concat(
        {"'N.'", Intero("Movimenti.Numero", 5), "'/'", Intero("Movimenti.Derivato", 5), "' del '", Data("Movimenti.Data"), "' di '",
         Importo("Movimenti.Importo"), Testo(" \x80: "),
         Unisci(" - ", {"Capitoli.Nome", "Persone.Nominativo", SeNonVuoto("'Int.: '", "Unita.Interno"),
                        Concat({"Fornitori.Ditta", SeNonVuoto("' CF: '", "Fornitori.CF")})}),
         SeNonVuoto("' doc['", Unisci(":", {"Movimenti.NumeroDocumento", Data("Movimenti.DataDocumento")}), "']'"),
         SeNonVuoto("' <'", "Movimenti.NoteBrevi", "'>'"),
         SeNonVuoto("' pag{'", Unisci(":", {Importo("Movimenti.Pagato"), Data("Movimenti.DataPagamento")}), "'}'"),
         SeNonVuoto("' '", Unisci(" ", {"Gestioni.Descrizione", "Esercizi.Descrizione"})), SeNonVuoto("' - '", "Lavori.Nome"),
         "' - ['", Intero("Movimenti.bNonRipartire", 1), "']'"});
    // The where clause tests Esercizi.idCondominio, reached through Gestioni, so an entry without
    // a management account or a year drops out despite the left joins. An entry without a person,
    // unit, supplier or work stays in the list.
    std::string sql =
        "select " + movimento +
        " as Movimento,Movimenti.Importo,Movimenti.idMovimento,Movimenti.Data,Movimenti.Numero,Movimenti.bNonRipartire "
        "from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Gestioni on "
        "Movimenti.idGestione=Gestioni.idGestione left join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio left "
        "join Persone on Movimenti.idPersona=Persone.idPersona left join Unita on Movimenti.idUnita=Unita.idUnita left "
        "join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore left join Lavori on "
        "Movimenti.idLavoro=Lavori.idLavoro where " +
        primo + " and Esercizi.idCondominio=" + Id(idCondominio != 0 ? idCondominio : contesto->idCondominio) + esercizio + gestione;
    // In SQL a null compared by "not in" is not true, so this also leaves out entries whose
    // chapter is missing or has no type. The same holds for the next flag; with both set, an entry
    // must have neither link and a type found in neither list.
    if (senzaFattura)
        sql += " and Movimenti.idFatturaElettronica is null and Capitoli.Tipo not in('V','P','B','R','A','O','F','Z')";
    if (senzaRigaEstratto)
        sql += " and Movimenti.idRigaEstratto is null and Capitoli.Tipo not in('S','F','Z')";
    // Sorts on the date and number columns, not on the composed text, which starts with the
    // number.
    sql += " order by Movimenti.Data,Movimenti.Numero";
    return ScegliDaQuery(dataSet, sql, clsString("Movimento"), clsString("idMovimento"), clsString("idMovimento"),
                         clsString("Scegli il Movimento ") + suffisso, ids, true, 0, archivio);
}

// Reads no context and has no where clause, so it also works when no condominium is open and lists
// invoices already assigned to one.
int ScegliFatturaElettronica(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    // The supplier and its code are joined inside a single piece, so that " - " separates the
    // supplier from the chapter and does not split the two.
    const std::string fattura =
        Concat({"'N.'", "FattureElettroniche.Numero", "' del '", Data("FattureElettroniche.Data"), "' di '",
                Importo("FattureElettroniche.Importo"), Testo(" \x80: "),
                Unisci(" - ", {Concat({"Fornitori.Ditta", SeNonVuoto("' CF: '", "Fornitori.CF")}), "Capitoli.Nome",
                               "Condomini.Nome", "Gestioni.Descrizione", "Esercizi.Descrizione"})});
    // "(x is not null)" is false for a null and false sorts first, so invoices without a
    // condominium, or whose condominium has no order number, lead the list. The invoice id comes
    // last to keep a fixed order between equal dates.
    const std::string sql =
        "select " + fattura +
        " as Fattura,Condomini.Ordine,Condomini.Nome,FattureElettroniche.Data,FattureElettroniche.idFatturaElettronica "
        "from FattureElettroniche left join Condomini on FattureElettroniche.idCondominio=Condomini.idCondominio left "
        "join Capitoli on FattureElettroniche.idCapitolo=Capitoli.idCapitolo left join Gestioni on "
        "FattureElettroniche.idGestione=Gestioni.idGestione left join Esercizi on "
        "FattureElettroniche.idEsercizio=Esercizi.idEsercizio left join Fornitori on "
        "FattureElettroniche.idFornitore=Fornitori.idFornitore order by "
        "(Condomini.Ordine is not null),Condomini.Ordine,Condomini.Nome,FattureElettroniche.Data,FattureElettroniche.idFatturaElettronica";
    return ScegliDaQuery(dataSet, sql, clsString("Fattura"), clsString("idFatturaElettronica"),
                         clsString("idFatturaElettronica"), clsString("Scegli la Fattura Elettronica ") + suffisso, ids);
}

// A row counts as still to register while its idMovimento is null.
int ScegliRigheMAVDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    const std::string rata =
        Unisci(" ", {Incasso("RigheMAV.Importo", "RigheMAV.Scadenza"), "RigheMAV.FrecciaCodice",
                     "RigheMAV.CodiceIdentificativo", "RigheMAV.FrecciaStringa"});
    // "Importo<>0" is not true for a null amount either, so rows without an amount are left out
    // like those at zero. The left joins keep rows whose person or unit is missing.
    const std::string sql =
        "select idRigaMAV," + rata +
        " as Rata,Persone.Ordine,Persone.Nominativo,RigheMAV.Scadenza from RigheMAV left join Persone on "
        "RigheMAV.idPersona=Persone.idPersona left join Unita on RigheMAV.idUnita=Unita.idUnita where "
        "RigheMAV.idGestione=" +
        Id(contesto->idGestione) +
        " and RigheMAV.idMovimento is NULL and RigheMAV.Importo<>0 order by "
        "(Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,RigheMAV.Scadenza";
    // The final false is what makes the picker open even for a single row, so that a receipt is
    // not taken without the user seeing it. The two pickers below pass it too.
    return ScegliDaQuery(dataSet, sql, clsString("Rata"), clsString("idRigaMAV"), clsString("idRigaMAV"),
                         clsString("Seleziona gli incassi da registrare") + suffisso, ids, false);
}

int ScegliRateDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // The amount comes from RateTotali, one row per person and unit, and the due date from the
    // Rate row it points to. Unlike the flow rows above, no amount is filtered out, so instalments
    // at zero are listed.
    const std::string sql =
        "select idTotaleRata," + Incasso("RateTotali.Rata", "Rate.Data") +
        " as Rata,Persone.Ordine,Persone.Nominativo,Rate.Data from RateTotali left join Rate on "
        "RateTotali.idRata=Rate.idRata left join Persone on RateTotali.idPersona=Persone.idPersona left join Unita on "
        "RateTotali.idUnita=Unita.idUnita where RateTotali.idGestione=" +
        Id(contesto->idGestione) + " and RateTotali.idMovimento is NULL order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Rate.Data";
    return ScegliDaQuery(dataSet, sql, clsString("Rata"), clsString("idTotaleRata"), clsString("idTotaleRata"),
                         clsString("Seleziona gli incassi da registrare") + suffisso, ids, false);
}

int ScegliBollettiniDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // The filter below is by condominium, so slips of different management accounts and years can
    // stand side by side; their descriptions in the text tell them apart.
    const std::string rata = Unisci(" ", {Incasso("Bollettini.Importo", "Bollettini.Scadenza"), "Gestioni.Descrizione",
                                          "Esercizi.Descrizione"});
    const std::string sql =
        "select idBollettino," + rata +
        " as Rata,Persone.Ordine,Persone.Nominativo,Bollettini.Scadenza from Bollettini left join Persone on "
        "Bollettini.idPersona=Persone.idPersona left join Unita on Bollettini.idUnita=Unita.idUnita left join Gestioni "
        "on Bollettini.idGestione=Gestioni.idGestione left join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio "
        "where Bollettini.idCondominio=" +
        Id(contesto->idCondominio) + " and Bollettini.idMovimento is NULL order by "
        "(Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Bollettini.Scadenza";
    // Two columns are shown, named in one comma list, and both must be in the select under these
    // names.
    return ScegliDaQuery(dataSet, sql, clsString("idBollettino,Rata"), clsString("idBollettino"),
                         clsString("idBollettino"), clsString("Seleziona i bollettini da registrare ") + suffisso, ids,
                         false);
}

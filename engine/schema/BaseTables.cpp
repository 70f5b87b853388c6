/*
 * Describes the tables of an archive that has not yet run a step, and creates them as one step of
 * the upgrade frame. BaseTables only builds the list of operations; CreaTabelleBase wraps it in a
 * step without labels, lets the frame count what must succeed and runs it on the shared sqlEngine.
 * The last operation stores 40000, which is below 41003, so the first unit is the one that applies
 * to the result. The same list is also read for the spelling of names, so a change here affects
 * both the tables and the names shown by the driver.
 */
#include "engine/schema/Archive.h"

#include "engine/data/clsEngine.h"
#include "engine/schema/UpgradeStep.h"

namespace schema {

// The tables an archive holds before its first step, in the words of the older file-based archives, as the first
// steps find them: the base columns the program reads, and the columns, indexes and tables that the first steps
// drop or change.
std::vector<Op> BaseTables()
{
    // The order is part of the definition. Each Index stands after the Create of its table, and
    // the insert into Versioni closes the list, long after the table it fills. The order also
    // settles spelling, because the first form of a name is the one kept: IdCondominio from
    // Condomini wins over the idCondominio of ContatoriGestione. An index name is unique only
    // together with its table: idxOrdinamento is used for both Capitoli and Tabelle, and idx
    // recurs throughout. Tables with two empty strings at the end, such as Letture or Periodi,
    // have no autoinc column and name no index.
    return {
        Create("Versioni", "idVersione autoinc, Numero integer", "idx", "idVersione"),
        Create("Condomini",
               "IdCondominio autoinc, IdAmministratore integer, Nome char(50), Indirizzo char(50), "
               "Indirizzo2 char(50), Comune char(50), CAP char(5), Provincia char(2), Portiere char(50), "
               "Telefono char(15), Fax char(15), EMail char(40), CF char(16), CodNat char(10), Note blob(0,1)",
               "idx", "IdCondominio"),
        Create("Unita",
               "IdUnita autoinc, IdCondominio integer, IdTipoUnita integer, Interno char(20), Sigla char(60), "
               "DataSubentro date, Ordine integer, Note blob(0,1)",
               "idx", "IdUnita"),
        Create("TipoUnita", "IdTipologia autoinc, Descrizione char(50)", "idx", "IdTipologia"),
        Create("Persone",
               "IdPersona autoinc, IdCondominio integer, Nominativo char(50), Indirizzo char(50), "
               "Indirizzo2 char(50), CAP char(5), Comune char(50), Provincia char(2), Telefono char(15), "
               "Cellulare char(15), Fax char(15), EMail char(40), CF char(16), Note blob(0,1)",
               "idx", "IdPersona"),
        // A later step drops it by name before it widens Nominativo.
        Index("idxCondNome", "Persone", "IdCondominio,Nominativo,IdPersona"),
        Create("Subentri",
               "IdSubentro autoinc, IdUnita integer, IdProprietario integer, IdAffittuario integer, UniDal date, "
               "UniAl date",
               "idx", "IdSubentro"),
        Create("Gruppi",
               "IdGruppo autoinc, Nome char(50), Ordine integer, IdCondominio integer, IdBase integer, "
               "Path char(255)",
               "idx", "IdGruppo"),
        Create("GruppiUnita", "IdGruppoUnita autoinc, IdUnita integer, IdGruppo integer", "idx", "IdGruppoUnita"),
        Create("Fornitori",
               "IdFornitore autoinc, IdTipo integer, Ditta char(50), Cognome char(50), Nome char(50), "
               "Indirizzo char(50), Indirizzo2 char(50), CAP char(5), Comune char(50), Provincia char(2), "
               "Telefono char(15), Cellulare char(15), Fax char(15), EMail char(40), Web char(128), CF char(16), "
               "PIVA char(11), NascitaComune char(50), NascitaData date, Note blob(0,1)",
               "idx", "IdFornitore"),
        Create("TipoFornitori",
               "IdTipoFornitore autoinc, Tipo char(50), Unico boolean, PercRitenuta decimal(7,2), "
               "PercContributo decimal(7,2)",
               "idx", "IdTipoFornitore"),
        Create("z_TipiDocumento", "IdTipoDocumento autoinc, Nome char(50)", "idx", "IdTipoDocumento"),
        Create("z_TipiPagamento", "IdTipoPagamento autoinc, Nome char(50)", "idx", "IdTipoPagamento"),
        Create("Esercizi",
               "IdEsercizio autoinc, IdCondominio integer, Descrizione char(50), Inizio date, Fine date, "
               "ArrRate decimal(7,2), Valuta char(1)",
               "idx", "IdEsercizio"),
        Index("idxCondominio", "Esercizi", "IdCondominio"),
        Create("Gestioni", "IdGestione autoinc, IdCondominio integer, IdEsercizio integer, Descrizione char(50)",
               "idx", "IdGestione"),
        Create("Capitoli",
               "IdCapitolo autoinc, IdEsercizio integer, IdTabella integer, IdGruppo integer, "
               "IdFornitore integer, Nome char(50), Tipo char(1), Competenza char(1), ValPro decimal(7,2), "
               "ValAff decimal(7,2), Ordine integer, Segno integer, Suddivisione char(1)",
               "idx", "IdCapitolo"),
        Index("idxOrdinamento", "Capitoli", "IdEsercizio,Ordine,Nome,IdCapitolo"),
        Index("idxTabella", "Capitoli", "IdTabella"),
        Create("CapitoliDerivati",
               "IdCapitoloDerivato autoinc, IdCapitolo integer, IdDerivato integer, Valore decimal(7,2)", "idx",
               "IdCapitoloDerivato"),
        Create("Tabelle",
               "IdTabella autoinc, IdEsercizio integer, Nome char(50), Tipo char(1), UM char(20), Ordine integer",
               "idx", "IdTabella"),
        Index("idxOrdinamento", "Tabelle", "IdEsercizio,Ordine,Nome,IdTabella"),
        Create("Letture",
               "Tipo integer, IdEsercizio integer, IdTabella integer, IdUnita integer, Lettura decimal(7,2)", "", ""),
        Create("LettureSomma",
               "Tipo integer, idEsercizio integer, idTabella integer, idGruppo integer, idGruppoBase integer, "
               "SommaLetture decimal(7,2), X numeric",
               "", ""),
        Create("Periodi",
               "idEsercizio integer, IdTabella integer, Dal date, Al date, Valore decimal(7,2), Somma decimal(7,2)",
               "", ""),
        Create("ContatoriGestione",
               "idCondominio integer, idEsercizio integer, idGestione integer, Contatore char(20), Valore integer", "",
               ""),
        Create("Parametri",
               "IdParametro autoinc, IdCondominio integer, IdEsercizio integer, IdGestione integer, "
               "Codice char(20), Valore char(255)",
               "idx", "IdParametro"),
        Create("z_CodiciParametri", "Codice char(20), Descrizione char(80)", "", ""),
        Create("Movimenti",
               "IdMovimento autoinc, IdGestione integer, IdCapitolo integer, IdUnita integer, IdPersona integer, "
               "IdFornitore integer, IdMovimentoBase integer, IdTipoDoc integer, Numero integer, "
               "Derivato integer, Tipo integer, Data date, Importo decimal(7,2), Imponibile decimal(7,2), "
               "Contributo decimal(7,2), Ritenuta decimal(7,2), Valuta char(1), Note blob(0,1), "
               "NumeroDocumento char(20), DataDocumento date, IdTipoPagamento integer, DataPagamento date",
               "idx", "IdMovimento"),
        Create("Rate", "IdRata autoinc, IdGestione integer, Data date, Valore decimal(7,2)", "idx", "IdRata"),
        Create("RateTotali",
               "IdTotaleRata autoinc, Rata decimal(7,2), IdGestione integer, IdRata integer, IdPersona integer, "
               "X numeric",
               "idx", "IdTotaleRata"),
        Create("SubentriSaldi",
               "idSubentroSaldo autoinc, Tipo integer, idGestione integer, idUnita integer, "
               "idProprietario integer, idAffittuario integer, Data date, SaldoPro decimal(7,2), "
               "SaldoAff decimal(7,2), X numeric, Y numeric",
               "idx", "idSubentroSaldo"),
        Create("Defaults",
               "IdDefaults autoinc, IdOperatore integer, IdCondominio integer, IdEsercizio integer, "
               "IdGestione integer, IdAmministratore integer, InizioAnno date, FineAnno date",
               "idx", "IdDefaults"),
        Create("Fatture", "IdFattura autoinc, Numero integer, Data date, Importo decimal(7,2), Valuta char(1)", "idx",
               "IdFattura"),
        // Tables of the first archives that the first steps drop or rebuild.
        Create("Saldi", "IdSaldo autoinc, idGestione integer, idPersona integer, Saldo decimal(7,2)", "idx",
               "IdSaldo"),
        Create("z_tipistampa", "idTipo integer, Nome char(80)", "idx", "idTipo"),
        Create("Stampe", "IdStampa autoinc, Nome char(80), WordFile char(255)", "idx", "IdStampa"),
        Create("Importi",
               "Tipo integer, idGestione integer, idTabella integer, idGruppo integer, idUnita integer, "
               "idPersona integer, ImportoPro decimal(7,2), ImportoAff decimal(7,2)",
               "", ""),
        Create("Totali",
               "Tipo integer, idGestione integer, idTabella integer, idGruppo integer, idUnita integer, "
               "idPersona integer, TotalePro decimal(7,2), TotaleAff decimal(7,2), ImportoPro decimal(7,2), "
               "ImportoAff decimal(7,2), X numeric, Lettura decimal(7,2), SommaLetture decimal(7,2)",
               "", ""),
        Sql("insert into Versioni(Numero) values(" + std::to_string(kNumeroBase) + ")"),
    };
}

// Builds and runs the base tables as a single step, so the frame that runs the upgrade steps also
// makes a new archive. It reports success only when the frame's result equals the number expected.
// It does not look for existing tables first, so it is meant for an empty database. After a
// success Versioni holds one row with 40000, the number from which the upgrade steps start.
bool CreaTabelleBase()
{
    // Without an engine there is nothing to run on: the caller gets false before the step is
    // built, and the dereference further down is never reached with a null pointer.
    if (sqlEngine == nullptr)
        return false;
    // Both labels are empty, so the step carries no text of its own for the progress display or a
    // failure report. The 0 given as the expected number only fills the argument; the next
    // statement replaces it before the step runs.
    Step step = Labelled("", "", 0, BaseTables());
    // The expected number is taken from the operations themselves instead of being written by
    // hand. A table or index added to the list above therefore needs no second change here, while
    // a fixed number would make a good run look like a failed one.
    step.Expected = CountedOps(step);
    // Only an exact match counts as success: a lower sum, or a negative result, gives false to the
    // caller.
    return RunStep(step, *sqlEngine) == step.Expected;
}

}  // namespace schema

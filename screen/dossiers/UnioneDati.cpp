/*
 * Turns a letter template's type and the choices made at run time into query text, and leaves
 * running it to the merge. The macro lists at the top serve twice: PreparaMacro defines them in
 * `clsMacros`, then PreparaDatiUnione asks that same object for its column lists, so the macros
 * must already be defined for the same type. A table named in a type's list therefore also needs a
 * join in that type's select. Choices reach the builder only through the callbacks of
 * `SceltaUnione`, which ScelteInterattive fills with the dialogs. A choice that comes back empty
 * leaves the select empty, except for the meeting, which throws, and the persons, which set
 * `Interrotta`.
 */
#include "screen/dossiers/UnioneDati.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsMacros.h"
#include "engine/fiscal/clsCU.h"

#include <stdexcept>

namespace {

// The `@` names are not columns: the program supplies their values. `oggi` comes from
// PreparaMacro, `interni` and `millesimi` from the sub-queries registered under the same names by
// the types that have them.
const std::string kSpeciali = "T:@.oggi,T:@.interni,T:@.millesimi,";
// The trailing comma lets the lists be joined by plain concatenation; a new list that may stand in
// the middle needs it too.
const std::string kCondomini =
    "T:Condomini.IdCondominio,T:Condomini.Nome,T:Condomini.Indirizzo,T:Condomini.Indirizzo2,T:Condomini.CAP,"
    "T:Condomini.Comune,T:Condomini.Provincia,T:Condomini.Portiere,T:Condomini.Telefono,T:Condomini.Fax,"
    "T:Condomini.EMail,T:Condomini.PEC,T:Condomini.CF,T:Condomini.CodNat,T:Condomini.CodiceWEB,I:Condomini.Ordine,";
const std::string kMovimenti =
    "T:Movimenti.IdMovimento,T:Movimenti.IdPersona,T:Movimenti.Numero,T:Movimenti.Derivato,D:Movimenti.Data,"
    "I:Movimenti.Imponibile,I:Movimenti.Ritenuta,B:Movimenti.bForzaCertificazione,I:Movimenti.Importo,"
    "T:Movimenti.NumeroDocumento,D:Movimenti.DataDocumento,D:Movimenti.DataPagamento,T:Movimenti.Note,"
    "T:Movimenti.Ricevuta,I:Movimenti.Importo,I:Movimenti.Imposta,T:Movimenti.Icona,I:Movimenti.Pagato,"
    "I:Movimenti.Pagato,I:Movimenti.PagatoRit,T:Movimenti.NoteBrevi,D:Movimenti.AssegnoData,"
    "T:Movimenti.AssegnoNumero,D:Movimenti.DataPagRit,I:Movimenti.IVA,";
// Kept as a separate constant because PersoneSenzaNote searches for exactly this text inside
// `kPersone`; the two must stay identical, comma included.
const std::string kNotePersona = "T:Persone.Note,";
const std::string kPersone =
    "I:Persone.IdPersona,T:Persone.Nominativo,T:Persone.Indirizzo,T:Persone.Indirizzo2,T:Persone.CAP,"
    "T:Persone.Comune,T:Persone.Provincia,T:Persone.Telefono,T:Persone.Cellulare,T:Persone.Fax,T:Persone.EMail,"
    "T:Persone.PEC,T:Persone.CF,T:Persone.Note,T:Persone.NoteBrevi,T:Persone.IBAN,T:Persone.NomePrivacy,"
    "T:Persone.CodiceWEB,T:Persone.PasswordWEB,T:Persone.Ordine,";
const std::string kUnita = "I:Unita.idUnita,T:Unita.Sigla,T:Unita.Piano,T:Unita.Interno,";
const std::string kRate = "I:Rate.idRata,D:Rate.Data,T:Rate.TestoRata,";
const std::string kMAV = "I:MAV.idMav,I:MAV.idConto,I:MAV.idGestione,I:MAV.idRata,I:MAV.Tipo,D:MAV.Data,"
                         "T:MAV.NomeFlusso,I:MAV.Disposizioni,T:MAV.Flusso,I:MAV.Totale,T:MAV.Testo,T:MAV.Testo2,"
                         "T:MAV.TipoBollettino,";
const std::string kGestioni = "I:Gestioni.idGestione,T:Gestioni.Descrizione,";
const std::string kEsercizi = "I:Esercizi.idEsercizio,T:Esercizi.Descrizione,D:Esercizi.Inizio,D:Esercizi.Fine,";
// `Cnti` is not a table but the alias that the selects give to `Conti`; a select whose type uses
// this list must join `Conti as Cnti`.
const std::string kCnti = "I:Cnti.idConto,T:Cnti.Nome,T:Cnti.IBAN,T:Cnti.CodiceSIA,T:Cnti.CodiceAzienda,";
const std::string kRigheMAV =
    "I:RigheMAV.idRigaMAV,I:RigheMAV.idPersona,I:RigheMAV.idUnita,I:RigheMAV.idMovimento,I:RigheMAV.idRata,"
    "N:RigheMAV.Importo,I:RigheMAV.Pagato,D:RigheMAV.Scadenza,T:RigheMAV.TipoBollettino,"
    "T:RigheMAV.CodiceIdentificativo,T:RigheMAV.FrecciaCIN1,T:RigheMAV.FrecciaCIN2,T:RigheMAV.FrecciaCIN3,"
    "T:RigheMAV.FrecciaCodice,T:RigheMAV.FrecciaID,T:RigheMAV.FrecciaStringa,I:RigheMAV.Netto,"
    "I:RigheMAV.SpeseIncasso,T:RigheMAV.TestoRiga,";
const std::string kAssemblee =
    "I:Assemblee.idAssemblea,I:Assemblee.idCondominio,D:Assemblee.Data,T:Assemblee.Quando,T:Assemblee.Luogo,"
    "D:Assemblee.Data2,T:Assemblee.Quando2,T:Assemblee.Luogo2,I:Assemblee.Tipo,T:Assemblee.Presidente,"
    "T:Assemblee.Segretario,T:Assemblee.Odg,T:Assemblee.Note,T:Assemblee.Convocazione,T:Assemblee.Conclusioni,";
// There is no comma at the end, so this list can only come last. The `*` entries belong to no
// table named here: type 12 takes its whole select from SqlDetrazioni, whose columns have to carry
// these names.
const std::string kDetrazioni =
    "T:*.Condominio,T:*.CondCF,T:*.CondCodComune,T:*.CondIndirizzo,T:*.CondIndirizzo2,T:*.CondCAP,T:*.CondComune,"
    "T:*.CondProvincia,T:*.Lavoro,T:*.Progressivo,T:*.TipoInt,T:*.SottoTipoInt,D:*.Inizio,D:*.Fine,T:*.Edificio,"
    "T:*.Amministratore,T:*.CF_Amministratore,T:*.AmmCognome,T:*.AmmNome,T:*.AmmCF,D:*.AmmNascitaData,"
    "T:*.AmmNascitaComune,T:*.AmmNascitaProvincia,T:*.AmmEMail,T:*.Persona,T:*.CF_Persona,T:*.Indirizzo_Persona,"
    "T:*.Indirizzo2_Persona,T:*.CAP_Persona,T:*.Comune_Persona,T:*.Provincia_Persona,T:*.Interno,T:*.Ordine,"
    "T:*.Interno,T:*.Ordine,T:*.ComuneSub,T:*.SezioneAmministrativa,T:*.SezioneUrbana,T:*.Foglio,T:*.Mappale,"
    "T:*.Subalterno,T:*.SubalternoBarra,T:*.Categoria,I:*.Pagato,I:*.Riparto,I:*.Quota,I:*.Versato,I:*.PagatoArr,"
    "I:*.RipartoArr,I:*.QuotaArr,I:*.VersatoArr";

// Types 10 and 11 put the whole column list in their `group by`, so leaving the person's long
// notes out here keeps them out of the grouping too. The comma in the searched text is what spares
// `T:Persone.NoteBrevi,`. If the text were not found, `erase` would throw std::out_of_range.
std::string PersoneSenzaNote()
{
    std::string persone = kPersone;
    persone.erase(persone.find(kNotePersona), kNotePersona.size());
    return persone;
}

// Joins the ids for an SQL `in(...)`: 4, 7 and 9 give "4,7,9". An empty vector gives an empty
// text, which would make the condition invalid, so the caller has to deal with that case first.
std::string Elenco(const std::vector<int>& ids)
{
    std::string testo;
    for (int id : ids)
        testo += (testo.empty() ? "" : ",") + std::to_string(id);
    return testo;
}

}  // namespace

// The position of a line is its table number: the `[]` line is table 0, used for the main row, and
// `[VERSAMENTI]` of type 10 is table 1, used when the rows of a table block are filled.
std::vector<std::string> ListeMacroTipo(int tipo)
{
    switch (tipo) {
    case 0:
        return {"[]=" + kSpeciali + kCondomini + kCnti};
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 13:
    case 14:
        return {"[]=" + kSpeciali + kCondomini + kCnti + kPersone};
    case 7:
        return {"[]=" + kSpeciali + kCondomini + kCnti + kPersone + kAssemblee};
    case 8:
    case 9:
        return {"[]=" + kSpeciali + kCondomini + kEsercizi + kGestioni + kPersone + kMAV + kRigheMAV + kCnti + kUnita +
                kRate};
    // `RateDaPagare` is computed, not selected: with instalments of 1200 and payments of 900 it
    // gives 300. It needs `SommaRate` from the sub-query and `TotaleRateVersate` from the main
    // select, so both names must match the ones PreparaDatiUnione uses.
    case 10:
        // The sum of the person's instalments is a program amount, so that the formula reads it.
        return {"[]=" + kSpeciali + "I:@.SommaRate," + "I:*.TotaleRateVersate," +
                    "I:*.RateDaPagare=SommaRate-TotaleRateVersate," + PersoneSenzaNote() + kGestioni + kCondomini,
                "[VERSAMENTI]=" + kMovimenti + "T:*.Interno,D:*.DataVersamento,I:*.RataVersata"};
    // The five `*` amounts are the aliases of the sums written by hand in the select of type 11;
    // renaming one here means renaming it there.
    case 11:
        return {"[]=" + kSpeciali + "I:*.Saldo,I:*.SaldoPrecedente,I:*.Detraibile,I:*.NonDetraibile,I:*.Versato," +
                PersoneSenzaNote() + kGestioni + kCondomini};
    case 12:
        return {"[]=" + kSpeciali + kDetrazioni};
    default:
        return {};
    }
}

// Has to run before PreparaDatiUnione, which reads its columns from the macros defined here. The
// date is fixed once for the run, so all the pages carry the same day.
void PreparaMacro(clsMacros& macro, int tipo)
{
    macro.DefinisciMacro(ListeMacroTipo(tipo));
    macro.ImpostaValoreMacro(0, "#oggi#", condavero::TestoDataBreve(condavero::Oggi()));
}

// The part of the key before the colon names both the macro to set and the column to read, so the
// alias `Interni` has to go on matching it. The part after the colon is the parameter, replaced
// for each recipient with the person's id. `distinct` keeps an interior from being repeated when
// the person has several takeovers of it.
void AggiungiInterni(DatiUnione& dati, int idCondominio, const std::string& falso)
{
    dati.SottoQuery.emplace_back(
        "interni:#Per_idPersona#",
        "select distinct Unita.Interno as Interni from Subentri left join Unita on Subentri.idUnita=Unita.idUnita "
        "where Subentri.idProprietario=#Per_idPersona# and Subentri.bIgnoraSubentro=" +
            falso + " and Unita.idCondominio=" + std::to_string(idCondominio) + " order by Unita.Interno");
}

// Each case either fills `Sql` or leaves it empty, which tells the caller that there is nothing to
// merge. Values put straight into the text are integers, formatted dates or the engine's own
// literal; the row's person stays as a `#Per_idPersona#` placeholder until the row is known.
DatiUnione PreparaDatiUnione(const ContestoUnione& c, const clsMacros& macro, const SceltaUnione& scelte)
{
    DatiUnione dati;
    dati.TipoDestinatario = c.Tipo == 0 ? 0 : 1;
    // `campi` goes only into the select lists and `gruppo` only into `group by` and `order by`.
    // The merge later reads columns such as `Per_idPersona` and `Con_idCondominio` by name, so the
    // names that `campi` gives must not change.
    const std::string campi = macro.CampiSQL(0, true);
    const std::string gruppo = macro.CampiSQL(0, false);
    const std::string condominio = std::to_string(c.IdCondominio);
    const std::string gestione = std::to_string(c.IdGestione);
    switch (c.Tipo) {
    case 0: {
        dati.Sql = "select " + campi + " from Condomini left join Conti as Cnti on Condomini.idConto=Cnti.idConto";
        // Both conditions are optional, so the text may stay empty; the `and` is added only after
        // a first condition and the `where` only if something was collected.
        std::string condizione = c.TuttiCondomini ? std::string() : "Condomini.idCondominio=" + condominio;
        if (c.EscludiCessati)
            condizione += (condizione.empty() ? "" : " and ") + std::string(" Condomini.bCessato=") + c.Falso;
        if (!condizione.empty())
            dati.Sql += " where " + condizione;
        // The first sort key keeps the condominiums without an order together, wherever the engine
        // would sort nulls. The selects on persons do the same.
        dati.Sql += " order by (Condomini.Ordine is not null),Condomini.Ordine,Condomini.Nome";
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 14: {
        std::string sql =
            "select " + campi +
            (c.Tipo == 7 ? " from Assemblee left join Condomini on Assemblee.idCondominio=Condomini.idCondominio "
                           "left join PersoneAssemblea on PersoneAssemblea.idAssemblea=Assemblee.idAssemblea left "
                           "join Persone on PersoneAssemblea.idPersona=Persone.idPersona"
                         : " from Condomini left join Persone on Condomini.idCondominio=Persone.idCondominio") +
            " left join Conti as Cnti on Condomini.idConto=Cnti.idConto where Condomini.idCondominio=" + condominio;
        if (c.EscludiCessati)
            sql += " and Persone.Residente<>2";
        // Type 2 becomes `in(3,1)` and type 3 becomes `in(3,2)`, so the persons of type 3 receive
        // both letters.
        if (c.Tipo == 2 || c.Tipo == 3) {
            sql += " and Persone.Tipo in(3," + std::to_string(c.Tipo - 1) + ")";
        } else if (c.Tipo == 5 || c.Tipo == 6) {
            // Type 5 selects `Residente=1` and type 6 `Residente=0`. Types 4 and 13 add no
            // condition of their own.
            sql += " and Persone.Residente=" + std::to_string(6 - c.Tipo);
        } else if (c.Tipo == 7) {
            // A missing callback counts as no meeting. The check comes before the id is put in the
            // text, so no query for meeting 0 is ever built.
            const int assemblea = scelte.Assemblea ? scelte.Assemblea() : 0;
            if (assemblea == 0)
                throw std::runtime_error("Nessuna assemblea da stampare!");
            sql += " and Assemblee.idAssemblea=" + std::to_string(assemblea);
            // The sum is limited to this meeting as well as to the person, since a person may
            // appear in several meetings with different shares.
            dati.SottoQuery.emplace_back("millesimi:#Per_idPersona#",
                                         "select sum(Millesimi) as Millesimi from PersoneAssemblea where "
                                         "idPersona=#Per_idPersona# and idAssemblea=" +
                                             std::to_string(assemblea));
        } else if (c.Tipo == 14) {
            const std::vector<int> persone = scelte.Persone ? scelte.Persone() : std::vector<int>();
            // Returns before `Sql` is filled: an empty list would produce `in()`. A confirmed
            // picker with no ids ends the same way as a cancelled one.
            if (persone.empty()) {
                dati.Interrotta = true;
                return dati;
            }
            sql += " and Persone.idPersona in(" + Elenco(persone) + ")";
        }
        dati.Sql = sql + " order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo";
        AggiungiInterni(dati, c.IdCondominio, c.Falso);
        break;
    }
    case 8:
    case 9: {
        const int flusso = scelte.FlussoBollettini ? scelte.FlussoBollettini(c.Tipo) : 0;
        // Leaves `Sql` empty, so the run ends with no pages and no message.
        if (flusso == 0)
            break;
        // There is one row for each line of the flow, not for each person: somebody with three
        // lines in `RigheMAV` gets three pages.
        dati.Sql = "select " + campi +
                   " from MAV left join Conti as Cnti on MAV.idConto=Cnti.idConto left join Rate on "
                   "MAV.idRata=Rate.idRata left join Gestioni on Rate.idGestione=Gestioni.idGestione left join "
                   "Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio left join RigheMAV on "
                   "MAV.idMAV=RigheMAV.idMAV left join Persone on RigheMAV.idPersona=Persone.idPersona left join "
                   "Unita on RigheMAV.idUnita=Unita.idUnita left join Condomini on "
                   "Persone.idCondominio=Condomini.idCondominio where MAV.idMAV=" +
                   std::to_string(flusso) + " order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Rate.Data";
        break;
    }
    case 10: {
        db::TDateTime dal;
        db::TDateTime al;
        // The order of the tests matters: without a management the user is not asked for a period
        // that could not be used.
        if (c.IdGestione == 0 || !scelte.Periodo || !scelte.Periodo(dal, al))
            break;
        // Shared by the main select and the table's select, so that the total and the detail rows
        // cover the same movements. If the condition changed in only one of them,
        // `TotaleRateVersate` would no longer equal the sum of the person's `RataVersata`. The
        // inner joins drop movements without a person or a unit from both.
        const std::string periodo =
            " from Gestioni inner join Movimenti on Gestioni.idGestione=Movimenti.idGestione inner join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo and Capitoli.Tipo in('R','A','O') inner join Persone on "
            "Movimenti.idPersona=Persone.idPersona inner join Condomini on "
            "Gestioni.idCondominio=Condomini.idCondominio inner join Unita on Movimenti.idUnita=Unita.idUnita where "
            "Gestioni.idGestione=" +
            gestione + " and Movimenti.Data between " + DbDateOrMin(dal, false) + " and " + DbDateOrMax(al, false);
        dati.Sql = "select " + campi + ",sum(Movimenti.Importo) as TotaleRateVersate" + periodo +
                   " and Movimenti.idPersona is not null group by " + gruppo +
                   " order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo";
        // Groups by interior and date, so two payments of 50 and 70 on the same day for the same
        // interior become one row of 120. The placeholder must be spelled as in
        // `ParametriTabella`.
        dati.SqlTabella = " select Unita.Interno as Interno,Movimenti.Data as DataVersamento,sum(Movimenti.Importo) "
                          "as RataVersata" +
                          periodo +
                          " and Movimenti.idPersona=#Per_idPersona# group by Unita.Interno,Movimenti.Data order by "
                          "Unita.Interno,Movimenti.Data";
        dati.ParametriTabella = "#Per_idPersona#";
        // Both tables have idGestione: the column is qualified, or no engine would run the query.
        dati.SottoQuery.emplace_back("SommaRate:#Per_idPersona#",
                                     "select sum(Rata) as SommaRate from Ratetotali left join Rate on "
                                     "RateTotali.idRata=Rate.idRata where RateTotali.idPersona=#Per_idPersona# and "
                                     "RateTotali.idGestione=" +
                                         gestione + " and TipoRata<>3");
        break;
    }
    case 11:
        if (c.IdGestione == 0)
            break;
        // `0.0-Saldo` turns the sign round: a stored balance of -100 is printed as 100.
        // `ttDetraibile` divides it between two columns: a factor of 1 gives 100 and 0, a factor
        // of 0.5 gives 50 and 50, so the two always add up to `Saldo`. `Versato` keeps the stored
        // sign.
        dati.Sql = "select " + campi + ",sum(0.0-Saldo) as Saldo,sum(0.0-Saldo*z_TipiTabelle.ttSaldoPrecedente) as "
                   "SaldoPrecedente,sum(0.0-Saldo*z_TipiTabelle.ttDetraibile) as Detraibile,"
                   "sum(0.0-Saldo*(1.0-z_TipiTabelle.ttDetraibile)) as NonDetraibile,"
                   "sum(Saldo*z_TipiTabelle.ttVersamento) as Versato from Gestioni left join Esercizi on "
                   "Gestioni.idEsercizio=Esercizi.idEsercizio left join Condomini on "
                   "Esercizi.idCondominio=condomini.idCondominio left join SaldiTabelle on "
                   "Gestioni.idGestione=SaldiTabelle.idGestione left join Tabelle on "
                   "SaldiTabelle.idTabella=Tabelle.idTabella left join z_TipiTabelle on "
                   "Tabelle.Tipo=z_TipiTabelle.ttTipo left join Persone on SaldiTabelle.idPersona=Persone.idPersona "
                   "where Gestioni.idGestione=" +
                   gestione + " and SaldiTabelle.Tipo=1" + (c.EscludiCessati ? " and Persone.Residente<>2" : "") +
                   " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') group by " + gruppo + " order by " + gruppo;
        AggiungiInterni(dati, c.IdCondominio, c.Falso);
        break;
    case 12:
        // The type has no condition of its own; the callback returns either a complete select or
        // an empty text.
        dati.Sql = scelte.SqlDetrazioni ? scelte.SqlDetrazioni() : std::string();
        break;
    default:
        break;
    }
    return dati;
}

// The dialogs open when a callback is called, not here, so a run asks only for what its type
// needs.
SceltaUnione ScelteInterattive()
{
    SceltaUnione scelte;
    // The picker also fills `ids`, but only the returned id is used; the persons' picker below
    // works the other way round and takes the whole list.
    scelte.Assemblea = [] {
        vornbase::clsCInts ids;
        return ScegliAssemblea(nullptr, &ids);
    };
    scelte.Persone = [] {
        vornbase::clsCInts ids;
        std::vector<int> persone;
        // The negative result of the picker becomes an empty list, which PreparaDatiUnione turns
        // into `Interrotta`.
        if (ScegliPersona(nullptr, &ids, nullptr, vornbase::clsString("Scegli la Persona")) < 0)
            return persone;
        for (int i = 0; i < ids.Count(); ++i)
            persone.push_back(ids.GetValue(i));
        return persone;
    };
    scelte.FlussoBollettini = [](int tipo) {
        vornbase::clsCInts ids;
        return tipo == 8 ? ScegliFlussoMAV(nullptr, &ids, vornbase::clsString())
                         : ScegliFlussoFreccia(nullptr, &ids, vornbase::clsString());
    };
    scelte.Periodo = [](db::TDateTime& dal, db::TDateTime& al) { return condavero::ChiediPeriodo(dal, al); };
    scelte.SqlDetrazioni = [] {
        vornbase::clsCInts ids;
        const int amministratore = ScegliAmministratori(nullptr, &ids, vornbase::clsString());
        // Giving up either the administrator or the flow returns an empty select. The explicit
        // `std::string()` also keeps the lambda's returns of one type, as the deduction of its
        // return type requires.
        if (amministratore < 0)
            return std::string();
        clsCU cu(amministratore, fiscale::CFProduttoreImpostato());
        const int flusso = ScegliFlusso(nullptr, 3);
        if (flusso <= 0)
            return std::string();
        // The flow must be set before SqlDetrazioni builds the select for it.
        cu.idFlusso = flusso;
        vornbase::clsString campi;
        return cu.SqlDetrazioni(campi).ToStdString();
    };
    return scelte;
}

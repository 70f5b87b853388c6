/*
 * Builds the SQL for the pickers of master records such as people, units, suppliers, years,
 * chapters and accounts, and runs it through the local Scegli, which forwards to ScegliDaQuery.
 * Pickers tied to the current condominium, year or management account read Contesto() first and
 * give 0 when it is null; the others query their table directly. An id of 0 passed as a filter
 * mostly means "not given", and then either the context supplies the value or the condition is
 * dropped. SqlUnitaPersona gives the query text itself instead of running it, and
 * ScegliUnitaPerPersona feeds that text to the picker. ScegliNotaBreve goes one step further and
 * writes the chosen text into the record.
 */
#include "engine/state/ScelteRegistro.h"

#include "engine/state/SegniCausale.h"
#include "engine/state/Scelte.h"
#include "engine/state/SceltaSql.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"

#include "engine/VornBase/clsCStrings.h"

#include <initializer_list>
#include <vector>

using vornbase::clsString;

using scelta_sql::Concat;
using scelta_sql::Contesto;
using scelta_sql::Data;
using scelta_sql::Id;
using scelta_sql::SeNonVuoto;
using scelta_sql::Unisci;

namespace {

// The ids as a comma list, for an in(...) condition.
std::string Elenco(const vornbase::clsCInts& ids)
{
    // The ids 4, 7 and 9 give "4,7,9". An empty list gives an empty text, and "in()" is not valid
    // SQL on many databases, so the callers here test the count before they use it.
    std::string testo;
    for (int i = 0; i < ids.Count(); ++i) {
        if (i > 0)
            testo += ',';
        testo += Id(ids.GetValue(i));
    }
    return testo;
}

// " and <colonna> in(ids)", nothing for a null list; an empty list matches no row.
std::string SoloIds(const std::string& colonna, const vornbase::clsCInts* ids)
{
    // Null and empty mean opposite things: null sets no limit, while an empty list allows nothing.
    // The text starts with " and ", so it can only follow a where clause that already has a
    // condition.
    if (ids == nullptr)
        return {};
    return ids->Count() == 0 ? std::string(" and 1=0") : " and " + colonna + " in(" + Elenco(*ids) + ")";
}

// A sort key with a blank first wherever the list is read. An archive file's own SQL sorts on field names only (it
// takes no expression there) and puts a missing value first already.
std::string OrdineNullPrima(const std::string& chiave, const ferrolo::clsArchivio* archivio)
{
    return archivio != nullptr ? chiave : sqlEngine->SqlNullsFirst(chiave);
}

// Lets a caller name a field other than the key, for records that hold the id under another name;
// an empty name falls back to the key.
clsString Campo(const clsString& campo, const char* chiave)
{
    return campo.IsEmpty() ? clsString(chiave) : campo;
}

// Fixes the flag after ids to true for the pickers of this unit and gives defaults to the rest.
// colonne may hold several names in a comma list, such as "Nome,Saldo,IBAN"; these and chiave must
// match columns or aliases of the select.
int Scegli(db::TDataSet* dataSet, const std::string& sql, const char* colonne, const char* chiave,
           const clsString& campo, const clsString& titolo, vornbase::clsCInts* ids = nullptr, int preselezionato = 0,
           ferrolo::clsArchivio* archivio = nullptr)
{
    return ScegliDaQuery(dataSet, sql, clsString(colonne), clsString(chiave), campo, titolo, ids, true, preselezionato,
                         archivio);
}

}  // namespace

int ScegliPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsCInts* soloPersone,
                  const clsString& titolo)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // The resident type is joined only for its name, and the left join keeps people without one.
    // Blank contacts take their separator with them: someone with only a telephone reads "name
    // telephone", with no stray dashes. The order puts people without an order number first, then
    // sorts by number and name.
    const std::string sql =
        "select idPersona," +
        Concat({"Nominativo", SeNonVuoto("' <'", "tiporesidente", "'>'"),
                SeNonVuoto("' '", Unisci(" - ", {"email", "cellulare", "telefono"}))}) +
        " as Persona,Nominativo,Persone.Tipo,TipoResidente,Ordine from Persone left join z_TipiResidente on "
        "Persone.Residente=z_TipiResidente.idTipoResidente where idCondominio=" +
        Id(contesto->idCondominio) + SoloIds("Persone.idPersona", soloPersone) + " order by (Ordine is not null),Ordine,Nominativo";
    return Scegli(dataSet, sql, "Persona", "idPersona", clsString("idPersona"), titolo, ids);
}

int ScegliUnita(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& campo)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Units without an order number come first, because "(Ordine is not null)" is false for them
    // and false sorts before true.
    return Scegli(dataSet,
                  "select idUnita,Sigla,Ordine from Unita where Unita.idCondominio=" + Id(contesto->idCondominio) +
                      " order by (Ordine is not null),Ordine,Sigla",
                  "Sigla", "idUnita", Campo(campo, "idUnita"), clsString("Scegli l'unit\xE0 immobiliare"), ids);
}

// Narrows the units to those of the person in the current record. Without a dataset, or with no
// person set in it, the picker falls back to the units of the whole condominium.
int ScegliUnitaPerPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids)
{
    const int persona = dataSet != nullptr ? GetFieldAsInt(dataSet, "idPersona") : 0;
    if (persona == 0)
        return ScegliUnita(dataSet, ids, clsString("idUnita"));
    // SqlUnitaPersona answers "0" without a context, which is not a query, so the context is
    // checked before its text goes to the picker. Its other special answer, the empty text, cannot
    // occur here because persona is not 0.
    if (Contesto() == nullptr)
        return 0;
    return Scegli(dataSet, SqlUnitaPersona(persona, 0), "Sigla", "idUnita", clsString("idUnita"),
                  clsString("Scegli l'unit\xE0 immobiliare"), ids);
}

// Gives the select of the units a person is tied to as owner, tenant or usufructuary, narrowed to
// one unit when idUnita is not 0. A caller has to handle two answers that are not a select: "0"
// without a context and an empty text for person 0. The context is tested first, so "0" wins when
// both apply.
std::string SqlUnitaPersona(int idPersona, int idUnita)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return "0";
    if (idPersona == 0)
        return {};
    std::vector<int> persone{idPersona};
    // Adds the people to whom this one is linked as slave in CoPersone, so that their units count
    // as well. Only one step is followed: the masters of a master are not looked up.
    for (clsSmartDataSet master("select idPersonaMaster from CoPersone where idPersonaSlave=" + Id(idPersona), false);
         !master.Eof(); master.Next())
        persone.push_back(master.GetInt("idPersonaMaster"));
    std::string condizione;
    // The condition starts with its operator because it is appended to three different columns
    // below. Person 12 alone gives "=12"; with masters 7 and 9 it gives " in(12,7,9)".
    if (persone.size() == 1) {
        condizione = "=" + Id(idPersona);
    } else {
        condizione = " in(";
        for (std::size_t i = 0; i < persone.size(); ++i) {
            if (i > 0)
                condizione += ',';
            condizione += Id(persone[i]);
        }
        condizione += ")";
    }
    // A unit can have several Subentri rows for the same person, and distinct reduces them to one.
    // The test on Unita.idCondominio also drops rows whose unit does not exist. The brackets
    // around the three "or" terms matter: "and" binds tighter, so without them the tenant and
    // usufructuary terms would escape the condominium, unit and bIgnoraSubentro conditions.
    return "select distinct Subentri.idUnita,Sigla,Unita.Ordine from Subentri left join Unita on "
           "Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" +
           Id(contesto->idCondominio) + (idUnita != 0 ? " and Unita.idUnita=" + Id(idUnita) : std::string()) +
           " and Subentri.bIgnoraSubentro=" + sqlEngine->SqlFalse() + " and (Subentri.idProprietario" + condizione +
           " or Subentri.idAffittuario" + condizione + " or Subentri.idUsufruttuario" + condizione + ")" +
           " order by " + sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Sigla";
}

int ScegliAmministratori(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& campo)
{
    // Starts from Condomini, so only suppliers who administer at least one condominium appear;
    // distinct lists an administrator of several only once, and the inner join skips condominiums
    // without one.
    return Scegli(dataSet,
                  "select distinct Fornitori.idFornitore as idFornitore,Fornitori.Ditta as Ditta from Condomini inner "
                  "join Fornitori on Condomini.idAmministratore=Fornitori.idFornitore order by Fornitori.Ditta",
                  "Ditta", "idFornitore", Campo(campo, "idFornitore"), clsString("Scegli gli amministratori"), ids);
}

// Works in two ways. With tutti the whole supplier table is listed, the condomini list is ignored
// and no context is needed. Otherwise only suppliers linked through FornitoriCondominio are
// listed, for the given condominiums or for the current one.
int ScegliFornitore(db::TDataSet* dataSet, int idTipo, vornbase::clsCInts* ids, const clsString& campo, bool tutti,
                    const vornbase::clsCInts* condomini, const clsString& suffisso)
{
    const std::string ditta =
        Concat({"Fornitori.Ditta", SeNonVuoto("' ('", "TipoFornitori.Tipo", "')'"), SeNonVuoto("' CF: '", "Fornitori.CF"),
                SeNonVuoto("' PIVA: '", "Fornitori.PIVA")});
    // Kept without "where" or "and" because the two queries below attach it differently: type 3
    // becomes " where Fornitori.idTipo=3" in the first and " and Fornitori.idTipo=3" in the
    // second.
    const std::string tipo = idTipo != 0 ? "Fornitori.idTipo=" + Id(idTipo) : std::string();
    if (tutti)
        return Scegli(dataSet,
                      "select Fornitori.idFornitore," + ditta +
                          " as Ditta,Fornitori.Ordine from Fornitori left join TipoFornitori on "
                          "Fornitori.idTipo=TipoFornitori.idTipoFornitore" +
                          (tipo.empty() ? std::string() : " where " + tipo) + " order by (Ordine is not null),Ordine,Ditta",
                      "Ditta", "idFornitore", Campo(campo, "idFornitore"), clsString("Scegli il Fornitore ") + suffisso,
                      ids);
    std::string elenco;
    // A null list and an empty one both fall back to the current condominium, unlike in SoloIds,
    // where an empty list matches nothing. The context is needed only for this fallback.
    if (condomini != nullptr && condomini->Count() > 0) {
        elenco = Elenco(*condomini);
    } else {
        const clsGestione* contesto = Contesto();
        if (contesto == nullptr)
            return 0;
        elenco = Id(contesto->idCondominio);
    }
    // The query starts from the link table, so "idFornitore is not null" is needed to drop links
    // whose supplier no longer matches a row; they would otherwise show up without a name or a
    // key.
    return Scegli(dataSet,
                  "select Fornitori.idFornitore as idFornitore," + ditta +
                      " as Ditta,Fornitori.Ordine from FornitoriCondominio left join Fornitori on "
                      "FornitoriCondominio.idFornitore=Fornitori.idFornitore left join TipoFornitori on "
                      "Fornitori.idTipo=TipoFornitori.idTipoFornitore where FornitoriCondominio.idCondominio in(" +
                      elenco + ") and Fornitori.idFornitore is not null" +
                      (tipo.empty() ? std::string() : " and " + tipo) + " order by (Fornitori.Ordine is not null),Fornitori.Ordine,Fornitori.Ditta",
                  "Ditta", "idFornitore", Campo(campo, "idFornitore"), clsString("Scegli il Fornitore"), ids);
}

int ScegliTipoFornitore(db::TDataSet* dataSet, const clsString& campo)
{
    // The type tables carry no condominium or year condition, so this picker and the next work
    // without a context.
    return Scegli(dataSet, "select idTipoFornitore,Tipo from TipoFornitori order by Tipo", "Tipo", "idTipoFornitore",
                  Campo(campo, "idTipoFornitore"), clsString("Scegli il tipo di Fornitore"));
}

int ScegliTipoUnita(db::TDataSet* dataSet, const clsString& campo)
{
    return Scegli(dataSet, "select idTipologia,Descrizione from TipoUnita order by Descrizione", "Descrizione",
                  "idTipologia", Campo(campo, "idTipologia"), clsString("Scegli il tipo di unit\xE0 immobiliare"));
}

int ScegliCondominio(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso,
                     ferrolo::clsArchivio* archivio, int idAmministratore)
{
    // Needs no context, so a condominium can be chosen before one is current. An administrator id
    // of 0 sets no filter. The sort uses a bare field name, which an archive's own SQL also
    // accepts.
    return Scegli(dataSet,
                  "select idCondominio,Nome from Condomini" +
                      (idAmministratore != 0 ? " where idAmministratore=" + Id(idAmministratore) : std::string()) +
                      " order by Nome",
                  "Nome", "idCondominio", clsString("idCondominio"), clsString("Scegli il Condominio ") + suffisso, ids,
                  0, archivio);
}

int ScegliGruppo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, const clsString& campo)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Path leads the order, with groups lacking one first; Ordine only decides between groups of
    // equal path, and idGruppo keeps the remaining ties in a fixed order.
    return Scegli(dataSet,
                  "select idGruppo,Nome,Path,Ordine from Gruppi where idCondominio=" + Id(contesto->idCondominio) +
                      " order by (Path is not null)," + sqlEngine->SqlBinaryOrder("Path") +
                      ",(Ordine is not null),Ordine,idGruppo",
                  "Nome", "idGruppo", Campo(campo, "idGruppo"), clsString("Scegli il Gruppo ") + suffisso, ids);
}

int ScegliSubentro(db::TDataSet* dataSet)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // One Subentri row points to up to three people, hence three joins of Persone under different
    // aliases; they are left joins because a tenant or usufructuary may be missing. The separators
    // are fixed pieces, so each name keeps its position in the text. The text itself leads the
    // sort, and the unit's order number counts only between equal texts.
    return Scegli(dataSet,
                  "select Subentri.idSubentro,Unita.idUnita,Unita.Ordine,Subentri.UniDal,Subentri.UniAl," +
                      Concat({"Unita.Interno", "': '", "pro.Nominativo", "' : '", "aff.Nominativo", "' : '",
                              "usu.Nominativo", "' '", Data("Subentri.UniDal")}) +
                      " as Descrizione from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita and "
                      "Unita.idCondominio=" +
                      Id(contesto->idCondominio) +
                      " left join Persone as pro on Subentri.idProprietario=pro.idPersona left join Persone as aff on "
                      "Subentri.idAffittuario=aff.idPersona left join Persone as usu on "
                      "Subentri.idUsufruttuario=usu.idPersona order by "
                      "Descrizione,(Unita.Ordine is not null),Unita.Ordine,Subentri.UniDal,Unita.idUnita",
                  "Descrizione", "idSubentro", clsString("idSubentro"), clsString("Scegli il subentro"));
}

int ScegliAssemblea(db::TDataSet* dataSet, vornbase::clsCInts* ids)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // The date is shown as the plain column, latest meeting first.
    return Scegli(dataSet,
                  "select idAssemblea,Data from Assemblee where idCondominio=" + Id(contesto->idCondominio) +
                      " order by Data desc",
                  "Data", "idAssemblea", clsString("idAssemblea"), clsString("Scegli l'assemblea"), ids);
}

int ScegliLavoro(db::TDataSet* dataSet, vornbase::clsCInts* ids, int idCondominio)
{
    // Uses no context: with idCondominio 0 the works of every condominium are listed, which is why
    // the text begins with the condominium's name and the sort keeps each condominium's works
    // together, by start date. The dates are joined by "-" as a piece of their own, so a work
    // without an end reads "condominium : start: work".
    return Scegli(dataSet,
                  "select Lavori.idLavoro,Lavori.Inizio,Condomini.Ordine,Condomini.idCondominio,Condomini.Nome," +
                      Concat({Unisci(" : ", {"Condomini.Nome", Unisci("-", {Data("Lavori.Inizio"), Data("Lavori.Fine")})}),
                              SeNonVuoto("': '", "Lavori.Nome")}) +
                      " as Descrizione from Lavori left join Condomini on Lavori.idCondominio=Condomini.idCondominio" +
                      (idCondominio != 0 ? " where Lavori.idCondominio=" + Id(idCondominio) : std::string()) +
                      " order by (Condomini.Ordine is not null),Condomini.Ordine,Condomini.Nome,Condomini.idCondominio,Lavori.Inizio,Lavori.idLavoro",
                  "Descrizione", "idLavoro", clsString("idLavoro"), clsString("Scegli il Lavoro (o i Lavori)"), ids);
}

int ScegliEsercizio(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, int idCondominio,
                    ferrolo::clsArchivio* archivio)
{
    // The context is required even when idCondominio is given, although its value is then not
    // used. The same goes for idEsercizio in ScegliGestione.
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // The sort key passes through OrdineNullPrima because the list may be read from an archive
    // file, where an expression in the order is not accepted.
    return Scegli(dataSet,
                  "select idEsercizio,Descrizione,Ordine,Inizio,Fine from Esercizi where idCondominio=" +
                      Id(idCondominio != 0 ? idCondominio : contesto->idCondominio) +
                      " order by " + OrdineNullPrima("Ordine", archivio) + ",Inizio,Descrizione",
                  "Descrizione,Inizio,Fine", "idEsercizio", clsString("idEsercizio"),
                  clsString("Scegli l'Esercizio ") + suffisso, ids, 0, archivio);
}

int ScegliGestione(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, int idEsercizio,
                   ferrolo::clsArchivio* archivio)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    return Scegli(dataSet,
                  "select idGestione,Descrizione,Ordine,idGestione from Gestioni where idEsercizio=" +
                      Id(idEsercizio != 0 ? idEsercizio : contesto->idEsercizio) + " order by " +
                      OrdineNullPrima("Ordine", archivio) + ",Descrizione",
                  "Descrizione", "idGestione", clsString("idGestione"), clsString("Scegli la Gestione ") + suffisso,
                  ids, 0, archivio);
}

// tutti lifts both limits at once: the chapters of every year are listed, and soloCapitoli and
// idEsercizio have no effect. Otherwise idEsercizio, or the current year when it is 0, sets the
// first condition and soloCapitoli narrows it.
int ScegliCapitolo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, bool tutti,
                   int idEsercizio, const clsString& campo, const vornbase::clsCInts* soloCapitoli, int preselezionato)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Capitoli is joined to itself as TabMastro to reach the parent chapter through
    // idSottoContoDi. The coalesce calls cover the left joins that find nothing: a chapter
    // "Pulizie" with neither table nor parent reads "Pulizie | - senza tabella - | ".
    std::string sql =
        "select distinct Capitoli.idCapitolo,Capitoli.Ordine," +
        Concat({"Capitoli.Nome", "' | '", "coalesce(Tabelle.Nome,'- senza tabella -')", "' | '",
                "coalesce(TabMastro.Nome,'')"}) +
        " as Capitolo,Tabelle.Nome as Tabella,TabMastro.Nome as Mastro,TabMastro.Ordine as OrdineMastro,Capitoli.Nome "
        "as NomeCapitolo from Capitoli left join Tabelle on Capitoli.idTabella=Tabelle.idTabella left join Capitoli as "
        "TabMastro on Capitoli.idSottoContoDi=TabMastro.idCapitolo";
    // SoloIds begins with " and ", so it is appended only here, behind the year condition.
    if (!tutti)
        sql += " where Capitoli.idEsercizio=" + Id(idEsercizio != 0 ? idEsercizio : contesto->idEsercizio) +
               SoloIds("Capitoli.idCapitolo", soloCapitoli);
    // Groups the chapters under their parent, then sorts them by their own order and name. With
    // select distinct many databases accept only selected columns in the order, so the parent's
    // order and the plain chapter name must stay in the select although the picker does not show
    // them.
    sql += " order by OrdineMastro,Mastro," + sqlEngine->SqlNullsFirst("Capitoli.Ordine") + ",Capitoli.Nome";
    return Scegli(dataSet, sql, "Capitolo", "idCapitolo", Campo(campo, "idCapitolo"),
                  clsString("Scegli il Capitolo ") + suffisso, ids, preselezionato);
}

int ScegliTabella(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    return Scegli(dataSet,
                  "select idTabella,Ordine,Nome from Tabelle where idEsercizio=" + Id(contesto->idEsercizio) +
                      " order by (Ordine is not null),Ordine,Nome",
                  "Nome", "idTabella", clsString("idTabella"), clsString("Scegli la Tabella") + suffisso, ids);
}

int ScegliConto(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Name, balance and IBAN are shown as separate columns, not as one composed text, so each must
    // remain in the select.
    return Scegli(dataSet,
                  "select idConto,Nome,Saldo,IBAN from Conti where idCondominio=" + Id(contesto->idCondominio) +
                      " order by Nome",
                  "Nome,Saldo,IBAN", "idConto", clsString("idConto"), clsString("Scegli il Conto ") + suffisso, ids);
}

int ScegliCausale(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, bool soloPositive)
{
    // SqlSegnoCausale turns the sign into the readable Verso column shown beside the name.
    // "Segno>0" leaves out zero and null signs as well as negative ones.
    return Scegli(dataSet,
                  "select idCausale,Nome,Segno," + SqlSegnoCausale("Segno") + " as Verso from Causali" +
                      (soloPositive ? " where Segno>0" : "") + " order by Nome",
                  "Nome,Verso", "idCausale", clsString("idCausale"), clsString("Scegli la Causale ") + suffisso, ids);
}

int ScegliRate(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsCInts* gestioni)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Management accounts 5 and 8 give "Rate.idGestione in(5,8)". A null or empty list means the
    // current account, not an empty result; the context is required in either case, because it is
    // checked above.
    const std::string dove = gestioni != nullptr && gestioni->Count() > 0
                                 ? "Rate.idGestione in(" + Elenco(*gestioni) + ")"
                                 : " Rate.idGestione=" + Id(contesto->idGestione);
    // The description of the management account is part of the text because several accounts may
    // be listed together; sorting by account first keeps their instalments apart.
    return Scegli(dataSet,
                  "select Rate.idGestione,Rate.idRata,Rate.Data," + Concat({Data("Rate.Data"), "' '", "Gestioni.Descrizione"}) +
                      " as Rata from Rate left join Gestioni on Rate.idGestione=Gestioni.idGestione where " + dove +
                      " order by Rate.idGestione,Rate.Data",
                  "Rata", "idRata", clsString("idRata"), clsString("Scegli le Rate"), ids);
}

int ScegliVoce(db::TDataSet* dataSet)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Limited to the current year, as is the next picker.
    return Scegli(dataSet, "select idVoce,Nome from Voci where idEsercizio=" + Id(contesto->idEsercizio) + " order by Nome",
                  "Nome", "idVoce", clsString("idVoce"), clsString("Scegli la Voce"));
}

int ScegliVoceCE(db::TDataSet* dataSet)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    return Scegli(dataSet,
                  "select idVoceCE,Nome from VociCE where idEsercizio=" + Id(contesto->idEsercizio) + " order by Nome",
                  "Nome", "idVoceCE", clsString("idVoceCE"), clsString("Scegli la Voce di Conto Economico"));
}

int ScegliTipoDocumento(db::TDataSet* dataSet, const clsString& campo)
{
    return Scegli(dataSet, "select idTipoDocumento,Nome from z_TipiDocumento order by Nome", "Nome", "idTipoDocumento",
                  Campo(campo, "idTipoDocumento"), clsString("Scegli il tipo di documento"));
}

int ScegliTipoScadenza(db::TDataSet* dataSet)
{
    return Scegli(dataSet, "select idTipoScadenza,Descrizione from TipoScadenze order by Descrizione desc",
                  "Descrizione", "idTipoScadenza", clsString("idTipoScadenza"), clsString("Scegli il tipo di scadenza"));
}

// Copies the note's text into the record instead of its id, replacing what the field held, so a
// later change to the note does not reach records already filled.
int ScegliNotaBreve(db::TDataSet* dataSet)
{
    // The picker gets a null dataset because its result is not meant for the record as an id; the
    // writing is done below.
    const int id = Scegli(nullptr, "select idNotaBreve,Testo from NoteBrevi order by Testo", "Testo", "idNotaBreve",
                          clsString("idNotaBreve"), clsString("Scegli la Nota Breve"));
    // Covers both no choice (0) and a failed list (-1), so the record stays untouched in either
    // case. Without a dataset the id is still given back.
    if (id <= 0 || dataSet == nullptr)
        return id;
    // The picker returns only the id, so the text is read again from the table.
    const std::string testo = SelectString("select Testo from NoteBrevi where idNotaBreve=" + Id(id));
    // The order matters: the record must be in edit state before a field can be set, and the
    // change is saved only by the post.
    EditRecord(dataSet);
    SetFieldAsString(dataSet, "NoteBrevi", testo);
    PostIfEditing(dataSet);
    return id;
}

int ScegliFlussoMAV(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // This picker and the next read the same MAV table and differ by TipoBollettino. The two lists
    // of types do not overlap, so a flow never appears in both, and one of another type appears in
    // neither.
    return Scegli(dataSet,
                  "select idMAV,Data from MAV where idGestione=" + Id(contesto->idGestione) +
                      " and TipoBollettino in('M','B','P','8') order by Data desc",
                  "Data", "idMAV", clsString("idMAV"), clsString("Scegli il flusso MAV ") + suffisso, ids);
}

int ScegliFlussoFreccia(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    return Scegli(dataSet,
                  "select idMAV,Data from MAV where idGestione=" + Id(contesto->idGestione) +
                      " and TipoBollettino in('F') order by Data desc",
                  "Data", "idMAV", clsString("idMAV"), clsString("Scegli il flusso Freccia ") + suffisso, ids);
}

int ScegliEstrattoConto(db::TDataSet* dataSet, const clsString& suffisso)
{
    return Scegli(dataSet, "select idEstratto,Nome from Estratti order by Nome", "Nome", "idEstratto",
                  clsString("idEstratto"), clsString("Scegli l'estratto conto ") + suffisso);
}

int ScegliFlusso(db::TDataSet* dataSet, int tipo)
{
    // tipo always filters: 0 looks for flows whose Tipo is 0 and does not mean every type, unlike
    // idTipo in ScegliFornitore.
    return Scegli(dataSet,
                  "select idFlusso,Descrizione,Dal from Flussi where Tipo=" + Id(tipo) +
                      " order by Dal,Descrizione,idFlusso",
                  "Dal,Descrizione", "idFlusso", clsString("idFlusso"), clsString("Scegli il Flusso"));
}

int ScegliFascicolo(db::TDataSet* dataSet)
{
    // Only files in state B are offered, highest id first.
    return Scegli(dataSet, "select idFascicolo,Descrizione from Fascicoli where Stato='B' order by idFascicolo desc",
                  "Descrizione", "idFascicolo", clsString("idFascicolo"), clsString("Scegli il fascicolo"));
}

int ScegliTipoInvio(db::TDataSet* dataSet)
{
    // A row whose idMD is null fails the comparison and is not offered. OrdineTipo is selected for
    // the sort alone.
    return Scegli(dataSet,
                  "select idTipoPosta,CodiceTipo,NomeTipo,OrdineTipo from z_TipiPosta where idMD>'' order by "
                  "OrdineTipo,NomeTipo",
                  "CodiceTipo,NomeTipo", "idTipoPosta", clsString("idTipoPosta"), clsString("Scegli il tipo di invio"));
}

int ScegliModuloStampa(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, const clsString& campo)
{
    return Scegli(dataSet, "select idModulo,Nome from Moduli order by Nome", "Nome", "idModulo",
                  Campo(campo, "idModulo"), clsString("Scegli il Modulo di Stampa ") + suffisso, ids);
}

int ScegliSezione(db::TDataSet* dataSet)
{
    const clsGestione* contesto = Contesto();
    if (contesto == nullptr)
        return 0;
    // Sezioni is joined to itself to put the base section before the name: "A -> B" for a section
    // B based on A, just "B" when it has no base, since Unisci leaves out a blank piece together
    // with its arrow. The order follows Path, then Ordine, then the name, with missing values
    // first at each level and the id to settle ties.
    return Scegli(dataSet,
                  "select Sezioni.idSezione," + Unisci(" -> ", {"SezioniBase.Sezione", "Sezioni.Sezione"}) +
                      " as Descrizione,Sezioni.Sezione,Sezioni.Path,Sezioni.Ordine from Sezioni left join Sezioni as "
                      "SezioniBase on Sezioni.idBase=SezioniBase.idSezione where Sezioni.idCondominio=" +
                      Id(contesto->idCondominio) + " order by (Sezioni.Path is not null)," +
                      sqlEngine->SqlBinaryOrder("Sezioni.Path") + ",(Sezioni.Ordine is not null),Sezioni.Ordine,"
                      "(Sezioni.Sezione is not null),Sezioni.Sezione,Sezioni.idSezione",
                  "Descrizione", "idSezione", clsString("idSezione"), clsString("Scegli la Sezione"));
}

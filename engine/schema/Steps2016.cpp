// The second unit's steps from 2016.927 to 2017.979, and the helpers of the step files.
#include "engine/schema/LaterSteps.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/schema/SchemaOps.h"

#include <map>

namespace schema {

namespace passi {

// Collects the first column of each row; further columns in the select are ignored. Null values
// are skipped, so the result can be shorter than the row set and its positions do not match rows.
// A null data set gives the same empty vector as a query without rows, so a caller cannot tell the
// two apart.
std::vector<int> Interi(const std::string& sql)
{
    std::vector<int> out;
    db::TDataSet* data = Interroga(sql);
    if (data == nullptr)
        return out;
    for (; !data->Eof(); data->Next())
        if (!data->Fields(0)->IsNull())
            out.push_back(data->Fields(0)->AsInteger());
    // The data set is not touched after this call, which is why the values are copied into the
    // vector first.
    DbCloseTollerato(data, "Interi");
    return out;
}

// Reads a single number such as a count. The result is 0 for a null data set, for no rows and for
// a null field alike, so 0 must be harmless to the caller.
int PrimoIntero(const std::string& sql)
{
    db::TDataSet* data = Interroga(sql);
    if (data == nullptr)
        return 0;
    // Eof is tested before the field, so a set without rows never has Fields(0) read. The
    // conditional applies to the whole "or" expression: either condition gives 0. The value is
    // taken before the data set is closed below.
    const int value = data->Eof() || data->Fields(0)->IsNull() ? 0 : data->Fields(0)->AsInteger();
    DbCloseTollerato(data, "PrimoIntero");
    return value;
}

// Runs one statement for each block of at most 50 ids, which keeps the "in" lists short. With 120
// ids the blocks start at 0, 50 and 100 and hold 50, 50 and 20 ids. An empty vector runs nothing,
// so the invalid "in()" cannot arise. The template must contain the marker: without it the
// statement would run unrestricted, once per block.
void PerIds(const std::string& sqlTemplate, const std::vector<int>& ids)
{
    const std::string marker = "#ids#";
    for (std::size_t from = 0; from < ids.size(); from += 50) {
        std::string list;
        for (std::size_t i = from; i < ids.size() && i < from + 50; ++i) {
            // The comma depends on the start of the block, not on index 0, so the second block
            // does not begin with a comma.
            if (i > from)
                list += ',';
            list += std::to_string(ids[i]);
        }
        std::string sql = sqlTemplate;
        // Replaces each occurrence of the marker, so a template may use it more than once. The
        // search resumes behind the inserted list and does not scan the new text again.
        for (std::size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker, at + list.size()))
            sql.replace(at, marker.size(), list);
        Esegui(sql);
    }
}

// Lets the engine build the text literal for its own SQL dialect. Callers place the result
// straight into the statement and add no quotes of their own.
std::string Testo(const std::string& text)
{
    return sqlEngine->SqlString(vornbase::clsString(text.c_str()));
}

// The operands are added in argument order, which is the order of the joined text. The engine
// writes the expression because the concatenation syntax differs between databases.
std::string Concat(const std::string& first, const std::string& second)
{
    vornbase::clsCStrings parts;
    parts.AddCopies(vornbase::clsString(first.c_str()), 1);
    parts.AddCopies(vornbase::clsString(second.c_str()), 1);
    return sqlEngine->SqlConcat(parts);
}

}  // namespace passi

namespace {

using namespace passi;

// The 28 columns that move from Movimenti to MovCU. MoveCertificates uses the list as insert
// target, as select list and as the columns to drop, so both tables must have had every name in
// it. The two literals join into one string, hence the comma at the end of the first.
const char* const kCertificateColumns = "Imponibile,IVA,Esente,CU01,CU02,CU03,CU04,CU05,CU06,CU07,CU08,CU09,CU10,"
                                        "CU11,CU12,CU13,CU14,CU15,CU16,CU17,CU18,CU19,CU20,CU21,CU22,CU23,CU34,CU35";

// The two archives that lost a group of changes of earlier steps; any two fixed codes serve.
const char* const kRepairedArchives = "'80012345671','80012345672'";

// Builds the indexes in list order and shows progress such as "Indice 3 di 20". The results of
// CreaIndice are not handed to a clsPasso, so indexes made here do not add to the count a step has
// in the catalogue.
void IndexList(const std::vector<const char*>& statements)
{
    const int n = static_cast<int>(statements.size());
    for (int i = 0; i < n; ++i) {
        Servizi().Stato("Indice " + std::to_string(i + 1) + " di " + std::to_string(n));
        const std::string text = statements[static_cast<std::size_t>(i)];
        // "name table(columns)"
        const std::size_t blank = text.find(' ');
        // For "idxVesko004 Capitoli(Tipo,idCapitolo,Nome)" the blank is at 11, the opening bracket
        // at 20 and the closing one at 41. The name is then the first 11 characters, the table the
        // 8 from position 12 and the columns the 20 from position 21. An entry needs the blank and
        // both brackets, since the lengths are computed from these positions.
        const std::size_t open = text.find('(');
        const std::size_t close = text.rfind(')');
        condavero::AvanzaProgresso();
        CreaIndice(text.substr(0, blank), text.substr(blank + 1, open - blank - 1),
                   text.substr(open + 1, close - open - 1));
    }
}

// Shows the pattern of most steps: columns first, then updates that give existing rows a value,
// then Versione. The updates name columns added just above, so they cannot move up. Results passed
// to p.C correspond to the count in the catalogue, here six plus one for Versione.
void Step2016927(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "bRateCompatibili Bit"));
    p.C(AggiungiColonne("Esercizi", "TipoArrRate integer"));
    p.C(AggiungiColonne("RateTotali", "Arrotondamento decimal(9,2)"));
    p.C(EseguiSql("update Gestioni set bRateCompatibili=1"));
    p.C(EseguiSql("update Esercizi set TipoArrRate=0"));
    p.C(EseguiSql("update RateTotali set Arrotondamento=0.0"));
    p.Versione();
}

void Step2016929(clsPasso& p)
{
    p.C(AggiungiColonne("DelibereAssemblea", "bStampaEsitoVotazione Bit"));
    // Touches only rows present at this moment. The column is declared without a default, so rows
    // inserted later depend on the code that writes them.
    p.C(EseguiSql("update DelibereAssemblea set bStampaEsitoVotazione=1"));
    p.Versione();
}

void Step2016931(clsPasso& p)
{
    p.C(CreaTabella("Flussi",
                    "idFlusso Integer Identity(1,1), Tipo integer, Dal Date, Al Date, Singolo Bit, CFInvio char(16), "
                    "CFIntermediario char(16), Note Text",
                    "idxKeyFlussi"));
    // Ending the index in the row id gives flows with equal dates a fixed order. Several other
    // indexes in these steps follow the same habit.
    p.C(CreaIndice("idxFluDalAl", "Flussi", "Dal,Al,idFlusso"));
    p.C(CreaTabella("DatiFlusso",
                    "idDatiFlusso Integer Identity(1,1), idFlusso integer, idCondominio integer, DataInvio Date, "
                    "Righe Text, Esito Text",
                    "idxKeyDatiFlusso"));
    p.C(CreaIndice("idxDatFluCondInv", "DatiFlusso", "idFlusso,idCondominio,DataInvio,idDatiFlusso"));
    p.Versione();
}

// Extends Flussi and DatiFlusso, which Step2016931 creates, so the two steps cannot change places
// in the catalogue.
void Step2016932(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "Modo integer, idFlussoRiferimento integer, NomeFile varchar(254)"));
    p.C(AggiungiColonne("DatiFlusso", "Protocollo char(17)"));
    p.C(CreaTabella("Ritenute",
                    "idRitenuta Integer Identity(1,1), idMovCC integer, Periodo Date, RitenuteOperate Decimal(19,2), "
                    "VersamentoCreditiRecuperati Decimal(19,2), ImportiUtilizzatiScomputo Decimal(19,2), "
                    "UtilizzoVersamentiEccesso Decimal(19,2), CreditiImpostaUtilScomputo Decimal(19,2), "
                    "ImportoVersato Decimal(19,2), Interessi Decimal(19,2), Ravvedimento Bit, Note varchar(10), "
                    "CodiceTributo varchar(5), Tesoreria varchar(1)",
                    "idxKeyRitenute"));
    p.C(CreaIndice("idxRitCC", "Ritenute", "idMovCC,idRitenuta"));
    p.Versione();
}

// Builds a bracketed condition: {"box","auto"} gives "(lower(Descrizione) like '%box%' or
// lower(Descrizione) like '%auto%')". The brackets matter because callers put "idGruppoTipologie
// is null and" in front, and "and" binds tighter than "or". Words go in unescaped and are compared
// with lower-cased text, so they must be lower case and free of quotes. An empty list would give
// "()", which is not valid SQL.
std::string AnyLike(const std::vector<const char*>& words)
{
    std::string out;
    for (const char* word : words)
        out += std::string(out.empty() ? "" : " or ") + "lower(Descrizione) like '%" + word + "%'";
    return "(" + out + ")";
}

// The counted part creates tables and columns. The rows of z_GruppiTipologie, the sorting of unit
// types into groups and the additions for the two archives run through uncounted calls, so the
// catalogue count covers just six changes and Versione.
void Step2016933(clsPasso& p)
{
    p.C(CreaTabella("Eccezioni",
                    "idEccezione Integer Identity(1,1), idEsercizio integer, idSubentro integer, idTabella integer, "
                    "ProPro Float, ProAff Float, ProUsu Float, AffPro Float, AffAff Float, AffUsu Float, "
                    "UsuPro Float, UsuAff Float, UsuUsu Float, Note Text",
                    "idxKeyEccezioni"));
    p.C(CreaIndice("idxEccEseSubTab", "Eccezioni", "idEsercizio,idSubentro,idTabella,idEccezione"));
    p.C(AggiungiColonne("Condomini", "GestitoDal Date, GestitoFinoAl Date, NumeroUnita integer, Dimensione integer"));
    p.C(AggiungiColonne("Unita", "DataCreazione Date, DataCessazione Date"));
    p.C(CreaTabella("z_GruppiTipologie", "idGruppoTipologie Integer Identity(1,1), Nome varchar(80)",
                    "idxKeyGruTip"));
    // The insertion order fixes the ids. In the newly created identity table the names get 1 to 4,
    // and the updates below use those numbers directly: 1 Abitazioni/Uffici, 2 Negozi, 3 Box, 4
    // Altro. Reordering the names would file the unit types under the wrong group.
    for (const char* name : {"Abitazioni/Uffici", "Negozi", "Box", "Altro"})
        EseguiNonContato("insert into z_GruppiTipologie(Nome) values(" + Testo(name) + ")");
    p.C(AggiungiColonne("TipoUnita", "idGruppoTipologie integer"));
    // The first match wins. This update runs before any group is set, and the later ones touch
    // only rows whose group is still null. "Autofficina" contains both "auto" and "officina" and
    // therefore ends in group 3, not 4. Changing the order of the updates changes such results.
    EseguiNonContato("update TipoUnita set idGruppoTipologie=3 where " +
                     AnyLike({"box", "auto", "garage", "macchina", "parchegg"}));
    EseguiNonContato("update TipoUnita set idGruppoTipologie=2 where idGruppoTipologie is null and " +
                     AnyLike({"negoz", "mercat", "botteg", "bar", "pizz", "trattor", "ristor", "shop"}));
    EseguiNonContato("update TipoUnita set idGruppoTipologie=4 where idGruppoTipologie is null and " +
                     AnyLike({"sgombero", "sototetto", "tetto", "magazz", "terrazzo", "ascensore", "caldaia", "terren",
                              "cinema", "officina", "orto", "giardin"}));
    // Must come last, since it puts whatever no word list matched into group 1.
    EseguiNonContato("update TipoUnita set idGruppoTipologie=1 where idGruppoTipologie is null");
    p.Versione();
    // The rest applies only where exactly two rows of Condomini carry one of the fixed codes;
    // other archives leave here with the step already complete. PrimoIntero returns 0 for a failed
    // query, which also ends the step.
    if (PrimoIntero(std::string("select count(*) as numero from Condomini where CF in(") + kRepairedArchives + ")") !=
        2)
        return;
    AggiungiColonne("Capitoli", "idVoceCE integer");
    AggiungiColonne("Gestioni", "bNoRendiconto Bit");
    // Limited to null, so values already stored in the column stay as they are.
    Esegui("update Gestioni set bNoRendiconto=0 where bNoRendiconto is null");
    EliminaIndice("Voci", "idxEseBaseOrdNome");
    CreaIndice("idxCondEseBaseOrdNome", "Voci", "idCondominio,idEsercizio,idBase,Ordine,Nome");
    AggiungiColonne("Fascicoli", "bCopertinaFAX Bit");
    AggiungiColonne("Fascicoli", "MittenteFAX varchar(32)");
    AggiungiColonne("Fascicoli", "MessaggioFAX Text");
    CreaIndice("idxEseTipNumDerId", "Movimenti", "idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento");
    AggiungiColonne("Voci", "idEsercizio integer");
    CreaIndice("idxVociConEse", "Voci", "idCondominio,idEsercizio,Ordine,Nome");
    AggiungiColonne("Subalterni", "DataAl Date");
    AggiungiColonne("MovCC", "idEsercizio integer, ProgressivoNew integer, Progressivo integer, Derivato integer");
}

void Step2016934(clsPasso& p)
{
    p.C(AggiungiColonne("Rate", "bNonArrotondare Bit"));
    p.C(EseguiSql("update Rate set bNonArrotondare=0"));
    p.Versione();
}

void Step2016935(clsPasso& p)
{
    p.C(AggiungiColonne("MAV", "Testo2 Text"));
    p.Versione();
}

void Step2016936(clsPasso& p)
{
    p.C(CreaTabella("ImportiDerivati",
                    "idImportoDerivato Integer Identity(1,1), idMovimento integer, idCapitolo integer, "
                    "idPersona integer, idUnita integer, Importo Float, Ordine integer",
                    "idxKeyImportiDerivati"));
    p.C(CreaIndice("idxImpDerMovOrdCapPerUni", "ImportiDerivati", "idMovimento,Ordine,idCapitolo,idPersona,idUnita"));
    p.Versione();
}

void Step2016938(clsPasso& p)
{
    // decimal(12,4) keeps four decimals and leaves eight digits before the point, so the largest
    // value is 99999999.9999.
    p.C(CambiaTipoColonna("PersoneAssemblea", "Millesimi", "decimal(12,4)"));
    p.C(AggiungiColonne("Defaults", "FirmaLogo varchar(250), FirmaDmm integer, FirmaPos integer"));
    p.Versione();
}

void Step2017941(clsPasso& p)
{
    // idRigaEstratto refers to a table that is created only further down. That works because it is
    // a plain integer column without a foreign key.
    p.C(AggiungiColonne("MovCC", "Verificato Bit, idRigaEstratto integer"));
    p.C(EseguiSql("update MovCC set Verificato=0"));
    p.C(CreaTabella("Estratti",
                    "idEstratto Integer Identity(1,1), idCondominio integer, idBanca integer, DataEst Date, Note Text",
                    "idxKeyEstratti"));
    p.C(CreaTabella("RigheEstratto",
                    "idRigaEstratto Integer Identity(1,1), idEstratto integer, DataReg Date, DataValuta Date, "
                    "Dare Float, Avere Float, Note Text",
                    "idxKeyRigheEstratto"));
    p.C(CreaIndice("idxEstBan", "Estratti", "idCondominio,idBanca,idEstratto"));
    p.C(CreaIndice("idxEst", "Estratti", "idCondominio,DataEst,idEstratto"));
    p.C(CreaIndice("idxREst", "RigheEstratto", "idEstratto,DataValuta,DataReg,idRigaEstratto"));
    p.Versione();
}

void Step2017942(clsPasso& p)
{
    p.C(AggiungiColonne("TipoFornitori", "Limite Float"));
    p.C(AggiungiColonne("Defaults", "DataRit1 integer, DataRit2 integer"));
    p.Versione();
    EseguiNonContato("update Defaults set DataRit1=3006,DataRit2=2012");
    // Only supplier types with one of these two codes receive a limit. The other rows keep the
    // column as it was added. Both updates run after Versione and are not counted.
    EseguiNonContato("update TipoFornitori set Limite=500 where CodiceTributo in('1019','1020')");
}

void Step2017943(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "Firma varchar(254)"));
    p.Versione();
}

void Step2017946(clsPasso& p)
{
    p.C(AggiungiColonne("Defaults", "bUsaCache Bit"));
    p.C(EseguiSql("update Defaults set bUsaCache=1"));
    // Has to run while CU01 is still a column of Movimenti. Step2017957 copies it to MovCU and
    // drops it here, so the values move over in upper case.
    p.C(EseguiSql("update Movimenti set CU01=upper(CU01)"));
    p.Versione();
}

void Step2017949(clsPasso& p)
{
    p.C(CreaTabella("Lavori",
                    "idLavoro Integer Identity(1,1), idCondominio integer, Nome varchar(254), Inizio Date, Fine Date, "
                    "Detrazione Float, Note Text",
                    "idxKeyLavori"));
    p.C(CreaIndice("idxLavCond", "Lavori", "idCondominio,Inizio,idLavoro"));
    p.C(CreaTabella("LavoriFlusso", "idLavoriFlusso Integer Identity(1,1), idFlusso integer, idLavoro integer",
                    "idxKeyLavoriFlusso"));
    p.C(CreaIndice("idxLavFlu", "LavoriFlusso", "idFlusso,idLavoriFlusso"));
    p.C(AggiungiColonne("Movimenti", "idLavoro integer"));
    p.C(AggiungiColonne("Gestioni", "idLavoroDefault integer"));
    // Unlike the other tables of these steps this one has no identity column, so ttTipo is passed
    // as an extra argument.
    p.C(CreaTabella("z_TipiTabelle",
                    "ttTipo char(1), ttDetraibile Float, ttVersamento Float, ttSaldoPrecedente Float", "idxKeyTT",
                    "ttTipo"));
    p.Versione();
    struct Row {
        const char* Tipo;
        const char* Values;
    };
    for (const Row& row : {Row{"M", "1,0,0"}, Row{"L", "1,0,0"}, Row{"E", "1,0,0"}, Row{"S", "0,0,1"},
                           Row{"R", "0,1,0"}, Row{"A", "0,1,0"}, Row{"I", "0,0,0"}})
        EseguiNonContato("insert into z_TipiTabelle(ttTipo,ttDetraibile,ttVersamento,ttSaldoPrecedente) values(" +
                         Testo(row.Tipo) + "," + row.Values + ")");
}

void Step2017950(clsPasso& p)
{
    p.C(CreaTabella("Bollettini",
                    "idBollettino Integer Identity(1,1), idCondominio integer, idPersona integer, idUnita integer, "
                    "idMovimento integer, Scadenza Date, Importo Float",
                    "idxKeyBollettini"));
    p.Versione();
}

void Step2017951(clsPasso& p)
{
    p.C(AggiungiColonne("Tabelle", "bTabellaPro Bit"));
    p.Versione();
    EseguiNonContato("update Tabelle set bTabellaPro=0");
}

void Step2017954(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "DataImpegno Date"));
    p.C(CreaTabella("Operatori",
                    "idOperatore Integer Identity(1,1), idDefaults integer, Nome varchar(254), email varchar(254), "
                    "Permessi Text, MD5 char(32)",
                    "idxKeyOperatori"));
    p.Versione();
}

// Moves the certificate columns of Movimenti into rows of MovCU, then writes the tribute code of
// the supplier type to the linked rows of MovCC. Step2017957 must have created MovCU and
// MovCC.CodiceTributoF24 before. The order inside is fixed as well: everything that reads the old
// columns comes before they are dropped.
void MoveCertificates()
{
    const std::string list = kCertificateColumns;
    Servizi().Stato("Backup dei vecchi dati delle certificazioni...");
    Servizi().Stato("Creo i nuovi dati per le certificazioni...");
    // Source and target columns match by position: idMovimento, then CU00 filled from
    // CodiceTributo, then the shared list. A movement qualifies with Tipo 1, Derivato 0 and at
    // least one of the five amounts different from zero; a null amount does not count as
    // different. The left joins keep movements without a supplier, whose CU00 is then null.
    Esegui("insert into MovCU(idMovimento,CU00," + list + ") select idMovimento,TipoFornitori.CodiceTributo," +
              list +
              " from Movimenti left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore left join "
              "TipoFornitori on Fornitori.idTipo=TipoFornitori.idTipoFornitore where Movimenti.Tipo=1 and "
              "Movimenti.Derivato=0 and (Movimenti.Imponibile<>0 or Movimenti.Esente<>0 or CU04<>0.0 or "
              "CU08<>0.0 or CU09<>0.0)");
    // Last chance to keep CU09 on the movement itself, because the column is in the list dropped
    // next.
    Esegui("update Movimenti set Ritenuta=CU09");
    Servizi().Stato("Elimino i vecchi dati...");
    EliminaColonne("Movimenti", list);
    Servizi().Stato("Aggiorno i codici tributo sui conti...");
    std::string causes;
    for (int id : Interi("select idCausale from Causali where bRitenuta=1")) {
        if (!causes.empty())
            causes += ',';
        causes += std::to_string(id);
    }
    // Without any such cause the query below would contain "in()", which is invalid SQL, and there
    // would be nothing to update.
    if (causes.empty())
        return;
    db::TDataSet* data =
        Interroga("select MovCC.idMovCC,TipoFornitori.CodiceTributo from MovCC left join Movimenti on "
                "MovCC.idMovimento=Movimenti.idMovimento left join Fornitori on "
                "Movimenti.idFornitore=Fornitori.idFornitore left join TipoFornitori on "
                "Fornitori.idTipo=TipoFornitori.idTipoFornitore where MovCC.idCausale in(" +
                    causes + ") and TipoFornitori.CodiceTributo>'' order by TipoFornitori.CodiceTributo");
    if (data == nullptr)
        return;
    // One entry per run of equal codes. The query sorts by code, so comparing with the last entry
    // is enough to group the rows. Codes 1019, 1019, 1040 give two entries with two ids and one.
    // If a code returned in a second run it would merely get a second entry, and the updates would
    // still be right.
    std::vector<std::pair<std::string, std::vector<int>>> groups;
    for (; !data->Eof(); data->Next()) {
        const std::string code = data->Fields(1)->AsString();
        if (groups.empty() || groups.back().first != code)
            groups.push_back({code, {}});
        groups.back().second.push_back(data->Fields(0)->AsInteger());
    }
    DbCloseTollerato(data, "MoveCertificates");
    Servizi().Stato("Aggiorno i codici tributo. ATTENDI...");
    // One PerIds call per code replaces an update per row. The data set is closed by now, so no
    // update runs while it is being read.
    for (const auto& [code, ids] : groups)
        PerIds("update MovCC set CodiceTributoF24=" + Testo(code) + " where idMovCC in(#ids#)", ids);
}

// Prepares the target columns and tables in counted calls, calls Versione and only then moves the
// data. MoveCertificates reports nothing back to p, so its work is not part of the count of 6.
void Step2017957(clsPasso& p)
{
    Servizi().Stato("ATTENDI - POTREBBE SERVIRE MOLTO TEMPO");
    p.C(AggiungiColonne("Fornitori", "ProvinciaEstero varchar(80)"));
    // Rows with null on either side fail the comparison and are left out here. The unconditional
    // copy in MoveCertificates covers them.
    p.C(EseguiSql("update Movimenti set Ritenuta=CU09 where Ritenuta<>CU09"));
    p.C(AggiungiColonne("MovCC", "CodiceTributoF24 varchar(6)"));
    std::string columns = "idMovCU Integer Identity(1,1), idMovimento integer, Imponibile decimal(9,2), "
                          "IVA decimal(9,2), Esente decimal(9,2), CU00 varchar(6), CU01 varchar(3), CU02 integer, "
                          "CU03 Bit, CU04 decimal(9,2), CU05 decimal(9,2), CU06 char(1)";
    // Adds CU07 to CU23, 17 amount columns; the zero is inserted only below 10. CU00 to CU06 are
    // written out because their types differ, and CU34 and CU35 because the numbering jumps. Each
    // name in kCertificateColumns must exist here, or the insert into MovCU fails.
    for (int n = 7; n <= 23; ++n)
        columns += std::string(", CU") + (n < 10 ? "0" : "") + std::to_string(n) + " decimal(9,2)";
    columns += ", CU34 decimal(9,2), CU35 decimal(9,2)";
    p.C(CreaTabella("MovCU", columns, "idxKeyMovCU"));
    p.C(CreaIndice("idxMovCUMov", "MovCU", "idMovimento,idMovCU"));
    p.Versione();
    MoveCertificates();
}

void Step2017958(clsPasso& p)
{
    p.Versione();
}

void Step2017960(clsPasso& p)
{
    IndexList({"idxVesko001 Movimenti(idGestione,Ritenuta,idMovimento)",
               "idxVesko002 Movimenti(idGestione,idCapitolo,idUnita,idPersona,Numero)",
               "idxVesko003 Capitoli(Competenza,Tipo,idCapitolo,idGruppo,Nome,bNoPersona)",
               "idxVesko004 Capitoli(Tipo,idCapitolo,Nome)", "idxVesko005 Letture(idTabella,Tipo,Lettura)",
               "idxVesko006 Movimenti(idGestione,bNonRipartire,idCapitolo,idUnita,idPersona,Tipo)",
               "idxVesko007 LettureSomma(Tipo,SommaLetture,idTabella,idGruppo)",
               "idxVesko008 SubentriSaldi(idGestione,Tipo,idSubentroSaldo)",
               "idxVesko009 SubentriSaldi(idGestione,idProprietario,Tipo,idSubentroSaldo)",
               "idxVesko010 SubentriSaldi(idGestione,idAffittuario,Tipo,idSubentroSaldo)",
               "idxVesko011 SubentriSaldi(idGestione,idUsufruttuario,Tipo,idSubentroSaldo)",
               "idxVesko012 Solleciti(idGestione,idSollecito,X)", "idxVesko013 MovCC(idConto,Data,idCausale)",
               "idxVesko014 VociCE(idEsercizio,bManuale)", "idxVesko015 MovCC(idEsercizio,idMovCC,Progressivo)",
               "idxVesko016 MovCC(idCondominio,idMovCC,idMovimento,idCausale,idConto)",
               "idxVesko017 Capitoli(idVoce)", "idxVesko018 MovCC(idConto,Data)",
               "idxVesko020 Movimenti(idMovimentoBase,Tipo)", "idxVesko021 Fornitori(Ditta,idFornitore,idTipo)"});
    Servizi().Stato("Codice tributo sui Fornitori...");
    p.C(AggiungiColonne("Fornitori", "CodiceTributoFornitore varchar(5)"));
    Servizi().Stato("Pulizia dei dati per le certificazioni...");
    // Only idMovCU is used, as Interi reads the first column. Rows that MoveCertificates wrote had
    // Derivato 0 and Tipo 1 at that time, so this finds rows added or changed since. The inner
    // join leaves out MovCU rows that have no movement.
    const std::vector<int> ids = Interi("select idMovCU,Numero,Derivato,Tipo from MovCU inner join Movimenti on "
                                        "MovCU.idMovimento=Movimenti.idMovimento where Movimenti.Derivato>0 or "
                                        "Movimenti.Tipo=0");
    PerIds("delete from MovCU where idMovCU in(#ids#)", ids);
    p.Versione();
}

void Step2017961(clsPasso& p)
{
    p.C(EliminaColonne("Condomini", "IBAN"));
    p.Versione();
}

void Step2017963(clsPasso& p)
{
    p.C(AggiungiColonne("MovCC", "idEsercizioReg integer"));
    p.C(AggiungiColonne("MovCU", "idEsercizio integer"));
    p.C(CreaIndice("idxMovCondEseRegPDId", "MovCC", "idCondominio,idEsercizioReg,Progressivo,Derivato,Data,idMovCC"));
    p.C(CreaIndice("idxMovCCMovEse", "MovCC", "idEsercizio,idMovimento,Data,idMovCC"));
    p.C(CreaIndice("idxMovCUMovEse", "MovCU", "idEsercizio,idMovimento,idMovCU"));
    p.Versione();
    // Keeps the old idEsercizio in the new column before the next statement clears it. Swapping
    // the two would lose the value for all rows. CorreggiEsercizioCollegati is called only after
    // both, so it starts from an empty idEsercizio and a filled idEsercizioReg.
    EseguiNonContato("update MovCC set idEsercizioReg=idEsercizio");
    EseguiNonContato("update MovCC set idEsercizio=null");
    Servizi().CorreggiEsercizioCollegati();
    IndexList({"idxVesko022 Totali(idGestione,Tipo,idTotale,X,Y,Z)",
               "idxVesko023 LettureSomma(idEsercizio,idGruppoBase,Tipo,idTabella,idGruppo)",
               "idxVesko025 Letture(idEsercizio,idUnita,idTabella,Tipo,Lettura)",
               "idxVesko026 Importi(idGestione,idImporto,idGruppo,idUnita,idPersona)",
               "idxVesko028 Totali(idGestione,Tipo,idTotale,X,Y,Z)"});
}

void Step2017964(clsPasso& p)
{
    Servizi().CorreggiEsercizioCollegati();
    p.Versione();
}

void Step2017965(clsPasso& p)
{
    IndexList({"idxVesko029 Movimenti(idMovimentoBase,Tipo,idMovimento,idGestione,idCapitolo,Numero,Data)"});
    Servizi().Stato("Eliminazione dati obsoleti...");
    // Checked first because "drop table" on an absent table is an error, and not every archive
    // needs to have this one.
    if (EsisteTabella("MovCUBack957"))
        EseguiNonContato("drop table MovCUBack957");
    p.Versione();
    Servizi().CorreggiEsercizioCollegati();
}

void Step2017966(clsPasso& p)
{
    Servizi().CorreggiEsercizioCollegati();
    p.Versione();
}

void Step2017967(clsPasso& p)
{
    IndexList({"idxVesko030 MovCC(idEsercizio,idMovCC,idCondominio,idMovimento,idCausale,idConto,Tipo)",
               "idxVesko031 Unita(idCondominio,idUnita,Sigla,Ordine)"});
    Servizi().CorreggiEsercizioCollegati();
    p.Versione();
}

void Step2017968(clsPasso& p)
{
    p.C(AggiungiColonne("Documenti", "bEscludiCessati Bit"));
    p.C(AggiungiColonne("Capitoli", "DescrizioneEstesa Text"));
    p.C(EseguiSql("update Documenti set bEscludiCessati=1"));
    p.Versione();
}

// Shared by catalogue entries that change nothing in the schema and only call Versione; their
// count is therefore 1.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

void Step2017973(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "Accorpa Bit"));
    p.Versione();
    EseguiNonContato("update Flussi set Accorpa=1");
}

void Step2017977(clsPasso& p)
{
    Servizi().Stato("Elimino dati obsoleti...");
    // MoveCertificates already drops this same list, so this is a second pass over it. The result
    // is not given to p, which leaves the count at 1.
    EliminaColonne("Movimenti", kCertificateColumns);
    p.Versione();
}

void Step2017978(clsPasso& p)
{
    Servizi().Stato("Aggiorno i Gruppi...");
    Servizi().AggiornaPercorsiGruppi(0);
    p.C(AggiungiColonne("Persone", "bEscludiSituazione Bit"));
    p.C(EseguiSql("update Persone set bEscludiSituazione=0"));
    p.Versione();
}

void Step2017979(clsPasso& p)
{
    // Step2017978 set the flag on the rows of its day; this reaches rows that still have null. The
    // condition preserves flags set to 1 in the meantime.
    p.C(EseguiSql("update Persone set bEscludiSituazione=0 where bEscludiSituazione is null"));
    p.Versione();
}

}  // namespace

// The steps of the later files, in catalogue order.
void AppendSteps2018(std::vector<PassoAggiornamento>& steps);
void AppendSteps2020(std::vector<PassoAggiornamento>& steps);
void AppendSteps2021(std::vector<PassoAggiornamento>& steps);

// Returns the complete catalogue of the unit from 2016 on, including the entries of the later
// files. The list is built on the first call and kept until the program ends, so the reference
// stays valid and later calls cost nothing.
const std::vector<PassoAggiornamento>& CatalogoUnita02Da2016()
{
    static const std::vector<PassoAggiornamento> steps = [] {
        // In each row the third value equals the number of p.C calls in the step plus one for
        // Versione. Step2016927 has six and carries 7, while Step2017960 creates 20 indexes
        // uncounted and carries 2. Adding or removing a p.C call means changing this number too.
        // The rows rise by their second value, and steps rely on tables made by earlier rows.
        std::vector<PassoAggiornamento> s = {
            {"Aggiornamento 2016.927", 2016100927, 7, "2016.927", Step2016927},
            {"Aggiornamento 2016.929", 2016100929, 3, "2016.929", Step2016929},
            {"Aggiornamento 2016.931", 2016100931, 5, "2016.931", Step2016931},
            {"Aggiornamento 2016.932", 2016100932, 5, "2016.932", Step2016932},
            {"Aggiornamento 2016.933", 2016100933, 7, "2016.933", Step2016933},
            {"Aggiornamento 2016.934", 2016100934, 3, "2016.934", Step2016934},
            {"Aggiornamento 2016.935", 2016100935, 2, "2016.935", Step2016935},
            {"Aggiornamento 2016.936", 2016100936, 3, "2016.936", Step2016936},
            {"Aggiornamento 2016.938", 2016100938, 3, "2016.938", Step2016938},
            {"Aggiornamento 2017.941", 2017100941, 8, "2017.941", Step2017941},
            {"Aggiornamento 2017.942", 2017100942, 3, "2017.942", Step2017942},
            {"Aggiornamento 2017.943", 2017100943, 2, "2017.943", Step2017943},
            {"Aggiornamento 2017.946", 2017100946, 4, "2017.946", Step2017946},
            {"Aggiornamento 2017.949", 2017100949, 8, "2017.949", Step2017949},
            {"Aggiornamento 2017.950", 2017100950, 2, "2017.950", Step2017950},
            {"Aggiornamento 2017.951", 2017100951, 2, "2017.951", Step2017951},
            {"Aggiornamento 2017.954", 2017100954, 3, "2017.954", Step2017954},
            {"Aggiornamento 2017.957", 2017100957, 6, "2017.957", Step2017957},
            {"Aggiornamento 2017.958", 2017100958, 1, "2017.958", Step2017958},
            {"Aggiornamento 2017.960", 2017100960, 2, "2017.960", Step2017960},
            {"Aggiornamento 2017.961", 2017100961, 2, "2017.961", Step2017961},
            {"Aggiornamento 2017.963", 2017100963, 6, "2017.963", Step2017963, {2017100962}},
            {"Aggiornamento 2017.964", 2017100964, 1, "2017.964", Step2017964},
            {"Aggiornamento 2017.965", 2017100965, 1, "2017.965", Step2017965},
            {"Aggiornamento 2017.966", 2017100966, 1, "2017.966", Step2017966},
            {"Aggiornamento 2017.967", 2017100967, 1, "2017.967", Step2017967},
            {"Aggiornamento 2017.967", 2017100968, 4, "2017.968", Step2017968},
            {"Aggiornamento 2017.969", 2017100969, 1, "2017.969", VersionOnly},
            {"Aggiornamento 2017.973", 2017100973, 2, "2017.973", Step2017973},
            {"Aggiornamento 2017.976", 2017100976, 1, "2017.976", VersionOnly},
            {"Aggiornamento 2017.977", 2017100977, 1, "2017.977", Step2017977},
            {"Aggiornamento 2017.978", 2017100978, 3, "2017.978", Step2017978},
            {"Aggiornamento 2017.979", 2017100979, 2, "2017.979", Step2017979},
        };
        // The calls must stay in this order, since each appends at the end and the later steps
        // build on the earlier ones.
        AppendSteps2018(s);
        AppendSteps2020(s);
        AppendSteps2021(s);
        return s;
    }();
    return steps;
}

}  // namespace schema

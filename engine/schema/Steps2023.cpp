// The procedure's own steps from 2023.1211 to 2023122302.
#include "engine/schema/LaterSteps.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/schema/SchemaOps.h"

namespace schema {

namespace {

using namespace passi;

// Holds the catalogue of schema update steps and the code that each 2023 step runs against the
// database. CatalogoPassiPropri builds the list once, lets AppendSteps2024 add the later steps and
// hands out the same vector on every call. A step function gets a clsPasso, passes the results of
// its counted schema calls to p.C and calls p.Versione; statements run through EseguiNonContato
// stay out of that count. Steps build on each other's columns and tables, so their order in the
// list matters. Where a step moves data, the old column is dropped after the copy.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

struct PostType {
    const char* IdMD;
    const char* Codice;
    const char* Nome;
};

// Row order matters twice: it sets OrdineTipo and the order in which the identity ids are given
// out. "P" and "R" occur both in the short rows and in the PT- rows, and CreaTipiPosta links a
// mode to the earlier one.
constexpr PostType kPostTypes[] = {
    {"", "P", "Prioritaria"},
    {"", "p", "Prioritaria 1"},
    {"", "R", "Raccomandata"},
    {"", "A", "Raccomandata A/R"},
    {"", "T", "Target"},
    {"", "r", "Raccomandata 1"},
    {"", "a", "Raccomandata 1 A/R"},
    {"", "X", "MultiBox"},
    {"PT-AR", "AR", "Raccomandata a/r: Consegnata entro 4/6 giorni lavorativi"},
    {"PT-P", "P", "Prioritaria 4: Consegnata entro 6 giorni lavorativi"},
    {"PT-P1", "P1", "Prioritaria 1: Consegnata entro 4 giorni lavorativi"},
    {"PT-R", "R", "Raccomandata: Consegnata entro 4/6 giorni lavorativi"},
    {"PT-R1", "R1", "Raccomandata 1: Consegnata entro le 48 ore lavorative"},
    {"PT-R1R", "R1R", "Raccomandata 1 a/r: Consegnata entro le 48 ore lavorative"},
};

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Strips blanks only; tabs and line breaks stay. For a text of blanks alone, from ends at
// text.size(), where substr still validly returns an empty string.
std::string Trim(const std::string& text)
{
    std::size_t from = 0;
    while (from < text.size() && text[from] == ' ')
        ++from;
    return TrimRight(text.substr(from));
}

}  // namespace

// Creates and fills the postal type table, then turns the letter in Fascicoli.Modo into an
// idTipoPosta. Fascicoli must already have the idTipoPosta column and still have Modo, so Step1211
// calls this between adding the one and dropping the other. The returned sum covers just the table
// and its index, not the inserts or the links.
int CreaTipiPosta()
{
    int sum = CreaTabella("z_TipiPosta",
                          "idTipoPosta Integer Identity(1,1), idMD char(8), CodiceTipo char(8), "
                          "NomeTipo varchar(254), OrdineTipo integer",
                          "idxZTP");
    sum += CreaIndice("idxZTPOrd", "z_TipiPosta", "OrdineTipo,CodiceTipo,NomeTipo");
    // OrdineTipo goes up in threes: positions 0, 1 and 2 give 1, 4 and 7, and the fourteenth row
    // gets 40.
    int position = 0;
    for (const PostType& row : kPostTypes)
        EseguiNonContato("insert into z_TipiPosta(idMD,CodiceTipo,NomeTipo,OrdineTipo) values(" + Testo(row.IdMD) +
                         "," + Testo(row.Codice) + "," + Testo(row.Nome) + "," + std::to_string(3 * position++ + 1) +
                         ")");
    // Kept in id order, because the search below stops at the first equal code: a mode "P" gets
    // the id of the first "P" row, not that of "PT-P".
    std::vector<std::pair<std::string, int>> types;
    if (db::TDataSet* data = Interroga("select idTipoPosta,CodiceTipo from z_TipiPosta order by idTipoPosta")) {
        for (; !data->Eof(); data->Next())
            types.push_back({TrimRight(data->Fields(1)->AsString()), data->Fields(0)->AsInteger()});
        DbCloseTollerato(data, "CreaTipiPosta");
    }
    // Codes compare with letter case ("p" is not "P"), which the databases' own comparison would ignore.
    std::vector<std::pair<int, std::vector<int>>> links;
    if (db::TDataSet* data = Interroga("select idFascicolo,Modo from Fascicoli")) {
        for (; !data->Eof(); data->Next()) {
            // CodiceTipo is char(8), so a database may pad it with blanks; both sides are trimmed
            // on the right so that "p" padded to eight characters still equals "p".
            const std::string mode = TrimRight(data->Fields(1)->AsString());
            for (const auto& [code, id] : types)
                if (code == mode) {
                    if (id != 0) {
                        // A new group starts whenever the type differs from the previous linked
                        // row's. Modes P, P, r, P therefore give three groups, two of them for the
                        // same type, which costs one more update but links the same rows.
                        if (links.empty() || links.back().first != id)
                            links.push_back({id, {}});
                        links.back().second.push_back(data->Fields(0)->AsInteger());
                    }
                    break;
                }
        }
        DbCloseTollerato(data, "CreaTipiPosta");
    }
    for (const auto& [id, ids] : links)
        PerIds("update Fascicoli set idTipoPosta=" + std::to_string(id) + " where idFascicolo in(#ids#)", ids);
    return sum;
}

namespace {

// The order is fixed by the data: CreaTipiPosta fills the new idTipoPosta from Modo, so the column
// is added before it and Modo is dropped after it. The expected 7 is four column calls, the 2 from
// CreaTipiPosta and 1 for Versione.
void Step1211(clsPasso& p)
{
    p.C(AggiungiColonne("RateTotali", "ArrRata Decimal(19,2)"));
    p.C(AggiungiColonne("Fascicoli", "CodiceCoda varchar(36), idTipoPosta integer, bGraffaturaGlobale Bit"));
    p.C(AggiungiColonne("ContenutiFascicolo", "idTipoPosta integer"));
    p.C(CreaTipiPosta());
    p.C(EliminaColonne("Fascicoli", "Modo"));
    p.Versione();
    EseguiNonContato("update Fascicoli set bGraffaturaGlobale=0");
}

void Step1212a(clsPasso& p)
{
    p.C(AggiungiColonne("Condomini", "Presso varchar(254)"));
    p.Versione();
}

void Step1212c(clsPasso& p)
{
    p.Versione();
    EseguiNonContato("update ContenutiFascicolo set Tipo=0 where Tipo is null");
}

// Splits each year's DettaglioVoci text into one row per line. Returns false if the query gives no
// data set or an insert fails; with no text to move it returns true, and the caller may drop the
// column.
bool MigrateDetails()
{
    db::TDataSet* data = Interroga("select idEsercizio,DettaglioVoci from Esercizi order by idEsercizio");
    if (data == nullptr)
        return false;
    std::vector<std::string> inserts;
    for (; !data->Eof(); data->Next()) {
        const int year = data->Fields(0)->AsInteger();
        const std::string text = Trim(data->Fields(1)->AsString());
        std::size_t from = 0;
        // The line number also counts empty lines, which are not stored, so gaps in the text
        // survive as gaps in Ordine: "A\r\n\r\nB" gives A with 0 and B with 2. The <= lets a text
        // ending in a line break run one last round, whose empty line is skipped.
        for (int line = 0; from <= text.size() && !text.empty(); ++line) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos)
                end = text.size();
            std::string textLine = text.substr(from, end - from);
            if (!textLine.empty() && textLine.back() == '\r')
                textLine.pop_back();
            from = end + 1;
            if (!textLine.empty())
                inserts.push_back("insert into DettaglioVoci(idEsercizio,Ordine,Testo) values(" +
                                  std::to_string(year) + "," + std::to_string(line) + "," + Testo(textLine) + ")");
        }
    }
    DbCloseTollerato(data, "MigrateDetails");
    // Esegui stands left of && so that a failed insert doesn't stop the remaining ones; the
    // failure is still remembered in ok.
    bool ok = true;
    for (const std::string& sql : inserts)
        ok = Esegui(sql) > 0 && ok;
    return ok;
}

// The table and its index come first because MigrateDetails inserts into them. If the migration
// fails, -1 goes into the count in place of the drop, and Esercizi keeps its column.
void Step1214a(clsPasso& p)
{
    p.C(CreaTabella("DettaglioVoci",
                    "idDettaglioVoci Integer Identity(1,1), idEsercizio integer, idGestione integer, idVoce integer, "
                    "idMovimento integer, Ordine integer, Testo Text",
                    "idxDVP"));
    p.C(CreaIndice("idxDVEseV", "DettaglioVoci", "idEsercizio,Ordine,idDettaglioVoci"));
    // The old column goes only when every line has reached the new table.
    p.C(MigrateDetails() ? EliminaColonne("Esercizi", "DettaglioVoci") : -1);
    p.Versione();
}

// The update reads bUsaPEC, so it has to run before the column is dropped.
void Step1215b(clsPasso& p)
{
    p.C(EseguiSql("update Fascicoli set Tipo='E' where bUsaPEC=1"));
    p.C(EliminaColonne("Fascicoli", "bUsaPEC"));
    p.Versione();
}

void Step121601(clsPasso& p)
{
    p.C(AggiungiColonne("Fascicoli", "bValoreLegale Bit, bBustaChiusa Bit, TestoListaMultiBox varchar(254), "
                                     "idPersonaDestMultiBox integer, idFornitoreDestMultiBox integer"));
    // All rows get 0 first and then those of Tipo 'C' get 1; in the reverse order the general
    // update would wipe out the ones.
    EseguiNonContato("update Fascicoli set bValoreLegale=0");
    EseguiNonContato("update Fascicoli set bValoreLegale=1 where Tipo='C'");
    EseguiNonContato("update Fascicoli set bCopertinaFAX=0 where bCopertinaFAX is NULL");
    p.Versione();
}

void Step121701(clsPasso& p)
{
    p.C(AggiungiColonne("Fascicoli", "PersonalizzaTipo char(1)"));
    p.C(AggiungiColonne("Persone", "TipoInvio1 char(1), TipoInvio2 char(1), TipoInvio3 char(1)"));
    p.Versione();
}

void Step121702(clsPasso& p)
{
    p.C(AggiungiColonne("Persone", "TipoInvioAltMCerta char(1)"));
    p.C(AggiungiColonne("Fascicoli", "TipoInvioAltMC char(1)"));
    // The three TipoInvio columns arrived together in Step121701, so a null in the first is taken
    // as the mark of a row not yet filled. A row with TipoInvio1 set keeps all three values.
    EseguiNonContato("update Persone set TipoInvio1='*',TipoInvio2='*',tipoInvio3='*' where TipoInvio1 is null");
    p.Versione();
}

void Step121703(clsPasso& p)
{
    p.C(AggiungiColonne("Fascicoli", "MittentePEC varchar(254)"));
    p.Versione();
}

// The result of the repair isn't passed to p.C, which is why the catalogue expects just 1 here.
void Step121802(clsPasso& p)
{
    RiparaColonneMancanti();
    p.Versione();
}

// CodiceCoda is the column that Step1211 added; from this step on, its place is taken by
// CodiceInvio.
void Step121803(clsPasso& p)
{
    p.C(SpostaColonna("Fascicoli", "CodiceCoda", "CodiceInvio", "varchar(36)"));
    p.Versione();
}

void Step122201(clsPasso& p)
{
    for (const char* table : {"anadoc", "clienti", "destinatari", "righe"})
        if (EsisteTabella(table))
            EseguiNonContato(std::string("drop table ") + table);
    p.Versione();
}

void Step122301(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "idAmministratore integer"));
    // A flow whose idCondominio is null or matches no row in Condomini gets a null
    // idAmministratore.
    EseguiNonContato("update Flussi set idAmministratore=(select idAmministratore from Condomini where "
                     "Condomini.idCondominio is not null and Condomini.idCondominio=Flussi.idCondominio)");
    p.Versione();
}

// Replaces the tax code held in each flow by a link to a supplier with that code, creating the
// supplier if there is none. Flows without a code are passed over. Returns false if the flows
// can't be read or one of the updates fails.
bool MigrateIntermediaries()
{
    std::vector<std::pair<int, std::string>> flows;
    if (db::TDataSet* data = Interroga("select idFlusso,CFIntermediario from Flussi")) {
        for (; !data->Eof(); data->Next()) {
            const int id = data->Fields(0)->IsNull() ? 0 : data->Fields(0)->AsInteger();
            const std::string code = Trim(data->Fields(1)->AsString());
            if (id != 0 && !code.empty())
                flows.push_back({id, code});
        }
        DbCloseTollerato(data, "MigrateIntermediaries");
    } else {
        return false;
    }
    int created = 0;
    std::vector<std::string> statements;
    for (const auto& [flow, code] : flows) {
        // The lookup runs anew for each flow, so a supplier created for one flow is found by the
        // next with the same code: two flows sharing a code lead to one new supplier. After an
        // insert the same query fetches the new id.
        const std::string lookup = "select idFornitore from Fornitori where CF=" + Testo(code);
        int supplier = PrimoIntero(lookup);
        if (supplier == 0) {
            ++created;
            Esegui("insert into Fornitori(Ditta,CF,Note) values(" +
                   Testo("Intermediario Flusso Fiscale #" + std::to_string(created)) + "," + Testo(code) + "," +
                   Testo("Fornitore creato automaticamente da Condavero 23.1222 per i flussi fiscali") + ")");
            supplier = PrimoIntero(lookup);
        }
        if (supplier != 0) {
            const std::string sql = "update Flussi set idIntermediario=" + std::to_string(supplier) +
                                    " where idFlusso=" + std::to_string(flow);
            statements.push_back(sql);
        }
    }
    bool ok = true;
    for (const std::string& sql : statements)
        ok = Esegui(sql) > 0 && ok;
    return ok;
}

// idIntermediario must exist before its index is created and before MigrateIntermediaries writes
// to it.
void Step122302(clsPasso& p)
{
    p.C(AggiungiColonne("Flussi", "idIntermediario integer"));
    p.C(CreaIndice("idxFaCond", "Fascicoli", "idCondominio,Data,idFascicolo"));
    p.C(CreaIndice("idxFlInt", "Flussi", "idIntermediario,idFlusso"));
    EseguiNonContato("update Fascicoli set Tipo='L' where Tipo='m'");
    EseguiNonContato("update Fascicoli set Tipo='D' where Tipo='e'");
    // The tax codes go only when every flow has its intermediary.
    p.C(MigrateIntermediaries() ? EliminaColonne("Flussi", "CFIntermediario") : -1);
    p.C(EliminaColonne("Defaults", "idFornitoreFlussiFiscali"));
    p.Versione();
}

}  // namespace

// Defined in Steps2024.cpp, outside the unnamed namespace there, so that the linker can join the
// two.
void AppendSteps2024(std::vector<PassoAggiornamento>& steps);

// The static local is built on the first call, and C++ guarantees that this happens once even with
// several threads. The returned reference stays valid until the program's static objects are
// destroyed.
const std::vector<PassoAggiornamento>& CatalogoPassiPropri()
{
    static const std::vector<PassoAggiornamento> steps = [] {
        // Rows stand in ascending order of their number. The count is what the step's p.C calls
        // add up to when each schema call yields 1, plus 1 for Versione; a call that adds several
        // columns counts once. A counted call added to a step needs the count raised with it.
        std::vector<PassoAggiornamento> s = {
            {"Aggiornamento 2023.1211", 2023101211, 7, "2023.1211", Step1211},
            {"Aggiornamento 2023.1212-01", 2023121201, 2, "2023.1212-01", Step1212a},
            {"Aggiornamento 2023.1212-02", 2023121202, 1, "2023.1212-02", VersionOnly},
            {"Aggiornamento 2023.1212-03", 2023121203, 1, "2023.1212-03", Step1212c},
            {"Aggiornamento 2023.1214-01", 2023121401, 4, "2023.1214-01", Step1214a},
            {"Aggiornamento 2023.1214-02", 2023121402, 1, "2023.1214-02", VersionOnly},
            {"Aggiornamento 2023.1215-01", 2023121501, 1, "2023.1215-01", VersionOnly},
            {"Aggiornamento 2023.1215-02", 2023121502, 3, "2023.1216-01", Step1215b},
            {"Aggiornamento 2023121503-03", 2023121503, 1, "2023121503", VersionOnly},
            {"Aggiornamento 2023121504-04", 2023121504, 1, "2023121504", VersionOnly},
            {"Aggiornamento 2023121505-05", 2023121505, 1, "2023121505", VersionOnly},
            {"Aggiornamento 2023121601-01", 2023121601, 2, "2023121601", Step121601},
            {"Aggiornamento 2023121701-01", 2023121701, 3, "2023121701", Step121701},
            {"Aggiornamento 2023121702-02", 2023121702, 3, "2023121702", Step121702},
            {"Aggiornamento 2023121703-03", 2023121703, 2, "2023121703", Step121703},
            {"Aggiornamento 2023121801-01", 2023121801, 1, "2023121801", VersionOnly},
            {"Aggiornamento 2023121802-02", 2023121802, 1, "2023121802", Step121802},
            {"Aggiornamento 2023121803-03", 2023121803, 2, "2023121803", Step121803},
            {"Aggiornamento 2023121901-01", 2023121901, 1, "2023121901", VersionOnly},
            {"Aggiornamento 2023122201-01", 2023122201, 1, "2023122201", Step122201},
            {"Aggiornamento 2023122301-01", 2023122301, 2, "2023122301", Step122301},
            {"Aggiornamento 2023122302-02", 2023122302, 6, "2023122302", Step122302},
        };
        AppendSteps2024(s);
        return s;
    }();
    return steps;
}

}  // namespace schema

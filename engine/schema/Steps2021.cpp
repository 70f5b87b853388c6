// The second unit's steps from 2021.1101 to 2022.1158.
#include "engine/schema/LaterSteps.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/schema/SchemaOps.h"

#include <cmath>
#include <map>

namespace schema {

// Rounds an amount to a whole number of units: halves away from zero upwards, as 2.5 -> 3 and -2.5 -> -2.
double ArrotondaUnita(double amount);

namespace {

using namespace passi;

// Serves releases that change nothing in the database, 2021.1117 and 2022.1158. With no p.C call,
// their total in AppendSteps2021 is 1, for the version alone.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

void Step20211101(clsPasso& p)
{
    p.C(CreaIndice("idxVesko032", "LettureSomma", "idGruppo,idTabella,Tipo,SommaLetture,idLettureSomma"));
    p.Versione();
}

void Step20211102(clsPasso& p)
{
    // 2018.987 has usually added the column without counting it.
    p.C(AggiungiColonneSeMancano("TipoFornitori", "bRitenutaSuCassa Bit"));
    // The update has no condition, so every row starts from 0, including rows where the column was
    // there before this step.
    p.C(EseguiSql("update TipoFornitori set bRitenutaSuCassa=0"));
    p.Versione();
}

// Without an application object the setting is skipped, and a failed write is only traced, so
// neither stops the step. The total of 2 covers the cleaning of CU06 and the version, not the
// change of type.
void Step20211107(clsPasso& p)
{
    // The user's own widths of the forms: left as they were they harm no data.
    if (condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application())
        if (!application->WriteSetting(vornbase::clsString("FormWidths"), vornbase::clsString("*** delete me ***")))
            vornbase::TracciaErrore("Step20211107", "impostazione FormWidths non salvata");
    // The column is about to become an integer, so text that cannot be a number has to go first.
    // The comparison is between texts: 'A' sorts after '9' and becomes null, while '5' stays and
    // converts to 5.
    p.C(EseguiSql("update MovCU set CU06=null where CU06<'0' or CU06>'9'"));
    CambiaTipoColonna("MovCU", "CU06", "integer");
    p.Versione();
}

void Step20211111(clsPasso& p)
{
    p.C(AggiungiColonne("Esercizi", "bErroreSP Bit"));
    p.C(AggiungiColonne("Flussi", "idCondominio integer"));
    p.C(EseguiSql("update Esercizi set bErroreSP=0"));
    p.Versione();
}

// Step20211111 normally adds bErroreSP already; here it is added only if missing. Because that is
// not counted, the total is 1 in both cases.
void Step20211113(clsPasso& p)
{
    if (!EsisteColonna("Esercizi", "bErroreSP"))
        AggiungiColonne("Esercizi", "bErroreSP Bit");
    p.Versione();
}

void Step20211114(clsPasso& p)
{
    p.C(CreaTabella("MovBanca",
                    "idMovBanca Integer Identity(1,1), idConto integer, idMovCC integer, Codice varchar(32), "
                    "Data Date, Valuta Date, Dare Decimal(19,2), Avere Decimal(19,2), Causale varchar(254), "
                    "Descrizione varchar(254), Note varchar(254), Divisa varchar(3)",
                    "idxMovBanca"));
    p.C(CreaIndice("idxMBan001", "MovBanca", "idConto,Data,idMovBanca"));
    p.C(CreaIndice("idxMBan002", "MovBanca", "idMovCC,idMovBanca"));
    p.C(AggiungiColonne("Conti", "bInvertiSegnoDebito Bit"));
    p.C(EseguiSql("update Conti set bInvertiSegnoDebito=0"));
    p.C(AggiungiColonne("Note", "Ordine integer, idCondominio integer, idEsercizio integer, bNotaGlobale Bit, "
                                "bSovrascrivi Bit"));
    // Ordine takes over the old Livello before the next update clears it. A note with Livello 3
    // ends with Ordine 3 and Livello 0; with the two updates swapped, every Ordine would be 0. All
    // notes are marked global at this point, and Step20211115 narrows that down.
    p.C(EseguiSql("update Note set Ordine=Livello,bNotaGlobale=1,bSovrascrivi=0"));
    p.C(EseguiSql("update Note set Livello=0"));
    p.C(CreaIndice("idxNote001", "Note", "idCondominio,idNota"));
    p.C(CreaIndice("idxNote002", "Note", "idEsercizio,idNota"));
    p.Versione();
}

void Step20211115(clsPasso& p)
{
    // The flag is cleared everywhere and then set again only for notes tied to nothing. A note
    // with idGestione 4 ends at 0, and one whose three ids are all null ends at 1. In the reverse
    // order the general update would wipe out the selective one.
    p.C(EseguiSql("update Note set bNotaGlobale=0"));
    p.C(EseguiSql("update Note set bNotaGlobale=1 where idGestione is null and idEsercizio is null and "
                  "idCondominio is null"));
    p.C(CreaIndice("idxNote003", "Note", "idModulo,Ordine,Livello,idNota"));
    p.Versione();
}

void Step20211116(clsPasso& p)
{
    p.C(AggiungiColonne("Capitoli", "idCapDerivato integer"));
    p.Versione();
}

void Step20211118(clsPasso& p)
{
    p.C(AggiungiColonne("Eccezioni", "idGestione integer"));
    p.Versione();
}

void Step20211120(clsPasso& p)
{
    Servizi().Stato("Aggiungo le note WEB...");
    // Counters without a table are removed outside p.C, so the total of 6 is five changes and the
    // version.
    EseguiNonContato("delete from Contatori where idTabella is null");
    p.C(AggiungiColonne("Defaults", "GestoreWEB varchar(32), bTipoTabs Bit"));
    p.C(EseguiSql("update Defaults set bTipoTabs=0"));
    p.C(AggiungiColonne("Persone", "PasswordWEB varchar(32)"));
    p.C(CreaTabella("TestiWEB",
                    "idTestoWEB Integer Identity(1,1), idCondominio integer, idPersona integer, Data Date, "
                    "Ora DateTime, TipoTesto integer, Nota Text, Modificato Bit",
                    "idxTestiWEB"));
    p.C(CreaIndice("idxNW001", "TestiWEB", "idCondominio,idPersona,idTestoWEB"));
    p.Versione();
}

// Fills the four rounded columns of Detrazioni from their exact counterparts. It reads all rows
// first, building one update for each, then closes the query and runs the updates. If Interroga
// gives no data set, nothing is rounded. TotaleArr is not filled here.
void RoundDeductions()
{
    db::TDataSet* data = Interroga("select idDetrazione,Pagato,Riparto,Quota,Versato from Detrazioni");
    if (data == nullptr)
        return;
    std::vector<std::string> statements;
    for (; !data->Eof(); data->Next()) {
        std::string sql = "update Detrazioni set ";
        // The order must match the select: field 0 is the id, and targets[i] belongs to field i +
        // 1, so Pagato goes to PagatoArr and Versato to VersatoArr.
        const char* targets[] = {"PagatoArr", "RipartoArr", "QuotaArr", "VersatoArr"};
        for (int i = 0; i < 4; ++i) {
            const db::TField* field = data->Fields(i + 1);
            // A null amount counts as 0, so the rounded column never receives null from this
            // method.
            const double amount = field->IsNull() ? 0.0 : field->AsCurrency().ToDouble();
            // The cast to long long keeps decimals out of the SQL: 120.50 is written as 121, where
            // to_string on a double would give 121.000000, with a decimal sign that depends on the
            // locale.
            sql += std::string(i > 0 ? "," : "") + targets[i] + "=" +
                   std::to_string(static_cast<long long>(ArrotondaUnita(amount)));
        }
        sql += " where idDetrazione=" + std::to_string(data->Fields(0)->AsInteger());
        statements.push_back(sql);
    }
    // The data set is closed before the updates to the same table begin, and must not be used
    // after this point.
    DbCloseTollerato(data, "RoundDeductions");
    for (const std::string& sql : statements)
        Esegui(sql);
}

// RoundDeductions writes into the new columns, so it can only follow their creation. It runs after
// p.Versione and is not counted: the total is 2.
void Step20211121(clsPasso& p)
{
    p.C(AggiungiColonne("Detrazioni", "TotaleArr Decimal(19,2), RipartoArr Decimal(19,2), QuotaArr Decimal(19,2), "
                                      "PagatoArr Decimal(19,2), VersatoArr Decimal(19,2)"));
    p.Versione();
    Servizi().Stato("Arrotondo le detrazionmi fiscali...");
    RoundDeductions();
}

void Step20211123(clsPasso& p)
{
    p.C(AggiungiColonne("Defaults", "SfondoPanel integer, HeaderPanelWidths varchar(254)"));
    p.C(AggiungiColonne("Capitoli", "bStampaNeiBilanci Bit"));
    p.Versione();
    // Existing chapters are all switched on. The update comes after the version and outside p.C,
    // so the total remains 3.
    EseguiNonContato("update Capitoli set bStampaNeiBilanci=1");
}

// No schema change: the step repeats the path update of Step20201055. Only p.Versione counts,
// hence a total of 1.
void Step20211125(clsPasso& p)
{
    p.Versione();
    Servizi().AggiornaPercorsiCapitoli(0);
}

void Step20211128(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "idCapMAV integer, idCapSpeseMAV integer"));
    p.Versione();
}

// The types are replaced as a whole: the rows are deleted, Codice is dropped, and only then is
// AggiornaTipiIntervento called, so that it works on the new layout. Its result is counted here,
// unlike in the later steps that call it.
void Step20211130(clsPasso& p)
{
    p.C(EseguiSql("delete from TipiIntervento"));
    p.C(AggiungiColonne("Detrazioni", "RigaFlusso integer"));
    p.C(EliminaColonne("TipiIntervento", "Codice"));
    p.C(Servizi().AggiornaTipiIntervento());
    // The old rows of TipiIntervento are gone, so links from Lavori would point to types that no
    // longer exist or, worse, to different ones.
    p.C(EseguiSql("update Lavori set idTipoIntervento=NULL"));
    p.Versione();
    // The notice is for users who have links to restore by hand; a database with no Lavori does
    // not show it.
    if (PrimoIntero("select idLavoro from Lavori") > 0)
        Servizi().Messaggio(
            "Attenzione: le tipologie intervento per le detrazioni sono cambiate!\n\nDevi effettuare questi "
            "controlli:\n\n- attivare se necessaria l'opzione \"superbonus\" da \"Tipologie->Tipi intervento\"\n- "
            "riattivare il collegamento tra i Lavori e la relativa tipologia (da \"Fisco->Lavori\")");
}

void Step20211131(clsPasso& p)
{
    p.C(AggiungiColonne("RigheEstratto",
                        "idMovimento integer, Originale Text, ABI integer, CAB integer, NomePersona varchar(254), "
                        "CodicePersona varchar(32), Causale varchar(254), CF varchar(16), MAVKey varchar(16), "
                        "CausaleMAV50 varchar(80), CausaleMAV51 varchar(10)"));
    p.Versione();
}

void Step20211132(clsPasso& p)
{
    Servizi().AggiornaTipiIntervento();
    p.C(CreaIndice("idxConId", "Persone", "idCondominio,idPersona"));
    p.C(AggiungiColonne("Gestioni", "bRiportaPersonaliPre Bit"));
    p.C(AggiungiColonne("Estratti", "idConto integer, NomeFile varchar(254), Dati Text, Header varchar(254), "
                                    "Widths varchar(254)"));
    // Databases commonly refuse to drop a column that an index still uses, so the index goes
    // before the column.
    p.C(EliminaIndice("Estratti", "idxEstBan"));
    p.C(EliminaColonne("Estratti", "idBanca"));
    p.C(AggiungiColonne("Tabelle", "OrdineCalcolo integer, TipoCalcolo char(1), FormulaCalcolo Text"));
    p.C(EliminaColonne("SaldiTabelle", "bTabellaCalcolata"));
    p.Versione();
    // The order matters from here on: every table first gets TipoCalcolo 'S' and OrdineCalcolo 0,
    // then those with Tipo 'T' become 'C' with OrdineCalcolo 1. The other way round, the general
    // update would set the 1 back to 0. These updates need the columns added above and are not
    // counted.
    Esegui("update Gestioni set bRiportaPersonaliPre=0");
    Esegui("update Tabelle set TipoCalcolo='S',OrdineCalcolo=0,Codice=null");
    Esegui("update Tabelle set Tipo='C',OrdineCalcolo=1 where Tipo='T'");
    // The id is cast to text so that it can be joined to the prefix: table 12 gets Codice 'TAB12'.
    // As idTabella identifies the table, the codes do not collide.
    const std::string joined = Concat("'TAB'", "cast(idTabella as varchar(10))");
    Esegui("update Tabelle set Codice=" + joined);
}

void Step20221135(clsPasso& p)
{
    p.C(AggiungiColonne("Subalterni", "Indirizzo Text, Annotazioni Text"));
    p.Versione();
}

void Step20221138(clsPasso& p)
{
    p.C(AggiungiColonne("Bollettini", "idRata integer"));
    p.Versione();
}

void Step20221139(clsPasso& p)
{
    EseguiNonContato("drop table Z_CodiciParametri");
    // Parametri is emptied before Codice changes type, so no old value has to be converted. The
    // index that contains Codice is created only after the change.
    EseguiNonContato("delete from Parametri");
    CambiaTipoColonna("Parametri", "Codice", "varchar(254)");
    p.C(CreaIndice("idxCondEseGeCod", "Parametri", "idCondominio,idEsercizio,idGestione,Codice"));
    p.C(AggiungiColonne("Flussi", "ForzaturaManuale Bit"));
    p.C(CreaTabella("z_TipiResidente", "idTipoResidente integer, TipoResidente varchar(80)", "idxTipRes"));
    p.Versione();
    EseguiNonContato("update Flussi set ForzaturaManuale=0");
    // z_TipiResidente has no Identity column, so the ids 0, 1 and 2 are written out and must stay
    // distinct. The rows are added outside the count.
    EseguiNonContato("insert into z_TipiResidente(idTipoResidente,TipoResidente) values(1," + Testo("residente") + ")");
    EseguiNonContato("insert into z_TipiResidente(idTipoResidente,TipoResidente) values(0," + Testo("non resid.") +
                     ")");
    EseguiNonContato("insert into z_TipiResidente(idTipoResidente,TipoResidente) values(2," + Testo("cessato") + ")");
}

// Numbers the rows of RateTotali from 1 within each gestione, in the order in which the query
// hands them back. As in RoundDeductions, the updates are only queued while reading and run once
// the query is closed. If there is no data set, nothing is numbered.
void NumberInstalments()
{
    db::TDataSet* data = Interroga("select IdTotaleRata,IdGestione from RateTotali");
    if (data == nullptr)
        return;
    std::map<int, int> counters;
    std::vector<std::string> statements;
    for (; !data->Eof(); data->Next()) {
        // Rows without a gestione share one counter under key 0.
        const int account = data->Fields(1)->IsNull() ? 0 : data->Fields(1)->AsInteger();
        // A key seen for the first time starts at 0 in the map, so the increment before use gives
        // 1. Rows of gestioni 3, 3 and 5 receive 1, 2 and 1.
        const int number = ++counters[account];
        const std::string sql = "update RateTotali set ProgressivoRata=" + std::to_string(number) +
                                " where IdTotaleRata=" + std::to_string(data->Fields(0)->AsInteger());
        statements.push_back(sql);
    }
    DbCloseTollerato(data, "NumberInstalments");
    for (const std::string& sql : statements)
        Esegui(sql);
}

// The column must be there before NumberInstalments writes to it. The numbering is not counted, so
// the total is 2.
void Step20221140(clsPasso& p)
{
    p.C(AggiungiColonne("RateTotali", "ProgressivoRata integer"));
    p.Versione();
    NumberInstalments();
}

void Step20221141(clsPasso& p)
{
    // Step20221140 normally adds this column. The check avoids adding it twice, and since it is
    // not counted, the total is 4 with or without it.
    if (!EsisteColonna("RateTotali", "ProgressivoRata"))
        AggiungiColonne("RateTotali", "ProgressivoRata integer");
    p.C(AggiungiColonne("Lavori", "TipoBonus char(1), TipoCessione char(1)"));
    p.C(AggiungiColonne("Detrazioni", "CF_SoggettoAttribuito varchar(16), SuperBonus char(1), "
                                      "Tipo_SoggettoAttribuito integer, CessioneCredito char(1)"));
    // Every existing row gets '_' in both columns, so none is left null.
    p.C(EseguiSql("update Lavori set TipoBonus='_',TipoCessione='_'"));
    p.Versione();
    Servizi().AggiornaTipiIntervento();
}

// The service call is not passed to p.C, so the total is 1.
void Step20221143(clsPasso& p)
{
    Servizi().AggiornaTipiIntervento();
    p.Versione();
}

void Step20221144(clsPasso& p)
{
    p.C(CreaTabella("EsenzioniRiparto",
                    "idEsenzioneRiparto Integer Identity(1,1), idEsercizio integer, idGestione integer, "
                    "idTabella integer, idGruppo integer, idPersona integer, idUnita integer, idPersonaDst integer, "
                    "idUnitaDst integer, EszDal Date, EszAl Date, EszQuota Decimal(19,2), Note Text, Originale Text, "
                    "Ordine integer",
                    "idxEsz"));
    p.C(CreaIndice("idxEszEse", "EsenzioniRiparto", "idEsercizio,Ordine,idPersona"));
    p.Versione();
}

void Step20221145(clsPasso& p)
{
    p.C(AggiungiColonne("SubentriSaldi", "bEsentato Bit"));
    p.Versione();
}

// The old index goes before the columns are dropped, and the new one is built last because it
// includes DataContabile, added just above it. NomePersona, which came with Step20211131, is
// removed without copying its values to Nominativo. Six changes and the version make 7.
void Step20221147(clsPasso& p)
{
    p.C(AggiungiColonne("Estratti", "Nome varchar(254), TipoEstratto char(1), OriginalHeader varchar(254)"));
    p.C(EliminaIndice("RigheEstratto", "idxREst"));
    p.C(EliminaColonne("RigheEstratto", "DataReg"));
    p.C(EliminaColonne("RigheEstratto", "NomePersona"));
    p.C(AggiungiColonne("RigheEstratto", "Importo Float, DataContabile Date, Descrizione varchar(254), "
                                         "Nominativo varchar(254), Indirizzo varchar(254), "
                                         "NumeroProgressivo integer, Divisa varchar(4)"));
    p.C(CreaIndice("idxRidEst", "RigheEstratto", "idEstratto,DataValuta,DataContabile,idRigaEstratto"));
    p.Versione();
}

void Step20221149(clsPasso& p)
{
    // The two codes change places on the way to the other column: 1 in RicalcoloContatori gives 2
    // in RicalcoloLettura, and 2 gives 1. Since the conditions read a column that neither update
    // writes, the second does not undo the first. Both must run before RicalcoloContatori is
    // dropped. With other codes, RicalcoloLettura keeps its value.
    p.C(EseguiSql("update Tabelle set RicalcoloLettura=2 where RicalcoloContatori=1"));
    p.C(EseguiSql("update Tabelle set RicalcoloLettura=1 where RicalcoloContatori=2"));
    p.C(AggiungiColonne("RigheEstratto", "bIgnoraRiga Bit"));
    p.C(EliminaColonne("Tabelle", "RicalcoloContatori"));
    p.C(AggiungiColonne("Movimenti", "idRigaEstratto integer, AnnoF24 integer, MeseF24 integer"));
    p.C(CreaIndice("idxMovRigEst", "Movimenti", "idRigaEstratto,idMovimento"));
    p.Versione();
    // Year and month are taken from the payment date: 16 March 2021 gives AnnoF24 2021 and MeseF24
    // 3. Rows without a date keep null in both.
    Esegui("update Movimenti set AnnoF24=" + sqlEngine->SqlDatePart("year", "DataPagamento") +
              ",MeseF24=" + sqlEngine->SqlDatePart("month", "DataPagamento") + " where DataPagamento is not null");
}

// One row of z_TipiCapitolo. Its OrdineTipo is not stored here but follows from the row's place in
// kChapterTypes.
struct ChapterType {
    const char* Codice;
    const char* Nome;
    const char* Titolo;
};

// The order of the rows is the order of OrdineTipo, so moving a row renumbers it and those it
// passes. The letters are separate from those of kVoiceTypes: "E" is an income here and a debt
// there. Titolo may repeat, as it does for "R" and "V"; Codice may not need more than one
// character, as its column is char(1).
constexpr ChapterType kChapterTypes[] = {
    {"U", "Uscita", "USCITE"},
    {"E", "Entrata", "ENTRATE"},
    {"R", "Versamento Rata", "VERSAMENTO RATE"},
    {"V", "Versamento Unico", "VERSAMENTO RATE"},
    {"A", "Acconto Rata", "ACCONTI RATE"},
    {"I", "Interessi di Mora", "INTERESSI DI MORA"},
    {"S", "Saldo precedente", "SALDI ESERCIZIO PRECEDENTE"},
    {"F", "Fondo", "FONDI"},
    {"D", "Diviso tra Capitoli", "CAPITOLI DIVISI AUTOMATICAMENTE"},
    {"M", "Diviso Manualmente", "CAPITOLI DIVISI MANUALMENTE"},
    {"C", "Mastro / Conto", "MASTRI/CONTI"},
};

void Step20221153(clsPasso& p)
{
    p.C(CreaTabella("z_TipiCapitolo",
                    "idTipoCapitolo Integer Identity(1,1), CodiceTipo char(1), NomeTipo varchar(64), "
                    "TitoloStampa varchar(254), OrdineTipo integer, bStampaSezioneNeiBilanci Bit",
                    "idxZTC"));
    p.C(CreaIndice("idxZTCOrd", "z_TipiCapitolo", "OrdineTipo,CodiceTipo,NomeTipo"));
    // Positions become 1, 4, 7 and so on up to 31 for the eleventh row, which leaves two free
    // numbers between neighbours. The inserts are not counted, so a longer list does not change
    // the total of 3.
    int position = 0;
    for (const ChapterType& row : kChapterTypes)
        Esegui("insert into z_TipiCapitolo(CodiceTipo,NomeTipo,TitoloStampa,OrdineTipo,bStampaSezioneNeiBilanci) "
               "values(" +
               Testo(row.Codice) + "," + Testo(row.Nome) + "," + Testo(row.Titolo) + "," +
               std::to_string(3 * position++ + 1) + "," + sqlEngine->SqlTrue() + ")");
    p.Versione();
}

void Step20221157(clsPasso& p)
{
    p.C(AggiungiColonne("Gruppi", "bSaltoPagina Bit"));
    p.C(AggiungiColonne("Defaults", "bAvvisoDocDuplicati Bit"));
    p.C(CreaIndice("idxScaForDat", "Scadenze", "idFornitore,Data,idCondominio,idScadenza"));
    p.Versione();
    // Existing rows get their starting values after the version and outside the count. The last
    // update fills only the nulls left in the column from Step20201099 and keeps choices already
    // made.
    EseguiNonContato("update Gruppi set bSaltoPagina=1");
    EseguiNonContato("update Defaults set bAvvisoDocDuplicati=1");
    EseguiNonContato("update MAV set UsaNomePrivacy=0 where UsaNomePrivacy is null");
}

}  // namespace

double ArrotondaUnita(double amount)
{
    return std::trunc(amount >= 0 ? amount + 0.50000000001 : amount - 0.499999999999);
}

// Appends to the list it is given without clearing or sorting it, so it has to be called after
// AppendSteps2020 for the steps to stay in ascending order.
void AppendSteps2021(std::vector<PassoAggiornamento>& steps)
{
    // The third value again equals the p.C calls of the step plus one for p.Versione: Step20211114
    // has ten, hence 11. It must change together with the step. In the second value the year
    // appears twice, in full and as two digits, so 2022.1135 is 2022 22 1135.
    const std::vector<PassoAggiornamento> more = {
        {"Aggiornamento 2021.1101", 2021211101, 2, "2021.1101", Step20211101},
        {"Aggiornamento 2021.1102", 2021211102, 3, "2021.1102", Step20211102},
        {"Aggiornamento 2021.1107", 2021211107, 2, "2021.1107", Step20211107},
        {"Aggiornamento 2021.1111", 2021211111, 4, "2021.1111", Step20211111},
        {"Aggiornamento 2021.1113", 2021211113, 1, "2021.1113", Step20211113},
        {"Aggiornamento 2021.1114", 2021211114, 11, "2021.1114", Step20211114},
        {"Aggiornamento 2021.1115", 2021211115, 4, "2021.1115", Step20211115},
        {"Aggiornamento 2021.1116", 2021211116, 2, "2021.1116", Step20211116},
        {"Aggiornamento 2021.1117", 2021211117, 1, "2021.1117", VersionOnly},
        {"Aggiornamento 2021.1118", 2021211118, 2, "2021.1118", Step20211118},
        {"Aggiornamento 2021.1120", 2021211120, 6, "2021.1120", Step20211120},
        {"Aggiornamento 2021.1121", 2021211121, 2, "2021.1121", Step20211121},
        {"Aggiornamento 2021.1123", 2021211123, 3, "2021.1123", Step20211123},
        {"Aggiornamento 2021.1125", 2021211125, 1, "2021.1125", Step20211125, {2021211124}},
        {"Aggiornamento 2021.1128", 2021211128, 2, "2021.1123", Step20211128},
        {"Aggiornamento 2021.1130", 2021211130, 6, "2021.1130", Step20211130},
        {"Aggiornamento 2021.1131", 2021211131, 2, "2021.1131", Step20211131},
        {"Aggiornamento 2021.1132", 2021211132, 8, "2021.1132", Step20211132},
        {"Aggiornamento 2022.1135", 2022221135, 2, "2021.1135", Step20221135},
        {"Aggiornamento 2022.1138", 2022221138, 2, "2021.1138", Step20221138},
        {"Aggiornamento 2022.1139", 2022221139, 4, "2022.1139", Step20221139},
        {"Aggiornamento 2022.1140", 2022221140, 2, "2022.1140", Step20221140},
        {"Aggiornamento 2022.1141", 2022221141, 4, "2022.1141", Step20221141},
        {"Aggiornamento 2022.1143", 2022221143, 1, "2022.1143", Step20221143},
        {"Aggiornamento 2022.1144", 2022221144, 3, "2022.1144", Step20221144},
        {"Aggiornamento 2022.1145", 2022221145, 2, "2022.1145", Step20221145},
        {"Aggiornamento 2022.1147", 2022221147, 7, "2022.1147", Step20221147},
        {"Aggiornamento 2022.1149", 2022221149, 7, "2022.1149", Step20221149},
        {"Aggiornamento 2022.1153", 2022221153, 3, "2022.1153", Step20221153},
        {"Aggiornamento 2022.1157", 2022221157, 4, "2022.1157", Step20221157},
        {"Aggiornamento 2022.1158", 2022221158, 1, "2022.1158", VersionOnly},
    };
    steps.insert(steps.end(), more.begin(), more.end());
}

}  // namespace schema

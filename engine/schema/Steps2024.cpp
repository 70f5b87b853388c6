// The procedure's own steps from 2024122401 to 2025127401.
#include "engine/schema/LaterSteps.h"

#include "engine/schema/Archive.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/schema/SchemaOps.h"

namespace schema {

namespace {

// Supplies the schema update steps that follow the 2023 ones and appends them to the catalogue
// through AppendSteps2024. Each step changes tables, columns or indexes and ends with p.Versione;
// results passed to p.C enter the step's count, while repairs and plain data updates mostly stay
// outside it. Several steps depend on earlier ones: they replace columns those created, fill nulls
// left behind or rebuild objects an archive lacks. Where data moves to a new column or table, the
// old one is dropped after the copy has succeeded.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

// Both columns are short-lived: Step122402 drops them again and puts the AliasMobile table in
// their place.
void Step122401(clsPasso& p)
{
    p.C(AggiungiColonne("Fascicoli", "MittenteCellulare varchar(16)"));
    p.C(AggiungiColonne("Condomini", "Cellulare varchar(16)"));
    p.Versione();
}

// Returns 3 when the table and both indexes succeed. Step122402 counts that sum, while Step123903
// calls this as a repair and ignores it. uuidMD is created here as char(36) without uuisMD;
// Step122502 or the end of Step123903 brings the table to its later form, so a change here must
// still suit both.
int CreateAliases()
{
    int sum = CreaTabella("AliasMobile",
                          "idAliasMobile Integer Identity(1,1), idCondominio integer, uuidMD char(36), "
                          "Alias varchar(11), Cellulare varchar(16), Descrizione varchar(254), Ordine integer",
                          "idxAMob");
    sum += CreaIndice("idxAMobCond", "AliasMobile", "idCondominio,Ordine,Descrizione,idAliasMobile");
    sum += CreaIndice("idxAMobOrd", "AliasMobile", "Ordine,Descrizione,idAliasMobile");
    return sum;
}

// The expected 7 is two drops, 3 from CreateAliases, one added column and 1 for Versione.
void Step122402(clsPasso& p)
{
    p.C(EliminaColonne("Fascicoli", "MittenteCellulare"));
    p.C(EliminaColonne("Condomini", "Cellulare"));
    p.C(CreateAliases());
    p.C(AggiungiColonne("Fascicoli", "idAliasMobile integer"));
    p.Versione();
}

void Step122403(clsPasso& p)
{
    // The index leads with idFlusso, so the column has to be there first.
    p.C(AggiungiColonne("MovCU", "idFlusso integer"));
    p.C(CreaIndice("idxFluCU", "MovCU", "idFlusso,idMovimento,idMovCU"));
    EseguiNonContato("update Fascicoli set Tipo='X' where Tipo='A'");
    EseguiNonContato("update Fascicoli set Tipo='L' where Tipo='m'");
    EseguiNonContato("update Fascicoli set Tipo='D' where Tipo='e'");
    p.Versione();
}

void Step122405(clsPasso& p)
{
    EseguiNonContato("update MovCC set IgnoraMovCC=0 where IgnoraMovCC is null");
    p.Versione();
}

void Step122501(clsPasso& p)
{
    p.C(AggiungiColonne("Lavori", "StatoAttuale char(1)"));
    // Every job starts as 'D', then those whose end date is today or earlier become 'C'. A job
    // with a null Fine fails the comparison and stays 'D'. The general update must come first, or
    // it would overwrite the 'C' rows.
    EseguiNonContato("update Lavori set StatoAttuale='D'");
    EseguiNonContato("update Lavori set StatoAttuale='C' where Fine<=" + DbDate(Servizi().Oggi(), true));
    p.Versione();
}

// uuidMD changes from char(36) to varchar(36) by being dropped and added again. The drop must come
// first because the name is the same, and the old values are not carried over.
void Step122502(clsPasso& p)
{
    p.C(EliminaColonne("AliasMobile", "uuidMD"));
    p.C(AggiungiColonne("AliasMobile", "uuidMD varchar(36), uuisMD varchar(36)"));
    p.Versione();
}

void Step122503(clsPasso& p)
{
    p.C(AggiungiColonne("RigheFattureElettroniche",
                        "Qta Float, UM varchar(16), Prezzo Float, Sconto Float, Aliquota Float"));
    p.Versione();
}

// The index on idMovimentoBaseSpese follows the call that adds that column. Four counted calls and
// Versione make the expected 5.
void Step122601(clsPasso& p)
{
    p.C(AggiungiColonne("Capitoli", "idCapitoloSpese integer, ImportoSpese Float, bSospendiSpese Bit"));
    p.C(AggiungiColonne("Movimenti", "idMovimentoBaseSpese integer"));
    p.C(AggiungiColonne("Condomini", "bAddebitoDirettoMD Bit, MDBillingUUid varchar(36)"));
    p.C(CreaIndice("idxMidSpe", "Movimenti", "idMovimentoBaseSpese,idMovimento"));
    EseguiNonContato("update Condomini set bAddebitoDirettoMD=0");
    // The zero matters later: Step123101 looks for bSospendiSpese=0, which a null would not match.
    EseguiNonContato("update Capitoli set bSospendiSpese=0");
    p.Versione();
}

void Step122602(clsPasso& p)
{
    // Fornitore stands for both columns: if it exists, NumeroDoc is not looked for. The result
    // stays out of the count, so the expected 1 holds whether or not the columns had to be added.
    if (!EsisteColonna("RigheEstratto", "Fornitore"))
        AggiungiColonne("RigheEstratto", "Fornitore varchar(254), NumeroDoc varchar(32)");
    p.Versione();
}

void Step122603(clsPasso& p)
{
    p.C(AggiungiColonne("DestinatariFascicolo", "Ordine integer"));
    p.C(CreaIndice("idxDFsOrd", "DestinatariFascicolo", "idFascicolo,Ordine,idPersona"));
    p.Versione();
}

// Turns nulls into 0, so that comparisons with 0 find these rows as well. Step123501 later drops
// bRegPostaNew.
void Step122901(clsPasso& p)
{
    EseguiNonContato("update Condomini set bRegPostaNew=0 where bRegPostaNew is null");
    EseguiNonContato("update Condomini set bAddebitoDirettoMD=0 where bAddebitoDirettoMD is null");
    p.Versione();
}

// Folds the flag bSospendiSpese into the number TipoSpese. A row with idCapitoloSpese 12 and flag
// 0 gets 1; with flag 1, or without a linked idCapitoloSpese, it stays 0. The second update runs
// only if the first succeeded, and a failure of either sends -1 to p.C and leaves the flag column
// in place.
void Step123101(clsPasso& p)
{
    p.C(AggiungiColonne("Capitoli", "TipoSpese integer"));
    // The flag goes only when its meaning has reached the new column.
    const bool copied = EseguiSql("update Capitoli set TipoSpese=0") > 0 &&
                        EseguiSql("update Capitoli set TipoSpese=1 where idCapitoloSpese>0 and bSospendiSpese=0") > 0;
    p.C(copied ? EliminaColonne("Capitoli", "bSospendiSpese") : -1);
    p.Versione();
}

void Step123201(clsPasso& p)
{
    if (EsisteTabella("RigheFattura"))
        EseguiNonContato("drop table RigheFattura");
    if (EsisteTabella("CelleCollegate"))
        EseguiNonContato("drop table CelleCollegate");
    p.Versione();
}

void Step123202(clsPasso& p)
{
    // Builds the names CU04, CU05, CU07, CU08 and CU09; CU06 is left out and keeps its nulls. The
    // results are not counted.
    for (int n : {4, 5, 7, 8, 9}) {
        const std::string column = "CU0" + std::to_string(n);
        Esegui("update MovCU set " + column + "=0.0 where " + column + " is NULL");
    }
    p.Versione();
}

void Step123501(clsPasso& p)
{
    p.C(AggiungiColonne("ContenutiFascicolo", "Formato char(1), idMAV integer"));
    p.C(EliminaColonne("DestinatariFascicolo", "DataInvioD"));
    p.C(CreaIndice("idxCFMV", "ContenutiFascicolo", "idMAV,idContenutoFascicolo"));
    // Three columns go in one call, which counts once: four counted calls and Versione give the
    // expected 5.
    p.C(EliminaColonne("Condomini", "bRegPostaNew, bRegPosta, CodicePostalizzazione"));
    // All contents get 'D' first, then those belonging to a Fascicoli row of Tipo 'U' are changed
    // to 'F'; swapped, the general update would undo the special one.
    EseguiNonContato("update ContenutiFascicolo set Formato='D'");
    EseguiNonContato("update ContenutiFascicolo set Formato='F' where idFascicolo in(select idFascicolo from Fascicoli "
                     "where Tipo='U')");
    p.Versione();
}

void Step123801(clsPasso& p)
{
    p.C(AggiungiColonne("Condomini", "MDBankUUid varchar(36)"));
    p.Versione();
}

void Step123901(clsPasso& p)
{
    p.C(CreaIndice("idxMovLav", "Movimenti", "idLavoro,idMovimento,idEsercizio,idGestione,Numero"));
    p.Versione();
}

void Step123902(clsPasso& p)
{
    // The next call's index begins with this column, so the two can't change places.
    p.C(AggiungiColonne("Contenuti", "idCondominio integer"));
    p.C(CreaIndice("idxCnCndSz", "Contenuti", "idCondominio,idSezione,idContenuto"));
    p.C(AggiungiColonne("TestiWEB", "Creato DateTime, Pubblicato DateTime"));
    p.Versione();
}

// Apart from the new Nota column, this step brings an archive up to a known state, building only
// what it finds absent. None of those repairs reaches p.C, because how many run depends on the
// archive; the expected count stays 2 in each case.
void Step123903(clsPasso& p)
{
    p.C(AggiungiColonne("Contenuti", "Nota varchar(254)"));
    if (!EsisteTabella("Allegati")) {
        CreaTabella("Allegati",
                    "idAllegato Integer Identity(1,1), idCondominio integer, idMaster integer, Tipo integer, "
                    "Nome varchar(254), Collegamento varchar(250), Ordine integer, DataFile Date, Note Text",
                    "idxAllegati");
        CreaIndice("idxAllMasAll", "Allegati", "idCondominio,idMaster,idAllegato,Tipo");
        CreaIndice("idxAllAllMas", "Allegati", "idCondominio,idAllegato,idMaster,Tipo");
        CreaIndice("idxAllMas", "Allegati", "idMaster,idAllegato,Tipo");
    }
    if (!EsisteTabella("Acquisizioni")) {
        CreaTabella("Acquisizioni",
                    "idAcquisizione Integer Identity(1,1), idCondominio integer, FileName char(254), Data Date, "
                    "Source Text, Ferrolo Text",
                    "idxKeyImport");
        CreaIndice("idxImport", "Acquisizioni", "idCondominio,Data,idAcquisizione");
    }
    // Must come before the uuisMD check below: CreateAliases builds the table in its first form,
    // and that check then swaps in the varchar columns.
    if (!EsisteTabella("AliasMobile"))
        CreateAliases();
    // The missing key column marks a table of another layout. It is dropped together with its rows
    // and built anew under the same name, so nothing in it is kept.
    if (!EsisteColonna("Assistenze", "idAssistenza")) {
        Esegui("drop table Assistenze");
        CreaTabella("Assistenze",
                    "idAssistenza Integer Identity(1,1), Data DateTime, Oggetto varchar(254), Testo Text, "
                    "email varchar(254)",
                    "idxAssist");
    }
    // Makes the same exchange as Step122502, for a table that still lacks uuisMD. Here too the old
    // uuidMD values are lost, and the drop has to precede the add.
    if (!EsisteColonna("AliasMobile", "uuisMD")) {
        EliminaColonne("AliasMobile", "uuidMD");
        AggiungiColonne("AliasMobile", "uuidMD varchar(36), uuisMD varchar(36)");
    }
    p.Versione();
}

void Step124001(clsPasso& p)
{
    p.C(CreaTabella("PostaWEB",
                    "idPostaWEB Integer Identity(1,1), idCondominio integer, idPersona integer, Oggetto varchar(254), "
                    "Testo Text, DataOra DateTime, DaLeggere Bit, Tipo char(1), UUID varchar(36)",
                    "idxPWP"));
    p.C(CreaIndice("idxPWConPer", "PostaWEB", "idCondominio,idPersona,DataOra,idPostaWEB"));
    p.Versione();
}

void Step124401(clsPasso& p)
{
    // Each table is looked up first, so that an archive without it doesn't get a failing drop.
    for (const char* table : {"VociLink", "Postalizzazioni", "ContenutiPosta", "DestinatariPosta", "z_Tipi", "Stampe"})
        if (EsisteTabella(table))
            EseguiNonContato(std::string("drop table ") + table);
    // Announces the period copy through the status service before the work on it starts.
    Servizi().Stato("Aggiornamento Periodi...");
    p.C(CreaTabella("Periodi4",
                    "idPeriodo4 Integer Identity(1,1), idGestione integer, idTabella integer, idGruppo integer, "
                    "Tipo integer, Dal Date, Al Date, Valore Float, Somma Float",
                    "idxPer4Idx"));
    // The identity column idPeriodo4 is not in the insert's column list that follows, so copied
    // rows get new numbers and don't keep their key from Periodi3.
    p.C(CreaIndice("idxPer4b", "Periodi4", "idGestione,idTabella,idGruppo,Tipo,Dal"));
    // The old periods go only once they are in the new table.
    const bool copied =
        EseguiSql("insert into Periodi4(idGestione,idTabella,idGruppo,Tipo,Dal,Al,Valore,Somma) select idGestione,"
                  "idTabella,idGruppo,Tipo,Dal,Al,Valore,Somma from Periodi3") > 0;
    p.C(copied ? EliminaTabella("Periodi3") : -1);
    p.Versione();
}

void Step124501(clsPasso& p)
{
    // The index covers Nome, so it is taken away before the column changes type and is rebuilt
    // afterwards. These three calls are not counted; the expected 2 comes from the added columns
    // and Versione.
    EliminaIndice("VociCE", "idxVCEConEse");
    CambiaTipoColonna("VociCE", "Nome", "varchar(254)");
    CreaIndice("idxVCEConEse", "VociCE", "idCondominio,idEsercizio,Ordine,Nome");
    p.C(AggiungiColonne("VociCE", "TipoVoceCE char(1), idContoCE integer"));
    // All rows become 'N', then those with bManuale=1 become 'M'. The && skips the second update
    // if the first fails. Unlike in Step123101, a failed copy sends no -1: bManuale just stays,
    // and the count doesn't show it.
    const bool copied = EseguiSql("update VociCE set TipoVoceCE='N'") > 0 &&
                        EseguiSql("update VociCE set TipoVoceCE='M' where bManuale=1") > 0;
    if (copied)
        EliminaColonne("VociCE", "bManuale");
    p.Versione();
}

void Step124801(clsPasso& p)
{
    p.C(CreaIndice("idxLeSoTiTa", "LettureSomma", "Tipo,idTabella"));
    p.C(CreaIndice("idxImpGeGru", "Importi", "idGestione,idGruppo"));
    p.Versione();
}

// The first two indexes are those of Step124801 and are created again only where they are absent.
// These repairs and the creation of Bollettini stay uncounted, so the expected 3 holds for
// archives with and without them.
void Step125002(clsPasso& p)
{
    if (!EsisteIndice("LettureSomma", "idxLeSoTiTa"))
        CreaIndice("idxLeSoTiTa", "LettureSomma", "Tipo,idTabella");
    if (!EsisteIndice("Importi", "idxImpGeGru"))
        CreaIndice("idxImpGeGru", "Importi", "idGestione,idGruppo");
    if (!EsisteTabella("Bollettini")) {
        CreaTabella("Bollettini",
                    "idBollettino Integer Identity(1,1), idCondominio integer, idPersona integer, idUnita integer, "
                    "idMovimento integer, idGestione integer, idRata integer, Scadenza Date, Importo Float",
                    "idxKeyBollettini");
        CreaIndice("idxBollIds", "Bollettini", "idCondominio,idGestione,idPersona,idUnita");
    }
    // Runs whether or not the table was just created, hence its place after the block that ensures
    // Bollettini exists.
    p.C(CreaIndice("idxBollMov", "Bollettini", "idMovimento,idBollettino"));
    p.C(CreaIndice("idxBollRat", "Bollettini", "idRata,idBollettino"));
    p.Versione();
}

// The table's key idEsitoMAV is the name under which Step125802 later adds a column to RigheMAV.
// One table and two indexes plus Versione make 4.
void Step125301(clsPasso& p)
{
    p.C(CreaTabella("EsitiMAV",
                    "idEsitoMAV Integer Identity(1,1), idCondominio integer, Ricevuto Date, Elaborato Bit, "
                    "Errato Bit, ProfiloUuid varchar(36), EsitoUuid varchar(36), cbi Text",
                    "idxEM"));
    p.C(CreaIndice("idxEMCon", "EsitiMAV", "idCondominio,Ricevuto,idEsitoMAV"));
    p.C(CreaIndice("idxEMUuid", "EsitiMAV", "EsitoUuid,idEsitoMAV"));
    p.Versione();
}

void Step125401(clsPasso& p)
{
    p.C(AggiungiColonne("Fornitori", "bForzaCert Bit"));
    // Existing rows get an explicit 0, since a newly added column without a default holds null.
    EseguiNonContato("update Fornitori set bForzaCert=0");
    p.Versione();
}

void Step125701(clsPasso& p)
{
    p.C(AggiungiColonne("Subentri", "bIgnoraSubentro Bit"));
    EseguiNonContato("update Subentri set bIgnoraSubentro=0");
    p.Versione();
}

void Step125801(clsPasso& p)
{
    p.C(EliminaColonne("Tabelle", "Consuntivo, Preventivo"));
    p.Versione();
}

void Step125802(clsPasso& p)
{
    // The index below starts with idEsitoMAV and needs this call to have added it. CausaleIncasso
    // is given 254 characters here and is cut to 5 by Step126901.
    p.C(AggiungiColonne("RigheMAV", "idEsitoMAV integer, TipoEsito char(1), ImportoIncasso Float, DataIncasso Date, "
                                    "ValutaIncasso Date, CausaleIncasso varchar(254)"));
    p.C(CreaIndice("idxRMES", "RigheMAV", "idEsitoMAV,idRigaMAV"));
    p.Versione();
}

// Both indexes contain Nominativo, so they are dropped before its type changes and are created
// again with the same names after it. The type change itself is not counted: two drops, two
// creations and Versione make the expected 5.
void Step125803(clsPasso& p)
{
    p.C(EliminaIndice("Persone", "idxCondNome"));
    p.C(EliminaIndice("Persone", "idxConOrdNomPersone"));
    CambiaTipoColonna("Persone", "Nominativo", "varchar(254)");
    p.C(CreaIndice("idxCondNome", "Persone", "idCondominio,Nominativo,idPersona"));
    p.C(CreaIndice("idxConOrdNomPersone", "Persone", "idCondominio,Ordine,Nominativo,idPersona"));
    p.Versione();
}

void Step126001(clsPasso& p)
{
    // Covers rows whose flag is null in spite of Step125701, which set 0 on the rows present when
    // it ran. This update is counted, so the catalogue expects 2.
    p.C(EseguiSql("update Subentri set bIgnoraSubentro=0 where bIgnoraSubentro is null"));
    p.Versione();
}

// Follows the pattern of Step125803 for Ditta: both indexes on the column go, the type changes
// uncounted, and the indexes return.
void Step126002(clsPasso& p)
{
    p.C(EliminaIndice("Fornitori", "idxDitta"));
    p.C(EliminaIndice("Fornitori", "idxForOrdineDit"));
    CambiaTipoColonna("Fornitori", "Ditta", "varchar(254)");
    p.C(CreaIndice("idxDitta", "Fornitori", "Ditta,idFornitore"));
    p.C(CreaIndice("idxForOrdineDit", "Fornitori", "Ordine,Ditta,idFornitore"));
    p.Versione();
}

void Step126301(clsPasso& p)
{
    if (!EsisteTabella("Immagini")) {
        // The catalogue expects 1, which fits an archive that already has the table. When it is
        // created here, the table, its index and Versione make 3, so the expectation is raised
        // before the first counted call.
        p.ImpostaAttesi(3);
        p.C(CreaTabella("Immagini",
                        "idImmagine Integer Identity(1,1), idModulo integer, idImmagineLink integer, "
                        "Nome varchar(254), Pagina integer, Immagine Text",
                        "idxIM"));
        p.C(CreaIndice("idxIMMod", "Immagini", "idModulo,Pagina,idImmagine"));
    }
    p.Versione();
}

void Step126901(clsPasso& p)
{
    // The result of the type change is not passed to p.C, so Versione alone makes up the expected
    // 1.
    CambiaTipoColonna("RigheMAV", "CausaleIncasso", "varchar(5)");
    p.Versione();
}

void Step127302(clsPasso& p)
{
    // Unlike in the steps above, the type change after this call is counted as well; together with
    // Versione that makes 3.
    p.C(AllargaDecimali());
    // The cadastral parcel may hold a blank and a second number ("123 45").
    p.C(CambiaTipoColonna("Subalterni", "Mappale", "varchar(20)"));
    p.Versione();
}

// An index that is already there is entered as 1, just like one created now, so the total is 3
// either way and needs no ImpostaAttesi.
void Step127303(clsPasso& p)
{
    // The recalculation finds a unit's totals by table and group, and a unit's balances, by every column it knows.
    // An archive that has them already keeps them.
    p.C(EsisteIndice("Totali", "idxTotGesUniTip")
            ? 1
            : CreaIndice("idxTotGesUniTip", "Totali", "idGestione,idUnita,Tipo,idTabella,idGruppo"));
    p.C(EsisteIndice("SubentriSaldi", "idxSubSalGesUni")
            ? 1
            : CreaIndice("idxSubSalGesUni", "SubentriSaldi", "idGestione,idUnita,Tipo"));
    p.Versione();
}

void Step127304(clsPasso& p)
{
    // Each recalculation writes the balances by period and the reminders anew and then updates every row it wrote,
    // up to three times in the same transaction: room in the page for those versions.
    p.C(LasciaSpazioAggiornamenti("SubentriSaldi", 30));
    p.C(LasciaSpazioAggiornamenti("Solleciti", 30));
    // A reading is saved by its id, which no index held: every save read the whole table.
    p.C(EsisteIndice("Letture", "idxLettId") ? 1 : CreaIndice("idxLettId", "Letture", "idLettura"));
    p.Versione();
}

// An archive in use without resolution types gets those of a new archive, which counts no vote without a type; one
// with types of its own keeps them, and an empty one gets them with the other base rows.
void Step127401(clsPasso& p)
{
    // Both conditions must hold: no row in TipoDelibere and at least one in Condomini. Otherwise
    // the step does nothing but call Versione, and the catalogue's count of 1 fits.
    if (passi::PrimoIntero("select count(*) from TipoDelibere") == 0 &&
        passi::PrimoIntero("select count(*) from Condomini") != 0) {
        // The inserted types add 1 to that of Versione, so 2 is expected on this branch. A failed
        // insert enters -1, and the sum can't reach 2.
        p.ImpostaAttesi(2);
        p.C(InserisciTipiDelibere() ? 1 : -1);
    }
    p.Versione();
}

}  // namespace

// Adds the rows at the end, so the 2023 steps already in the vector keep their place in front.
// CatalogoPassiPropri calls this once, while building its static list; a second call on the same
// vector would enter each step twice.
void AppendSteps2024(std::vector<PassoAggiornamento>& steps)
{
    // The numbers keep rising from row to row, so a new step belongs at the end with a higher one.
    // The third value must match the step's counted calls plus Versione; Step126301 and Step127401
    // are entered with 1 and raise it themselves when they find work to do.
    const std::vector<PassoAggiornamento> more = {
        {"Aggiornamento 2024122401-01", 2024122401, 3, "2024122401", Step122401},
        {"Aggiornamento 2024122402-02", 2024122402, 7, "2024122402", Step122402},
        {"Aggiornamento 2024122403-03", 2024122403, 3, "2024122403", Step122403},
        {"Aggiornamento 2024122404-04", 2024122404, 1, "2024122404", VersionOnly},
        {"Aggiornamento 2024122405-05", 2024122405, 1, "2024122405", Step122405},
        {"Aggiornamento 2024122501-01", 2024122501, 2, "2024122501", Step122501},
        {"Aggiornamento 2024122502-02", 2024122502, 3, "2024122502", Step122502},
        {"Aggiornamento 2024122503-03", 2024122503, 2, "2024122503", Step122503},
        {"Aggiornamento 2024122601-01", 2024122601, 5, "2024122601", Step122601},
        {"Aggiornamento 2024122602-02", 2024122602, 1, "2024122602", Step122602},
        {"Aggiornamento 2024122603-03", 2024122603, 3, "2024122603", Step122603},
        {"Aggiornamento 2024122901-01", 2024122901, 1, "2024122901", Step122901},
        {"Aggiornamento 2024123101-01", 2024123101, 3, "2024123101", Step123101},
        {"Aggiornamento 2024123201-01", 2024123201, 1, "2024123201", Step123201},
        {"Aggiornamento 2024123202-02", 2024123202, 1, "2024123202", Step123202},
        {"Aggiornamento 2024123501-01", 2024123501, 5, "2024123501", Step123501},
        {"Aggiornamento 2024123801-01", 2024123801, 2, "2024123801", Step123801},
        {"Aggiornamento 2024123901-01", 2024123901, 2, "2024123901", Step123901},
        {"Aggiornamento 2024123902-02", 2024123902, 4, "2024123902", Step123902},
        {"Aggiornamento 2024123903-03", 2024123903, 2, "2024123903", Step123903},
        {"Aggiornamento 2024124001-01", 2024124001, 3, "2024124001", Step124001},
        {"Aggiornamento 2024124401-01", 2024124401, 4, "2024124401", Step124401},
        {"Aggiornamento 2024124501-01", 2024124501, 2, "2024124501", Step124501},
        {"Aggiornamento 2024124801-01", 2024124801, 3, "2024124801", Step124801},
        {"Aggiornamento 2024125001-01", 2024125001, 1, "2024125001", VersionOnly},
        {"Aggiornamento 2024125002-02", 2024125002, 3, "2024125002", Step125002},
        {"Aggiornamento 2024125301-01", 2024125301, 4, "2024125301", Step125301},
        {"Aggiornamento 2024125401-01", 2024125401, 2, "2024125401", Step125401},
        {"Aggiornamento 2024125501-01", 2024125501, 1, "2024125501", VersionOnly},
        {"Aggiornamento 2024125601-01", 2024125601, 1, "2024125601", VersionOnly},
        {"Aggiornamento 2024125701-01", 2024125701, 2, "2024125701", Step125701},
        {"Aggiornamento 2024125801-01", 2024125801, 2, "2024125801", Step125801},
        {"Aggiornamento 2024125802-02", 2024125802, 3, "2024125802", Step125802},
        {"Aggiornamento 2024125803-01", 2024125803, 5, "2024125803", Step125803},
        {"Aggiornamento 2024125901-01", 2024125901, 1, "2024125901", VersionOnly},
        {"Aggiornamento 2024126001-01", 2024126001, 2, "2024126001", Step126001},
        {"Aggiornamento 2024126002-02", 2024126002, 5, "2024126002", Step126002},
        {"Aggiornamento 2024126101-01", 2024126101, 1, "2024126101", VersionOnly},
        {"Aggiornamento 2024126301-01", 2024126301, 1, "2024126301", Step126301},
        {"Aggiornamento 2025126901-01", 2025126901, 1, "2025126901", Step126901},
        {"Aggiornamento 2025127301-01", 2025127301, 1, "2025127301", VersionOnly},
        {"Aggiornamento 2025127302-02", 2025127302, 3, "2025127302", Step127302},
        {"Aggiornamento 2025127303-03", 2025127303, 3, "2025127303", Step127303},
        {"Aggiornamento 2025127304-04", 2025127304, 4, "2025127304", Step127304},
        {"Aggiornamento 2025127401-01", 2025127401, 1, "2025127401", Step127401},
    };
    steps.insert(steps.end(), more.begin(), more.end());
}

}  // namespace schema

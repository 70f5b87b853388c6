// The first upgrade unit, steps 4.5.0 to 4.10.4: the invoicing tables, the history, the print history, the
// identity keys of the older tables and the rebuilt allocation results.
#include "engine/schema/Unit01.h"

#include "engine/data/clsEngine.h"

#include <filesystem>
#include <system_error>

namespace schema {

namespace {

// Under the program's data folders: the program's own folder is the installation's, not the user's.
int CreaCartellaStampe(clsEngine& engine)
{
    // An empty archive folder means there is no place for the subfolder yet, so the function
    // leaves before building a path. Without this test, an empty prefix would turn the suffix into
    // "/StampeCondavero", a folder at the root of the file system. The result is 1 here too, so a
    // caller cannot tell this case from the normal one.
    if (engine.ArchiveFolder().IsEmpty())
        return 1;
    // Passing an error_code selects the overload of create_directories that reports file system
    // failures through this object instead of throwing filesystem_error. A read-only or
    // unreachable folder therefore does not raise that exception out of the upgrade step. The
    // value is not examined afterwards.
    std::error_code error;
    // create_directories also makes missing parent folders, and it does not treat an existing
    // directory as an error, so repeating the action on an installation that already has the
    // folder changes nothing. The separator is added here, between the archive path and the folder
    // name.
    std::filesystem::create_directories(engine.ArchiveFolder().SystemPath() + "/StampeCondavero", error);
    // The result is fixed at 1 and says nothing about whether the folder exists now. Code that
    // later writes into it has to cope with its absence.
    return 1;
}

// Builds a step whose label differs from its version: the label gets the prefix, the version is
// passed on unchanged. The number given as expected goes with the list and must be kept in step
// with it: throughout this catalogue it equals the entries that are not wrapped in Guarded or
// Action, with Store included. So 4.9.8a has two Add, one Sql and one Store and states 4, while
// 4.10.1 has a lone Store and states 1. Adding a plain operation means raising the number as well.
Step Patch(const std::string& version, int expected, std::vector<Op> ops)
{
    // For "4.9.8a" the label becomes "Patch 4.9.8a" and the version stays "4.9.8a". The list was
    // taken by value, so it can be moved on here without another copy of its operations; ops must
    // not be read after this call.
    return Labelled("Patch " + version, version, expected, std::move(ops));
}

// Operations of step 4.10.4, kept apart because of their length. They extend Anadoc, Clienti, iva
// and Righe, which step 4.5.13 creates, so they rely on that step having run. The list holds 67
// entries outside Guarded, the figure passed with it in Unit01Later; the three Guarded ones are
// not in that figure. Table names appear in several spellings, such as Anadoc, AnaDoc and anadoc,
// which reach the same table where the database ignores case in identifiers. A column must be
// added before the statement that fills it, and read before the Drop that removes it.
std::vector<Op> Operazioni4104()
{
    // Order carries meaning here. Clienti.Tipo is spread over four flags before it is dropped:
    // Tipo 3 sets both Cliente and Fornitore, Tipo 0 sets Dipendente, and flags that do not match
    // stay null, not false. StampaPrezzoDDT is likewise read before its Drop. The move from
    // idMovimento to idMovMag is one statement, so 12 ends up in idMovMag and null in idMovimento;
    // a second run would overwrite the 12 with null. The TipoIva updates go from general to
    // specific: a zero rate described as "Non imponibile" passes through 0 and 1 and ends at 2.
    return {
        Add("Anadoc", "DateScadenzaFissa char(250)"),
        Add("Righe", "idRimborso integer"),
        Index("idxRimborso", "Righe", "idRimborso"),
        Add("Clienti", "Cin char(50), Iban char(50), Swift char(50)"),
        Add("Clienti", "CC char(30)"),
        Create("Nazioni", "idNazione Integer Identity(1,1), Nome char(80)", "idxKeyNazioni", "idNazione"),
        Add("Clienti", "BBAN char(50)"),
        Add("Clienti", "BIC char(30)"),
        Add("Clienti", "idNazione integer"),
        Index("idxCodArt", "righe", "Codice"),
        Add("Clienti", "InviaEMail Bit"),
        Sql("update Clienti set InviaEMail={F}"),
        Add("righe", "idOrdine integer"),
        Index("idxOrdine", "Righe", "idOrdine"),
        Add("Clienti", "Cliente Bit, Fornitore Bit, Dipendente Bit, Contatto Bit"),
        Sql("update Clienti set Cliente=null,Fornitore=null,Contatto=null,Dipendente=null"),
        Sql("update Clienti set Cliente={T} where Tipo in(1,3)"),
        Sql("update Clienti set Fornitore={T} where Tipo in(2,3)"),
        Sql("update Clienti set Dipendente={T} where Tipo in(0)"),
        Sql("update Clienti set Contatto={T} where Tipo in(4)"),
        Sql("update Clienti set InviaEMail={T} where EMail>' ' and InviaEMail is null"),
        Sql("update Clienti set InviaEMail={F} where InviaEMail is null"),
        Drop("Clienti", "Tipo"),
        Add("AnaDoc", "CodSped char(64), Codice1 char(64), Codice2 char(64)"),
        Add("AnaDoc", "DataSpedizione Date, DataRicezione Date, idVettore integer"),
        Add("AnaDoc", "SpeseSpedizione Float"),
        Add("AnaDoc", "ContrassegnoOk Bit"),
        Add("AnaDoc", "Reso Bit"),
        Sql("update AnaDoc set ContrassegnoOk={F} where ContrassegnoOk is null"),
        Sql("update AnaDoc set Reso={F} where Reso is null"),
        Add("AnaDoc", "Bollo Float"),
        Add("clienti", "Bollo Float"),
        Add("clienti", "DestIndirizzo2 char(80)"),
        Retype("clienti", "EMail", "char(128)"),
        Add("Righe", "idCorrispettivo integer"),
        Add("Righe", "idMovMag integer"),
        Sql("update Righe set idMovMag=idMovimento,idMovimento=NULL"),
        Add("clienti", "bBanca Bit"),
        Sql("update clienti set bBanca={F}"),
        Create("Destinatari", "idDestinatario Integer Identity(1,1), idClienteMaster integer, idClienteSlave integer",
               "idxKeyDestinatari", "idDestinatario"),
        Add("AnaDoc", "idDestinatario integer"),
        Add("AnaDoc",
            "StampaPrezziDDT Bit, bOrdinaDescrizione Bit, RifDDTNum char(32), RifDDTData Date, "
            "NoteTestata char(254)"),
        Sql("update AnaDoc set StampaPrezziDDT={T} where StampaPrezzoDDT<>0"),
        Drop("AnaDoc", "StampaPrezzoDDT"),
        Add("Clienti", "CausaleCli char(20), AspettoCli char(50)"),
        Guarded(Add("Clienti", "bBanca Bit")),
        Create("Liste", "idLista Integer Identity(1,1), Tipo integer, Descrizione char(50)", "idxKeyListe", "idLista"),
        Add("AnaDoc", "idListaAspettoBeni integer, idListaCausale integer"),
        Index("idxTipoDesc", "Liste", "Tipo,Descrizione"),
        Guarded(Drop("AnaDoc", "Causale")),
        Guarded(Drop("AnaDoc", "Aspettobeni")),
        Add("Clienti", "idListaAspettoBeniCli integer, idListaCausaleCli integer"),
        Sql("update Clienti set idListaCausaleCli=(select idLista from Liste where Tipo=2 and "
            "Descrizione=Clienti.CausaleCli) where CausaleCli>''"),
        Sql("update Clienti set idListaAspettoBeniCli=(select idLista from Liste where Tipo=1 and "
            "Descrizione=Clienti.AspettoCli) where AspettoCli>''"),
        Drop("Clienti", "CausaleCli,AspettoCli"),
        Add("Clienti", "Paese char(2), CinEur char(2)"),
        Add("anadoc", "AccorpamentoRighe integer"),
        Sql("update anadoc set AccorpamentoRighe=0"),
        Add("anadoc", "totEsente Float, totNonImponibile Float"),
        Add("iva", "TipoIva integer, Note char(254)"),
        Add("Righe", "CodRit char(8)"),
        Drop("anadoc", "ritenuta"),
        Sql("update iva set TipoIva=0"),
        Sql("update iva set TipoIva=1 where Aliquota=0"),
        Sql("update iva set TipoIva=2 where lower(Descrizione) like '%non imp%'"),
        Sql("update iva set TipoIva=3 where lower(Descrizione) like '%ritenuta%'"),
        Sql("update anadoc set TotaleOk={F}"),
        Add("anadoc", "nrDocFor char(32)"),
        Add("righe", "SegnoQta Float"),
        Store(41004),
    };
}

}  // namespace

// Returns the steps in ascending order, and that order matters because later ones build on earlier
// ones. Step 4.5.17 adds idCapitoloFatturazione to Gestioni and 4.5.19 drops it again, adding
// idCapitolo to the RigheFattura table made by 4.5.16. The numbers given to Store rise strictly
// through the list, but they cannot be worked out from the version alone: 4.5.13 stores 40513, yet
// 4.9.8a stores 40909, so 4.9.9 takes 40910. Check the neighbouring numbers before adding a step.
// The whole list is built anew on each call.
std::vector<Step> Unit01Later()
{
    // Built as a local because a field has to be changed after the factory returns, which cannot
    // be done inside the braces of the list below. All four operations are Guarded, hence the
    // expected count of 0, and there is no Store among them. Incremento repeats the column that
    // step 4.9.9 adds, with the same definition, so a database that went through 4.9.9 already has
    // it. The two idxOrdinamento indexes removed here are followed in the next step by indexes
    // with a separate name for each table.
    Step patch =
        Patch("4.10.2", 0,
              {Guarded(Add("Capitoli", "Incremento decimal(7,2)")), Guarded(DropTable("Arrotondamenti")),
               Guarded(DropIndex("Capitoli", "idxOrdinamento")), Guarded(DropIndex("Tabelle", "idxOrdinamento"))});
    // This is the one step of this part that sets the flag. It must be set before the return
    // statement, since the list takes its own copy of the step and a later change to the local
    // would not reach it. The version equals that of the step that follows, so the label is what
    // tells the two apart.
    patch.NoComparison = true;
    // New columns are mostly filled with "where ... is null", which gives old rows a default and
    // keeps values already present: ArrMassimo becomes 0.50 only where it is null. Some updates
    // have no such condition and touch the whole table, as in 4.9.8a and in the last update of
    // 4.10.2, which sets Archiviata to 1 on all rows of Gestioni, including the zeros written by
    // 4.5.18. Step 4.10.2 also drops Importi and Totali and creates them again without copying
    // their rows, so the old results are gone and have to be calculated again. Both idxOrdine
    // indexes in 4.5.15 belong to different tables.
    return {
        Aggiornamento("4.5.0", 3,
                      {Action(CreaCartellaStampe), Add("Moduli", "Configurazione blob(0,1), Sistema boolean"),
                       Sql("update Moduli set Sistema={F} where Sistema is null"), Store(40500)}),
        Aggiornamento("4.5.1", 2, {Drop("Interessi", "DataRata"), Store(40501)}),
        Aggiornamento("4.5.2", 3,
                      {Add("Tabelle", "Bilancio boolean"),
                       Sql("update Tabelle set Bilancio={T} where Bilancio is null"), Store(40502)}),
        Aggiornamento("4.5.11", 2, {Add("Gestioni", "idCapRate integer, idCapInteressi integer"), Store(40511)}),
        Aggiornamento(
            "4.5.13", 19,
            {Create("Anadoc",
                    "Idanadoc Autoinc, Nrdocumento Numeric, Data Date, Tipo Char(1), Idcliente Integer, "
                    "Note Blob (1,1), Nrcolli Numeric, Aspettobeni Char(50), Stampa Boolean, Trasporto Numeric, "
                    "Ora Char(10), Causale Char(20), ABI Char(40), CAB Char(40), Spese Decimal(7,2), "
                    "Pagamento Char(80), Banca Char(150), NettoIva Integer, NoteBrevi Char(50), Fatturare Boolean, "
                    "Valuta Char(1), Temporanea Boolean, Totale Decimal(7,2), idPagamento Integer, "
                    "idTipologia Integer, CodOperatore Integer, ritenuta Boolean, imponibile Decimal(7,2), "
                    "totritenuta Decimal(7,2), totpagato Decimal(7,2), totImposta Decimal(7,2), totaleok Boolean, "
                    "fatturato Boolean, for_merci Decimal(7,2), for_attrezzatura Decimal(7,2), "
                    "for_incasso Decimal(7,2), for_trasporto Decimal(7,2), for_varie Decimal(7,2), "
                    "for_tipo Integer, anticipo Decimal(7,2), antdata Date, CostoEffettivo Decimal(7,2), "
                    "AvereCliente Decimal(7,2), AvereEffettivo Decimal(7,2), idIva Integer, AliquotaFissa Boolean, "
                    "idLavoro Integer, StampaPrezzoDdt Integer, AnticipoScaricato Decimal(7,2), "
                    "NumeroDistinta Char(10), idEmittente integer",
                    "idx", "Idanadoc"),
             Index("idxPagamenti", "Anadoc", "Data,Nrdocumento,Idcliente"),
             Index("idxData", "Anadoc", "Data,Idanadoc"), Index("idxNumero", "Anadoc", "Nrdocumento,Idanadoc"),
             Index("idxCliente", "Anadoc", "Idcliente"),
             Create("Clienti",
                    "IdCliente Autoinc, RagSoc Char(255), Indirizzo1 Char(80), Indirizzo2 Char(80), Cap Char(5), "
                    "Comune Char(80), Provincia Char(2), Tel Char(20), Cell Char(20), Fax Char(20), Email Char(50), "
                    "Note Blob (1,1), PI Char(11), Sconto1 Decimal(7,2), Sconto2 Decimal(7,2), "
                    "Sconto3 Decimal(7,2), DestRagsoc Char(80), DestIndirizzo Char(80), DestProvincia Char(2), "
                    "DestComune Char(80), DestTelefono Char(20), DestCap Char(5), Banca Char(80), ABI Char(6), "
                    "CAB Char(6), Pagamento Char(80), Spesebancarie Decimal(7,2), Tipo Integer, "
                    "idPagamento Integer, codicefiscale Char(150), idIva Integer, idUltimoLavoro Integer, "
                    "idZona Integer",
                    "idx", "IdCliente"),
             Index("idxRagSoc", "Clienti", "RagSoc,IdCliente"),
             Create("iva", "Idiva Autoinc, Descrizione Char(50), Aliquota Decimal(7,2), Codice Char(5)", "idx",
                    "Idiva"),
             Create("Righe",
                    "IdRiga Autoinc, IdDocTrasp Integer, IdFattura Integer, Codice Char(30), Um Char(10), "
                    "Qta Decimal(7,2), CodIva Char(5), Sconto1 Decimal(7,2), Sconto2 Decimal(7,2), "
                    "Sconto3 Decimal(7,2), idNota Integer, idPreventivo Integer, idConsuntivo Integer, "
                    "Valuta Char(1), idDaRiga Integer, idFatFor Integer, idArticolo Integer, idMovimento Integer, "
                    "idScontrino Integer, pzPerConf Integer, pzConfezione Integer, NrConfezione Integer, "
                    "DataMov Date, Temporaneo Integer, prezzo Decimal(7,5), idritenuta Integer, "
                    "idServizio Integer, Data Date, Descrizione Char(255)",
                    "idx", "IdRiga"),
             Index("idxServizi", "Righe", "idServizio"), Index("idxScontrino", "Righe", "idScontrino"),
             Index("idxMovimento", "Righe", "idMovimento"), Index("idxDocTrasp", "Righe", "IdDocTrasp"),
             Index("idxFattura", "Righe", "IdFattura"), Index("idxNote", "Righe", "idNota"),
             Index("idxPreventivo", "Righe", "idPreventivo"), Index("idxConsuntivo", "Righe", "idConsuntivo"),
             Index("idxFatFor", "Righe", "idFatFor"), Store(40513)}),
        Aggiornamento("4.5.15", 9,
                      {Add("Condomini", "idCliente integer"),
                       Add("Gestioni",
                           "FattImporto Decimal(7,2), FattDesc Char(255), FattIdAliquota integer, "
                           "FattIdRitenuta integer, Fatturare boolean, Fatturato boolean, "
                           "idAnadoc integer"),
                       Store(40514),
                       Create("Storia",
                              "idStoria Autoinc, idTipoStoria Integer, idCondominio Integer, idEsercizio Integer, "
                              "idGestione integer, DataStoria date, Note char(250)",
                              "idx", "idStoria"),
                       Index("idxCondEseGes", "Storia", "idCondominio,idEsercizio,idGestione,DataStoria"),
                       Create("TipoStoria",
                              "idTipoStoria Autoinc, Descrizione char(250), Ordine integer, "
                              "Fatturare boolean",
                              "idx", "idTipoStoria"),
                       Index("idxOrdine", "TipoStoria", "Ordine,idTipoStoria"),
                       Index("idxOrdine", "Storia", "DataStoria"), Store(40515)}),
        Aggiornamento("4.5.16", 3,
                      {Create("RigheFattura",
                              "idRigaFattura Autoinc, idGestione Integer, Descrizione Char(255), Importo char(30), "
                              "CodRitenuta char(10), CodIva char(10), Um char(5), Qta integer",
                              "idx", "idRigaFattura"),
                       Index("idxGestione", "RigheFattura", "idGestione"), Store(40516)}),
        Aggiornamento("4.5.17", 7,
                      {Add("Condomini", "idAssicurazione integer"), Add("Gestioni", "idCapitoloFatturazione integer"),
                       Add("Defaults", "StampaData boolean"), Sql("update Defaults set StampaData={F}"),
                       Sql("update gestioni set Fatturare={T} where Fatturare is null"),
                       Sql("update gestioni set Fatturato={F} where Fatturato is null"), Store(40517)}),
        Aggiornamento("4.5.18", 5,
                      {Create("NoteBrevi", "idNotaBreve Autoinc, Testo Char(255)", "idx", "idNotaBreve"),
                       Index("idxTesto", "NoteBrevi", "Testo"), Add("Gestioni", "Archiviata integer"),
                       Sql("update Gestioni set Archiviata=0 where Archiviata is Null"), Store(40518)}),
        Aggiornamento(
            "4.5.19", 3,
            {Drop("Gestioni", "idCapitoloFatturazione"), Add("RigheFattura", "idCapitolo integer"), Store(40519)}),
        Aggiornamento("4.5.20", 4,
                      {Add("Anadoc", "DataPag date, NrAssegno char(30)"), Add("Tabelle", "Raffronto boolean"),
                       Sql("update Tabelle set Raffronto={T} where Raffronto is Null"), Store(40520)}),
        Aggiornamento("4.5.21", 3,
                      {Add("Defaults", "CreaMovimentiCC boolean"),
                       Sql("update Defaults set CreaMovimentiCC={F} where CreaMovimentiCC is null"), Store(40521)}),
        Aggiornamento("4.5.22", 3,
                      {Add("Esercizi", "NoRateNegative boolean"),
                       Sql("update Esercizi set NoRateNegative={T} where NoRateNegative is null"), Store(40522)}),
        Aggiornamento("4.6.8", 3,
                      {Add("Tabelle", "StampaMillesimi boolean"),
                       Sql("update Tabelle set StampaMillesimi={T} where StampaMillesimi is null"), Store(40608)}),
        Aggiornamento("4.7.1", 4,
                      {Add("Moduli", "Sql BLOB(80,1)"), Add("Moduli", "Rotture BLOB(80,1)"),
                       Add("Moduli", "Titolo char(150)"), Store(40701)}),
        Aggiornamento(
            "4.7.2", 5,
            {Create("StoricoStampe",
                    "idStoricoStampe autoinc, idModulo integer, Tag integer, idCondominio integer, "
                    "idEsercizio integer, idGestione integer, idPersona integer, idUnita integer, Data date, "
                    "Note Blob(80,1)",
                    "idx", "idStoricoStampe"),
             Add("Note", "idModulo integer"), Add("Note", "Livello integer"), Index("idxNome", "Moduli", "Nome"),
             Store(40702)}),
        Aggiornamento("4.7.3", 2, {Add("Defaults", "TabellePassword char(30)"), Store(40703)}),
        Aggiornamento("4.7.4", 3,
                      {Add("Esercizi", "ArrMassimo decimal(7,2)"),
                       Sql("update Esercizi set ArrMassimo=0.50 where ArrMassimo is null"), Store(40704)}),
        Aggiornamento(
            "4.9.8", 8,
            {Add("Condomini", "IBAN char(34)"), Add("Persone", "IBAN char(34)"), Add("Fornitori", "IBAN char(34)"),
             Add("Movimenti", "DataPagRit date"), Add("Movimenti", "IVA decimal(7,2)"),
             Add("Defaults", "ModuloRitenute char(254)"), Add("Condomini", "ModuloRitenute char(254)"), Store(40908)}),
        Patch("4.9.8a", 4,
              {Add("Movimenti", "bNonRipartire boolean"), Add("Movimenti", "bNoCC boolean"),
               Sql("update Movimenti set bNonRipartire={F},bNoCC={F}"), Store(40909)}),
        Patch("4.9.9", 2, {Add("Capitoli", "Incremento decimal(7,2)"), Store(40910)}),
        Patch("4.10.1", 1, {Store(41001)}),
        patch,
        Aggiornamento(
            "4.10.2", 18,
            {Guarded(Add("z_Tipi", "idz_Tipo autoinc")), Add("FornitoriCondominio", "idFornitoriCondominio autoinc"),
             Add("Periodi", "idPeriodo autoinc"), Add("VotoDelibera", "idVotoDelibera autoinc"),
             Add("z_CodiciParametri", "idz_CodiciParametri autoinc"),
             Add("ContatoriGestione", "idContatoreGestione autoinc"), Add("LettureSomma", "idLettureSomma autoinc"),
             Add("Totali", "idTotale autoinc"),
             Index("idxOrdinamentoCapitoli", "Capitoli", "idEsercizio,Ordine,Nome,idCapitolo"),
             Index("idxOrdinamentoTabelle", "Tabelle", "idEsercizio,Ordine,Nome,idTabella"), Store(41002),
             DropTable("Importi"), DropTable("Totali"),
             Create("Importi",
                    "idImporto autoinc, Tipo integer, idGestione integer, idTabella integer, idGruppo integer, "
                    "idUnita integer, idPersona integer, ImportoPro decimal(7, 2), ImportoAff decimal(7, 2)",
                    "idxKeyImporti", "idImporto"),
             Index("idxIdsImporti", "Importi", "Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona"),
             Create("Totali",
                    "idTotale autoinc, Tipo integer, idGestione integer, idTabella integer, idGruppo integer, "
                    "idUnita integer, idPersona integer, TotalePro decimal(7, 2), TotaleAff decimal(7, 2), "
                    "ImportoPro decimal(7, 2), ImportoAff decimal(7, 2), PrecPro decimal(7, 2), "
                    "PrecAff decimal(7, 2), RatPro decimal(7, 2), RatAff decimal(7, 2), IntPro decimal(7, 2), "
                    "IntAff decimal(7, 2), X numeric, Y numeric, Lettura decimal(7, 4), SommaLetture decimal(7, 4)",
                    "idxKeyTotali", "idTotale"),
             Index("idxIdsTotali", "Totali", "Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona"),
             Sql("update Gruppi set idBase=NULL where idBase=0"), Sql("update Gestioni set Archiviata=1")}),
        Aggiornamento("4.10.4", 67, Operazioni4104()),
    };
}

}  // namespace schema

// The second upgrade unit, steps 2012.806 to 2014.867: the dossiers replace the postal dispatch tables, the
// balance-sheet items and the register numbering arrive, the withholding reasons are flagged.
#include "engine/schema/Archive.h"
#include "engine/schema/Unit02.h"

#include "engine/common/Progress.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/clsString.h"

namespace schema {

namespace {

int ModuloSolleciti(clsEngine& engine)
{
    std::string configuration = SelectString("select Configurazione from Moduli where Nome='SituazioneCondomini'");
    const std::string from = "SituazioneCondomini";
    const std::string to = "Solleciti";
    for (std::size_t pos = configuration.find(from); pos != std::string::npos;
         pos = configuration.find(from, pos + to.size()))
        configuration.replace(pos, from.size(), to);
    return engine.Execute("insert into Moduli(Nome,Configurazione,Note,Sistema) values('Solleciti'," +
                          engine.SqlString(vornbase::clsString(configuration.c_str())) + ",'Solleciti',1)") == 1
               ? 1
               : -1;
}

int RinumeraRegistro(clsEngine&)
{
    UpgradeHost().RinumeraRegistroCC(true);
    condavero::AvanzaProgresso();
    return 1;
}

int CausaleRitenuta(clsEngine&)
{
    return AssegnaCausaleRitenuta() ? 1 : -1;
}

int CausaleSaldo(clsEngine& engine)
{
    if (SelectInt("select count(idCausale) from Causali where bSaldo=" + engine.SqlTrue()) == 0)
        return StepExecute("insert into Causali(Nome,Segno,bRitenuta,bSaldo) values('Saldo', 1, " +
                           engine.SqlFalse() + "," + engine.SqlTrue() + ")");
    return 1;
}

int FrecciaID(clsEngine& engine)
{
    std::vector<std::string> updates;
    clsSmartDataSet query("select * from RigheMAV where FrecciaCodice>' '", false);
    for (; !query.Eof(); query.Next()) {
        const std::string code = query.GetAnsiString("FrecciaCodice");
        const std::size_t first = code.find_first_not_of(' ');
        const std::string trimmed =
            first == std::string::npos ? std::string() : code.substr(first, code.find_last_not_of(' ') - first + 1);
        const std::string id = trimmed.size() > 5 ? trimmed.substr(5) : std::string();
        updates.push_back("update RigheMAV set FrecciaID=" + engine.SqlString(vornbase::clsString(id.c_str())) +
                          " where idRigaMAV=" + std::to_string(query.GetInt("idRigaMAV")));
    }
    query.Close();
    for (const std::string& update : updates)
        if (StepExecute(update, false) < 1)
            return -1;
    return 1;
}

}  // namespace

std::vector<Step> Unit02To2014()
{
    return {
        Aggiornamento("2012.806", 2, {CountedAction(ModuloSolleciti), Store(2012080806)}),
        Aggiornamento("2012.810", 3,
                      {Uncounted(Retype("Persone", "email", "varchar(250)")),
                       Create("Subalterni",
                              "idSubalterno Integer Identity(1,1), idCondominio integer, idUnita integer, "
                              "Ordine integer, DataDal Date, Foglio integer, Mappale integer, Subalterno integer, "
                              "SubalternoBarra varchar(4), Categoria varchar(8), Vani Float, m2 Float, Note Text",
                              "idxSubalterno", "idSubalterno"),
                       Index("idxSubCondUni", "Subalterni", "idUnita,Ordine"), Store(2012080810)}),
        Aggiornamento(
            "2012.811", 4,
            {Add("Subalterni", "Rendita Float"), Add("Letture", "Ordine integer"),
             Index("idxLettEseTabOrdUni", "Letture", "idEsercizio,idTabella,Ordine,idLettura"), Store(2012080811)}),
        Aggiornamento(
            "2012.814", 12,
            {Add("Defaults", "bAutoBackup Bit"), Add("Fornitori", "Importazione Text"),
             Add("Capitoli", "Riferimento varchar(250)"), Add("Fornitori", "idTipoDocumento integer"),
             Add("Movimenti", "Importazione Text"), Add("Movimenti", "idImportazione integer"),
             Create("Importazioni", "idImportazione Integer Identity(1,1), idFornitore integer, Data Date, Testo Text",
                    "idxImportazioni", "idImportazione"),
             Index("idxImpoForData", "Importazioni", "idFornitore,Data,idImportazione"),
             Create("Postalizzazioni",
                    "idPostalizzazione Integer Identity(1,1), idCondominio integer, Tipo char(1), Stato char(1), "
                    "Data Date, Descrizione varchar(120), Messaggio varchar(250), Note Text",
                    "idxPostalizzazioni", "idPostalizzazione"),
             Create("ContenutiPosta",
                    "idContenutoPosta Integer Identity(1,1), idPostalizzazione integer, idPersona integer, "
                    "Documento varchar(250), Note Text",
                    "idxContenutiPosta", "idContenutoPosta"),
             Index("idxPosta", "ContenutiPosta", "idPostalizzazione,idContenutoPosta"), Store(2012110814),
             Uncounted(SetAll("Defaults", "bAutoBackup", "0")),
             Uncounted(SetNull("Defaults", "bDataRegistrazionePagato", "0"))}),
        Aggiornamento("2013.815", 7,
                      {Create("DestinatariPosta",
                              "idDestinatarioPosta Integer Identity(1,1), idPostalizzazione integer, "
                              "idContenutoPosta integer, idPersona integer, idFornitore integer",
                              "idxDestinatariPosta", "idDestinatarioPosta"),
                       Index("idxDestinatariPostaCon", "DestinatariPosta",
                             "idPostalizzazione,idContenutoPosta,idDestinatarioPosta"),
                       Drop("ContenutiPosta", "idPersona"), Add("Defaults", "bUseViews Bit"),
                       Add("Persone", "Nazione varchar(80)"), Add("Postalizzazioni", "Modo char(1)"),
                       Store(2013080815), Uncounted(SetAll("Defaults", "bUseViews", "0"))}),
        Aggiornamento("2013.816", 6,
                      {Add("ContenutiPosta", "Tipo integer"), Add("Fornitori", "idNazione integer"),
                       Add("Persone", "idNazione integer"), Drop("Persone", "Nazione"),
                       Add("Postalizzazioni", "RisposteServer Text"), Store(2013080816)}),
        Aggiornamento(
            "2013.817", 19,
            {Add("Persone", "bInviaSMS Bit"), Add("Postalizzazioni", "TipoSMS char(1)"),
             Add("Postalizzazioni", "bOttimizzaAffrancatura Bit"), Add("Postalizzazioni", "bFronteRetro Bit"),
             Add("Postalizzazioni", "bColori Bit"), Add("Postalizzazioni", "bAddebitaAlCondominio Bit"),
             Add("Postalizzazioni", "bGraffatura Bit"), Add("Postalizzazioni", "EMailNotifica varchar(250)"),
             Add("Postalizzazioni", "Mittente varchar(250)"), Add("Postalizzazioni", "MittenteIndirizzo varchar(250)"),
             Add("Postalizzazioni", "MittenteCAP varchar(5)"), Add("Postalizzazioni", "MittenteComune varchar(250)"),
             Add("Postalizzazioni", "MittenteProvincia varchar(250)"),
             Add("Postalizzazioni", "idMittenteNazione integer"), Add("Postalizzazioni", "Archive varchar(250)"),
             Add("Capitoli", "SegnoVoce integer"), SetAll("Persone", "bInviaSMS", "1"),
             SetAll("Capitoli", "SegnoVoce", "1"), Store(2013080817)}),
        Aggiornamento(
            "2013.818", 9,
            {DropTable("Postalizzazioni"), DropTable("ContenutiPosta"), DropTable("DestinatariPosta"),
             Create("Fascicoli",
                    "idFascicolo Integer Identity(1,1), idCondominio integer, Tipo char(1), Stato char(1), Data Date, "
                    "Descrizione varchar(120), Computer varchar(250), Messaggio varchar(250), Note Text, "
                    "TipoSMS char(1), Modo char(1), bOttimizzaAffrancatura Bit, bFronteRetro Bit, bColori Bit, "
                    "bAddebitaAlCondominio Bit, bGraffatura Bit, EMailNotifica varchar(250), RisposteServer Text, "
                    "Mittente varchar(250), MittenteIndirizzo varchar(250), MittenteCAP varchar(5), "
                    "MittenteComune varchar(250), MittenteProvincia varchar(250), idMittenteNazione integer, "
                    "Archive varchar(250)",
                    "idxFascicoli", "idFascicolo"),
             Create("ContenutiFascicolo",
                    "idContenutoFascicolo Integer Identity(1,1), idFascicolo integer, Tipo integer, "
                    "Documento varchar(250), Note Text",
                    "idxContenutiFascicolo", "idContenutoFascicolo"),
             Index("idxFascicolo", "ContenutiFascicolo", "idFascicolo,idContenutoFascicolo"),
             Create(
                 "DestinatariFascicolo",
                 "idDestinatarioFascicolo Integer Identity(1,1), idFascicolo integer, idContenutoFascicolo integer, "
                 "idPersona integer, idFornitore integer",
                 "idxDestinatariFascicolo", "idDestinatarioFascicolo"),
             Index("idxConDestFascicolo", "DestinatariFascicolo",
                   "idFascicolo,idContenutoFascicolo,idDestinatarioFascicolo"),
             Store(2013080818)}),
        Aggiornamento("2013.819", 4,
                      {Add("Condomini", "bRegPosta Bit"), Add("Tabelle", "RicalcoloContatori integer"),
                       SetNull("Tabelle", "RicalcoloContatori", "0"), Store(2013080819)}),
        Aggiornamento("2013.820", 3,
                      {Add("Fornitori", "idTipoScadenza integer"), Add("Fornitori", "GiorniPreavviso integer"),
                       Store(2013080820)}),
        Aggiornamento(
            "2013.822", 5,
            {Add("Fornitori", "PEC varchar(254)"), Add("Persone", "PEC varchar(254)"),
             Add("Condomini", "PEC varchar(254)"), Add("Scadenze", "idFornitore integer"), Store(2013080822)}),
        Aggiornamento("2013.823", 2,
                      {Add("Movimenti", "bForzaCertificazione Bit"), Store(2013080823),
                       Uncounted(SetAll("Movimenti", "bForzaCertificazione", "0"))}),
        Aggiornamento(
            "2013.824", 1,
            {Uncounted(Add("Fornitori", "PEC varchar(254), idTipoScadenza integer, GiorniPreavviso integer")),
             Uncounted(Add("Persone", "PEC varchar(254)")),
             Uncounted(Add("Condomini", "PEC varchar(254), bRegPosta Bit")),
             Uncounted(Add("Scadenze", "idFornitore integer")),
             Uncounted(Add("Tabelle", "RicalcoloContatori integer")), Uncounted(Add("Fascicoli", "bCopertinaFAX Bit")),
             Uncounted(Add("Fascicoli", "MittenteFAX varchar(32)")), Uncounted(Add("Fascicoli", "MessaggioFAX Text")),
             Uncounted(SetAll("Movimenti", "bForzaCertificazione", "0")),
             Uncounted(SetNull("Condomini", "bRegPosta", "0")), Quiet(Store(2013080824))}),
        Aggiornamento(
            "2013.825", 10,
            {Status("ATTENDI, GRAZIE..."),
             Uncounted(SetNull("Movimenti", "bForzaCertificazione", "0")),
             Uncounted(SetNull("Condomini", "bRegPosta", "0")),
             Uncounted(SetNull("Gestioni", "BloccaRate", "0")),
             Uncounted(DropTable("Allegati")),
             Uncounted(DropView("ViewMovCCGestione")),
             Status("Applico le modifiche agli archivi..."),
             Create("VociCE",
                    "idVoceCE Integer Identity(1,1), idCondominio integer, idEsercizio integer, Ordine integer, "
                    "Nome char(80), Ricavi Float, Costi Float, bManuale Bit, idTabella integer",
                    "idxKeyVociCE", "idVoceCE"),
             Uncounted(Index("idxVCEConEse", "VociCE", "idCondominio,idEsercizio,Ordine,Nome")),
             Add("Capitoli", "idVoceCE integer"),
             Add("Conti", "bEscludiRegistro Bit"),
             Add("Gestioni", "bNoRendiconto Bit"),
             Add("Storia", "Testo Text"),
             Add("TipoStoria", "bRegistroNomine Bit"),
             Add("MovCC", "idEsercizio integer, ProgressivoNew integer, Progressivo integer, Derivato integer"),
             Create("Allegati",
                    "idAllegato Integer Identity(1,1), idCondominio integer, Nome varchar(254), Ordine integer, "
                    "Data Date, Allegato Text, Note Text",
                    "idxAllegati", "idAllegato"),
             Add("Movimenti", "idEsercizio integer"),
             Store(2013090825),
             Uncounted(
                 Index("idxMovCondEsePDId", "MovCC", "idCondominio,idEsercizio,Progressivo,Derivato,Data,idMovCC")),
             Uncounted(
                 Index("idxEseTipNumDerId", "Movimenti", "idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento")),
             Uncounted(Index("idxAlleCond", "Allegati", "idCondominio,Ordine,idAllegato")),
             Uncounted(Add("Subalterni", "DataAl Date")),
             Uncounted(Add("Voci", "idEsercizio integer")),
             Status("Aggiorno gli archivi modificati. ATTENDI..."),
             Uncounted(SetAll("Gestioni", "bNoRendiconto", "0")),
             Uncounted(Sql("update Voci set idEsercizio=(select idEsercizio from Gestioni where "
                           "Voci.idGestione=Gestioni.idGestione)")),
             Uncounted(Sql("update Movimenti set idEsercizio=(select idEsercizio from Gestioni where "
                           "Movimenti.idGestione=Gestioni.idGestione)")),
             Uncounted(Sql("update MovCC set idEsercizio=(select idEsercizio from Gestioni where "
                           "MovCC.idGestione=Gestioni.idGestione)")),
             Uncounted(Index("idxVociConEse", "Voci", "idCondominio,idEsercizio,Ordine,Nome")),
             Uncounted(Drop("Voci", "idGestione")),
             Uncounted(SetAll("Conti", "bEscludiRegistro", "0")),
             Uncounted(SetNull("TipoFornitori", "Banca", "0")),
             Uncounted(SetNull("TipoFornitori", "Unico", "1")),
             Uncounted(Sql("insert into TipoStoria(Descrizione,bRegistroNomine,Fatturare) values('Nomina "
                           "amministratore',1,0)")),
             Uncounted(Sql("insert into TipoStoria(Descrizione,bRegistroNomine,Fatturare) values('Revoca "
                           "amministratore',1,0)")),
             Status("Aggiorno il registro di contabilit\xE0..."),
             Action(RinumeraRegistro)}),
        Aggiornamento("2013.826", 1,
                      {Uncounted(Add("Voci", "idFromVoce integer")), Uncounted(Add("VociCE", "idFromVoceCE integer")),
                       Uncounted(Drop("Movimenti", "NumeroNew")), Store(2013090826)}),
        Aggiornamento("2013.827", 1,
                      {Uncounted(Add("Storia", "Testo Text")), Uncounted(Add("TipoStoria", "bRegistroNomine Bit")),
                       Uncounted(Index("idxMovCondEsePDId", "MovCC",
                                       "idCondominio,idEsercizio,Progressivo,Derivato,Data,idMovCC")),
                       Uncounted(Index("idxEseTipNumDerId", "Movimenti",
                                       "idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento")),
                       Store(2013090827)}),
        Aggiornamento(
            "2013.828", 5,
            {Uncounted(Index("idxOrdinamento", "Capitoli", "idEsercizio,Ordine,Nome,idCapitolo")),
             Uncounted(Index("idxVociConEse", "Voci", "idCondominio,idEsercizio,Ordine,Nome")),
             Uncounted(Index("idxUnitaDataPersona", "Subentri", "idUnita,UniDal,idProprietario,idAffittuario")),
             Add("Defaults", "UsaDataStampa Date"), Add("Causali", "bSaldo Bit"), Add("Causali", "bRitenuta Bit"),
             Add("Movimenti", "PagatoRit Decimal(7,2)"), Store(2013090828), Status("Assegno le causali F24..."),
             Uncounted(SetAll("Causali", "bRitenuta", "0")),
             Uncounted(
                 Sql("insert into Causali(Nome,Segno,bRitenuta) values('Pagamento F24 ritenuta d''acconto',-1,1)")),
             Guarded(Action(CausaleRitenuta))}),
        Aggiornamento("2013.831", 2,
                      {Add("Esercizi", "FineInteressi Date"), Store(2013090831), Status("Aggiorno date interessi..."),
                       Uncounted(Sql("update Esercizi set FineInteressi=Fine"))}),
        Aggiornamento(
            "2013.834", 2,
            {Add("Defaults", "bDataPagatoRitenuta Bit"), Store(2013090834),
             Uncounted(SetAll("Defaults", "bDataPagatoRitenuta", "0")), Uncounted(SetNull("Causali", "bSaldo", "0")),
             Uncounted(SetNull("Causali", "bRitenuta", "0")), Action(CausaleSaldo)}),
        Aggiornamento("2013.836", 2,
                      {Uncounted(Add("Movimenti", "idEsercizio integer")),
                       Sql("update Movimenti set idEsercizio=(select idEsercizio from Gestioni where "
                           "idGestione=Movimenti.idGestione) where idEsercizio is null"),
                       Store(2013090836)}),
        Aggiornamento("2014.838", 1, {Store(2014090838)}),
        Aggiornamento(
            "2014.839", 4,
            {Create("Log",
                    "idLog Integer Identity(1,1), idFascicolo integer, Data Date, Comandi Text, "
                    "Esito Text",
                    "idxLog", "idLog"),
             Add("Movimenti", "Esente Decimal(7,2)"), SetNull("Causali", "bRitenuta", "0"), Store(2014090839)}),
        Aggiornamento("2014.840", 12,
                      {Uncounted(Drop("MovCC", "idGestione")),
                       Uncounted(Drop("MovCC", "ProgressivoNew")),
                       Add("Condomini", "idAssicurazione integer"),
                       Add("MAV", "TipoBollettino char(1)"),
                       Add("RigheMAV", "TipoBollettino char(1)"),
                       Add("RigheMAV", "CodiceIdentificativo char(12)"),
                       Add("Documenti", "AltezzaPagina integer"),
                       Add("Documenti", "LarghezzaPagina integer"),
                       Add("Documenti", "MargineSinistro integer"),
                       Add("Documenti", "MargineDestro integer"),
                       Add("Documenti", "MargineSuperiore integer"),
                       Add("Documenti", "MargineInferiore integer"),
                       Create("CodiciMAV",
                              "idCodiceMAV Integer Identity(1,1), idCondominio integer, idRigaMAV integer, "
                              "Codice char(12)",
                              "idxCodiceMAV", "idCodiceMAV"),
                       Store(2014090840),
                       Uncounted(Index("idxMovCCCondPDId", "MovCC", "idCondominio,Progressivo,Derivato,Data,idMovCC")),
                       Uncounted(Index("idxCodMAVCondRigCod", "CodiciMAV", "idCondominio,idRigaMAV,idCodiceMAV")),
                       Uncounted(Sql("update MAV set TipoBollettino=' '")),
                       Uncounted(Sql("update RigheMAV set TipoBollettino=' '")),
                       Uncounted(Sql("update Documenti set LarghezzaPagina=2100,Altezzapagina=2970,MargineSinistro=50,"
                                     "MargineDestro=50,MargineSuperiore=50,MargineInferiore=50")),
                       Uncounted(SetNull("CapitoliDerivati", "bCalcolato", "0"))}),
        Aggiornamento("2014.842", 7,
                      {Add("RigheMAV", "FrecciaCIN1 char(1)"), Add("RigheMAV", "FrecciaCIN2 char(1)"),
                       Add("RigheMAV", "FrecciaCIN3 char(1)"), Add("RigheMAV", "FrecciaCodice varchar(32)"),
                       Add("RigheMAV", "FrecciaStringa varchar(80)"), Add("Documenti", "SaltoPagina integer"),
                       Store(2014090842), Uncounted(Sql("update Documenti set SaltoPagina=0 where bSaltoPagina=0")),
                       Uncounted(Sql("update Documenti set SaltoPagina=1 where bSaltoPagina=1"))}),
        Aggiornamento(
            "2014.843", 4,
            {DropIndex("Esercizi", "idxCondominio"), Index("idxCondominio", "Esercizi", "idCondominio,idEsercizio"),
             Add("RigheMAV", "FrecciaID varchar(32)"), Store(2014090843), Action(FrecciaID)}),
        Aggiornamento(
            "2014.844", 1,
            {Uncounted(DropTable("Postalizzazioni")), Uncounted(DropTable("ContenutiPosta")),
             Uncounted(DropTable("DestinatariPosta")),
             Uncounted(Create("VociLink", "idVoceLink Integer Identity(1,1), Nome varchar(64)", "idxKeyVociLink",
                              "idVoceLink")),
             Uncounted(Add("Capitoli", "idVoceLink integer")),
             Uncounted(Index("idxNomeCap", "Capitoli", "Nome,idEsercizio")),
             Uncounted(Index("idxCapLink", "Capitoli", "idVoceLink,idEsercizio,Ordine,Nome")),
             Uncounted(Add("Movimenti", "ProgressivoImp integer")),
             Uncounted(Create("MovImp",
                              "idMovImp Integer Identity(1,1), idFornitore integer, idCondominio integer, "
                              "idEsercizio integer, idGestione integer, idCapitolo integer, Tipo integer, "
                              "Riferimento varchar(250), Data Date, Numero varchar(40), Importo Decimal(7,2), "
                              "IVA Decimal(7,2), Imponibile Decimal(7,2), Esente Decimal(7,2), Ritenuta Decimal(7,2), "
                              "Progressivo integer",
                              "idxKeyMovImp", "idMovImp")),
             Uncounted(Add("MovImp", "idTipoDocumento integer")),
             Uncounted(Index("idxProgId", "MovImp", "Progressivo,idMovImp")),
             Uncounted(Index("idxForId", "MovImp", "idFornitore,idMovImp")),
             Uncounted(Index("idxConForId", "MovImp", "idCondominio,idMovImp")), Store(2014090844)}),
        Aggiornamento("2014.845", 4,
                      {Create("ScaMovImp",
                              "idScaMovImp Integer Identity(1,1), idCondominio integer, Progressivo integer, "
                              "Data Date, Importo numeric(7,2), bPagata Bit",
                              "idxKeyScadMovImp", "idScaMovImp"),
                       Index("idxConScaMovImp", "ScaMovImp", "idCondominio,idScaMovImp"),
                       Index("idxProgScaMovImp", "ScaMovImp", "Progressivo,idScaMovImp"), Store(2014090845)}),
        Aggiornamento(
            "2014.847", 3,
            {Add("Movimenti", "PagatoEse decimal(7,2)"), Add("Movimenti", "PagatoRitEse decimal(7,2)"),
             Store(2014090847),
             Uncounted(Index("idxMovCCDatMovCauCCImp", "MovCC", "Data,idMovimento,idCausale,idConto,Importo")),
             Uncounted(Index("idxSaldiTipGesUniPerSal", "SaldiTabelle", "Tipo,idGestione,idUnita,idPersona,Saldo")),
             Uncounted(Index("idxSaldiTipTabPerSal", "SaldiTabelle", "idGestione,Tipo,idTabella,idPersona,Saldo")),
             Uncounted(Index("idxLettTipoLett", "Letture", "idTabella,Tipo,Lettura"))}),
        Aggiornamento(
            "2014.848", 1,
            {Uncounted(DropIndex("MovCC", "idxMovCCDatMovCauCCImp")),
             Uncounted(DropIndex("SaldiTabelle", "idxSaldiTipGesUniPerSal")),
             Uncounted(DropIndex("SaldiTabelle", "idxSaldiTipTabPerSal")),
             Uncounted(DropIndex("Letture", "idxLettTipoLett")),
             Uncounted(Index("idxLettTipoLett", "Letture", "idTabella,Tipo")),
             Uncounted(Index("idxMovCCDatMovCauCCImp", "MovCC", "Data,idMovimento,idCausale,idConto")),
             Uncounted(Index("idxSaldiTipGesUniPerSal", "SaldiTabelle", "Tipo,idGestione,idUnita,idPersona")),
             Uncounted(Index("idxSaldiTipTabPerSal", "SaldiTabelle", "idGestione,Tipo,idTabella,idPersona")),
             Store(2014090848)}),
        Aggiornamento("2014.850", 9,
                      {Add("VociCE", "Entrate Float"), Add("Movimenti", "Acconti decimal(7,2)"),
                       Add("VociCE", "Uscite Float"), Sql("update Voci set Tipo='-' where Tipo='D'"),
                       Create("Rettifiche",
                              "idRettifica Integer Identity(1,1), idEsercizio integer, idDallaVoce integer, "
                              "idAllaVoce integer, Importo decimal(7,2), Descrizione varchar(250)",
                              "idxKeyRettifiche", "idRettifica"),
                       Index("idxRetEse", "Rettifiche", "idEsercizio,idRettifica"), Add("Conti", "bNoLiquid Bit"),
                       SetAll("Conti", "bNoLiquid", "0"), Store(2014090850)}),
        Aggiornamento("2014.851", 2, {Add("CelleModulo", "Sfondo varchar(250)"), Store(2014090851)}),
        Aggiornamento(
            "2014.852", 7,
            {Uncounted(DropTable("Allegati")),
             Create("Allegati",
                    "idAllegato Integer Identity(1,1), idCondominio integer, idMaster integer, Tipo integer, "
                    "Nome varchar(254), Collegamento varchar(250), Ordine integer, DataFile Date, Note Text",
                    "idxAllegati", "idAllegato"),
             Index("idxAllMasAll", "Allegati", "idCondominio,idMaster,idAllegato,Tipo"),
             Index("idxAllAllMas", "Allegati", "idCondominio,idAllegato,idMaster,Tipo"),
             Index("idxAllMas", "Allegati", "idMaster,idAllegato,Tipo"), Add("Persone", "CodiceFreccia varchar(11)"),
             Index("idxPerCondFr", "Persone", "idCondominio,CodiceFreccia,idPersona"), Store(2014090852)}),
        Aggiornamento("2014.857", 2,
                      {Add("Condomini", "CodicePostalizzazione varchar(32)"), Store(2014090857),
                       Uncounted(Sql("update Condomini set CodicePostalizzazione=CF"))}),
        Aggiornamento("2014.861", 3,
                      {Add("Fascicoli", "SpedGiorno Date"), Add("Fascicoli", "SpedOra integer"), Store(2014090861)}),
        Aggiornamento("2014.864", 2,
                      {Add("Defaults", "StampaRemark Bit"), Store(2014090864),
                       Uncounted(SetAll("Defaults", "StampaRemark", "1"))}),
        Aggiornamento("2014.867", 2, {Add("RateTotali", "idMovimento integer"), Store(2014090867)}),
    };
}

}  // namespace schema

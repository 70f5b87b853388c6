// The second upgrade unit, steps 4.10.5 to 2012.805.
#include "engine/schema/Archive.h"
#include "engine/schema/Unit02.h"

#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/Traccia.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace schema {

namespace {

std::string Folder(const vornbase::clsString& folder)
{
    return std::string(folder.Text(), static_cast<std::size_t>(folder.Length()));
}

// The step runs the wrapped operation only when the table was missing at its start; otherwise the operation
// counts as done.
Op WhenMissing(std::shared_ptr<bool> existed, Op op)
{
    return CountedAction([existed, op](clsEngine& engine) { return *existed ? 1 : RunGuarded(op, engine); });
}

Step Scadenziario()
{
    auto existed = std::make_shared<bool>(false);
    return Aggiornamento(
        "4.10.8.740", 5,
        {Uncounted(Index("idxFattCliNrDoc", "AnaDoc", "idCliente,nrDocumento")), Action([existed](clsEngine& engine) {
             *existed = !SchemaColumns(engine, "Scadenziario").empty();
             return 1;
         }),
         WhenMissing(existed, Create("Scadenziario",
                                     "idScadenziario Integer Identity(1,1), idAnadoc integer, idCliente integer, "
                                     "Scadenza Date, Importo Float, Pagato Float, DataPag Date, bRiba Bit, "
                                     "bRibaStampata Bit, bInsoluto Bit, bRibaInviata Bit",
                                     "idx", "idScadenziario")),
         WhenMissing(existed, Index("idxScadData", "Scadenziario", "scadenza,idscadenziario")),
         WhenMissing(existed, Index("idxScadScadenza", "Scadenziario", "scadenza,idanadoc")),
         WhenMissing(existed, Sql("update Scadenziario set bRibaInviata=bRibaStampata")), Store(410080740)});
}

void CancellaFileImporti()
{
    if (sqlEngine == nullptr || sqlEngine->ArchiveFolder().Length() == 0)
        return;
    std::error_code error;
    const std::string folder = Folder(sqlEngine->ArchiveFolder());
    std::filesystem::remove(folder + "/Importi.VAL", error);
    std::filesystem::remove(folder + "/Totali.VAL", error);
}

void CopiaModuloBollettini()
{
    if (sqlEngine == nullptr || sqlEngine->ModuleFolder().Length() == 0)
        return;
    const std::filesystem::path source = UpgradeHost().ProgramFolder() + "BollettiniCH8BIS.mvq";
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error))
        return;
    // A copy that fails leaves the module that was there; the upgrade goes on without it.
    const std::string target = Folder(sqlEngine->ModuleFolder()) + "/BollettiniCH8BIS.mvq";
    if (!vornbase::CopiaFileSicuro(source.string(), target))
        vornbase::TracciaErrore("CopiaModuloBollettini", "non posso copiare " + source.string() + " in " + target);
}

int MavConti(clsEngine&)
{
    clsSmartDataSet query(
        "select Mav.idMav,Condomini.idConto from Mav left join Gestioni on "
        "Mav.idGestione=Gestioni.idGestione left join Condomini on "
        "Gestioni.idCondominio=condomini.idCondominio",
        false);
    for (; !query.Eof(); query.Next()) {
        const int idMav = query.GetInt("idMav");
        const int idConto = query.GetInt("idConto");
        if (idMav != 0 && idConto != 0 &&
            StepExecute("update Mav set idConto=" + std::to_string(idConto) +
                        " where idMav=" + std::to_string(idMav)) < 1)
            return -1;
    }
    return 1;
}

int VociGestioni(clsEngine&)
{
    clsSmartDataSet query(
        "select Gestioni.idGestione,Voci.idVoce from Voci left join Gestioni on "
        "Voci.idEsercizio=Gestioni.idEsercizio  where Gestioni.Straordinaria=0",
        false);
    for (; !query.Eof(); query.Next()) {
        const int idVoce = query.GetInt("idVoce");
        const int idGestione = query.GetInt("idGestione");
        if (idVoce != 0 && idGestione != 0 &&
            StepExecute("update Voci set idGestione=" + std::to_string(idGestione) +
                        " where idVoce=" + std::to_string(idVoce)) < 1)
            return -1;
    }
    return 1;
}

}  // namespace

std::vector<Step> Unit02To2012()
{
    Step conti = Aggiornamento(
        "4.11.2.750", 14,
        {Create("Conti",
                "idConto Integer Identity(1,1), idCondominio integer, idBanca integer, Nome char(120), Tipo integer, "
                "IBAN char(34), ABI char(5), CAB char(5), CodiceAzienda char(5), CodiceSIA char(5), "
                "NumeroConto char(20), DataApertura Date, DataChiusura Date, Note Text",
                "idxConti", "idConto"),
         Index("idxContiCondTipoNome", "Conti", "idCondominio,Tipo,Nome"), Add("z_TipiPagamento", "idConto integer"),
         Add("Condomini", "idConto integer"), Add("Condomini", "idCassa integer"), Add("Capitoli", "idConto integer"),
         Add("Capitoli", "idCausale integer"),
         Create("MovCC",
                "idMovCC Integer Identity(1,1), idCondominio integer, idMovimento integer, idCausale integer, "
                "idConto integer, idGestione integer, Tipo integer, Codice char(32), Data Date, Importo Float, "
                "Valuta Date, Divisa char(1), Descrizione char(250)",
                "idxMovCC", "idMovCC"),
         Index("idxMovCCCond", "MovCC", "idCondominio,idConto,Data,idMovCC"),
         Index("idxMovCCMov", "MovCC", "idMovimento,Data,idMovCC"),
         Index("idxMovCCCau", "MovCC", "idMovimento,idCausale"), Add("Gestioni", "BloccaRate Bit"),
         Add("Defaults", "TestoFooter Text"), Store(411020750)});
    conti.After = MigraContiCorrenti;

    Step importi =
        Aggiornamento("4.10.9.744", 4,
                      {Add("Gruppi", "bPrincipale Bit"), Sql("update Gruppi set bPrincipale=1 where idBase is NULL"),
                       SetNull("Gruppi", "bPrincipale", "0"), Store(410090744)});
    importi.Before = CancellaFileImporti;

    Step bollettini = Aggiornamento("2009.785", 3,
                                    {Add("CelleModulo", "Caratteri integer"),
                                     Index("idxModOrdYX", "CelleModulo", "idModulo,Ordine,y,x"), Store(916100785)});
    bollettini.After = CopiaModuloBollettini;

    Step s775 = Aggiornamento(
        "2009.775", "20009.775", 5,
        {Add("Defaults", "bDataRegistrazionePagato Bit"), Add("Condomini", "DataNomina Date"),
         Add("Condomini", "ScadenzaPremio Date"), Add("Condomini", "ImportoPremio Float"), Store(909280775)});
    s775.ExtraEntries = {909230773, 909280774};

    Step s740b = Aggiornamento("4.10.8.740", "4.10.8.741", 2, {Add("Assemblee", "Quando char(30)"), Store(410080741)});
    Step scadenziario = Scadenziario();
    scadenziario.ExtraEntries = {410080739};

    return {
        Aggiornamento("4.10.5", 5,
                      {Add("PersoneAssemblea", "Persona char(80)"), Add("VotoDelibera", "Persona char(80)"),
                       Index("idxAssembleaPersona", "PersoneAssemblea", "idAssemblea,Persona"),
                       Index("idxAssemblPersona", "VotoDelibera", "idDeliberaAssemblea,Persona"), Store(41005)}),
        Aggiornamento("4.10.6", 5,
                      {Add("CapitoliDerivati", "Script Text"), Add("CapitoliDerivati", "bCalcolato Bit"),
                       Add("Tabelle", "Script Text"), Add("Tabelle", "bCalcolato Bit"), Store(41006)}),
        Aggiornamento(
            "4.10.7", 7,
            {Create("Mav",
                    "idMav Integer Identity(1,1), idGestione integer, idRata integer, Tipo integer, "
                    "Data Date, NomeFlusso Char(255), Disposizioni integer, Flusso Text, Totale Float, "
                    "CodiceSIA char(5), CodiceAzienda char(5), RagSoc char(5), ABI char(5), CAB char(5), "
                    "CC char(12), Testo char(80)",
                    "idxMav", "idMav"),
             Index("idxMavGes", "Mav", "idGestione,idMAV"),
             Create("RigheMav",
                    "idRigaMav Integer Identity(1,1), idGestione integer, idMav integer, idPersona Integer, "
                    "idUnita integer, idMovimento integer, Importo Float, Pagato Float",
                    "idxRigMav", "idRigaMav"),
             Index("idxRigheMav", "RigheMav", "idGestione,idMAV,idRigaMav"), Add("Condomini", "CodiceSIA char(5)"),
             Add("Condomini", "CodiceAzienda char(5)"), Store(41007)}),
        Aggiornamento("4.10.8.738", 10,
                      {Add("Movimenti", "bNoStato Bit"), Add("Esercizi", "RateSubentri integer"),
                       Add("Persone", "Ordine integer"), SetNull("Persone", "Ordine", "0"),
                       SetNull("Esercizi", "RateSubentri", "0"), Add("RateTotali", "XPro Float"),
                       Add("RateTotali", "XAff Float"), Add("RigheMAV", "Scadenza Date"),
                       Add("RigheMAV", "idRata integer"), Store(410080738)}),
        scadenziario,
        s740b,
        Aggiornamento("4.10.8.741", "4.10.8.742", 2,
                      {Index("idxUnitaCondOrdInt", "Unita", "idCondominio,Ordine,Interno,idUnita"), Store(410080742)}),
        importi,
        Aggiornamento("4.11.0.746", 3,
                      {Create("Documenti",
                              "idDocumento Integer Identity(1,1), idCondominio integer, idBase integer, "
                              "Nome char(120), Tipo integer, Documento varbinary(max), DataCreazione DateTime, "
                              "DataModifica DateTime",
                              "idxDoc", "idDocumento"),
                       Index("idxDocCondTipoNome", "Documenti", "idCondominio,Tipo,Nome"), Store(411000746)}),
        Aggiornamento("4.11.1.749", 3,
                      {Sql("delete from z_TipiDocumento where not Nome>' ' or Nome is NULL"),
                       Sql("delete from z_TipiPagamento where not Nome>' ' or Nome is NULL"), Store(411010749)}),
        conti,
        Aggiornamento("2009.752", 2, {Retype("Fornitori", "EMail", "char(250)"), Store(90328752)}),
        Aggiornamento("2009.753", 10,
                      {Uncounted(Add("Mav", "idConto integer")), Add("Voci", "idConto integer"),
                       Add("Voci", "idGestione integer"), Drop("Mav", "CodiceSIA"), Drop("Mav", "CodiceAzienda"),
                       Drop("Mav", "RagSoc"), Drop("Mav", "ABI"), Drop("Mav", "CAB"), Drop("Mav", "CC"),
                       Index("idxVociGestione", "Voci", "idCondominio,idGestione,Ordine,Nome"), Store(904040753),
                       Action(MavConti), Action(VociGestioni), Uncounted(Drop("Voci", "idEsercizio"))}),
        Aggiornamento("2009.758", 4,
                      {Add("Capitoli", "bDettaglio Bit"), SetAll("Capitoli", "bDettaglio", "1"),
                       Add("Persone", "NomePrivacy char(180)"), Store(904090758)}),
        Aggiornamento("2009.766", 5,
                      {Add("Rate", "ValoreSaldiPositivi Float"), Add("Rate", "ValoreSaldiNegativi Float"),
                       Add("RateTotali", "ValoreSaldiPositivi Float"), Add("RateTotali", "ValoreSaldiNegativi Float"),
                       Store(907050766)}),
        Aggiornamento("2009.769", 2,
                      {Add("Esercizi", "MinimoRate Float"), Store(908100769),
                       Uncounted(SetAll("Esercizi", "MinimoRate", "0.0"))}),
        Aggiornamento("2009.770", 5,
                      {Create("F24",
                              "idF24 Integer Identity(1,1), Tipo integer, Data Date, DataDal Date, DataAl Date, "
                              "NomeFlusso Char(255), Disposizioni integer, Flusso Text, Totale Float, "
                              "CodiceSIA char(5), CodiceAzienda char(5), RagSoc char(5), ABI char(5), CAB char(5), "
                              "CC char(12), IBAN char(34)",
                              "idxF24", "idF24"),
                       Create("RigheF24",
                              "idRigaF24 Integer Identity(1,1), idCondominio integer, idF24 integer, "
                              "CodiceTributo char(5), Importo Float, Pagato Float",
                              "idxRigheF24", "idRigaF24"),
                       Index("idxRigheF24Cond", "RigheF24", "idCondominio,idF24,idRigaF24"),
                       SetNull("Movimenti", "Ritenuta", "0"), Store(908120770)}),
        Aggiornamento("2009.771", "20009.771", 5,
                      {Add("Condomini", "bProva Bit"), Add("Movimenti", "bNoAC Bit"),
                       SetAll("Condomini", "bProva", "0"), SetAll("Movimenti", "bNoAC", "0"), Store(909130771)}),
        Aggiornamento(
            "2009.772", "20009.772", 1,
            {Uncounted(Create("RigheF24",
                              "idRigaF24 Integer Identity(1,1), idCondominio integer, idF24 integer, "
                              "CodiceTributo char(5), Importo Float, Pagato Float",
                              "idxRigheF24", "idRigaF24")),
             Uncounted(Index("idxRigheF24Cond", "RigheF24", "idCondominio,idF24,idRigaF24")), Store(909210772)}),
        s775,
        Aggiornamento("2009.776", "20009.776", 1, {Uncounted(Add("Defaults", "TestoFooter Text")), Store(910050776)}),
        Aggiornamento(
            "2009.779a", "20009.779", 3,
            {Add("Documenti", "bSaltoPagina Bit"), Store(913290779), SetNull("Documenti", "bSaltoPagina", "1")}),
        Aggiornamento("2009.779b", "20009.779b", 1, {Store(914230779)}),
        Aggiornamento("2009.780", "20009.780", 2, {Add("Movimenti", "ParametriScript Text"), Store(914280780)}),
        Aggiornamento("2009.782", 2, {Add("Capitoli", "ParametriScript Text"), Store(915040782)}),
        Aggiornamento("2009.783a", 3,
                      {Add("Capitoli", "bAutoPagato Bit"), SetAll("Capitoli", "bAutoPagato", "0"), Store(915130783)}),
        Aggiornamento("2009.783b", 2,
                      {Index("idxConOrdNomPersone", "Persone", "idCondominio,Ordine,Nominativo"), Store(915210783)}),
        Aggiornamento("2009.784", 1, {Store(915210784)}),
        bollettini,
        Aggiornamento("2010.786", 9,
                      {Index("idxRateTotaliGes", "RateTotali", "idGestione,idPersona,idRata"),
                       Add("RateTotali", "Causale char(250)"), Add("RateTotali", "TipoPagamento integer"),
                       Add("Persone", "TipoPagamento integer"), Add("Condomini", "TipoPagamento integer"),
                       SetAll("RateTotali", "TipoPagamento", "0"), SetAll("Persone", "TipoPagamento", "0"),
                       SetAll("Condomini", "TipoPagamento", "0"), Store(1004180786)}),
        Aggiornamento("2010.787", 1, {Store(1008140787)}),
        Aggiornamento("2010.787b", 21,
                      {Uncounted(Drop("Fatture", "Valuta")),
                       Drop("Persone", "DosCodPro"),
                       Drop("Persone", "DosCodAff"),
                       Drop("Unita", "DosCodUni"),
                       Drop("Tabelle", "DosCodTab"),
                       Drop("Capitoli", "DosCodCap"),
                       Drop("Condomini", "DosCodTco"),
                       Drop("Fornitori", "DosCodFor"),
                       Drop("Gruppi", "DosCodGru"),
                       Drop("Subentri", "DosCodUniSub"),
                       Drop("TipoMovimenti", "DosCodTipMov"),
                       Drop("TipoFornitori", "DosCodTipFor"),
                       Drop("TipoUnita", "DosCodTipUni"),
                       Drop("Movimenti", "ImpMov"),
                       Drop("Movimenti", "PagMov"),
                       Drop("Movimenti", "Valuta"),
                       Drop("Esercizi", "Valuta"),
                       Drop("Righe", "Valuta"),
                       Drop("CapitoliDerivati", "Valuta"),
                       Drop("MovCC", "Divisa"),
                       DropTable("CondominiDos"),
                       Store(1009250787)}),
        Aggiornamento("2010.787c", 4,
                      {Add("SaldiTabelle", "bTabellaCalcolata Bit"), Add("Capitoli", "bStampaDaPagare Bit"),
                       SetAll("Capitoli", "bStampaDaPagare", "1"), Store(1010240787)}),
        Aggiornamento("2010.788a", 2, {Add("Tabelle", "bInvertiSegno Bit"), Store(1011030788)}),
        Aggiornamento("2010.789", 3,
                      {Add("Condomini", "bCessato Bit"), SetAll("Condomini", "bCessato", "0"), Store(1012270789)}),
        Aggiornamento("2010.789b", 2, {Add("Movimenti", "Dettaglio Text"), Store(1012310789)}),
        Aggiornamento("2010.789c", 7,
                      {Create("Polizze",
                              "idPolizza Integer Identity(1,1), idCondominio integer, idCompagnia integer, "
                              "NumeroPolizza varchar(32), DataStipula Date, DataDecorrenza Date, DataScadenza Date, "
                              "Premio numeric(7,2), Massimale numeric(7,2), Agenzia varchar(250), Agente varchar(32), "
                              "Telefono varchar(20), Fax varchar(20), EMail varchar(64), Note Text, bAttiva Bit",
                              "idxKeyPolizze", "idPolizza"),
                       Index("idxPolComp", "Polizze", "idCondominio,idCompagnia,DataDecorrenza,idPolizza"),
                       Sql("insert into Polizze(idCondominio,idCompagnia,DataScadenza,Premio) select idCondominio,"
                           "idAssicurazione,ScadenzaPremio,ImportoPremio from Condomini where ImportoPremio>0 or "
                           "ScadenzaPremio is not null or idAssicurazione is not null"),
                       Drop("Condomini", "idAssicurazione"), Drop("Condomini", "ScadenzaPremio"),
                       Drop("Condomini", "ImportoPremio"), Store(1013050789)}),
        Aggiornamento("2010.789d", 3,
                      {Add("Scadenze", "idMovimento integer, idMovCC integer, Importo numeric(7,2)"),
                       Index("idxScaMov", "Scadenze", "idMovimento,idScadenza"), Store(1013160789)}),
        Aggiornamento(
            "2011.791", 3,
            {Add("Condomini", "CifreLetture integer"), Add("Tabelle", "CifreLetture integer"), Store(1102250791),
             Uncounted(SetAll("Condomini", "CifreLetture", "3")), Uncounted(SetAll("Tabelle", "CifreLetture", "-1"))}),
        Aggiornamento("2011.792", 1, {Store(1103130792)}),
        Aggiornamento("2011.793", 2,
                      {Add("Documenti", "bTuttiCondomini Bit"), Store(1103150793),
                       Uncounted(SetNull("Documenti", "bTuttiCondomini", "0"))}),
        Aggiornamento("2011.794", 8,
                      {Create("Contatori",
                              "idContatore Integer Identity(1,1), idEsercizio integer, idTabella integer, "
                              "idUnita integer, idSubentro integer, Tipo integer, Contatore Float",
                              "idxContatori", "idContatore"),
                       Index("idxContSubTab", "Contatori", "idSubentro,idTabella,idUnita,Tipo,idContatore"),
                       Index("idxContTab", "Contatori", "idTabella,Tipo,idUnita,idSubentro,idContatore"),
                       Create("SommaContatori",
                              "idSommaContatori Integer Identity(1,1), idEsercizio integer, idTabella integer, "
                              "idUnita integer, Tipo integer, SommaContatore Float",
                              "idxSommaContatori", "idSommaContatori"),
                       Index("idxSommaContTabUni", "SommaContatori", "idTabella,idUnita,Tipo,idSommaContatori"),
                       Add("Tabelle", "bContatore Bit"), SetAll("Tabelle", "bContatore", "0"), Store(1103170794)}),
        Aggiornamento(
            "2011.794", 3,
            {Add("Esercizi", "NumeroTabelle integer"), Add("Condomini", "NumeroTabelle integer"), Store(1104160794)}),
        Aggiornamento("6.6.1.795", 1, {Store(2011060795)}),
        Aggiornamento("6.6.8.801", 2, {SetNull("Tabelle", "bInvertiSegno", "0"), Store(2011060801)}),
        Aggiornamento(
            "7.1.2.803", 14,
            {Create("Allegati",
                    "idAllegato Integer Identity(1,1), idCondominio integer, idEsercizio integer, idGestione integer, "
                    "idUnita integer, idPersona integer, idGruppo integer, idFornitore integer, "
                    "idContoCorrente integer, idScadenza integer, idDocumento integer, Nome varchar(254), "
                    "Ordine integer, FileAllegato varchar(254), DataFile Date, Note Text",
                    "idxAllegatie", "idAllegato"),
             Index("idxAllegatiOrdine", "Allegati", "Ordine,Nome,idAllegato"),
             Index("idxAllegatiDataFileNome", "Allegati", "DataFile,Ordine,Nome,idAllegato"),
             Index("idxAllegatiCondominio", "Allegati", "idCondominio,Ordine,idAllegato"),
             Index("idxAllegatiEsercizio", "Allegati", "idEsercizio,Ordine,idAllegato"),
             Index("idxAllegatiGestione", "Allegati", "idGestione,Ordine,idAllegato"),
             Index("idxAllegatiUnita", "Allegati", "idUnita,Ordine,idAllegato"),
             Index("idxAllegatiPersona", "Allegati", "idPersona,Ordine,idAllegato"),
             Index("idxAllegatiGruppo", "Allegati", "idGruppo,Ordine,idAllegato"),
             Index("idxAllegatiFornitore", "Allegati", "idFornitore,Ordine,idAllegato"),
             Index("idxAllegatiContoCorrente", "Allegati", "idContoCorrente,Ordine,idAllegato"),
             Index("idxAllegatiScadenza", "Allegati", "idScadenza,Ordine,idAllegato"),
             Index("idxAllegatiDocumento", "Allegati", "idDocumento,Ordine,idAllegato"), Store(2011070803)}),
        Aggiornamento(
            "2011.794", "2012.805", 4,
            {Add("Tabelle", "DallaLettura integer"), Add("Tabelle", "AllaLettura integer"),
             Add("Tabelle", "RicalcoloLettura integer"), Store(2012070805),
             Uncounted(SetAll("Tabelle", "RicalcoloLettura", "0")), Uncounted(SetNull("Gestioni", "Archiviata", "0")),
             Uncounted(SetNull("Gestioni", "BloccaRate", "0"))}),
    };
}

}  // namespace schema

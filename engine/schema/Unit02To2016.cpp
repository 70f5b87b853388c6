// The second upgrade unit, steps 2015.872 to 2016.926: the certification fields, the usufructuary as third
// title, the periods by management account and the table of the last year and account.
#include "engine/schema/Unit02.h"

#include "engine/common/Progress.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/clsString.h"

#include <utility>

namespace schema {

namespace {

// Pads to the two-digit column suffix used by the CU fields, so 4 gives "04" and 23 gives "23". It
// expects a non-negative number: the test is only for values below 10, and -3 would come out as
// "0-3".
std::string TwoDigits(int n)
{
    std::string text = std::to_string(n);
    if (n < 10)
        text.insert(0, 1, '0');
    return text;
}

// The value between the first apostrophe after the word and the next one; empty when either is missing.
std::string ValueAfter(const std::string& text, const std::string& word)
{
    const std::size_t at = text.find(word);
    // Stop here when the word is absent: npos plus the word's length wraps round to a small
    // offset, and the next search would pick up an unrelated apostrophe near the start of the
    // text.
    if (at == std::string::npos)
        return std::string();
    // The search starts behind the word, so whatever stands between it and the opening apostrophe,
    // such as an equals sign, is skipped.
    const std::size_t open = text.find('\'', at + word.size());
    if (open == std::string::npos)
        return std::string();
    const std::size_t close = text.find('\'', open + 1);
    // Without this check the length computed below would be huge, and substr would return the
    // whole rest of the text instead of nothing.
    if (close == std::string::npos)
        return std::string();
    // The length leaves out both apostrophes. For ATTUALE='2015' the opening one is at 8 and the
    // closing one at 13, so four characters are taken from position 9. Two adjacent apostrophes
    // give an empty string, the same result as a missing value.
    return text.substr(open + 1, close - open - 1);
}

// Rewrites the script parameters that begin with a brace into two lines, ATTUALE='...' and
// PRECEDENTE='...'. It reads all rows first and updates afterwards. The new text begins with
// ATTUALE, so a converted row no longer matches the filter and a repeated run passes over it. With
// no matching rows it returns 1, like a complete run.
int ParametriScript(clsEngine& engine)
{
    std::vector<std::pair<int, std::string>> parameters;
    clsSmartDataSet query("select idCapitolo,ParametriScript from Capitoli where ParametriScript like '{%'", false);
    for (; !query.Eof(); query.Next()) {
        const std::string script = query.GetAnsiString("ParametriScript");
        // A name that ValueAfter does not find still gets its line, with an empty value. For
        // example, {ATTUALE='2015',PRECEDENTE='2014'} becomes ATTUALE='2015', a line break and
        // PRECEDENTE='2014', while a script without PRECEDENTE ends in PRECEDENTE=''.
        parameters.emplace_back(query.GetInt("idCapitolo"), "ATTUALE='" + ValueAfter(script, "ATTUALE") +
                                                                "'\r\nPRECEDENTE='" +
                                                                ValueAfter(script, "PRECEDENTE") + "'");
    }
    // The query is closed before the first update, so no reader is open on Capitoli while its rows
    // are being changed.
    query.Close();
    // The new text contains apostrophes of its own, so it has to pass through SqlString to become
    // a literal. The first update that yields less than 1 ends the function with -1. This loop
    // does not undo the updates before it, and the rows not reached keep their brace, so another
    // run selects them again.
    for (const auto& [id, text] : parameters)
        if (StepExecute("update Capitoli set ParametriScript=" + engine.SqlString(vornbase::clsString(text.c_str())) +
                        " where idCapitolo=" + std::to_string(id)) < 1)
            return -1;
    return 1;
}

// Gives chapters that have no group, and are marked bIgnoraGruppo, the principal group of their
// condominium, reached through the chapter's year. It reads bIgnoraGruppo, so it has to run after
// step 2015.883 has added that column and before step 2015.902 drops it.
int GruppoPrincipale(clsEngine& engine)
{
    std::vector<std::string> updates;
    // The inner joins leave out chapters whose year is missing or whose condominium has no
    // principal group; these keep a null idGruppo. A null Competenza is left out as well, because
    // in SQL a null compared with "not in" is not true. Rows already given a group fail the "is
    // null" test, so a second run does not touch them.
    clsSmartDataSet query(
        "select Capitoli.idCapitolo,Gruppi.idGruppo from Capitoli inner join Esercizi on "
        "Capitoli.idEsercizio=Esercizi.idEsercizio inner join Gruppi on "
        "Esercizi.idCondominio=Gruppi.idCondominio and Gruppi.bPrincipale=" +
            engine.SqlTrue() + " where Capitoli.idGruppo is null and Capitoli.bIgnoraGruppo=" + engine.SqlTrue() +
            " and Capitoli.Competenza not in ('E','I')",
        false);
    for (; !query.Eof(); query.Next()) {
        const int idCapitolo = query.GetInt("idCapitolo");
        const int idGruppo = query.GetInt("idGruppo");
        // An update is built only when both identifiers are non-zero, so a zero is never written
        // as a group.
        if (idCapitolo != 0 && idGruppo != 0)
            updates.push_back("update Capitoli set idGruppo=" + std::to_string(idGruppo) +
                              " where idCapitolo=" + std::to_string(idCapitolo));
    }
    // As in ParametriScript, reading ends before writing starts: the updates change idGruppo,
    // which the query itself filters on.
    query.Close();
    for (const std::string& update : updates)
        if (StepExecute(update, false) < 1)
            return -1;
    return 1;
}

// Sets the CU columns of Movimenti to decimal(9,2) and then fills in values that are still
// missing. It relies on step 2015.877, which adds these columns. The step counts as 1 because
// Store is its only counted operation.
Step CampiCU()
{
    std::vector<Op> ops = {Store(2015090878)};
    for (int n = 4; n <= 23; ++n) {
        // CU06 is a char(1) column, so it must stay out of the change to decimal. The loop
        // therefore handles 19 columns, CU04, CU05 and CU07 to CU23.
        if (n == 6)
            continue;
        ops.push_back(Status("Campo " + std::to_string(n) + " di 23"));
        ops.push_back(Uncounted(Retype("Movimenti", "CU" + TwoDigits(n), "decimal(9,2)")));
    }
    ops.push_back(Status("Ripristino valori CU..."));
    ops.push_back(Action([](clsEngine& engine) {
        const std::string net = engine.SqlNumeric("Importo-IVA", false);
        // The two updates use different filters on purpose. The first fills CU09 and so no longer
        // matches its own "CU09 is null" test, which is why the second looks at CU01 instead. Both
        // require a Ritenuta. The && means that CU01 is not touched when the first update fails.
        // With Importo 122, IVA 22 and Ritenuta 20, CU04 and CU08 become 100 and CU09 becomes 20.
        const bool riuscito = StepExecute("update Movimenti set CU03=0,CU04=" + net + ",CU08=" + net +
                                              ",CU09=Ritenuta where CU09 is null and Ritenuta is not null",
                                          false) > 0 &&
                              StepExecute("update Movimenti set CU01='W' where CU01 is null and Ritenuta is not null",
                                          false) > 0;
        // The outcome is passed on in both cases, before a failure is turned into -1 for the step.
        condavero::MostraEsito(riuscito);
        return riuscito ? 1 : -1;
    }));
    Step step = Aggiornamento("2015.878", 1, std::move(ops));
    // The flag is not an argument of Aggiornamento, so the step is built first, changed here and
    // then returned.
    step.OnlyWhenFirst = true;
    return step;
}

}  // namespace

// Returns the steps in ascending order. The number after each version is the count of its
// operations, leaving out Status, Action and whatever is wrapped in Uncounted: 2015.872 has Add
// and Store, hence 2, and 2015.883 reaches 37. Adding or removing a counted operation means
// changing that number too. The value given to Store begins with the year and ends with the three
// digits of the step, and it rises from one step to the next.
std::vector<Step> Unit02To2016()
{
    // Later steps build on earlier ones, so their order matters. Periodi2 is created and filled in
    // 2015.883 and replaced by Periodi3 in 2015.902. That step also runs GruppoPrincipale and
    // copies bIgnoraGruppo into bNoPersona before dropping the old column. In 2016.916 the CU20
    // and CU21 values must reach CU34 and CU35 before CU22 and CU23 overwrite them, and only then
    // can CU22 and CU23 be cleared.
    return {
        Aggiornamento(
            "2015.872", 2,
            {Add("ContenutiFascicolo", "Ordine integer"), Store(2015090872),
             Uncounted(Index("idxCntFasOrd", "ContenutiFascicolo", "idFascicolo,Ordine,idContenutoFascicolo"))}),
        Aggiornamento("2015.874", 3,
                      {Add("Condomini", "Ordine integer"),
                       Index("idxCondOrdine", "Condomini", "Ordine,Nome,idCondominio"), Store(2015090874)}),
        Aggiornamento(
            "2015.875", 2,
            {Add("CelleModulo", "Pagina integer"), Store(2015090875), Uncounted(DropIndex("CelleModulo", "idxOrdine")),
             Uncounted(Index("idxCelModOrdine", "CelleModulo", "idModulo,Pagina,Ordine,Y,X,idCellaModulo"))}),
        Aggiornamento("2015.876", 2,
                      {Add("Fornitori", "CodiceComune1 varchar(6), CFRappresentante varchar(16)"), Store(2015090876)}),
        Aggiornamento("2015.877", 4,
                      {Status("ATTENDI GRAZIE..."),
                       Add("Fornitori",
                           "Provincia1 varchar(2), Comune1 varchar(250), Comune2 varchar(250), "
                           "CodiceComune2 varchar(6), Provincia2 varchar(2), CFEstero varchar(32), "
                           "LuogoEstero varchar(250), ViaEstero varchar(250), CodiceStatoEstero varchar(6)"),
                       Add("TipoFornitori", "CausaleCU01 varchar(3)"),
                       Add("Movimenti",
                           "CU01 varchar(3), CU02 integer, CU03 Bit, CU04 decimal(9,2), CU05 decimal(9,2), "
                           "CU07 decimal(9,2), CU08 decimal(9,2), CU09 decimal(9,2), CU10 decimal(9,2), "
                           "CU11 decimal(9,2), CU12 decimal(9,2), CU13 decimal(9,2), CU14 decimal(9,2), "
                           "CU15 decimal(9,2), CU16 decimal(9,2), CU17 decimal(9,2), CU18 decimal(9,2), "
                           "CU19 decimal(9,2), CU20 decimal(9,2), CU21 decimal(9,2), CU22 decimal(9,2), "
                           "CU23 decimal(9,2), CU06 char(1)"),
                       Store(2015090877), Status("Sede al 1/1 fornitori..."),
                       Uncounted(Sql("update Fornitori set Comune1=Comune,Comune2=Comune,Provincia1=Provincia,"
                                     "Provincia2=Provincia where Comune1 is null")),
                       Status("Campi 1,4,8,9 dei Movimenti..."), Action([](clsEngine& engine) {
                           const std::string net = engine.SqlNumeric("Importo-IVA", false);
                           // All four fields must be null, so a row with even one of them filled
                           // in is left as it is, and a second run finds nothing to do because
                           // CU01 is then 'W'. Unlike the update in CampiCU, this one does not ask
                           // for a Ritenuta: without one, CU09 simply stays null. The result of
                           // StepExecute is handed on unchanged.
                           return StepExecute(
                               "update Movimenti set CU01='W',CU03=0,CU04=" + net + ",CU08=" + net +
                               ",CU09=Ritenuta where CU01 is null and CU04 is null and CU08 is null and CU09 is null");
                       })}),
        CampiCU(),
        Aggiornamento("2015.879", 2, {Add("Fornitori", "CodiceCarica integer"), Store(2015090879)}),
        Aggiornamento(
            "2015.882", 4,
            {Add("Fascicoli", "DataInvioF Date, SendSubject varchar(250), SendText Text"),
             Add("DestinatariFascicolo", "DataInvioD Date"),
             Add("Condomini", "IndirizzoAssemblea Text, INAIL VARCHAR(64), INPS VARCHAR(64)"), Store(2015090882)}),
        Labelled(
            "Aggiornamento 2015.883 - usufruttuari...", "2015.883", 37,
            {Add("Capitoli", "ValUsu decimal(9,2), bModificato Bit, bIgnoraGruppo Bit"),
             Add("Condomini", "idModuloAvvisi integer"),
             Drop("Condomini", "ModuloRitenute"),
             Drop("Defaults", "ModuloRitenute"),
             Add("Defaults", "SfondoHeader varchar(250), SfondoDmm integer, SfondoPos integer, TestoHeader Text"),
             Add("Assemblee", "Conclusioni Text"),
             Add("DelibereAssemblea", "TitoloDelibera varchar(254)"),
             Add("Persone", "bCoPersone Bit"),
             Add("Tabelle", "RipartoSubentri integer"),
             Add("Causali", "Ordine integer"),
             Add("Importi", "ImportoUsu decimal(9,2)"),
             Add("RateTotali", "XUsu Float"),
             Add("Subentri", "idUsufruttuario integer"),
             Add("SubentriSaldi", "idUsufruttuario integer, SaldoUsu decimal(9,2), Z Float"),
             Add("Totali",
                 "ImportoUsu decimal(9,2), TotaleUsu decimal(9,2), PrecUsu decimal(9,2), "
                 "RatUsu decimal(9,2), IntUsu decimal(9,2), Z Float"),
             Add("Unita", "idUsufruttuarioUni integer"),
             Add("Movimenti", "MovDataDal Date, MovDataAl Date"),
             Add("Periodi", "idGestione integer, Tipo integer"),
             Create("CoPersone",
                    "idCondominio integer, idPersonaMaster integer, idPersonaSlave integer, Valore Float, Somma Float",
                    "idxCoPersone", "idCondominio,idPersonaMaster,idPersonaSlave"),
             Create("Titoli", "idTitolo integer, Nome varchar(32), KPro Float, KAff Float, KUsu Float", "idxTitoli",
                    "idTitolo"),
             Create("Tipi", "idTipo integer, Nome varchar(32)", "idxTipi", "idTipo"),
             Create(
                 "Periodi2",
                 "idTabella integer, idGestione integer, Tipo integer, Dal Date, Al Date, Valore Float, Somma Float",
                 "idxPerIdx", "idTabella,idGestione,Tipo,Dal"),
             Sql("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(0,'Proprietario',1.0,0.0,0.0)"),
             Sql("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(1,'Affittuario',0.0,1.0,0.0)"),
             Sql("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(2,'Usufruttuario',0.0,0.0,1.0)"),
             Sql("insert into Tipi(idTipo,Nome) values(0,'Preventivo')"),
             Sql("insert into Tipi(idTipo,Nome) values(1,'Consuntivo')"),
             DropIndex("Subentri", "idxUnitaDataPersona"),
             Index("idxUnitaDataPersona", "Subentri", "idUnita,UniDal,idProprietario,idAffittuario,idUsufruttuario"),
             Sql("insert into Moduli(Nome,Note,Sistema) values('Avvisi','Modulo avvisi e ricevute',1)"),
             SetAll("Persone", "bCoPersone", "0"),
             SetAll("Tabelle", "RipartoSubentri", "0"),
             Sql("update Tabelle set RipartoSubentri=1 where bContatore=1"),
             Sql("update Capitoli set bModificato=1,bIgnoraGruppo=0"),
             Sql("update Capitoli set bIgnoraGruppo=1 where lower(Nome) like '%acqua a fasce%'"),
             CountedAction([](clsEngine& engine) {
                 // The join to Tipi has no link to Periodi, so every period is repeated for each
                 // type, and the Tipi rows must be inserted earlier in this list. A period whose
                 // year has two management accounts gives four rows, two accounts times Preventivo
                 // and Consuntivo. The left join keeps a period whose year has no account, with a
                 // null idGestione. Any result other than 1 becomes -1.
                 return engine.Execute(
                            "insert into Periodi2(idTabella,idGestione,Tipo,Dal,Al,Valore,Somma)select "
                            "Periodi.idTabella,Gestioni.idGestione,Tipi.idTipo,Periodi.Dal,Periodi.Al," +
                            engine.SqlNumeric("Periodi.Valore", false) + "," +
                            engine.SqlNumeric("Periodi.Somma", false) +
                            " from Periodi left join Gestioni on Periodi.idEsercizio=Gestioni.idEsercizio"
                            " left join Tipi on Tipi.idTipo>=0") == 1
                            ? 1
                            : -1;
             }),
             Store(2015100883)}),
        Aggiornamento(
            "2015.884", 3,
            {Uncounted(Drop("Condomini", "ModuloRitenute")), Uncounted(Drop("Defaults", "ModuloRitenute")),
             Add("TipoDelibere", "bInviaPro Bit, bInviaAff Bit, bInviaUsu Bit, bVotaUsu Bit"),
             Sql("update TipoDelibere set bInviaPro=1,bInviaAff=0,bInviaUsu=0,bVotaUsu=0"), Store(2015100884)}),
        Aggiornamento("2015.888", "2015.885", 2,
                      {Add("Condomini", "CodiceAttivit varchar(8), CodComune varchar(4), Stato770 integer"),
                       Store(2015100888), Quiet(Uncounted(SetNull("Condomini", "CodNat", "'51'"))),
                       Quiet(Uncounted(SetAll("Condomini", "Stato770", "1")))}),
        Aggiornamento(
            "2015.893", 4,
            {Uncounted(Drop("Condomini", "IndirizzoAssemblea,INAIL,INPS")),
             Add("Condomini", "IndirizzoAssemblea Text, INAIL VARCHAR(16), INPS VARCHAR(16)"),
             Add("Defaults", "TipoMovDataDal integer"), SetAll("Defaults", "TipoMovDataDal", "0"), Store(2015100893)}),
        Aggiornamento("2015.895", 4,
                      {Create("InfoLetture",
                              "idInfoLettura Integer Identity(1,1), idEsercizio integer, idTabella integer, "
                              "Tipo integer, Data Date, idLetturista integer, Note Text",
                              "idxInfoLetture", "idInfoLettura"),
                       Index("idxInfoTab", "InfoLetture", "idEsercizio,idTabella,Tipo"),
                       Drop("Tabelle", "Distribuzione"), Action(ParametriScript), Store(2015100895)}),
        Aggiornamento("2015.901", 3,
                      {Add("Unita", "idGruppoUni integer"), Add("Gruppi", "bDerivatoPrincipale Bit"),
                       Store(2015100901), Status("Aggiornamento Subentri..."), Action([](clsEngine&) {
                           // Runs after the new columns of Unita and Gruppi have been added. The
                           // call's outcome is not examined, so the action reports 1 whenever the
                           // call returns.
                           UpgradeHost().AggiornaSubentri(0, 0, 0);
                           return 1;
                       })}),
        Aggiornamento("2015.902", 9,
                      {Action(GruppoPrincipale),
                       Create("Periodi3",
                              "idGestione integer, idTabella integer, idGruppo integer, Tipo integer, Dal Date, "
                              "Al Date, Valore Float, Somma Float",
                              "idxPer3Idx", "idGestione,idTabella,idGruppo,Tipo,Dal"),
                       DropTable("Periodi2"), Add("Defaults", "bChiediBackup Bit"), Add("Capitoli", "bNoPersona Bit"),
                       SetAll("Defaults", "bChiediBackup", "1"), Sql("update Capitoli set bNoPersona=bIgnoraGruppo"),
                       Drop("Capitoli", "bIgnoraGruppo"),
                       Index("idxCapEseTabOrNomCap", "Capitoli", "idEsercizio,idTabella,Ordine,Nome,idCapitolo"),
                       Store(2015100902)}),
        Aggiornamento("2015.903", 1, {Store(2015100903)}),
        Aggiornamento("2015.906", 2, {Add("Fornitori", "DataDURC Date, ScadenzaDURC Date"), Store(2015100906)}),
        Aggiornamento("2016.909", 2,
                      {CountedAction([](clsEngine&) { return UpgradeHost().AggiornaGruppi(0) < 0 ? 0 : 1; }),
                       Store(2016100909)}),
        Aggiornamento(
            "2016.916", 5,
            {Add("Movimenti", "CU34 decimal(9,2), CU35 decimal(9,2)"), Sql("update Movimenti set CU34=CU20,CU35=CU21"),
             Sql("update Movimenti set CU20=CU22,CU21=CU23"), Sql("update Movimenti set CU22=null,CU23=null"),
             Store(2016100916)}),
        Aggiornamento("2016.918", 2, {Add("Esercizi", "DettaglioVoci Text"), Store(2016100918)}),
        Aggiornamento(
            "2016.919", 2,
            {Add("Rate", "TestoRata varchar(254)"), Store(2016100919),
             Uncounted(Create("ScaMovImp",
                              "idScaMovImp Integer Identity(1,1), idCondominio integer, Progressivo integer, "
                              "Data Date, Importo numeric(7,2), bPagata Bit",
                              "idxKeyScadMovImp", "idScaMovImp")),
             Uncounted(Index("idxConScaMovImp", "ScaMovImp", "idCondominio,idScaMovImp")),
             Uncounted(Index("idxProgScaMovImp", "ScaMovImp", "Progressivo,idScaMovImp"))}),
        // A key column cannot hold a missing year: those rows would make the whole copy fail and the columns
        // dropped below would take the last years with them.
        Aggiornamento("2016.920", 2,
                      {Status("aggiorna riferimento ultima gestione..."),
                       Create("Ultimi", "Tipo char(4), idMaster integer, idSlave integer", "idxKeyUltimi",
                              "Tipo,idMaster,idSlave"),
                       Uncounted(Sql("insert into Ultimi(Tipo,idMaster,idSlave) select distinct 'CE',idCondominio,"
                                     "idUltimoEsercizio from Condomini where idUltimoEsercizio is not null")),
                       Uncounted(Sql("insert into Ultimi(Tipo,idMaster,idSlave) select distinct 'EG',"
                                     "idUltimoEsercizio,idUltimaGestione from Condomini where idUltimoEsercizio is "
                                     "not null and idUltimaGestione is not null")),
                       Store(2016100920), Uncounted(Drop("Condomini", "idUltimoEsercizio")),
                       Uncounted(Drop("Condomini", "idUltimaGestione"))}),
        Aggiornamento("2016.922", 3,
                      {Add("Fascicoli", "bAccelera Bit"), SetAll("Fascicoli", "bAccelera", "0"), Store(2016100922)}),
        Aggiornamento("2016.925", 3,
                      {Add("DelibereAssemblea", "bStampaVotazione Bit"),
                       SetAll("DelibereAssemblea", "bStampaVotazione", "1"), Store(2016100925)}),
        Aggiornamento("2016.926", 3,
                      {Sql("delete from TipoUnita where Descrizione is null"),
                       Index("idxTipoUniDesc", "TipoUnita", "Descrizione,idTipologia"), Store(2016100926)}),
    };
}

}  // namespace schema

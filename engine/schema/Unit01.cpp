// The first upgrade unit, steps 4.0.1 to 4.4.12. The types are the words of the older file-based archives; the
// frame writes them for the database in use.
#include "engine/schema/Unit01.h"

#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"

namespace schema {

namespace {

// Takes the version, the expected number and the operations in the same order as the calls to
// Aggiornamento, and hands them to Labelled with an empty first argument. In this unit 4.0.3 is
// the one step built this way, so a step changes from one form to the other by its function name
// alone. The operations arrive by value and are moved on, which spares a further copy of the list
// at this point.
Step NoLabel(const std::string& version, int expected, std::vector<Op> ops)
{
    return Labelled("", version, expected, std::move(ops));
}

// The type of certain chapters goes to their allocation tables; the last chapter read of a table decides.
int CopiaTipoCapitoli(clsEngine& engine)
{
    clsSmartDataSet query(
        "select idTabella,Tipo from Capitoli where Capitoli.Tipo='R' or Capitoli.Tipo='A' or "
        "Capitoli.Tipo='S' or Capitoli.Tipo='I'",
        false);
    // The data set pointer is tested before Eof in every pass, and the short circuit keeps the
    // second test from running on a null set. The updates are made while this set is still open;
    // they write to Tabelle, whereas the set reads Capitoli, so the rows being walked are not the
    // ones being changed.
    for (; query.GetDataSet() != nullptr && !query.Eof(); query.Next()) {
        // A chapter whose table id is 0 is passed over, since there is no table row to give the
        // type to. The type is trimmed before it is written, so padding from a fixed-width column
        // does not travel into Tabelle, and it goes through SqlString to be quoted for the
        // database in use. The id is an integer and can be appended as it is. The first update
        // with a result below 1 ends the loop, and the chapters after it are not handled.
        const int id = query.GetInt("idTabella");
        // A table left without its type fails the step.
        if (id != 0 && StepExecute("update Tabelle set Tipo=" + engine.SqlString(query.GetString("Tipo").Trim()) +
                                       " where idTabella=" + std::to_string(id),
                                   false) < 1)
            return -1;
    }
    // Finding no chapter of the four types is not an error: the loop has nothing to do, no update
    // is sent and the step still gets its 1.
    return 1;
}

// The five print kinds of 4.1.0.
int InserisciTipi(clsEngine& engine)
{
    // The position in this array decides the id: the first name gets 1 and the last gets 5.
    // Reordering the names, or putting a new one in the middle, would give existing ids another
    // meaning, and the table Note, created in the same step, has an idTipo column of its own. A
    // new kind belongs at the end, together with a higher limit in the loop below.
    const char* names[] = {"Rateazione Preventivo", "Ripartizione Preventivo", "Ripartizione Consuntivo",
                           "Bilancio Preventivo", "Bilancio Consuntivo"};
    // The id is written out because step 4.1.0 creates z_Tipi with idTipo as a plain integer, not
    // autoinc, so the database would not supply one. The loop counts from 1 to match the ids and
    // takes names[n - 1]: n = 3 inserts "Ripartizione Consuntivo" with id 3. The first insert with
    // a result below 1 returns -1 at once; rows inserted before it are not removed here. The table
    // has to exist already, which holds because its Create stands earlier in the list of 4.1.0.
    for (int n = 1; n <= 5; ++n)
        if (StepExecute("insert into z_Tipi(idTipo,Nome) values(" + std::to_string(n) + "," +
                        engine.SqlString(vornbase::clsString(names[n - 1])) + ")") < 1)
            return -1;
    // Reached only when all five inserts gave at least 1, so a partly filled table is never
    // reported as done.
    return 1;
}

}  // namespace

// Only describes the steps: CopiaTipoCapitoli and InserisciTipi are handed over as functions and
// are not called here. Four steps are built first as named objects because they need a field set
// after construction, which cannot be done inside the braces of the returned list. The order in
// which these four are declared has no effect; their place in the list counts. Store is the last
// operation of every step except two: 4.0.21 has none, and 4.1.0 runs InserisciTipi after it.
std::vector<Step> Unit01First()
{
    // The expected number is 1 although two operations are listed: Store counts, the Action does
    // not. The same sum holds in 4.1.0, which lists thirteen operations, one of them an Action,
    // and expects 12. Operations wrapped in Uncounted or Guarded are left out as well, and a Group
    // counts as one. Step 4.2.15 shows it: ten entries, one of them Uncounted, give 9. Whoever
    // adds an Sql, Add, Drop, Create or Index to a step must raise its number by one.
    Step s4016 = Aggiornamento("4.0.16", 1, {Action(CopiaTipoCapitoli), Store(40015)});
    Step s4021 = Aggiornamento("4.0.21", 1, {Sql("update Capitoli set Segno=-1 where Tipo='I'")});
    // No Store in this list writes 40016, so the number is named here by hand. The field is set on
    // the finished object because the call above passes only the version, the expected number and
    // the operations.
    s4021.ExtraEntries = {40016};
    // The order inside the list matters: TipoMovimenti must be created before DosCodTipMov and its
    // index on Descrizione are added, and the column Banca must exist before the update fills it.
    // That update recognises banks by how the type's name begins: "Banca" and "Banco" both match
    // 'Banc%', while a name with "Credito" further inside does not match. Rows that match none of
    // the three patterns are not written. The 14 is made up of seven Adds to existing tables, two
    // Creates, one Add to the new table, two indexes, one update and the Store.
    Step s4023 = Aggiornamento(
        "4.0.23", 14,
        {Add("Fornitori", "DosCodFor char(12)"), Add("Fornitori", "Conto char(20)"),
         Add("Fornitori", "idBanca integer"), Add("Fornitori", "ABI char(7), CAB char(8)"),
         Create("TipoMovimenti", "idTipoMovimento autoinc, Descrizione char(80)", "idx", "idTipoMovimento"),
         Create("MovimentiTipi", "idMovimentiTipi autoinc, idMovimento integer, idTipoMovimento integer", "idx",
                "idMovimentiTipi"),
         Add("TipoMovimenti", "DosCodTipMov char(5)"), Index("idxDesc", "TipoMovimenti", "Descrizione"),
         Add("TipoUnita", "DosCodTipUni char(5)"), Add("TipoFornitori", "Banca boolean"),
         Add("TipoFornitori", "DosCodTipFor char(5)"),
         Sql("update TipoFornitori set Banca={T} where Tipo like 'Banc%' or Tipo like 'Cassa%' or "
             "Tipo like 'Credito%' "),
         Index("idxDitta", "Fornitori", "Ditta,idFornitore"), Store(40023)});
    // Like 40016 above, 40021 and 40022 are written by no Store in this list. Stored numbers do
    // not follow one pattern through the unit: 4.0.23 stores 40023, steps 4.2.10 to 4.2.13 store
    // 402010 to 402013, and 4.2.14 returns to the shorter form with 40214. An earlier step can
    // thus have a larger number than a later one, so the place in the list, not the size of the
    // number, tells which step comes first.
    s4023.ExtraEntries = {40021, 40022};
    // Adds the column Chiusa to Gestioni and then sets it to false in every row, so no existing
    // row is left without a value. Step 4.0.12 lists the same Add and the same update again, this
    // time as Uncounted, and its expected 3 covers only idFromCap, idFromTab and the Store. The
    // two steps belong together: a change to the type or the starting value of Chiusa has to be
    // made in both, or archives would differ by the step that gave them the column.
    Step s4011 = Aggiornamento(
        "4.0.11", 0, {Add("Gestioni", "Chiusa boolean"), Sql("update Gestioni set Chiusa={F}"), Store(40011)});
    // Goes with the 0 given above: the list has three operations that count in other steps, so
    // here the number does not describe the list. This is the only step of the unit with the field
    // set; in the others the number agrees with their operations. Whoever removes this line must
    // also replace the 0 with 3.
    s4011.NoComparison = true;

    // Later steps rely on earlier ones, so none can be moved alone. 4.0.2 drops the idCausale
    // columns that 4.0.1 added to Movimenti and Capitoli; Fondi is created in 4.2.13, extended in
    // 4.2.14 and dropped in 4.2.15; 4.4.9 and 4.4.10 drop tables of 4.4.7 and 4.4.2 and build one
    // of each pair anew. Updates inside a step are ordered too: 4.1.9 sets Persone.Tipo to 0, then
    // to 1 for owners, then adds 2 for tenants, so a person who is both ends with 3.
    return {
        Aggiornamento(
            "4.0.1", 16,
            {Add("Esercizi", "Interessi decimal(7,2), FrancGiorni integer, FrancImp decimal(7,2)"),
             Add("Condomini", "NumeroConto char(20), Banca char(255), ABI char(7), CAB char(8), TelBanca char(20)"),
             Add("Capitoli", "idCausale integer"), Add("Movimenti", "idCausale integer"),
             Create("Causali", "idCausale autoinc, Nome char(50), Segno integer", "idx", "idCausale"),
             Sql("insert into Causali(Nome,Segno) values('Avere',1)"),
             Sql("insert into Causali(Nome,Segno) values('Dare',-1)"),
             Sql("insert into Causali(Nome,Segno) values('Prelievo',-1)"),
             Sql("insert into Causali(Nome,Segno) values('Pagamento',-1)"),
             Sql("insert into Causali(Nome,Segno) values('Pagamento Fattura',-1)"),
             Sql("insert into Causali(Nome,Segno) values('Pagamento RiBa',-1)"),
             Sql("insert into Causali(Nome,Segno) values('Versamento',1)"),
             Create("MovConti",
                    "idMovConti autoinc, idCondominio integer, idMovimento integer, idCausale integer, Data date, "
                    "Importo decimal(7,2), Valuta char(1), Descrizione char(50)",
                    "idx", "idMovConti"),
             Index("idxCondominio", "MovConti", "idCondominio,Data"),
             Sql("update Esercizi set Interessi=0,FrancGiorni=0,FrancImp=0 where Interessi is null"), Store(40001)}),
        Aggiornamento("4.0.2", 4,
                      {Add("z_TipiPagamento", "idCausale integer"), Drop("Movimenti", "idCausale"),
                       Drop("Capitoli", "idCausale"), Store(40002)}),
        NoLabel("4.0.3", 12,
                {Retype("Letture", "Lettura", "decimal(7,4)"),
                 Add("Totali",
                     "PrecPro decimal(7,2), PrecAff decimal(7,2), RatPro decimal(7,2), "
                     "RatAff decimal(7,2), IntPro decimal(7,2), IntAff decimal(7,2), Y numeric"),
                 Retype("LettureSomma", "SommaLetture", "decimal(7,4)"), Retype("Totali", "Lettura", "decimal(7,4)"),
                 Retype("Totali", "SommaLetture", "decimal(7,4)"), Add("Tabelle", "LetturaFissa boolean"),
                 Sql("update Tabelle set LetturaFissa={F}"), Add("Fornitori", "NascitaProvincia char(2)"),
                 Add("CapitoliDerivati", "Importo decimal(7,2), Valuta char(1), Ordine integer, Residuo boolean"),
                 Sql("update CapitoliDerivati set Importo=0,Ordine=0,Residuo={F},Valuta='\xA3'"),
                 Index("idxOrdine", "CapitoliDerivati", "idCapitolo,Ordine,idDerivato"), Store(40003)}),
        Aggiornamento("4.0.4", 5,
                      {Drop("SubentriSaldi", "Data"),
                       Add("SubentriSaldi", "idSubentro autoinc, idTabella Integer, DataDal Date, DataAl Date"),
                       Sql("delete from SubentriSaldi where idTabella is Null"), Add("Movimenti", "Ricevuta integer"),
                       Store(40004)}),
        Aggiornamento(
            "4.0.5", 7,
            {Add("Movimenti", "ImpMov decimal(7,2), Imposta decimal(7,2), IVA decimal(7,2)"),
             Add("Esercizi", "SaldiPositivi char(1), SaldiNegativi char(1)"), Add("RateTotali", "Valore decimal(7,2)"),
             Sql("update Esercizi set SaldiPositivi='T',SaldiNegativi='T'"),
             Sql("update Capitoli set Competenza='O' where Competenza='S'"), Sql("update RateTotali set Valore=1"),
             Store(40005)}),
        Aggiornamento("4.0.6", 6,
                      {Create("SaldiTabelle",
                              "idSaldiTabelle autoinc, Tipo integer, idGestione integer, idUnita integer, "
                              "idTabella integer, idPersona integer, ProAff integer, Saldo decimal(7,2), X numeric",
                              "idx", "idSaldiTabelle"),
                       DropTable("Saldi"), Add("Tabelle", "Consuntivo boolean, Preventivo boolean"),
                       Add("Gestioni", "Note char(255)"), Sql("update Tabelle set Consuntivo={T},Preventivo={T}"),
                       Store(40006)}),
        Aggiornamento("4.0.8", 2, {Add("RateTotali", "idUnita integer"), Store(40008)}),
        Aggiornamento("4.0.9", 3,
                      {Add("Defaults", "SegnoMeno char(1)"), Sql("update Defaults set SegnoMeno='-'"), Store(40009)}),
        Aggiornamento(
            "4.0.10", 9,
            {Add("Gruppi", "Icona integer"), Add("Tabelle", "Icona integer"), Add("Capitoli", "Icona integer"),
             Add("Movimenti", "Icona integer"), Add("Condomini", "Icona integer"), Add("Esercizi", "Icona integer"),
             Add("Gestioni", "Icona integer"), Add("Persone", "Icona integer"), Store(40010)}),
        s4011,
        Aggiornamento("4.0.12", 3,
                      {Uncounted(Add("Gestioni", "Chiusa boolean")), Uncounted(Sql("update Gestioni set Chiusa={F}")),
                       Add("Capitoli", "idFromCap integer"), Add("Tabelle", "idFromTab integer"), Store(40012)}),
        Aggiornamento("4.0.15", 4,
                      {Add("Gestioni", "CalcolaInteressi boolean"), Add("Gestioni", "RiportaSaldi boolean"),
                       Sql("update Gestioni set CalcolaInteressi={F},RiportaSaldi={F}"), Store(40015)}),
        s4016,
        s4021,
        s4023,
        Aggiornamento(
            "4.1.0", 12,
            {Add("Defaults", "MargineSuperiore integer, MargineInferiore integer"),
             Sql("update Defaults set MargineSuperiore=10 where MargineSuperiore is null"),
             Sql("update Defaults set MargineInferiore=14 where MargineInferiore is null"),
             Create("Note", "idNota autoinc, idGestione integer, idTipo integer, Nota BLOB(80,1)", "idx", "idNota"),
             Index("idxGesTipo", "Note", "idGestione,idTipo"), DropTable("z_tipistampa"),
             Create("z_Tipi", "idTipo integer, Nome char(80)", "idx", "idTipo"), Index("idxNome", "z_Tipi", "Nome"),
             Drop("Condomini", "Banca"), Add("Condomini", "idBanca integer"),
             Create("Arrotondamenti",
                    "idArrotondamento autoinc, idGestione integer, idPersona integer, idUnita integer, "
                    "TotRate numeric, TotPreventivo numeric",
                    "idx", "idArrotondamento"),
             Store(40100), Action(InserisciTipi)}),
        Aggiornamento("4.1.1", 2, {Index("idxNome", "Condomini", "Nome"), Store(40101)}),
        Aggiornamento("4.1.2", 2, {Add("Condomini", "DosCodTco char(5)"), Store(40102)}),
        Aggiornamento("4.1.3", 7,
                      {Add("Persone", "DosCodPro char(5)"), Add("Persone", "DosCodAff char(5)"),
                       Add("Unita", "DosCodUni char(22)"), Add("Movimenti", "Pagato decimal(7,2)"),
                       Sql("update Movimenti set Pagato=0 where pagato is null"),
                       Sql("update Movimenti set Pagato=Importo where not(DataPagamento is null)"), Store(40103)}),
        Aggiornamento("4.1.4", 4,
                      {Add("TipoFornitori", "CodiceTributo char(4)"), Drop("TipoFornitori", "PercContributo"),
                       Sql("update TipoFornitori set CodiceTributo='1040' where Unico={T}"), Store(40104)}),
        Aggiornamento("4.1.5", 4,
                      {Drop("Movimenti", "Iva"), Drop("Movimenti", "Contributo"),
                       Add("Movimenti", "NumeroNew integer"), Store(40105)}),
        Aggiornamento(
            "4.1.6", 18,
            {Drop("Persone", "DosCodPro"), Drop("Persone", "DosCodAff"), Drop("Unita", "DosCodUni"),
             Add("Esercizi", "Note char(255)"), Add("Persone", "DosCodPro char(6)"),
             Add("Persone", "DosCodAff char(6)"), Add("Gruppi", "DosCodGru char(6)"),
             Add("Tabelle", "DosCodTab char(6)"), Add("Unita", "DosCodUni char(25)"), Drop("Capitoli", "Suddivisione"),
             Add("Capitoli", "DosCodCap char(3)"), Add("Subentri", "DosCodUniSub char(25)"),
             Add("Condomini", "Chiave integer"),
             Create("CondominiDos", "idCondominioDos autoinc, idCondominio integer, Codice char(5), Nome char(80)",
                    "idx", "idCondominioDos"),
             Index("idxNome", "CondominiDos", "Nome,idCondominio"),
             Create("Solleciti",
                    "idSollecito autoinc, idGestione integer, idUnita integer, idPersona integer, Tipo integer, "
                    "Data date, Importo decimal(7,2), X numeric",
                    "idx", "idSollecito"),
             Index("idxData", "Solleciti", "idGestione,idUnita,idPersona,Data,Tipo"), Store(40106)}),
        Aggiornamento("4.1.7", 5,
                      {Add("Tabelle", "Distribuzione char(1)"), DropTable("Stampe"),
                       Create("Stampe",
                              "idStampa autoinc, Nome char(80), idCondominio integer, WordFile char(255), "
                              "Sql BLOB(80,1), Note BLOB(80,1)",
                              "idx", "idStampa"),
                       Index("idxCondNome", "Stampe", "idCondominio,Nome"), Store(40107)}),
        Aggiornamento(
            "4.1.8", 3,
            {Add("Stampe", "Tipo integer"), Sql("update Stampe set Tipo=0 where Tipo is null"), Store(40108)}),
        Aggiornamento("4.1.9", 7,
                      {Add("Gestioni", "Straordinaria integer"),
                       Sql("update Gestioni set Straordinaria=1 where (Descrizione like '%traordinaria') or "
                           "(Descrizione like '%STRAORDINARIA')"),
                       Add("Persone", "Tipo integer"), Sql("update Persone set Tipo=0"),
                       Sql("update Persone set Tipo=1 where idPersona in (select idProprietario from Subentri)"),
                       Sql("update Persone set Tipo=Tipo+2 where idPersona in (select idAffittuario from Subentri)"),
                       Store(40109)}),
        Aggiornamento("4.2.4", 4,
                      {Uncounted(Drop("Esercizi", "idToEse")), Uncounted(Drop("Gestioni", "idToGes")),
                       Add("Gestioni", "idToGes integer"), Add("Esercizi", "idToEse integer"),
                       Add("Movimenti", "idFromGes integer"), Store(40204)}),
        Aggiornamento("4.2.8", 2,
                      {Guarded(DropIndex("Capitoli", "idxOrdinamento")), Guarded(DropIndex("Capitoli", "idxTabella")),
                       Index("idxOrdinamento", "Capitoli", "idEsercizio,Ordine,Nome,idCapitolo"), Store(40208)}),
        Aggiornamento("4.2.10", 3,
                      {Add("Condomini", "Interno char(20)"),
                       Sql("update Condomini set Interno='Interno' where Interno is null"), Store(402010)}),
        Aggiornamento("4.2.11", 3,
                      {Add("Tabelle", "Larghezza integer"),
                       Sql("update Tabelle set Larghezza=180 where Larghezza is null"), Store(402011)}),
        Aggiornamento(
            "4.2.12", 13,
            {Create("Voci",
                    "idVoce autoinc, idEsercizio integer, idBase integer, Nome char(50), Ordine integer, "
                    "Path char(255), Icona integer",
                    "idx", "idVoce"),
             Index("idxEsePath", "Voci", "idEsercizio,Path"),
             Create("VociCapitolo", "idVoceCapitolo autoinc, idCapitolo integer, idVoce integer", "idx",
                    "idVoceCapitolo"),
             Index("idxCapitoloVoce", "VociCapitolo", "idVoce,idCapitolo"),
             Index("idxEseBaseOrdNome", "Voci", "idEsercizio,idBase,Ordine,Nome"),
             Index("idxMovimento", "MovimentiTipi", "idMovimento"), Add("Esercizi", "FondoIniziale decimal(7,2)"),
             Add("Esercizi", "FondoFinale decimal(7,2)"), Add("Esercizi", "SaldoCC decimal(7,2)"),
             Sql("update Esercizi set FondoIniziale=0,FondoFinale=0,SaldoCC=0 where FondoIniziale is null"),
             Sql("update Tabelle set Distribuzione='C' where (Distribuzione is null)"),
             Sql("update Tabelle set Distribuzione='V' where (Tipo='M' or Tipo='L') and (Distribuzione is null)"),
             Store(402012)}),
        Aggiornamento(
            "4.2.13", 5,
            {Add("Defaults", "OpzioniA integer"), Sql("update Defaults set OpzioniA=0 where OpzioniA is null"),
             Create("Fondi",
                    "idFondo autoinc, idCondominio integer, idEsercizio integer, Nome char(80), "
                    "Iniziale decimal(7,2), Finale decimal(7,2)",
                    "idx", "idFondo"),
             Drop("Esercizi", "FondoIniziale,FondoFinale,SaldoCC"), Store(402013)}),
        Aggiornamento(
            "4.2.14", 4,
            {Add("Capitoli", "idFondo integer"), Add("Fondi", "Tipo char(1), Manuale boolean, Segno integer"),
             Index("idxEsercizio", "Fondi", "idCondominio,idEsercizio"), Store(40214)}),
        Aggiornamento("4.2.15", 9,
                      {Add("Voci",
                           "idCondominio integer, Iniziale decimal(7,2), Finale decimal(7,2), Tipo char(1), "
                           "Segno integer, AttPass integer, Manuale boolean, StampaSuBilancio boolean, "
                           "StampaSuStato boolean, Riporta boolean, idFromVoce integer"),
                       Group({Add("Capitoli", "idVoce integer"), Drop("Capitoli", "idFondo")}),
                       DropIndex("Voci", "idxEseBaseOrdNome"),
                       Index("idxCondEseBaseOrdNome", "Voci", "idCondominio,idEsercizio,idBase,Ordine,Nome"),
                       DropTable("Fondi"), Uncounted(DropTable("Saldi")), DropTable("VociCapitolo"),
                       Add("Movimenti", "PagMov decimal(7,2)"), Add("Persone", "NoteBrevi char(250)"), Store(40215)}),
        // The sum of thousandths is 1000: four integer digits are too few for it.
        Aggiornamento("4.2.16", 3,
                      {Add("Tabelle", "Somma decimal(11,4)"), Sql("update Tabelle set Somma=1000 where Tipo='M'"),
                       Store(40216)}),
        Aggiornamento("4.2.17", 3,
                      {Drop("Voci", "idBase,Path,Icona,StampaSuBilancio,idFromVoce"),
                       Add("Movimenti", "NoteBrevi char(255), idRata integer"), Store(40217)}),
        Aggiornamento("4.2.18", 5,
                      {Create("Scadenze",
                              "idScadenza autoinc, idCondominio integer, idGestione integer, idTipoScadenza integer, "
                              "Data date, Note char(250), AvvisoGiorni integer, SpegniAvviso boolean",
                              "idx", "idScadenza"),
                       Index("idxData", "Scadenze", "Data,idCondominio"),
                       Create("TipoScadenze",
                              "idTipoScadenza autoinc, Descrizione char(250), AvvisoGiorni integer, Tipo char(1)",
                              "idx", "idTipoScadenza"),
                       Index("idxDes", "TipoScadenze", "Descrizione"), Store(40218)}),
        Aggiornamento("4.2.19", 5,
                      {Add("Scadenze", "Segnala boolean"), Add("Tabelle", "Formula BLOB(80,1), Codice char(16)"),
                       DropIndex("Tabelle", "idxOrdinamento"),
                       Index("idxOrdinamento", "Tabelle", "idEsercizio,Ordine,Nome,idTabella"), Store(40219)}),
        Aggiornamento("4.2.20", 3,
                      {Add("Persone", "Residente boolean"), Sql("update Persone set Residente={T}"), Store(40220)}),
        Aggiornamento("4.2.21", 2, {Add("Condomini", "Riscaldamento boolean, Ascensore boolean"), Store(40221)}),
        Aggiornamento("4.2.22", 3,
                      {Add("Tabelle", "Decimali integer"), Add("Letture", "idLettura autoinc"), Store(40222)}),
        Aggiornamento("4.3.3", 4,
                      {Add("Unita", "NumGruppi integer"), Add("Esercizi", "ImportoSolleciti decimal(7,2)"),
                       Sql("update Unita set NumGruppi=(select count(idGruppo) from GruppiUnita where "
                           "GruppiUnita.idUnita=Unita.idUnita)"),
                       Store(40303)}),
        Aggiornamento("4.3.4", 3,
                      {Add("Tabelle", "Stile char(32)"), Sql("update Tabelle set Stile='colonne' where Stile is null"),
                       Store(40304)}),
        Aggiornamento("4.3.5", 2, {Add("Esercizi", "Sollecito decimal(7,2)"), Store(40305)}),
        Aggiornamento("4.3.6", 3,
                      {Retype("Persone", "Residente", "integer"),
                       Sql("update Persone set Residente=1 where Residente is null"), Store(40306)}),
        Aggiornamento("4.3.7", 3,
                      {Create("FornitoriCondominio", "idCondominio integer, idFornitore integer", "idx",
                              "idCondominio,idFornitore"),
                       Sql("insert into FornitoriCondominio(idCondominio,idFornitore) select distinct "
                           "idCondominio,idFornitore from Movimenti left join Gestioni on "
                           "Movimenti.idGestione=Gestioni.idGestione where idFornitore>0"),
                       Store(40307)}),
        Aggiornamento("4.3.8", 2, {Add("Movimenti", "AssegnoData Date, AssegnoNumero char(20)"), Store(40308)}),
        Aggiornamento(
            "4.3.9", 9,
            {Create("Assemblee",
                    "idAssemblea autoinc, idCondominio integer, Data date, Tipo integer, Luogo char(120), "
                    "Presidente char(80), Segretario char(80), Odg blob(0,1), Note blob(0,1)",
                    "idx", "idAssemblea"),
             Index("idxCondData", "Assemblee", "idCondominio,Data"),
             Create("PersoneAssemblea",
                    "idPersonaAssemblea autoinc, idAssemblea integer, idPersona integer, idUnita integer, "
                    "Delegato char(80), Millesimi decimal(7,3), Note char(200)",
                    "idx", "idPersonaAssemblea"),
             UniqueIndex("idxAssemblea", "PersoneAssemblea", "idAssemblea,idPersona,idUnita"),
             Create("DelibereAssemblea",
                    "idDeliberaAssemblea autoinc, idAssemblea integer, idTabella integer, Delibera blob(0,1), "
                    "Approvata boolean, Note char(200)",
                    "idx", "idDeliberaAssemblea"),
             Index("idxAssembleaD", "DelibereAssemblea", "idAssemblea,idDeliberaAssemblea"),
             Create("VotoDelibera", "idDeliberaAssemblea integer, idPersonaAssemblea integer, Voto char(1)", "idx",
                    "idDeliberaAssemblea,idPersonaAssemblea"),
             Add("Unita", "idProprietarioUni integer, idAffittuarioUni integer"), Store(40309)}),
        Aggiornamento(
            "4.4.0", 2,
            {Sql("update Persone set Residente=1 where (Residente is Null) or (Residente>2)"), Store(40400)}),
        Aggiornamento("4.4.1", 8,
                      {Drop("DelibereAssemblea", "idTabella"), Drop("PersoneAssemblea", "idUnita"),
                       Add("DelibereAssemblea", "idTipoDelibera integer"),
                       UniqueIndex("idxAssemblea", "PersoneAssemblea", "idAssemblea,idPersona"),
                       Add("Assemblee", "idTabella integer, idTipoDelibere integer"),
                       Add("Condomini", "idTabellaAssemblea integer"),
                       Create("TipoDelibere",
                              "idTipoDelibere autoinc, Descrizione char(80), MilleVal integer, MilleDiv integer, "
                              "PersVal integer, PersDiv integer",
                              "idx", "idTipoDelibere"),
                       Store(40401)}),
        Aggiornamento(
            "4.4.2", 6,
            {Create("Moduli", "idModulo autoinc, idBanca integer, Nome char(80), Note char(250)", "idx", "idModulo"),
             Create("CelleModulo",
                    "idCellaModulo autoinc, idModulo integer, LeftMargin integer, Topmargin integer, "
                    "RightMargin integer, Bottommargin integer, WichPage integer",
                    "idx", "idCellaModulo"),
             Create("CelleCollegate", "idCellaCollegata autoinc, idLinkFrom integer, idLinkTo integer, Tipo integer",
                    "idx", "idCellaCollegata"),
             Create("Stili",
                    "idStile autoinc, idModulo integer, idCellaModulo integer, Font char(150), FontSize integer, "
                    "FontStyle integer, PenWidth integer, DoubleBorderSize integer, ShadowSize integer, "
                    "ShadowColor integer, Frame integer, FixedWidth integer",
                    "idx", "idStile"),
             Add("PersoneAssemblea", "Presente integer"), Store(40402)}),
        Aggiornamento("4.4.3", 2,
                      {Create("Interessi",
                              "idInteresse autoinc, idGestione integer, TipoRiga char(1), idPersona integer, "
                              "idUnita integer, Importo decimal(7,2), Data date, Giorni integer",
                              "idx", "idInteresse"),
                       Store(40403)}),
        Aggiornamento(
            "4.4.4", 4,
            {Add("TipoDelibere",
                 "MilleVal2 integer, MilleDiv2 integer, PersVal2 integer, PersDiv2 integer, "
                 "Confronto integer"),
             Add("Assemblee", "Convocazione integer"), Add("VotoDelibera", "idAssemblea integer"), Store(40404)}),
        Aggiornamento("4.4.5", 2,
                      {Add("Condomini", "idUltimaGestione integer, idUltimoEsercizio integer"), Store(40405)}),
        Aggiornamento("4.4.6", 2, {Index("idxGruUni", "GruppiUnita", "idGruppo,idUnita"), Store(40406)}),
        Aggiornamento("4.4.7", 6,
                      {Create("Manutenzioni",
                              "idManutenzione autoinc, idCondominio integer, idTipoManutenzione integer, "
                              "DataChiamata date, Ora time, Descrizione blob(0,1), Risolto integer",
                              "idx", "idManutenzione"),
                       Index("idxManConDat", "Manutenzioni", "idCondominio,DataChiamata"),
                       Create("Interventi",
                              "idIntervento autoinc, idManutenzione integer, idFornitore integer, idUnita integer, "
                              "Data date, Ora time, Descrizione blob(0,1)",
                              "idx", "idIntervento"),
                       Index("idxIntManData", "Interventi", "idManutenzione,Data"),
                       Create("TipoManutenzioni",
                              "idTipoManutenzione autoinc, Descrizione char(200), "
                              "idTipoFornitore integer",
                              "idx", "idTipoManutenzione"),
                       Store(40407)}),
        Aggiornamento("4.4.8", 2, {Add("Unita", "Piano char(32)"), Store(40408)}),
        Aggiornamento("4.4.9", 3,
                      {Uncounted(DropTable("Manutenzioni")), Uncounted(DropTable("Interventi")),
                       Create("Manutenzioni",
                              "idManutenzione autoinc, idCondominio integer, idTipoManutenzione integer, "
                              "idFornitore integer, idUnita integer, idGruppo integer, Data date, Ora time, "
                              "Descrizione blob(0,1), Risolto integer, Piano char(32), Note blob(0,1), "
                              "Danneggiati blob(0,1)",
                              "idx", "idManutenzione"),
                       Index("idxManConDat", "Manutenzioni", "idCondominio,Data"), Store(40409)}),
        Aggiornamento("4.4.10", 5,
                      {Uncounted(DropTable("CelleCollegate")), Uncounted(DropTable("CelleModulo")),
                       Add("Condomini", "idModulo integer"),
                       Create("CelleModulo",
                              "idCellaModulo autoinc, idModulo integer, x integer, y integer, w integer, h integer, "
                              "Stile char(64), Testo char(254), Ordine integer",
                              "idx", "idCellaModulo"),
                       Index("idxOrdine", "CelleModulo", "Ordine,idCellaModulo"),
                       Index("idxCellaModulo", "CelleModulo", "idModulo"), Store(40410)}),
        Aggiornamento(
            "4.4.11", 3,
            {Add("SaldiTabelle", "idGruppo integer"), Add("SubentriSaldi", "idGruppo integer"), Store(40411)}),
        Aggiornamento("4.4.12", 2, {Add("Interessi", "DataRata date"), Store(40412)}),
    };
}

}  // namespace schema

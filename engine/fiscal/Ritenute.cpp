// The withholding-tax data sets behind the fiscal files and reports, and the F24 tax codes of the payments.
#include "engine/fiscal/clsCU.h"

#include "engine/data/Edizione.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Condominio.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/ports/Modal.h"

#include <cmath>
#include <vector>

using vornbase::clsString;

namespace {

// The engine's own literal for true. The queries compare flags such as bProva against it, so the
// SQL does not fix how a boolean is written.
std::string Vero()
{
    return sqlEngine->SqlTrue();
}

// The condominium and administrator filters, each only when set.
std::string FiltriCondominio(int idCondominio, int idAmministratore)
{
    // Every piece starts with " and ", so the result can only be appended to a where clause that
    // already holds a condition. With both ids at 0 it is empty and the query covers all
    // condominiums.
    std::string filtri;
    if (idCondominio != 0)
        filtri += " and Condomini.idCondominio=" + sqlEngine->SqlInt(idCondominio);
    if (idAmministratore != 0)
        filtri += " and Condomini.idAmministratore=" + sqlEngine->SqlInt(idAmministratore);
    return filtri;
}

// Each item cut before its first blank: "Condomini.Nome as Condominio" groups by "Condomini.Nome".
std::string Raggruppamento(const std::string& colonne)
{
    // Keeps the group by list in step with the select list it is cut from.
    // "Condomini.Ordine,Condomini.Nome as Condominio" gives "Condomini.Ordine,Condomini.Nome". The
    // scan is purely textual: an item must not contain a comma of its own, as a function call with
    // two arguments would, nor start with a blank, which would leave it empty.
    std::string gruppo;
    std::size_t inizio = 0;
    while (inizio <= colonne.size()) {
        std::size_t fine = colonne.find(',', inizio);
        // The last item has no comma after it, so it ends at the end of the text. The step below
        // then puts inizio one past the size and ends the loop.
        if (fine == std::string::npos)
            fine = colonne.size();
        const std::string voce = colonne.substr(inizio, fine - inizio);
        if (!gruppo.empty())
            gruppo += ",";
        // Without a blank find gives npos, and substr then takes the whole item, so columns
        // without an alias pass through unchanged.
        gruppo += voce.substr(0, voce.find(' '));
        inizio = fine + 1;
    }
    return gruppo;
}

}  // namespace

db::TDataSet* clsCU::ApriRitenuteDaVersare()
{
    std::string sql =
        "select sum(MovCU.CU09) as TotaleRitenute,sum(Movimenti.PagatoRit) as TotalePagatoRit,MovCU.CU00 as "
        "CodiceTributo,Movimenti.AnnoF24,Movimenti.MeseF24,Condomini.idCondominio as idCond,Condomini.Nome as "
        "CondNome,Condomini.CF as CondCF,Condomini.Comune as CondComune,Condomini.Indirizzo as CondInd,"
        "Condomini.Provincia as CondPrv,Condomini.CodiceAttivit as CondAttivit,Condomini.CodNat as CondCodNat,"
        "Condomini.Stato770 as CondStato770,Condomini.idBanca as CondBanca,Fornitori.CodiceTributoFornitore,"
        "TipoFornitori.CodiceTributo as CodiceTributoTipologia,Conti.CodiceSIA as CondSIA,Conti.CodiceAzienda as "
        "CondAzienda,Conti.IBAN as CondIBAN,Conti.CAB as CondCAB,Conti.ABI as CondABI,Conti.NumeroConto as CondCC";
    // Without Accorpa the entry id joins the select list and, further down, the group by list, so
    // different entries are never added together. The two tests must stay paired: a selected
    // column that is neither grouped nor summed is refused by strict SQL engines.
    if (!Accorpa)
        sql += ",Movimenti.idMovimento";
    sql += " from Movimenti left join MovCU on Movimenti.idMovimento=MovCU.idMovimento left join Gestioni on "
           "Movimenti.idGestione=Gestioni.idGestione left join Condomini on "
           "Gestioni.idCondominio=Condomini.idCondominio "
           "left join Conti on Condomini.idConto=Conti.idConto left join Fornitori on "
           "Fornitori.idFornitore=Movimenti.idFornitore left join TipoFornitori on "
           "Fornitori.idTipo=TipoFornitori.idTipoFornitore where Movimenti.idFornitore is not null and "
           "Condomini.bProva<>" +
           Vero();
    // Opens a parenthesis that the next append closes. CondizionePeriodo supplies only the between
    // part, so the column name has to come right before it.
    sql += " and (DataPagamento" + CondizionePeriodo();
    // The withholding left to pay is what the entry's rows add up to, not a total stored behind them.
    sql += ") and Derivato=0 and MovCU.CU09<>0 and Movimenti.Tipo=1 and " + SqlRitenutaMovimento() +
           "<>Movimenti.PagatoRit and MovCU.idFlusso is null";
    // Must come before the group by, since it adds more where conditions.
    sql += FiltriCondominio(idCondominio, idAmministratore);
    sql += " group by Condomini.idCondominio,Condomini.Nome,Condomini.CF,Condomini.Comune,Condomini.Indirizzo,"
           "Condomini.Provincia,Condomini.CodiceAttivit,Condomini.CodNat,Condomini.Stato770,Condomini.idBanca,"
           "Fornitori.CodiceTributoFornitore,TipoFornitori.CodiceTributo,Conti.CodiceSIA,Conti.CodiceAzienda,"
           "Conti.IBAN,Conti.CAB,Conti.ABI,Conti.NumeroConto,MovCU.CU00,Movimenti.AnnoF24,Movimenti.MeseF24";
    if (!Accorpa)
        sql += ",Movimenti.idMovimento";
    // Rows with the same bank come together, and within it the rows of one condominium. The id
    // after the name keeps two condominiums with the same name apart.
    sql += " order by Conti.ABI,Condomini.Nome,Condomini.idCondominio,MovCU.CU00 desc";
    return DbQuery(sql, true);
}

// Builds the text of the query on payments to suppliers without running it. An empty result means
// that there is nothing to query, because the choice of suppliers failed or came back empty. With
// soloCondomini the totals are by condominium, CU00 and CU06; otherwise each supplier gets rows of
// its own, with its personal data.
clsString clsCU::ApriCompensiPercipienti(bool soloCondomini)
{
    vornbase::clsCInts fornitori;
    // Substitutions already loaded decide the suppliers, and the user is asked only when there are
    // none. A negative answer from ScegliFornitore ends the method with the empty text.
    if (Sostituzioni.Count() > 0) {
        for (int i = 0; i < Sostituzioni.Count(); ++i)
            if (const clsSostituzioneADE* voce = Sostituzioni.GetAt(i))
                fornitori.AddCopies(voce->idFornitore, 1);
    } else if (ScegliFornitore(nullptr, 0, &fornitori, clsString("idFornitore"), true, nullptr, clsString()) < 0) {
        return clsString();
    }
    // Needed for the "in(...)" condition further down: an empty list there would not be valid SQL
    // on common engines.
    if (fornitori.Count() == 0)
        return clsString();

    // One list serves both the select and, through Raggruppamento, the group by. A column added
    // here is therefore grouped as well; sums belong in the select text below, not in this list.
    std::string colonne =
        "Condomini.Ordine,Condomini.Nome as Condominio,Condomini.idCondominio,Condomini.CF as CondCF,"
        "Condomini.Indirizzo as CondIndirizzo,Condomini.Indirizzo2 as CondIndirizzo2,Condomini.CAP as CondCAP,"
        "Condomini.Comune as CondComune,Condomini.Provincia as CondProvincia,Condomini.Telefono as CondTelefono,"
        "Condomini.EMail as CondEMail,Condomini.idAmministratore as idAmministratore,Condomini.CodiceAttivit as "
        "CondAttivit,Condomini.CodNat as CondCodNat,Condomini.CodComune as CondCodComune,Condomini.Stato770 as "
        "CondStato770,MovCU.CU00,MovCU.CU06";
    // The supplier columns make the grouping finer: two suppliers paid by one condominium under
    // the same CU00 and CU06 give one row with soloCondomini and two without.
    if (!soloCondomini)
        colonne +=
            ",MovCU.CU01,MovCU.CU02,MovCU.CU03,Fornitori.Ditta as Fornitore,Fornitori.CF as ForCF,"
            "Fornitori.CFRappresentante as ForCFRappresentante,Fornitori.CodiceCarica as ForCodiceCarica,"
            "Fornitori.Nome as ForNome,Fornitori.Cognome as ForCognome,Fornitori.NascitaData as ForNascitaData,"
            "Fornitori.NascitaComune as ForNascitaComune,Fornitori.NascitaProvincia as ForNascitaProvincia,"
            "Fornitori.Indirizzo as ForIndirizzo,Fornitori.Indirizzo2 as ForIndirizzo2,Fornitori.CAP as ForCAP,"
            "Fornitori.EMail as ForEMail,Fornitori.Telefono as ForTelefono,Fornitori.PIVA as ForPIVA,"
            "Fornitori.CFEstero as ForCFEstero,Fornitori.LuogoEstero as ForLuogoEstero,Fornitori.ViaEstero as "
            "ForViaEstero,Fornitori.CodiceStatoEstero as ForCodiceStatoEstero,Fornitori.CodiceComune1 as "
            "ForCodiceComune1,Fornitori.Comune1 as ForComune1,Fornitori.Provincia1 as ForProvincia1,"
            "Fornitori.CodiceComune2 as ForCodiceComune2,Fornitori.Comune2 as ForComune2,Fornitori.Provincia2 as "
            "ForProvincia2,Movimenti.idFornitore";

    std::string sql =
        "select sum(Movimenti.Importo) as Totale,sum(Imponibile) as SumImponibile,sum(Esente) as SumEsente,sum(IVA) "
        "as SumIVA,sum(CU04) as SumCU04,sum(CU05) as SumCU05,sum(CU07) as SumCU07,sum(CU08) as SumCU08,sum(CU09) as "
        "SumCU09,sum(CU10) as SumCU10,sum(CU11) as SumCU11,sum(CU12) as SumCU12,sum(CU13) as SumCU13,sum(CU14) as "
        "SumCU14,sum(CU15) as SumCU15,sum(CU16) as SumCU16,sum(CU17) as SumCU17,sum(CU18) as SumCU18,sum(CU19) as "
        "SumCU19,sum(CU20) as SumCU20,sum(CU21) as SumCU21,sum(CU22) as SumCU22,sum(CU23) as SumCU23,sum(CU34) as "
        "SumCU34,sum(CU35) as SumCU35," +
        colonne;
    sql += " from Movimenti";
    sql += " left join MovCU on Movimenti.idMovimento=MovCU.idMovimento left join Gestioni on "
           "Movimenti.idGestione=Gestioni.idGestione left join Condomini on "
           "Gestioni.idCondominio=Condomini.idCondominio "
           "left join Conti as Cnti on Condomini.idConto=Cnti.idConto left join Fornitori on "
           "Movimenti.idFornitore=Fornitori.idFornitore where Movimenti.idFornitore is not null";
    sql += FiltriCondominio(idCondominio, idAmministratore);
    // The parenthesis keeps the or conditions together. Since and binds tighter than or, without
    // it the filters before and after would apply to only some of the alternatives.
    sql += " and (MovCU.CU09<>0 or MovCU.CU10<>0 or MovCU.CU11<>0 or MovCU.CU21<>0";
    // An entry flagged bForzaCertificazione is listed even when its four CU amounts are zero, but
    // only in the detail by supplier.
    if (!soloCondomini)
        sql += " or Movimenti.bForzaCertificazione=" + Vero();
    sql += ")";
    if (soloCondomini)
        sql += " and MovCU.CU06 is null";
    sql += " and Movimenti.Derivato=0 and Movimenti.Tipo=1 and Condomini.bProva<>" + Vero();
    sql += " and " + FiltroPeriodo().ToStdString();
    sql += " and Movimenti.idFornitore in(" + fornitori.GetText(clsString(",")).ToStdString() + ")";
    sql += " group by " + Raggruppamento(colonne);
    sql += " order by ";
    // Both orders start with the condominium, its id included, so a reader can detect a change of
    // condominium by comparing each row with the one before. The supplier order does the same for
    // suppliers, with the id after the name.
    sql += soloCondomini ? "Condomini.Ordine,Condomini.Nome,Condomini.idCondominio,MovCU.CU00 desc,MovCU.CU06 desc"
                         : "Condomini.Ordine,Condomini.Nome,Condomini.idCondominio,Fornitori.Ditta,"
                           "Movimenti.idFornitore,MovCU.CU00 desc,MovCU.CU06 desc";
    return clsString(sql.c_str());
}

// Returns the text of the query on the payments made under one tax code. The idCondominio
// parameter hides the member of the same name, so the condominium is the one passed in and not the
// filter of the object. With Accorpa, payments of the same date and the same F24 year and month
// are added up: 100 and 50 become one row of 150.
clsString clsCU::ApriVersamentiTributo(int idCondominio, const clsString& CodiceTributo)
{
    std::string sql = std::string("select ") + (Accorpa ? "sum(MovCC.Importo)" : "MovCC.Importo") +
                      " as Versato,MovCC.Data,Movimenti.AnnoF24,Movimenti.MeseF24 from MovCC left join Movimenti on "
                      "MovCC.idMovimento=Movimenti.idMovimento where MovCC.idCondominio=" +
                      sqlEngine->SqlInt(idCondominio);
    sql += " and MovCC.Data" + CondizionePeriodo();
    sql += " and CodiceTributoF24=" + sqlEngine->SqlString(CodiceTributo);
    // The tax year is the year the period starts in.
    const int anno = Dal != 0 ? db::DecodeDateTime(db::TDateTime{std::floor(Dal)}).Year : fiscale::kAnnoImposta;
    // Applies together with the date range. With Dal on 1 March 2024 and Al on 28 February 2025, a
    // payment made in January 2025 counts only if its AnnoF24 is 2024. The condition also drops
    // rows whose entry is not found, despite the left join.
    sql += " and Movimenti.AnnoF24=" + sqlEngine->SqlInt(anno);
    if (Accorpa)
        sql += " group by MovCC.Data,Movimenti.AnnoF24,Movimenti.MeseF24";
    sql += " order by MovCC.Data,Movimenti.AnnoF24,Movimenti.MeseF24";
    return clsString(sql.c_str());
}

// Copies the tax code CU00 of the withholding into the payments that have none yet. Returns false
// when at least one payment has no code to copy; the payments with a code are updated all the
// same. Since only rows with a null CodiceTributoF24 are read, those left without a code are found
// again on the next run.
bool clsCU::AggiornaCodiciTributoF24(bool soloSenzaCU06)
{
    std::string sql = "select idMovCC,MovCU.CU00 from MovCC inner join Condomini on "
                      "MovCC.idCondominio=Condomini.idCondominio and Condomini.bProva<>" +
                      Vero() + " inner join Causali on MovCC.idCausale=Causali.idCausale and Causali.bRitenuta=" +
                      Vero() +
                      " inner join MovCU on MovCC.idMovimento=MovCU.idMovimento where MovCC.CodiceTributoF24 is null";
    if (soloSenzaCU06)
        sql += " and MovCU.CU06 is null";
    sql += " and MovCC.Data" + CondizionePeriodo() + " and Condomini.bProva<>" + Vero() + " order by MovCU.CU00 desc";

    struct Gruppo {
        clsString Codice;
        vornbase::clsCInts Id;
    };
    // The query sorts by CU00, so equal codes arrive next to each other and comparing with the
    // last group is enough. Rows with codes 1040, 1040 and 1019 make two groups, the first with
    // two ids, and so two updates instead of three.
    std::vector<Gruppo> gruppi;
    // All rows are read before the first update runs, so the updates cannot disturb the set being
    // scanned, which is selected on the very column they change.
    for (clsSmartDataSet righe(sql, false); !righe.Eof(); righe.Next()) {
        const clsString codice = righe.GetStringUpper("CU00");
        if (gruppi.empty() || !(gruppi.back().Codice == codice))
            gruppi.push_back(Gruppo{codice, {}});
        gruppi.back().Id.AddCopies(righe.GetInt("idMovCC"), 1);
    }

    bool mancanti = false;
    for (const Gruppo& gruppo : gruppi) {
        if (gruppo.Codice.IsEmpty()) {
            // Null and empty codes may come as two groups: one list serves both.
            if (!mancanti)
                EsportaErroriCodiciTributo();
            mancanti = true;
            continue;
        }
        condavero::MostraAvanzamento(clsString("Aggiornamento registrazioni per ") + gruppo.Codice);
        EsitoObbligato(DbExecuteByIds("update MovCC set CodiceTributoF24=" + sqlEngine->SqlString(gruppo.Codice) +
                                          " where idMovCC in(#ids#)",
                                      gruppo.Id, 50));
    }
    return !mancanti;
}

// Writes the entries without a tax code to a semicolon-separated file and opens it. Returns 1 when
// there are none, and 0 once errors were found, even if the file could not be written.
int clsCU::EsportaErroriCodiciTributo()
{
    const std::string sql =
        "select Condomini.Nome as Condominio,Gestioni.Descrizione as Gestione,Esercizi.Descrizione as "
        "Esercizio,Movimenti.Numero from MovCU inner join Movimenti on MovCU.idMovimento=Movimenti.idMovimento inner "
        "join Gestioni on Movimenti.idGestione=Gestioni.idGestione inner join Esercizi on "
        "Gestioni.idEsercizio=Esercizi.idEsercizio inner join Condomini on "
        "Esercizi.idCondominio=Condomini.idCondominio "
        "where MovCU.CU00 is null and MovCU.CU06 is null and Condomini.bProva<>" +
        Vero() + FiltriCondominio(idCondominio, idAmministratore) + " and Movimenti.DataPagamento" +
        CondizionePeriodo();
    clsSmartDataSet righe(sql, false);
    if (righe.Eof())
        return 1;

    // Texts are quoted, so a semicolon inside a name does not split the column; the entry number
    // is left bare.
    clsString testo("\"Condominio\";\"Esercizio\";\"Gestione\";\"Movimento N.\";\"Messaggio\"\r\n");
    for (; !righe.Eof(); righe.Next()) {
        testo.Append(righe.GetString("Condominio").Quote('"'));
        testo.Append(clsString(";"));
        testo.Append(righe.GetString("Esercizio").Quote('"'));
        testo.Append(clsString(";"));
        testo.Append(righe.GetString("Gestione").Quote('"'));
        testo.Append(clsString(";") + righe.GetInt("Numero"));
        testo.Append(clsString(";\"codice tributo mancante\"\r\n"));
    }

    condavero::MostraMessaggio(
        clsString("Ci sono delle Ritenute da verificare perch\xE9") + " non hanno il Codice Tributo.", true, false);
    const int risposta = condavero::MostraMessageBox(
        "Vuoi aprire l'elenco degli errori con un foglio di calcolo?\n\nS\xEC: lo apre come file .csv per Excel, Open "
        "Office Calc ecc.\n\nNo: lo apre come file di testo",
        false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    // The content is the same in both cases. The extension decides which program the shell opens,
    // and any answer other than Yes gives the text file.
    const char* estensione = risposta == vcl::IDYES ? ".csv" : ".txt";

    const clsString cartella = sqlEngine->FlowsFolder();
    cartella.ForceDirectories();
    const clsString nome = clsString::JoinedPath(cartella, clsString("ErroriCodiciTributo")) + estensione;
    // A failed write is only reported to the user, and nothing is opened in that case.
    if (!testo.SaveToFile(nome, true)) {
        condavero::MostraMessaggio(clsString("Non riesco a scrivere il file ") + nome, true, false);
        return 0;
    }
    condavero::ApriConShellStr(nome, clsString());
    return 0;
}

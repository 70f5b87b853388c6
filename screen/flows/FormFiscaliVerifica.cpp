/*
 * Runs the withholding check and the CSV exports of the fiscal flows form. SqlVerificaRitenute
 * builds a query from the dates of the current flow and cmdRileggiVerificaClick opens it in
 * sqlVerificaRitenute; the export, movement and delete commands then work on that same dataset and
 * do nothing while it is closed. Other commands work on tblMovCU or on the current flow, whose
 * Tipo decides the layout that CreaCSVDatiFlusso writes. The click handlers run their body through
 * EseguiFiscale, and failed database commands reach it as exceptions.
 */
#include "screen/flows/FormFiscali.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/state/DataModuli.h"
#include "engine/state/MostraMovimento.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/fiscal/Versamenti770.h"
#include "engine/fiscal/clsCU.h"
#include "engine/routines/Movimenti.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <cmath>
#include <filesystem>
#include <memory>

using vornbase::clsString;

namespace {

// Both the heading and the order of the values for flows of Tipo 1. A name must match a field of
// the query opened by clsCU; one that matches nothing still takes its place in the file, with
// empty values.
constexpr const char* kColonneCU[] = {
    "Condominio", "CondCF", "CondIndirizzo", "CondIndirizzo2", "CondCAP", "CondComune", "CondProvincia",
    "CondTelefono", "CondEMail", "CondAttivit", "CondCodNat", "CondCodComune", "CondStato770", "Totale",
    "SumImponibile", "SumEsente", "SumIVA", "SumCU04", "SumCU08", "SumCU09", "CU01", "Fornitore", "ForCF",
    "ForCFRappresentante", "ForCodiceCarica", "ForNome", "ForCognome", "ForNascitaData", "ForNascitaComune",
    "ForNascitaProvincia", "ForIndirizzo", "ForIndirizzo2", "ForCAP", "ForEMail", "ForTelefono", "ForPIVA",
    "ForComune1", "ForCodiceComune1", "ForProvincia1", "ForComune2", "ForCodiceComune2", "ForProvincia2",
    "ForCFEstero", "ForLuogoEstero", "ForViaEstero", "ForCodiceStatoEstero", "idFornitore", "CU00", "CU02", "CU03",
    "CU06", "SumCU05", "SumCU07", "SumCU10", "SumCU11", "SumCU12", "SumCU13", "SumCU14", "SumCU15", "SumCU16",
    "SumCU17", "SumCU18", "SumCU19", "SumCU20", "SumCU21", "SumCU22", "SumCU23", "SumCU34", "SumCU35"};

// The same for flows of Tipo 3: these names are the aliases and columns of the select on
// Detrazioni in CreaCSVDatiFlusso. Fields selected there but not named here, such as idLavoro or
// OrdPer, stay out of the file.
constexpr const char* kColonneDetrazioni[] = {
    "Condominio", "CondCF",    "Lavoro",   "Persona", "CF_Persona", "Interno",   "Pagato",
    "Riparto",    "Quota",     "Versato",  "ComuneSub", "SezioneAmministrativa", "SezioneUrbana", "Foglio",
    "Mappale",    "Subalterno", "SubalternoBarra", "Categoria"};

// The order must follow the heading written by hand in EsportaVerifica, position by position: CU08
// in eleventh place falls under "Imponibile Ritenuta", CU04 in twelfth under "Ammontare Lordo". A
// column added to one goes in the other too.
constexpr const char* kColonneVerifica[] = {"Condominio", "CF_Condominio", "Esercizio", "Gestione", "Fornitore",
                                            "CF_Fornitore", "Numero", "Importo", "CU00", "CU01", "CU08", "CU04",
                                            "CU05", "CU06", "CU07", "idMovimento", "idMovCU"};

// The value in double quotes, the quotes inside doubled.
std::string TraVirgolette(const std::string& valore)
{
    // A value such as 5"B comes out as "5""B", and an empty one as a pair of quotes. Semicolons
    // and line breaks inside a value need no other care, since the quotes enclose them.
    std::string testo = "\"";
    for (const char c : valore) {
        if (c == '"')
            testo += '"';
        testo += c;
    }
    return testo + "\"";
}

// One record as a line with ";" between the quoted values. N comes from the array itself, so a
// longer column list needs no change here. The caller places the dataset on the record; this
// function does not move it.
template <std::size_t N>
std::string RigaCSV(db::TDataSet* dati, const char* const (&colonne)[N])
{
    std::string riga;
    for (std::size_t i = 0; i < N; ++i) {
        // A missing field gives an empty value instead of being skipped, otherwise the values
        // after it would slide under the wrong headings.
        db::TField* campo = dati->FindField(colonne[i]);
        const std::string valore = campo != nullptr ? GetFieldAsString(dati, colonne[i]).ToStdString() : std::string();
        riga += (i > 0 ? ";" : "") + TraVirgolette(valore);
    }
    return riga;
}

// Built from the same array as the rows, so that heading and values cannot differ in number or
// order.
template <std::size_t N>
std::string IntestazioneCSV(const char* const (&colonne)[N])
{
    std::string riga;
    for (std::size_t i = 0; i < N; ++i)
        riga += (i > 0 ? ";" : "") + TraVirgolette(colonne[i]);
    return riga;
}

// The lines joined by CR LF into the file, replacing it whole; false when it failed.
bool ScriviCSVFiscale(const std::string& nome, const std::vector<std::string>& righe)
{
    std::string testo;
    // The separator goes before each line except the first, so the file ends without a final line
    // break.
    for (std::size_t i = 0; i < righe.size(); ++i)
        testo += (i > 0 ? "\r\n" : "") + righe[i];
    return vornbase::ScriviFileSicuro(nome, testo);
}

// SQL for an amount in whole cents, so that two amounts are compared without the tiny differences
// of decimal arithmetic: 12.34 becomes 1234. The inner parentheses make the factor apply to the
// whole expression; without them A-B would become A-B*100.
std::string Centesimi(const std::string& espressione)
{
    return sqlEngine->SqlRound("(" + espressione + ")*100", 0);
}

}  // namespace

// The check covers payments between the Dal and Al of the current flow; with no open flow both
// dates count as 0. When tutte is true it lists the withholdings of the whole period, otherwise
// just the rows that fail one of the tests added at the end.
std::string TfrmFlussi::SqlVerificaRitenute(bool tutte) const
{
    db::TDataSet* flusso = Master();
    const double dal = flusso != nullptr && flusso->Active() ? GiornoFlusso(flusso, "Dal") : 0;
    const double al = flusso != nullptr && flusso->Active() ? GiornoFlusso(flusso, "Al") : 0;
    std::string fine = DbDateOrMax(db::TDateTime{0}, false);
    // The end date is carried to 23:59:59 of its day, so that a payment at 15:30 on the last day
    // still falls inside the between. Zero means no end date and keeps the limit set above.
    if (al != 0) {
        db::DateParts parti = db::DecodeDateTime(db::TDateTime{std::floor(al)});
        parti.Hour = 23;
        parti.Minute = 59;
        parti.Second = 59;
        fine = DbDateOrMax(db::EncodeDateTime(parti), true);
    }
    // The left joins lose rows in the where clause: a withholding and a payment date are both
    // required. The supplier may still be missing, and such a row is kept because its null CF is
    // one of the things looked for.
    std::string sql =
        "select distinct Condomini.Nome as Condominio,Condomini.CF as CF_Condominio,Esercizi.Descrizione as "
        "Esercizio,Gestioni.Descrizione as Gestione,Fornitori.Ditta as Fornitore,Fornitori.CF as CF_Fornitore,"
        "Movimenti.Numero,Movimenti.Importo,MovCU.CU00,MovCU.CU01,MovCU.CU08,MovCU.CU04,MovCU.CU05,MovCU.CU06,"
        "MovCU.CU07,Movimenti.idMovimento,MovCU.idMovCU from Condomini left join Esercizi on "
        "Condomini.idCondominio=Esercizi.idCondominio left join Gestioni on Esercizi.idEsercizio=Gestioni.idEsercizio "
        "left join Movimenti on Gestioni.idGestione=Movimenti.idGestione left join Fornitori on "
        "Movimenti.idFornitore=Fornitori.idFornitore left join MovCU on Movimenti.idMovimento=MovCU.idMovimento where "
        "Condomini.bProva=" +
        sqlEngine->SqlFalse() + " and MovCU.idMovCU is not null and Movimenti.DataPagamento between " +
        DbDateOrMin(db::TDateTime{std::floor(dal)}, false) + " and " + fine;
    // A row is listed when the taxable amount CU08 differs from CU04-CU05-CU07, when a tax code or
    // CU08 is missing, when CU04, CU07 and CU08 are all zero, or when the deductions exceed CU04.
    // With 1000, 0 and 200 the expected CU08 is 800: 80000 cents match, 79000 are reported. The
    // outer parentheses keep these alternatives under the period and bProva conditions.
    if (!tutte)
        sql += " and ((" + Centesimi("MovCU.CU08") + "<>" + Centesimi("MovCU.CU04-MovCU.CU05-MovCU.CU07") +
               ") or Fornitori.CF is null or Condomini.CF is null or MovCU.CU08 is null or (" +
               Centesimi("MovCU.CU04") + "=0 and " + Centesimi("MovCU.CU07") + "=0 and " + Centesimi("MovCU.CU08") +
               "=0) or (" + Centesimi("MovCU.CU05+MovCU.CU07") + ">" + Centesimi("MovCU.CU04") + "))";
    return sql;
}

// The SQL is built anew at each reading, because the flow's dates and the state of cmdTutte may
// have changed; the dataset is closed before its text is replaced.
void TfrmFlussi::cmdRileggiVerificaClick()
{
    EseguiFiscale([this] {
        sqlVerificaRitenute->Close();
        sqlVerificaRitenute->SetSQL(SqlVerificaRitenute(cmdTutte->isChecked()));
        sqlVerificaRitenute->Open();
    });
}

void TfrmFlussi::cmdTutteClick()
{
    cmdRileggiVerificaClick();
}

// Returns the name of the written file, or an empty string when the check is not open or the
// writing failed. The caller opens the file only when there is a name.
std::string TfrmFlussi::EsportaVerifica()
{
    if (!sqlVerificaRitenute->Active())
        return std::string();
    std::vector<std::string> righe = {
        "Condominio;CF Condominio;Esercizio;Gestione;Fornitore;CF Fornitore;Numero Movimento;Importo;Codice Tributo;"
        "Causale;Imponibile Ritenuta;Ammontare Lordo;Non Soggetto;Codice Altre Somme;Altre Somme;idMovimento;idMovCU"};
    db::TDataSet* lista = sqlVerificaRitenute.get();
    for (lista->First(); !lista->Eof(); lista->Next())
        righe.push_back(RigaCSV(lista, kColonneVerifica));
    // The loop leaves the dataset past its end; going back to the first row gives the movement and
    // delete commands a current record again.
    lista->First();
    const std::string nome = sqlEngine->PrivateFolder().ToStdString() + "/VerificaRitenute_" +
                             MomentoFlussi().FormatTimestamp().ToStdString() + ".csv";
    // An error in creating the folder is not reported here: the write that follows fails and shows
    // the message.
    std::error_code ignorato;
    std::filesystem::create_directories(std::filesystem::path(nome).parent_path(), ignorato);
    if (!ScriviCSVFiscale(nome, righe)) {
        condavero::MostraMessaggio(clsString(("Non posso scrivere il file " + nome).c_str()), true, false);
        return std::string();
    }
    return nome;
}

void TfrmFlussi::cmdEsportaVerificaClick()
{
    EseguiFiscale([this] {
        const std::string nome = EsportaVerifica();
        if (!nome.empty())
            condavero::ApriConShell(nome, std::string());
    });
}

void TfrmFlussi::cmdMovimentoClick()
{
    EseguiFiscale([this] {
        if (!sqlVerificaRitenute->Active())
            return;
        if (const int movimento = GetFieldAsInt(sqlVerificaRitenute.get(), "idMovimento"); movimento != 0)
            MostraMovimento(movimento, 1);
    });
}

void TfrmFlussi::cmdEliminaCUClick()
{
    EseguiFiscale([this] {
        db::TDataSet* lista = sqlVerificaRitenute.get();
        if (!lista->Active())
            return;
        const int ritenuta = GetFieldAsInt(lista, "idMovCU");
        const int movimento = GetFieldAsInt(lista, "idMovimento");
        if (ritenuta == 0)
            return;
        if (condavero::MostraMessageBox("Vuoi eliminare la ritenuta selezionata?\n\nNon eliminer\xF2 il Movimento.",
                                        true, vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                                        std::string()) != vcl::IDYES)
            return;
        // The neighbour's id is read before the deletion, to put the cursor back near the same
        // place afterwards. On the last row there is no neighbour and 0 leaves the cursor where
        // the reopening puts it. The two ids of the row to delete must already have been read,
        // since Next moves away from it.
        lista->Next();
        const int prossima = lista->Eof() ? 0 : GetFieldAsInt(lista, "idMovCU");
        // The entry's withholding total follows its rows: the row goes only with the total made right.
        clsTransaction scope(*sqlEngine);
        if (DbExecute("delete from MovCU where idMovCU=" + sqlEngine->SqlInt(ritenuta)) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        RicalcolaRitenutaMovimento(movimento);
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
        // Reopened only after the commit, so that the list shows the confirmed state.
        lista->Close();
        lista->Open();
        if (prossima != 0)
            TornaSuId(lista, "idMovCU", prossima, "TfrmFlussi::cmdEliminaCUClick");
    });
}

void TfrmFlussi::cmdMovRitenuteClick()
{
    EseguiFiscale([this] {
        if (!tblMovCU->Active())
            return;
        if (const int movimento = GetFieldAsInt(tblMovCU.get(), "idMovimento"); movimento != 0)
            MostraMovimento(movimento, 0);
    });
}

// Two controls can share this handler: whichever sender calls it, the movement is shown, but
// registration goes on only for cmdRegistraRitenuta.
void TfrmFlussi::cmdRegistraRitenutaClick(QObject* sender)
{
    EseguiFiscale([this, sender] {
        if (!tblMovCU->Active())
            return;
        const int movimento = GetFieldAsInt(tblMovCU.get(), "idMovimento");
        if (movimento == 0)
            return;
        MostraMovimento(movimento, 0);
        if (sender != cmdRegistraRitenuta)
            return;
        if (damEsercizio != nullptr)
            damEsercizio->RegistraMovimentoCC(0);
        // Brings this form back to the front after the movement, then moves to the next
        // withholding, so that repeated clicks work down the list.
        show();
        raise();
        tblMovCU->Next();
    });
}

void TfrmFlussi::cmdEliminaRitenuteClick()
{
    EseguiFiscale([this] {
        const int id = idFlusso();
        if (id == 0)
            return;
        const int stile = vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2;
        if (condavero::MostraMessageBox("Elimino tutte le ritenute dal flusso?\n\nQuesto non canceller\xE0 il flusso "
                                        "gi\xE0 inviato ma permetter\xE0 di rifarlo, includendo nuovamente le ritenute "
                                        "collegate.",
                                        true, stile, std::string()) != vcl::IDYES)
            return;
        if (condavero::MostraMessageBox("Se elimini le ritenute collegate al flusso, non potrai riconciliare "
                                        "automaticamente i versamenti andati a buon fine.",
                                        true, stile, std::string()) != vcl::IDYES)
            return;
        // Only the link is cleared. The MovCU rows and the flow record remain, which lets the
        // withholdings be included in a flow again.
        if (DbExecute("update MovCU set idFlusso=null where idFlusso=" + sqlEngine->SqlInt(id)) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        if (tblMovCU->Active())
            RefreshDataSet(tblMovCU.get());
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    });
}

// Writes the current flow's data and returns the file name, empty when there is no flow, the
// period is cancelled, no data can be opened or the writing fails.
std::string TfrmFlussi::CreaCSVDatiFlusso()
{
    db::TDataSet* flusso = Master();
    const int id = idFlusso();
    if (id == 0)
        return std::string();
    clsCU cu(GetFieldAsInt(flusso, "idAmministratore"), fiscale::CFProduttoreImpostato());
    cu.idFlusso = id;
    cu.idCondominio = GetFieldAsInt(flusso, "idCondominio");
    std::vector<std::string> righe;
    const int tipo = GetFieldAsInt(flusso, "Tipo");
    // Tipo 1 asks for a period and exports the payments to suppliers, 2 takes the lines of the
    // payments, 3 exports the deductions. Another value adds no lines and so produces no file.
    if (tipo == 1) {
        db::TDateTime dal{0};
        db::TDateTime al{0};
        if (!condavero::ChiediPeriodo(dal, al))
            return std::string();
        cu.Dal = dal.Val;
        cu.Al = al.Val;
        const clsString sql = cu.ApriCompensiPercipienti(false);
        std::unique_ptr<db::TDataSet> dati(sql.IsEmpty() ? nullptr : DbQueryStr(sql));
        if (dati == nullptr)
            return std::string();
        righe.push_back(IntestazioneCSV(kColonneCU));
        for (; !dati->Eof(); dati->Next())
            righe.push_back(RigaCSV(dati.get(), kColonneCU));
    } else if (tipo == 2) {
        // These lines arrive already composed and are copied as they are, with no heading or
        // quoting added.
        vornbase::clsPCollection<clsString> linee(1);
        ElencoVersamentiFlusso(id, linee);
        for (int i = 0; i < linee.Count(); ++i)
            righe.push_back(linee.GetItem(i)->ToStdString());
    } else if (tipo == 3) {
        // The bPrincipale condition sits in the join and not in the where, so a unit without a
        // main Subalterni row still appears, with those columns empty. In the ordering, "is not
        // null" is false for a missing Ordine and therefore puts those records first.
        std::unique_ptr<db::TDataSet> dati(DbQuery(
            "select Condomini.Nome as Condominio,Condomini.CF as CondCF,Lavori.Nome as Lavoro,Lavori.idLavoro,"
            "Condomini.idCondominio,Persone.Nominativo as Persona,Persone.CF as CF_Persona,Persone.Ordine as OrdPer,"
            "Persone.idPersona,Unita.Interno,Detrazioni.Pagato,Detrazioni.Riparto,Detrazioni.Quota,Detrazioni.Versato,"
            "Unita.Ordine as OrdUni,Unita.idUnita,Subalterni.ComuneSub,Subalterni.SezioneAmministrativa,"
            "Subalterni.SezioneUrbana,Subalterni.Foglio,Subalterni.Mappale,Subalterni.Subalterno,"
            "Subalterni.SubalternoBarra,Subalterni.Categoria from Detrazioni left join Lavori on "
            "Detrazioni.idLavoro=Lavori.idLavoro left join TipiIntervento on "
            "Lavori.idTipoIntervento=TipiIntervento.idTipoIntervento left join Condomini on "
            "Lavori.idCondominio=Condomini.idCondominio left join Fornitori on "
            "Condomini.idAmministratore=Fornitori.idFornitore left join Persone on "
            "Detrazioni.idPersona=Persone.idPersona left join Unita on Detrazioni.idUnita=Unita.idUnita left join "
            "Subalterni on Unita.idUnita=Subalterni.idUnita and Subalterni.bPrincipale=" +
                sqlEngine->SqlTrue() + " where Detrazioni.idFlusso=" + sqlEngine->SqlInt(id) +
                " and Condomini.idCondominio is not null order by Condomini.idCondominio,Lavori.idLavoro,"
                "(Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Persone.idPersona,(Unita.Ordine is not null),Unita.Ordine,Unita.idUnita",
            false));
        if (dati == nullptr)
            return std::string();
        righe.push_back(IntestazioneCSV(kColonneDetrazioni));
        for (; !dati->Eof(); dati->Next())
            righe.push_back(RigaCSV(dati.get(), kColonneDetrazioni));
    }
    if (righe.empty())
        return std::string();
    // The name depends only on the flow id: exporting flow 12 again replaces DatiFlusso_12.csv,
    // unlike the check, whose files carry a timestamp.
    const std::string nome = CartellaFlussi().ToStdString() + "/DatiFlusso_" + std::to_string(id) + ".csv";
    std::error_code ignorato;
    std::filesystem::create_directories(std::filesystem::path(nome).parent_path(), ignorato);
    if (!ScriviCSVFiscale(nome, righe)) {
        condavero::MostraMessaggio(clsString(("Non posso scrivere il file " + nome).c_str()), true, false);
        return std::string();
    }
    return nome;
}

void TfrmFlussi::cmdCSVClick()
{
    EseguiFiscale([this] {
        // Confirms the form's record first, since the export reads the flow's type and ids from
        // it.
        Conferma();
        const std::string nome = CreaCSVDatiFlusso();
        if (!nome.empty())
            condavero::ApriConShell(nome, std::string());
    });
}

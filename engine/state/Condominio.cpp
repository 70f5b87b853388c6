/*
 * Remembers and restores the rows last chosen, reclasses condominiums by size, and fills the
 * calculated fields of accounts and entries. SalvaUltimo writes pairs of master and detail ids to
 * the table Ultimi, and RipristinaUltimaScelta reads them back. For an entry,
 * CalcolaCampiMovimento finds its fields through Campi and its withholding through
 * RitenutaDelleRighe, each backed by one static cache that a version or generation number renews.
 * The SqlRitenuta functions state the same withholding rule in SQL, so both forms must change
 * together.
 */
#include "engine/state/Condominio.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

int tipoUltimaUnita = 0;
int gruppoUltimaUnita = 0;

bool Aperto(db::TDataSet* dataSet)
{
    return dataSet != nullptr && dataSet->Active();
}

void Scrivi(db::TDataSet* ds, const char* campo, const char* testo)
{
    if (db::TField* field = ds->FindField(campo))
        field->SetAsString(testo);
}

// The entry's fields the calculation reads and writes, found once for each set of fields of a data set: the
// amounts only once an entry of the actual account asks for them.
constexpr const char* kImporti[] = {"Importo", "Ritenuta", "Pagato", "PagatoRit", "PagatoEse", "AccontiEse",
                                    "PagatoRitEse", "PagatoGes", "AccontiGes", "PagatoRitGes"};
// Both lists are read by position: v(4) is PagatoEse and scrivi(3) writes calDaPagareEse. A name
// moved or inserted shifts the amounts without an error, and the lengths must match the arrays of
// 10 and 8 in CampiMovimento.
constexpr const char* kRisultati[] = {"calDaPagare", "calPagatoTot", "calDaPagareRit", "calDaPagareEse",
                                      "calDaPagareRitEse", "calDaPagareGes", "calDaPagareRitGes", "calDifferenza"};

// The pointers belong to the data set and hold only while its FieldsVersion equals Versione. A
// null pointer means the field was not found or, in the two arrays, that ConImporti may still be
// false.
struct CampiMovimento {
    std::uint64_t Versione = 0;
    db::TField* Numero = nullptr;
    db::TField* Derivato = nullptr;
    db::TField* Tipo = nullptr;
    db::TField* calNumero = nullptr;
    db::TField* calDaPagareNetto = nullptr;
    db::TField* calRitenuta = nullptr;
    db::TField* Esercizio = nullptr;
    bool ConImporti = false;
    std::array<db::TField*, 10> Importi{};
    std::array<db::TField*, 8> Risultati{};
};

// One set is kept for all callers and recognised by the version number alone, so two data sets
// used in turn rebuild it at each change. The result refers to that static object: a later call
// for other fields overwrites what an earlier caller holds.
const CampiMovimento& Campi(db::TDataSet* ds, bool importi)
{
    static CampiMovimento campi;
    if (campi.Versione != ds->FieldsVersion()) {
        campi = {};
        campi.Numero = ds->FindField("Numero");
        campi.Derivato = ds->FindField("Derivato");
        campi.Tipo = ds->FindField("Tipo");
        campi.calNumero = ds->FindField("calNumero");
        campi.calDaPagareNetto = ds->FindField("calDaPagareNetto");
        campi.calRitenuta = ds->FindField("calRitenuta");
        campi.Esercizio = ds->FindField("idEsercizio");
        // Set last: if a lookup throws, Versione is still 0 and the half-filled set does not carry
        // the new version.
        campi.Versione = ds->FieldsVersion();
    }
    if (importi && !campi.ConImporti) {
        for (std::size_t i = 0; i < campi.Importi.size(); ++i)
            campi.Importi[i] = ds->FindField(kImporti[i]);
        for (std::size_t i = 0; i < campi.Risultati.size(); ++i)
            campi.Risultati[i] = ds->FindField(kRisultati[i]);
        campi.ConImporti = true;
    }
    return campi;
}

// A field found once, or missing: then it fails as its name does.
db::TField* Campo(db::TDataSet* ds, db::TField* field, const char* nome)
{
    return field != nullptr ? field : ds->FieldByName(nome);
}

int Intero(db::TDataSet* ds, db::TField* field, const char* nome)
{
    field = Campo(ds, field, nome);
    return field->IsNull() ? 0 : field->AsInteger();
}

void ScriviImporto(db::TField* field, std::int64_t importo)
{
    if (field != nullptr)
        field->SetAsString(db::Currency::FromScaled(importo).ToString());
}

// The withholding of an entry of the year as its rows add up: the totals of all the year's entries read in one
// statement, with the year's entries then, kept while the withholding rows are not written. A write to the entries (a
// post) leaves them right: an entry not among the year's then is read alone, once (it is new, or new to the year).
std::int64_t RitenutaDelleRighe(int idEsercizio, int idMovimento)
{
    struct Totali {
        int Esercizio = 0;
        // The generations of the withholding rows and of the entries when the year's totals were read.
        std::uint64_t Righe = 0;
        std::uint64_t Movimenti = 0;
        std::map<int, std::int64_t> PerMovimento;
        // The year's entries then, in order.
        std::vector<int> DellAnno;
    };
    // Holds a single year: going back and forth between two years reads the totals again at each
    // change.
    static Totali totali;
    const auto leggi = [](const std::string& sql, std::map<int, std::int64_t>& perMovimento,
                          const std::vector<std::pair<std::string, db::Value>>& valori) {
        std::unique_ptr<db::TDataSet> righe(DbQueryBound(sql, valori));
        // The sum is null when every CU09 of the entry is null; such an entry is left out and
        // later counts as 0.
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            if (db::TField* totale = righe->FieldByName("Totale"); !totale->IsNull())
                perMovimento[GetFieldAsInt(righe.get(), "idMovimento")] = DbFieldCurrency(totale).Val;
    };
    if (totali.Esercizio != idEsercizio || totali.Righe != db::TableGeneration("MovCU")) {
        // The generations are taken before the queries, so a write that lands in between leaves
        // the older number here and the next comparison sees a change.
        Totali letti{idEsercizio, db::TableGeneration("MovCU"), db::TableGeneration("Movimenti"), {}, {}};
        const std::string anno = std::to_string(idEsercizio);
        leggi("select MovCU.idMovimento,sum(MovCU.CU09) as Totale from MovCU inner join Movimenti on "
              "Movimenti.idMovimento=MovCU.idMovimento where Movimenti.idEsercizio=" + anno +
                  " group by MovCU.idMovimento",
              letti.PerMovimento, {});
        // The order by is needed by the binary_search below.
        std::unique_ptr<db::TDataSet> movimenti(
            DbQuery("select idMovimento from Movimenti where idEsercizio=" + anno + " order by idMovimento", true));
        for (; movimenti != nullptr && !movimenti->Eof(); movimenti->Next())
            letti.DellAnno.push_back(GetFieldAsInt(movimenti.get(), "idMovimento"));
        // Replaced only when both reads have ended; an exception before this keeps the former
        // totals with their own generations.
        totali = std::move(letti);
    }
    auto trovato = totali.PerMovimento.find(idMovimento);
    // An entry missing from the totals is read alone only if the entries have changed since the
    // snapshot and it was not among the year's then. Say the snapshot has entries 10 and 11, and
    // 12 is posted later: 11 without rows gives 0 with no query, 12 is queried once.
    if (trovato == totali.PerMovimento.end() && totali.Movimenti != db::TableGeneration("Movimenti") &&
        !std::binary_search(totali.DellAnno.begin(), totali.DellAnno.end(), idMovimento)) {
        std::map<int, std::int64_t> una;
        leggi("select idMovimento,sum(CU09) as Totale from MovCU where idMovimento=:movimento group by idMovimento",
              una, {{"movimento", db::Value(idMovimento)}});
        // A 0 is stored as well, so an entry without withholding rows is not queried again at the
        // next call.
        trovato = totali.PerMovimento.emplace(idMovimento, una.empty() ? 0 : una.begin()->second).first;
    }
    return trovato != totali.PerMovimento.end() ? trovato->second : 0;
}

}  // namespace

// Keeps one row per Tipo and idMaster: with "CE", condominium 3 and year 12, idSlave 12 replaces
// the former year, or a new row is inserted. Closed data sets and ids of 0 are passed over, and an
// exception is traced, not passed on to the caller.
void SalvaUltimo(const char* tipo, db::TDataSet* master, const char* chiaveMaster, db::TDataSet* dettaglio,
                 const char* chiaveDettaglio)
{
    try {
        if (!Aperto(master) || !Aperto(dettaglio) || tipo[0] == 0)
            return;
        const int idMaster = GetFieldAsInt(master, chiaveMaster);
        const int idDettaglio = GetFieldAsInt(dettaglio, chiaveDettaglio);
        if (idMaster == 0 || idDettaglio == 0)
            return;
        const std::string dove = " where Tipo=" + condavero::StringaSql(tipo) + " and idMaster=" + std::to_string(idMaster);
        if (SelectInt("select idMaster from Ultimi" + dove) != 0)
            EsitoTollerato(EseguiSql("update Ultimi set idSlave=" + std::to_string(idDettaglio) + dove), "SalvaUltimo");
        else
            EsitoTollerato(EseguiSql("insert into Ultimi(Tipo,idMaster,idSlave) values(" + condavero::StringaSql(tipo) +
                                     "," + std::to_string(idMaster) + "," + std::to_string(idDettaglio) + ")"),
                           "SalvaUltimo");
    } catch (const std::exception&) {
        // Nothing recorded.
        vornbase::TracciaEccezione("SalvaUltimo");
    }
}

void RipristinaUltimaScelta(const char* tipo, db::TDataSet* master, const char* chiaveMaster, db::TDataSet* dettaglio,
                            const char* chiaveDettaglio)
{
    try {
        // ImpostaGestioneCorrente suspends this while it places the cursors itself; otherwise the
        // recorded row could displace the one it asked for.
        if (UltimaSceltaSospesa() || !Aperto(master) || !Aperto(dettaglio))
            return;
        const int idMaster = GetFieldAsInt(master, chiaveMaster);
        if (idMaster == 0)
            return;
        const int ultimo = SelectInt("select idSlave from Ultimi where Tipo=" + condavero::StringaSql(tipo) +
                                     " and idMaster=" + std::to_string(idMaster));
        if (ultimo != 0)
            TornaSuId(dettaglio, chiaveDettaglio, ultimo, "RipristinaUltimaScelta");
        else
            dettaglio->Last();
    } catch (const std::exception&) {
        // The detail stays where it is.
        vornbase::TracciaEccezione("RipristinaUltimaScelta");
    }
}

void SalvaUltimaScelta()
{
    if (damCondavero == nullptr || damCondominio == nullptr)
        return;
    SalvaUltimo("CE", damCondavero->tblCondomini, "idCondominio", damCondominio->tblEsercizi, "idEsercizio");
    SalvaUltimo("EG", damCondominio->tblEsercizi, "idEsercizio", damCondominio->tblGestioni, "idGestione");
}

void RicalcolaDimensioneCondomini(int limite)
{
    if (sqlEngine == nullptr ||
        condavero::MostraMessageBox("Ricalcolo la dimensione di tutti i Condom\xECni?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    const std::string soglia = std::to_string(limite);
    // The order counts: the two Dimensione updates read the NumeroUnita written just before. With
    // a limit of 20, a condominium of 20 active units gets 0 and one of 21 gets 1.
    const std::string passi[] = {
        "update Condomini set bProva=" + sqlEngine->SqlFalse() + " where bProva is null",
        "update Condomini set NumeroUnita=(select count(*) from Unita where "
        "Unita.idCondominio=Condomini.idCondominio and Unita.DataCessazione is null)",
        "update Condomini set Dimensione=0 where NumeroUnita<=" + soglia,
        "update Condomini set Dimensione=1 where NumeroUnita>" + soglia,
    };
    // All four or none: a size recounted by halves would class some condominiums by their old count.
    std::string errore;
    const bool fatto = regole::InUnaTransazione([&passi, &errore] {
        for (const std::string& passo : passi)
            if (DbExecute(passo) < 0) {
                errore = sqlEngine->LastError();
                return false;
            }
        return true;
    });
    if (!fatto)
        condavero::MostraMessageBox("Le dimensioni dei Condom\xECni non sono cambiate:\n\n" + errore, false,
                                    vcl::MB_OK | vcl::MB_ICONERROR, std::string());
}

int CondominioDaCodiceFiscale(const clsString& codice)
{
    // Without the length test, an empty code would match the condominiums whose CF is stored as an
    // empty string.
    if (codice.Length() == 0 || sqlEngine == nullptr)
        return 0;
    return SelectInt("select idCondominio from Condomini where CF=" + sqlEngine->SqlString(codice) +
                     " order by idCondominio");
}

void RipristinaUltimoCondominio()
{
    try {
        if (damCondavero == nullptr)
            return;
        db::TDataSet* condomini = damCondavero->tblCondomini;
        // A setting not read whole is none: the last condominium is shown.
        const int id = static_cast<int>(vornbase::InteroOPredefinito(
            Gestione.ReadSetting(clsString("Condominio"), clsString()).ToStdString(), 0,
            std::numeric_limits<int>::max(), 0, "RipristinaUltimoCondominio"));
        if (id != 0) {
            // Needed because LocateId can succeed on the row that is already current. With setting
            // 7: from condominium 3 the cursor moves; from 7, or with 7 deleted, spostato is false
            // and AfterScroll is called by hand.
            const int prima = GetFieldAsInt(condomini, "idCondominio");
            // Not moved (already there, or the condominium is gone): the context is set all the same.
            const bool spostato = LocateId(condomini, "idCondominio", id) && id != prima;
            if (!spostato && condomini->AfterScroll)
                condomini->AfterScroll(condomini);
        } else {
            condomini->Last();
        }
    } catch (const std::exception&) {
        // The condominium stays as it is.
        vornbase::TracciaEccezione("RipristinaUltimoCondominio");
    }
}

void DimenticaUltimaUnita()
{
    tipoUltimaUnita = 0;
    gruppoUltimaUnita = 0;
}

void RicordaUltimaUnita(int tipo, int gruppo)
{
    tipoUltimaUnita = tipo;
    gruppoUltimaUnita = gruppo;
}

int UltimoTipoUnita()
{
    return tipoUltimaUnita;
}

int UltimoGruppoUnita()
{
    return gruppoUltimaUnita;
}

void CalcolaCampiGestione(db::TDataSet* ds)
{
    // Indexed by Stato: the first text goes to calStato, the second to calRicalcolo. Stato 2 gives
    // "Preventivo completato e bloccato" and "Consuntivo"; from 5 on the second is empty.
    static constexpr const char* kStati[][2] = {
        {"indefinito", "Preventivo/Rateazione e Consuntivo"},
        {"Preventivo/Rateazione da completare", "Preventivo/Rateazione e Consuntivo"},
        {"Preventivo completato e bloccato", "Consuntivo"},
        {"Preventivo approvato o non necessario", "Consuntivo"},
        {"Consuntivo da completare", "Consuntivo"},
        {"Consuntivo completato e bloccato", ""},
        {"Consuntivo approvato", ""},
        {"Gestione chiusa", ""},
    };
    LookupCalcField(ds, "idToGes", "calToGes", "Gestioni", "Descrizione", "idGestione", 0);
    Scrivi(ds, "calTipoPreventivo", "0");
    Scrivi(ds, "calTipoConsuntivo", "1");
    const int stato = GetFieldAsInt(ds, "Stato");
    // Null is tested apart so that it shows as blank, not as state 0; a value outside 0 to 7 is
    // blank too and does not index the table.
    const bool noto = !IsFieldNull(ds, "Stato") && stato >= 0 && stato < 8;
    Scrivi(ds, "calStato", noto ? kStati[stato][0] : "");
    Scrivi(ds, "calRicalcolo", noto ? kStati[stato][1] : "");
}

// The same test CalcolaCampiMovimento makes on the row in memory: Tipo 1, Derivato 0 and a year
// set, with null as 0. It names Movimenti directly, so the query using it may not give that table
// an alias.
std::string SqlRitenutaPropria()
{
    return "coalesce(Movimenti.Derivato,0)=0 and coalesce(Movimenti.idEsercizio,0)<>0 and coalesce(Movimenti.Tipo,0)=1";
}

std::string SqlRitenutaRighe()
{
    return sqlEngine->SqlRound(
        "coalesce((select sum(MovCU.CU09) from MovCU where MovCU.idMovimento=Movimenti.idMovimento),0)", 4);
}

// An own entry with rows of 120 and 80 gives 200 whatever Ritenuta holds; a derived one with 40
// stored gives 40.
std::string SqlRitenutaMovimento()
{
    return sqlEngine->SqlRound("case when " + SqlRitenutaPropria() + " then " + SqlRitenutaRighe() +
                                   " else coalesce(Movimenti.Ritenuta,0) end",
                               4);
}

const std::vector<std::string>& TabelleCampiMovimento()
{
    // One name for each lookup table below, plus MovCU for the withholding; a new table read there
    // has to be added here.
    static const std::vector<std::string> tabelle = {"Capitoli", "Persone", "Unita", "Fornitori", "Tabelle", "MovCU"};
    return tabelle;
}

// Works only on a row with an idMovimento, while the data set is calculating fields or in edit.
// Names and number are filled for any Tipo, the amounts only for Tipo 1.
void CalcolaCampiMovimento(db::TDataSet* ds)
{
    const db::TDataSetState stato = ds->State();
    if ((stato != db::TDataSetState::dsCalcFields && stato != db::TDataSetState::dsEdit) ||
        GetFieldAsInt(ds, "idMovimento") == 0)
        return;
    try {
        CacheCondavero.CampoLookup(ds, "idCapitolo", "calCapitolo", "Capitoli", "Nome", "idCapitolo");
        CacheCondavero.CampoLookup(ds, "idPersona", "calPersona", "Persone", "Nominativo", "idPersona");
        CacheCondavero.CampoLookup(ds, "idUnita", "calUnita", "Unita", "Sigla", "idUnita");
        CacheCondavero.CampoLookup(ds, "idFornitore", "calFornitore", "Fornitori", "Ditta", "idFornitore");
        CacheCondavero.CampoLookup(ds, "idTabella", "calTabella", "Tabelle", "Nome", "idTabella", "Capitoli",
                                   "idCapitolo");
        const CampiMovimento& campi = Campi(ds, false);
        std::string numero = std::to_string(Intero(ds, campi.Numero, "Numero"));
        // Entry 12 shows as 12, and with Derivato 3 as 12/3.
        if (const int derivato = Intero(ds, campi.Derivato, "Derivato"); derivato != 0) {
            numero += '/';
            numero += std::to_string(derivato);
        }
        if (campi.calNumero != nullptr)
            campi.calNumero->SetAsString(numero);
        // With neither field present the amounts are not wanted: leaving here avoids the exception
        // that a missing input would raise.
        if (Intero(ds, campi.Tipo, "Tipo") != 1 || (campi.calDaPagareNetto == nullptr && campi.calRitenuta == nullptr))
            return;
        const CampiMovimento& importi = Campi(ds, true);
        // A missing amount fails where it is read, and the fields written so far stay.
        const auto v = [ds, &importi](std::size_t i) {
            db::TField* field = Campo(ds, importi.Importi[i], kImporti[i]);
            return field->IsNull() ? std::int64_t{0} : DbFieldCurrency(field).Val;
        };
        const auto scrivi = [&importi](std::size_t i, std::int64_t importo) {
            ScriviImporto(importi.Risultati[i], importo);
        };
        // The four basic amounts are read before the first write, so a missing one leaves every
        // amount field untouched.
        const std::int64_t importo = v(0), pagato = v(2), pagatoRit = v(3);
        std::int64_t ritenuta = v(1);
        // An entry shows the withholding as its rows add up: the total stored is made right only when a writer opens
        // the rows, and never for a reader. A derived entry holds its share of its base entry's.
        if (importi.calRitenuta != nullptr && Intero(ds, importi.Derivato, "Derivato") == 0)
            if (const int esercizio = Intero(ds, importi.Esercizio, "idEsercizio"); esercizio != 0)
                ritenuta = RitenutaDelleRighe(esercizio, GetFieldAsInt(ds, "idMovimento"));
        // With Importo 1000, withholding 200, Pagato 300 and PagatoRit 50: net 800, still to pay
        // 500, paid in all 350, withholding still to pay 150. The Ese and Ges fields use their own
        // payments and also take off the Acconti amounts, so PagatoEse 100 and AccontiEse 50 leave
        // 650.
        ScriviImporto(importi.calRitenuta, ritenuta);
        ScriviImporto(importi.calDaPagareNetto, importo - ritenuta);
        scrivi(0, importo - ritenuta - pagato);
        scrivi(1, pagato + pagatoRit);
        scrivi(2, ritenuta - pagatoRit);
        scrivi(3, importo - ritenuta - v(4) - v(5));
        scrivi(4, ritenuta - v(6));
        scrivi(5, importo - ritenuta - v(7) - v(8));
        scrivi(6, ritenuta - v(9));
        // The withholding cancels out: 1000 - 300 - 50 = 650, which is the 500 and 150 left above
        // added together.
        scrivi(7, importo - pagato - pagatoRit);
    } catch (const std::exception&) {
        // The remaining fields stay as they are.
        vornbase::TracciaEccezione("CalcolaCampiMovimento");
    }
}

/*
 * Keeps display texts, linked ids, entry texts and chapter flags in memory and reads them from the
 * database when they are not there. A lookup turns the table name into a kind, takes the id from
 * the record or through a linked table, and asks Cerca before any SQL. The first three stores each
 * have a generation mark, by which Scaduto and Cambiata drop what belongs to changed tables at the
 * next use. CampoLookup and TestoLookup hold Blocco while calling Cerca and Memorizza, which lock
 * it again, so the lock must allow nesting in one thread.
 */
#include "engine/state/clsCacheCondavero.h"

#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

using vornbase::clsString;

// The shared instance, which clsFlagsCapitolo::Carica reads and fills by name.
clsCacheCondavero CacheCondavero;

namespace {

// One kind of record whose display text can be looked up; its position in kTipi is the kind's
// number.
struct Tipo {
    const char* Tabella;
    // The one-row read of its display text, the id bound.
    const char* Lettura;
};

// The order is fixed: DatiMovimento asks for kinds by number, such as 2 for Persone and 8 for
// Gestioni, and Memorizza treats 0, Condomini, apart.
constexpr Tipo kTipi[] = {
    {"Condomini", "select Nome as FieldValue from Condomini where idCondominio=:id"},
    {"Fornitori", "select Ditta as FieldValue from Fornitori where idFornitore=:id"},
    {"Persone", "select Nominativo as FieldValue from Persone where idPersona=:id"},
    {"Unita", "select Sigla as FieldValue from Unita where idUnita=:id"},
    {"Capitoli", "select Nome as FieldValue from Capitoli where idCapitolo=:id"},
    {"Causali", "select Nome as FieldValue from Causali where idCausale=:id"},
    {"Gruppi", "select Nome as FieldValue from Gruppi where idGruppo=:id"},
    {"Esercizi", "select Descrizione as FieldValue from Esercizi where idEsercizio=:id"},
    {"Gestioni", "select Descrizione as FieldValue from Gestioni where idGestione=:id"},
    {"Tabelle", "select Nome as FieldValue from Tabelle where idTabella=:id"},
    {"Voci", "select Nome as FieldValue from Voci where idVoce=:id"},
    {"Sezioni", "select Sezione as FieldValue from Sezioni where idSezione=:id"},
    {"TipoMovimenti", "select Descrizione as FieldValue from TipoMovimenti where idTipoMovimento=:id"},
    {"Rate", "select Data as FieldValue from Rate where idRata=:id"},
    {"Fascicoli", "select Descrizione as FieldValue from Fascicoli where idFascicolo=:id"},
    {"Lavori", "select Nome as FieldValue from Lavori where idLavoro=:id"},
    {"Movimenti", "select Numero as FieldValue from Movimenti where idMovimento=:id"},
    {"Conti", "select Nome as FieldValue from Conti where idConto=:id"},
};
// One past the last position in kTipi, so a lookup without a table finds no stored text and
// Memorizza refuses it. It must grow with the table.
constexpr int kTipoVuoto = 18;

bool InModifica(db::TDataSet* dataSet)
{
    // The states in which CampoLookup writes the calculated field after a hit.
    const db::TDataSetState stato = dataSet->State();
    return stato == db::TDataSetState::dsEdit || stato == db::TDataSetState::dsInsert ||
           stato == db::TDataSetState::dsCalcFields;
}

// How many lookups' fields are kept: more than the forms open at once ask.
constexpr std::size_t kCampiTenuti = 256;

// A key field's value as GetFieldAsInt reads it, through the field found before when there is one.
int Intero(db::TDataSet* dataSet, db::TField* field, const std::string& nome)
{
    if (dataSet == nullptr || !dataSet->Active())
        return 0;
    // The entry made by Campi may hold no field; the data set is then asked again by name.
    if (field == nullptr)
        field = dataSet->FieldByName(nome);
    return field->IsNull() ? 0 : field->AsInteger();
}

char PrimaLettera(const clsString& testo)
{
    // 0 stands for an empty text, which Carica treats as a case of its own.
    return testo.IsEmpty() ? 0 : testo.Text()[0];
}

}  // namespace

int clsCacheCondavero::TipoTabella(const std::string& tabella)
{
    if (tabella.empty())
        return kTipoVuoto;
    // Letter case is ignored, so "persone" also gives 2. An unknown table ends in -1, which keeps
    // the lookup out of the memory but not from the database.
    for (int i = 0; i < static_cast<int>(std::size(kTipi)); ++i)
        if (strcasecmp(tabella.c_str(), kTipi[i].Tabella) == 0)
            return i;
    return -1;
}

// Finds the id, tries the memory and falls back on LookupCalcField, whose result is stored for the
// next row. True is also given for an id of 0, with the field untouched; false means that the lock
// was not had or that no read succeeded.
bool clsCacheCondavero::CampoLookup(db::TDataSet* dataSet, const std::string& campoChiave,
                                    const std::string& campoCalcolato, const std::string& tabella,
                                    const std::string& campoVisualizzato, const std::string& campoId,
                                    const std::string& tabellaCollegata, const std::string& campoCollegato)
{
    vornbase::clsMutexLock blocco(Blocco);
    if (!blocco.Locked())
        return false;
    ++Ricerche;
    bool risultato = false;
    try {
        const int tipo = TipoTabella(tabella);
        int id = 0;
        if (bCacheAttiva) {
            const CampiTrovati campi = Campi(dataSet, campoChiave, campoCalcolato, campoCollegato);
            // With a linked table the key is not taken from the record: the link's id is read
            // there and IdCollegato finds the key. For instance Unita, idUnita and idPersona give
            // "select idPersona from Unita where idUnita=:id".
            if (!tabellaCollegata.empty() && !campoCollegato.empty()) {
                const int collegato = Intero(dataSet, campi.Collegato, campoCollegato);
                if (collegato != 0)
                    id = IdCollegato(tabellaCollegata, campoCollegato, collegato, campoChiave);
            } else {
                id = Intero(dataSet, campi.Chiave, campoChiave);
            }
            if (id != 0 && tipo >= 0) {
                const clsString testo = Cerca(tipo, id);
                if (!testo.IsEmpty()) {
                    ++Trovati;
                    // In any other state the hit still counts and returns true, but the field is
                    // left alone.
                    if (InModifica(dataSet))
                        (campi.Calcolato != nullptr ? campi.Calcolato : dataSet->FieldByName(campoCalcolato))
                            ->SetAsString(testo.ToStdString());
                    return true;
                }
            } else if (id == 0) {
                // No id means no text, so no SQL is needed. Past this point, with the memory in
                // use, id is not 0.
                return true;
            }
        }
        risultato = LookupCalcField(dataSet, campoChiave, campoCalcolato, tabella, campoVisualizzato, campoId,
                                    campoCollegato.empty() ? 0 : id);
        // The text is read back from the field that LookupCalcField has just filled. Kind 0 is
        // left out here as it is in Memorizza.
        if (risultato && bCacheAttiva && tipo >= 1)
            Memorizza(tipo, id, GetFieldAsString(dataSet, campoCalcolato));
    } catch (const std::exception&) {
        // The field stays as read so far.
        vornbase::TracciaEccezione("clsCacheCondavero::CampoLookup");
    }
    return risultato;
}

// Remembers the fields found for a data set and its three names, so they are not searched by name
// for each row. The result is a copy, so clearing the list later does not affect it.
clsCacheCondavero::CampiTrovati clsCacheCondavero::Campi(db::TDataSet* dataSet, const std::string& chiave,
                                                         const std::string& calcolato, const std::string& collegato)
{
    if (dataSet == nullptr)
        return {};
    const auto stessi = [&](const CampiLookup& c) {
        return c.DataSet == dataSet && c.NomeChiave == chiave && c.NomeCalcolato == calcolato &&
               c.NomeCollegato == collegato;
    };
    // The one after the last asked first, then from the start.
    std::size_t i = ultimiCampi_ + 1 < campi_.size() ? ultimiCampi_ + 1 : 0;
    // The guess pays off when lookups come in the same order row after row: with three of them,
    // after position 2 the guess is 0 again. A wrong guess costs a search of the whole list.
    if (i >= campi_.size() || !stessi(campi_[i]))
        i = static_cast<std::size_t>(std::find_if(campi_.begin(), campi_.end(), stessi) - campi_.begin());
    if (i == campi_.size()) {
        // At the limit the whole list is dropped and later calls fill it again. The position is
        // taken after the push, so it fits the new list.
        if (campi_.size() >= kCampiTenuti)
            campi_.clear();
        campi_.push_back({dataSet, 0, chiave, calcolato, collegato});
        i = campi_.size() - 1;
    }
    CampiLookup& campi = campi_[i];
    // The pointers are good for one version of the data set's fields; another version has them
    // looked up again before use.
    if (campi.Versione != dataSet->FieldsVersion()) {
        campi.Versione = dataSet->FieldsVersion();
        campi.Campi = {dataSet->FindField(chiave), dataSet->FindField(calcolato),
                       collegato.empty() ? nullptr : dataSet->FindField(collegato)};
    }
    ultimiCampi_ = i;
    return campi.Campi;
}

// Gives the display text by kind and id, without a data set. An id of 0, a kind outside kTipi, a
// lock not had or a failed read gives an empty text.
clsString clsCacheCondavero::TestoLookup(int tipo, int id)
{
    if (id == 0)
        return clsString();
    vornbase::clsMutexLock blocco(Blocco);
    if (!blocco.Locked())
        return clsString();
    ++Ricerche;
    clsString testo;
    if (bCacheAttiva && tipo >= 0 && tipo <= 16)
        testo = Cerca(tipo, id);
    // An empty text counts as not found, so a record with a blank name is read at each call. So is
    // kind 0, since Memorizza refuses it.
    if (testo.IsEmpty() && tipo >= 0 && tipo < static_cast<int>(std::size(kTipi))) {
        try {
            testo = clsString(SelectString(kTipi[tipo].Lettura, {{"id", db::Value(id)}}).c_str());
            if (!testo.IsEmpty() && bCacheAttiva)
                Memorizza(tipo, id, testo);
        } catch (const std::exception&) {
            // The text read so far.
            vornbase::TracciaEccezione("clsCacheCondavero::TestoLookup");
        }
    }
    return testo;
}

// Reads column campo of the row where campoWhere equals id, and remembers the answer per table and
// pair of columns. CampoLookup calls it with Blocco held.
int clsCacheCondavero::IdCollegato(const std::string& tabella, const std::string& campoWhere, int id,
                                   const std::string& campo)
{
    // Scaduto moves the mark on, so the old one is saved first and the tables are compared with
    // that.
    if (const std::uint64_t prima = collegatiLetti_; Scaduto(collegatiLetti_))
        std::erase_if(IdCollegati, [prima](const auto& ids) {
            // The key starts with the table name, as in "Unita:idUnita:idPersona", so the part
            // before the first colon tells which table to check. Maps of unchanged tables stay.
            return Cambiata(ids.first.substr(0, ids.first.find(':')), prima);
        });
    // The key is put together in the same room at every call: the rows of a grid ask one key after another.
    chiaveCollegati_.assign(tabella).append(1, ':').append(campoWhere).append(1, ':').append(campo);
    auto trovati = IdCollegati.find(chiaveCollegati_);
    if (trovati == IdCollegati.end())
        trovati = IdCollegati.emplace(chiaveCollegati_, std::map<int, int>()).first;
    std::map<int, int>& ids = trovati->second;
    if (const auto trovato = ids.find(id); trovato != ids.end())
        return trovato->second;
    const int valore =
        SelectInt("select " + campo + " from " + tabella + " where " + campoWhere + "=:id", {{"id", db::Value(id)}});
    // A 0 is kept as well, so a row without a link does not cost a read each time it is drawn.
    ids[id] = valore;
    return valore;
}

// The reference holds until the entry texts are dropped, so a caller that needs them longer must
// copy them. An id without a row gives an empty list, which is kept like any other.
const vornbase::clsStrings& clsCacheCondavero::DatiMovimento(int idMovimento)
{
    // An entry's texts come from its row and from those of its person, unit, year, account and supplier.
    if (const std::uint64_t prima = movimentiLetti_; Scaduto(movimentiLetti_))
        for (const char* tabella : {"Movimenti", "Persone", "Unita", "Esercizi", "Gestioni", "Fornitori"})
            if (Cambiata(tabella, prima)) {
                // All entries go together, because the stored texts do not tell which person or
                // unit they came from.
                TestiMovimenti.clear();
                break;
            }
    // Makes an empty slot for an id not seen before. A null pointer there means not read yet, also
    // when an earlier read ended in an exception.
    std::unique_ptr<vornbase::clsStrings>& dati = TestiMovimenti[idMovimento];
    if (dati != nullptr)
        return *dati;
    auto nuovi = std::make_unique<vornbase::clsStrings>();
    std::unique_ptr<db::TDataSet> riga(
        DbQueryBound("select Numero,idEsercizio,idGestione,idPersona,idUnita,idFornitore from Movimenti where "
                     "idMovimento=:id",
                     {{"id", db::Value(idMovimento)}}));
    // An entry whose post is under way has no number yet: its texts are not kept.
    bool provvisorio = false;
    if (riga != nullptr && !riga->IsEmpty()) {
        db::TDataSet* r = riga.get();
        const int numero = GetFieldAsInt(r, "Numero");
        provvisorio = numero < 0;
        nuovi->Put(clsString("calMovimento"), provvisorio ? clsString() : clsString(std::to_string(numero).c_str()));
        nuovi->Put(clsString("calPersona"), TestoLookup(2, GetFieldAsInt(r, "idPersona")));
        nuovi->Put(clsString("calUnita"), TestoLookup(3, GetFieldAsInt(r, "idUnita")));
        nuovi->Put(clsString("calEsercizio"), TestoLookup(7, GetFieldAsInt(r, "idEsercizio")));
        nuovi->Put(clsString("calGestione"), TestoLookup(8, GetFieldAsInt(r, "idGestione")));
        nuovi->Put(clsString("calFornitore"), TestoLookup(1, GetFieldAsInt(r, "idFornitore")));
    }
    if (provvisorio) {
        // The result must outlive the call without entering the memory, so it moves to one static
        // list, which the next entry without a number overwrites.
        static vornbase::clsStrings senzaNumero;
        senzaNumero = std::move(*nuovi);
        // Takes away the slot made above; from here on the reference dati is no longer valid and
        // must not be used.
        TestiMovimenti.erase(idMovimento);
        return senzaNumero;
    }
    dati = std::move(nuovi);
    return *dati;
}

// True once for each new data generation, because it also moves the mark it is given. Each store
// therefore needs its own mark, or one would hide the change from another.
bool clsCacheCondavero::Scaduto(std::uint64_t& letti)
{
    const std::uint64_t generazione = db::DataGeneration();
    if (generazione == letti)
        return false;
    letti = generazione;
    return true;
}

// Expects the mark from before Scaduto moved it. With an old mark of 40, a table changed at 42 has
// changed and one last changed at 38 has not.
bool clsCacheCondavero::Cambiata(std::string_view tabella, std::uint64_t letti)
{
    return db::TableGeneration(tabella) > letti;
}

void clsCacheCondavero::ScartaTesti()
{
    const std::uint64_t prima = testiLetti_;
    if (!Scaduto(testiLetti_))
        return;
    // The range tests stand first because the kind is used as an index into kTipi.
    std::erase_if(TestiPerTipo, [prima](const auto& testi) {
        return testi.first < 0 || testi.first >= static_cast<int>(std::size(kTipi)) ||
               Cambiata(kTipi[testi.first].Tabella, prima);
    });
}

// Gives an empty text both for an id not stored and for a stored blank; the callers take either as
// a miss.
clsString clsCacheCondavero::Cerca(int tipo, int id)
{
    vornbase::clsMutexLock blocco(Blocco);
    ScartaTesti();
    const auto mappa = TestiPerTipo.find(tipo);
    if (mappa == TestiPerTipo.end())
        return clsString();
    const auto testo = mappa->second.find(id);
    return testo == mappa->second.end() ? clsString() : testo->second;
}

bool clsCacheCondavero::Memorizza(int tipo, int id, const clsString& testo)
{
    vornbase::clsMutexLock blocco(Blocco);
    // A kind's map is made at its first store; the condominiums' names are read every time.
    if (tipo < 1 || tipo >= static_cast<int>(std::size(kTipi)))
        return false;
    // Outdated texts go first. Were the mark left behind a change of this table, the next check
    // would throw out the new text together with the old ones.
    ScartaTesti();
    TestiPerTipo[tipo][id] = testo;
    return true;
}

void clsCacheCondavero::Aggiorna(bool tutto)
{
    condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString("Aggiornamento memoria..."));
    if (bCacheAttiva) {
        vornbase::clsMutexLock blocco(Blocco);
        if (blocco.Locked()) {
            // The display texts are read again after any refresh: a saved record shows its new text.
            TestiPerTipo.clear();
            // Linked ids and entry texts also expire by generation. Carica makes no such check, so
            // flags already loaded stay until the map is emptied, as here.
            if (tutto) {
                IdCollegati.clear();
                TestiMovimenti.clear();
                FlagsCapitoli.clear();
            }
        }
    }
    condavero::MostraAvanzamento(clsString("Ok"));
}

void clsCacheCondavero::Statistiche()
{
    // Before the first lookup the share is 0, which avoids a division by zero; 3 hits in 4 lookups
    // give 75.
    const double percentuale = Ricerche == 0 ? 0.0 : Trovati * 100.0 / Ricerche;
    char numero[64];
    std::snprintf(numero, sizeof numero, "%g", percentuale);
    condavero::MostraMessaggio(clsString("cache hits: ") + Trovati + "/" + Ricerche + " = " + numero + "%", false,
                               false);
}

// Fills this object from the shared memory or from the chapter's row and works out the derived
// flags. False means id 0; an id without a row gives true, with idCapitolo set and nothing stored.
bool clsFlagsCapitolo::Carica(int id)
{
    if (id == 0)
        return false;
    idCapitolo = id;
    if (const auto trovato = CacheCondavero.FlagsCapitoli.find(id); trovato != CacheCondavero.FlagsCapitoli.end()) {
        *this = trovato->second;
        return true;
    }
    std::unique_ptr<db::TDataSet> riga(DbQueryBound(
        "select idGruppo,Nome,Tipo,Competenza,bNoPersona,Segno,bImpostaNoRiparto from Capitoli where idCapitolo=:id",
        {{"id", db::Value(id)}}));
    if (riga == nullptr || riga->IsEmpty())
        return true;
    db::TDataSet* r = riga.get();
    Nome = GetFieldAsString(r, "Nome");
    Tipo = PrimaLettera(GetFieldAsString(r, "Tipo"));
    Competenza = PrimaLettera(GetFieldAsString(r, "Competenza"));
    bDivisoManualmente = Tipo == 'M';
    idGruppo = GetFieldAsInt(r, "idGruppo");
    bImpostaNoRiparto = GetFieldAsBool(r, "bImpostaNoRiparto");
    if (idGruppo != 0) {
        bChiediUnita = GetFieldAsBool(r, "bNoPersona");
        bChiediPersona = false;
    } else if (Competenza == 0 || Competenza == 'I') {
        bChiediPersona = bChiediUnita = false;
    } else if (Competenza == 'O') {
        bChiediPersona = true;
        // Types V, P and B ask for no unit: with O, type R asks for person and unit, type V for
        // the person alone.
        bChiediUnita = Tipo != 'V' && Tipo != 'P' && Tipo != 'B';
    } else {
        bChiediPersona = false;
        bChiediUnita = true;
    }
    // F, S and Z get 0 whatever the row says, which also makes bConFornitore false below.
    Segno = (Tipo == 'F' || Tipo == 'S' || Tipo == 'Z') ? 0 : GetFieldAsInt(r, "Segno");
    bRata = Tipo != 0 && std::string_view("VPBRAO").find(Tipo) != std::string_view::npos;
    // Needs Segno and bRata from the lines above. Type U with a Segno of -1 gives true; type R
    // gives false, being one of the bRata letters.
    bConFornitore = !bRata && Segno != 0 && Tipo != 'S';
    // Stored as a copy once all flags are set; the next Carica of this id takes it whole.
    CacheCondavero.FlagsCapitoli[id] = *this;
    return true;
}

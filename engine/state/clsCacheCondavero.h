#pragma once
// The lookup cache: display texts of foreign keys, ids reached through linked tables, texts of ledger entries and
// the flags of chapters. Display texts (kinds 1 and up), linked ids and entry texts are kept from their first reading
// until the tables they come from change (db::TableGeneration): a write of this workstation to one of them (a plain
// statement too) or a data set read again on request (another workstation's change) has them read again, a write to
// any other table keeps them. Chapter flags live until the cache is emptied.
#include "engine/VornBase/clsMutex.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDataSet;
class TField;
}

class clsFlagsCapitolo {
public:
    // False for 0; true also when the chapter does not exist (the flags then stay as they were).
    bool Carica(int id);

    vornbase::clsString Nome;
    int idCapitolo = 0;
    int idGruppo = 0;
    char Tipo = 0;
    char Competenza = 'I';
    bool bChiediPersona = false;
    bool bChiediUnita = false;
    bool bConFornitore = true;
    bool bRata = false;
    bool bDivisoManualmente = false;
    bool bImpostaNoRiparto = false;
    int Segno = -1;
};

class clsCacheCondavero {
public:
    virtual ~clsCacheCondavero() = default;

    bool CampoLookup(db::TDataSet* dataSet, const std::string& campoChiave, const std::string& campoCalcolato,
                     const std::string& tabella, const std::string& campoVisualizzato, const std::string& campoId,
                     const std::string& tabellaCollegata = std::string(),
                     const std::string& campoCollegato = std::string());
    vornbase::clsString TestoLookup(int tipo, int id);
    int IdCollegato(const std::string& tabella, const std::string& campoWhere, int id, const std::string& campo);
    const vornbase::clsStrings& DatiMovimento(int idMovimento);
    vornbase::clsString Cerca(int tipo, int id);
    bool Memorizza(int tipo, int id, const vornbase::clsString& testo);
    void Aggiorna(bool tutto);
    void Statistiche();
    // The kind of a table name (letter case ignored): 0 to 17, 18 for an empty name, -1 for any other.
    static int TipoTabella(const std::string& tabella);

    int Ricerche = 0;
    int Trovati = 0;
    std::map<std::string, std::map<int, int>> IdCollegati;
    std::map<int, std::map<int, vornbase::clsString>> TestiPerTipo;
    std::map<int, std::unique_ptr<vornbase::clsStrings>> TestiMovimenti;
    vornbase::clsMutex Blocco;
    bool bCacheAttiva = true;
    std::map<int, clsFlagsCapitolo> FlagsCapitoli;

private:
    // The fields of one lookup of a data set, found by their names once for each binding of its fields (null when
    // missing: the name then fails as it did).
    struct CampiTrovati {
        db::TField* Chiave = nullptr;
        db::TField* Calcolato = nullptr;
        db::TField* Collegato = nullptr;
    };
    struct CampiLookup {
        const db::TDataSet* DataSet = nullptr;
        std::uint64_t Versione = 0;
        std::string NomeChiave;
        std::string NomeCalcolato;
        std::string NomeCollegato;
        CampiTrovati Campi;
    };
    CampiTrovati Campi(db::TDataSet* dataSet, const std::string& chiave, const std::string& calcolato,
                      const std::string& collegato);

    // True once for each write or refresh since `letti` was stamped, which it stamps anew: what a collection holds
    // from the tables changed since (Cambiata) is then read again. Each collection has its own stamp, so that a map
    // DatiMovimento hands out lives through the lookups filling it.
    static bool Scaduto(std::uint64_t& letti);
    static bool Cambiata(std::string_view tabella, std::uint64_t letti);
    // Drops the display texts of the kinds whose tables changed.
    void ScartaTesti();
    std::uint64_t testiLetti_ = 0;
    std::uint64_t movimentiLetti_ = 0;
    std::uint64_t collegatiLetti_ = 0;
    std::string chiaveCollegati_;
    // The lookups' fields of the data sets seen lately, and where the last one asked stands: a row's lookups come in
    // the same order for every row.
    std::vector<CampiLookup> campi_;
    std::size_t ultimiCampi_ = 0;
};

extern clsCacheCondavero CacheCondavero;

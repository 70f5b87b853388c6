#pragma once
// The base of every report: the print module it belongs to, the device it prints on (grid or page document),
// the standard styles, variables, header, footer, remark, notes and break keys, the module pages filled record by
// record over their backgrounds, and the print history.
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsDateTime.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TfrmAnteprima;

namespace db {
class TDataSet;
}

namespace vcl {
class TBitmap;
}

namespace vornbase {
class clsCInts;
}

namespace condavero {
class TVornGrid;
class TVornPrinter;
class TVornWord;
class clsCell;
}  // namespace condavero

// A break key of a module: the field whose change starts a group, its type, groups per page and the step.
struct clsRottura {
    vornbase::clsString Campo;
    vornbase::clsString Tipo;
    int RecordInPagina = 1;
    int Altezza = 0;
};

// A print-history key collected while a report builds.
struct clsStorico {
    clsStorico();
    vornbase::clsDateTime Data;
    int idModulo = -1;
    int idPersona = -1;
    int idUnita = -1;
    vornbase::clsString Note;
};

class clsStampaBaseCondavero {
public:
    // Output kinds.
    static constexpr int kGriglia = 0;
    static constexpr int kDocumento = 1;
    // The handles of the standard styles in Stili.
    enum : int {
        StileDefault = 0,
        StileTestata = 1,
        StilePiede = 2,
        StileRighe = 3,
        StileColonne = 4,
        StileImporti = 24,
        StileNote = 42,
        StileSpazi = 79,
    };

    clsStampaBaseCondavero(TfrmAnteprima* anteprima, int tipoDispositivo, int parametro);
    clsStampaBaseCondavero(const clsStampaBaseCondavero&) = delete;
    clsStampaBaseCondavero& operator=(const clsStampaBaseCondavero&) = delete;
    virtual ~clsStampaBaseCondavero();

    virtual bool CaricaModulo();
    virtual int AggiungiPagineModulo(int idRecord);
    virtual int RiempiPaginaModulo(int idModulo, int pagina, condavero::TVornWord* documento, int spostaX,
                                   int spostaY, int zoomX, int zoomY, int paginaUscita, bool grezzo);
    virtual int RiempiPaginaCorrente(int paginaUscita, int spostaX, int spostaY, int zoomX, int zoomY);
    virtual bool ApriRecord();
    virtual bool ProssimoRecord();
    virtual bool PreparaPagina(int pagina, int conteggio);
    virtual bool ChiudiRecord();
    virtual condavero::TVornPrinter* ScegliDispositivo();
    virtual vornbase::clsString NomeModulo() = 0;
    virtual int Variante();
    virtual void ImpostaStili();
    virtual void CreaRighe();
    virtual void StampaNote();

    // The name of the row's person: its privacy form when asked and present, else its name.
    vornbase::clsString NomePersona(db::TDataSet* riga) const;
    void StampaRemarkData();
    void StampaTestataGriglia(const vornbase::clsString& titolo, bool senzaCondominio, bool senzaGestione,
                              bool soloEsercizio, const vornbase::clsCInts& gestioni);
    void StampaTestataTitolo(const vornbase::clsString& titolo);
    void StampaPiedeGriglia();
    void StampaMemo();
    condavero::clsCell* StampaTestataModulo(const vornbase::clsString& titolo, bool senzaCondominio,
                                            bool soloEsercizio, const vornbase::clsCInts& gestioni);
    condavero::clsCell* StampaPiedeModulo();
    void ImpostaTitoloAnteprima(const vornbase::clsString& testo);
    void PubblicaMacro(const vornbase::clsStrings& macro);
    // The break keys of the module row the table stands on; their number.
    int LeggiRotture(db::TDataSet* moduli);
    // The same from the text of the column.
    int LeggiRotture(const vornbase::clsString& testo);
    // A break key's number as written, else `predefinito`, told with the value.
    int NumeroRottura(const std::string& voce, int predefinito) const;

    // Module pages.
    void CaricaSfondiModulo(const vornbase::clsString& nome, int pagine, const vornbase::clsString& estensione,
                            int sinistra, int sopra, int destra, int sotto, bool forzaDownload);
    void CreaPagineModulo(const vornbase::clsString& nome);

    // Print history.
    bool ContaStorico(int idModulo, const vornbase::clsDateTime& data);
    bool AggiungiStorico(std::unique_ptr<clsStorico>& chiave);
    void RegistraStorico();

    TfrmAnteprima* Anteprima;
    condavero::TVornPrinter* Dispositivo = nullptr;
    condavero::TVornGrid* Griglia = nullptr;
    condavero::TVornWord* Documento = nullptr;
    int Tag = 0;
    int Parametro;
    bool Privacy = true;
    int TipoDispositivo;
    int idModulo = 0;
    vornbase::clsString Modulo;
    vornbase::clsString Sql;
    vornbase::clsString Titolo;
    std::vector<std::unique_ptr<vcl::TBitmap>> Sfondi;
    bool PrimoRecord = false;
    int PagineCreate = 0;
    int MargineX = 0;
    int MargineY = 0;
    int CelleX = 0;
    int CelleY = 0;
    int ZoomCelleX = 10000;
    int ZoomCelleY = 10000;
    bool FineRecord = false;
    vornbase::clsStrings Variabili;
    int PagineSfondo = 0;
    int StileSfondo = 0;
    int SfondoSinistra = 0;
    int SfondoSopra = 0;
    int SfondoDestra = 0;
    int SfondoSotto = 0;
    int IndiceRecord = -1;
    std::vector<vornbase::clsString> TestiRecord;
    std::unique_ptr<db::TDataSet> DatiRecord;
    std::vector<clsRottura> Rotture;
    std::vector<std::unique_ptr<clsStorico>> Storico;
    std::array<int, 101> Stili{};

protected:
    // While one lives, a build reads the cells of each module page once, however many records fill it.
    class CelleLetteUnaVolta {
    public:
        explicit CelleLetteUnaVolta(clsStampaBaseCondavero& stampa) : stampa_(stampa) { stampa_.celleLette_.emplace(); }
        ~CelleLetteUnaVolta() { stampa_.celleLette_.reset(); }
        CelleLetteUnaVolta(const CelleLetteUnaVolta&) = delete;
        CelleLetteUnaVolta& operator=(const CelleLetteUnaVolta&) = delete;

    private:
        clsStampaBaseCondavero& stampa_;
    };

private:
    // A row of CelleModulo as a page takes it.
    struct CellaModulo {
        int X = 0, Y = 0, W = 0, H = 0, Caratteri = 0, Id = 0, Copia = 0;
        vornbase::clsString Stile, Testo, Sfondo;
    };
    // The cells `sql` selects, read into `lette` or kept from this build's first reading; null when they cannot be
    // read.
    const std::vector<CellaModulo>* CelleModulo(const std::string& sql, std::vector<CellaModulo>& lette);

    std::optional<std::map<std::string, std::vector<CellaModulo>>> celleLette_;
    bool CaricaPacchettoSfondi(const vornbase::clsString& nome, const std::string& pacchetto,
                               const std::string& spedito, bool forza);
    std::string TestoCella(const vornbase::clsString& testo, bool grezzo, bool& persona) const;
};

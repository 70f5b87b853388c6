#pragma once
// One ledger entry in memory with its chapter data and its payment totals, and the co-person groups.
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/platform/db/Currency.h"

#include <map>
#include <vector>

class clsSmartDataSet;

namespace db {
class TDataSet;
}

// The payment totals of one entry: overall, within the financial year and within the management account.
class clsPagamento {
public:
    clsPagamento() = default;
    clsPagamento(const clsPagamento& other);
    clsPagamento& operator=(const clsPagamento& other) = default;
    virtual ~clsPagamento() = default;

    // A year below 2000 clears the F24 year and month.
    void RegolaAnno();
    void CaricaDa(db::TDataSet* dataSet);
    void Svuota();
    void Sottrai(const clsPagamento& other);
    // Every field but bPagatoNullo.
    bool Uguale(const clsPagamento& other) const;

    int idMovimento = 0;
    double DataPagamento = 0;
    double DataPagRit = 0;
    db::Currency Acconti;
    db::Currency Pagato;
    db::Currency PagatoRit;
    db::Currency AccontiEse;
    db::Currency PagatoEse;
    db::Currency PagatoRitEse;
    db::Currency AccontiGes;
    db::Currency PagatoGes;
    db::Currency PagatoRitGes;
    int AnnoF24 = 0;
    int MeseF24 = 0;
    bool bPagatoNullo = false;
};

class clsMovimento {
public:
    clsMovimento() = default;
    explicit clsMovimento(db::TDataSet* dataSet);
    explicit clsMovimento(clsSmartDataSet* dataSet);
    clsMovimento(const clsMovimento& other) = default;
    clsMovimento& operator=(const clsMovimento& other) = default;

    // The current row; a null pointer empties the entry. A failure keeps what was read so far.
    void CaricaDa(clsSmartDataSet* dataSet);
    void Svuota();
    void CopiaImporti(const clsMovimento& other);
    void SottraiImporti(const clsMovimento& other);
    // Scales the withholding and the payments of this part to its Importo against the whole entry.
    void Proporziona(const clsMovimento& intero);
    vornbase::clsString TestoMovimento() const;
    vornbase::clsString LeggiNomeCapitolo() const;

    int idMovimento = 0;
    int Tipo = 0;
    int idFornitore = 0;
    int idCapitolo = 0;
    int idLavoro = 0;
    int idCapDerivato = 0;
    vornbase::clsString Capitolo;
    double Data = 0;
    double MovDataDal = 0;
    double MovDataAl = 0;
    db::Currency Importo;
    db::Currency ImportoIniziale;
    db::Currency Ritenuta;
    clsPagamento Pagamento;
    int Numero = 0;
    int idPersona = 0;
    int idUnita = 0;
    int idRata = 0;
    vornbase::clsString NoteBrevi;
    bool bNonRipartire = false;
    bool bIgnora = false;
    bool bNoCC = false;
    bool bNoStato = false;
    bool bNoAC = false;
    bool bForzaCertificazione = false;
    char TipoCapitolo = 0;
    int idTipoDoc = 0;
    double DataDocumento = 0;
    vornbase::clsString NumeroDocumento;
    vornbase::clsStrings ParametriScript;
};

// One jointly liable person of a group.
struct clsCoPersona {
    double Valore = 0;
    int idPersonaSlave = 0;
};

// The co-person group of a master person; members by person id, in id order once copied.
class clsCoPersone {
public:
    void CopiaDa(const clsCoPersone& other);

    int idPersonaMaster = 0;
    double Somma = 1.0;
    std::vector<clsCoPersona> Coobbligati;
};

using CollezioneCoPersone = std::map<int, clsCoPersone>;

// The person's group copied into the target; a person without a group gets a group of one at 1.0 of 1.0.
void TrovaCoPersone(const CollezioneCoPersone& gruppi, clsCoPersone& target, int idPersona);

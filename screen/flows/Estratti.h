#pragma once
// Bank statements: the CBI and delimited-text files read into one normalised text, the titles of its columns, and
// the statement's lines stored as rows that become or are linked to actual ledger entries.
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

#include <vector>

namespace db {
class TDataSet;
}

// One movement of a CBI statement.
class clsRigaCBIEstratto {
public:
    vornbase::clsString NumeroProgressivo;
    vornbase::clsString NumeroMovimento;
    vornbase::clsDateTime DataValuta;
    vornbase::clsDateTime DataContabile;
    vornbase::clsString Segno;
    double Importo = 0;
    vornbase::clsString CausaleCBI;
    vornbase::clsString Causale2;
    vornbase::clsString Riferimento1;
    vornbase::clsString Riferimento2;
    vornbase::clsString Riferimento3;
    vornbase::clsString Testo34;
    vornbase::clsString Descrizione;
    vornbase::clsString Extra1;
    vornbase::clsString Extra2;
};

// The header of the normalised text of a CBI statement.
inline constexpr const char* kIntestazioneEstrattoCBI =
    "DataContabile\tDataValuta\tImporto\tCausale\tDescrizione\tNumeroProgressivo";

// A text that begins, in any letter case, with " RH" or " EC".
bool EstrattoCBI(const vornbase::clsString& testo);
// The movements of a CBI statement ("62" with their "63" records); the number read.
int LeggiEstrattoCBI(const vornbase::clsString& testo, vornbase::clsPCollection<clsRigaCBIEstratto>& righe);
// The movements as the normalised text: the header, then one row per movement, TAB between fields, CR LF after
// each row.
vornbase::clsString TestoEstrattoCBI(const vornbase::clsPCollection<clsRigaCBIEstratto>& righe);
// A statement file as the normalised text; `intestazione` receives the CBI header, empty for delimited text.
vornbase::clsString NormalizzaEstratto(const vornbase::clsString& file, vornbase::clsString& intestazione);

// The titles offered for a column, by the statement's type ("M" MAV, else standard); "?" last.
std::vector<vornbase::clsString> TitoliOfferti(const vornbase::clsString& tipoEstratto);
// Each empty title takes the file's header cell of its column without blanks when that is an offered title
// (letter case ignored); true when any title was filled.
bool CompletaTitoli(std::vector<vornbase::clsString>& titoli, const std::vector<vornbase::clsString>& intestazione,
                    const vornbase::clsString& tipoEstratto);
// The statement's normalised text narrowed by the filter cells (letter case ignored); the header line stays.
vornbase::clsString FiltraRigheEstratto(const vornbase::clsString& dati, const std::vector<vornbase::clsString>& filtri);

// "acquisisci le righe": every data line of the current statement of the condominium data module stored as one
// row, all or none. The number of rows stored, or -1 after the message that says why nothing was stored.
int AcquisisciRigheEstratto();

// "registra": the current row of the statement rows becomes an actual entry of the current management account,
// registered on the statement's account and linked to the row, all or none. The entry's id, 0 when nothing was
// written.
int RegistraRigaEstratto();

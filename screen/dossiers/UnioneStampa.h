#pragma once
// The mail merge: the template filled once per row of the type's data set, the pages appended to the merge view
// (a page break after every so many records) or stored one by one in dossiers, a new dossier whenever the
// condominium changes.
#include <string>

class QTextDocument;
class clsMacros;
struct ContestoUnione;
struct DatiUnione;
struct SceltaUnione;

namespace db {
class TDataSet;
}

// Where the pages go in dossier mode.
class DestinazioneFascicoli {
public:
    virtual ~DestinazioneFascicoli() = default;
    // A new dossier of the condominium; its id.
    virtual int NuovoFascicolo(int idCondominio, bool addebitaAlCondominio) = 0;
    // Stores the page as a PDF content of the dossier addressed to the person (0: none).
    virtual void Pubblica(int idFascicolo, int idPersona, QTextDocument& pagina) = 0;
};

struct ParametriUnione {
    // First record to produce (counted from 1; 0 or less: from the first) and how many (0 or less: all).
    int daPagina = 0;
    int numPagine = 0;
    // A page break after every so many records; 0: none.
    int saltoPagina = 0;
    bool addebitaAlCondominio = false;
    // Dossier mode when set.
    DestinazioneFascicoli* fascicoli = nullptr;
};

struct EsitoUnione {
    // A main select existed: the merge view is to be shown.
    bool MostraUnione = false;
    int Prodotti = 0;
    // The error shown, empty when none.
    std::string Errore;
};

// Presets the at-sign macros of table 0 from the sub-queries of the row. A parameter that is not an integer
// skips its query, as does a query that cannot be opened.
void ValoriSottoQuery(clsMacros& macro, const DatiUnione& dati, db::TDataSet* riga);
// Fills the table blocks "[MOVIMENTI]" and "[VERSAMENTI]" of the page with one row per row of the table select.
void RiempiTabelle(clsMacros& macro, const DatiUnione& dati, db::TDataSet* riga, QTextDocument& pagina);
// Appends a filled page to the merge view: on a new line unless it is the first, on a new page with `salto`.
void AggiungiPagina(QTextDocument& unione, const QTextDocument& pagina, bool prima, bool salto);
// The run; an error is shown as "Si è verificato un errore!" with its phase and stops the run, what was made so
// far stays.
EsitoUnione EseguiUnione(const QTextDocument& modello, QTextDocument& unione, clsMacros& macro,
                         const ContestoUnione& contesto, const SceltaUnione& scelte, const ParametriUnione& parametri);

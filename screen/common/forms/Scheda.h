#pragma once
// The components of a form's page written as a table: one row per component, in the order of the form's
// components, each laid as a row of the page's form layout. A row gives the kind, the name, the caption (the
// label of the row, or the text of a check box, button, group or band), the data field and, where the kind needs
// them, its options: the lookup's list, the radio group's items and columns, a hint, a size limit, placement beside
// the row above, enabled and visible. The call returns the components it made, found by name.
//
//     constexpr condavero::VoceScelta tipi[] = {{"1", "Proprietario"}, {"2", "Affittuario"}};
//     using enum condavero::TipoRiga;
//     QFormLayout* campi = condavero::PaginaScheda(pagina, "recapiti della Persona");
//     const condavero::ComponentiScheda fatti = condavero::ComponiScheda(pagina, campi, master, {
//         {Campo,   "txtNome",     "Nominativo",       "Nominativo"},
//         {Campo,   "txtEMail",    "EMail",            "EMail"},
//         {Comando, "cmdInviaMail", "@",               {}, {.accanto = true, .suggerimento = "Invia un messaggio"}},
//         {Scelta,  "rdgTipo",     "Tipo",             "Tipo", {.voci = tipi, .colonne = 2}},
//         {Spunta,  "ckInviaSMS",  "attiva invio SMS", "bInviaSMS"},
//         {Elenco,  "lkcmbConto",  "Conto corrente",   "idConto", {.lista = {conti, "idConto", "Nome"}}},
//     });
//     txtNome = fatti.Di<vcl::TDBEdit>("txtNome");
//
// Placement: a check box goes in the field column with an empty label unless given one; a radio group, button,
// navigator, title band or note spans the row, as does any row marked `intera`; the other kinds sit beside their
// label, made as a named label component when given `nomeEtichetta`. A row marked `accanto` joins the row above on
// one line: the data fields there take the spare width, and a button beside a field keeps at least 30 pixels. A row
// given a `pannello` lays its line on a widget of that name, found by name too, whose label shows and hides with it;
// a line marked `compatta` keeps its components at their own widths.
// The single builders below make one component each, for the pages the table does not fit.
#include "screen/platform/vcl/Graphics.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class TDBRadioGroup;

class QBoxLayout;
class QFormLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace db {
class TDataSet;
class TDataSource;
}

namespace vcl {
class TButton;
class TTabSheet;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TEdit;
class TPanel;
}  // namespace vcl

namespace condavero {

class TDBNavigator;

enum class TipoRiga {
    Campo,       // data-bound edit
    Memo,        // data-bound memo, 80 pixels high unless told
    Testo,       // data-bound rich edit
    Spunta,      // data-bound check box
    Elenco,      // data-bound lookup combo box on the list given
    Scelta,      // data-bound radio group with its items and columns
    Comando,     // button
    Edit,        // plain edit
    Titolo,      // the coloured title band of a page
    Nota,        // a line of text
    Navigatore,  // data navigator
    Casella,     // plain check box, bound to no data
};

// A radio group's item: the value stored and the caption shown.
struct VoceScelta {
    const char* valore;
    const char* testo;
};

// The list of a lookup box: its source, the key field and the field shown.
struct ListaScelta {
    db::TDataSource* sorgente = nullptr;
    const char* chiave = nullptr;
    const char* mostra = nullptr;
};

// The list shown from a data set, through a source the form keeps among its own; the empty list for no data set.
ListaScelta ListaDi(std::vector<std::unique_ptr<db::TDataSource>>& fonti, db::TDataSet* elenco, const char* chiave,
                    const char* mostra);

struct OpzioniRiga {
    ListaScelta lista = {};
    std::span<const VoceScelta> voci = {};
    int colonne = 1;
    // On the same line as the row above.
    bool accanto = false;
    const char* suggerimento = nullptr;
    // Maximum height, minimum width; 0 leaves the kind's own.
    int altezza = 0;
    int larghezza = 0;
    bool attivo = true;
    bool visibile = true;
    bool solaLettura = false;
    // A navigator whose Delete button asks "Cancello la scheda selezionata?" first (see NavigatoreScheda).
    bool domanda = false;
    // The label of a check box's row (its caption is the box's own text).
    const char* etichetta = nullptr;
    // The widget of that name holding the row's line, so that the row hides as a whole.
    const char* pannello = nullptr;
    // The component's background; clDefault leaves its own.
    vcl::TColor fondo = vcl::clDefault;
    // Spans the row with no label, whatever the kind (a check box across the page).
    bool intera = false;
    // On the first row of a line: the line's components keep their own widths, the space left after them.
    bool compatta = false;
    // The row's label made as a label component of this name, to be found (and shown or hidden) with the others.
    const char* nomeEtichetta = nullptr;
};

struct RigaScheda {
    TipoRiga tipo;
    const char* nome = nullptr;
    const char* testo = nullptr;
    const char* campo = nullptr;
    OpzioniRiga opzioni = {};
};

// The components a table made, by name.
class ComponentiScheda {
public:
    void Aggiungi(const char* nome, QWidget* componente);
    // The component of that name, of that type; a missing name or another type is a fault of the table (throws).
    template <class T> T* Di(std::string_view nome) const { return Controlla<T>(Cerca(nome), nome); }

private:
    QWidget* Cerca(std::string_view nome) const;
    template <class T> static T* Controlla(QWidget* componente, std::string_view nome)
    {
        auto* fatto = dynamic_cast<T*>(componente);
        if (fatto == nullptr)
            Manca(nome);
        return fatto;
    }
    [[noreturn]] static void Manca(std::string_view nome);
    std::vector<std::pair<std::string_view, QWidget*>> componenti_;
};

// Makes the rows' components on `padre`, bound to `sorgente`, and lays them onto `campi` in order.
ComponentiScheda ComponiScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente,
                               std::initializer_list<RigaScheda> righe);

// The layout of a page: its title band, then the rows of fields; the page's column is given back when asked (the
// rows then end without a stretch below them).
QFormLayout* PaginaScheda(vcl::TTabSheet* pagina, const char* titolo, QVBoxLayout** colonna = nullptr);

// An edit named `nome` on `campo` of the source, added to the form layout with its label (when a layout is given).
vcl::TDBEdit* CampoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                          const char* etichetta, const char* campo);
vcl::TDBMemo* MemoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                         const char* etichetta, const char* campo);
// A check box named `nome` with its text, on `campo` of the source; the caller places it.
vcl::TDBCheckBox* SpuntaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                               const char* campo);
vcl::TDBLookupComboBox* ElencoScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                                     db::TDataSource* lista, const char* chiave, const char* mostra);
// A button added to the row (when given).
vcl::TButton* ComandoScheda(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                            const char* suggerimento = nullptr);
// A plain edit added to the form's rows.
vcl::TEdit* EditScheda(QWidget* padre, QFormLayout* campi, const char* nome, const char* etichetta);
// A line of text, wrapped to the page's width.
QLabel* NotaScheda(QWidget* padre, const char* testo);
// The coloured title band of a page.
vcl::TPanel* TitoloScheda(QWidget* padre, const char* testo);
// The radio group of a stored enumeration.
TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::span<const VoceScelta> voci, int colonne);
TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::initializer_list<VoceScelta> voci, int colonne);
// A field with its button beside it, on one row of the form.
vcl::TButton* ConPulsante(QWidget* padre, QFormLayout* campi, QWidget* campo, const char* etichetta, const char* nome,
                          const char* testo, const char* suggerimento);
// A navigator whose Delete button asks "Cancello la scheda selezionata?" first.
TDBNavigator* NavigatoreScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome);

}  // namespace condavero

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
//
// A whole form is written the same way, as one description of nested boxes read top to bottom like the form:
// columns and lines of components, form layouts of rows, page controls and their pages, group boxes, panels,
// splitters and data grids with their columns. A row or box given `.in = &membro` stores its component's pointer
// in the form's member as it is made; `.clic` and `.cambia` wire its click and change.
//
//     const auto fatti = condavero::ComponiForm(this, master, condavero::Colonna({
//         condavero::Modulo({
//             {Campo,   "txtNome",   "Nominativo", "Nominativo", {.in = &txtNome}},
//             {Comando, "cmdCerca",  "...",        {},           {.in = &cmdCerca, .clic = [this] { Cerca(); },
//                                                                  .accanto = true}},
//         }),
//         condavero::Griglia("grdRighe", datRighe.get(), {{"Descrizione", "Descrizione", 200}}, {.in = &grdRighe}),
//     }));
//
// The single builders below make one component each; forms are written on the description.
#include "screen/platform/vcl/Graphics.h"

#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class TDBRadioGroup;

class QBoxLayout;
class QChar;
class QObject;
class QFormLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace db {
class TADOConnection;
class TCustomADODataSet;
class TDataSet;
class TDataSource;
}

namespace vcl {
class TButton;
class TPageControl;
class TTabSheet;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TEdit;
class TPanel;
}  // namespace vcl

namespace condavero {

struct Posa;
class TDBNavigator;
class TVornDBGrid;

// Stores a component, as it is made, into the form's member of its type: `.in = &txtNome`.
class Lega {
public:
    Lega() = default;
    template <class T> Lega(T** membro) : membro_(membro), assegna_(&Assegna<T>) {}
    // A component of another type than the member's is a fault of the description (throws).
    void operator()(QWidget* componente, const char* nome) const;

private:
    template <class T> static bool Assegna(void* membro, QWidget* componente)
    {
        T* fatto = dynamic_cast<T*>(componente);
        if (fatto != nullptr)
            *static_cast<T**>(membro) = fatto;
        return fatto != nullptr;
    }
    void* membro_ = nullptr;
    bool (*assegna_)(void*, QWidget*) = nullptr;
};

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
    Etichetta,   // label component
    Radio,       // plain radio button
    Lista,       // plain combo box
    Righe,       // plain memo
    TestoFisso,  // a line of text that does not wrap
    Altro,       // any component of the description (`.fai`), beside its label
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
    // The form's member that keeps the component.
    Lega in = {};
    // Run on a click (buttons, check boxes, radio buttons, labels) and on a change (edits, boxes, memos).
    std::function<void()> clic = {};
    std::function<void()> cambia = {};
    // The click writes to the archive: under reading only (the record form's right) it is refused with the rights
    // message and the component shows disabled. The form's writing commands are listed by TfrmMdi::ComandiScrittura.
    bool scrive = false;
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
    // The row's label made as a label component of this name, to be found (and shown or hidden) with the others,
    // and the form's member that keeps it.
    const char* nomeEtichetta = nullptr;
    Lega inEtichetta = {};
    // Bound to this source instead of the table's.
    db::TDataSource* sorgente = nullptr;
    // Minimum height, maximum width; 0 leaves the kind's own.
    int altezzaMinima = 0;
    int larghezzaMassima = 0;
    // A navigator that keeps its own question before deleting a row ("Elimino la riga?").
    bool chiedeRiga = false;
    // The component's key events (a key pressed, a character typed).
    std::function<void(QObject*, int&, Qt::KeyboardModifiers)> tastoGiu = {};
    std::function<void(QObject*, QChar&)> tasto = {};
    // What an `Altro` row makes: an element's component (`Griglia(...).componente`, `Componente<T>(...).componente`).
    std::function<QWidget*(Posa&)> fai = {};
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
void ComponiScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, std::span<const RigaScheda> righe,
                   ComponentiScheda& fatti);

// What a description's element is made with: the widget its components are made on, the data source its rows
// bind to unless told, and the components made so far.
struct Posa {
    QWidget* padre;
    db::TDataSource* sorgente;
    ComponentiScheda& fatti;
};

// One element of a form's description: a component or a box of elements, with the stretch it takes in its box.
struct Elemento {
    // A component row on its own (its label, when it has one, is not shown).
    Elemento(RigaScheda riga);
    Elemento(std::function<QWidget*(Posa&)> componente, int allunga = 0);
    Elemento(std::function<QLayout*(Posa&)> scatola, int allunga = 0);
    std::function<QWidget*(Posa&)> componente;
    std::function<QLayout*(Posa&)> scatola;
    int allunga = 0;
    Qt::Alignment allinea = {};
};

struct OpzioniScatola {
    Lega in = {};
    // Margins and spacing of the box's layout; -1 leaves the style's. `bordi` gives the four margins one by one
    // (left, top, right, bottom) when its first is not -1.
    int margini = -1;
    int spazio = -1;
    int bordi[4] = {-1, -1, -1, -1};
    // The stretch the box takes in the box holding it.
    int allunga = 0;
    // The space left after the elements (a column's components at the top, a line's on the left).
    bool compatta = false;
    bool visibile = true;
    // A page control's tabs: a QTabWidget::TabPosition.
    int schede = 0;
    // A group box's or panel's colour; a panel's caption.
    vcl::TColor fondo = vcl::clDefault;
    const char* testo = nullptr;
    int altezza = 0;
    int larghezza = 0;
    // A grid's row that takes the spare height; -1 for none.
    int rigaAllungata = -1;
};

Elemento Colonna(std::vector<Elemento> elementi, OpzioniScatola opzioni = {});
Elemento Linea(std::vector<Elemento> elementi, OpzioniScatola opzioni = {});
// Rows laid on a form layout, bound to the description's source, or to `sorgente` when given.
Elemento Modulo(std::vector<RigaScheda> righe, OpzioniScatola opzioni = {});
Elemento Modulo(db::TDataSource* sorgente, std::vector<RigaScheda> righe, OpzioniScatola opzioni = {});
// Elements on a grid: one list per row, one element per cell; Spazio(0) leaves a cell empty.
Elemento Reticolo(std::vector<std::vector<Elemento>> righe, OpzioniScatola opzioni = {});
// The same with each cell placed where it says, the components made in the list's order.
struct Cella {
    int riga;
    int colonna;
    Elemento elemento;
    // The columns the cell spans.
    int colonne = 1;
};
Elemento Reticolo(std::vector<Cella> celle, OpzioniScatola opzioni = {});
// Components made on the widget that holds them and laid by no layout: each keeps the place its own alignment or
// bounds give it (set by the form as it prepares the component). The whole content of a form, page or container.
Elemento Liberi(std::vector<Elemento> elementi);
// A component with its place on its container (x, y, width, height), or aligned to one of its edges (a
// vcl::TAlign other than alNone).
struct AlPosto {
    Elemento elemento;
    int x = 0;
    int y = 0;
    int larghezza = 0;
    int altezza = 0;
    int allinea = 0;
};
// The components made on the container in order, each at its place, laid by no layout (as Liberi).
Elemento AiPosti(std::vector<AlPosto> componenti);
// Empty space that takes the stretch given.
Elemento Spazio(int allunga = 1);
// A group box or a panel named `nome` holding the element.
Elemento Gruppo(const char* nome, const char* titolo, Elemento contenuto, OpzioniScatola opzioni = {});
Elemento Pannello(const char* nome, Elemento contenuto, OpzioniScatola opzioni = {});
// The elements side by side (or one above the other), the bars between them dragged to share the space.
Elemento Divisore(const char* nome, Qt::Orientation verso, std::vector<Elemento> elementi,
                  OpzioniScatola opzioni = {});
// One component row placed in a line or column, taking the stretch given.
Elemento Pezzo(RigaScheda riga, int allunga = 0);
// The element inside a scroll area that follows its width, the area prepared by the form.
Elemento Scorrimento(const char* nome, Elemento contenuto, std::function<void(QScrollArea&)> prepara = {},
                     int allunga = 0);
// A component the form made itself (an inherited one, a drawing of its own), placed in the description.
Elemento Posto(QWidget* componente, int allunga = 0);

// A page of a page control and what it holds.
struct Pagina {
    const char* nome;
    const char* testo;
    Elemento contenuto;
    Lega in = {};
    bool visibile = true;
};
Elemento Pagine(const char* nome, std::vector<Pagina> pagine, OpzioniScatola opzioni = {});

// A data grid on `sorgente` with its columns.
struct ColonnaGriglia {
    const char* campo;
    const char* titolo = nullptr;
    int larghezza = 0;
    bool solaLettura = false;
};
struct OpzioniGriglia {
    Lega in = {};
    int allunga = 1;
    bool solaLettura = false;
    // The grid's display options (vcl::TDBGridOption); 0 leaves its own.
    unsigned opzioni = 0;
    bool visibile = true;
    const char* suggerimento = nullptr;
    std::function<void()> doppioClic = {};
    // The double click writes: it asks the form's right first.
    bool doppioClicScrive = false;
};
Elemento Griglia(const char* nome, db::TDataSource* sorgente, std::vector<ColonnaGriglia> colonne,
                 OpzioniGriglia opzioni = {});

// Any other component: made on the description's widget, named, prepared by the form, kept in its member; the
// second form for a component whose constructor takes more than its parent: made as T(parent, argomenti...).
template <class T, class... Argomenti>
Elemento ComponenteCon(const char* nome, T** membro, std::function<void(T&)> prepara, Argomenti... argomenti)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
        auto* fatto = new T(posa.padre, argomenti...);
        if (nome != nullptr)
            fatto->setObjectName(QString::fromLatin1(nome));
        if (prepara)
            prepara(*fatto);
        if (membro != nullptr)
            *membro = fatto;
        posa.fatti.Aggiungi(nome, fatto);
        return fatto;
    }));
}

template <class T>
Elemento Componente(const char* nome, T** membro = nullptr, std::function<void(T&)> prepara = {}, int allunga = 0)
{
    Elemento elemento = ComponenteCon<T>(nome, membro, std::move(prepara));
    elemento.allunga = allunga;
    return elemento;
}

// A data set of the form: its name, the table it reads (a query keeps its own text), the order, the master it
// follows and through which fields, whether it writes, its events, and the source that shows it.
struct DatiScheda {
    db::TCustomADODataSet* dati;
    const char* nome;
    const char* tabella = nullptr;
    const char* indice = nullptr;
    db::TDataSource* master = nullptr;
    const char* campiMaster = nullptr;
    bool solaLettura = false;
    std::function<void(db::TDataSet*)> calcola = {};
    std::function<void(db::TDataSet*)> nuovo = {};
    std::function<void(db::TDataSet*, bool&)> filtra = {};
    db::TDataSource* fonte = nullptr;
    // Before and after a row is written, before one is deleted, after the current row moves.
    std::function<void(db::TDataSet*)> primaRegistra = {};
    std::function<void(db::TDataSet*)> dopoRegistra = {};
    std::function<void(db::TDataSet*)> primaElimina = {};
    std::function<void(db::TDataSet*)> dopoScorre = {};
};
// Names, links and connects the form's data sets (to `connessione` when there is one).
void CollegaDati(db::TADOConnection* connessione, std::initializer_list<DatiScheda> dati);

// The preparation of a component that only aligns it on its container (a vcl::TAlign).
template <class T, class Verso> std::function<void(T&)> Allinea(Verso verso)
{
    return [verso](T& componente) { componente.SetAlign(verso); };
}

// The element laid on `contenitore`, its components made on it.
void PosaIn(QWidget* contenitore, Posa& posa, const Elemento& contenuto);

// Any other container: made, named, prepared by the form, kept in its member, holding the element.
template <class T>
Elemento Contenitore(const char* nome, T** membro, std::function<void(T&)> prepara, Elemento contenuto,
                     int allunga = 0)
{
    return Elemento(std::function<QWidget*(Posa&)>([nome, membro, prepara, contenuto](Posa& posa) -> QWidget* {
                        auto* fatto = new T(posa.padre);
                        fatto->setObjectName(QString::fromLatin1(nome));
                        if (membro != nullptr)
                            *membro = fatto;
                        posa.fatti.Aggiungi(nome, fatto);
                        if (prepara)
                            prepara(*fatto);
                        PosaIn(fatto, posa, contenuto);
                        return fatto;
                    }),
                    allunga);
}

// The description laid on `contenitore` (a form, page, panel), its rows bound to `sorgente`.
ComponentiScheda ComponiForm(QWidget* contenitore, db::TDataSource* sorgente, const Elemento& descrizione);
// Components added to a tool bar in order (the form adds its actions between the calls).
ComponentiScheda ComponiBarra(QToolBar& barra, db::TDataSource* sorgente, std::vector<Elemento> elementi);
// Pages added to a page control the form already has (an inherited one).
ComponentiScheda ComponiPagine(vcl::TPageControl* controllo, db::TDataSource* sorgente, std::vector<Pagina> pagine);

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
// The click of a component that writes: it asks the form's right first, and the component shows disabled under
// reading only (one of the form's writing commands).
std::function<void()> ClicCheScrive(QWidget* fatto, std::function<void()> clic);
// The property of a component whose double clicks the form handles (SuDoppioClic).
inline constexpr const char* kDoppioClic = "condavero.doppioclic";
// Runs `azione` on every double click the component receives; one that writes asks the form's right first.
void SuDoppioClic(QWidget* componente, std::function<void()> azione, bool scrive = false);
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

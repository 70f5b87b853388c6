#pragma once
// Small builders shared by the registry cards: data-bound edits, check boxes, lookup boxes, buttons and page
// titles placed in a layout, each named as the program's components are.
#include <QString>

#include <initializer_list>
#include <utility>

class TDBRadioGroup;

class QBoxLayout;
class QFormLayout;
class QVBoxLayout;
class QWidget;

namespace db {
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

vcl::TDBEdit* CampoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                          const char* etichetta, const char* campo);
vcl::TDBMemo* MemoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                         const char* etichetta, const char* campo);
vcl::TDBCheckBox* SpuntaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                               const char* campo);
vcl::TDBLookupComboBox* ElencoScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                                     db::TDataSource* lista, const char* chiave, const char* mostra);
// A button added to the row (when given).
vcl::TButton* ComandoScheda(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                            const char* suggerimento = nullptr);
// A plain edit added to the form's rows.
vcl::TEdit* EditScheda(QWidget* padre, QFormLayout* campi, const char* nome, const char* etichetta);
// The coloured title band of a page.
vcl::TPanel* TitoloScheda(QWidget* padre, const char* testo);
// The radio group of a stored enumeration: (value, caption) items.
TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::initializer_list<std::pair<const char*, const char*>> voci,
                            int colonne);
// The layout of a page: its title band, then the rows of fields; the page's column is given back when asked (the
// rows then end without a stretch below them).
QFormLayout* PaginaScheda(vcl::TTabSheet* pagina, const char* titolo, QVBoxLayout** colonna = nullptr);
// A field with its button beside it, on one row of the form.
vcl::TButton* ConPulsante(QWidget* padre, QFormLayout* campi, QWidget* campo, const char* etichetta, const char* nome,
                          const char* testo, const char* suggerimento);
// A navigator whose Delete button asks "Cancello la scheda selezionata?" first.
TDBNavigator* NavigatoreScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome);

}  // namespace condavero

#pragma once
// Data-bound controls that the forms build in code.
class QFormLayout;
class QWidget;

namespace db {
class TDataSource;
}
namespace vcl {
class TDBCheckBox;
class TDBEdit;
}

// An edit named `nome` on `campo` of the source, added to the form layout with its label.
vcl::TDBEdit* CampoDati(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                        const char* etichetta, const char* campo);
// A check box named `nome` with its text, on `campo` of the source; the caller places it.
vcl::TDBCheckBox* SpuntaDati(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                             const char* campo);

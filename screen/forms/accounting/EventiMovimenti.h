#pragma once
// Small layout and event helpers of the entry forms.
#include "engine/platform/db/TDataModule.h"
#include "screen/platform/vcl/Graphics.h"

#include <QEvent>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class TDataSet;
class TDataSource;
}

namespace condavero {

struct Elemento;
class TfrmMdi;

// A command of a card's buttons: run on an open card, its error shown.
std::function<void()> SuSchedaAperta(TfrmMdi* form, std::function<void()> azione);

// Runs `azione` on the events of `tipo` that reach `widget` (a release, focus in); a double click has SuDoppioClic.
void SuEvento(QWidget* widget, QEvent::Type tipo, std::function<void()> azione);
// Runs `azione` when the user moves into `widget` (Tab, Shift+Tab or a click), not when the focus moves by itself.
void SuIngressoUtente(QWidget* widget, std::function<void()> azione);
// A title strip with the text, 20 pixels high, in a form's description.
Elemento Striscia(const char* testo);
// The element with its rows bound to `sorgente` instead of the description's source.
Elemento ConFonte(db::TDataSource* sorgente, Elemento elemento);
// The component aligned so in its box.
Elemento AllineatoA(Elemento componente, Qt::Alignment allineamento);
// A form layout's rows (a `Modulo`) followed by rows holding the elements in the field column.
Elemento ConRighe(Elemento modulo, std::vector<Elemento> campi);

// The colour of read-only computed fields.
inline constexpr vcl::TColor kSolaLettura = vcl::RGB(234, 244, 251);

// The program's connection; null before the data modules exist.
db::TADOConnection* ConnessioneMovimenti();
// The component of a data module by name; null without the module.
template <class T> T* DelModulo(db::TDataModule* modulo, const char* nome)
{
    return modulo != nullptr ? modulo->FindComponent<T>(nome) : nullptr;
}
std::unique_ptr<db::TDataSource> FonteDi(db::TDataSet* set);
// A table of the form's own on the program's connection, following its master by the fields, in that order; its
// amounts show as the program's amounts.
std::unique_ptr<db::TADOTable> TabellaPropria(const char* nome, const char* tabella, db::TDataSource* master,
                                              const char* campiMaster, const char* ordine, bool soloLettura = true);

}  // namespace condavero

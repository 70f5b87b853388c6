#pragma once
// The ask dialogs as the rules see them: values in, values out, no window in sight. The windows are the screen's
// (installed as the ask dialogs' port); with none able to show them each dialog is a call of the modal seam named as
// its form ("frmChiediData", ...), its values in the call's Fields as the dialog's boxes would hold them.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include "engine/VornBase/clsString.h"

#include <QString>

#include <string>

namespace vcl {
struct TModalCall;
}

namespace condavero {

// The period; the two dates change only when confirmed.
bool ChiediPeriodo(db::TDateTime& dal, db::TDateTime& al);
bool ChiediData(const QString& caption, db::TDateTime& data);
bool ChiediDataImporto(const QString& caption, const QString& note, db::TDateTime& data, db::Currency& importo,
                       int& conto);
bool ChiediMinMax(db::Currency& minimo, db::Currency& massimo);

// The date read from a text as the cards read it ("dd/mm/yyyy", "15.03.26"); false when it holds none, with
// `motivo`, when given, saying what was typed and why ("'16/12/202' non è una data valida: l'anno 202 ...").
[[nodiscard]] bool LeggiDataTesto(const QString& text, db::TDateTime& date, std::string* motivo = nullptr);
// The amount of a text as the readers of outside text read it, to the cent; false when it is none.
bool LeggiImportoTesto(const QString& text, db::Currency& importo);
// Why a text is no amount, with the text as typed: "'12,345' non è un importo valido", "... supera i limiti ammessi".
vornbase::clsString ImportoTestoNonValido(const QString& text);

// The call of the modal seam of a dialog passed by value; true for an answer of mrOk.
bool ChiestoPerValori(vcl::TModalCall& call);

}  // namespace condavero

// The operator dialog: name (in/out), stored form of name and password (out), password (in/out), password-only
// flag, label of the name. True when confirmed; a cancel gives the name back as it was and empties the rest.
bool ChiediOperatore(vornbase::clsString& nome, vornbase::clsString& codifica, vornbase::clsString& password,
                     bool soloPassword, const vornbase::clsString& etichetta);
// The value dialog: the text confirmed (typed or one of the proposals separated by carriage returns); empty when
// cancelled.
vornbase::clsString ChiediValore(const vornbase::clsString& titolo, const vornbase::clsString& prompt,
                                 const vornbase::clsString& proposte);

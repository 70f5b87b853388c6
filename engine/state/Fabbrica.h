#pragma once
// The form factory as the engine sees it: the table of the forms' names, the history of the forms opened, and the
// process-wide texts kept beside it. The forms themselves are built and shown by the installed windows' port; with
// none, opening a form only records it.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

namespace vcl {
class TForm;
}

// How a form is shown: modal dialog (never recorded), plain window or maximised MDI child (both recorded).
enum class ModoForm { Modale, Finestra, Mdi };

// Frees every form the factory made and empties the history; the bindings stay (the end of a run).
void ChiudiTutteLeForm();
// The name is in the table (ignoring case).
bool FormConosciuta(const vornbase::clsString& nome);
ModoForm ModoMostraForm(const vornbase::clsString& nome);
// The rights keyword of the form; empty for none.
vornbase::clsString ParolaChiaveForm(const vornbase::clsString& nome);
int NumeroNomiForm();
// The name at that place of the table (0 .. NumeroNomiForm() - 1); empty outside it.
vornbase::clsString NomeForm(int indice);
// The living instance of the form; null when there is none.
vcl::TForm* IstanzaForm(const vornbase::clsString& nome);
// Closes the living instance of the form, when there is one.
void ChiudiIstanzaForm(const vornbase::clsString& nome);

// Opens the form: true for a plain window or MDI child (recorded, shown or not), false for a modal dialog and for
// a name the table does not hold.
bool ApriForm(const vornbase::clsString& nome);
// Opens the form recorded at the index and makes it the current one; false when nothing was opened.
bool ApriFormDaStorico(int indice);

// The names of the non-modal forms opened, as written by the caller; the index of the current one.
extern vornbase::clsCStrings StoricoForm;
extern int PosizioneStorico;
// The named connection chosen at start (empty when none) and the tables password of the session.
extern vornbase::clsString NomeConnessione;
extern vornbase::clsString PasswordTabelleSessione;

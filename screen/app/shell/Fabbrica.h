#pragma once
// The form factory: the one road from a form's name to the form on screen, with the history of the forms opened,
// and the process-wide texts kept beside it.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <functional>

namespace vcl {
class TForm;
}

// How a form is shown: modal dialog (never recorded), plain window or maximised MDI child (both recorded).
enum class ModoForm { Modale, Finestra, Mdi };

using CreaForm = std::function<vcl::TForm*()>;

// Binds a name of the table to the routine that builds its form; false for a name the table does not hold.
bool RegistraForm(const vornbase::clsString& nome, CreaForm crea);
// Forgets every binding and instance (a new run of the program, tests).
void AzzeraRegistroForm();
// Frees every form the factory made and empties the history; the bindings stay (the end of a run).
void ChiudiTutteLeForm();
// The name is in the table (ignoring case).
bool FormConosciuta(const vornbase::clsString& nome);
// The name has a routine that builds its form.
bool FormRegistrata(const vornbase::clsString& nome);
ModoForm ModoMostraForm(const vornbase::clsString& nome);
// The rights keyword of the form; empty for none.
vornbase::clsString ParolaChiaveForm(const vornbase::clsString& nome);
int NumeroNomiForm();
// The living instance of the form; null when there is none.
vcl::TForm* IstanzaForm(const vornbase::clsString& nome);
// Closes the living instance of the form, when there is one.
void ChiudiIstanzaForm(const vornbase::clsString& nome);

// Opens the form: true for a plain window or MDI child (recorded, shown or not), false for a modal dialog and for
// a name the table does not hold.
bool ApriForm(const vornbase::clsString& nome);
// Opens the form recorded at the index and makes it the current one; false when nothing was opened.
bool ApriFormDaStorico(int indice);
// Frees the new-condominium wizard (true); any other name: false, nothing done.
bool ChiudiForm(const vornbase::clsString& nome);

// The names of the non-modal forms opened, as written by the caller; the index of the current one.
extern vornbase::clsCStrings StoricoForm;
extern int PosizioneStorico;
// The named connection chosen at start (empty when none) and the tables password of the session.
extern vornbase::clsString NomeConnessione;
extern vornbase::clsString PasswordTabelleSessione;

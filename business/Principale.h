#pragma once
// The routines that tie the business library to the main window and to the current rows of the data modules.
namespace vcl {
class TForm;
}

// Shows the current context in the main window: caption, recalculation and balance-sheet buttons, state bar.
void AggiornaTitoloPrincipale();
// Closes every MDI child of the main window but the one given (null keeps none).
void ChiudiAltreFinestre(vcl::TForm* tenere);
// Move the main registries to a record; false when it is not found.
bool PosizionaCondominio(int idCondominio);
bool PosizionaPersona(int idPersona);
bool PosizionaFornitore(int idFornitore);
// Announces the earliest deadline due (of any condominium); its id, 0 when none.
int VerificaScadenze();

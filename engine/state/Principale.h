#pragma once
// The main window as the context routines see it.
namespace vcl {
class TForm;
}

// Shows the current context in the main window: caption, recalculation and balance-sheet buttons, state bar.
void AggiornaTitoloPrincipale();
// Closes every MDI child of the main window but the one given (null keeps none).
void ChiudiAltreFinestre(vcl::TForm* tenere);

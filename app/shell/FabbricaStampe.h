#pragma once
// The print factory: the one road from a report's class name to the report in a fresh preview.
#include "VornBase/clsString.h"

#include <functional>
#include <memory>

class TfrmAnteprima;
class clsStampaBaseCondavero;

using CreaStampa = std::function<std::unique_ptr<clsStampaBaseCondavero>(TfrmAnteprima* anteprima, int id)>;

// Binds a report class name of the table to the routine that builds the report; false for a name it does not hold.
bool RegistraStampa(const vornbase::clsString& nome, CreaStampa crea);
void AzzeraRegistroStampe();
bool StampaConosciuta(const vornbase::clsString& nome);
bool StampaRegistrata(const vornbase::clsString& nome);
int NumeroNomiStampa();

// Replaces the preview (and its report) with a new one showing the report of that class; an unknown name is said
// and leaves no preview. False only when no preview could be made.
bool ApriStampa(const vornbase::clsString& nome, int id);
// The preview on screen; null when there is none.
TfrmAnteprima* AnteprimaCorrente();

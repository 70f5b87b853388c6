#pragma once
// The print factory: the one road from a report's class name to the report in a fresh preview.
#include "engine/VornBase/clsString.h"

#include <functional>
#include <memory>

class TfrmAnteprima;
class clsStampaBaseCondavero;

namespace vcl {
class TForm;
}

using CreaStampa = std::function<std::unique_ptr<clsStampaBaseCondavero>(TfrmAnteprima* anteprima, int id)>;
// Makes a preview, builds the report in it with the routine and the id and hands the report over; the preview,
// not yet shown, or null when none could be made.
using CreaAnteprima = std::function<vcl::TForm*(const CreaStampa& crea, int id)>;

// The preview the factory shows; the program installs it at start.
void InstallaAnteprima(CreaAnteprima crea);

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
vcl::TForm* AnteprimaCorrente();

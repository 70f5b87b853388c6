#pragma once
// Binds the web portal's forms to their names in the form factory; the preview's "pubblica" to the portal.
namespace condavero {
class TVornPrinter;
}

void RegistraFormWeb();

// Asks the portal section and stores the device's pages there as a PDF content for every person; false when no
// section was chosen or the pages could not be stored.
bool PubblicaStampaWeb(condavero::TVornPrinter* dispositivo);

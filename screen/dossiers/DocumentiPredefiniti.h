#pragma once
// The default text of a document type, fetched from the download host (the setting "IndirizzoDownload") into the
// print-module folder.
#include <string>

// The template file of the type ("Comunicazione.rtf"); empty outside 0 to 12.
std::string FileTestoPredefinito(int tipo);
// The path of the default text of the document's type (type 0 when the row does not exist), or empty when the type
// has none or nothing was fetched.
std::string ScaricaTestoPredefinito(int idDocumento);

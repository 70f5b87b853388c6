#pragma once
// Readable Italian titles for the names of fields shown in grids and beside edit boxes.
#include <QString>

// The known names by their title ("Indirizzo2": "Indirizzo (seguito)", "CF": "Codice fiscale"); any other name split
// into words at its capitals and digits ("QuotaAcconti": "Quota acconti"), without the "b" of flags
// ("bNonArrotondare": "Non arrotondare"). A name that is already a title comes back as it is.
QString TitoloCampo(const QString& campo);

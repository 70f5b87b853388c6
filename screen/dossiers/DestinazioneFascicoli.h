#pragma once
// The dossiers of the mail merge: a postal dossier of the data module for each condominium, each page a PDF
// content addressed to its person.
#include "screen/dossiers/UnioneStampa.h"

class DossierUnione : public DestinazioneFascicoli {
public:
    // Appends and posts a dossier row; its new-row rule fills the defaults and may ask the user. The channel is
    // postal while the row is made.
    int NuovoFascicolo(int idCondominio, bool addebitaAlCondominio) override;
    // Raises when the page could not be stored, so that the merge stops and says so.
    void Pubblica(int idFascicolo, int idPersona, QTextDocument& pagina) override;
};

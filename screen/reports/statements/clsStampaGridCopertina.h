#pragma once
// The cover page of the current year's statements: the condominium's name, address and fiscal code, the texts of
// the year's final statement and of the next year's budget with their periods, and the bank details, as a page
// document inside a frame between header and footer.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridCopertina : public clsStampaBaseCondavero {
public:
    clsStampaGridCopertina(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Copertina"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

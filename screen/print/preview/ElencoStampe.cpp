#include "screen/print/preview/ElencoStampe.h"

#include "engine/VornBase/clsString.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/print/preview/StampaBase.h"

#include <strings.h>

std::unique_ptr<clsStampaBaseCondavero> CreaDaElenco(std::span<const VoceStampa> elenco,
                                                     const vornbase::clsString& classe, TfrmAnteprima* anteprima,
                                                     int id)
{
    const std::string nome = classe.ToStdString();
    for (const auto& [voce, crea] : elenco)
        if (strcasecmp(voce, nome.c_str()) == 0)
            return crea(anteprima, id);
    return nullptr;
}

void RegistraElenco(std::span<const VoceStampa> elenco)
{
    for (const auto& [nome, crea] : elenco)
        RegistraStampa(vornbase::clsString(nome), crea);
}

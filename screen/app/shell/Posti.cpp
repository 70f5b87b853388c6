#include "screen/app/shell/Posti.h"

#include <QWidget>

#include <functional>
#include <utility>

condavero::Elemento AiPosti(std::vector<AlPosto> componenti)
{
    return condavero::Elemento(std::function<QLayout*(condavero::Posa&)>(
        [componenti = std::move(componenti)](condavero::Posa& posa) -> QLayout* {
            for (const AlPosto& posto : componenti) {
                QWidget* fatto = posto.elemento.componente(posa);
                vcl::TControl* controllo = vcl::AsControl(fatto);
                if (controllo == nullptr) {
                    fatto->setGeometry(posto.x, posto.y, posto.larghezza, posto.altezza);
                    continue;
                }
                controllo->SetBounds(posto.x, posto.y, posto.larghezza, posto.altezza);
                if (posto.allinea != vcl::alNone)
                    controllo->SetAlign(posto.allinea);
            }
            return nullptr;
        }));
}

#include "screen/app/shell/Posti.h"

#include <QWidget>

#include <functional>
#include <utility>

condavero::Elemento AiPosti(std::vector<AlPosto> componenti)
{
    std::vector<condavero::Elemento> elementi;
    for (AlPosto& posto : componenti)
        elementi.emplace_back(std::function<QWidget*(condavero::Posa&)>(
            [posto = std::move(posto)](condavero::Posa& posa) -> QWidget* {
                QWidget* fatto = posto.elemento.componente(posa);
                vcl::TControl* controllo = vcl::AsControl(fatto);
                if (controllo == nullptr) {
                    fatto->setGeometry(posto.x, posto.y, posto.larghezza, posto.altezza);
                    return fatto;
                }
                controllo->SetBounds(posto.x, posto.y, posto.larghezza, posto.altezza);
                if (posto.allinea != vcl::alNone)
                    controllo->SetAlign(posto.allinea);
                return fatto;
            }));
    return condavero::Liberi(std::move(elementi));
}

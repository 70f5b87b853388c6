/*
 * Maps style names to fixed places in the report's Stili block. ChiediStili asks the device for
 * each style and stores its handle there, and Stile later reads it by the same name, so the
 * request must come first.
 */
#include "screen/print/preview/SlotStili.h"
#include "engine/VornBase/clsString.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/preview/StampaBase.h"

#include <stdexcept>
#include <string>
#include <strings.h>

using vornbase::clsString;

int IndiceStile(std::span<const SlotStile> slot, const char* nome)
{
    for (const auto& [voce, indice] : slot)
        if (strcasecmp(voce, nome) == 0)
            return indice;
    // Throwing leaves no invalid index that the callers could use on Stili.
    throw std::logic_error(std::string("stile senza posto: ") + nome);
}

void ChiediStili(clsStampaBaseCondavero& stampa, std::span<const SlotStile> slot,
                 std::initializer_list<const char*> nomi, int cornice)
{
    // The same cornice is passed for every name in the list.
    for (const char* nome : nomi)
        stampa.Stili[IndiceStile(slot, nome)] = stampa.Dispositivo->NeedStyle(clsString(nome), cornice);
}

int Stile(const clsStampaBaseCondavero& stampa, std::span<const SlotStile> slot, const char* nome)
{
    return stampa.Stili[IndiceStile(slot, nome)];
}

void DichiaraVariabili(clsStampaBaseCondavero& stampa,
                       std::initializer_list<std::pair<const char*, const char*>> variabili)
{
    for (const auto& [nome, valore] : variabili)
        stampa.Dispositivo->NeedVar(clsString(nome), clsString(valore));
}

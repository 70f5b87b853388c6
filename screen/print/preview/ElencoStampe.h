// The report classes a report library builds, each bound by its class name.
#pragma once
#include <memory>
#include <span>
#include <utility>

class clsStampaBaseCondavero;
class TfrmAnteprima;

namespace vornbase {
class clsString;
}

using CreatoreStampa = std::unique_ptr<clsStampaBaseCondavero> (*)(TfrmAnteprima* anteprima, int id);
using VoceStampa = std::pair<const char*, CreatoreStampa>;

template <class T> std::unique_ptr<clsStampaBaseCondavero> NuovaStampa(TfrmAnteprima* anteprima, int id)
{
    return std::make_unique<T>(anteprima, id);
}

// The report of the class named (compared without regard to case); null for a class not in the list.
std::unique_ptr<clsStampaBaseCondavero> CreaDaElenco(std::span<const VoceStampa> elenco,
                                                     const vornbase::clsString& classe, TfrmAnteprima* anteprima,
                                                     int id);
// Binds every class of the list to the print factory.
void RegistraElenco(std::span<const VoceStampa> elenco);

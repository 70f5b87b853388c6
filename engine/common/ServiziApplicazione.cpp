#include "engine/common/ServiziApplicazione.h"

#include <cmath>

namespace condavero {

namespace {

ServiziApplicazione* g_servizi = nullptr;
std::function<db::TDateTime()> g_clock;
TCodificaPassword g_codifica;

}  // namespace

ServiziApplicazione* Servizi()
{
    return g_servizi;
}

void RegistraServizi(ServiziApplicazione* servizi)
{
    g_servizi = servizi;
}

db::TDateTime Adesso()
{
    return g_clock ? g_clock() : db::Now();
}

db::TDateTime Oggi()
{
    return db::TDateTime{std::floor(Adesso().Val)};
}

void ImpostaOrologioOggi(std::function<db::TDateTime()> clock)
{
    g_clock = std::move(clock);
}

void InstallaCodificaPasswordOperatore(TCodificaPassword routine)
{
    g_codifica = std::move(routine);
}

vornbase::clsString CodificaPasswordOperatore(const vornbase::clsString& operatore,
                                              const vornbase::clsString& password)
{
    return g_codifica ? g_codifica(operatore, password) : vornbase::clsString();
}

}  // namespace condavero

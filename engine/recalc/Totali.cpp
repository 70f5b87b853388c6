// Totals by unit and person: the group rows of Importi divided among the units of the group.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/app/context/Gestione.h"
#include "engine/business/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/recalc/Passo.h"
#include "engine/recalc/Valuta.h"

#include <array>
#include <cmath>

using vornbase::clsString;

namespace {

// Totali's amounts keep two decimals, its readings four.
constexpr int kScalaTotali = 2;

struct UnitaGruppo {
    int idUnita = 0;
    double Lettura = 0;
};

struct RigaGruppo {
    int Tipo = 0;
    int idLavoro = 0;
    int idTabella = 0;
    int idGruppo = 0;
    int idPersona = 0;
    db::Currency Importo[3];
    double Somma = 0;
    std::vector<UnitaGruppo> Unita;
};

std::int64_t DecimiMillesimi(double value)
{
    return std::llround(value * 10000.0);
}

// Each unit's share of each role, to the cent. When the units listed do not make up the group's sum, the part of
// the units left out is one more share, dropped, so that each listed share is still within a cent of its value.
void Dividi(const RigaGruppo& riga, std::vector<std::array<db::Currency, 3>>& quote)
{
    std::vector<double> pesi;
    std::int64_t somma = 0;
    double elencate = 0;
    for (const UnitaGruppo& u : riga.Unita) {
        pesi.push_back(u.Lettura);
        somma += DecimiMillesimi(u.Lettura);
        elencate += u.Lettura;
    }
    if (somma != DecimiMillesimi(riga.Somma))
        pesi.push_back(riga.Somma - elencate);
    quote.assign(riga.Unita.size(), {});
    for (int r = 0; r < 3; ++r) {
        const std::vector<db::Currency> parti = recalc::DividiPerPesi(riga.Importo[r], pesi, kScalaTotali);
        for (std::size_t i = 0; i < quote.size(); ++i)
            quote[i][r] = parti[i];
    }
}

}  // namespace

int RicalcolaTotali(clsGestione& g)
{
    const clsOpzioniRicalcolo& o = g.Opzioni;
    if (!o.bPreventivo && !o.bConsuntivo)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Totali..."));
    return recalc::EseguiPasso(g, "Errore nel Ricalcolo dei Totali", [&] {
        const std::string G = std::to_string(g.idGestione);
        const std::string C = std::to_string(g.idCondominio);
        const std::string L = o.ListaTipi.ToStdString();
        recalc::Esegui("delete from Totali where idGestione=" + G + " and Totali.Tipo in(" + L + ")");
        clsParQuery* insert = sqlEngine->GetInsertQuery(
            clsString("Totali"), clsString("Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,"
                                           "TotaleAff,TotaleUsu,Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu"));
        const clsLettureMemoria& letture = LettureInMemoria(g);
        std::vector<RigaGruppo> righeGruppo;
        {
            recalc::Righe righe(
                "select Importi.idImporto,Importi.Tipo,Importi.idGestione,Importi.idLavoro,Importi.idTabella,"
                "GruppiUnitaExp.idGruppoExp,GruppiUnitaExp.idUnita,Importi.idPersona,ImportoPro,ImportoAff,"
                "ImportoUsu from GruppiUnitaExp  inner join Importi on GruppiUnitaExp.idCondominio=" + C +
                " and GruppiUnitaExp.idGruppoExp=Importi.idGruppo and Importi.idGestione=" + G +
                " and Importi.Tipo in(" + L + ") order by Importi.idImporto,GruppiUnitaExp.idGruppiUnitaExp");
            int ultimo = 0;
            for (; !righe.Eof(); righe.Next()) {
                const int tipo = righe.GetInt("Tipo");
                if (tipo != 0 && tipo != 1)
                    continue;
                const auto tabella = letture.Tipi[tipo].find(righe.GetInt("idTabella"));
                if (tabella == letture.Tipi[tipo].end())
                    continue;
                const auto gruppo = tabella->second.Gruppi.find(righe.GetInt("idGruppoExp"));
                const auto unita = tabella->second.Unita.find(righe.GetInt("idUnita"));
                if (gruppo == tabella->second.Gruppi.end() || unita == tabella->second.Unita.end() ||
                    gruppo->second == 0 || unita->second == 0)
                    continue;
                const int idImporto = righe.GetInt("idImporto");
                if (righeGruppo.empty() || idImporto != ultimo) {
                    ultimo = idImporto;
                    RigaGruppo r;
                    r.Tipo = tipo;
                    r.idLavoro = righe.GetInt("idLavoro");
                    r.idTabella = righe.GetInt("idTabella");
                    r.idGruppo = righe.GetInt("idGruppoExp");
                    r.idPersona = righe.GetInt("idPersona");
                    r.Importo[0] = righe.GetCurrency("ImportoPro");
                    r.Importo[1] = righe.GetCurrency("ImportoAff");
                    r.Importo[2] = righe.GetCurrency("ImportoUsu");
                    r.Somma = gruppo->second;
                    righeGruppo.push_back(std::move(r));
                }
                righeGruppo.back().Unita.push_back(UnitaGruppo{righe.GetInt("idUnita"), unita->second});
            }
        }
        vornbase::clsCStrings istruzioni;
        std::vector<std::array<db::Currency, 3>> quote;
        for (const RigaGruppo& r : righeGruppo) {
            Dividi(r, quote);
            for (std::size_t i = 0; i < r.Unita.size(); ++i) {
                insert->SetParamIntText(clsString("Tipo"), r.Tipo);
                insert->SetParamIntText(clsString("idGestione"), g.idGestione);
                insert->SetParamId(clsString("idLavoro"), r.idLavoro);
                insert->SetParamId(clsString("idTabella"), r.idTabella);
                insert->SetParamId(clsString("idGruppo"), r.idGruppo);
                insert->SetParamId(clsString("idUnita"), r.Unita[i].idUnita);
                insert->SetParamId(clsString("idPersona"), r.idPersona);
                insert->SetParamCurrency(clsString("TotalePro"), quote[i][0]);
                insert->SetParamCurrency(clsString("TotaleAff"), quote[i][1]);
                insert->SetParamCurrency(clsString("TotaleUsu"), quote[i][2]);
                insert->SetParamFloat(clsString("Lettura"), r.Unita[i].Lettura);
                insert->SetParamFloat(clsString("SommaLetture"), r.Somma);
                insert->SetParamCurrency(clsString("ImportoPro"), r.Importo[0]);
                insert->SetParamCurrency(clsString("ImportoAff"), r.Importo[1]);
                insert->SetParamCurrency(clsString("ImportoUsu"), r.Importo[2]);
                istruzioni.AddCopies(clsString::FromStdString(insert->Statement()), 1);
            }
        }
        recalc::EseguiLista(istruzioni);
        recalc::Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,"
                       "TotaleAff,TotaleUsu) select Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,"
                       "ImportoPro,ImportoAff,ImportoUsu from Importi where idGruppo is null and Importi.idGestione=" +
                       G + " and Importi.Tipo in(" + L + ")");
        recalc::AggiornaStatistiche("Totali");
        return 1;
    });
}

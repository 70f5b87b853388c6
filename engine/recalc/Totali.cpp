// Totals by unit and person: the group rows of Importi divided among the units of the group.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <array>
#include <cmath>

using vornbase::clsString;

namespace {

// Totali's amounts keep two decimals, its readings four.
constexpr int kScalaTotali = 2;

// A unit of the group with its reading, which serves as its weight in the division.
struct UnitaGruppo {
    int idUnita = 0;
    double Lettura = 0;
};

// One row of Importi with everything needed to divide it: the three amounts in the order Pro, Aff,
// Usu, the reading sum of the whole group and the units that have a reading of their own.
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
    // The weights follow the order of the units, and any extra one is added at the end, so part i
    // always belongs to unit i.
    std::vector<double> pesi;
    std::int64_t somma = 0;
    double elencate = 0;
    for (const UnitaGruppo& u : riga.Unita) {
        pesi.push_back(u.Lettura);
        somma += DecimiMillesimi(u.Lettura);
        elencate += u.Lettura;
    }
    // Example: a group sum of 1000 with units of 400 and 350 adds a weight of 250. An amount of
    // 100.00 then splits into 40.00, 35.00 and 25.00, and the last part is not stored. Without the
    // extra weight the two units would carry the whole 100.00.
    if (somma != DecimiMillesimi(riga.Somma))
        pesi.push_back(riga.Somma - elencate);
    // Sized to the listed units, not to the weights, which is what leaves the extra part out. The
    // vector is reused from row to row, so it is reset here.
    quote.assign(riga.Unita.size(), {});
    for (int r = 0; r < 3; ++r) {
        const std::vector<db::Currency> parti = recalc::DividiPerPesi(riga.Importo[r], pesi, kScalaTotali);
        for (std::size_t i = 0; i < quote.size(); ++i)
            quote[i][r] = parti[i];
    }
}

}  // namespace

// Works in three stages: collect the rows of Importi that have a group together with their units,
// divide each row, and write the shares in one go. Rows without a group are then copied by a
// single statement.
int RicalcolaTotali(clsGestione& g)
{
    const clsOpzioniRicalcolo& o = g.Opzioni;
    if (!o.bPreventivo && !o.bConsuntivo)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Totali..."));
    return recalc::EseguiPasso(g, "Errore nel Ricalcolo dei Totali", [&] {
        const std::string G = std::to_string(g.idGestione);
        const std::string C = std::to_string(g.idCondominio);
        // The same list of kinds limits the delete and both inserts, so the totals of kinds not
        // being recalculated stay untouched.
        const std::string L = o.ListaTipi.ToStdString();
        // Clears the rows about to be rebuilt; otherwise a second run would add to them.
        recalc::Esegui("delete from Totali where idGestione=" + G + " and Totali.Tipo in(" + L + ")");
        // The readings are looked up in memory by kind and table, which spares a query for each
        // row of the join.
        const clsLettureMemoria& letture = LettureInMemoria(g);
        // A row can be divided only when all its units are known, so the rows are collected first
        // and divided after the reading is over.
        std::vector<RigaGruppo> righeGruppo;
        {
            // The join gives one row for each pair of amount and unit. Sorting by idImporto keeps
            // the units of one amount together, as the grouping below expects.
            recalc::Righe righe(
                "select Importi.idImporto,Importi.Tipo,Importi.idGestione,Importi.idLavoro,Importi.idTabella,"
                "GruppiUnitaExp.idGruppoExp,GruppiUnitaExp.idUnita,Importi.idPersona,ImportoPro,ImportoAff,"
                "ImportoUsu from GruppiUnitaExp  inner join Importi on GruppiUnitaExp.idCondominio=" + C +
                " and GruppiUnitaExp.idGruppoExp=Importi.idGruppo and Importi.idGestione=" + G +
                " and Importi.Tipo in(" + L + ") order by Importi.idImporto,GruppiUnitaExp.idGruppiUnitaExp");
            int ultimo = 0;
            for (; !righe.Eof(); righe.Next()) {
                const int tipo = righe.GetInt("Tipo");
                // The kind is used as an index into letture.Tipi just below, so only 0 and 1 may
                // pass.
                if (tipo != 0 && tipo != 1)
                    continue;
                const auto tabella = letture.Tipi[tipo].find(righe.GetInt("idTabella"));
                if (tabella == letture.Tipi[tipo].end())
                    continue;
                // Both the group and the unit need a reading other than zero. A group sum of zero
                // gives no base for a division, and a unit at zero would only receive an empty
                // share. An amount whose units are all skipped leaves no row in the list.
                const auto gruppo = tabella->second.Gruppi.find(righe.GetInt("idGruppoExp"));
                const auto unita = tabella->second.Unita.find(righe.GetInt("idUnita"));
                if (gruppo == tabella->second.Gruppi.end() || unita == tabella->second.Unita.end() ||
                    gruppo->second == 0 || unita->second == 0)
                    continue;
                const int idImporto = righe.GetInt("idImporto");
                // Starts a new entry when the amount changes. The test for an empty list covers
                // the first row, whose id could equal the initial 0.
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
                // Every accepted row adds its unit to the latest entry, including the row that has
                // just created it.
                righeGruppo.back().Unita.push_back(UnitaGruppo{righe.GetInt("idUnita"), unita->second});
            }
        }
        using recalc::Tipo;
        // Fifteen types that must match, place by place, both the values added below and the
        // column names given to InserisciRighe: seven integers, three amounts, two reals, three
        // amounts.
        recalc::RigheDaScrivere istruzioni({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                                            Tipo::Intero, Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Importo,
                                            Tipo::Reale, Tipo::Reale, Tipo::Importo, Tipo::Importo, Tipo::Importo});
        std::vector<std::array<db::Currency, 3>> quote;
        for (const RigaGruppo& r : righeGruppo) {
            Dividi(r, quote);
            // Besides its share, each row keeps the unit's reading, the group sum and the
            // undivided amounts, so the share can be traced back to its source.
            for (std::size_t i = 0; i < r.Unita.size(); ++i)
                istruzioni.Aggiungi({r.Tipo, g.idGestione, recalc::IdValore(r.idLavoro), recalc::IdValore(r.idTabella),
                                     recalc::IdValore(r.idGruppo), recalc::IdValore(r.Unita[i].idUnita),
                                     recalc::IdValore(r.idPersona), quote[i][0], quote[i][1], quote[i][2],
                                     r.Unita[i].Lettura, r.Somma, r.Importo[0], r.Importo[1], r.Importo[2]});
        }
        recalc::InserisciRighe("Totali",
                               "Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,"
                               "TotaleUsu,Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu",
                               istruzioni);
        // The complement of the join above, which a null idGruppo can never match. With no group
        // there is nothing to divide: the full amounts become the totals, and the reading and
        // source columns are left unset.
        recalc::Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,"
                       "TotaleAff,TotaleUsu) select Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,"
                       "ImportoPro,ImportoAff,ImportoUsu from Importi where idGruppo is null and Importi.idGestione=" +
                       G + " and Importi.Tipo in(" + L + ")");
        // Comes last, when the table holds both the divided and the copied rows.
        recalc::AggiornaStatistiche("Totali");
        return 1;
    });
}

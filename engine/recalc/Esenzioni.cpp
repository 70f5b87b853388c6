// Personal exemptions from allocation: an exempt share moved to the others who share the table and group.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// One exemption joined to one balance row it applies to, so the same Riga comes back in several
// pairs when more than one exemption covers it. Dal and Al are the exemption's own dates, with 0
// for an open end, while RigaDal and RigaAl bound the balance row. PersonaDst and UnitaDst narrow
// who may receive the amount, 0 meaning no limit.
struct Coppia {
    int Esenzione = 0;
    int Persona = 0;
    int PersonaDst = 0;
    int UnitaDst = 0;
    double Dal = 0;
    double Al = 0;
    double Quota = 0;
    int Riga = 0;
    int Tipo = 0;
    int Tabella = 0;
    int Gruppo = 0;
    double RigaDal = 0;
    double RigaAl = 0;
};

// A balance row taking part in one exemption, as its source or as a possible receiver. Quote and
// Titolari share one index: 0 for X, 1 for Y, 2 for Z.
struct Candidata {
    int id = 0;
    std::array<db::Currency, 3> Quote{};
    std::array<int, 3> Titolari{};
    double Dal = 0;
    double Al = 0;
};

std::string Data(double giorno)
{
    return DbDate(db::TDateTime{giorno}, false);
}

// The holder of each share: X the owner; Y the tenant, else the usufructuary, else the owner; Z the usufructuary,
// else the owner.
std::array<int, 3> Titolari(int pro, int aff, int usu)
{
    // With owner 7, no tenant and usufructuary 9 the result is {7, 9, 9}; with tenant 5 added it
    // is {7, 5, 9}; with the owner alone it is {7, 7, 7}.
    return {pro, aff != 0 ? aff : usu != 0 ? usu : pro, usu != 0 ? usu : pro};
}

}  // namespace

// Works in three stages: reads the pairs, computes every movement from the shares as stored, then
// writes all movements at once. No exemption therefore sees the effect of another: two exemptions
// of 50 on a share of 100 move 50 each. The text in condizione is glued after "SubentriSaldi.", so
// it must begin with a column name.
void ApplicaEsenzioniPersonali(clsGestione& g, const std::string& condizione)
{
    ScriviLogRicalcolo(clsString("Applico le esenzioni personali di riparto..."));
    const std::string G = std::to_string(g.idGestione);
    // The end of each balance row is cut to the year's end in the table itself, before anything is
    // read, because the period lengths below are taken from DataAl as it stands. The start is cut
    // only in memory, when rows are loaded.
    recalc::Esegui("update SubentriSaldi set DataAl=" + Data(g.Fine) + " where idGestione=" + G + " and DataAl>" +
                   Data(g.Fine));
    std::vector<Coppia> coppie;
    {
        // A person can match a row as owner, tenant or usufructuary; the three tests are joined by
        // "or", so holding two roles still gives one pair. A null or 0 management, table, group or
        // unit on the exemption means it applies to all of them. Exemptions without Ordine sort
        // first, but the movements are sums, so the order does not alter the amounts.
        recalc::Righe r(
            "select EsenzioniRiparto.idEsenzioneRiparto,EsenzioniRiparto.idPersona,EsenzioniRiparto.idPersonaDst,"
            "EsenzioniRiparto.idUnitaDst,EsenzioniRiparto.EszDal,EsenzioniRiparto.EszAl,EsenzioniRiparto.EszQuota,"
            "SubentriSaldi.idSubentroSaldo,SubentriSaldi.Tipo,SubentriSaldi.idTabella,SubentriSaldi.idGruppo,"
            "SubentriSaldi.DataDal,SubentriSaldi.DataAl from EsenzioniRiparto inner join SubentriSaldi on "
            "(SubentriSaldi.idProprietario=EsenzioniRiparto.idPersona or SubentriSaldi.idAffittuario="
            "EsenzioniRiparto.idPersona or SubentriSaldi.idUsufruttuario=EsenzioniRiparto.idPersona) where "
            "EsenzioniRiparto.idEsercizio=" + std::to_string(g.idEsercizio) + " and SubentriSaldi." + condizione +
            " and (coalesce(EsenzioniRiparto.idGestione,0)=0 or EsenzioniRiparto.idGestione=SubentriSaldi.idGestione)"
            " and (coalesce(EsenzioniRiparto.idTabella,0)=0 or EsenzioniRiparto.idTabella=SubentriSaldi.idTabella)"
            " and (coalesce(EsenzioniRiparto.idGruppo,0)=0 or EsenzioniRiparto.idGruppo=SubentriSaldi.idGruppo)"
            " and (coalesce(EsenzioniRiparto.idUnita,0)=0 or EsenzioniRiparto.idUnita=SubentriSaldi.idUnita)"
            " and (SubentriSaldi.X<>0 or SubentriSaldi.Y<>0 or SubentriSaldi.Z<>0) order by (EsenzioniRiparto.Ordine is not null),EsenzioniRiparto.Ordine,"
            "EsenzioniRiparto.idPersona,EsenzioniRiparto.idEsenzioneRiparto,SubentriSaldi.idSubentroSaldo");
        for (; !r.Eof(); r.Next()) {
            Coppia c;
            c.Esenzione = r.GetInt("idEsenzioneRiparto");
            c.Persona = r.GetInt("idPersona");
            c.PersonaDst = r.GetInt("idPersonaDst");
            c.UnitaDst = r.GetInt("idUnitaDst");
            c.Dal = r.GetDate("EszDal", 0);
            c.Al = r.GetDate("EszAl", 0);
            c.Quota = r.GetFloat("EszQuota");
            c.Riga = r.GetInt("idSubentroSaldo");
            c.Tipo = r.GetInt("Tipo");
            c.Tabella = r.GetInt("idTabella");
            c.Gruppo = r.GetInt("idGruppo");
            // A period that began in an earlier year counts from this one's start: its shares are the year's.
            c.RigaDal = std::max(r.GetDate("DataDal", 0), g.Inizio);
            c.RigaAl = r.GetDate("DataAl", 0);
            coppie.push_back(c);
        }
    }
    if (coppie.empty())
        return;
    // Ids of the balance rows paired with an exemption, each listed once. The candidate query
    // shuts them out as receivers, so an exempt share is not pushed onto another row that has an
    // exemption of its own. A row is listed even if its pair is skipped later for having no days
    // in common.
    std::string esentate;
    std::set<int> gia;
    for (const Coppia& c : coppie) {
        if (c.Riga == 0 || !gia.insert(c.Riga).second)
            continue;
        if (!esentate.empty())
            esentate += ',';
        esentate += std::to_string(c.Riga);
    }
    const char* colonne[3] = {"X", "Y", "Z"};
    // What every exemption moves, added up by balance row: the row's three amounts and whether it is the source
    // of one.
    struct Movimento {
        std::array<db::Currency, 3> Importi{};
        bool Esentata = false;
    };
    // Keyed by balance row, because one receiver can collect from several exemptions. It is
    // written only after the loop, which keeps the candidate queries reading unmoved shares.
    std::map<int, Movimento> movimenti;
    for (const Coppia& c : coppie) {
        if (c.Riga == 0)
            continue;
        ScriviLogRicalcolo(clsString("Esenzione personale N.") + c.Riga);
        // Both ends are included in the count. An exemption from day 10 to 20 on a row running
        // from 15 to 30 gives dal 15, al 20 and 20 - 15 + 1 = 6 days; periods that do not meet
        // give 0 and the pair is skipped.
        const double dal = std::max(c.Dal != 0 ? c.Dal : g.Inizio, c.RigaDal);
        const double al = std::min(c.Al != 0 ? c.Al : g.Fine, c.RigaAl);
        const double giorni = al >= dal ? al - dal + 1 : 0;
        if (c.Persona == 0 || c.Tabella == 0 || c.Gruppo == 0 || giorni <= 0)
            continue;
        // Without a named receiver, a row with some share left qualifies. With one, the person
        // must hold a role on the row whose own column is not zero: being its tenant with Y at 0
        // is not enough.
        std::string persona = " and (X<>0.0 or Y<>0.0 or Z<>0.0)";
        if (c.PersonaDst != 0) {
            const std::string p = std::to_string(c.PersonaDst);
            persona = " and ((idProprietario=" + p + " and X<>0.0) or (idAffittuario=" + p +
                      " and Y<>0.0) or (idUsufruttuario=" + p + " and Z<>0.0))";
        }
        const std::string unita = c.UnitaDst != 0 ? " and idUnita=" + std::to_string(c.UnitaDst) : std::string();
        std::vector<Candidata> candidate;
        int fonte = -1;
        {
            // The source comes in through its id alone, free of the receiver filters, while the
            // others must match its kind, table and group and touch the span. Rows with bEsentato
            // already set are left out in both cases, so a source marked by an earlier run is not
            // exempted again.
            recalc::Righe r("select * from SubentriSaldi where idGestione=" + G + " and bEsentato is null and "
                            "(idSubentroSaldo=" + std::to_string(c.Riga) + " or (idSubentroSaldo not in (" +
                            esentate + ") and Tipo=" + std::to_string(c.Tipo) + " and idTabella=" +
                            std::to_string(c.Tabella) + " and idGruppo=" + std::to_string(c.Gruppo) + persona +
                            unita + " and DataDal<=" + Data(al) + " and DataAl>=" + Data(dal) +
                            ")) order by idSubentroSaldo");
            for (; !r.Eof(); r.Next()) {
                Candidata k;
                k.id = r.GetInt("idSubentroSaldo");
                k.Dal = std::max(r.GetDate("DataDal", 0), g.Inizio);
                k.Al = r.GetDate("DataAl", 0);
                // Dropping rows whose period is empty after the cut keeps each length at 1 or
                // more, and the lengths are used as divisors below.
                if (k.Al < k.Dal)
                    continue;
                for (int s = 0; s < 3; ++s)
                    k.Quote[s] = recalc::ValutaDaReale(r.GetFloat(colonne[s]));
                k.Titolari = Titolari(r.GetInt("idProprietario"), r.GetInt("idAffittuario"),
                                      r.GetInt("idUsufruttuario"));
                // The position in the vector is kept, not the id, since the weights and amounts
                // below run parallel to candidate. It stays -1 when the source was already marked
                // or has an empty period, and the exemption is then passed over.
                if (k.id == c.Riga)
                    fonte = static_cast<int>(candidate.size());
                candidate.push_back(k);
            }
        }
        if (fonte < 0)
            continue;
        const Candidata& e = candidate[static_cast<std::size_t>(fonte)];
        const double lunghezza = e.Al - e.Dal + 1;
        std::vector<std::array<db::Currency, 3>> importi(candidate.size());
        for (int s = 0; s < 3; ++s) {
            // Only the columns the exempt person actually holds are moved: an owner with a tenant
            // on the row gives up X but not Y.
            if (e.Quote[s].Val == 0 || e.Titolari[s] != c.Persona)
                continue;
            // The exempt amount: the share for the days of the span, times the quota.
            db::Currency esente = e.Quote[s];
            // A share of 120 with 10 days out of 30 becomes 40, and a quota of 50 then makes it
            // 20. A full period or a quota of 100 skips its step, leaving the amount untouched by
            // rounding.
            if (giorni != lunghezza)
                esente = recalc::ProporzioneReale(esente, giorni, lunghezza);
            if (c.Quota != 100)
                esente = recalc::ProporzioneReale(esente, c.Quota, 100);
            if (esente.Val == 0)
                continue;
            std::vector<double> pesi(candidate.size(), 0);
            double totale = 0;
            for (std::size_t i = 0; i < candidate.size(); ++i) {
                const Candidata& k = candidate[i];
                // The source weighs nothing, and neither does a row with no share in this column,
                // so an amount taken from X goes only to other X shares.
                if (static_cast<int>(i) == fonte || k.Quote[s].Val == 0)
                    continue;
                const double l = k.Al - k.Dal + 1;
                const double comuni = std::min(k.Al, al) - std::max(k.Dal, dal) + 1;
                // The weight is the receiver's share for the days it has in common with the span.
                // For a span from 11 to 20, a share of 100 held from 16 to 25 has 5 common days
                // out of 10 and weighs 50.
                pesi[i] = comuni > 0 ? k.Quote[s].ToDouble() * comuni / l : 0;
                totale += pesi[i];
            }
            // Nobody to receive it: the share stays where it is.
            if (totale == 0)
                continue;
            const std::vector<db::Currency> parti = recalc::DividiPerPesi(esente, pesi, 4);
            for (std::size_t i = 0; i < candidate.size(); ++i)
                importi[i][s] = parti[i];
            // Must follow the loop above, which also fills the source's slot with its part for
            // weight 0. Here that slot becomes the amount taken away.
            importi[static_cast<std::size_t>(fonte)][s].Val = -esente.Val;
        }
        for (std::size_t i = 0; i < candidate.size(); ++i) {
            if (importi[i][0].Val == 0 && importi[i][1].Val == 0 && importi[i][2].Val == 0)
                continue;
            Movimento& m = movimenti[candidate[i].id];
            for (int s = 0; s < 3; ++s)
                m.Importi[s].Val += importi[i][s].Val;
            // The mark sticks once set. It is reached only when an amount really moved, so a
            // source with nobody to receive its share is not marked.
            m.Esentata = m.Esentata || static_cast<int>(i) == fonte;
        }
    }
    using recalc::Tipo;
    recalc::RigheDaScrivere righe({Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Importo, Tipo::Intero});
    for (const auto& [id, m] : movimenti)
        righe.Aggiungi({id, m.Importi[0], m.Importi[1], m.Importi[2], m.Esentata ? 1 : 0});
    // The amounts are differences added to the stored shares, not new values. Column numbers
    // follow the order given to Aggiungi, with the id as the first; receivers keep the bEsentato
    // they had.
    recalc::AggiornaPerChiave("SubentriSaldi", "idSubentroSaldo",
                              "X=X+v.column2,Y=Y+v.column3,Z=Z+v.column4,bEsentato=case when v.column5=1 then " +
                                  sqlEngine->SqlTrue() + " else bEsentato end",
                              righe);
}

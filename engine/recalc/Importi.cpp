// Allocation of the entries to units and persons: the rows of Importi.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Importi's amount columns keep two decimals.
constexpr int kScalaImporti = 2;

// The people holding the three roles on a unit during one of its periods, reduced to their ids;
// the dates are not kept, as RuoloPersona looks only at who is named.
struct Subentro {
    int Proprietario = 0;
    int Affittuario = 0;
    int Usufruttuario = 0;
};

// The role the person holds in the first period of the unit that names it: 2 usufructuary, 1 tenant, 0 owner
// (also when no period names the person).
int RuoloPersona(const std::map<int, std::vector<Subentro>>& periodi, int idUnita, int idPersona)
{
    const auto trovata = periodi.find(idUnita);
    if (trovata == periodi.end())
        return 0;
    // Within a period the roles are tried from usufructuary to tenant to owner, so a person who is
    // both owner and tenant there counts as tenant. The first period naming the person settles the
    // answer, even if a later one gives another role.
    for (const Subentro& s : trovata->second) {
        if (idPersona == s.Usufruttuario)
            return 2;
        if (idPersona == s.Affittuario)
            return 1;
        if (idPersona == s.Proprietario)
            return 0;
    }
    return 0;
}

// The keys of a row of Importi: work, table, group, unit, person; null apart from every id.
using ChiaveImporto = std::array<std::int64_t, 5>;

// Used both on the rows of Importi and on the grouped entries, so the two queries must expose
// these five columns under the same names. Null becomes the lowest 64-bit value, which no id read
// as an int can equal, and so it stays distinct from a stored 0.
ChiaveImporto ChiaveDi(clsSmartDataSet& righe)
{
    ChiaveImporto chiave{};
    std::size_t i = 0;
    for (const char* colonna : {"idLavoro", "idTabella", "idGruppo", "idUnita", "idPersona"})
        chiave[i++] = righe.GetDataSet()->FieldByName(colonna)->IsNull() ? std::numeric_limits<std::int64_t>::min()
                                                                          : righe.GetInt(colonna);
    return chiave;
}

}  // namespace

// Splits an amount in proportion to three weights. Owner's part is what remains after the other
// two, so the three always add up to the amount: 100 on weights 1, 1, 1 gives 33.3333 to
// usufructuary and tenant and 33.3334 to the owner. The weights are taken by value, so changing
// them here does not reach the caller.
ImportiTitoli DividiTitoli(db::Currency importo, db::Currency pro, db::Currency aff, db::Currency usu, int ruolo)
{
    // With no weights at all the whole amount goes to the role held by the person, through a
    // weight of 1 (10000 in four-decimal scale). Without this the sum below would be 0 and could
    // not divide.
    if (pro.Val == 0 && aff.Val == 0 && usu.Val == 0) {
        (ruolo == 2 ? usu : ruolo == 1 ? aff : pro) = db::Currency::FromScaled(10000);
    }
    const db::Currency somma = db::Currency::FromScaled(pro.Val + aff.Val + usu.Val);
    ImportiTitoli parti;
    parti.Usu = recalc::ProdottoQuoziente(importo, usu, somma);
    parti.Aff = recalc::ProdottoQuoziente(importo, aff, somma);
    parti.Pro = db::Currency::FromScaled(importo.Val - parti.Aff.Val - parti.Usu.Val);
    return parti;
}

// Rebuilds the rows of Importi in a fixed order: delete, insert the combinations, zero the
// amounts, add up the entries in memory, write the sums, and lastly drop groups that are no longer
// needed. Returns 1 when done or when there is nothing to do for this pass, and 0 when no
// management is set.
int RicalcolaImporti(clsGestione& g, int passo)
{
    const clsOpzioniRicalcolo& o = g.Opzioni;
    if (!o.bPreventivo && !o.bConsuntivo)
        return 1;
    if (g.idGestione == 0)
        return 0;
    // Pass 0 runs only when both options are on, and pass 1 whenever bConsuntivo is. With
    // bPreventivo alone both return at once, and the work is done by pass -1, which takes its
    // filter from the options.
    if ((passo == 0 && !(o.bPreventivo && o.bConsuntivo)) || (passo == 1 && !o.bConsuntivo))
        return 1;
    // This text is added to two queries that both join Movimenti with Capitoli, so it may name
    // columns of either table. The same filter in both keeps the rows created in line with the
    // entries summed into them.
    std::string filtroPasso;
    if (passo == -1)
        filtroPasso = o.FiltroMovimenti.ToStdString();
    else if (passo == 1)
        filtroPasso = " and Movimenti.Tipo=1 ";
    else if (passo == 0)
        filtroPasso = " and (Movimenti.Tipo=0 or (Capitoli.Tipo in('S','A','O'))) ";
    ScriviLogRicalcolo(clsString("Ricalcolo Movimenti..."));
    return recalc::EseguiPasso(g, "Errore nel Ricalcolo dei Movimenti", [&] {
        const std::string G = std::to_string(g.idGestione);
        const std::string C = std::to_string(g.idCondominio);
        const std::string T = sqlEngine->SqlTrue();
        // A null flag reads as false.
        const std::string nonEscluso = " and ( coalesce(Movimenti.bNonRipartire,0)<>" + T +
                                       " and coalesce(Movimenti.bIgnora,0)<>" + T + ")";
        // FiltroImporti is glued straight after the id, so it must be empty or begin with a space
        // and its own "and". The same filter limits the delete, the zeroing and the later read,
        // which must agree on the rows in scope.
        recalc::Esegui("delete from Importi where idGestione=" + G + o.FiltroImporti.ToStdString());
        // Creates one row for each distinct combination of kind, work, table, group, unit and
        // person, without amounts. Entries whose chapter has no table get no row here.
        recalc::Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona) select "
                       "distinct Movimenti.Tipo,Movimenti.idGestione,Movimenti.idLavoro,idTabella,idGruppo,idUnita,"
                       "idPersona from Movimenti inner Join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
                       "where Movimenti.idGestione=" + G + " and (Capitoli.idTabella is not null)" + nonEscluso +
                       filtroPasso);
        if (o.bPreventivo) {
            // Seven integer columns, and the values given to Aggiungi must keep the order of the
            // column list passed to InserisciRighe.
            recalc::RigheDaScrivere compagne(std::vector<recalc::Tipo>(7, recalc::Tipo::Intero));
            recalc::Righe righe(" select Importi.Tipo,Importi.idLavoro,Importi.idTabella,Importi.idGruppo,"
                                "Importi.idUnita,Importi.idPersona from Importi left join Tabelle on "
                                "Importi.idTabella=Tabelle.idTabella where Importi.idGestione=" + G +
                                " and Importi.Tipo=0 and Tabelle.Tipo in('A','O')");
            // A missing id is written as 0: the companion row then matches none of the updates below, which name
            // a missing id as null, and keeps its zero amounts.
            for (; !righe.Eof(); righe.Next())
                compagne.Aggiungi({righe.GetInt("Tipo"), g.idGestione, righe.GetInt("idLavoro"),
                                   righe.GetInt("idTabella"), righe.GetInt("idGruppo"), righe.GetInt("idUnita"),
                                   righe.GetInt("idPersona")});
            recalc::InserisciRighe("Importi", "Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona",
                                   compagne);
        }
        // Comes after both inserts so that new rows are covered too. The final update adds to
        // these columns, and in SQL adding to a null gives null, so they must hold 0 first.
        recalc::Esegui("update Importi set ImportoPro=0,ImportoAff=0,ImportoUsu=0 where idGestione=" + G + " " +
                       o.FiltroImporti.ToStdString());
        // Loaded once for the whole condominium, so that finding a person's role needs no query
        // for each group of entries.
        std::map<int, std::vector<Subentro>> periodi;
        {
            recalc::Righe righe("select distinct Unita.idUnita,Subentri.idProprietario,Subentri.idAffittuario,"
                                "Subentri.idUsufruttuario from Unita left join Subentri on "
                                "Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" + C);
            for (; !righe.Eof(); righe.Next())
                periodi[righe.GetInt("idUnita")].push_back(Subentro{righe.GetInt("idProprietario"),
                                                                    righe.GetInt("idAffittuario"),
                                                                    righe.GetInt("idUsufruttuario")});
        }
        // The rows of the account's kinds in scope by their keys (null apart from 0, which a companion row may
        // hold), each with its kind; what every group of entries adds to each row is summed here and written once
        // per row. A row of a kind out of scope was not cleared and takes nothing.
        std::map<ChiaveImporto, std::vector<std::pair<int, int>>> perChiave;
        {
            // Read only now, when the inserts are finished, because the ids of the new rows are
            // needed. One key can lead to several rows, for instance one for each kind, hence the
            // list.
            recalc::Righe righe("select idImporto,Tipo,idLavoro,idTabella,idGruppo,idUnita,idPersona from Importi "
                                "where idGestione=" + G + o.FiltroImporti.ToStdString());
            for (; !righe.Eof(); righe.Next())
                perChiave[ChiaveDi(righe)].emplace_back(righe.GetInt("idImporto"), righe.GetInt("Tipo"));
        }
        std::map<int, std::array<db::Currency, 3>> aggiunte;
        {
            // Grouping by chapter keeps each group on a single set of weights. Summing those
            // weights multiplies all three by the number of entries, which leaves their ratio
            // alone: 60/40/0 over three entries becomes 180/120/0. An entry without a chapter
            // fails the test on Capitoli.Tipo and is left out.
            recalc::Righe righe(
                "select Movimenti.idLavoro,Movimenti.idCapitolo as iCapitolo, idPersona,idUnita,idGruppo,"
                "Capitoli.idTabella, sum(Importo) as Importo,Movimenti.Tipo as TipoMov,Capitoli.Tipo as TipoCap, "
                "sum(Capitoli.ValPro) as TotPro,sum(Capitoli.ValAff) as TotAff,sum(Capitoli.ValUsu) as TotUsu from "
                "Movimenti left Join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where "
                "Movimenti.idGestione=" + G + " and Capitoli.Tipo not in('V','P','B','D','M')" + filtroPasso +
                nonEscluso +
                " group by Movimenti.idLavoro,Movimenti.idCapitolo,Movimenti.idPersona,Movimenti.idUnita,idGruppo,"
                "Capitoli.idTabella, Movimenti.Tipo,Capitoli.Tipo order by Movimenti.idCapitolo,idGruppo,idUnita,"
                "Movimenti.idPersona");
            for (; !righe.Eof(); righe.Next()) {
                db::Currency importo = righe.GetCurrency("Importo");
                if (importo.Val == 0)
                    continue;
                // A chapter of kind A or O reaches the rows of every kind.
                const char tipoCap = righe.GetChar("TipoCap");
                const bool ogniTipo = tipoCap == 'A' || tipoCap == 'O';
                // The sign is turned before the split, so all the parts follow it: 250 in a
                // chapter of kind F is divided as -250.
                if (tipoCap == 'F' || tipoCap == 'I' || tipoCap == 'U')
                    importo.Val = -importo.Val;
                // The role is used only when the chapter's three weights are all zero; otherwise
                // the weights alone decide.
                const ImportiTitoli esatte =
                    DividiTitoli(importo, righe.GetCurrency("TotPro"), righe.GetCurrency("TotAff"),
                                 righe.GetCurrency("TotUsu"),
                                 RuoloPersona(periodi, righe.GetInt("idUnita"), righe.GetInt("idPersona")));
                // The columns keep cents: the parts to the cent adding up to the amount, the owner's last in order.
                const std::vector<db::Currency> parti = recalc::QuadraQuote(
                    {static_cast<long double>(esatte.Usu.Val), static_cast<long double>(esatte.Aff.Val),
                     static_cast<long double>(esatte.Pro.Val)},
                    importo, kScalaImporti);
                // The indexes follow the order in which the parts were passed to QuadraQuote:
                // usufructuary, tenant, owner. Changing one list without the other would credit
                // the wrong person.
                const db::Currency usu = parti[0];
                const db::Currency aff = parti[1];
                const db::Currency pro = parti[2];
                const auto trovate = perChiave.find(ChiaveDi(righe));
                // A group finds no row when, for instance, its chapter has no table, since none
                // was created for it; its amount then goes nowhere.
                if (trovate == perChiave.end())
                    continue;
                for (const auto& [idImporto, tipo] : trovate->second) {
                    // Say a key has rows of kind 0 and kind 1: an entry of kind 0 in a chapter of
                    // kind S adds to the first only, while in a chapter of kind A it adds its full
                    // amount to both.
                    if (!ogniTipo && tipo != righe.GetInt("TipoMov"))
                        continue;
                    std::array<db::Currency, 3>& a = aggiunte[idImporto];
                    a[0].Val += pro.Val;
                    a[1].Val += aff.Val;
                    a[2].Val += usu.Val;
                }
            }
        }
        recalc::RigheDaScrivere somme({recalc::Tipo::Intero, recalc::Tipo::Importo, recalc::Tipo::Importo,
                                       recalc::Tipo::Importo});
        for (const auto& [idImporto, a] : aggiunte)
            somme.Aggiungi({idImporto, a[0], a[1], a[2]});
        // Column numbers follow the order given to Aggiungi, the id being the first, so columns 2,
        // 3 and 4 are owner, tenant and usufructuary.
        recalc::AggiornaPerChiave("Importi", "idImporto",
                                  "ImportoPro=" + DbNumeric("ImportoPro+v.column2", false) + ",ImportoAff=" +
                                      DbNumeric("ImportoAff+v.column3", false) + ",ImportoUsu=" +
                                      DbNumeric("ImportoUsu+v.column4", false),
                                  somme);
        // Must come after the sums are written: the group is part of the key that ties entries to
        // rows, and clearing it earlier would leave entries with both a group and a unit or person
        // without a match. From here on only rows with neither person nor unit carry a group.
        recalc::Esegui("update Importi set idGruppo=null where idGestione=" + G +
                       " and idGruppo is not null and (idPersona is not null or idUnita is not null)");
        recalc::AggiornaStatistiche("Importi");
        return 1;
    });
}

// Allocation of the entries to units and persons: the rows of Importi.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/app/context/Gestione.h"
#include "engine/business/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/recalc/Passo.h"
#include "engine/recalc/Valuta.h"

#include <algorithm>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Importi's amount columns keep two decimals.
constexpr int kScalaImporti = 2;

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

std::string Condizione(clsSmartDataSet& righe, const char* colonna)
{
    return righe.GetIdCondition(colonna, true);
}

}  // namespace

ImportiTitoli DividiTitoli(db::Currency importo, db::Currency pro, db::Currency aff, db::Currency usu, int ruolo)
{
    if (pro.Val == 0 && aff.Val == 0 && usu.Val == 0) {
        (ruolo == 2 ? usu : ruolo == 1 ? aff : pro) = db::Currency::FromScaled(10000);
    }
    const db::Currency somma = db::Currency::FromScaled(pro.Val + aff.Val + usu.Val);
    ImportiTitoli parti;
    parti.Usu = recalc::QuozienteValuta(recalc::ProdottoValuta(importo, usu), somma);
    parti.Aff = recalc::QuozienteValuta(recalc::ProdottoValuta(importo, aff), somma);
    parti.Pro = db::Currency::FromScaled(importo.Val - parti.Aff.Val - parti.Usu.Val);
    return parti;
}

int RicalcolaImporti(clsGestione& g, int passo)
{
    const clsOpzioniRicalcolo& o = g.Opzioni;
    if (!o.bPreventivo && !o.bConsuntivo)
        return 1;
    if (g.idGestione == 0)
        return 0;
    if ((passo == 0 && !(o.bPreventivo && o.bConsuntivo)) || (passo == 1 && !o.bConsuntivo))
        return 1;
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
        recalc::Esegui("delete from Importi where idGestione=" + G + o.FiltroImporti.ToStdString());
        AvanzaPassoRicalcolo();
        recalc::Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona) select "
                       "distinct Movimenti.Tipo,Movimenti.idGestione,Movimenti.idLavoro,idTabella,idGruppo,idUnita,"
                       "idPersona from Movimenti inner Join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
                       "where Movimenti.idGestione=" + G + " and (Capitoli.idTabella is not null)" + nonEscluso +
                       filtroPasso);
        AvanzaPassoRicalcolo();
        if (o.bPreventivo) {
            vornbase::clsCStrings compagne;
            clsParQuery* insert = sqlEngine->GetParQuery(
                clsString("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona) "
                          "values(:Tipo,:idGestione,:idLavoro,:idTabella,:idGruppo,:idUnita,:idPersona)"));
            recalc::Righe righe(" select Importi.Tipo,Importi.idLavoro,Importi.idTabella,Importi.idGruppo,"
                                "Importi.idUnita,Importi.idPersona from Importi left join Tabelle on "
                                "Importi.idTabella=Tabelle.idTabella where Importi.idGestione=" + G +
                                " and Importi.Tipo=0 and Tabelle.Tipo in('A','O')");
            for (; !righe.Eof(); righe.Next()) {
                insert->SetParamIntText(clsString("Tipo"), righe.GetInt("Tipo"));
                insert->SetParamIntText(clsString("idGestione"), g.idGestione);
                // A missing id is written as 0: the companion row then matches none of the updates below, which
                // name a missing id as null, and keeps its zero amounts.
                for (const char* id : {"idLavoro", "idTabella", "idGruppo", "idUnita", "idPersona"})
                    insert->SetParamIntText(clsString(id), righe.GetInt(id));
                compagne.AddCopies(clsString::FromStdString(insert->Statement()), 1);
            }
            recalc::EseguiLista(compagne);
        }
        recalc::Esegui("update Importi set ImportoPro=0,ImportoAff=0,ImportoUsu=0 where idGestione=" + G + " " +
                       o.FiltroImporti.ToStdString());
        AvanzaPassoRicalcolo();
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
        vornbase::clsCStrings istruzioni;
        {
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
                std::string tipo = " and Tipo=" + std::to_string(righe.GetInt("TipoMov"));
                const char tipoCap = righe.GetChar("TipoCap");
                if (tipoCap == 'A' || tipoCap == 'O')
                    tipo.clear();
                else if (tipoCap == 'F' || tipoCap == 'I' || tipoCap == 'U')
                    importo.Val = -importo.Val;
                const ImportiTitoli esatte =
                    DividiTitoli(importo, righe.GetCurrency("TotPro"), righe.GetCurrency("TotAff"),
                                 righe.GetCurrency("TotUsu"),
                                 RuoloPersona(periodi, righe.GetInt("idUnita"), righe.GetInt("idPersona")));
                // The columns keep cents: the parts to the cent adding up to the amount, the owner's last in order.
                const std::vector<db::Currency> parti = recalc::QuadraQuote(
                    {static_cast<long double>(esatte.Usu.Val), static_cast<long double>(esatte.Aff.Val),
                     static_cast<long double>(esatte.Pro.Val)},
                    importo, kScalaImporti);
                const db::Currency usu = parti[0];
                const db::Currency aff = parti[1];
                const db::Currency pro = parti[2];
                std::string sql = "update Importi set ImportoPro=" + DbNumeric("ImportoPro+" + DbCurrency(pro), false) +
                                  ",ImportoAff=" + DbNumeric("ImportoAff+" + DbCurrency(aff), false) +
                                  ",ImportoUsu=" + DbNumeric("ImportoUsu+" + DbCurrency(usu), false) +
                                  " where idGestione=" + G + tipo + " and idLavoro" + Condizione(righe, "idLavoro") +
                                  " and idTabella" + Condizione(righe, "idTabella") + " and idGruppo" +
                                  Condizione(righe, "idGruppo") + " and idUnita" + Condizione(righe, "idUnita") +
                                  " and idPersona" + Condizione(righe, "idPersona");
                istruzioni.AddCopies(clsString::FromStdString(recalc::SenzaPiuMeno(std::move(sql))), 1);
            }
        }
        recalc::EseguiLista(istruzioni);
        recalc::Esegui("update Importi set idGruppo=null where idGestione=" + G +
                       " and idGruppo is not null and (idPersona is not null or idUnita is not null)");
        recalc::AggiornaStatistiche("Importi");
        return 1;
    });
}

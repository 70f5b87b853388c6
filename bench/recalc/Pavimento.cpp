#include "bench/recalc/Pavimento.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) != 1)
        throw std::runtime_error(sqlEngine->LastError() + " [" + sql.substr(0, 300) + "]");
}

std::string S(int v)
{
    return std::to_string(v);
}

// An integer type and the cut of a real toward zero on each database.
std::string Intero(const ContestoPavimento& c)
{
    return c.Postgres ? "bigint" : "integer";
}

std::string Tronca(const ContestoPavimento& c, const std::string& x)
{
    return c.Postgres ? "trunc(" + x + ")" : "cast(" + x + " as integer)";
}

// An amount in ten-thousandths, as a whole number.
std::string DecimiMillesimi(const ContestoPavimento& c, const std::string& x)
{
    return "cast(round(" + x + "*10000) as " + Intero(c) + ")";
}

std::string Se(const std::string& condizione)
{
    return "(case when " + condizione + " then 1 else 0 end)";
}

// x rounded down to the cent, x in ten-thousandths.
std::string CentesimoSotto(const std::string& x)
{
    return "(" + x + "-((" + x + "%100)+100)%100)";
}

}  // namespace

void PavimentoLetture(const ContestoPavimento& c)
{
    const std::string e = S(c.Esercizio);
    Esegui("delete from LettureSomma where idEsercizio=" + e);
    Esegui("insert into LettureSomma(Tipo,idEsercizio,idTabella,idGruppo,idGruppoBase,X,SommaLetture) select "
           "Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase,sum(Lettura),"
           "sum(Lettura) from Gruppi inner join Gruppi as Gruppi2 on Gruppi2.idCondominio=Gruppi.idCondominio and "
           "(Gruppi2.Path=Gruppi.Path or Gruppi2.Path like Gruppi.Path||'.%') inner join GruppiUnita on "
           "Gruppi2.idGruppo=GruppiUnita.idGruppo inner join Letture on GruppiUnita.idUnita=Letture.idUnita where "
           "Gruppi.idCondominio=" + S(c.Condominio) + " and Letture.idEsercizio=" + e +
           " group by Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase");
}

void PavimentoImporti(const ContestoPavimento& c, const std::string& filtro)
{
    const std::string G = S(c.Gestione);
    const std::string T = sqlEngine->SqlTrue();
    const std::string nonEscluso = " and coalesce(Movimenti.bNonRipartire,0)<>" + T +
                                   " and coalesce(Movimenti.bIgnora,0)<>" + T;
    Esegui("delete from Importi where idGestione=" + G);
    const std::string chiavi =
        "select distinct Movimenti.Tipo,Movimenti.idGestione,Movimenti.idLavoro,Capitoli.idTabella,"
        "Capitoli.idGruppo,Movimenti.idUnita,Movimenti.idPersona from Movimenti inner join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=" + G +
        " and Capitoli.idTabella is not null" + nonEscluso + filtro;
    // Each chapter's sum of entries (its sign by kind) divided among the three roles by the chapter's quotas in
    // ten-thousandths, cut toward zero; then to the cent, the cents the cuts leave to the largest cuts, the owner
    // first on equal cuts, then the tenant.
    const std::string ruolo =
        "(case when Movimenti.idUnita is null or Movimenti.idPersona is null then 0 when exists(select 1 from "
        "Subentri where Subentri.idUnita=Movimenti.idUnita and Subentri.idUsufruttuario=Movimenti.idPersona) then 2 "
        "when exists(select 1 from Subentri where Subentri.idUnita=Movimenti.idUnita and "
        "Subentri.idAffittuario=Movimenti.idPersona) then 1 else 0 end)";
    const std::string capitoli =
        "select Movimenti.idLavoro,Movimenti.idPersona,Movimenti.idUnita,Capitoli.idGruppo,Capitoli.idTabella,"
        "Movimenti.Tipo as TipoMov,Capitoli.Tipo as TipoCap," + DecimiMillesimi(c, "sum(Movimenti.Importo)") +
        "*(case when Capitoli.Tipo in('F','I','U') then -1 else 1 end) as I," +
        DecimiMillesimi(c, "sum(Capitoli.ValPro)") + " as P0," + DecimiMillesimi(c, "sum(Capitoli.ValAff)") +
        " as A0," + DecimiMillesimi(c, "sum(Capitoli.ValUsu)") + " as U0," + ruolo +
        " as Ruolo from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where "
        "Movimenti.idGestione=" + G + " and Capitoli.Tipo not in('V','P','B','D','M')" + filtro + nonEscluso +
        " group by Movimenti.idLavoro,Movimenti.idCapitolo,Movimenti.idPersona,Movimenti.idUnita,Capitoli.idGruppo,"
        "Capitoli.idTabella,Movimenti.Tipo,Capitoli.Tipo";
    const std::string quote =
        "select C1.*,(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=0") + "*10000 else P0 end) as P,"
        "(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=1") + "*10000 else A0 end) as A,"
        "(case when P0=0 and A0=0 and U0=0 then " + Se("Ruolo=2") + "*10000 else U0 end) as U from (" + capitoli +
        ") C1";
    const std::string esatte = "select C2.*,(I*A/10000)*10000/(P+A+U) as Ae,(I*U/10000)*10000/(P+A+U) as Ue,"
                               "(case when I<0 then -1 else 1 end) as Sg from (" + quote + ") C2";
    const std::string tagli = "select C3.*,Sg*(I-Ae-Ue) as EP,Sg*Ae as EA,Sg*Ue as EU from (" + esatte + ") C3";
    const std::string centesimi = "select C4.*," + CentesimoSotto("EP") + " as QP," + CentesimoSotto("EA") +
                                  " as QA," + CentesimoSotto("EU") + " as QU from (" + tagli + ") C4";
    const std::string resti = "select C5.*,EP-QP as CP,EA-QA as CA,EU-QU as CU,(Sg*I-QP-QA-QU)/100 as K from (" +
                              centesimi + ") C5";
    const std::string parti =
        "select idLavoro,idPersona,idUnita,idGruppo,idTabella,TipoMov,TipoCap,"
        "Sg*(QP+(case when " + Se("CA>CP") + "+" + Se("CU>CP") + "<K then 100 else 0 end)) as Pro,"
        "Sg*(QA+(case when " + Se("CP>=CA") + "+" + Se("CU>CA") + "<K then 100 else 0 end)) as Aff,"
        "Sg*(QU+(case when " + Se("CP>=CU") + "+" + Se("CA>=CU") + "<K then 100 else 0 end)) as Usu from (" + resti +
        ") C6";
    const auto uguale = [](const char* colonna) {
        return std::string(" and coalesce(Q.") + colonna + ",-1)=coalesce(K." + colonna + ",-1)";
    };
    Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,ImportoAff,"
           "ImportoUsu) select K.Tipo,K.idGestione,K.idLavoro,K.idTabella,K.idGruppo,K.idUnita,K.idPersona,"
           "coalesce(sum(Q.Pro),0)/10000.0,coalesce(sum(Q.Aff),0)/10000.0,coalesce(sum(Q.Usu),0)/10000.0 from (" +
           chiavi + ") K left join (" + parti + ") Q on (Q.TipoMov=K.Tipo or Q.TipoCap in('A','O'))" +
           uguale("idLavoro") + uguale("idTabella") + uguale("idGruppo") + uguale("idUnita") + uguale("idPersona") +
           " group by K.Tipo,K.idGestione,K.idLavoro,K.idTabella,K.idGruppo,K.idUnita,K.idPersona");
    // The companion rows of the budget of tables of kind A and O: their missing ids as 0, their amounts zero.
    Esegui("insert into Importi(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,"
           "ImportoAff,ImportoUsu) select Importi.Tipo,Importi.idGestione,coalesce(Importi.idLavoro,0),"
           "coalesce(Importi.idTabella,0),coalesce(Importi.idGruppo,0),coalesce(Importi.idUnita,0),"
           "coalesce(Importi.idPersona,0),0,0,0 from Importi inner join Tabelle on Importi.idTabella=Tabelle.idTabella "
           "where Importi.idGestione=" + G + " and Importi.Tipo=0 and Tabelle.Tipo in('A','O')");
    Esegui("update Importi set idGruppo=null where idGestione=" + G +
           " and idGruppo is not null and (idPersona is not null or idUnita is not null)");
}

void PavimentoTotali(const ContestoPavimento& c, const std::string& tipi)
{
    const std::string G = S(c.Gestione);
    Esegui("delete from Totali where idGestione=" + G + " and Totali.Tipo in(" + tipi + ")");
    // Each group row divided among the group's units by their readings, to the cent: each unit's exact share cut
    // to the cent, the cents left to the largest cuts, the later unit first on equal cuts; for each role.
    std::string pesi = "select Importi.idImporto,Importi.Tipo,Importi.idGestione,Importi.idLavoro,Importi.idTabella,"
                       "Importi.idGruppo,GruppiUnitaExp.idUnita,Importi.idPersona,Importi.ImportoPro,"
                       "Importi.ImportoAff,Importi.ImportoUsu,GruppiUnitaExp.idGruppiUnitaExp as Ordine,"
                       "Letture.Lettura,LettureSomma.X as Somma";
    std::string esatte = "select W1.*";
    std::string tagli = "select W2.*";
    std::string resti = "select W3.*";
    std::string quote;
    for (const char* r : {"Pro", "Aff", "Usu"}) {
        const std::string R = r;
        pesi += "," + DecimiMillesimi(c, "Importi.Importo" + R) + " as I" + R + ",abs(" +
                DecimiMillesimi(c, "Importi.Importo" + R) +
                ")*Letture.Lettura/sum(Letture.Lettura) over (partition by Importi.idImporto) as E" + R;
        esatte += "," + Tronca(c, "E" + R + "/100") + "*100 as Q" + R;
        tagli += ",E" + R + "-Q" + R + " as C" + R + ",row_number() over (partition by idImporto order by E" + R +
                 "-Q" + R + " desc,Ordine desc) as N" + R + ",(abs(I" + R + ")-sum(Q" + R +
                 ") over (partition by idImporto))/100 as K" + R;
        quote += ",(case when I" + R + "<0 then -1 else 1 end)*(Q" + R + "+(case when N" + R + "<=K" + R +
                 " then 100 else 0 end))/10000.0";
    }
    pesi += " from Importi inner join GruppiUnitaExp on GruppiUnitaExp.idCondominio=" + S(c.Condominio) +
            " and GruppiUnitaExp.idGruppoExp=Importi.idGruppo inner join Letture on Letture.idEsercizio=" +
            S(c.Esercizio) + " and Letture.idTabella=Importi.idTabella and Letture.idUnita=GruppiUnitaExp.idUnita and "
            "Letture.Tipo=Importi.Tipo inner join LettureSomma on LettureSomma.idEsercizio=" + S(c.Esercizio) +
            " and LettureSomma.idTabella=Importi.idTabella and LettureSomma.idGruppo=Importi.idGruppo and "
            "LettureSomma.Tipo=Importi.Tipo where Importi.idGestione=" + G + " and Importi.Tipo in(" + tipi +
            ") and Letture.Lettura<>0 and LettureSomma.X<>0";
    Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,"
           "TotaleUsu,Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) select Tipo,idGestione,idLavoro,"
           "idTabella,idGruppo,idUnita,idPersona" + quote + ",Lettura,Somma,ImportoPro,ImportoAff,ImportoUsu from (" +
           tagli + " from (" + esatte + " from (" + pesi + ") W1) W2) W3");
    Esegui("insert into Totali(Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,"
           "TotaleUsu) select Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona,ImportoPro,ImportoAff,"
           "ImportoUsu from Importi where idGruppo is null and Importi.idGestione=" + G + " and Importi.Tipo in(" +
           tipi + ")");
}

std::vector<std::string> RigheRiparto(const std::string& tabella)
{
    const bool totali = tabella == "Totali";
    const std::string importi = totali ? "TotalePro,TotaleAff,TotaleUsu,ImportoPro,ImportoAff,ImportoUsu"
                                       : "ImportoPro,ImportoAff,ImportoUsu";
    std::vector<std::string> out;
    std::unique_ptr<db::TDataSet> ds(
        DbQuery("select Tipo,idGestione,idLavoro,idTabella,idGruppo,idUnita,idPersona," + importi + " from " + tabella,
                true));
    if (ds == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    const int chiavi = 7;
    const int colonne = chiavi + (totali ? 6 : 3);
    for (; !ds->Eof(); ds->Next()) {
        std::string riga;
        for (int i = 0; i < colonne; ++i) {
            const db::TField* f = ds->Fields(i);
            riga += i == 0 ? "" : "|";
            if (f->IsNull())
                riga += "-";
            else if (i < chiavi)
                riga += std::to_string(f->AsInteger());
            else
                riga += std::to_string(std::llround(f->AsFloat() * 100));
        }
        out.push_back(riga);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace bench

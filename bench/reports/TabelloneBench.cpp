// The allocation spreadsheet of 200 and then 1,000 persons (one unit each) against 30 tables, built into the grid
// device, against its amount query, served by the balances' index, read into plain strings. One run of each at each
// size, on an SQLite archive of its own (target: at most 2, and under 1 s at 1,000 persons).
#include "bench/support/StampaBench.h"
#include "engine/VornBase/clsCStrings.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/reports/statements/clsStampaGridTabellone.h"


#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr auto& Esegui = bench::EseguiOEsci;

constexpr int kPersone[] = {200, 1000};
constexpr int kTabelle = 30;

void PopolaTabelle()
{
    bench::ScriviGestione3();
    Esegui("insert into Gruppi(idGruppo,idCondominio,Path,Nome,Ordine) values(10,1,'0','Tutti',1)");
    Esegui("begin");
    for (int t = 1; t <= kTabelle; ++t) {
        const std::string id = std::to_string(100 + t);
        Esegui("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,CifreLetture,StampaMillesimi) values(" +
               id + ",2,'Tabella " + std::to_string(t) + "','M','mill.'," + id + ",2,1)");
        Esegui("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
               "values(" + id + ",2,'Capitolo','U'," + id + ",10,100,0,0,1)");
        Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
               "values(" + id + ",2,3,1," + id + ",0," + id + ",1000,'2026-03-10')");
    }
    Esegui("commit");
}

// The persons from the first to the last, with their units, readings and balances.
void PopolaPersone(int prima, int ultima)
{
    Esegui("begin");
    for (int p = prima; p <= ultima; ++p) {
        const std::string id = std::to_string(p);
        bench::ScriviCondomino(id);
        Esegui("insert into GruppiUnita(idGruppo,idUnita) values(10," + id + ")");
        for (int t = 1; t <= kTabelle; ++t) {
            const std::string tabella = std::to_string(100 + t);
            Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2," + tabella + "," + id +
                   ",1,1)");
            Esegui("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,3," + id +
                   "," + tabella + "," + id + ",1)");
        }
    }
    Esegui("commit");
}

// The amount query of the spreadsheet as the report composes it without filters.
const char* kImporti =
    "select sum(Saldo) as Totale,Unita.Ordine,Unita.Sigla,Unita.idProprietarioUni,Interno,GruppiUnita.idUnita,"
    "Nominativo,NomePrivacy,SaldiTabelle.idPersona,Persone.Ordine,Tabelle.Ordine,Tabelle.Nome,SaldiTabelle.idTabella,"
    "SaldiTabelle.Tipo,Gruppi.idGruppo,Gruppi.Path,Gruppi.Ordine,Gruppi.idBase,Persone.Tipo as TipoPersona,"
    "Tabelle.Tipo as TipoTabella,TipoUnita.Descrizione as Tipologia,Gruppi.Nome as Gruppo,SaldiTabelle.Tipo as "
    "TipoSaldo from Gruppi left join GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo left join Unita on "
    "GruppiUnita.idUnita=Unita.idUnita left join TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia left join "
    "SaldiTabelle on Unita.idUnita=SaldiTabelle.idUnita left join Persone on SaldiTabelle.idPersona=Persone.idPersona "
    "left join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella where Gruppi.idCondominio=1 and "
    "SaldiTabelle.idGestione in(3) and SaldiTabelle.Tipo in(0,1) and (SaldiTabelle.Tipo=1 or Tabelle.Tipo "
    "in('S','A','O')) group by "
    "Unita.Ordine,Unita.Sigla,Unita.idProprietarioUni,Interno,GruppiUnita.idUnita,Nominativo,NomePrivacy,"
    "SaldiTabelle.idPersona,Persone.Ordine,Tabelle.Ordine,Tabelle.Nome,SaldiTabelle.idTabella,SaldiTabelle.Tipo,"
    "Gruppi.idGruppo,Gruppi.Path,Gruppi.Ordine,Gruppi.idBase,Persone.Tipo,Tabelle.Tipo,TipoUnita.Descrizione,"
    "Gruppi.Nome,SaldiTabelle.Tipo order by Gruppi.Path,Unita.Ordine,Interno,GruppiUnita.idUnita,Persone.Tipo,"
    "NomePrivacy,Nominativo,SaldiTabelle.idPersona,Tabelle.Ordine,Tabelle.Nome,SaldiTabelle.idTabella";

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-tabellone", [](bench::ArchivioBench&) {
        PopolaTabelle();
        int fatte = 0;
        bool uguali = true;
        for (const int persone : kPersone) {
            PopolaPersone(fatte + 1, persone);
            fatte = persone;
            bench::ContestoGestione3();
            bench::Testi griglia;
            const auto [righe, tabellone] = bench::CostruisciStampa<clsStampaGridTabelloneConsuntivo>(1, &griglia);
            std::vector<std::string> letti;
            const auto [testi, query] = bench::LeggiInStringhe(kImporti, {"Nominativo", "Totale"}, &letti);
            std::printf("persons %d, tables %d, grid rows %d, strings %zu; spreadsheet %.2f s; amount query into "
                        "strings %.2f s; ratio %.2f\n",
                        persone, kTabelle, righe, testi, tabellone, query, tabellone / query);
            // Both sides give every person, the spreadsheet in its statement's order, with the floor's amounts.
            uguali = bench::StessePersone(griglia, letti, 2, persone) && bench::StessiImporti(griglia, letti, 2, 1) &&
                     uguali;
        }
        return uguali ? 0 : 1;
    });
}

// The allocation spreadsheet of 200 and then 1,000 persons (one unit each) against 30 tables, built into the grid
// device, against its amount query, served by the balances' index, read into plain strings. One run of each at each
// size, on an SQLite archive of its own (target: at most 2, and under 1 s at 1,000 persons).
#include "bench/support/StampaBench.h"
#include "engine/VornBase/clsCStrings.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/reports/statements/clsStampaGridTabellone.h"


#include <cstdio>
#include <set>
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

// The spreadsheet's rows of the persons and of the group's totals, from the name on: the person's balance and
// expense, then an amount a table; the totals row the same sums over the persons.
bench::Testi RighePersone(const bench::Testi& griglia, const std::vector<std::string>& letti)
{
    std::set<std::string> nomi;
    for (std::size_t i = 0; i < letti.size(); i += 2)
        nomi.insert(letti[i]);
    bench::Testi righe;
    for (const auto& riga : griglia)
        if (riga.size() > 1 && (nomi.contains(bench::SenzaRuolo(riga[1])) || riga[1] == "Totali Tutti")) {
            righe.emplace_back(riga.begin() + 1, riga.end());
            righe.back().front() = bench::SenzaRuolo(riga[1]);
        }
    return righe;
}

// The same rows the floor's way, from the amounts it read (name, amount, by person and table in order): the
// person's balance and expense are the sum of its tables' amounts (the archive holds no payment).
bench::Testi RighePiano(const std::vector<std::string>& letti)
{
    bench::Testi righe;
    std::vector<long long> totali(3 + kTabelle, 0);
    std::vector<long long> persona;
    std::string nome;
    const auto chiudi = [&] {
        if (nome.empty())
            return;
        persona[1] = persona[2] = 0;
        for (std::size_t c = 3; c < persona.size(); ++c)
            persona[1] = persona[2] += persona[c];
        std::vector<std::string>& riga = righe.emplace_back();
        riga.push_back(nome);
        for (std::size_t c = 1; c < persona.size(); ++c) {
            riga.push_back(bench::Euro(persona[c]));
            totali[c] += persona[c];
        }
    };
    for (std::size_t i = 0; i + 1 < letti.size(); i += 2) {
        if (letti[i] != nome) {
            chiudi();
            nome = letti[i];
            persona.assign(3, 0);
        }
        persona.push_back(bench::Centesimi(letti[i + 1], false));
    }
    chiudi();
    std::vector<std::string>& riga = righe.emplace_back();
    riga.push_back("Totali Tutti");
    for (std::size_t c = 1; c < totali.size(); ++c)
        riga.push_back(bench::Euro(totali[c]));
    return righe;
}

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
            // Both sides give every person, the spreadsheet in its statement's order, every cell of a person's row
            // and of the group's totals the floor's.
            uguali = bench::StessePersone(griglia, letti, 2, persone) &&
                     bench::StesseCelle(RighePersone(griglia, letti), RighePiano(letti)) && uguali;
        }
        return uguali ? 0 : 1;
    });
}

// The allocation spreadsheet of 200 and then 1,000 persons (one unit each) against 30 tables, built into the grid
// device, against its amount query, served by the balances' index, its readings and its tables' totals read into plain
// strings. One run of each at each size, on an SQLite archive of its own (target: at most 2, and under 1 s at 1,000
// persons).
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

// The readings of the units in their order, a table after another; the tables' totals from their entries.
const char* kLetture =
    "select Unita.Interno,Lettura from Letture inner join Unita on Letture.idUnita=Unita.idUnita inner join Tabelle "
    "on Letture.idTabella=Tabelle.idTabella where Letture.idEsercizio=2 and Letture.Tipo=1 order by Unita.Ordine,"
    "Unita.idUnita,Tabelle.Ordine,Tabelle.idTabella";
const char* kTotaliTabelle =
    "select Capitoli.idTabella,sum(Importo*Segno) as Totale from Movimenti inner join Capitoli on "
    "Movimenti.idCapitolo=Capitoli.idCapitolo inner join Tabelle on Capitoli.idTabella=Tabelle.idTabella where "
    "Movimenti.idGestione in(3) and Movimenti.Tipo=1 group by Capitoli.idTabella,Tabelle.Ordine order by "
    "Tabelle.Ordine,Capitoli.idTabella";

bool Inizia(const std::string& testo, const std::string& inizio)
{
    return testo.compare(0, inizio.size(), inizio) == 0;
}

// The spreadsheet's rows below its group's title, from the name on: a unit's readings, a person's balance and
// expense then an amount a table, the group's totals, the readings' totals, the cents the tables' rows leave and
// the account's totals.
bench::Testi RighePersone(const bench::Testi& griglia, const std::vector<std::string>& letti)
{
    std::set<std::string> nomi;
    for (std::size_t i = 0; i < letti.size(); i += 2)
        nomi.insert(letti[i]);
    bench::Testi righe;
    for (const auto& riga : griglia)
        if (riga.size() > 1 && (nomi.contains(bench::SenzaRuolo(riga[1])) || riga[1] == "Totali Tutti" ||
                                riga[1] == "Totale Millesimi" || Inizia(riga[1], "Arrotondamenti ") ||
                                Inizia(riga[1], "Totali Gestione ") || (!riga[0].empty() && riga[0][0] != ' '))) {
            righe.emplace_back(riga.begin() + 1, riga.end());
            righe.back().front() = Inizia(riga[1], "Arrotondamenti ")    ? "Arrotondamenti"
                                   : Inizia(riga[1], "Totali Gestione ") ? "Totali Gestione"
                                   : !riga[0].empty() && riga[0][0] != ' ' ? "Unita " + riga[0]
                                                                          : bench::SenzaRuolo(riga[1]);
        }
    return righe;
}

// The same rows the floor's way, from the amounts it read (name, amount, by person and table in order), the
// readings (unit, reading, by unit and table) and the tables' totals (table, total): the person's balance and
// expense are the sum of its tables' amounts (the archive holds no payment); the rows' cents against the tables'
// totals are the rounding, the account's totals those of the tables.
bench::Testi RighePiano(const std::vector<std::string>& letti, const std::vector<std::string>& letture,
                        const std::vector<std::string>& totaliTabelle)
{
    bench::Testi righe;
    std::vector<long long> sommaLetture(kTabelle, 0);
    std::size_t lettura = 0;
    const auto unita = [&] {
        std::vector<std::string>& riga = righe.emplace_back();
        riga.push_back("Unita " + letture[lettura]);
        riga.push_back(std::string());
        riga.push_back(std::string());
        for (std::size_t t = 0; t < sommaLetture.size() && lettura + 1 < letture.size(); ++t, lettura += 2) {
            const long long valore = bench::Centesimi(letture[lettura + 1], false);
            riga.push_back(bench::Euro(valore));
            sommaLetture[t] += valore;
        }
    };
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
            if (lettura < letture.size())
                unita();
            nome = letti[i];
            persona.assign(3, 0);
        }
        persona.push_back(bench::Centesimi(letti[i + 1], false));
    }
    chiudi();
    const auto totaliRiga = [&righe](const std::string& etichetta, const std::vector<long long>& importi) {
        std::vector<std::string>& riga = righe.emplace_back();
        riga.push_back(etichetta);
        for (const long long importo : importi)
            riga.push_back(bench::Euro(importo));
    };
    totaliRiga("Totali Tutti", std::vector<long long>(totali.begin() + 1, totali.end()));
    std::vector<long long> millesimi(2, 0);
    millesimi.insert(millesimi.end(), sommaLetture.begin(), sommaLetture.end());
    totaliRiga("Totale Millesimi", millesimi);
    righe.back()[1] = righe.back()[2] = std::string();
    std::vector<long long> tabelle(3, 0);
    for (std::size_t i = 0; i + 1 < totaliTabelle.size(); i += 2)
        tabelle.push_back(bench::Centesimi(totaliTabelle[i + 1], false));
    std::vector<long long> arrotondamenti(3, 0);
    for (std::size_t c = 3; c < tabelle.size() && c < totali.size(); ++c) {
        arrotondamenti.push_back(totali[c] - tabelle[c]);
        arrotondamenti[1] += totali[c] - tabelle[c];
        tabelle[1] += tabelle[c];
    }
    arrotondamenti[2] = arrotondamenti[1];
    tabelle[2] = tabelle[1];
    totaliRiga("Arrotondamenti", std::vector<long long>(arrotondamenti.begin() + 1, arrotondamenti.end()));
    totaliRiga("Totali Gestione", std::vector<long long>(tabelle.begin() + 1, tabelle.end()));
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
            std::vector<std::string> letture;
            std::vector<std::string> totaliTabelle;
            const auto [testi, importi] = bench::LeggiInStringhe(kImporti, {"Nominativo", "Totale"}, &letti);
            const double lette = bench::LeggiInStringhe(kLetture, {"Interno", "Lettura"}, &letture).second;
            const double somme = bench::LeggiInStringhe(kTotaliTabelle, {"idTabella", "Totale"}, &totaliTabelle).second;
            const double query = importi + lette + somme;
            std::printf("persons %d, tables %d, grid rows %d, strings %zu; spreadsheet %.2f s; amount, readings and "
                        "tables' totals queries into strings %.2f s; ratio %.2f\n",
                        persone, kTabelle, righe, testi + letture.size() + totaliTabelle.size(), tabellone, query,
                        tabellone / query);
            // Both sides give every person, the spreadsheet in its statement's order, every cell of a unit's
            // readings, of a person's row, of the group's totals, of the readings' totals, of the roundings and of
            // the account's totals the floor's.
            uguali = bench::StessePersone(griglia, letti, 2, persone) &&
                     bench::StesseCelle(RighePersone(griglia, letti), RighePiano(letti, letture, totaliTabelle)) &&
                     uguali;
        }
        return uguali ? 0 : 1;
    });
}

// A grid report of condominium 1's year 2 and management account 3 built into a fresh preview, against a statement
// read into strings: the two timed sides of the report benches.
#pragma once
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "bench/support/ArchivioBench.h"
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/TempoBench.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Runs a statement on the archive; a refused one is printed and ends the run.
inline void EseguiOEsci(const std::string& sql)
{
    if (DbExecute(sql) < 0) {
        std::printf("istruzione rifiutata: %s\n", sql.c_str());
        std::exit(1);
    }
}

// Condominium 1 "Bench", its year 2 (2026) and its ordinary account 3: the rows of ContestoGestione3.
inline void ScriviGestione3()
{
    EseguiOEsci("insert into Condomini(idCondominio,Nome) values(1,'Bench')");
    EseguiOEsci("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                "values(2,1,'2026','2026-01-01','2026-12-31')");
    EseguiOEsci("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                "values(3,1,2,'Ordinaria',1)");
}

// Person `id` of condominium 1, "Condomino <id>", owning unit "U<id>".
inline void ScriviCondomino(const std::string& id)
{
    EseguiOEsci("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine) values(" + id +
                ",1,'Condomino " + id + "',1," + id + ")");
    EseguiOEsci("insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(" + id +
                ",1,'U" + id + "','" + id + "'," + id + "," + id + ")");
}

// The next period dialog is answered with the year 2024.
inline void Periodo2024()
{
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->txtDal->SetText(QStringLiteral("01/01/2024"));
        form->txtAl->SetText(QStringLiteral("31/12/2024"));
        form->cmdChiediOk->Click();
        return static_cast<int>(vcl::mrOk);
    });
}

// The context every report bench reads.
inline void ContestoGestione3()
{
    Gestione.idCondominio = 1;
    Gestione.idEsercizio = 2;
    Gestione.idGestione = 3;
    Gestione.TestoIdEsercizio = vornbase::clsString("2");
}

// The next management-account picker ticks every account and confirms.
inline void SpuntaTutteLeGestioni()
{
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        for (int riga = 0; riga < form->Elencate(); ++riga)
            form->Spunta(riga, true);
        form->cmdTlbConfermaClick();
        return form->ModalResult();
    });
}

using Testi = std::vector<std::vector<std::string>>;

// The texts of the grid's cells below its title rows, a row each.
inline Testi TestiGriglia(condavero::TVornGrid& griglia)
{
    Testi testi;
    for (int r = griglia.GetTitleRows(); r < griglia.GetRows(); ++r) {
        condavero::GTableRow* riga = griglia.Row(r);
        testi.emplace_back();
        for (int c = 0; riga != nullptr && c < riga->CellCount(); ++c)
            testi.back().push_back(riga->Cell(c)->GetText().ToStdString());
    }
    return testi;
}

// The cell's text up to its first line break; empty for a row without that cell.
inline std::string PrimaRiga(const std::vector<std::string>& riga, std::size_t cella)
{
    return cella < riga.size() ? riga[cella].substr(0, riga[cella].find('\xA7')) : std::string();
}

// The key `chiave` (a row's texts -> a text, empty for none) of each row that has one, in order.
template <class Chiave> std::vector<std::string> Chiavi(const Testi& righe, Chiave&& chiave)
{
    std::vector<std::string> chiavi;
    for (const auto& riga : righe)
        if (std::string c = chiave(riga); !c.empty())
            chiavi.push_back(std::move(c));
    return chiavi;
}

// True when the report and its floor hold the same rows, by their keys in order, and some: the first difference is
// printed otherwise.
inline bool StesseRighe(const std::vector<std::string>& stampa, const std::vector<std::string>& piano)
{
    if (!stampa.empty() && stampa == piano)
        return true;
    std::size_t i = 0;
    while (i < stampa.size() && i < piano.size() && stampa[i] == piano[i])
        ++i;
    std::printf("rows DIFFERENT: the report %zu, the floor %zu, from row %zu: report '%s', floor '%s'\n",
                stampa.size(), piano.size(), i, i < stampa.size() ? stampa[i].c_str() : "",
                i < piano.size() ? piano[i].c_str() : "");
    return false;
}

// The name without the role a report writes after it ("Rossi (p)").
inline std::string SenzaRuolo(const std::string& testo)
{
    const std::size_t aperta = testo.rfind(" (");
    return aperta != std::string::npos && !testo.empty() && testo.back() == ')' ? testo.substr(0, aperta) : testo;
}

// The report and its floor name the same `persone` persons in the same order: the floor's by the first of every
// `campi` texts it read, the report's by the first cell of each row that names one of them (its role aside).
inline bool StessePersone(const Testi& griglia, const std::vector<std::string>& letti, std::size_t campi,
                          int persone)
{
    std::vector<std::string> piano;
    std::set<std::string> nomi;
    for (std::size_t i = 0; i < letti.size(); i += campi)
        if (nomi.insert(letti[i]).second || piano.back() != letti[i])
            piano.push_back(letti[i]);
    std::vector<std::string> stampa;
    for (const auto& riga : griglia)
        for (std::size_t c = 0; c < riga.size(); ++c)
            if (const std::string nome = SenzaRuolo(PrimaRiga(riga, c)); nomi.contains(nome)) {
                if (stampa.empty() || stampa.back() != nome)
                    stampa.push_back(nome);
                break;
            }
    if (piano.size() != static_cast<std::size_t>(persone)) {
        std::printf("persons DIFFERENT: the floor read %zu, %d expected\n", piano.size(), persone);
        return false;
    }
    return StesseRighe(stampa, piano);
}

// An amount as cents: the report's "1.234,50" (`italiano`) or the statement's "1234.5"; -1 for a text that is not.
inline long long Centesimi(const std::string& testo, bool italiano)
{
    const char decimale = italiano ? ',' : '.';
    long long intero = 0;
    long long frazione = 0;
    int cifreFrazione = -1;
    bool cifre = false;
    bool meno = false;
    for (const char c : testo) {
        if (c == '-' && !cifre && !meno) {
            meno = true;
        } else if (c >= '0' && c <= '9') {
            cifre = true;
            if (cifreFrazione < 0)
                intero = intero * 10 + (c - '0');
            else if (cifreFrazione < 2)
                frazione = frazione * 10 + (c - '0'), ++cifreFrazione;
            else
                return -1;
        } else if (c == decimale && cifreFrazione < 0) {
            cifreFrazione = 0;
        } else if (!(italiano && c == '.' && cifreFrazione < 0) && c != ' ') {
            return -1;
        }
    }
    if (!cifre)
        return -1;
    for (; cifreFrazione < 2; ++cifreFrazione)
        frazione *= 10;
    const long long valore = intero * 100 + frazione;
    return meno ? -valore : valore;
}

// The report gives each person the amounts its floor read, in order: the floor's by every `campi` texts (the name
// first, the amount at `importo`), the report's in the last cells of the row naming the person. The first
// difference is printed.
inline bool StessiImporti(const Testi& griglia, const std::vector<std::string>& letti, std::size_t campi,
                          std::size_t importo)
{
    std::vector<std::pair<std::string, std::vector<long long>>> piano;
    for (std::size_t i = 0; i + importo < letti.size(); i += campi) {
        if (piano.empty() || piano.back().first != letti[i])
            piano.push_back({letti[i], {}});
        piano.back().second.push_back(Centesimi(letti[i + importo], false));
    }
    std::set<std::string> nomi;
    for (const auto& persona : piano)
        nomi.insert(persona.first);
    std::map<std::string, const std::vector<std::string>*> righe;
    for (const auto& riga : griglia)
        for (std::size_t c = 0; c < riga.size(); ++c)
            if (const std::string nome = SenzaRuolo(PrimaRiga(riga, c)); nomi.contains(nome)) {
                righe.emplace(nome, &riga);
                break;
            }
    for (const auto& [nome, importi] : piano) {
        const auto riga = righe.find(nome);
        std::vector<long long> stampati;
        if (riga != righe.end() && riga->second->size() >= importi.size())
            for (std::size_t c = riga->second->size() - importi.size(); c < riga->second->size(); ++c)
                stampati.push_back(Centesimi((*riga->second)[c], true));
        if (stampati != importi) {
            std::size_t c = 0;
            while (c < stampati.size() && stampati[c] == importi[c])
                ++c;
            const std::string stampato = riga == righe.end() ? "no row"
                                         : c < stampati.size()
                                             ? "'" + (*riga->second)[riga->second->size() - importi.size() + c] + "'"
                                             : "too few cells";
            std::printf("amounts DIFFERENT for %s, amount %zu of %zu: the report %s, the floor %lld cents\n",
                        nome.c_str(), c + 1, importi.size(), stampato.c_str(), importi[c < importi.size() ? c : 0]);
            return false;
        }
    }
    return !piano.empty();
}

// Cents as a report prints them: "-1.234,50".
inline std::string Euro(long long centesimi)
{
    const bool meno = centesimi < 0;
    const unsigned long long valore = meno ? static_cast<unsigned long long>(-centesimi)
                                           : static_cast<unsigned long long>(centesimi);
    std::string intero = std::to_string(valore / 100);
    for (int at = static_cast<int>(intero.size()) - 3; at > 0; at -= 3)
        intero.insert(static_cast<std::size_t>(at), ".");
    char frazione[4];
    std::snprintf(frazione, sizeof frazione, "%02llu", valore % 100);
    return (meno ? "-" : "") + intero + "," + frazione;
}

// The rows without their trailing empty cells, and without the empty rows at their end: an empty cell and a
// missing one print the same.
inline Testi SenzaVuoti(Testi righe)
{
    for (auto& riga : righe)
        while (!riga.empty() && riga.back().empty())
            riga.pop_back();
    while (!righe.empty() && righe.back().empty())
        righe.pop_back();
    return righe;
}

// The report's rows and its floor's hold the same texts, row by row and cell by cell (empty cells at a row's end
// aside): the first difference is printed.
inline bool StesseCelle(const Testi& grezza, const Testi& grezzo)
{
    const Testi stampa = SenzaVuoti(grezza);
    const Testi piano = SenzaVuoti(grezzo);
    if (!stampa.empty() && stampa == piano)
        return true;
    std::size_t r = 0;
    while (r < stampa.size() && r < piano.size() && stampa[r] == piano[r])
        ++r;
    std::size_t c = 0;
    while (r < stampa.size() && r < piano.size() && c < stampa[r].size() && c < piano[r].size() &&
           stampa[r][c] == piano[r][c])
        ++c;
    const auto cella = [&](const Testi& righe) {
        return r >= righe.size() ? std::string("no row") : c >= righe[r].size() ? "no cell" : "'" + righe[r][c] + "'";
    };
    std::printf("cells DIFFERENT: the report %zu rows, the floor %zu; row %zu, column %zu: report %s, floor %s\n",
                stampa.size(), piano.size(), r, c, cella(stampa).c_str(), cella(piano).c_str());
    return false;
}

// Builds the report of that class into a fresh preview, every row of its `scelte` pickers ticked (the first, the
// management accounts); its grid rows and the seconds taken, the grid's texts into `testi` when given.
template <class Stampa> std::pair<int, double> CostruisciStampa(int scelte = 1, Testi* testi = nullptr)
{
    TfrmAnteprima anteprima;
    anteprima.AfterConstruction();
    anteprima.ImpostaStampa(std::make_unique<Stampa>(&anteprima, 0));
    anteprima.Stampa()->ImpostaStili();
    for (int scelta = 0; scelta < scelte; ++scelta)
        SpuntaTutteLeGestioni();
    const auto inizio = std::chrono::steady_clock::now();
    anteprima.Stampa()->CreaRighe();
    const double secondi = Secondi(inizio);
    if (testi != nullptr)
        *testi = TestiGriglia(*anteprima.grd);
    return {anteprima.grd->GetRows(), secondi};
}

// The best times of a report and of its floor, and their rows.
struct Confronto {
    Migliore Stampa;
    Migliore Piano;
    int Righe = 0;
    std::size_t RighePiane = 0;
    // The texts of the report's grid and the floor's rows.
    Testi Griglia;
    Testi Piane;
};

// Warm: each side once untimed, then `giri` timed runs of each in turn, the best of each kept. The report of that
// class is built into a fresh preview after `risposte` queued the answers to its dialogs; `piano` () -> its rows
// (Testi).
template <class Stampa, class Risposte, class Piano>
Confronto ConfrontaStampa(int giri, Risposte&& risposte, Piano&& piano)
{
    Confronto confronto;
    for (int giro = 0; giro <= giri; ++giro) {
        Migliore scarto;
        TfrmAnteprima anteprima;
        anteprima.AfterConstruction();
        anteprima.ImpostaStampa(std::make_unique<Stampa>(&anteprima, 0));
        anteprima.Stampa()->ImpostaStili();
        risposte();
        (giro == 0 ? scarto : confronto.Stampa).Misura([&] { anteprima.Stampa()->CreaRighe(); });
        confronto.Righe = anteprima.grd->GetRows();
        confronto.Griglia = TestiGriglia(*anteprima.grd);
        // The last run's rows go before the clock starts: each side gives back its memory outside the timing.
        confronto.Piane = Testi();
        (giro == 0 ? scarto : confronto.Piano).Misura([&] { confronto.Piane = piano(); });
        confronto.RighePiane = confronto.Piane.size();
    }
    return confronto;
}

// The statement's rows, each of the fields taken as a string; how many strings and the seconds taken, the strings
// into `letti` when given.
inline std::pair<std::size_t, double> LeggiInStringhe(const std::string& sql, std::initializer_list<const char*> campi,
                                                      std::vector<std::string>* letti = nullptr)
{
    const auto inizio = std::chrono::steady_clock::now();
    std::vector<std::string> testi;
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        for (const char* campo : campi)
            testi.push_back(righe->FieldByName(campo)->AsString());
    const double secondi = Secondi(inizio);
    if (letti != nullptr)
        *letti = std::move(testi);
    return {letti != nullptr ? letti->size() : testi.size(), secondi};
}

}  // namespace bench

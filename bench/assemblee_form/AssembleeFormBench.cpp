// What the user waits for on a meeting of 300 participants and 10 resolutions: opening the meetings form on it and
// "Tutti Favorevoli" on each resolution, against reading the same rows forward-only and one update per resolution
// with its recount; on SQLite and, with CONDAVERO_PG, on PostgreSQL. One run each, the votes and the resolutions'
// outcomes both sides wrote compared; prints the times and the ratio (target at most 2).
#include "bench/support/EseguiBench.h"
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/Assemblee.h"
#include "engine/state/RegoleSql.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/registry/Assemblee.h"
#include "screen/forms/registry/RegistraAnagrafica.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Secondi;

// Does the same voting job twice on one archive: first with plain reads and updates, then through
// the real form driven from code. Misura starts the data modules, runs the direct side, keeps its
// counts and outcomes, resets the rows with Azzera, then opens the form and clicks its button once
// per resolution. The sides are judged by the rows they stored, read back by Favorevoli and Esiti.
// The form registry, the modal answerer and sqlEngine are shared by the whole process, so Misura
// clears them at its end, ready for a run on another database.
constexpr int kPartecipanti = 300;
constexpr int kDelibere = 10;

bool Popola()
{
    bool ok = bench::ScriviGestioneAperta();
    for (const char* sql : {
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(20,2,'Proprieta','M',1)",
             "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
             "values(1,'Maggioranza',1,2,1,2,0)",
             "insert into Assemblee(idAssemblea,idCondominio,Data,Tipo,Convocazione,idTabella) "
             "values(1,1,'2025-05-10',0,1,20)",
         })
        ok = ok && DbExecute(sql) == 1;
    // One unit per person here, with a reading of p % 7 + 1, so from 1 to 7 and never 0: person 6
    // gets 7, person 7 gets 1.
    for (int p = 1; p <= kPartecipanti && ok; ++p) {
        const std::string id = std::to_string(p);
        ok = DbExecute("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(" + id +
                       ",1,'Persona " + id + "'," + id + ")") == 1 &&
             DbExecute("insert into Unita(idUnita,idCondominio,Interno,Ordine,idProprietarioUni) values(" + id +
                       ",1,'" + id + "'," + id + "," + id + ")") == 1 &&
             DbExecute("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + id + ",1," +
                       std::to_string(p % 7 + 1) + ")") == 1 &&
             DbExecute("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Presente,Millesimi,"
                       "Ordine,Persona) values(" + id + ",1," + id + ",1,0," + id + ",'Persona " + id + "')") == 1;
    }
    for (int d = 1; d <= kDelibere && ok; ++d)
        ok = DbExecute("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine,"
                       "TitoloDelibera) values(" + std::to_string(d) + ",1,20,1," + std::to_string(d) +
                       ",'Delibera " + std::to_string(d) + "')") == 1;
    return ok && CreaVotiMancanti(1, 0);
}

int Favorevoli()
{
    std::unique_ptr<db::TDataSet> n(DbQuery("select count(*) from VotoDelibera where Voto='F'", true));
    // A count that could not be read gives -1, which can never equal the 3,000 votes expected, so
    // Misura fails instead of taking it for zero votes.
    return n != nullptr && !n->Eof() ? n->Fields(0)->AsInteger() : -1;
}

// Each resolution's outcome and counts, a line each in order.
std::vector<std::string> Esiti()
{
    std::vector<std::string> esiti;
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idDeliberaAssemblea,Approvata,PersoneFavorevoli,PersoneVotanti,MillesimiFavorevoli,"
                "MillesimiVotanti from DelibereAssemblea where idAssemblea=1 order by idDeliberaAssemblea",
                true));
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        std::string riga;
        // The bar keeps neighbouring numbers apart: without it the counts 12 and 3 would read the
        // same as 1 and 23.
        for (int campo = 0; campo < 6; ++campo)
            riga += (campo == 0 ? "" : "|") + righe->Fields(campo)->AsString();
        esiti.push_back(std::move(riga));
    }
    return esiti;
}

// The votes back to unknown and the resolutions' counts cleared, as before either side.
void Azzera()
{
    // Without this reset the direct side's votes and outcomes would still be there, and a form
    // that changed nothing would pass. SqlFalse lets the engine in use supply its own false.
    EseguiBench("update VotoDelibera set Voto='?'");
    EseguiBench("update DelibereAssemblea set Approvata=" + sqlEngine->SqlFalse() +
                ",PersoneFavorevoli=0,PersoneVotanti=0,MillesimiFavorevoli=0,MillesimiVotanti=0");
}

bool Misura(const char* nome, const std::string& connessione)
{
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("%s: archivio non preparato\n", nome);
        return false;
    }
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    bool ok = false;
    {
        // The inner block makes the modules go, on the normal path, while sqlEngine is still set
        // and before the engine declared outside is destroyed.
        clsModuliDati moduli;
        if (damCondominio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("%s: moduli non avviati\n", nome);
            sqlEngine = nullptr;
            return false;
        }
        // Every question of the run is answered Yes.
        vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow&) { return static_cast<int>(vcl::IDYES); });

        auto inizio = std::chrono::steady_clock::now();
        int lette = bench::LeggiTutto("select * from Assemblee where idCondominio=1", true) +
                    bench::LeggiTutto("select * from PersoneAssemblea where idAssemblea=1", true) +
                    bench::LeggiTutto("select * from DelibereAssemblea where idAssemblea=1", true);
        bool fatto = true;
        for (int d = 1; d <= kDelibere; ++d) {
            lette +=
                bench::LeggiTutto("select * from VotoDelibera where idDeliberaAssemblea=" + std::to_string(d), true);
            // One transaction per resolution, so the votes and the recount are committed together.
            // The recount is given the meeting's id, 1, and not d. After a failure fatto skips the
            // later updates, though the reads go on.
            fatto = fatto && regole::InUnaTransazione([d] {
                        return DbExecute("update VotoDelibera set Voto='F' where idDeliberaAssemblea=" +
                                         std::to_string(d)) >= 0 &&
                               VerificaApprovazioneDelibere(1);
                    });
        }
        const double diretto = Secondi(inizio);
        const int favorevoliDiretti = Favorevoli();
        const std::vector<std::string> esitiDiretti = Esiti();
        Azzera();

        // Registered before the clock restarts, so that only opening and using the form is timed.
        RegistraFormAnagrafica();
        inizio = std::chrono::steady_clock::now();
        ApriForm(vornbase::clsString("frmAssemblee"));
        // Runs the events queued by the opening inside the timed span; the same call after each
        // click does this for the button's work.
        QApplication::processEvents();
        auto* form = dynamic_cast<TfrmAssemblee*>(IstanzaForm(vornbase::clsString("frmAssemblee")));
        // The resolutions table belongs to the shared data module, not to the form. cmdTuttiClick
        // is given no resolution id, so LocateId first moves this table to the one to vote on. A
        // resolution not found is skipped without a message, but the count then falls short: 2,700
        // instead of 3,000 for one missed.
        db::TDataSet* delibere = damCondominio->FindComponent<db::TADOTable>("tblDelibereAssemblea");
        if (form != nullptr && delibere != nullptr) {
            for (int d = 1; d <= kDelibere; ++d)
                if (LocateId(delibere, "idDeliberaAssemblea", d)) {
                    form->cmdTuttiClick(true);
                    QApplication::processEvents();
                }
        }
        const double maschera = Secondi(inizio);
        const int favorevoliMaschera = Favorevoli();
        const std::vector<std::string> esitiMaschera = Esiti();
        const int attesi = kPartecipanti * kDelibere;
        // The size check keeps two empty lists from passing as equal.
        const bool uguali = esitiMaschera == esitiDiretti && esitiDiretti.size() == kDelibere;
        ok = form != nullptr && fatto && uguali && favorevoliDiretti == attesi && favorevoliMaschera == attesi;
        std::printf("%-10s %d righe lette, %d voti: maschera %.3f s, lettura e aggiornamenti %.3f s, rapporto %.2f "
                    "(obiettivo <= 2)%s\n",
                    nome, lette, attesi, maschera, diretto, diretto > 0 ? maschera / diretto : 0.0,
                    ok ? "" : "  ESITO DIVERSO");
        if (form == nullptr)
            std::printf("%-10s la maschera delle assemblee non si e' aperta\n", nome);
        if (favorevoliDiretti != attesi || favorevoliMaschera != attesi)
            std::printf("%-10s voti favorevoli su %d: maschera %d, aggiornamenti %d\n", nome, attesi,
                        favorevoliMaschera, favorevoliDiretti);
        if (!uguali) {
            std::size_t d = 0;
            // Finds the first difference. If the lists part at index 2 the message names
            // resolution 3, since the ids start at 1 and the query sorts by them; a list that has
            // already ended shows an empty text.
            while (d < esitiMaschera.size() && d < esitiDiretti.size() && esitiMaschera[d] == esitiDiretti[d])
                ++d;
            std::printf("%-10s esiti di %zu delibere (maschera) e %zu (aggiornamenti), dalla delibera %zu: maschera "
                        "'%s', aggiornamenti '%s'\n",
                        nome, esitiMaschera.size(), esitiDiretti.size(), d + 1,
                        d < esitiMaschera.size() ? esitiMaschera[d].c_str() : "",
                        d < esitiDiretti.size() ? esitiDiretti[d].c_str() : "");
        }
        // Order matters: the forms close, and their events run, while the modules still exist and
        // the answerer still says Yes to a question asked on closing. The registry is emptied
        // because a further run registers the forms again.
        ChiudiTutteLeForm();
        QApplication::processEvents();
        vcl::SetModalAnswerer({});
        AzzeraRegistroForm();
    }
    // The engine is destroyed when this function returns, so the global must not go on pointing at
    // it.
    sqlEngine = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it is set first; the last
    // argument, 1, replaces a value already there.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-assemblee-form");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "assembleeform", Misura) ? 0 : 1;
}

// The import of the previous program's exports, offscreen, one run each, on SQLite and, with CONDAVERO_PG, on
// PostgreSQL: an expenses export of 5,000 rows against writing the same entries and registrations from ready values
// by plain statements (the numbers reserved once, one prepared insert per entry and per registration, the account's
// balance moved once, in one transaction), the rows of both sides compared; a units export of 2,000 owners against
// pasting the same person and unit lines. Prints processor and wall times and their ratios.
#include "bench/support/CasaBench.h"
#include "bench/support/EseguiBench.h"
#include "bench/support/AvvioBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/Conti.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"
#include "bench/support/TempoBench.h"

#include <QDir>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Tempo;

constexpr int kSpese = 5000;
constexpr int kUnita = 2000;

struct Esito {
    Tempo spese, speseBase, unita, unitaBase;
    bool ok = true;
    std::string righe;
};

// Entries and registrations of one side, by the start of their note: how many and their cents.
struct Righe {
    long long movimenti = 0, centesimi = 0, registrazioni = 0, centesimiRegistrati = 0;
    bool operator==(const Righe&) const = default;
};

long long Numero(const std::string& sql)
{
    const db::ResultSet r = sqlEngine->GetConnection()->Query(sql);
    return r.RowCount() == 0 || r.Cells[0].IsNull() ? 0 : r.Cells[0].ToInt64();
}

Righe Conta(const std::string& inizio)
{
    const std::string dove = " where Movimenti.Note like '" + inizio + " %'";
    Righe r;
    r.movimenti = Numero("select count(*) from Movimenti" + dove);
    r.centesimi = Numero("select sum(round(Importo*100)) from Movimenti" + dove);
    const std::string registrate = " from MovCC inner join Movimenti on MovCC.idMovimento=Movimenti.idMovimento" + dove;
    r.registrazioni = Numero("select count(*)" + registrate);
    r.centesimiRegistrati = Numero("select sum(round(MovCC.Importo*100))" + registrate);
    return r;
}

std::string Testo(const Righe& r)
{
    return std::to_string(r.movimenti) + " entries of " + std::to_string(r.centesimi) + " cents, " +
           std::to_string(r.registrazioni) + " registrations of " + std::to_string(r.centesimiRegistrati) + " cents";
}

// The plain writing of the entries and their registrations, as the import writes them.
void ScriviBase(int capitolo, int fornitore, int conto, int causale)
{
    db::TADOConnection& connessione = *sqlEngine->GetConnection();
    const int primo = Gestione.ProssimoContatore(vornbase::clsString("M1"), 0, 0, 0, kSpese) - kSpese + 1;
    const std::string giorno = "2024-01-08";
    const std::string condominio = std::to_string(Gestione.idCondominio);
    const int anno = SelectInt("select idEsercizio from Esercizi where idCondominio=" + condominio + " and Inizio<=" +
                               DbDate(db::TDateTime{45300}, false) + " and Fine>=" + DbDate(db::TDateTime{45300}, false));
    int progressivo = anno == 0 ? 0
                                : SelectInt("select max(Progressivo) from MovCC where idCondominio=" + condominio +
                                            " and idEsercizioReg=" + std::to_string(anno));
    const auto id = [](int valore) { return valore == 0 ? db::Value() : db::Value(valore); };
    std::int64_t totale = 0;
    for (int i = 0; i < kSpese; ++i) {
        const db::Currency importo = db::Currency::FromScaled((123456 + i) * 100);
        const db::ResultSet nuovo = connessione.Query(
            "insert into Movimenti(Derivato,Tipo,idGestione,idEsercizio,Data,bNonRipartire,bIgnora,bNoCC,bNoStato,"
            "bNoAC,bForzaCertificazione,Importo,idCapitolo,idUnita,Note,Numero,idFornitore,NumeroDocumento,"
            "DataDocumento,Acconti,Pagato,PagatoRit,AccontiEse,PagatoEse,PagatoRitEse,AccontiGes,PagatoGes,"
            "PagatoRitGes) values(0,1,:g,:e,:d,:f,:f,:f,:f,:f,:f,:i,:c,null,:n,:num,:forn,:doc,:d,0,0,0,0,0,0,0,0,0) "
            "returning idMovimento",
            {{"g", Gestione.idGestione}, {"e", Gestione.idEsercizio}, {"d", db::Value(giorno)}, {"f", false},
             {"i", importo}, {"c", capitolo}, {"n", db::Value("Base " + std::to_string(i))}, {"num", primo + i},
             {"forn", fornitore}, {"doc", db::Value("B" + std::to_string(i))}});
        if (nuovo.RowCount() != 1) {
            std::fprintf(stderr, "bench: entry %d not written\n", i);
            std::exit(1);
        }
        connessione.Execute(
            "insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,Progressivo,idMovimento,idConto,idCausale,Data,"
            "Importo,CodiceTributoF24,Descrizione,Verificato,IgnoraMovCC) values(:cond,:e,:reg,:prog,:m,:conto,:cau,:d,"
            ":i,null,:descr,:f,:f)",
            {{"cond", Gestione.idCondominio}, {"e", Gestione.idEsercizio}, {"reg", id(anno)},
             {"prog", id(anno == 0 ? 0 : ++progressivo)}, {"m", nuovo.Cells[0]}, {"conto", conto}, {"cau", causale},
             {"d", db::Value(giorno)}, {"i", importo}, {"descr", db::Value("bonifico")}, {"f", false}});
        totale += importo.Val;
    }
    RegistraSuSaldo(conto, causale, db::Currency::FromScaled(totale));
    EseguiBench("update Gestioni set bErroreRiparto=" + std::string(sqlEngine->SqlTrue()) +
                " where idGestione=" + std::to_string(Gestione.idGestione));
}

// The condominium's units and persons as `prefisso` names them: how many, and how many units have as owner the
// person of their number with that person's address.
std::string Anagrafe(const std::string& prefisso)
{
    const std::string condominio = std::to_string(Gestione.idCondominio);
    const long long unita = Numero("select count(*) from Unita where idCondominio=" + condominio);
    const long long persone = Numero("select count(*) from Persone where idCondominio=" + condominio);
    const long long proprietari = Numero(
        "select count(*) from Unita inner join Persone on Persone.idPersona=Unita.idProprietarioUni where "
        "Unita.idCondominio=" + condominio + " and Persone.Nominativo='" + prefisso +
        " persona '||trim(Unita.Interno) and Persone.Indirizzo='Via Po '||trim(Unita.Interno) and "
        "Persone.CAP='10100' and Persone.Comune='Torino'");
    return std::to_string(unita) + " units, " + std::to_string(persone) + " persons, " +
           std::to_string(proprietari) + " units with their owner";
}

double Rapporto(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

void NuovoCondominio(const std::string& nome)
{
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "Nome", nome);
    condomini->Post();
}

TfrmWizardCondominioNew* Wizard()
{
    auto* form = static_cast<TfrmWizardCondominioNew*>(NuovoWizardCondominioNew());
    form->AfterConstruction();
    form->show();
    return form;
}

std::string Scrivi(const std::string& cartella, const std::string& nome, const std::string& testo)
{
    const std::string percorso = cartella + "/" + nome;
    std::ofstream(percorso, std::ios::binary | std::ios::trunc) << testo;
    return percorso;
}

// The instructions, the file, and the closing of the file dialog.
bool Importa(TfrmWizardCondominioNew* form, const std::string& percorso)
{
    vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); });
    vcl::QueueAnswer([percorso](vcl::TModalCall& call) {
        call.Value = QString::fromStdString(percorso);
        return static_cast<int>(vcl::IDOK);
    });
    vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDCANCEL); });
    return form->ImportaGestionalePrecedente() && vcl::TakeUnanswered().empty();
}

std::string RigaUnita(int n, const std::string& prefisso)
{
    std::vector<std::string> celle(33);
    celle[3] = "1";
    celle[4] = std::to_string(n);
    celle[6] = "Appartamento";
    celle[7] = "Proprietario";
    celle[9] = prefisso + " persona " + std::to_string(n);
    celle[11] = "Via Po " + std::to_string(n);
    celle[12] = "10100";
    celle[13] = "Torino";
    std::string riga;
    for (std::size_t i = 0; i < celle.size(); ++i)
        riga += (i == 0 ? "" : ";") + celle[i];
    return riga + "\r\n";
}

Esito UnaMisura(const std::string& connessione, const std::string& cartella)
{
    Esito esito;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    sqlEngine = engine.get();
    esito.ok = bench::CreaArchivioSu(*engine, connessione, [] { return true; });
    bench::AvviaSenzaDomande(connessione);
    clsModuliDati moduli;
    NuovoCondominio("Spese");
    EseguiBench("insert into Causali(Nome) values('Dare')");
    EseguiBench("insert into Fornitori(Ditta) values('Idraulica Blu')");
    TfrmWizardCondominioNew* form = Wizard();
    // The chapter and the account the expenses name, made beforehand on both sides.
    form->CaricaDizionarioCapitoli();
    form->CaricaDizionarioConti();
    vcl::QueueAnswer([](vcl::TModalCall& call) {
        auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (scelta == nullptr)
            return static_cast<int>(vcl::mrCancel);
        scelta->Seleziona(0);
        scelta->cmdTlbConfermaClick();
        return scelta->ModalResult();
    });
    const int capitolo = form->TrovaOCreaCapitolo(vornbase::clsString("Manutenzioni"));
    const int conto = form->TrovaOCreaConto(vornbase::clsString("Banca Uno"));
    const int fornitore = SelectInt("select idFornitore from Fornitori where Ditta='Idraulica Blu'");
    const int causale = SelectInt("select idCausale from Causali where Nome='Dare'");

    esito.speseBase = bench::Misura([&] {
        clsTransaction scope(*sqlEngine);
        ScriviBase(capitolo, fornitore, conto, causale);
        esito.ok = scope.Commit() && esito.ok;
    });
    std::string spese = "Protoc.;Dt.compet.;Dt.pagam.;Dt.fattur.;Descrizione;Importo;Fornitore;Conto;Documento;"
                        "Risorsa;Rif.pag.;Imprevisto;Ripartizione;Scadenza;Note interne;Riconciliato\r\n";
    for (int i = 0; i < kSpese; ++i) {
        char importo[32];
        std::snprintf(importo, sizeof importo, "%d,%02d", (123456 + i) / 100, (123456 + i) % 100);
        spese += std::to_string(i) + ";08/01/2024;08/01/2024;08/01/2024;Import " + std::to_string(i) + ";" + std::string(importo) +
                 ";Idraulica Blu;Manutenzioni;I" + std::to_string(i) + ";Banca Uno;bonifico;;;;;\r\n";
    }
    const std::string fileSpese = Scrivi(cartella, "spese.csv", spese);
    esito.spese = bench::Misura([&] { esito.ok = Importa(form, fileSpese) && esito.ok; });
    // Both sides wrote every row, the same cents.
    const Righe base = Conta("Base");
    const Righe importate = Conta("Import");
    esito.righe = "floor " + Testo(base) + "; import " + Testo(importate);
    esito.ok = esito.ok && base == importate && base.movimenti == kSpese && base.registrazioni == kSpese &&
               base.centesimi > 0;
    delete form;

    // Units: the same owners pasted as the import writes them, on a condominium of their own.
    NuovoCondominio("Incollate");
    form = Wizard();
    std::string persone;
    std::string unita;
    for (int n = 1; n <= kUnita; ++n) {
        const std::string nome = "Incollate persona " + std::to_string(n);
        persone += nome + "\tVia Po " + std::to_string(n) + "\t\t10100\tTorino\t\t\t\t\t\t\t\t\t" + std::to_string(n) +
                   "\t\t\t\t\t\t\t\t\t\t\t\tProprietario\r\n";
        unita += "1\t" + std::to_string(n) + "\t\tAppartamento\t" + nome + "\t\t\t\t" + std::to_string(n) + "\t\t\t\t\r\n";
    }
    esito.unitaBase = bench::Misura([&] {
        form->IncollaDati(2, vornbase::clsString(persone.c_str()));
        form->IncollaDati(3, vornbase::clsString(unita.c_str()));
    });
    const std::string incollate = Anagrafe("Incollate");
    delete form;
    NuovoCondominio("Importate");
    form = Wizard();
    std::string export_ = "Palazzina;Gruppo;Progressivo;Piano;Interno;Codice;Tipo;Ruolo;Saldo;Denominazione;Titolo;"
                          "Indirizzo;CAP;Citt\xE0;Prov;Nazione;Sped. Denominazione;Sped. Indirizzo;Sped. CAP;"
                          "Sped. Citt\xE0;Sped. Prov;Sped. Nazione;CodFisc;P.IVA;Tel1;Tel2;Tel3;Fax;Email;Pec;Sub;Note;"
                          "Altro\r\n";
    for (int n = 1; n <= kUnita; ++n)
        export_ += RigaUnita(n, "Importate");
    const std::string fileUnita = Scrivi(cartella, "unita.csv", export_);
    esito.unita = bench::Misura([&] { esito.ok = Importa(form, fileUnita) && esito.ok; });
    // Both sides wrote every unit with its owner, the same rows.
    const std::string importateUnita = Anagrafe("Importate");
    const std::string tutte = std::to_string(kUnita) + " units, " + std::to_string(kUnita) + " persons, " +
                              std::to_string(kUnita) + " units with their owner";
    esito.righe += "\n  pasted " + incollate + "; imported " + importateUnita;
    esito.ok = esito.ok && incollate == tutte && importateUnita == tutte;
    delete form;
    sqlEngine = nullptr;
    return esito;
}

// True when no message box came up unanswered on the way: one would be a failure the user saw.
bool NessunaDomanda()
{
    const std::vector<vcl::TModalCall> domande = vcl::TakeUnanswered();
    for (const vcl::TModalCall& domanda : domande)
        std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
    return domande.empty();
}

void Stampa(const char* nome, const Esito& e)
{
    std::printf("%s expenses: written by plain statements %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f "
                "wall (%.2f on processor time; target at most 3, under 10 s)\n  %s\n",
                nome, e.speseBase.Muro, e.speseBase.Cpu, e.spese.Muro, e.spese.Cpu, Rapporto(e.spese.Muro, e.speseBase.Muro),
                Rapporto(e.spese.Cpu, e.speseBase.Cpu), e.righe.c_str());
    std::printf("%s units: the same lines pasted %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f on "
                "processor time (%.2f wall; target at most 1.2)\n",
                nome, e.unitaBase.Muro, e.unitaBase.Cpu, e.unita.Muro, e.unita.Cpu, Rapporto(e.unita.Cpu, e.unitaBase.Cpu),
                Rapporto(e.unita.Muro, e.unitaBase.Muro));
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-importa");
    if (!casa)
        return 1;
    const std::string cartella = bench::CartellaPropria("importa");
    QDir().mkpath(QString::fromStdString(cartella));
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = cartella + "/archivio.db";
    std::fclose(std::fopen(file.c_str(), "wb"));
    bool ok = true;
    const Esito lite = UnaMisura("Provider=SQLite;Data Source=" + file, cartella);
    Stampa("SQLite", lite);
    ok = ok && lite.ok;
    ok = NessunaDomanda() && ok;
    if (const char* pg = std::getenv("CONDAVERO_PG"); pg != nullptr && *pg != 0) {
        const std::string schema = "bench_importa_" + std::to_string(getpid());
        {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create schema " + schema);
        }
        const Esito post = UnaMisura(std::string(pg) + ";options=-c search_path=" + schema + ",public", cartella);
        Stampa("PostgreSQL", post);
        ok = ok && post.ok;
        ok = NessunaDomanda() && ok;
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop schema " + schema + " cascade");
    }
    QDir(QString::fromStdString(cartella)).removeRecursively();
    if (!ok)
        std::fprintf(stderr, "FAILED: a side wrote nothing, or not the same rows\n");
    return ok ? 0 : 1;
}

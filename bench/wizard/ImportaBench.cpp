// The import of the previous program's exports, offscreen, one run each, on SQLite and, with CONDAVERO_PG, on
// PostgreSQL: an expenses export of 5,000 rows against appending the same entries through the year module and their
// registrations through InserisciMovCC from ready values, in one transaction; a units export of 2,000 owners against
// pasting the same person and unit lines. Prints processor and wall times and their ratios.
#include "bench/support/EseguiBench.h"
#include "bench/support/AvvioBench.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/business/PagamentiMovimenti.h"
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
};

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

    // The same entries and registrations from ready values.
    db::TDataSet* movimenti = form->tblMovimentiConsuntivo;
    if (!movimenti->Active())
        movimenti->Open();
    const db::TDateTime data{45300};
    esito.speseBase = bench::Misura([&] {
        clsTransaction scope(*sqlEngine);
        for (int i = 0; i < kSpese; ++i) {
            movimenti->Append();
            SetFieldAsDateTime(movimenti, "Data", data.Val);
            SetFieldAsCurrency(movimenti, "Importo", db::Currency::FromScaled(123456 + i));
            SetFieldAsId(movimenti, "idCapitolo", capitolo);
            SetFieldAsId(movimenti, "idFornitore", fornitore);
            SetFieldAsClsString(movimenti, "Note", vornbase::clsString(("Base " + std::to_string(i)).c_str()));
            SetFieldAsClsString(movimenti, "NumeroDocumento", vornbase::clsString(std::to_string(i).c_str()));
            SetFieldAsDateTime(movimenti, "DataDocumento", data.Val);
            movimenti->Post();
            InserisciMovCC(Gestione.idEsercizio, GetFieldAsInt(movimenti, "idMovimento"), conto, causale, data,
                           db::Currency::FromScaled(123456 + i), vornbase::clsString(), vornbase::clsString("bonifico"),
                           false);
        }
        esito.ok = scope.Commit() && esito.ok;
    });
    std::string spese = "Protoc.;Dt.compet.;Dt.pagam.;Dt.fattur.;Descrizione;Importo;Fornitore;Conto;Documento;"
                        "Risorsa;Rif.pag.;Imprevisto;Ripartizione;Scadenza;Note interne;Riconciliato\r\n";
    for (int i = 0; i < kSpese; ++i) {
        char importo[32];
        std::snprintf(importo, sizeof importo, "%d,%04d", (123456 + i) / 10000, (123456 + i) % 10000);
        spese += std::to_string(i) + ";08/01/2024;08/01/2024;08/01/2024;Import " + std::to_string(i) + ";" + std::string(importo) +
                 ";Idraulica Blu;Manutenzioni;" + std::to_string(i) + ";Banca Uno;bonifico;;;;;\r\n";
    }
    const std::string fileSpese = Scrivi(cartella, "spese.csv", spese);
    esito.spese = bench::Misura([&] { esito.ok = Importa(form, fileSpese) && esito.ok; });
    esito.ok = esito.ok && SelectInt("select count(*) from MovCC") == 2 * kSpese &&
               SelectInt("select count(*) from Movimenti where Note like 'Import %'") == kSpese;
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
    esito.ok = esito.ok && SelectInt("select count(*) from Unita where idCondominio=" +
                                     std::to_string(Gestione.idCondominio)) == kUnita;
    delete form;
    sqlEngine = nullptr;
    return esito;
}

void Stampa(const char* nome, const Esito& e)
{
    std::printf("%s expenses: appended from ready values %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f "
                "on processor time (%.2f wall; target at most 1.3)\n",
                nome, e.speseBase.Muro, e.speseBase.Cpu, e.spese.Muro, e.spese.Cpu, Rapporto(e.spese.Cpu, e.speseBase.Cpu),
                Rapporto(e.spese.Muro, e.speseBase.Muro));
    std::printf("%s units: the same lines pasted %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f on "
                "processor time (%.2f wall; target at most 1.2)\n",
                nome, e.unitaBase.Muro, e.unitaBase.Cpu, e.unita.Muro, e.unita.Cpu, Rapporto(e.unita.Cpu, e.unitaBase.Cpu),
                Rapporto(e.unita.Muro, e.unitaBase.Muro));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string cartella = bench::CartellaPropria("importa");
    QDir().mkpath(QString::fromStdString(cartella));
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = cartella + "/archivio.db";
    std::fclose(std::fopen(file.c_str(), "wb"));
    const Esito lite = UnaMisura("Provider=SQLite;Data Source=" + file, cartella);
    Stampa("SQLite", lite);
    bool ok = lite.ok;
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
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop schema " + schema + " cascade");
    }
    QDir(QString::fromStdString(cartella)).removeRecursively();
    return ok ? 0 : 1;
}

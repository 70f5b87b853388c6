// The detailed withholding summary over 50,000 entries of 20 condominiums and 200 suppliers, built into the grid
// device, against one set-based statement of the same per-supplier sums read into plain strings. One run of each,
// on an SQLite archive of its own.
#include "bench/support/CasaBench.h"
#include "bench/support/StampaBench.h"
#include "common/forms/Chiedi.h"
#include "platform/vcl/StdCtrls.h"
#include "reports/fiscal/clsStampaGridRiepilogoRitenute.h"


#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using bench::Secondi;

constexpr int kMovimenti = 50000;
constexpr int kCondomini = 20;
constexpr int kFornitori = 200;

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) < 0) {
        std::printf("istruzione rifiutata: %s\n", sql.c_str());
        std::exit(1);
    }
}

void Popola()
{
    Esegui("begin");
    Esegui("insert into Fornitori(idFornitore,Ditta,Ordine) values(900,'Studio Bench',0)");
    for (int c = 1; c <= kCondomini; ++c) {
        const std::string id = std::to_string(c);
        Esegui("insert into Condomini(idCondominio,Nome,CF,bProva,Ordine,idAmministratore) values(" + id +
               ",'Condominio " + id + "','800000000" + std::to_string(10 + c) + "',0," + id + ",900)");
        Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + id + "," + id + ",'2024')");
        Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + id + "," + id + "," +
               id + ",'Ordinaria')");
    }
    for (int f = 1; f <= kFornitori; ++f)
        Esegui("insert into Fornitori(idFornitore,Ditta,CF,Ordine) values(" + std::to_string(f) + ",'Fornitore " +
               std::to_string(f) + "','CF" + std::to_string(f) + "',0)");
    for (int m = 1; m <= kMovimenti; ++m) {
        const std::string id = std::to_string(m);
        char data[16];
        std::snprintf(data, sizeof data, "2024-%02d-%02d", m % 12 + 1, m % 28 + 1);
        Esegui("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,Data,DataPagamento,"
               "Importo,Ritenuta,PagatoRit,Pagato,bForzaCertificazione) values(" +
               id + "," + std::to_string(m % kCondomini + 1) + "," + std::to_string(m % kFornitori + 1) + "," + id +
               ",0,1,'" + data + "','" + data + "',1200,200," + (m % 3 == 0 ? "200" : "0") + ",1000,0)");
        Esegui("insert into MovCU(idMovimento,CU00,CU09,Imponibile,Esente,IVA) values(" + id + ",'" +
               (m % 2 == 0 ? "1040" : "1019") + "',200,1000,0,0)");
    }
    Esegui("commit");
}

// The sums the summary prints, by condominium, supplier and tax code, in one statement.
const char* kSomme =
    "select Condomini.idCondominio,Condomini.Nome,Fornitori.idFornitore,Fornitori.Ditta,MovCU.CU00,sum(MovCU.CU09) "
    "as Ritenuta,sum(Movimenti.PagatoRit) as PagatoRit,sum(MovCU.Imponibile) as Imponibile,sum(MovCU.Esente) as "
    "Esente,sum(MovCU.IVA) as IVA,sum(Movimenti.Importo) as Importo,sum(Movimenti.Pagato) as Pagato from Movimenti "
    "left join MovCU on Movimenti.idMovimento=MovCU.idMovimento left join Gestioni on "
    "Movimenti.idGestione=Gestioni.idGestione left join Condomini on Gestioni.idCondominio=Condomini.idCondominio "
    "left join Fornitori on Fornitori.idFornitore=Movimenti.idFornitore where Movimenti.idFornitore is not null and "
    "Movimenti.DataPagamento between '2024-01-01' and '2024-12-31 23:59:59' and Movimenti.Derivato=0 and "
    "(Movimenti.Ritenuta<>0 or Movimenti.bForzaCertificazione=1) group by Condomini.Ordine,Condomini.Nome,"
    "Condomini.idCondominio,Fornitori.idFornitore,Fornitori.Ditta,MovCU.CU00 order by Condomini.Ordine,"
    "Condomini.Nome,Condomini.idCondominio,Fornitori.Ditta,MovCU.CU00";

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-riepilogo");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    bench::ArchivioBench archivio;
    if (!archivio.Creato)
        return 1;
    Popola();

    TfrmAnteprima anteprima;
    anteprima.AfterConstruction();
    anteprima.ImpostaStampa(std::make_unique<clsStampaGridRiepilogoRitenuteDettagliata>(&anteprima, 0));
    anteprima.Stampa()->ImpostaStili();
    // The period, every condominium, every withholding (the one administrator is taken without asking).
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->txtDal->SetText(QStringLiteral("01/01/2024"));
        form->txtAl->SetText(QStringLiteral("31/12/2024"));
        form->cmdChiediOk->Click();
        return static_cast<int>(vcl::mrOk);
    });
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->cmdTlbTuttiOkClick();
        return form->ModalResult();
    });
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->Seleziona(2);
        form->cmdTlbConfermaClick();
        return form->ModalResult();
    });
    auto inizio = std::chrono::steady_clock::now();
    anteprima.Stampa()->CreaRighe();
    const double riepilogo = Secondi(inizio);
    const int righe = anteprima.grd->GetRows();

    const auto [testi, query] = bench::LeggiInStringhe(
        kSomme, {"Nome", "Ditta", "CU00", "Ritenuta", "PagatoRit", "Imponibile", "Esente", "IVA", "Importo", "Pagato"});
    std::printf("entries %d, condominiums %d, suppliers %d, grid rows %d, strings %zu; detailed summary %.2f s; "
                "set-based sums into strings %.2f s; ratio %.2f (target within 5)\n",
                kMovimenti, kCondomini, kFornitori, righe, testi, riepilogo, query, riepilogo / query);
    return 0;
}

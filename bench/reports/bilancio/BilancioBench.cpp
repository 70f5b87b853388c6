// The budget and final balance by chapter over 100,000 actual entries (one row per entry in the detailed form,
// chapter totals in the plain one) built into the grid device, against the same query read into plain strings.
// One run of each, on an SQLite archive of its own.
#include "bench/support/CasaBench.h"
#include "bench/support/StampaBench.h"
#include "platform/vcl/StdCtrls.h"
#include "reports/statements/clsStampaGridBilancio.h"


#include <cstdio>
#include <string>

namespace {

constexpr int kMovimenti = 100000;
constexpr int kTabelle = 10;
constexpr int kCapitoliPerTabella = 10;
constexpr int kPersone = 200;

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) < 0) {
        std::printf("istruzione rifiutata: %s\n", sql.c_str());
        std::exit(1);
    }
}

void Popola()
{
    const std::string t = sqlEngine->SqlTrue();
    Esegui("insert into Condomini(idCondominio,Nome) values(1,'Bench')");
    Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
           "values(2,1,'2026','2026-01-01','2026-12-31')");
    Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)");
    Esegui("insert into Gruppi(idGruppo,idCondominio,Path,Nome,Ordine) values(10,1,'0','Tutti',1)");
    Esegui("insert into z_TipiDocumento(IdTipoDocumento,Nome) values(1,'Fattura')");
    Esegui("insert into Fornitori(idFornitore,Ditta) values(1,'Impresa Alfa')");
    Esegui("begin");
    for (int p = 1; p <= kPersone; ++p) {
        const std::string id = std::to_string(p);
        Esegui("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine) values(" + id +
               ",1,'Condomino " + id + "',1," + id + ")");
        Esegui("insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(" + id +
               ",1,'U" + id + "','" + id + "'," + id + "," + id + ")");
    }
    for (int tabella = 1; tabella <= kTabelle; ++tabella) {
        const std::string idTabella = std::to_string(100 + tabella);
        Esegui("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,Bilancio,Raffronto) values(" +
               idTabella + ",2,'Tabella " + std::to_string(tabella) + "','M','mill.'," + idTabella + "," + t + "," +
               t + ")");
        for (int c = 1; c <= kCapitoliPerTabella; ++c) {
            const std::string idCapitolo = std::to_string(tabella * 100 + c);
            Esegui("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,"
                   "Segno,bStampaNeiBilanci,bStampaDaPagare,bDettaglio,idSottocontoDi) values(" +
                   idCapitolo + ",2,'Capitolo " + idCapitolo + "','U'," + idTabella + ",10,100,0,0,-1," + t + "," + t +
                   "," + t + ",0)");
        }
    }
    for (int m = 1; m <= kMovimenti; ++m) {
        const int capitolo = (m % kTabelle + 1) * 100 + (m / kTabelle) % kCapitoliPerTabella + 1;
        const std::string persona = std::to_string(m % kPersone + 1);
        Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
               "Pagato,PagatoRit,Data,idTipoDoc,NumeroDocumento,DataDocumento,idPersona,idUnita,idFornitore,"
               "NoteBrevi) values(" +
               std::to_string(m) + ",2,3,1," + std::to_string(m) + ",0," + std::to_string(capitolo) + ",123.45,100,"
               "3.45,'2026-03-10',1,'" + std::to_string(m) + "','2026-03-01'," + persona + "," + persona +
               ",1,'nota')");
    }
    Esegui("commit");
}

// The same query, each field the builder reads taken as a string.
std::pair<std::size_t, double> Stringhe(int variante)
{
    return bench::LeggiInStringhe(
        clsStampaGridBilancio::TestoQuery(variante, "3", true, false, false),
        {"Segno",       "Capitolo",       "TipoCap",   "idTabella",     "idCapitolo",         "idSottoContoDi",
         "DettaglioCap", "TipoTab",       "bStampaDaPagareCap", "Importo", "Tipo",        "Pagato",
         "PagatoRit",   "NumeroDocumento", "DataDocumento", "Numero",   "Derivato",      "Data",
         "TipoDocumento", "Nominativo",   "NomePrivacy", "Interno",     "Ditta",         "NoteBrevi",
         "DataPagamento", "MovDataDal",   "MovDataAl",   "Tabella",     "TitoloStampa"});
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-bilancio");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    bench::ArchivioBench archivio;
    if (!archivio.Creato)
        return 1;
    Popola();
    bench::ContestoGestione3();

    const auto [righeDettaglio, dettaglio] = bench::CostruisciStampa<clsStampaGridBilancioConsuntivoEsteso>();
    const auto [testiDettaglio, queryDettaglio] = Stringhe(7);
    const auto [righeCapitoli, capitoli] = bench::CostruisciStampa<clsStampaGridBilancioConsuntivo>();
    const auto [testiCapitoli, queryCapitoli] = Stringhe(1);
    std::printf("entries %d; detailed: grid rows %d, %.2f s; query into %zu strings %.2f s; ratio %.2f\n", kMovimenti,
                righeDettaglio, dettaglio, testiDettaglio, queryDettaglio, dettaglio / queryDettaglio);
    std::printf("entries %d; by chapter: grid rows %d, %.2f s; query into %zu strings %.2f s; ratio %.2f\n",
                kMovimenti, righeCapitoli, capitoli, testiCapitoli, queryCapitoli, capitoli / queryCapitoli);
    return 0;
}

// The page "Azioni" of the support maintenance form: one-shot repair and transfer tools.
#include "screen/app/shell/ManutenzioneArchivi.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/ManutenzioneLetture.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Shell.h"
#include "engine/routines/Distribuzione.h"
#include "engine/routines/Manutenzione.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/Edizione.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <QDir>
#include <QImage>
#include <QPdfDocument>

#include <algorithm>

#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

bool ConfermaAzione(const char* domanda, bool secondoPredefinito)
{
    return condavero::MostraMessageBox(domanda, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string()) == vcl::IDYES;
}

db::TADOConnection* Connessione()
{
    return sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
}

// The first column of every row as integers.
std::vector<int> Interi(const std::string& sql, const db::Params& parametri)
{
    std::vector<int> valori;
    const db::ResultSet righe = Connessione()->Query(sql, parametri);
    const std::size_t larghezza = righe.Columns.size();
    for (std::size_t riga = 0; riga < righe.RowCount(); ++riga)
        valori.push_back(static_cast<int>(righe.Cells[riga * larghezza].ToInt64()));
    return valori;
}

// The lines of a text joined by CR LF, empty ones left out.
vornbase::clsCStrings Righe(const std::string& testo)
{
    vornbase::clsCStrings righe = vornbase::clsCStrings::InitLines(clsString::FromStdString(testo));
    righe.RemoveEmpty(' ');
    return righe;
}

// The amount at four decimals, exactly: no floating point between the two.
db::Currency ValutaEsatta(const vornbase::clsCurrency& importo)
{
    std::int64_t valore = importo.Value();
    int decimali = importo.Decimals();
    for (; decimali < 4; ++decimali)
        valore *= 10;
    for (; decimali > 4; --decimali)
        valore = (valore + (valore >= 0 ? 5 : -5)) / 10;
    return db::Currency::FromScaled(valore);
}

// Writes the pages that exist among those asked, in page order, at 400 dpi as "<radice>_<n>.jpg" (n from 1) into
// the folder; the bar goes from 1 to the last page asked, or to the page count. The number of pictures written, -1
// when the PDF cannot be read.
int ScriviPagineJpeg(const QString& pdf, std::vector<int> pagine, const QString& cartella, const QString& radice,
                     vcl::TProgressBar* bar)
{
    QPdfDocument documento;
    if (documento.load(pdf) != QPdfDocument::Error::None)
        return -1;
    std::sort(pagine.begin(), pagine.end());
    const int conteggio = documento.pageCount();
    bar->SetMin(1);
    bar->SetMax(std::min(pagine.back(), conteggio));
    int scritte = 0;
    for (int pagina = 1; pagina <= conteggio; ++pagina) {
        bar->SetPosition(pagina);
        if (std::find(pagine.begin(), pagine.end(), pagina) == pagine.end())
            continue;
        const QSizeF punti = documento.pagePointSize(pagina - 1);
        const QImage immagine = documento.render(pagina - 1, (punti * 400.0 / 72.0).toSize());
        const QString file = QDir(cartella).filePath(radice + QStringLiteral("_") + QString::number(scritte + 1) +
                                                     QStringLiteral(".jpg"));
        if (immagine.isNull() || !immagine.save(file, "JPEG"))
            return -1;
        ++scritte;
    }
    return scritte;
}

}  // namespace

condavero::Elemento TfrmManutenzioneArchivi::PaginaAzioni()
{
    using enum condavero::TipoRiga;
    // Every action writes the archive or files beside it: under a reading right the form refuses it.
    const auto azione = [](const char* nome, const char* testo, vcl::TButton** membro, std::function<void()> clic) {
        return condavero::Pezzo({Comando, nome, testo, {}, {.in = membro, .clic = std::move(clic), .scrive = true}});
    };
    return condavero::Linea({
        condavero::Colonna({
            azione("cmdEsportaArchivi", "Esporta Archivi", &cmdEsportaArchivi, [this] { cmdEsportaArchiviClick(); }),
            azione("cmdUUEncode", "-> Encode Base64 per Vesko", &cmdUUEncode, [this] { cmdUUEncodeClick(true); }),
            azione("cmdUUDecode", "<- Decode Base64 per Vesko", &cmdUUDecode, [this] { cmdUUEncodeClick(false); }),
            azione("cmdCreaPagamenti", "Crea pagamenti", &cmdCreaPagamenti, [this] { cmdCreaPagamentiClick(); }),
            azione("cmdForzaVersione", "Forza versione", &cmdForzaVersione, [this] { cmdForzaVersioneClick(); }),
            azione("cmdAcquisisciMovimenti", "Acquisisci Movimenti da file qfa...", &cmdAcquisisciMovimenti,
                   [this] { cmdAcquisisciMovimentiClick(); }),
            azione("cmdTest", "Correggi SottoConti dopo apertura Esercizio", &cmdTest, [this] { cmdTestClick(); }),
            azione("cmdAggiornamentiFiscali", "Aggiorna il modulo per Certificazione Ritenute o 770",
                   &cmdAggiornamentiFiscali, [this] { cmdAggiornamentiFiscaliClick(); }),
            azione("cmdEstraIndici", "Estrai Indici", &cmdEstraIndici, [this] { cmdEstraIndiciClick(); }),
            azione("cmdVerificaDistruttivaSP", "verifica approfondita dello stato patrimoniale",
                   &cmdVerificaDistruttivaSP, [this] { cmdVerificaDistruttivaSPClick(); }),
            condavero::Pezzo({Etichetta, "lblMovimento", "...", {}, {.in = &lblMovimento}}),
        }, {.allunga = 1, .compatta = true}),
        condavero::Gruppo("grpTabelle", "Tabelle da riscrivere", condavero::Colonna({
            condavero::Pezzo({Righe, "memTabelle", nullptr, nullptr, {.in = &memTabelle}}, 1),
            azione("cmdRiscriviTabelle", "Riscrivi Tabelle...", &cmdRiscriviTabelle,
                   [this] { cmdRiscriviTabelleClick(); }),
            condavero::Pezzo({Etichetta, "txtTabella", "...", {}, {.in = &txtTabella}}),
        }), {.in = &grpTabelle, .allunga = 1}),
        condavero::Componente<vcl::TProgressBar>("bar", &bar, [](vcl::TProgressBar& avanzamento) {
            avanzamento.setOrientation(Qt::Vertical);
            avanzamento.SetMin(0);
            avanzamento.SetMax(100);
        }),
    });
}

void TfrmManutenzioneArchivi::cmdEsportaArchiviClick()
{
    std::string errore;
    const EsitoDistribuzione esito = EsportaArchiviDistribuzione(LeggiCartelleDistribuzione(), errore);
    if (esito == EsitoDistribuzione::NienteDaFare)
        return;
    if (esito == EsitoDistribuzione::Fallito) {
        condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
        // Without its connection the program cannot go on.
        if (sqlEngine == nullptr || sqlEngine->GetConnection() == nullptr || !sqlEngine->GetConnection()->Connected())
            TerminaApplicazione();
        return;
    }
    condavero::EmettiBeep();
    condavero::MostraMessaggio(clsString("Ok!"), false, false);
    TerminaApplicazione();
}

void TfrmManutenzioneArchivi::cmdEstraIndiciClick()
{
    std::string errore;
    if (EstraiIndiciDistribuzione(LeggiCartelleDistribuzione(), errore) == EsitoDistribuzione::Fallito)
        condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
}

bool TfrmManutenzioneArchivi::RiscriviTabelleProgresso(void* form, int posizione, int massimo)
{
    auto* questo = static_cast<TfrmManutenzioneArchivi*>(form);
    questo->bar->SetMax(massimo);
    questo->bar->SetPosition(posizione);
    questo->bar->repaint();
    return true;
}

void TfrmManutenzioneArchivi::cmdForzaVersioneClick()
{
    bool numero = false;
    const long long versione =
        vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Versione da impostare?"), QStringLiteral("0"))
            .trimmed()
            .toLongLong(&numero);
    if (!numero || versione < 2010000001LL || versione > 2022999999LL)
        return;
    if (condavero::MostraMessageBox("Imposto la versione degli archivi a " + std::to_string(versione) + "?", true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    try {
        Connessione()->Execute("update Versioni set Numero=:n", {{"n", db::Value(static_cast<std::int64_t>(versione))}});
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmManutenzioneArchivi::cmdUUEncodeClick(bool codifica)
{
    if (!ConfermaAzione("Converto in Base64 per la Vesko?", false))
        return;
    condavero::clsMouseWait attesa;
    std::map<int, std::string> convertiti;
    try {
        // The years' balance-sheet detail lives in its own table, one text a line.
        const db::ResultSet righe = Connessione()->Query(
            "select idDettaglioVoci,Testo from DettaglioVoci where idEsercizio is not null and idEsercizio<>0");
        const std::size_t larghezza = righe.Columns.size();
        for (std::size_t riga = 0; riga < righe.RowCount(); ++riga) {
            const int id = static_cast<int>(righe.Cells[riga * larghezza].ToInt64());
            const db::Value& valore = righe.Cells[riga * larghezza + 1];
            if (id == 0 || valore.IsNull())
                continue;
            const clsString testo = clsString::FromStdString(valore.ToString()).FromUtf8().Trim();
            if (testo.Length() == 0)
                continue;
            // A text that already decodes to a compressed block is in the encoded form.
            clsString decodificato = testo;
            decodificato.DecodeBase64();
            const bool codificato = decodificato.Length() > 0 && decodificato.UncompressLZ();
            if (codifica == codificato)
                continue;
            clsString risultato = testo;
            if (codifica) {
                risultato.CompressLZ(false, 9, 2);
                risultato.EncodeBase64(256, clsString("\r\n"));
            } else {
                risultato = decodificato;
            }
            convertiti[id] = risultato.ToUtf8().ToStdString();
        }
        clsTransaction scope(Connessione());
        for (const auto& [id, testo] : convertiti)
            Connessione()->Execute("update DettaglioVoci set Testo=:t where idDettaglioVoci=:id",
                                   {{"t", db::Value(testo)}, {"id", db::Value(id)}});
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        return;
    }
    condavero::MostraInformazione("Ok");
}

void TfrmManutenzioneArchivi::cmdCreaPagamentiClick()
{
    condavero::clsMouseWait attesa;
    condavero::MostraMessaggio(
        clsString("ATTENZIONE: questa funzione crea sul c/c del Condominio le registrazioni di pagamento/versamento "
                  "per tutti i Movimenti che non risultano pagati. Viene usata la data di registrazione del Movimento "
                  "come data di pagamento. Vengono create anche le registrazioni di versamento ritenuta d'acconto, al "
                  "primo giorno feriale, a partire dal 16 del mese seguente il pagamento. Si considerano solo i "
                  "Movimenti di Uscita; quelli Divisi vengono considerati tutti uscite."),
        false, false);
    condavero::MostraMessaggio(
        clsString("ATTENZIONE: questa funzione non andrebbe mai usata, salvo casi particolari in cui non sono stati "
                  "registrati correttamente i Movimenti del Consuntivo. Il suo utilizzo \xE8 a rischio e pericolo "
                  "dell'utente: l'unico modo di annullarne gli effetti \xE8 la cancellazione e/o la correzione manuale "
                  "delle registrazioni create da Condavero oppure il ripristino dell'ultimo backup. Condavero non pu\xF2 "
                  "sapere quali fornitori sono stati pagati e se o quando le relative ritenute sono state versate. "
                  "Effettuare il backup prima di confermare la richiesta che seguir\xE0 questo avviso."),
        false, false);
    if (!ConfermaAzione("ATTENZIONE: la creazione registrazioni, una volta avviata, non potra n\xE9 essere interrotta n\xE9 "
            "annullata. Vuoi creare automaticamente le registrazioni di pagamento per tutti i Movimenti di questa "
            "Gestione?",
            true))
        return;
    int conto = manutenzione::Intero("select idConto from Condomini where idCondominio=:id", Gestione.idCondominio);
    if (conto == 0) {
        condavero::MostraMessaggio(clsString("Devi assegnare il conto corrente predefinito al Condominio!"), true,
                                   false);
        ApriForm(clsString("frmCondomini"));
        return;
    }
    try {
        const db::ResultSet righe = Connessione()->Query(
            "select Movimenti.idMovimento,Movimenti.Numero,Movimenti.Derivato,Capitoli.Tipo from Movimenti left join "
            "Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=1 and Movimenti.idGestione=:id "
            "order by Movimenti.Numero,Movimenti.idMovimento",
            {{"id", db::Value(Gestione.idGestione)}});
        const std::size_t larghezza = righe.Columns.size();
        for (std::size_t riga = 0; riga < righe.RowCount(); ++riga) {
            const db::Value* celle = &righe.Cells[riga * larghezza];
            memSql->SetText(QStringLiteral("Movimento N. ") + QString::number(celle[1].ToInt64()));
            if (!celle[2].IsNull() && celle[2].ToInt64() != 0)
                continue;
            const std::string tipo = celle[3].IsNull() ? std::string() : celle[3].ToString().substr(0, 1);
            if (tipo == "D" || tipo == "M" || tipo == "U")
                CreaPagamentiMovimenti(static_cast<int>(celle[0].ToInt64()), false, true, conto, nullptr, clsString(),
                                       false, 0, 0);
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    memSql->SetText(QStringLiteral("Finito!"));
}

void TfrmManutenzioneArchivi::cmdRiscriviTabelleClick()
{
    if (sqlEngine == nullptr)
        return;
    sqlEngine->Disconnect();
    sqlEngine->Connect();
    std::vector<std::string> nomi;
    // The memo's text holds no CR: each line ends with LF alone.
    for (const QString& riga : memTabelle->toPlainText().split(u'\n'))
        nomi.push_back(condavero::FromQt(riga));
    std::vector<std::string> elencate;
    for (const std::string& nome : nomi)
        if (!nome.empty())
            elencate.push_back(nome);
    condavero::MostraAvanzamento(clsString("Fase 1/3: eliminazione indici..."));
    lblMovimento->repaint();
    // What is dropped here is made again in phase 3: its create statements are taken before. With no table listed
    // nothing is dropped (an empty list would name every table).
    const std::string crea = elencate.empty() ? std::string() : TestoIndici(false, true, elencate);
    if (!elencate.empty())
        if (!EsitoAvvisato(DbExecuteStrings(Righe(TestoIndici(true, false, elencate)))))
            return;
    sqlEngine->Disconnect();
    sqlEngine->Connect();

    condavero::MostraAvanzamento(clsString("Fase 2/3: riscrittura tabelle..."));
    vornbase::clsCStrings registro;
    const std::string totale = std::to_string(nomi.size());
    for (std::size_t i = 0; i < nomi.size(); ++i) {
        if (nomi[i].empty())
            continue;
        txtTabella->SetCaption(condavero::ToQt(std::to_string(i + 1) + "/" + totale + ": " + nomi[i]));
        const int esito = sqlEngine->RebuildTable(nomi[i], &RiscriviTabelleProgresso, this);
        registro.Add(new clsString(clsString::FromStdString(nomi[i] + "\t" + std::to_string(esito))));
        txtTabella->repaint();
    }
    txtTabella->SetCaption(QStringLiteral("..."));
    condavero::MostraAvanzamento(clsString("Fase 3/3: riscrittura indici..."));
    lblMovimento->repaint();
    // The index re-creation closes the other windows, this one too (freed once the command has ended).
    RicreaIndici();
    // A refused index is told and noted in the log; the archives are closed all the same.
    if (!EsitoAvvisato(DbExecuteStrings(Righe(crea))))
        registro.Add(new clsString("indici\t-1"));

    const clsString file = condavero::NomeFileTemporaneo("cndv_", "txt", false);
    std::string log;
    for (int i = 0; i < registro.Count(); ++i) {
        const clsString riga = registro.GetValue(i);
        log.append(riga.Text(), riga.Length());
        log.append("\r\n");
    }
    if (vornbase::ScriviFileSicuro(
            file.SystemPath(), [&log](int fd) { return vornbase::ScriviTutto(fd, log); }, 0600))
        condavero::ApriConShellStr(file, clsString());
    else
        condavero::MostraMessaggio(clsString("Non riesco a scrivere il file ") + file, true, false);
    sqlEngine->Disconnect();
    condavero::MostraInformazione("Ora chiudi e riapri Condavero");
    bArchiviChiusi = true;
}

void TfrmManutenzioneArchivi::cmdTestClick()
{
    // No current year has no source year either.
    const int origine =
        manutenzione::Intero("select idFromEse from Esercizi where idEsercizio=:id", Gestione.idEsercizio);
    if (origine == 0)
        return;
    if (!ConfermaAzione("Correggo il collegamento mastro/Sottoconto dei Capitoli?", true))
        return;
    // Each chapter of the new year without a master gets the chapter of the new year copied from its source
    // chapter's master (the lowest id when several were copied from it).
    const auto candidati = [](const std::string& vecchio, const std::string& nuovo) {
        return " from Capitoli C2Old inner join Capitoli C2New on C2Old.idSottoContoDi=C2New.idFromCap where "
               "C2Old.idCapitolo=Capitoli.idFromCap and C2Old.idEsercizio=:" +
               vecchio + " and C2New.idEsercizio=:" + nuovo;
    };
    try {
        clsTransaction scope(Connessione());
        Connessione()->Execute("update Capitoli set idSottoContoDi=(select min(C2New.idCapitolo)" +
                                   candidati("v1", "n1") +
                                   ") where idEsercizio=:n2 and idSottoContoDi is null and exists(select 1" +
                                   candidati("v3", "n3") + ")",
                               {{"v1", db::Value(origine)},
                                {"n1", db::Value(Gestione.idEsercizio)},
                                {"n2", db::Value(Gestione.idEsercizio)},
                                {"v3", db::Value(origine)},
                                {"n3", db::Value(Gestione.idEsercizio)}});
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmManutenzioneArchivi::cmdVerificaDistruttivaSPClick()
{
    condavero::clsMouseWait attesa;
    if (!ConfermaAzione("Questa funzione effettua una verifica approfondita dello Stato Patrimoniale e potrebbe richiedere "
            "molto tempo.\n\nVuoi proseguire?",
            false) ||
        !ConfermaAzione("Sei proprio sicuro di voler effettuare questa verifica approfondita dello Stato Patrimoniale?", true)) {
        condavero::MostraInformazione("Finito");
        return;
    }
    std::vector<int> ids;
    std::vector<int> numeri;
    std::vector<int> gestioniMovimenti;
    std::vector<int> gestioni;
    try {
        const db::ResultSet righe = Connessione()->Query(
            "select Movimenti.idEsercizio,Movimenti.idGestione,Movimenti.idMovimento,Movimenti.Numero from Esercizi "
            "left join Movimenti on Esercizi.idEsercizio=Movimenti.idEsercizio left join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo where Esercizi.idCondominio=:id and Movimenti.Tipo=1 and "
            "Movimenti.bIgnora=" + sqlEngine->SqlFalse() + " and Capitoli.Tipo<>'S' order by "
            "Movimenti.Numero,Movimenti.idEsercizio,Movimenti.idGestione",
            {{"id", db::Value(Gestione.idCondominio)}});
        const std::size_t larghezza = righe.Columns.size();
        for (std::size_t riga = 0; riga < righe.RowCount(); ++riga) {
            const db::Value* celle = &righe.Cells[riga * larghezza];
            if (celle[1].IsNull() || celle[1].ToInt64() == 0)
                continue;
            const int gestione = static_cast<int>(celle[1].ToInt64());
            ids.push_back(static_cast<int>(celle[2].ToInt64()));
            numeri.push_back(celle[3].IsNull() ? 0 : static_cast<int>(celle[3].ToInt64()));
            gestioniMovimenti.push_back(gestione);
            if (std::find(gestioni.begin(), gestioni.end(), gestione) == gestioni.end())
                gestioni.push_back(gestione);
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        return;
    }
    if (ids.empty()) {
        condavero::MostraInformazione("Finito");
        return;
    }
    // Every flag and total the search changes is undone at its end, whatever happens on the way.
    clsTransaction scope(Connessione());
    try {
        const db::Currency iniziale = SbilancioStatoPatrimoniale(Gestione);
        const auto marca = [&ids](std::size_t da, std::size_t a, bool ignora) {
            vornbase::clsCInts scelti;
            for (std::size_t i = da; i <= a; ++i)
                scelti.AddCopies(ids[i], 1);
            const std::string valore = ignora ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse();
            EsitoObbligato(
                DbExecuteByIds("update Movimenti set bIgnora=" + valore + " where idMovimento in(#ids#)", scelti, 50));
            EsitoObbligato(
                DbExecuteByIds("update MovCC set IgnoraMovCC=" + valore + " where idMovimento in(#ids#)", scelti, 50));
        };
        // A recalculation that does not complete leaves no total to compare: the search ends with no verdict (the
        // recalculation has said what failed).
        const auto totale = [&gestioni]() -> std::optional<db::Currency> {
            if (!RicalcolaGestioni(Gestione, gestioni, false))
                return std::nullopt;
            return SbilancioStatoPatrimoniale(Gestione);
        };
        const std::size_t ultimo = ids.size() - 1;
        marca(0, ultimo, true);
        const std::optional<db::Currency> senzaMovimenti = totale();
        if (senzaMovimenti && senzaMovimenti->Val == iniziale.Val) {
            condavero::MostraMessaggio(clsString("Nessun Movimento altera lo Stato Patrimoniale."), false, false);
        } else if (senzaMovimenti) {
            int lo = 0;
            int hi = static_cast<int>(ultimo);
            int mid = (lo + hi) / 2;
            while (lo <= hi) {
                lblMovimento->SetCaption(condavero::ToQt(
                    "Movimenti [" + std::to_string(numeri[lo]) + "-" + std::to_string(numeri[mid]) + "]-" +
                    std::to_string(numeri[hi]) + " " + condavero::TestoImportoEuro(iniziale, false).ToStdString()) +
                    QStringLiteral("\u20AC"));
                lblMovimento->repaint();
                marca(0, ultimo, true);
                marca(static_cast<std::size_t>(lo), static_cast<std::size_t>(mid), false);
                const std::optional<db::Currency> parziale = totale();
                if (!parziale)
                    break;
                const db::Currency nuovo = *parziale;
                if (nuovo.Val == iniziale.Val)
                    hi = mid;
                else
                    lo = mid + 1;
                const int prossimo = (lo + hi) / 2;
                if (prossimo == mid) {
                    const QString gestione = manutenzione::Testo(
                        "select Descrizione from Gestioni where idGestione=:id", gestioniMovimenti[mid]);
                    condavero::MostraMessaggio(
                        clsString::FromStdString(
                            "Ho identificato un potenziale problema di Stato Patrimoniale al Movimento Numero " +
                            std::to_string(numeri[mid]) + " della " + condavero::FromQt(gestione) + " diff: " +
                            condavero::TestoImportoEuro(db::Currency::FromScaled(nuovo.Val - iniziale.Val), false)
                                .ToStdString()),
                        true, false);
                    break;
                }
                mid = prossimo;
            }
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    scope.Rollback();
    condavero::MostraInformazione("Finito");
}

void TfrmManutenzioneArchivi::cmdAcquisisciMovimentiClick()
{
    vcl::TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Condominio (*.qfa)|*.qfa|Tutti i file (*.*)|*.*");
    if (!dlg.Execute(this))
        return;
    db::TDataSet* movimenti = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
    if (movimenti == nullptr || Gestione.idEsercizio == 0)
        return;
    RefreshDataSet(movimenti);
    ferrolo::clsArchivio archivio;
    if (archivio.LoadArchiveFile(condavero::FromQtString(dlg.FileName)) != 1) {
        condavero::MostraMessaggio(clsString("Non riesco a leggere l'archivio ") + condavero::FromQtString(dlg.FileName),
                                   true, false);
        return;
    }
    const int condominio =
        ScegliCondominio(nullptr, nullptr, clsString("Condominio da cui prelevare i Movimenti?"), &archivio, 0);
    if (condominio <= 0)
        return;
    const int esercizio =
        ScegliEsercizio(nullptr, nullptr, clsString("Esercizio da cui prelevare i Movimenti?"), condominio, &archivio);
    if (esercizio <= 0)
        return;
    const int gestione =
        ScegliGestione(nullptr, nullptr, clsString("Gestione da cui prelevare i Movimenti?"), esercizio, &archivio);
    if (gestione <= 0)
        return;
    // The ids chosen in the pickers are the archive's own integers.
    const int righe = archivio.SqlQuery(
        clsString::FromStdString("select * from Movimenti where Tipo=1 and Derivato=0 and idGestione=" +
                                 std::to_string(gestione)),
        false, clsString());
    if (righe < 0) {
        condavero::MostraMessaggio(clsString("Non riesco a leggere i Movimenti dell'archivio: ") + archivio.GetLastError(),
                                   true, false);
        return;
    }
    // A person or unit of another condominium is not carried over: its id would name another row here.
    const auto delCondominio = [](const char* tabella, const char* chiave, int id) {
        return !Interi(std::string("select ") + chiave + " from " + tabella + " where " + chiave +
                                      "=:id and idCondominio=:c",
                                  {{"id", db::Value(id)}, {"c", db::Value(Gestione.idCondominio)}})
                               .empty();
    };
    std::map<int, int> sceltiAMano;
    // A chapters' list that failed (said to the user) stops the copy: nothing of it is kept.
    bool interrotta = false;
    try {
        clsTransaction scope(Connessione());
        for (archivio.SqlFirst(righe); !archivio.SqlEof(righe); archivio.SqlNext(righe)) {
            if (archivio.SqlGetIntFieldByName(righe, clsString("idMovimento"), 0) == 0)
                continue;
            const int origine = archivio.SqlGetIntFieldByName(righe, clsString("idCapitolo"), 0);
            int capitolo = 0;
            if (const auto scelto = sceltiAMano.find(origine); scelto != sceltiAMano.end()) {
                capitolo = scelto->second;
            } else {
                const clsString nome = archivio.QueryStr(
                    clsString::FromStdString("select Nome,idCapitolo from Capitoli where idCapitolo=" +
                                             std::to_string(origine)),
                    clsString(), false);
                const std::vector<int> trovati =
                    Interi("select idCapitolo from Capitoli where idEsercizio=:id and Nome=:nome",
                           {{"id", db::Value(Gestione.idEsercizio)}, {"nome", db::Value(nome.ToUtf8().ToStdString())}});
                if (!trovati.empty()) {
                    capitolo = trovati.front();
                } else {
                    capitolo = ScegliCapitolo(nullptr, nullptr,
                                              clsString("Quale Capitolo vuoi usare per registrare \"") + nome + "\"",
                                              false, 0, clsString(), nullptr, 0);
                    if (capitolo > 0)
                        sceltiAMano[origine] = capitolo;
                }
            }
            if (capitolo < 0) {
                interrotta = true;
                break;
            }
            if (capitolo == 0)
                continue;
            const int persona = archivio.SqlGetIntFieldByName(righe, clsString("idPersona"), 0);
            const int unita = archivio.SqlGetIntFieldByName(righe, clsString("idUnita"), 0);
            const vornbase::clsCurrency importo =
                archivio.SqlGetCurrFieldByName(righe, clsString("Importo"), 0);
            const vornbase::clsDateTime data = archivio.SqlGetDateFieldByName(righe, clsString("Data"), 0);
            movimenti->Append();
            // The archive's date by its parts: its own serial counts days from another origin.
            SetFieldAsDateTime(movimenti, "Data", data.IsEmpty() ? 0.0 : condavero::TestoInData(data, true).Val);
            SetFieldAsInt(movimenti, "Numero", archivio.SqlGetIntFieldByName(righe, clsString("Numero"), 0));
            SetFieldAsId(movimenti, "idPersona", delCondominio("Persone", "idPersona", persona) ? persona : 0);
            SetFieldAsId(movimenti, "idUnita", delCondominio("Unita", "idUnita", unita) ? unita : 0);
            SetFieldAsCurrency(movimenti, "Importo", ValutaEsatta(importo));
            SetFieldAsClsString(movimenti, "Note", archivio.SqlGetTextFieldByName(righe, clsString("Note"), 0));
            SetFieldAsId(movimenti, "idCapitolo", capitolo);
            movimenti->Post();
        }
        if (!interrotta && !scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        if (movimenti->State() != db::TDataSetState::dsBrowse)
            movimenti->Cancel();
        condavero::MostraEccezione(errore);
    }
    archivio.SqlClose(righe);
    RefreshDataSet(movimenti);
}

void TfrmManutenzioneArchivi::cmdAggiornamentiFiscaliClick()
{
    if (!ConfermaAzione("Funzione riservata all'assistenza.\n\nScarica dal sito dell'Agenzia delle Entrate il modulo PDF "
            "aggiornato; dovrai poi aprirlo e completare la configurazione.",
            false))
        return;
    const clsString pagina = Gestione.ReadSetting(clsString("PaginaModuliSostituti"), clsString());
    if (pagina.Length() > 0)
        condavero::ApriConShellStr(pagina, clsString());
    vcl::TOpenDialog dlgPDF;
    dlgPDF.Filter = QStringLiteral("File PDF (*.pdf)|*.pdf|Tutti i file (*.*)|*.*");
    if (!dlgPDF.Execute(this))
        return;
    vornbase::clsStrings moduli;
    moduli.AddString(clsString("Modulo Certificazione Ritenute"));
    moduli.AddString(clsString("Modulo 770"));
    bool scelto = false;
    const int modulo = ScegliDaElenco(nullptr, clsString(), moduli, false, clsString("Qual \xE8 il PDF?"), nullptr,
                                      true, -1, &scelto);
    if (!scelto)
        return;
    const bool certificazione = modulo == 0;
    // A page read whole; one that is no number is told, and nothing is exported.
    const auto chiedi = [](const QString& domanda, int proposto) {
        const std::string risposta = condavero::FromQt(
            vcl::InputBox(QStringLiteral("Esportazione modulo"), domanda, QString::number(proposto)).trimmed());
        const auto pagina =
            vornbase::LeggiIntero(risposta, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!pagina && !risposta.empty())
            condavero::MostraMessaggio(clsString(vornbase::InteroNonValido(risposta).c_str()), true, false);
        return pagina ? static_cast<int>(*pagina) : 0;
    };
    const int frontespizio = chiedi(QStringLiteral("Numero della pagina di frontespizio"), certificazione ? 1 : 2);
    if (frontespizio <= 0)
        return;
    const int seconda = chiedi(QStringLiteral("Numero della pagina ") +
                                   (certificazione ? QStringLiteral("per lavoro autonomo")
                                                   : QStringLiteral("del quadro ST")),
                               certificazione ? 8 : 23);
    if (seconda <= 0)
        return;
    condavero::clsMouseWait attesa;
    const std::string radice = certificazione ? fiscale::kModuloCertificazione : fiscale::kModulo770;
    const clsString cartellaModuli = sqlEngine != nullptr ? sqlEngine->ModuleFolder() : clsString();
    // The pictures go into a folder of their own: only they are packed.
    const clsString cartella = condavero::CartellaTemporanea(true);
    if (cartellaModuli.Length() == 0 || cartella.Length() == 0) {
        condavero::MostraMessaggio(clsString("Non trovo la cartella dei moduli o quella temporanea."), true, false);
        return;
    }
    const int scritte = ScriviPagineJpeg(dlgPDF.FileName, {frontespizio, seconda}, condavero::ToQt(cartella),
                                         QString::fromStdString(radice), bar);
    if (scritte <= 0) {
        condavero::MostraMessaggio(clsString("Non riesco a leggere le pagine del PDF."), true, false);
        return;
    }
    const clsString pacchetto = clsString::FromStdString(
        condavero::UnisciPercorso(cartellaModuli.ToStdString(), radice + ".dat"));
    if (vornbase::clsPackage::PackFileList(pacchetto, cartella, clsString("*.jpg"), 2, clsString(),
                                           vornbase::clsCStrings(), nullptr, nullptr) < 0) {
        condavero::MostraMessaggio(clsString("Non riesco a scrivere il file ") + pacchetto, true, false);
        return;
    }
    condavero::ApriConShellStr(cartellaModuli, clsString());
    condavero::MostraInformazione("La grafica del modulo \xE8 pronta: caricala sul sito in download/moduli");
    condavero::MostraInformazione("Aggiorna il modulo " + radice + ".mvq e carica il .mvq rinominandolo in .mvq.dat");
}

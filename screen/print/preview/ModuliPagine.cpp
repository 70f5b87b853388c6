#include "screen/print/preview/StampaBase.h"

#include "screen/print/preview/Anteprima.h"

#include "engine/state/Gestione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/Pictures.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/VornBase/Traccia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

using condavero::TVornWord;
using vornbase::clsString;

namespace {

clsString Numero(long long value)
{
    return clsString::FromStdString(std::to_string(value));
}

// The module name as a file name inside a folder: backslashes become folders of it; none for a name that is
// empty, absolute or climbs out with "..".
bool NomeFileModulo(const clsString& nome, QString& relativo)
{
    relativo = condavero::ToQt(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relativo.isEmpty() || relativo.startsWith(QLatin1Char('/')) || relativo.contains(QLatin1Char(':')))
        return false;
    const QStringList parti = relativo.split(QLatin1Char('/'));
    return std::none_of(parti.begin(), parti.end(),
                        [](const QString& parte) { return parte.isEmpty() || parte == QLatin1String(".."); });
}

void Messaggio(const clsString& testo)
{
    condavero::MostraMessaggio(testo, true, false);
}

// Integer of a decimal text; 0 for anything else.
int Intero(const clsString& testo)
{
    const std::string cifre = testo.ToStdString();
    if (cifre.empty() || cifre.size() > 9 || !std::all_of(cifre.begin(), cifre.end(), ::isdigit))
        return 0;
    return std::stoi(cifre);
}

}  // namespace

bool clsStampaBaseCondavero::CaricaPacchettoSfondi(const clsString& nome, const std::string& pacchetto,
                                                    const std::string& spedito, bool forza)
{
    if (!forza && QFileInfo::exists(QString::fromStdString(pacchetto)))
        return true;
    if (forza || !QFileInfo::exists(QString::fromStdString(spedito))) {
        const clsString indirizzo =
            Gestione.SiteAddress + clsString("/download-dat.php?type=mvq&dat=") + nome.UrlEncode();
        if (Gestione.SiteAddress.IsEmpty() || !Gestione.Download(indirizzo, clsString::FromStdString(pacchetto))) {
            Messaggio(clsString("Non riesco a scaricare la grafica del modulo ") + nome + clsString("!"));
            return QFileInfo::exists(QString::fromStdString(pacchetto));
        }
        return true;
    }
    return condavero::CopiaFileVerificato(spedito, pacchetto, true);
}

void clsStampaBaseCondavero::CaricaSfondiModulo(const clsString& nome, int pagine, const clsString& estensione,
                                                int sinistra, int sopra, int destra, int sotto, bool forzaDownload)
{
    condavero::clsMouseWait attesa;
    Dispositivo = Documento;
    PagineSfondo = pagine;
    SfondoSinistra = sinistra;
    SfondoSopra = sopra;
    SfondoDestra = destra;
    SfondoSotto = sotto;
    Sfondi.clear();
    QString relativo;
    const std::string cartellaModuli = sqlEngine != nullptr ? sqlEngine->ModuleFolder().ToStdString() : std::string();
    const std::string privata = sqlEngine != nullptr ? sqlEngine->PrivateFolder().ToStdString() : std::string();
    const bool nomeValido = NomeFileModulo(nome, relativo);
    const std::string file = relativo.toStdString() + ".dat";
    const std::string spedito = condavero::UnisciPercorso(condavero::CartellaProgramma() + "Moduli", file);
    const std::string pacchetto = condavero::UnisciPercorso(cartellaModuli, file);
    if (nomeValido && !cartellaModuli.empty())
        CaricaPacchettoSfondi(nome, pacchetto, spedito, forzaDownload);
    if (!nomeValido || !QFileInfo::exists(QString::fromStdString(pacchetto))) {
        Messaggio(clsString("Mancano gli sfondi per la creazione del modulo ") + nome +
                  clsString(" e non sono riuscito a scaricarli dal sito di Condavero.\r\n\r\noriginale:\r\n") +
                  clsString::FromStdString(spedito) + clsString("\r\n\r\ndestinazione: ") +
                  clsString::FromStdString(pacchetto));
        return;
    }
    const QString cartella = QString::fromStdString(privata);
    const auto paginaFile = [&](int i) {
        return cartella + QLatin1Char('/') + relativo + QLatin1Char('_') + QString::number(i) +
               condavero::ToQt(estensione);
    };
    // Page files left by an earlier unpacking would stand in for those of a damaged package.
    for (int i = 1; i <= pagine; ++i)
        QFile::remove(paginaFile(i));
    const std::int64_t estratti = vornbase::clsPackage::Unpack(
        clsString::FromStdString(pacchetto), clsString::FromStdString(privata), clsString(), nullptr);
    if (estratti < 0) {
        const std::string causa = estratti == -3 ? "manca la cartella " + privata
                                                 : "non riesco a leggere il pacchetto " + pacchetto;
        Messaggio(clsString("Non riesco a estrarre gli sfondi del modulo ") + nome + clsString(": ") +
                  clsString::FromStdString(causa) + clsString("."));
        Sfondi.resize(static_cast<std::size_t>(std::max(pagine, 0)));
        return;
    }
    for (int i = 1; i <= pagine; ++i) {
        const QString nomeFile = paginaFile(i);
        auto sfondo = std::make_unique<vcl::TBitmap>();
        bool letto = false;
        if (QFileInfo(nomeFile).isFile()) {
            try {
                if (estensione == clsString(".jpg")) {
                    letto = sfondo->LoadFromFile(nomeFile);
                } else {
                    condavero::LoadMetaFile(condavero::FromQtString(nomeFile), *sfondo);
                    letto = true;
                    QFile::remove(nomeFile);
                }
            } catch (const std::exception&) {
                letto = false;
            }
        }
        if (!letto) {
            Messaggio(clsString("Manca il file per lo sfondo!"));
            sfondo.reset();
        }
        // A missing page stays bare: the following pages keep their places.
        Sfondi.push_back(std::move(sfondo));
    }
}

void clsStampaBaseCondavero::CreaPagineModulo(const clsString& nome)
{
    condavero::clsMouseWait attesa;
    if (Documento == nullptr)
        return;
    Documento->DestroyCells();
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    try {
        MargineX = Documento->GetVarInt(clsString("MargineX"), 0);
        MargineY = Documento->GetVarInt(clsString("MargineY"), 0);
        CelleX = Documento->GetVarInt(clsString("CelleX"), 0);
        CelleY = Documento->GetVarInt(clsString("CelleY"), 0);
        ZoomCelleX = Documento->GetVarInt(clsString("ZoomCelleX"), 10000);
        ZoomCelleY = Documento->GetVarInt(clsString("ZoomCelleY"), 10000);
        const std::string letterale = DbString(nome);
        const std::string cerca = "select idModulo from Moduli where Nome=" + letterale;
        idModulo = SelectInt(cerca);
        for (int prova = 0; idModulo == 0 && prova < 2; ++prova) {
            EsitoTollerato(
                DbExecute("insert into Moduli(Nome,Sistema) values(" + letterale + "," + sqlEngine->SqlTrue() + ")"),
                "clsStampaBaseCondavero::CreaPagineModulo");
            idModulo = SelectInt(cerca);
        }
        if (idModulo == 0) {
            Messaggio(clsString("Non riesco a registrare il modulo di stampa ") + nome + clsString("!"));
            return;
        }
        PrimoRecord = true;
        Documento->NamedIntLists.clear();
        Documento->NamedInts.clear();
        // The values and page counts of the last build go too: a new build fills its keyed pages from the start.
        Documento->NamedStringLists.clear();
        Documento->ModulePageCounts.clear();
        if (ApriRecord()) {
            const CelleLetteUnaVolta celle(*this);
            PagineCreate = 0;
            while (ProssimoRecord()) {
                PrimoRecord = false;
                if (Anteprima != nullptr) {
                    Anteprima->lblPagina->SetCaption(QString::number(PagineCreate));
                    Anteprima->lblPagina->repaint();
                }
            }
            ChiudiRecord();
            if (Anteprima != nullptr)
                Anteprima->lblPagina->SetCaption(QStringLiteral("ok"));
        }
    } catch (const std::exception&) {
        // The pages made so far stay.
        vornbase::TracciaEccezione("clsStampaBaseCondavero::CreaPagineModulo");
    }
    PubblicaMacro(Variabili);
    ImpostaTitoloAnteprima(clsString("Modulo ") + nome);
}

int clsStampaBaseCondavero::AggiungiPagineModulo(int idRecord)
{
    if (Documento == nullptr)
        return 0;
    Parametro = idRecord;
    const int pagine = std::max(1, Documento->GetVarInt(clsString("Pagine"), 1));
    int riempite = 0;
    for (int i = 1; i <= pagine; ++i) {
        condavero::clsCell* sfondo = Documento->AddCell(
            clsString(), StileSfondo,
            vcl::Rect(SfondoSinistra + MargineX, SfondoSopra + MargineY, SfondoDestra + MargineX + 2100,
                      SfondoSotto + MargineY + 2970),
            PagineCreate, condavero::ccBody, 0, clsString(), 1, 0, 0, 0, 0);
        if (sfondo != nullptr) {
            const std::size_t indice = static_cast<std::size_t>(i - 1);
            sfondo->SetPicture(indice < Sfondi.size() ? Sfondi[indice].get() : nullptr, 1, 0, 0);
            sfondo->Record = Parametro;
            sfondo->Clickable = false;
        }
        Variabili.Put(clsString("#pagmod#"), Numero(i));
        if (RiempiPaginaModulo(idModulo, i, Documento, CelleX, CelleY, ZoomCelleX, ZoomCelleY, PagineCreate, false) >
            0) {
            ++PagineCreate;
            ++riempite;
        }
    }
    return riempite;
}

int clsStampaBaseCondavero::RiempiPaginaCorrente(int paginaUscita, int spostaX, int spostaY, int zoomX, int zoomY)
{
    const int pagina = PagineSfondo > 0 ? paginaUscita / PagineSfondo + 1 : 0;
    return RiempiPaginaModulo(idModulo, pagina, Documento, spostaX, spostaY, zoomX, zoomY, paginaUscita, false);
}

std::string clsStampaBaseCondavero::TestoCella(const clsString& testo, bool grezzo, bool& persona) const
{
    std::string risultato;
    const std::string sorgente = testo.ToStdString();
    if (grezzo) {
        risultato = sorgente;
    } else {
        std::size_t inizio = 0;
        bool nome = false;
        while (true) {
            const std::size_t fine = sorgente.find('#', inizio);
            const std::string pezzo = sorgente.substr(inizio, fine == std::string::npos ? fine : fine - inizio);
            if (!nome) {
                risultato += pezzo;
            } else if (!pezzo.empty()) {
                if (pezzo == "nominativo" || pezzo == "persona")
                    persona = true;
                const clsString chiave = clsString::FromStdString("#" + pezzo + "#");
                if (Variabili.Exists(&chiave))
                    risultato += Variabili.GetValue(chiave).ToStdString();
            }
            if (fine == std::string::npos)
                break;
            inizio = fine + 1;
            nome = !nome;
        }
    }
    std::replace(risultato.begin(), risultato.end(), '\xA7', '\n');
    return risultato;
}

const std::vector<clsStampaBaseCondavero::CellaModulo>* clsStampaBaseCondavero::CelleModulo(
    const std::string& sql, std::vector<CellaModulo>& celle)
{
    if (celleLette_) {
        const auto letta = celleLette_->find(sql);
        if (letta != celleLette_->end())
            return &letta->second;
    }
    const std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        return nullptr;
    celle.clear();
    for (; !righe->Eof(); righe->Next())
        celle.push_back({GetFieldAsInt(righe.get(), "x"), GetFieldAsInt(righe.get(), "y"),
                         GetFieldAsInt(righe.get(), "w"), GetFieldAsInt(righe.get(), "h"),
                         GetFieldAsInt(righe.get(), "Caratteri"), GetFieldAsInt(righe.get(), "idCellaModulo"),
                         GetFieldAsInt(righe.get(), "Copia"), GetFieldAsString(righe.get(), "Stile"),
                         GetFieldAsString(righe.get(), "Testo"), GetFieldAsString(righe.get(), "Sfondo")});
    if (celleLette_)
        return &((*celleLette_)[sql] = std::move(celle));
    return &celle;
}

int clsStampaBaseCondavero::RiempiPaginaModulo(int modulo, int pagina, TVornWord* documento, int spostaX,
                                              int spostaY, int zoomX, int zoomY, int paginaUscita, bool grezzo)
{
    if (documento == nullptr)
        return 0;
    int aggiunte = 0;
    try {
        bool riempi = true;
        for (auto& [chiave, pagine] : documento->NamedIntLists) {
            std::vector<clsString> correnti;
            std::vector<clsString>& salvati = documento->NamedStringLists[chiave];
            std::size_t posizione = 0;
            std::size_t inizio = 0;
            while (true) {
                const std::size_t virgola = chiave.find(',', inizio);
                std::string nome = chiave.substr(inizio, virgola == std::string::npos ? virgola : virgola - inizio);
                const bool tieni = !nome.empty() && nome.front() == '>';
                if (tieni)
                    nome.erase(0, 1);
                clsString valore = Variabili.GetValue(clsString::FromStdString("#" + nome + "#"));
                if (tieni && valore.IsEmpty() && posizione < salvati.size())
                    valore = salvati[posizione];
                correnti.push_back(valore);
                ++posizione;
                if (virgola == std::string::npos)
                    break;
                inizio = virgola + 1;
            }
            if (correnti == salvati) {
                riempi = std::find(pagine.begin(), pagine.end(), pagina) == pagine.end();
            } else {
                salvati = correnti;
                documento->ModulePageCounts.clear();
            }
        }
        if (!riempi)
            return 0;
        const std::size_t indice = static_cast<std::size_t>(std::max(0, pagina));
        if (documento->ModulePageCounts.size() <= indice)
            documento->ModulePageCounts.resize(indice + 1, 0);
        const int conteggio = ++documento->ModulePageCounts[indice];
        Variabili.Put(clsString("#cntpag#"), Numero(conteggio));
        PreparaPagina(pagina, conteggio);
        const int copia = Dispositivo != nullptr ? Dispositivo->GetVarInt(clsString("copia_scelta"), 0) : 0;
        std::string sql = "select * from CelleModulo where idModulo=" + std::to_string(modulo) +
                          " and (Pagina is null or Pagina in(0," + std::to_string(pagina) + "))";
        if (copia >= 1)
            sql += " and Copia in(0," + std::to_string(copia) + ")";
        // Cells of every page (null or 0) first on both databases.
        sql += " order by coalesce(Pagina,0),(Ordine is not null),Ordine,idCellaModulo";
        std::vector<CellaModulo> lette;
        const std::vector<CellaModulo>* celle = CelleModulo(sql, lette);
        if (celle == nullptr)
            return 0;
        for (const CellaModulo& modello : *celle) {
            const int left = vcl::MulDiv(modello.X, zoomX, 10000) + spostaX;
            const int top = vcl::MulDiv(modello.Y, zoomY, 10000) + spostaY;
            const vcl::TRect rettangolo = vcl::Rect(left, top, left + modello.W, top + modello.H);
            const int stile = documento->NeedStyle(modello.Stile, 1364);
            bool persona = false;
            clsString testo = clsString::FromStdString(TestoCella(modello.Testo, grezzo, persona));
            bool ignora = false;
            const clsString sfondo = clsString::FromStdString(TestoCella(modello.Sfondo, grezzo, ignora));
            const int caratteri = modello.Caratteri;
            if (caratteri > 0) {
                testo = testo.Left(caratteri);
                testo.PadRight(' ', caratteri);
            } else if (caratteri < 0) {
                const int larghezza = -caratteri;
                if (testo.Length() > larghezza)
                    testo = testo.Right(larghezza);
                testo.PadLeft(' ', larghezza);
            }
            condavero::clsCell* cella =
                documento->AddCell(testo, stile, rettangolo, paginaUscita, condavero::ccBody, modello.Id, sfondo, 1,
                                   0, 0, copia == 0 ? modello.Copia : 0, 0);
            if (cella == nullptr)
                continue;
            ++aggiunte;
            if (persona)
                cella->Record = Intero(Variabili.GetValue(clsString("#idPersona#")));
        }
    } catch (const std::exception&) {
        // The page keeps the cells added so far.
        vornbase::TracciaEccezione("clsStampaBaseCondavero::RiempiPaginaModulo");
    }
    return aggiunte;
}

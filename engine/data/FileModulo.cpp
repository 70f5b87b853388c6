#include "engine/data/FileModulo.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/Edizione.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

const char* const kCampiModuli = "idModulo,idBanca,Nome,Note,Configurazione,Sistema,Sql,Rotture,Titolo";
const char* const kTipiModuli = "LLTTTLTTT";
const char* const kCampiCelle = "idCellaModulo,idModulo,X,Y,W,H,Stile,Pagina,Copia,Ordine,Testo,Caratteri";
const char* const kTipiCelle = "LLLLLLTLLLTL";
const char* const kTestiModuli[] = {"Nome", "Note", "Configurazione", "Sql", "Rotture", "Titolo"};
const char* const kInteriCelle[] = {"X", "Y", "W", "H", "Pagina", "Copia", "Ordine", "Caratteri"};
const char* const kTestiCelle[] = {"Stile", "Testo"};
const char* const kNonDisponibile = "Modulo non disponibile.";

// The application's folder of engine tables.
constexpr int kCartellaApplicazione = 3;

bool CreaTabella(ferrolo::clsArchivio& archivio, const char* nome, const char* campi, const char* tipi,
                 const char* chiave, const char* ordine)
{
    const ferrolo::clsTableInfo definizione(nullptr, clsString(nome), clsString(campi), clsString(tipi),
                                            clsString(chiave), clsString(ordine), clsString(), false, nullptr,
                                            kCartellaApplicazione, -1, 0, false, clsString(), false, clsString(),
                                            clsString(), clsString(), clsString());
    return archivio.CreateTable(definizione) != 0 && archivio.FindRowSet(clsString(nome)) != nullptr;
}

// Closes an engine query when it goes.
class QueryArchivio {
public:
    QueryArchivio(ferrolo::clsArchivio& archivio, const clsString& select)
        : archivio_(archivio), id_(archivio.SqlQuery(select, false, clsString()))
    {
    }
    QueryArchivio(const QueryArchivio&) = delete;
    QueryArchivio& operator=(const QueryArchivio&) = delete;
    ~QueryArchivio()
    {
        if (id_ >= 0)
            archivio_.SqlClose(id_);
    }
    int Id() const { return id_; }
    bool Aperta() const { return id_ >= 0; }
    bool Fine() { return archivio_.SqlEof(id_); }
    void Avanti() { archivio_.SqlNext(id_); }
    clsString Testo(const char* campo) { return archivio_.SqlGetTextFieldByName(id_, clsString(campo), -1); }
    int Intero(const char* campo) { return archivio_.SqlGetIntFieldByName(id_, clsString(campo), -1); }

private:
    ferrolo::clsArchivio& archivio_;
    int id_;
};

// Copies the current row of the data set into a new row of the engine query: ints by their names, texts trimmed.
void AggiungiRiga(ferrolo::clsArchivio& archivio, int query, db::TDataSet* riga, const std::vector<const char*>& interi,
                  const std::vector<const char*>& testi)
{
    archivio.SqlNewDataRow(query, false);
    for (const char* campo : interi)
        archivio.SqlSetIntFieldByName(query, clsString(campo), GetFieldAsInt(riga, campo), -1);
    for (const char* campo : testi)
        archivio.SqlSetTextFieldByName(query, clsString(campo), GetFieldAsString(riga, campo), -1);
}

bool StessiCampi(const ferrolo::clsArchivio& archivio, const char* tabella, const char* campi)
{
    ferrolo::clsTableInfo definizione;
    if (archivio.GetTableInfo(clsString(tabella), definizione) == 0)
        return false;
    const clsString presenti = definizione.GetFieldNames();
    return presenti.Length() == clsString(campi).Length() && presenti.Compare(clsString(campi), false) == 0;
}

std::uintmax_t Dimensione(const clsString& file)
{
    std::error_code errore;
    const std::uintmax_t dimensione = fs::file_size(file.SystemPath(), errore);
    return errore ? 0 : dimensione;
}

bool Esiste(const clsString& file)
{
    std::error_code errore;
    return fs::is_regular_file(file.SystemPath(), errore);
}

clsString Unisci(const std::string& cartella, const clsString& file)
{
    return clsString::FromStdString(condavero::UnisciPercorso(cartella, file.ToStdString()));
}

// A file name without folders: what a download may be stored under.
bool NomeSemplice(const clsString& file)
{
    const std::string nome = file.ToStdString();
    return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of("/\\:") == std::string::npos;
}

// The case-insensitive replacement of every occurrence of the text.
clsString SostituisciSenzaMaiuscole(const clsString& testo, const clsString& cerca, const clsString& nuovo)
{
    if (cerca.IsEmpty())
        return testo;
    const std::string sorgente = testo.ToStdString();
    const std::string basso = testo.Lower().ToStdString();
    const std::string chiave = cerca.Lower().ToStdString();
    const std::string sostituto = nuovo.ToStdString();
    std::string risultato;
    std::size_t da = 0;
    for (std::size_t trovato = basso.find(chiave); trovato != std::string::npos;
         trovato = basso.find(chiave, da)) {
        risultato.append(sorgente, da, trovato - da).append(sostituto);
        da = trovato + chiave.size();
    }
    risultato.append(sorgente, da, std::string::npos);
    return clsString::FromStdString(risultato);
}

// The file as given when absolute, else the first of the local folders that holds it (the last one looked at when
// none does).
clsString CercaLocale(const clsString& file)
{
    if (fs::path(file.SystemPath()).is_absolute())
        return file;
    const std::string programma = condavero::CartellaProgramma();
    clsString percorso = Unisci(programma, file);
    if (!Esiste(percorso) && sqlEngine != nullptr)
        percorso = Unisci(sqlEngine->ModuleFolder().ToStdString(), file);
    if (!Esiste(percorso))
        percorso = Unisci(programma + "Moduli", file);
    return percorso;
}

// The file the import reads: the downloaded one, or the first found with content, else fetched; empty when the
// download was asked and failed (the user has been told).
clsString TrovaFile(const clsString& file, bool bDownload, bool& scaricamentoFallito)
{
    scaricamentoFallito = false;
    clsString percorso;
    if (bDownload) {
        percorso = ScaricaModuloSito(file);
        if (percorso.IsEmpty()) {
            condavero::MostraInformazione("Non riesco a scaricare questo modulo dal sito.");
            scaricamentoFallito = true;
            return percorso;
        }
    } else {
        percorso = CercaLocale(file);
    }
    if (Dimensione(percorso) == 0) {
        const clsString scaricato = ScaricaModuloSito(file);
        if (!scaricato.IsEmpty())
            percorso = scaricato;
    }
    return percorso;
}

struct Modulo {
    int idVecchio = 0;
    bool sistema = false;
    clsString testi[6];
};

Modulo LeggiModulo(QueryArchivio& query)
{
    Modulo modulo;
    modulo.idVecchio = query.Intero("idModulo");
    modulo.sistema = query.Intero("Sistema") != 0;
    for (std::size_t i = 0; i < std::size(kTestiModuli); ++i)
        modulo.testi[i] = query.Testo(kTestiModuli[i]);
    return modulo;
}

// Renames the module and its configuration's section header to the target name.
void Rinomina(Modulo& modulo, const clsString& nuovoNome)
{
    clsString& nome = modulo.testi[0];
    clsString destinazione = nuovoNome;
    if (nome.Length() == 22 && nome.Compare(clsString("CertificazioneRitenute"), false) == 0)
        destinazione = clsString(fiscale::kModuloCertificazione);
    if (destinazione.IsEmpty())
        return;
    const clsString testata = clsString("{") + nome + "\t{General\tSection=" + nome;
    const clsString nuova = clsString("{") + destinazione + "\t{General\tSection=" + destinazione;
    modulo.testi[2] = SostituisciSenzaMaiuscole(modulo.testi[2], testata, nuova);
    nome = destinazione;
}

int ScriviModulo(ferrolo::clsArchivio& archivio, db::TDataSet* moduli, db::TDataSet* celle, const Modulo& modulo)
{
    if (LocateText(moduli, "Nome", modulo.testi[0].ToStdString()))
        moduli->Edit();
    else
        moduli->Append();
    for (std::size_t i = 0; i < std::size(kTestiModuli); ++i)
        SetFieldAsClsString(moduli, kTestiModuli[i], modulo.testi[i]);
    SetFieldAsBool(moduli, "Sistema", modulo.sistema);
    moduli->Post();
    const int idNuovo = GetFieldAsInt(moduli, "idModulo");
    if (celle == nullptr || !DbTableExists("CelleModulo"))
        return idNuovo;
    if (DbExecute("delete from CelleModulo where idModulo=" + std::to_string(idNuovo)) != 1)
        throw std::runtime_error("Non riesco a sostituire le celle del modulo.");
    QueryArchivio righe(archivio, clsString("select * from CelleModulo where idModulo=") + modulo.idVecchio);
    for (; righe.Aperta() && !righe.Fine(); righe.Avanti()) {
        celle->Append();
        SetFieldAsInt(celle, "idModulo", idNuovo);
        for (const char* campo : kInteriCelle)
            SetFieldAsInt(celle, campo, righe.Intero(campo));
        for (const char* campo : kTestiCelle)
            SetFieldAsClsString(celle, campo, righe.Testo(campo));
        celle->Post();
    }
    return idNuovo;
}

void Annulla(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return;
    try {
        dataSet->Cancel();
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("Annulla");
    }
    RefreshDataSet(dataSet);
}

}  // namespace

bool EsportaModulo(const clsString& nome, const clsString& file)
{
    db::TDataSet* modulo = DbQuery("select * from Moduli where Nome=" + DbString(nome), false);
    if (modulo == nullptr)
        return false;
    condavero::clsMouseWait attesa;
    db::TDataSet* celle = nullptr;
    bool esito = false;
    try {
        ferrolo::clsArchivio archivio;
        if (!modulo->Eof() && CreaTabella(archivio, "Moduli", kCampiModuli, kTipiModuli, "idModulo", "Nome") &&
            CreaTabella(archivio, "CelleModulo", kCampiCelle, kTipiCelle, "idCellaModulo",
                        "idModulo,Pagina,Copia,Ordine,Y,X,idCellaModulo")) {
            const int idModulo = GetFieldAsInt(modulo, "idModulo");
            {
                QueryArchivio righe(archivio, clsString("select * from Moduli"));
                AggiungiRiga(archivio, righe.Id(), modulo, {"idModulo", "idBanca"},
                             {"Nome", "Note", "Configurazione", "Sql", "Rotture", "Titolo"});
                archivio.SqlSetIntFieldByName(righe.Id(), clsString("Sistema"),
                                              GetFieldAsBool(modulo, "Sistema") ? 1 : 0, -1);
            }
            if (DbTableExists("CelleModulo"))
                celle = DbQuery("select * from CelleModulo where idModulo=" + std::to_string(idModulo), true);
            QueryArchivio righe(archivio, clsString("select * from CelleModulo"));
            for (; celle != nullptr && !celle->Eof(); celle->Next())
                AggiungiRiga(archivio, righe.Id(), celle,
                             {"idCellaModulo", "idModulo", "X", "Y", "W", "H", "Pagina", "Copia", "Ordine",
                              "Caratteri"},
                             {"Stile", "Testo"});
            esito = archivio.Save(file, 1965, 0, true, false, false, clsString()) != 0;
        }
    } catch (const std::exception&) {
        esito = false;
    }
    DbCloseTollerato(celle, "EsportaModulo");
    DbCloseTollerato(modulo, "EsportaModulo");
    return esito;
}

clsString FileModuloLocale(const clsString& file)
{
    const clsString percorso = CercaLocale(file);
    return Dimensione(percorso) > 0 ? percorso : clsString();
}

bool SitoModuliImpostato()
{
    const condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application();
    return applicazione != nullptr && !applicazione->SiteAddress.IsEmpty();
}

clsString IndirizzoScaricaModulo(const clsString& file)
{
    condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application();
    if (applicazione == nullptr)
        return clsString();
    return applicazione->SiteAddress + "/download-dat.php?type=mvq&dat=" + file.UrlEncode();
}

clsString ScaricaModuloSito(const clsString& file)
{
    condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application();
    if (applicazione == nullptr || sqlEngine == nullptr || applicazione->SiteAddress.IsEmpty() || !NomeSemplice(file))
        return clsString();
    const clsString destinazione = Unisci(sqlEngine->ModuleFolder().ToStdString(), file);
    const clsString scaricato = destinazione + ".dat";
    std::error_code errore;
    fs::remove(scaricato.SystemPath(), errore);
    if (!applicazione->Download(IndirizzoScaricaModulo(file), scaricato)) {
        fs::remove(scaricato.SystemPath(), errore);
        return clsString();
    }
    fs::rename(scaricato.SystemPath(), destinazione.SystemPath(), errore);
    if (errore) {
        fs::remove(scaricato.SystemPath(), errore);
        return clsString();
    }
    return destinazione;
}

int ImportaModulo(db::TDataSet* moduli, db::TDataSet* celle, const clsString& file, const clsString& nuovoNome,
                  vcl::TOpenDialog* dialogo, bool bDownload)
{
    condavero::clsMouseWait attesa;
    bool scaricamentoFallito = false;
    clsString percorso = TrovaFile(file, bDownload, scaricamentoFallito);
    if (scaricamentoFallito)
        return 0;
    if (dialogo != nullptr) {
        dialogo->FileName = condavero::ToQt(percorso);
        if (!dialogo->Execute())
            return 0;
        percorso = condavero::FromQtString(dialogo->FileName);
    }
    ferrolo::clsArchivio archivio;
    ferrolo::clsArchivio::clsLoadArchive opzioni;
    opzioni.key = ferrolo::keys::DefaultArchiveKey();
    if (moduli == nullptr || sqlEngine == nullptr || Dimensione(percorso) == 0 ||
        archivio.LoadArchive(percorso, opzioni) != 1 || !StessiCampi(archivio, "Moduli", kCampiModuli) ||
        !StessiCampi(archivio, "CelleModulo", kCampiCelle)) {
        condavero::MostraInformazione(kNonDisponibile);
        return 0;
    }
    // Every module is read before anything is written: one without a name refuses the whole file.
    std::vector<Modulo> letti;
    {
        QueryArchivio righe(archivio, clsString("select * from Moduli"));
        for (; righe.Aperta() && !righe.Fine(); righe.Avanti()) {
            Modulo modulo = LeggiModulo(righe);
            Rinomina(modulo, nuovoNome);
            if (clsString(modulo.testi[0]).Trim().IsEmpty()) {
                condavero::MostraInformazione("Il file contiene un modulo senza nome: non ho importato nulla.");
                return 0;
            }
            letti.push_back(std::move(modulo));
        }
    }
    int idNuovo = 0;
    try {
        clsTransaction transazione(*sqlEngine);
        for (const Modulo& modulo : letti)
            idNuovo = ScriviModulo(archivio, moduli, celle, modulo);
        if (!transazione.Commit())
            throw std::runtime_error(transazione.Error());
    } catch (...) {
        Annulla(celle);
        Annulla(moduli);
        throw;
    }
    if (dialogo != nullptr)
        condavero::MostraInformazione("Modulo importato");
    return idNuovo;
}

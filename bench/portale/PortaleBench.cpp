// The web package of a condominium of 300 persons and 1,000 stored documents (100 MB) built and published to a local
// HTTP fake of the portal's page as "pubblica" does it, against writing the same files with plain streams, zipping
// them through libzip directly and posting the zip with the same form fields through libcurl. Both zips must hold the
// same files with the same bytes, each posted whole; the bench fails when they differ or either is empty. SQLite; one
// run of each; prints the times and the ratio (target at most 1.5).
#include "bench/support/CasaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/Gestione.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/UtilitiesWeb.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/schema/Archive.h"
#include "tests/fakes/FakeServers.h"

#include "engine/VornBase/clsXML.h"

#include <curl/curl.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Popola fills the archive and, in the same loop, records in a vector of Documento the raw bytes,
// folder and index line expected for each document; Diretto builds its package from that vector
// and from literals that repeat the inserted rows. The two sides therefore share no packaging
// code, and a change to a row in Popola needs the same change in Diretto. In main the order
// matters: settings, schema and rows first, then PubblicaWeb, then Diretto, because the requests
// received by the fake are told apart by position. Failures after the setup clear one flag instead
// of returning, so the comparison and the times are still printed.
constexpr int kPersone = 300;
// Must stay above kPersone: the last kPersone documents are personal and the ones before them
// common, here 1,000 - 300 = 700.
constexpr int kDocumenti = 1000;
// The final printout multiplies this by kDocumenti as int: 100,000,000 now, so more than 21 times
// that total would overflow.
constexpr int kByteDocumento = 100'000;

// What the package must hold for one row of Contenuti; byte is the raw content, not the encoded
// form stored in the archive.
struct Documento {
    std::string sezione;
    std::string cartella;
    std::string nome;
    std::string byte;
    std::string riga;  // of documents.txt
};

// Pads to four digits, so 7 gives P0007. The database rows and the expected paths both take the
// code from here, which keeps them equal.
std::string CodicePersona(int persona)
{
    char codice[16];
    std::snprintf(codice, sizeof codice, "P%04d", persona);
    return codice;
}

bool Esegui(const std::string& sql)
{
    if (DbExecute(sql) == 1)
        return true;
    // Cut to 200 characters because the insert of a document carries its whole content as text.
    std::printf("istruzione rifiutata: %s\n%s\n", sql.substr(0, 200).c_str(), sqlEngine->LastError().c_str());
    return false;
}

// Bytes that do not compress, as a scanned PDF's mostly are; each document its own.
std::string Byte(int seme)
{
    std::string byte(kByteDocumento, '\0');
    // The seed alters the starting state, so documents differ from one another while every run
    // produces the same bytes.
    unsigned stato = 2166136261u ^ static_cast<unsigned>(seme);
    for (char& c : byte) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the overflow here is intended.
        stato = stato * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator have short cycles: the
        // lowest byte would repeat at least every 256 steps and the data would compress.
        c = static_cast<char>(stato >> 24);
    }
    return byte;
}

// The stored form of a document's bytes, as the program loads a file into a record.
std::string Codificato(const std::string& byte)
{
    vornbase::clsString testo;
    // The length is passed explicitly since the content may include zero bytes.
    testo.AssignBytes(byte.data(), static_cast<int>(byte.size()));
    testo.CompressLZ(false, 9, 2);
    // Encoding comes after compression, so the result is plain text; the Base64 alphabet has no
    // apostrophe, which lets Popola paste it between SQL quotes.
    testo.EncodeBase64(76, vornbase::clsString("\r\n"));
    return testo.ToStdString();
}

// One condominium with sections "Assemblee" > "Verbali" and "Bilanci"; 300 persons with codes, a note each and
// their dues and payments of the year; 700 documents for all and one for each person, all still to publish.
bool Popola(std::vector<Documento>& documenti)
{
    // The && chain stops at the first refused statement and leaves ok false, which also keeps both
    // loops below from starting.
    bool ok = Esegui("insert into Condomini(idCondominio,Nome,Indirizzo,CAP,Comune,Provincia,CF,CodiceWEB) "
                     "values(1,'Bench','Via Roma 1','20100','Milano','MI','80012345678','BENCH')") &&
              Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(1,1,'2025','2025-01-01','2025-12-31')") &&
              Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(1,1,1,'Ordinaria')") &&
              Esegui("insert into Rate(IdRata,IdGestione,Data,TipoRata) values(1,1,'2025-02-01',0)") &&
              Esegui("insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                     "values(1,0,1,'Assemblee',1,'001')") &&
              Esegui("insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                     "values(2,1,1,'Verbali',1,'001.001')") &&
              Esegui("insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                     "values(3,0,1,'Bilanci',2,'002')") &&
              Esegui("insert into TestiWEB(idCondominio,TipoTesto,Nota,Data) values(1,4,'Assemblea il 10 marzo',"
                     "'2025-03-01')");
    for (int p = 1; ok && p <= kPersone; ++p) {
        const std::string id = std::to_string(p);
        const std::string codice = CodicePersona(p);
        // Each person owes 1200 and has paid 1000, from which come the 200,00 still due in the
        // summary.txt that Diretto writes.
        ok = Esegui("insert into Persone(idPersona,idCondominio,Nominativo,Ordine,email,Indirizzo,CAP,Comune,"
                    "Provincia,CodiceWEB,PasswordWEB) values(" + id + ",1,'Persona " + id + "'," + id +
                    ",'p" + id + "@esempio.it','Via Roma 1','20100','Milano','MI','" + codice + "','pw" + id +
                    "')") &&
             Esegui("insert into TestiWEB(idCondominio,idPersona,TipoTesto,Nota,Data) values(1," + id +
                    ",1,'Nota per la persona " + id + "','2025-03-02')") &&
             Esegui("insert into RateTotali(IdTotaleRata,Rata,IdGestione,IdRata,IdPersona) values(" + id +
                    ",1200,1,1," + id + ")") &&
             Esegui("insert into Movimenti(IdMovimento,IdGestione,IdPersona,Importo,Tipo) values(" + id + ",1," +
                    id + ",1000,0)");
    }
    for (int d = 1; ok && d <= kDocumenti; ++d) {
        // With 1,000 documents and 300 persons, 701 is the first personal one and belongs to
        // person 701 - 700 = 1; document 1000 belongs to person 300.
        const bool personale = d > kDocumenti - kPersone;
        const int persona = personale ? d - (kDocumenti - kPersone) : 0;
        // Even numbers go to Verbali and odd ones to Bilanci, so both sections get common and
        // personal documents.
        const int sezione = d % 2 == 0 ? 2 : 3;
        Documento documento;
        documento.nome = "documento" + std::to_string(d) + ".pdf";
        const std::string proprietario = personale ? CodicePersona(persona) : std::string("common");
        documento.sezione = sezione == 2 ? "Assemblee/Verbali" : "Bilanci";
        documento.cartella = "Users/" + proprietario + "/Documents/" + documento.sezione;
        // The section is written with a backslash here but with a slash in the folder. Document
        // 702 gives P0002, Assemblee\Verbali, Documento 702, an empty field,
        // Users/P0002/Documents/Assemblee/Verbali and documento702.pdf, separated by tabs.
        documento.riga = proprietario + "\t" + (sezione == 2 ? "Assemblee\\Verbali" : "Bilanci") + "\tDocumento " +
                         std::to_string(d) + "\t\t" + documento.cartella + "\t" + documento.nome;
        documento.byte = Byte(d);
        // NomeFile holds a full Windows path, while the expected entry ends in the bare file name.
        // Modificato starts true, and main later counts the rows where it is still set.
        ok = Esegui("insert into Contenuti(idContenuto,idCondominio,idSezione,idPersona,Titolo,NomeFile,Documento,"
                    "Modificato,Ordine) values(" + std::to_string(d) + ",1," + std::to_string(sezione) + "," +
                    (personale ? std::to_string(persona) : std::string("null")) + ",'Documento " +
                    std::to_string(d) + "','C:\\Documenti\\" + documento.nome + "','" + Codificato(documento.byte) +
                    "'," + sqlEngine->SqlTrue() + "," + std::to_string(d) + ")");
        documenti.push_back(std::move(documento));
    }
    return ok;
}

void Scrivi(const std::string& percorso, const std::string& testo)
{
    std::filesystem::create_directories(std::filesystem::path(percorso).parent_path());
    // Binary mode keeps the bytes and the CRLF pairs unchanged; the temporary stream closes at the
    // end of the statement, so the file is complete before it is zipped.
    std::ofstream(percorso, std::ios::binary | std::ios::trunc) << testo;
}

// The same package by hand: the files written, zipped through libzip with paths below the folder, and posted with
// the same fields; true when the fake answered.
bool Diretto(const std::string& cartella, const std::string& zip, const std::string& url,
             const std::vector<Documento>& documenti)
{
    // Paths relative to the folder, reused as the entry names of the zip.
    std::vector<std::string> files;
    const auto scrivi = [&](const std::string& relativo, const std::string& testo) {
        Scrivi(cartella + "/" + relativo, testo);
        files.push_back(relativo);
    };
    for (const Documento& d : documenti)
        scrivi(d.cartella + "/" + d.nome, d.byte);
    // Listed by section, in the sections' order.
    std::string elenco;
    // One pass per section gives documents 2, 4, ... 1000 and then 1, 3, ... 999; a single pass
    // would mix the sections and change the bytes of documents.txt.
    for (const char* sezione : {"Assemblee/Verbali", "Bilanci"})
        for (const Documento& d : documenti)
            if (d.sezione == sezione)
                elenco += d.riga + "\r\n";
    scrivi("news.txt", "Assemblea il 10 marzo\r\n");
    std::string utenti;
    for (int p = 1; p <= kPersone; ++p) {
        const std::string id = std::to_string(p);
        const std::string utente = "Users/" + CodicePersona(p);
        scrivi(utente + "/news.txt", "Nota per la persona " + id + "\r\n");
        scrivi(utente + "/summary.txt", "situazione\timporto\r\nRate dovute\t1200,00\r\nRate pagate\t1000,00\r\n"
                                        "|B|Cred|:Da pagare|c\t200,00\r\n");
        scrivi(utente + "/user.txt", "Persona " + id + "\r\nVia Roma 1\r\n\r\n20100 Milano MI\r\n");
        // An empty file still counts as an entry, so the comparison requires it in both zips.
        scrivi(utente + "/mails/mail_0000.txt", "");
        // substr(6) drops "Users/" and leaves the code. For person 7 the hash is taken over
        // BENCH:P0007:pw7, joining the condominium's code, the person's code and the password
        // inserted by Popola.
        utenti += utente.substr(6) + "\t" + vornbase::clsString(("BENCH:" + utente.substr(6) + ":pw" + id).c_str())
                                                 .MD5()
                                                 .ToStdString() +
                  "\tR\tPersona " + id + "\tp" + id + "@esempio.it\tBENCH\r\n";
    }
    scrivi("users.txt", utenti);
    // Popola inserts no IBAN, so that line ends after its label.
    scrivi("object.txt", "Bench\r\nVia Roma 1\r\n\r\n20100 Milano (MI)\r\nCF: 80012345678\r\nIBAN: \r\n");
    scrivi("documents.txt", elenco);

    int errore = 0;
    zip_t* archivio = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (archivio == nullptr)
        return false;
    for (const std::string& relativo : files) {
        // libzip only notes the path here and reads the file in zip_close, so the folder must
        // remain until then.
        zip_source_t* fonte = zip_source_file(archivio, (cartella + "/" + relativo).c_str(), 0, -1);
        if (fonte == nullptr || zip_file_add(archivio, relativo.c_str(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it is
            // still ours to free, and freeing null does nothing.
            zip_source_free(fonte);
            zip_discard(archivio);
            return false;
        }
    }
    if (zip_close(archivio) != 0)
        return false;
    // Only possible after zip_close has read the files; the removal is part of the measured time.
    std::filesystem::remove_all(cartella);

    CURL* curl = curl_easy_init();
    curl_mime* mime = curl_mime_init(curl);
    // The same code, user and password that main gives to the program's side.
    for (const auto& [nome, valore] : std::vector<std::pair<const char*, const char*>>{
             {"user_folder", "BENCH"}, {"user", "STPPIC00P88E229N"}, {"password", "segreta"}, {"command", "publish"}}) {
        curl_mimepart* parte = curl_mime_addpart(mime);
        curl_mime_name(parte, nome);
        curl_mime_data(parte, valore, CURL_ZERO_TERMINATED);
    }
    curl_mimepart* parte = curl_mime_addpart(mime);
    curl_mime_name(parte, "zip");
    // The file is read during the transfer, so the zip must exist until curl_easy_perform returns.
    curl_mime_filedata(parte, zip.c_str());
    // An empty Expect header stops libcurl from asking for a 100-continue on a large post, where a
    // wait for the reply would be added to the measured time.
    curl_slist* intestazioni = curl_slist_append(nullptr, "Expect:");
    std::string risposta;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, intestazioni);
    // The plus sign turns the lambda into a plain function pointer, needed because
    // curl_easy_setopt is variadic. Returning fewer bytes than received would abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* dati, std::size_t size, std::size_t n, void* testo) {
        static_cast<std::string*>(testo)->append(dati, size * n);
        return size * n;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &risposta);
    // CURLE_OK alone does not prove a good answer, since an HTTP error status also gives it; the
    // brace shows that the scripted JSON arrived.
    const bool ok = curl_easy_perform(curl) == CURLE_OK && risposta.find('{') != std::string::npos;
    // The handle refers to the header list and the form without copying them, so they are freed
    // only after the transfer.
    curl_slist_free_all(intestazioni);
    curl_mime_free(mime);
    curl_easy_cleanup(curl);
    return ok;
}

// The entries of a zip by name: their size and CRC; empty when it cannot be read.
std::map<std::string, std::pair<zip_uint64_t, zip_uint32_t>> Voci(const std::string& percorso)
{
    std::map<std::string, std::pair<zip_uint64_t, zip_uint32_t>> voci;
    int errore = 0;
    zip_t* archivio = zip_open(percorso.c_str(), ZIP_RDONLY, &errore);
    if (archivio == nullptr)
        return voci;
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    for (zip_int64_t i = 0; i < quante; ++i) {
        zip_stat_t stato;
        if (zip_stat_index(archivio, static_cast<zip_uint64_t>(i), 0, &stato) == 0)
            voci[stato.name] = {stato.size, stato.crc};
    }
    zip_discard(archivio);
    return voci;
}

// The zip "pubblica" left in the dossiers' folder; empty when there is none.
std::string ZipPubblicato(const std::string& cartella)
{
    std::error_code errore;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the empty path returned then makes StessiFile fail.
    for (const auto& voce : std::filesystem::directory_iterator(cartella, errore))
        if (voce.path().extension() == ".zip" && voce.path().filename().string().starts_with("CNDV1_"))
            return voce.path().string();
    return {};
}

// True when both zips hold the same files with the same bytes, and some; else says what differs.
bool StessiFile(const std::string& programma, const std::string& diretto)
{
    const auto voci = Voci(programma);
    const auto attese = Voci(diretto);
    if (voci.empty() || attese.empty()) {
        std::printf("zip vuoto o illeggibile: pubblica %zu file, diretto %zu file\n", voci.size(), attese.size());
        return false;
    }
    int diverse = 0;
    for (const auto& [nome, voce] : attese) {
        const auto trovata = voci.find(nome);
        if (trovata == voci.end() || trovata->second != voce) {
            // The counter goes on past the printing limit, so the total stays exact. The next loop
            // continues it: after 3 differences here it prints at most 7 more, after 12 none.
            if (++diverse <= 5)
                std::printf("file diverso o mancante in pubblica: %s\n", nome.c_str());
        }
    }
    for (const auto& [nome, voce] : voci)
        if (attese.count(nome) == 0 && ++diverse <= 10)
            std::printf("file solo in pubblica: %s\n", nome.c_str());
    if (diverse > 0)
        std::printf("%d file diversi su %zu (pubblica %zu)\n", diverse, attese.size(), voci.size());
    return diverse == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-portale");
    if (!casa)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    condavero::fakes::HttpFake portale(false, 0);
    if (!portale.Running()) {
        std::fprintf(stderr, "%s\n", portale.Error().c_str());
        return 1;
    }
    portale.Script({{200, "Benvenuto\r\n{\"esito\":\"ok\"}"}});
    curl_global_init(CURL_GLOBAL_DEFAULT);

    const std::string file = casa->Percorso() + "/portale.db";
    // SQLite accepts a zero-length file as an empty database.
    std::fclose(std::fopen(file.c_str(), "wb"));
    db::TADOConnection connessione("Provider=SQLite;Data Source=" + file);
    connessione.Open();
    sqlEngine = NewEngineADO(connessione.ConnectionString).release();
    // The engine uses a connection owned by main, so it is detached before the engine is deleted
    // at the end.
    sqlEngine->SetConnection(&connessione);
    if (!Gestione.WriteSetting("Archivi", vornbase::clsString((casa->Percorso() + "/archivi").c_str())) ||
        !Gestione.WriteSetting(kImpostazioneHostPortale, vornbase::clsString(portale.Url("").c_str()))) {
        std::fprintf(stderr, "FAILED: the program's settings cannot be written\n");
        return 1;
    }
    // Loaded after both settings are written and before the dossiers' folder is asked for.
    sqlEngine->LoadSettings();
    std::filesystem::create_directories(sqlEngine->DossiersFolder().ToStdString());
    std::vector<Documento> documenti;
    bool ok = schema::CreaArchivio() && Popola(documenti);
    Gestione.idCondominio = 1;
    Gestione.CFAmministratore = vornbase::clsString("STPPIC00P88E229N");

    // The password asked by "pubblica", typed at once.
    vcl::QueueAnswer([](vcl::TModalCall& call) {
        auto* dialogo = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
        // Another dialog opening in its place is cancelled, so the publication is not confirmed by
        // mistake.
        if (dialogo == nullptr)
            return static_cast<int>(vcl::mrCancel);
        dialogo->txtPassword->SetText(QStringLiteral("segreta"));
        dialogo->Conferma();
        return static_cast<int>(vcl::mrOk);
    });
    vornbase::clsXML risposta;
    bool pubblicato = false;
    const bench::Tempo programma = bench::Misura([&] { pubblicato = PubblicaWeb(0, risposta); });
    // Checked besides the return value: a publication that reports success but leaves documents
    // marked as modified also fails the bench.
    const long long ancora = connessione.Query("select count(*) from Contenuti where Modificato<>0").Cells[0].ToInt64();
    if (!pubblicato || ancora != 0) {
        std::printf("pubblicazione non riuscita (documenti ancora da pubblicare: %lld)\n", ancora);
        ok = false;
    }
    bool direttoOk = false;
    // Beside the folder of the files, not inside it, because Diretto deletes that folder before
    // posting the zip.
    const std::string zipDiretto = casa->Percorso() + "/diretto.zip";
    const bench::Tempo diretto = bench::Misura([&] {
        direttoOk = Diretto(casa->Percorso() + "/diretto", zipDiretto, portale.Url("/htmlAdmin.php"), documenti);
    });
    if (!direttoOk) {
        std::printf("la pubblicazione diretta non ha avuto risposta\n");
        ok = false;
    }
    const std::string zipProgramma = ZipPubblicato(sqlEngine->DossiersFolder().ToStdString());
    // StessiFile stands first so that it runs, and prints what differs, even when ok is already
    // false.
    ok = StessiFile(zipProgramma, zipDiretto) && ok;
    // Each side posted its whole zip: the portal's fake got one request from each.
    const auto richieste = portale.Requests();
    const auto inviato = [&richieste](std::size_t i) {
        // A missing request or one without a zip field counts as 0 bytes.
        return i < richieste.size() && richieste[i].Field("zip") != nullptr ? richieste[i].Field("zip")->size : 0;
    };
    const long long inviati = inviato(0);
    std::error_code errore;
    // On error file_size returns the largest unsigned value, which becomes -1 here and matches no
    // size sent; a zip missing on disk therefore fails the check.
    if (richieste.size() != 2 || inviati == 0 ||
        inviati != static_cast<long long>(std::filesystem::file_size(zipProgramma, errore)) ||
        inviato(1) != static_cast<long long>(std::filesystem::file_size(zipDiretto, errore))) {
        std::printf("zip inviati al portale: %zu richieste, pubblica %lld byte, diretto %lld byte\n",
                    richieste.size(), inviati, inviato(1));
        ok = false;
    }
    // The ratio is only reported: exceeding 1.50 does not change ok or the exit code.
    std::printf("%d persone, %d documenti (%d MB), zip di %.1f MB: pubblica %.3f s (cpu %.3f), file + libzip + "
                "libcurl %.3f s (cpu %.3f), rapporto %.2f (obiettivo <= 1.50)%s\n",
                kPersone, kDocumenti, kDocumenti * kByteDocumento / 1'000'000, static_cast<double>(inviati) / 1e6,
                programma.Muro, programma.Cpu, diretto.Muro, diretto.Cpu,
                diretto.Muro > 0 ? programma.Muro / diretto.Muro : 0.0, ok ? "" : "  FALLITO");
    curl_global_cleanup();
    sqlEngine->SetConnection(nullptr);
    delete sqlEngine;
    sqlEngine = nullptr;
    return ok ? 0 : 1;
}

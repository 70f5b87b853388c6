/*
 * Builds the contents a condominium publishes on the web portal and brings back the mail its
 * persons wrote there. PubblicaWeb drives both: it settles the condominium's code, asks for the
 * credentials, then either sends the archive made by PreparaContenutiWeb or asks for new mail and
 * passes the reply to ImportaPostaWeb. A build fills a list of entries keyed by web code, persons
 * first and then their texts and amounts, and writes it as text files in a temporary folder that
 * is zipped and removed. The ids of changed documents travel back to PubblicaWeb, which clears
 * their flags only after a successful sending.
 */
#include "screen/dossiers/UtilitiesWeb.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/SceltaOperatore.h"
#include "engine/routines/CodiciWeb.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

using vornbase::clsCInts;
using vornbase::clsCStrings;
using vornbase::clsString;
using vornbase::clsStrings;
using vornbase::clsXML;

namespace {

namespace fs = std::filesystem;

// Returns a std::string of its own, so the path outlives the temporary UTF-8 text it is taken
// from.
std::string PercorsoWeb(const clsString& percorso)
{
    return percorso.ToUtf8().Text();
}

void AggiungiRiga(clsCStrings& righe, const clsString& riga)
{
    righe.AddCopies(riga, 1);
}

// Letters and digits of the ASCII set, and blanks when asked.
clsString SoloAscii(const clsString& testo, bool spazi)
{
    std::string risultato;
    // Other characters are dropped, not replaced by a similar letter: "Nicolò 2" gives "Nicol 2"
    // with blanks kept and "Nicol2" without.
    for (const char c : testo.ToStdString()) {
        const bool lettera = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (lettera || (spazi && c == ' '))
            risultato += c;
    }
    return clsString::FromStdString(risultato);
}

// Trims before filtering, so blanks that the filter brings together or leaves at the end stay:
// "Rossi & C" keeps two blanks in the middle.
clsString RidottoAscii(const clsString& testo, bool spazi)
{
    clsString copia = testo;
    return SoloAscii(copia.Trim(), spazi);
}

clsString SenzaSpazi(const clsString& testo)
{
    clsString copia = testo;
    return copia.Trim();
}

// A name that climbs or doubles separators: after the first character, two equal characters in a row that are
// both "." or "/" or "\"; and any ".." or a name of dots alone, which would leave the folder.
bool NomeDaScartare(const std::string& nome)
{
    // Starts at the second character, so a doubled separator at the very start passes here; a ".."
    // at the start is caught by the search below.
    for (std::size_t i = 1; i + 1 < nome.size(); ++i)
        if (nome[i] == nome[i + 1] && (nome[i] == '.' || nome[i] == '/' || nome[i] == '\\'))
            return true;
    return nome.find("..") != std::string::npos ||
           (!nome.empty() && nome.find_first_not_of('.') == std::string::npos);
}

// Name of a section as a folder name, or empty when it cannot be one. An empty name adds no level
// in SezioniCartelle, so the section then shares the folder of its parent.
clsString NomeSezione(const clsString& sezione)
{
    std::string nome = SenzaSpazi(sezione).ToStdString();
    // Tested before the separators are removed, so "a//b" is refused instead of turning into "ab".
    if (NomeDaScartare(nome))
        return clsString();
    nome.erase(std::remove_if(nome.begin(), nome.end(),
                              [](char c) { return std::string("/:\\<>|*?").find(c) != std::string::npos; }),
               nome.end());
    // Tested again because the removal can create what the first test looks for: ".:." passes it,
    // then becomes "..".
    if (NomeDaScartare(nome))
        return clsString();
    return clsString::FromStdString(nome);
}

// Parts joined by one "/"; an empty part adds nothing.
clsString UnisciWeb(const clsString& a, const clsString& b)
{
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    return a + "/" + b;
}

// Keeps what follows the last slash, backslash or colon: "C:\doc\a.pdf" and "C:a.pdf" both give
// "a.pdf". A path that ends in a separator gives an empty name, and the document is then skipped
// by LeggiDocumentiWeb.
clsString NomeDelFile(const clsString& percorso)
{
    const std::string testo = SenzaSpazi(percorso).ToStdString();
    const std::size_t barra = testo.find_last_of("/\\:");
    const std::string nome = testo.substr(barra == std::string::npos ? 0 : barra + 1);
    return NomeDaScartare(nome) ? clsString() : clsString::FromStdString(nome);
}

// Tabs separate the columns of documents.txt; one inside a title or a note would shift the columns
// after it.
clsString SenzaTab(const clsString& testo)
{
    return testo.ReplaceChar('\t', ' ');
}

// Writes exactly Length() bytes, so binary contents with zero bytes are not cut, and replaces a
// file already there. The folder must exist.
bool ScriviByteWeb(const clsString& percorso, const clsString& dati)
{
    std::ofstream uscita(PercorsoWeb(percorso), std::ios::binary | std::ios::trunc);
    uscita.write(dati.Text(), dati.Length());
    // Closed before the state is read, so that a failure while flushing the last bytes also gives
    // false.
    uscita.close();
    return static_cast<bool>(uscita);
}

// The entries of a build: the condominium first under the empty code, then the persons.
class VociWeb {
public:
    // A vector rather than a map, because its order is the order of the lines in users.txt. The
    // key is the trimmed web code as stored, while Codice inside the entry is reduced to letters
    // and digits.
    std::vector<std::pair<std::string, clsTesti>> Elenco;

    // Finds the first entry with the code; an empty code finds the condominium's. The pointer goes
    // into the vector and is lost when an entry is added, so all entries must be in place before
    // the texts and amounts are read.
    clsTesti* Cerca(const std::string& codice)
    {
        for (auto& [chiave, voce] : Elenco)
            if (chiave == codice)
                return &voce;
        return nullptr;
    }
};

// Maps each section's dotted Path to its folder, building on the folder of the parent. With "1"
// named Assemblee and "1.2" named Verbali, the second becomes "Assemblee/Verbali". The order by
// Path is essential: a parent such as "1" is a prefix of "1.2", sorts before it and is therefore
// already in the map.
void SezioniCartelle(int idCondominio, std::map<std::string, clsString>& cartelle)
{
    clsSmartDataSet sezioni("select Sezioni.idSezione,Sezioni.Sezione,Sezioni.Path,Sezioni.Ordine from Sezioni "
                            "where Sezioni.idCondominio=" + std::to_string(idCondominio) +
                                " order by (Sezioni.Path is not null)," +
                                sqlEngine->SqlBinaryOrder("Sezioni.Path") +
                                ",(Sezioni.Ordine is not null),Sezioni.Ordine,Sezioni.idSezione",
                            false);
    for (; sezioni.GetDataSet() != nullptr && !sezioni.Eof(); sezioni.Next()) {
        const std::string percorso = SenzaSpazi(sezioni.GetString("Path")).ToStdString();
        // Of several sections with the same Path the first one, by Ordine and then id, gives the
        // folder.
        if (cartelle.count(percorso) > 0)
            continue;
        const std::size_t punto = percorso.rfind('.');
        // A path without a dot is its own parent. It is not in the map yet, so the lookup fails
        // and the section goes to the top level, as does one whose parent has no row.
        const std::string padre = punto == std::string::npos ? percorso : percorso.substr(0, punto);
        const auto trovato = cartelle.find(padre);
        const clsString base = trovato != cartelle.end() ? trovato->second : clsString();
        cartelle[percorso] = UnisciWeb(base, NomeSezione(sezioni.GetString("Sezione")));
    }
}

// Produces two things of different extent: `righe` describes the publishable documents, changed or
// not, while `files` and `modificati` take only those marked as changed whose bytes were written.
// The portal thus gets the full list with just the new contents.
void LeggiDocumentiWeb(int idCondominio, const clsString& lavoro, const std::map<std::string, clsString>& cartelle,
               clsCStrings& files, clsCStrings& righe, clsCInts& modificati, clsCStrings* illeggibili)
{
    clsSmartDataSet documenti(
        "select Sezioni.Path,Sezioni.Ordine,Contenuti.idContenuto,Contenuti.Titolo,Contenuti.Nota,"
        "Contenuti.NomeFile,Contenuti.Ordine,Contenuti.Documento,Contenuti.Modificato,Persone.idPersona,"
        "Persone.CodiceWEB,Persone.EMail from Sezioni inner join Contenuti on Sezioni.idSezione=Contenuti.idSezione "
        "left join Persone on Contenuti.idPersona=Persone.idPersona where Sezioni.idCondominio=" +
            std::to_string(idCondominio) +
            " order by (Sezioni.Path is not null)," + sqlEngine->SqlBinaryOrder("Sezioni.Path") +
            ",(Sezioni.Ordine is not null),Sezioni.Ordine,(Contenuti.Ordine is not null),Contenuti.Ordine,"
            "Contenuti.idContenuto",
        false);
    for (; documenti.GetDataSet() != nullptr && !documenti.Eof(); documenti.Next()) {
        const int id = documenti.GetInt("idContenuto");
        if (id == 0)
            continue;
        // The key is trimmed just as in SezioniCartelle; the two must stay alike or the section is
        // not found and its documents are left out.
        const auto trovata = cartelle.find(SenzaSpazi(documenti.GetString("Path")).ToStdString());
        const clsString sezione = trovata != cartelle.end() ? trovata->second : clsString();
        if (sezione.IsEmpty())
            continue;
        // A document without a person belongs to everybody and goes under "common". One whose
        // person has no usable web code ends with an empty owner and is skipped, not shown to all.
        const clsString proprietario = documenti.GetInt("idPersona") == 0
                                           ? clsString("common")
                                           : RidottoAscii(documenti.GetString("CodiceWEB"), false);
        if (proprietario.IsEmpty())
            continue;
        const clsString relativa = UnisciWeb(UnisciWeb(UnisciWeb(clsString("Users"), proprietario), clsString("Documents")),
                                          sezione);
        const clsString file = NomeDelFile(documenti.GetString("NomeFile"));
        if (file.IsEmpty())
            continue;
        // The section column uses backslashes and the folder column slashes: "Assemblee\Verbali"
        // beside "Users/common/Documents/Assemblee/Verbali". The row is added before the test on
        // Modificato, since unchanged documents must stay in the list.
        AggiungiRiga(righe, proprietario + "\t" + sezione.ReplaceChar('/', '\\') + "\t" +
                            SenzaTab(documenti.GetString("Titolo")) + "\t" + SenzaTab(documenti.GetString("Nota")) +
                            "\t" + relativa + "\t" + file);
        std::error_code errore;
        fs::create_directories(PercorsoWeb(UnisciWeb(lavoro, relativa)), errore);
        if (!documenti.GetBool("Modificato"))
            continue;
        const clsString dati = ContenutoCampoFile(documenti.GetDataSet(), clsString("Documento"));
        const clsString percorso = UnisciWeb(UnisciWeb(lavoro, relativa), file);
        if (dati.IsEmpty() || !ScriviByteWeb(percorso, dati)) {
            // Published as it could be read, it would reach the portal broken and count as published.
            if (illeggibili != nullptr)
                AggiungiRiga(*illeggibili, SenzaSpazi(documenti.GetString("Titolo")) + " (" + file + ")");
            // The id is not recorded, so the document keeps its Modificato mark and is tried again
            // at the next publication.
            continue;
        }
        AggiungiRiga(files, percorso);
        // Recorded together with the file: PubblicaWeb clears the mark of precisely these ids.
        modificati.AddCopies(id, 1);
    }
}

// Adds one entry per person with a web code, in the order of Ordine, those without one first. It
// must run before LeggiTestiWeb and LeggiImportiWeb, which only fill entries they find.
void LeggiPersoneWeb(int idCondominio, VociWeb& voci)
{
    clsSmartDataSet persone("select * from Persone where Persone.idCondominio=" + std::to_string(idCondominio) +
                                " order by (Persone.Ordine is not null),Persone.Ordine,Persone.idPersona",
                            false);
    for (; persone.GetDataSet() != nullptr && !persone.Eof(); persone.Next()) {
        const clsString codice = SenzaSpazi(persone.GetString("CodiceWEB"));
        // A person still without a web code has no place on the portal.
        if (codice.IsEmpty())
            continue;
        clsTesti voce;
        voce.Nome = RidottoAscii(persone.GetString("Nominativo"), true);
        // Letters and digits alone, as the documents' folders name the person.
        voce.Codice = RidottoAscii(codice, false);
        // Reduced like the name; this reduced form is the one that enters the digest of users.txt.
        voce.Password = RidottoAscii(persone.GetString("PasswordWEB"), true);
        std::string posta = SenzaSpazi(persone.GetString("email")).ToStdString();
        // Removes blanks and path or list characters from anywhere in the address, not just its
        // ends.
        posta.erase(std::remove_if(posta.begin(), posta.end(),
                                   [](char c) { return std::string(" /\\<>:*").find(c) != std::string::npos; }),
                    posta.end());
        voce.EMail = clsString::FromStdString(posta);
        // These four lines become user.txt: name, two address lines, then postcode, town and
        // province. Empty fields still take their line, so the positions are fixed.
        AggiungiRiga(voce.Utente, SenzaSpazi(persone.GetString("Nominativo")));
        AggiungiRiga(voce.Utente, persone.GetString("Indirizzo"));
        AggiungiRiga(voce.Utente, persone.GetString("Indirizzo2"));
        AggiungiRiga(voce.Utente,
                 persone.GetString("CAP") + " " + persone.GetString("Comune") + " " + persone.GetString("Provincia"));
        // Keyed by the trimmed code, not the reduced one, because texts and amounts are looked up
        // with the code as read from Persone.
        voci.Elenco.emplace_back(codice.ToStdString(), std::move(voce));
    }
}

// Sorts the texts into the lists of their entry by TipoTesto. A text without a person has an empty
// code and so reaches the condominium's entry; other types than 1 to 4 are ignored.
void LeggiTestiWeb(int idCondominio, VociWeb& voci)
{
    clsSmartDataSet testi("select TestiWEB.idTestoWEB,TestiWEB.TipoTesto,TestiWEB.Nota,TestiWEB.Data,"
                          "Persone.idPersona,Persone.CodiceWEB from TestiWEB left join Persone on "
                          "TestiWEB.idPersona=Persone.idPersona where TestiWEB.idCondominio=" +
                              std::to_string(idCondominio) +
                              " order by Persone.idPersona,TestiWEB.Data,TestiWEB.idTestoWEB",
                          false);
    for (; testi.GetDataSet() != nullptr && !testi.Eof(); testi.Next()) {
        const std::string codice = SenzaSpazi(testi.GetString("CodiceWEB")).ToStdString();
        // A person without a code would find the condominium's entry: his texts are not the board's.
        if (testi.GetInt("idTestoWEB") == 0 || (testi.GetInt("idPersona") != 0 && codice.empty()))
            continue;
        clsTesti* voce = voci.Cerca(codice);
        if (voce == nullptr)
            continue;
        const clsString testo = testi.GetString("Nota").ToUtf8();
        const db::TDateTime data = testi.GetDateTime("Data", 0);
        // The day takes the first line of a mail; without a date that line stays empty and the
        // text still starts on the second.
        const clsString giorno = data.Val == 0 ? clsString() : clsString(condavero::TestoData(data).c_str());
        switch (testi.GetInt("TipoTesto")) {
        case 1: AggiungiRiga(voce->Notizie, testo); break;
        case 2: AggiungiRiga(voce->PostaEntrata, giorno + "\r\n" + testo); break;
        case 3: AggiungiRiga(voce->PostaUscita, giorno + "\r\n" + testo); break;
        case 4: AggiungiRiga(voce->Bacheca, testo); break;
        default: break;
        }
    }
}

// Adds to each entry the instalments due and the payments of one financial year, the one with the
// latest Fine. With no year at all the amounts stay as they were.
void LeggiImportiWeb(int idCondominio, VociWeb& voci)
{
    int idEsercizio = 0;
    {
        clsSmartDataSet esercizi("select idEsercizio,Fine from Esercizi where idCondominio=" +
                                     std::to_string(idCondominio) + " order by Fine desc",
                                 false);
        if (esercizi.GetDataSet() == nullptr || esercizi.Eof())
            return;
        idEsercizio = esercizi.GetInt("idEsercizio");
    }
    // The pointer to member lets one loop fill either Rate or Versato. Rows are added up rather
    // than assigned, so several persons sharing a code add to the same entry. Rows without a
    // person land on the condominium's entry, whose amounts ScriviTestiPersona does not write.
    const auto somma = [&voci](const std::string& sql, const char* campo, db::Currency clsTesti::*totale) {
        clsSmartDataSet righe(sql, false);
        for (; righe.GetDataSet() != nullptr && !righe.Eof(); righe.Next()) {
            const std::string codice = SenzaSpazi(righe.GetString("CodiceWEB")).ToStdString();
            if (righe.GetInt("idPersona") != 0 && codice.empty())
                continue;
            if (clsTesti* voce = voci.Cerca(codice))
                (voce->*totale).Val += righe.GetCurrency(campo).Val;
        }
    };
    const std::string esercizio = std::to_string(idEsercizio);
    // The coalesce keeps instalments whose TipoRata is null or whose Rate row is missing: null<>3
    // is not true in SQL, and they would drop out of the sum.
    somma("select sum(RateTotali.Rata) as Rate,Persone.idPersona,Persone.CodiceWEB from Gestioni left join "
          "RateTotali on Gestioni.idGestione=RateTotali.idGestione left join Rate on RateTotali.idRata=Rate.idRata "
          "left join Persone on RateTotali.idPersona=Persone.idPersona where Gestioni.idEsercizio=" +
              esercizio + " and coalesce(Rate.TipoRata,0)<>3 group by Persone.idPersona,Persone.CodiceWEB",
          "Rate", &clsTesti::Rate);
    somma("select sum(Movimenti.Importo) as Totale,Persone.idPersona,Persone.CodiceWEB from Gestioni left join "
          "Movimenti on Gestioni.idGestione=Movimenti.idGestione left join Persone on "
          "Movimenti.idPersona=Persone.idPersona where Gestioni.idEsercizio=" +
              esercizio + " group by Persone.idPersona,Persone.CodiceWEB",
          "Totale", &clsTesti::Versato);
}

// Lines of object.txt: name, addresses, locality, tax code and IBAN. An unknown condominium gives
// an empty text, a missing account an "IBAN: " line with nothing after it.
clsString TestoOggettoWeb(int idCondominio)
{
    clsCStrings righe;
    clsSmartDataSet condominio("select * from Condomini where idCondominio=" + std::to_string(idCondominio), false);
    if (condominio.GetDataSet() != nullptr && !condominio.Eof()) {
        AggiungiRiga(righe, condominio.GetString("Nome"));
        AggiungiRiga(righe, condominio.GetString("Indirizzo"));
        AggiungiRiga(righe, condominio.GetString("Indirizzo2"));
        clsString localita = SenzaSpazi(condominio.GetString("CAP"));
        const clsString comune = SenzaSpazi(condominio.GetString("Comune"));
        const clsString provincia = SenzaSpazi(condominio.GetString("Provincia"));
        // Blanks and brackets are added only around parts that exist: "20100", "Milano" and "MI"
        // give "20100 Milano (MI)", and without the postcode "Milano (MI)".
        if (!comune.IsEmpty())
            localita = localita.IsEmpty() ? comune : localita + " " + comune;
        if (!provincia.IsEmpty())
            localita += clsString(" (") + provincia + ")";
        AggiungiRiga(righe, localita);
        AggiungiRiga(righe, clsString("CF: ") + condominio.GetString("CF"));
        clsString iban;
        clsSmartDataSet conto("select IBAN from Conti where idConto=" +
                                  std::to_string(condominio.GetInt("idConto")),
                              false);
        if (conto.GetDataSet() != nullptr && !conto.Eof())
            iban = conto.GetString("IBAN");
        AggiungiRiga(righe, clsString("IBAN: ") + iban);
    }
    return righe.GetText(clsString("\r\n"));
}

}  // namespace

// Amount with a decimal comma and two decimals, without thousands separators.
clsString ImportoWeb(db::Currency importo)
{
    // Val counts ten-thousandths, and half a cent is rounded away from zero: 12350 (1.2350) gives
    // 124 cents and "1,24", -12350 gives "-1,24". Negative values are turned positive first
    // because integer division truncates toward zero. A value of -49 rounds to 0 and shows no
    // minus.
    const std::int64_t centesimi = importo.Val >= 0 ? (importo.Val + 50) / 100 : -((-importo.Val + 50) / 100);
    const std::int64_t assoluto = centesimi < 0 ? -centesimi : centesimi;
    std::string testo = std::to_string(assoluto / 100) + ",";
    const std::int64_t resto = assoluto % 100;
    // Pads the cents: 105 cents must read "1,05", not "1,5".
    testo += (resto < 10 ? "0" : "") + std::to_string(resto);
    return clsString::FromStdString((centesimi < 0 ? "-" : "") + testo);
}

// Ends each line with CR LF, the last one too, and returns the full path so that callers can add
// it to the list of files to zip. An empty list writes an empty file.
clsString SalvaTestoWeb(const clsString& cartella, const clsCStrings& righe, const clsString& nome)
{
    const clsString percorso = UnisciWeb(cartella, nome);
    clsString testo;
    for (int i = 0; i < righe.Count(); ++i)
        testo += righe.GetValue(i) + "\r\n";
    ScriviByteWeb(percorso, testo);
    return percorso;
}

clsString CartellaUtenteWeb(const clsTesti& voce, const clsString& cartella)
{
    // Codice is reduced in the same way as the owner in LeggiDocumentiWeb, so a person's texts and
    // documents meet under one folder.
    const clsString utente = UnisciWeb(UnisciWeb(cartella, clsString("Users")), voce.Codice);
    std::error_code errore;
    // Making "mails" makes the person's folder with it. Both are needed before SalvaTestoWeb,
    // which creates no folders.
    fs::create_directories(PercorsoWeb(UnisciWeb(utente, clsString("mails"))), errore);
    return utente;
}

// Writes the files of one entry and adds their paths to `files`. An entry without a code gets just
// the notice board, as news.txt at the root; a person gets news, summary, user data and mails in a
// folder of his own.
void ScriviTestiPersona(clsTesti& voce, clsCStrings& files, const clsString& cartella)
{
    if (voce.Codice.IsEmpty()) {
        AggiungiRiga(files, SalvaTestoWeb(cartella, voce.Bacheca, clsString("news.txt")));
        return;
    }
    const db::Currency differenza = db::Currency::FromScaled(voce.Rate.Val - voce.Versato.Val);
    // Emptied first, so a second call on the same entry does not double the lines.
    voce.Situazione.Clear();
    AggiungiRiga(voce.Situazione, clsString("situazione\timporto"));
    AggiungiRiga(voce.Situazione, clsString("Rate dovute\t") + ImportoWeb(voce.Rate));
    AggiungiRiga(voce.Situazione, clsString("Rate pagate\t") + ImportoWeb(voce.Versato));
    // The sign picks the wording and the amount is shown positive: 300,00 due and 350,00 paid give
    // "Pagato in eccesso" 50,00. When the two are equal the other branch shows "Da pagare" 0,00.
    if (differenza.Val < 0)
        AggiungiRiga(voce.Situazione, clsString("|B|Cblack|:Pagato in eccesso|c\t") +
                                      ImportoWeb(db::Currency::FromScaled(-differenza.Val)));
    else
        AggiungiRiga(voce.Situazione, clsString("|B|Cred|:Da pagare|c\t") + ImportoWeb(differenza));
    const clsString utente = CartellaUtenteWeb(voce, cartella);
    AggiungiRiga(files, SalvaTestoWeb(utente, voce.Notizie, clsString("news.txt")));
    AggiungiRiga(files, SalvaTestoWeb(utente, voce.Situazione, clsString("summary.txt")));
    AggiungiRiga(files, SalvaTestoWeb(utente, voce.Utente, clsString("user.txt")));
    const clsString posta = UnisciWeb(utente, clsString("mails"));
    AggiungiRiga(files, SalvaTestoWeb(posta, voce.Posta, clsString("mail_0000.txt")));
    for (int i = 0; i < voce.PostaUscita.Count(); ++i) {
        std::string numero = std::to_string(i + 1);
        // Pads to six digits, so the first mail is mail_out_000001.txt and names sort in the order
        // of the mails. The test matters for longer numbers: the unsigned subtraction would wrap
        // around to a huge count.
        numero.insert(0, numero.size() < 6 ? 6 - numero.size() : 0, '0');
        clsCStrings mail;
        AggiungiRiga(mail, voce.PostaUscita.GetValue(i));
        AggiungiRiga(files, SalvaTestoWeb(posta, mail, clsString::FromStdString("mail_out_" + numero + ".txt")));
    }
}

// Makes the archive to publish and returns its path, empty when there is no condominium or no
// temporary folder. Sections and documents are read for idCondominio, persons, texts and amounts
// for the current condominium, so the two must agree, as they do when PubblicaWeb calls.
// `modificati` and `illeggibili` are filled for the caller.
clsString PreparaContenutiWeb(int idCondominio, const clsString& codiceCondominio, clsCInts& modificati,
                              clsCStrings* illeggibili)
{
    if (idCondominio == 0)
        return clsString();
    const clsString lavoro = condavero::CartellaTemporanea(true);
    if (lavoro.IsEmpty())
        return clsString();
    const int corrente = Gestione.idCondominio;
    clsCStrings files;
    clsCStrings documenti;
    std::map<std::string, clsString> cartelle;
    SezioniCartelle(idCondominio, cartelle);
    LeggiDocumentiWeb(idCondominio, lavoro, cartelle, files, documenti, modificati, illeggibili);

    VociWeb voci;
    // The condominium's entry goes in before the others: texts without a person look for the empty
    // code and would be dropped without it.
    voci.Elenco.emplace_back(std::string(), clsTesti());
    LeggiPersoneWeb(corrente, voci);
    LeggiTestiWeb(corrente, voci);
    LeggiImportiWeb(corrente, voci);

    clsCStrings utenti;
    for (auto& [codice, voce] : voci.Elenco) {
        ScriviTestiPersona(voce, files, lavoro);
        if (voce.Codice.IsEmpty())
            continue;
        // Users are known to the portal by this digest of the three parts joined by colons, such
        // as "C1:P7:abc"; the password itself is not written. A change to the condominium's code
        // changes the digest of all its persons.
        const clsString digest = (codiceCondominio + ":" + voce.Codice + ":" + voce.Password).MD5();
        AggiungiRiga(utenti, voce.Codice + "\t" + digest + "\tR\t" + voce.Nome + "\t" + voce.EMail + "\t" +
                             codiceCondominio);
    }
    AggiungiRiga(files, SalvaTestoWeb(lavoro, utenti, clsString("users.txt")));
    clsCStrings oggetto = clsCStrings::InitLines(TestoOggettoWeb(corrente));
    AggiungiRiga(files, SalvaTestoWeb(lavoro, oggetto, clsString("object.txt")));
    AggiungiRiga(files, SalvaTestoWeb(lavoro, documenti, clsString("documents.txt")));

    // All the files must be written by now, and the folder can go only after the zip has been made
    // from them.
    const clsString archivio = ZippaFileFascicolo(files, clsString("WEB"), idCondominio, 1, lavoro);
    std::error_code errore;
    fs::remove_all(PercorsoWeb(lavoro), errore);
    return archivio;
}

// The user is the administrator's tax code from Gestione, asked for only when blank.
// ScegliOperatore is not called without a user, and a blank in either of the two gives false.
bool ChiediCredenzialiWeb(clsString& utente, clsString& password)
{
    utente = SenzaSpazi(Gestione.CFAmministratore);
    if (utente.IsEmpty())
        utente = ChiediValore(clsString("Condavero - Posta su WEB"),
                              clsString("Codice fiscale dell'amministratore del Condominio?"), clsString());
    password = utente.IsEmpty() ? clsString() : ScegliOperatore();
    return !utente.IsEmpty() && !password.IsEmpty();
}

namespace {

// "yyyymmddhhnnss" as a date-time; false for any text that is not a real day and time.
bool DataOraWeb(const std::string& data, db::TDateTime& quando)
{
    // Exactly fourteen digits; the length must hold before the substr calls below cut by position.
    if (data.size() != 14 || data.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Rearranged for the reader of dates as day/month/year hour:minute:second, with the year from
    // positions 0 to 3, the month from 4, the day from 6 and the time from 8 on. `quando` is
    // touched only on success.
    const auto letta = vornbase::LeggiDataOra(data.substr(6, 2) + "/" + data.substr(4, 2) + "/" + data.substr(0, 4) +
                                              " " + data.substr(8, 2) + ":" + data.substr(10, 2) + ":" +
                                              data.substr(12, 2));
    if (!letta)
        return false;
    quando = db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno, letta->ora.ora,
                                 letta->ora.minuto, letta->ora.secondo, 0});
    return true;
}

}  // namespace

bool InviaRichiestaWeb(const clsStrings& parametri, bool prova, clsXML& risposta)
{
    // Emptied before anything can fail, so the caller does not take an earlier reply for this one.
    risposta.Clear();
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    clsString indirizzo;
    if (prova) {
        indirizzo = app->ReadSetting(clsString(kImpostazioneServerSviluppoPortale), clsString("http://127.0.0.1:8000"));
        indirizzo += "/htmlAdmin.php";
    } else {
        indirizzo = IndirizzoPortale("/htmlAdmin.php");
    }
    clsString testo;
    // With no address the request is not attempted and the transport counts as failed.
    const bool trasporto = !indirizzo.IsEmpty() && app->WebRequest(indirizzo, testo, parametri, 0);
    // Whatever precedes the first brace is skipped, so a reply such as `notice {"a":1}` is still
    // parsed from the brace on.
    const int graffa = testo.FindChar('{');
    // A reply that holds a brace but no JSON answer is no answer.
    const bool letta = graffa >= 0 && risposta.ParseJson(testo.Mid(graffa));
    if (app->ReadSetting(clsString(kImpostazioneTracciaPortale), clsString()).ToInt64() == 1 &&
        sqlEngine != nullptr && !sqlEngine->LogFolder().IsEmpty()) {
        // The password typed never reaches the trace, even when the portal repeats it.
        const clsString password = parametri.GetValue(clsString("&password"));
        // Takes its text by value, so the masking changes the copy written to the trace and not
        // the reply itself. An empty password is left alone, having nothing to mask.
        const auto coperto = [&password](clsString testoTraccia) {
            if (!password.IsEmpty())
                testoTraccia.Replace(password, clsString("********"));
            return testoTraccia;
        };
        ScriviByteWeb(sqlEngine->LogFolder() + "/web_log.html", coperto(testo));
        ScriviByteWeb(sqlEngine->LogFolder() + "/web_log.json", coperto(risposta.ToJson(clsString(), true)));
    }
    // Needs both: a reply that parses after a failed transport leaves `risposta` filled but still
    // gives false.
    return letta && trasporto;
}

// Stores the messages of the reply that are not in PostaWEB yet, so asking again for a period
// already fetched does no harm. False means the reply had no "mails" node or there is no database;
// messages left out do not change the result.
bool ImportaPostaWeb(clsXML& risposta)
{
    clsXML* posta = risposta.FindNode(clsString("mails"));
    if (posta == nullptr || sqlEngine == nullptr)
        return false;
    std::set<std::string> noti;
    {
        clsSmartDataSet uuid("select UUID from PostaWEB", false);
        for (; uuid.GetDataSet() != nullptr && !uuid.Eof(); uuid.Next()) {
            const std::string codice = SenzaSpazi(uuid.GetString("UUID")).ToStdString();
            if (!codice.empty())
                noti.insert(codice);
        }
    }
    // Remembers the condominium and person found for each folder and sender, so that further
    // messages of the same sender need no query.
    std::map<std::string, clsCondoPer> trovati;
    clsCStrings rifiutati;
    const int numero = posta->ChildCount();
    for (int n = 0; n < numero; ++n) {
        clsXML* messaggio = posta->ChildAt(n);
        if (messaggio == nullptr)
            continue;
        // Cut to 36 characters before the comparison because the same cut value is what gets
        // stored; the uncut one would not match at the next run.
        const clsString uuid = SenzaSpazi(messaggio->GetChildValue(clsString("uuid"))).Left(36);
        if (!uuid.IsEmpty() && noti.count(uuid.ToStdString()) > 0)
            continue;
        const clsString cartella = messaggio->GetChildValue(clsString("user_folder"));
        const clsString mittente = messaggio->GetChildValue(clsString("from"));
        // Cut here for the same reason: the duplicate test below compares it with the stored
        // Oggetto.
        const clsString oggetto = messaggio->GetChildValue(clsString("subject")).Left(254);
        const clsString testo = messaggio->GetChildValue(clsString("text"));
        const std::string data = SenzaSpazi(messaggio->GetChildValue(clsString("date"))).ToStdString();
        db::TDateTime quando;
        // A message without any date is accepted and stored with a null DataOra; only a date that
        // is present but unreadable is refused.
        if (!data.empty() && !DataOraWeb(data, quando)) {
            // A date that is no calendar day (31 February) is not moved to another one: the message waits.
            AggiungiRiga(rifiutati,
                         cartella + ":" + mittente + " - " + oggetto + " (" + clsString::FromStdString(data) + ")");
            continue;
        }
        const std::string chiave = (cartella + ":" + mittente).ToStdString();
        auto trovato = trovati.find(chiave);
        if (trovato == trovati.end()) {
            clsSmartDataSet coppia("select Condomini.idCondominio,Persone.idPersona from Condomini inner join Persone "
                                   "on Condomini.idCondominio=Persone.idCondominio where Condomini.CodiceWEB=" +
                                       DbString(cartella) + " and Persone.CodiceWEB=" + DbString(mittente),
                                   false);
            // A sender who matches no person of that condominium has nowhere to be filed: the
            // message is passed over without a notice.
            if (coppia.GetDataSet() == nullptr || coppia.Eof() || coppia.GetInt("idCondominio") == 0 ||
                coppia.GetInt("idPersona") == 0)
                continue;
            trovato = trovati.emplace(chiave, clsCondoPer{coppia.GetInt("idCondominio"), coppia.GetInt("idPersona")})
                          .first;
        }
        const clsCondoPer& ids = trovato->second;
        const std::string condominio = std::to_string(ids.idCondominio);
        const std::string persona = std::to_string(ids.idPersona);
        const std::string dataSql = DbDateOrNull(quando, true);
        // A missing date is tested with "is null", since "= null" matches no row, and would let
        // the same message in again at each run. Only stored messages that have no UUID either are
        // compared.
        if (uuid.IsEmpty()) {
            // Without its identity a message is known by where it came from, when, and what it says it is about.
            clsSmartDataSet uguale("select count(*) as Quanti from PostaWEB where Tipo='<' and idCondominio=" +
                                       condominio + " and idPersona=" + persona + " and " +
                                       (quando.Val == 0 ? std::string("DataOra is null")
                                                        : "DataOra=" + dataSql) +
                                       " and coalesce(Oggetto,'')=" + DbString(oggetto) +
                                       " and coalesce(UUID,'')=''",
                                   false);
            if (uguale.GetDataSet() != nullptr && !uguale.Eof() && uguale.GetInt("Quanti") > 0)
                continue;
        }
        condavero::MostraAvanzamento(clsString("Messaggio da ") + clsString::FromStdString(chiave) + " (" + (n + 1) +
                                     "/" + numero + ")");
        // The '<' marks received mail. PubblicaWeb looks for the same mark to find the day from
        // which to ask for more.
        EsitoObbligato(DbExecute(
            "insert into PostaWEB(idCondominio,idPersona,Oggetto,Testo,DataOra,DaLeggere,Tipo,UUID) values(" +
            condominio + "," + persona + "," + DbString(oggetto) + "," + DbString(testo) + "," + dataSql + "," +
            sqlEngine->SqlTrue() + ",'<'," + DbString(uuid) + ")"));
    }
    // Told once after the loop, so several refused messages give one dialog and do not hold up the
    // others.
    if (rifiutati.Count() > 0)
        condavero::MostraMessaggio(
            clsString("Questi messaggi hanno una data non valida e non sono stati scaricati:\n\n") +
                rifiutati.GetText(clsString("\n")),
            true, false);
    return true;
}

// With tipo 0 publishes the current condominium, with 2 fetches its mail; another value sends
// nothing and gives false. The result is that of the request, with the portal's reply left in
// `risposta`. Giving up on the code or the credentials ends the run before anything is sent.
bool PubblicaWeb(int tipo, clsXML& risposta)
{
    const condavero::clsMouseWait attesa;
    const int idCondominio = Gestione.idCondominio;
    if (idCondominio == 0 || sqlEngine == nullptr)
        return false;
    // Runs before the condominium's code is read, so that the query below sees the table as this
    // call leaves it.
    GeneraCodiciWeb(idCondominio);
    clsString codice;
    clsString nome;
    {
        clsSmartDataSet condominio("select CodiceWEB,Nome from Condomini where idCondominio=" +
                                       std::to_string(idCondominio),
                                   false);
        if (condominio.GetDataSet() != nullptr && !condominio.Eof()) {
            codice = RidottoAscii(condominio.GetString("CodiceWEB"), false);
            nome = SenzaSpazi(condominio.GetString("Nome"));
        }
    }
    if (codice.IsEmpty()) {
        // The typed code is put in upper case, reduced to letters and digits and cut to 16: "via
        // roma 1" becomes "VIAROMA1".
        codice = SoloAscii(ChiediValore(clsString("Posta di: ") + nome,
                                        clsString("Inserisci il Codice WEB per la Posta del Condominio"), clsString())
                               .Upper(),
                           false)
                     .Left(16);
        if (codice.IsEmpty())
            return false;
        // Stored at once, so the question is not asked again next time, even if the credentials
        // are then refused.
        EsitoObbligato(DbExecute("update Condomini set CodiceWEB=" + DbString(codice) +
                                 " where idCondominio=" + std::to_string(idCondominio)));
    }
    condavero::MostraAvanzamento(clsString("Verifica identificativo gestore..."));
    clsString utente;
    clsString password;
    if (!ChiediCredenzialiWeb(utente, password))
        return false;
    condavero::MostraAvanzamento(clsString("Configurazione connessione..."));
    clsStrings parametri;
    parametri.AddEntry(clsString("&user_folder"), codice);
    parametri.AddEntry(clsString("&user"), utente);
    // InviaRichiestaWeb looks up this same key to mask the password in its trace; the two names
    // must change together.
    parametri.AddEntry(clsString("&password"), password);
    bool esito = false;
    if (tipo == 0) {
        condavero::MostraAvanzamento(clsString("Preparazione contenuti..."));
        clsCInts modificati;
        clsCStrings illeggibili;
        const clsString archivio = PreparaContenutiWeb(idCondominio, codice, modificati, &illeggibili);
        if (archivio.IsEmpty())
            return false;
        parametri.AddEntry(clsString("&command"), clsString("publish"));
        parametri.AddEntry(clsString("?zip"), archivio);
        condavero::MostraAvanzamento(clsString("Invio contenuti..."));
        esito = InviaRichiestaWeb(parametri, false, risposta);
        // The marks go only after the portal has answered: after a failed sending the documents
        // stay marked and leave again with the next archive. The count is tested because "in()"
        // with no ids is not valid SQL; ids 4 and 9 give "in(4,9)".
        if (esito && modificati.Count() > 0) {
            condavero::MostraAvanzamento(clsString("Aggiornamento contenuti..."));
            EsitoObbligato(DbExecute("update Contenuti set Modificato=" + sqlEngine->SqlFalse() +
                                     " where idContenuto in(" + modificati.GetText(clsString(",")).ToStdString() +
                                     ")"));
        }
        if (illeggibili.Count() > 0)
            condavero::MostraMessaggio(
                clsString("Questi documenti non sono leggibili e non sono stati pubblicati:\n\n") +
                    illeggibili.GetText(clsString("\n")),
                true, false);
    } else if (tipo == 2) {
        parametri.AddEntry(clsString("&command"), clsString("getmails"));
        clsString dal;
        {
            clsSmartDataSet ultimo("select max(DataOra) as MaxDataOra from PostaWEB where Tipo='<' and idCondominio=" +
                                       std::to_string(idCondominio),
                                   false);
            // max() over no rows still returns one row, holding null. `dal` then stays empty, with
            // no starting day.
            if (ultimo.GetDataSet() != nullptr && !ultimo.Eof() && !ultimo.IsNull("MaxDataOra")) {
                const db::DateParts parti = db::DecodeDateTime(ultimo.GetDateTime("MaxDataOra", 0));
                char testo[16];
                // Asks from midnight of the last message's day, not from its time, so later
                // arrivals of that day are not missed. Those already stored come again and
                // ImportaPostaWeb drops them. The fourteen digits and the terminator fit the
                // buffer of 16.
                std::snprintf(testo, sizeof testo, "%04d%02d%02d000000", parti.Year, parti.Month, parti.Day);
                dal = clsString(testo);
            }
        }
        parametri.AddEntry(clsString("&from_datetime"), dal);
        condavero::MostraAvanzamento(clsString("Scarico la posta..."));
        esito = InviaRichiestaWeb(parametri, false, risposta);
        if (esito)
            ImportaPostaWeb(risposta);
    }
    password.Clear(false, true);
    return esito;
}

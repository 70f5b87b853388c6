/*
 * Reads and edits the fixed-width text records of the fiscal files and builds the names and labels
 * of a flow. A record's first character is its type, and columns are counted from 1 with both ends
 * included, as Caratteri and Sostituisci take them. Texts are cut into lines by DividiRighe,
 * changed line by line and joined again by UnisciRighe; AssemblaAnnullamento makes a cancellation
 * this way. Nothing is kept between calls, and a column range past the end of a line reads as
 * empty or 0 instead of failing.
 */
#include "screen/flows/FiscaliRighe.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/fiscal/Versamenti770.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The coded fields start at column 90 and take 24 characters each, 8 of code and 16 of value, so
// the second starts at column 114.
constexpr int kInizioCampiNP = 90;
constexpr int kCampoNP = 24;
constexpr int kCodiceNP = 8;

// The width is a minimum: 7 in two places gives "07", but 123 stays "123". A caller that needs a
// fixed column has to keep the value within it.
std::string Cifre(long long valore, int larghezza)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%0*lld", larghezza, valore);
    return testo;
}

bool UgualeSenzaMaiuscole(const std::string& a, const std::string& b)
{
    // Sizes are compared first, because the three-iterator std::equal would otherwise read past a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Writes the text at 1-based position da, the line growing with blanks when shorter.
void Sostituisci(std::string& riga, int da, const std::string& testo)
{
    // Writing "AB" at position 5 of "XYZ" needs 6 characters, so the line grows to 6 and becomes
    // "XYZ AB". The position must be at least 1, or da - 1 wraps round.
    const std::size_t fine = static_cast<std::size_t>(da - 1) + testo.size();
    if (riga.size() < fine)
        riga.resize(fine, ' ');
    riga.replace(static_cast<std::size_t>(da - 1), testo.size(), testo);
}

// An empty text is not a number; callers rely on this, as std::stoll would throw on it.
bool TuttoCifre(const std::string& testo)
{
    return !testo.empty() &&
           std::all_of(testo.begin(), testo.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string EstensioneFlusso(int tipo, int modo)
{
    switch (tipo) {
    case 1:
        return modo == 3 ? ".ACU_2025" : ".CUR_2025";
    case 2:
        return ".770_2025";
    case 3:
        return ".LAV_2025";
    case 4:
        return ".CBI_2025";
    case 5:
        return ".MCF_2025";
    default:
        return std::string();
    }
}

std::string NomeTipoFlusso(int tipo)
{
    switch (tipo) {
    case 1:
        return "la certificazione ritenute d'acconto";
    case 2:
        return "il modello 770";
    case 3:
        return "la certificazione detrazioni fiscali";
    case 4:
        return "il flusso F24 versamento bancario ritenute";
    case 5:
        return "il flusso F24 versamento DizadUZI ritenute";
    default:
        return std::string();
    }
}

std::string NomeModoFlusso(int modo)
{
    switch (modo) {
    case 1:
        return "inviare";
    case 2:
        return "modificare";
    case 3:
        return "annullare";
    default:
        return std::string();
    }
}

// Type 2 with mode 1 gives "Creo il flusso per inviare il modello 770 ?".
std::string DomandaCreazioneFlusso(int tipo, int modo)
{
    return "Creo il flusso per " + NomeModoFlusso(modo) + " " + NomeTipoFlusso(tipo) + " ?";
}

// Flow 42 in mode 2 starts with "M42S", followed by two digits each for year, month, day, hour and
// minute. Seconds are left out, so two creations of a flow in the same minute and mode share their
// base name.
std::string NomeBaseFlusso(int idFlusso, int modo, const vornbase::clsDateTime& momento)
{
    std::string base = "M" + std::to_string(idFlusso);
    if (modo == 1)
        base += "I";
    else if (modo == 2)
        base += "S";
    else if (modo == 3)
        base += "A";
    return base + Cifre(momento.GetYear() % 100, 2) + Cifre(momento.GetMonth(), 2) + Cifre(momento.GetDay(), 2) +
           Cifre(momento.GetHour(), 2) + Cifre(momento.GetMinute(), 2);
}

std::string TimbroCifre(const vornbase::clsDateTime& momento)
{
    std::string timbro = Cifre(momento.GetYear(), 4) + Cifre(momento.GetMonth(), 2) + Cifre(momento.GetDay(), 2) +
                         Cifre(momento.GetHour(), 2) + Cifre(momento.GetMinute(), 2) + Cifre(momento.GetSecond(), 2);
    // Milliseconds are added only when not 0, as three digits (7 gives "007"), so the stamp is 14
    // or 17 digits long.
    if (const int millesimi = momento.GetMilliseconds() % 1000; millesimi != 0)
        timbro += Cifre(millesimi, 3);
    return timbro;
}

bool ChiaveErrori(const std::string& chiave)
{
    return UgualeSenzaMaiuscole(chiave, "#errori#");
}

// The key, when present, follows the base after an underscore. The error report is given .txt in
// place of the flow's extension, which keeps it out of a backup made by that extension.
std::string NomeFileFlusso(const std::string& cartella, const std::string& base, const std::string& chiave,
                           const std::string& estensione)
{
    std::string nome = cartella + "/" + base;
    if (!chiave.empty())
        nome += "_" + chiave;
    return nome + (ChiaveErrori(chiave) ? std::string(".txt") : estensione);
}

// A final line break does not add an empty line: "a\r\nb\r\n" gives two lines. A last line without
// a line feed keeps its '\r', if it has one. Empty text gives no lines.
std::vector<std::string> DividiRighe(const std::string& testo)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        std::size_t fine = testo.find('\n', inizio);
        const bool ultima = fine == std::string::npos;
        if (ultima)
            fine = testo.size();
        std::string riga = testo.substr(inizio, fine - inizio);
        if (!ultima && !riga.empty() && riga.back() == '\r')
            riga.pop_back();
        righe.push_back(std::move(riga));
        inizio = fine + 1;
    }
    return righe;
}

// The last line gets its CRLF too, which is the ending FileADEValido looks for.
std::string UnisciRighe(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\r\n";
    return testo;
}

std::string Caratteri(const std::string& riga, int da, int a)
{
    // A start beyond the line returns empty here, where substr would throw; an end beyond it just
    // shortens the result.
    if (da < 1 || a < da || static_cast<std::size_t>(da) > riga.size())
        return std::string();
    return riga.substr(static_cast<std::size_t>(da - 1), static_cast<std::size_t>(a - da + 1));
}

std::string Pulito(const std::string& testo)
{
    const std::size_t inizio = testo.find_first_not_of(' ');
    if (inizio == std::string::npos)
        return std::string();
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

long long LeggiNumero(const std::string& riga, int da, int a)
{
    const std::string testo = Pulito(Caratteri(riga, da, a));
    // Fewer than 18 digits fit in a long long, so the conversion cannot overflow. The result 0
    // stands both for a real zero and for a field that is blank or not numeric.
    return TuttoCifre(testo) && testo.size() < 18 ? std::stoll(testo) : 0;
}

// Works in one pass over the lines, each a copy that can be edited. Types G, H and L are dropped,
// D records are filtered and counted, and types not named pass unchanged. The Z line takes the
// count reached so far, so it has to follow the D records.
FileAnnullamento AssemblaAnnullamento(const std::string& righe)
{
    FileAnnullamento file;
    std::vector<std::string> tenute;
    for (std::string riga : DividiRighe(righe)) {
        const char tipo = riga.empty() ? '\0' : riga[0];
        if (tipo == 'A') {
            file.Chiave = Pulito(Caratteri(riga, 23, 38));
        } else if (tipo == 'B') {
            Sostituisci(riga, 91, "1");
        } else if (tipo == 'D') {
            // A D record whose number in columns 64 to 69 is 0 is dropped before the count, so
            // RecordD covers just the records kept.
            if (LeggiNumero(riga, 64, 69) == 0)
                continue;
            Sostituisci(riga, 84, "A");
            ++file.RecordD;
        } else if (tipo == 'G' || tipo == 'H' || tipo == 'L') {
            continue;
        } else if (tipo == 'Z') {
            // Fills columns 34 to 69: the count in 9 digits, then 27 zeros. Two records kept give
            // "000000002" followed by the zeros.
            Sostituisci(riga, 34, Cifre(file.RecordD, 9) + std::string(27, '0'));
        }
        tenute.push_back(std::move(riga));
    }
    if (file.RecordD > 0 && !file.Chiave.empty())
        file.Testo = UnisciRighe(tenute);
    return file;
}

// Gives the zero-based index of the first D record matching both codes, or -1. Outer blanks and
// case are ignored, so a code shorter than its 16 columns still matches.
int TrovaRecordPercipiente(const std::vector<std::string>& righe, const std::string& cfSostituto,
                           const std::string& cfPercipiente)
{
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const std::string& riga = righe[i];
        if (riga.empty() || riga[0] != 'D')
            continue;
        if (UgualeSenzaMaiuscole(Pulito(Caratteri(riga, 2, 17)), Pulito(cfSostituto)) &&
            UgualeSenzaMaiuscole(Pulito(Caratteri(riga, 26, 41)), Pulito(cfPercipiente)))
            return static_cast<int>(i);
    }
    return -1;
}

// Moves by passo, normally 1 or -1, to the next D record. It wraps once, before the search: from
// the last of 5 lines a step of 1 starts again at 0. The search itself then runs to the end
// without wrapping, and 0 is also the answer when none is found. The step must not be 0.
int ProssimoRecordD(const std::vector<std::string>& righe, int corrente, int passo)
{
    const int ultima = static_cast<int>(righe.size()) - 1;
    if (ultima < 0)
        return 0;
    int i = corrente + passo;
    if (i < 0)
        i = ultima;
    else if (i > ultima)
        i = 0;
    for (; i >= 0 && i <= ultima; i += passo)
        if (!righe[static_cast<std::size_t>(i)].empty() && righe[static_cast<std::size_t>(i)][0] == 'D')
            return i;
    return 0;
}

// Joins the values of every field with this code, so a long value spread over several fields comes
// back whole: "ABCDEFGHIJKLMNOP" and "+QRS" give "ABCDEFGHIJKLMNOPQRS". The code must be exactly 8
// characters, blanks included, to match.
std::string ValoreCampiNP(const std::string& riga, const std::string& codice)
{
    std::string valore;
    for (std::size_t inizio = kInizioCampiNP - 1; inizio + kCodiceNP <= riga.size(); inizio += kCampoNP) {
        if (riga.compare(inizio, kCodiceNP, codice) != 0)
            continue;
        std::string parte = riga.substr(inizio + kCodiceNP, kCampoNP - kCodiceNP);
        parte.erase(0, parte.find_first_not_of('+') == std::string::npos ? parte.size() : parte.find_first_not_of('+'));
        valore += parte;
    }
    return Pulito(valore);
}

// Writes 17 characters of protocol and 6 digits of progressive into columns 47 to 69. A refusal
// sets the message and leaves the line as it was. An empty progressive is accepted and written as
// zeros.
bool ScriviProtocolloRecord(std::string& riga, const std::string& protocollo, const std::string& progressivo,
                            std::string& messaggio)
{
    const std::string codice = Pulito(protocollo);
    if (codice.size() != 17) {
        messaggio = "Il protocollo telematico deve essere lungo 17 caratteri!";
        return false;
    }
    const std::string numero = Pulito(progressivo);
    long long valore = 0;
    if (!numero.empty()) {
        // Text that is not numeric or is longer than 6 digits becomes 0, which the range test then
        // refuses with the same message.
        valore = TuttoCifre(numero) && numero.size() <= 6 ? std::stoll(numero) : 0;
        if (valore < 1 || valore > 999999) {
            messaggio = "Il progressivo telematico deve essere un numero da 1 a 999999!";
            return false;
        }
    }
    Sostituisci(riga, 47, codice + Cifre(valore, 6));
    return true;
}

// Keeps rows 2 to 15 of the section as grid rows 1 to 14, and maps source columns 1, 2, 7, 11 and
// 14 to grid columns 1 to 5. Other columns, and keys that atoi reads as 0, are skipped.
std::vector<Cella770> CelleGriglia770(const std::string& riga)
{
    std::vector<Cella770> celle;
    RigheST righe;
    LeggiCampiST(vornbase::clsString::FromStdString(riga), righe);
    for (int i = 0; i < righe.Count(); ++i) {
        const int* numero = righe.KeyAt(i);
        const vornbase::clsStrings* campi = righe.GetAt(i);
        // Row 1 of the section is the withholding agent's; the payments start at row 2.
        if (numero == nullptr || campi == nullptr || *numero < 2 || *numero > 15)
            continue;
        for (int j = 0; j < campi->Count(); ++j) {
            const int colonna = std::atoi(campi->KeyAt(j)->ToStdString().c_str());
            std::string valore = Pulito(campi->GetValueAt(j).ToStdString());
            int destinazione = 0;
            switch (colonna) {
            case 1:
                destinazione = 1;
                if (valore.size() >= 2)
                    valore.insert(2, "-");
                break;
            case 2:
                destinazione = 2;
                break;
            case 7:
                destinazione = 3;
                break;
            case 11:
                destinazione = 4;
                break;
            case 14:
                destinazione = 5;
                // The later separator goes in first, so that it does not shift the earlier
                // position: "ABCDEFGH" becomes "ABCD/EFGH" and then "AB/CD/EFGH".
                if (valore.size() >= 4)
                    valore.insert(4, "/");
                if (valore.size() >= 2)
                    valore.insert(2, "/");
                break;
            default:
                break;
            }
            if (destinazione != 0)
                celle.push_back({*numero - 1, destinazione, valore});
        }
    }
    return celle;
}

bool FileADEValido(const std::string& testo)
{
    return testo.size() >= 3 && testo[0] == 'A' && testo.compare(testo.size() - 3, 3, "A\r\n") == 0;
}

// Each record must be 1900 characters long, CRLF included. The result is the 1-based number of the
// first that is not, with its measured length: a second record of 1899 gives 2 and 1899. The
// length can still read 1900 when just the CRLF is wrong.
int RecordLunghezzaErrata(const std::string& testo, std::size_t& lunghezza)
{
    constexpr std::size_t kRecord = 1900;
    int numero = 0;
    for (std::size_t inizio = 0; inizio < testo.size();) {
        ++numero;
        const std::size_t capo = testo.find('\n', inizio);
        lunghezza = (capo == std::string::npos ? testo.size() : capo + 1) - inizio;
        if (lunghezza != kRecord || testo.compare(inizio + kRecord - 2, 2, "\r\n") != 0)
            return numero;
        inizio += kRecord;
    }
    lunghezza = 0;
    return 0;
}

std::string CFSostitutoDaRighe(const std::string& testo)
{
    for (const std::string& riga : DividiRighe(testo))
        if (!riga.empty() && riga[0] == 'B') {
            std::string codice = Caratteri(riga, 2, 17);
            // For a blank code find_last_not_of gives npos, and npos + 1 is 0, so the whole text
            // is erased and the result is empty.
            codice.erase(codice.find_last_not_of(' ') + 1);
            return codice;
        }
    return std::string();
}

void ContaErroriAnomalie(const std::string& testo, int& errori, int& anomalie)
{
    errori = 0;
    anomalie = 0;
    for (const std::string& riga : DividiRighe(testo)) {
        // The label is the text before the first colon, or the whole line when there is none:
        // "Errore: x" counts, "Errore x" does not.
        std::string etichetta = riga.substr(0, riga.find(':'));
        if (!etichetta.empty() && etichetta.back() == '\r')
            etichetta.pop_back();
        if (UgualeSenzaMaiuscole(etichetta, "Errore"))
            ++errori;
        else if (UgualeSenzaMaiuscole(etichetta, "Anomalia"))
            ++anomalie;
    }
}

#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vornbase {

// The one reading of amounts, dates and integers from outside text (files, imports, pasted cells, XML elements):
// the whole text is read or it is refused, never a prefix and never 0. Texts are Windows-1252 bytes (the euro is
// 0x80; its UTF-8 bytes are taken too). Blanks around the text are ignored.

// Persone: what a person or a bank writes ("1.234,56", "1234,56", "1,234.56", "1.5", "12,50 \x80", "\x80 12,50",
// "-50,00"): with both marks the last one is the decimal mark and the other groups thousands by three; a lone comma
// is the decimal mark, a lone point too unless it groups thousands ("1.000"). Xml: the schema's decimal ("-1234.50").
enum class FormaNumero { Persone, Xml };

// The largest amount read: 999.999.999.999,9999, so that sums of many stay exact.
inline constexpr std::int64_t kImportoMassimoScalato = 9'999'999'999'999'999;

// The amount in ten-thousandths. With `arrotonda` false a digit other than 0 beyond `decimali` (0..4) refuses the
// text; with it true the amount is rounded there, halves to even.
std::optional<std::int64_t> LeggiImporto(std::string_view testo, int decimali = 2,
                                         FormaNumero forma = FormaNumero::Persone, bool arrotonda = false);

// A number of any decimals as a double, in the same forms and limits; for quantities and prices.
std::optional<double> LeggiNumero(std::string_view testo, FormaNumero forma);

struct DataLetta {
    int anno = 0;
    int mese = 0;
    int giorno = 0;
};
// Persone: day first, "d/m/yyyy" or "d/m/yy" (AnnoDaDueCifre) with '/', '-' or '.', or "yyyy-mm-dd". Xml:
// "yyyy-mm-dd" with an optional zone ("Z", "+01:00"). A day the month does not have is refused; years 1900 to 9999.
enum class FormaData { Persone, Xml };
std::optional<DataLetta> LeggiData(std::string_view testo, FormaData forma = FormaData::Persone);

struct OraLetta {
    int ora = 0;
    int minuto = 0;
    int secondo = 0;
    int millesimi = 0;
};
// A time of day: "h:mm", "h:mm:ss", "h:mm:ss.fff" (',' too before the thousandths), or with '.' between the parts
// ("10.30", "10.30.15").
std::optional<OraLetta> LeggiOra(std::string_view testo);
struct DataOraLetta {
    DataLetta data;
    OraLetta ora;
};
// A date as LeggiData (Persone) reads it, then nothing or a time of day after a blank ("15/03/2026 10.30"), or after
// the 'T' of a year-first date ("2026-03-15T10:30:00"). Any other text after the date refuses it.
std::optional<DataOraLetta> LeggiDataOra(std::string_view testo);

// The year a two-digit year (0..99) stands for: the one at most 79 years before `annoCorrente` and 20 after it
// (in 2026: 99 is 1999, 26 is 2026, 46 is 2046, 47 is 1947). Without `annoCorrente`, this year.
int AnnoDaDueCifre(int dueCifre, int annoCorrente);
int AnnoDaDueCifre(int dueCifre);

// Digits with an optional leading '-' or '+', between the limits.
std::optional<std::int64_t> LeggiIntero(std::string_view testo, std::int64_t minimo, std::int64_t massimo);

// A number the program wrote itself where a default serves (a preference, a column's width): read as LeggiIntero
// reads it, else `predefinito`, and a text that is no such number leaves a trace naming `dove` and the text.
std::int64_t InteroOPredefinito(std::string_view testo, std::int64_t minimo, std::int64_t massimo,
                                std::int64_t predefinito, const char* dove);

// An IBAN (ISO 13616) whose check digits agree: two letters, two digits, 11 to 30 letters or digits (27 for an
// Italian one), mod 97 of the rearranged number 1. Blanks are ignored, letters of either case taken.
bool IbanValido(std::string_view testo);
// "L'IBAN IT61X... non è valido: le cifre di controllo non corrispondono."; for a text without an IBAN's form what
// it lacks: "'IT60X0542' non è un IBAN: ha 9 caratteri, un IBAN italiano ne ha 27."
std::string IbanNonValido(std::string_view testo);
// For an account an Italian flow debits or credits: empty for a valid Italian IBAN, else why not, with the IBAN
// ("L'IBAN DE89... è di un conto estero (DE): il flusso vale solo per i conti italiani.").
std::string IbanNonItaliano(std::string_view testo);

// The text without the blanks around it (blank, tab, no-break space).
std::string_view SenzaSpaziAttorno(std::string_view testo);

// The refusals' texts, with the value as written: "'abc' non è un importo valido", "'1e20' supera i limiti ammessi".
std::string ImportoNonValido(std::string_view testo, FormaNumero forma = FormaNumero::Persone);
// The same without the value: "supera i limiti ammessi" or "non è un importo valido".
std::string MotivoImportoNonValido(std::string_view testo, FormaNumero forma = FormaNumero::Persone);
// The refusal of a number of at most `decimali` decimals (0..4) that is no amount of money, `cosa` naming its kind
// ("una lettura valida", "un valore valido"): "'12,34567' non è una lettura valida: ha più di 4 decimali",
// "'abc' non è una lettura valida", "'1e20' supera i limiti ammessi".
std::string ValoreNonValido(std::string_view testo, int decimali, std::string_view cosa);
// Whether an amount in ten-thousandths keeps every digit in a real (double) column: at most 15 significant ones
// (99.999.999.999,9999, 999.999.999.999,99); past them a figure read back would differ from the one written.
bool EsattoInReale(std::int64_t scalato);
// "'999.999.999.999,9999' supera i limiti ammessi: si conservano esatte al più 15 cifre, come 99.999.999.999,9999"
std::string OltreCifreEsatte(std::string_view testo);
std::string DataNonValida(std::string_view testo);
// Why LeggiDataOra refuses the text: "l'anno 202 non è tra il 1900 e il 9999", "febbraio 1900 ha 28 giorni",
// "dopo la data c'è 'abc', che non è un'ora", "va scritta giorno/mese/anno, come 15/03/2026"; empty for a date.
// In the XML form: "va scritta anno-mese-giorno, come 2026-03-15", "dopo la data c'è 'x', che non è un fuso orario".
std::string MotivoDataNonValida(std::string_view testo, FormaData forma = FormaData::Persone);
// "'16/12/202' non è una data valida: l'anno 202 non è tra il 1900 e il 9999"; "Manca la data" for a blank text.
std::string DataNonValidaPerche(std::string_view testo);
// Why a date of fixed digits in `forma` order ("ggmmaa", "aammgg", "aaaammgg") is no date: "febbraio 2025 ha 28
// giorni", "il mese 13 non esiste", "va scritta con sei cifre, come 150326"; empty when the day exists.
std::string MotivoDataCifre(std::string_view testo, std::string_view forma);
std::string InteroNonValido(std::string_view testo);

// A refusal with its place ("riga 3, colonna 7", "elemento PrezzoTotale"); what() is "place: reason".
class ErroreLettura : public std::runtime_error {
public:
    ErroreLettura(std::string luogo, const std::string& motivo);
    const std::string& Luogo() const noexcept { return luogo_; }
    const std::string& Motivo() const noexcept { return motivo_; }

private:
    std::string luogo_;
    std::string motivo_;
};

// "riga 3, colonna 7" (counted from 1); without the column when it is 0.
std::string LuogoRiga(int riga, int colonna);

// Comma-, semicolon- or tab-separated text as RFC 4180 reads it: a quoted field holds separators, line ends and
// doubled quotes; blanks around a field are dropped. Lines end with CR LF, LF or CR; empty lines give no row, a
// line "" a row of one empty field; a UTF-8 byte-order mark is dropped. Separator 0 takes the one the first line
// uses most (outside quotes), the comma when there are as many semicolons. A NUL byte, an unclosed quote or text
// after a closing quote throws ErroreLettura at the file's line and the field. `linee`, when given, gets the file's
// line where each row begins (from 1).
using RigheCSV = std::vector<std::vector<std::string>>;
RigheCSV LeggiCSV(std::string_view testo, char separatore = 0, std::vector<int>* linee = nullptr);

}  // namespace vornbase

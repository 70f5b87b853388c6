/*
 * Turns text written by people or found in XML and CSV into amounts, numbers, dates, times,
 * integers and checked IBANs, and words in Italian why a text is refused. The value readers trim
 * the blanks, split the text by its form, check the digits and then the ranges, and answer with an
 * empty optional; LeggiCSV throws ErroreLettura instead. Amounts and plain numbers share
 * Scomposto, dates share the field splitters and Valida. The functions that give a reason read the
 * text again through the same helpers, so a change in what a reader accepts reaches the messages
 * too. Accented letters in the messages are single bytes, not UTF-8.
 */
#include "engine/VornBase/LetturaTesto.h"

#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

namespace vornbase {

namespace {

constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

bool Spazio(char c)
{
    // 0xA0 is the no-break space of the single-byte Western code pages. Line breaks are not blanks
    // here, so trimming leaves them and the digit checks then refuse them.
    return c == ' ' || c == '\t' || c == '\xA0';
}

bool Cifra(char c)
{
    return c >= '0' && c <= '9';
}

bool SoloCifre(std::string_view testo)
{
    // Empty text does not count as digits: the callers rely on this to refuse a missing part, as
    // in "15//2026".
    return !testo.empty() && std::all_of(testo.begin(), testo.end(), Cifra);
}

std::string_view SenzaSpazi(std::string_view testo)
{
    while (!testo.empty() && Spazio(testo.front()))
        testo.remove_prefix(1);
    while (!testo.empty() && Spazio(testo.back()))
        testo.remove_suffix(1);
    return testo;
}

// One euro sign after the amount or before it, blanks beside it.
std::string_view SenzaEuro(std::string_view testo)
{
    // The euro sign is the byte 0x80 in Windows-1252 and three bytes in UTF-8. The sizes are
    // compared with ">" so that a lone sign stays in the text and is refused later as no number; a
    // second sign stays too, with the same end.
    for (const std::string_view euro : {std::string_view("\x80"), kEuroUtf8}) {
        if (testo.size() > euro.size() && testo.ends_with(euro))
            return SenzaSpazi(testo.substr(0, testo.size() - euro.size()));
        if (testo.size() > euro.size() && testo.starts_with(euro))
            return SenzaSpazi(testo.substr(euro.size()));
    }
    return testo;
}

// Digits grouped by three with the mark ("1.234.567"), or plain digits when there is no mark.
bool GruppiValidi(std::string_view intero, char gruppo, std::string& cifre)
{
    cifre.clear();
    std::size_t inizio = 0;
    bool primo = true;
    while (true) {
        const std::size_t fine = intero.find(gruppo, inizio);
        const std::string_view pezzo = intero.substr(inizio, fine == std::string_view::npos ? fine : fine - inizio);
        // Text without any mark is one single piece and may have any length and leading zeros; the
        // rules on groups hold only once a mark is found.
        const bool unico = primo && fine == std::string_view::npos;
        // With marks, the first group has one to three digits and no leading zero, the later ones
        // exactly three. "1.234" passes; "12.34" and "0.123" fail, which lets Scomponi take their
        // point as a decimal mark.
        if (!SoloCifre(pezzo) || (!unico && (primo ? pezzo.size() > 3 || pezzo[0] == '0' : pezzo.size() != 3)))
            return false;
        cifre += pezzo;
        if (fine == std::string_view::npos)
            return true;
        inizio = fine + 1;
        primo = false;
    }
}

// The integer digits and the decimal digits of the text, the marks taken away; false when the form is none of those
// this reading knows.
bool Scomponi(std::string_view corpo, FormaNumero forma, std::string& intero, std::string& decimali)
{
    decimali.clear();
    // Sign, blanks and euro are already gone when the text comes here, so any other character left
    // means it is no number.
    if (corpo.find_first_not_of("0123456789.,") != std::string_view::npos)
        return false;
    if (forma == FormaNumero::Xml) {
        // A comma or a second point falls in one of the two parts, and the part is no digits.
        const std::size_t punto = corpo.find('.');
        intero = corpo.substr(0, punto);
        decimali = punto == std::string_view::npos ? std::string() : std::string(corpo.substr(punto + 1));
        if (intero.empty() && decimali.empty())
            return false;
        // In XML ".5" is 0.5 and "5." is 5, but a point alone has been refused just above.
        if (intero.empty())
            intero = "0";
        return SoloCifre(intero) && (decimali.empty() || SoloCifre(decimali));
    }
    const std::size_t virgole = static_cast<std::size_t>(std::count(corpo.begin(), corpo.end(), ','));
    const std::size_t punti = static_cast<std::size_t>(std::count(corpo.begin(), corpo.end(), '.'));
    char marca = 0;
    // Chooses the decimal mark; 0 means there is none. With both marks present it is the one
    // written last: "1.234,5" and "1,234.5" are the same number. A single comma is decimal, so
    // "1,234" is 1.234. A single point is decimal unless it makes a valid group: "1.234" is 1234,
    // "1.5" is 1.5. One mark repeated, as in "1.234.567", can only group.
    if (virgole > 0 && punti > 0)
        marca = corpo.find_last_of(".,") == corpo.rfind(',') ? ',' : '.';
    else if (virgole == 1)
        marca = ',';
    else if (punti == 1 && !GruppiValidi(corpo, '.', intero))
        marca = '.';
    const char gruppo = marca == ',' ? '.' : (marca == '.' ? ',' : (virgole > 0 ? ',' : '.'));
    std::string_view parteIntera = corpo;
    if (marca != 0) {
        const std::size_t posizione = corpo.find(marca);
        // The decimal mark may appear once: "1.234,5,6" is refused here, before the integer part
        // is looked at.
        if (posizione != corpo.rfind(marca))
            return false;
        parteIntera = corpo.substr(0, posizione);
        decimali = corpo.substr(posizione + 1);
        // Unlike the XML form, a decimal mark with nothing after it ("5,") is refused.
        if (!SoloCifre(decimali))
            return false;
    }
    // Also clears whatever the trial call above left in intero, since GruppiValidi starts by
    // emptying its output.
    return GruppiValidi(parteIntera, gruppo, intero);
}

bool Bisestile(int anno)
{
    return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

std::optional<DataLetta> Valida(int anno, int mese, int giorno)
{
    static constexpr std::array<int, 12> giorni{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it serves as an index into the table of days.
    if (anno < 1900 || anno > 9999 || mese < 1 || mese > 12 || giorno < 1)
        return std::nullopt;
    const int ultimo = giorni[static_cast<std::size_t>(mese - 1)] + (mese == 2 && Bisestile(anno) ? 1 : 0);
    if (giorno > ultimo)
        return std::nullopt;
    return DataLetta{anno, mese, giorno};
}

int Numero(std::string_view cifre)
{
    // There is no check for overflow: the callers pass at most four digits, already checked with
    // SoloCifre.
    int valore = 0;
    for (const char c : cifre)
        valore = valore * 10 + (c - '0');
    return valore;
}

bool ZonaValida(std::string_view zona)
{
    // A missing zone is valid too. The zone is checked for its form and range, and LeggiData then
    // drops it: the day is not shifted by the offset.
    if (zona.empty() || zona == "Z")
        return true;
    return zona.size() == 6 && (zona[0] == '+' || zona[0] == '-') && SoloCifre(zona.substr(1, 2)) && zona[3] == ':' &&
           SoloCifre(zona.substr(4, 2)) && Numero(zona.substr(1, 2)) <= 14 && Numero(zona.substr(4, 2)) <= 59;
}

// The fields of "yyyy-mm-dd" before the calendar's check.
std::optional<DataLetta> CampiIso(std::string_view testo)
{
    // Looks at the first ten characters and ignores the rest, so each caller must cut the text or
    // check its length. The size test comes first, as it guards the indexing after it.
    if (testo.size() < 10 || testo[4] != '-' || testo[7] != '-' || !SoloCifre(testo.substr(0, 4)) ||
        !SoloCifre(testo.substr(5, 2)) || !SoloCifre(testo.substr(8, 2)))
        return std::nullopt;
    return DataLetta{Numero(testo.substr(0, 4)), Numero(testo.substr(5, 2)), Numero(testo.substr(8, 2))};
}

std::optional<DataLetta> DataIso(std::string_view testo)
{
    const std::optional<DataLetta> campi = CampiIso(testo);
    return campi ? Valida(campi->anno, campi->mese, campi->giorno) : std::nullopt;
}

// The fields of a date as people write it (day first, or "yyyy-mm-dd"), before the calendar's check.
std::optional<DataLetta> CampiPersone(std::string_view testo)
{
    // A dash in fifth place tells year first from day first: "2026-03-15" has it there,
    // "15-03-2026" has a digit.
    if (testo.size() == 10 && testo[4] == '-')
        return CampiIso(testo);
    const std::size_t primo = testo.find_first_of("/-.");
    if (primo == std::string_view::npos)
        return std::nullopt;
    const char separatore = testo[primo];
    // The second separator must be the same character as the first: "15/03-2026" is refused. A
    // third one would fall into the year, which is then no digits.
    const std::size_t secondo = testo.find(separatore, primo + 1);
    if (secondo == std::string_view::npos)
        return std::nullopt;
    const std::string_view giorno = testo.substr(0, primo);
    const std::string_view mese = testo.substr(primo + 1, secondo - primo - 1);
    const std::string_view anno = testo.substr(secondo + 1);
    // A year of one or three digits is read as written, and so refused by the calendar's check.
    if (!SoloCifre(giorno) || giorno.size() > 2 || !SoloCifre(mese) || mese.size() > 2 || !SoloCifre(anno) ||
        anno.size() > 4)
        return std::nullopt;
    return DataLetta{anno.size() == 2 ? AnnoDaDueCifre(Numero(anno)) : Numero(anno), Numero(mese), Numero(giorno)};
}

// Where the date ends and its time of day begins: at the first blank, or at the 'T' of "yyyy-mm-ddThh:mm".
std::size_t FineData(std::string_view testo)
{
    // The 'T' splits the text only after ten characters of the right form. Without it the first
    // blank decides, and with no blank the whole text is the date.
    if (testo.size() > 10 && testo[10] == 'T' && CampiIso(testo.substr(0, 10)))
        return 10;
    return std::min(testo.find_first_of(" \t\xA0"), testo.size());
}

char SeparatoreDellaRiga(std::string_view testo)
{
    int tab = 0;
    int puntoEVirgola = 0;
    int virgole = 0;
    bool dentro = false;
    for (const char c : testo) {
        if (c == '\r' || c == '\n') {
            if (!dentro)
                break;
        } else if (c == '"') {
            // A doubled quote inside a quoted field flips this twice and so changes nothing.
            // Separators and line breaks between quotes are not counted as such.
            dentro = !dentro;
        } else if (!dentro) {
            tab += c == '\t' ? 1 : 0;
            puntoEVirgola += c == ';' ? 1 : 0;
            virgole += c == ',' ? 1 : 0;
        }
    }
    // The tab must beat both the others. Between semicolon and comma a tie goes to the comma,
    // which is also the answer for a line with no separator.
    if (tab > puntoEVirgola && tab > virgole)
        return '\t';
    return virgole < puntoEVirgola ? ';' : ',';
}

// The amount, or nothing with `fuori` set when the form is right and the amount beyond the limit.
// A number's sign and digits, the integer ones without leading zeros; nothing when the text is no number.
struct Cifre {
    bool negativo = false;
    std::string intero;
    std::string frazione;
};

std::optional<Cifre> Scomposto(std::string_view testo, FormaNumero forma)
{
    std::string_view corpo = SenzaSpazi(testo);
    // The euro sign goes before the sign is read: "-5 \x80" and "\x80 -5" are both taken, while a
    // euro sign between the minus and the digits is refused.
    if (forma == FormaNumero::Persone)
        corpo = SenzaEuro(corpo);
    Cifre cifre;
    // The plus sign belongs to the XML form; people's text may have just the minus. No blank may
    // stand between sign and digits, since the blanks were trimmed before this.
    if (!corpo.empty() && (corpo.front() == '-' || (forma == FormaNumero::Xml && corpo.front() == '+'))) {
        cifre.negativo = corpo.front() == '-';
        corpo.remove_prefix(1);
    }
    if (corpo.empty() || !Scomponi(corpo, forma, cifre.intero, cifre.frazione))
        return std::nullopt;
    // With all zeros the search finds nothing and min turns that into the whole length: "000"
    // leaves an empty integer part, which the readers below take as 0.
    cifre.intero.erase(0, std::min(cifre.intero.find_first_not_of('0'), cifre.intero.size()));
    return cifre;
}

std::optional<std::int64_t> Importo(std::string_view testo, int decimali, FormaNumero forma, bool arrotonda,
                                    bool& fuori)
{
    fuori = false;
    // The result is the amount times 10000 whatever the decimals asked for, so more than four
    // could not be kept.
    decimali = std::clamp(decimali, 0, 4);
    const std::optional<Cifre> cifre = Scomposto(testo, forma);
    if (!cifre)
        return std::nullopt;
    const bool negativo = cifre->negativo;
    const std::string& intero = cifre->intero;
    const std::string& frazione = cifre->frazione;
    // Twelve digits times 10000 make sixteen, well inside 64 bits: the limit must be checked
    // before the loop below. Leading zeros are already gone and do not count.
    fuori = intero.size() > 12;
    if (fuori)
        return std::nullopt;
    std::int64_t valore = 0;
    for (const char c : intero)
        valore = valore * 10 + (c - '0');
    const std::string tenute = frazione.substr(0, static_cast<std::size_t>(decimali));
    const std::string_view oltre = std::string_view(frazione).substr(tenute.size());
    std::int64_t parte = 0;
    // Missing decimals count as zeros on the right: "1,5" gives 5000 here, and 15000 in all.
    for (std::size_t i = 0; i < 4; ++i)
        parte = parte * 10 + (i < tenute.size() ? tenute[i] - '0' : 0);
    valore = valore * 10000 + parte;
    const bool resto = oltre.find_first_not_of('0') != std::string_view::npos;
    // Zeros beyond the decimals asked for lose nothing, so "1,500" passes with two decimals even
    // when rounding is not allowed; "1,505" does not.
    if (resto && !arrotonda)
        return std::nullopt;
    if (resto) {
        std::int64_t passo = 1;
        for (int i = decimali; i < 4; ++i)
            passo *= 10;
        const bool meta = oltre.front() == '5' && oltre.substr(1).find_first_not_of('0') == std::string_view::npos;
        const bool dispari = (valore / passo) % 2 != 0;
        // Rounds to the nearest step, and an exact half to the even digit. With two decimals the
        // step is 100: "1234,565" is 12345600 plus a half, and 123456 is even, so it stays
        // 1234.56; "1234,575" has 123457, odd, and goes up to 1234.58. A "5" followed by any digit
        // but zero is more than half and goes up.
        if (oltre.front() > '5' || (oltre.front() == '5' && !meta) || (meta && dispari))
            valore += passo;
    }
    // Checked after rounding, which may itself push the amount past the limit, and on the value
    // without its sign, so the limit is the same on both sides.
    fuori = valore > kImportoMassimoScalato;
    if (fuori)
        return std::nullopt;
    return negativo ? -valore : valore;
}

}  // namespace

std::optional<std::int64_t> LeggiImporto(std::string_view testo, int decimali, FormaNumero forma, bool arrotonda)
{
    bool fuori = false;
    return Importo(testo, decimali, forma, arrotonda, fuori);
}

std::optional<double> LeggiNumero(std::string_view testo, FormaNumero forma)
{
    const std::optional<Cifre> cifre = Scomposto(testo, forma);
    if (!cifre || cifre->intero.size() > 12)
        return std::nullopt;
    // Written again with a point and no group marks, because from_chars knows just that form,
    // whatever the locale: "1.234,5" becomes "1234.5". An empty integer part needs its "0" back.
    const std::string scritto = std::string(cifre->negativo ? "-" : "") +
                                (cifre->intero.empty() ? "0" : cifre->intero) +
                                (cifre->frazione.empty() ? "" : "." + cifre->frazione);
    double valore = 0;
    const auto [fine, errore] = std::from_chars(scritto.data(), scritto.data() + scritto.size(), valore);
    if (errore != std::errc() || fine != scritto.data() + scritto.size())
        return std::nullopt;
    return valore;
}

std::optional<DataLetta> LeggiData(std::string_view testo, FormaData forma)
{
    testo = SenzaSpazi(testo);
    if (forma == FormaData::Xml) {
        // The length test must come before substr(10), which throws when the text is shorter than
        // that.
        if (testo.size() < 10 || !ZonaValida(testo.substr(10)))
            return std::nullopt;
        return DataIso(testo.substr(0, 10));
    }
    const std::optional<DataLetta> campi = CampiPersone(testo);
    return campi ? Valida(campi->anno, campi->mese, campi->giorno) : std::nullopt;
}

std::optional<OraLetta> LeggiOra(std::string_view testo)
{
    testo = SenzaSpazi(testo);
    // The first mark found separates all the parts. With points ("12.30.15") no fraction can be
    // written: a fourth part is refused below.
    const std::size_t primo = testo.find_first_of(":.");
    if (primo == std::string_view::npos)
        return std::nullopt;
    const char separatore = testo[primo];
    std::string_view frazione;
    if (separatore == ':') {
        const std::size_t virgola = testo.find_first_of(".,");
        if (virgola != std::string_view::npos) {
            frazione = testo.substr(virgola + 1);
            testo = testo.substr(0, virgola);
            if (frazione.empty() || frazione.size() > 3 || !SoloCifre(frazione))
                return std::nullopt;
        }
    }
    std::array<int, 3> parti{};
    std::size_t quante = 0;
    // The bound is "<=" so that a separator at the end gives one more part, empty and so refused:
    // "12:" is no time. After the last part inizio is past the size and the loop stops.
    for (std::size_t inizio = 0; inizio <= testo.size(); ++quante) {
        const std::size_t fine = std::min(testo.find(separatore, inizio), testo.size());
        const std::string_view cifre = testo.substr(inizio, fine - inizio);
        // The count is checked first, as it guards the write into parti. The hour may have one
        // digit, minutes and seconds must have two: "9:05" is read, "9:5" is not.
        if (quante == parti.size() || !SoloCifre(cifre) || cifre.size() > 2 || (quante > 0 && cifre.size() != 2))
            return std::nullopt;
        parti[quante] = Numero(cifre);
        inizio = fine + 1;
    }
    // At least hour and minutes, and a fraction only after the seconds: "12:30.5" is refused. So
    // are 24:00 and a sixtieth second.
    if (quante < 2 || (!frazione.empty() && quante != 3) || parti[0] > 23 || parti[1] > 59 || parti[2] > 59)
        return std::nullopt;
    int millesimi = 0;
    // The fraction is filled with zeros on the right: ",5" is 500 milliseconds, ",05" is 50.
    for (std::size_t i = 0; i < 3; ++i)
        millesimi = millesimi * 10 + (i < frazione.size() ? frazione[i] - '0' : 0);
    return OraLetta{parti[0], parti[1], parti[2], millesimi};
}

std::optional<DataOraLetta> LeggiDataOra(std::string_view testo)
{
    testo = SenzaSpazi(testo);
    const std::size_t fine = FineData(testo);
    const std::optional<DataLetta> data = LeggiData(testo.substr(0, fine));
    if (!data)
        return std::nullopt;
    if (fine == testo.size())
        return DataOraLetta{*data, {}};
    // The text was trimmed, so after a blank there is something left to read. LeggiOra trims again
    // and thus allows several blanks between date and time.
    const std::string_view dopo = testo.substr(fine + 1);
    // After the 'T' the time follows at once.
    if (testo[fine] == 'T' && (dopo.empty() || Spazio(dopo.front())))
        return std::nullopt;
    const std::optional<OraLetta> ora = LeggiOra(dopo);
    if (!ora)
        return std::nullopt;
    return DataOraLetta{*data, *ora};
}

int AnnoDaDueCifre(int dueCifre, int annoCorrente)
{
    // The year falls in the hundred years that end twenty after the current one. In 2026 the last
    // is 2046: 46 gives 2046, while 47 gives 2046 - 99 = 1947. The second "+ 100) % 100" keeps the
    // distance from being negative.
    const int ultimo = annoCorrente + 20;
    return ultimo - ((ultimo - dueCifre % 100) % 100 + 100) % 100;
}

int AnnoDaDueCifre(int dueCifre)
{
    // The window follows the local clock, so the same two digits may mean another year once the
    // current one changes. localtime_r fills a local struct, not the shared one of localtime.
    const std::time_t adesso = std::time(nullptr);
    std::tm locale{};
    localtime_r(&adesso, &locale);
    return AnnoDaDueCifre(dueCifre, locale.tm_year + 1900);
}

std::optional<std::int64_t> LeggiIntero(std::string_view testo, std::int64_t minimo, std::int64_t massimo)
{
    testo = SenzaSpazi(testo);
    const bool negativo = !testo.empty() && testo.front() == '-';
    if (negativo || (!testo.empty() && testo.front() == '+'))
        testo.remove_prefix(1);
    if (!SoloCifre(testo))
        return std::nullopt;
    // Drops the leading zeros but keeps the last digit, so "000" becomes "0". The text is not
    // empty here, or size() - 1 would wrap around.
    testo = testo.substr(std::min(testo.find_first_not_of('0'), testo.size() - 1));
    // Eighteen digits fit in 64 bits with either sign, so the loop below cannot overflow.
    if (testo.size() > 18)
        return std::nullopt;
    std::int64_t valore = 0;
    for (const char c : testo)
        valore = valore * 10 + (c - '0');
    valore = negativo ? -valore : valore;
    if (valore < minimo || valore > massimo)
        return std::nullopt;
    return valore;
}

std::int64_t InteroOPredefinito(std::string_view testo, std::int64_t minimo, std::int64_t massimo,
                                std::int64_t predefinito, const char* dove)
{
    // Blank text gives the default in silence; text that is there but wrong gives it too, with a
    // line in the trace. The default itself is not checked against the limits.
    if (SenzaSpaziAttorno(testo).empty())
        return predefinito;
    if (const auto letto = LeggiIntero(testo, minimo, massimo))
        return *letto;
    TracciaErrore(dove, "'" + std::string(testo) + "' non \xE8 un numero intero da " + std::to_string(minimo) + " a " +
                            std::to_string(massimo) + ": vale " + std::to_string(predefinito));
    return predefinito;
}

namespace {

// The IBAN without its blanks, in capitals.
std::string IbanCompatto(std::string_view testo)
{
    std::string iban;
    for (const char c : testo) {
        if (Spazio(c))
            continue;
        iban += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return iban;
}

bool Lettera(char c)
{
    // Capitals only: the text must have gone through IbanCompatto first.
    return c >= 'A' && c <= 'Z';
}

// Why the text has not the form of an IBAN; empty when it has.
std::string FormaIban(const std::string& iban)
{
    // The tests go from left to right, so the reason names the first thing wrong, and each length
    // test guards the indexing beside it.
    if (iban.size() < 2 || !Lettera(iban[0]) || !Lettera(iban[1]))
        return "non comincia con le due lettere del paese";
    if (iban.size() < 4 || !Cifra(iban[2]) || !Cifra(iban[3]))
        return "dopo il paese non ha le due cifre di controllo";
    if (!std::all_of(iban.begin(), iban.end(), [](char c) { return Cifra(c) || Lettera(c); }))
        return "ha caratteri che non sono lettere o cifre";
    // Comes before the general limits so that an Italian IBAN of any wrong length gets the message
    // with its own exact count.
    if (iban.starts_with("IT") && iban.size() != 27)
        return "ha " + std::to_string(iban.size()) + " caratteri, un IBAN italiano ne ha 27";
    if (iban.size() < 15 || iban.size() > 34)
        return "ha " + std::to_string(iban.size()) + " caratteri, un IBAN ne ha da 15 a 34";
    return std::string();
}

}  // namespace

bool IbanValido(std::string_view testo)
{
    const std::string iban = IbanCompatto(testo);
    // The form must hold before the sum: substr(4) needs four characters, and the arithmetic below
    // is right only for digits and capitals.
    if (!FormaIban(iban).empty())
        return false;
    int resto = 0;
    // The check of ISO 13616: the first four characters go to the end, letters become 10 to 35 and
    // the whole number modulo 97 must be 1. The remainder is taken at each character, so the
    // number is never held whole. A letter is two digits, hence the 100: from 5, a 'B' gives 511,
    // and 511 % 97 = 26.
    for (const char c : iban.substr(4) + iban.substr(0, 4))
        resto = Cifra(c) ? (resto * 10 + (c - '0')) % 97 : (resto * 100 + (c - 'A' + 10)) % 97;
    return resto == 1;
}

std::string IbanNonValido(std::string_view testo)
{
    // Meant for a text that IbanValido has refused: when the form is right it blames the check
    // digits without computing them again.
    const std::string forma = FormaIban(IbanCompatto(testo));
    const std::string scritto(SenzaSpazi(testo));
    if (!forma.empty())
        return "'" + scritto + "' non \xE8 un IBAN: " + forma + ".";
    return "L'IBAN " + scritto + " non \xE8 valido: le cifre di controllo non corrispondono.";
}

std::string IbanNonItaliano(std::string_view testo)
{
    if (!IbanValido(testo))
        return IbanNonValido(testo);
    const std::string iban = IbanCompatto(testo);
    // San Marino's accounts too, though laid out alike: the flows take bank and branch only from an Italian IBAN.
    if (iban.compare(0, 2, "IT") == 0)
        return std::string();
    return "L'IBAN " + std::string(SenzaSpazi(testo)) + " \xE8 di un conto estero (" + iban.substr(0, 2) +
           "): il flusso vale solo per i conti italiani.";
}

std::string_view SenzaSpaziAttorno(std::string_view testo)
{
    // The result is a view into the caller's text and lives no longer than it.
    return SenzaSpazi(testo);
}

std::string ImportoNonValido(std::string_view testo, FormaNumero forma)
{
    return "'" + std::string(testo) + "' " + MotivoImportoNonValido(testo, forma);
}

std::string MotivoImportoNonValido(std::string_view testo, FormaNumero forma)
{
    bool fuori = false;
    // Four decimals with rounding is the most tolerant reading, so excess decimals do not count as
    // an error here. The value is dropped: what matters is whether fuori was set.
    Importo(testo, 4, forma, true, fuori);
    return fuori ? "supera i limiti ammessi" : "non \xE8 un importo valido";
}

std::string ValoreNonValido(std::string_view testo, int decimali, std::string_view cosa)
{
    // Importo clamps in the same way; it is done here as well because the number goes into the
    // message.
    decimali = std::clamp(decimali, 0, 4);
    bool fuori = false;
    const std::string scritto = "'" + std::string(testo) + "' ";
    // Read to four decimals and rounded, the text is a number: only its decimals are too many.
    if (Importo(testo, 4, FormaNumero::Persone, true, fuori) &&
        !Importo(testo, decimali, FormaNumero::Persone, false, fuori))
        return scritto + "non \xE8 " + std::string(cosa) + ": " +
               (decimali == 0   ? std::string("non deve avere decimali")
                : decimali == 1 ? std::string("ha pi\xF9 di un decimale")
                                : "ha pi\xF9 di " + std::to_string(decimali) + " decimali");
    Importo(testo, 4, FormaNumero::Persone, true, fuori);
    return scritto + (fuori ? std::string("supera i limiti ammessi") : "non \xE8 " + std::string(cosa));
}

bool EsattoInReale(std::int64_t scalato)
{
    // Negated as unsigned, so that the lowest 64-bit value does not overflow.
    std::uint64_t cifre = scalato < 0 ? 0 - static_cast<std::uint64_t>(scalato) : static_cast<std::uint64_t>(scalato);
    // Zeros at the end cost no precision, so just the significant digits count. A double gives
    // back any decimal of up to 15 of them: 999999999999999 passes, 1000000000000001 has 16 and
    // does not, 1000000000000000 shrinks to 1 and passes.
    while (cifre != 0 && cifre % 10 == 0)
        cifre /= 10;
    return cifre < 1'000'000'000'000'000u;
}

std::string OltreCifreEsatte(std::string_view testo)
{
    return "'" + std::string(testo) +
           "' supera i limiti ammessi: si conservano esatte al pi\xF9 15 cifre, come 99.999.999.999,9999";
}

std::string DataNonValida(std::string_view testo)
{
    return "'" + std::string(testo) + "' non \xE8 una data valida";
}

namespace {

// Why fields of the right form make no day of the calendar; empty for a day that exists.
std::string MotivoCampi(const DataLetta& campi)
{
    // Same limits as Valida, tested one by one to name the field at fault. Past these tests the
    // month can index the names, and a day still refused can only be beyond the end of its month.
    if (campi.anno < 1900 || campi.anno > 9999)
        return "l'anno " + std::to_string(campi.anno) + " non \xE8 tra il 1900 e il 9999";
    if (campi.mese < 1 || campi.mese > 12)
        return "il mese " + std::to_string(campi.mese) + " non esiste";
    if (campi.giorno < 1)
        return "il giorno 0 non esiste";
    if (Valida(campi.anno, campi.mese, campi.giorno))
        return std::string();
    static constexpr std::array<const char*, 12> mesi{"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                                      "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    int ultimo = 28;
    // Asks Valida for the month's last day instead of keeping a second table: for February 2025
    // the 29th is refused and 28 remains.
    while (ultimo < 31 && Valida(campi.anno, campi.mese, ultimo + 1))
        ++ultimo;
    return std::string(mesi[static_cast<std::size_t>(campi.mese - 1)]) + " " + std::to_string(campi.anno) + " ha " +
           std::to_string(ultimo) + " giorni";
}

std::string MotivoXml(std::string_view testo)
{
    // The length is tested first, since both this substr and the one for the zone count on ten
    // characters.
    const std::optional<DataLetta> campi = testo.size() < 10 ? std::nullopt : CampiIso(testo.substr(0, 10));
    if (!campi)
        return "va scritta anno-mese-giorno, come 2026-03-15";
    if (!ZonaValida(testo.substr(10)))
        return "dopo la data c'\xE8 '" + std::string(testo.substr(10)) + "', che non \xE8 un fuso orario";
    return MotivoCampi(*campi);
}

} // namespace

std::string MotivoDataNonValida(std::string_view testo, FormaData forma)
{
    testo = SenzaSpazi(testo);
    if (testo.empty())
        return "manca la data";
    if (forma == FormaData::Xml)
        return MotivoXml(testo);
    const std::size_t fine = FineData(testo);
    const std::string_view data = testo.substr(0, fine);
    // An empty answer means that the text is a good date with nothing after it.
    if (fine == testo.size() && LeggiData(data))
        return std::string();
    // What follows a good date is reported as it stands; LeggiOra is not asked here.
    if (LeggiData(data))
        return "dopo la data c'\xE8 '" + std::string(SenzaSpazi(testo.substr(fine + 1))) + "', che non \xE8 un'ora";
    const std::optional<DataLetta> campi = CampiPersone(data);
    if (!campi)
        return "va scritta giorno/mese/anno, come 15/03/2026";
    return MotivoCampi(*campi);
}

std::string DataNonValidaPerche(std::string_view testo)
{
    if (SenzaSpazi(testo).empty())
        return "Manca la data";
    return DataNonValida(SenzaSpazi(testo)) + ": " + MotivoDataNonValida(testo);
}

std::string MotivoDataCifre(std::string_view testo, std::string_view forma)
{
    // The length must match the form before the parts are cut, as they are taken by the form's
    // positions.
    const bool cifre = testo.size() == forma.size() &&
                       std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!cifre) {
        const bool sei = forma.size() == 6;
        const char* esempio = forma == "ggmmaa" ? "150326" : forma == "aammgg" ? "260315" : "20260315";
        return std::string("va scritta con ") + (sei ? "sei" : "otto") + " cifre, come " + esempio;
    }
    // The parts where the form has them, day first.
    const auto parte = [&](char lettera) {
        // The form marks each part with a repeated letter, and the part runs from its first place
        // to its last. With "aammgg", "260315" gives "15", "03" and "26", read again as
        // "15/03/26", so a two-digit year goes through the same window as in other dates. The form
        // must hold all three letters, or substr throws.
        const std::size_t inizio = forma.find(lettera);
        return std::string(testo.substr(inizio, forma.find_last_of(lettera) - inizio + 1));
    };
    return MotivoDataNonValida(parte('g') + "/" + parte('m') + "/" + parte('a'));
}

std::string InteroNonValido(std::string_view testo)
{
    return "'" + std::string(testo) + "' non \xE8 un numero intero valido";
}

ErroreLettura::ErroreLettura(std::string luogo, const std::string& motivo)
    : std::runtime_error(luogo.empty() ? motivo : luogo + ": " + motivo), luogo_(std::move(luogo)), motivo_(motivo)
{
}

std::string LuogoRiga(int riga, int colonna)
{
    return "riga " + std::to_string(riga) + (colonna > 0 ? ", colonna " + std::to_string(colonna) : std::string());
}

// Reads the text one character at a time through four states, closing fields and rows with two
// lambdas that share the locals below. When linee is given it stays parallel to the rows: its
// entry i is the line where row i began. A separator of 0 is guessed from the first line, after
// the byte-order mark is taken off. Malformed text throws, and no rows are returned.
RigheCSV LeggiCSV(std::string_view testo, char separatore, std::vector<int>* linee)
{
    // A UTF-8 byte-order mark is no text of the first field.
    if (testo.starts_with("\xEF\xBB\xBF"))
        testo.remove_prefix(3);
    if (separatore == 0)
        separatore = SeparatoreDellaRiga(testo);
    RigheCSV righe;
    if (linee != nullptr)
        linee->clear();
    std::vector<std::string> riga;
    std::string campo;
    // The line of the file (a line break inside quotes counts) and the one where the row began.
    int linea = 1;
    int inizioRiga = 1;
    int colonna = 1;
    // A field is quoted, or plain text up to the separator; after a closing quote only blanks may follow.
    enum class Stato { Inizio, Semplice, Virgolette, DopoVirgolette } stato = Stato::Inizio;
    // citato tells that the current field was quoted, and so keeps its blanks; rigaCitata that
    // some field of the row was, which tells a line "" from an empty one.
    bool citato = false;
    bool rigaCitata = false;
    const auto chiudiCampo = [&] {
        if (!citato) {
            const std::string_view pulito = SenzaSpazi(campo);
            // pulito is a view into campo, so a new string is built before campo is replaced.
            campo = std::string(pulito);
        }
        rigaCitata = rigaCitata || citato;
        riga.push_back(std::move(campo));
        campo.clear();
        citato = false;
        stato = Stato::Inizio;
        ++colonna;
    };
    // An empty line gives no row; a line "" is a row of one empty field.
    const auto chiudiRiga = [&] {
        chiudiCampo();
        if (!(riga.size() == 1 && riga[0].empty() && !rigaCitata)) {
            righe.push_back(std::move(riga));
            if (linee != nullptr)
                linee->push_back(inizioRiga);
        }
        riga.clear();
        rigaCitata = false;
        colonna = 1;
        // linea must already count the line break that ends the row, so the loop below advances it
        // before calling this.
        inizioRiga = linea;
    };
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '\0')
            throw ErroreLettura(LuogoRiga(linea, colonna), "il campo contiene un carattere nullo (NUL)");
        const bool fineRiga = c == '\r' || c == '\n';
        // A "\r\n" pair counts as one line. Inside quotes its '\r' is passed over here and its
        // '\n' counted in the next round; outside, the branch below takes both characters and
        // counts once.
        if (fineRiga && !(c == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n'))
            ++linea;
        if (stato == Stato::Virgolette) {
            // Inside quotes separators and line breaks are plain content and go in unchanged.
            if (c != '"') {
                campo += c;
            } else if (i + 1 < testo.size() && testo[i + 1] == '"') {
                // A doubled quote stands for one; the second is skipped, or it would close the
                // field.
                campo += '"';
                ++i;
            } else {
                stato = Stato::DopoVirgolette;
            }
            continue;
        }
        if (fineRiga) {
            if (c == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') {
                ++i;
                ++linea;
            }
            chiudiRiga();
        } else if (c == separatore) {
            // The separator is tested before the blanks, so a tab works as separator although
            // Spazio counts it as a blank.
            chiudiCampo();
        } else if (stato == Stato::DopoVirgolette) {
            if (!Spazio(c))
                throw ErroreLettura(LuogoRiga(linea, colonna), "testo dopo le virgolette di chiusura del campo");
        } else if (stato == Stato::Inizio && c == '"') {
            // Throws away the blanks met before the opening quote.
            campo.clear();
            citato = true;
            stato = Stato::Virgolette;
        } else {
            // Blanks leave the state at the start, so a quote after them still opens a quoted
            // field. Once other text has come, a quote is an ordinary character, as in 5" pipe.
            campo += c;
            if (!Spazio(c))
                stato = Stato::Semplice;
        }
    }
    // An unclosed quote swallows the rest of the text, so the error names the line where the row
    // began, not the last one.
    if (stato == Stato::Virgolette)
        throw ErroreLettura(LuogoRiga(inizioRiga, colonna), "virgolette non chiuse");
    // Closes a last row that has no line break. After a final line break nothing is pending and no
    // row is added; after "a," the row holds "a" already, and its empty second field is kept.
    if (stato != Stato::Inizio || !campo.empty() || !riga.empty())
        chiudiRiga();
    return righe;
}

}  // namespace vornbase

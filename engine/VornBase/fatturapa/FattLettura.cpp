/*
 * Reads typed values out of an invoice's XML elements and writes them back. Figlio finds a child
 * by name, TestoDi takes its text and enforces the required rule, and the typed readers parse that
 * text and check its limits. A value that does not fit ends in Rifiuta, which throws ErroreLettura
 * with the element's path and the reason, so callers have no result code to test. FormaXml
 * reshapes a tree read from JSON so that the same readers can walk it. The writers add one child
 * element per value.
 */
#include "engine/VornBase/fatturapa/FattLettura.h"

#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"

#include "engine/VornBase/LetturaTesto.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vornbase {

namespace {

// Equal lengths are checked first so the loop cannot run past either text. The casts keep bytes
// above 127 from reaching tolower as negative numbers.
bool StessoNome(const clsString& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (static_cast<std::size_t>(a.Length()) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a.Text()[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

clsString clsFattSet::ToText()
{
    return clsString("<?>");
}

clsString TestoImportoFattura(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%-.*lf", 2, value);
    return clsString(text);
}

// Prints ten decimals and cuts the zeros at the end: 12.5 goes from 12.5000000000 back to 12.5,
// and 100 loses its point as well. A tiny negative such as -0.00000000001 is left as -0 by the cut
// and becomes 0.
clsString TestoNumeroFattura(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10f", value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return clsString(s.c_str());
}

namespace fatt {

// A null node gives null, so lookups can be chained without a test at each step.
clsXML* Figlio(clsXML* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    for (int i = 0; i < node->ChildCount(); ++i) {
        clsXML* child = node->ChildAt(i);
        if (child != nullptr && StessoNome(child->GetName(), name))
            return child;
    }
    return nullptr;
}

namespace {

// Needs a real node, because the parent's name goes into the message.
[[noreturn]] void Rifiuta(clsXML* node, const char* name, const std::string& motivo)
{
    throw ErroreLettura("elemento " + node->GetName().ToStdString() + "/" + name, motivo);
}

// The text without the blanks around it, line breaks included: the schema collapses them around a number or a
// date.
std::string_view SenzaBianchi(std::string_view testo)
{
    const std::size_t inizio = testo.find_first_not_of(" \t\r\n");
    // Blank text leaves here, since substr throws when its start is npos.
    if (inizio == std::string_view::npos)
        return std::string_view();
    return SenzaSpaziAttorno(testo.substr(inizio, testo.find_last_not_of(" \t\r\n") + 1 - inizio));
}

// The element's text without the blanks around it, and without the line breaks around a number or a date; empty
// when an optional element is absent. A required element absent or blank refuses the document.
enum class Forma { Testo, Numero };
std::string TestoDi(clsXML* node, const char* name, fatt::Valore valore, Forma forma = Forma::Testo)
{
    const clsXML* child = Figlio(node, name);
    if (child == nullptr) {
        if (valore == fatt::Valore::Richiesto)
            Rifiuta(node, name, "l'elemento manca ma il formato lo richiede");
        return std::string();
    }
    const std::string scritto = child->GetValue().ToStdString();
    std::string text(forma == Forma::Numero ? SenzaBianchi(scritto) : SenzaSpaziAttorno(scritto));
    // Tested after the blanks are cut, so a required element holding only blanks is refused like a
    // missing one.
    if (text.empty() && valore == fatt::Valore::Richiesto)
        Rifiuta(node, name, "il valore manca ma il formato lo richiede");
    return text;
}

// The decimals the text gives a value, trailing zeros left out.
int Decimali(const std::string& text)
{
    const std::size_t punto = text.find('.');
    if (punto == std::string::npos)
        return 0;
    // In 12.3400 the point is at 2 and the last digit other than 0 at 4, which gives 2 decimals.
    // In 12.00 the search stops at the point itself and gives 0.
    const std::size_t ultima = text.find_last_not_of('0');
    return ultima == std::string::npos || ultima <= punto ? 0 : static_cast<int>(ultima - punto);
}

}  // namespace

// Tells an absent amount from a written 0, since Importo returns 0 for both.
bool ConValore(clsXML* node, const char* name)
{
    return !TestoDi(node, name, fatt::Valore::Facoltativo, Forma::Numero).empty();
}

// TestoDi is called only so that it refuses a missing required value; the result is the element's
// value with its blanks untouched.
clsString Testo(clsXML* node, const char* name, fatt::Valore valore)
{
    (void)TestoDi(node, name, valore);
    clsXML* child = Figlio(node, name);
    return child == nullptr ? clsString() : child->GetValue();
}

std::string ConArticolo(long long numero)
{
    if (numero <= 0)
        return "di " + std::to_string(numero);
    if (numero == 1)
        return "dell'1";
    // The article goes by the sound of the first word: "otto", "undici", "ottanta", "ottocento", "un milione".
    long long primo = numero;
    // Cutting off the thousands leaves the number spoken first: 8500 gives 8 and 11000 gives 11,
    // both starting with a vowel. A leading 1 is "mille" below a million and "un milione" from
    // there, so 1000 takes "dei" and 1000000 "degli".
    while (primo >= 1000)
        primo /= 1000;
    const bool vocale = primo == 1 ? numero >= 1'000'000
                                   : primo == 8 || primo == 11 || (primo >= 80 && primo <= 89) ||
                                         (primo >= 800 && primo <= 899);
    return (vocale ? "degli " : "dei ") + std::to_string(numero);
}

namespace {

// The digits before the decimal point, sign and leading zeros left out.
int CifreIntere(const std::string& text)
{
    std::size_t inizio = text.find_first_not_of("+-");
    if (inizio == std::string::npos)
        return 0;
    const std::size_t punto = std::min(text.find('.'), text.size());
    while (inizio < punto && text[inizio] == '0')
        ++inizio;
    return static_cast<int>(punto - inizio);
}

// The number with the decimals and integer digits the schema gives the element; the text read too.
std::optional<double> Numero(clsXML* node, const char* name, int decimali, int cifre, fatt::Valore valore,
                             std::string& text)
{
    text = TestoDi(node, name, valore, Forma::Numero);
    if (text.empty())
        return std::nullopt;
    // Parsing comes before the two counts, which take for granted that the text is a number.
    const std::optional<double> value = LeggiNumero(text, FormaNumero::Xml);
    if (!value)
        Rifiuta(node, name, ImportoNonValido(text, FormaNumero::Xml));
    // Zeros at the end do not count: with 2 decimals allowed, 1.5000 passes and 1.505 is refused.
    // The accented letters are single Latin-1 bytes; a hex digit placed directly after such an
    // escape would become part of it.
    if (Decimali(text) > decimali)
        Rifiuta(node, name, "'" + text + "' ha pi\xF9 " + ConArticolo(decimali) + " decimali ammessi");
    if (CifreIntere(text) > cifre)
        Rifiuta(node, name, "'" + text + "' ha pi\xF9 di " + std::to_string(cifre) + " cifre intere");
    return value;
}

} // namespace

double Importo(clsXML* node, const char* name, int decimali, fatt::Valore valore)
{
    std::string text;
    return Numero(node, name, decimali, kCifreImporto, valore, text).value_or(0);
}

double Aliquota(clsXML* node, const char* name, fatt::Valore valore)
{
    std::string text;
    const std::optional<double> value = Numero(node, name, kDecimaliImporto, kCifreImporto, valore, text);
    // The sign is taken from the text because -0 compares equal to 0. A value that is set means
    // the text is not empty, so front() is valid.
    if (value && (text.front() == '-' || *value > 100))
        Rifiuta(node, name, "'" + text + "' non \xE8 un'aliquota tra 0 e 100");
    return value.value_or(0);
}

double Quantita(clsXML* node, const char* name)
{
    std::string text;
    const std::optional<double> value = Numero(node, name, kDecimaliPrezzo, kCifreQuantita, Valore::Facoltativo, text);
    if (value && text.front() == '-')
        Rifiuta(node, name, "'" + text + "' non \xE8 una quantit\xE0 valida: \xE8 negativa");
    return value.value_or(0);
}

clsDateTime Data(clsXML* node, const char* name, fatt::Valore valore)
{
    const std::string text = TestoDi(node, name, valore, Forma::Numero);
    if (text.empty())
        return clsDateTime();
    const std::optional<DataLetta> date = LeggiData(text, FormaData::Xml);
    if (!date)
        Rifiuta(node, name, DataNonValida(text) + ": " + MotivoDataNonValida(text, FormaData::Xml));
    return clsDateTime::InitFromParts(date->anno, date->mese, date->giorno);
}

clsDateTime DataDocumento(clsXML* node, const char* name)
{
    const clsDateTime date = Data(node, name, Valore::Richiesto);
    // The year alone is enough, as the limit falls on 1 January.
    if (!date.IsEmpty() && date.GetYear() < 1970)
        Rifiuta(node, name,
                "'" + std::string(SenzaBianchi(Testo(node, name).ToStdString())) +
                    "' \xE8 anteriore al 1970-01-01, la prima data ammessa");
    return date;
}

int Intero(clsXML* node, const char* name, int minimo, int massimo, fatt::Valore valore)
{
    const std::string text = TestoDi(node, name, valore, Forma::Numero);
    // 0 stands for an absent element, so it can be told from a real value only when minimo is
    // above 0.
    if (text.empty())
        return 0;
    const std::optional<std::int64_t> value = LeggiIntero(text, minimo, massimo);
    if (!value)
        Rifiuta(node, name, InteroNonValido(text));
    return static_cast<int>(*value);
}

// The pointers lead into the tree and hold only as long as its nodes do.
std::vector<clsXML*> Figli(clsXML* node, const char* name)
{
    std::vector<clsXML*> found;
    for (int i = 0; node != nullptr && i < node->ChildCount(); ++i) {
        clsXML* child = node->ChildAt(i);
        if (child != nullptr && StessoNome(child->GetName(), name))
            found.push_back(child);
    }
    return found;
}

void FormaXml(const clsXML& json, clsXML& xml)
{
    for (int i = 0; i < json.ChildCount(); ++i) {
        const clsXML* child = json.ChildAt(i);
        const clsString name = child->GetName();
        // A named list gives no node of its own: {"Causale": ["a", "b"]} becomes two Causale
        // elements, and an empty array becomes none.
        if (child->GetType() == clsXML::kList && !name.IsEmpty()) {
            for (int k = 0; k < child->ChildCount(); ++k) {
                const clsXML* item = child->ChildAt(k);
                // A plain value in an array is read as a childless element named by its text.
                if (item->GetType() == clsXML::kEmptyElement)
                    xml.AddValue(name, item->GetName(), item->IsQuoted());
                else
                    FormaXml(*item, *xml.AddElement(name));
            }
            continue;
        }
        clsXML* copy = xml.AddChild(child->GetType(), name);
        if (copy == nullptr) {
            // A value without a name, left by loose JSON text, is kept as it stands.
            xml.AddChild(clsXML::kObject, clsString())->CopyFrom(*child);
            continue;
        }
        copy->SetValue(child->GetValue());
        copy->SetQuoted(child->IsQuoted());
        FormaXml(*child, *copy);
    }
}

void ScriviTesto(clsXML* node, const char* name, const clsString& value)
{
    node->AddValue(name, value);
}

void ScriviImporto(clsXML* node, const char* name, double value)
{
    node->AddValue(name, TestoImportoFattura(value));
}

void ScriviImportoNonZero(clsXML* node, const char* name, double value)
{
    if (value != 0.0)
        ScriviImporto(node, name, value);
}

void ScriviPrezzo(clsXML* node, const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", kDecimaliPrezzo, value);
    std::string s = text;
    // Zeros go until two decimals are left: 1.50000000 stops at 1.50, where the third character
    // from the end is the point, and 0.12345000 stops at 0.12345.
    while (s.size() > 3 && s.back() == '0' && s[s.size() - 3] != '.')
        s.pop_back();
    node->AddValue(name, clsString(s.c_str()));
}

void ScriviPrezzoNonZero(clsXML* node, const char* name, double value)
{
    if (value != 0.0)
        ScriviPrezzo(node, name, value);
}

void ScriviData(clsXML* node, const char* name, const clsDateTime& value)
{
    // Without a date the element is still added, with empty text.
    node->AddValue(name, value.IsEmpty() ? clsString() : value.FormatDateYMD('-'));
}

} // namespace fatt
} // namespace vornbase

#include "engine/VornBase/fatturapa/FattLettura.h"

#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"

#include "engine/VornBase/LetturaTesto.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace vornbase {

namespace {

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

clsString Testo(clsXML* node, const char* name)
{
    clsXML* child = Figlio(node, name);
    return child != nullptr ? child->GetValue() : clsString();
}

namespace {

[[noreturn]] void Rifiuta(clsXML* node, const char* name, const std::string& motivo)
{
    throw ErroreLettura("elemento " + node->GetName().ToStdString() + "/" + name, motivo);
}

// The element's text without the blanks around it; empty when the element is absent. A required element there but
// blank refuses the document.
std::string TestoDi(clsXML* node, const char* name, fatt::Valore valore)
{
    const clsXML* child = Figlio(node, name);
    if (child == nullptr)
        return std::string();
    std::string text(SenzaSpaziAttorno(child->GetValue().ToStdString()));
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
    const std::size_t ultima = text.find_last_not_of('0');
    return ultima == std::string::npos || ultima <= punto ? 0 : static_cast<int>(ultima - punto);
}

}  // namespace

bool ConValore(clsXML* node, const char* name)
{
    return !TestoDi(node, name, fatt::Valore::Facoltativo).empty();
}

double Importo(clsXML* node, const char* name, int decimali, fatt::Valore valore)
{
    const std::string text = TestoDi(node, name, valore);
    if (text.empty())
        return 0;
    const std::optional<double> value = LeggiNumero(text, FormaNumero::Xml);
    if (!value)
        Rifiuta(node, name, ImportoNonValido(text, FormaNumero::Xml));
    if (Decimali(text) > decimali)
        Rifiuta(node, name, "'" + text + "' ha pi\xF9 dei " + std::to_string(decimali) + " decimali ammessi");
    return *value;
}

clsDateTime Data(clsXML* node, const char* name, fatt::Valore valore)
{
    const std::string text = TestoDi(node, name, valore);
    if (text.empty())
        return clsDateTime();
    const std::optional<DataLetta> date = LeggiData(text, FormaData::Xml);
    if (!date)
        Rifiuta(node, name, DataNonValida(text));
    return clsDateTime::InitFromParts(date->anno, date->mese, date->giorno);
}

int Intero(clsXML* node, const char* name, int minimo, int massimo, fatt::Valore valore)
{
    const std::string text = TestoDi(node, name, valore);
    if (text.empty())
        return 0;
    const std::optional<std::int64_t> value = LeggiIntero(text, minimo, massimo);
    if (!value)
        Rifiuta(node, name, InteroNonValido(text));
    return static_cast<int>(*value);
}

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

void ScriviData(clsXML* node, const char* name, const clsDateTime& value)
{
    node->AddValue(name, value.IsEmpty() ? clsString() : value.FormatDateYMD('-'));
}

} // namespace fatt
} // namespace vornbase

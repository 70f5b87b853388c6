/*
 * Times how long three XML readers, the clsXML tree, pugixml and libxml2, take to read the same
 * large text held in memory. Two texts are built once, on first use, and shared by the benchmarks.
 * Each benchmark does an untimed read, then the timed loop, then one more untimed read that checks
 * for refusal and sums the tree into a Firma. The Firma's text is reported under the benchmark's
 * own name, so the lines of a benchmark and of its _Reference partner can be set side by side.
 * Walking is a separate cost, added by a flag to both sides of a pair.
 */
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

#include "engine/VornBase/clsXML.h"
#include "bench/support/EsitiBench.h"

namespace {

using vornbase::clsString;
using vornbase::clsXML;

// A threshold and not an exact size: 52,428,800 bytes. The builders stop after the piece that
// crosses it, so a document is slightly longer. It stays far below the int limit that the length
// casts further down rely on.
constexpr std::size_t documentSize = 50u * 1024u * 1024u;

// One invoice body as the exchange system's files write it: nested elements, indentation, amounts.
std::string InvoiceBody(unsigned number)
{
    // The number goes into four places, Numero, Causale, Descrizione and Codice, so no two bodies
    // are the same text.
    const std::string n = std::to_string(number);
    // The day runs from 10 to 28, so it has two digits and exists in every month: number 18 gives
    // 28, number 19 gives 10 again. The &amp; in Causale makes the readers decode an entity.
    return "  <FatturaElettronicaBody>\r\n"
           "    <DatiGenerali>\r\n"
           "      <DatiGeneraliDocumento>\r\n"
           "        <TipoDocumento>TD01</TipoDocumento>\r\n"
           "        <Divisa>EUR</Divisa>\r\n"
           "        <Data>2024-01-" + std::to_string(10 + number % 19) + "</Data>\r\n"
           "        <Numero>" + n + "</Numero>\r\n"
           "        <Causale>Spese condominiali &amp; manutenzione della scala " + n + "</Causale>\r\n"
           "      </DatiGeneraliDocumento>\r\n"
           "    </DatiGenerali>\r\n"
           "    <DatiBeniServizi>\r\n"
           "      <DettaglioLinee>\r\n"
           "        <NumeroLinea>1</NumeroLinea>\r\n"
           "        <Descrizione>Pulizia scale e androne, mese " + n + "</Descrizione>\r\n"
           "        <Quantita>5.00</Quantita>\r\n"
           "        <PrezzoUnitario>1.00</PrezzoUnitario>\r\n"
           "        <PrezzoTotale>5.00</PrezzoTotale>\r\n"
           "        <AliquotaIVA>22.00</AliquotaIVA>\r\n"
           "      </DettaglioLinee>\r\n"
           "      <DatiRiepilogo>\r\n"
           "        <AliquotaIVA>22.00</AliquotaIVA>\r\n"
           "        <ImponibileImporto>5.00</ImponibileImporto>\r\n"
           "        <Imposta>1.10</Imposta>\r\n"
           "        <EsigibilitaIVA Tipo=\"I\" Codice=\"" + n + "\"/>\r\n"
           "      </DatiRiepilogo>\r\n"
           "    </DatiBeniServizi>\r\n"
           "    <DatiPagamento>\r\n"
           "      <CondizioniPagamento>TP01</CondizioniPagamento>\r\n"
           "      <DettaglioPagamento>\r\n"
           "        <ModalitaPagamento>MP01</ModalitaPagamento>\r\n"
           "        <ImportoPagamento>6.10</ImportoPagamento>\r\n"
           "      </DettaglioPagamento>\r\n"
           "    </DatiPagamento>\r\n"
           "  </FatturaElettronicaBody>\r\n";
}

// Built on the first call and kept until the process ends, so the returned reference stays valid.
// The benchmarks call it before their timed loop, which keeps the building out of the measure.
const std::string& Document()
{
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<p:FatturaElettronica xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/"
                           "fatture/v1.2\" versione=\"FPR12\">\r\n";
        // The last body starts below the threshold, so the overshoot is at most one body and the
        // closing tag. The 4096 spare bytes hold both and the string is not reallocated while it
        // grows.
        text.reserve(documentSize + 4096);
        for (unsigned number = 1; text.size() < documentSize; ++number)
            text += InvoiceBody(number);
        text += "</p:FatturaElettronica>\r\n";
        return text;
    }();
    return document;
}

// Rows of five attributes each, as a table exported to XML writes them.
const std::string& RowsDocument()
{
    // Same scheme as Document(), but flat: one root with many childless rows, so the weight is on
    // attributes instead of on nesting and text.
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Righe>\r\n";
        text.reserve(documentSize + 4096);
        for (unsigned number = 1; text.size() < documentSize; ++number) {
            const std::string n = std::to_string(number);
            // The remainders keep the values valid and varied. Row 1000 gets Conto 101 (100 + 1),
            // Importo 3.31 (1000 % 997 = 3, 10 + 21) and Data 2024-02-22 (10 + 12).
            text += "  <Riga Codice=\"" + n + "\" Conto=\"" + std::to_string(100 + number % 37)
                    + "\" Descrizione=\"Rata condominiale &amp; fondo " + n + "\" Importo=\""
                    + std::to_string(number % 997) + "." + std::to_string(10 + number % 89)
                    + "\" Data=\"2024-02-" + std::to_string(10 + number % 19) + "\"/>\r\n";
        }
        text += "</Righe>\r\n";
        return text;
    }();
    return document;
}

// What a reader of the tree looks at: every node's name and value and every attribute.
std::size_t WalkOurs(const clsXML& node)
{
    // The sum exists to touch every string and to give the caller a value for DoNotOptimize,
    // without which the walk could be dropped as dead code. It is not compared with the sum of
    // WalkPugi.
    std::size_t seen = static_cast<std::size_t>(node.GetName().Length() + node.GetValue().Length());
    for (const auto& attribute : node.Attributes())
        seen += static_cast<std::size_t>(attribute.name.Length() + attribute.value.Length());
    for (int i = 0; i < node.ChildCount(); ++i)
        seen += WalkOurs(*node.ChildAt(i));
    return seen;
}

// Starts from the document node, whose name and child value are empty strings in pugixml and not
// null, so strlen holds there too.
std::size_t WalkPugi(const pugi::xml_node& node)
{
    std::size_t seen = std::strlen(node.name()) + std::strlen(node.child_value());
    for (const pugi::xml_attribute& attribute : node.attributes())
        seen += std::strlen(attribute.name()) + std::strlen(attribute.value());
    for (const pugi::xml_node& child : node.children()) {
        // Text nodes are skipped because their parent has already read them through child_value().
        if (child.type() == pugi::node_element)
            seen += WalkPugi(child);
    }
    return seen;
}

// What a tree holds, the same for the three readers: its elements, their attributes (namespace declarations
// included) with the bytes of their values, and the bytes of the texts of the elements without element children.
struct Firma {
    // Expected sums can be worked out by hand. An invoice body has 26 elements and 2 attributes,
    // and the root adds 1 element and 2 attributes, so k bodies give 26k + 1 elements and 2k + 2
    // attributes. With r rows the other document gives r + 1 elements and 5r attributes.
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t attributeBytes = 0;
    std::size_t textBytes = 0;

    std::string Text() const
    {
        return std::to_string(elements) + " elements, " + std::to_string(attributes) + " attributes of " +
               std::to_string(attributeBytes) + " bytes, " + std::to_string(textBytes) + " bytes of text";
    }
};

// Our tree has three node types for an element, and all three must count, or its totals would fall
// short of the other readers'. The document node is none of them.
bool OurElement(const clsXML& node)
{
    return node.GetType() == clsXML::kElement || node.GetType() == clsXML::kEmptyElement ||
           node.GetType() == clsXML::kTextElement;
}

// Called on the document, which is not an element: its children are signed and the function
// returns before counting the document itself.
void SignOurs(const clsXML& node, Firma& firma)
{
    // Children of other types leave the flag set. Only leaf text is summed because the indentation
    // between elements is kept as text nodes by libxml2 and dropped by pugixml's default options,
    // so counting it would make equal trees differ.
    bool leaf = true;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (OurElement(*node.ChildAt(i))) {
            leaf = false;
            SignOurs(*node.ChildAt(i), firma);
        }
    if (!OurElement(node))
        return;
    ++firma.elements;
    for (const auto& attribute : node.Attributes()) {
        ++firma.attributes;
        firma.attributeBytes += static_cast<std::size_t>(attribute.value.Length());
    }
    if (leaf)
        firma.textBytes += static_cast<std::size_t>(node.GetValue().Length());
}

// Mirrors SignOurs step by step; a change to what one counts has to be made in the other and in
// SignLibxml, or the signatures stop being comparable.
void SignPugi(const pugi::xml_node& node, Firma& firma)
{
    bool leaf = true;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element) {
            leaf = false;
            SignPugi(child, firma);
        }
    if (node.type() != pugi::node_element)
        return;
    ++firma.elements;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        ++firma.attributes;
        firma.attributeBytes += std::strlen(attribute.value());
    }
    if (leaf)
        firma.textBytes += std::strlen(node.child_value());
}

// Takes the first node of a sibling chain and loops along it, recursing only into children. The
// stack depth therefore follows the nesting and not the number of siblings, which runs to
// thousands under the root.
void SignLibxml(const xmlNode* node, Firma& firma)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        ++firma.elements;
        // libxml2 keeps xmlns declarations in nsDef, apart from the properties, while pugixml
        // lists them as ordinary attributes. Adding them here counts the root's xmlns:p on both
        // sides.
        for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
            ++firma.attributes;
            firma.attributeBytes += std::strlen(reinterpret_cast<const char*>(ns->href));
        }
        for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            ++firma.attributes;
            // xmlNodeGetContent returns a new string with the entities decoded; the caller owns it
            // and must release it with xmlFree, here and for the leaf text below.
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
            firma.attributeBytes += std::strlen(reinterpret_cast<const char*>(value));
            xmlFree(value);
        }
        bool leaf = true;
        for (const xmlNode* child = node->children; child != nullptr; child = child->next)
            leaf = leaf && child->type != XML_ELEMENT_NODE;
        if (leaf) {
            xmlChar* text = xmlNodeGetContent(node);
            firma.textBytes += std::strlen(reinterpret_cast<const char*>(text));
            xmlFree(text);
        } else {
            SignLibxml(node->children, firma);
        }
    }
}

// The document read into our tree, walked when asked, and dropped, each iteration; then read once more and signed.
void ReadOurTree(benchmark::State& state, const char* name, const std::string& source, bool walk)
{
    // The text is put into a clsString before the loop, so that conversion is not part of the
    // measured time.
    clsString text;
    text.Assign(static_cast<int>(source.size()), source.data());
    // One untimed read first, so that neither side pays for growing the heap of the process.
    clsXML(clsXML::kDocument).Parse(text);
    for (auto _ : state) {
        // Declared inside the loop so that building, filling and destroying the tree are all
        // timed.
        clsXML doc;
        benchmark::DoNotOptimize(doc.Parse(text));
        if (walk)
            benchmark::DoNotOptimize(WalkOurs(doc));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    clsXML doc;
    // A negative result counts as a refusal. The signature is still reported after it, from
    // whatever the tree holds.
    if (doc.Parse(text) < 0)
        bench::Difetto(name, "our reader refused the document");
    Firma firma;
    SignOurs(doc, firma);
    bench::Esito(name, firma.Text());
}

void ReadPugiTree(benchmark::State& state, const char* name, const std::string& text, bool walk)
{
    {
        // The inner block destroys this tree before the timing starts.
        pugi::xml_document warm;
        warm.load_buffer(text.data(), text.size());
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a private copy, so the shared text stays unchanged for the next
        // iteration and the next benchmark; that copy is part of the time.
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        if (walk)
            benchmark::DoNotOptimize(WalkPugi(doc));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        bench::Difetto(name, "pugixml refused the document");
    Firma firma;
    SignPugi(doc, firma);
    bench::Esito(name, firma.Text());
}

void XmlRead(benchmark::State& state)
{
    ReadOurTree(state, __func__, Document(), false);
}
BENCHMARK(XmlRead)->Unit(benchmark::kMillisecond);

void XmlRead_Reference(benchmark::State& state)
{
    const std::string& text = Document();
    // The untimed first read, freed at once. XML_PARSE_HUGE lifts the parser's built-in size
    // limits and is passed in all three reads, so the signed tree comes from the same settings as
    // the timed ones.
    xmlFreeDoc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    Firma firma;
    // On a refusal the signature stays at zero and is still reported; xmlFreeDoc accepts the null
    // pointer.
    if (doc == nullptr)
        bench::Difetto(__func__, "libxml2 refused the document");
    else
        SignLibxml(xmlDocGetRootElement(doc), firma);
    xmlFreeDoc(doc);
    bench::Esito(__func__, firma.Text());
}
BENCHMARK(XmlRead_Reference)->Unit(benchmark::kMillisecond);

// The same read against pugixml's tree.
void XmlTree(benchmark::State& state)
{
    // The work is that of XmlRead; the separate name pairs it with the pugixml reference.
    ReadOurTree(state, __func__, Document(), false);
}
BENCHMARK(XmlTree)->Unit(benchmark::kMillisecond);

void XmlTree_Reference(benchmark::State& state)
{
    ReadPugiTree(state, __func__, Document(), false);
}
BENCHMARK(XmlTree_Reference)->Unit(benchmark::kMillisecond);

// Read and every node looked at, against pugixml doing the same.
void XmlTreeWalk(benchmark::State& state)
{
    ReadOurTree(state, __func__, Document(), true);
}
BENCHMARK(XmlTreeWalk)->Unit(benchmark::kMillisecond);

void XmlTreeWalk_Reference(benchmark::State& state)
{
    ReadPugiTree(state, __func__, Document(), true);
}
BENCHMARK(XmlTreeWalk_Reference)->Unit(benchmark::kMillisecond);

// Rows of five attributes, read and dropped, then read and walked.
void XmlTreeRows(benchmark::State& state)
{
    ReadOurTree(state, __func__, RowsDocument(), false);
}
BENCHMARK(XmlTreeRows)->Unit(benchmark::kMillisecond);

void XmlTreeRows_Reference(benchmark::State& state)
{
    ReadPugiTree(state, __func__, RowsDocument(), false);
}
BENCHMARK(XmlTreeRows_Reference)->Unit(benchmark::kMillisecond);

void XmlTreeRowsWalk(benchmark::State& state)
{
    ReadOurTree(state, __func__, RowsDocument(), true);
}
BENCHMARK(XmlTreeRowsWalk)->Unit(benchmark::kMillisecond);

void XmlTreeRowsWalk_Reference(benchmark::State& state)
{
    ReadPugiTree(state, __func__, RowsDocument(), true);
}
BENCHMARK(XmlTreeRowsWalk_Reference)->Unit(benchmark::kMillisecond);

} // namespace

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

#include "engine/VornBase/clsXML.h"

namespace {

using vornbase::clsString;
using vornbase::clsXML;

constexpr std::size_t documentSize = 50u * 1024u * 1024u;

// One invoice body as the exchange system's files write it: nested elements, indentation, amounts.
std::string InvoiceBody(unsigned number)
{
    const std::string n = std::to_string(number);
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

const std::string& Document()
{
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<p:FatturaElettronica xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/"
                           "fatture/v1.2\" versione=\"FPR12\">\r\n";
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
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Righe>\r\n";
        text.reserve(documentSize + 4096);
        for (unsigned number = 1; text.size() < documentSize; ++number) {
            const std::string n = std::to_string(number);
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
    std::size_t seen = static_cast<std::size_t>(node.GetName().Length() + node.GetValue().Length());
    for (const auto& attribute : node.Attributes())
        seen += static_cast<std::size_t>(attribute.name.Length() + attribute.value.Length());
    for (int i = 0; i < node.ChildCount(); ++i)
        seen += WalkOurs(*node.ChildAt(i));
    return seen;
}

std::size_t WalkPugi(const pugi::xml_node& node)
{
    std::size_t seen = std::strlen(node.name()) + std::strlen(node.child_value());
    for (const pugi::xml_attribute& attribute : node.attributes())
        seen += std::strlen(attribute.name()) + std::strlen(attribute.value());
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            seen += WalkPugi(child);
    }
    return seen;
}

// The document read into our tree, walked when asked, and dropped, each iteration.
void ReadOurTree(benchmark::State& state, const std::string& source, bool walk)
{
    clsString text;
    text.Assign(static_cast<int>(source.size()), source.data());
    // One untimed read first, so that neither side pays for growing the heap of the process.
    clsXML(clsXML::kDocument).Parse(text);
    for (auto _ : state) {
        clsXML doc;
        benchmark::DoNotOptimize(doc.Parse(text));
        if (walk)
            benchmark::DoNotOptimize(WalkOurs(doc));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void ReadPugiTree(benchmark::State& state, const std::string& text, bool walk)
{
    {
        pugi::xml_document warm;
        warm.load_buffer(text.data(), text.size());
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        if (walk)
            benchmark::DoNotOptimize(WalkPugi(doc));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ReadOurTree(benchmark::State& state)
{
    ReadOurTree(state, Document(), false);
}

void XmlRead(benchmark::State& state)
{
    ReadOurTree(state);
}
BENCHMARK(XmlRead)->Unit(benchmark::kMillisecond);

void XmlRead_Reference(benchmark::State& state)
{
    const std::string& text = Document();
    xmlFreeDoc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlRead_Reference)->Unit(benchmark::kMillisecond);

// The same read against pugixml's tree.
void XmlTree(benchmark::State& state)
{
    ReadOurTree(state);
}
BENCHMARK(XmlTree)->Unit(benchmark::kMillisecond);

void XmlTree_Reference(benchmark::State& state)
{
    ReadPugiTree(state, Document(), false);
}
BENCHMARK(XmlTree_Reference)->Unit(benchmark::kMillisecond);

// Read and every node looked at, against pugixml doing the same.
void XmlTreeWalk(benchmark::State& state)
{
    ReadOurTree(state, Document(), true);
}
BENCHMARK(XmlTreeWalk)->Unit(benchmark::kMillisecond);

void XmlTreeWalk_Reference(benchmark::State& state)
{
    ReadPugiTree(state, Document(), true);
}
BENCHMARK(XmlTreeWalk_Reference)->Unit(benchmark::kMillisecond);

// Rows of five attributes, read and dropped, then read and walked.
void XmlTreeRows(benchmark::State& state)
{
    ReadOurTree(state, RowsDocument(), false);
}
BENCHMARK(XmlTreeRows)->Unit(benchmark::kMillisecond);

void XmlTreeRows_Reference(benchmark::State& state)
{
    ReadPugiTree(state, RowsDocument(), false);
}
BENCHMARK(XmlTreeRows_Reference)->Unit(benchmark::kMillisecond);

void XmlTreeRowsWalk(benchmark::State& state)
{
    ReadOurTree(state, RowsDocument(), true);
}
BENCHMARK(XmlTreeRowsWalk)->Unit(benchmark::kMillisecond);

void XmlTreeRowsWalk_Reference(benchmark::State& state)
{
    ReadPugiTree(state, RowsDocument(), true);
}
BENCHMARK(XmlTreeRowsWalk_Reference)->Unit(benchmark::kMillisecond);

} // namespace

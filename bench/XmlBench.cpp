#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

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

// The document read into our tree and dropped, each iteration.
void ReadOurTree(benchmark::State& state)
{
    clsString text;
    text.Assign(static_cast<int>(Document().size()), Document().data());
    // One untimed read first, so that neither side pays for growing the heap of the process.
    clsXML(clsXML::kDocument).Parse(text);
    for (auto _ : state) {
        clsXML doc;
        benchmark::DoNotOptimize(doc.Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document().size()));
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
    const std::string& text = Document();
    {
        pugi::xml_document warm;
        warm.load_buffer(text.data(), text.size());
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(XmlTree_Reference)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Tests the electronic invoice model by reading XML or JSON into it and comparing what it writes
 * back. A text is parsed into a clsXML tree, the namespace prefixes are removed, and
 * clsFattLotto::ReadXml fills the batch with its bodies, lines and summaries; WriteXml turns it
 * into a tree again. A refused document makes ReadXml return false, leaves the batch without
 * bodies and puts the reason, with the element's path, in Errore. Written files are also checked
 * against the schema where xmllint is installed. The data paths are relative, so the tests depend
 * on the directory they run in.
 */
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/FattLettura.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"

#include "FattJson.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vornbase {
namespace {

using testing::Str;
using testing::TempFolder;

// Relative to the working directory, like the sample files: the tests have to run two levels below
// the folder that holds data.
const char* const kSchema = "../../data/fatturapa/xsd/Schema_del_file_xml_FatturaPA_versione_1.2.xsd";

// The element tree of a text, prefixes removed.
std::unique_ptr<clsXML> Albero(const std::string& text)
{
    // The returned node is the document, not its root element, so callers take ChildAt(0) to reach
    // the element they wrote.
    auto doc = std::make_unique<clsXML>();
    // Parse reports success with a number above 0. EXPECT is used because the ASSERT macros return
    // without a value and cannot stand in a function that returns one.
    EXPECT_GT(doc->Parse(clsString(text.c_str())), 0) << text;
    // The records look their elements up by bare name, so a prefixed element would not be found.
    doc->RemoveNamespacePrefix(true);
    return doc;
}

// What a record writes into an element of its own, as compact text; empty elements removed as the batch does.
template <class Record> std::string Scritto(Record& record, const char* name)
{
    clsXML doc;
    record.WriteXml(doc.AddElement(name));
    // Records may add elements for members that are empty. Removing them gives the text as it is
    // finally stored, and an empty record comes out as an empty string.
    doc.RemoveEmptyNodes();
    return Str(doc.ToText(clsString(), true));
}

// Asks xmllint whether a file follows the schema. Where the tool is not installed the answer is
// true, so there the schema checks tell nothing and only the comparisons of the model count.
bool Valida(const std::string& file)
{
    // The shell returns a status other than 0 when the command does not exist, which is how the
    // missing tool is noticed.
    if (std::system("xmllint --version > /dev/null 2>&1") != 0)
        return true;
    // The nonet option keeps the tool from fetching schemas over the network, so the result does
    // not depend on a connection. Its own messages are discarded, and the tests report only the
    // file's name.
    const std::string command = std::string("xmllint --noout --nonet --schema ") + kSchema + " " + file + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Sets up one record per rule and compares the written text with the expected one: values cut or
// replaced for addresses, natures dropped beside a rate, and zeros kept or left out depending on
// whether the format requires the element.
TEST(FattModello, AddressesSummariesAndTotalsFollowTheWriteRules)
{
    struct Caso {
        const char* Nome;
        std::string Scritto;
        std::string Atteso;
    };
    // A foreign address: whatever postcode and province were read, it is written with postcode
    // 00000 and province EE. The tree is destroyed at the end of the statement, so the record has
    // to hold its own copies of the values.
    clsFattIndirizzo francese;
    francese.ReadXml(Albero("<Sede><Indirizzo>RUE</Indirizzo><CAP>75001</CAP><Comune>PARIS</Comune><Provincia>PA</Provincia>"
                            "<Nazione>FR</Nazione></Sede>")->ChildAt(0));
    // The country in lower case still counts as Italy and is written as it was given, while the
    // postcode is cut to its first five characters, 001451 to 00145.
    clsFattIndirizzo minuscolo;
    minuscolo.ReadXml(Albero("<Sede><Indirizzo>VIA</Indirizzo><CAP>001451</CAP><Comune>ROMA</Comune>"
                             "<Provincia>RM</Provincia><Nazione>it</Nazione></Sede>")->ChildAt(0));
    // Without a country the address is handled as an Italian one: the province stays and the
    // postcode is cut, 0014599 to 00145. No empty Nazione element remains.
    clsFattIndirizzo senzaNazione;
    senzaNazione.CAP = "0014599";
    senzaNazione.Provincia = "RM";
    // Rate and nature exclude each other: with a rate of 22 the nature N4 that was read is not
    // written.
    clsFattDatiRiepilogo aliquota;
    aliquota.ReadXml(Albero("<DatiRiepilogo><AliquotaIVA>22</AliquotaIVA><Natura>N4</Natura>"
                            "<ImponibileImporto>100</ImponibileImporto><Imposta>22</Imposta></DatiRiepilogo>")->ChildAt(0));
    // With a rate of 0 the nature is written and EsigibilitaIVA is left out, although it is set.
    // Base and tax appear as 0.00 because they are required, and the negative amounts keep their
    // sign.
    clsFattDatiRiepilogo zero;
    zero.Natura = "N2.2";
    zero.EsigibilitaIVA = "I";
    zero.RiferimentoNormativo = "art. 7";
    zero.Arrotondamento = -0.01;
    zero.SpeseAccessorie = -1.5;
    clsFattIscrizioneREA rea;
    rea.CapitaleSociale = 10000;
    // Only the kind is set, so the percentage and amount of 0 are left out: for a discount both
    // are optional.
    clsFattScontoMaggiorazione sconto;
    sconto.Tipo = "SC";
    // Nothing is set, so the whole element disappears and the expected text is empty.
    clsFattScontoMaggiorazione vuoto;
    // As in a summary, the nature is dropped because the rate is 22. ImponibileCassa is 0 and
    // optional, so it is left out.
    clsFattDatiCassaPrevidenziale cassa;
    cassa.TipoCassa = "TC22";
    cassa.AlCassa = 4;
    cassa.ImportoContributoCassa = 1;
    cassa.AliquotaIVA = 22;
    cassa.Natura = "N4";
    // A group holding one value only is there: it is written with every amount the format requires.
    clsFattDatiCassaPrevidenziale soloNatura;
    soloNatura.Natura = "N4";
    clsFattDatiCassaPrevidenziale soloRiferimento;
    soloRiferimento.RiferimentoAmministrazione = "RA";
    clsFattDatiRitenuta soloCausale;
    soloCausale.CausalePagamento = "A";
    // A number of 1.25 and a date on the last day of January, to check the decimal point and the
    // year-month-day form.
    clsFattAltriDatiGestionali altri;
    altri.RiferimentoNumero = 1.25;
    altri.RiferimentoData = clsDateTime::InitFromParts(2020, 1, 31);
    // The records are written while this table is being built, so later changes to them, such as
    // the new base given to aliquota further down, do not affect these rows.
    const Caso casi[] = {
        {"estero", Scritto(francese, "Sede"),
         "<Sede><Indirizzo>RUE</Indirizzo><CAP>00000</CAP><Comune>PARIS</Comune><Provincia>EE</Provincia>"
         "<Nazione>FR</Nazione></Sede>"},
        {"it", Scritto(minuscolo, "Sede"),
         "<Sede><Indirizzo>VIA</Indirizzo><CAP>00145</CAP><Comune>ROMA</Comune><Provincia>RM</Provincia>"
         "<Nazione>it</Nazione></Sede>"},
        {"senza nazione", Scritto(senzaNazione, "Sede"), "<Sede><CAP>00145</CAP><Provincia>RM</Provincia></Sede>"},
        {"aliquota", Scritto(aliquota, "R"),
         "<R><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>100.00</ImponibileImporto><Imposta>22.00</Imposta></R>"},
        {"zero", Scritto(zero, "R"),
         "<R><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura><SpeseAccessorie>-1.50</SpeseAccessorie>"
         "<Arrotondamento>-0.01</Arrotondamento>"
         "<ImponibileImporto>0.00</ImponibileImporto><Imposta>0.00</Imposta>"
         "<RiferimentoNormativo>art. 7</RiferimentoNormativo></R>"},
        {"rea", Scritto(rea, "IscrizioneREA"), "<IscrizioneREA><CapitaleSociale>10000.00</CapitaleSociale></IscrizioneREA>"},
        {"sconto", Scritto(sconto, "S"), "<S><Tipo>SC</Tipo></S>"},
        {"sconto vuoto", Scritto(vuoto, "S"), ""},
        {"cassa con aliquota", Scritto(cassa, "C"),
         "<C><TipoCassa>TC22</TipoCassa><AlCassa>4.00</AlCassa><ImportoContributoCassa>1.00</ImportoContributoCassa>"
         "<AliquotaIVA>22.00</AliquotaIVA></C>"},
        {"cassa con la sola natura", Scritto(soloNatura, "C"),
         "<C><AlCassa>0.00</AlCassa><ImportoContributoCassa>0.00</ImportoContributoCassa>"
         "<AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura></C>"},
        {"cassa col solo riferimento", Scritto(soloRiferimento, "C"),
         "<C><AlCassa>0.00</AlCassa><ImportoContributoCassa>0.00</ImportoContributoCassa>"
         "<AliquotaIVA>0.00</AliquotaIVA><RiferimentoAmministrazione>RA</RiferimentoAmministrazione></C>"},
        {"ritenuta con la sola causale", Scritto(soloCausale, "W"),
         "<W><ImportoRitenuta>0.00</ImportoRitenuta><AliquotaRitenuta>0.00</AliquotaRitenuta>"
         "<CausalePagamento>A</CausalePagamento></W>"},
        {"altri dati", Scritto(altri, "A"),
         "<A><RiferimentoNumero>1.25</RiferimentoNumero><RiferimentoData>2020-01-31</RiferimentoData></A>"},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(caso.Scritto, caso.Atteso) << caso.Nome;

    // The root names the batch's own format.
    clsFattLotto pubblica;
    pubblica.DatiTrasmissione.FormatoTrasmissione = "FPA12";
    clsXML scritto;
    pubblica.WriteXml(&scritto);
    // Figlio looks for a child by name and gives a null pointer when there is none, which is why
    // the result is tested before use.
    clsXML* radice = fatt::Figlio(&scritto, "FatturaElettronica");
    ASSERT_NE(radice, nullptr);
    EXPECT_EQ(Str(radice->GetAttribute("versione")), "FPA12");

    // AddTo sums amounts but not rates: the total keeps the higher one. Adding 10% on 100 and then
    // 22% on 200 gives a rate of 22 and a base of 300.
    clsFattDatiRiepilogo totale;
    clsFattDatiRiepilogo dieci;
    dieci.AliquotaIVA = 10;
    dieci.ImponibileImporto = 100;
    aliquota.ImponibileImporto = 200;
    dieci.AddTo(totale);
    aliquota.AddTo(totale);
    EXPECT_EQ(totale.AliquotaIVA, 22);
    EXPECT_EQ(totale.ImponibileImporto, 300);
}

// Reads one line with repeated, overlong and conflicting parts, then checks both what the record
// keeps and what it writes.
TEST(FattModello, LinesKeepTheirRulesOnReadAndWrite)
{
    const std::string lunga(1500, 'x');
    // The lower-case element name and the blank before the 7 must not hinder reading. The second
    // discount, the nature beside a rate of 22 and the value SI of Ritenuta are there to be left
    // out of the written line.
    auto doc = Albero("<dettagliolinee><NumeroLinea> 7</NumeroLinea><Descrizione>" + lunga +
                      "</Descrizione><PrezzoUnitario>10</PrezzoUnitario><PrezzoTotale>0</PrezzoTotale><Ritenuta>SI</Ritenuta>"
                      "<AliquotaIVA>22</AliquotaIVA><Natura>N1</Natura>"
                      "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>"
                      "<ScontoMaggiorazione><Tipo>MG</Tipo></ScontoMaggiorazione>"
                      "<AltriDatiGestionali><TipoDato>A</TipoDato></AltriDatiGestionali>"
                      "<AltriDatiGestionali><TipoDato>B</TipoDato></AltriDatiGestionali></dettagliolinee>");
    clsFattLinea linea;
    linea.ReadXml(doc->ChildAt(0));
    EXPECT_EQ(linea.NumeroLinea, 7);
    // The description is cut to 1000 characters on reading, while LunghezzaDescrizione keeps the
    // length found in the document.
    EXPECT_EQ(linea.Descrizione.Length(), 1000);
    EXPECT_EQ(linea.LunghezzaDescrizione, 1500) << "the length the warning tells is the document's, not the one kept";
    // The text SI leaves this member at 0, and accordingly no Ritenuta element is written back.
    EXPECT_EQ(linea.Ritenuta, 0);
    // Only the first discount of a line is kept; the groups of other management data are kept in
    // full, two here.
    EXPECT_EQ(Str(linea.ScontoMaggiorazione.Tipo), "SC");
    EXPECT_EQ(linea.AltriDatiGestionali.Count(), 2);
    // Shortened so that the expected text below stays readable; the cut has already been checked.
    linea.Descrizione = "d";
    EXPECT_EQ(Scritto(linea, "L"),
              "<L><NumeroLinea>7</NumeroLinea><Descrizione>d</Descrizione><PrezzoUnitario>10.00</PrezzoUnitario>"
              "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>"
              "<PrezzoTotale>0.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
              "<AltriDatiGestionali><TipoDato>A</TipoDato></AltriDatiGestionali>"
              "<AltriDatiGestionali><TipoDato>B</TipoDato></AltriDatiGestionali></L>");
    // The opposite case, a line at rate 0: the nature is written, and number, unit price and rate
    // appear as zeros because the format requires them, while the empty description is removed.
    clsFattLinea esente;
    esente.PrezzoTotale = 15;
    esente.Natura = "N4";
    EXPECT_EQ(Scritto(esente, "L"), "<L><NumeroLinea>0</NumeroLinea><PrezzoUnitario>0.00</PrezzoUnitario>"
                                    "<PrezzoTotale>15.00</PrezzoTotale>"
                                    "<AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura></L>");
}

// Attachments are stored decoded and encoded again when written. The content therefore has to
// survive line ends inside the Base64 text and a zero byte inside the data.
TEST(FattModello, AttachmentsDecodeBrokenBase64AndKeepZeroBytes)
{
    clsString contenuto;
    // The length is given because the fifth byte is zero and would end an ordinary C string after
    // %PDF; with it, twelve bytes are taken.
    contenuto.AssignBytes("%PDF\0\x01\xff-fine", 12);
    clsString base64 = contenuto;
    // Breaks the encoded text into short pieces with CR LF between them, as documents may carry
    // it; the decoder has to skip those line ends.
    base64.EncodeBase64(8, "\r\n");
    auto doc = Albero("<FatturaElettronicaBody><Allegati><NomeAttachment>a.pdf</NomeAttachment><Attachment>" +
                      Str(base64) + "</Attachment></Allegati><Allegati><NomeAttachment>b</NomeAttachment><Attachment>Yg==</Attachment>"
                      "</Allegati><Allegati><NomeAttachment>c</NomeAttachment><Attachment>Yw==</Attachment></Allegati>"
                      "</FatturaElettronicaBody>");
    clsFattBody body;
    body.ReadXml(doc->ChildAt(0));
    // Three attachments show that the group repeats and that the order is kept; the count is
    // asserted because the items are fetched by index next.
    ASSERT_EQ(body.Allegati.Count(), 3);
    EXPECT_EQ(Str(body.Allegati.GetItem(0)->Attachment), Str(contenuto));
    EXPECT_EQ(Str(body.Allegati.GetItem(2)->NomeAttachment), "c");
    clsXML scritto;
    body.WriteXml(scritto.AddElement("FatturaElettronicaBody"));
    // As the document is written: without the empty elements, which the reader would refuse where they are required.
    scritto.RemoveEmptyNodes();
    clsFattBody riletto;
    // Reading the written text again proves that the writer encodes the bytes and does not store
    // them as they are.
    riletto.ReadXml(scritto.ChildAt(0));
    EXPECT_EQ(Str(riletto.Allegati.GetItem(0)->Attachment), Str(contenuto));
}

// The same tree is read twice, with and without its prefixes, by the same batch, so the refusal
// must leave nothing behind that disturbs the second reading.
TEST(FattModello, APrefixedDocumentReadsOnlyOnceThePrefixesAreRemoved)
{
    // Two bodies with only their summaries and a header with only the seller. Groups that are
    // absent as a whole are accepted; required elements are demanded inside the groups that are
    // there.
    const std::string testo =
        "<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"urn:x\"><p:FatturaElettronicaHeader>"
        "<p:CedentePrestatore><p:DatiAnagrafici><p:IdFiscaleIVA><p:IdPaese>IT</p:IdPaese><p:IdCodice>01234567890</p:IdCodice></p:IdFiscaleIVA>"
        "<p:Anagrafica><p:Denominazione>ALFA</p:Denominazione></p:Anagrafica><p:RegimeFiscale>RF01</p:RegimeFiscale>"
        "</p:DatiAnagrafici><p:Sede><p:Indirizzo>VIA</p:Indirizzo><p:CAP>00100</p:CAP><p:Comune>ROMA</p:Comune>"
        "<p:Nazione>IT</p:Nazione></p:Sede></p:CedentePrestatore></p:FatturaElettronicaHeader>"
        "<p:FatturaElettronicaBody><p:DatiBeniServizi><p:DatiRiepilogo><p:AliquotaIVA>22</p:AliquotaIVA>"
        "<p:ImponibileImporto>100</p:ImponibileImporto><p:Imposta>22</p:Imposta></p:DatiRiepilogo></p:DatiBeniServizi>"
        "</p:FatturaElettronicaBody><p:FatturaElettronicaBody><p:DatiBeniServizi><p:DatiRiepilogo>"
        "<p:AliquotaIVA>22</p:AliquotaIVA><p:Arrotondamento>-0.25</p:Arrotondamento><p:ImponibileImporto>200</p:ImponibileImporto>"
        "<p:Imposta>44</p:Imposta></p:DatiRiepilogo>"
        "</p:DatiBeniServizi></p:FatturaElettronicaBody></p:FatturaElettronica>";
    // Parsed directly and not through Albero, because that helper would already remove the
    // prefixes.
    clsXML doc;
    ASSERT_GT(doc.Parse(clsString(testo.c_str())), 0);
    clsFattLotto lotto;
    // With the prefix still on it, the root is not recognised as FatturaElettronica, so nothing is
    // read.
    EXPECT_FALSE(lotto.ReadXml(&doc));
    EXPECT_EQ(lotto.FatturaElettronicaBody.Count(), 0);
    doc.RemoveNamespacePrefix(true);
    ASSERT_TRUE(lotto.ReadXml(&doc)) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 2);
    const std::string sommario = Str(lotto.ToText());
    // The rest of the first line is left out of the comparison: only its fixed beginning is
    // checked, then the text after the first line end.
    const std::size_t inizio = sommario.find("\r\n");
    EXPECT_EQ(sommario.substr(0, 12), "____ lotto #");
    // Price 100 + 200 = 300, tax 22 + 44 = 66, and total 300 + 66 - 0.25 = 365.75. The seller has
    // no CodiceFiscale, so the summary shows the VAT code in its place.
    EXPECT_EQ(sommario.substr(inizio + 2), "\tPrezzo: 300\r\n\tIVA: 66\r\n\tArrotondamento: -0.25\r\n\tTotale: 365.75\r\n"
                                           "\tfornitore: ALFA\r\n\t\tCF: 01234567890\r\n\t\tSede: ROMA\r\n");
    // TestoNumeroFattura writes a number with the decimals it needs and no more. Negative zero
    // loses its sign, so 0 is printed and not -0.
    EXPECT_EQ(Str(TestoNumeroFattura(1220.5)), "1220.5");
    EXPECT_EQ(Str(TestoNumeroFattura(0.1)), "0.1");
    EXPECT_EQ(Str(TestoNumeroFattura(-0.0)), "0");
    EXPECT_EQ(Str(TestoNumeroFattura(-12.0)), "-12");
}

// A document whose line, summary and date carry the values given.
std::string Documento(const std::string& prezzo, const std::string& imponibile, const std::string& data,
                      const std::string& linea = "1")
{
    // A document without a header, which the reader accepts, reduced to one line and one summary.
    // Each parameter lands in one element, so an error message can be traced to the value that a
    // test changed.
    return "<FatturaElettronica><FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01"
           "</TipoDocumento><Divisa>EUR</Divisa><Data>" + data + "</Data><Numero>7</Numero></DatiGeneraliDocumento>"
           "</DatiGenerali><DatiBeniServizi><DettaglioLinee><NumeroLinea>" + linea + "</NumeroLinea><Descrizione>R"
           "</Descrizione><PrezzoUnitario>1.00</PrezzoUnitario><PrezzoTotale>" + prezzo + "</PrezzoTotale>"
           "<AliquotaIVA>10.00</AliquotaIVA></DettaglioLinee>"
           "<DatiRiepilogo><AliquotaIVA>10.00</AliquotaIVA><ImponibileImporto>" + imponibile +
           "</ImponibileImporto><Imposta>0.10</Imposta></DatiRiepilogo></DatiBeniServizi></FatturaElettronicaBody>"
           "</FatturaElettronica>";
}

// A document dated the 29th of February of a century's year reads only when the year divides by 400.
TEST(FattModello, ADocumentOfTheTwentyNinthOfFebruaryOfACenturyReadsEveryFourHundredYears)
{
    // 1900 and 2100 divide by 100 but not by 400 and have 28 days in February; 2000 and 2400
    // divide by 400 and have 29.
    for (const auto& [data, esiste] : {std::pair{"1900-02-29", false}, std::pair{"2000-02-29", true},
                                       std::pair{"2100-02-29", false}, std::pair{"2400-02-29", true}}) {
        clsXML doc;
        ASSERT_GT(doc.Parse(clsString(Documento("5.00", "6.00", data).c_str())), 0) << data;
        clsFattLotto lotto;
        EXPECT_EQ(lotto.ReadXml(&doc), esiste) << data;
        // The message repeats the value, and std::string(data, 4) takes its first four characters,
        // the year. The byte E8 is the accented e in the single-byte encoding of the messages.
        EXPECT_EQ(lotto.Errore, esiste ? std::string() : std::string("elemento DatiGeneraliDocumento/Data: '") + data +
                                                            "' non \xE8 una data valida: febbraio " +
                                                            std::string(data, 4) + " ha 28 giorni")
            << data;
    }
}

// Figures that cannot be read must stop the whole document instead of turning into 0. The rows
// give the accepted spellings first, then the refused ones with the exact message.
TEST(FattModello, AnUnreadableAmountDateOrNumberRefusesTheDocumentNamingTheElement)
{
    // The accepted spellings are blanks around a number, a plus or minus sign, eight decimals and
    // a date followed by Z. A blank inside, a comma, an exponent and a zone of 15 hours are
    // refused, and line numbers run from 1 to 9999. The last row has sixteen integer digits and
    // gets the message about the limits, not the one about eleven digits that smaller excesses
    // get.
    const struct {
        std::string testo;
        const char* errore;  // empty when the document reads
        // The two figures are compared only for documents that read, so the refused rows leave
        // them at 0.
        double prezzo = 0;
        double imponibile = 0;
    } casi[] = {
        {Documento("5.00", "6.00", "2023-02-28"), "", 5, 6},
        {Documento(" 1234.50 ", "-6", "2024-02-29"), "", 1234.5, -6},
        {Documento("12.34567890", "+6.1", "2023-02-28Z"), "", 12.3456789, 6.1},
        {Documento("abc", "6.00", "2023-02-28"),
         "elemento DettaglioLinee/PrezzoTotale: 'abc' non \xE8 un importo valido"},
        {Documento("5.00", "abc", "2023-02-28"),
         "elemento DatiRiepilogo/ImponibileImporto: 'abc' non \xE8 un importo valido"},
        {Documento("1 234.50", "6.00", "2023-02-28"),
         "elemento DettaglioLinee/PrezzoTotale: '1 234.50' non \xE8 un importo valido"},
        {Documento("5,00", "6.00", "2023-02-28"),
         "elemento DettaglioLinee/PrezzoTotale: '5,00' non \xE8 un importo valido"},
        {Documento("1e3", "6.00", "2023-02-28"),
         "elemento DettaglioLinee/PrezzoTotale: '1e3' non \xE8 un importo valido"},
        {Documento("5.00", "6.00", "2023-02-31"),
         "elemento DatiGeneraliDocumento/Data: '2023-02-31' non \xE8 una data valida: febbraio 2023 ha 28 giorni"},
        {Documento("5.00", "6.00", "2023-13-01"),
         "elemento DatiGeneraliDocumento/Data: '2023-13-01' non \xE8 una data valida: il mese 13 non esiste"},
        {Documento("5.00", "6.00", "28/02/2023"),
         "elemento DatiGeneraliDocumento/Data: '28/02/2023' non \xE8 una data valida: va scritta anno-mese-giorno, "
         "come 2026-03-15"},
        {Documento("5.00", "6.00", "2023-02-28+15:00"),
         "elemento DatiGeneraliDocumento/Data: '2023-02-28+15:00' non \xE8 una data valida: dopo la data c'\xE8 "
         "'+15:00', che non \xE8 un fuso orario"},
        {Documento("5.00", "6.00", "2023-02-28", "1x"),
         "elemento DettaglioLinee/NumeroLinea: '1x' non \xE8 un numero intero valido"},
        {Documento("5.00", "6.00", "2023-02-28", "9999"), "", 5, 6},
        {Documento("5.00", "6.00", "2023-02-28", "10000"),
         "elemento DettaglioLinee/NumeroLinea: '10000' non \xE8 un numero intero valido"},
        {Documento("5.00", "6.00", "2023-02-28", "0"),
         "elemento DettaglioLinee/NumeroLinea: '0' non \xE8 un numero intero valido"},
        {Documento("5.00", "1000000000000000.00", "2023-02-28"),
         "elemento DatiRiepilogo/ImponibileImporto: '1000000000000000.00' supera i limiti ammessi"},
    };
    for (const auto& caso : casi) {
        clsXML doc;
        ASSERT_GT(doc.Parse(clsString(caso.testo.c_str())), 0) << caso.testo;
        clsFattLotto lotto;
        // An empty message in the table stands for a document that reads; the first character
        // being 0 is the test for it.
        EXPECT_EQ(lotto.ReadXml(&doc), *caso.errore == 0) << caso.testo;
        EXPECT_EQ(lotto.Errore, caso.errore) << caso.testo;
        if (*caso.errore != 0) {
            // A refusal leaves no partly filled body, even when the wrong value comes late in the
            // document.
            EXPECT_EQ(lotto.FatturaElettronicaBody.Count(), 0);
            continue;
        }
        const clsFattBody* corpo = lotto.FatturaElettronicaBody.GetItem(0);
        ASSERT_NE(corpo, nullptr);
        // Compared with the few units of tolerance that EXPECT_DOUBLE_EQ allows, since the
        // decimals have no exact binary form.
        EXPECT_DOUBLE_EQ(corpo->DettaglioLinee.GetItem(0)->PrezzoTotale, caso.prezzo);
        EXPECT_DOUBLE_EQ(corpo->DatiRiepilogo.GetAt(0)->ImponibileImporto, caso.imponibile);
    }
    // A batch read again after a refusal keeps no word of it.
    clsFattLotto riletto;
    clsXML rifiutato;
    ASSERT_GT(rifiutato.Parse(clsString(Documento("abc", "6.00", "2023-02-28").c_str())), 0);
    // The batch is used again below on purpose: Errore has to be cleared by the next reading, or
    // the old message would stay beside a document that reads.
    EXPECT_FALSE(riletto.ReadXml(&rifiutato));
    EXPECT_FALSE(riletto.Errore.empty());
    clsXML letto;
    ASSERT_GT(letto.Parse(clsString(Documento("5.00", "6.00", "2023-02-28").c_str())), 0);
    EXPECT_TRUE(riletto.ReadXml(&letto));
    EXPECT_EQ(riletto.Errore, "");
}

// The record has both a single DatiRitenuta, which shows the first group, and a list with each of
// them. Writing goes through the list, so the second group is not lost.
TEST(FattModello, SeveralWithholdingsAreKeptAndWrittenInTheSchemaOrder)
{
    auto doc = Albero("<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>"
                      "<Data>2024-01-31</Data><Numero>1</Numero><DatiRitenuta><TipoRitenuta>RT04</TipoRitenuta><ImportoRitenuta>50</ImportoRitenuta>"
                      "<AliquotaRitenuta>5</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
                      "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>200</ImportoRitenuta>"
                      "<AliquotaRitenuta>20</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
                      "<Causale>uno</Causale><Causale>due</Causale></DatiGeneraliDocumento>");
    clsFattDatiGeneraliDocumento dati;
    dati.ReadXml(doc->ChildAt(0));
    // The first group in document order, RT04, although RT01 comes first by code: the order is
    // that of the document, not a sorted one.
    EXPECT_EQ(Str(dati.DatiRitenuta.TipoRitenuta), "RT04");
    ASSERT_EQ(dati.ElencoRitenute.Count(), 2);
    EXPECT_EQ(dati.ElencoRitenute.GetItem(1)->ImportoRitenuta, 200);
    // Of the two reasons only the first is kept, and the written text below accordingly has one
    // Causale.
    EXPECT_EQ(Str(dati.Causale), "uno");
    // The groups come after Numero and before Causale. The amounts read as 50 and 200 are written
    // with two decimals.
    EXPECT_EQ(Scritto(dati, "D"),
              "<D><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2024-01-31</Data><Numero>1</Numero>"
              "<DatiRitenuta><TipoRitenuta>RT04</TipoRitenuta>"
              "<ImportoRitenuta>50.00</ImportoRitenuta><AliquotaRitenuta>5.00</AliquotaRitenuta>"
              "<CausalePagamento>A</CausalePagamento></DatiRitenuta><DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta>"
              "<ImportoRitenuta>200.00</ImportoRitenuta><AliquotaRitenuta>20.00</AliquotaRitenuta>"
              "<CausalePagamento>A</CausalePagamento></DatiRitenuta><Causale>uno</Causale></D>");
}

// Runs whole sample documents through reading, writing, schema check and a second reading, so a
// field that is lost or misplaced shows as an invalid file or as different sums.
TEST(FattModello, TheOfficialSamplesReadAndWrittenStayValid)
{
    TempFolder folder;
    for (const char* nome : {"IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml", "IT01234567890_FPR03.xml"}) {
        const std::string origine = std::string("../../data/fatturapa/") + nome;
        // The sample itself is checked first, so a failure further down is due to what the model
        // wrote and not to the input.
        EXPECT_TRUE(Valida(origine)) << nome;
        clsXML doc;
        ASSERT_GT(doc.LoadFromFile(clsString(origine.c_str())), 0) << nome;
        // Needed for the samples as for the other documents, since ReadXml matches names without
        // prefix.
        doc.RemoveNamespacePrefix(true);
        clsFattLotto lotto;
        ASSERT_TRUE(lotto.ReadXml(&doc)) << nome;
        ASSERT_GT(lotto.FatturaElettronicaBody.Count(), 0);
        clsXML scritto;
        lotto.WriteXml(&scritto);
        // The written copy goes to the temporary folder; the sample in the data directory is only
        // read.
        const std::string file = folder.File(nome);
        ASSERT_TRUE(scritto.SaveToFile(clsString(file.c_str())));
        EXPECT_TRUE(Valida(file)) << nome;
        // Read back, the written document gives the same figures.
        clsXML riletto;
        ASSERT_GT(riletto.LoadFromFile(clsString(file.c_str())), 0);
        riletto.RemoveNamespacePrefix(true);
        clsFattLotto secondo;
        ASSERT_TRUE(secondo.ReadXml(&riletto));
        // Equal counts are required first, because the sums below cover the bodies of a batch
        // together and would not tell how many there were.
        ASSERT_EQ(secondo.FatturaElettronicaBody.Count(), lotto.FatturaElettronicaBody.Count());
        clsFattDatiRiepilogo a;
        clsFattDatiRiepilogo b;
        // Both records start at zero, and AddSummariesTo adds the summaries of the batch to what
        // they already hold.
        lotto.AddSummariesTo(a);
        secondo.AddSummariesTo(b);
        // Exact comparison is possible because both sums add the same decimal amounts in the same
        // order.
        EXPECT_EQ(a.ImponibileImporto, b.ImponibileImporto) << nome;
        EXPECT_EQ(a.Imposta, b.Imposta) << nome;
        EXPECT_EQ(Str(secondo.CedentePrestatore.DatiAnagrafici.Anagrafica.Denominazione), "SOCIETA' ALPHA SRL");
    }
}

// A document with two pension-fund groups must give both back, with their order and amounts, and
// stay valid when written.
TEST(FattModello, EveryPensionFundGroupIsKeptAndWrittenBackValid)
{
    TempFolder folder;
    clsXML doc;
    ASSERT_GT(doc.LoadFromFile(clsString("../../data/fatturapa/IT01234567890_arrotondamento_casse.xml")), 0);
    doc.RemoveNamespacePrefix(true);
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(&doc));
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    // Turns the part under test into one short text, so that order, number and amounts are
    // compared together: TC04 with 4.00 gives TC04=4.00 and a semicolon.
    const auto casse = [](const clsFattLotto& l) {
        const clsFattDatiGeneraliDocumento& dati = l.FatturaElettronicaBody.GetItem(0)->DatiGenerali.DatiGeneraliDocumento;
        // ConImportoTotale records that the total was present in the document, which an amount of
        // 0 alone could not tell from an absent one.
        std::string testo = dati.ConImportoTotale ? "totale;" : "";
        for (int i = 0; i < dati.ElencoCasse.Count(); ++i)
            testo += Str(dati.ElencoCasse.GetItem(i)->TipoCassa) + "=" +
                     Str(TestoImportoFattura(dati.ElencoCasse.GetItem(i)->ImportoContributoCassa)) + ";";
        return testo;
    };
    EXPECT_EQ(casse(lotto), "totale;TC04=4.00;TC22=2.00;");
    clsXML scritto;
    lotto.WriteXml(&scritto);
    const std::string file = folder.File("casse.xml");
    ASSERT_TRUE(scritto.SaveToFile(clsString(file.c_str())));
    EXPECT_TRUE(Valida(file));
    clsXML riletto;
    ASSERT_GT(riletto.LoadFromFile(clsString(file.c_str())), 0);
    riletto.RemoveNamespacePrefix(true);
    clsFattLotto secondo;
    ASSERT_TRUE(secondo.ReadXml(&riletto));
    // The same text after a round trip shows that neither a group nor the mark of the present
    // total was lost.
    EXPECT_EQ(casse(secondo), "totale;TC04=4.00;TC22=2.00;");
}

// The text of the element at that path below the first body of a document; "-" when it is not there.
std::string AlPercorso(clsXML& doc, const std::string& percorso)
{
    clsXML* node = fatt::Figlio(fatt::Figlio(&doc, "FatturaElettronica"), "FatturaElettronicaBody");
    // Walks one name per turn. In DatiBeniServizi/DettaglioLinee/Quantita the slashes are at 15
    // and 30. After the last name no slash is found, so min gives the length, 39, and the start
    // becomes 40, which ends the loop. A name that is not found makes node null and ends it too.
    for (std::size_t inizio = 0; node != nullptr && inizio <= percorso.size();) {
        const std::size_t fine = std::min(percorso.find('/', inizio), percorso.size());
        node = fatt::Figlio(node, percorso.substr(inizio, fine - inizio).c_str());
        inizio = fine + 1;
    }
    // A dash keeps an absent element apart from one that is there with an empty text.
    return node == nullptr ? "-" : Str(node->GetValue());
}

// The document written to a file and loaded again, prefixes removed.
std::unique_ptr<clsXML> ScrittoERiletto(clsFattLotto& lotto, const std::string& file)
{
    clsXML scritto;
    lotto.WriteXml(&scritto);
    EXPECT_TRUE(scritto.SaveToFile(clsString(file.c_str()))) << file;
    // The file is checked before it is loaded again, so each use of this helper is also a schema
    // check, where the tool is installed.
    EXPECT_TRUE(Valida(file)) << file;
    // The loaded tree is handed to the caller, who owns it; the tree that was written is destroyed
    // here, so the two share nothing.
    auto riletto = std::make_unique<clsXML>();
    EXPECT_GT(riletto->LoadFromFile(clsString(file.c_str())), 0) << file;
    riletto->RemoveNamespacePrefix(true);
    return riletto;
}

// A free line and withholding, stamp and pension-fund groups at 0 are written with every amount the format requires,
// valid, and read back with the same figures, prices with all their decimals; zeros of optional elements and empty
// groups stay out.
TEST(FattModello, RequiredZeroAmountsAreWrittenValidAndReadBackTheSame)
{
    TempFolder folder;
    clsXML doc;
    ASSERT_GT(doc.LoadFromFile(clsString("../../data/fatturapa/IT01234567890_FPR01.xml")), 0);
    doc.RemoveNamespacePrefix(true);
    // The same tree is read into two batches. One is changed below and the other is left as read,
    // which gives each path in the table a value to compare with.
    clsFattLotto originale;
    ASSERT_TRUE(originale.ReadXml(&doc)) << originale.Errore;
    clsFattLotto zeri;
    ASSERT_TRUE(zeri.ReadXml(&doc)) << zeri.Errore;
    // References into the batch: changing these members changes the document that is written
    // later.
    clsFattBody& body = *zeri.FatturaElettronicaBody.GetItem(0);
    clsFattDatiGeneraliDocumento& dati = body.DatiGenerali.DatiGeneraliDocumento;
    // The groups are set through their single members, without touching ElencoRitenute or
    // ElencoCasse, and are still written: a caller who fills in only one group need not use the
    // lists.
    dati.DatiRitenuta.TipoRitenuta = "RT01";
    dati.DatiRitenuta.CausalePagamento = "A";
    // The amount of the stamp stays 0, and because the group is there it is written as 0.00.
    dati.DatiBollo.BolloVirtuale = "SI";
    dati.DatiCassaPrevidenziale.TipoCassa = "TC22";
    // The rate of this group is 0, so the nature is written beside it.
    dati.DatiCassaPrevidenziale.Natura = "N4";
    clsFattLinea& linea = *body.DettaglioLinee.GetItem(0);
    // Quantity is optional, so 0 takes the element away; unit price and total are required and are
    // written as 0.00.
    linea.Quantita = 0;
    linea.PrezzoUnitario = 0;
    linea.PrezzoTotale = 0;
    // A second line whose figures have the decimals the format gives prices and quantities.
    auto* fine = new clsFattLinea();
    // The list receives the pointer before the line is filled in. The line stays reachable through
    // fine, and the test does not delete it.
    body.DettaglioLinee.Add(fine);
    fine->NumeroLinea = 2;
    fine->Descrizione = "RIGA";
    // The total is the exact product, 1.5 * 0.12345678 = 0.18518517, so quantity, price and total
    // agree and use up to eight decimals.
    fine->Quantita = 1.5;
    fine->PrezzoUnitario = 0.12345678;
    fine->PrezzoTotale = 0.18518517;
    fine->AliquotaIVA = 22;
    auto* altri = new clsFattAltriDatiGestionali();
    // The same pattern one level down: the group is added to the line's list first and filled in
    // through the pointer.
    fine->AltriDatiGestionali.Add(altri);
    altri->TipoDato = "N";
    altri->RiferimentoNumero = 2;
    // Both batches are written, checked against the schema and loaded again before anything is
    // compared.
    const std::unique_ptr<clsXML> conZeri = ScrittoERiletto(zeri, folder.File("zeri.xml"));
    const std::unique_ptr<clsXML> comeLetto = ScrittoERiletto(originale, folder.File("originale.xml"));

    // A dash means that the element is not in the written document. Required elements show 0.00 in
    // the changed batch, optional ones such as ImponibileCassa and ImportoTotaleDocumento show a
    // dash, and the unchanged batch keeps the sample's own figures.
    const struct {
        const char* Percorso;
        const char* ConZeri;
        const char* ComeLetto;
    } elementi[] = {
        {"DatiGenerali/DatiGeneraliDocumento/DatiRitenuta/ImportoRitenuta", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiRitenuta/AliquotaRitenuta", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiRitenuta/CausalePagamento", "A", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiBollo/ImportoBollo", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale/AlCassa", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale/ImportoContributoCassa", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale/ImponibileCassa", "-", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale/AliquotaIVA", "0.00", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale/Natura", "N4", "-"},
        {"DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento", "-", "-"},
        {"DatiBeniServizi/DettaglioLinee/Quantita", "-", "5.00"},
        {"DatiBeniServizi/DettaglioLinee/PrezzoUnitario", "0.00", "1.00"},
        {"DatiBeniServizi/DettaglioLinee/PrezzoTotale", "0.00", "5.00"},
    };
    for (const auto& elemento : elementi) {
        // AlPercorso takes the first element of a name, so the paths under DettaglioLinee speak of
        // the first line and not of the one added.
        EXPECT_EQ(AlPercorso(*conZeri, elemento.Percorso), elemento.ConZeri) << elemento.Percorso;
        EXPECT_EQ(AlPercorso(*comeLetto, elemento.Percorso), elemento.ComeLetto) << elemento.Percorso;
    }

    // From here on the model, not the text, is checked: the zeros must read as zeros and must not
    // be refused as missing.
    clsFattLotto riletto;
    ASSERT_TRUE(riletto.ReadXml(conZeri.get())) << riletto.Errore;
    const clsFattBody& corpo = *riletto.FatturaElettronicaBody.GetItem(0);
    const clsFattDatiGeneraliDocumento& letti = corpo.DatiGenerali.DatiGeneraliDocumento;
    EXPECT_EQ(Str(letti.DatiRitenuta.TipoRitenuta), "RT01");
    EXPECT_EQ(letti.DatiRitenuta.ImportoRitenuta, 0);
    EXPECT_EQ(Str(letti.DatiBollo.BolloVirtuale), "SI");
    EXPECT_EQ(Str(letti.DatiCassaPrevidenziale.TipoCassa), "TC22");
    EXPECT_EQ(corpo.DettaglioLinee.GetItem(0)->PrezzoTotale, 0);
    // The count is asserted before the second line is taken by index.
    ASSERT_EQ(corpo.DettaglioLinee.Count(), 2);
    const clsFattLinea& seconda = *corpo.DettaglioLinee.GetItem(1);
    // The eight decimals survive the way through the text; rounding to two would turn the unit
    // price into 0.12.
    EXPECT_DOUBLE_EQ(seconda.Quantita, 1.5);
    EXPECT_DOUBLE_EQ(seconda.PrezzoUnitario, 0.12345678);
    EXPECT_DOUBLE_EQ(seconda.PrezzoTotale, 0.18518517);
    EXPECT_DOUBLE_EQ(seconda.AltriDatiGestionali.GetItem(0)->RiferimentoNumero, 2);
    // Written again, the document read back gives the same text.
    clsXML primo;
    zeri.WriteXml(&primo);
    clsXML secondo;
    riletto.WriteXml(&secondo);
    // Both sides are produced by the model, so equal texts show that writing what was read changes
    // nothing any more.
    EXPECT_EQ(Str(secondo.ToText(clsString(), true)), Str(primo.ToText(clsString(), true)));
}

// The file holds elements with familiar names in places where the format does not put them. A
// search through the whole tree would count them too, so the reader has to look only below the
// proper parent.
TEST(FattModello, BodiesLinesSummariesAndAttachmentsAreReadOnlyWhereTheFormatPutsThem)
{
    clsXML doc;
    ASSERT_GT(doc.LoadFromFile(clsString("../../data/fatturapa/IT01234567890_annidati.xml")), 0);
    doc.RemoveNamespacePrefix(true);
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(&doc)) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    const clsFattBody& body = *lotto.FatturaElettronicaBody.GetItem(0);
    EXPECT_EQ(Str(body.DatiGenerali.DatiGeneraliDocumento.Numero), "N1");
    // One line and one group of other data: nested elements with the same names are not added to
    // the lists.
    ASSERT_EQ(body.DettaglioLinee.Count(), 1);
    EXPECT_EQ(Str(body.DettaglioLinee.GetItem(0)->Descrizione), "RIGA");
    ASSERT_EQ(body.DettaglioLinee.GetItem(0)->AltriDatiGestionali.Count(), 1);
    EXPECT_EQ(Str(body.DettaglioLinee.GetItem(0)->AltriDatiGestionali.GetItem(0)->TipoDato), "DIRETTO");
    clsFattDatiRiepilogo totale;
    lotto.AddSummariesTo(totale);
    // Base 10 and tax 2.2 belong to the one summary in its proper place; a nested summary that was
    // read as well would raise them.
    EXPECT_EQ(totale.ImponibileImporto, 10);
    EXPECT_EQ(totale.Imposta, 2.2);
    ASSERT_EQ(body.Allegati.Count(), 1);
    EXPECT_EQ(Str(body.Allegati.GetItem(0)->NomeAttachment), "fattura.pdf");
}

// Names, texts and children, in order.
std::string Forma(const clsXML& node)
{
    // Gives one comparable text for a tree: name, equals sign, value, and the children in brackets
    // with commas between them. A text element A holding x becomes A=x. Attributes are not
    // included, since the JSON form leaves them out.
    std::string text = Str(node.GetName()) + '=' + Str(node.GetValue());
    if (node.ChildCount() > 0) {
        text += '(';
        // The children are taken in order, so two trees with the same elements in a different
        // order give different texts.
        for (int i = 0; i < node.ChildCount(); ++i)
            text += (i > 0 ? "," : "") + Forma(*node.ChildAt(i));
        text += ')';
    }
    return text;
}

// The document read from JSON text, in the shape of its XML form.
std::unique_ptr<clsXML> DaJson(const std::string& text)
{
    clsXML json;
    // A text that does not parse is reported here, and the function still returns a tree, so the
    // caller's own checks follow.
    EXPECT_TRUE(json.ParseJson(clsString(text.c_str()))) << text;
    auto xml = std::make_unique<clsXML>();
    // FormaXml fills a second tree. The JSON tree is local and disappears on return, so the result
    // must not refer to its nodes.
    fatt::FormaXml(json, *xml);
    return xml;
}

// What the model holds of a document, written back as XML text.
std::string Riletto(clsXML* node, int& bodies, int& lines)
{
    clsFattLotto lotto;
    // The document must read here; the counts and text that follow would otherwise be those of an
    // empty batch.
    EXPECT_TRUE(lotto.ReadXml(node));
    bodies = lotto.FatturaElettronicaBody.Count();
    // The lines are added up over the bodies, so a sample with two bodies gives one number, 3 in
    // the third.
    lines = 0;
    for (int i = 0; i < bodies; ++i)
        lines += lotto.FatturaElettronicaBody.GetItem(i)->DettaglioLinee.Count();
    clsXML scritto;
    lotto.WriteXml(&scritto);
    return Str(scritto.ToText(clsString(), true));
}

// The XML form is the reference. The same document turned into JSON and back has to give the same
// tree, the same written invoice and the same number of bodies and lines.
TEST(FattModello, TheSamplesInJsonGiveTheTreeAndTheInvoiceOfTheirXmlForm)
{
    // The counts are written out by hand, so that a reader which loses lines in both forms alike
    // is still noticed.
    struct Campione {
        const char* Nome;
        int Bodies;
        int Lines;
    };
    const Campione campioni[] = {
        {"IT01234567890_FPR01.xml", 1, 1},
        {"IT01234567890_FPR02.xml", 1, 2},
        {"IT01234567890_FPR03.xml", 2, 3},
    };
    for (const Campione& campione : campioni) {
        clsXML xml;
        ASSERT_GT(xml.LoadFromFile(clsString((std::string("../../data/fatturapa/") + campione.Nome).c_str())), 0);
        xml.RemoveNamespacePrefix(true);
        int bodies = 0;
        int lines = 0;
        // Taken before the JSON is built, from the tree with its prefixes removed, and used for
        // both JSON forms.
        const std::string atteso = Riletto(&xml, bodies, lines);
        EXPECT_EQ(bodies, campione.Bodies) << campione.Nome;
        EXPECT_EQ(lines, campione.Lines) << campione.Nome;
        // Arrays only where an element repeats, or for every element.
        for (const bool everyArray : {false, true}) {
            // ValoreJson makes the test data from the XML tree, so no second set of sample files
            // has to be kept in step.
            const std::string testo = testing::ValoreJson(xml, everyArray);
            // Checks the data before using it: line items appear as an array when arrays are
            // forced or when a body repeats them. Three lines in two bodies suffice for that,
            // since one body must then have at least two.
            ASSERT_EQ(testo.find("\"DettaglioLinee\":[") != std::string::npos, everyArray || campione.Lines > 1);
            std::unique_ptr<clsXML> json = DaJson(testo);
            // The outer JSON object becomes one node below the document, so the invoice root is
            // found one level deeper than in XML.
            ASSERT_EQ(json->ChildCount(), 1);
            clsXML* radice = fatt::Figlio(json->ChildAt(0), "FatturaElettronica");
            ASSERT_NE(radice, nullptr) << campione.Nome;
            // Compared from the invoice root down, which leaves that extra level out of the
            // comparison.
            EXPECT_EQ(Forma(*radice), Forma(*fatt::Figlio(&xml, "FatturaElettronica"))) << campione.Nome << everyArray;
            // The batch reads from any node that has FatturaElettronica below it, here the node of
            // the outer object.
            EXPECT_EQ(Riletto(json->ChildAt(0), bodies, lines), atteso) << campione.Nome << everyArray;
            EXPECT_EQ(lines, campione.Lines) << campione.Nome << everyArray;
        }
    }
}

// The text values below a node, each with its name and, as the JSON gave it, quoted or not.
std::string Valori(const clsXML& node)
{
    // Lists the text values depth first, a quoted one in quotes and a number bare, to show that
    // the change of shape keeps the JSON kind: Q"1" against N1.
    std::string out;
    for (int i = 0; i < node.ChildCount(); ++i) {
        const clsXML* child = node.ChildAt(i);
        if (child->GetType() == clsXML::kTextElement)
            out += (out.empty() ? "" : " ") + Str(child->GetName()) +
                   (child->IsQuoted() ? "\"" + Str(child->GetValue()) + "\"" : Str(child->GetValue()));
        // Elements without text add no entry of their own, only those found below them.
        const std::string sotto = Valori(*child);
        // The blank goes in only between two non-empty parts, so a node with no values leaves no
        // trace in the list.
        out += (out.empty() || sotto.empty() ? "" : " ") + sotto;
    }
    return out;
}

TEST(FattModello, JsonArraysBecomeOneElementPerItem)
{
    // Each row has the JSON text, the elements it must become, and the values with their quoting.
    // An empty array gives no element, an array of one gives one, and nested arrays are spread at
    // their own level.
    const struct {
        const char* Json;
        const char* Xml;
        const char* Valori;
    } casi[] = {
        {R"({"D":{"Causale":["uno","due"],"N":[1,2.5]}})",
         "<D><Causale>uno</Causale><Causale>due</Causale><N>1</N><N>2.5</N></D>", "Causale\"uno\" Causale\"due\" N1 N2.5"},
        {R"({"D":{"Vuoto":[],"A":"x","Uno":[{"b":"y"}]}})", "<D><A>x</A><Uno><b>y</b></Uno></D>", "A\"x\" b\"y\""},
        {R"({"D":{"L":[{"a":"1"},{"b":{"c":["2","3"]}}],"M":{"e":"4"}}})",
         "<D><L><a>1</a></L><L><b><c>2</c><c>3</c></b></L><M><e>4</e></M></D>", "a\"1\" c\"2\" c\"3\" e\"4\""},
        {R"({"D":{"A":"x"},"E":"y"})", "<D><A>x</A></D><E>y</E>", "A\"x\" E\"y\""},
        // A number stays a number, a quoted figure a text, in a member as in an array.
        {R"({"D":{"N":1,"Q":"1","L":[2,"3"]}})", "<D><N>1</N><Q>1</Q><L>2</L><L>3</L></D>", "N1 Q\"1\" L2 L\"3\""},
        // Loose text: a value without a name has no element of its own.
        {R"({"D":{"A":"x",5}})", "<D><A>x</A></D>", "A\"x\""},
        // An array without a name is kept as it stands, one value, its items not spread as elements.
        {R"([{"A":"x"},{"B":"y"}])", "<_object_><A>x</A></_object_><_object_><B>y</B></_object_>", "A\"x\" B\"y\""},
    };
    for (const auto& caso : casi) {
        std::unique_ptr<clsXML> xml = DaJson(caso.Json);
        // Whatever the outermost JSON value is, an object with several members or an array, it
        // takes one node below the document.
        ASSERT_EQ(xml->ChildCount(), 1) << caso.Json;
        std::string testo;
        // The texts of the children are joined, so the wrapping node does not have to appear in
        // the expected column.
        for (int i = 0; i < xml->ChildAt(0)->ChildCount(); ++i)
            testo += Str(xml->ChildAt(0)->ChildAt(i)->ToText(clsString(), true));
        EXPECT_EQ(testo, caso.Xml) << caso.Json;
        // The XML text cannot show whether 1 was a number or a string, so the quoting is compared
        // separately.
        EXPECT_EQ(Valori(*xml), caso.Valori) << caso.Json;
    }
}

} // namespace
} // namespace vornbase

namespace vornbase {
namespace {

// The first official sample with one change, as a document ready to read.
std::string Campione(const std::string& da, const std::string& a)
{
    // Opened in binary mode so that the text, line ends included, is the file's own: some
    // replacements below span several lines.
    std::ifstream in("../../data/fatturapa/IT01234567890_FPR01.xml", std::ios::binary);
    // The extra brackets around the first iterator keep the compiler from reading this as the
    // declaration of a function.
    std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the first occurrence is changed. A pattern found in several places therefore hits the
    // earliest: the rate of 22.00 is the line's, and the summary's rate needs a longer pattern.
    const std::size_t dove = testo.find(da);
    // Replacing at npos would throw, so a pattern that is not in the sample is reported and the
    // text is returned unchanged.
    EXPECT_NE(dove, std::string::npos) << da;
    if (dove != std::string::npos)
        testo.replace(dove, da.size(), a);
    return testo;
}

// Each row changes the sample in one place and names the message expected. The document must stay
// well-formed, so the refusal comes from the reader's rules and not from the parser.
TEST(FattModello, ARequiredElementBlankOrLeftOutAndValuesBeyondTheSchemaRefuseTheDocumentNamingTheElement)
{
    // Two different messages: this one for an element that is there but blank, the next for an
    // element that is not there at all.
    const std::string manca = ": il valore manca ma il formato lo richiede";
    const std::string assente = ": l'elemento manca ma il formato lo richiede";
    // A complete withholding group in which only the rate varies, for the rows about the limits 0
    // and 100.
    const auto ritenuta = [](const char* aliquota) {
        return std::string("<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>1.00</ImportoRitenuta>"
                           "<AliquotaRitenuta>") +
               aliquota + "</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>";
    };
    // The groups below with the values given; an empty value leaves its element out.
    const auto elemento = [](const char* nome, const std::string& valore) {
        // Opening tag, value and closing tag, or nothing for an empty value, so one helper serves
        // both valid groups and groups with a part missing.
        return valore.empty() ? std::string() : "<" + std::string(nome) + ">" + valore + "</" + nome + ">";
    };
    // Each of the four parts can be left out by passing an empty string, which gives one row for
    // each required element.
    const auto gruppo = [&elemento](const char* tipo, const char* importo, const char* aliquota, const char* causale) {
        return "<DatiRitenuta>" + elemento("TipoRitenuta", tipo) + elemento("ImportoRitenuta", importo) +
               elemento("AliquotaRitenuta", aliquota) + elemento("CausalePagamento", causale) + "</DatiRitenuta>";
    };
    // The kind of fund is fixed; the row about its absence writes the group out in full instead.
    const auto cassa = [&elemento](const char* al, const char* contributo, const char* imponibile, const char* iva) {
        return "<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa>" + elemento("AlCassa", al) +
               elemento("ImportoContributoCassa", contributo) + elemento("ImponibileCassa", imponibile) +
               elemento("AliquotaIVA", iva) + "</DatiCassaPrevidenziale>";
    };
    // The first argument is a whole element and not a value, so an empty one leaves out the kind
    // while the percentage stays.
    const auto sconto = [&elemento](const char* tipo, const char* percentuale) {
        return "<ScontoMaggiorazione>" + std::string(tipo) + elemento("Percentuale", percentuale) + "</ScontoMaggiorazione>";
    };
    const auto altri = [&elemento](const char* tipo, const char* numero) {
        return "<AltriDatiGestionali>" + std::string(tipo) + elemento("RiferimentoNumero", numero) + "</AltriDatiGestionali>";
    };
    // Office and number come together in the first argument as ready-made elements; capital and
    // liquidation state are plain values.
    const auto rea = [&elemento](const char* ufficio, const char* capitale, const char* stato) {
        return "<IscrizioneREA>" + std::string(ufficio) + elemento("CapitaleSociale", capitale) +
               elemento("StatoLiquidazione", stato) + "</IscrizioneREA>";
    };
    // The da member is looked up in the sample and a takes its place. Limits come in pairs, the
    // last value accepted and the first refused, such as 100.00 and 100.01. Minus zero is refused
    // for rates and quantities. Zeros at either end do not count: 1.50000 passes with two decimals
    // allowed, and -00099999999999.00 has eleven integer digits.
    const struct {
        std::string da;
        std::string a;
        std::string errore;  // empty when the document reads
    } casi[] = {
        {"<Numero>123<", "<Numero> <", "elemento DatiGeneraliDocumento/Numero" + manca},
        {"<TipoDocumento>TD01<", "<TipoDocumento><", "elemento DatiGeneraliDocumento/TipoDocumento" + manca},
        {"<Divisa>EUR<", "<Divisa>\t<", "elemento DatiGeneraliDocumento/Divisa" + manca},
        {"<Descrizione>DESCRIZIONE DELLA FORNITURA<", "<Descrizione>  <", "elemento DettaglioLinee/Descrizione" + manca},
        {"<CodiceDestinatario>ABC1234<", "<CodiceDestinatario><", "elemento DatiTrasmissione/CodiceDestinatario" + manca},
        {"<IdCodice>01234567890<", "<IdCodice><", "elemento IdTrasmittente/IdCodice" + manca},
        {"<IdPaese>IT<", "<IdPaese> <", "elemento IdTrasmittente/IdPaese" + manca},
        {"<ProgressivoInvio>00001<", "<ProgressivoInvio><", "elemento DatiTrasmissione/ProgressivoInvio" + manca},
        {"<FormatoTrasmissione>FPR12<", "<FormatoTrasmissione> <", "elemento DatiTrasmissione/FormatoTrasmissione" + manca},
        {"<Denominazione>SOCIETA' ALPHA SRL<", "<Denominazione> <", "elemento Anagrafica/Denominazione" + manca},
        {"<Comune>SASSARI<", "<Comune><", "elemento Sede/Comune" + manca},
        // A company's name or a person's: the one given whole.
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>",
         "<Denominazione> </Denominazione><Nome>MARIO</Nome><Cognome>ROSSI</Cognome>", ""},
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>",
         "<Denominazione>SOCIETA' ALPHA SRL</Denominazione><Nome> </Nome><Cognome></Cognome>", ""},
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>",
         "<Nome>MARIO</Nome><Cognome> </Cognome>", "elemento Anagrafica/Cognome" + manca},
        {"<RegimeFiscale>RF19<", "<RegimeFiscale><", "elemento DatiAnagrafici/RegimeFiscale" + manca},
        // A required element left out is refused as a blank one is, with its path.
        {"<Numero>123</Numero>", "", "elemento DatiGeneraliDocumento/Numero" + assente},
        {"<TipoDocumento>TD01</TipoDocumento>", "", "elemento DatiGeneraliDocumento/TipoDocumento" + assente},
        {"<Divisa>EUR</Divisa>", "", "elemento DatiGeneraliDocumento/Divisa" + assente},
        {"<Data>2014-12-18</Data>", "", "elemento DatiGeneraliDocumento/Data" + assente},
        {"<Descrizione>DESCRIZIONE DELLA FORNITURA</Descrizione>", "", "elemento DettaglioLinee/Descrizione" + assente},
        {"<NumeroLinea>1</NumeroLinea>", "", "elemento DettaglioLinee/NumeroLinea" + assente},
        {"<PrezzoTotale>5.00</PrezzoTotale>", "", "elemento DettaglioLinee/PrezzoTotale" + assente},
        {"<Imposta>1.10</Imposta>", "", "elemento DatiRiepilogo/Imposta" + assente},
        {"<ImponibileImporto>5.00</ImponibileImporto>", "", "elemento DatiRiepilogo/ImponibileImporto" + assente},
        {"<CodiceDestinatario>ABC1234</CodiceDestinatario>", "", "elemento DatiTrasmissione/CodiceDestinatario" + assente},
        {"<ProgressivoInvio>00001</ProgressivoInvio>", "", "elemento DatiTrasmissione/ProgressivoInvio" + assente},
        {"<FormatoTrasmissione>FPR12</FormatoTrasmissione>", "", "elemento DatiTrasmissione/FormatoTrasmissione" + assente},
        {"<IdPaese>IT</IdPaese>", "", "elemento IdTrasmittente/IdPaese" + assente},
        // An element whose name begins with a required one's is another element.
        {"<Numero>123</Numero>", "<Numero123>123</Numero123>", "elemento DatiGeneraliDocumento/Numero" + assente},
        {"<Numero>123</Numero>", "<Num>123</Num>", "elemento DatiGeneraliDocumento/Numero" + assente},
        {"<RegimeFiscale>RF19</RegimeFiscale>", "", "elemento DatiAnagrafici/RegimeFiscale" + assente},
        {"<Comune>SASSARI</Comune>", "", "elemento Sede/Comune" + assente},
        {"</DatiContratto>", "</DatiContratto><DatiDDT><DataDDT>2014-12-18</DataDDT></DatiDDT>",
         "elemento DatiDDT/NumeroDDT" + assente},
        // A transport document refers to lines numbered from 1 to 9999.
        {"</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT><DataDDT>2014-12-18</DataDDT>"
                             "<RiferimentoNumeroLinea>9999</RiferimentoNumeroLinea></DatiDDT>", ""},
        {"</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT><DataDDT>2014-12-18</DataDDT>"
                             "<RiferimentoNumeroLinea>10000</RiferimentoNumeroLinea></DatiDDT>",
         "elemento DatiDDT/RiferimentoNumeroLinea: '10000' non \xE8 un numero intero valido"},
        {"</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT><DataDDT>2014-12-18</DataDDT>"
                             "<RiferimentoNumeroLinea>0</RiferimentoNumeroLinea></DatiDDT>",
         "elemento DatiDDT/RiferimentoNumeroLinea: '0' non \xE8 un numero intero valido"},
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>", "", "elemento Anagrafica/Denominazione" + assente},
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>", "<Nome>MARIO</Nome>", "elemento Anagrafica/Cognome" + assente},
        // A stamp without its amount, as the format allows since its version 1.2.1.
        {"<Numero>123</Numero>", "<Numero>123</Numero><DatiBollo><BolloVirtuale>SI</BolloVirtuale></DatiBollo>", ""},
        {"<Numero>123</Numero>", "<Numero>123</Numero><DatiBollo><ImportoBollo>2.00</ImportoBollo></DatiBollo>",
         "elemento DatiBollo/BolloVirtuale" + assente},
        // Blank, an optional element is absent.
        {"<Provincia>SS<", "<Provincia> <", ""},
        {"<Quantita>5.00<", "<Quantita><", ""},
        // Rates from 0 to 100, quantities never negative.
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>100.00<", ""},
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>0.00<", ""},
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>100.01<",
         "elemento DettaglioLinee/AliquotaIVA: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>1000.00<",
         "elemento DettaglioLinee/AliquotaIVA: '1000.00' non \xE8 un'aliquota tra 0 e 100"},
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>-22.00<",
         "elemento DettaglioLinee/AliquotaIVA: '-22.00' non \xE8 un'aliquota tra 0 e 100"},
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>-0.00<",
         "elemento DettaglioLinee/AliquotaIVA: '-0.00' non \xE8 un'aliquota tra 0 e 100"},
        {"<AliquotaIVA>22.00</AliquotaIVA>\n      </DettaglioLinee>\n      <DatiRiepilogo>\n        <AliquotaIVA>22.00<",
         "<AliquotaIVA>22.00</AliquotaIVA>\n      </DettaglioLinee>\n      <DatiRiepilogo>\n        <AliquotaIVA>100.01<",
         "elemento DatiRiepilogo/AliquotaIVA: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        // A withholding's rate the same, from 0 to 100.
        {"</Numero>", "</Numero>" + ritenuta("100.00"), ""},
        {"</Numero>", "</Numero>" + ritenuta("0.00"), ""},
        {"</Numero>", "</Numero>" + ritenuta("100.01"),
         "elemento DatiRitenuta/AliquotaRitenuta: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        {"</Numero>", "</Numero>" + ritenuta("-0.01"),
         "elemento DatiRitenuta/AliquotaRitenuta: '-0.01' non \xE8 un'aliquota tra 0 e 100"},
        {"<Quantita>5.00<", "<Quantita>0.00<", ""},
        {"<Quantita>5.00<", "<Quantita>999999999999.00<", ""},
        {"<Quantita>5.00<", "<Quantita>-5.00<",
         "elemento DettaglioLinee/Quantita: '-5.00' non \xE8 una quantit\xE0 valida: \xE8 negativa"},
        {"<Quantita>5.00<", "<Quantita>-0.00<",
         "elemento DettaglioLinee/Quantita: '-0.00' non \xE8 una quantit\xE0 valida: \xE8 negativa"},
        // Amounts of 11 integer digits, with the decimals of their kind.
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>-99999999999.99<", ""},
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>99999999999.99<", ""},
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>-100000000000.00<",
         "elemento DettaglioLinee/PrezzoTotale: '-100000000000.00' ha pi\xF9 di 11 cifre intere"},
        {"<ImponibileImporto>5.00<", "<ImponibileImporto>100000000000.00<",
         "elemento DatiRiepilogo/ImponibileImporto: '100000000000.00' ha pi\xF9 di 11 cifre intere"},
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>100000000000.00<",
         "elemento DettaglioLinee/PrezzoTotale: '100000000000.00' ha pi\xF9 di 11 cifre intere"},
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>-00099999999999.00<", ""},
        {"<PrezzoTotale>5.00<", "<PrezzoTotale>5.123456789<",
         "elemento DettaglioLinee/PrezzoTotale: '5.123456789' ha pi\xF9 degli 8 decimali ammessi"},
        {"<ImponibileImporto>5.00<", "<ImponibileImporto>5.001<",
         "elemento DatiRiepilogo/ImponibileImporto: '5.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"<ImponibileImporto>5.00<", "<ImponibileImporto>5.0100<", ""},
        // A summary's rounding has the eight decimals of a price, a stamp's amount the two of money.
        {"<ImponibileImporto>5.00<", "<Arrotondamento>-0.00000001</Arrotondamento><ImponibileImporto>5.00<", ""},
        {"<ImponibileImporto>5.00<", "<Arrotondamento>0.000000001</Arrotondamento><ImponibileImporto>5.00<",
         "elemento DatiRiepilogo/Arrotondamento: '0.000000001' ha pi\xF9 degli 8 decimali ammessi"},
        {"<Numero>123</Numero>", "<Numero>123</Numero><DatiBollo><BolloVirtuale>SI</BolloVirtuale>"
                                 "<ImportoBollo>2.00</ImportoBollo></DatiBollo>", ""},
        {"<Numero>123</Numero>", "<Numero>123</Numero><DatiBollo><BolloVirtuale>SI</BolloVirtuale>"
                                 "<ImportoBollo>2.001</ImportoBollo></DatiBollo>",
         "elemento DatiBollo/ImportoBollo: '2.001' ha pi\xF9 dei 2 decimali ammessi"},
        // A discount's amount has the two decimals of money, on a line as on the whole document.
        {"<PrezzoTotale>5.00<", "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>1.50</Importo></ScontoMaggiorazione>"
                                "<PrezzoTotale>5.00<", ""},
        {"<PrezzoTotale>5.00<", "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>1.50000</Importo></ScontoMaggiorazione>"
                                "<PrezzoTotale>5.00<", ""},
        {"<PrezzoTotale>5.00<", "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>1.005</Importo></ScontoMaggiorazione>"
                                "<PrezzoTotale>5.00<",
         "elemento ScontoMaggiorazione/Importo: '1.005' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Numero>", "</Numero><ScontoMaggiorazione><Tipo>MG</Tipo><Importo>0.12345678</Importo></ScontoMaggiorazione>",
         "elemento ScontoMaggiorazione/Importo: '0.12345678' ha pi\xF9 dei 2 decimali ammessi"},
        // Element names in any letter case; blanks around a value are not its decimals.
        {"<Numero>123</Numero>", "<NUMERO>123</NUMERO>", ""},
        {"<ImponibileImporto>5.00<", "<ImponibileImporto> 5.00 <", ""},
        {"<ImponibileImporto>5.00<", "<ImponibileImporto>&#10; 5.00&#9;<", ""},
        // Rates of two decimals, quantities of eight and of twelve integer digits.
        {"<AliquotaIVA>22.00<", "<AliquotaIVA>22.001<",
         "elemento DettaglioLinee/AliquotaIVA: '22.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"<Quantita>5.00<", "<Quantita>5.12345678<", ""},
        {"<Quantita>5.00<", "<Quantita>5.123456789<",
         "elemento DettaglioLinee/Quantita: '5.123456789' ha pi\xF9 degli 8 decimali ammessi"},
        {"<Quantita>5.00<", "<Quantita>1000000000000.00<",
         "elemento DettaglioLinee/Quantita: '1000000000000.00' supera i limiti ammessi"},
        // A line's unit price and rate are required, its price of eight decimals.
        {"<PrezzoUnitario>1.00</PrezzoUnitario>", "", "elemento DettaglioLinee/PrezzoUnitario" + assente},
        {"<PrezzoUnitario>1.00<", "<PrezzoUnitario>1.12345678<", ""},
        {"<AliquotaIVA>22.00</AliquotaIVA>\n      </DettaglioLinee>", "</DettaglioLinee>",
         "elemento DettaglioLinee/AliquotaIVA" + assente},
        {"<DatiRiepilogo>\n        <AliquotaIVA>22.00</AliquotaIVA>", "<DatiRiepilogo>",
         "elemento DatiRiepilogo/AliquotaIVA" + assente},
        {"<ImponibileImporto>5.00<", "<SpeseAccessorie>1.00</SpeseAccessorie><ImponibileImporto>5.00<", ""},
        {"<ImponibileImporto>5.00<", "<SpeseAccessorie>1.001</SpeseAccessorie><ImponibileImporto>5.00<",
         "elemento DatiRiepilogo/SpeseAccessorie: '1.001' ha pi\xF9 dei 2 decimali ammessi"},
        // An article code and the other management data of a line.
        {"<Descrizione>", "<CodiceArticolo><CodiceTipo>EAN</CodiceTipo></CodiceArticolo><Descrizione>",
         "elemento CodiceArticolo/CodiceValore" + assente},
        {"<Descrizione>", "<CodiceArticolo><CodiceValore>8001</CodiceValore></CodiceArticolo><Descrizione>",
         "elemento CodiceArticolo/CodiceTipo" + assente},
        {"</AliquotaIVA>\n      </DettaglioLinee>", "</AliquotaIVA>" + altri("<TipoDato>A</TipoDato>", "1.12345678") +
                                                  "</DettaglioLinee>", ""},
        {"</AliquotaIVA>\n      </DettaglioLinee>", "</AliquotaIVA>" + altri("<TipoDato>A</TipoDato>", "1.123456789") +
                                                  "</DettaglioLinee>",
         "elemento AltriDatiGestionali/RiferimentoNumero: '1.123456789' ha pi\xF9 degli 8 decimali ammessi"},
        {"</AliquotaIVA>\n      </DettaglioLinee>", "</AliquotaIVA>" + altri("", "1.00") + "</DettaglioLinee>",
         "elemento AltriDatiGestionali/TipoDato" + assente},
        // A discount's percentage from 0 to 100, its kind required.
        {"<PrezzoTotale>5.00<", sconto("<Tipo>SC</Tipo>", "100.00") + "<PrezzoTotale>5.00<", ""},
        {"<PrezzoTotale>5.00<", sconto("<Tipo>SC</Tipo>", "100.01") + "<PrezzoTotale>5.00<",
         "elemento ScontoMaggiorazione/Percentuale: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        {"<PrezzoTotale>5.00<", sconto("<Tipo>SC</Tipo>", "-1.00") + "<PrezzoTotale>5.00<",
         "elemento ScontoMaggiorazione/Percentuale: '-1.00' non \xE8 un'aliquota tra 0 e 100"},
        {"<PrezzoTotale>5.00<", sconto("", "10.00") + "<PrezzoTotale>5.00<", "elemento ScontoMaggiorazione/Tipo" + assente},
        // Every element of a withholding group is required, its amount of two decimals.
        {"</Numero>", "</Numero>" + gruppo("RT01", "1.00", "20.00", ""), "elemento DatiRitenuta/CausalePagamento" + assente},
        {"</Numero>", "</Numero>" + gruppo("RT01", "", "20.00", "A"), "elemento DatiRitenuta/ImportoRitenuta" + assente},
        {"</Numero>", "</Numero>" + gruppo("RT01", "1.00", "", "A"), "elemento DatiRitenuta/AliquotaRitenuta" + assente},
        {"</Numero>", "</Numero>" + gruppo("", "1.00", "20.00", "A"), "elemento DatiRitenuta/TipoRitenuta" + assente},
        {"</Numero>", "</Numero>" + gruppo("RT01", "1.001", "20.00", "A"),
         "elemento DatiRitenuta/ImportoRitenuta: '1.001' ha pi\xF9 dei 2 decimali ammessi"},
        // A pension fund's rates from 0 to 100, its contribution and VAT rate required, its amounts of two decimals.
        {"</Numero>", "</Numero>" + cassa("100.00", "1.00", "10.00", "22.00"), ""},
        {"</Numero>", "</Numero><DatiCassaPrevidenziale><AlCassa>4.00</AlCassa><ImportoContributoCassa>1.00"
                      "</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA></DatiCassaPrevidenziale>",
         "elemento DatiCassaPrevidenziale/TipoCassa" + assente},
        {"</Numero>", "</Numero>" + cassa("100.01", "1.00", "10.00", "22.00"),
         "elemento DatiCassaPrevidenziale/AlCassa: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        {"</Numero>", "</Numero>" + cassa("4.001", "1.00", "10.00", "22.00"),
         "elemento DatiCassaPrevidenziale/AlCassa: '4.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Numero>", "</Numero>" + cassa("", "1.00", "10.00", "22.00"), "elemento DatiCassaPrevidenziale/AlCassa" + assente},
        {"</Numero>", "</Numero>" + cassa("4.00", "", "10.00", "22.00"),
         "elemento DatiCassaPrevidenziale/ImportoContributoCassa" + assente},
        {"</Numero>", "</Numero>" + cassa("4.00", "1.001", "10.00", "22.00"),
         "elemento DatiCassaPrevidenziale/ImportoContributoCassa: '1.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Numero>", "</Numero>" + cassa("4.00", "1.00", "", "22.00"), ""},
        {"</Numero>", "</Numero>" + cassa("4.00", "1.00", "10.001", "22.00"),
         "elemento DatiCassaPrevidenziale/ImponibileCassa: '10.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Numero>", "</Numero>" + cassa("4.00", "1.00", "10.00", ""), "elemento DatiCassaPrevidenziale/AliquotaIVA" + assente},
        {"</Numero>", "</Numero>" + cassa("4.00", "1.00", "10.00", "100.01"),
         "elemento DatiCassaPrevidenziale/AliquotaIVA: '100.01' non \xE8 un'aliquota tra 0 e 100"},
        // The document's total and rounding have two decimals.
        {"</Numero>", "</Numero><ImportoTotaleDocumento>6.10</ImportoTotaleDocumento><Arrotondamento>-0.01</Arrotondamento>", ""},
        {"</Numero>", "</Numero><ImportoTotaleDocumento>6.101</ImportoTotaleDocumento>",
         "elemento DatiGeneraliDocumento/ImportoTotaleDocumento: '6.101' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Numero>", "</Numero><Arrotondamento>0.001</Arrotondamento>",
         "elemento DatiGeneraliDocumento/Arrotondamento: '0.001' ha pi\xF9 dei 2 decimali ammessi"},
        // A transport document's date is required.
        {"</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT></DatiDDT>", "elemento DatiDDT/DataDDT" + assente},
        // An attachment's name and content are required.
        {"</DatiBeniServizi>", "</DatiBeniServizi><Allegati><NomeAttachment>a.pdf</NomeAttachment>"
                               "<Attachment>QUJD</Attachment></Allegati>", ""},
        {"</DatiBeniServizi>", "</DatiBeniServizi><Allegati><Attachment>QUJD</Attachment></Allegati>",
         "elemento Allegati/NomeAttachment" + assente},
        {"</DatiBeniServizi>", "</DatiBeniServizi><Allegati><NomeAttachment>a.pdf</NomeAttachment></Allegati>",
         "elemento Allegati/Attachment" + assente},
        // A person's first name and surname both; an address's street, postcode and country.
        {"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>", "<Cognome>ROSSI</Cognome>", "elemento Anagrafica/Nome" + assente},
        {"<Indirizzo>VIALE ROMA 543</Indirizzo>", "", "elemento Sede/Indirizzo" + assente},
        {"<CAP>07100</CAP>", "", "elemento Sede/CAP" + assente},
        {"<Nazione>IT</Nazione>", "", "elemento Sede/Nazione" + assente},
        // A register entry: office, number and state required, the share capital of two decimals.
        {"</Sede>", "</Sede>" + rea("<Ufficio>SS</Ufficio><NumeroREA>1</NumeroREA>", "10000.00", "LN"), ""},
        {"</Sede>", "</Sede>" + rea("<Ufficio>SS</Ufficio><NumeroREA>1</NumeroREA>", "10000.001", "LN"),
         "elemento IscrizioneREA/CapitaleSociale: '10000.001' ha pi\xF9 dei 2 decimali ammessi"},
        {"</Sede>", "</Sede>" + rea("<Ufficio>SS</Ufficio><NumeroREA>1</NumeroREA>", "10000.00", ""),
         "elemento IscrizioneREA/StatoLiquidazione" + assente},
        {"</Sede>", "</Sede>" + rea("<NumeroREA>1</NumeroREA>", "10000.00", "LN"), "elemento IscrizioneREA/Ufficio" + assente},
        {"</Sede>", "</Sede>" + rea("<Ufficio>SS</Ufficio>", "10000.00", "LN"), "elemento IscrizioneREA/NumeroREA" + assente},
        // The document's date from 1970.
        {"<Data>2014-12-18<", "<Data>1970-01-01<", ""},
        {"<Data>2014-12-18<", "<Data>1969-12-31<",
         "elemento DatiGeneraliDocumento/Data: '1969-12-31' \xE8 anteriore al 1970-01-01, la prima data ammessa"},
    };
    for (const auto& caso : casi) {
        clsXML doc;
        // The Parse result is asserted, so a replacement that broke the markup is not taken for a
        // refusal by the reader.
        ASSERT_GT(doc.Parse(clsString(Campione(caso.da, caso.a).c_str())), 0) << caso.a;
        doc.RemoveNamespacePrefix(true);
        clsFattLotto lotto;
        EXPECT_EQ(lotto.ReadXml(&doc), caso.errore.empty()) << caso.a;
        // The full text is compared. The path has the parent and the element, which tells apart
        // elements of one name, such as the rate of a line and that of a summary.
        EXPECT_EQ(lotto.Errore, caso.errore) << caso.a;
        // A refused document leaves no body at all, and one that reads has the sample's single
        // body.
        EXPECT_EQ(lotto.FatturaElettronicaBody.Count(), caso.errore.empty() ? 1 : 0) << caso.a;
    }
}

// The values of a document as its elements write them: a line's eight decimals, a reference to no line, the
// summaries' sums with the highest rate.
TEST(FattModello, TheValuesReadAreThoseWrittenAndTheSummariesAddUp)
{
    // The delivery note has no line reference, which the reader must accept; the member is then 0,
    // the value that stands for no line.
    std::string testo = Campione("</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT>"
                                                     "<DataDDT>2014-12-18</DataDDT></DatiDDT>");
    // Replaces the first occurrence in the text as changed so far, so the order of the calls
    // matters. A failed ASSERT leaves only this lambda, not the test, and the replacement is then
    // skipped.
    const auto cambia = [&testo](const std::string& da, const std::string& a) {
        ASSERT_NE(testo.find(da), std::string::npos) << da;
        testo.replace(testo.find(da), da.size(), a);
    };
    cambia("<Quantita>5.00</Quantita>", "<Quantita>12.12345678</Quantita><DataInizioPeriodo>2014-12-01"
                                        "</DataInizioPeriodo><DataFinePeriodo>2014-12-31</DataFinePeriodo>");
    // A negative unit price is allowed, unlike a negative quantity, and keeps its eight decimals.
    cambia("<PrezzoUnitario>1.00<", "<PrezzoUnitario>-0.12345678<");
    // Done before the second summary is added, while the sample's own summary is the only one with
    // this base.
    cambia("<ImponibileImporto>5.00</ImponibileImporto>",
           "<SpeseAccessorie>1.50</SpeseAccessorie><Arrotondamento>0.00000001</Arrotondamento>"
           "<ImponibileImporto>5.00</ImponibileImporto>");
    // A second summary with a lower rate and negative extras, so that the sums differ from either
    // summary and the higher rate does not come last.
    cambia("</DatiRiepilogo>", "</DatiRiepilogo><DatiRiepilogo><AliquotaIVA>10.00</AliquotaIVA>"
                               "<SpeseAccessorie>-0.50</SpeseAccessorie><Arrotondamento>-0.02</Arrotondamento>"
                               "<ImponibileImporto>3.00</ImponibileImporto><Imposta>0.30</Imposta></DatiRiepilogo>");
    clsXML doc;
    ASSERT_GT(doc.Parse(clsString(testo.c_str())), 0);
    doc.RemoveNamespacePrefix(true);
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(&doc)) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    const clsFattBody& corpo = *lotto.FatturaElettronicaBody.GetItem(0);
    ASSERT_EQ(corpo.DatiGenerali.DatiDDT.Count(), 1);
    EXPECT_EQ(corpo.DatiGenerali.DatiDDT.GetItem(0)->RiferimentoNumeroLinea, 0);
    ASSERT_EQ(corpo.DettaglioLinee.Count(), 1);
    // Compared as text, which shows the decimals exactly as a writer would print them.
    EXPECT_EQ(Str(TestoNumeroFattura(corpo.DettaglioLinee.GetItem(0)->Quantita)), "12.12345678");
    EXPECT_EQ(Str(TestoNumeroFattura(corpo.DettaglioLinee.GetItem(0)->PrezzoUnitario)), "-0.12345678");
    // The dates of the period were added to the line above; both ends must arrive in their own
    // members.
    EXPECT_EQ(Str(corpo.DettaglioLinee.GetItem(0)->DataInizioPeriodo.FormatDateYMD('-')), "2014-12-01");
    EXPECT_EQ(Str(corpo.DettaglioLinee.GetItem(0)->DataFinePeriodo.FormatDateYMD('-')), "2014-12-31");
    clsFattDatiRiepilogo totale;
    lotto.AddSummariesTo(totale);
    // Highest rate 22; extras 1.50 - 0.50 = 1; rounding 0.00000001 - 0.02 = -0.01999999; base 5 +
    // 3 = 8; tax 1.10 + 0.30 = 1.4. The text form hides the last-bit error that binary addition of
    // decimals can leave.
    EXPECT_EQ(Str(TestoNumeroFattura(totale.AliquotaIVA)) + "|" + Str(TestoNumeroFattura(totale.SpeseAccessorie)) + "|" +
                  Str(TestoNumeroFattura(totale.Arrotondamento)) + "|" +
                  Str(TestoNumeroFattura(totale.ImponibileImporto)) + "|" + Str(TestoNumeroFattura(totale.Imposta)),
              "22|1|-0.01999999|8|1.4");
}

// Three ways of giving no total, an element with a blank, an empty element and no element, must
// lead to the same state.
TEST(FattModello, ABlankOptionalTotalIsAbsent)
{
    for (const char* totale : {"<ImportoTotaleDocumento> </ImportoTotaleDocumento>", "<ImportoTotaleDocumento/>", ""}) {
        clsXML doc;
        ASSERT_GT(doc.Parse(clsString(Campione("</Numero>", std::string("</Numero>") + totale).c_str())), 0);
        doc.RemoveNamespacePrefix(true);
        clsFattLotto lotto;
        ASSERT_TRUE(lotto.ReadXml(&doc)) << totale << lotto.Errore;
        const clsFattDatiGeneraliDocumento& dati =
            lotto.FatturaElettronicaBody.GetItem(0)->DatiGenerali.DatiGeneraliDocumento;
        // The flag is what tells an absent total from a total of 0; the amount alone is 0 in both
        // cases.
        EXPECT_FALSE(dati.ConImportoTotale) << totale;
        EXPECT_EQ(dati.ImportoTotaleDocumento, 0) << totale;
    }
}

// The messages put an Italian article before a number, as in "degli 8 decimali" and "dei 2
// decimali". The form depends on how the number is spoken, not on its first digit alone.
TEST(FattModello, TheArticleBeforeANumberGoesByItsSound)
{
    // Numbers spoken with otto or undici at the start take degli: 8, 80 to 89, 800 to 899, 8000,
    // 11 and 11000. Neither 18 nor 108 does, since they begin with another sound. The number 1 has
    // the elided form of its own.
    const std::pair<long long, const char*> casi[] = {
        {1, "dell'1"},          {2, "dei 2"},           {8, "degli 8"},       {11, "degli 11"},
        {12, "dei 12"},         {18, "dei 18"},         {80, "degli 80"},     {89, "degli 89"},
        {90, "dei 90"},         {108, "dei 108"},       {800, "degli 800"},   {899, "degli 899"},
        {900, "dei 900"},       {1000, "dei 1000"},     {8000, "degli 8000"}, {11000, "degli 11000"},
        {12000, "dei 12000"},   {1000000, "degli 1000000"},
    };
    for (const auto& [numero, atteso] : casi)
        EXPECT_EQ(fatt::ConArticolo(numero), atteso) << numero;
}

// Values at their edge read and written back: the article 73 flag, a delivery note's line 1, a description of
// exactly the length kept.
TEST(FattModello, ValuesAtTheirEdgeAreReadAndWrittenBack)
{
    std::string testo = Campione("</DatiContratto>", "</DatiContratto><DatiDDT><NumeroDDT>1</NumeroDDT><DataDDT>"
                                                     "2014-12-18</DataDDT><RiferimentoNumeroLinea>1"
                                                     "</RiferimentoNumeroLinea></DatiDDT>");
    // Inserted just before the closing tag, which makes the flag the last child of the group,
    // where the check on the written text expects it.
    const std::size_t fine = testo.find("</DatiGeneraliDocumento>");
    ASSERT_NE(fine, std::string::npos);
    testo.insert(fine, "<Art73>SI</Art73>");
    const std::size_t inizio = testo.find("<Descrizione>");
    ASSERT_NE(inizio, std::string::npos);
    // Searched from the opening tag onwards, so the closing tag found belongs to the same element.
    const std::size_t chiusa = testo.find("</Descrizione>", inizio);
    ASSERT_NE(chiusa, std::string::npos);
    // The opening tag has 13 characters, so the text between the tags is replaced and the tags
    // stay.
    testo.replace(inizio + 13, chiusa - inizio - 13, std::string(1000, 'd'));
    const auto doc = Albero(testo);
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(doc.get())) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    clsFattBody& corpo = *lotto.FatturaElettronicaBody.GetItem(0);
    ASSERT_GE(corpo.DettaglioLinee.Count(), 1);
    // A description of exactly 1000 characters is kept whole, and the recorded length equals the
    // kept one, so no cut is indicated.
    EXPECT_EQ(corpo.DettaglioLinee.GetItem(0)->Descrizione.Length(), 1000);
    EXPECT_EQ(corpo.DettaglioLinee.GetItem(0)->LunghezzaDescrizione, 1000);
    EXPECT_EQ(Str(corpo.DatiGenerali.DatiGeneraliDocumento.Art73), "SI");
    const std::string scritto = Scritto(corpo.DatiGenerali, "DatiGenerali");
    // The closing tag of the group is part of the searched text, so the position of the flag is
    // checked together with its value.
    EXPECT_NE(scritto.find("<Art73>SI</Art73></DatiGeneraliDocumento>"), std::string::npos) << scritto;
    EXPECT_NE(scritto.find("<DataDDT>2014-12-18</DataDDT><RiferimentoNumeroLinea>1</RiferimentoNumeroLinea></DatiDDT>"),
              std::string::npos)
        << scritto;
}

// Correlated documents: each written whole under its kind's element, in list order, an unknown kind left out; each
// element read into its own member. A document's own correlated groups are not read, nor its transport data.
TEST(FattModello, CorrelatedDocumentsAreWrittenWholeByTheirKindInListOrder)
{
    // Builds the seven elements of a correlated document with the same figure in each value. The
    // figure has to be a single digit because it completes the day in the date, 2016-09-0 and n.
    const auto documento = [](const std::string& n) {
        return "<RiferimentoNumeroLinea>" + n + "</RiferimentoNumeroLinea><IdDocumento>ID" + n +
               "</IdDocumento><Data>2016-09-0" + n + "</Data><NumItem>IT" + n +
               "</NumItem><CodiceCommessaConvenzione>CC" + n + "</CodiceCommessaConvenzione><CodiceCUP>CUP" + n +
               "</CodiceCUP><CodiceCIG>CIG" + n + "</CodiceCIG>";
    };
    clsFattDatiGenerali generali;
    // One letter for each item: C is written as DatiContratto, O as DatiOrdineAcquisto, R as
    // DatiRicezione and Z as DatiConvenzione. X is no known kind, so the fifth item does not
    // appear in the written text.
    const std::string tipi = "CORZX";
    for (std::size_t i = 0; i < tipi.size(); ++i) {
        auto* item = new clsFattDatiDocumentiCorrelati();
        // Added to the list first and filled in afterwards through the same pointer; the test does
        // not delete it.
        generali.DatiDocumentiCorrelati.Add(item);
        const auto albero = Albero("<D>" + documento(std::to_string(i + 1)) + "</D>");
        ASSERT_TRUE(item->ReadXml(albero->ChildAt(0)));
        // The kind is given by the name of the enclosing element, which the item does not look at.
        // Whoever reads one has to set TipoDati, or it stays 0.
        EXPECT_EQ(item->TipoDati, 0);
        item->TipoDati = tipi[i];
    }
    const clsFattDatiDocumentiCorrelati& primo = *generali.DatiDocumentiCorrelati.GetItem(0);
    // The members are checked one by one, because two of them exchanged in both reading and
    // writing would give the right text again.
    EXPECT_EQ(Str(primo.RiferimentoNumeroLinea) + "|" + Str(primo.IdDocumento) + "|" +
                  Str(primo.Data.FormatDateYMD('-')) + "|" + Str(primo.NumItem) + "|" +
                  Str(primo.CodiceCommessaConvenzione) + "|" + Str(primo.CodiceCUP) + "|" + Str(primo.CodiceCIG),
              "1|ID1|2016-09-01|IT1|CC1|CUP1|CIG1");
    auto* ddt = new clsFattDatiDDT();
    generali.DatiDDT.Add(ddt);
    ddt->NumeroDDT = "7";
    ddt->DataDDT = clsDateTime::InitFromParts(2016, 9, 9);
    // The items come out in list order and the delivery note after them. Its line reference was
    // not set and, being 0, is not written.
    EXPECT_EQ(Scritto(generali, "DatiGenerali"),
              "<DatiGenerali><DatiContratto>" + documento("1") + "</DatiContratto><DatiOrdineAcquisto>" +
                  documento("2") + "</DatiOrdineAcquisto><DatiRicezione>" + documento("3") +
                  "</DatiRicezione><DatiConvenzione>" + documento("4") +
                  "</DatiConvenzione><DatiDDT><NumeroDDT>7</NumeroDDT><DataDDT>2016-09-09</DataDDT></DatiDDT>"
                  "</DatiGenerali>");

    // The sample's contract and transport data leave no item and no element.
    std::string testo = Campione("</DatiContratto>", "</DatiContratto><DatiTrasporto><MezzoTrasporto>X"
                                                     "</MezzoTrasporto></DatiTrasporto>");
    // Makes sure that the sample has such a group; without it the absence checked below would
    // prove nothing.
    ASSERT_NE(testo.find("<DatiContratto>"), std::string::npos);
    const auto doc = Albero(testo);
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(doc.get())) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    clsFattDatiGenerali& letti = lotto.FatturaElettronicaBody.GetItem(0)->DatiGenerali;
    // ReadXml of a batch does not fill this list, so the items written above can only come from
    // code that adds them.
    EXPECT_EQ(letti.DatiDocumentiCorrelati.Count(), 0);
    const std::string riscritto = Scritto(letti, "DatiGenerali");
    // Writing the record that was read must not bring back groups that the model did not keep.
    EXPECT_EQ(riscritto.find("DatiContratto"), std::string::npos) << riscritto;
    EXPECT_EQ(riscritto.find("DatiTrasporto"), std::string::npos) << riscritto;
}

// Every element the model keeps, each with a value of its own: read and written back, each record writes the text
// it read (its head office and its permanent establishment apart, every contact, date and amount in its place).
TEST(FattModello, EveryElementKeptIsReadIntoItsOwnMemberAndWrittenBackAsRead)
{
    // An address in which each value carries the figure passed in, so an address written in the
    // wrong place shows at once.
    const auto indirizzo = [](const std::string& n) {
        return "<Indirizzo>VIA " + n + "</Indirizzo><NumeroCivico>" + n + "</NumeroCivico><CAP>0010" + n +
               "</CAP><Comune>COMUNE " + n + "</Comune><Provincia>P" + n + "</Provincia><Nazione>IT</Nazione>";
    };
    // The texts in this test have the elements in the order the model writes them and the amounts
    // with the decimals it prints, since reading and writing must reproduce them character by
    // character.
    const std::string trasmissione =
        "<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>11111111111</IdCodice></IdTrasmittente>"
        "<ProgressivoInvio>P1</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
        "<CodiceDestinatario>ABC1234</CodiceDestinatario><ContattiTrasmittente><Telefono>06 1</Telefono>"
        "<Fax>06 2</Fax><Email>t@x.it</Email></ContattiTrasmittente><PECDestinatario>p@pec.it</PECDestinatario>"
        "</DatiTrasmissione>";
    // Head office and permanent establishment have the same elements but figures 1 and 2. The
    // contacts here differ from those of the transmission data, so the two groups cannot be
    // confused unnoticed.
    const std::string cedente =
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice>"
        "</IdFiscaleIVA><CodiceFiscale>09876543210</CodiceFiscale><Anagrafica><Denominazione>ALFA SRL</Denominazione>"
        "<Titolo>ING</Titolo><CodEORI>EORI1</CodEORI></Anagrafica><AlboProfessionale>ALBO</AlboProfessionale>"
        "<ProvinciaAlbo>RM</ProvinciaAlbo><NumeroIscrizioneAlbo>N7</NumeroIscrizioneAlbo>"
        "<DataIscrizioneAlbo>2001-02-03</DataIscrizioneAlbo><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>"
        "<Sede>" + indirizzo("1") + "</Sede><StabileOrganizzazione>" + indirizzo("2") +
        "</StabileOrganizzazione><IscrizioneREA><Ufficio>RM</Ufficio><NumeroREA>R9</NumeroREA>"
        "<CapitaleSociale>10000.50</CapitaleSociale><SocioUnico>SU</SocioUnico>"
        "<StatoLiquidazione>LN</StatoLiquidazione></IscrizioneREA><Contatti><Telefono>06 3</Telefono><Fax>06 4</Fax>"
        "<Email>a@x.it</Email></Contatti><RiferimentoAmministrazione>AMM</RiferimentoAmministrazione>"
        "</CedentePrestatore>";
    // The customer is a person with first name and surname and has no VAT identifier, the other
    // way of filling Anagrafica beside the company of the seller.
    const std::string cessionario =
        "<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>80000000000</CodiceFiscale><Anagrafica>"
        "<Nome>MARIO</Nome><Cognome>ROSSI</Cognome><Titolo>DOTT</Titolo></Anagrafica></DatiAnagrafici>"
        "<Sede>" + indirizzo("3") + "</Sede></CessionarioCommittente>";
    // One body with each optional group filled in and two lines, one at 22% and one at 0% with a
    // nature. The zeros in it belong to required elements, and amounts such as 0.005 and
    // 0.00000001 check that small decimals are not rounded away.
    const std::string corpo =
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD06</TipoDocumento>"
        "<Divisa>EUR</Divisa><Data>2024-03-04</Data><Numero>N/12</Numero><DatiRitenuta>"
        "<TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>0.00</ImportoRitenuta><AliquotaRitenuta>4.00"
        "</AliquotaRitenuta><CausalePagamento>W</CausalePagamento></DatiRitenuta><DatiBollo>"
        "<BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo><DatiCassaPrevidenziale>"
        "<TipoCassa>TC04</TipoCassa><AlCassa>2.00</AlCassa><ImportoContributoCassa>3.00</ImportoContributoCassa>"
        "<ImponibileCassa>150.00</ImponibileCassa><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura>"
        "<RiferimentoAmministrazione>CAS</RiferimentoAmministrazione></DatiCassaPrevidenziale><ScontoMaggiorazione>"
        "<Tipo>MG</Tipo><Percentuale>1.50</Percentuale><Importo>2.25</Importo></ScontoMaggiorazione>"
        "<ImportoTotaleDocumento>125.00</ImportoTotaleDocumento><Arrotondamento>-0.01</Arrotondamento>"
        "<Causale>CAUSA</Causale><Art73>SI</Art73></DatiGeneraliDocumento><DatiDDT><NumeroDDT>D5</NumeroDDT>"
        "<DataDDT>2024-03-01</DataDDT><RiferimentoNumeroLinea>2</RiferimentoNumeroLinea></DatiDDT></DatiGenerali>"
        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><TipoCessionePrestazione>AC"
        "</TipoCessionePrestazione><CodiceArticolo><CodiceTipo>EAN</CodiceTipo><CodiceValore>123</CodiceValore>"
        "</CodiceArticolo><Descrizione>RIGA</Descrizione><Quantita>2.50</Quantita><UnitaMisura>KG</UnitaMisura>"
        "<DataInizioPeriodo>2024-01-01</DataInizioPeriodo><DataFinePeriodo>2024-01-31</DataFinePeriodo>"
        "<PrezzoUnitario>40.12345678</PrezzoUnitario><ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00"
        "</Percentuale></ScontoMaggiorazione><PrezzoTotale>90.25</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
        "<RiferimentoAmministrazione>LIN</RiferimentoAmministrazione><AltriDatiGestionali><TipoDato>TD</TipoDato>"
        "<RiferimentoTesto>TESTO</RiferimentoTesto><RiferimentoNumero>0.00000001</RiferimentoNumero>"
        "<RiferimentoData>2024-02-29</RiferimentoData></AltriDatiGestionali></DettaglioLinee><DettaglioLinee>"
        "<NumeroLinea>2</NumeroLinea><Descrizione>ESENTE</Descrizione><PrezzoUnitario>5.00</PrezzoUnitario>"
        "<PrezzoTotale>5.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura></DettaglioLinee>"
        "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><SpeseAccessorie>1.25</SpeseAccessorie><Arrotondamento>"
        "0.005</Arrotondamento><ImponibileImporto>90.25</ImponibileImporto><Imposta>19.86</Imposta>"
        "<EsigibilitaIVA>S</EsigibilitaIVA></DatiRiepilogo><DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA>"
        "<Natura>N4</Natura><ImponibileImporto>5.00</ImponibileImporto><Imposta>0.00</Imposta>"
        "<RiferimentoNormativo>ART. 10</RiferimentoNormativo></DatiRiepilogo></DatiBeniServizi><Allegati>"
        "<NomeAttachment>a.pdf</NomeAttachment><AlgoritmoCompressione>ZIP</AlgoritmoCompressione>"
        "<FormatoAttachment>PDF</FormatoAttachment><DescrizioneAttachment>COPIA</DescrizioneAttachment>"
        "<Attachment>YWJj</Attachment></Allegati></FatturaElettronicaBody>";
    const auto doc = Albero("<FatturaElettronica><FatturaElettronicaHeader>" + trasmissione + cedente + cessionario +
                            "</FatturaElettronicaHeader>" + corpo + "</FatturaElettronica>");
    clsFattLotto lotto;
    ASSERT_TRUE(lotto.ReadXml(doc.get())) << lotto.Errore;
    ASSERT_EQ(lotto.FatturaElettronicaBody.Count(), 1);
    // Not const, because Scritto takes its record by a reference that allows changes.
    clsFattBody& letto = *lotto.FatturaElettronicaBody.GetItem(0);
    // The four parts are compared separately, so a failure shows which record differs.
    EXPECT_EQ(Scritto(lotto.DatiTrasmissione, "DatiTrasmissione"), trasmissione);
    EXPECT_EQ(Scritto(lotto.CedentePrestatore, "CedentePrestatore"), cedente);
    EXPECT_EQ(Scritto(lotto.CessionarioCommittente, "CessionarioCommittente"), cessionario);
    EXPECT_EQ(Scritto(letto, "FatturaElettronicaBody"), corpo);
    // The values behind the text, where a slip in both directions would write back what it read.
    const clsFattSoggetto& venditore = lotto.CedentePrestatore;
    // The text 10000.50 is held as a number and prints here as 10000.5, since TestoNumeroFattura
    // drops the last zero.
    EXPECT_EQ(Str(venditore.Sede.Comune) + "|" + Str(venditore.StabileOrganizzazione.Comune) + "|" +
                  Str(venditore.Contatti.Telefono) + "|" + Str(venditore.Contatti.Fax) + "|" +
                  Str(venditore.Contatti.Email) + "|" + Str(lotto.DatiTrasmissione.PECDestinatario) + "|" +
                  Str(venditore.DatiAnagrafici.Anagrafica.Titolo) + "|" +
                  Str(venditore.DatiAnagrafici.DataIscrizioneAlbo.FormatDateYMD('-')) + "|" +
                  Str(TestoNumeroFattura(venditore.IscrizioneREA.CapitaleSociale)),
              "COMUNE 1|COMUNE 2|06 3|06 4|a@x.it|p@pec.it|ING|2001-02-03|10000.5");
    const clsFattLinea& linea = *letto.DettaglioLinee.GetItem(0);
    EXPECT_EQ(Str(linea.UnitaMisura) + "|" + Str(linea.TipoCessionePrestazione) + "|" +
                  Str(TestoNumeroFattura(linea.Quantita)) + "|" + Str(linea.DataFinePeriodo.FormatDateYMD('-')) +
                  "|" + Str(TestoNumeroFattura(linea.ScontoMaggiorazione.Percentuale)),
              "KG|AC|2.5|2024-01-31|10");
    const clsFattAllegato& allegato = *letto.Allegati.GetItem(0);
    // YWJj is the Base64 form of abc: the model holds the decoded bytes, while the written text
    // has the encoded ones.
    EXPECT_EQ(Str(allegato.AlgoritmoCompressione) + "|" + Str(allegato.FormatoAttachment) + "|" +
                  Str(allegato.DescrizioneAttachment) + "|" + Str(allegato.Attachment),
              "ZIP|PDF|COPIA|abc");
    EXPECT_EQ(Str(letto.DatiGenerali.DatiGeneraliDocumento.Causale), "CAUSA");

    // A group with only its rate, or only its amount, is there: it writes every element the format requires.
    clsFattDatiRitenuta soloAliquota;
    soloAliquota.AliquotaRitenuta = 20;
    clsFattDatiBollo soloImporto;
    soloImporto.ImportoBollo = 2;
    // The amount of 0 is written because the rate makes the group present. Kind and reason are
    // required too, but an empty text cannot be made up, so those elements fall away with the
    // empty ones.
    EXPECT_EQ(Scritto(soloAliquota, "R"),
              "<R><ImportoRitenuta>0.00</ImportoRitenuta><AliquotaRitenuta>20.00</AliquotaRitenuta></R>");
    // Likewise only the amount remains here, since BolloVirtuale has no text.
    EXPECT_EQ(Scritto(soloImporto, "B"), "<B><ImportoBollo>2.00</ImportoBollo></B>");
}

} // namespace
} // namespace vornbase

/*
 * Runs the acquisition of electronic invoices from end to end and reads the result back from the
 * database. A test builds documents by editing a sample or kJson, writes them to a folder with
 * Cartella and passes it to Importa, which returns the message lines of the run. Contiene,
 * FileLetti and DopoIlFile search those lines, while Int and Text query the stored rows. An
 * invoice with the supplier, number and date of a stored one is reported as already registered, so
 * a test that reuses a document has to empty the tables or change its number first.
 */
#include "FattureFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "engine/data/clsEngine.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/engine/VornBase/fatturapa/FattJson.h"
#include "tests/support/GuiTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace fatture::test {
namespace {

using contesto::test::BackendName;

// Looks for the text anywhere within a line, so a check may give just the fixed part of a message.
// With no lines at all it returns false.
bool Contiene(const std::vector<std::string>& righe, const std::string& testo)
{
    return std::any_of(righe.begin(), righe.end(), [&](const std::string& r) { return r.find(testo) != std::string::npos; });
}

// The lines that name the files, in the order of the run.
std::vector<std::string> FileLetti(const std::vector<std::string>& righe)
{
    // Only lines that begin with the heading count, so a message that merely mentions a file is
    // passed over. The name is what follows the last slash of the path; a heading without a slash
    // would be kept whole, because npos + 1 wraps round to 0.
    std::vector<std::string> nomi;
    for (const std::string& r : righe)
        if (r.rfind("--- Acquisizione di ", 0) == 0)
            nomi.push_back(r.substr(r.find_last_of('/') + 1));
    return nomi;
}

// The message that follows the line of the file.
std::string DopoIlFile(const std::vector<std::string>& righe, const std::string& nome)
{
    // The heading is matched by its end, since it carries the file's path. The first match wins,
    // so within one run no file name should be the tail of an earlier one: "a.xml" would also
    // match a heading for "ba.xml". A file that drew no message gives the heading of the next
    // file, and the last line of the run, having no follower, gives "<nessuno>".
    for (std::size_t i = 0; i + 1 < righe.size(); ++i)
        if (righe[i].rfind("--- Acquisizione di ", 0) == 0 && righe[i].size() >= nome.size() &&
            righe[i].compare(righe[i].size() - nome.size(), nome.size(), nome) == 0)
            return righe[i + 1];
    return "<nessuno>";
}

const char* const kJson =
    R"({"FatturaElettronica":{"FatturaElettronicaHeader":{"CedentePrestatore":{"DatiAnagrafici":{"IdFiscaleIVA":)"
    R"({"IdPaese":"IT","IdCodice":"01234567890"},"Anagrafica":{"Denominazione":"SOCIETA' ALPHA SRL"},"RegimeFiscale":"RF01"}},)"
    R"("CessionarioCommittente":{"DatiAnagrafici":{"CodiceFiscale":"09876543210"}}},"FatturaElettronicaBody":)"
    R"({"DatiGenerali":{"DatiGeneraliDocumento":{"TipoDocumento":"TD01","Divisa":"EUR","Data":"2014-12-21","Numero":"C1"}},)"
    R"("DatiBeniServizi":{"DettaglioLinee":{"NumeroLinea":"1","Descrizione":"json","PrezzoUnitario":"10.00","PrezzoTotale":"10.00",)"
    R"("AliquotaIVA":"22.00"},"DatiRiepilogo":{"AliquotaIVA":"22.00","ImponibileImporto":"10.00","Imposta":"2.20"}}}}})";

using Acquisizione = FattureTest;

TEST_P(Acquisizione, TheSampleWithTwoBodiesGivesTwoInvoicesAndTheFirstSampleIsThenAlreadyStored)
{
    // A later document of the supplier the run added finds the card made, not a new one.
    const std::vector<std::string> primo =
        Importa(Cartella({{"IT01234567890_FPR03.xml", Campione("IT01234567890_FPR03.xml")},
                          {"IT01234567890_FPR09.xml", Variante("<Numero>123</Numero>", "<Numero>789</Numero>")}}));
    const std::string cond = std::to_string(idCondominio);
    // Two invoices come from the two bodies of the first file, numbers 123 and 456, and one from
    // the second file, numbered 789. All of them share one supplier, so the message about the new
    // card must appear once in the whole run.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 3);
    EXPECT_EQ(Int("select count(*) from Fornitori where PIVA='IT01234567890'"), 1);
    EXPECT_EQ(std::count(primo.begin(), primo.end(), "Fornitore aggiunto a Condavero: SOCIETA' ALPHA SRL"), 1);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Numero='123' and Data='2014-12-18'"), 1);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Numero='456' and Data='2014-12-20'"), 1);
    // The three amounts of invoice 123 belong together: 32.95 in all, less 5.95 of tax, leaves
    // 27.00 for the supplier. Multiplying by 100 and rounding lets whole numbers be compared,
    // whatever decimals the database returns.
    EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche where Numero='123'"), 3295);
    EXPECT_EQ(Int("select round(IVA*100) from FattureElettroniche where Numero='123'"), 595);
    EXPECT_EQ(Int("select round(NettoFornitore*100) from FattureElettroniche where Numero='123'"), 2700);
    EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche where Numero='456'"), 244000);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where idCondominio=" + cond + " and NomeFile="
                  "'IT01234567890_FPR03.xml' and idIntermediario=0 and Progressivo=0"), 2);
    // The lines of invoice 123 add up to 25.00 although its net amount is 27.00: the amounts of
    // the invoice are not the sum of its lines.
    EXPECT_EQ(Int("select round(sum(Totale)*100) from RigheFattureElettroniche where idFatturaElettronica=(select "
                  "idFatturaElettronica from FattureElettroniche where Numero='123')"), 2500);
    // Only the first character is compared, so the check holds whether the database writes the
    // amount as 5, 5.0 or 5.00.
    EXPECT_EQ(Text("select min(Totale) from RigheFattureElettroniche where Ordine=1 and idFatturaElettronica=(select "
                   "idFatturaElettronica from FattureElettroniche where Numero='123')").substr(0, 1), "5");
    const long long fornitore = Int("select idFornitore from Fornitori where Ditta='SOCIETA'' ALPHA SRL'");
    EXPECT_EQ(Text("select PIVA from Fornitori where idFornitore=" + std::to_string(fornitore)), "IT01234567890");
    // The new card takes the seat as the document gives it, each part in its column.
    for (const auto& [colonna, valore] : {std::pair{"Indirizzo", "VIALE ROMA 543"}, std::pair{"CAP", "07100"},
                                          std::pair{"Comune", "SASSARI"}, std::pair{"Provincia", "SS"}})
        EXPECT_EQ(Text(std::string("select ") + colonna + " from Fornitori where idFornitore=" +
                       std::to_string(fornitore)),
                  valore)
            << colonna;
    // Three invoices of one supplier to the same condominium must leave a single link between the
    // two.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idCondominio=" + cond + " and idFornitore=" +
                  std::to_string(fornitore)), 1);
    EXPECT_EQ(Int("select count(distinct idFornitore) from FattureElettroniche"), 1);

    // The second run starts from the button: the folder is chosen in the system's dialog.
    const std::filesystem::path cartella = Cartella({{"IT01234567890_FPR01.xml", Campione("IT01234567890_FPR01.xml")}});
    // The answer has to be in place before the click, because the dialog opens while the click is
    // being handled. The callback checks the kind and title of the dialog, then hands back the
    // folder as its value, as if the user had picked it.
    support::Answer(
        [&cartella](vcl::TModalCall& chiamata) {
            EXPECT_EQ(chiamata.Kind.toStdString(), "SelectDirectory");
            EXPECT_EQ(chiamata.Caption.toStdString(), "Cartella nella quale cercare i file XML");
            chiamata.Value = QString::fromStdString(cartella.string());
            return vcl::IDOK;
        },
        QStringLiteral("cartella"));
    support::Click(Form->cmdImporta);
    EXPECT_TRUE(Form->dbg->isEnabled());
    std::vector<std::string> secondo;
    // The newest row comes first, so the text read is that of the run just started by the button
    // and not that of the first import.
    const std::string testo = Text("select Testo from Testi where Tipo='2' order by idTesto desc");
    for (std::size_t inizio = 0; inizio <= testo.size();) {
        // Cuts the stored text at each line break. When no break is left, find returns npos and
        // min turns it into the length, so the rest becomes the last piece and the next start lies
        // past the end. For "a\r\nb" the pieces are "a" from 0 to 1 and "b" from 3 to 4; then
        // inizio is 6 and the loop stops.
        const std::size_t fine = std::min(testo.find("\r\n", inizio), testo.size());
        secondo.push_back(testo.substr(inizio, fine - inizio));
        inizio = fine + 2;
    }
    // This sample is a different file from the one imported first, but it carries the number and
    // date of that file's first body and the same supplier. The match is therefore made on the
    // invoice's own data and not on the file name.
    EXPECT_EQ(DopoIlFile(secondo, "IT01234567890_FPR01.xml"),
              "Fattura gi\xC3\xA0 registrata: n. 123 del 18/12/2014 di SOCIETA' ALPHA SRL");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 3);
    EXPECT_EQ(Int("select count(*) from Fornitori where PIVA='IT01234567890'"), 1);
    // One text row per run holds its messages; a cancelled dialog imports nothing.
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2'"), 2);
    // A cancelled dialog must end the command before a run begins: the count of text rows stays at
    // 2, where a run without files might have added one.
    support::AnswerWith(vcl::IDCANCEL, QStringLiteral("annullata"));
    support::Click(Form->cmdImporta);
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2'"), 2);
}

// An invoice is proposed in the chapter and management of its supplier's latest entry of the year; without one, in
// the supplier's chapter and the year's first management.
TEST_P(Acquisizione, AnInvoiceTakesTheChapterAndManagementOfItsSuppliersLatestEntryOfTheYear)
{
    const std::string esercizio = std::to_string(idEsercizio);
    // The supplier is tied to the first of these chapters; the other two are reached only through
    // entries. Three different chapters make it plain which rule picked the one proposed.
    const int delFornitore = NuovoCapitolo("Ascensore");
    const int prima = NuovoCapitolo("Pulizie");
    const int ultima = NuovoCapitolo("Giardino");
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato) values(" + std::to_string(idCondominio) +
         "," + esercizio + ",'Straordinaria',1)");
    const std::string primaGestione = Text("select min(idGestione) from Gestioni where idEsercizio=" + esercizio);
    const std::string straordinaria = Text("select max(idGestione) from Gestioni where idEsercizio=" + esercizio);
    // Both management ids are read from the same table by minimum and maximum. If they were equal,
    // the last comparison of the test could not tell the supplier's management from the year's
    // first.
    ASSERT_NE(primaGestione, straordinaria);
    Exec("insert into Fornitori(Ditta,PIVA) values('SOCIETA'' ALPHA SRL','IT01234567890')");
    const std::string fornitore = Text("select idFornitore from Fornitori where PIVA='IT01234567890'");
    Exec("update Capitoli set idFornitore=" + fornitore + " where idCapitolo=" + std::to_string(delFornitore));
    // Reads without a condition, so it means something only while exactly one invoice is stored.
    const auto proposti = [this] {
        return Text("select idCapitolo from FattureElettroniche") + " " +
               Text("select idGestione from FattureElettroniche");
    };
    // The supplier has no entry yet, so the invoice falls back on the chapter that names the
    // supplier and on the first management.
    Importa(Cartella({{"a.json", kJson}}));
    EXPECT_EQ(Text("select idFornitore from FattureElettroniche"), fornitore);
    EXPECT_EQ(proposti(), std::to_string(delFornitore) + " " + primaGestione);

    // The next import brings the same document again. With the old invoice still there it would be
    // reported as already registered and nothing new would be proposed. The lines go first because
    // they refer to the invoice.
    Exec("delete from RigheFattureElettroniche");
    Exec("delete from FattureElettroniche");
    // The September entry is inserted before the March one, so the entry with the highest key is
    // not the one with the latest date. Only a choice by date gives chapter Giardino and
    // management Straordinaria; a choice by insertion order would give Pulizie and the first
    // management.
    for (const auto& [data, capitolo, gestione] :
         {std::tuple{"2014-09-01", ultima, straordinaria}, std::tuple{"2014-03-01", prima, primaGestione}})
        Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,idCapitolo,idFornitore,Importo,Data) values(" +
             esercizio + "," + gestione + ",1,9,"  + std::to_string(capitolo) + "," + fornitore + ",10,'" + data + "')");
    Importa(Cartella({{"b.json", kJson}}));
    EXPECT_EQ(proposti(), std::to_string(ultima) + " " + straordinaria);
}

TEST_P(Acquisizione, TheSamplesInJsonStoreTheInvoicesLinesAndTextOfTheirXmlForm)
{
    // Every stored value of the invoices and their lines, by number and line.
    const auto archiviate = [this] {
        // Builds one long string of every value followed by a bar, reading one value per query
        // with a growing offset. The order by number, and for the lines by number and line, must
        // leave no ties, or two equal archives could give different strings. The invoice keys are
        // left out, since they change from one import to the next.
        std::string testo;
        const long long fatture = Int("select count(*) from FattureElettroniche");
        for (long long i = 0; i < fatture; ++i)
            for (const char* campo : {"Numero", "Data", "Tipo", "Importo", "IVA", "ImponibileIVA", "NettoFornitore",
                                      "idIntermediario", "Progressivo"})
                testo += Text(std::string("select ") + campo + " from FattureElettroniche order by Numero limit 1 "
                              "offset " + std::to_string(i)) + "|";
        const long long righe = Int("select count(*) from RigheFattureElettroniche");
        for (long long i = 0; i < righe; ++i)
            for (const char* campo : {"Numero", "Ordine", "Descrizione", "CodiceArticolo", "Qta", "UM", "Prezzo",
                                      "Sconto", "Aliquota", "Totale"})
                testo += Text(std::string("select ") + campo + " from RigheFattureElettroniche r join "
                              "FattureElettroniche f on f.idFatturaElettronica=r.idFatturaElettronica order by "
                              "f.Numero,r.Ordine limit 1 offset " + std::to_string(i)) + "|";
        return testo;
    };
    // Counts the places where the mark begins. The search resumes one character after each hit,
    // and the marks looked for here cannot overlap themselves.
    const auto elementi = [](const std::string& testo, const std::string& marca) {
        int n = 0;
        for (std::size_t i = testo.find(marca); i != std::string::npos; i = testo.find(marca, i + 1))
            ++n;
        return n;
    };
    // The expected counts guard the comparison that follows: if the XML import stored nothing, the
    // JSON import could match it by storing nothing too. The three samples cover one line, several
    // lines, and two bodies in one file.
    const struct {
        const char* Nome;
        long long Fatture;
        long long Righe;
    } campioni[] = {
        {"IT01234567890_FPR01.xml", 1, 1},
        {"IT01234567890_FPR02.xml", 1, 2},
        {"IT01234567890_FPR03.xml", 2, 3},
    };
    for (const auto& campione : campioni) {
        // Each form of the sample holds the same supplier, number and date, so the tables are
        // emptied before every import.
        Svuota();
        const std::string xml = Campione(campione.Nome);
        Importa(Cartella({{campione.Nome, xml}}));
        ASSERT_EQ(Int("select count(*) from FattureElettroniche"), campione.Fatture) << campione.Nome;
        ASSERT_EQ(Int("select count(*) from RigheFattureElettroniche"), campione.Righe) << campione.Nome;
        // The rows from the XML file are the reference, and both JSON forms of the same tree must
        // reproduce them exactly.
        const std::string atteso = archiviate();
        vornbase::clsXML albero;
        ASSERT_GT(albero.Parse(vornbase::clsString(xml.c_str())), 0);
        // The prefix is taken off before the tree is written as JSON, so the element names there
        // are the plain ones, such as FatturaElettronica, that kJson uses too.
        albero.RemoveNamespacePrefix(true);
        // The same tree is written in two shapes, and the stored rows must not depend on which of
        // them arrives. The file name records the shape, so that a failure says which one
        // differed.
        for (const bool ogniVoceUnaLista : {false, true}) {
            Svuota();
            const std::string nome = std::string(campione.Nome) + (ogniVoceUnaLista ? ".liste.json" : ".json");
            Importa(Cartella({{nome, vornbase::testing::ValoreJson(albero, ogniVoceUnaLista)}}));
            EXPECT_EQ(archiviate(), atteso) << nome;
            // The stored text holds one element for each line and body, as the XML file does.
            const std::string testo = Text("select xml from FattureElettroniche order by Numero limit 1");
            // The marks are counted in the whole sample and in the text stored with the first
            // invoice. For the sample with two bodies both counts are 2, so each invoice keeps the
            // text of the entire document and not just its own body.
            for (const char* marca : {"<DettaglioLinee>", "<FatturaElettronicaBody>", "<DatiRiepilogo>",
                                      "<DettaglioPagamento>", "<Causale>"})
                EXPECT_EQ(elementi(testo, marca), elementi(xml, marca)) << nome << " " << marca;
        }
    }
}

// An XML file is stored as its invoice element; a JSON one as the XML of that element.
TEST_P(Acquisizione, TheStoredTextIsTheWholeXmlFileOrTheJsonInvoiceAsXml)
{
    // Without its prefix the root has the name of the JSON form's element.
    Importa(Cartella({{"a.xml", Variante("p:FatturaElettronica", "FatturaElettronica")}}));
    const std::string xml = Text("select xml from FattureElettroniche");
    // The stored text starts at the root element, so the XML declaration that opens the sample is
    // not part of it. The namespace attributes show that the element is kept as the file wrote it,
    // while the JSON form further down has a root without attributes.
    EXPECT_EQ(xml.rfind("<FatturaElettronica xmlns:", 0), 0u) << xml.substr(0, 80);
    EXPECT_NE(xml.find("<Numero>123</Numero>"), std::string::npos);
    Svuota();
    Importa(Cartella({{"a.json", kJson}}));
    const std::string json = Text("select xml from FattureElettroniche");
    EXPECT_EQ(json.rfind("<FatturaElettronica>", 0), 0u) << json.substr(0, 80);
    const std::string fine = "</FatturaElettronica>";
    // Line breaks after the closing tag do not matter, so the end is taken at the last other
    // character. If the text were empty, ultimo would be npos and ultimo + 1 would wrap to 0; the
    // assertion then stops the test before the subtraction in substr goes below zero.
    const std::size_t ultimo = json.find_last_not_of("\r\n");
    ASSERT_GE(ultimo + 1, fine.size());
    EXPECT_EQ(json.substr(ultimo + 1 - fine.size(), fine.size()), fine) << json.substr(ultimo + 1 - fine.size());
}

TEST_P(Acquisizione, OddButSoundVariantsStoreTheSameInvoice)
{
    struct Caso {
        const char* Nome;
        std::string File;
        std::string Testo;
    };
    // Kept apart because it serves twice: as a case of its own and as the content of the "der"
    // envelope, so an envelope without a declaration inside is read as well.
    const std::string senzaDichiarazione = Variante("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
    // Later checks pick cases by position: 1 is ISO-8859-1, 5 the line breaks, 6 the withholdings
    // and 9 the character data section. Add new cases after these, or adjust the indexes. The
    // sample's description is 27 characters long, which is the length replaced in the ISO-8859-1
    // case.
    std::vector<Caso> casi = {
        {"senza dichiarazione", "a.xml", senzaDichiarazione},
        {"ISO-8859-1", "a.xml",
         Variante("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"").replace(
             Variante("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"").find("DESCRIZIONE DELLA FORNITURA"), 27,
             "FORNITURA PER L'UFFICIO \xE8 OK")},
        {"BOM", "a.xml", "\xEF\xBB\xBF" + Campione("IT01234567890_FPR01.xml")},
        {"namespace rotto", "a.xml", Variante("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2", "urn:sbagliato")},
        {"CF con spazi", "a.xml", Variante("<CodiceFiscale>09876543210</CodiceFiscale>", "<CodiceFiscale>  09876543210 </CodiceFiscale>")},
        {"a capo e virgolette", "a.xml",
         Variante("DESCRIZIONE DELLA FORNITURA", "RIGA UNO\r\nRIGA\t'DUE' &quot;TRE&quot;\rQUATTRO")},
        {"ritenute", "a.xml",
         Variante("<Numero>123</Numero>",
                  "<Numero>123</Numero><DatiRitenuta><TipoRitenuta>RT04</TipoRitenuta><ImportoRitenuta>50.00</ImportoRitenuta>"
                  "<AliquotaRitenuta>5.00</AliquotaRitenuta><CausalePagamento>B</CausalePagamento></DatiRitenuta>"
                  "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>200.00</ImportoRitenuta>"
                  "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>")},
        {"valori a capo", "a.xml", Variante("<ImponibileImporto>5.00<", "<ImponibileImporto>\n          5.00\n        <")},
        {"commenti", "a.xml",
         Variante("<FatturaElettronicaBody>", "<!-- <!DOCTYPE nota> --><FatturaElettronicaBody>")},
        // Markup inside a character data section is text, a declaration and a closing tag too.
        {"CDATA", "a.xml",
         Variante("DESCRIZIONE DELLA FORNITURA", "<![CDATA[<!DOCTYPE nota> 1 > 0 </Descrizione>]]>")},
        // A document sent unsigned under the envelope's name.
        {"p7m senza busta", "a.xml.p7m", Campione("IT01234567890_FPR01.xml")},
    };
    // Busta returns an empty string when it cannot make the envelope, and such a form is left out
    // here. The count below then fails with a message of its own, instead of an empty file failing
    // the import for a reason hard to see.
    for (const char* forma : {"der", "base64", "stream"}) {
        const std::string busta = Busta(std::string(forma) == "der" ? senzaDichiarazione : Campione("IT01234567890_FPR01.xml"), forma);
        if (!busta.empty())
            casi.push_back({forma, "a.xml.p7m", busta});
    }
    // Eleven cases are listed above and three envelopes join them, which makes 14. A lower number
    // means that some envelopes were not tried.
    EXPECT_EQ(casi.size(), 14u) << "openssl manca: le buste non sono provate";
    for (const Caso& caso : casi) {
        // All the variants hold invoice 123 of the same day, so without emptying the tables the
        // second one would already be reported as registered.
        Svuota();
        const std::vector<std::string> messaggi = Importa(Cartella({{caso.File, caso.Testo}}));
        // Whatever the variant changes, the invoice must come out the same: 5.00 taxable plus 1.10
        // tax makes 6.10. The case with withholdings obeys this too, since they do not lower the
        // amount of the document.
        EXPECT_EQ(Int("select count(*) from FattureElettroniche where Numero='123' and Data='2014-12-18' and "
                      "round(Importo*100)=610"), 1)
            << caso.Nome << ": " << (messaggi.empty() ? "" : messaggi.back());
        EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche"), 1) << caso.Nome;
        EXPECT_EQ(Int("select count(*) from Fornitori where PIVA='IT01234567890'"), 1) << caso.Nome;
    }
    // The cases' own values.
    Svuota();
    // The document lists a social-security withholding of 50.00 first and an income-tax one of
    // 200.00 after it. The stored values are 200.00 with reason A, so position alone does not
    // decide; the taxable amount is the invoice's 5.00.
    Importa(Cartella({{"a.xml", casi[6].Testo}}));
    EXPECT_EQ(Int("select round(Ritenuta*100) from FattureElettroniche"), 20000);
    EXPECT_EQ(Text("select CausalePagamento from FattureElettroniche"), "A");
    EXPECT_EQ(Int("select round(ImponibileRitenuta*100) from FattureElettroniche"), 500);
    Svuota();
    // The single byte E8 of the ISO-8859-1 file must come back as the two UTF-8 bytes C3 A8, which
    // shows that the declared encoding was followed.
    Importa(Cartella({{"a.xml", casi[1].Testo}}));
    EXPECT_EQ(Text("select Descrizione from RigheFattureElettroniche"), "FORNITURA PER L'UFFICIO \xC3\xA8 OK");
    Svuota();
    // XML readers turn both the pair CR LF and a lone CR into one LF, so each break in the source
    // gives a single line feed. The tab and the quotes stay as they were.
    Importa(Cartella({{"a.xml", casi[5].Testo}}));
    EXPECT_EQ(Text("select Descrizione from RigheFattureElettroniche"), "RIGA UNO\nRIGA\t'DUE' \"TRE\"\nQUATTRO");
    Svuota();
    Importa(Cartella({{"a.xml", casi[9].Testo}}));
    EXPECT_EQ(Text("select Descrizione from RigheFattureElettroniche"), "<!DOCTYPE nota> 1 > 0 </Descrizione>");
}

// The income-tax withholdings, of persons (RT01) and of companies (RT02), add up under the reason of the first of
// them; the social-security ones (RT03, RT04) stay out. The taxable amount of the withholding is the invoice's, or 0
// without a rate.
TEST_P(Acquisizione, TheIncomeTaxWithholdingsAddUpUnderTheReasonOfTheFirst)
{
    // Builds one withholding group. The rate defaults to 20.00, so only the cases that are about
    // the rate have to give one.
    const auto gruppo = [](const char* tipo, const char* importo, const char* causale,
                           const char* aliquota = "20.00") {
        return std::string("<DatiRitenuta><TipoRitenuta>") + tipo + "</TipoRitenuta><ImportoRitenuta>" + importo +
               "</ImportoRitenuta><AliquotaRitenuta>" + aliquota + "</AliquotaRitenuta><CausalePagamento>" + causale +
               "</CausalePagamento></DatiRitenuta>";
    };
    // The amounts are in cents. In the first case 80.00 and 120.00 make 200.00 under A, the reason
    // of the first group, although the second says Q. In the next, 30.00 and 70.00 make 100.00 and
    // the RT03 group between them is ignored. A first group with rate 0.00 gives a taxable amount
    // of 0 even if the second has 20.00. When there is nothing but a social-security group, as in
    // the last case, that group is stored with its own reason.
    const struct {
        const char* Nome;
        std::string Gruppi;
        long long Centesimi;
        const char* Causale;
        long long Imponibile;
    } casi[] = {
        {"persone e societa", gruppo("RT02", "80.00", "A") + gruppo("RT01", "120.00", "Q"), 20000, "A", 500},
        {"due di persone tra una previdenziale", gruppo("RT01", "30.00", "A") + gruppo("RT03", "10.00", "B") +
                                                    gruppo("RT01", "70.00", "A"),
         10000, "A", 500},
        {"senza ritenuta", "", 0, "", 0},
        // The rate of the first income-tax group decides the taxable amount; its amount is never taken for it.
        {"di persone senza aliquota", gruppo("RT01", "10.00", "A", "0.00") + gruppo("RT02", "5.00", "B"), 1500, "A", 0},
        {"di persone senza importo", gruppo("RT01", "0.00", "A", "20.00"), 0, "A", 500},
        {"previdenziale senza aliquota",
         "<DatiRitenuta><TipoRitenuta>RT03</TipoRitenuta><ImportoRitenuta>10.00</ImportoRitenuta><AliquotaRitenuta>"
         "0.00</AliquotaRitenuta><CausalePagamento>B</CausalePagamento></DatiRitenuta>",
         1000, "B", 0},
    };
    for (const auto& caso : casi) {
        Svuota();
        const std::vector<std::string> messaggi =
            Importa(Cartella({{"a.xml", Variante("<Numero>123</Numero>", "<Numero>123</Numero>" + caso.Gruppi)}}));
        // The last message of the run goes into the failure text, because a refused document
        // leaves no row and the query alone would not say why.
        EXPECT_EQ(Int("select round(Ritenuta*100) from FattureElettroniche"), caso.Centesimi)
            << caso.Nome << ": " << (messaggi.empty() ? "" : messaggi.back());
        EXPECT_EQ(Text("select CausalePagamento from FattureElettroniche"), caso.Causale) << caso.Nome;
        EXPECT_EQ(Int("select round(ImponibileRitenuta*100) from FattureElettroniche"), caso.Imponibile) << caso.Nome;
    }
}

// What the user reads of an invoice and of its line, every column: the line with its article code, unit and
// discount (10 % kept as 1000), its number as the document gives it; a social-security withholding alone is the one
// kept, with its reason.
TEST_P(Acquisizione, AnInvoiceAndItsLineAreStoredWholeInEveryColumn)
{
    std::string testo = Variante("<Numero>123</Numero>",
                                 "<Numero>123</Numero><DatiRitenuta><TipoRitenuta>RT04</TipoRitenuta><ImportoRitenuta>"
                                 "0.50</ImportoRitenuta><AliquotaRitenuta>10.00</AliquotaRitenuta><CausalePagamento>Z"
                                 "</CausalePagamento></DatiRitenuta>");
    // Replaces the first occurrence in testo, which it changes in place. The assertion leaves only
    // the lambda, so a text that is not found is reported and the replacement skipped, but the
    // test goes on.
    const auto cambia = [&testo](const std::string& da, const std::string& a) {
        ASSERT_NE(testo.find(da), std::string::npos) << da;
        testo.replace(testo.find(da), da.size(), a);
    };
    // The line's number is set to 3 although it is the only line, which tells the number of the
    // document apart from a counter starting at 1.
    cambia("<NumeroLinea>1<", "<NumeroLinea>3<");
    // The seller's province past its column's two letters.
    cambia("<Provincia>SS<", "<Provincia>SSX<");
    // Code type and code value end up in one column with a blank between them: EAN and 8001 become
    // "EAN 8001".
    cambia("<Descrizione>", "<CodiceArticolo><CodiceTipo>EAN</CodiceTipo><CodiceValore>8001</CodiceValore>"
                            "</CodiceArticolo><Descrizione>");
    // The blank before the unit and the tab after it must both be gone from the stored value.
    cambia("<Quantita>5.00</Quantita>", "<Quantita>5.00</Quantita><UnitaMisura> PZ\t</UnitaMisura>");
    // The line now costs 4.50 while the summary still says 5.00. The invoice therefore keeps its
    // taxable amount of 5.00 and its total of 6.10, and the 4.50 appears in the line alone.
    cambia("<PrezzoTotale>5.00<", "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale>"
                                  "</ScontoMaggiorazione><PrezzoTotale>4.50<");
    const std::vector<std::string> messaggi = Importa(Cartella({{"a.xml", testo}}));
    ASSERT_EQ(Int("select count(*) from FattureElettroniche"), 1) << DopoIlFile(messaggi, "a.xml");
    ASSERT_EQ(Int("select count(*) from RigheFattureElettroniche"), 1);
    // Joins the row's values into one string, text columns first and then the numeric ones times
    // 100. It selects without a condition, so the two assertions above, of one invoice and one
    // line, have to hold first.
    const auto riga = [this](const char* tabella, std::initializer_list<const char*> testi,
                             std::initializer_list<const char*> cifre) {
        std::string valori;
        for (const char* campo : testi)
            valori += Text(std::string("select ") + campo + " from " + tabella) + "|";
        for (const char* campo : cifre)
            valori += std::to_string(Int(std::string("select round(") + campo + "*100) from " + tabella)) + "|";
        return valori;
    };
    // The supplier's net follows from the other figures: 6.10 less 1.10 of tax less 0.50 withheld
    // is 4.50. The withholding's taxable amount is the invoice's 5.00. The last two zeros are what
    // an import from a folder leaves in idIntermediario and Progressivo.
    EXPECT_EQ(riga("FattureElettroniche", {"Numero", "Tipo", "CausalePagamento", "NomeFile"},
                   {"Importo", "IVA", "ImponibileIVA", "NonImponibile", "Ritenuta", "ImponibileRitenuta",
                    "ContributoCassa", "NettoFornitore", "idIntermediario", "Progressivo"}),
              "123|TD01|Z|a.xml|610|110|500|0|50|500|0|450|0|0|");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Data='2014-12-18'"), 1);
    // Numbers are times 100, so Ordine 3 reads 300. The discount of 10 % is kept as 1000 and reads
    // 100000, while the rate of 22 % is kept as 22 and reads 2200.
    EXPECT_EQ(riga("RigheFattureElettroniche", {"Descrizione", "CodiceArticolo", "UM"},
                   {"Ordine", "Qta", "Prezzo", "Sconto", "Aliquota", "Totale"}),
              "DESCRIZIONE DELLA FORNITURA|EAN 8001|PZ|300|500|100|100000|2200|450|");
    EXPECT_EQ(Text("select Provincia from Fornitori where PIVA='IT01234567890'"), "SS");
}

// Ten summaries of the largest taxable amount an element takes and one of a few cents: the invoice's amount at the
// largest the cards take is stored, one cent past it refuses the document naming the invoice, the amount and the
// value; a credit of the same figures the same, below zero.
TEST_P(Acquisizione, AnInvoiceAmountIsStoredUpToTheLargestTheCardsTakeAndRefusedOneCentPast)
{
    // Changes the sample's own summary to the small amount and adds ten large ones after it. All
    // taxes are zero, so the invoice's amount equals the sum of the taxable amounts and the limit
    // can be met to the cent.
    const auto documento = [](const std::string& segno, const char* ultimo) {
        std::string testo = Campione("IT01234567890_FPR01.xml");
        const auto cambia = [&testo](const std::string& da, const std::string& a) {
            testo.replace(testo.find(da), da.size(), a);
        };
        std::string altri;
        for (int i = 0; i < 10; ++i)
            altri += "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>" + segno +
                     "99999999999.99</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo>";
        cambia("<ImponibileImporto>5.00<", "<ImponibileImporto>" + segno + ultimo + "<");
        cambia("<Imposta>1.10<", "<Imposta>0.00<");
        cambia("</DatiRiepilogo>", "</DatiRiepilogo>" + altri);
        return testo;
    };
    const std::string oltre = " supera i limiti ammessi (al pi\xC3\xB9 999.999.999.999,99)";
    // Ten times 99,999,999,999.99 is 999,999,999,999.90. With 0.09 more it reaches
    // 999,999,999,999.99, which is the limit and is 99999999999999 in cents. With 0.10 it becomes
    // 1,000,000,000,000.00 and is refused. The minus sign goes on every summary, so the credit
    // cases mirror the others.
    const struct {
        const char* Segno;
        const char* Ultimo;
        long long Centesimi;  // 0: refused
        std::string Errore;
    } casi[] = {
        {"", "0.09", 99999999999999, ""},
        {"", "0.10", 0, "la fattura 123: l'importo 1.000.000.000.000,00" + oltre},
        {"-", "0.09", -99999999999999, ""},
        {"-", "0.10", 0, "la fattura 123: l'importo -1.000.000.000.000,00" + oltre},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.Segno) + caso.Ultimo);
        Svuota();
        const std::vector<std::string> messaggi = Importa(Cartella({{"a.xml", documento(caso.Segno, caso.Ultimo)}}));
        // A refused document is recognised by its message and by the empty table; the amounts
        // below need a stored row, so the loop moves on.
        if (caso.Centesimi == 0) {
            EXPECT_TRUE(Contiene(messaggi, "Documento non acquisito: " + caso.Errore))
                << ::testing::PrintToString(messaggi);
            EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);
            continue;
        }
        EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1) << DopoIlFile(messaggi, "a.xml");
        // With no tax, withholding or fund contribution, the total, the taxable amount and the
        // supplier's net are the same figure. Each of the three has to hold the largest value
        // without losing a cent.
        EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche"), caso.Centesimi);
        EXPECT_EQ(Int("select round(ImponibileIVA*100) from FattureElettroniche"), caso.Centesimi);
        EXPECT_EQ(Int("select round(NettoFornitore*100) from FattureElettroniche"), caso.Centesimi);
    }
}

TEST_P(Acquisizione, TheStatedTotalIsStoredAndTheSummariesThatDifferAreNamedInAWarning)
{
    // Summaries with a rounding of -0.35 already inside their taxable amount; two pension-fund groups.
    const std::string campione = Campione("IT01234567890_arrotondamento_casse.xml");
    using Cambi = std::vector<std::pair<std::string, std::string>>;
    // Applies the changes in order, each to the first occurrence of its text. If a text is not
    // there, find returns npos and replace throws std::out_of_range, so a case can never run on a
    // document that was left unchanged by mistake.
    const auto variante = [&campione](const Cambi& cambi) {
        std::string testo = campione;
        for (const auto& [da, a] : cambi)
            testo.replace(testo.find(da), da.size(), a);
        return testo;
    };
    const std::string totale = "<ImportoTotaleDocumento>34.32</ImportoTotaleDocumento>";
    // 28.48 is 28.13 with the rounding of 0.35 put back. The summaries then give 28.48 + 6.19 =
    // 34.67, while the document still states 34.32.
    const std::pair<std::string, std::string> imponibileSenzaArrotondamento = {"<ImponibileImporto>28.13<",
                                                                                "<ImponibileImporto>28.48<"};
    const std::string secondoRiepilogo = "<DatiRiepilogo><AliquotaIVA>10.00</AliquotaIVA><ImponibileImporto>5.00"
                                         "</ImponibileImporto><Imposta>0.50</Imposta></DatiRiepilogo>";
    // The first and third figures are the stated and the stored total, the second is what the
    // summaries give. Amounts are written the Italian way, with a comma for decimals and a point
    // for thousands, as in 1.034,40.
    const auto avviso = [](const char* indicato, const char* riepiloghi, const char* registrato) {
        return std::string("Attenzione: la fattura R7 indica un totale di ") + indicato +
               ", imponibile, imposta e arrotondamento danno " + riepiloghi + ": registrato " + registrato +
               ". File: r.xml";
    };
    struct Caso {
        const char* Nome;
        std::string Testo;
        long long Centesimi;
        std::string Avviso;
        long long Iva = 619;
    };
    // In the sample 28.13 taxable and 6.19 tax give the stated 34.32, so no warning is due. A
    // document rounding of 0.01 counts on the side of the summaries: 28.13 + 6.19 + 0.01 matches a
    // total of 34.33. When the two sides differ the stated total is stored and a warning given;
    // without a stated total the sum itself is stored and nothing is said. Two summaries give
    // 34.32 + 5.50 = 39.82, with 6.69 of tax.
    const std::vector<Caso> casi = {
        {"come indicato", campione, 3432, ""},
        {"arrotondamento del documento",
         variante({{totale, "<ImportoTotaleDocumento>34.33</ImportoTotaleDocumento><Arrotondamento>0.01</Arrotondamento>"}}),
         3433, ""},
        {"totale diverso", variante({{"34.32</ImportoTotaleDocumento>", "34.40</ImportoTotaleDocumento>"}}), 3440,
         avviso("34,40", "34,32", "34,40")},
        {"totale diverso oltre mille", variante({{"34.32</ImportoTotaleDocumento>", "1034.40</ImportoTotaleDocumento>"}}),
         103440, avviso("1.034,40", "34,32", "1.034,40")},
        // The taxable amount leaves out its own rounding: the document's total is what the supplier asks for.
        {"imponibile senza il suo arrotondamento", variante({imponibileSenzaArrotondamento}), 3432,
         avviso("34,32", "34,67", "34,32")},
        {"senza totale", variante({{totale, ""}}), 3432, ""},
        {"senza totale, imponibile senza arrotondamento", variante({{totale, ""}, imponibileSenzaArrotondamento}), 3467,
         ""},
        // A second summary at 10 %: 5,00 taxable and 0,50 tax join the first's 28,13 and 6,19.
        {"due riepiloghi", variante({{totale, ""}, {"</DatiRiepilogo>", "</DatiRiepilogo>" + secondoRiepilogo}}),
         3982, "", 669},
    };
    for (const Caso& caso : casi) {
        Svuota();
        const std::vector<std::string> messaggi = Importa(Cartella({{"r.xml", caso.Testo}}));
        EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche where Numero='R7'"), caso.Centesimi) << caso.Nome;
        EXPECT_EQ(Int("select round(ContributoCassa*100) from FattureElettroniche"), 600) << caso.Nome;
        EXPECT_EQ(Int("select round(IVA*100) from FattureElettroniche"), caso.Iva) << caso.Nome;
        // The net is the stored total less tax and less the 6.00 of fund contributions: 34.32 -
        // 6.19 - 6.00 = 22.13 for the unchanged sample. It follows the stated total, so a total of
        // 34.40 gives 22.21.
        EXPECT_EQ(Int("select round(NettoFornitore*100) from FattureElettroniche"), caso.Centesimi - caso.Iva - 600)
            << caso.Nome;
        // Only the opening words of the warning are looked for, so a warning with unexpected
        // figures also fails the cases that should have none.
        bool avvisato = false;
        for (const std::string& messaggio : messaggi)
            avvisato = avvisato || messaggio.find("Attenzione: la fattura R7 indica") != std::string::npos;
        EXPECT_EQ(avvisato, !caso.Avviso.empty()) << caso.Nome;
        if (!caso.Avviso.empty()) {
            EXPECT_TRUE(Contiene(messaggi, caso.Avviso)) << caso.Nome;
        }
    }
}

TEST_P(Acquisizione, RefusedFilesAreNamedLoseNothingAndTheRunGoesOn)
{
    const std::string ricevuta =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns3:RicevutaConsegna xmlns:ns3=\"http://www.fatturapa.gov.it/sdi/"
        "messaggi/v1.0\" versione=\"1.0\"><IdentificativoSdI>111</IdentificativoSdI><NomeFile>IT01234567890_1.xml"
        "</NomeFile></ns3:RicevutaConsegna>";
    // The opening tag is replaced by way of its trailing blank, which the closing tag lacks. The
    // closing tag is then found from the end of the changed text, where its 23 characters are
    // replaced, so that the root stays well formed and only its name is unexpected.
    const std::string semplificata = Variante("p:FatturaElettronica ", "p:FatturaElettronicaSemplificata ")
                                         .replace(Variante("p:FatturaElettronica ", "p:FatturaElettronicaSemplificata ")
                                                      .rfind("</p:FatturaElettronica>"),
                                                  23, "</p:FatturaElettronicaSemplificata>");
    // Half an envelope still begins like a whole one, so the reader cannot decide by the first
    // bytes alone.
    std::string troncata = Busta(Campione("IT01234567890_FPR01.xml"), "der");
    troncata = troncata.substr(0, troncata.size() / 2);
    // Entity a holds ten characters, and each of b to j refers ten times to the one before it: b
    // stands for 100 characters, c for 1,000, and j for ten billion. The document must be refused
    // without expanding it.
    std::string espansione = "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i) {
        std::string riferimenti;
        for (int k = 0; k < 10; ++k)
            riferimenti += std::string("&") + static_cast<char>('a' + i - 1) + ";";
        espansione += "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"" + riferimenti + "\">";
    }
    // The first 38 characters of the sample are its XML declaration. They are cut off because the
    // text in front already has one, and a second declaration further on would make the file fail
    // for the wrong reason.
    espansione += "]>" + Variante("DESCRIZIONE DELLA FORNITURA", "&j;").substr(38);
    // The declaration after a comment longer than any first part of the file a reader might look at.
    const std::string lontana = "<?xml version=\"1.0\"?><!--" + std::string(1100000, 'x') +
                                "--><!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
                                Variante("DESCRIZIONE DELLA FORNITURA", "&e;").substr(38);
    // Files cut short, each with a number of its own: whatever part of them reads is no invoice.
    const auto tagliato = [](const std::string& testo, const std::string& numero, const std::string& dopo) {
        // Keeps the text up to and including the first occurrence of dopo. The three digits after
        // the 8 characters of <Numero> are then replaced wherever they occur, so each cut file has
        // a number unlike that of the good file. If part of one were stored, it would be counted
        // as an invoice and not be hidden as a duplicate.
        std::string parte = testo.substr(0, testo.find(dopo) + dopo.size());
        for (std::size_t i = parte.find("<Numero>123<"); i != std::string::npos; i = parte.find("<Numero>123<"))
            parte.replace(i + 8, 3, numero);
        return parte;
    };
    // A list of lines closed by a brace: the reader would take the brace for the list's end.
    std::string chiusoMale = kJson;
    // The result reads "DettaglioLinee":[{...}},"DatiRiepilogo": the list is opened with a bracket
    // and a brace stands where its end should be.
    chiusoMale.insert(chiusoMale.find(",\"DatiRiepilogo\""), "}");
    chiusoMale.insert(chiusoMale.find("{\"NumeroLinea\""), "[");
    // All the files go through one run, with the good one in the midst of them, so a refusal that
    // ended the run or left something half done would show in the counts below.
    const std::vector<std::string> messaggi = Importa(Cartella({
        {"1_ricevuta.xml", ricevuta},
        {"2_semplificata.xml", semplificata},
        {"3_troncata.xml.p7m", troncata},
        {"4_missing_CedentePrestatore.xml", Campione("missing_CedentePrestatore.xml")},
        {"5_espansione.xml", espansione},
        {"5_lontana.xml", lontana},
        {"5_fuori_misura.xml", Variante("<ImponibileImporto>5.00<", "<ImponibileImporto>1000000000000000.00<")},
        {"6_buona.xml", Campione("IT01234567890_FPR01.xml")},
        {"7_json_vuoto.json", "[]x"},
        {"8_righe_tagliate.xml", tagliato(Campione("IT01234567890_FPR02.xml"), "T1", "FORNITURE VARIE")},
        {"9_corpo_tagliato.xml", tagliato(Campione("IT01234567890_FPR03.xml"), "T2", "</FatturaElettronicaBody>")},
        // Cut inside a closing tag, inside a comment, inside a character data section.
        {"9_marca_tagliata.xml", tagliato(Campione("IT01234567890_FPR03.xml"), "T3", "</FatturaElettronicaBody")},
        {"9_commento_tagliato.xml",
         tagliato(Campione("IT01234567890_FPR03.xml"), "T4", "</FatturaElettronicaBody>") + "<!-- nota"},
        {"9_cdata_tagliata.xml",
         tagliato(Campione("IT01234567890_FPR03.xml"), "T5", "</FatturaElettronicaBody>") + "<![CDATA[ nota"},
        {"9_json_tagliato.json", std::string(kJson).substr(0, std::string(kJson).find(",\"DatiRiepilogo\""))},
        {"9_json_chiuso_male.json", chiusoMale},
        // A brace closing a bracket, one closing past the whole, a string left open after it.
        {"9_json_quadra_chiude_graffa.json", std::string(kJson).substr(0, std::string(kJson).size() - 1) + "]"},
        {"9_json_chiusa_in_piu.json", std::string(kJson) + "}"},
        {"9_json_stringa_aperta.json", "\"" + std::string(kJson)},
        {"9_chiusa_dopo.xml", Campione("IT01234567890_FPR01.xml") + "</Intruso><Intruso>"},
        // A file named as an envelope that is none is read as a plain document: a declaration refuses it too.
        {"5_lontana.xml.p7m", lontana},
        {"5_dichiarata.xml.p7m", Variante("<p:FatturaElettronica ", "<!DOCTYPE p><p:FatturaElettronica ")},
        {"9_chiusa_prima.xml", Variante("<p:FatturaElettronica ", "</Intruso><p:FatturaElettronica ") + "<Intruso>"},
    }));
    // These files share one message, whether the XML is cut short, has a stray tag before or after
    // the root, holds a declaration, or is an XML document of another kind.
    for (const char* nome : {"1_ricevuta.xml", "3_troncata.xml.p7m", "5_espansione.xml", "5_lontana.xml",
                             "5_lontana.xml.p7m", "5_dichiarata.xml.p7m", "8_righe_tagliate.xml", "9_corpo_tagliato.xml",
                             "9_marca_tagliata.xml", "9_commento_tagliato.xml", "9_cdata_tagliata.xml",
                             "9_chiusa_prima.xml", "9_chiusa_dopo.xml"})
        EXPECT_EQ(DopoIlFile(messaggi, nome), "Lotto fatture non leggibile.") << nome;
    EXPECT_EQ(DopoIlFile(messaggi, "2_semplificata.xml"),
              "Fattura semplificata (FatturaElettronicaSemplificata): formato non gestito, documento non acquisito.");
    // Here just the element's name is required: the document is well formed, and the message has
    // to say which part it lacks.
    EXPECT_NE(DopoIlFile(messaggi, "4_missing_CedentePrestatore.xml").find("CedentePrestatore"), std::string::npos);
    EXPECT_TRUE(Contiene(messaggi, "supera i limiti ammessi"));
    for (const char* nome : {"7_json_vuoto.json", "9_json_tagliato.json", "9_json_chiuso_male.json",
                             "9_json_quadra_chiude_graffa.json", "9_json_chiusa_in_piu.json",
                             "9_json_stringa_aperta.json"})
        EXPECT_EQ(DopoIlFile(messaggi, nome), "Non trovo il contenuto XML in questo file.") << nome;
    // The good one is stored, and nothing of the refused ones.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1);
    EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche"), 610);
    // A card without a name would be the trace of a document refused after its supplier had been
    // written, as could happen with the one that lacks its CedentePrestatore.
    EXPECT_EQ(Int("select count(*) from Fornitori where Ditta is null or Ditta=''"), 0);
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2'"), 1);
    // The stored text holds the file's heading and its message on lines that follow each other,
    // with CR LF between them.
    EXPECT_NE(Text("select Testo from Testi where Tipo='2'").find("5_espansione.xml\r\nLotto fatture non leggibile."),
              std::string::npos);
}

TEST_P(Acquisizione, AnAmountOrDateThatDoesNotReadRefusesItsDocumentNamingTheElement)
{
    // The message gives the group, the element and the value as written, so the user can find it
    // in the file. A blank inside a number is refused, as in '1 234.50'. The date 2023-02-31 has
    // the right shape but does not exist, and its message adds how many days the month has.
    const struct {
        const char* file;
        std::string testo;
        const char* messaggio;
    } casi[] = {
        {"prezzo.xml", Variante("<PrezzoTotale>5.00<", "<PrezzoTotale>abc<"),
         "Documento non acquisito: elemento DettaglioLinee/PrezzoTotale: 'abc' non \xC3\xA8 un importo valido"},
        {"imponibile.xml", Variante("<ImponibileImporto>5.00<", "<ImponibileImporto>abc<"),
         "Documento non acquisito: elemento DatiRiepilogo/ImponibileImporto: 'abc' non \xC3\xA8 un importo valido"},
        {"spazi.xml", Variante("<PrezzoTotale>5.00<", "<PrezzoTotale>1 234.50<"),
         "Documento non acquisito: elemento DettaglioLinee/PrezzoTotale: '1 234.50' non \xC3\xA8 un importo valido"},
        {"data.xml", Variante("<Data>2014-12-18<", "<Data>2023-02-31<"),
         "Documento non acquisito: elemento DatiGeneraliDocumento/Data: '2023-02-31' non \xC3\xA8 una data valida: "
         "febbraio 2023 ha 28 giorni"},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& caso : casi)
        files.emplace_back(caso.file, caso.testo);
    const std::vector<std::string> messaggi = Importa(Cartella(files));
    for (const auto& caso : casi)
        EXPECT_EQ(DopoIlFile(messaggi, caso.file), caso.messaggio);
    // All three tables are checked: an amount that fails in a line must also take back the invoice
    // and the supplier's card, if they were already written.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche"), 0);
    EXPECT_EQ(Int("select count(*) from Fornitori where PIVA='IT01234567890'"), 0);
    // The same document with its own values is stored to the cent.
    Importa(Cartella({{"buona.xml", Variante("<PrezzoTotale>5.00<", "<PrezzoTotale> 5.00 <")}}));
    EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche where Data='2014-12-18'"), 610);
}

TEST_P(Acquisizione, BlankRequiredElementsAndDecimalsBeyondTheSchemaRefuseTheirDocument)
{
    using Cambi = std::vector<std::pair<std::string, std::string>>;
    // The number is set first, so a change may look for the new one, as the case without a number
    // does with <Numero>V20</Numero>. Each change touches the first occurrence only: for
    // AliquotaIVA that is the one in the line, and the summary keeps its 22.00.
    const auto variante = [](const std::string& numero, const Cambi& cambi) {
        std::string testo = Variante("<Numero>123<", "<Numero>" + numero + "<");
        for (const auto& [da, a] : cambi)
            testo.replace(testo.find(da), da.size(), a);
        return testo;
    };
    // Two wordings keep two faults apart: here the element is there but blank, and in the next it
    // is not there at all.
    const std::string manca = ": il valore manca ma il formato lo richiede";
    const std::string assente = ": l'elemento manca ma il formato lo richiede";
    // Numbers that begin with V mark documents to refuse and those with A documents to store. The
    // cases go in pairs around each limit: line number 9999 passes and 10000 does not, a rate of
    // 100.00 passes and 100.01 does not, a price with 8 decimals passes and one with 9 does not. A
    // zero past the last decimal allowed is harmless: 5.000 is taken where 5.001 is refused.
    const struct {
        const char* file;
        std::string testo;
        std::string messaggio;  // empty: stored
    } casi[] = {
        {"tipo_vuoto.xml", variante("V1", {{"<TipoDocumento>TD01<", "<TipoDocumento> <"}}),
         "elemento DatiGeneraliDocumento/TipoDocumento" + manca},
        {"numero_vuoto.xml", variante(" ", {}), "elemento DatiGeneraliDocumento/Numero" + manca},
        {"divisa_vuota.xml", variante("V13", {{"<Divisa>EUR<", "<Divisa><"}}), "elemento DatiGeneraliDocumento/Divisa" + manca},
        // Left out, a required element is refused as a blank one is.
        {"divisa_assente.xml", variante("V19", {{"<Divisa>EUR</Divisa>", ""}}),
         "elemento DatiGeneraliDocumento/Divisa" + assente},
        {"numero_assente.xml", variante("V20", {{"<Numero>V20</Numero>", ""}}),
         "elemento DatiGeneraliDocumento/Numero" + assente},
        {"descrizione_assente.xml", variante("V21", {{"<Descrizione>DESCRIZIONE DELLA FORNITURA</Descrizione>", ""}}),
         "elemento DettaglioLinee/Descrizione" + assente},
        {"descrizione_vuota.xml", variante("V14", {{"<Descrizione>DESCRIZIONE DELLA FORNITURA<", "<Descrizione>  <"}}),
         "elemento DettaglioLinee/Descrizione" + manca},
        {"aliquota_oltre.xml", variante("V15", {{"<AliquotaIVA>22.00<", "<AliquotaIVA>100.01<"}}),
         "elemento DettaglioLinee/AliquotaIVA: '100.01' non \xC3\xA8 un'aliquota tra 0 e 100"},
        {"aliquota_mille.xml", variante("V16", {{"<AliquotaIVA>22.00<", "<AliquotaIVA>1000.00<"}}),
         "elemento DettaglioLinee/AliquotaIVA: '1000.00' non \xC3\xA8 un'aliquota tra 0 e 100"},
        {"aliquota_negativa.xml", variante("V17", {{"<AliquotaIVA>22.00<", "<AliquotaIVA>-22.00<"}}),
         "elemento DettaglioLinee/AliquotaIVA: '-22.00' non \xC3\xA8 un'aliquota tra 0 e 100"},
        {"quantita_negativa.xml", variante("V18", {{"<Quantita>5.00<", "<Quantita>-5.00<"}}),
         "elemento DettaglioLinee/Quantita: '-5.00' non \xC3\xA8 una quantit\xC3\xA0 valida: \xC3\xA8 negativa"},
        {"data_vuota.xml", variante("V2", {{"<Data>2014-12-18<", "<Data><"}}), "elemento DatiGeneraliDocumento/Data" + manca},
        {"imponibile_vuoto.xml", variante("V3", {{"<ImponibileImporto>5.00<", "<ImponibileImporto>  <"}}),
         "elemento DatiRiepilogo/ImponibileImporto" + manca},
        {"imposta_vuota.xml", variante("V4", {{"<Imposta>1.10<", "<Imposta><"}}), "elemento DatiRiepilogo/Imposta" + manca},
        {"linea_vuota.xml", variante("V5", {{"<NumeroLinea>1<", "<NumeroLinea><"}}),
         "elemento DettaglioLinee/NumeroLinea" + manca},
        {"prezzo_vuoto.xml", variante("V6", {{"<PrezzoUnitario>1.00<", "<PrezzoUnitario><"}}),
         "elemento DettaglioLinee/PrezzoUnitario" + manca},
        {"linea_zero.xml", variante("V7", {{"<NumeroLinea>1<", "<NumeroLinea>0<"}}),
         "elemento DettaglioLinee/NumeroLinea: '0' non \xC3\xA8 un numero intero valido"},
        {"linea_oltre.xml", variante("V8", {{"<NumeroLinea>1<", "<NumeroLinea>10000<"}}),
         "elemento DettaglioLinee/NumeroLinea: '10000' non \xC3\xA8 un numero intero valido"},
        {"imponibile_3.xml", variante("V9", {{"<ImponibileImporto>5.00<", "<ImponibileImporto>5.001<"}}),
         "elemento DatiRiepilogo/ImponibileImporto: '5.001' ha pi\xC3\xB9 dei 2 decimali ammessi"},
        {"totale_3.xml", variante("V10", {{"</Numero>", "</Numero><ImportoTotaleDocumento>6.105</ImportoTotaleDocumento>"}}),
         "elemento DatiGeneraliDocumento/ImportoTotaleDocumento: '6.105' ha pi\xC3\xB9 dei 2 decimali ammessi"},
        {"aliquota_3.xml", variante("V11", {{"<AliquotaIVA>22.00<", "<AliquotaIVA>22.001<"}}),
         "elemento DettaglioLinee/AliquotaIVA: '22.001' ha pi\xC3\xB9 dei 2 decimali ammessi"},
        {"prezzo_9.xml", variante("V12", {{"<PrezzoUnitario>1.00<", "<PrezzoUnitario>1.000000001<"}}),
         "elemento DettaglioLinee/PrezzoUnitario: '1.000000001' ha pi\xC3\xB9 degli 8 decimali ammessi"},
        // What the schema takes is taken.
        {"linea_segno.xml", variante("A1", {{"<NumeroLinea>1<", "<NumeroLinea>+1<"}}), ""},
        {"linea_massima.xml", variante("A2", {{"<NumeroLinea>1<", "<NumeroLinea>9999<"}}), ""},
        {"quantita_vuota.xml", variante("A3", {{"<Quantita>5.00<", "<Quantita><"}}), ""},
        {"zeri.xml", variante("A4", {{"<ImponibileImporto>5.00<", "<ImponibileImporto>5.000<"}}), ""},
        {"prezzo_8.xml", variante("A5", {{"<PrezzoUnitario>1.00<", "<PrezzoUnitario>1.00000000<"}}), ""},
        {"prezzo_8_cifre.xml", variante("A7", {{"<PrezzoUnitario>1.00<", "<PrezzoUnitario>1.00000001<"}}), ""},
        {"totale.xml", variante("A6", {{"</Numero>", "</Numero><ImportoTotaleDocumento>6.10</ImportoTotaleDocumento>"}}), ""},
        // Blank, the optional total is absent: the summaries give it.
        {"totale_vuoto.xml", variante("A8", {{"</Numero>", "</Numero><ImportoTotaleDocumento> </ImportoTotaleDocumento>"}}),
         ""},
        {"aliquota_cento.xml", variante("A9", {{"<AliquotaIVA>22.00<", "<AliquotaIVA>100.00<"}}), ""},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& caso : casi)
        files.emplace_back(caso.file, caso.testo);
    const std::vector<std::string> messaggi = Importa(Cartella(files));
    for (const auto& caso : casi) {
        // A stored document may be followed by other words, such as the one about its new
        // supplier, or by the heading of the next file. The check therefore asks only that the
        // line is no refusal.
        if (caso.messaggio.empty()) {
            EXPECT_EQ(DopoIlFile(messaggi, caso.file).rfind("Documento non acquisito", 0), std::string::npos) << caso.file;
        } else {
            EXPECT_EQ(DopoIlFile(messaggi, caso.file), "Documento non acquisito: " + caso.messaggio) << caso.file;
        }
    }
    // Nothing of a refused document; the others to the cent, the line numbers as written.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Numero like 'V%' or Numero like ' %' or Numero=''"
                  " or Numero is null"),
              0);
    // Nine cases have an A number, and each keeps the amount of 6.10. That includes A9 with a line
    // rate of 100.00, because the tax is taken from the summary, and A8, whose blank total leaves
    // 5.00 + 1.10 to decide.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Numero like 'A%' and round(Importo*100)=610"), 9);
    // The plus sign of "+1" is read as part of the number and does not reach the stored value.
    EXPECT_EQ(Text("select Ordine from RigheFattureElettroniche r join FattureElettroniche f on "
                   "f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='A1'"),
              "1");
    EXPECT_EQ(Text("select Ordine from RigheFattureElettroniche r join FattureElettroniche f on "
                   "f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='A2'"),
              "9999");
    // An empty quantity is stored as 0, whereas A4, which leaves the quantity alone, keeps 5.00.
    EXPECT_EQ(Int("select round(Qta*100) from RigheFattureElettroniche r join FattureElettroniche f on "
                  "f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='A3'"),
              0);
    EXPECT_EQ(Int("select round(Qta*100) from RigheFattureElettroniche r join FattureElettroniche f on "
                  "f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='A4'"),
              500);
}

TEST_P(Acquisizione, ALineValueRoundedOrCutToItsColumnIsNamedInAWarningWithWhatIsStored)
{
    // Halves round away from zero, on both sides: 4.995 gives 5.00 and -4.995 gives -5.00, while
    // 4.99499999 stays below the half and gives 4.99. Whether to warn depends on what is lost and
    // not on how many decimals are written, so 5.0000 is silent. The description column takes 254
    // characters: a text of 254 is silent and one of 255 is cut and named with its full length.
    const struct {
        const char* numero;
        const char* totale;
        long long centesimi;
        std::string avviso;  // empty: none
        std::string descrizione = "DESCRIZIONE DELLA FORNITURA";
    } casi[] = {
        {"R1", "5.00", 500, ""},
        {"R2", "5.0000", 500, ""},
        {"R3", "4.995", 500, "ha un totale di 4,995: registrato 5,00"},
        {"R4", "4.99499999", 499, "ha un totale di 4,99499999: registrato 4,99"},
        {"R5", "-4.995", -500, "ha un totale di -4,995: registrato -5,00"},
        {"R6", "1234.5678", 123457, "ha un totale di 1234,5678: registrato 1.234,57"},
        // Cents as the document wrote them: nothing rounded, nothing said.
        {"R11", "4.99", 499, ""},
        // The description its column cuts is named too.
        {"R7", "5.00", 500, "ha una descrizione di 255 caratteri: registrati i primi 254", std::string(255, 'd')},
        {"R8", "5.00", 500, "", std::string(254, 'd')},
        // The length the file gives, also past what the reader keeps.
        {"R9", "5.00", 500, "ha una descrizione di 1000 caratteri: registrati i primi 254", std::string(1000, 'd')},
        {"R10", "5.00", 500, "ha una descrizione di 1001 caratteri: registrati i primi 254", std::string(1001, 'd')},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& caso : casi) {
        // The numbers 19 and 27 are the lengths of the texts searched for. The summary is left as
        // it is, so only the value of the line changes and no difference in the invoice's total
        // gets in the way.
        std::string testo = Variante("<Numero>123<", std::string("<Numero>") + caso.numero + "<");
        testo.replace(testo.find("<PrezzoTotale>5.00<"), 19, std::string("<PrezzoTotale>") + caso.totale + "<");
        testo.replace(testo.find("DESCRIZIONE DELLA FORNITURA"), 27, caso.descrizione);
        files.emplace_back(std::string(caso.numero) + ".xml", testo);
    }
    const std::vector<std::string> messaggi = Importa(Cartella(files));
    for (const auto& caso : casi) {
        // Stored to the cent: nothing beyond it.
        EXPECT_EQ(Int(std::string("select round(r.Totale*10000) from RigheFattureElettroniche r join FattureElettroniche f "
                                  "on f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='") +
                      caso.numero + "'"),
                  caso.centesimi * 100)
            << caso.numero;
        EXPECT_EQ(Int(std::string("select length(r.Descrizione) from RigheFattureElettroniche r join FattureElettroniche "
                                  "f on f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='") +
                      caso.numero + "'"),
                  static_cast<long long>(std::min<std::size_t>(caso.descrizione.size(), 254)))
            << caso.numero;
        // The blank after the number matters: without it the search for R1 would also find the
        // warnings of R10 and R11.
        const std::string riga = std::string("Attenzione: la riga 1 della fattura ") + caso.numero + " ";
        EXPECT_EQ(Contiene(messaggi, riga), !caso.avviso.empty()) << caso.numero;
        if (!caso.avviso.empty()) {
            EXPECT_TRUE(Contiene(messaggi, riga + caso.avviso + ". File: " + caso.numero + ".xml")) << caso.numero;
        }
    }
}

TEST_P(Acquisizione, AWrongVatNumberOrTaxCodeOfTheSupplierIsNamedAndNoCardIsMadeFromIt)
{
    // A foreign supplier: its country's two capitals and up to 28 letters or digits.
    const auto estera = [](const std::string& paese, const std::string& codice) {
        std::string testo = Variante("<IdPaese>IT</IdPaese>", "<IdPaese>" + paese + "</IdPaese>");
        for (std::size_t i = testo.find("<IdCodice>01234567890<"); i != std::string::npos;
             i = testo.find("<IdCodice>01234567890<", i))
            testo.replace(i, 22, "<IdCodice>" + codice + "<");
        return testo;
    };
    // Together with its country this code has 30 characters, but the expected value
    // CHCHE12345678901 has 16: a long code is valid and is stored cut, without a warning.
    const std::string ventotto = "CHE123456789012345678901234A";
    const auto errata = [](const std::string& piva, const std::string& file) {
        return "Attenzione: la Partita IVA del fornitore " + piva + " non \xC3\xA8 valida e non viene registrata. File: " +
               file;
    };
    // An Italian VAT number needs exactly 11 digits, so 10, 12 or a letter O in place of a zero
    // are refused. The two persons' tax codes differ in their last character alone, the check
    // letter: X is refused and U accepted. Small letters are accepted and stored as written, and a
    // tax code of 11 digits passes too. Where a code is wrong, only that code is missing from the
    // card; a bad tax code leaves the VAT number in place.
    const struct {
        const char* file;
        std::string testo;
        std::string avviso;  // empty: none
        const char* piva;
        const char* cf;
    } casi[] = {
        {"lettere.xml", Variante("<IdCodice>01234567890<", "<IdCodice>abc<"),
         "Attenzione: la Partita IVA del fornitore ITabc non \xC3\xA8 valida e non viene registrata. File: lettere.xml",
         "", ""},
        {"corta.xml", Variante("<IdCodice>01234567890<", "<IdCodice>0123456789<"),
         "Attenzione: la Partita IVA del fornitore IT0123456789 non \xC3\xA8 valida e non viene registrata. File: corta.xml",
         "", ""},
        {"lettera.xml", Variante("<IdCodice>01234567890<", "<IdCodice>0123456789O<"),
         "Attenzione: la Partita IVA del fornitore IT0123456789O non \xC3\xA8 valida e non viene registrata. File: "
         "lettera.xml",
         "", ""},
        {"lunga.xml", Variante("<IdCodice>01234567890<", "<IdCodice>012345678901<"),
         "Attenzione: la Partita IVA del fornitore IT012345678901 non \xC3\xA8 valida e non viene registrata. File: "
         "lunga.xml",
         "", ""},
        {"paese.xml", Variante("<IdPaese>IT</IdPaese>", "<IdPaese>1T</IdPaese>"),
         "Attenzione: la Partita IVA del fornitore 1T01234567890 non \xC3\xA8 valida e non viene registrata. File: "
         "paese.xml",
         "", ""},
        {"cf.xml", Variante("</IdFiscaleIVA>\n        <Anagrafica>", "</IdFiscaleIVA><CodiceFiscale>RSSMRA80A01H501X</CodiceFiscale><Anagrafica>"),
         "Attenzione: il Codice Fiscale del fornitore RSSMRA80A01H501X non \xC3\xA8 valido e non viene registrato. File: "
         "cf.xml",
         "IT01234567890", ""},
        {"buoni.xml", Variante("</IdFiscaleIVA>\n        <Anagrafica>", "</IdFiscaleIVA><CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale><Anagrafica>"),
         "", "IT01234567890", "RSSMRA80A01H501U"},
        {"minuscolo.xml", Variante("</IdFiscaleIVA>\n        <Anagrafica>", "</IdFiscaleIVA><CodiceFiscale>rssmra80a01h501u</CodiceFiscale><Anagrafica>"),
         "", "IT01234567890", "rssmra80a01h501u"},
        {"ditta.xml", Variante("</IdFiscaleIVA>\n        <Anagrafica>", "</IdFiscaleIVA><CodiceFiscale>01234567890</CodiceFiscale><Anagrafica>"),
         "", "IT01234567890", "01234567890"},
        {"estera.xml", Variante("<IdPaese>IT</IdPaese>", "<IdPaese>CH</IdPaese>"), "", "CH01234567890", ""},
        {"ventotto.xml", estera("CH", ventotto), "", "CHCHE12345678901", ""},
        {"ventinove.xml", estera("CH", ventotto + "9"), errata("CH" + ventotto + "9", "ventinove.xml"), "", ""},
        {"segno.xml", estera("CH", "CHE-123.456.789"), errata("CHCHE-123.456.789", "segno.xml"), "", ""},
        {"minuscole.xml", estera("Ch", "CHE123456789"), errata("ChCHE123456789", "minuscole.xml"), "", ""},
        // A country of two letters, no fewer, no more; a person's tax code of sixteen characters, not one more.
        {"unalettera.xml", estera("C", "HE123456789"), errata("CHE123456789", "unalettera.xml"), "", ""},
        {"treLettere.xml", estera("CHE", "123456789"), errata("CHE123456789", "treLettere.xml"), "", ""},
        {"cflungo.xml", Variante("</IdFiscaleIVA>\n        <Anagrafica>", "</IdFiscaleIVA><CodiceFiscale>RSSMRA80A01H501UX</CodiceFiscale><Anagrafica>"),
         "Attenzione: il Codice Fiscale del fornitore RSSMRA80A01H501UX non \xC3\xA8 valido e non viene registrato. File: "
         "cflungo.xml",
         "IT01234567890", ""},
    };
    for (const auto& caso : casi) {
        // Every case must make the supplier's card anew. A card left by the case before could be
        // found again, and its codes would be compared in place of those of this document. The
        // links are deleted before the cards they refer to.
        Svuota();
        Exec("delete from FornitoriCondominio");
        Exec("delete from Fornitori where Ditta='SOCIETA'' ALPHA SRL'");
        const std::vector<std::string> messaggi = Importa(Cartella({{caso.file, caso.testo}}));
        // Any warning counts here, so a case that expects none fails on an unrelated one too.
        EXPECT_EQ(Contiene(messaggi, "Attenzione: "), !caso.avviso.empty()) << caso.file;
        if (!caso.avviso.empty()) {
            EXPECT_TRUE(Contiene(messaggi, caso.avviso)) << caso.file;
        }
        // The invoice is stored, its supplier's card without the wrong code.
        EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1) << caso.file;
        // The supplier is looked up by name, since the VAT number is the very value that may be
        // missing. Coalesce makes a null column compare like an empty one.
        EXPECT_EQ(Int("select count(*) from Fornitori where Ditta='SOCIETA'' ALPHA SRL'"), 1) << caso.file;
        EXPECT_EQ(Text("select coalesce(PIVA,'') from Fornitori where Ditta='SOCIETA'' ALPHA SRL'"), caso.piva)
            << caso.file;
        EXPECT_EQ(Text("select coalesce(CF,'') from Fornitori where Ditta='SOCIETA'' ALPHA SRL'"), caso.cf) << caso.file;
    }
    // A code of a line break alone, as a JSON document may give it, is no code: the country alone is no VAT number.
    Svuota();
    Exec("delete from FornitoriCondominio");
    Exec("delete from Fornitori where Ditta='SOCIETA'' ALPHA SRL'");
    std::string json = kJson;
    const std::string italiana = R"("IdPaese":"IT","IdCodice":"01234567890")";
    ASSERT_NE(json.find(italiana), std::string::npos);
    // In the raw string the backslash and the n are two characters, and the JSON reader turns them
    // into one line break. Once the blanks are gone nothing remains of the code, and the warning
    // names the country alone.
    json.replace(json.find(italiana), italiana.size(), R"("IdPaese":"CH","IdCodice":"\n")");
    EXPECT_TRUE(Contiene(Importa(Cartella({{"acapo.json", json}})), errata("CH", "acapo.json")));
    EXPECT_EQ(Text("select coalesce(PIVA,'') from Fornitori where Ditta='SOCIETA'' ALPHA SRL'"), "");
}

TEST_P(Acquisizione, FilesRunByKindAndALotSkipsOnlyItsUnreadableDocument)
{
    // The envelope has an extension in capitals, .P7M, and must still be recognised. It is empty
    // when it could not be made, and the file is then left out of both the run and the expected
    // list.
    const std::string busta = Busta(Variante("<Numero>123</Numero>", "<Numero>B1</Numero>"), "der");
    // A hidden file is left alone; a quote inside a JSON string does not end it.
    std::string virgolette = kJson;
    // 13 and 6 are the lengths of the replaced texts. The new description holds an escaped quote
    // followed by a brace: a reader that ended the string at that quote would take the brace for
    // the end of an object and refuse the file.
    virgolette.replace(virgolette.find("\"Numero\":\"C1\""), 13, "\"Numero\":\"C2\"");
    virgolette.replace(virgolette.find("\"json\""), 6, "\"pollice 3\\\" }\"");
    std::vector<std::pair<std::string, std::string>> file = {{"a.xml", Variante("<Numero>123</Numero>", "<Numero>A1</Numero>")},
                                                             {"c.json", kJson}, {"d.json", virgolette},
                                                             {".nascosta.xml", Variante("<Numero>123<", "<Numero>H1<")}};
    if (!busta.empty())
        file.push_back({"b.P7M", busta});
    // A folder named as an invoice is no file of the run.
    const std::filesystem::path cartella = Cartella(file);
    // The folder's name ends in .xml, so a choice by extension alone would pick it up.
    std::filesystem::create_directory(cartella / "sotto.xml");
    const std::vector<std::string> ordine = FileLetti(Importa(cartella));
    // XML files come first, then JSON, then envelopes. By name alone b.P7M would stand second, but
    // it is expected last.
    std::vector<std::string> atteso = {"a.xml", "c.json", "d.json"};
    if (!busta.empty())
        atteso.push_back("b.P7M");
    EXPECT_EQ(ordine, atteso);
    // Comparing with the size of the expected list also covers the hidden file: its number H1 is
    // used by no other document, so it would add a row.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), static_cast<long long>(atteso.size()));
    EXPECT_EQ(Int("select round(Importo*100) from FattureElettroniche where Numero='C1'"), 1220);
    EXPECT_EQ(Text("select Descrizione from RigheFattureElettroniche r join FattureElettroniche f on "
                   "f.idFatturaElettronica=r.idFatturaElettronica where f.Numero='C2'"), "pollice 3\" }");
    Form->pag->SetActivePage(Form->tbsAcquisizione);
    support::Grab(Form, QStringLiteral("frmFattureElettroniche-acquisizione"));

    // A downloaded lot: the second document is not an invoice, the third has no text, the fifth is cut short.
    Svuota();
    std::string xmlPrimo = Variante("<Numero>123</Numero>", "<Numero>L1</Numero>");
    std::string xmlTerzo = Variante("<Numero>123</Numero>", "<Numero>L3 &amp; co</Numero>");
    std::string xmlTagliato = Variante("<Numero>123</Numero>", "<Numero>L5</Numero>");
    xmlTagliato.resize(xmlTagliato.find("<DatiRiepilogo>"));
    // Makes the text fit for a JSON string: a quote or backslash gets a backslash in front, a line
    // feed becomes \n as two characters, and carriage returns are dropped. The two tests on c do
    // not clash, since a line feed is neither quote nor backslash.
    const auto json = [](std::string testo) {
        std::string out;
        for (char c : testo) {
            if (c == '"' || c == '\\')
                out += '\\';
            if (c == '\n')
                out += "\\n";
            else if (c != '\r')
                out += c;
        }
        return out;
    };
    // The ids come both as a number and as a string, and both forms are read. After the five
    // documents with an id there is one without the field and one with a blank id.
    const std::string lotto = "[{\"id\":11,\"filename\":\"uno.xml\",\"xml\":\"" + json(xmlPrimo) +
                              "\"},{\"id\":\"12\",\"filename\":\"due.xml\",\"xml\":\"<a>non una fattura</a>\"},"
                              "{\"id\":13,\"filename\":\"manca.xml\"},{\"id\":14,\"filename\":\"tre.xml\",\"xml\":\"" +
                              json(xmlTerzo) + "\"},{\"id\":15,\"filename\":\"tagliata.xml\",\"xml\":\"" +
                              json(xmlTagliato) + "\"},{\"filename\":\"senza id.xml\",\"xml\":\"x\"},"
                              "{\"id\":\" \",\"filename\":\"id bianco.xml\",\"xml\":\"x\"}]";
    vornbase::clsXML documento;
    ASSERT_TRUE(documento.ParseJson(vornbase::clsString(lotto.c_str())));
    vornbase::clsCStrings messaggi;
    vornbase::clsCInts acquisiti;
    // The result is false although two documents were stored, because others in the lot failed.
    // The caller gets the ids of those acquired in a list, here 11 and 14, in the order of the
    // lot.
    EXPECT_FALSE(Form->AcquisisciLottoJson(&documento, messaggi, acquisiti));
    ASSERT_EQ(acquisiti.Count(), 2);
    EXPECT_EQ(acquisiti.GetValue(0), 11);
    EXPECT_EQ(acquisiti.GetValue(1), 14);
    // Unlike an import from a folder, a lot marks its invoices with idIntermediario 3 and keeps
    // the document's id in Progressivo.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where idIntermediario=3"), 2);
    EXPECT_EQ(Int("select Progressivo from FattureElettroniche where Numero='L3 & co'"), 14);
    EXPECT_EQ(Text("select NomeFile from FattureElettroniche where Progressivo=11"), "uno.xml");
    std::vector<std::string> righe;
    for (int i = 0; i < messaggi.Count(); ++i)
        righe.push_back(contesto::test::Utf8(messaggi.GetValue(i)));
    // The document that is no invoice and the one cut before its summary are both refused on their
    // own; neither keeps tre.xml, which lies between them, from being stored.
    for (const char* nome : {"due.xml", "tagliata.xml"})
        EXPECT_EQ(DopoIlFile(righe, nome), "Lotto fatture non leggibile.") << nome;
    EXPECT_TRUE(Contiene(righe, "nel file manca il campo 'xml'"));
    // Every word of the lot: a document without an id, or with a blank one, is passed over in silence.
    EXPECT_EQ(righe, (std::vector<std::string>{"--- Acquisizione di uno.xml",
                                               "Fornitore aggiunto a Condavero: SOCIETA' ALPHA SRL",
                                               "--- Acquisizione di due.xml", "Lotto fatture non leggibile.",
                                               "nel file manca il campo 'xml'", "--- Acquisizione di tre.xml",
                                               "--- Acquisizione di tagliata.xml", "Lotto fatture non leggibile."}));

    // A lot whose one fault is an id that is no number: told, nothing acquired, the lot not done.
    const std::string numero = "[{\"id\":\"7x\",\"filename\":\"uno.xml\",\"xml\":\"" + json(xmlPrimo) + "\"}]";
    // A faulty id makes the result false, and the message counts documents from 1. An empty list
    // or a document of no value gives true with a message, so true does not mean that something
    // was acquired.
    const struct {
        std::string Testo;  // empty: a document of no value
        bool Esito;
        std::vector<std::string> Messaggi;
    } lotti[] = {
        {numero, false, {"Documento 1: l'id '7x' non \xC3\xA8 un numero intero valido"}},
        {"[]", true, {"il file non contiene fatture"}},
        {"", true, {"il file non ha il formato previsto"}},
    };
    for (const auto& caso : lotti) {
        // With an empty text the object is passed on without being parsed: the method gets a real
        // document that holds nothing, and no null pointer.
        vornbase::clsXML lottoCaso;
        if (!caso.Testo.empty()) {
            ASSERT_TRUE(lottoCaso.ParseJson(vornbase::clsString(caso.Testo.c_str()))) << caso.Testo;
        }
        // The method adds to the list it is given, so the messages of the case before have to be
        // cleared out.
        messaggi.Clear();
        vornbase::clsCInts presi;
        EXPECT_EQ(Form->AcquisisciLottoJson(&lottoCaso, messaggi, presi), caso.Esito) << caso.Testo;
        std::vector<std::string> detti;
        for (int i = 0; i < messaggi.Count(); ++i)
            detti.push_back(contesto::test::Utf8(messaggi.GetValue(i)));
        EXPECT_EQ(detti, caso.Messaggi) << caso.Testo;
        EXPECT_EQ(presi.Count(), 0) << caso.Testo;
    }
}

// Regression: a file addressed to a condominium not in the archive was refused with no word in the form. Each
// refused file is listed with its reason in the form's log (the traces' file is read back by the second road,
// which has the program's folders).
TEST_P(Acquisizione, EveryRefusedFileIsListedWithItsReasonInTheForm)
{
    // The setting is written first, then loaded, and only then are the folders made, because
    // CreateFolders can use the new path only once the engine has read it.
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Logs"), vornbase::clsString((Lavoro / "Logs").c_str())));
    sqlEngine->LoadSettings();
    static_cast<void>(sqlEngine->CreateFolders());
    Importa(Cartella({{"altro.xml", Variante("<CodiceFiscale>09876543210</CodiceFiscale>",
                                             "<CodiceFiscale>99999999999</CodiceFiscale>")},
                      {"rotto.xml", "<FatturaElettronica"},
                      {"buona.xml", Campione("IT01234567890_FPR01.xml")}}));
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1);
    // Empty lines of the log are skipped, so the comparison does not depend on how it spaces its
    // entries.
    std::vector<std::string> elencate;
    for (const QString& riga : Form->memLog->Lines())
        if (!riga.isEmpty())
            elencate.push_back(riga.toStdString());
    // Each file's lines after its heading, in the order of the files: the invoice acquired tells only of its new
    // supplier.
    EXPECT_EQ(elencate,
              (std::vector<std::string>{
                  "altro.xml: Fattura indirizzata ad un Condominio non gestito in Condavero: CF: 99999999999 File: altro.xml",
                  "buona.xml: Fornitore aggiunto a Condavero: SOCIETA' ALPHA SRL",
                  "rotto.xml: Lotto fatture non leggibile."}));

    // Beside the other traces, for its owner only, each run's lines after those of the runs before.
    Importa(Cartella({{"rotto2.xml", "<FatturaElettronica"}}));
    const std::filesystem::path traccia = Lavoro / "Logs" / "FattureElettroniche.txt";
    struct stat info {};
    // The file has to exist before its mode is read; otherwise info would still hold the zeros it
    // was set to.
    ASSERT_EQ(::stat(traccia.c_str(), &info), 0);
    // The mask 0777 drops the bits for the file type and leaves the permissions: 0600 is read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(traccia, std::ios::binary);
    // The whole file is compared. The three lines of the first run stand before the one of the
    // second, so the trace is extended and not written afresh.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "altro.xml: Fattura indirizzata ad un Condominio non gestito in Condavero: CF: 99999999999 File: "
              "altro.xml\nbuona.xml: Fornitore aggiunto a Condavero: SOCIETA' ALPHA SRL\nrotto.xml: Lotto fatture "
              "non leggibile.\nrotto2.xml: Lotto fatture non leggibile.\n");
    // Takes the folder out of the setting again and reloads, so the engine does not go on with a
    // path that belongs to this test.
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Logs"), vornbase::clsString()));
    sqlEngine->LoadSettings();
}

TEST_P(Acquisizione, BuyersSuppliersAndFailedLinesFollowTheirKeys)
{
    // A condominium without fiscal code never matches a buyer without one; the VAT code finds the condominium.
    Exec("insert into Condomini(Nome,CF) values('Senza codice','')");
    // The buyer has a VAT number and no tax code. Its digits are those of the condominium's tax
    // code, and that is enough to find it.
    Importa(Cartella({{"senza_cf.xml", Variante("<CodiceFiscale>09876543210</CodiceFiscale>",
                                                "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice>"
                                                "</IdFiscaleIVA>")}}));
    EXPECT_EQ(Int("select idCondominio from FattureElettroniche"), idCondominio);
    Svuota();
    const std::vector<std::string> vuoto =
        Importa(Cartella({{"nessuno.xml", Variante("<CodiceFiscale>09876543210</CodiceFiscale>", "")}}));
    // The two blanks after "CF:" are right: the empty code stands between them.
    EXPECT_EQ(DopoIlFile(vuoto, "nessuno.xml"),
              "Fattura indirizzata ad un Condominio non gestito in Condavero: CF:  File: nessuno.xml");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);

    // A supplier without VAT code is keyed and found again by its name; a long article code is kept.
    const std::string persona = Variante("<IdFiscaleIVA>\n          <IdPaese>IT</IdPaese>\n          <IdCodice>01234567890</IdCodice>\n        </IdFiscaleIVA>\n        <Anagrafica>\n          <Denominazione>SOCIETA' ALPHA SRL</Denominazione>",
                                         "<Anagrafica>\n          <Nome>Mario</Nome><Cognome>Rossi</Cognome>");
    // Type and value of 35 characters each, with the blank between them, make 71 characters that
    // have to be stored uncut.
    const std::string codice(35, 'T');
    const std::string lungo = std::string(persona).replace(persona.find("<Descrizione>"), 0,
                                                           "<CodiceArticolo><CodiceTipo>" + codice + "</CodiceTipo>"
                                                           "<CodiceValore>" + codice + "</CodiceValore></CodiceArticolo>");
    Importa(Cartella({{"persona.xml", lungo}}));
    EXPECT_EQ(Int("select count(*) from Fornitori where Ditta='Mario Rossi'"), 1);
    EXPECT_EQ(Text("select CodiceArticolo from RigheFattureElettroniche"), codice + " " + codice);
    const std::vector<std::string> ancora = Importa(Cartella({{"persona.xml", lungo}}));
    EXPECT_EQ(Int("select count(*) from Fornitori where Ditta='Mario Rossi'"), 1);
    EXPECT_NE(DopoIlFile(ancora, "persona.xml").find("gi\xC3\xA0 registrata"), std::string::npos);
    // The name in capitals finds the same card; the same number on another day is another invoice.
    std::string maiuscole = std::string(lungo).replace(lungo.find("<Nome>Mario</Nome><Cognome>Rossi</Cognome>"), 42,
                                                       "<Nome>MARIO</Nome><Cognome>ROSSI</Cognome>");
    // This copy is taken before the number in maiuscole changes on the next lines, so it keeps
    // number 123 and differs only in the day.
    const std::string altroGiorno = std::string(maiuscole).replace(maiuscole.find("<Data>2014-12-18<"), 17,
                                                                   "<Data>2014-12-19<");
    maiuscole.replace(maiuscole.find("<Numero>123<"), 12, "<Numero>124<");
    // The first file adds 124 and the second adds 123 of 19 December. The third repeats the first
    // and is turned away, so with the invoice from before there are three in all.
    const std::vector<std::string> simili = Importa(Cartella({{"1.xml", maiuscole}, {"2.xml", altroGiorno},
                                                              {"3.xml", maiuscole}}));
    EXPECT_EQ(Int("select count(*) from Fornitori where lower(Ditta)='mario rossi'"), 1);
    EXPECT_EQ(Int("select count(distinct idFornitore) from FattureElettroniche"), 1);
    EXPECT_EQ(Text("select Numero from FattureElettroniche where Data='2014-12-19'"), "123");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 3);
    EXPECT_NE(DopoIlFile(simili, "3.xml").find("gi\xC3\xA0 registrata: n. 124"), std::string::npos);

    // A name or a VAT code longer than its column is stored cut: the cut value finds the supplier again.
    struct Lungo {
        std::string Testo;
        std::string Fornitore;
    };
    // The second supplier's code makes 20 characters with its country, more than the 16 its column
    // keeps. If the search used the full value it would never match the stored one, and each run
    // would add another card.
    const Lungo lunghi[] = {
        {std::string(persona).replace(persona.find("<Nome>Mario</Nome><Cognome>Rossi</Cognome>"), 42,
                                      "<Nome>Maria Giuseppina Annunziata Immacolata</Nome><Cognome>Della Valle "
                                      "Sanseverino</Cognome>"),
         "Ditta like 'Maria Giuseppina%'"},
        {Variante("<IdPaese>IT</IdPaese>\n          <IdCodice>01234567890</IdCodice>",
                  "<IdPaese>CH</IdPaese>\n          <IdCodice>CHE123456789MWST00</IdCodice>"),
         "PIVA like 'CH%'"},
    };
    for (const Lungo& lungo : lunghi) {
        Importa(Cartella({{"lungo.xml", lungo.Testo}}));
        // The second run is the real check: the supplier must be found by its cut value, and only
        // then can the invoice be known as registered.
        const std::vector<std::string> ripetuto = Importa(Cartella({{"lungo.xml", lungo.Testo}}));
        EXPECT_EQ(Int("select count(*) from Fornitori where " + lungo.Fornitore), 1) << lungo.Fornitore;
        EXPECT_NE(DopoIlFile(ripetuto, "lungo.xml").find("gi\xC3\xA0 registrata"), std::string::npos)
            << lungo.Fornitore;
    }

    // A line the archive refuses undoes its whole document: no invoice, no supplier, no link.
    Svuota();
    // So does an invoice the archive refuses: the list is left on its rows, not on the refused one.
    if (IsPostgres()) {
        Exec("create function rifiuta_riga() returns trigger as $$ begin if new.Descrizione = 'ROMPI' then raise "
             "exception 'riga rifiutata'; end if; return new; end $$ language plpgsql");
        Exec("create trigger riga_rotta before insert on RigheFattureElettroniche for each row execute function "
             "rifiuta_riga()");
        Exec("create function rifiuta_fattura() returns trigger as $$ begin if new.Numero = 'ROTTA' then raise "
             "exception 'fattura rifiutata'; end if; return new; end $$ language plpgsql");
        Exec("create trigger fattura_rotta before insert on FattureElettroniche for each row execute function "
             "rifiuta_fattura()");
    } else {
        damCondavero->dbCondavero->Execute("create trigger riga_rotta before insert on RigheFattureElettroniche when "
                                           "new.Descrizione='ROMPI' begin select raise(abort,'riga rifiutata'); end");
        damCondavero->dbCondavero->Execute("create trigger fattura_rotta before insert on FattureElettroniche when "
                                           "new.Numero='ROTTA' begin select raise(abort,'fattura rifiutata'); end");
    }
    // The archive's refusal of the invoice is shown as the data module shows it.
    support::AnswerWith(vcl::IDOK, "fattura rifiutata");
    // The first file fails at its line, when its invoice has already been written, and the third
    // at the invoice itself. The sound one between them must be stored in full.
    const std::vector<std::string> rotta = Importa(Cartella({
        {"1_rotta.xml", Variante("DESCRIZIONE DELLA FORNITURA", "ROMPI")},
        {"2_sana.xml", Variante("<Numero>123</Numero>", "<Numero>999</Numero>")},
        {"3_rifiutata.xml", Variante("<Numero>123</Numero>", "<Numero>ROTTA</Numero>")},
    }));
    EXPECT_TRUE(Contiene(rotta, "Documento non acquisito: la riga 1 della fattura 123 non \xC3\xA8 stata registrata"));
    EXPECT_NE(DopoIlFile(rotta, "3_rifiutata.xml").find("Documento non acquisito: "), std::string::npos)
        << DopoIlFile(rotta, "3_rifiutata.xml");
    // Back in browse state and with one record, the list can be used straight away. A record left
    // in insertion would show as another state.
    EXPECT_EQ(Form->Master()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Form->Master()->RecordCount(), 1);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1);
    EXPECT_EQ(Text("select Numero from FattureElettroniche"), "999");
    // The one card and the one link belong to 2_sana.xml, which has the same supplier as the two
    // refused documents.
    EXPECT_EQ(Int("select count(*) from Fornitori where PIVA='IT01234567890'"), 1);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore in(select idFornitore from Fornitori "
                  "where PIVA='IT01234567890')"), 1);

    // A condominium's code with blanks around it still finds its invoices.
    Svuota();
    // The triggers set above are still in place, but this sample has neither of the values they
    // refuse.
    Exec("update Condomini set CF=' 09876543210 ' where idCondominio=" + std::to_string(idCondominio));
    Importa(Cartella({{"spazi.xml", Campione("IT01234567890_FPR01.xml")}}));
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where idCondominio=" + std::to_string(idCondominio)), 1);
}

TEST_P(Acquisizione, VatCodesAreNormalised)
{
    struct Caso {
        const char* Testo;
        const char* Atteso;
    };
    // Eleven digits that begin with 0 or 8 get IT in front, those that begin with 9 stay as they
    // are, and a code that already has its country is not given it twice. Blanks around the code
    // are removed, and an empty code stays empty and does not become a bare "IT".
    for (const Caso& caso : {Caso{"01234567897", "IT01234567897"}, Caso{"91234567897", "91234567897"}, Caso{"", ""},
                             Caso{"IT01234567897", "IT01234567897"}, Caso{" 81234567897 ", "IT81234567897"}})
        EXPECT_EQ(contesto::test::Utf8(TfrmFattureElettroniche::NormalizzaPartitaIva(vornbase::clsString(caso.Testo))),
                  caso.Atteso) << caso.Testo;
}

// Every test above runs once on each database, so its SQL has to be valid in both; only the
// triggers are written separately for each.
INSTANTIATE_TEST_SUITE_P(Database, Acquisizione, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace fatture::test

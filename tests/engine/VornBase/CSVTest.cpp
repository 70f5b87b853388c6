/*
 * Drives clsCSV through parsing, writing, column lookup, row editing and the building of binary
 * message catalogues. Cells reads a whole table back as nested vectors, so one comparison covers
 * the number of rows, their lengths and their text. Tests that write files do so under a temporary
 * folder of their own. The catalogue tests look into the produced bytes with Word, which reads
 * them as little-endian numbers.
 */
#include "engine/VornBase/clsCSV.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsRecord.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsCSV;
using vornbase::clsPCollection;
using vornbase::clsString;
using vornbase::testing::Bytes;
using vornbase::testing::ReadAll;
using vornbase::testing::Str;
using vornbase::testing::TempFolder;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A row for which GetRow gives null comes out as an empty list, which differs from a row holding
// one empty cell.
Rows Cells(const clsCSV& table)
{
    Rows rows;
    for (int row = 0; row < table.Count(); ++row) {
        rows.emplace_back();
        const auto* cells = table.GetRow(row);
        for (int i = 0; cells && i < cells->Count(); ++i)
            rows.back().push_back(Str(table.GetCell(row, i)));
    }
    return rows;
}

TEST(CSVTest, ParseTable)
{
    // Separator 0 lets the table choose: two semicolons beat one comma and two commas beat one
    // tab, while at one each the comma beats the semicolon and the semicolon beats the tab. Quoted
    // cells keep separators, line breaks and inner blanks, and a doubled quote stands for one. A
    // separator at the end of a line opens no further cell. One blank line between rows vanishes,
    // but two leave one row with an empty cell, and so does a line break at the very start.
    const struct {
        std::string text;
        char separator;
        Rows rows;
    } cases[] = {
        {"a;b;c,d", 0, {{"a", "b", "c,d"}}},
        {"a,b;c", 0, {{"a", "b;c"}}},
        {"a\tb,c,d", 0, {{"a\tb", "c", "d"}}},
        {"a\tb\tc;d", 0, {{"a", "b", "c;d"}}},
        {"a\tb;c", 0, {{"a\tb", "c"}}},
        {"a;b,c", ',', {{"a;b", "c"}}},
        {"\"a;b\";c", 0, {{"a;b", "c"}}},
        {"\"x\ny\",z\nq", 0, {{"x\ny", "z"}, {"q"}}},
        {"\"say \"\"hi\"\"\",b", 0, {{"say \"hi\"", "b"}}},
        {" \"  x \" ", 0, {{"  x "}}},
        {"a,b,c\n\nd,e", 0, {{"a", "b", "c"}, {"d", "e"}}},
        {"a,b,c\n\n\nd,e", 0, {{"a", "b", "c"}, {""}, {"d", "e"}}},
        {"a,b,\r\n", 0, {{"a", "b"}}},
        {"a,,b", 0, {{"a", "", "b"}}},
        {"a,b\r\nc,d\re,f\ng", 0, {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g"}}},
        {"\na", 0, {{""}, {"a"}}},
        {"solo", 0, {{"solo"}}},
        {"", 0, {}},
    };
    for (const auto& row : cases) {
        clsCSV table(Bytes(row.text), row.separator);
        EXPECT_EQ(Cells(table), row.rows) << row.text;
    }
}

TEST(CSVTest, ParseAppendsToTheTable)
{
    clsCSV table;
    // Parse returns the rows now in the table, not those just added: 1, then 1 + 2 = 3.
    EXPECT_EQ(table.Parse(clsString("a,b")), 1);
    EXPECT_EQ(table.Parse(clsString("c,d\ne")), 3);
}

TEST(CSVTest, WritingText)
{
    clsCSV table(clsString("a,b\nc,d"), 0);
    EXPECT_EQ(Str(table.ToText(';')), "a;b\r\nc;d\r\n");
    // Separator 0 writes nothing between the cells, so "a" and "b" run together.
    EXPECT_EQ(Str(table.ToText(0)), "ab\r\ncd\r\n");
    EXPECT_EQ(Str(table.GetRowText(1, '|')), "c|d");
    EXPECT_EQ(Str(table.GetRowText(5, '|')), "");

    const TempFolder temp;
    const auto path = temp.Path() / "table.csv";
    EXPECT_TRUE(table.SaveToFile(Bytes(path.string())));
    // Without a separator from the constructor's caller beyond 0, the file gets tabs.
    EXPECT_EQ(ReadAll(path), "a\tb\r\nc\td\r\n");
    // This table was given ';', so it does not look for another separator and the tab stays inside
    // a single cell.
    clsCSV loaded(';');
    EXPECT_TRUE(loaded.LoadFromFile(Bytes(path.string())));
    EXPECT_EQ(Cells(loaded), (Rows{{"a\tb"}, {"c\td"}}));

    clsCSV empty;
    // Saving an empty table reports failure, yet the file is left there with zero bytes, which the
    // next load relies on.
    EXPECT_FALSE(empty.SaveToFile(Bytes(path.string())));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // Loading an empty file fails too, and the rows held before are gone.
    EXPECT_FALSE(loaded.LoadFromFile(Bytes(path.string())));
    EXPECT_EQ(loaded.Count(), 0);
    std::filesystem::remove(path);
    EXPECT_FALSE(loaded.LoadFromFile(Bytes(path.string())));
}

TEST(CSVTest, ColumnsByName)
{
    clsCSV table(clsString("Data;Importo1;Importo;Causale\n01/01;1;2,50;Rata"), 0);
    // Names match as a whole, ignoring case: the search passes Importo1 and stops at column 2, and
    // the shortened "Import" finds nothing.
    EXPECT_EQ(table.FindColumn(clsString("IMPORTO")), 2);
    EXPECT_EQ(table.FindColumn(clsString("Import")), -1);
    EXPECT_EQ(Str(table.GetCellByName(1, clsString("importo"))), "2,50");
    EXPECT_EQ(Str(table.GetCellByName(1, clsString("Nessuna"))), "");
    EXPECT_EQ(Str(table.GetCell(1, 9)), "");
    EXPECT_EQ(Str(table.GetCell(7, 0)), "");
    EXPECT_EQ(table.GetColumnCount(), 4);
    EXPECT_EQ(clsCSV().GetColumnCount(), 0);
    EXPECT_EQ(clsCSV().FindColumn(clsString("x")), -1);
}

TEST(CSVTest, FieldsAndEmptyRows)
{
    clsCSV table;
    // The flag starts a new row and the result is the cell's position in its row. Without a row
    // there is nothing to append to, hence -1; afterwards "a" opens row 0 at 0 and "b" joins it at
    // 1.
    EXPECT_EQ(table.AddField(clsString("x"), false), -1);
    EXPECT_EQ(table.AddField(clsString("a"), true), 0);
    EXPECT_EQ(table.AddField(clsString("b"), false), 1);
    EXPECT_EQ(table.AddField(clsString(""), true), 0);
    EXPECT_EQ(table.AddField(clsString("c"), true), 0);
    table.AddField(clsString(""), true);
    EXPECT_TRUE(table.IsRowEmpty(1));
    EXPECT_FALSE(table.IsRowEmpty(2));
    // A row beyond the end counts as empty.
    EXPECT_TRUE(table.IsRowEmpty(99));
    table.RemoveEmptyRows();
    EXPECT_EQ(Cells(table), (Rows{{"a", "b"}, {"c"}}));
}

TEST(CSVTest, ColumnTextAndTable)
{
    clsCSV table(clsString("id,it\nab,x\nc,yz"), 0);
    // Column 1 from row 1 to the end, each text followed by the separator, the last one too. The
    // expected string needs its explicit length 5 because it holds zero bytes.
    const clsString text = table.GetColumnText(1, 1, -1, '\0');
    EXPECT_EQ(Str(text), std::string("x\0yz\0", 5));
    // The words are 1, 100, 2 and 102, least significant byte first. 100 is the base passed in;
    // the second text lies 2 bytes further, after "x" and its zero byte.
    const clsString bytes = table.GetColumnTable(1, 100, 1, -1);
    const std::string expected = std::string("\x01\0\0\0\x64\0\0\0\x02\0\0\0\x66\0\0\0", 16);
    EXPECT_EQ(Str(bytes), expected);
    EXPECT_EQ(Str(table.GetColumnText(0, 0, 2, ';')), "id;ab;");
}

TEST(CSVTest, MapColumns)
{
    clsCSV table(clsString("Codice Fiscale;Nome;Cognome e Nome"), 0);
    clsPCollection<clsString> names(1);
    for (const char* name : {"nome", "fiscale", "nome", "assente"})
        names.Add(new clsString(name));
    clsPCollection<int> indexes(1);
    // The result counts the names found. "nome" takes column 1, "fiscale" matches part of the
    // heading of column 0, and the second "nome" gets column 2 because column 1 is already taken.
    EXPECT_EQ(table.MapColumns(names, indexes), 3);
    EXPECT_EQ(indexes.GetValue(0), 1);
    EXPECT_EQ(indexes.GetValue(1), 0);
    EXPECT_EQ(indexes.GetValue(2), 2);
    EXPECT_EQ(indexes.GetValue(3), -1);
}

TEST(CSVTest, ExtractColumns)
{
    clsCSV table(clsString("Nome;Cognome;CF\nMario;Rossi;RSSMRA\nAnna;Bianchi;BNCNNA"), 0);
    clsCSV target;
    // Commas part the target columns, the name after the colon is the new heading, and '+' joins
    // source cells with nothing between them: Rossi and Mario give "RossiMario". An unknown source
    // such as Manca still yields its column, with empty cells.
    EXPECT_EQ(table.ExtractCSV(clsString("Cognome+Nome:Nominativo,CF:CodiceFiscale,Manca:Vuota"), target), 3);
    EXPECT_EQ(Cells(target), (Rows{{"Nominativo", "CodiceFiscale", "Vuota"},
                                   {"RossiMario", "RSSMRA", ""},
                                   {"BianchiAnna", "BNCNNA", ""}}));
    try {
        table.ExtractCSV(clsString("CF:X"), table);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "clsCSV::ExtractCSV has been applyed to itself!");
    }
}

} // namespace

namespace {

// Builds the number from the highest byte down, so the result does not depend on the processor's
// byte order. The cast keeps bytes above 127 from being sign-extended.
std::uint32_t Word(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + std::size_t(i)]);
    return value;
}

TEST(CSVTest, MessageCatalogues)
{
    clsCSV table(clsString("#msgid;it;en\nSi;Si;Yes\nNo;No;No"), 0);
    vornbase::clsCollection<vornbase::clsRecord, clsString> catalogues(true);
    EXPECT_EQ(table.BuildCatalogues(catalogues), 2);
    EXPECT_EQ(Str(*catalogues.KeyAt(0)), "it");
    EXPECT_EQ(Str(*catalogues.KeyAt(1)), "en");
    const std::string en = Str(*catalogues.GetAt(1));
    // Header of a gettext MO file: magic number, revision 0, 2 strings, source table at 28,
    // translation table at 44, and no hash table. 28 is seven words of 4 bytes; 44 adds two source
    // entries of 8 bytes.
    const std::uint32_t header[] = {0x950412de, 0, 2, 28, 44, 0, 0};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(Word(en, 4 * i), header[i]) << i;
    // Source strings start after the 60 bytes of header and tables, translations after the sources.
    EXPECT_EQ(Word(en, 28), 2u);
    // An entry holds a length without the closing zero byte, then an offset: "Si" lies at 60, "No"
    // at 60 + 2 + 1 = 63, "Yes" at 66 with length 3, and its neighbour at 66 + 3 + 1 = 70.
    EXPECT_EQ(Word(en, 32), 60u);
    EXPECT_EQ(Word(en, 40), 63u);
    EXPECT_EQ(Word(en, 44), 3u);
    EXPECT_EQ(Word(en, 48), 66u);
    EXPECT_EQ(Word(en, 56), 70u);
    EXPECT_EQ(en.substr(60), std::string("Si\0No\0Yes\0No\0", 13));
}

TEST(CSVTest, CataloguesAreWrittenPerLanguage)
{
    const TempFolder temp;
    const auto folder = temp.Path() / "mo";
    clsCSV table(clsString("#msgid;it;../x;en\nSi;Si;Z;Yes"), 0);
    // The test creates neither "mo" nor the language folders, so the call must. The heading "../x"
    // gets no catalogue: two are counted for three language columns, and nothing appears beside
    // the folder.
    EXPECT_EQ(table.WriteCatalogues(Bytes((folder / "app.mo").string())), 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "it/app.mo"));
    EXPECT_TRUE(std::filesystem::exists(folder / "en/app.mo"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "x"));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(clsCSV().WriteCatalogues(Bytes((folder / "app.mo").string())), 0);
}

} // namespace

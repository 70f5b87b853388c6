// The archive of municipalities and foreign states as the pickers read it: its two tables, their rows and the
// lookups by code.
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/fisco/clsFisco.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <set>
#include <string>

namespace {

using ferrolo::clsFisco;
using vornbase::clsString;

// Reads a field of the row the query stands on, so the caller must have checked SqlEof first, as
// PerOgniRiga does.
std::string Testo(clsFisco& fisco, int query, const char* campo)
{
    return fisco.SqlGetTextFieldByName(query, clsString(campo), -1).ToStdString();
}

// The length is compared first, so an empty text fails for a nonzero quante. The cast to unsigned
// char is needed because isdigit has undefined behaviour for negative values, which accented
// Windows-1252 letters give where char is signed.
bool Cifre(const std::string& testo, std::size_t quante)
{
    return testo.size() == quante &&
           std::all_of(testo.begin(), testo.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Every row of the select, the query closed at the end.
int PerOgniRiga(clsFisco& fisco, const char* select, const std::function<void(int)>& riga)
{
    // A negative handle is recorded as a failure but does not leave the function: the loop
    // condition keeps it away from SqlEof, riga is not called and the count comes back as 0.
    const int query = fisco.SqlQuery(clsString(select), false, clsString());
    EXPECT_GE(query, 0) << select;
    int righe = 0;
    // The loop itself moves the query on after each call of riga, so the callback must only read
    // the current row. Moving the query inside it would skip rows and spoil the count.
    for (; query >= 0 && !fisco.SqlEof(query); fisco.SqlNext(query), ++righe)
        riga(query);
    fisco.SqlClose(query);
    return righe;
}

// One archive for the whole program, as the pickers keep it.
clsFisco& Fisco()
{
    // Constructed at the first call and shared by the tests that follow, so a test must leave the
    // tables as it found them.
    static clsFisco fisco;
    return fisco;
}

// Checks the definitions rather than the rows. The type text has one letter per column, so
// "LTTTTTTT" stands for eight columns and "LTL" for three, and a column added to a table must
// change it here too.
TEST(FiscoTest, TheTablesAreDefinedAsTheEngineListsThem)
{
    struct Caso {
        const char* Tabella;
        const char* Tipi;
        const char* Chiave;
        const char* Ordine;
    };
    for (const Caso& caso : {Caso{"Comuni", "LTTTTTTT", "idComune", "Comune"},
                             Caso{"StatiEsteri", "LTL", "idStatoEstero", "StatoEstero"}}) {
        const ferrolo::clsRowSet* tabella = Fisco().FindRowSet(clsString(caso.Tabella));
        // The pointer is dereferenced next, so a missing table has to end the test here. The table
        // after it in the list is then not checked.
        ASSERT_NE(tabella, nullptr) << caso.Tabella;
        const ferrolo::clsTableInfo& info = tabella->TableInfo();
        EXPECT_EQ(info.FieldTypes.ToStdString(), caso.Tipi);
        EXPECT_EQ(info.PrimaryKey.ToStdString(), caso.Chiave);
        EXPECT_EQ(info.OrderBy.ToStdString(), caso.Ordine);
        EXPECT_EQ(info.FolderId, 2) << caso.Tabella;
    }
}

TEST(FiscoTest, TheFirstMunicipalityIsRowOneAndACodeFindsItsOwnRow)
{
    clsFisco& fisco = Fisco();
    // The expectations inside the callback run once per row found, so a select without rows would
    // pass them unseen. The check that righe is 1 closes that gap and also shows that the key is
    // not repeated.
    int righe = PerOgniRiga(fisco, "select * from Comuni where idComune=1", [&](int q) {
        EXPECT_EQ(Testo(fisco, q, "Comune"), "ACCIANO");
        EXPECT_EQ(Testo(fisco, q, "Provincia"), "AQ");
        EXPECT_EQ(Testo(fisco, q, "Regione"), "ABR");
        EXPECT_EQ(Testo(fisco, q, "CAP"), "67020");
        EXPECT_EQ(Testo(fisco, q, "Codice"), "A018");
        EXPECT_EQ(Testo(fisco, q, "ISTAT"), "066001");
    });
    EXPECT_EQ(righe, 1);
    // This lookup goes through Codice, which is not the primary key, and again has to find exactly
    // one row.
    righe = PerOgniRiga(fisco, "select * from Comuni where Codice='A345'", [&](int q) {
        EXPECT_EQ(Testo(fisco, q, "Comune"), "L'AQUILA");
        EXPECT_EQ(Testo(fisco, q, "Provincia"), "AQ");
    });
    EXPECT_EQ(righe, 1);
    // Accents stay as Windows-1252 letters.
    PerOgniRiga(fisco, "select * from Comuni where Codice='A074'",
                [&](int q) { EXPECT_EQ(Testo(fisco, q, "Comune"), "AGLI\xC8"); });
}

// Goes over the whole table once and gathers codes and provinces on the way. Failures are
// expectations, not assertions, so one bad row is reported with its name and the scan goes on.
TEST(FiscoTest, EveryMunicipalityHasWellFormedCodes)
{
    static const std::set<std::string> regioni = {"ABR", "BAS", "CAL", "CAM", "EMR", "FVG", "LAZ", "LIG", "LOM", "MAR",
                                                  "MOL", "PIE", "PUG", "SAR", "SIC", "TAA", "TOS", "UMB", "VDA", "VEN"};
    clsFisco& fisco = Fisco();
    std::set<std::string> codici;
    std::set<std::string> province;
    const int righe = PerOgniRiga(fisco, "select * from Comuni", [&](int q) {
        const std::string comune = Testo(fisco, q, "Comune");
        const std::string codice = Testo(fisco, q, "Codice");
        // The form is one capital and three digits, such as "A018". The size test must come first:
        // it guards codice[0], and substr(1) would throw on an empty text.
        EXPECT_TRUE(codice.size() == 4 && std::isupper(static_cast<unsigned char>(codice[0])) &&
                    Cifre(codice.substr(1), 3))
            << comune << " " << codice;
        // The insert gives false in second when the code is already in the set, so uniqueness is
        // tested in the same pass.
        EXPECT_TRUE(codici.insert(codice).second) << "codice ripetuto " << codice;
        // ISTAT and CAP are compared as texts because leading zeros count: "066001" has six
        // characters but would lose one as a number.
        EXPECT_TRUE(Cifre(Testo(fisco, q, "ISTAT"), 6)) << comune;
        EXPECT_TRUE(Cifre(Testo(fisco, q, "CAP"), 5)) << comune;
        EXPECT_EQ(regioni.count(Testo(fisco, q, "Regione")), 1u) << comune;
        // A name that is already in capitals comes back from Upper unchanged, so this fails on any
        // letter that Upper would alter.
        EXPECT_EQ(comune, clsString(comune.c_str()).Upper().ToStdString());
        province.insert(Testo(fisco, q, "Provincia"));
    });
    // Lower bounds, not exact counts: the table may grow without touching the test, while an empty
    // or cut one fails.
    EXPECT_GT(righe, 7800);
    EXPECT_GT(province.size(), 100u);
}

TEST(FiscoTest, ForeignStatesCarryTheirCodeAsANumber)
{
    clsFisco& fisco = Fisco();
    std::set<std::string> nomi;
    // Both codes start at 0, which lies outside the accepted range of 1 to 999, so a state that is
    // not found fails the comparison at the end.
    int afghanistan = 0;
    int abuDhabi = 0;
    const int righe = PerOgniRiga(fisco, "select * from StatiEsteri", [&](int q) {
        const std::string nome = Testo(fisco, q, "StatoEstero");
        // Codice is a number in this table, the last L of "LTL", while in Comuni it is a text such
        // as "A018".
        const int codice = fisco.SqlGetIntFieldByName(q, clsString("Codice"), -1);
        EXPECT_TRUE(codice >= 1 && codice <= 999) << nome;
        EXPECT_FALSE(nome.empty());
        EXPECT_EQ(nome, clsString(nome.c_str()).Upper().ToStdString());
        EXPECT_TRUE(nomi.insert(nome).second) << "stato ripetuto " << nome;
        if (nome == "AFGHANISTAN")
            afghanistan = codice;
        if (nome == "ABU DHABI")
            abuDhabi = codice;
    });
    EXPECT_GE(righe, 2);
    EXPECT_EQ(afghanistan, 2);
    EXPECT_EQ(abuDhabi, 238);
}

}  // namespace

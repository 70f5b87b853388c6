/*
 * Checks how macro definitions are parsed into tables of fields, and how those fields are filled
 * from a record. A definition gives each field a placeholder and, where it names a table column,
 * an entry in the select list. Values then come from three sources: the current row of a query,
 * values set by the program, and formulas over the other fields. The parsing tests need no
 * database; the record tests run on SQLite and PostgreSQL.
 */
#include "DbFixture.h"

#include "engine/data/clsMacros.h"

#include <gtest/gtest.h>

namespace db::test {
namespace {

TEST(MacroTest, DefinitionLinesGiveTablesAndTheSelectList)
{
    clsMacros macro;
    // Each string is a table name, an equals sign and fields parted by commas, each with a type
    // letter, a colon and its source. The comma that ends the first string adds no field: it still
    // has four.
    EXPECT_EQ(macro.DefinisciMacro({"[]=T:Condomini.Nome,D:Rate.Data,T:@.oggi,I:*.RateDaPagare=SommaRate-Versate,",
                                    "[VERSAMENTI]=T:*.Interno,D:*.DataVersamento,I:*.RataVersata"}),
              2);
    ASSERT_EQ(macro.NumeroTabelle(), 2);
    const clsTabellaMacro* principale = macro.Tabella(0);
    ASSERT_NE(principale, nullptr);
    EXPECT_EQ(principale->NomeTabella, "[]");
    ASSERT_EQ(principale->Campi.size(), 4u);
    const clsCampoMacro& nome = principale->Campi[0];
    // The placeholder of a column is the first three letters of its table, an underscore and the
    // column name. Sources that begin with @ or * use the bare name, as in #oggi# and #Interno#.
    EXPECT_EQ(nome.Segnaposto, "#Con_Nome#");
    EXPECT_EQ(nome.ColonnaSelect, "Condomini.Nome");
    // Genere is 0 for a column, 1 for a value the program supplies (@) and 2 for a field with a
    // formula after its own equals sign.
    EXPECT_EQ(nome.Genere, 0);
    EXPECT_EQ(principale->Campi[1].Segnaposto, "#Rat_Data#");
    EXPECT_EQ(principale->Campi[1].TipoCampo, 2);
    EXPECT_EQ(principale->Campi[2].Segnaposto, "#oggi#");
    EXPECT_EQ(principale->Campi[2].Genere, 1);
    const clsCampoMacro& formula = principale->Campi[3];
    EXPECT_EQ(formula.Genere, 2);
    EXPECT_EQ(formula.TipoCampo, 1);
    EXPECT_EQ(formula.NomeMacro, "RateDaPagare");
    EXPECT_EQ(formula.FormulaCampo, "SommaRate-Versate");
    EXPECT_EQ(formula.Segnaposto, "#RateDaPagare#");
    EXPECT_EQ(macro.Tabella(1)->Campi[0].Segnaposto, "#Interno#");
    EXPECT_EQ(macro.IndiceTabella("[VERSAMENTI]"), 1);

    // Only fields that name a table are selected, so #oggi# and the formula are left out. With
    // true each column gets its placeholder, without the # signs, as alias. A table with only *
    // fields and an index out of range both give an empty list.
    EXPECT_EQ(macro.CampiSQL(0, true), "Condomini.Nome as Con_Nome,Rate.Data as Rat_Data");
    EXPECT_EQ(macro.CampiSQL(0, false), "Condomini.Nome,Rate.Data");
    EXPECT_EQ(macro.CampiSQL(1, true), "");
    EXPECT_EQ(macro.CampiSQL(2, true), "");
    EXPECT_EQ(macro.Tabella(2), nullptr);

    // A value is accepted only for a placeholder defined in an existing table; otherwise the
    // answer is false.
    EXPECT_TRUE(macro.ImpostaValoreMacro(0, "#oggi#", "16/12/26"));
    EXPECT_FALSE(macro.ImpostaValoreMacro(0, "#ieri#", "x"));
    EXPECT_FALSE(macro.ImpostaValoreMacro(5, "#oggi#", "x"));
    EXPECT_FALSE(macro.ValoriRecord(5, nullptr));

    // A new definition replaces the earlier ones: one table remains, not three.
    macro.DefinisciMacro({"[]=T:Persone.Nome"});
    EXPECT_EQ(macro.NumeroTabelle(), 1);
    EXPECT_EQ(macro.CampiSQL(0, true), "Persone.Nome as Per_Nome");
}

// Gives the record tests a query on two rows, the first full and the second null in every column
// but the key.
class MacroRecordTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Lettere (idLettera %ID%, Nome %TEXT%, Importo numeric(19,4), Data %DATETIME%, "
            "bFlag %BOOL%, Versate numeric(19,4))");
        Connection.Execute("insert into Lettere (Nome, Importo, Data, bFlag, Versate) values "
                           "('  Città  ', 1234.5, '2024-03-05 14:07:09', 1, 200)");
        Connection.Execute("insert into Lettere (Nome) values (null)");
        Lettere.SetConnection(&Connection);
        // The aliases must match what the macros look for: Let_Nome serves Lettere.Nome, Imp
        // serves *.Imp. Importo is selected twice so that one amount can be shown under two type
        // letters.
        Lettere.SetSQL("select Nome as Let_Nome, Importo as Imp, Importo as Netto, Data as Let_Data, "
                       "bFlag as Let_bFlag, Versate from Lettere order by idLettera");
        Lettere.Open();
    }
    std::string Valore(const clsMacros& macro, std::size_t i) const { return macro.Tabella(0)->Campi[i].ValoreCampo; }

    TADOQuery Lettere;
};

TEST_P(MacroRecordTest, ValuesOfARecordByTypeAndFormulas)
{
    clsMacros macro;
    macro.DefinisciMacro({"[]=T:Lettere.Nome,I:*.Imp,N:*.Netto,D:Lettere.Data,B:Lettere.bFlag,I:*.Versate,"
                          "T:@.oggi,I:@.SommaRate,I:*.Resto=SommaRate-Versate,T:*.Eco=Imp,T:*.Vuota=Mancante,"
                          "T:Lettere.Assente"});
    macro.ImpostaValoreMacro(0, "#oggi#", "16/12/26");
    macro.ImpostaValoreMacro(0, "#SommaRate#", "1500.25");
    ASSERT_TRUE(macro.ValoriRecord(0, &Lettere));
    // The blanks around the name are trimmed and the accented letter, two bytes in UTF-8, becomes
    // the single byte E0.
    EXPECT_EQ(Valore(macro, 0), "Citt\xe0");
    EXPECT_EQ(Valore(macro, 1), "1.234,50");
    EXPECT_EQ(macro.Tabella(0)->Campi[1].ImportoCampo, 12345000);
    EXPECT_EQ(Valore(macro, 2), "1234,50");
    EXPECT_EQ(Valore(macro, 3), "05/03/24");
    EXPECT_EQ(Valore(macro, 4), "S");
    EXPECT_EQ(Valore(macro, 6), "16/12/26");
    EXPECT_EQ(Valore(macro, 7), "1.500,25");
    // 1500.25 set by the program less 200 from the row gives 1300.25, shown with the format of
    // type I.
    EXPECT_EQ(Valore(macro, 8), "1.300,25") << "a program amount reaches the formula";
    EXPECT_EQ(Valore(macro, 9), "1234.5") << "the variable of an amount";
    EXPECT_EQ(Valore(macro, 10), "") << "a variable no macro defines";
    EXPECT_EQ(Valore(macro, 11), "") << "a column the select lacks";

    // The same object is filled again from the null row, so nothing of the first may remain: texts
    // and dates become empty, amounts 0,00 and the flag N. The program's 1500.25 stays, and the
    // formula now subtracts nothing from it.
    Lettere.Next();
    ASSERT_TRUE(macro.ValoriRecord(0, &Lettere));
    EXPECT_EQ(Valore(macro, 0), "");
    EXPECT_EQ(Valore(macro, 1), "0,00");
    EXPECT_EQ(Valore(macro, 3), "") << "a null date";
    EXPECT_EQ(Valore(macro, 4), "N");
    EXPECT_EQ(Valore(macro, 8), "1.500,25");
}

INSTANTIATE_TEST_SUITE_P(Db, MacroRecordTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test

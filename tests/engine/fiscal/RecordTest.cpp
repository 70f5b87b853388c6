// The builder's records and files, without a database.
#include "engine/fiscal/clsCU.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsRecordADE.h"
#include "engine/state/Gestione.h"
#include "engine/common/UtilFiles.h"
#include "tests/engine/rules/ArchivioFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vornbase::clsRecordADE;
using vornbase::clsString;

std::string Utf8(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

// Makes a record of exactly the given length: the type letter and lunghezza - 1 blanks. The
// returned pointer lets a test place the control character, or a wrong field, after the record has
// joined cu.Records.
clsRecordADE* Aggiungi(clsCU& cu, char tipo, int lunghezza)
{
    auto* record = new clsRecordADE;
    record->AppendChar(static_cast<unsigned char>(tipo));
    record->AddBlanks(lunghezza - 1);
    cu.Records.Add(record);
    return record;
}

TEST(ClsCUTest, TheConstructorLeavesEverythingEmptyButOfficeModeAndProducer)
{
    clsCU cu(0, clsString("01234567897"));
    EXPECT_EQ(cu.CodiceCarica, 13);
    EXPECT_EQ(cu.Modo, 1);
    EXPECT_EQ(Utf8(cu.CFProduttore), "01234567897");
    EXPECT_EQ(cu.idAmministratore, 0);
    EXPECT_EQ(cu.Records.Count(), 0);
    EXPECT_EQ(cu.File.Count(), 0);
    EXPECT_FALSE(cu.Singolo);
    // An end left at 0 means an open period: FiltroPeriodo then runs to 9999-12-31.
    EXPECT_EQ(cu.Al, 0);
}

TEST(ClsCUTest, ClosingPadsToTheControlCharacterAndNeverWritesPastIt)
{
    clsCU cu(0, clsString());
    clsRecordADE record;
    // The first 89 columns are the positional part, so the coded fields begin at column 89,
    // counted from 0.
    record.AddPadded(89, clsString("D"));
    // Each field takes 24 columns, 8 of code and 16 of value. Three of them make the 72 columns
    // read below, the last one ending in 6 blanks.
    record.AddNpText(clsString("DA002002"), clsString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"));
    // 40 characters: 16, then "+" and 15, then "+" and the last 9.
    EXPECT_EQ(Utf8(record.Mid(89, 72)), "DA002002ABCDEFGHIJKLMNOPDA002002+QRSTUVWXYZ01234DA002002+56789ABCD      ");
    ASSERT_TRUE(cu.ChiudiRecord(record));
    // The fields may fill 1889 columns; 8 blanks and the control "A" bring the record to 1898,
    // with the "A" in column 1897.
    EXPECT_EQ(record.Length(), 1898);
    EXPECT_EQ(Utf8(record.Mid(1881, 17)), std::string(16, ' ') + "A");

    clsRecordADE pieno;
    // The exact limit: a record already full to 1889 still closes.
    pieno.AddBlanks(1889);
    ASSERT_TRUE(cu.ChiudiRecord(pieno));
    EXPECT_EQ(pieno.Length(), 1898);
    // One column past the fields' end is refused, as it stands.
    clsRecordADE oltre;
    oltre.AddBlanks(1890);
    EXPECT_FALSE(cu.ChiudiRecord(oltre));
    EXPECT_EQ(oltre.Length(), 1890);

    // A field past column 1889 cannot be closed: the record stays as it is, to be reported.
    clsRecordADE lungo;
    lungo.AddPadded(89, clsString("D"));
    // 75 fields would end exactly at 1889 (89 + 75 * 24); the 76th takes the record to 1913.
    for (int i = 0; i < 76; ++i)
        lungo.AddNpInt(clsString("AU001006"), 1);
    EXPECT_FALSE(cu.ChiudiRecord(lungo));
    EXPECT_EQ(lungo.Length(), 89 + 76 * 24);
}

TEST(ClsCUTest, TheRecordOfThe770ReturnBeginsWithItsPositionalPart)
{
    clsCU cu(0, clsString("01234567897"));
    cu.idFlusso = 42;
    int progressivo = 6;
    clsRecordADE* d = cu.ApriRecordD(clsString("97000000014"), progressivo);
    // The counter is passed by reference and raised before it is written, so 6 gives the number
    // 00000007.
    EXPECT_EQ(progressivo, 7);
    ASSERT_EQ(cu.Records.Count(), 1);
    EXPECT_EQ(cu.Records.GetItem(0), d);
    // The parts add up to 89 columns: 1 for the type, 16 for the tax code, 8 for the number, 3 for
    // "CND", 25 blanks, 20 for the flow and 16 for the producer.
    EXPECT_EQ(Utf8(*d), "D97000000014     00000007CND" + std::string(25, ' ') + "U42" + std::string(17, ' ') +
                            "01234567897     ");
    EXPECT_EQ(d->Length(), 89);
}

TEST(ClsCUTest, AFileWithAWrongRecordIsNamedInTheErrorsAndNotStored)
{
    clsCU cu(0, clsString());
    Aggiungi(cu, 'A', 1898)->PutField(1897, 1, clsString("A"));
    // One column too many. The check counts the line end as well, so 1899 is reported as 1901 and
    // the right 1898 counts as 1900.
    Aggiungi(cu, 'H', 1899);
    Aggiungi(cu, 'Z', 1898)->PutField(1897, 1, clsString("A"));
    std::vector<std::string> messaggi;
    // The answer must be registered before ChiudiFile, which shows the message.
    contesto::test::RispondiMessaggio(messaggi);
    int contatore = 0;
    cu.ChiudiFile(contatore, clsString("97000000014"));
    // The counter rises only when a file is stored.
    EXPECT_EQ(contatore, 0);
    EXPECT_EQ(cu.File.Count(), 0);
    ASSERT_EQ(messaggi.size(), 1u);
    // Rows are counted from 0, so the record after the header is number 1. The message quotes the
    // first 30 characters of the row, here "H" and 29 blanks.
    EXPECT_EQ(messaggi[0], "La riga numero 1 di tipo 'H' \xC3\xA8 di lunghezza errata: 1901 invece di 1900!\n\n[H" +
                               std::string(29, ' ') + "...]");
    ASSERT_EQ(cu.Errori.Count(), 2);
    EXPECT_EQ(Utf8(*cu.Errori.KeyAt(0)), "ERRORE");
    // The stored error is the same text with the blank line turned into one space.
    EXPECT_EQ(Utf8(cu.Errori.GetValueAt(0)),
              "La riga numero 1 di tipo 'H' \xC3\xA8 di lunghezza errata: 1901 invece di 1900! [H" +
                  std::string(29, ' ') + "...]");
    EXPECT_EQ(Utf8(cu.Errori.GetValueAt(1)),
              "Il file 97000000014 non \xC3\xA8 stato creato: contiene righe errate da correggere.");

    // The header stays for the next file, which is gathered whole.
    ASSERT_EQ(cu.Records.Count(), 1);
    EXPECT_EQ(cu.Records.GetItem(0)->Left(1), clsString("A"));
    Aggiungi(cu, 'Z', 1898)->PutField(1897, 1, clsString("A"));
    cu.ChiudiFile(contatore, clsString("97000000014"));
    EXPECT_EQ(contatore, 1);
    ASSERT_EQ(cu.File.Count(), 1);
    const clsString testo = cu.File.GetValueAt(0);
    // Two records, the kept header and the new "Z", each of 1898 characters plus CR and LF.
    EXPECT_EQ(testo.Length(), 3800);
    EXPECT_EQ(Utf8(testo.Mid(1897, 3)), "A\r\n");
    EXPECT_EQ(Utf8(testo.Right(3)), "A\r\n");
    EXPECT_EQ(Utf8(*cu.File.KeyAt(0)), "97000000014");
    // The header outlives a stored file too, so the next file can start from it.
    EXPECT_EQ(cu.Records.Count(), 1);
}

TEST(ClsCUTest, ARecordOfTheRightLengthWithAFieldOverTheEndIsWrongToo)
{
    clsCU cu(0, clsString());
    clsRecordADE* record = Aggiungi(cu, 'D', 1898);
    // The code lands on columns 1889 to 1896, which must be blank. The length is still 1898, so
    // only the check of the content can find it.
    record->PutField(1889, 8, clsString("AU001006"));
    record->PutField(1897, 1, clsString("A"));
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    vornbase::clsCStrings righe;
    EXPECT_FALSE(cu.ControllaRecord(righe));
    // The refused row is still added to the list.
    EXPECT_EQ(righe.Count(), 1);
    ASSERT_EQ(cu.Errori.Count(), 1);
    // Only the first 80 characters are compared, which is why the expected text stops in the
    // middle of a word.
    EXPECT_EQ(Utf8(cu.Errori.GetValueAt(0)).substr(0, 80),
              "La riga numero 0 di tipo 'D' non termina con 8 spazi e la lettera 'A' di control");
}

// The tab keeps the two codes apart in the key: without it "1" with "23" and "12" with "3" would
// give the same one.
TEST(ClsCUTest, TheReplacementKeyJoinsTheTwoCodesWithATab)
{
    clsSostituzioneADE voce;
    voce.CFSostituto = "97000000014";
    voce.CFPercipiente = "RSSMRA85T50A562W";
    EXPECT_EQ(Utf8(voce.Chiave()), "97000000014\tRSSMRA85T50A562W");
    const clsSostituzioneADE copia(voce);
    EXPECT_EQ(Utf8(copia.Chiave()), Utf8(voce.Chiave()));
    EXPECT_EQ(Utf8(clsSostituzioneADE().Chiave()), "\t");
}

TEST(ClsCUTest, TheSoftwareIdentificationNamesVersionInstallationAndFlow)
{
    EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D")));
    // The dots of the version come out as spaces in the identification.
    fiscale::ImpostaVersioneSoftware("2025.1.0.7");
    clsCU cu(0, clsString());
    EXPECT_EQ(Utf8(cu.IdentificativoSoftware(42)), "CONDAVERO 2025 1 0 7 0A1B2C3D F[42]");
    fiscale::ImpostaVersioneSoftware("");
    // Here the version is the one VersioneFile gives, so the test makes the same change from dots
    // to spaces before comparing.
    std::string versione = condavero::VersioneFile(true);
    for (char& c : versione)
        if (c == '.')
            c = ' ';
    EXPECT_EQ(Utf8(cu.IdentificativoSoftware(7)), "CONDAVERO " + versione + " 0A1B2C3D F[7]");

    EXPECT_TRUE(Gestione.WriteSetting(clsString("CFProduttore"), clsString("01234567897")));
    EXPECT_EQ(Utf8(fiscale::CFProduttoreImpostato()), "01234567897");

    // A code that is not 8 upper-case hexadecimal digits is drawn anew, once.
    for (const char* guasto : {"", "0a1b2c3d", "0A1B2C3", "0A1B2C3G"}) {
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString(guasto)));
        const std::string nuovo = Utf8(fiscale::CodiceInstallazione());
        ASSERT_EQ(nuovo.size(), 8u) << guasto;
        EXPECT_EQ(nuovo.find_first_not_of("0123456789ABCDEF"), std::string::npos) << nuovo;
        // The new code is written back to the settings, which is why the second call returns it
        // again instead of drawing another.
        EXPECT_EQ(Utf8(Gestione.ReadSetting(clsString("CodiceInstallazione"), clsString())), nuovo);
        EXPECT_EQ(Utf8(fiscale::CodiceInstallazione()), nuovo);
    }
}

}  // namespace

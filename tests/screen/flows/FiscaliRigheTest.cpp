/*
 * Checks the text functions behind the fiscal flows with plain strings, without a form or a
 * database: file names and time stamps, the cancellation file cut from a stored one, the search
 * and stepping among records, the protocol written into a record, the coded fields read back, and
 * the checks on imported text. Inputs are fixed-width records built by Record, followed where
 * needed by the 24-character fields of CampoNP. Positions given to the builders and to LeggiNumero
 * count from 1 while the substr checks count from 0, so position 64 is read at offset 63. The
 * tests share no state and need no order.
 */
#include "engine/VornBase/clsDateTime.h"
#include "screen/flows/FiscaliRighe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record of the given length, blanks, with texts at 1-based positions.
std::string Record(char tipo, std::vector<std::pair<int, std::string>> campi, std::size_t lunghezza = 120)
{
    std::string riga(lunghezza, ' ');
    // The type letter is position 1, so the fields passed in start at 2 or later; one at 1 would
    // overwrite it.
    riga[0] = tipo;
    for (const auto& [da, testo] : campi) {
        // The length is a minimum. std::string::replace throws when its start lies past the end,
        // so the record is first padded with blanks up to the end of the field.
        if (riga.size() < da - 1 + testo.size())
            riga.resize(da - 1 + testo.size(), ' ');
        riga.replace(static_cast<std::size_t>(da - 1), testo.size(), testo);
    }
    return riga;
}

std::string CampoNP(const std::string& codice, const std::string& valore)
{
    std::string campo = codice + valore;
    // An 8-character code leaves 16 for the value: a shorter one is padded, a longer one would be
    // cut. "DA002001" with a 16-character fiscal code fills the field exactly.
    campo.resize(24, ' ');
    return campo;
}

TEST(FiscaliNomi, NamesOfTheFilesOfAFlow)
{
    const vornbase::clsDateTime momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 30);
    struct Caso {
        int modo;
        std::string base;
    };
    // The name is M, the flow number, a letter for the mode and the moment as yyMMddHHmm. Mode 0
    // has no letter, so 17 at 10:30 on 15 December gives M172512151030.
    for (const Caso& caso : std::vector<Caso>{{1, "M17I2512151030"}, {2, "M17S2512151030"}, {3, "M17A2512151030"},
                                              {0, "M172512151030"}})
        EXPECT_EQ(NomeBaseFlusso(17, caso.modo, momento), caso.base) << caso.modo;

    struct Estensione {
        int tipo;
        int modo;
        std::string attesa;
    };
    // The mode changes the extension for type 1, where 3 gives .ACU; type 2 keeps .770 even in
    // mode 3. An unknown type gives an empty text.
    for (const Estensione& caso : std::vector<Estensione>{{1, 1, ".CUR_2025"},
                                                          {1, 2, ".CUR_2025"},
                                                          {1, 3, ".ACU_2025"},
                                                          {2, 3, ".770_2025"},
                                                          {3, 1, ".LAV_2025"},
                                                          {4, 1, ".CBI_2025"},
                                                          {5, 1, ".MCF_2025"},
                                                          {0, 1, ""}})
        EXPECT_EQ(EstensioneFlusso(caso.tipo, caso.modo), caso.attesa) << caso.tipo << "/" << caso.modo;

    // The #errori# suffix, in either case, turns the extension into .txt whatever the flow's own
    // is. An empty suffix also drops the underscore.
    EXPECT_EQ(NomeFileFlusso("/f", "M17I2512151030", "#errori#", ".CUR_2025"), "/f/M17I2512151030_#errori#.txt");
    EXPECT_EQ(NomeFileFlusso("/f", "M17I2512151030", "#ERRORI#", ".CUR_2025"), "/f/M17I2512151030_#ERRORI#.txt");
    EXPECT_EQ(NomeFileFlusso("/f", "M17I2512151030", "97000000014", ".CUR_2025"),
              "/f/M17I2512151030_97000000014.CUR_2025");
    EXPECT_EQ(NomeFileFlusso("/f", "M17I2512151030", "", ".770_2025"), "/f/M17I2512151030.770_2025");
    EXPECT_EQ(DomandaCreazioneFlusso(2, 1), "Creo il flusso per inviare il modello 770 ?");
    EXPECT_EQ(DomandaCreazioneFlusso(1, 3), "Creo il flusso per annullare la certificazione ritenute d'acconto ?");

    // The last argument is milliseconds within the minute: 7250 is second 07 and 250 thousandths.
    // TimbroCifre leaves the thousandths out when they are zero, so the stamp has 17 or 14 digits.
    vornbase::clsDateTime preciso = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 30, 7250);
    EXPECT_EQ(TimbroCifre(preciso), "20251215103007250");
    EXPECT_EQ(TimbroCifre(vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 30, 7000)), "20251215103007");
}

TEST(FiscaliRighe, CancellationKeepsOnlyTheRecordsWithATelematicProgressive)
{
    const std::string a = Record('A', {{23, "97000000014"}});
    const std::string b = Record('B', {{2, "97000000014"}});
    // Position 64 holds the six-digit progressive, right after the 17 characters of the protocol.
    // Zeros, as in d2, and blanks, as in d3, both count as no progressive, so d1 alone survives of
    // the three.
    const std::string d1 = Record('D', {{2, "97000000014"}, {64, "000012"}});
    const std::string d2 = Record('D', {{2, "97000000014"}, {64, "000000"}});
    const std::string d3 = Record('D', {{2, "97000000014"}, {64, "      "}});
    const std::string g = Record('G', {});
    const std::string h = Record('H', {});
    const std::string z = Record('Z', {{34, "000000003"}, {43, "000000002000000003000000004"}});
    const FileAnnullamento file = AssemblaAnnullamento(a + "\r\n" + b + "\r\n" + d1 + "\r\n" + h + "\r\n" + d2 +
                                                       "\r\n" + d3 + "\r\n" + g + "\r\n" + z + "\r\n");
    EXPECT_EQ(file.Chiave, "97000000014");
    EXPECT_EQ(file.RecordD, 1);
    const std::vector<std::string> righe = DividiRighe(file.Testo);
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(righe[0], a);
    // Beyond selecting records, the function marks them: offset 90 of B becomes 1 and offset 83 of
    // D becomes A. In Z the count at 34 drops from 3 to 1 and the 27 digits after it become zeros.
    EXPECT_EQ(righe[1].substr(90, 1), "1");
    EXPECT_EQ(righe[1].substr(0, 90), b.substr(0, 90));
    EXPECT_EQ(righe[2].substr(83, 1), "A");
    EXPECT_EQ(righe[2].substr(63, 6), "000012");
    EXPECT_EQ(righe[3].substr(33, 9), "000000001");
    EXPECT_EQ(righe[3].substr(42, 27), std::string(27, '0'));
    EXPECT_EQ(file.Testo.substr(file.Testo.size() - 2), "\r\n");

    // Nothing to cancel, or no file supplier: no file.
    EXPECT_TRUE(AssemblaAnnullamento(a + "\r\n" + d2 + "\r\n" + z + "\r\n").Testo.empty());
    EXPECT_TRUE(AssemblaAnnullamento(Record('A', {}) + "\r\n" + d1 + "\r\n").Testo.empty());
}

TEST(FiscaliRighe, TheRecordOfAPairIsFoundByBothCodesIgnoringCase)
{
    // The second D pads one code with blanks and has the other in lower case, and is still found.
    // The result is a 0-based index among all the lines, so 2 here, and -1 means no match.
    const std::vector<std::string> righe = {
        Record('A', {}), Record('D', {{2, "97000000014"}, {26, "OTHERCODE"}, {42, "00001"}}),
        Record('D', {{2, "97000000014     "}, {26, "rssmra85t10a562s"}, {42, "00002"}})};
    EXPECT_EQ(TrovaRecordPercipiente(righe, "97000000014", "RSIZPU31L50T390K"), 2);
    EXPECT_EQ(TrovaRecordPercipiente(righe, "97000000015", "RSIZPU31L50T390K"), -1);
    EXPECT_EQ(LeggiNumero(righe[2], 42, 46), 2);
}

TEST(FiscaliRighe, MovingAmongTheDRecords)
{
    const std::vector<std::string> righe = {"A", "B", "D1", "H", "D2", "Z"};
    struct Caso {
        int corrente;
        int passo;
        int attesa;
    };
    // The D records sit at 2 and 4. Stepping past the last one gives 0, not the first D; from 0 or
    // from the closing line the search starts over.
    for (const Caso& caso : std::vector<Caso>{{0, 1, 2},
                                              {2, 1, 4},
                                              {4, 1, 0},
                                              {5, 1, 2},
                                              {0, -1, 4},
                                              {4, -1, 2},
                                              {2, -1, 0}})
        EXPECT_EQ(ProssimoRecordD(righe, caso.corrente, caso.passo), caso.attesa)
            << caso.corrente << " " << caso.passo;
    EXPECT_EQ(ProssimoRecordD({}, 0, 1), 0);
}

TEST(FiscaliRighe, ProtocolAndProgressiveAreWrittenOnlyWhenValid)
{
    const std::string protocollo = "25121512345678901";
    struct Caso {
        std::string protocollo;
        std::string progressivo;
        std::string messaggio;
        std::string scritto;
    };
    // Blanks around the protocol are dropped and the progressive is padded, so "42" is written as
    // 000042. An empty progressive is accepted and written as six zeros, while a typed "0" is
    // refused.
    const std::vector<Caso> casi = {
        {protocollo, "42", "", protocollo + "000042"},
        {" " + protocollo + " ", "999999", "", protocollo + "999999"},
        {protocollo, "", "", protocollo + "000000"},
        {protocollo.substr(0, 16), "42", "Il protocollo telematico deve essere lungo 17 caratteri!", ""},
        {"", "42", "Il protocollo telematico deve essere lungo 17 caratteri!", ""},
        {protocollo, "1234567", "Il progressivo telematico deve essere un numero da 1 a 999999!", ""},
        {protocollo, "abc", "Il progressivo telematico deve essere un numero da 1 a 999999!", ""},
        {protocollo, "0", "Il progressivo telematico deve essere un numero da 1 a 999999!", ""},
    };
    for (const Caso& caso : casi) {
        // The number at 42 ends at offset 45, right before the 23 characters written from 46, so a
        // write one place too early would show.
        const std::string originale = Record('D', {{42, "00007"}}, 1898);
        std::string riga = originale;
        std::string messaggio;
        const bool scritto = ScriviProtocolloRecord(riga, caso.protocollo, caso.progressivo, messaggio);
        EXPECT_EQ(scritto, caso.messaggio.empty()) << caso.progressivo;
        EXPECT_EQ(messaggio, caso.messaggio) << caso.progressivo;
        if (scritto) {
            EXPECT_EQ(riga.substr(46, 23), caso.scritto);
            EXPECT_EQ(riga.size(), originale.size());
            EXPECT_EQ(riga.substr(0, 46), originale.substr(0, 46));
            EXPECT_EQ(riga.substr(69), originale.substr(69));
        } else {
            EXPECT_EQ(riga, originale);
        }
    }
}

TEST(FiscaliRighe, TheRecipientsNameContinuesOverItsFields)
{
    // The coded fields start at position 90. A repeated code continues the value and its leading +
    // is dropped: "MARIO ROSSI DELL" and "+A CASA" join into one name.
    const std::string riga = Record('D', {}, 89) + CampoNP("DA002001", "RSIZPU31L50T390K") +
                             CampoNP("DA002002", "MARIO ROSSI DELL") + CampoNP("DA002002", "+A CASA") +
                             CampoNP("DA002003", "MARIO");
    EXPECT_EQ(ValoreCampiNP(riga, "DA002002"), "MARIO ROSSI DELLA CASA");
    EXPECT_EQ(ValoreCampiNP(riga, "DA002009"), "");
}

TEST(FiscaliRighe, TheSTPaymentsFillTheGridFromItsFirstRow)
{
    // The middle digits of the code choose the row, 002 for row 1 and 003 for row 2, and the last
    // three the column. ST001001 and ST003005 have no cell, which leaves five cells and one.
    const std::string riga = Record('D', {}, 89) + CampoNP("ST001001", "97000000014") +
                             CampoNP("ST002001", "012025") + CampoNP("ST002002", "200,00") +
                             CampoNP("ST002007", "200,00") + CampoNP("ST002011", "1040") +
                             CampoNP("ST002014", "16012025") + CampoNP("ST003001", "022025") +
                             CampoNP("ST003005", "9");
    const std::vector<Cella770> celle = CelleGriglia770(riga);
    auto testo = [&celle](int r, int c) {
        for (const Cella770& cella : celle)
            if (cella.Riga == r && cella.Colonna == c)
                return cella.Testo;
        return std::string("<none>");
    };
    EXPECT_EQ(testo(1, 1), "01-2025");
    EXPECT_EQ(testo(1, 2), "200,00");
    EXPECT_EQ(testo(1, 3), "200,00");
    EXPECT_EQ(testo(1, 4), "1040");
    EXPECT_EQ(testo(1, 5), "16/01/2025");
    EXPECT_EQ(testo(2, 1), "02-2025");
    EXPECT_EQ(celle.size(), 6u);
}

TEST(FiscaliRighe, ImportedFilesAndTheChecksBeforeSending)
{
    const std::string buono = "A" + std::string(10, ' ') + "A\r\nB97000000014     X" + std::string(10, ' ') + "A\r\n";
    EXPECT_TRUE(FileADEValido(buono));
    EXPECT_EQ(CFSostitutoDaRighe(buono), "97000000014");
    EXPECT_FALSE(FileADEValido("X" + buono.substr(1)));
    EXPECT_FALSE(FileADEValido(buono.substr(0, buono.size() - 2)));
    EXPECT_EQ(CFSostitutoDaRighe("A\r\nD1\r\n"), "");

    // Every record of the agency's files is 1898 characters and CR LF.
    const std::string record = std::string(1897, ' ') + "A\r\n";
    struct Caso {
        std::string Testo;
        int Record;
        std::size_t Lunghezza;
    };
    // A record is measured up to and including its line feed and numbered from 1. With CR and LF
    // swapped, record 1 ends after 1898 + 1 = 1899 characters; a stray blank between two records
    // is charged to the second, 1901.
    const Caso casi[] = {
        {record + record, 0, 0},
        {"", 0, 0},
        {record + record.substr(1), 2, 1899},
        {record + " " + record, 2, 1901},
        {record + record.substr(0, 1897) + "A\n", 2, 1899},
        {record.substr(0, 1898) + "\n\r" + record, 1, 1899},
        {record + record.substr(0, 1898), 2, 1898},
    };
    for (const Caso& caso : casi) {
        // Starts at 7 so that a call that leaves the length alone fails; with no wrong record it
        // has to become 0.
        std::size_t lunghezza = 7;
        EXPECT_EQ(RecordLunghezzaErrata(caso.Testo, lunghezza), caso.Record) << &caso - casi;
        EXPECT_EQ(lunghezza, caso.Lunghezza) << &caso - casi;
    }

    int errori = 0;
    int anomalie = 0;
    // The word counts at the start of a line, in either case, so "Riga: Errore: no" is skipped.
    // The second call sets the counters anew instead of adding to them.
    ContaErroriAnomalie("ERRORE: x\r\nAnomalia: y\r\nAvviso: z\r\nerrore\r\nRiga: Errore: no\r\n", errori, anomalie);
    EXPECT_EQ(errori, 2);
    EXPECT_EQ(anomalie, 1);
    ContaErroriAnomalie("Avviso: solo questo\r\n", errori, anomalie);
    EXPECT_EQ(errori + anomalie, 0);
}

}  // namespace

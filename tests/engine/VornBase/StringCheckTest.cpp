#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

using namespace vornbase;

namespace {

struct CheckRow {
    const char* text;
    bool valid;
    char check;
};

} // namespace

TEST(StringCheck, VatNumberTable) {
    const CheckRow rows[] = {
        {"12345678903", true, 3},
        {"12345678904", false, 3},
        {"", true, 0},
        {"IT12345678903", true, 3},
        {"It12345678903", true, 3},
        {"it12345678903", false, 0},
        {"DE123456789", true, 0},
        {"IT", true, 0},
        {"1234567890", false, 0},
        {"123456789031", false, 0},
        {"00743110157", true, 7},
        // Any character that is not a digit is refused, whatever the check digit would say.
        {"0000000000A", false, 0},
        {"        !!~", false, 0},
        {"8665772023O", false, 0},
        {"0393250404 ", false, 0},
        {"11Z31413961", false, 0},
        {"IT8665772023O", false, 0},
    };
    for (const CheckRow& row : rows) {
        char check = 99;
        EXPECT_EQ(clsString(row.text).CheckVatNumber(&check), row.valid) << row.text;
        EXPECT_EQ(check, row.check) << row.text;
    }
    EXPECT_TRUE(clsString("12345678903").CheckVatNumber());
}

TEST(StringCheck, TaxCodeTable) {
    const CheckRow rows[] = {
        {"RSSMRA85T10A562S", true, 'S'},
        {"RSSMRA85T10A562T", false, 'S'},
        {"rssmra85t10a562s", true, 'S'},
        {"RSSMRA85T10A56", false, 0},
        {"RSSMRA85T10A562", false, 0},
        {"RSSMRA85T10A562SX", false, 0},
        {"", true, 0},
        {"12345678903", true, 3},
        {"12345678904", false, 3},
        {"IT12345678904", false, 3},
        {"8665772023O", false, 0},
        {"0393250404 ", false, 0},
        {"IT11Z31413961", false, 0},
        // Bytes below '0' weigh negatively; the check letter must still be a letter.
        {"               !", false, 'S'},
        {"RSS\xC8RA85T10A562M", true, 'M'},
    };
    for (const CheckRow& row : rows) {
        char check = 99;
        EXPECT_EQ(clsString(row.text).CheckTaxCode(&check), row.valid) << row.text;
        EXPECT_EQ(check, row.check) << row.text;
    }
}

TEST(StringCheck, CheckingLeavesTheTextAlone) {
    const clsString code("rssmra85t10a562s");
    EXPECT_TRUE(code.CheckTaxCode(nullptr));
    EXPECT_STREQ(code.Buffer(), "rssmra85t10a562s");
}

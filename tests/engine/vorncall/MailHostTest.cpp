#include "engine/vorncall/Mail.h"

#include <gtest/gtest.h>

namespace {

TEST(MailHost, TheHostTextChoosesPortAndSecurity)
{
    struct Case {
        const char* host;
        const char* url;
        bool implicitTls;
    };
    const Case cases[] = {
        {"posta.studio.it", "smtp://posta.studio.it:587", false},
        {"posta.studio.it:25", "smtp://posta.studio.it:25", false},
        {"posta.studio.it:465", "smtps://posta.studio.it:465", true},
        {"smtps://posta.studio.it", "smtps://posta.studio.it:465", true},
        {"SMTPS://posta.studio.it:2465/", "smtps://posta.studio.it:2465", true},
        {" smtp://127.0.0.1:2525 ", "smtp://127.0.0.1:2525", false},
    };
    for (const auto& c : cases) {
        const vorncall::MailServer server = vorncall::ParseMailHost(c.host);
        EXPECT_EQ(server.url, c.url) << c.host;
        EXPECT_EQ(server.implicitTls, c.implicitTls) << c.host;
    }
}

TEST(MailHost, AddressListsGiveTheBareAddresses)
{
    EXPECT_EQ(vorncall::MailAddresses("Rossi Mario <rossi@example.it>; bianchi@example.it,, \"Verdi, G.\" <v@x.it>"),
              (std::vector<std::string>{"rossi@example.it", "bianchi@example.it", "v@x.it"}));
}

}  // namespace

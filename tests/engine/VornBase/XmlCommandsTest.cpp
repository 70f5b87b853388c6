#include "engine/VornBase/XmlCommands.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

namespace vornbase {
namespace {

using testing::Str;

TEST(XmlCommands, MailCommandDocument)
{
    clsXML document;
    clsPCollection<clsString> attachments(1);
    attachments.AddCopies("a.pdf", 1);
    attachments.AddCopies("b.pdf", 1);
    EXPECT_EQ(BuildMailCommand(document, "smtp.example;utente;segreto", "da@x.it", "a@x.it", "", "", "Oggetto",
                               "Testo", attachments),
              1);
    EXPECT_EQ(Str(document.ToText("", true)),
              "<vorn><commands><command type=\"email\"><server><host>smtp.example</host><user>utente</user>"
              "<password>segreto</password></server><header><from>da@x.it</from><to>a@x.it</to><cc></cc><bcc></bcc>"
              "<subject>Oggetto</subject></header><attachments><attachment><file>a.pdf</file></attachment>"
              "<attachment><file>b.pdf</file></attachment></attachments><body><text>Testo</text></body></command>"
              "</commands></vorn>");
}

TEST(XmlCommands, MailServerWithoutSemicolonsAndNoAttachments)
{
    clsXML document;
    clsPCollection<clsString> none(1);
    EXPECT_EQ(BuildMailCommand(document, "host", "f", "t", "c", "b", "s", "x", none), 1);
    EXPECT_EQ(Str(document.GetPathValue("vorn/commands/command/server/host")), "host");
    clsXML* user = document.FindPath("vorn/commands/command/server/user");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->GetValue().IsEmpty());
    EXPECT_EQ(document.FindPath("vorn/commands/command/attachments")->ChildCount(), 0);
    clsXML empty;
    EXPECT_EQ(BuildMailCommand(empty, "", "f", "t", "c", "b", "s", "x", none), 0);
    EXPECT_EQ(empty.ChildCount(), 0);
}

TEST(XmlCommands, FieldsCommandDocument)
{
    const struct {
        int method;
        const char* type;
    } cases[] = {{1, "get"}, {2, "patch"}, {0, "post"}, {3, "post"}};
    for (const auto& row : cases) {
        clsXML document;
        clsStrings fields;
        fields.AddEntry("b", "2");
        fields.AddEntry("a", "1");
        EXPECT_TRUE(BuildFieldsCommand(document, "https://host/x", fields, row.method));
        EXPECT_EQ(Str(document.ToText("", true)),
                  std::string("<vorn><commands><command type=\"") + row.type
                      + "\"><fields><field name=\"b\">2</field><field name=\"a\">1</field></fields>"
                        "<url>https://host/x</url></command></commands></vorn>");
    }
    clsXML empty;
    EXPECT_FALSE(BuildFieldsCommand(empty, "", clsStrings(), 1));
    EXPECT_EQ(empty.ChildCount(), 0);
}

TEST(XmlCommands, ASecondCallLandsInTheFirstCommand)
{
    clsXML document;
    clsStrings fields;
    BuildFieldsCommand(document, "u1", fields, 1);
    BuildFieldsCommand(document, "u2", fields, 2);
    EXPECT_EQ(document.ChildCount(), 2);
    clsXML* command = document.FindPath("vorn/commands/command");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Str(command->GetAttribute("type")), "patch");
    EXPECT_EQ(command->ChildCount(), 3);
}

} // namespace
} // namespace vornbase

#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vornbase {
namespace {

using testing::ReadAll;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

const char* const kTotal = "FatturaElettronica/FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/PrezzoTotale";

TEST(XmlEnvelope, SignedInvoiceReadsLikeThePlainOne)
{
    if (std::system("openssl version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl is not installed";
    TempFolder folder;
    const std::string dir = folder.Path().string();
    WriteAll(folder.File("invoice.xml"), ReadAll("../data/fatturapa/IT01234567890_FPR02.xml"));
    const std::string commands = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir + "/k.pem -out " + dir
                                 + "/c.pem -subj /CN=test -days 2 > /dev/null 2>&1 && openssl cms -sign -binary "
                                 "-nodetach -outform DER -in " + dir + "/invoice.xml -signer " + dir + "/c.pem -inkey "
                                 + dir + "/k.pem -out " + dir + "/invoice.xml.p7m > /dev/null 2>&1 && base64 " + dir
                                 + "/invoice.xml.p7m > " + dir + "/invoice.b64.p7m";
    ASSERT_EQ(std::system(commands.c_str()), 0);
    clsXML plain;
    ASSERT_GT(plain.LoadFromFile(folder.File("invoice.xml").c_str()), 0);
    plain.RemoveNamespacePrefix(true);
    for (const char* name : {"invoice.xml.p7m", "invoice.b64.p7m"}) {
        clsXML signedDoc;
        EXPECT_GT(signedDoc.LoadFromFile(folder.File(name).c_str(), true), 0) << name;
        signedDoc.RemoveNamespacePrefix(true);
        EXPECT_EQ(Str(signedDoc.ToText()), Str(plain.ToText())) << name;
        EXPECT_EQ(Str(signedDoc.GetPathValue(kTotal)), "5.00") << name;
    }
}

TEST(XmlEnvelope, FilesWithoutADocumentGiveZero)
{
    TempFolder folder;
    WriteAll(folder.File("none.p7m"), std::string("\x30\x80\x04\x03" "abc", 7));
    WriteAll(folder.File("open.p7m"), "<?xml version=\"1.0\"?><root><a>1</a>");
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("none.p7m").c_str(), true), 0);
    EXPECT_EQ(doc.LoadFromFile(folder.File("open.p7m").c_str(), true), 0);
}

TEST(XmlEnvelope, EmbeddedDocumentNeverRunsDirectives)
{
    TempFolder folder;
    WriteAll(folder.File("secret.xml"), "<w><s>secret</s></w>");
    WriteAll(folder.File("in.p7m"), "junk<?xml version=\"1.0\"?><r><?zx include=\"secret.xml\"?></r>junk");
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("in.p7m").c_str(), true, nullptr, true), 2);
    EXPECT_EQ(doc.FindNode("s"), nullptr);
}

} // namespace
} // namespace vornbase

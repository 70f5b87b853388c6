/*
 * Builds the command documents for sending a mail and for posting fields to a URL. Each builder
 * checks its key argument first, lays out an empty skeleton from a fixed pattern, finds the
 * command node in it and fills that node from the arguments. The two share no state; the result
 * lies in the document passed in.
 */
#include "engine/VornBase/XmlCommands.h"

#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

namespace vornbase {

namespace {

const clsString& MailPattern()
{
    // The names here must match those looked up in BuildMailCommand: a child that is not found is
    // skipped without an error, so its part of the mail would be missing.
    static const clsString pattern("vorn(commands(command(server,header,attachments,body)))");
    return pattern;
}

const clsString& FieldsPattern()
{
    static const clsString pattern("vorn(commands(command(fields)))");
    return pattern;
}

} // namespace

int BuildMailCommand(clsXML& document, const clsString& server, const clsString& from, const clsString& to,
                     const clsString& cc, const clsString& bcc, const clsString& subject, const clsString& body,
                     const clsPCollection<clsString>& attachments)
{
    if (server.IsEmpty())
        return 0;
    document.BuildFromPattern(MailPattern());
    clsXML* command = document.FindPath("vorn/commands/command");
    if (!command)
        return 1;
    command->SetAttribute("type", "email");
    if (clsXML* serverNode = command->FindChild("server")) {
        int position = 0;
        // The position turns negative once the text has run out, so "h;u" gives host h, user u and
        // an empty password.
        clsString host = server.NextToken(';', position);
        clsString user = position >= 0 ? server.NextToken(';', position) : clsString();
        clsString password = position >= 0 ? server.NextToken(';', position) : clsString();
        serverNode->AddValue("host", host);
        serverNode->AddValue("user", user);
        serverNode->AddValue("password", password);
        // The local copy of a secret does not stay behind in freed memory.
        password.Clear(false, true);
        password.Clear(true);
    }
    if (clsXML* header = command->FindChild("header")) {
        header->AddValue("from", from);
        header->AddValue("to", to);
        header->AddValue("cc", cc);
        header->AddValue("bcc", bcc);
        header->AddValue("subject", subject);
    }
    if (clsXML* list = command->FindChild("attachments")) {
        for (int i = 0; i < attachments.Count(); ++i) {
            // A null item still yields an attachment, with an empty file, so the list keeps one
            // entry per item.
            const clsString* file = attachments.GetItem(i);
            list->AddElement("attachment")->AddValue("file", file ? *file : clsString());
        }
    }
    if (clsXML* bodyNode = command->FindChild("body"))
        bodyNode->AddValue("text", body);
    return 1;
}

bool BuildFieldsCommand(clsXML& document, const clsString& url, const clsStrings& fields, int method)
{
    if (url.IsEmpty())
        return false;
    document.BuildFromPattern(FieldsPattern());
    clsXML* command = document.FindPath("vorn/commands/command");
    if (!command)
        return true;
    command->SetAttribute("type", method == 1 ? "get" : (method == 2 ? "patch" : "post"));
    command->AddValue("url", url);
    if (clsXML* list = command->FindChild("fields")) {
        for (int i = 0; i < fields.Count(); ++i) {
            const clsString* key = fields.KeyAt(i);
            // The key goes in an attribute, not in an element name, so it need not be a valid XML
            // name.
            list->AddValue("field", fields.GetValueAt(i))->SetAttribute("name", key ? *key : clsString());
        }
    }
    return true;
}

} // namespace vornbase

#include "engine/vorncall/Commands.h"

#include "engine/vorncall/Mail.h"
#include "engine/vorncall/Service.h"
#include "engine/vorncall/Voice.h"
#include "engine/vorncall/Web.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsXML.h"

namespace vorncall {

using vornbase::clsString;
using vornbase::clsXML;

namespace {

std::string Utf8(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

std::string Child(const clsXML& node, const char* name)
{
    return Utf8(node.GetChildValue(name));
}

WebCommand ReadWeb(clsXML& command, const std::string& type)
{
    WebCommand web;
    web.method = type;
    web.url = Child(command, "url");
    web.trustedCertificates = Child(command, "cafile");
    if (clsXML* fields = command.FindChild("fields"))
        for (int i = 0; i < fields->ChildCount(); ++i) {
            const clsXML* field = fields->ChildAt(i);
            web.fields.emplace_back(Utf8(field->GetAttribute("name")), Utf8(field->GetValue()));
        }
    return web;
}

MailCommand ReadMail(clsXML& command)
{
    MailCommand mail;
    if (clsXML* server = command.FindChild("server")) {
        mail.host = Child(*server, "host");
        mail.user = Child(*server, "user");
        mail.password = Child(*server, "password");
    }
    if (clsXML* header = command.FindChild("header")) {
        mail.from = Child(*header, "from");
        mail.to = Child(*header, "to");
        mail.cc = Child(*header, "cc");
        mail.bcc = Child(*header, "bcc");
        mail.subject = Child(*header, "subject");
    }
    if (clsXML* attachments = command.FindChild("attachments"))
        for (int i = 0; i < attachments->ChildCount(); ++i) {
            const std::string file = Child(*attachments->ChildAt(i), "file");
            if (!file.empty())
                mail.attachments.push_back(file);
        }
    if (clsXML* body = command.FindChild("body"))
        mail.body = Child(*body, "text");
    mail.trustedCertificates = Child(command, "cafile");
    return mail;
}

}  // namespace

Request ReadRequest(const char* bytes, int length)
{
    Request request;
    if (bytes == nullptr || length <= 0) {
        request.error = "Richiesta vuota";
        return request;
    }
    clsString text;
    text.AssignBytes(bytes, length);
    text.Unscramble(vornbase::HelperChannelKey());
    clsXML document;
    const int parsed = document.Parse(text);
    text.Clear(false, true);
    if (parsed <= 0) {
        request.error = "Richiesta non leggibile";
        return request;
    }
    if (clsXML* voice = document.FindPath("voice")) {
        request.voice.push_back(VoiceCommand{voice->GetAttribute("command").Upper().ToStdString(),
                                             Child(*voice, "text"), Child(*voice, "file")});
        request.order.push_back(2);
        return request;
    }
    if (clsXML* call = document.FindChild(envelope::kRequest)) {
        request.service.push_back(ReadService(*call));
        request.order.push_back(3);
        return request;
    }
    clsXML* commands = document.FindPath("vorn/commands");
    for (int i = 0; commands != nullptr && i < commands->ChildCount(); ++i) {
        clsXML* command = commands->ChildAt(i);
        const std::string type = command->GetAttribute("type").Lower().ToStdString();
        if (type == "get" || type == "post" || type == "patch") {
            request.web.push_back(ReadWeb(*command, type));
            request.order.push_back(0);
        } else if (type == "email") {
            request.mail.push_back(ReadMail(*command));
            request.order.push_back(1);
        } else {
            request.error = "Comando sconosciuto: " + type;
            return request;
        }
    }
    if (request.order.empty())
        request.error = "Nessun comando nella richiesta";
    return request;
}

int Execute(const Request& request, std::string& answer, void* webHandle)
{
    answer.clear();
    if (!request.error.empty()) {
        answer = request.error;
        return 1;
    }
    std::size_t web = 0;
    std::size_t mail = 0;
    for (const int kind : request.order) {
        std::string part;
        int result = 0;
        if (kind == 0)
            result = RunWeb(request.web[web++], part, static_cast<CURL*>(webHandle));
        else if (kind == 1)
            result = RunMail(request.mail[mail++], part);
        else if (kind == 3)
            result = RunService(request.service.front(), part, static_cast<CURL*>(webHandle));
        else
            result = RunVoice(request.voice.front(), part);
        answer += part;
        if (result != 0)
            return result;
    }
    return 0;
}

}  // namespace vorncall

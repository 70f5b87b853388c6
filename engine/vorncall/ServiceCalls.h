#pragma once
// The service's own calls beside the posting of the tree, in one table: how each helper-level call reaches the
// service's HTTP interface and what the library reads back from the answer into its "vorncall" member.
//
//   call        request                                              "vorncall" member of a success
//   "call"      Method (else the settings' default, else "post")     none: the service's answer as it is, or
//               to the host's address + "/" + EndPoint, body the      {"data": Base64 of the bytes} with
//               Base64-decoded json; success only with the status     OutputType "bin"
//               ValidStatus names (OK 200, CREATED 201, empty any
//               2xx) and "data/type" equal to ValidDataType when given
//   "accounts"  GET users/me/users?fiscalCode=FindCF                 "accounts": [{"id", "uuid"}] of "data"
//   "sms"       POST sms, the tree                                   "legacySendCode": data/attributes/legacySendCode
//   "reg_mobile" POST reg_mobile, the tree                           "phonenumberuuid": data/attributes/uuid
//   "cnf_mobile" POST cnf_mobile, the tree                           "phonenumberuuis": data/attributes/uuid
//   any other   POST its name, the tree                              "web_link", "uuid", "user_login":
//                                                                    data/attributes/webLink, uuid, loginUrl
//
// A failed "call" answers "HTTP " + status, a line break and the body, as any refused request.
#include "engine/vorncall/Commands.h"

#include <string>

namespace vornbase {
class clsXML;
}

namespace vorncall {

// Shapes the request of "call" and "accounts" on the command (the address is the host's, without its final "/");
// false for the calls that post the tree. A request that cannot be sent sets the command's error.
bool ShapeOwnCall(const vornbase::clsXML& request, const vornbase::clsXML* settings, const std::string& address,
                  ServiceCommand& command);

// "call": its answer is checked and given back as the table says, not read into a "vorncall" member.
bool IsRestCall(const ServiceCommand& command);
int RestAnswer(const ServiceCommand& command, long status, const std::string& received, std::string& answer);

// The members of the "vorncall" object for the call's answer, as JSON text without the braces.
std::string OwnMembers(const std::string& call, vornbase::clsXML& answer);

}  // namespace vorncall

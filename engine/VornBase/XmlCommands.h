#pragma once

namespace vornbase {

class clsString;
class clsStrings;
class clsXML;
template <class T>
class clsPCollection;

// Command documents handed to the helper library: they add below the given node and never clear it.

// The server text is host;user;password. Returns 1, or 0 (nothing added) when the server text is empty.
int BuildMailCommand(clsXML& document, const clsString& server, const clsString& from, const clsString& to,
                     const clsString& cc, const clsString& bcc, const clsString& subject, const clsString& body,
                     const clsPCollection<clsString>& attachments);
// Method 1 GET, 2 PATCH, any other POST. Returns false (nothing added) when the URL is empty.
bool BuildFieldsCommand(clsXML& document, const clsString& url, const clsStrings& fields, int method);

} // namespace vornbase

#pragma once
// The envelope of a call to the outside postal service: the attribute names that the program sets on the request
// element and the library reads back, and the names of the library's own settings added to a request.
namespace vorncall::envelope {

// The request element of a service call.
inline constexpr const char* kRequest = "data";

inline constexpr const char* kKind = "CallKind";
inline constexpr const char* kService = "Service";
inline constexpr const char* kApplication = "AppName";
inline constexpr const char* kVersion = "AppVersion";
// The three fields of the service data: the label of the service host, the client's id and its key.
inline constexpr const char* kHost = "ServiceHost";
inline constexpr const char* kClientId = "ServiceClient";
inline constexpr const char* kClientKey = "ServiceKey";
inline constexpr const char* kAccount = "Account";
inline constexpr const char* kUser = "UserName";
inline constexpr const char* kPassword = "UserPassword";
inline constexpr const char* kBilling = "BillingProfile";
inline constexpr const char* kOutputType = "OutputType";

// The attributes of the REST call "call": the path below the service's API root, the HTTP method, the status and
// the type of data the answer must have, the body as Base64 of its JSON text; OutputType "bin" for a download.
// "accounts" looks the accounts up by the fiscal code in FindCF.
inline constexpr const char* kEndPoint = "EndPoint";
inline constexpr const char* kMethod = "Method";
inline constexpr const char* kValidStatus = "ValidStatus";
inline constexpr const char* kValidDataType = "ValidDataType";
inline constexpr const char* kBody = "json";
inline constexpr const char* kFindFiscalCode = "FindCF";
inline constexpr const char* kBinary = "bin";

inline constexpr const char* kKindValue = "RUZEDIVADI";
// The file of the private folder where the library keeps the log of the service calls, when asked to.
inline constexpr const char* kLogFileName = "ChiamateServizio.log";

// A child of the request element that the program adds on its way to the library and the library takes away:
// "cafile" a PEM file trusted besides the system's, "hosts" the service hosts as "label=address" separated by ";".
inline constexpr const char* kLibrarySettings = "vorncall";
inline constexpr const char* kTrustFile = "cafile";
inline constexpr const char* kHosts = "hosts";
// The method of a "call" that names none.
inline constexpr const char* kDefaultMethod = "method";

}  // namespace vorncall::envelope

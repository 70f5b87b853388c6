#pragma once
// The outside e-invoice service: the settings that reach it and the names of its login.
#include <functional>

namespace vornbase {
class clsDateTime;
}

// The service's host ("https://name[:port]"); the requests go to its path "/03010401/". No host is built in.
inline constexpr const char* kImpostazioneHostFatture = "HostRazodUdovida";
// The key of the stored password's scramble; the first login accepted without one makes it (random).
inline constexpr const char* kImpostazioneChiaveFatture = "ChiaveRazodUdovida";
// The per-user values of the service's user name and of its scrambled password (hexadecimal).
inline constexpr const char* kImpostazioneUtenteFatture = "User_RazodUdovida_Utente";
inline constexpr const char* kImpostazionePasswordFatture = "User_RazodUdovida_Password";
// The members of the login body.
inline constexpr const char* kMembroUtenteFatture = "username";
inline constexpr const char* kMembroPasswordFatture = "password";

// The clock of the exchanges with the service (the trace file's day, the marking moment); an empty function
// restores the machine's.
void ImpostaOrologioServizioFatture(std::function<vornbase::clsDateTime()> orologio);

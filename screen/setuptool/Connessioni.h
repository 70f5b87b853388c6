#pragma once
// The texts of the connections page: the connection string made from the template and the typed answers that may
// go into a connection string.
#include <string>

// The template with #SERVER#, #INSTANCE#, #DB# and #USER# replaced (every occurrence, any letter case).
std::string StringaDaModello(const std::string& server, const std::string& istanza, const std::string& database,
                             const std::string& utente);
// False for a text holding ";" or "=": typed into a connection string it would add options of its own.
bool RispostaAmmessa(const std::string& testo);
// The connection string with these user and password entries, replaced where present.
std::string StringaConCredenziali(const std::string& stringa, const std::string& utente,
                                  const std::string& password);
// The database's own text of a failed connection, without the words the data layer puts before it.
std::string TestoErroreConnessione(const std::string& messaggio);
// True when the server refused the connection for a missing or wrong password.
bool ChiedePassword(const std::string& messaggio);

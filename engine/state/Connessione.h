#pragma once
// The connection of the global data module: which database, with which login.
namespace db {
class TADOConnection;
}

// Chooses the connection string of a connection that is not connected: a named connection of "Connections" (the
// user picks when there are several; a cancel takes the first), else "SQL-Server", else the embedded archive in
// the archive folder (stored in "SQL-Server"; a missing file is made whole). The stored login "SQL-User" gives the
// user and password; without both the open asks them (login prompt). The connection gets the default database
// "condavero" (none for a named connection), read committed isolation, 30 s to connect and 120 s for a statement
// of its data sets. A string for another database than the global engine's replaces the engine (its settings
// loaded again). Hands the connection to the engine; it does not connect. False when a missing archive file could
// not be made or the list of connections could not be shown: the user has been told why, and opening the connection
// would only add that the file does not exist.
[[nodiscard]] bool ConfiguraConnessioneSql(db::TADOConnection& connessione);

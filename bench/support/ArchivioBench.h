// A new archive for one benchmark run: an SQLite file in a temporary folder (or
// a database in memory), its connection and the engine the program's code
// reaches through sqlEngine, released at the end of the run.
#pragma once
#include "bench/support/TempoBench.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace bench {

// Makes the archive in a new SQLite database in memory, dropped at once; whether it was made.
inline bool ArchivioInMemoria() {
  db::TADOConnection connection("Provider=SQLite;Data Source=:memory:");
  connection.Open();
  std::unique_ptr<clsEngineADO> engine =
      NewEngineADO(connection.ConnectionString);
  engine->SetConnection(&connection);
  sqlEngine = engine.get();
  const bool made = schema::CreaArchivio();
  sqlEngine = nullptr;
  return made;
}

class ArchivioBench {
public:
  enum Dove { File, Memoria };

  explicit ArchivioBench(Dove dove = File) : Connessione(Stringa(dove)) {
    if (dove == File)
      QFile(Cartella.filePath(QStringLiteral("bench.db")))
          .open(QIODevice::WriteOnly); // an empty database
    Connessione.Open();
    Engine = NewEngineADO(Connessione.ConnectionString);
    Engine->SetConnection(&Connessione);
    sqlEngine = Engine.get();
    Creato = schema::CreaArchivio();
    if (!Creato)
      std::fprintf(stderr, "bench: the archive was not made\n");
  }
  ~ArchivioBench() {
    sqlEngine = nullptr;
    Engine->SetConnection(nullptr);
  }
  ArchivioBench(const ArchivioBench &) = delete;
  ArchivioBench &operator=(const ArchivioBench &) = delete;

  bool Creato = false;
  QTemporaryDir Cartella;
  db::TADOConnection Connessione;
  std::unique_ptr<clsEngineADO> Engine;

private:
  std::string Stringa(Dove dove) const {
    if (dove == Memoria)
      return "Provider=SQLite;Data Source=:memory:";
    return "Provider=SQLite;Data Source=" +
           Cartella.filePath(QStringLiteral("bench.db")).toStdString();
  }
};

} // namespace bench

// A new archive for one benchmark run: an SQLite file in a temporary folder (or
// a database in memory), its connection and the engine the program's code
// reaches through sqlEngine, released at the end of the run.
#pragma once
#include "bench/support/TempoBench.h"
#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// What an SQLite archive holds, to compare two ways of making it: its tables, indexes, triggers and views, and the
// rows of every table. `riga` runs a statement of one number.
template <class Riga> std::string ImprontaArchivio(Riga&& riga, const std::vector<std::string>& tabelle)
{
    std::string impronta;
    for (const char* tipo : {"table", "index", "trigger", "view"})
        impronta += std::string(tipo) + " " +
                    std::to_string(riga(std::string("select count(*) from sqlite_master where type='") + tipo +
                                        "' and name not like 'sqlite%'")) +
                    "; ";
    long long righe = 0;
    for (const std::string& tabella : tabelle)
        righe += riga("select count(*) from \"" + tabella + "\"");
    return impronta + "rows " + std::to_string(righe) + "; number " +
           std::to_string(riga("select max(Numero) from Versioni"));
}

inline std::string ImprontaConnessione(db::TADOConnection& connection) {
  const auto riga = [&connection](const std::string& sql) {
    const db::ResultSet r = connection.Query(sql);
    return r.RowCount() == 1 ? static_cast<long long>(r.Cells[0].ToInt64()) : -1LL;
  };
  std::vector<std::string> tabelle;
  const db::ResultSet nomi =
      connection.Query("select name from sqlite_master where type='table' and name not like 'sqlite%'");
  for (std::size_t i = 0; i < nomi.RowCount(); ++i)
    tabelle.push_back(nomi.Cells[i].ToString());
  return ImprontaArchivio(riga, tabelle);
}

// Makes the archive in a new SQLite database (an empty file, or ":memory:" for one in memory dropped at once); whether
// it was made. With `impronta`, what it holds. `completo`: as a new archive file is made, at the program's number
// with its base rows and the context's views.
inline bool ArchivioIn(const std::string& database, std::string* impronta = nullptr, bool completo = false) {
  db::TADOConnection connection("Provider=SQLite;Data Source=" + database);
  connection.Open();
  std::unique_ptr<clsEngineADO> engine =
      NewEngineADO(connection.ConnectionString);
  engine->SetConnection(&connection);
  sqlEngine = engine.get();
  bool made = schema::CreaArchivio();
  if (completo) {
    made = made && schema::LeggiNumeroArchivio() == schema::kNumeroProgramma && schema::InserisciRigheBase();
    if (made)
      CreaVisteContesto();
  }
  sqlEngine = nullptr;
  if (made && impronta != nullptr)
    *impronta = ImprontaConnessione(connection);
  return made;
}

// What the archive file holds, as ImprontaArchivio gives it.
inline std::string ImprontaFile(const std::string& file) {
  db::TADOConnection connection("Provider=SQLite;Data Source=" + file);
  connection.Open();
  return ImprontaConnessione(connection);
}

inline bool ArchivioInMemoria(std::string* impronta = nullptr, bool completo = false) {
  return ArchivioIn(":memory:", impronta, completo);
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

// The office the workstations of postazione/ work on, shared by the office tests and the office bench: its archive's
// rows and the start of a workstation process in a home of its own.
#pragma once
#include "engine/platform/db/ADO.h"

#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace ufficio {

// A condominium of three units on one allocation table, a bank account and a collection causal.
inline void ScriviArchivio(db::TADOConnection& c)
{
    for (const char* sql : {
             "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
             "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
             "values(2,1,'2023','2023-01-01','2023-12-31')",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes) "
             "values(3,1,2,'Ordinaria',1,'2023-01-01','2023-12-31')",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(101,1,'Uno')",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(102,1,'Due')",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(103,1,'Tre')",
             "insert into Unita(idUnita,idCondominio,Sigla) values(1,1,'A1')",
             "insert into Unita(idUnita,idCondominio,Sigla) values(2,1,'A2')",
             "insert into Unita(idUnita,idCondominio,Sigla) values(3,1,'A3')",
             "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
             "values(1,1,101,'2023-01-01','2023-12-31')",
             "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
             "values(2,2,102,'2023-01-01','2023-12-31')",
             "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
             "values(3,3,103,'2023-01-01','2023-12-31')",
             "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(10,1,'0','Tutti',10)",
             "insert into GruppiUnita(idGruppo,idUnita) values(10,1)",
             "insert into GruppiUnita(idGruppo,idUnita) values(10,2)",
             "insert into GruppiUnita(idGruppo,idUnita) values(10,3)",
             "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,1)",
             "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,2)",
             "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,3)",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(20,2,'Generale','M',0)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,"
             "Segno) values(30,2,'Pulizie','U',20,10,100,0,0,-1)",
             "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(41,'Incasso',1,0,0)",
             "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)",
             "update Gruppi set bPrincipale=1 where idGruppo=10",
         })
        c.Execute(sql);
    for (int tipo = 0; tipo < 2; ++tipo)
        for (const auto& [unita, lettura] : {std::pair{1, 500}, std::pair{2, 300}, std::pair{3, 200}})
            c.Execute("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," +
                      std::to_string(unita) + "," + std::to_string(tipo) + "," + std::to_string(lettura) + ")");
}

// Starts the program with the arguments in the home `casa` (its settings and data there); `ingresso`, when not -1,
// becomes its standard input and `chiudi` is closed in it. The process id, 0 when it does not start.
inline pid_t AvviaPostazione(const std::filesystem::path& casa, std::vector<std::string> argomenti, int ingresso = -1,
                             int chiudi = -1)
{
    std::filesystem::create_directories(casa / "config");
    std::filesystem::create_directories(casa / "data");
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string voce = *e;
        if (voce.rfind("XDG_CONFIG_HOME=", 0) != 0 && voce.rfind("XDG_DATA_HOME=", 0) != 0 &&
            voce.rfind("HOME=", 0) != 0)
            ambiente.push_back(voce);
    }
    ambiente.push_back("HOME=" + casa.string());
    ambiente.push_back("XDG_CONFIG_HOME=" + (casa / "config").string());
    ambiente.push_back("XDG_DATA_HOME=" + (casa / "data").string());
    std::vector<char*> argv;
    for (std::string& a : argomenti)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& a : ambiente)
        envp.push_back(a.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    if (ingresso >= 0)
        posix_spawn_file_actions_adddup2(&azioni, ingresso, STDIN_FILENO);
    if (chiudi >= 0)
        posix_spawn_file_actions_addclose(&azioni, chiudi);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&azioni);
    return rc == 0 ? pid : 0;
}

}  // namespace ufficio

#pragma once
// A condominium made through the data modules as the user makes it: the condominium (which brings its year, its
// management account in state 1, its groups and its two personal tables), four persons and four units each owned
// by one of them for the whole year; then the forms of the allocation are driven offscreen on it.
#include "ArchivioFixture.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <string>

namespace db {
class TADOTable;
class TDataSet;
}  // namespace db

namespace ripartizione::test {

// Takes the files the program opens with the system's programs instead of starting them.
class AperturaFile : public QObject {
    Q_OBJECT
public:
    AperturaFile();
    ~AperturaFile() override;
    QStringList Aperti;
public slots:
    void Apri(const QUrl& url);
};

class RipartizioneTest : public contesto::test::ArchivioTest {
protected:
    RipartizioneTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;

    // The condominium "Condominio Fiore" with units A1..A4 of Rossi, Bianchi, Verdi and Neri, posted through the
    // data modules.
    void NuovoCondominio();
    // The ids of the condominium made by NuovoCondominio, its management account the current one.
    void LeggiCondominio();
    // A thousandths table of the year posted through the data module; its id.
    int NuovaTabella(const std::string& nome);
    // A chapter posted through the data module on the table; its id.
    int NuovoCapitolo(const std::string& nome, const char* tipo, const char* competenza, int idTabella);
    // An actual entry on the chapter, posted through the data module; its id.
    int NuovoMovimento(int idCapitolo, long long decimiMillesimi);
    db::TADOTable* Modulo(const char* nome);

    int idCondominio = 0;
    int idEsercizio = 0;
    int idGestione = 0;
    int idGruppo = 0;
    int idUnita[4] = {};
    int idPersona[4] = {};
};

}  // namespace ripartizione::test

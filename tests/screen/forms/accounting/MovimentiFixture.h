#pragma once
#include "ArchivioFixture.h"
#include "engine/state/DataModuli.h"
#include "engine/data/clsEngineADO.h"

#include <QString>

class QWidget;

#include <string>
#include <vector>

namespace condavero {
class TfrmMovimenti;
}

namespace db {
class TDataSet;
}

namespace movimenti::test {

// One condominium (1) with its year (2), two management accounts (3 current, 4 the other), tables M (20) and E (21),
// chapters U "Pulizie" (10, sign -1), E "Quote" (11, sign 1, personal), M "Diviso" (12), R "Rimborsi" (13), U
// "Giroconto" (14, sign 0), four units, three persons (owner, tenant, usufructuary), a supplier with a type and one
// without, both linked to the condominium.
class MovimentiTest : public contesto::test::ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    MovimentiTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;
    void Archivio(const std::vector<std::string>& altro = {});
    // Starts the data modules on the archive again, as a new run of the program does.
    void Riavvia();
    // Opens the entry form of that name through the form factory, answering the first-start question.
    condavero::TfrmMovimenti* Apri(const char* nome, bool domanda = true);
    void Chiudi(const char* nome);
    // Picks the entry of that text in the lookup box.
    void Scegli(QWidget* combo, const QString& testo);
    // An actual (1) or budget (0) entry written straight into the archive; its id.
    int Movimento(int tipo, int capitolo, const char* importo, int numero, int gestione = 3);

    std::vector<std::string> Titoli;
};

}  // namespace movimenti::test

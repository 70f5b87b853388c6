// The main window on an archive of one table, with every dialog it shows recorded and cancelled: the fixture of
// the tests of its rights.
#pragma once

#include "engine/state/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QLabel>

#include <string>
#include <vector>

namespace shell::test {

// Dialogs never wait here: the answerer notes their text in Mostrati and cancels them, so a test
// reads afterwards what the user would have seen.
class FinestraDirittiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AzzeraRegistroForm();
        Gestione.Rights.Clear();
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
        connessione_.Open();
        connessione_.Execute("create table Conti (idConto integer primary key, Nome text)");
        sqlEngine = NewEngineADO(connessione_.ConnectionString).release();
        // An in-memory SQLite database belongs to its connection; the engine must use this very
        // one, as another would open an empty database without Conti.
        sqlEngine->SetConnection(&connessione_);
        vcl::SetModalAnswerer([this](vcl::TModalCall& call, const vcl::TModalShow&) {
            QString testo = call.Text;
            // A dialog with a window of its own carries its text in a label, which then takes the
            // place of the call's text.
            if (call.Window != nullptr)
                if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
                    testo = label->text();
            Mostrati.push_back(testo.toStdString());
            return call.Cancel;
        });
        finestra_ = new TfrmMain();
        finestra_->AfterConstruction();
        // Replaces the reading of the keyboard, so a key held down while the tests run can't
        // change the result.
        finestra_->ShiftSinistro = [] { return false; };
        vcl::Application()->SetMainForm(finestra_);
    }

    void TearDown() override
    {
        // The answerer captures the fixture, so it is removed before the fixture goes.
        vcl::SetModalAnswerer({});
        vcl::Application()->SetMainForm(nullptr);
        delete finestra_;
        AzzeraRegistroForm();
        Gestione.Rights.Clear();
    }

    db::TADOConnection connessione_{"Provider=SQLite;Data Source=:memory:"};
    TfrmMain* finestra_ = nullptr;
    std::vector<std::string> Mostrati;
};

}  // namespace shell::test

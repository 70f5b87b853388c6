/*
 * Builds and takes down the surroundings of the form tests: temporary settings folder,
 * application, registered services and a fixed clock.
 */
#include "FormsFixture.h"

#include <cstdlib>

namespace formstest {

db::TDateTime Giorno(int day, int month, int year)
{
    return db::EncodeDateTime({year, month, day});
}

Ambiente::Ambiente()
{
    // Set before the application is built, so that it finds the temporary folder.
    setenv("XDG_CONFIG_HOME", Config.path().toStdString().c_str(), 1);
    App = std::make_unique<condavero::clsVCLApplication>("Condavero", "CV", "");
    condavero::RegistraServizi(&Contesto);
    condavero::ImpostaOrologioOggi([] { return db::TDateTime{Giorno(15, 1, 2025).Val + 0.5}; });
}

Ambiente::~Ambiente()
{
    // Clock and services are unhooked while Contesto, a member, still exists.
    condavero::ImpostaOrologioOggi({});
    condavero::RegistraServizi(nullptr);
    App.reset();
    unsetenv("XDG_CONFIG_HOME");
}

void FormsTest::SetUp()
{
    SchemaTest::SetUp();
    if (IsSkipped())
        return;
    ApriCopiaArchivio();
    if (HasFatalFailure())
        return;
    Env = std::make_unique<Ambiente>();
    Contesto = &Env->Contesto;
}

void FormsTest::TearDown()
{
    Env.reset();
    SchemaTest::TearDown();
}

}  // namespace formstest

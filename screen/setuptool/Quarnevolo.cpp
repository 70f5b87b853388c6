#include "screen/setuptool/Quarnevolo.h"
#include "screen/setuptool/Domanda.h"
#include "screen/setuptool/FormQuarnevolo.h"

#include "screen/platform/vcl/Application.h"

#include <exception>
#include <memory>

int QuarnevoloMain(vcl::TApplication& app, const std::vector<std::string>& argomenti)
{
    app.Title = QStringLiteral("Quarnevolo");
    try {
        std::unique_ptr<TfrmMainQuarnevolo> principale(app.CreateForm<TfrmMainQuarnevolo>(argomenti));
        std::unique_ptr<TfrmAsk> domanda(app.CreateForm<TfrmAsk>());
        frmAsk = domanda.get();
        app.Run();
        if (app.MainForm() == principale.get())
            app.SetMainForm(nullptr);
    } catch (const std::exception& errore) {
        app.ShowException(errore);
    }
    return 0;
}

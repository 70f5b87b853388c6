#include "screen/common/Tracce.h"

#include "engine/VornBase/Traccia.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

void InstallaTracceProgramma()
{
    vornbase::TracciaTrattieni();
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& testo) {
        vornbase::TracciaErrore("Qt", testo.toStdString());
        // The program ends after a fatal message: its reason is shown where the program was started too.
        if (tipo == QtFatalMsg)
            std::fprintf(stderr, "%s\n", testo.toLocal8Bit().constData());
    });
}

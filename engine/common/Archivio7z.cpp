#include "engine/common/Archivio7z.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"

#include "engine/VornBase/clsCStrings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace condavero {

namespace {

constexpr int kTempoMassimoMs = 30 * 60 * 1000;

std::string PrimiByte(const std::string& file)
{
    char byte[2] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(byte, 2);
    return std::string(byte, static_cast<std::size_t>(in.gcount()));
}

// One extraction: the password, when there is one, is typed on 7-Zip's input. The program runs in a session of its
// own, so that it asks no terminal; an encrypted archive without a password meets the end of its input and fails.
// True when 7-Zip ended well.
bool Estrai(const QString& programma, const QString& archivio, const QString& cartella,
            const vornbase::clsString* password)
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.setStandardOutputFile(QProcess::nullDevice());
    // 7-Zip ends with the program, and what it unpacks is its owner's alone from the first byte.
    const pid_t genitore = getpid();
    processo.setChildProcessModifier([genitore] {
        setsid();
        umask(077);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != genitore)
            _exit(127);
    });
    processo.start(programma, {QStringLiteral("x"), archivio, QStringLiteral("-o") + cartella, QStringLiteral("-y")});
    if (!processo.waitForStarted())
        return false;
    if (password != nullptr)
        processo.write(ToQt(*password).toUtf8() + '\n');
    processo.closeWriteChannel();
    if (processo.waitForFinished(kTempoMassimoMs))
        return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    processo.kill();
    processo.waitForFinished();
    return false;
}

}  // namespace

int EstraiArchivio7z(const vornbase::clsString& file, vornbase::clsCStrings& result,
                     const vornbase::clsCStrings& passwords, const vornbase::clsString& target)
{
    clsMouseWait attesa;
    const std::string magia = PrimiByte(file.SystemPath());
    if (passwords.Count() == 0 && magia != "PK" && magia != "7z") {
        result.Add(new vornbase::clsString(file));
        return result.Count();
    }
    const QString programma = QStandardPaths::findExecutable(QString::fromLatin1(kProgramma7z));
    if (programma.isEmpty()) {
        MostraInformazione(std::string("Non trovo il programma ") + kProgramma7z, std::string());
        return result.Count();
    }
    vornbase::clsString cartella = target;
    if (cartella.IsEmpty())
        cartella = CartellaTemporanea(true);
    else
        QDir().mkpath(ToQt(cartella));
    if (cartella.IsEmpty())
        return result.Count();
    const QString destinazione = ToQt(cartella);
    const int tentativi = passwords.Count() == 0 ? 1 : passwords.Count();
    for (int n = 0; n < tentativi; ++n) {
        const bool riuscito =
            Estrai(programma, ToQt(file), destinazione, passwords.Count() == 0 ? nullptr : passwords.GetItem(n));
        const QFileInfoList estratti = QDir(destinazione).entryInfoList(QDir::Files, QDir::Name);
        if (!riuscito) {
            // A wrong password leaves files that are not the archive's.
            for (const QFileInfo& estratto : estratti)
                QFile::remove(estratto.absoluteFilePath());
            continue;
        }
        for (const QFileInfo& estratto : estratti)
            result.Add(new vornbase::clsString(FromQtString(estratto.absoluteFilePath())));
        if (!estratti.isEmpty())
            break;
    }
    return result.Count();
}

}  // namespace condavero

/*
 * Runs the pdftotext and pdfinfo tools, waits up to 30 seconds and returns what they print; a tool
 * that can't be started yields an empty text.
 */
#include "PrintTestDevice.h"

#include <QProcess>

namespace {

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString PdfText(const QString& fileName)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
}

QString PdfInfo(const QString& fileName)
{
    return Run(QStringLiteral("pdfinfo"), {fileName});
}

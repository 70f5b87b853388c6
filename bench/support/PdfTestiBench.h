// What a reader finds in the PDF files of the print benches: each page's letters, whatever order they were drawn in
// and however the reader splits them into words.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The letters of each page of the file but blanks, sorted, as pdftotext reads them; no page when it does not read.
// With `numerate`, a page's last line that is its number (as QTextDocument::print writes it) is left out.
inline std::vector<QString> LetterePdf(const QString& file, bool numerate)
{
    QProcess lettore;
    lettore.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    std::vector<QString> pages;
    if (!lettore.waitForFinished(300000) || lettore.exitStatus() != QProcess::NormalExit || lettore.exitCode() != 0)
        return pages;
    QStringList texts = QString::fromUtf8(lettore.readAllStandardOutput()).split(QChar(u'\f'));
    // The text ends with the last page's form feed.
    if (!texts.isEmpty() && texts.back().trimmed().isEmpty())
        texts.removeLast();
    for (QString& letters : texts) {
        if (numerate) {
            QStringList lines = letters.trimmed().split(QChar(u'\n'));
            if (!lines.isEmpty() && lines.back().trimmed() == QString::number(pages.size() + 1)) {
                lines.removeLast();
                letters = lines.join(QChar(u'\n'));
            }
        }
        letters.removeIf([](QChar c) { return c.isSpace(); });
        std::sort(letters.begin(), letters.end());
        pages.push_back(letters);
    }
    return pages;
}

// Both files hold letters, the same on the same pages (or in all, when `perPagina` is false); the first difference
// is printed. `pianoNumerato`: the floor's pages end with their numbers.
inline bool StessiPdf(const QString& nostro, const QString& piano, bool perPagina, bool pianoNumerato = false)
{
    std::vector<QString> a = LetterePdf(nostro, false);
    std::vector<QString> b = LetterePdf(piano, pianoNumerato);
    if (!perPagina) {
        const auto tutte = [](const std::vector<QString>& pages) {
            QString letters;
            for (const QString& page : pages)
                letters += page;
            std::sort(letters.begin(), letters.end());
            return std::vector<QString>{letters};
        };
        std::printf("PDF pages: the program's %zu, the floor's %zu\n", a.size(), b.size());
        a = tutte(a);
        b = tutte(b);
    }
    std::size_t letters = 0;
    for (const QString& page : a)
        letters += static_cast<std::size_t>(page.size());
    if (a == b && letters > 0)
        return true;
    std::size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p])
        ++p;
    if (p >= a.size() || p >= b.size()) {
        std::printf("PDF DIFFERENT: the program's file has %zu pages, the floor's %zu, %zu letters\n", a.size(),
                    b.size(), letters);
        return false;
    }
    qsizetype w = 0;
    while (w < a[p].size() && w < b[p].size() && a[p][w] == b[p][w])
        ++w;
    std::printf("PDF DIFFERENT on page %zu: the program's %lld letters, the floor's %lld; in order, first different: "
                "'%s' / '%s'\n",
                p + 1, static_cast<long long>(a[p].size()), static_cast<long long>(b[p].size()),
                w < a[p].size() ? QString(a[p][w]).toLocal8Bit().constData() : "",
                w < b[p].size() ? QString(b[p][w]).toLocal8Bit().constData() : "");
    return false;
}

} // namespace bench

#pragma once
// The desktop seam: a file or an address opened with the program the desktop gives it. The application installs
// the desktop's opener; with none (a program or test without an application) the address is only recorded.
#include <QList>
#include <QUrl>

#include <functional>

namespace vcl {

// Opens the address; false when nothing could open it.
using TUrlOpener = std::function<bool(const QUrl&)>;

bool OpenUrl(const QUrl& url);
// An empty opener takes the installed one away.
void SetUrlOpener(TUrlOpener opener);
// The addresses opened while no opener was installed; the list is emptied.
QList<QUrl> TakeOpenedUrls();

}  // namespace vcl

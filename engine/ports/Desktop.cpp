#include "engine/ports/Desktop.h"

#include <utility>

namespace vcl {

namespace {

struct Desktop {
    TUrlOpener opener;
    QList<QUrl> opened;
};

Desktop& TheDesktop()
{
    static Desktop desktop;
    return desktop;
}

}  // namespace

bool OpenUrl(const QUrl& url)
{
    Desktop& desktop = TheDesktop();
    if (desktop.opener)
        return desktop.opener(url);
    desktop.opened.append(url);
    return true;
}

void SetUrlOpener(TUrlOpener opener)
{
    TheDesktop().opener = std::move(opener);
}

QList<QUrl> TakeOpenedUrls()
{
    return std::exchange(TheDesktop().opened, {});
}

}  // namespace vcl

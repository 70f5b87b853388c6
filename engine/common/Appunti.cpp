/*
 * Moves plain text between the program's strings and the Qt clipboard and lets no exception out: a
 * failed copy is traced, a failed read looks the same as an empty clipboard.
 */
#include "engine/common/Appunti.h"

#include "engine/common/QtText.h"

#include "engine/VornBase/Traccia.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace condavero {

using vornbase::clsString;

void CopiaNegliAppunti(const clsString& text)
{
    try {
        // Qt's clipboard belongs to the application object, so the instance is tested before
        // clipboard() is called.
        if (QClipboard* clipboard = QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr)
            clipboard->setText(ToQt(text));
    } catch (...) {
        vornbase::TracciaEccezione("CopiaNegliAppunti");
    }
}

clsString TestoDagliAppunti()
{
    try {
        if (QGuiApplication::instance() == nullptr)
            return clsString();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasText())
            return clsString();
        return FromQtString(data->text());
    } catch (...) {
        return clsString();
    }
}

}  // namespace condavero

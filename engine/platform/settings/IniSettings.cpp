#include "engine/platform/settings/IniSettings.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>

namespace settings {

namespace {

// Top-level values go into the group QSettings also uses for them.
// A function, not a global: the program's application object reads its settings while the globals of the program
// are still being built, and a global text here could still be empty then (the group would be read as a group).
QString TopGroup()
{
    return QStringLiteral("General");
}

QString Escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        out += c == QLatin1Char('t') ? QChar('\t') : c == QLatin1Char('n') ? QChar('\n')
                                                   : c == QLatin1Char('r') ? QChar('\r') : c;
    }
    return out;
}

// Lines end at LF; one CR before it belongs to the line end. A line is a group only when it ends in ']' then.
bool ReadIni(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray data = device.readAll();
    QString group;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            group = QString::fromUtf8(line.mid(1, line.size() - 2));
            if (group == TopGroup())
                group.clear();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = QString::fromUtf8(line.left(eq));
        const QString key = group.isEmpty() ? name : group + QLatin1Char('/') + name;
        map.insert(key, Unescape(QString::fromUtf8(line.mid(eq + 1))));
    }
    return true;
}

bool WriteIni(QIODevice& device, const QSettings::SettingsMap& map)
{
    // The map is sorted by key, so each group's values come together; top-level values first.
    QByteArray out;
    const auto section = [&](bool topLevel) {
        QString current;
        bool started = false;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
            if ((slash < 0) != topLevel)
                continue;
            const QString group = topLevel ? TopGroup() : it.key().left(slash);
            if (!started || group != current) {
                if (!out.isEmpty())
                    out += '\n';
                out += '[' + group.toUtf8() + "]\n";
                current = group;
                started = true;
            }
            out += it.key().mid(slash + 1).toUtf8() + '=' + Escape(it.value().toString()).toUtf8() + '\n';
        }
    };
    section(true);
    section(false);
    return device.write(out) == out.size();
}

QSettings::Format Format()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), ReadIni, WriteIni);
    return format;
}

QString Key(const std::string& group, const std::string& name)
{
    QString path = QString::fromStdString(group);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == TopGroup())
        path.clear();
    const QString value = QString::fromStdString(name);
    return path.isEmpty() ? value : path + QLatin1Char('/') + value;
}

}  // namespace

std::string IniSettings::DefaultFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != 0)
        return xdg + std::string("/Vorn");
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        return home + std::string("/.config/Vorn");
    return "./Vorn";
}

std::string IniSettings::DefaultPath(const std::string& applicationName)
{
    return DefaultFolder() + "/" + applicationName + ".ini";
}

std::optional<IniSettings::Location> IniSettings::KeyLocation(const std::string& keyPath)
{
    QStringList parts = QString::fromStdString(keyPath).split(QRegularExpression(QStringLiteral("[\\\\/]")),
                                                               Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(QLatin1String("Vorn"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString application = parts[2];
    parts.erase(parts.begin(), parts.begin() + 3);
    return Location{DefaultPath(application.toStdString()), parts.join(QLatin1Char('/')).toStdString()};
}

std::optional<std::string> IniSettings::Read(const std::string& group, const std::string& name) const
{
    QSettings store(QString::fromStdString(path_), Format());
    store.sync();
    const QVariant value = store.value(Key(group, name));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

bool IniSettings::Write(const std::string& group, const std::string& name, const std::string& value) const
{
    if (name.empty() || name.find_first_of("=\r\n[]/\\") != std::string::npos)
        return false;
    // Settings may hold a login: the programs' settings folder and every settings file are the owner's alone,
    // whatever the umask, and the temporary file of the write is made inside that folder.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path_);
    if (file.parent_path() == fs::path(DefaultFolder())) {
        fs::create_directories(file.parent_path(), error);
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
    }
    QSettings store(QString::fromStdString(path_), Format());
    store.sync();
    const QString key = Key(group, name);
    const QVariant old = store.value(key);
    store.setValue(key, QString::fromStdString(value));
    store.sync();
    if (store.status() == QSettings::NoError) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
        return true;
    }
    // The file stays as it was: so does what this process reads of it.
    if (old.isValid())
        store.setValue(key, old);
    else
        store.remove(key);
    return false;
}

}  // namespace settings

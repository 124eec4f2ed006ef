/*
 * Turns the messages Qt's platform code printed during a failed start into the one line the
 * program ends with. DescribeStartFailure first looks for the Wayland and X11 messages that mean a
 * plugin could not reach its display server. Failing those, quotedAfter takes the plugin's name
 * from Qt's "could not find" or "could not load" message, and availablePlatforms gathers the
 * plugin list Qt printed. When neither is found, a missing display is assumed.
 */
#include "ui/main/startfailure.h"

#include <algorithm>

namespace calvora {

namespace {

// The text between the first pair of double quotes after `before`, in any of the messages.
QString quotedAfter(const QStringList& said, QLatin1String before) {
    for (const QString& message : said) {
        const qsizetype at = message.indexOf(before);
        if (at < 0) continue;
        const qsizetype open = message.indexOf(QLatin1Char('"'), at + before.size());
        const qsizetype close = message.indexOf(QLatin1Char('"'), open + 1);
        // Only the first quoted text counts: from `plugin "wayland" in ""` this returns wayland. A
        // message with no opening quote fails the open >= 0 test and is skipped.
        if (open >= 0 && close > open) return message.mid(open + 1, close - open - 1);
    }
    return QString();
}

// Qt's list of the plugins it has, the desktop's own first.
QStringList availablePlatforms(const QStringList& said) {
    const QLatin1String intro("Available platform plugins are: ");
    QStringList found;
    for (const QString& message : said) {
        const qsizetype at = message.indexOf(intro);
        if (at < 0) continue;
        // Only the rest of the line after the intro counts, with its final full stop dropped:
        // "eglfs, wayland, xcb." gives eglfs, wayland and xcb.
        QString list = message.mid(at + intro.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (list.endsWith(QLatin1Char('.'))) list.chop(1);
        for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            found << name.trimmed();
        }
    }
    QStringList ordered;
    for (const char* first : {"xcb", "wayland", "offscreen"}) {
        // removeAll also drops repeats, so each preferred name appears once: eglfs, wayland, xcb
        // comes out as xcb, wayland, eglfs.
        if (found.removeAll(QLatin1String(first)) > 0) ordered << QLatin1String(first);
    }
    return ordered + found;
}

}  // namespace

QString DescribeStartFailure(const QStringList& said, const QString& x11Display,
                             const QString& waylandDisplay) {
    const auto cannotOpen = [](const QString& display) {
        return QStringLiteral("calvora: cannot open display %1")
            .arg(display.isEmpty() ? QStringLiteral("(none is set)") : display);
    };
    const auto saidAny = [&](QLatin1String text) {
        return std::any_of(said.begin(), said.end(),
                           [&](const QString& message) { return message.contains(text); });
    };
    // The plugin was there and could not reach its display server.
    if (saidAny(QLatin1String("Failed to create wl_display"))) return cannotOpen(waylandDisplay);
    if (saidAny(QLatin1String("could not connect to display"))) return cannotOpen(x11Display);
    QString platform = quotedAfter(said, QLatin1String("Could not find the Qt platform plugin"));
    if (platform.isEmpty()) {
        platform = quotedAfter(said, QLatin1String("Could not load the Qt platform plugin"));
    }
    const QStringList available = availablePlatforms(said);
    // The X11 display is named unless it is empty; then the Wayland one is named, which may be
    // empty too.
    if (platform.isEmpty() && available.isEmpty()) {
        // Neither a display nor a plugin named: most likely no display at all.
        return cannotOpen(x11Display.isEmpty() ? waylandDisplay : x11Display);
    }
    return QStringLiteral("calvora: the Qt platform '%1' could not be loaded; available: %2")
        .arg(platform.isEmpty() ? QStringLiteral("(default)") : platform,
             available.isEmpty() ? QStringLiteral("none") : available.join(QLatin1String(", ")));
}

}  // namespace calvora

/*
 * Gives a status line label and its StatusSpeech child accessible interfaces of their own, through
 * a factory installed once for the process. The label becomes a status bar with exactly one child,
 * the speech object, which appears as a notification. say stores the news and restarts a
 * single-shot timer; when it fires, announce sends a name change and then a show event for the
 * notification. The status bar's name is worked out each time it is asked for, from the label's
 * current text and tooltip.
 */
#include "ui/statusspeech.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>

namespace calvora {

namespace {

// The news itself: a notification, Orca's cue to speak it as it shows.
class NewsAccessible : public QAccessibleObject {
  public:
    explicit NewsAccessible(StatusSpeech* speech) : QAccessibleObject(speech) {}

    // The label's interface is a StatusBarAccessible whenever this object exists, because
    // statusFactory checks for a StatusSpeech child, so this parent lists the notification back as
    // child 0.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(speech()->statusLine());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? speech()->lastNews() : QString();
    }
    // The notification has no widget of its own, so it reports the whole status line's area.
    QRect rect() const override {
        const QLabel* line = speech()->statusLine();
        return QRect(line->mapToGlobal(QPoint(0, 0)), line->size());
    }

  private:
    // object() is the StatusSpeech given to the constructor, so the cast always holds.
    StatusSpeech* speech() const { return static_cast<StatusSpeech*>(object()); }
};

// The status line: a status bar holding the news.
class StatusBarAccessible : public QAccessibleWidget {
  public:
    explicit StatusBarAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return speech()->statusBarName();
        if (t == QAccessible::Description) return {};
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        // Index 0 is the only child; any other index has none, matching childCount.
        return index == 0 ? QAccessible::queryAccessibleInterface(speech()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compares the underlying objects rather than the interface pointers, so any interface
        // queried for the speech object is found.
        return child && child->object() == speech() ? 0 : -1;
    }

  private:
    StatusSpeech* speech() const { return StatusSpeech::of(widget()); }
};

QAccessibleInterface* statusFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(StatusSpeech::staticMetaObject.className())) {
        return new NewsAccessible(static_cast<StatusSpeech*>(object));
    }
    // Only a label with a StatusSpeech as a direct child becomes a status bar; every other label
    // gets nullptr and falls through to Qt's default interface.
    if (key == QLatin1String("QLabel") && StatusSpeech::of(object)) {
        return new StatusBarAccessible(static_cast<QLabel*>(object));
    }
    return nullptr;
}

}  // namespace

StatusSpeech::StatusSpeech(QLabel* statusLine) : QObject(statusLine) {
    // The static is initialised only once, so the factory is installed once however many status
    // lines are made.
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("statusSpeech"));
    m_later.setSingleShot(true);
    m_later.setInterval(kSayAfterMs);
    connect(&m_later, &QTimer::timeout, this, &StatusSpeech::announce);
    // An interface made before this object existed took the line for a plain label.
    if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(statusLine)) {
        // The QObject base already makes this object the line's child, so the next query goes
        // through statusFactory and finds it.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
    }
}

QLabel* StatusSpeech::statusLine() const { return static_cast<QLabel*>(parent()); }

StatusSpeech* StatusSpeech::of(const QObject* statusLine) {
    return statusLine ? statusLine->findChild<StatusSpeech*>(QString(), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

QString StatusSpeech::statusBarName() const {
    const QString shown = statusLine()->text().trimmed();
    // An empty line gives the last news; "Trouble..." with a tooltip gives the two joined by one
    // space.
    if (shown.isEmpty()) return m_news;
    const QString why = statusLine()->toolTip().simplified();
    return why.isEmpty() ? shown : shown + QLatin1Char(' ') + why;
}

void StatusSpeech::say(const QString& news) {
    m_news = news;
    // Restarting the timer pushes the announcement back, so only the latest news is spoken.
    m_later.start();
}

void StatusSpeech::announce() {
    // The name changes first so that, by the time the show event arrives, the notification already
    // carries the new news.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace calvora

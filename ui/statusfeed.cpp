#include "ui/statusfeed.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

#include "ui/logging.h"
#include "ui/statusspeech.h"
#include "ui/statustexts.h"

namespace calvora {

namespace {

// One sentence on why a load failed, for the status line's tooltip.
QString failureSentence(const LoadOutcome& outcome) {
    return QStringLiteral("The feed %1 could not be loaded: %2.")
        .arg(QString::fromStdString(outcome.where), QString::fromStdString(outcome.description));
}

// Shows a widget's tooltip as the plain text it is. Qt draws a tooltip that looks like markup as
// rich text, and a reason such as "a document <html> without a <matches> element" would lose
// its element names; the tooltip itself stays plain, as a screen reader reads it.
class PlainToolTip : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           Qt::convertFromPlainText(widget->toolTip(), Qt::WhiteSpaceNormal),
                           widget);
        return true;
    }
};

}  // namespace

StatusLineFeed::StatusLineFeed(QLabel* statusLine, const char* waitingText, const char* listElement,
                               int timeoutMs, QObject* parent)
    : QObject(parent), m_statusLine(statusLine), m_waitingText(waitingText) {
    m_loader.setTimeoutMs(timeoutMs);
    m_loader.setListElement(listElement);
    connect(&m_loader, &FeedLoader::finished, this, &StatusLineFeed::onLoaded);
    m_statusLine->installEventFilter(new PlainToolTip(this));
    m_speech = new StatusSpeech(m_statusLine);
}

void StatusLineFeed::start(const QUrl& address) {
    m_statusLine->setText(QString::fromLatin1(m_waitingText));
    m_loader.start(address);
}

void StatusLineFeed::onLoaded(bool ok) {
    // A page that is not the feed is trouble at the first load as on a refresh: the user would
    // otherwise see an empty board, or a blank points table, and no word why.
    m_statusLine->setText(ok ? QString() : QString::fromLatin1(kTroubleText));
    m_statusLine->setToolTip(ok ? QString() : failureSentence(outcome()));
    if (!ok) qCWarning(lcFeed).noquote() << QString::fromStdString(outcome().message());
    m_recovered = ok && m_failedLast;
    m_failedLast = !ok;
    if (!ok) m_speech->say(QString::fromLatin1(kTroubleText) + failureSentence(outcome()));
    emit finished(ok);
}

}  // namespace calvora

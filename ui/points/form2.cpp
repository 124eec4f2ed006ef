#include "ui/points/form2.h"

#include <algorithm>

#include <QDir>
#include <QKeyEvent>
#include <QUrl>

#include "core/pointspage.h"
#include "platform/programfiles.h"
#include "ui/statusspeech.h"
#include "ui/statustexts.h"
#include "ui/messages.h"
#include "ui/windows.h"

namespace calvora {

namespace {

constexpr const char* kPageFile = "out.html";

}  // namespace

Form2::Form2(PointsWindowSettings settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Points Table"));
    MakeToolWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(535, 389);

    wb1 = new StandingsView(this);
    wb1->setObjectName(QStringLiteral("wb1"));
    wb1->setGeometry(1, 4, 528, 365);
    wb1->setFrameShape(QFrame::NoFrame);
    // A view of one local page: it follows no link and fetches nothing.
    wb1->setOpenLinks(false);
    wb1->setOpenExternalLinks(false);
    // The page sets its background but not its text: the light theme's text and field colours,
    // whatever the desktop's, keep it readable.
    QPalette viewPalette = wb1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        viewPalette.setColor(group, QPalette::Text, ToQColor(kBlack));
        viewPalette.setColor(group, QPalette::WindowText, ToQColor(kBlack));
        viewPalette.setColor(group, QPalette::Base, ToQColor(kLightThemeBase));
    }
    wb1->setPalette(viewPalette);
    // The standings have the focus from the start, so a screen reader is in them when they come.
    wb1->setFocus();

    lblBr = new QLabel(this);
    lblBr->setObjectName(QStringLiteral("lblBr"));
    lblBr->setGeometry(1, 374, 705, 15);  // wider than the window, which cuts it off
    lblBr->setFont(ToQFont(kPointsStatusFont));
    lblBr->setTextFormat(Qt::PlainText);
    lblBr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette statusPalette = lblBr->palette();
    statusPalette.setColor(QPalette::WindowText, ToQColor(kStatusColour));
    lblBr->setPalette(statusPalette);

    m_feed =
        new StatusLineFeed(lblBr, kPointsWaitingText, kTeamsList, m_settings.feedTimeoutMs, this);
    connect(m_feed, &StatusLineFeed::finished, this, &Form2::onTeamsLoaded);
    Timer1.setSingleShot(true);
    Timer1.setInterval(m_settings.buildDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &Form2::showpoints);

    // Load steps: the colour, the place, then the build timer.
    SetBackground(this, ToQColor(kWindowBackground));
    CentreOnPrimaryScreen(this);
    Timer1.start();
}

QString Form2::pagePath() const {
    return QDir(m_settings.programDirectory).filePath(QString::fromLatin1(kPageFile));
}

void Form2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        showpoints();
        return;
    }
    if (ClosesToolWindow(event)) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form2::showpoints() {
    // Disarmed before the download: one build per window.
    Timer1.stop();
    if (m_feed->isLoading()) return;
    m_feed->start(FeedAddress(m_settings.feedServer, kTeamsFeedPath));
}

void Form2::onTeamsLoaded(bool ok) {
    if (!ok) {
        emit built(false);
        return;
    }
    // An unchanged feed is built again from the document kept, in case the page file could not
    // be written the last time.
    if (!m_feed->wasUnchanged()) pointsDoc = m_feed->takeDocument();

    const auto teams = ReadTeams(*pointsDoc);
    if (!teams) {
        reportProblem(QStringLiteral("The points table cannot be built. %1")
                          .arg(QString::fromStdString(teams.error().message())));
        return;
    }
    // UTF-8, which the view reads too, so every team name shows as the feed writes it.
    const QByteArray html = QByteArray::fromStdString(BuildPointsPage(*teams)) + "\r\n";
    if (const FileOutcome written = WriteFileAtomically(pagePath(), html); !written) {
        // The feed did load: the status line says so, not "Synchronizing".
        reportProblem(QStringLiteral("The points table cannot be saved to %1: %2.")
                          .arg(QDir::toNativeSeparators(pagePath()),
                               QString::fromStdString(written.description)),
                      kPageTroubleText);
        return;
    }
    const QUrl page = QUrl::fromLocalFile(pagePath());
    // Given the page it already shows, the view would only scroll: a rebuild reads it again.
    if (wb1->source() == page) {
        wb1->reload();
    } else {
        wb1->setSource(page, QTextDocument::HtmlResource);
    }
    const std::vector<StandingsSection> sections = StandingsSections(*teams);
    wb1->setStandings(sections);
    const auto groups = std::count_if(sections.begin(), sections.end(),
                                      [](const StandingsSection& s) { return s.heading.has_value(); });
    m_feed->speech()->say(QStringLiteral("%1: %2 groups")
                              .arg(m_feed->recovered() ? QStringLiteral("Points table loaded again")
                                                       : QStringLiteral("Points table loaded"))
                              .arg(groups));
    emit built(true);
}

void Form2::reportProblem(const QString& message, const char* statusText) {
    lblBr->setText(QString::fromLatin1(statusText));
    lblBr->setToolTip(message);
    m_feed->speech()->say(QString::fromLatin1(statusText) + message);
    emit problemReported(message);
    ShowMessage(this, QStringLiteral("Points Table"), message);
    emit built(false);
}

}  // namespace calvora

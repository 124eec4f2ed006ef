#include "ui/main/frmmain.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/details.h"
#include "core/followedteam.h"
#include "core/resultchanges.h"
#include "platform/localzone.h"
#include "platform/picture.h"
#include "ui/logging.h"
#include "ui/main/boardpicture.h"
#include "ui/messages.h"
#include "ui/statusspeech.h"
#include "ui/statustexts.h"
#include "ui/windows.h"

namespace calvora {

namespace {

constexpr short kArtworkResource = 101;
constexpr const char* kArtworkFile = "kelinterface.jpg";
// More new results than this are said as their count.
constexpr std::size_t kMostSpokenResults = 3;

// The board is a plain widget, which a screen reader would hear as a filler: with nothing said
// when it opens. It is the program's window.
QAccessibleInterface* windowFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(FrmMain::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

void TellScreenReadersItIsAWindow() {
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

FrmMain::FrmMain(MainWindowSettings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("frmMain"));
    TellScreenReadersItIsAWindow();
    setWindowTitle(QStringLiteral("Calvora"));
    MakeMainWindow(this);
    setFixedSize(kOuterWidth, kOuterHeight);

    const qreal dpi = m_settings.logicalDpi ? *m_settings.logicalDpi
                                            : (screen() ? screen()->logicalDotsPerInchX() : 96.0);
    m_board = std::make_unique<BoardWidgets>(
        this, dpi,
        BoardWidgets::Actions{[this](int slot) { ShowMatchDetails(slot); },
                              [this] { ShowPointsTable(); },
                              [this] {
                                  // Nothing to tell the user when no browser opens: the board
                                  // goes on as before.
                                  if (m_settings.openLink) m_settings.openLink(m_settings.homePage);
                              }});
    m_navigation = new BoardNavigation(*m_board, this);
    m_navigation->nameSlots(matchNodes);
    if (m_settings.team) m_teamFrames = std::make_unique<TeamFrames>(m_board->Picture1);
    m_menu = new BoardMenu(this, {[this] { saveCalendar(); }, [this] { changeFeedServer(); }});
    if (m_settings.notify) {
        m_notices = new ResultNotices(m_settings.notificationBus, this);
    }

    // The start-up synchronisation runs once at most: any other that comes first stops its timer.
    Timer1.setSingleShot(true);
    Timer1.setInterval(m_settings.startDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &FrmMain::SyncGameInfo, Qt::SingleShotConnection);
    m_feed = new StatusLineFeed(m_board->lblBr, kWaitingText, kMatchesList,
                                m_settings.feedTimeoutMs, this);
    m_feed->requireRecord(kMatchRecord);
    connect(m_feed, &StatusLineFeed::finished, this, &FrmMain::onMatchesLoaded);
    m_refreshTimer.setInterval(std::chrono::minutes(std::max(m_settings.refreshMinutes, 0)));
    connect(&m_refreshTimer, &QTimer::timeout, this, &FrmMain::SyncGameInfo);
}

FrmMain::~FrmMain() = default;

QString FrmMain::artworkPath() const {
    return QDir(m_settings.programDirectory).filePath(QString::fromLatin1(kArtworkFile));
}

FileOutcome FrmMain::load() {
    // Taken once: kick-offs without a calendar date fall back to it for the whole run.
    localOffset = m_settings.offsetAt ? m_settings.offsetAt(std::time(nullptr)) : GetLocalOffset();

    // Placed before the first show, when there is no frame yet, and once more after it.
    PlaceOnPrimaryScreen(
        this, [this] { placeOnScreen(); }, m_settings.desktop);

    ArtworkOrigin origin = ArtworkOrigin::before(artworkPath(), kArtworkResource);
    // Shown from the file, not the resource: a picture the user put there replaces the board.
    // Only the program's own may give way to its drawing at twice the pixels.
    if (FileOutcome written = LoadDataIntoFile(kArtworkResource, artworkPath()); !written) {
        return written;
    }
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    Picture artwork = ReadBoardPicture(artworkPath(), origin, kArtworkResource, ratio);
    if (!artwork) {
        return FileOutcome::failure(
            FileFailure::CannotRead, artworkPath().toStdString(),
            QStringLiteral("The board picture %1 cannot be shown: %2.\n\nDelete the file and "
                           "start Calvora again to have it written anew.")
                .arg(QDir::toNativeSeparators(artworkPath()),
                     QString::fromStdString(artwork.error().description))
                .toStdString());
    }
    m_board->showArtwork(std::move(artwork).value());
    m_printed.setArtwork(m_board->Picture1->pixmap(), std::move(origin));

    // Lets the board settle before the first show. The window is still hidden and the timer
    // not armed, so none of the board's own handlers can run here.
    QCoreApplication::processEvents();
    Timer1.start();
    if (m_settings.refreshMinutes > 0) m_refreshTimer.start();
    return {};
}

FileOutcome FrmMain::LoadDataIntoFile(short DataName, const QString& FileName) {
    if (IsRegularFile(FileName)) return {};
    const std::optional<QByteArray> bytes = ResourceBytes(QStringLiteral("CUSTOM"), DataName);
    if (!bytes) {
        return FileOutcome::failure(
            FileFailure::MissingResource, ":/CUSTOM/" + std::to_string(DataName),
            QStringLiteral("The program is damaged: its board picture (resource %1) is missing.")
                .arg(DataName)
                .toStdString());
    }
    if (FileOutcome written = WriteFileAtomically(FileName, *bytes); !written) {
        written.description = QStringLiteral("The board picture cannot be written to %1: %2.")
                                  .arg(QDir::toNativeSeparators(FileName),
                                       QString::fromStdString(written.description))
                                  .toStdString();
        return written;
    }
    return {};
}

void FrmMain::placeOnScreen() {
    // The whole board in the client area, the frame around it, as far as the work area has room;
    // where it has not, the window keeps inside it and the board scrolls. Decided again each time
    // the frame becomes known, which may be before or after the window is first shown.
    const QSize board = m_board->Picture1->size();
    const QRect area = m_settings.desktop.area();
    const QSize room = area.isValid() ? area.size() - m_settings.desktop.frame(this) : board;
    const bool tall = room.height() < board.height();
    scrollBoard(tall || room.width() < board.width());
    QSize client = board;
    if (m_scroll) {
        // A bar only where the board is cut: exactly the board's width and a vertical bar where
        // only its height is, so that no spare horizontal bar moves the board.
        const int barWidth = m_scroll->verticalScrollBar()->sizeHint().width();
        const int barHeight = m_scroll->horizontalScrollBar()->sizeHint().height();
        const bool wide = room.width() < board.width() + (tall ? barWidth : 0);
        const bool high = tall || room.height() < board.height() + (wide ? barHeight : 0);
        m_scroll->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(high ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        client += QSize(high ? barWidth : 0, wide ? barHeight : 0);
    }
    setFixedSize(client.boundedTo(room));
    if (m_scroll) m_scroll->setGeometry(rect());
    MoveToCentre(this, m_settings.desktop);
}

void FrmMain::scrollBoard(bool scrolls) {
    if (scrolls == (m_scroll != nullptr)) return;
    QWidget* board = m_board->Picture1;
    if (!scrolls) {
        // The frame turned out smaller than first thought: the board stands in the window again.
        disconnect(m_followFocus);
        m_scroll->takeWidget();
        board->setParent(this);
        board->move(0, 0);
        board->show();
        delete m_scroll;
        m_scroll = nullptr;
        return;
    }
    // Only here: on a screen with room for the board there is no scroll area at all.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("boardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The board's keys, not the scroll area's, move between the slots.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(board);
    m_scroll->setGeometry(rect());
    // A child added to a window already on the screen stays hidden until shown: the decision
    // may come after the first show, when the frame is known.
    m_scroll->show();
    m_followFocus =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && m_board->Picture1->isAncestorOf(now)) m_scroll->ensureWidgetVisible(now);
        });
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    if (m_scroll) m_scroll->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void FrmMain::SyncGameInfo() {
    Timer1.stop();
    if (m_feed->isLoading()) return;
    m_feed->start(FeedAddress(m_settings.feedServer, kMatchesFeedPath));
}

void FrmMain::changeFeedServer() {
    const std::optional<QUrl> server =
        AskForFeedServer(this, m_settings.feedServer, m_settings.askFeedServer);
    if (server) tryFeedServer(*server, true);
}

void FrmMain::tryFeedServer(const QUrl& server, bool keep) {
    m_triedServer = server;
    m_keepTriedServer = keep;
    // Started afresh, not joined: a load under way is from the old server.
    Timer1.stop();
    m_feed->start(FeedAddress(server, kMatchesFeedPath));
}

void FrmMain::onMatchesLoaded(bool ok) {
    if (m_triedServer) {
        const QUrl tried = *std::exchange(m_triedServer, std::nullopt);
        if (ok) {
            m_settings.feedServer = tried;
            if (m_keepTriedServer) KeepFeedServer(this, tried);
            // A points table opened from now on reads the new server too.
            if (m_form2) m_form2->close();
        } else {
            TellFeedServerFailed(this, tried, QString::fromStdString(m_feed->outcome().message()),
                                 m_settings.feedServer);
        }
    }
    // A failed or unchanged refresh leaves the board as it is.
    if (ok && !m_feed->wasUnchanged()) {
        matchDoc = m_feed->takeDocument();
        const FeedDocument* doc = matchDoc.get();
        // What the notifications and the screen reader compare the results with.
        const MatchTable before = matchNodes;
        // A refresh fills an empty board by the same rules as the first synchronisation.
        m_board->clearSlots();
        // A bad match ends the filling quietly; what came before it stays on the board.
        m_lastFill = FillBoard(*doc, kickoffOffsets(), *m_board, matchNodes);
        if (!m_lastFill) {
            qCWarning(lcBoard).noquote() << QStringLiteral("the board stopped at %1")
                                                .arg(QString::fromStdString(m_lastFill.message()));
        }
        m_navigation->nameSlots(matchNodes, markFollowedTeam());
        if (m_notices) {
            m_notices->boardFilled(before, matchNodes,
                                   m_settings.team ? std::optional(m_followedTeam) : std::nullopt);
        }
        if (std::optional<QPixmap> picture = m_printed.update(matchNodes)) {
            m_board->Picture1->setPixmap(*picture);
        }
        if (m_form1 && m_detailsSlot >= 0) showDetailsOf(m_detailsSlot);
        tellScreenReader(before);
    } else if (ok && m_feed->recovered()) {
        tellScreenReader(matchNodes);
    }
    // A good load clears the status line's tooltip; a missing team is still missing.
    if (ok && !m_teamNotice.isEmpty()) {
        m_board->lblBr->setToolTip(m_teamNotice);
    }
    showFirstStartGuide(!ok);
    if (!ok) {
        QLabel* status = m_board->lblBr;
        status->setToolTip(status->toolTip() +
                           QStringLiteral("\nTo read the feeds from another server: Ctrl+L, or "
                                          "Feed server... in the board's menu (right click)."));
    }
    emit synchronised(ok);
}

void FrmMain::showFirstStartGuide(bool failed) {
    m_everLoaded = m_everLoaded || !failed;
    // Once the board has loaded, a later failure keeps it and needs no guide.
    if (m_everLoaded || !failed) {
        if (m_guide) m_guide->hide();
        return;
    }
    if (!m_guide) {
        FirstStartGuide::Actions actions;
        if (!m_settings.demoTournament.isEmpty()) {
            actions.showDemo = [this] { tryFeedServer(m_settings.demoTournament, false); };
        }
        actions.chooseFeedServer = [this] { changeFeedServer(); };
        m_guide = new FirstStartGuide(m_board->Picture1, std::move(actions));
    }
    m_guide->show();
}

void FrmMain::tellScreenReader(const MatchTable& before) {
    QStringList news;
    int filled = 0;
    for (long long n = 1; n <= static_cast<long long>(matchNodes.size()); ++n) filled += matchNodes.has(n);
    const QString loaded = QStringLiteral("%1: %2 matches").arg(
        m_everLoaded ? QStringLiteral("Board loaded again") : QStringLiteral("Board loaded"))
                               .arg(filled);
    // The first load's results are the board itself, not news.
    if (!m_everLoaded || m_feed->recovered()) news << loaded;
    if (m_everLoaded) {
        for (const std::string& said :
             SpokenResults(ChangedResults(before, matchNodes, std::nullopt), kMostSpokenResults)) {
            news << QString::fromStdString(said);
        }
    }
    if (!news.isEmpty()) m_feed->speech()->say(news.join(QStringLiteral(". ")));
}

std::array<bool, kSlotCount> FrmMain::markFollowedTeam() {
    if (!m_teamFrames) return {};
    // The name as the feed has it, also when the user typed the short one the board prints.
    const TeamLookup lookup = FindTeam(TeamsOf(matchNodes), m_settings.team->toStdString());
    // A name the feed lacks is still the one to compare with: it then matches nothing.
    m_followedTeam = lookup.team.value_or(m_settings.team->toStdString());
    const std::array<bool, kSlotCount> followed = FollowedSlots(matchNodes, m_followedTeam);
    m_teamFrames->mark(followed);
    m_teamNotice.clear();
    if (lookup.team) return followed;
    QString sentence =
        QString::fromStdString(NoTeamText(m_settings.team->toStdString(), lookup.closest));
    sentence += sentence.endsWith(QLatin1Char('?')) ? QStringLiteral(" Nothing is marked.")
                                                    : QStringLiteral(". Nothing is marked.");
    m_teamNotice = sentence;
    m_teamNotice[0] = m_teamNotice[0].toUpper();
    m_board->lblBr->setToolTip(m_teamNotice);
    if (!m_saidTeamMissing) {
        // Once a run: a refresh that still lacks the team has nothing new to say. In the
        // window too, for a user who started from the menu and sees no standard error; not
        // modal, so the board stays usable behind it.
        m_saidTeamMissing = true;
        std::fprintf(stderr, "calvora: %s\n", sentence.toLocal8Bit().constData());
        ShowMessage(this, QStringLiteral("Calvora"), m_teamNotice, QMessageBox::Information)
            ->setObjectName(QStringLiteral("teamMissingMessage"));
    }
    return followed;
}

void FrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        SyncGameInfo();
        return;
    }
    // Shift+F10 opens the context menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        openMenu(QContextMenuEvent::Keyboard, QPoint());
        return;
    }
    if (!focusWidget() && m_navigation->startWith(event->key())) return;
    QWidget::keyPressEvent(event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    openMenu(event->reason(), event->globalPos());
}

void FrmMain::openMenu(QContextMenuEvent::Reason reason, QPoint at) {
    if (reason == QContextMenuEvent::Keyboard) {
        // Beside what has the keyboard, or the board's corner.
        QWidget* from = focusWidget() ? focusWidget() : this;
        at = from->mapToGlobal(QPoint(from->width() / 2, from->height() / 2));
    }
    // Not exec(): the board keeps synchronising while the menu is open.
    QMenu* menu = m_menu->build(this).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
    // From the keyboard its first item is chosen at once: a screen reader hears the menu open,
    // with that item, every time.
    if (reason == QContextMenuEvent::Keyboard && !menu->actions().isEmpty()) {
        menu->setActiveAction(menu->actions().constFirst());
    }
}

bool FrmMain::saveCalendar() {
    QString saved;
    if (!SaveCalendar(this, matchDoc.get(),
                      {m_settings.team, m_settings.feedServer, m_settings.remindMinutes},
                      m_settings.chooseCalendarFile, &saved)) {
        return false;
    }
    // Said, not shown: a dialog to close would only be in the way.
    m_feed->speech()->say(
        QStringLiteral("Calendar saved to %1").arg(QDir::toNativeSeparators(saved)));
    return true;
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // The details and points windows outlive the board: no longer standing over it, they stay.
    for (QWidget* window : {static_cast<QWidget*>(m_form1), static_cast<QWidget*>(m_form2)}) {
        if (window) ShowOver(window, nullptr);
    }
    QWidget::closeEvent(event);
}

KickoffOffsets FrmMain::kickoffOffsets() const {
    if (m_settings.offsetAt) return KickoffOffsets(localOffset, m_settings.offsetAt);
    return KickoffOffsets(localOffset, [zone = LocalZoneSnapshot()](std::int64_t instant) {
        return zone.offsetAt(instant);
    });
}

void FrmMain::ShowMatchDetails(int k) {
    emit matchDetailsRequested(k);
    if (!m_form1) m_form1 = new Form1();  // no owner: it may outlive the board
    showDetailsOf(k);
    ShowOver(m_form1, this);
}

void FrmMain::showDetailsOf(int slot) {
    m_detailsSlot = slot;
    // Converted afresh with the same offsets as the board, so the time matches the time cell.
    const DetailsText details = ComposeMatchDetails(matchNodes, slot, kickoffOffsets());
    m_form1->showDetails(QString::fromStdString(details.text),
                         QString::fromStdString(details.caption),
                         QString::fromStdString(details.spokenName),
                         QString::fromStdString(details.spokenText));
}

void FrmMain::ShowPointsTable() {
    emit pointsTableRequested();
    if (!m_form2) {
        m_form2 = new Form2({m_settings.feedServer, m_settings.programDirectory,
                             m_settings.feedTimeoutMs, m_settings.startDelayMs});
    }
    ShowOver(m_form2, this);
}

}  // namespace calvora

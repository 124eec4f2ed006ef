#include "ui/main/frmmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "core/boardlayout.h"
#include "core/details.h"
#include "core/records.h"
#include "platform/localzone.h"
#include "platform/picturecache.h"
#include "ui/logging.h"
#include "ui/statustexts.h"
#include "ui/windows.h"

namespace calvora {

namespace {

constexpr int kOuterWidth = 1000;
constexpr int kOuterHeight = 725;
constexpr short kArtworkResource = 101;
constexpr const char* kArtworkFile = "kelinterface.jpg";

// Opaque when a background is given, transparent otherwise.
void setColours(QLabel* label, std::optional<QColor> background, QColor text) {
    QPalette palette = label->palette();
    // A label that already has these colours of its own keeps its palette: setting an equal one
    // still resolves a new copy.
    const bool same = label->testAttribute(Qt::WA_SetPalette) &&
                      palette.color(QPalette::WindowText) == text &&
                      (!background || palette.color(QPalette::Window) == *background);
    if (!same) {
        palette.setColor(QPalette::WindowText, text);
        if (background) palette.setColor(QPalette::Window, *background);
        label->setPalette(palette);
    }
    if (auto* boardLabel = qobject_cast<BoardLabel*>(label)) {
        boardLabel->setFilled(background.has_value());
    } else {
        label->setAutoFillBackground(background.has_value());
    }
}

void setFlatBorder(QLabel* label, bool on) {
    label->setFrameStyle((on ? QFrame::Box : QFrame::NoFrame) | QFrame::Plain);
    label->setLineWidth(1);
}

// The light desktop theme's window background and text: the board is drawn on its own light
// artwork, so a dark desktop theme must not reach it.
QColor systemWindowBackground() {
    return ToQColor(kLightThemeBase);
}
QColor systemWindowText() {
    return ToQColor(kBlack);
}

}  // namespace

FrmMain::FrmMain(MainWindowSettings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Calvora"));
    MakeToolWindow(this);
    setFixedSize(kOuterWidth, kOuterHeight);

    createBoard();

    Timer1.setSingleShot(true);
    Timer1.setInterval(m_settings.startDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &FrmMain::SyncGameInfo);
    m_feed = new StatusLineFeed(lblBr, kWaitingText, m_settings.feedTimeoutMs, this);
    connect(m_feed, &StatusLineFeed::finished, this, &FrmMain::onMatchesLoaded);
    m_refreshTimer.setInterval(std::chrono::minutes(std::max(m_settings.refreshMinutes, 0)));
    connect(&m_refreshTimer, &QTimer::timeout, this, &FrmMain::refresh);
}

FrmMain::~FrmMain() = default;

// The controls with their design looks; load() gives them their run-time looks.
void FrmMain::createBoard() {
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(Picture1, ToQColor(kBoardBackground), systemWindowText());

    auto makeLabel = [this](const QString& name, const Rect& r, bool pushButton = false) {
        BoardLabel* label = pushButton ? new PushLabel(Picture1) : new BoardLabel(Picture1);
        label->setObjectName(name);
        label->setGeometry(r.x, r.y, r.width, r.height);
        // Scores are feed texts: shown as written, never as markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };

    // The four cells of a slot. Every cell starts on the system's window colours with a border;
    // the score boxes and time cells open the slot's details.
    using Cells = std::array<BoardLabel*, kSlotCount>;
    const struct {
        Cells FrmMain::*cells;
        const char* name;
        Rect SlotGeometry::*geometry;
        const char* description;
        Qt::Alignment alignment;
        bool opensDetails;
    } cellKinds[] = {
        {&FrmMain::lblDate, "lblDate", &SlotGeometry::date, "Match %1 date", Qt::AlignCenter,
         false},
        {&FrmMain::lblTime, "lblTime", &SlotGeometry::time, "Match %1 kick-off time",
         Qt::AlignCenter, true},
        {&FrmMain::Label2, "Label2", &SlotGeometry::score1, "Match %1 first team's score",
         Qt::AlignLeft | Qt::AlignVCenter, true},
        {&FrmMain::Label3, "Label3", &SlotGeometry::score2, "Match %1 second team's score",
         Qt::AlignLeft | Qt::AlignVCenter, true},
    };
    // One font and one palette for the 256 cells, rather than one built for each.
    const QFont cellFont = ToQFont(kCellFont);
    QPalette cellColours = Picture1->palette();
    cellColours.setColor(QPalette::WindowText, systemWindowText());
    cellColours.setColor(QPalette::Window, systemWindowBackground());
    for (const auto& kind : cellKinds) {
        for (int k = 0; k < kSlotCount; ++k) {
            BoardLabel* cell =
                makeLabel(QStringLiteral("%1[%2]").arg(QLatin1String(kind.name)).arg(k),
                          SlotLayout(k).*kind.geometry);
            (this->*kind.cells)[k] = cell;
            cell->setAccessibleDescription(QString::fromLatin1(kind.description).arg(k + 1));
            cell->setFont(cellFont);
            cell->setAlignment(kind.alignment);
            cell->setPalette(cellColours);
            cell->setFilled(true);
            setFlatBorder(cell, true);
            if (kind.opensDetails) {
                cell->setCursor(Qt::PointingHandCursor);
                cell->onClick([this, k] { ShowMatchDetails(k); });
            }
        }
    }

    const struct {
        BoardLabel* FrmMain::*label;
        const char* name;
        Rect geometry;
        std::optional<FontSpec> font;  // the application's font when none
        Qt::Alignment alignment;
        bool opaque;  // on the system's window background, else transparent
        bool border;
        std::optional<Rgb> textColour;  // the system's window text when none
        const char* designText;
    } singles[] = {
        {&FrmMain::Label6,
         "Label6",
         {810, 291, 13, 12},
         kCellFont,
         Qt::AlignLeft | Qt::AlignVCenter,
         true,
         false,
         std::nullopt,
         "H"},
        {&FrmMain::Label5,
         "Label5",
         {343, 637, 104, 40},
         kCellFont,
         Qt::AlignCenter,
         true,
         true,
         std::nullopt,
         ""},
        {&FrmMain::Label4,
         "Label4",
         {281, 80, 349, 32},
         kInstructionFont,
         Qt::AlignLeft | Qt::AlignTop,
         false,
         false,
         std::nullopt,
         "* Click on the score boxes of each game with scores to view match details"},
        {&FrmMain::lblBr,
         "lblBr",
         {313, 41, 352, 31},
         kStatusFont,
         Qt::AlignLeft | Qt::AlignTop,
         false,
         false,
         kStatusColour,
         ""},
        {&FrmMain::Label1,
         "Label1",
         {464, 680, 169, 17},
         std::nullopt,
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         false,
         std::nullopt,
         ""},
    };
    for (const auto& s : singles) {
        // The Points Table button is a push button to a screen reader.
        BoardLabel* label =
            makeLabel(QString::fromLatin1(s.name), s.geometry, s.label == &FrmMain::Label5);
        this->*s.label = label;
        if (s.font) label->setFont(ToQFont(*s.font));
        label->setAlignment(s.alignment);
        label->setText(QString::fromLatin1(s.designText));
        setColours(label, s.opaque ? std::optional<QColor>(systemWindowBackground()) : std::nullopt,
                   s.textColour ? ToQColor(*s.textColour) : systemWindowText());
        if (s.border) setFlatBorder(label, true);
    }

    Label5->setToolTip(QStringLiteral("Click here to view the current Point Table"));
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->onClick([this] { ShowPointsTable(); });

    lblBr->setAccessibleDescription(QStringLiteral("Status"));
    updateSlotNames();

    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setAccessibleName(QStringLiteral("Maker's home page"));
    Label1->onClick([this] {
        // Nothing to tell the user when no browser opens: the board goes on as before.
        if (m_settings.openLink) m_settings.openLink(m_settings.homePage);
    });
}

QString FrmMain::artworkPath() const {
    return QDir(m_settings.programDirectory).filePath(QString::fromLatin1(kArtworkFile));
}

FileOutcome FrmMain::load() {
    const qreal dpi = m_settings.logicalDpi ? *m_settings.logicalDpi
                                            : (screen() ? screen()->logicalDotsPerInchX() : 96.0);
    FixScreenScale(dpi);

    setColours(Label6, ToQColor(kBarColour), ToQColor(kBarText));

    // Taken once: kick-offs without a calendar date fall back to it for the whole run.
    localOffset = m_settings.offsetAt ? m_settings.offsetAt(std::time(nullptr)) : GetLocalOffset();

    // Placed before the first show, when there is no frame yet, and once more after it.
    CentreOnPrimaryScreen(this, QSize(kOuterWidth, kOuterHeight));
    // As large as the whole window, frame included; the client area cuts off its far edges.
    Picture1->setGeometry(0, 0, kOuterWidth, kOuterHeight);

    QPalette buttonPalette = Label5->palette();
    buttonPalette.setColor(QPalette::Window, ToQColor(kButtonColour));
    Label5->setPalette(buttonPalette);
    // The empty first line puts the caption in the lower half of the button.
    Label5->setText(QStringLiteral("\nPoints Table"));
    Label4->setText(
        QStringLiteral("* Click on the score boxes of each game with scores to view match details\n"
                       "All times given are in your current local timezone"));

    // Shown from the file, not the resource: a picture the user put there replaces the board.
    if (FileOutcome written = LoadDataIntoFile(kArtworkResource, artworkPath()); !written) {
        return written;
    }
    Picture artwork = ReadPicture(artworkPath(), m_settings.artworkCacheFile);
    if (!artwork) {
        return FileOutcome::failure(
            FileFailure::CannotRead, artworkPath().toStdString(),
            QStringLiteral("The board picture %1 cannot be shown: %2.\n\nDelete the file and "
                           "start Calvora again to have it written anew.")
                .arg(QDir::toNativeSeparators(artworkPath()),
                     QString::fromStdString(artwork.error().description))
                .toStdString());
    }
    // Three-byte pixels stay so: the pixmap would otherwise convert them back to four.
    const bool threeBytes = artwork->format() == QImage::Format_RGB888;
    Picture1->setPixmap(QPixmap::fromImage(std::move(artwork).value(),
                                           threeBytes ? Qt::NoFormatConversion : Qt::AutoColor));

    // The score boxes' run-time style, first boxes, then second boxes.
    for (auto* boxes : {&Label2, &Label3}) {
        for (BoardLabel* box : *boxes) {
            QFont f = box->font();
            f.setFamily(QString::fromLatin1(kScoreFont.family));
            f.setPointSizeF(kScoreFont.points);
            f.setBold(kScoreFont.bold);
            box->setFont(f);
            setColours(box, box->palette().color(QPalette::Window), ToQColor(kBlack));
            box->setText(QString());
            box->setAlignment(Qt::AlignCenter);
        }
    }

    // On the artwork's own ground, the cells blank out the UTC date and time it prints. They
    // take the picture's colours (that ground, the system's window text) as the picture's own
    // palette rather than a copy each: 128 copies cost 64 KB.
    for (int k = 0; k < kSlotCount; ++k) {
        for (BoardLabel* cell : {lblDate[k], lblTime[k]}) {
            cell->setPalette(QPalette());
            cell->setFilled(true);
            setFlatBorder(cell, false);
        }
    }

    // Lets the new looks settle before the first show. The window is still hidden and the timer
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

void FrmMain::FixScreenScale(qreal logicalDpi) {
    // The scale is twips per pixel over the design's 15, as single precision.
    const float ratio = static_cast<float>(1440.0 / logicalDpi) / 15.0f;
    if (ratio == 1.0f) return;
    // Positions stay in design pixels: Qt's device-independent pixels already scale them.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString prefix = label->objectName().toLower().left(3);
        if (prefix != QLatin1String("lbl") && prefix != QLatin1String("pic") &&
            prefix != QLatin1String("lab")) {
            continue;
        }
        QFont f = label->font();
        f.setFamily(QString::fromLatin1(kScaleFallbackFont.family));
        f.setPointSizeF(kScaleFallbackFont.points);
        label->setFont(f);
    }
}

void FrmMain::SyncGameInfo() {
    // Disarmed before the download starts, and never started twice: the board fills once.
    Timer1.stop();
    if (m_syncStarted) return;
    m_syncStarted = true;
    m_feed->start(FeedAddress(m_settings.feedServer, kMatchesFeedPath));
}

void FrmMain::refresh() {
    // The start-up synchronisation is then this one.
    Timer1.stop();
    m_syncStarted = true;
    if (m_feed->isLoading()) return;
    m_feed->start(FeedAddress(m_settings.feedServer, kMatchesFeedPath));
}

void FrmMain::onMatchesLoaded(bool ok) {
    // A failed or unchanged refresh leaves the board as it is.
    if (ok && !m_feed->wasUnchanged()) {
        std::unique_ptr<FeedDocument> doc = m_feed->takeDocument();
        // A refresh fills an empty board by the same rules as the first synchronisation.
        clearSlots();
        // A bad match ends the filling quietly; what came before it stays on the board.
        m_lastFill = FillBoard(*doc, kickoffOffsets(), *this, matchNodes);
        matchDoc = std::move(doc);  // after the filling: the old elements were filed until then
        if (!m_lastFill) {
            qCWarning(lcBoard).noquote() << QStringLiteral("the board stopped at %1")
                                                .arg(QString::fromStdString(m_lastFill.message()));
        }
        updateSlotNames();
        if (m_form1 && m_detailsSlot >= 0) {
            const DetailsText details =
                ComposeMatchDetails(matchNodes, m_detailsSlot, kickoffOffsets());
            m_form1->showDetails(QString::fromStdString(details.text),
                                 QString::fromStdString(details.caption));
        }
    }
    emit synchronised(ok);
}

void FrmMain::clearSlots() {
    for (int k = 0; k < kSlotCount; ++k) {
        for (BoardLabel* cell : {lblDate[k], lblTime[k], Label2[k], Label3[k]}) cell->clear();
    }
    m_scored.fill(false);
}

void FrmMain::updateSlotNames() {
    for (int k = 0; k < kSlotCount; ++k) {
        SlotSpeech slot;
        slot.matchNumber = k + 1;
        if (const FeedRecord match = matchNodes.at(k + 1); !match.isNull()) {
            const RecordChildren<MatchFields> fields(match);
            slot.team1 = fields.text<&MatchFields::team1>().value_or("");
            slot.team2 = fields.text<&MatchFields::team2>().value_or("");
        }
        if (m_scored[k])
            slot.scores = {Label2[k]->text().toStdString(), Label3[k]->text().toStdString()};
        slot.date = lblDate[k]->text().toStdString();
        slot.time = lblTime[k]->text().toStdString();
        lblTime[k]->setAccessibleName(QString::fromStdString(SlotAccessibleName(slot)));
    }
}

void FrmMain::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_F5) {
        refresh();
        return;
    }
    const bool moves = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
                       key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (moves && !focusWidget()) {
        // The first key that moves starts keyboard use: until then nothing takes the focus, so
        // a mouse-only board never shows a focus frame.
        startKeyboardUse();
        if (key == Qt::Key_Backtab) {
            Label5->setFocus(Qt::BacktabFocusReason);
        } else {
            lblTime[0]->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMain::startKeyboardUse() {
    if (m_keyboardInUse) return;
    m_keyboardInUse = true;
    // One stop a slot, its time cell, in match-number order, then the Points Table button.
    QWidget* previous = nullptr;
    for (QWidget* stop : lblTime) {
        stop->setFocusPolicy(Qt::TabFocus);
        stop->installEventFilter(this);
        if (previous) setTabOrder(previous, stop);
        previous = stop;
    }
    Label5->setFocusPolicy(Qt::TabFocus);
    Label5->installEventFilter(this);
    setTabOrder(previous, Label5);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (watched == Label5 && activates) {
        ShowPointsTable();
        return true;
    }
    const auto at = std::find(lblTime.begin(), lblTime.end(), watched);
    if (at == lblTime.end()) return QWidget::eventFilter(watched, event);
    const int slot = static_cast<int>(at - lblTime.begin());
    if (activates) {
        ShowMatchDetails(slot);
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        moveFocus(slot, key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// To the nearest slot in the arrow's direction on the board, favouring the same row or column.
void FrmMain::moveFocus(int slot, int key) {
    const QPoint from = lblTime[slot]->geometry().center();
    int best = -1;
    long bestScore = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        const QPoint d = lblTime[k]->geometry().center() - from;
        long along = 0, across = 0;
        switch (key) {
            case Qt::Key_Right:
                along = d.x(), across = d.y();
                break;
            case Qt::Key_Left:
                along = -d.x(), across = d.y();
                break;
            case Qt::Key_Down:
                along = d.y(), across = d.x();
                break;
            default:
                along = -d.y(), across = d.x();
                break;
        }
        if (k == slot || along <= 0) continue;
        const long score = along + 4 * std::labs(across);
        if (best < 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    if (best >= 0) lblTime[best]->setFocus(Qt::OtherFocusReason);
}

void FrmMain::setDateCell(int slot, const std::string& text) {
    lblDate.at(slot)->setText(QString::fromStdString(text));
}

void FrmMain::setTimeCell(int slot, const std::string& text) {
    lblTime.at(slot)->setText(QString::fromStdString(text));
}

void FrmMain::setScores(int slot, const std::string& first, const std::string& second) {
    m_scored.at(slot) = true;
    Label2.at(slot)->setEnabled(true);
    Label3.at(slot)->setEnabled(true);
    Label2.at(slot)->setText(QString::fromStdString(first));
    Label3.at(slot)->setText(QString::fromStdString(second));
}

KickoffOffsets FrmMain::kickoffOffsets() const {
    if (m_settings.offsetAt) return KickoffOffsets(localOffset, m_settings.offsetAt);
    return KickoffOffsets(localOffset, [zone = LocalZoneSnapshot()](std::int64_t instant) {
        return zone.offsetAt(instant);
    });
}

void FrmMain::ShowMatchDetails(int k) {
    emit matchDetailsRequested(k);
    m_detailsSlot = k;
    // Converted afresh with the same offsets as the board, so the time matches the time cell.
    const DetailsText details = ComposeMatchDetails(matchNodes, k, kickoffOffsets());
    if (!m_form1) m_form1 = new Form1();  // no owner: it may outlive the board
    m_form1->showDetails(QString::fromStdString(details.text),
                         QString::fromStdString(details.caption));
    m_form1->show();
    m_form1->raise();
    m_form1->activateWindow();
}

void FrmMain::ShowPointsTable() {
    emit pointsTableRequested();
    if (!m_form2) {
        m_form2 = new Form2(
            {m_settings.feedServer, m_settings.programDirectory, m_settings.feedTimeoutMs});
    }
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

}  // namespace calvora

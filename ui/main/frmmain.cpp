#include "frmmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

#include "boardlayout.h"
#include "details.h"
#include "localzone.h"
#include "programfiles.h"
#include "windows.h"

namespace calvora {

namespace {

constexpr int kOuterWidth = 1000;
constexpr int kOuterHeight = 725;
constexpr short kArtworkResource = 101;
constexpr const char* kArtworkFile = "kelinterface.jpg";

const QColor kBarColour(255, 197, 17);
const QColor kBarText(63, 36, 0);
const QColor kButtonColour(255, 116, 0);
const QColor kStatusColour(192, 0, 0);

// Opaque when a background is given, transparent otherwise.
void setColours(QLabel* label, std::optional<QColor> background, QColor text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background) palette.setColor(QPalette::Window, *background);
    label->setPalette(palette);
    label->setAutoFillBackground(background.has_value());
}

void setFlatBorder(QLabel* label, bool on) {
    label->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
}

QColor systemWindowBackground() {
    return QGuiApplication::palette().color(QPalette::Base);
}
QColor systemWindowText() {
    return QGuiApplication::palette().color(QPalette::Text);
}

}  // namespace

FrmMain::FrmMain(MainWindowSettings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Calvora"));
    MakeToolWindow(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.png")));
    setFixedSize(kOuterWidth, kOuterHeight);

    createBoard();

    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &FrmMain::SyncGameInfo);
    m_loader.setTimeoutMs(m_settings.feedTimeoutMs);
    connect(&m_loader, &FeedLoader::finished, this, &FrmMain::onMatchesLoaded);
}

FrmMain::~FrmMain() = default;

// The controls with their design looks; load() gives them their run-time looks.
void FrmMain::createBoard() {
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(Picture1, kBoardBackground, systemWindowText());

    auto makeLabel = [this](const QString& name, const Rect& r) {
        auto* label = new BoardLabel(Picture1);
        label->setObjectName(name);
        label->setGeometry(r.x, r.y, r.width, r.height);
        // Scores are feed texts: shown as written, never as markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    const QFont cellFont = LabelFont("Arial", 8.25, true);
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotGeometry g = SlotLayout(k);
        const QString match = QString::number(k + 1);
        lblDate[k] = makeLabel(QStringLiteral("lblDate[%1]").arg(k), g.date);
        lblTime[k] = makeLabel(QStringLiteral("lblTime[%1]").arg(k), g.time);
        Label2[k] = makeLabel(QStringLiteral("Label2[%1]").arg(k), g.score1);
        Label3[k] = makeLabel(QStringLiteral("Label3[%1]").arg(k), g.score2);
        lblDate[k]->setAccessibleDescription(QStringLiteral("Match %1 date").arg(match));
        lblTime[k]->setAccessibleDescription(QStringLiteral("Match %1 kick-off time").arg(match));
        Label2[k]->setAccessibleDescription(
            QStringLiteral("Match %1 first team's score").arg(match));
        Label3[k]->setAccessibleDescription(
            QStringLiteral("Match %1 second team's score").arg(match));
        for (BoardLabel* cell : {lblDate[k], lblTime[k]}) {
            cell->setFont(cellFont);
            cell->setAlignment(Qt::AlignCenter);
            setColours(cell, systemWindowBackground(), systemWindowText());
            setFlatBorder(cell, true);
        }
        for (BoardLabel* box : {Label2[k], Label3[k]}) {
            box->setFont(cellFont);
            box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            setColours(box, systemWindowBackground(), systemWindowText());
            setFlatBorder(box, true);
            box->setCursor(Qt::PointingHandCursor);
            connect(box, &BoardLabel::clicked, this, [this, k] { ShowMatchDetails(k); });
        }
        lblTime[k]->setCursor(Qt::PointingHandCursor);
        connect(lblTime[k], &BoardLabel::clicked, this, [this, k] { ShowMatchDetails(k); });
    }

    Label6 = new QLabel(QStringLiteral("H"), Picture1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(810, 291, 13, 12);
    Label6->setFont(LabelFont("Arial", 8.25, true));
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColours(Label6, systemWindowBackground(), systemWindowText());

    Label5 = makeLabel(QStringLiteral("Label5"), {343, 637, 104, 40});
    Label5->setFont(LabelFont("Arial", 8.25, true));
    Label5->setAlignment(Qt::AlignCenter);
    setColours(Label5, systemWindowBackground(), systemWindowText());
    setFlatBorder(Label5, true);
    Label5->setToolTip(QStringLiteral("Click here to view the current Point Table"));
    Label5->setCursor(Qt::PointingHandCursor);
    connect(Label5, &BoardLabel::clicked, this, &FrmMain::ShowPointsTable);

    Label4 = new QLabel(
        QStringLiteral("* Click on the score boxes of each game with scores to view match details"),
        Picture1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(281, 80, 349, 32);
    Label4->setFont(LabelFont("Arial", 6.75, true));
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(Label4, std::nullopt, systemWindowText());

    lblBr = new QLabel(Picture1);
    lblBr->setObjectName(QStringLiteral("lblBr"));
    lblBr->setTextFormat(Qt::PlainText);
    lblBr->setGeometry(313, 41, 352, 31);
    lblBr->setFont(LabelFont("Verdana", 11.25, true));
    lblBr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(lblBr, std::nullopt, kStatusColour);
    lblBr->setAccessibleDescription(QStringLiteral("Status"));

    Label1 = makeLabel(QStringLiteral("Label1"), {464, 680, 169, 17});
    setColours(Label1, std::nullopt, systemWindowText());
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setAccessibleName(QStringLiteral("Maker's home page"));
    connect(Label1, &BoardLabel::clicked, this, [this] {
        emit linkRequested(m_settings.homePage);
        // Nothing to tell the user when no browser opens: the board goes on as before.
        if (m_settings.openLink) m_settings.openLink(m_settings.homePage);
    });
}

QString FrmMain::artworkPath() const {
    return QDir(m_settings.programDirectory).filePath(QString::fromLatin1(kArtworkFile));
}

std::optional<QString> FrmMain::load() {
    // 1. Keep the pixel layout at every scale.
    const qreal dpi = m_settings.logicalDpi ? *m_settings.logicalDpi
                                            : (screen() ? screen()->logicalDotsPerInchX() : 96.0);
    FixScreenScale(dpi);

    // 2. The group-letter patch.
    setColours(Label6, kBarColour, kBarText);

    // 3. The user's offset, once per run.
    localOffset = GetLocalOffset();

    // 4. and 5. Fixed outer size, centred on the primary screen.
    fitOuterSize();
    centreOnPrimaryScreen();

    // 6. The picture box covers the whole window, frame included.
    Picture1->setGeometry(0, 0, kOuterWidth, kOuterHeight);

    // 7. and 8. The Points Table button and the instruction text.
    QPalette buttonPalette = Label5->palette();
    buttonPalette.setColor(QPalette::Window, kButtonColour);
    Label5->setPalette(buttonPalette);
    Label5->setText(QStringLiteral("\nPoints Table"));
    Label4->setText(
        QStringLiteral("* Click on the score boxes of each game with scores to view match details\n"
                       "All times given are in your current local timezone"));

    // 9. and 10. The artwork file, written when missing, and shown from the file.
    if (auto error = LoadDataIntoFile(kArtworkResource, artworkPath())) return error;
    QImageReader reader(artworkPath());
    reader.setAutoTransform(false);
    QImage artwork = reader.read();
    if (artwork.isNull()) {
        return QStringLiteral(
                   "The board picture %1 cannot be shown: %2.\n\nDelete the file and "
                   "start Calvora again to have it written anew.")
            .arg(QDir::toNativeSeparators(artworkPath()), reader.errorString());
    }
    Picture1->setPixmap(QPixmap::fromImage(std::move(artwork)));

    // 11. The score boxes' run-time style, first boxes, then second boxes.
    for (auto* boxes : {&Label2, &Label3}) {
        for (BoardLabel* box : *boxes) {
            QFont f = box->font();
            f.setFamily(QStringLiteral("verdana"));
            f.setPointSizeF(7);
            f.setBold(true);
            box->setFont(f);
            setColours(box, box->palette().color(QPalette::Window), QColor(0, 0, 0));
            box->setText(QString());
            box->setAlignment(Qt::AlignCenter);
        }
    }

    // 12. The date and time cells blank out the artwork's printed date and time.
    for (int k = 0; k < kSlotCount; ++k) {
        for (BoardLabel* cell : {lblDate[k], lblTime[k]}) {
            setColours(cell, kBoardBackground, cell->palette().color(QPalette::WindowText));
            setFlatBorder(cell, false);
        }
    }

    // 13. and 14.
    QCoreApplication::processEvents();
    Timer1.start();
    return std::nullopt;
}

std::optional<QString> FrmMain::LoadDataIntoFile(short DataName, const QString& FileName) {
    if (IsRegularFile(FileName)) return std::nullopt;
    const std::optional<QByteArray> bytes = ResourceBytes(QStringLiteral("CUSTOM"), DataName);
    if (!bytes) {
        return QStringLiteral("The program is damaged: its board picture (resource %1) is missing.")
            .arg(DataName);
    }
    if (auto error = WriteFileAtomically(FileName, *bytes)) {
        return QStringLiteral("The board picture cannot be written to %1: %2.")
            .arg(QDir::toNativeSeparators(FileName), *error);
    }
    return std::nullopt;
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
        f.setFamily(QStringLiteral("Arial"));
        f.setPointSizeF(7);
        label->setFont(f);
    }
}

void FrmMain::SyncGameInfo() {
    // Disarmed before the download starts, and never started twice: the board fills once.
    Timer1.stop();
    if (m_syncStarted) return;
    m_syncStarted = true;
    lblBr->setText(QString::fromLatin1(kWaitingText));
    m_loader.start(FeedAddress(m_settings.feedServer, kMatchesFeedPath));
}

void FrmMain::onMatchesLoaded(bool ok) {
    if (!ok) {
        lblBr->setText(QString::fromLatin1(kTroubleText));
        emit synchronised(false);
        return;
    }
    matchDoc = m_loader.takeDocument();
    lblBr->setText(QString());
    // A bad match ends the filling quietly; what came before it stays on the board.
    FillBoard(*matchDoc, kickoffOffsets(), *this, matchNodes);
    emit synchronised(true);
}

void FrmMain::setDateCell(int slot, const std::string& text) {
    lblDate.at(slot)->setText(QString::fromStdString(text));
}

void FrmMain::setTimeCell(int slot, const std::string& text) {
    lblTime.at(slot)->setText(QString::fromStdString(text));
}

void FrmMain::setScores(int slot, const std::string& first, const std::string& second) {
    Label2.at(slot)->setEnabled(true);
    Label3.at(slot)->setEnabled(true);
    Label2.at(slot)->setText(QString::fromStdString(first));
    Label3.at(slot)->setText(QString::fromStdString(second));
}

KickoffOffsets FrmMain::kickoffOffsets() const {
    return KickoffOffsets(localOffset, [zone = LocalZoneSnapshot()](std::int64_t instant) {
        return zone.offsetAt(instant);
    });
}

void FrmMain::ShowMatchDetails(int k) {
    emit matchDetailsRequested(k);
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

void FrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    // The window manager adds its frame only now; the outer size counts the frame.
    QTimer::singleShot(0, this, [this] {
        fitOuterSize();
        centreOnPrimaryScreen();
    });
}

void FrmMain::fitOuterSize() {
    const QSize frameExtra = frameGeometry().size() - size();
    setFixedSize(kOuterWidth - frameExtra.width(), kOuterHeight - frameExtra.height());
}

void FrmMain::centreOnPrimaryScreen() {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        move(CentredTopLeft(primary->geometry(), QSize(kOuterWidth, kOuterHeight)));
    }
}

}  // namespace calvora

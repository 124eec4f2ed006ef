#include "ui/main/boardwidgets.h"

#include <QPixmap>
#include <cstring>
#include <optional>

#include "core/boardlayout.h"
#include "ui/windows.h"

namespace calvora {

namespace {

// Opaque when a background is given, transparent otherwise; a stop is always opaque.
void setColours(QWidget* label, std::optional<QColor> background, QColor text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background) palette.setColor(QPalette::Window, *background);
    label->setPalette(palette);
    if (auto* plain = qobject_cast<BoardLabel*>(label)) plain->setFilled(background.has_value());
}

void setFlatBorder(QWidget* cell) {
    if (auto* stop = qobject_cast<BoardStop*>(cell)) {
        stop->setBordered(true);
        return;
    }
    auto* label = static_cast<QLabel*>(cell);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
}

// Off the design's 96 dpi every text falls back to Arial 7, keeping its weight. Positions stay
// in design pixels: Qt's device-independent pixels already scale them.
QFont FixScreenScale(QFont font, qreal logicalDpi) {
    if (static_cast<float>(logicalDpi) == 96.0f) return font;
    font.setFamily(QString::fromLatin1(kScaleFallbackFont.family));
    font.setPointSizeF(kScaleFallbackFont.points);
    return font;
}

QRect toQRect(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

BoardWidgets::BoardWidgets(QWidget* window, qreal logicalDpi, Actions actions) {
    // The board is drawn on its own light artwork, so a dark desktop theme must not reach it:
    // its texts are black, its boxes the light theme's white.
    const QColor black = ToQColor(kBlack);
    const QColor white = ToQColor(kLightThemeBase);

    Picture1 = new QLabel(window);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As large as the whole board.
    Picture1->setGeometry(0, 0, kOuterWidth, kOuterHeight);
    QPalette pictureColours = Picture1->palette();
    pictureColours.setColor(QPalette::Window, ToQColor(kBoardBackground));
    pictureColours.setColor(QPalette::WindowText, black);
    Picture1->setPalette(pictureColours);
    Picture1->setAutoFillBackground(true);
    Picture1->setFont(FixScreenScale(Picture1->font(), logicalDpi));

    // Labels show plain text, stops too: scores are feed texts, shown as written, never as
    // markup. The stops lay their text out centred, as the labels they sit among.
    auto makeCell = [this](const QString& name, const Rect& r, bool stop) -> QWidget* {
        QWidget* cell = nullptr;
        if (stop) {
            cell = new BoardStop(Picture1);
        } else {
            auto* label = new BoardLabel(Picture1);
            label->setTextFormat(Qt::PlainText);
            cell = label;
        }
        cell->setObjectName(name);
        cell->setGeometry(toQRect(r));
        return cell;
    };

    // The four cells of a slot. The date and time cells blank out, on the artwork's own ground,
    // the UTC date and time it prints; the score boxes are white and framed. The score boxes and
    // time cells open the slot's details.
    // The time cell is the slot's keyboard stop.
    const struct {
        std::function<void(int slot, QWidget* cell)> keep;
        const char* name;
        Rect SlotGeometry::*geometry;
        const char* description;
        bool scoreBox;
        bool opensDetails;
        bool stop;
    } cellKinds[] = {
        {[this](int k, QWidget* c) { lblDate[k] = static_cast<BoardLabel*>(c); }, "lblDate",
         &SlotGeometry::date, "Match %1 date", false, false, false},
        {[this](int k, QWidget* c) { lblTime[k] = static_cast<BoardStop*>(c); }, "lblTime",
         &SlotGeometry::time, "Match %1 kick-off time", false, true, true},
        {[this](int k, QWidget* c) { Label2[k] = static_cast<BoardLabel*>(c); }, "Label2",
         &SlotGeometry::score1, "Match %1 first team's score", true, true, false},
        {[this](int k, QWidget* c) { Label3[k] = static_cast<BoardLabel*>(c); }, "Label3",
         &SlotGeometry::score2, "Match %1 second team's score", true, true, false},
    };
    // One font and one palette for all the cells of a kind, rather than one built for each; the
    // date and time cells take the picture's own.
    const QFont cellFont = FixScreenScale(ToQFont(kCellFont), logicalDpi);
    const QFont scoreFont = ToQFont(kScoreFont);
    QPalette boxColours = Picture1->palette();
    boxColours.setColor(QPalette::WindowText, black);
    boxColours.setColor(QPalette::Window, white);
    for (const auto& kind : cellKinds) {
        for (int k = 0; k < kSlotCount; ++k) {
            QWidget* cell =
                makeCell(QStringLiteral("%1[%2]").arg(QLatin1String(kind.name)).arg(k),
                         SlotLayout(k).*kind.geometry, kind.stop);
            kind.keep(k, cell);
            cell->setAccessibleDescription(QString::fromLatin1(kind.description).arg(k + 1));
            if (auto* label = qobject_cast<BoardLabel*>(cell)) {
                label->setAlignment(Qt::AlignCenter);
                label->setFilled(true);
            }
            if (kind.scoreBox) {
                cell->setFont(scoreFont);
                cell->setPalette(boxColours);
                setFlatBorder(cell);
            } else {
                cell->setFont(cellFont);
            }
            if (kind.opensDetails) {
                cell->setCursor(Qt::PointingHandCursor);
                const auto open = [open = actions.openDetails, k] { open(k); };
                if (auto* stop = qobject_cast<BoardStop*>(cell)) {
                    QObject::connect(stop, &QAbstractButton::clicked, stop, open);
                } else {
                    static_cast<BoardLabel*>(cell)->onClick(open);
                }
            }
        }
    }

    const struct {
        std::function<void(QWidget*)> keep;
        const char* name;
        Rect geometry;
        std::optional<FontSpec> font;  // the picture's when none
        Qt::Alignment alignment;
        std::optional<Rgb> background;  // transparent when none
        Rgb textColour;
        bool border;
        const char* text;
    } singles[] = {
        {[this](QWidget* w) { Label6 = static_cast<BoardLabel*>(w); }, "Label6", kGroupLetterPatch, kCellFont,
         Qt::AlignLeft | Qt::AlignVCenter, kBarColour, kBarText, false, "H"},
        // The empty first line puts the caption in the lower half of the button.
        {[this](QWidget* w) { Label5 = static_cast<BoardStop*>(w); }, "Label5", kPointsTableButton, kCellFont, Qt::AlignCenter,
         kButtonColour, kBlack, true, "\nPoints Table"},
        {[this](QWidget* w) { Label4 = static_cast<BoardLabel*>(w); }, "Label4", kInstructionText, kInstructionFont,
         Qt::AlignLeft | Qt::AlignTop, std::nullopt, kBlack, false,
         "* Click on the score boxes of each game with scores to view match details\n"
         "All times given are in your current local timezone"},
        {[this](QWidget* w) { lblBr = static_cast<BoardLabel*>(w); }, "lblBr", kStatusLine, kStatusFont, Qt::AlignLeft | Qt::AlignTop,
         std::nullopt, kStatusColour, false, ""},
        {[this](QWidget* w) { Label1 = static_cast<BoardLabel*>(w); }, "Label1", kCreditHotspot, std::nullopt,
         Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, kBlack, false, ""},
    };
    for (const auto& s : singles) {
        // The Points Table button is a keyboard stop, centred as the others lay out.
        const bool stop = std::strcmp(s.name, "Label5") == 0;
        QWidget* label = makeCell(QString::fromLatin1(s.name), s.geometry, stop);
        s.keep(label);
        if (s.font) label->setFont(FixScreenScale(ToQFont(*s.font), logicalDpi));
        if (stop) {
            static_cast<BoardStop*>(label)->setText(QString::fromLatin1(s.text));
        } else {
            static_cast<BoardLabel*>(label)->setAlignment(s.alignment);
            static_cast<BoardLabel*>(label)->setText(QString::fromLatin1(s.text));
        }
        setColours(label,
                   s.background ? std::optional<QColor>(ToQColor(*s.background)) : std::nullopt,
                   ToQColor(s.textColour));
        if (s.border) setFlatBorder(label);
    }

    Label5->setToolTip(QStringLiteral("Click here to view the current Point Table"));
    Label5->setCursor(Qt::PointingHandCursor);
    // Its caption starts on its second line.
    Label5->setAccessibleName(QStringLiteral("Points Table"));
    QObject::connect(Label5, &QAbstractButton::clicked, Label5,
                     std::move(actions.openPointsTable));
    lblBr->setAccessibleDescription(QStringLiteral("Status"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setAccessibleName(QStringLiteral("Maker's home page"));
    Label1->onClick(std::move(actions.openHomePage));
}

void BoardWidgets::showArtwork(QImage artwork) {
    // Three-byte pixels stay so: the pixmap would otherwise convert them back to four.
    const bool threeBytes = artwork.format() == QImage::Format_RGB888;
    Picture1->setPixmap(QPixmap::fromImage(std::move(artwork),
                                           threeBytes ? Qt::NoFormatConversion : Qt::AutoColor));
}

void BoardWidgets::clearSlots() {
    for (int k = 0; k < kSlotCount; ++k) {
        for (BoardLabel* cell : {lblDate[k], Label2[k], Label3[k]}) cell->clear();
        lblTime[k]->setText(QString());
    }
    m_scored.fill(false);
}

void BoardWidgets::setDateCell(int slot, const std::string& text) {
    lblDate.at(slot)->setText(QString::fromStdString(text));
}

void BoardWidgets::setTimeCell(int slot, const std::string& text) {
    lblTime.at(slot)->setText(QString::fromStdString(text));
}

void BoardWidgets::setScores(int slot, const std::string& first, const std::string& second) {
    m_scored.at(slot) = true;
    Label2.at(slot)->setEnabled(true);
    Label3.at(slot)->setEnabled(true);
    Label2.at(slot)->setText(QString::fromStdString(first));
    Label3.at(slot)->setText(QString::fromStdString(second));
}

}  // namespace calvora

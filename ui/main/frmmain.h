#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "boardfill.h"
#include "boardlabel.h"
#include "feeddocument.h"
#include "feedloader.h"
#include "form1.h"
#include "form2.h"
#include "statustexts.h"

class QLabel;

namespace calvora {

inline const QColor kBoardBackground(234, 254, 155);

struct MainWindowSettings {
    QString feedServer;               // "http://host:port", or a directory holding calvora/*.xml
    QString programDirectory;         // where the artwork file is kept
    QString homePage;                 // the maker's page, opened from the credit line
    std::optional<qreal> logicalDpi;  // the screen's when not set
    std::function<bool(const QString&)> openLink;  // opens the maker's page
    int feedTimeoutMs = FeedLoader::kDefaultTimeoutMs;
};

// The main window: the board with its 64 match slots over the artwork.
class FrmMain : public QWidget, private BoardSink {
    Q_OBJECT
  public:
    explicit FrmMain(MainWindowSettings settings, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The start-up sequence. On failure, what went wrong, in words for the user; the window
    // is then not to be shown.
    std::optional<QString> load();

    // Writes the program's CUSTOM resource DataName to FileName unless a regular file is there.
    std::optional<QString> LoadDataIntoFile(short DataName, const QString& FileName);

    void ShowMatchDetails(int k);
    void ShowPointsTable();

    QString artworkPath() const;
    const std::string& offsetText() const { return localOffset; }
    const MatchTable& matches() const { return matchNodes; }
    bool isSynchronising() const { return m_loader.isLoading(); }
    Form1* detailsWindow() const { return m_form1; }
    Form2* pointsWindow() const { return m_form2; }

    // The board's controls, for the windows and tests that need them.
    BoardLabel* dateCell(int k) const { return lblDate.at(k); }
    BoardLabel* timeCell(int k) const { return lblTime.at(k); }
    BoardLabel* firstScoreBox(int k) const { return Label2.at(k); }
    BoardLabel* secondScoreBox(int k) const { return Label3.at(k); }
    BoardLabel* creditHotspot() const { return Label1; }
    QLabel* instructionText() const { return Label4; }
    BoardLabel* pointsTableButton() const { return Label5; }
    QLabel* groupLetterPatch() const { return Label6; }
    QLabel* statusLine() const { return lblBr; }
    QLabel* picture() const { return Picture1; }
    QTimer* syncTimer() { return &Timer1; }

  signals:
    void matchDetailsRequested(int slot);
    void pointsTableRequested();
    void linkRequested(const QString& address);
    // The synchronisation has ended, with the feed loaded or not.
    void synchronised(bool loaded);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void createBoard();
    void FixScreenScale(qreal logicalDpi);
    void SyncGameInfo();
    void onMatchesLoaded(bool ok);
    void fitOuterSize();
    void centreOnPrimaryScreen();

    void setDateCell(int slot, const std::string& text) override;
    void setTimeCell(int slot, const std::string& text) override;
    void setScores(int slot, const std::string& first, const std::string& second) override;

    MainWindowSettings m_settings;

    QLabel* Picture1 = nullptr;
    std::array<BoardLabel*, kSlotCount> lblDate{}, lblTime{}, Label2{}, Label3{};
    BoardLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    BoardLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblBr = nullptr;
    QTimer Timer1;

    std::string localOffset;
    std::unique_ptr<FeedDocument> matchDoc;
    MatchTable matchNodes;
    FeedLoader m_loader;
    KickoffOffsets kickoffOffsets() const;

    QPointer<Form1> m_form1;
    QPointer<Form2> m_form2;
    bool m_syncStarted = false;
    bool m_placed = false;
};

}  // namespace calvora

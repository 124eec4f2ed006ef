#pragma once

namespace calvora {

// Colours and fonts that the windows and the artwork share, so the board's cells and the
// picture under them cannot drift apart.

struct Rgb {
    int red, green, blue;
};

struct FontSpec {
    const char* family;
    double points;
    bool bold;
};

inline constexpr Rgb kBoardBackground{234, 254, 155};   // the artwork's ground and the cells'
inline constexpr Rgb kBarColour{255, 197, 17};          // group header bars
inline constexpr Rgb kBarText{63, 36, 0};               // their letters, and the artwork's ink
inline constexpr Rgb kButtonColour{255, 116, 0};        // Points Table
inline constexpr Rgb kStatusColour{192, 0, 0};          // both status lines
inline constexpr Rgb kWindowBackground{233, 255, 154};  // details, points table and its page
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kLightThemeBase{255, 255, 255};  // text fields of a light desktop theme

inline constexpr FontSpec kCellFont{"Arial", 8.25, true};  // date and time cells, labels
inline constexpr FontSpec kScoreFont{"verdana", 7, true};
inline constexpr FontSpec kInstructionFont{"Arial", 6.75, true};
inline constexpr FontSpec kStatusFont{"Verdana", 11.25, true};
inline constexpr FontSpec kScaleFallbackFont{"Arial", 7, false};  // weight is kept
inline constexpr FontSpec kDetailsFont{"Arial", 9, true};
inline constexpr FontSpec kPointsStatusFont{"Arial", 8.25, true};
// The artwork's team names, printed in kBarText on kBoardBackground.
inline constexpr FontSpec kTeamNameFont{"Arial", 7.5, true};
inline constexpr FontSpec kFinalTeamNameFont{"Arial", 8.25, true};

}  // namespace calvora

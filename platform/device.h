// Facts about the device the game runs on.
#pragma once
#include <string>

namespace ls::device {

int screenWidth();
int screenHeight();
float dpi();
void setScreen(int width, int height, float dpi);

// The system language as an English name: "English", "Chinese", "ChineseSimplified",
// "ChineseTraditional", "French", ... Read from LANGUAGE, LC_ALL, LC_MESSAGES and LANG,
// unless overridden (--lang en|zh).
std::string systemLanguage();
void overrideLanguage(const std::string& code);  // "en", "zh", "zh_TW"...; "" clears
// Maps a locale code such as "zh_TW.UTF-8" to the English name above.
std::string languageFromLocale(const std::string& locale);

std::string appVersion();

// Who the engine runs, set once by the executable before anything else: the name titles the
// window; the id (lower case, no spaces) names the data folder, the user agent, the log's
// prefix and the command line's messages; the description heads --help.
struct Application {
    std::string name = "Game";
    std::string id = "game";
    std::string description;
};
void setApplication(Application app);
const Application& application();

// Where the game keeps its data: --data-dir, else $XDG_DATA_HOME/<id>, else
// ~/.local/share/<id>. Created on first use.
std::string dataDir();
void setDataDir(const std::string& dir);

bool headless();
void setHeadless(bool h);

}  // namespace ls::device

// The display language, chosen once per run from the device's system language, and the
// manager that applies it to every scene's language components after each scene load.
#pragma once
#include <string>

#include "platform/scene.h"

namespace ls {

enum class Language { English = 0, Chinese = 1 };

class LanguageManager : public Behaviour {
public:
    static Language mLanguage;
    static bool isLoad;  // a manager exists; a second one removes itself

    // Chinese for "Chinese", "ChineseSimplified" and "ChineseTraditional", else English.
    static Language languageFor(const std::string& systemLanguage);
    // Applies mLanguage to every language image, text and 3D text component in the world,
    // active or not, in that order.
    static void ChangLanguge();

    void Awake() override;
    void OnDestroy() override;

private:
    bool owner_ = false;  // this is the run's manager (not a removed copy)
};

}  // namespace ls

/*
 * Picks one display language when the first manager awakes, keeps it in static state, and hands it
 * to the language components from a scene-loaded callback. Text components that become active at
 * another moment read the same static value themselves, so both paths agree.
 */
#include "services/LanguageManager.h"

#include "platform/device.h"
#include "services/LanguageTextComponent.h"

namespace ls {

Language LanguageManager::mLanguage = Language::English;
bool LanguageManager::isLoad = false;

Language LanguageManager::languageFor(const std::string& systemLanguage) {
    return systemLanguage == "Chinese" || systemLanguage == "ChineseSimplified" ||
                   systemLanguage == "ChineseTraditional"
               ? Language::Chinese
               : Language::English;
}

void LanguageManager::ChangLanguge() {
    World& w = world();
    for (auto* c : w.findObjectsOfType<LanguageImageComponent>(true)) c->ChangLanguage(mLanguage);
    for (auto* c : w.findObjectsOfType<LanguageTextComponent>(true)) c->ChangLanguage(mLanguage);
    for (auto* c : w.findObjectsOfType<LanguageTextMeshComponent>(true))
        c->ChangLanguage(mLanguage);
}

void LanguageManager::Awake() {
    if (isLoad) {
        // A duplicate leaves before owner_ is set, so its OnDestroy keeps isLoad true for the
        // manager that stays.
        world().destroy(&gameObject());
        return;
    }
    isLoad = true;
    owner_ = true;
    world().dontDestroyOnLoad(&gameObject());
    mLanguage = languageFor(device::systemLanguage());
    // Awake applies nothing itself; the components get the language when a scene has loaded.
    world().onSceneLoaded([](const SceneInfo&) { ChangLanguge(); }, life());
}

// Only at the end of the run (or of a test's world): a later world may have its own manager.
void LanguageManager::OnDestroy() {
    if (owner_) isLoad = false;
}

}  // namespace ls

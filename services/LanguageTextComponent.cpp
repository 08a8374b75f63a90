/*
 * Turns a language into visible text or a sprite: a component finds a target on its own object,
 * remembers it, and hands it the string or sprite name for that language. Texts pass through
 * withLineBreaks on the way. Both text components share one helper, and the manager's language is
 * read again when they are enabled.
 */
#include "services/LanguageTextComponent.h"

#include <type_traits>

#include "platform/log.h"

namespace ls {
namespace {

// The UI's text and image components implement the target interfaces next to Component, so
// they are found by a cross cast rather than getComponent.
template <class T>
T* findTarget(const GameObject& obj) {
    for (const auto& c : obj.components())
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// The target on the component's own object, looked up once; a missing one is logged once.
template <class T>
T* target(Component& self, Ref<Component>& cache, bool& warned) {
    // The cache holds a Component reference, so once that reference is empty the search runs
    // again.
    if (Component* c = cache.get()) return dynamic_cast<T*>(c);
    T* t = findTarget<T>(self.gameObject());
    if (t) {
        cache = dynamic_cast<Component*>(t);
    } else if (!warned) {
        warned = true;
        log::warn("language: '" + self.gameObject().name + "' has nothing to show its " +
                  (std::is_same_v<T, ImageTarget> ? "sprite" : "text") + " on");
    }
    return t;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not matched again. `from`
    // must not be empty: it would match at each position and the loop would not end.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

void show(Component& self, Ref<Component>& cache, bool& warned, Language language,
          const std::string& chinese, const std::string& english) {
    if (TextTarget* t = target<TextTarget>(self, cache, warned))
        t->setText(withLineBreaks(language == Language::Chinese ? chinese : english));
}

}  // namespace

std::string withLineBreaks(std::string text) {
    replaceAll(text, "\\n", "\n");
    replaceAll(text, "*", "\n");
    return text;
}

void LanguageTextComponent::OnEnable() {
    // An entry must equal the whole text, not a part of it. A rewritten text is compared with the
    // later entries too, so their order matters.
    for (std::size_t i = 0; i < TextArr.size() && i < TextArr2.size(); ++i)
        if (ChineseText == TextArr[i]) ChineseText = TextArr2[i];
    ChangLanguage(LanguageManager::mLanguage);
}

void LanguageTextComponent::ChangLanguage(Language language) {
    show(*this, mText, warned_, language, ChineseText, EnglishText);
}

void LanguageTextMeshComponent::OnEnable() {
    ChangLanguage(LanguageManager::mLanguage);
}

void LanguageTextMeshComponent::ChangLanguage(Language language) {
    show(*this, mText, warned_, language, ChineseText, EnglishText);
}

// There is no OnEnable here, so the sprite changes only when ChangLanguage is called, as
// LanguageManager does after a scene load.
void LanguageImageComponent::ChangLanguage(Language language) {
    if (ImageTarget* t = target<ImageTarget>(*this, mImage, warned_))
        t->setSprite(language == Language::Chinese ? ChineseSprite : EnglishSprite);
}

}  // namespace ls

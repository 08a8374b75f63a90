// Localisation components: each holds both versions of a scene text or image and shows the
// one of the given language on the text or image target of its own object.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/textsink.h"
#include "services/LanguageManager.h"

namespace ls {

// On a UI text. Each time it becomes active it first rewrites its Chinese text through the
// substitution table (TextArr[i] -> TextArr2[i], in order), then shows the current language.
class LanguageTextComponent : public Behaviour {
public:
    std::string ChineseText, EnglishText;  // scene
    std::vector<std::string> TextArr{"对", "不", "加载", "戏", "附件", "范围"};
    std::vector<std::string> TextArr2{"确定", "取消", "加载中", "开始", "配件", "开始射击"};

    void OnEnable() override;
    // Shows ChineseText for Chinese, else EnglishText, with "\n" sequences and "*" as line
    // breaks.
    void ChangLanguage(Language language);

private:
    Ref<Component> mText;  // fetched on first use
    bool warned_ = false;
};

// On a 3D text: shows the current language each time it becomes active.
class LanguageTextMeshComponent : public Behaviour {
public:
    std::string ChineseText, EnglishText;  // scene

    void OnEnable() override;
    void ChangLanguage(Language language);

private:
    Ref<Component> mText;
    bool warned_ = false;
};

// On a UI image: ChineseSprite for Chinese, else EnglishSprite (sprite names).
class LanguageImageComponent : public Behaviour {
public:
    std::string ChineseSprite, EnglishSprite;  // scene

    void ChangLanguage(Language language);

private:
    Ref<Component> mImage;
    bool warned_ = false;
};

// Line breaks of scene texts: the two characters backslash-n, then "*", become "\n".
std::string withLineBreaks(std::string text);

}  // namespace ls

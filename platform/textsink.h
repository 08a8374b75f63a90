// What localisation writes to: a text or an image that shows a localised value.
#pragma once
#include <string>

namespace ls {

class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual void setText(const std::string&) = 0;
};

class ImageTarget {
public:
    virtual ~ImageTarget() = default;
    virtual void setSprite(const std::string&) = 0;
};

}  // namespace ls

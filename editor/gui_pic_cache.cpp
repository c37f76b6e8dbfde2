#include "editor/gui_pic_cache.h"

#include <cctype>

GuiPicCache::GuiPicCache() : GuiPicCache(skinui::pic_data_factory(), skinui::font_factory()) {}

GuiPicCache::GuiPicCache(skinui::PicDataFactory& pictures, skinui::FontFactory& fonts)
    : picture_factory_(pictures), font_factory_(fonts)
{
}

std::string GuiPicCache::key_of(std::string_view name)
{
    std::string key(name);
    for (char& c : key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

skinui::PicDataInterface* GuiPicCache::pic(std::string_view name)
{
    std::string key = key_of(name);
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        std::unique_ptr<skinui::PicDataInterface> p(picture_factory_.create(key.c_str()));
        if (p == nullptr) {
            missing_.push_back(key);
        }
        it = pictures_.emplace(std::move(key), std::move(p)).first;
    }
    return it->second.get();
}

skinui::FontInterface* GuiPicCache::font(std::string_view name)
{
    std::string key = key_of(name);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        std::unique_ptr<skinui::FontInterface> f(font_factory_.create(key.c_str()));
        if (f == nullptr) {
            missing_.push_back(key);
        }
        it = fonts_.emplace(std::move(key), std::move(f)).first;
    }
    return it->second.get();
}

skinui::PictureItem GuiPicCache::item(std::string_view name, skinui::Point offset, bool may_rotate)
{
    return skinui::PictureItem(pic(name), offset, 1.0f, may_rotate);
}

#include "editor/gui_pic_cache.h"

#include <cctype>

GuiPicCache::GuiPicCache() : GuiPicCache(skinui::pic_data_factory(), skinui::font_factory()) {}

GuiPicCache::GuiPicCache(skinui::PicDataFactory& pictures, skinui::FontFactory& fonts)
    : picture_factory_(pictures), font_factory_(fonts)
{
}

GuiPicCache::GuiPicCache(Census) : GuiPicCache() { census_ = true; }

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
        std::unique_ptr<skinui::PicDataInterface> p;
        if (census_) {
            asked_.pictures.push_back(key);
        } else {
            p.reset(picture_factory_.create(key.c_str()));
            if (p == nullptr) {
                missing_.push_back(key);
            }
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
        std::unique_ptr<skinui::FontInterface> f;
        if (census_) {
            asked_.fonts.push_back(key);
        } else {
            f.reset(font_factory_.create(key.c_str()));
            if (f == nullptr) {
                missing_.push_back(key);
                font_missing_ = true;
            }
        }
        it = fonts_.emplace(std::move(key), std::move(f)).first;
    }
    return it->second.get();
}

GuiPicCache::Names GuiPicCache::absent(const Names& wanted) const
{
    Names absent;
    for (const std::string& name : wanted.pictures) {
        if (!picture_factory_.exists(name.c_str())) {
            absent.pictures.push_back(name);
        }
    }
    for (const std::string& name : wanted.fonts) {
        if (!font_factory_.exists(name.c_str())) {
            absent.fonts.push_back(name);
        }
    }
    return absent;
}

skinui::PictureItem GuiPicCache::item(std::string_view name, skinui::Point offset, bool may_rotate)
{
    return skinui::PictureItem(pic(name), offset, 1.0f, may_rotate);
}

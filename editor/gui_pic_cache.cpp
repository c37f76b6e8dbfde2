/*
 * Resolves picture and font names to cached objects through one template shared by both kinds. It
 * keys by upper-cased name, so the first request for a name decides the result, and later requests
 * in any case get the same pointer or the same null. A census cache creates nothing: it records
 * each name once in asked and caches null. absent checks names with the factories' exists() and
 * creates nothing.
 */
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
        // The cast to unsigned char keeps toupper defined for negative chars; "bkg_38" becomes
        // "BKG_38".
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

template <class T, class Factory>
T* GuiPicCache::find_or_create(std::map<std::string, std::unique_ptr<T>>& cache, Factory& factory,
                               std::vector<std::string>& asked, std::string_view name)
{
    std::string key = key_of(name);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::unique_ptr<T> made;
        if (census_) {
            asked.push_back(key);
        } else {
            made.reset(factory.create(key.c_str()));
            if (made == nullptr) {
                // A failed creation is recorded only here, on the first request for the name.
                missing_.push_back(key);
            }
        }
        // Null is cached too, so a missing resource is tried and recorded only once.
        it = cache.emplace(std::move(key), std::move(made)).first;
    }
    return it->second.get();
}

skinui::PicDataInterface* GuiPicCache::pic(std::string_view name)
{
    return find_or_create(pictures_, picture_factory_, asked_.pictures, name);
}

skinui::FontInterface* GuiPicCache::font(std::string_view name)
{
    skinui::FontInterface* f = find_or_create(fonts_, font_factory_, asked_.fonts, name);
    // Census nulls are not failures, so they do not set font_missing_.
    if (f == nullptr && !census_) {
        font_missing_ = true;
    }
    return f;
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
    // A missing picture gives an item with a null picture; the scale is always 1.
    return skinui::PictureItem(pic(name), offset, 1.0f, may_rotate);
}

#pragma once
// The editor's pictures and fonts by resource name: each is created once, on first use,
// and every control that names it gets the same object. The cache owns them; they live
// until the cache goes, so it must outlive every control that shows them. Names are
// compared without regard to case ("bkg_38" is the resource "BKG_38"). Editor's window
// thread only.
//
// A census cache creates nothing: it only lists the names asked of it, so that a build
// run against it tells which resources the editor needs without reading any.

#include "skinui/font.h"
#include "skinui/pic_data.h"
#include "skinui/picture_item.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GuiPicCache {
public:
    // Resource names, upper case, each once, in the order first asked.
    struct Names {
        std::vector<std::string> pictures;
        std::vector<std::string> fonts;
    };
    struct Census {};

    // The factories (not owned) make the objects; the toolkit's own by default.
    GuiPicCache();
    GuiPicCache(skinui::PicDataFactory& pictures, skinui::FontFactory& fonts);
    // A census cache: every answer is null, nothing counts as missing, asked() lists the names.
    explicit GuiPicCache(Census);
    GuiPicCache(const GuiPicCache&) = delete;
    GuiPicCache& operator=(const GuiPicCache&) = delete;

    // The picture or font, or null when the resource is missing or invalid (its name is
    // then recorded once in missing()).
    skinui::PicDataInterface* pic(std::string_view name);
    skinui::FontInterface* font(std::string_view name);
    // A picture item of `name` at `offset` from its control.
    skinui::PictureItem item(std::string_view name, skinui::Point offset = {}, bool may_rotate = false);

    // The names asked for that had no valid resource, in the order first asked.
    const std::vector<std::string>& missing() const { return missing_; }
    // Whether one of them is a font's.
    bool font_missing() const { return font_missing_; }
    std::size_t picture_count() const { return pictures_.size(); }
    std::size_t font_count() const { return fonts_.size(); }

    // A census cache's names.
    const Names& asked() const { return asked_; }
    // The names of `wanted` whose resource the factories do not have, found without
    // creating (decoding) anything.
    Names absent(const Names& wanted) const;

private:
    static std::string key_of(std::string_view name);
    // The cached resource of `name`, created on the first request (a census lists the
    // name in `asked` instead); a failed creation is cached as null and recorded.
    template <class T, class Factory>
    T* find_or_create(std::map<std::string, std::unique_ptr<T>>& cache, Factory& factory,
                      std::vector<std::string>& asked, std::string_view name);

    skinui::PicDataFactory& picture_factory_;
    skinui::FontFactory& font_factory_;
    bool census_ = false;
    std::map<std::string, std::unique_ptr<skinui::PicDataInterface>> pictures_;
    std::map<std::string, std::unique_ptr<skinui::FontInterface>> fonts_;
    std::vector<std::string> missing_;
    bool font_missing_ = false;
    Names asked_;
};

// Building the editor: the picture cache, a build that fails on a missing picture or
// font (the plug-in then offers no editor), and the comb-mode switch's hit rectangle.

#include "editor/gui_pic_cache.h"
#include "editor/kestrel_gui.h"
#include "editor/sw06_custom_checker.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_offscreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The toolkit's factories, refusing the names in `refused`.
class RefusingPictures : public skinui::PicDataFactory {
public:
    explicit RefusingPictures(std::set<std::string> refused) : refused_(std::move(refused)) {}
    skinui::PicDataInterface* create(const char* name) override
    {
        ++created;
        return refused_.count(name) != 0 ? nullptr : skinui::PicDataFactory::create(name);
    }
    int created = 0;

private:
    std::set<std::string> refused_;
};

class RefusingFonts : public skinui::FontFactory {
public:
    explicit RefusingFonts(std::set<std::string> refused) : refused_(std::move(refused)) {}
    skinui::FontInterface* create(const char* name) override
    {
        return refused_.count(name) != 0 ? nullptr : skinui::FontFactory::create(name);
    }

private:
    std::set<std::string> refused_;
};

KestrelGui::WindowFactory offscreen()
{
    return [](int w, int h) { return std::make_unique<skinui::WindowOffscreen>(w, h); };
}

TEST(GuiPicCache, OneObjectPerNameWhateverTheCase)
{
    RefusingPictures pictures({});
    skinui::FontFactory fonts;
    GuiPicCache cache(pictures, fonts);
    skinui::PicDataInterface* a = cache.pic("bkg_38");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.pic("BKG_38"), a);
    EXPECT_EQ(cache.pic("Bkg_38"), a);
    EXPECT_EQ(pictures.created, 1);
    EXPECT_EQ(a->width(), 223);
    EXPECT_EQ(cache.pic("no_such_picture"), nullptr);
    EXPECT_EQ(cache.pic("NO_SUCH_PICTURE"), nullptr);
    EXPECT_EQ(cache.missing(), std::vector<std::string>{"NO_SUCH_PICTURE"});
    EXPECT_EQ(cache.font("font_03"), cache.font("FONT_03"));
    EXPECT_NE(cache.font("FONT_03"), nullptr);
}

TEST(KestrelGuiBuild, MissingPictureOrFontFailsWithItsMessage)
{
    struct Case {
        const char* picture;
        const char* font;
        const char* message;
    };
    const Case cases[] = {
        {"KN_39_SPS", "", "KestrelGui::set_default_state() : Cannot build GUI."},
        {"BKG_40_1", "", "KestrelGui::set_default_state() : Cannot build GUI."},
        {"", "FONT_04", "KestrelGui::init() : Cannot initialize GUI."},
    };
    for (const Case& c : cases) {
        RefusingPictures pictures({c.picture});
        RefusingFonts fonts({c.font});
        KestrelGui gui(offscreen(), pictures, fonts);
        EXPECT_EQ(gui.init(), -1) << c.picture << c.font;
        EXPECT_EQ(gui.get_error(), c.message);
        EXPECT_EQ(gui.open(nullptr), -1);
    }
    KestrelGui no_window([](int, int) { return std::unique_ptr<skinui::WindowInterface>(); });
    EXPECT_EQ(no_window.init(), -1);
    EXPECT_EQ(no_window.get_error(), "KestrelGui::init() : Cannot initialize GUI.");

    KestrelGui whole(offscreen());
    EXPECT_EQ(whole.init(), 0);
    EXPECT_EQ(whole.get_error(), "");
}

VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(KestrelGuiBuild, PluginWithoutItsEditorWhenAPictureIsMissing)
{
    static RefusingPictures pictures({"SW_27_P"});
    static skinui::FontFactory fonts;
    AEffect* effect = fxbase::kestrel_entry(version_host, [] {
        return std::unique_ptr<fxbase::GuiInterface>(std::make_unique<KestrelGui>(offscreen(), pictures, fonts));
    });
    ASSERT_NE(effect, nullptr) << "the plug-in itself still works";
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    int parent = 0;
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f), 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

    AEffect* whole = fxbase::kestrel_entry(version_host, [] {
        return std::unique_ptr<fxbase::GuiInterface>(std::make_unique<KestrelGui>(offscreen()));
    });
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(whole->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    whole->dispatcher(whole, effEditGetRect, 0, 0, &rect, 0.0f);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 465);
    EXPECT_EQ(rect->bottom - rect->top, 322);
    whole->dispatcher(whole, effClose, 0, 0, nullptr, 0.0f);
}

TEST(Sw06CustomChecker, HalfOpenRectangleAndNothingWhileUnset)
{
    Sw06CustomChecker checker;
    EXPECT_FALSE(checker.check({0, 0}));
    EXPECT_FALSE(checker.check({INT32_MIN, INT32_MIN}));
    checker.set_rect({-7, -6, 8, 42});
    const std::pair<skinui::Point, bool> cases[] = {{{-7, -6}, true},  {{7, 41}, true},   {{8, 0}, false},
                                                    {{0, 42}, false},  {{-8, 0}, false},  {{0, -7}, false},
                                                    {{0, 20}, true}};
    for (const auto& [p, inside] : cases) {
        EXPECT_EQ(checker.check(p), inside) << p.x << "," << p.y;
    }
}

}  // namespace

// Building the editor: the picture cache, the check at creation that every resource the
// build needs exists (the plug-in otherwise offers no editor), the build itself at the
// first open, and the comb-mode switch's hit rectangle.

#include "editor/gui_pic_cache.h"
#include "editor/kestrel_gui.h"
#include "editor/sw06_custom_checker.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// One of the toolkit's factories (pictures or fonts), refusing the names in `refused`:
// as absent resources, or with `unreadable` as resources that exist but do not decode.
template <class Factory, class Made>
class Refusing : public Factory {
public:
    // refused holds the names to refuse; by default they act as absent, so exists and create both
    // fail for them.
    explicit Refusing(std::set<std::string> refused, bool unreadable = false)
        : refused_(std::move(refused)), unreadable_(unreadable)
    {
    }
    // Counts every call, refused or not, so a test can prove that nothing was asked to be made; a
    // refused name gives null, as a failed decode would.
    Made* create(const char* name) override
    {
        ++created;
        return refused_.count(name) != 0 ? nullptr : Factory::create(name);
    }
    bool exists(const char* name) override
    {
        // With unreadable set, refused names still pass the existence check and fail only in
        // create; without it they fail both.
        return (unreadable_ || refused_.count(name) == 0) && Factory::exists(name);
    }
    int created = 0;

private:
    std::set<std::string> refused_;
    bool unreadable_;
};
using RefusingPictures = Refusing<skinui::PicDataFactory, skinui::PicDataInterface>;
using RefusingFonts = Refusing<skinui::FontFactory, skinui::FontInterface>;

// Each window the editor asks for is an off-screen window of the asked size, so the tests need no
// display.
KestrelGui::WindowFactory offscreen()
{
    return [](int w, int h) { return std::make_unique<skinui::WindowOffscreen>(w, h); };
}

// Lookups ignore case: three spellings give one object from one creation, and a missing name is
// listed once, in upper case, however often it is asked.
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
    // font_missing turns true only once a font lookup has failed.
    EXPECT_FALSE(cache.font_missing());
    EXPECT_EQ(cache.font("font_03"), cache.font("FONT_03"));
    EXPECT_NE(cache.font("FONT_03"), nullptr);
    EXPECT_EQ(cache.font("NO_SUCH_FONT"), nullptr);
    EXPECT_TRUE(cache.font_missing());
}

TEST(GuiPicCache, CensusListsNamesOnceAndCreatesNothing)
{
    // A Census cache creates nothing and answers null or false, and records each asked name once,
    // upper-cased, in the order first asked; missing stays empty because nothing is looked up.
    GuiPicCache census(GuiPicCache::Census{});
    EXPECT_EQ(census.pic("kn_39"), nullptr);
    EXPECT_EQ(census.pic("KN_39"), nullptr);
    EXPECT_FALSE(census.item("no_such_picture"));
    EXPECT_EQ(census.font("font_03"), nullptr);
    EXPECT_TRUE(census.missing().empty());
    EXPECT_EQ(census.asked().pictures, (std::vector<std::string>{"KN_39", "NO_SUCH_PICTURE"}));
    EXPECT_EQ(census.asked().fonts, std::vector<std::string>{"FONT_03"});

    // Looked up in the factories without creating anything.
    RefusingPictures pictures({"KN_39"});
    RefusingFonts fonts({});
    // absent checks the recorded names through exists only: KN_39 is refused, NO_SUCH_PICTURE does
    // not exist in the real factory, and created stays 0.
    const GuiPicCache::Names absent = GuiPicCache(pictures, fonts).absent(census.asked());
    EXPECT_EQ(absent.pictures, (std::vector<std::string>{"KN_39", "NO_SUCH_PICTURE"}));
    EXPECT_TRUE(absent.fonts.empty());
    EXPECT_EQ(pictures.created + fonts.created, 0);
}

// The census of the build names what the build then reads: the backgrounds, the frames of
// the main knob and both fonts, each once.
TEST(KestrelGuiBuild, TheBuildsCensusNamesEveryResourceItReads)
{
    // resource_names is the build's census; beyond sample names and both fonts, the test checks
    // that no picture is listed twice.
    const GuiPicCache::Names& names = KestrelGui::resource_names();
    for (const char* name : {"BKG_38", "BKG_40_1", "KN_37_000", "KN_37_127", "SW_27_P", "PB_107_1"}) {
        EXPECT_NE(std::count(names.pictures.begin(), names.pictures.end(), name), 0) << name;
    }
    EXPECT_EQ(names.fonts, (std::vector<std::string>{"FONT_03", "FONT_04"}));
    std::set<std::string> once(names.pictures.begin(), names.pictures.end());
    EXPECT_EQ(once.size(), names.pictures.size());

    KestrelGui gui(offscreen());
    ASSERT_EQ(gui.init(), 0);
    int parent = 0;
    ASSERT_EQ(gui.open(&parent), 0);
    // Equal counts after a real build mean that the build reads no name outside the census.
    EXPECT_EQ(gui.use_cache().picture_count(), names.pictures.size());
    EXPECT_EQ(gui.use_cache().font_count(), names.fonts.size());
    gui.close();
}

TEST(KestrelGuiBuild, MissingPictureOrFontFailsWithItsMessage)
{
    struct Case {
        const char* picture;
        const char* font;
        const char* message;
    };
    // Each case refuses one picture, one font or both: cases with a refused font expect init's
    // message, and the others expect set_default_state's.
    const Case cases[] = {
        {"KN_39_SPS", "", "KestrelGui::set_default_state() : Cannot build GUI."},
        {"BKG_40_1", "", "KestrelGui::set_default_state() : Cannot build GUI."},
        {"", "FONT_04", "KestrelGui::init() : Cannot initialize GUI."},
        {"KN_37_127", "FONT_03", "KestrelGui::init() : Cannot initialize GUI."},
    };
    int parent = 0;
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the refused names.
        SCOPED_TRACE(std::string(c.picture) + " " + c.font);
        {
            // Absent: init finds it, before anything is read.
            RefusingPictures pictures({c.picture});
            RefusingFonts fonts({c.font});
            KestrelGui gui(offscreen(), pictures, fonts);
            EXPECT_EQ(gui.init(), -1);
            EXPECT_EQ(gui.get_error(), c.message);
            EXPECT_EQ(pictures.created + fonts.created, 0);
            EXPECT_EQ(gui.open(&parent), -1);
            EXPECT_FALSE(gui.is_built());
        }
        {
            // Present but unreadable: the build at the first open finds it, and is not
            // tried again.
            RefusingPictures pictures({c.picture}, true);
            RefusingFonts fonts({c.font}, true);
            KestrelGui gui(offscreen(), pictures, fonts);
            EXPECT_EQ(gui.init(), 0);
            EXPECT_EQ(gui.open(&parent), -1);
            EXPECT_EQ(gui.get_error(), c.message);
            const int created = pictures.created + fonts.created;
            EXPECT_EQ(gui.open(&parent), -1);
            EXPECT_EQ(pictures.created + fonts.created, created);
            EXPECT_FALSE(gui.is_built());
            gui.param_changed(7, 0.5f, 0);  // reaches nothing half built
        }
    }
    // An empty window factory already fails init.
    KestrelGui no_factory(KestrelGui::WindowFactory{});
    EXPECT_EQ(no_factory.init(), -1);
    EXPECT_EQ(no_factory.get_error(), "KestrelGui::init() : Cannot initialize GUI.");

    // A window the system refuses shows at the first open, when the window is made.
    KestrelGui no_window([](int, int) { return std::unique_ptr<skinui::WindowInterface>(); });
    EXPECT_EQ(no_window.init(), 0);
    EXPECT_EQ(no_window.open(&parent), -1);
    EXPECT_EQ(no_window.get_error(), "KestrelGui::init() : Cannot initialize GUI.");

    // With every resource and a working factory, neither step leaves an error text.
    KestrelGui whole(offscreen());
    EXPECT_EQ(whole.init(), 0);
    EXPECT_EQ(whole.get_error(), "");
    EXPECT_EQ(whole.open(&parent), 0);
    EXPECT_EQ(whole.get_error(), "");
    whole.close();
}

// init and the instance's creation read no picture and make no window; the first open
// builds the editor, and closing keeps it for the next open.
TEST(KestrelGuiBuild, CreationChecksOnlyAndTheFirstOpenBuildsOnce)
{
    // windows counts how often the editor asks for a window.
    RefusingPictures pictures({});
    RefusingFonts fonts({});
    int windows = 0;
    KestrelGui gui(
        [&windows](int w, int h) {
            ++windows;
            return std::make_unique<skinui::WindowOffscreen>(w, h);
        },
        pictures, fonts);
    ASSERT_EQ(gui.init(), 0);
    // None of these calls before the first open may build the editor, read a resource or make a
    // window.
    gui.set_default_state();
    gui.param_changed(7, 0.5f, 0);
    gui.show_tempo(140.0f);
    gui.idle();
    gui.close();
    EXPECT_FALSE(gui.is_built());
    EXPECT_EQ(gui.get_window(), nullptr);
    EXPECT_EQ(pictures.created + fonts.created, 0);
    EXPECT_EQ(gui.use_cache().picture_count(), 0u);
    EXPECT_EQ(windows, 0);
    int width = 0;
    int height = 0;
    // The size is known without a build: 465 by 322.
    gui.get_size(width, height);
    EXPECT_EQ(width, 465);
    EXPECT_EQ(height, 322);

    int parent = 0;
    // The first open builds the editor, reading more than 200 pictures and fonts; a second open
    // after close reuses the same window and cache, so the factories see no new calls and only one
    // window is made.
    ASSERT_EQ(gui.open(&parent), 0);
    EXPECT_TRUE(gui.is_built());
    const int created = pictures.created + fonts.created;
    EXPECT_GT(created, 200);
    skinui::WindowInterface* window = gui.get_window();
    ASSERT_NE(window, nullptr);
    gui.close();
    ASSERT_EQ(gui.open(&parent), 0);
    EXPECT_EQ(gui.get_window(), window);
    EXPECT_EQ(pictures.created + fonts.created, created);
    EXPECT_EQ(windows, 1);
    gui.close();
}

// Answers only the version query, with 2400, and 0 to every other opcode.
VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(KestrelGuiBuild, PluginWithoutItsEditorWhenAPictureIsMissing)
{
    // The factories are static so that the capture-free lambdas passed to the entry can reach
    // them.
    static RefusingPictures pictures({"SW_27_P"});
    static skinui::FontFactory fonts;
    AEffect* effect = fxbase::kestrel_entry(version_host, [] {
        return std::unique_ptr<fxbase::GuiInterface>(std::make_unique<KestrelGui>(offscreen(), pictures, fonts));
    });
    ASSERT_NE(effect, nullptr) << "the plug-in itself still works";
    // With SW_27_P refused, the creation check fails: the instance still exists, but without the
    // editor flag, effEditOpen answers 0 and no picture is ever created.
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    int parent = 0;
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f), 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(pictures.created, 0);

    static RefusingPictures all({});
    // With every resource, the flag is set and effEditGetRect gives 465 by 322 before any picture
    // is read; the open returns 1 and only then creates pictures.
    AEffect* whole = fxbase::kestrel_entry(version_host, [] {
        return std::unique_ptr<fxbase::GuiInterface>(std::make_unique<KestrelGui>(offscreen(), all, fonts));
    });
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(whole->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    whole->dispatcher(whole, effEditGetRect, 0, 0, &rect, 0.0f);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 465);
    EXPECT_EQ(rect->bottom - rect->top, 322);
    EXPECT_EQ(all.created, 0) << "nothing is read before the host opens the editor";
    EXPECT_EQ(whole->dispatcher(whole, effEditOpen, 0, 0, &parent, 0.0f), 1);
    EXPECT_GT(all.created, 0);
    whole->dispatcher(whole, effEditClose, 0, 0, nullptr, 0.0f);
    whole->dispatcher(whole, effClose, 0, 0, nullptr, 0.0f);
}

// An unset checker rejects every point, even the extreme corner. The rectangle {-7, -6, 8, 42}
// takes its left and top edges but not its right and bottom ones: (7, 41) is inside, while (8, 0)
// and (0, 42) are outside.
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

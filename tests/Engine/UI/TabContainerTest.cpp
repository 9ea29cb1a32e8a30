// Tabs: switching by the game's switch actions from inside a page, hidden and disabled tabs
// skipped without wrapping round, clicks on tabs, translated titles and pages added later.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/TabContainer.h"

using namespace Engine;
using UiTest::UiFixture;

TEST_F(UiFixture, TabsSwitchByActionSkippingHiddenAndDisabledTabs) {
    InputMap& map = InputMap::Get();
    map.AddAction("switch_tab_left");
    map.ActionAddEvent("switch_tab_left", InputEventKey(Key::Letter('q'), true));
    map.AddAction("switch_tab_right");
    map.ActionAddEvent("switch_tab_right", InputEventKey(Key::Letter('e'), true));

    auto* tabs = tree.GetRoot()->AddNew<TabContainer>("Options");
    tabs->SetRect(Rect2(0, 0, 600, 400));
    tabs->SetSwitchActions("switch_tab_left", "switch_tab_right");
    std::vector<Control*> pages;
    for (const char* name : {"Video", "Audio", "Secret", "Controls", "Locked"}) {
        // Every child control becomes a page whose tab takes the node's name as its title. The
        // focusable button inside lets the switch keys arrive while the focus is within a page.
        auto* page = tabs->AddNew<Control>(name);
        page->AddNew<Engine::Button>("Field", "Field")->SetFocusMode(FocusMode::All);
        pages.push_back(page);
    }
    std::vector<int> changes;
    // Connected before tabs are hidden and disabled, so a change signalled by those calls would
    // show up in the list compared below.
    tabs->TabChanged.Connect([&](int i) { changes.push_back(i); });
    tabs->SetTabHidden(2, true);
    tabs->SetTabDisabled(4, true);
    Frame();
    // Hidden and disabled tabs still count and keep their indices.
    ASSERT_EQ(tabs->GetTabCount(), 5);
    EXPECT_EQ(tabs->GetTabTitle(0), "Video");
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
    EXPECT_TRUE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());
    EXPECT_GT(pages[0]->GetRect().position.y, 0.0f) << "the page sits below the tab bar";

    pages[0]->GetNode<Control>("Field")->GrabFocus();
    // From tab 0, q stays because there is no wrapping; e goes to 1, then over the hidden 2 to 3;
    // the next e stays, since 4 is disabled and nothing follows it. The two q presses go back to
    // 1, again over 2, and then to 0.
    struct Step { char key; int tab; } steps[] = {
        {'q', 0}, {'e', 1}, {'e', 3}, {'e', 3}, {'q', 1}, {'q', 0},
    };
    for (const Step& s : steps) {
        Tap(Key::Letter(s.key));
        EXPECT_EQ(tabs->GetCurrentTab(), s.tab) << s.key;
        // the focus stays inside: a control on the shown page keeps the switch keys working
        if (Control* f = gui.GetFocusOwner(); !f || !f->IsVisibleInTree())
            tabs->GetCurrentTabControl()->GetNode<Control>("Field")->GrabFocus();
    }
    // Six key presses give four signals: the two that did not move the selection report nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 3, 1, 0}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pages[std::size_t(i)]->IsVisible(), i == 0) << i;

    tabs->SetCurrentTab(2);
    tabs->SetCurrentTab(4);
    EXPECT_EQ(tabs->GetCurrentTab(), 0) << "hidden and disabled tabs cannot be chosen";

    // clicks on the bar pick a tab, not a disabled one
    Frame();
    TabBar* bar = tabs->GetTabBar();
    const Rect2 audio = bar->GetTabRect(1);
    // The middle of the tab's rectangle serves directly as a click position because the container
    // sits at the origin.
    Click(audio.position + audio.size * 0.5f);
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    EXPECT_EQ(bar->GetTabRect(2).size.x, 0.0f) << "a hidden tab takes no room";
    // The hidden tab has no width but keeps its index, so 4 still names the disabled tab.
    const Rect2 locked = bar->GetTabRect(4);
    Click(locked.position + locked.size * 0.5f);
    EXPECT_EQ(tabs->GetCurrentTab(), 1);

    // a page added later gets a tab; titles set before stay with their pages
    tabs->SetTabTitle(3, "Keys");
    // Child index 1 is the first page, as the result shows: the moved page becomes tab 0 and
    // brings its new title along. The selection follows the page and not the index, so the page at
    // index 1 before the move stays current.
    tabs->MoveChild(pages[3], 1);
    EXPECT_EQ(tabs->GetTabTitle(0), "Keys");
    EXPECT_EQ(tabs->GetCurrentTabControl(), pages[1]);
    tabs->AddNew<Control>("Extra");
    EXPECT_EQ(tabs->GetTabCount(), 6);
    // The new page is appended, so it gets the last index and its node name as title.
    EXPECT_EQ(tabs->GetTabTitle(5), "Extra");
}

TEST_F(UiFixture, TabTitlesAreTranslatedAndFollowTheLocale) {
    TranslationServer& ts = TranslationServer::Get();
    // The translation server is shared by the whole program, so the locale is remembered here and
    // put back at the end.
    const std::string before = ts.GetLocale();
    ts.AddText("en_US", "UI_TABS_TEST_SOUND", "Sound");
    ts.AddText("de_DE", "UI_TABS_TEST_SOUND", "Klangeinstellungen");
    ts.SetLocale("en_US");
    auto* bar = tree.GetRoot()->AddNew<TabBar>("Bar");
    bar->AddTab("UI_TABS_TEST_SOUND");
    Frame();
    // Without a font the tab widths would not reflect the text, and comparing them would prove
    // nothing.
    ASSERT_TRUE(bar->GetThemeFont()) << "the default theme has a font";
    const float english = bar->GetCombinedMinimumSize().x;
    ts.SetLocale("de_DE");
    // The frame lets the bar take up the new locale before its width is measured again.
    Frame();
    EXPECT_GT(bar->GetCombinedMinimumSize().x, english + 20) << "the tab grows with its translated title";
    // The bar keeps the key rather than the translated text, so a later change of locale can
    // translate it anew.
    EXPECT_EQ(bar->GetTabTitle(0), "UI_TABS_TEST_SOUND") << "the key is kept";
    ts.SetLocale(before);
}

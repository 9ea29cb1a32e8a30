// Pop-up windows over the interface: an exclusive one keeps clicks from what lies below and
// closes on its close request; an ordinary one hides on a click outside; the option list is
// driven by keys past a disabled item.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Popup.h"
#include "Engine/UI/PopupMenu.h"
#include "Engine/UI/StyleBoxFlat.h"

using namespace Engine;
using UiTest::UiFixture;

TEST_F(UiFixture, ExclusivePopupBlocksInputBelowAndClosesOnItsCloseRequest) {
    auto* below = tree.GetRoot()->AddNew<Engine::Button>("Below", "Below");
    // The dialog spans x 690 to 990 and starts at y 350, so it does not cover this button. A click
    // here misses the dialog and would land on the button if nothing held it back.
    below->SetRect(Rect2(740, 100, 200, 40));   // straight above the dialog
    int pressed = 0;
    below->Pressed.Connect([&] { ++pressed; });
    below->SetFocusMode(FocusMode::All);
    // Focused before the dialog opens, so Enter would press it if keys got through, and so there
    // is a focus to give back.
    below->GrabFocus();

    auto* popup = tree.GetRoot()->AddNew<PopupWindow>("Dialog", "Title");
    popup->GetContent()->AddNew<Label>("Text", "Are you sure?");
    popup->GetContent()->AddNew<Engine::Button>("Ok", "OK")->SetFocusMode(FocusMode::All);
    int closeRequests = 0, hidden = 0;
    popup->CloseRequested.Connect([&] { ++closeRequests; });
    popup->PopupHide.Connect([&] { ++hidden; });
    Frame();
    popup->PopupCentered(nullptr, {300, 200});
    ASSERT_TRUE(popup->IsShown());
    // Centred on a screen of 1680 by 900: (1680 - 300) / 2 = 690 and (900 - 200) / 2 = 350.
    EXPECT_EQ(popup->GetPanelRect(), Rect2(690, 350, 300, 200));

    Click({800, 120});
    Tap(Key::Enter);
    EXPECT_EQ(pressed, 0) << "neither the click nor the key reached the control below";
    // Focus moves start inside the dialog; from here, Up points straight at the button above.
    popup->GetContent()->GetNode<Control>("Ok")->GrabFocus();
    for (int key : {Key::Up, Key::Left, Key::Tab}) {
        Tap(key);
        EXPECT_NE(gui.GetFocusOwner(), below) << "focus moves stay inside the pop-up, key " << key;
    }
    EXPECT_TRUE(popup->IsShown()) << "an exclusive pop-up stays on a click outside";

    // Escape counts as a close request, and by default the request also hides the pop-up, so each
    // signal comes once.
    Tap(Key::Escape);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(gui.GetFocusOwner(), below) << "the focus goes back where it was";
    Click({800, 120});
    // The same click now presses the button, which proves the earlier one was aimed right and was
    // really held back.
    EXPECT_EQ(pressed, 1);

    // a pop-up that keeps itself open on the request only reports it
    popup->SetHideOnCloseRequest(false);
    popup->PopupCentered();
    // The same key now raises only the request; hiding is left to whoever listens to it.
    Tap(Key::Escape);
    EXPECT_EQ(closeRequests, 2);
    EXPECT_TRUE(popup->IsShown());
}

TEST_F(UiFixture, OrdinaryPopupHidesOnAClickOutsideWithoutPassingIt) {
    auto* below = tree.GetRoot()->AddNew<Engine::Button>("Below", "Below");
    below->SetRect(Rect2(10, 10, 100, 40));
    int pressed = 0, focusOut = 0;
    below->Pressed.Connect([&] { ++pressed; });
    auto* popup = tree.GetRoot()->AddNew<Popup>("Tip");
    popup->FocusOut.Connect([&] { ++focusOut; });
    popup->GetPanel()->AddNew<Label>("Text", "Note");
    Frame();
    popup->PopupAt(Rect2(400, 400, 100, 50));
    // Inside the panel, which spans 400 to 500 across and 400 to 450 down.
    Click({450, 420});
    EXPECT_TRUE(popup->IsShown()) << "a click on the panel keeps it";
    // On the button, which would count a press if the click that closes the pop-up were passed on.
    Click({50, 30});
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(focusOut, 1);
    EXPECT_EQ(pressed, 0);
}

TEST_F(UiFixture, PopupIsKeptOnTheScreen) {
    auto* popup = tree.GetRoot()->AddNew<Popup>("Edge");
    Frame();
    popup->PopupAt(Rect2(1600, 880, 200, 100));
    // Asked for 1600 + 200 = 1800 across and 880 + 100 = 980 down, it is pushed back to 1680 - 200
    // = 1480 and 900 - 100 = 800 with its size kept.
    EXPECT_EQ(popup->GetPanelRect(), Rect2(1480, 800, 200, 100));
    popup->PopupAt(Rect2(-50, -50, 3000, 100));
    // A panel wider than the screen cannot fit, so its top left corner is what stays visible.
    EXPECT_EQ(popup->GetPanelRect().position, Vector2(0, 0));
}

TEST_F(UiFixture, OptionListSelectedByKeysSkipsADisabledItem) {
    auto* option = tree.GetRoot()->AddNew<OptionButton>("Quality");
    option->SetRect(Rect2(100, 100, 200, 30));
    // The second argument is an id of the caller's own. The selection signal and GetSelected use
    // the position from 0, while GetSelectedId gives this number.
    option->AddItem("Low", 10);
    option->AddItem("Medium", 20);
    option->AddItem("High", 30);
    option->AddItem("Ultra", 40);
    option->SetItemDisabled(1, true);
    std::vector<int> selected;
    int closed = 0;
    option->ItemSelected.Connect([&](int i) { selected.push_back(i); });
    option->PopupClosed.Connect([&] { ++closed; });
    Frame();
    // The first item added is selected without a call to Select.
    EXPECT_EQ(option->GetSelected(), 0);
    option->GrabFocus();

    Tap(Key::Enter);
    ASSERT_TRUE(option->GetPopup()->IsShown());
    EXPECT_EQ(option->GetPopup()->GetFocusedItem(), 0) << "the list opens on the selected item";
    // The button starts at y 100 and is 30 high.
    EXPECT_GE(option->GetPopup()->GetPanelRect().position.y, 130.0f) << "opens below the button";
    Tap(Key::Down);
    EXPECT_EQ(option->GetPopup()->GetFocusedItem(), 2) << "the disabled item is passed over";
    // From item 2 the two presses go to 3 and then round to 0; Up from there goes round the other
    // way to 3, which Enter picks.
    Tap(Key::Down);
    Tap(Key::Down);
    EXPECT_EQ(option->GetPopup()->GetFocusedItem(), 0) << "the highlight wraps round";
    Tap(Key::Up);
    Tap(Key::Enter);
    EXPECT_FALSE(option->GetPopup()->IsShown());
    EXPECT_EQ(selected, std::vector<int>{3});
    EXPECT_EQ(option->GetSelectedId(), 40);
    EXPECT_EQ(option->GetText(), "Ultra");
    EXPECT_EQ(closed, 1);
    // With the focus back on the button, the next Enter opens the list again.
    EXPECT_EQ(gui.GetFocusOwner(), option);

    // closing without a pick changes nothing but still reports the close
    Tap(Key::Enter);
    Tap(Key::Escape);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(closed, 2);

    // a click on a disabled row does nothing; a click on an enabled one picks it
    option->ShowPopup();
    // The list's rectangle is read next, so it has to be laid out first.
    Frame();
    const Control* list = option->GetPopup()->GetList();
    const Rect2 rows = list->GetGlobalRect();
    // The four rows are equally high, so 1.5 rows down is the middle of the disabled item 1 and
    // 2.5 the middle of item 2.
    const float rowHeight = rows.size.y / 4;
    Click({rows.position.x + 10, rows.position.y + rowHeight * 1.5f});
    EXPECT_TRUE(option->GetPopup()->IsShown());
    Click({rows.position.x + 10, rows.position.y + rowHeight * 2.5f});
    EXPECT_EQ(option->GetSelected(), 2);
    EXPECT_EQ(selected.back(), 2);
}

TEST_F(UiFixture, DropDownListIsDrawnOpaque) {
    auto* option = tree.GetRoot()->AddNew<OptionButton>("Quality");
    option->AddItem("Low", 10);
    option->ShowPopup();
    // The cast gives null for any other kind of style box, so the check after it has to stop the
    // test before the colour is read. No frame is needed, as only the theme is asked.
    const auto style = std::dynamic_pointer_cast<StyleBoxFlat>(option->GetPopup()->GetPanel()->GetThemeStylebox("panel"));
    ASSERT_NE(style, nullptr);
    EXPECT_FLOAT_EQ(style->GetBgColor().a, 1.0f) << "nothing under the list shows through it";
}

// One cell of the relic collection; see RelicViewerButton.h.
#include "UI/Components/RelicViewerButton.h"

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicDb.h"
#include "Global/SeenFile.h"

namespace {

const Log& Logger() {
    static const Log log("RelicViewerButton");
    return log;
}

std::unique_ptr<Engine::Node> BuildCell() {
    const float side = PlatformAPI::IsUsingPhone() ? 116.0f : 96.0f;
    auto cell = std::make_unique<RelicViewerButton>();
    cell->SetCustomMinimumSize({side, side});
    cell->SetFocusMode(Engine::FocusMode::All);
    // The fill is fully transparent, so focus adds only a border and the picture stays visible.
    auto focus = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0, 0, 0, 0));
    focus->SetBorderWidthAll(3);
    focus->SetBorderColor(Engine::Color(1.0f, 0.92f, 0.2f, 1.0f));
    focus->SetCornerRadiusAll(6);
    cell->AddThemeStyleboxOverride("focus", focus);
    // Ready finds the picture by this name.
    auto* icon = cell->AddNew<Engine::TextureRect>("Icon");
    // The inset is 12 percent of the side: 11.52 on a cell of 96, which leaves about 73 for the
    // picture.
    icon->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, side * 0.12f);
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    return cell;
}
CLATTERMOOR_REGISTER_LAYOUT(RelicViewerButton::LayoutPath, BuildCell);

} // namespace

RelicViewerButton::RelicViewerButton() : Engine::Button("RelicViewerButton") {}

std::shared_ptr<Engine::Layout> RelicViewerButton::Layout() {
    // A failed lookup is kept as well, so every later Create then logs its error and returns null.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    return layout;
}

std::unique_ptr<RelicViewerButton> RelicViewerButton::Create() {
    const std::shared_ptr<Engine::Layout> layout = Layout();
    std::unique_ptr<RelicViewerButton> cell = layout ? layout->InstantiateAs<RelicViewerButton>() : nullptr;
    if (!cell) Logger().Error("Failed to build a relic cell from '{}'", LayoutPath);
    return cell;
}

void RelicViewerButton::Ready() {
    // Until this runs Icon is null and Update has nowhere to draw, so the lookup comes before the
    // refresh.
    Icon = GetNode<Engine::TextureRect>("Icon");
    Update();
}

void RelicViewerButton::SetKey(const std::string& key) {
    _Key = key;
    // Outside the tree only the key is stored; Ready draws it on entry.
    if (IsInsideTree()) Update();
}

bool RelicViewerButton::IsUnlockedAndSeen() const {
    // The tests stop at the first failure, so the profile and the seen-file are asked only about
    // keys the catalogue knows.
    return !_Key.empty() && RelicDb::HasRelic(_Key) && Global::Meta().IsRelicUnlocked(_Key) && Global::Seen().IsRelicSeen(_Key);
}

void RelicViewerButton::Update() {
    if (_Key.empty()) {
        Clear();
        return;
    }
    const Relic* relic = RelicDb::GetTemplate(_Key);
    if (!relic) {
        // Logged before Clear, which empties the key being reported.
        Logger().Warn("Invalid relic key given: {}", _Key);
        Clear();
        return;
    }
    if (!Icon) return;
    Icon->SetTexture(relic->GetIcon());
    // A null material takes the silhouette off again when a relic has been discovered since the
    // last refresh.
    Icon->SetMaterial(IsUnlockedAndSeen() ? nullptr : Engine::Material::Create(Engine::Material::SilhouettePath));
}

// Clear and Update call each other, and the emptied key ends the loop. In the tree, SetKey("")
// runs Update, which calls Clear again with no key, and that inner call removes the picture; the
// outer one then returns. Outside the tree SetKey only stores, so the outer call removes the
// picture itself.
void RelicViewerButton::Clear() {
    if (!_Key.empty()) {
        SetKey("");
        if (IsInsideTree()) return;
    }
    if (Icon) {
        Icon->SetTexture(nullptr);
        Icon->SetMaterial(nullptr);
    }
}

std::string RelicViewerButton::GetDisplayName() const {
    if (_Key.empty()) return RelicNameUnknown;
    const Relic* relic = RelicDb::GetTemplate(_Key);
    if (!relic) {
        // Unlike Update, this leaves the unknown key in place and only answers with the
        // placeholder name.
        Logger().Warn("Invalid relic key specified: {}", _Key);
        return RelicNameUnknown;
    }
    return IsUnlockedAndSeen() ? relic->DisplayName() : RelicNameUnknown;
}

std::string RelicViewerButton::GetFormattedDescription(bool include_gain_text) const {
    if (!IsUnlockedAndSeen()) {
        const std::string hint = RelicDb::GetRelicHint(_Key);
        if (_Key != "right_hand") return hint;
        // With 3 of 12 carriages the hint is followed by a blank line and the translated progress
        // word with ": 3 / 12".
        return fmt::format("{}\n\n{}: {} / {}", hint, Engine::Tr("PROGRESS"), Global::Meta().GetRightHandManUnlockProgress(),
                           TrainDb::GetAllNonMergeOnlyCarriageKeys().size());
    }
    // Used without a null check: the test above has already required the catalogue to hold this
    // key.
    const Relic* relic = RelicDb::GetTemplate(_Key);
    if (!include_gain_text) return relic->GetFormattedDescription();
    return fmt::format("{}\n\n{}", relic->GetFormattedDescription(), relic->GetGainText());
}

// One cell of the carriage collection; see CarriageSelectorButton.h.
#include "UI/Components/CarriageSelectorButton.h"

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/RollResultButton.h"
#include "Util/TextUtil.h"

namespace {

// Builds a cell from the layout registered here and redraws it from the carriage record it holds.
// A record comes in through SetStoredCarriage, which SetKey also uses, and sets Quality. Update
// then combines Quality with the profile's answer from IsUnlockedAndSeen to pick the colours, the
// picture, the silhouette and the disabled state. A record set before the cell is in the tree is
// only stored, and Ready draws it. Nothing here listens to the profile, so a new unlock shows at
// the next Update.
const Log& Logger() {
    static const Log log("CarriageSelectorButton");
    return log;
}

constexpr Engine::Color FocusBorderColor{1.0f, 0.92f, 0.2f, 1.0f};

std::unique_ptr<Engine::Node> BuildCell() {
    const float side = PlatformAPI::IsUsingPhone() ? 124.0f : 108.0f;
    auto cell = std::make_unique<CarriageSelectorButton>();
    cell->SetCustomMinimumSize({side, side});
    cell->SetFocusMode(Engine::FocusMode::All);
    auto* icon = cell->AddNew<Engine::TextureRect>("Icon");
    icon->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, side * 0.1f);
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    return cell;
}
CLATTERMOOR_REGISTER_LAYOUT(CarriageSelectorButton::LayoutPath, BuildCell);

Engine::Color TableColor(const std::map<CarriageQuality, Engine::Color>& table, CarriageQuality quality, Engine::Color fallback) {
    const auto it = table.find(quality);
    return it != table.end() ? it->second : fallback;
}

std::shared_ptr<Engine::StyleBoxFlat> CellStyle(Engine::Color fill, Engine::Color border) {
    auto style = std::make_shared<Engine::StyleBoxFlat>(fill);
    style->SetBorderWidthAll(3);
    style->SetBorderColor(border);
    style->SetCornerRadiusAll(6);
    return style;
}

} // namespace

CarriageSelectorButton::CarriageSelectorButton() : Engine::Button("CarriageSelectorButton") {}

std::unique_ptr<CarriageSelectorButton> CarriageSelectorButton::Create() {
    // Looked up once, on the first call, and then shared by all cells. If that first lookup gives
    // null, each later call logs the error and returns null too.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriageSelectorButton> cell = layout ? layout->InstantiateAs<CarriageSelectorButton>() : nullptr;
    if (!cell) Logger().Error("Failed to build a carriage cell from '{}'", LayoutPath);
    return cell;
}

void CarriageSelectorButton::Ready() {
    // Bound before Update, which sets only the styles and the disabled state while Icon is null.
    Icon = GetNode<Engine::TextureRect>("Icon");
    Update();
}

void CarriageSelectorButton::SetStoredCarriage(std::optional<CarriageDetails> details) {
    _StoredCarriage = std::move(details);
    // Falls back to Common with no record, so the cell doesn't keep the rarity of the carriage it
    // held before.
    Quality = _StoredCarriage ? _StoredCarriage->Quality : CarriageQuality::Common;
    if (IsInsideTree()) Update();
}

void CarriageSelectorButton::SetKey(const std::string& key) {
    SetStoredCarriage(key.empty() ? std::nullopt : std::optional<CarriageDetails>(CarriageDetails::FromKey(key)));
}

bool CarriageSelectorButton::IsUnlockedAndSeen() const {
    const std::string key = GetKey();
    // A true result implies a stored record, since an empty key stops here. GetDisplayName relies
    // on that when it dereferences _StoredCarriage.
    if (key.empty() || !TrainDb::HasCarriage(key)) return false;
    const MetaData& meta = Global::Meta();
    return meta.IsUnlocked(UnlockableType::Carriage, key) && meta.IsCarriageSeen(key);
}

void CarriageSelectorButton::Update() {
    const bool known = IsUnlockedAndSeen();
    const Engine::Color fill = TableColor(RollResultButton::RarityColors(), Quality, Engine::Color(0.5f, 0.5f, 0.5f));
    const Engine::Color border = TableColor(RollResultButton::RarityBorderColors(), Quality, fill);
    const Engine::Color shade(0.0f, 0.0f, 0.0f, 1.0f);
    // An unknown kind is darkened 45% of the way to black: the grey fallback of 0.5 becomes 0.275
    // per channel.
    auto normal = CellStyle(known ? fill : fill.Lerp(shade, 0.45f), known ? border : border.Lerp(shade, 0.45f));
    AddThemeStyleboxOverride("normal", normal);
    AddThemeStyleboxOverride("hover", normal);
    AddThemeStyleboxOverride("pressed", normal);
    // The disabled state shares the normal style, so a locked cell still shows its darkened rarity
    // colour.
    AddThemeStyleboxOverride("disabled", normal);
    AddThemeStyleboxOverride("focus", CellStyle(Engine::Color(0, 0, 0, 0), FocusBorderColor));
    SetDisabled(!known);
    if (!Icon) return;
    const std::string key = GetKey();
    Icon->SetTexture(key.empty() ? nullptr : TrainCarriage::GetTopCarriageTexture(key));
    // The silhouette is for a kind that is set but not known. An empty cell has no picture and
    // gets no material.
    Icon->SetMaterial(known || key.empty() ? nullptr : Engine::Material::Create(Engine::Material::SilhouettePath));
}

std::string CarriageSelectorButton::GetDisplayName() const {
    return IsUnlockedAndSeen() ? _StoredCarriage->DisplayName() : CarriageNameUnknown;
}

std::string CarriageSelectorButton::GetColorFormattedDisplayName() const {
    const Engine::Color color = TableColor(RollResultButton::RarityNameColors(), Quality, Engine::Color(1, 1, 1, 1));
    return fmt::format("[color={}]{}[/color]", TextUtil::ColorToHex(color), GetDisplayName());
}

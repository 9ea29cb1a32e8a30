// One row of the damage meter; see DPSMeterEntry.h.
#include "UI/Components/DPSMeterEntry.h"

#include <cmath>

#include <fmt/format.h>

#include "Engine/Resources/Layout.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/NumberFormat.h"

namespace {

// The log is built on the first call, not at program start, so its construction does not depend on
// the order in which other globals are set up.
const Log& Logger() {
    static const Log log("DPSMeterEntry");
    return log;
}

// Plate and picture at the left, the bar filling the rest with the text over it.
void AddParts(DPSMeterEntry& row) {
    // A row is 40 high, so plate and picture are 36 by 36 squares with a margin of 2.
    constexpr float side = DPSMeterEntry::RowHeight;
    auto* bottom = row.AddNew<Engine::TextureRect>("Bottom");
    bottom->SetPosition({2, 2});
    bottom->SetSize({side - 4, side - 4});
    bottom->SetIgnoreTextureSize(true);
    bottom->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    bottom->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Takes the plate's exact rectangle and is added after it, so that the picture lies over the
    // plate.
    auto* top = row.AddNew<Engine::TextureRect>("Top");
    top->SetPosition({2, 2});
    top->SetSize({side - 4, side - 4});
    top->SetIgnoreTextureSize(true);
    top->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    top->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* bar = row.AddNew<Engine::ProgressBar>("Bar");
    bar->SetPosition({side + 4, 6});
    // In a row 260 wide the bar runs from x 44 to 256 (260 - 40 - 8 = 212 wide) and is 28 high.
    // The width comes from the custom minimum size, which has to be set before this runs.
    bar->SetSize({row.GetCustomMinimumSize().x - side - 8, side - 12});
    bar->SetShowPercentage(false);
    bar->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* text = row.AddNew<Engine::Label>("Text", "0");
    text->SetPosition({side + 10, 6});
    // From x 50 to 250, so the text keeps 6 clear of the bar's ends on both sides.
    text->SetSize({row.GetCustomMinimumSize().x - side - 20, side - 12});
    text->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    // Larger on phones, where the whole screen is drawn at half size.
    text->SetFontSize(PlatformAPI::IsUsingPhone() ? 26 : 18);
    text->SetOutline(4, {0, 0, 0, 1});
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
}

// The constructor already adds and binds the parts, so the layout has nothing to add to the row.
std::unique_ptr<Engine::Node> BuildEntry() {
    auto row = std::make_unique<DPSMeterEntry>();
    return row;
}
CLATTERMOOR_REGISTER_LAYOUT(DPSMeterEntry::LayoutPath, BuildEntry);

} // namespace

DPSMeterEntry::DPSMeterEntry() : Engine::Control("DPSMeterEntry") {
    // Has to come before AddParts, which takes the widths of bar and text from this size; with a
    // width of 0 the bar would come out at -48.
    SetCustomMinimumSize({260, RowHeight});
    SetSize({260, RowHeight});
    SetMouseFilter(Engine::MouseFilter::Ignore);
    AddParts(*this);
    // Finds the parts by name, so it can run only after they have been added.
    _Bind();
}

std::unique_ptr<DPSMeterEntry> DPSMeterEntry::Create() {
    // Looked up once, on the first call, and the result is kept for later calls, a null one
    // included. The fallback below still yields a complete row, because the constructor makes the
    // parts itself.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<DPSMeterEntry> row = layout ? layout->InstantiateAs<DPSMeterEntry>() : nullptr;
    if (!row) {
        Logger().Error("Failed to build a damage meter row from '{}'", LayoutPath);
        row = std::make_unique<DPSMeterEntry>();
    }
    return row;
}

// The names must match those in AddParts. A part that is missing or of another type leaves its
// pointer null, which is why the other methods test each pointer before use. The pointers do not
// own the parts; the row does, as their parent.
void DPSMeterEntry::_Bind() {
    _Top = dynamic_cast<Engine::TextureRect*>(GetNodeOrNull("Top"));
    _Bottom = dynamic_cast<Engine::TextureRect*>(GetNodeOrNull("Bottom"));
    _Bar = dynamic_cast<Engine::ProgressBar*>(GetNodeOrNull("Bar"));
    _Text = dynamic_cast<Engine::Label*>(GetNodeOrNull("Text"));
}

void DPSMeterEntry::Ready() { Initialize(); }

// Initialize empties the bar but leaves the stored share alone, so the bar stays at 0 until
// SetRelativePercent, SetShowPercentage or Update follows.
void DPSMeterEntry::SetCarriage(TrainCarriage* carriage) {
    _Carriage = carriage;
    Initialize();
}

void DPSMeterEntry::SetRelativePercent(float share) {
    // Stored even when no carriage is bound, since Update does not keep the share it is given and
    // SetShowPercentage has to pass it again.
    _RelativePercent = share;
    (void)Update(share);
}

void DPSMeterEntry::SetShowPercentage(bool show) {
    _ShowPercentage = show;
    (void)Update(_RelativePercent);
}

void DPSMeterEntry::Initialize() {
    TrainCarriage* carriage = _Carriage.Get();
    if (!carriage) {
        Clear();
        return;
    }
    if (_Top) _Top->SetTexture(carriage->TopTexture());
    if (_Bottom) _Bottom->SetTexture(carriage->BottomTexture());
    if (_Text) _Text->SetText(carriage->DamagePerSecondFormatted());
    if (_Bar) _Bar->SetValue(0);
}

bool DPSMeterEntry::Update(float relative_percent) {
    TrainCarriage* carriage = _Carriage.Get();
    if (!carriage) {
        Clear();
        return false;
    }
    if (_Text) _Text->SetText(carriage->DamagePerSecondFormatted());
    if (_Bar) _Bar->SetValue(relative_percent * 100.0);
    return true;
}

// Resets the looks alone: the bound carriage and the stored share are kept.
void DPSMeterEntry::Clear() {
    if (_Top) _Top->SetTexture(nullptr);
    if (_Bottom) _Bottom->SetTexture(nullptr);
    if (_Bar) _Bar->SetValue(0);
    if (_Text) _Text->SetText("0");
}

// Works without a bound carriage and binds none. Ready goes through Initialize, which clears a row
// that has no carriage, so call this after Ready or its values are lost.
void DPSMeterEntry::SetFromKey(const std::string& key, float damage, float relative_percent) {
    if (!TrainDb::HasCarriage(key)) {
        Clear();
        return;
    }
    if (_Top) _Top->SetTexture(TrainCarriage::GetTopCarriageTexture(key));
    const Train* train = Global::Player();
    // Without a player's train the plate is the one for star level 0.
    const std::int64_t star = train ? train->GetHighestStarLevelByKey(key) : 0;
    if (_Bottom) _Bottom->SetTexture(TrainCarriage::GetBottomCarriageTexture(star));
    const bool hasDamage = !std::isinf(damage);
    const bool hasShare = !std::isinf(relative_percent);
    // The share appears in the text only together with a damage value. Given a share alone, the
    // text stays as it was and just the bar moves.
    if (hasDamage && _Text) {
        _Text->SetText(hasShare ? fmt::format("{} ({})", NumberFormat::Format(damage),
                                              NumberFormat::FormatPercent(relative_percent, 1, false))
                                : NumberFormat::Format(damage));
    }
    if (hasShare) {
        _RelativePercent = relative_percent;
        if (_Bar) _Bar->SetValue(relative_percent * 100.0);
    }
}

std::string DPSMeterEntry::GetText() const { return _Text ? _Text->GetText() : std::string(); }
double DPSMeterEntry::GetBarValue() const { return _Bar ? _Bar->GetValue() : 0.0; }
std::shared_ptr<Engine::Texture> DPSMeterEntry::GetTopPicture() const { return _Top ? _Top->GetTexture() : nullptr; }
std::shared_ptr<Engine::Texture> DPSMeterEntry::GetBottomPicture() const {
    return _Bottom ? _Bottom->GetTexture() : nullptr;
}

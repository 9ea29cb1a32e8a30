// One carriage of the train manager; see CarriageButton.h.
#include "UI/Components/CarriageButton.h"

#include <algorithm>
#include <numbers>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

namespace {
const Log& Logger() {
    static const Log log("CarriageButton");
    return log;
}

constexpr float QuarterTurn = static_cast<float>(std::numbers::pi / 2.0);

Engine::Vector2 ButtonSide() { return PlatformAPI::IsUsingPhone() ? Engine::Vector2{128, 128} : Engine::Vector2{96, 96}; }

// A square button with the base plate filling most of it and the top sprite centred on the
// plate, turned a quarter so the weapon points up the screen.
std::unique_ptr<Engine::Node> BuildButton() {
    const Engine::Vector2 side = ButtonSide();
    auto button = std::make_unique<CarriageButton>();
    button->SetCustomMinimumSize(side);
    auto* bottom = button->AddNew<Engine::TextureRect>("BottomImage");
    // The margin is 8 % of the side: 7.68 on a 96 button and 10.24 on a 128 one.
    bottom->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, side.x * 0.08f);
    bottom->SetIgnoreTextureSize(true);
    bottom->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    bottom->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The top sprite (28 x 20) sits on the plate (32 x 24) as it does on the track.
    const Engine::Vector2 top{side.x * 0.74f, side.x * 0.74f * 20.0f / 28.0f};
    auto* image = button->AddNew<Engine::TextureRect>("TopImage");
    // Anchored at the centre and spread by half its size each way. On a 96 button the sprite is
    // 71.04 wide and 71.04 x 20 / 28 = 50.74 high, so the offsets are about 35.52 sideways and
    // 25.37 up and down.
    image->SetAnchorsPreset(Engine::LayoutPreset::Center);
    image->SetOffset(Engine::SideLeft, -top.x / 2);
    image->SetOffset(Engine::SideRight, top.x / 2);
    image->SetOffset(Engine::SideTop, -top.y / 2);
    image->SetOffset(Engine::SideBottom, top.y / 2);
    // The pivot is the middle of the sprite, so the quarter turn leaves it centred; about a corner
    // it would swing off the plate.
    image->SetPivotOffset(top * 0.5f);
    image->SetRotation(-QuarterTurn);
    image->SetIgnoreTextureSize(true);
    image->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    image->SetMouseFilter(Engine::MouseFilter::Ignore);
    return button;
}
CLATTERMOOR_REGISTER_LAYOUT(CarriageButton::LayoutPath, BuildButton);

Engine::Color RandomOpaqueColor() {
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    const auto r = static_cast<float>(random.Randf());
    const auto g = static_cast<float>(random.Randf());
    const auto b = static_cast<float>(random.Randf());
    return {r, g, b, 1.0f};
}

// Works on a duplicate, because the style comes from the theme and changing it in place would
// alter other controls that share it. A null style, or one that is not flat, is replaced by a
// plain dark box, so callers can set borders without a check.
std::shared_ptr<Engine::StyleBoxFlat> FlatCopy(const Engine::StyleBoxPtr& style) {
    if (auto flat = std::dynamic_pointer_cast<Engine::StyleBoxFlat>(style ? style->Duplicate() : nullptr)) return flat;
    return std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.22f, 0.25f, 0.31f));
}

// Levels start at 1: 0 and negative values become 1, higher ones pass unchanged.
std::int64_t AtLeastOne(std::int64_t level) { return std::max<std::int64_t>(level, 1); }
} // namespace

CarriageButton::CarriageButton() : Engine::Button("CarriageButton") {
    SetFocusMode(Engine::FocusMode::All);
    SetDefaultCursorShape(Engine::CursorShape::PointingHand);
}

CarriageButton::~CarriageButton() {
    // Each run of the border tween starts the next one, so it has no end of its own and is stopped
    // along with the button.
    if (_BorderTween) _BorderTween->Kill();
}

// Returns null after logging when the layout is absent or does not build, so callers have to
// check. The layout is fetched on the first call and kept for the later ones.
std::unique_ptr<CarriageButton> CarriageButton::Create(const std::string& key, std::int64_t level, int index) {
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriageButton> button = layout ? layout->InstantiateAs<CarriageButton>() : nullptr;
    if (!button) {
        Logger().Error("Failed to build a carriage button from '{}'", LayoutPath);
        return nullptr;
    }
    // The button has not been through Ready yet, so this only stores the key, level and details;
    // Ready looks up the images and calls Update to show them.
    button->SetCarriage(key, level);
    button->CarriageIndex = index;
    return button;
}

bool CarriageButton::IsUnrotatedKey(const std::string& key) {
    return std::find(DoNotRotateCarriageKeys.begin(), DoNotRotateCarriageKeys.end(), key) != DoNotRotateCarriageKeys.end();
}

void CarriageButton::Ready() {
    BottomImage = GetNode<Engine::TextureRect>("BottomImage");
    TopImage = GetNode<Engine::TextureRect>("TopImage");
    // The angle given by the layout is saved before the first Update, which sets the rotation to 0
    // for the engine and for unrotated keys. Without the copy there would be nothing to go back
    // to.
    if (TopImage) _LayoutTopRotation = TopImage->GetRotation();
    MouseEntered.Connect(this, &CarriageButton::_OnMouseEntered);
    if (Engine::SceneTree* tree = GetTree()) {
        Engine::DragDrop& drag = Engine::DragDrop::Of(*tree);
        // The drag handlers hold a weak reference and check it each time, as the button may be
        // freed while a drag is still going on.
        Engine::WeakRef<CarriageButton> self(this);
        drag.SetSource(this, {.getDragData =
                                  [self](Engine::Vector2) -> std::optional<Engine::DragPayload> {
                                      CarriageButton* b = self.Get();
                                      if (!b) return std::nullopt;
                                      std::optional<Engine::DragPayload> data = b->MakeDragData();
                                      // With no data there is no preview and no DragStart, so the
                                      // engine and empty slots cannot be picked up.
                                      if (!data) return std::nullopt;
                                      if (Engine::SceneTree* t = b->GetTree()) {
                                          // The sprite travels under the finger, turned as it is on the track.
                                          auto preview = std::make_unique<Engine::TextureRect>("DragPreview");
                                          preview->SetTexture(b->TopImage ? b->TopImage->GetTexture() : nullptr);
                                          preview->SetIgnoreTextureSize(true);
                                          preview->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
                                          const Engine::Vector2 size = b->GetCombinedMinimumSize();
                                          preview->SetCustomMinimumSize(size);
                                          preview->SetSize(size);
                                          preview->SetRotation(IsUnrotatedKey(b->_Key) ? 0.0f : -QuarterTurn);
                                          Engine::DragDrop::Of(*t).SetDragPreview(std::move(preview), size * 0.5f);
                                      }
                                      // Emitted after the payload is complete, so a listener that
                                      // changes this button does not alter what is being dragged.
                                      b->DragStart.Emit();
                                      return data;
                                  },
                              .dragEnded =
                                  [self](bool) {
                                      if (CarriageButton* b = self.Get()) b->DragEnd.Emit();
                                  }});
        drag.SetTarget(this, {.canDropData =
                                  [self](Engine::Vector2, const Engine::DragPayload& data) {
                                      const CarriageButton* b = self.Get();
                                      return b && b->CanDropData(data);
                                  },
                              .dropData =
                                  [self](Engine::Vector2, const Engine::DragPayload&) {
                                      // The signal passes no payload on and nothing changes here:
                                      // exchanging the carriages is up to whoever listens.
                                      if (CarriageButton* b = self.Get()) b->DragDropped.Emit();
                                  }});
    }
    _ApplyLook();
    Update();
}

std::optional<Engine::DragPayload> CarriageButton::MakeDragData() const {
    if (_IsTrainEngine || _Key.empty()) return std::nullopt;
    // The index is widened to 64 bits because CanDropData reads exactly that type and refuses any
    // other.
    return Engine::DragPayload{{"index", Engine::Variant(static_cast<std::int64_t>(CarriageIndex))},
                               {"key", Engine::Variant(_Key)},
                               {"level", Engine::Variant(_Level)}};
}

// A payload without an index is refused, and so is the button's own: the carriage at index 2
// accepts one from 5 but not from 2. The engine accepts nothing.
bool CarriageButton::CanDropData(const Engine::DragPayload& data) const {
    if (_IsTrainEngine) return false;
    const auto it = data.find("index");
    if (it == data.end()) return false;
    const auto* index = std::get_if<std::int64_t>(&it->second);
    return index && *index != CarriageIndex;
}

// The level goes first because SetCarriageKey builds the details from _Level; in the other order
// they would describe the previous level.
void CarriageButton::SetCarriage(const std::string& key, std::int64_t level) {
    _Level = AtLeastOne(level);
    SetCarriageKey(key);
}

// An empty key drops the details, and Update then clears the slot, which also resets the level to
// 1. SetCarriage with an empty key and level 5 therefore ends at level 1 once the images exist,
// unless this is the engine.
void CarriageButton::SetCarriageKey(const std::string& key) {
    _Key = key;
    _Data = key.empty() ? std::nullopt : std::optional<CarriageDetails>(CarriageDetails::FromKey(key, _Level));
    Update();
}

void CarriageButton::SetCarriageLevel(std::int64_t level) {
    _Level = AtLeastOne(level);
    // The details depend on both key and level, so they are rebuilt here as well; an empty slot
    // has none to rebuild.
    if (!_Key.empty()) _Data = CarriageDetails::FromKey(_Key, _Level);
    Update();
}

void CarriageButton::Update() {
    // The setters may run before Ready has found the images. Nothing is lost by leaving, as Ready
    // calls Update again.
    if (!BottomImage || !TopImage) return;
    // The engine is tested before the key, so its picture shows whether or not a key is set.
    if (_IsTrainEngine) {
        BottomImage->SetTexture(nullptr);
        // The engine is a whole picture of its own, shown as it stands on the track.
        TopImage->SetTexture(Global::Resources().GetAs<Engine::Texture>(TrainDb::SteamTrainTexturePath));
        TopImage->SetRotation(0.0f);
        return;
    }
    if (_Key.empty()) {
        Clear();
        return;
    }
    BottomImage->SetTexture(TrainCarriage::GetBottomCarriageTexture(_Level));
    TopImage->SetTexture(TrainCarriage::GetTopCarriageTexture(_Key));
    // Set on every update, because the engine or an unrotated carriage shown earlier may have left
    // the angle at 0.
    TopImage->SetRotation(IsUnrotatedKey(_Key) ? 0.0f : _LayoutTopRotation);
}

// Empties the slot but not its place in the train: CarriageIndex and the engine flag keep their
// values.
void CarriageButton::Clear() {
    _Key.clear();
    _Level = 1;
    _Data.reset();
    if (BottomImage) BottomImage->SetTexture(nullptr);
    if (TopImage) TopImage->SetTexture(nullptr);
}

void CarriageButton::SetIsTrainEngine(bool engine) {
    _IsTrainEngine = engine;
    _ApplyLook();
    Update();
}

void CarriageButton::_ApplyLook() {
    // The engine is a picture rather than a choice, so it takes no focus and loses its border.
    // StopSwapMode calls this again because removing the overrides also removes this one.
    if (_IsTrainEngine) {
        SetDefaultCursorShape(Engine::CursorShape::Arrow);
        SetFocusMode(Engine::FocusMode::None);
        SetFlat(true);
        auto flat = FlatCopy(GetThemeStylebox("normal", "Button"));
        flat->SetBorderWidthAll(0);
        AddThemeStyleboxOverride("normal", flat);
    } else {
        SetDefaultCursorShape(Engine::CursorShape::PointingHand);
        SetFocusMode(Engine::FocusMode::All);
    }
}

void CarriageButton::_OnMouseEntered() {
    // Hovering moves the focus to the button, except in swap mode, on the engine and on disabled
    // buttons.
    if (_IsSwapMode || _IsTrainEngine || IsDisabled()) return;
    GrabFocus();
}

// ---- swap mode ----

void CarriageButton::SetIsSwapMode(bool on) {
    // Without this check a repeated true would style the button again and make its border jump to
    // a new random colour.
    if (_IsSwapMode == on) return;
    _IsSwapMode = on;
    if (on) StartSwapMode();
    else StopSwapMode();
}

void CarriageButton::StartSwapMode() {
    // Has to be set before the call at the end, since UpdateSwapModeBorderColor does nothing while
    // it is false.
    _SwapLook = true;
    // Kept as a member because the tween recolours this same style object while it serves as the
    // override.
    _SwapNormal = FlatCopy(GetThemeStylebox("normal", "Button"));
    _SwapNormal->SetBorderWidthAll(SwapBorderWidth);
    _SwapNormal->SetBorderColor(RandomOpaqueColor());
    AddThemeStyleboxOverride("normal", _SwapNormal);
    auto focus = FlatCopy(GetThemeStylebox("focus", "Button"));
    focus->SetBorderWidthAll(SwapFocusBorderWidth);
    focus->SetBorderColor(SwapTint);
    AddThemeStyleboxOverride("focus", focus);
    SetModulate(SwapTint);
    // A finger carries the sprite along with the drag preview.
    if (TopImage && Engine::ControllerGlyphs::Get().IsTouchMode()) TopImage->Hide();
    UpdateSwapModeBorderColor();
}

void CarriageButton::UpdateSwapModeBorderColor() {
    // Outside the tree no tween is started, and the border keeps the random colour it was first
    // given.
    if (!_SwapLook || !_SwapNormal || !IsInsideTree()) return;
    if (_BorderTween) _BorderTween->Kill();
    // Fades from the present colour to a new random one, and the callback at the end calls this
    // method again. Starting from the colour reached keeps the border from jumping between runs.
    _BorderTween = CreateTween();
    // Held weakly so that the tween does not keep the style alive after StopSwapMode lets it go.
    std::weak_ptr<Engine::StyleBoxFlat> style = _SwapNormal;
    Engine::WeakRef<CarriageButton> self(this);
    _BorderTween->TweenMethod(
        [style, self](const Engine::Variant& v) {
            auto s = style.lock();
            const auto* c = std::get_if<Engine::Color>(&v);
            if (!s || !c) return;
            s->SetBorderColor(*c);
            // The colour changes inside the style object, so the button is asked to redraw itself.
            if (CarriageButton* b = self.Get()) b->QueueRedraw();
        },
        Engine::Variant(_SwapNormal->GetBorderColor()), Engine::Variant(RandomOpaqueColor()), BorderColorSeconds);
    _BorderTween->TweenCallback([self] {
        if (CarriageButton* b = self.Get()) b->UpdateSwapModeBorderColor();
    });
}

void CarriageButton::StopSwapMode() {
    // Cleared first, so that a callback still to come finds it false and does not start the
    // colours again.
    _SwapLook = false;
    if (_BorderTween) _BorderTween->Kill();
    _BorderTween.reset();
    _SwapNormal.reset();
    RemoveThemeOverrides();
    // Has to follow the removal of the overrides, or the engine's borderless style would be
    // removed as well.
    _ApplyLook();
    SetModulate(Engine::Colors::White);
    if (TopImage) TopImage->Show();
}

// Outside swap mode there is no style to ask, and the answer is fully transparent black.
Engine::Color CarriageButton::GetSwapBorderColor() const {
    return _SwapNormal ? _SwapNormal->GetBorderColor() : Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

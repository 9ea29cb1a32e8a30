/*
 * Holds the single platform back-end of the process and the default behaviour that back-ends build
 * on. GetPlatformAPIImplementation picks one, SetPlatformAPI installs it, and the static queries
 * forward to it, with fallbacks while none is installed. Input events and pad connections pass
 * through ClassifyInput or OnJoyConnectionChanged to ApplyDevice, which announces a change of
 * device. Achievement calls change the records, and signals of the connected records are passed on
 * as Achieved and Progressed. Loading and saving share _StoreLoaded: an existing file is not
 * overwritten before a load has settled what it holds or the player has asked for a reset.
 */
#include "Global/Platform/PlatformAPI.h"

#include <algorithm>
#include <cmath>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OS.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/Implementations/Android/GooglePlayPlatformAPI.h"
#include "Global/Platform/Implementations/iOS/iOSPlatformAPI.h"
#include "UI/Components/ToastRunner.h"

namespace {

// Used for log messages; the file calls themselves take the unconverted path.
std::string FileName(const char* path) { return Engine::FilePaths::Globalize(path); }

// Decodes a compressed file; Ok with its content, or the read or decode error.
ErrorCode ReadCompressed(std::string_view path, std::string& text) {
    // The text is assigned only after both steps succeed. The error is passed on unchanged because
    // LoadFromFile treats FileCorrupt differently from other failures.
    std::vector<std::uint8_t> bytes;
    if (const ErrorCode err = Engine::FileSystem::ReadBytes(path, bytes); err != ErrorCode::Ok) return err;
    std::vector<std::uint8_t> content;
    if (const ErrorCode err = Engine::CompressedFile::Decode(bytes, content); err != ErrorCode::Ok) return err;
    text.assign(content.begin(), content.end());
    return ErrorCode::Ok;
}

// Whether the text is what LoadFromFile accepts: a JSON object with at least one member.
bool HoldsRecords(const std::string& text) {
    if (text.empty()) return false;
    // Parsing with exceptions off gives a discarded value for bad text. Both "{}" and "[]" are
    // refused, while an object with one member passes.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object() && !parsed.empty();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Installation

const std::map<std::string, std::string>& PlatformAPI::PlatformAPIs() {
    // GetPlatformAPIImplementation spells these names out itself and does not read the table, so a
    // new back-end has to be entered in both places.
    static const std::map<std::string, std::string> table = {
        {"SteamPlatformAPI", "Implementations/Steam"},
        {"GooglePlayPlatformAPI", "Implementations/Android"},
        {"iOSPlatformAPI", "Implementations/iOS"},
    };
    return table;
}

PlatformAPI::GameHooks& PlatformAPI::GetGameHooks() {
    // The hooks are returned by mutable reference and can be replaced or emptied;
    // OnJoyConnectionChanged therefore tests each one before calling it.
    static GameHooks hooks{[] { return Game::IsRunning(); }, [] { return Game::IsPaused(); }, [] { Game::PauseGame(); }};
    return hooks;
}

PlatformAPI::PlatformAPI() : Engine::Node("PlatformAPI") {
    SetPooled(true); // the installed instance lives for the whole process
}
PlatformAPI::~PlatformAPI() = default;

std::unique_ptr<PlatformAPI>& PlatformAPI::Installed() {
    // Created at the first call, so it does not depend on the order in which static objects are
    // initialized. It is null until SetPlatformAPI succeeds.
    static std::unique_ptr<PlatformAPI> instance;
    return instance;
}

PlatformAPI* PlatformAPI::Instance() { return Installed().get(); }

// Chooses at most one back-end by system and build, then lets IsViable veto it. A macOS build with
// the "iosappstore" feature that is not a developer build picks iOSPlatformAPI, whose IsViable
// refuses it, so the plain PlatformAPI is returned. The result is not null on any path.
std::unique_ptr<PlatformAPI> PlatformAPI::GetPlatformAPIImplementation() {
    const Log log("PlatformAPI.GetPlatformAPIImplementation");
    const Engine::OS& os = Engine::OS::Get();
    const std::string system = os.GetName();
    if (system == "Web") return std::make_unique<PlatformAPI>();

    std::string taken;
    if (system == "Android") {
        if (os.HasFeature("googleplay")) taken = "GooglePlayPlatformAPI";
    } else if (system == "iOS" || system == "macOS") {
        if (os.HasFeature("iosappstore") || (system == "macOS" && os.IsDeveloperBuild())) taken = "iOSPlatformAPI";
    } else if (system == "Windows") {
        if (os.HasFeature("steam") || os.IsDeveloperBuild()) taken = "SteamPlatformAPI";
    }

    std::unique_ptr<PlatformAPI> candidate;
    if (taken == "GooglePlayPlatformAPI") candidate = std::make_unique<GooglePlayPlatformAPI>();
    else if (taken == "iOSPlatformAPI") candidate = std::make_unique<iOSPlatformAPI>();
    // "SteamPlatformAPI": this game contains no such implementation.

    if (candidate) {
        if (candidate->IsViable()) return candidate;
        log.Warn("Platform not viable: {}", candidate->GetName());
    }
    log.Warn("Failed to find viable platform, falling back on default.");
    return std::make_unique<PlatformAPI>();
}

// Takes ownership and returns the installed instance, or null on refusal. It does not initialize
// the back-end.
PlatformAPI* PlatformAPI::SetPlatformAPI(std::unique_ptr<PlatformAPI> implementation) {
    const Log log("PlatformAPI.SetPlatformAPI");
    if (!implementation) {
        log.Error("Tried to use 'null' as the PlatformAPI!");
        return nullptr;
    }
    // A second installation is fatal: the user is told, the process is asked to quit with code 1,
    // and the first back-end stays in place while the new one is destroyed on return.
    if (Installed()) {
        const std::string text = "BAD EXPORT! Attempting to use 2 conflicting back-end platform APIs!\n\nFirst : " +
                                 Installed()->GetName() + "\nSecond: " + implementation->GetName() +
                                 "\n\nPlease contact the game developer!";
        Engine::OS::Get().Alert(text, "Conflicting Platform APIs!");
        log.Error("Fatal error!");
        Engine::OS::Get().Quit(1);
        return nullptr;
    }
    Installed() = std::move(implementation);
    log.Info("PlatformAPI set to {}", Installed()->GetName());
    return Installed().get();
}

// ---------------------------------------------------------------------------------------
// Static queries

bool PlatformAPI::GetShouldIgnoreInputs() { return Instance() && Instance()->ShouldIgnoreInputs(); }
bool PlatformAPI::IsUsingController() {
    return Instance() && Instance()->GetCurrentInputDeviceType() == InputDeviceType::Controller;
}
// Before a back-end is installed the answer depends on the build: true in a developer build, false
// otherwise.
bool PlatformAPI::IsUsingPhone() { return Instance() ? Instance()->IsSmartPhone() : Engine::OS::Get().IsDeveloperBuild(); }
bool PlatformAPI::IsEmbeddedWeb() { return Instance() && Instance()->IsWeb(); }
// Counts as PC whatever is neither web nor handheld, and also the time before a back-end is
// installed.
bool PlatformAPI::IsUsingPC() { return !Instance() || (!Instance()->IsWeb() && !Instance()->IsHandheld()); }
// Lets code outside the node feed in an event. It takes the same path as Input, so mouse motion
// passed both ways would be counted twice.
void PlatformAPI::HandleInput(const Engine::InputEvent& event) {
    if (PlatformAPI* platform = Instance()) platform->ClassifyInput(event);
}
// A result of -1 means that no controller is in use or no back-end is installed.
int PlatformAPI::GetCurrentControllerDevice() { return Instance() ? Instance()->_ControllerDevice : -1; }
std::string PlatformAPI::GetPlatformName() { return Instance() ? Instance()->GetName() : "BasePlatformAPI"; }

// ---------------------------------------------------------------------------------------
// Instance basics

std::string PlatformAPI::GetCurrentInputDeviceName() const {
    switch (_DeviceType) {
        case InputDeviceType::MouseAndKeyboard: return "Mouse & Keyboard";
        case InputDeviceType::Controller: return "Controller";
        case InputDeviceType::Touch: return "Touch";
    }
    // Reached only by a value outside the enumerators listed above.
    return "Unknown";
}

bool PlatformAPI::Initialize() {
    // Input tracking has to go on in the pause menu, so the node keeps processing while the tree
    // is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    // A repeated Initialize keeps the existing records and their progress; creating them again
    // would add each key twice.
    if (Achievements.empty()) CreateAchievements();

    // Device tracking starts from mouse and keyboard (touch on a phone), announced to no one.
    _DeviceType = IsSmartPhone() ? InputDeviceType::Touch : InputDeviceType::MouseAndKeyboard;
    _ControllerDevice = -1;
    // Connects once per object, as a second connection would handle each pad change twice.
    if (!_TrackingStarted) {
        _TrackingStarted = true;
        Engine::Input::Get().JoyConnectionChanged.Connect(this, &PlatformAPI::OnJoyConnectionChanged);
    }
    SetProcess(true);
    SetProcessInput(true);
    _Initialized = true;
    return true;
}

void PlatformAPI::EnterTree() {
    // The node may enter the tree more than once; disconnecting first leaves a single handler.
    Engine::ControllerGlyphs::Get().InputTypeChanged.DisconnectReceiver(this);
    Engine::ControllerGlyphs::Get().InputTypeChanged.Connect(this, [this](Engine::ControllerGlyphs::InputType type) {
        // Only Touch is taken over from outside. The handler sets the fields without emitting
        // InputDeviceChanged; when the switch comes from an input event, ApplyDevice does that.
        if (type != Engine::ControllerGlyphs::InputType::Touch) return;
        _Log.Info("Internal input device type set to 'Touch'.");
        _DeviceType = InputDeviceType::Touch;
        _ControllerDevice = -1;
    });
}

void PlatformAPI::Process(double) {
    // The mouse window counts real time, so switching back to the mouse feels the same at
    // every game speed and in the pause menu.
    if (Engine::SceneTree* tree = GetTree()) _MouseClock += tree->GetRealDelta();
}

void PlatformAPI::Input(Engine::InputEvent& event) { ClassifyInput(event); }

bool PlatformAPI::IsHandheld() const {
    const std::string os = Engine::OS::Get().GetName();
    return os == "Android" || os == "iOS";
}
bool PlatformAPI::IsSmartPhone() const { return IsHandheld(); }
bool PlatformAPI::IsWeb() const { return Engine::OS::Get().GetName() == "Web"; }

std::string PlatformAPI::GetLastError() {
    std::string e;
    // Reading clears the error, so a second call returns an empty string until a new one is
    // recorded.
    e.swap(_LastError);
    return e;
}

// A failed save is logged and shutdown goes on.
void PlatformAPI::Shutdown() {
    if (const ErrorCode err = Save(); err != ErrorCode::Ok)
        _Log.Error("Saving the achievements failed: {}", Log::ErrorCodeToString(err));
}

std::string PlatformAPI::GetSystemLocale() const { return GameConfig::GetSystemLocale(); }

// ---------------------------------------------------------------------------------------
// Device tracking

bool PlatformAPI::IsValidMouseMovement(const Engine::InputEvent& event) {
    const auto* motion = dynamic_cast<const Engine::InputEventMouseMotion*>(&event);
    if (!motion) return false;
    // Process advances the clock in real time. Once more than MouseVelocityDelta has passed, the
    // next motion event starts a new window, so slow jitter spread over a long time does not add
    // up.
    if (_MouseClock > MouseVelocityDelta) {
        _MouseClock = 0.0;
        _MouseMovement = 0.0;
    }
    // Absolute values are summed, so movement to and fro does not cancel out: a motion of (-3, 4)
    // adds 7. Dividing by the window length turns the threshold into a speed.
    _MouseMovement += std::fabs(motion->Relative.x) + std::fabs(motion->Relative.y);
    return _MouseMovement / MouseVelocityDelta > MouseMinMovement;
}

// Works out the device an event stands for and hands it to ApplyDevice with the one before it.
// Events of other kinds, and movements under a threshold, leave type and device as they were, so
// nothing is announced.
void PlatformAPI::ClassifyInput(const Engine::InputEvent& event) {
    const InputDeviceType oldType = _DeviceType;
    const int oldDevice = _ControllerDevice;
    InputDeviceType type = oldType;
    int device = oldDevice;

    if (dynamic_cast<const Engine::InputEventKey*>(&event) || dynamic_cast<const Engine::InputEventMouseButton*>(&event)) {
        type = InputDeviceType::MouseAndKeyboard;
        device = -1;
        // Stays set once a key or mouse button has been seen, and from then on a touch no longer
        // switches the glyphs to touch mode by itself.
        _KeyboardSeen = true;
    } else if (dynamic_cast<const Engine::InputEventMouseMotion*>(&event)) {
        if (IsValidMouseMovement(event)) {
            type = InputDeviceType::MouseAndKeyboard;
            device = -1;
        }
    } else if (const auto* button = dynamic_cast<const Engine::InputEventJoypadButton*>(&event)) {
        type = InputDeviceType::Controller;
        device = button->Device;
    } else if (const auto* axis = dynamic_cast<const Engine::InputEventJoypadMotion*>(&event)) {
        // In single precision 0.3 is a hair below the double constant; compare in float.
        if (std::fabs(axis->AxisValue) >= static_cast<float>(JoypadDeadzone)) {
            // The size of the deflection counts, not its sign, and a stick resting slightly off
            // centre does not take over from the mouse.
            type = InputDeviceType::Controller;
            device = axis->Device;
        }
    } else if (dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) {
        Engine::ControllerGlyphs& glyphs = Engine::ControllerGlyphs::Get();
        // Touch mode is switched on only if it is off, no pad is connected and no key or mouse
        // button was seen. The device type becomes Touch in any case.
        if (!glyphs.IsTouchMode() && Engine::Input::Get().GetConnectedJoypads().empty() && !_KeyboardSeen)
            glyphs.SetTouchMode(true);
        type = InputDeviceType::Touch;
        device = -1;
    }
    ApplyDevice(oldType, oldDevice, type, device);
}

// Touch leaves the mouse mode as it is.
void PlatformAPI::SetCursorFor(InputDeviceType type) {
    if (type == InputDeviceType::MouseAndKeyboard) Engine::Input::Get().SetMouseMode(Engine::MouseMode::Visible);
    else if (type == InputDeviceType::Controller) Engine::Input::Get().SetMouseMode(Engine::MouseMode::Hidden);
}

void PlatformAPI::ApplyDevice(InputDeviceType oldType, int oldDevice, InputDeviceType type, int device) {
    // Compared with the values from before the event: switching touch mode on announces Touch
    // to this object on the way, which must not swallow the change.
    _DeviceType = type;
    _ControllerDevice = device;
    // A change of pad alone is enough to go on: from controller 0 to controller 1 the type stays,
    // yet the glyphs and receivers are told.
    if (type == oldType && device == oldDevice) return;
    SetCursorFor(type);
    _Log.Info("Input device changed to {}", GetCurrentInputDeviceName());
    using GlyphType = Engine::ControllerGlyphs::InputType;
    Engine::ControllerGlyphs::Get().SetInputType(type == InputDeviceType::Controller ? GlyphType::Controller
                                                 : type == InputDeviceType::Touch    ? GlyphType::Touch
                                                                                     : GlyphType::KeyboardMouse,
                                                 device);
    // SetInputType may run the handler from EnterTree, which writes these fields too. Setting them
    // again makes them agree with the values emitted next.
    _DeviceType = type;
    _ControllerDevice = device;
    // Emitted last, so receivers find the cursor, the glyphs and the fields already updated.
    InputDeviceChanged.Emit(type, device);
}

// Pauses the game if the pad in use was lost, then chooses the device to carry on with. The old
// type and device are read first, since both the pause test and ApplyDevice compare against them.
void PlatformAPI::OnJoyConnectionChanged(int device, bool connected) {
    _Log.Info("Joypad Connection Changed: {}, {}", device, connected ? "true" : "false");
    const InputDeviceType oldType = _DeviceType;
    const int oldDevice = _ControllerDevice;

    const GameHooks& hooks = GetGameHooks();
    // A setting without a usable value counts as on.
    const bool settingOn = Global::Config().GetValue("pause_joypad_disc", "Gameplay").AsBool(true);
    // Losing a pad that is not in use does not pause. A missing IsRunning hook prevents the pause,
    // while a missing IsPaused hook counts as not paused.
    if (!connected && settingOn && PauseOnControllerDisconnection && oldType == InputDeviceType::Controller &&
        device == oldDevice && hooks.IsRunning && hooks.IsRunning() && !(hooks.IsPaused && hooks.IsPaused())) {
        if (hooks.PauseGame) hooks.PauseGame();
        ToastRunner::Show(Engine::Tr("TOAST_JOYPAD_DISC"));
    }

    InputDeviceType type = oldType;
    int newDevice = oldDevice;
    const std::vector<int> pads = Engine::Input::Get().GetConnectedJoypads();
    // With no pad left, the device goes back to the same default that Initialize sets.
    if (pads.empty()) {
        newDevice = -1;
        type = IsSmartPhone() ? InputDeviceType::Touch : InputDeviceType::MouseAndKeyboard;
    } else if (connected) {
        // A pad that has just been connected takes over at once, even from another pad in use.
        type = InputDeviceType::Controller;
        newDevice = device;
    } else if (oldType == InputDeviceType::Controller && device == oldDevice) {
        // The pad in use went away while others remain: carry on with one of them, so the
        // controller queries never name a pad that is gone.
        newDevice = pads.front();
    }
    // The cursor follows the outcome even when the type stays (a pad reconnected while the
    // pad type was already in use still hides it).
    if (pads.empty() && type == InputDeviceType::MouseAndKeyboard) Engine::Input::Get().SetMouseMode(Engine::MouseMode::Visible);
    else if (connected) Engine::Input::Get().SetMouseMode(Engine::MouseMode::Hidden);
    ApplyDevice(oldType, oldDevice, type, newDevice);
}

// ---------------------------------------------------------------------------------------
// Achievements

AchievementPtr PlatformAPI::AddRecord(const nlohmann::ordered_json& stored, const std::string& key, bool connect) {
    AchievementPtr record = Achievement::FromJSON(stored, key);
    if (connect) {
        // The handlers capture a raw pointer because they are stored in the record's own signals;
        // a shared pointer there would make the record keep itself alive.
        Achievement* raw = record.get();
        record->Unlocked.Connect(this, [this, raw] { Achieved.Emit(raw); });
        record->Progressed.Connect(this, [this, raw] { Progressed.Emit(raw); });
    }
    Achievements.push_back(record);
    // The record is shared between the full list and its group's list, so a change through one is
    // seen through the other.
    if (!record->Group.empty()) AchievementGroups[record->Group].push_back(record);
    return record;
}

void PlatformAPI::CreateAchievements() {
    // The table's order becomes the order of the records, and with it the order of the members in
    // the saved file.
    for (const AchievementDb::Row& row : AchievementDb::Achievements())
        AddRecord(AchievementDb::RowToJSON(row), std::string(row.Key), true);
}

// Searches from the front, so with equal keys the first record wins. Callers have to handle null
// for an unknown key.
AchievementPtr PlatformAPI::GetAchievement(const std::string& key) const {
    for (const AchievementPtr& a : Achievements)
        if (a->Key == key) return a;
    return nullptr;
}

bool PlatformAPI::IsAchieved(const std::string& key) const {
    const AchievementPtr a = GetAchievement(key);
    if (!a) {
        // An unknown key is logged and answered with false, which a caller cannot tell from an
        // achievement not yet earned.
        _Log.Error("IsAchieved: invalid key given: '{}'", key);
        return false;
    }
    return a->Achieved();
}

ErrorCode PlatformAPI::SetAchieved(const std::string& key) {
    const AchievementPtr a = GetAchievement(key);
    if (!a) {
        _Log.Error("UpdateAchievement: Invalid key '{}'", key);
        return ErrorCode::DoesNotExist;
    }
    a->SetAchieved(true);
    return ErrorCode::Ok;
}

ErrorCode PlatformAPI::SetAchievementValue(const std::string& key, std::int64_t to, bool overwrite_if_smaller) {
    const AchievementPtr a = GetAchievement(key);
    if (!a) {
        _Log.Error("SetAchievement: Invalid key '{}'", key);
        return ErrorCode::DoesNotExist;
    }
    // Members of a group move together: setting one of them by key sets the value for the whole
    // group.
    if (!a->Group.empty()) return SetAchievementGroupValue(a->Group, to, overwrite_if_smaller);
    // With progress 5, a value of 3 is ignored unless overwriting is asked for; an equal value is
    // then ignored too.
    if (overwrite_if_smaller || to > a->Progress()) a->SetProgress(to);
    return ErrorCode::Ok;
}

// An unknown or empty group gives DoesNotExist and changes nothing.
ErrorCode PlatformAPI::IncrementAchievementGroup(const std::string& group, std::int64_t by) {
    const auto it = AchievementGroups.find(group);
    if (it == AchievementGroups.end() || it->second.empty()) return ErrorCode::DoesNotExist;
    const bool capAtLevel = group == AchievementDb::Group_PlayerLevel;
    const std::int64_t level = Global::Meta().Level;
    // By index over the group's own list, up to its length now: a receiver of the signals may
    // add records (counted from the next increment). Nothing is copied, so the increment of
    // every kill allocates nothing.
    const std::vector<AchievementPtr>& members = it->second;
    const std::size_t count = members.size();
    for (std::size_t i = 0; i < count && i < members.size(); ++i) {
        // The copied pointer keeps the record valid if a receiver adds to the group and the list
        // moves in memory.
        const AchievementPtr a = members[i];
        std::int64_t next = 0;
        // In the player level group no record may pass the current level. At level 12, a step of 1
        // takes 11 to 12, but a record at 12 is skipped because 13 is above the level. A sum that
        // overflows is skipped as well.
        if (capAtLevel && (__builtin_add_overflow(a->Progress(), by, &next) || next > level)) continue;
        a->IncrementProgress(static_cast<double>(by));
    }
    return ErrorCode::Ok;
}

ErrorCode PlatformAPI::SetAchievementGroupValue(const std::string& group, std::int64_t to, bool overwrite_if_smaller) {
    const auto it = AchievementGroups.find(group);
    if (it == AchievementGroups.end() || it->second.empty()) return ErrorCode::DoesNotExist;
    // The list is copied here, so receivers that add records while the signals run cannot disturb
    // the loop.
    const std::vector<AchievementPtr> members = it->second;
    const double value = static_cast<double>(to);
    for (const AchievementPtr& a : members)
        if (overwrite_if_smaller || a->ProgressF() < value) a->SetProgressF(value);
    return ErrorCode::Ok;
}

ErrorCode PlatformAPI::ResetAchievements() {
    // The records are reset in memory before the save, so they stay reset even if the returned
    // error says that the file was not written.
    for (const AchievementPtr& a : Achievements) {
        a->SetStoredAchieved(false);
        a->SetStoredProgress(0.0);
    }
    _StoreLoaded = true; // the player asked for this state to replace the file
    return SaveToFile();
}

// Checks that the file may be replaced, backs up the old one, then builds and writes the new
// content. Saved is emitted only after a successful write.
ErrorCode PlatformAPI::SaveToFile() {
    const std::string file = FileName(AchievementsFile);
    const bool exists = Engine::FileSystem::Exists(AchievementsFile);
    if (exists && !_StoreLoaded) {
        // The records are the table's fresh state, not what the player earned: writing them
        // would replace the file and then, at the next write, its backup.
        _Log.Error("Achievements were never loaded from '{}'; not saving over it.", file);
        return ErrorCode::Unavailable;
    }
    if (exists) {
        std::string previous;
        const ErrorCode readErr = ReadCompressed(AchievementsFile, previous);
        if (readErr != ErrorCode::Ok || !HoldsRecords(previous)) {
            // A damaged or empty file would replace a good backup (one a failed restore left).
            if (readErr != ErrorCode::Ok)
                _Log.Warn("Not backing up '{}': it does not open ({}).", file, Log::ErrorCodeToString(readErr));
            else
                _Log.Warn("Not backing up '{}': it is empty or holds no records.", file);
        } else if (const ErrorCode err = Engine::FileSystem::Copy(AchievementsFile, AchievementsBackupFile); err != ErrorCode::Ok) {
            // A failed backup does not stop the save; the current progress matters more than the
            // older copy.
            _Log.Error("Could not back up '{}' to '{}'! Error: {} - {}", file, FileName(AchievementsBackupFile),
                       static_cast<int>(err), Log::ErrorCodeToString(err));
        }
    }

    std::vector<std::uint8_t> bytes;
    // The content is complete before the file is touched, so a failure here leaves the old file as
    // it was.
    if (const ErrorCode err = BuildAchievementsFile(bytes); err != ErrorCode::Ok) return err;
    if (const ErrorCode err = Engine::FileSystem::WriteBytes(AchievementsFile, bytes); err != ErrorCode::Ok) {
        _Log.Error("Unable to open achievements file '{}': {} - {}", file, static_cast<int>(err), Log::ErrorCodeToString(err));
        return err;
    }
    // Matters when no file existed and none was loaded: the file now holds these records, so the
    // next save must not be refused.
    _StoreLoaded = true;
    Saved.Emit();
    return ErrorCode::Ok;
}

ErrorCode PlatformAPI::BuildAchievementsFile(std::vector<std::uint8_t>& bytes) const {
    // Repeats the check from SaveToFile for callers that ask for the bytes directly.
    if (!_StoreLoaded && Engine::FileSystem::Exists(AchievementsFile)) return ErrorCode::Unavailable;
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const AchievementPtr& a : Achievements) all[a->Key] = a->ToJSON();
    // Invalid UTF-8 is replaced, where the default handler would throw. Without records the text
    // is "{}", which LoadFromFile would refuse.
    const std::string text = all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.empty()) {
        _Log.Error("Could not turn the achievements into JSON text.");
        return ErrorCode::CantCreate;
    }
    bytes = Engine::CompressedFile::Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return ErrorCode::Ok;
}

// Merges the file into the existing records. Each return also decides whether later saves may
// replace the file: where it is missing, damaged or without records they may, but after another
// read error the flag is left alone.
ErrorCode PlatformAPI::LoadFromFile() {
    const std::string file = FileName(AchievementsFile);
    if (!Engine::FileSystem::Exists(AchievementsFile)) {
        _Log.Warn("Cannot LoadFromFile: file '{}' not found.", file);
        _StoreLoaded = true; // nothing stored to lose
        return ErrorCode::FileNotFound;
    }
    std::string text;
    if (const ErrorCode err = ReadCompressed(AchievementsFile, text); err != ErrorCode::Ok) {
        _Log.Error("Could not open achievements file '{}': {}", file, Log::ErrorCodeToString(err));
        // A damaged file holds nothing a save could lose; a file that cannot be read right now
        // might, so it stays protected.
        if (err == ErrorCode::FileCorrupt) _StoreLoaded = true;
        return err;
    }
    if (text.empty()) {
        _Log.Error("Error: achievement save file '{}' is empty!", file);
        if (const ErrorCode err = Engine::FileSystem::Remove(AchievementsFile); err == ErrorCode::Ok)
            _Log.Info("Deleted the empty achievement file '{}'.", file);
        else
            _Log.Error("Failed to delete empty achievement file '{}': {}", file, Log::ErrorCodeToString(err));
        // Set even if the removal failed, since an empty file has nothing to protect.
        _StoreLoaded = true;
        return ErrorCode::FileCorrupt;
    }

    nlohmann::json check;
    Engine::Json::ParseFailure failure;
    // This first parse supplies the message and line for the log; its result is not used further.
    if (Engine::Json::Parse(text, check, &failure) != ErrorCode::Ok) {
        _Log.Error("Failed to parse achievements file '{}': {} at line {}", file, failure.message, failure.line);
        // The next save may replace this file. The backup survives that, because SaveToFile does
        // not copy a file without records over it.
        _StoreLoaded = true;
        return ErrorCode::FileCorrupt;
    }
    // Parsed again into the ordered type, which keeps the members in file order, so unknown
    // records are added in that order.
    const nlohmann::ordered_json stored = nlohmann::ordered_json::parse(text, nullptr, false);
    if (stored.is_discarded() || !stored.is_object() || stored.empty()) {
        _Log.Error("Failed to parse achievements file '{}': {} at line {}", file, "not a non-empty object", 1);
        _StoreLoaded = true;
        return ErrorCode::FileCorrupt;
    }

    // Records that the file does not mention keep their present state.
    for (const auto& [key, value] : stored.items()) {
        AchievementPtr record = GetAchievement(key);
        if (!record) {
            // An entry unknown to the table is kept as a record, so the next save writes it back
            // instead of losing it.
            _Log.Warn("Achievement '{}' in file was not created locally!", key);
            std::string storedKey = key;
            if (value.is_object())
                if (auto k = value.find("Key"); k != value.end() && k->is_string()) storedKey = k->get<std::string>();
            // Not connected, so changes to this record do not reach Achieved or Progressed.
            record = AddRecord(value, storedKey, false);
        }
        record->LoadData(value);
        // A record keeps the name it is stored under, so it is found and written back by it;
        // the table decides group membership, a stored group name only relabels the record.
        record->Key = key;
    }
    _StoreLoaded = true;
    return ErrorCode::Ok;
}

// True means that the backup exists, decodes and is not empty. Whether it holds usable records is
// settled when the restore loads it.
bool PlatformAPI::CanRestoreAchievementsFromBackup() const {
    if (!Engine::FileSystem::Exists(AchievementsBackupFile)) return false;
    std::string text;
    if (const ErrorCode err = ReadCompressed(AchievementsBackupFile, text); err != ErrorCode::Ok) {
        _Log.Error("Could not open {}: {}", FileName(AchievementsBackupFile), Log::ErrorCodeToString(err));
        return false;
    }
    return !text.empty();
}

ErrorCode PlatformAPI::RestoreAchievementsFromBackup() {
    // If the copy fails, the records in memory are left untouched.
    if (const ErrorCode err = Engine::FileSystem::Copy(AchievementsBackupFile, AchievementsFile); err != ErrorCode::Ok) {
        _Log.Error("Failed to copy backup '{}' to achievements file '{}': {}", FileName(AchievementsBackupFile),
                   FileName(AchievementsFile), Log::ErrorCodeToString(err));
        return err;
    }
    // Loading merges, so a record missing from the backup keeps its current progress. The result
    // is that of the load, which can fail although the copy succeeded.
    return LoadFromFile();
}

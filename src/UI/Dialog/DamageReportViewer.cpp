// A boss's damage report; see DamageReportViewer.h.
#include "UI/Dialog/DamageReportViewer.h"

#include <algorithm>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/InputEvent.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/TextUtf.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/DPSMeterEntry.h"
#include "UI/Components/DragScroller.h"
#include "UI/Game/DPSMeter.h"
#include "Util/Effects/DamageReport.h"
#include "Util/NumberFormat.h"

namespace {

// Shows a boss's damage report in a small panel on the game scene's interface layer, with the
// name, the health and a scrolling list of carriages. FromDamageReportData closes any open viewer,
// builds a new one from the layout and adds it to the scene; Ready then finds the child nodes and
// defers Fill, which creates the rows. A weak reference, OpenViewer, tracks the current viewer,
// and Close clears it before the node is really gone.
const Log& Logger() {
    static const Log log("DamageReportViewer");
    return log;
}

Engine::WeakRef<DamageReportViewer> OpenViewer;

float PanelWidth() { return PlatformAPI::IsUsingPhone() ? 420.0f : 320.0f; }
// Room for five rows plus 8 units; further rows are reached by scrolling.
constexpr float ListHeight = 5 * DPSMeterEntry::RowHeight + 8;

// The child names and the "Scroll/List" nesting are what Ready looks up, so both must change
// together.
std::unique_ptr<Engine::Node> BuildViewer() {
    auto viewer = std::make_unique<DamageReportViewer>();
    viewer->SetSize({PanelWidth(), 112 + ListHeight});
    auto* name = viewer->AddNew<Engine::Label>("EnemyName");
    name->SetPosition({14, 10});
    // Stops short of the close button: at width 320 the label runs from 14 to 264 and the button
    // starts at 270.
    name->SetSize({PanelWidth() - 70, 30});
    const bool phone = PlatformAPI::IsUsingPhone();
    name->SetFontSize(phone ? 28 : 22);
    name->SetOutline(4, {0, 0, 0, 1});
    name->SetClipText(true);
    name->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* health = viewer->AddNew<Engine::Label>("EnemyHealth");
    health->SetPosition({14, 42});
    health->SetSize({PanelWidth() - 28, 26});
    health->SetFontSize(phone ? 26 : 18);
    health->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* close = viewer->AddNew<Engine::Button>("CloseButton", "X");
    close->SetPosition({PanelWidth() - 50, 8});
    close->SetSize({40, 40});
    close->SetFocusMode(Engine::FocusMode::All);
    auto* scroll = viewer->AddNew<Engine::ScrollContainer>("Scroll");
    scroll->SetPosition({14, 80});
    // Fill gives each row this same width, PanelWidth() - 24, so the two must be kept equal.
    scroll->SetSize({PanelWidth() - 24, ListHeight});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    scroll->AddNew<Engine::VBoxContainer>("List");
    return viewer;
}
CLATTERMOOR_REGISTER_LAYOUT(DamageReportViewer::LayoutPath, BuildViewer);

} // namespace

DamageReportViewer::DamageReportViewer() : Engine::Panel("DamageReportViewer") {}

DamageReportViewer::~DamageReportViewer() {
    // Close only queues the deletion, so a newer viewer may already be registered when this runs.
    // The test keeps the old one from clearing the new one's reference.
    if (OpenViewer.Get() == this) OpenViewer = nullptr;
}

DamageReportViewer* DamageReportViewer::Instance() { return OpenViewer.Get(); }

DamageReportViewer* DamageReportViewer::FromDamageReportData(std::shared_ptr<DamageReport> report) {
    // Happens before any check, so the old viewer goes even when the new one cannot be opened.
    CloseDialog();
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->ui_canvas_layer) return nullptr;
    // Looked up on the first call that finds a scene, then kept for later calls.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<DamageReportViewer> viewer = layout ? layout->InstantiateAs<DamageReportViewer>() : nullptr;
    if (!viewer) {
        Logger().Error("Failed to build the damage report viewer from '{}'", LayoutPath);
        return nullptr;
    }
    ++_OpenCount;
    // Has to be set before AddChild: entering the tree leads to Ready and the deferred Fill, which
    // gives up without a report.
    viewer->Report = std::move(report);
    viewer->SetPosition(Place);
    if (scene->dps_meter) viewer->SetZIndex(scene->dps_meter->GetZIndex() + 2);
    // Ownership moves to the canvas layer; the pointer kept here only refers to the node.
    auto* added = static_cast<DamageReportViewer*>(scene->ui_canvas_layer->AddChild(std::move(viewer)));
    OpenViewer = added;
    return added;
}

void DamageReportViewer::CloseDialog() {
    if (DamageReportViewer* open = Instance()) open->Close();
}

void DamageReportViewer::Close() {
    // The node lives on until the queued deletion, so a second press could arrive; without this
    // guard it would lower _OpenCount twice.
    if (_Closed) return;
    _Closed = true;
    _OpenCount = std::max(0, _OpenCount - 1);
    // Cleared at once, so Instance() stops returning a viewer that is only waiting to be deleted.
    if (OpenViewer.Get() == this) OpenViewer = nullptr;
    Hide();
    QueueFree();
}

void DamageReportViewer::Ready() {
    // Works while the world is paused, like the meter it sits beside.
    SetProcessMode(Engine::ProcessMode::Always);
    // A child that is missing or of another type leaves its pointer null, and later uses test for
    // that.
    _Name = dynamic_cast<Engine::Label*>(GetNodeOrNull("EnemyName"));
    _Health = dynamic_cast<Engine::Label*>(GetNodeOrNull("EnemyHealth"));
    _Close = dynamic_cast<Engine::Button*>(GetNodeOrNull("CloseButton"));
    _Scroll = dynamic_cast<Engine::ScrollContainer*>(GetNodeOrNull("Scroll"));
    _List = dynamic_cast<Engine::VBoxContainer*>(GetNodeOrNull("Scroll/List"));
    if (_Close) _Close->Pressed.Connect(this, &DamageReportViewer::Close);
    if (_Scroll) {
        _Scroller = std::make_unique<DragScroller>(true, true);
        _Scroller->SetScrollContainer(_Scroll);
        if (Engine::SceneTree* tree = GetTree())
            tree->AddInputWatcher(
                [this](const Engine::InputEvent& event) {
                    // The list's area is read in the viewer's coordinates; the event is the screen's.
                    if (!_Closed && _Scroller && _Scroll && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs())
                        if (const Engine::Control* owner = _Scroll->GetParentControl())
                            _Scroller->ProcessInputRelativeTo(event, owner->GetGlobalPosition());
                },
                this);
    }
    // The viewer may be deleted before the deferred call runs, so the call holds a weak reference.
    Engine::CallDeferred([self = Engine::WeakRef<DamageReportViewer>(this)] {
        if (DamageReportViewer* viewer = self.Get()) viewer->Fill();
    });
}

void DamageReportViewer::Fill() {
    if (_Filled || !Report) return;
    // Set before the rows are known, so an empty report is not tried again; its labels stay as
    // built.
    _Filled = true;
    _Rows = Report->CreateReport();
    if (_Rows.empty()) return;
    // The label receives a key, not a finished name: a report key "ghost" gives
    // "CREATURE_NAME_GHOST".
    if (_Name) _Name->SetText("CREATURE_NAME_" + Engine::TextUtf::ToUpper(Report->Key));
    if (_Health) _Health->SetText(NumberFormat::Format(Report->MaxHealth) + " HP");
    if (_List)
        for (const DamageReportRow& row : _Rows) {
            // Sources that are not known carriages get no entry but stay in _Rows. The list can
            // therefore be shorter than the report, and the percentages shown need not add up to
            // 100.
            if (!TrainDb::HasCarriage(row.Source)) continue;
            auto* entry = static_cast<DPSMeterEntry*>(_List->AddChild(DPSMeterEntry::Create()));
            entry->SetCustomMinimumSize({PanelWidth() - 24, DPSMeterEntry::RowHeight});
            entry->SetFromKey(row.Source, static_cast<float>(row.Amount), static_cast<float>(row.Percentage));
        }
    // Reached only when the report has rows; on a phone nothing takes the focus.
    if (_Close && !PlatformAPI::IsUsingPhone()) _Close->GrabFocus();
}

// Reads the list's present children instead of a stored copy, so the result is empty before Fill
// has run. The pointers belong to the list and are valid only as long as its entries.
std::vector<DPSMeterEntry*> DamageReportViewer::Entries() const {
    std::vector<DPSMeterEntry*> entries;
    if (!_List) return entries;
    for (Engine::Node* child : _List->GetChildren())
        if (auto* entry = dynamic_cast<DPSMeterEntry*>(child)) entries.push_back(entry);
    return entries;
}

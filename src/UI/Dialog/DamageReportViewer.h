// A killed boss's damage report: its name and maximum health, and one row per carriage kind
// with the damage it dealt and its share of the whole. Rows of other sources (the train, bleed,
// burn, relics, unknown) are left out, but their damage still counts in every share. At most
// one viewer is open; it neither pauses the world nor counts as an open dialog.
#pragma once

#include <memory>
#include <vector>

#include "Engine/UI/Panel.h"
#include "Util/Effects/DamageReportRow.h"

namespace Engine {
class Button;
class InputEvent;
class Label;
class ScrollContainer;
class VBoxContainer;
} // namespace Engine
class DamageReport;
class DPSMeterEntry;
class DragScroller;

class DamageReportViewer : public Engine::Panel {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/DamageReportViewer";
    static constexpr Engine::Vector2 Place = {15, 50};

    DamageReportViewer();
    ~DamageReportViewer() override;

    // Closes the open viewer and opens one for this report in the match's interface layer
    // (none without a match).
    static DamageReportViewer* FromDamageReportData(std::shared_ptr<DamageReport> report);
    static void CloseDialog();
    static bool IsOpen() { return _OpenCount > 0; }
    static DamageReportViewer* Instance();
    static int OpenCount() { return _OpenCount; }

    void Ready() override;
    // Hides and frees this viewer (once).
    void Close();
    // Fills the labels and rows from the report (one frame after the viewer is shown).
    void Fill();

    std::shared_ptr<DamageReport> Report;
    const std::vector<DamageReportRow>& Rows() const { return _Rows; }
    std::vector<DPSMeterEntry*> Entries() const;
    Engine::Label* EnemyName() const { return _Name; }
    Engine::Label* EnemyHealth() const { return _Health; }
    Engine::ScrollContainer* Scroll() const { return _Scroll; }
    Engine::Button* CloseButton() const { return _Close; }

private:
    static inline int _OpenCount = 0;

    std::vector<DamageReportRow> _Rows;
    bool _Filled = false;
    bool _Closed = false;
    Engine::Label* _Name = nullptr;
    Engine::Label* _Health = nullptr;
    Engine::ScrollContainer* _Scroll = nullptr;
    Engine::VBoxContainer* _List = nullptr;
    Engine::Button* _Close = nullptr;
    std::unique_ptr<DragScroller> _Scroller;
};

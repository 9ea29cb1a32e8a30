#include "UI/Game/CarriageSelectorView.h"

#include "Engine/Core/Deferred.h"

void CarriageSelectorView::Show(std::function<void()> on_finished) {
    ++TimesShown;
    Engine::CallDeferred([cb = std::move(on_finished)] {
        if (cb) cb();
    });
}

#pragma once
#include <functional>
#include <string>

namespace Game::UI::Popup {

/// How the settings dialog hands the newest kept recording of a run over to the player. The
/// runs are kept by the app, above the dialog, which binds this application-wide at start-up;
/// where it is not bound the dialog offers no export.
struct ReplayExport {
    struct Outcome {
        bool Saved = false;
        std::string Text;  // where the copy went, or why there is none
    };
    std::function<Outcome()> ExportLast;
};

}  // namespace Game::UI::Popup

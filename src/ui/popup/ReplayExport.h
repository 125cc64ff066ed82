#pragma once
#include <functional>
#include <string>
#include <utility>

namespace Game::UI::Popup {

/// How the settings dialog hands the run being played over to the player, as a replay up to
/// the moment it is asked. The runs are recorded by the app, above the dialog, which binds this
/// application-wide at start-up; where it is not bound the dialog offers no export.
struct ReplayExport {
    struct Outcome {
        Outcome() = default;
        Outcome(bool saved, std::string text, std::string note = {})
            : Saved(saved), Text(std::move(text)), Note(std::move(note)) {}
        bool Saved = false;
        std::string Text;  // where the copy went, or why there is none
        std::string Note;  // what the player should know about a copy made, such as a cut-off run
    };
    using Done = std::function<void(const Outcome&)>;
    /// `done` hears the outcome once the frame it was asked in has ended: a recording ends on a
    /// whole frame, whose state it then knows.
    std::function<void(Done done)> ExportRun;
};

}  // namespace Game::UI::Popup

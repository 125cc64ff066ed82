#pragma once
// The HUD grows its machine calls with its own work; a call it does not offer yet is skipped,
// so the machines already make every call they need and pick each one up as it appears.
#define MINTLINE_HUD_CALL(view, call)                                   \
    [&](auto* hudView) {                                                \
        if constexpr (requires { hudView->call; }) {                    \
            if (hudView) hudView->call;                                 \
        }                                                               \
    }(view)

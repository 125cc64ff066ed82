#pragma once

namespace System {

/// What one bale can hold; the note and slice pools are sized from these, and level generation
/// clamps configured counts to them so an absurd configuration still builds a bale.
inline constexpr int kMaxSlicesPerBale = 40;
inline constexpr int kMaxNotesPerSlice = 4;

}  // namespace System

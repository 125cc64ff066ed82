#pragma once
#include "engine/core/Component.h"

namespace Game::GameObjects {

/// One candidate piece in a watermark row.
class FiligranPieceItem : public engine::Component {
public:
    int FiligranColumnId = 0;
    int FiligranRowId = 0;
    bool IsTruePiece = false;
};

}  // namespace Game::GameObjects

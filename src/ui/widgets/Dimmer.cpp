/*
 * Opacity and the object's active flag move together: the object is switched on before a fade to
 * non-zero and off after a fade to zero.
 */
#include "ui/widgets/Dimmer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

void Dimmer::Fade(float value) {
    _fadeTween.Kill();
    if (value != 0.0f && !gameObject().activeSelf()) gameObject().SetActive(true);
    auto* image = gameObject().GetComponent<engine::ui::Image>();
    if (!image) {
        if (value == 0.0f) gameObject().SetActive(false);
        return;
    }
    _fadeTween = engine::tween::Fade(*image, value, kFadeDuration);
    if (value == 0.0f) {
        engine::Ref<engine::GameObject> self = &gameObject();
        // The Ref is tested because the object may be gone by then.
        _fadeTween.OnComplete([self] {
            if (self) self->SetActive(false);
        });
    }
}

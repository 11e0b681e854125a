/*
 * Plays a panel's opening with tweens. Creation records the designed look in two parallel lists,
 * and each enabling drops the elements to their start values and tweens them back to that record.
 * One index addresses all elements, images before texts, and the recording, resetting and tweening
 * loops all rely on it. The background's tween is started last, and its completion gives back
 * touches and the button.
 */
#include "presentation/panel_behaviour.h"

#include "engine/core/reflection.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// Serves both Image and Text; only alpha changes, so a tint set elsewhere is kept.
template <class Graphic>
void setAlpha(Graphic& g, float alpha) {
    engine::Color c = g.color();
    c.a = alpha;
    g.setColor(c);
}

}  // namespace

void PanelBehaviour::onCreate() { SaveInitialStatus(); }

void PanelBehaviour::onEnable() { OpenPanel(); }

void PanelBehaviour::SaveInitialStatus() {
    const size_t count = images.size() + texts.size();
    // Every slot gets a default first, so an unassigned element still occupies its place and later
    // indices stay aligned.
    initialScales.assign(count, engine::Vector3::one());
    initialAlphas.assign(count, 1.0f);
    for (size_t k = 0; k < count; ++k) {
        engine::SceneObject* o = elementObject(k);
        if (!o) {
            engine::Log::warning(std::string(kTypeName) + ": " +
                                 (k < images.size() ? "images[" + std::to_string(k) + "]"
                                                    : "texts[" + std::to_string(k - images.size()) + "]") +
                                 " is not assigned; it is skipped");
            continue;
        }
        initialScales[k] = o->transform().localScale();
        // The entry can be dereferenced here because elementObject has just returned its object.
        initialAlphas[k] = k < images.size() ? images[k]->color().a : texts[k - images.size()]->color().a;
    }
    if (engine::Image* p = panel.get())
        panelAlpha = p->color().a;
    else
        engine::Log::warning(std::string(kTypeName) + ": panel is not assigned; only the elements open");
}

void PanelBehaviour::OpenPanel() {
    // Both switches stay off until the completion handler in OpenTweens turns them on again.
    if (engine::SceneObject* button = NextBtn.get()) button->setActive(false);
    if (engine::Image* p = panel.get()) p->raycastTarget = false;
    ScaleAndAlphaChange();
    OpenTweens();
}

void PanelBehaviour::ScaleAndAlphaChange() {
    setPanelAlpha(0);
    for (size_t k = 0; k < initialScales.size(); ++k) {
        engine::SceneObject* o = elementObject(k);
        if (!o) continue;
        // Multiplied from the recorded scale, not the current one, so repeated openings do not
        // shrink the element: a designed 2 with amount 0.5 starts at 1 every time.
        o->transform().setLocalScale(initialScales[k] * initialScaleAmount);
        setElementAlpha(k, 0);
    }
}

void PanelBehaviour::OpenTweens() {
    // Done here and not in OpenPanel, because OpenTweens is also a reflected operation and may be
    // called by itself.
    stopOpening();
    for (size_t k = 0; k < initialScales.size(); ++k) {
        engine::SceneObject* o = elementObject(k);
        if (!o) continue;
        // Only the end scale is passed, so the start scale has to be in place already, from
        // ScaleAndAlphaChange.
        opening_.push_back(engine::tween::scale(*this, *o, initialScales[k], openTime));
        // The callback keeps the index and looks the element up at each step, so one destroyed
        // during the fade is skipped.
        opening_.push_back(engine::tween::value(*this, *o, 0, initialAlphas[k], openTime,
                                                [this, k](float a) { setElementAlpha(k, a); }));
    }
    // Without a panel the fade runs on this object, so that the button still shows at the end.
    engine::SceneObject& fadeTarget = panel ? panel->sceneObject() : sceneObject();
    opening_.push_back(engine::tween::value(*this, fadeTarget, 0, panelAlpha, openTime,
                                            [this](float a) { setPanelAlpha(a); })
                           .onComplete([this] {
                               if (engine::Image* p = panel.get()) p->raycastTarget = true;
                               if (engine::SceneObject* button = NextBtn.get()) button->setActive(true);
                           }));
}

void PanelBehaviour::stopOpening() {
    for (engine::Tween& t : opening_) t.kill();
    opening_.clear();
}

// With 3 images and 2 texts, k = 4 becomes 1 and gives texts[1], while k = 5 becomes 2 and gives
// nullptr.
engine::SceneObject* PanelBehaviour::elementObject(size_t k) const {
    if (k < images.size()) return images[k] ? &images[k]->sceneObject() : nullptr;
    k -= images.size();
    return k < texts.size() && texts[k] ? &texts[k]->sceneObject() : nullptr;
}

// An index past both lists does nothing, which matters if the lists have shrunk since the
// recording.
void PanelBehaviour::setElementAlpha(size_t k, float alpha) {
    if (k < images.size()) {
        if (engine::Image* i = images[k].get()) setAlpha(*i, alpha);
    } else if (k - images.size() < texts.size()) {
        if (engine::Text* t = texts[k - images.size()].get()) setAlpha(*t, alpha);
    }
}

void PanelBehaviour::setPanelAlpha(float alpha) {
    if (engine::Image* p = panel.get()) setAlpha(*p, alpha);
}

INDIGO_DEFINE_COMPONENT(PanelBehaviour)

void PanelBehaviour::reflect(engine::Reflector<PanelBehaviour>& r) {
    r.field("images", &PanelBehaviour::images);
    r.field("texts", &PanelBehaviour::texts);
    r.field("panel", &PanelBehaviour::panel);
    r.state("initialScales", &PanelBehaviour::initialScales);
    r.state("initialAlphas", &PanelBehaviour::initialAlphas);
    r.state("panelAlpha", &PanelBehaviour::panelAlpha);
    r.field("openTime", &PanelBehaviour::openTime);
    r.field("initialScaleAmount", &PanelBehaviour::initialScaleAmount);
    r.field("NextBtn", &PanelBehaviour::NextBtn);
    r.operation("OpenPanel", &PanelBehaviour::OpenPanel);
    r.operation("ScaleAndAlphaChange", &PanelBehaviour::ScaleAndAlphaChange);
    r.operation("OpenTweens", &PanelBehaviour::OpenTweens);
}

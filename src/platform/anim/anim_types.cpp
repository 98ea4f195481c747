/*
 * Describes the animation records, their enumerations and Animator to the type registry.
 * Enumerations come first, then each record ahead of the record that holds it, ending with
 * Animator. Fields carry limits where Animator would otherwise have to clamp a value. References
 * by name between states, parameters and transitions are not resolved here; Animator::Compile does
 * that.
 */
#include "platform/anim/anim_types.h"

#include "platform/anim/animator.h"
#include "platform/serial/registry.h"

void RegisterAnimTypes() {
    RegisterEnum<PoseKind>("PoseKind", {{"Idle", PoseKind::Idle},
                                        {"Walk", PoseKind::Walk},
                                        {"Run", PoseKind::Run},
                                        {"Sit", PoseKind::Sit},
                                        {"SitWrite", PoseKind::SitWrite},
                                        {"Carry", PoseKind::Carry},
                                        {"CarryWalk", PoseKind::CarryWalk},
                                        {"Sweep", PoseKind::Sweep},
                                        {"Wave", PoseKind::Wave},
                                        {"Jump", PoseKind::Jump},
                                        {"SlideDown", PoseKind::SlideDown},
                                        {"SwingSit", PoseKind::SwingSit},
                                        {"PanelShow", PoseKind::PanelShow},
                                        {"PanelHide", PoseKind::PanelHide},
                                        {"Custom", PoseKind::Custom}});
    RegisterEnum<AnimParamKind>("AnimParamKind", {{"Float", AnimParamKind::Float},
                                                  {"Bool", AnimParamKind::Bool},
                                                  {"Trigger", AnimParamKind::Trigger}});
    // True and Trigger are separate names, although Animator::Holds tests both as value != 0.
    RegisterEnum<AnimConditionMode>("AnimConditionMode", {{"True", AnimConditionMode::True},
                                                          {"False", AnimConditionMode::False},
                                                          {"Greater", AnimConditionMode::Greater},
                                                          {"Less", AnimConditionMode::Less},
                                                          {"Trigger", AnimConditionMode::Trigger}});
    RegisterType<AnimParam>("AnimParam", [](TypeBuilder<AnimParam>& t) {
        t.Field("name", &AnimParam::name);
        t.Field("kind", &AnimParam::kind);
        t.Field("defaultFloat", &AnimParam::defaultFloat);
        t.Field("defaultBool", &AnimParam::defaultBool);
    });
    RegisterType<AnimEvent>("AnimEvent", [](TypeBuilder<AnimEvent>& t) {
        // Only the lower bound can stand on the field. The upper one depends on the clip that
        // holds the event, so AnimState checks it below.
        t.Field("time", &AnimEvent::time).AtLeast(0);
        t.Field("method", &AnimEvent::method);
    });
    RegisterType<AnimState>("AnimState", [](TypeBuilder<AnimState>& t) {
        t.Field("name", &AnimState::name);
        t.Field("pose", &AnimState::pose);
        // The length divides clip times when phases and exit points are worked out, so zero is
        // excluded.
        t.Field("length", &AnimState::length).Above(0);
        t.Field("loop", &AnimState::loop);
        // Zero is allowed and holds the clip still.
        t.Field("speed", &AnimState::speed).AtLeast(0);
        t.Field("events", &AnimState::events);
        // Compares two fields, so it belongs to the whole state. With length 1.5 an event at 1.5
        // passes and one at 1.6 fails; a state without events passes.
        t.Check("events", "times within 0..length", [](const AnimState& s) {
            for (const AnimEvent& e : s.events)
                if (e.time > s.length) return false;
            return true;
        });
    });
    RegisterType<AnimCondition>("AnimCondition", [](TypeBuilder<AnimCondition>& t) {
        // A name that matches no parameter makes the condition false for good, so its transition
        // cannot fire.
        t.Field("param", &AnimCondition::param);
        t.Field("mode", &AnimCondition::mode);
        t.Field("threshold", &AnimCondition::threshold);
    });
    RegisterType<AnimTransition>("AnimTransition", [](TypeBuilder<AnimTransition>& t) {
        t.Field("from", &AnimTransition::from);
        t.Field("to", &AnimTransition::to);
        t.Field("conditions", &AnimTransition::conditions);
        t.Field("hasExitTime", &AnimTransition::hasExitTime);
        // There is no upper limit: on a looping clip 2.5 means halfway through the third loop. A
        // clip that does not loop treats values above 1 as 1.
        t.Field("exitTime", &AnimTransition::exitTime).AtLeast(0);
        // Zero switches at once, without a crossfade.
        t.Field("duration", &AnimTransition::duration).AtLeast(0);
        t.Field("toSelf", &AnimTransition::toSelf);
    });
    RegisterType<AnimationSet>("AnimationSet", [](TypeBuilder<AnimationSet>& t) {
        t.Field("name", &AnimationSet::name);
        t.Field("defaultState", &AnimationSet::defaultState);
        t.Field("params", &AnimationSet::params);
        t.Field("states", &AnimationSet::states);
        t.Field("transitions", &AnimationSet::transitions);
    });
    RegisterType<Animator>("Animator", [](TypeBuilder<Animator>& t) {
        t.Field("set", &Animator::set);
        t.Field("speed", &Animator::speed).AtLeast(0);
        t.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
        // Of the parameter setters only the two for triggers are bound; SetFloat and SetBool,
        // which need a second argument, are not.
        t.Method("Play", &Animator::Play);
        t.Method("SetTrigger", &Animator::SetTrigger);
        t.Method("ResetTrigger", &Animator::ResetTrigger);
    });
}

// Template machinery behind RegisterType: deducing a field's kind from its C++ type, and binding
// member functions with zero or one argument. Included by registry.h only.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

namespace registry_detail {

template <class Owner, class M>
struct MemberAccess final : FieldAccess {
    M Owner::*member;
    explicit MemberAccess(M Owner::*m) : member(m) {}
    void* Get(void* owner) const override { return &(static_cast<Owner*>(owner)->*member); }
};

template <class E>
struct VectorOps final : ListOps {
    size_t Size(const void* l) const override { return static_cast<const std::vector<E>*>(l)->size(); }
    // Growing may reallocate, which invalidates addresses obtained earlier from At. New elements
    // are value-initialised, so E needs a default constructor.
    void Resize(void* l, size_t n) const override { static_cast<std::vector<E>*>(l)->resize(n); }
    // There is no bounds check: `i` must be below Size. A std::vector<bool> field does not compile
    // here, because its elements have no address of their own.
    void* At(void* l, size_t i) const override { return &(*static_cast<std::vector<E>*>(l))[i]; }
};

/// Fills `d` (all but name and access) for a value of type M. The records, enumerations and component
/// types it names are looked up by Registry::Link, whenever they are registered.
template <class M>
void Describe(FieldDesc& d) {
    if constexpr (std::is_same_v<M, int>)
        d.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>)
        d.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, bool>)
        d.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, std::string>)
        d.kind = FieldKind::Text;
    else if constexpr (std::is_same_v<M, Vec2>)
        d.kind = FieldKind::Vector2;
    else if constexpr (std::is_same_v<M, Vec3>)
        d.kind = FieldKind::Vector3;
    else if constexpr (std::is_same_v<M, RgbaF>)
        d.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, Rgba32>)
        d.kind = FieldKind::Color32;
    else if constexpr (std::is_same_v<M, LayerMask>)
        d.kind = FieldKind::LayerMask;
    else if constexpr (std::is_same_v<M, Template>)
        d.kind = FieldKind::Template;
    else if constexpr (std::is_same_v<M, ActionList>)
        d.kind = FieldKind::Actions;
    else if constexpr (std::is_enum_v<M>) {
        static_assert(sizeof(M) == sizeof(int), "enumerations in scene data are int-sized");
        d.kind = FieldKind::Enum;
        d.nested = typeid(M);
    } else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        if constexpr (std::is_same_v<T, GameObject>)
            d.kind = FieldKind::ObjectRef;
        else if constexpr (std::is_same_v<T, Transform>)
            d.kind = FieldKind::TransformRef;
        else {
            static_assert(std::is_base_of_v<Component, T>,
                          "Ref fields point at objects, transforms or components");
            d.kind = FieldKind::ComponentRef;
            d.nested = typeid(T);
            d.refTypeName = typeid(T).name();
            d.refAccepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
            d.refFromObject = [](GameObject& g) -> Object* { return g.GetComponent<T>(); };
        }
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        d.kind = FieldKind::List;
        d.list = std::make_unique<VectorOps<E>>();
        d.element = std::make_unique<FieldDesc>();
        d.element->name = d.name;
        Describe<E>(*d.element);
    } else {
        static_assert(std::is_class_v<M>, "unsupported field type");
        d.kind = FieldKind::Record;
        d.nested = typeid(M);
    }
}

/// Numbers a limit can bound: int, float, Vec2, Vec3, and lists of them.
template <class M>
constexpr bool Limitable() {
    if constexpr (IsVector<M>::value)
        return Limitable<typename IsVector<M>::Element>();
    else
        return std::is_same_v<M, int> || std::is_same_v<M, float> || std::is_same_v<M, Vec2> ||
               std::is_same_v<M, Vec3>;
}

template <class A>
constexpr MethodDesc::Arg ArgKind() {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, int>)
        return MethodDesc::Arg::Int;
    else if constexpr (std::is_same_v<D, float>)
        return MethodDesc::Arg::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return MethodDesc::Arg::Bool;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return MethodDesc::Arg::Text;
    else {
        static_assert(std::is_pointer_v<D>, "bound methods take int, float, bool, text or an object pointer");
        return MethodDesc::Arg::Object;
    }
}

/// The bound argument as the method's parameter type; an object argument is cast to the pointer type
/// (a GameObject, a Transform or a component found on the referenced object).
template <class A>
auto ConvertArg(const CallArg& a) {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, int>)
        return std::holds_alternative<int>(a) ? std::get<int>(a) : 0;
    else if constexpr (std::is_same_v<D, float>) {
        if (std::holds_alternative<int>(a)) return static_cast<float>(std::get<int>(a));
        return std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f;
    } else if constexpr (std::is_same_v<D, bool>)
        return std::holds_alternative<bool>(a) && std::get<bool>(a);
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string();
    else {
        using P = std::remove_pointer_t<D>;
        Object* o = std::holds_alternative<Ref<Object>>(a) ? std::get<Ref<Object>>(a).Get() : nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<P>, GameObject>) {
            if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
            return dynamic_cast<GameObject*>(o);
        } else if constexpr (std::is_same_v<std::remove_cv_t<P>, Transform>) {
            if (auto* g = dynamic_cast<GameObject*>(o)) return &g->transform();
            if (auto* c = dynamic_cast<Component*>(o)) return &c->transform();
            return dynamic_cast<Transform*>(o);
        } else {
            if (auto* g = dynamic_cast<GameObject*>(o)) return g->GetComponent<std::remove_cv_t<P>>();
            return dynamic_cast<P*>(o);
        }
    }
}

/// For an object argument of component pointer type, what the loader needs to check it.
template <class A>
void DescribeObjectArg(MethodDesc& m) {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (!std::is_same_v<P, GameObject> && !std::is_same_v<P, Transform>) {
            static_assert(std::is_base_of_v<Component, P>,
                          "object arguments are GameObject*, Transform* or components");
            m.argType = typeid(P);
            m.argTypeName = typeid(P).name();
            m.argFromObject = [](GameObject& g) -> Object* { return g.GetComponent<P>(); };
        }
    }
}

}  // namespace registry_detail

/// The field just described, to give it its documented limit: `.AtLeast(0)`, `.Above(0).Below(180)`,
/// `.Range(1, 100000)` (both ends included).
template <class M>
class FieldBuilder {
public:
    FieldBuilder(TypeDesc& t, size_t index) : type_(t), index_(index) {}
    FieldBuilder& Above(double v) { return Low(v, true); }
    FieldBuilder& AtLeast(double v) { return Low(v, false); }
    FieldBuilder& Below(double v) { return High(v, true); }
    FieldBuilder& AtMost(double v) { return High(v, false); }
    FieldBuilder& Range(double lo, double hi) { return Low(lo, false).High(hi, false); }

private:
    FieldLimit& Limit() {
        static_assert(registry_detail::Limitable<M>(), "limits bound int, float, Vec2 and Vec3 fields");
        FieldDesc* d = &type_.fields[index_];
        while (d->kind == FieldKind::List) d = d->element.get();
        return d->limit;
    }
    FieldBuilder& Low(double v, bool open) {
        Limit().lo = v;
        Limit().loOpen = open;
        return *this;
    }
    FieldBuilder& High(double v, bool open) {
        Limit().hi = v;
        Limit().hiOpen = open;
        return *this;
    }
    TypeDesc& type_;
    size_t index_;
};

/// Describes the fields and methods of C while it is being registered.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& d) : desc_(d) {}

    /// A field in scene data. `Owner` may be a base of C.
    template <class Owner, class M>
    FieldBuilder<M> Field(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C> || std::is_same_v<Owner, C>);
        FieldDesc d;
        d.name = name;
        registry_detail::Describe<M>(d);
        d.access = std::make_unique<AccessThrough<Owner, M>>(member);
        desc_.fields.push_back(std::move(d));
        return FieldBuilder<M>(desc_, desc_.fields.size() - 1);
    }

    /// A rule between fields, checked once a scene entry's fields are all read: `holds` gets the
    /// values then; an error names `field` and shows `rule` ("> nearClip").
    TypeBuilder& Check(const char* field, const char* rule, bool (*holds)(const C&)) {
        desc_.checks.push_back(
            {field, rule, [holds](const void* storage) { return holds(*static_cast<const C*>(storage)); }});
        return *this;
    }

    /// A method that action lists and delayed calls may call: zero or one argument, any return value.
    template <class Owner, class R, class... A>
    TypeBuilder& Method(const char* name, R (Owner::*fn)(A...)) {
        // Const member functions do not match this parameter type, and an overloaded one must be
        // cast to select the overload.
        static_assert(sizeof...(A) <= 1, "bound methods take at most one argument");
        using Fn = R (Owner::*)(A...);
        MethodDesc m;
        m.name = name;
        // A member function pointer cannot be converted to void*, so it is boxed on the heap. The
        // shared_ptr<void> still remembers how to delete it.
        m.fn = std::make_shared<Fn>(fn);
        if constexpr (sizeof...(A) == 1) {
            m.arg = registry_detail::ArgKind<A...>();
            registry_detail::DescribeObjectArg<A...>(m);
            // `invoke` is a plain function pointer, so the lambda can capture nothing and gets the
            // boxed function from the MethodDesc passed in.
            m.invoke = [](const MethodDesc& md, void* self, const CallArg& a) {
                // The converted argument is a temporary that lives until the call returns. A
                // method taking std::string_view may read it but must not keep it.
                Fn f = *static_cast<Fn*>(md.fn.get());
                (static_cast<C*>(self)->*f)(registry_detail::ConvertArg<A...>(a));
            };
        } else {
            m.invoke = [](const MethodDesc& md, void* self, const CallArg&) {
                Fn f = *static_cast<Fn*>(md.fn.get());
                (static_cast<C*>(self)->*f)();
            };
        }
        desc_.methods.push_back(std::move(m));
        return *this;
    }

private:
    // The owner pointer handed to Get is a C*; convert to the declaring class before taking the member.
    template <class Owner, class M>
    struct AccessThrough final : FieldAccess {
        M Owner::*member;
        explicit AccessThrough(M Owner::*m) : member(m) {}
        void* Get(void* owner) const override {
            // If Owner lies 16 bytes into C, this cast moves the address by 16. Casting the void*
            // straight to Owner* would skip that step and reach the wrong member.
            Owner* o = static_cast<C*>(owner);
            return &(o->*member);
        }
    };
    TypeDesc& desc_;
};

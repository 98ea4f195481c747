// Reflection: component and record types, their fields and their bindable methods, by name.
// Scene files, instantiate (reference remapping), dumps, action lists and delayed calls use it.
// Cost: lookups by name are linear over a few hundred entries; they happen at load time. Calling a
// bound method is one indirect call plus a virtual accessor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/math.h"
#include "platform/scene/scene.h"
#include "platform/serial/action_list.h"
#include "platform/serial/call_arg.h"
#include "platform/serial/field_limit.h"

struct TypeDesc;

enum class FieldKind {
    Int,
    Float,
    Bool,
    Text,
    Vector2,
    Vector3,
    Color,
    Color32,
    Enum,
    LayerMask,
    ObjectRef,     ///< Ref<GameObject>
    TransformRef,  ///< Ref<Transform>
    ComponentRef,  ///< Ref<T> for a component type T
    Template,
    Record,
    List,
    Actions,
};
const char* FieldKindName(FieldKind k);

struct EnumDesc {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int v) const;
    bool ValueOf(std::string_view n, int& v) const;
};

/// How to reach a field's storage inside its owner.
struct FieldAccess {
    virtual ~FieldAccess() = default;
    virtual void* Get(void* owner) const = 0;
};

/// A std::vector<E>, seen through type-erased operations.
struct ListOps {
    virtual ~ListOps() = default;
    virtual size_t Size(const void* list) const = 0;
    virtual void Resize(void* list, size_t n) const = 0;
    virtual void* At(void* list, size_t i) const = 0;
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::unique_ptr<FieldAccess> access;  ///< null for a list element (the element is the storage)
    /// Record: the record type; Enum: its names. Either may be registered after the holder: they are
    /// filled in when it is (see `nested`).
    const TypeDesc* record = nullptr;
    const EnumDesc* enumDesc = nullptr;
    std::type_index nested = typeid(void);  ///< Record, Enum, ComponentRef: the C++ type referred to
    std::unique_ptr<ListOps> list;          ///< List
    std::unique_ptr<FieldDesc> element;     ///< List: the element's description
    /// ComponentRef: the referenced component type, and a check that an Object is one.
    std::string refTypeName;
    bool (*refAccepts)(const Object*) = nullptr;
    /// ComponentRef: the first component of the referenced type on an object.
    Object* (*refFromObject)(GameObject&) = nullptr;
    bool optional = true;  ///< a missing value keeps the class default
    FieldLimit limit;      ///< Int, Float, Vec2, Vec3 (each component): the values accepted

    void* Storage(void* owner) const { return access ? access->Get(owner) : owner; }
};

struct MethodDesc {
    std::string name;
    enum class Arg { None, Int, Float, Bool, Text, Object } arg = Arg::None;
    /// `self` is the owner's storage as its TypeDesc sees it.
    void (*invoke)(const MethodDesc& m, void* self, const CallArg& a) = nullptr;
    std::shared_ptr<void> fn;  // the member function pointer, type-erased
    /// Object argument that is a component pointer: its type's name, and the component of that type on
    /// an object (null when the object has none). Null for GameObject*/Transform* arguments.
    std::string argTypeName;
    Object* (*argFromObject)(GameObject&) = nullptr;
    std::type_index argType = typeid(void);  ///< that component type, resolved like FieldDesc::nested
};
const char* MethodArgName(MethodDesc::Arg a);

/// A registered type: a component (with a factory) or a plain record.
struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    const TypeDesc* base = nullptr;           ///< fields and methods of the base come first
    std::type_index baseType = typeid(void);  ///< the base's C++ type; `base` is set once it registers
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    /// A rule between fields ("farClip" must be "> nearClip"), checked on the values a scene entry
    /// leaves once all its fields are read.
    struct Check {
        std::string field;  ///< the field an error names
        std::string rule;   ///< as headers write it
        std::function<bool(const void* storage)> holds;
    };
    std::vector<Check> checks;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    /// Copies the fields of the second component onto the first (both of this type); null when the
    /// type has no copy assignment.
    void (*assign)(Component&, const Component&) = nullptr;
    /// The storage of an Object of this type (a component or a GameObject) as its fields expect.
    void* (*storage)(Object*) = nullptr;

    const FieldDesc* FindField(std::string_view n) const;
    const MethodDesc* FindMethod(std::string_view n) const;
    template <class F>
    void ForEachField(F&& f) const {
        if (base) base->ForEachField(f);
        for (const FieldDesc& d : fields) f(d);
    }
    template <class F>
    void ForEachCheck(F&& f) const {
        if (base) base->ForEachCheck(f);
        for (const Check& c : checks) f(c);
    }
};

class Registry {
public:
    static Registry& Get();

    const TypeDesc* Find(std::string_view name) const;
    const TypeDesc* Find(std::type_index type) const;
    /// The most derived registered type of a live component (or the GameObject pseudo-type).
    const TypeDesc* TypeOf(const Object& o) const;
    const EnumDesc* FindEnum(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeDesc>>& types() const { return types_; }

    TypeDesc& Add(std::unique_ptr<TypeDesc> t);
    EnumDesc& AddEnum(std::type_index type, std::unique_ptr<EnumDesc> e);
    /// Fills in the records, enumerations, referenced component names and bases that `t` names and
    /// that are registered already, remembers the others, and completes every earlier type waiting
    /// for one registered now. So types may be registered in any order.
    void Link(TypeDesc& t);

private:
    Registry();
    bool LinkField(FieldDesc& f) const;
    void LinkFieldTree(FieldDesc& f);
    void LinkPending();
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EnumDesc>>> enums_;
    std::vector<FieldDesc*> pendingFields_;
    std::vector<MethodDesc*> pendingMethods_;
    std::vector<TypeDesc*> pendingBases_;
};

/// Calls `visit(Ref<Object>& ref)` for every reference held in fields of `desc` inside `storage`
/// (nested records, lists and action-list targets included). Instantiate uses it to remap references.
void VisitRefs(const TypeDesc& desc, void* storage, const std::function<void(Object::Handle&)>& visit);

#include "platform/serial/registry_detail.h"

/// Registers C under `name` (a second registration of the same type returns the first). Call it from
/// the module's registration function (static initialisers in a static library may be dropped):
///   RegisterType<Door>("Door", [](TypeBuilder<Door>& t) {
///       t.Field("openSeconds", &Door::openSeconds);
///       t.Method("Open", &Door::Open);
///   });
/// Numeric fields take their documented limit: `t.Field("speed", &Agent::speed).AtLeast(0);`. Records,
/// enumerations and bases may be registered before or after the types that use them.
template <class C, class Base = void>
bool RegisterType(const char* name, void (*describe)(TypeBuilder<C>&) = nullptr) {
    if (Registry::Get().Find(typeid(C))) return false;
    auto desc = std::make_unique<TypeDesc>();
    desc->name = name;
    desc->type = typeid(C);
    if constexpr (!std::is_void_v<Base>) desc->baseType = typeid(Base);
    if constexpr (std::is_base_of_v<Component, C>) {
        desc->isComponent = true;
        if constexpr (!std::is_abstract_v<C>) {
            if constexpr (std::is_default_constructible_v<C>)
                desc->create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
            if constexpr (std::is_copy_constructible_v<C>)
                desc->clone = [](const Component& c) -> std::unique_ptr<Component> {
                    return std::make_unique<C>(static_cast<const C&>(c));
                };
            if constexpr (std::is_copy_assignable_v<C>)
                desc->assign = [](Component& to, const Component& from) {
                    static_cast<C&>(to) = static_cast<const C&>(from);
                };
        }
        desc->storage = [](Object* o) -> void* { return static_cast<C*>(static_cast<Component*>(o)); };
    }
    TypeDesc& d = Registry::Get().Add(std::move(desc));
    TypeBuilder<C> b{d};
    if (describe) describe(b);
    Registry::Get().Link(d);
    return true;
}

/// Registers enumeration E with its names, for scene files and dumps.
template <class E>
bool RegisterEnum(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
    auto e = std::make_unique<EnumDesc>();
    e->name = name;
    for (auto& [n, v] : values) e->values.emplace_back(n, static_cast<int>(v));
    Registry::Get().AddEnum(typeid(E), std::move(e));
    return true;
}

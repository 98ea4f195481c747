#include <gtest/gtest.h>

#include <functional>

#include "game_types.h"
#include "platform/app/app.h"
#include "platform/serial/registry.h"

namespace {

// A field whose record or enumeration was registered after its holder loads as nothing: every
// nested description must be known once everything is registered.
TEST(Registry, EveryNestedTypeOfEveryFieldIsKnown) {
    RegisterPlatformTypes();
    RegisterGameTypes();
    std::function<void(const TypeDesc&, const FieldDesc&)> check = [&](const TypeDesc& t,
                                                                       const FieldDesc& f) {
        switch (f.kind) {
            case FieldKind::Record:
                EXPECT_NE(f.record, nullptr) << t.name << "." << f.name;
                break;
            case FieldKind::Enum:
                EXPECT_NE(f.enumDesc, nullptr) << t.name << "." << f.name;
                break;
            case FieldKind::List:
                ASSERT_NE(f.element, nullptr) << t.name << "." << f.name;
                check(t, *f.element);
                break;
            default:
                break;
        }
    };
    for (const auto& t : Registry::Get().types()) t->ForEachField([&](const FieldDesc& f) { check(*t, f); });
}

}  // namespace

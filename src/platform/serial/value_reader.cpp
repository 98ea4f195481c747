/*
 * Turns scene JSON into typed values in registered storage. ReadFields looks up the type's field
 * for a key and passes the value to ReadField, which switches on the field kind and recurses for
 * records and lists. On the way down FieldScope extends the path in cx.where, so a failure can
 * name the exact spot; the false result then travels up and ends the read at the first error.
 * References, templates and calls are only queued here, as pointers into the storage, so that
 * storage must stay in place until the queues are worked off.
 */
#include "platform/serial/value_reader.h"

#include <cmath>
#include <limits>

#include "platform/log.h"

namespace {

// Appends a segment to the field path for the duration of a scope.
class FieldScope {
public:
    // size_ takes the path length before the body appends to it. Names are joined with a dot
    // unless the path is empty, indexes without one: "calls", then "[2]" as an index, then
    // "target" gives "calls[2].target".
    FieldScope(LoadContext& cx, const std::string& name, bool index = false)
        : cx_(cx), size_(cx.where.field.size()) {
        if (index)
            cx.where.field += name;
        else
            cx.where.field += (cx.where.field.empty() ? "" : ".") + name;
    }
    // Truncates to the saved length, so scopes must end in reverse order of creation, as nested
    // locals do. In `return cx.Fail(...)` the call runs before this destructor, while the path is
    // still complete.
    ~FieldScope() { cx_.where.field.resize(size_); }
    // A copy would cut the path a second time, at the end of its own lifetime.
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& cx_;
    size_t size_;
};

// Gives 0..15, or -1 for anything else; 'c' gives 12. Check for -1 before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" into bytes.
bool ReadHex(const std::string& s, uint8_t out[4]) {
    // Checking the length first makes s[0] readable and leaves an even number of digits, so s[i +
    // 1] below stays inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Opaque unless a fourth pair of digits overwrites it.
    out[3] = 255;
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        // Earlier bytes of `out` are already written at this point, so callers must not use it
        // after a false result.
        if (hi < 0 || lo < 0) return false;
        out[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

bool ReadColor(LoadContext& cx, const Json& v, RgbaF& out) {
    uint8_t b[4];
    if (v.is_string()) {
        if (!ReadHex(v.get_ref<const std::string&>(), b))
            return cx.Fail("expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1, got " +
                           ShowJson(v));
        out = ToRgbaF(Rgba32{b[0], b[1], b[2], b[3]});
        return true;
    }
    // The fourth component keeps its 1 when only three are given, because ReadVec writes just as
    // many as it is asked for.
    float c[4] = {1, 1, 1, 1};
    // The size tests have to come before ReadVec: they bound its count to the four elements of
    // `c`.
    if (!v.is_array() || (v.size() != 3 && v.size() != 4) || !ReadVec(v, c, static_cast<int>(v.size())))
        return cx.Fail("expected [r, g, b(, a)] in 0..1 or \"#rrggbb\", got " + ShowJson(v));
    for (float x : c)
        if (x < 0 || x > 1) return cx.Fail("colour components are 0..1, got " + ShowJson(v));
    // Assigned only after all checks, so a rejected colour leaves the old value in place.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Strings read as in ReadColor, but list components are bytes, not fractions: [1, 1, 1] is white
// there and almost black here.
bool ReadColor32(LoadContext& cx, const Json& v, Rgba32& out) {
    uint8_t b[4] = {255, 255, 255, 255};
    if (v.is_string()) {
        if (!ReadHex(v.get_ref<const std::string&>(), b))
            return cx.Fail("expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..255, got " +
                           ShowJson(v));
    } else {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            return cx.Fail("expected [r, g, b(, a)] in 0..255 or \"#rrggbb\", got " + ShowJson(v));
        for (size_t i = 0; i < v.size(); ++i) {
            int x;
            // ReadInt lets 128.0 through as 128 and refuses 0.5, so a colour written in fractions
            // usually fails here instead of being rounded.
            if (!ReadInt(v[i], x) || x < 0 || x > 255)
                return cx.Fail("colour components are whole numbers 0..255, got " + ShowJson(v));
            b[i] = static_cast<uint8_t>(x);
        }
    }
    out = {b[0], b[1], b[2], b[3]};
    return true;
}

bool ReadEnum(LoadContext& cx, const FieldDesc& f, const Json& v, int& out) {
    if (!f.enumDesc) return cx.Fail("the field's enumeration type is not registered (RegisterEnum)");
    if (!v.is_string())
        return cx.Fail("expected the name of a " + f.enumDesc->name + " value, got " + ShowJson(v));
    if (f.enumDesc->ValueOf(v.get_ref<const std::string&>(), out)) return true;
    // The list of valid names is built only once the lookup has failed.
    std::string names;
    for (auto& [n, value] : f.enumDesc->values) names += (names.empty() ? "" : ", ") + n;
    return cx.Fail("unknown " + f.enumDesc->name + " value " + ShowJson(v) + " (one of: " + names + ")");
}

// Collects into a local mask, so one bad name leaves `out` unchanged. Repeating a layer has no
// further effect, since its bit is simply set again.
bool ReadLayerMask(LoadContext& cx, const Json& v, LayerMask& out) {
    if (!v.is_array()) return cx.Fail("expected a list of layer names, got " + ShowJson(v));
    LayerMask m;
    for (const Json& item : v) {
        if (!item.is_string())
            return cx.Fail("expected a list of layer names, got " + ShowJson(item) + " in it");
        const int layer = cx.world.LayerOf(item.get_ref<const std::string&>());
        // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so the range
        // is checked before the shift.
        if (layer < 0 || layer >= 32) return cx.Fail("unknown layer " + ShowJson(item));
        m.bits |= 1u << layer;
    }
    out = m;
    return true;
}

// Checks only the form of the calls; the target, method and argument are left to whoever works off
// cx.calls.
bool ReadCalls(LoadContext& cx, const Json& v, ActionList& out) {
    if (!v.is_array()) return cx.Fail("expected a list of calls, got " + ShowJson(v));
    out.calls.clear();
    // Sized once before the loop because the queue takes the address of each entry; growing the
    // list step by step could move entries already queued.
    out.calls.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        FieldScope at(cx, Indexed("", i), true);
        const Json& c = v[i];
        if (!c.is_object())
            return cx.Fail("expected {\"target\": path, \"method\": name, \"arg\": value}, got " +
                           ShowJson(c));
        // Unknown keys are looked for first, so a misspelt "metod" is reported as such and not as
        // a missing "method".
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "method" && k != "arg" && k != "component") {
                FieldScope key(cx, k);
                return cx.Fail("unknown key (a call has target, method, arg, component)");
            }
        }
        for (const char* k : {"target", "method"}) {
            FieldScope key(cx, k);
            auto it = c.find(k);
            // One word is enough, as the scope above has already put the key into the path.
            if (it == c.end()) return cx.Fail("missing");
            if (!it->is_string()) return cx.Fail("expected a string, got " + ShowJson(*it));
        }
        // The component is optional, but must be a string when given. "arg" may hold any JSON
        // value here.
        if (auto it = c.find("component"); it != c.end() && !it->is_string()) {
            FieldScope key(cx, "component");
            return cx.Fail("expected a type name, got " + ShowJson(*it));
        }
        // Holds a pointer to the JSON node `c`, so the document must outlive the queue.
        cx.calls.push_back({&out.calls[i], &c, cx.self, cx.where});
    }
    return true;
}

// " > 0", " in 0..89", " in (0, 180)": how an expectation reads with a limit ("" without one).
std::string Within(const FieldLimit& lim) {
    if (!lim.bounded()) return "";
    const std::string t = lim.Text();
    // The first character decides: a comparison such as "> 0" follows directly, an interval such
    // as "(0, 180)" needs "in".
    return (t[0] == '<' || t[0] == '>' ? " " : " in ") + t;
}

// " with each > 0": a vector's limit, which holds for every component.
std::string Each(const FieldLimit& lim) { return lim.bounded() ? " with each" + Within(lim) : ""; }

// A number field's value for a message.
std::string NumberOf(const FieldDesc& f, void* storage) {
    // `storage` is the whole record here, so f.Storage finds the member; ReadField, in contrast,
    // is handed the member's own address.
    if (f.kind == FieldKind::Int) return std::to_string(*static_cast<const int*>(f.Storage(storage)));
    if (f.kind == FieldKind::Float)
        return Format("%g", static_cast<double>(*static_cast<const float*>(f.Storage(storage))));
    // An empty result makes CheckRules leave out the "got" part.
    return "";
}

}  // namespace

// Rules see the record as it stands, so fields absent from the JSON take part with the values they
// already had.
bool CheckRules(LoadContext& cx, const TypeDesc& type, void* storage) {
    bool ok = true;
    type.ForEachCheck([&](const TypeDesc::Check& c) {
        // The callback cannot stop the iteration, so `ok` turns the remaining checks into no-ops
        // and the first failure keeps its message.
        if (!ok || c.holds(storage)) return;
        FieldScope at(cx, c.field);
        // May be null when the rule's field name is not a field of the type; the message then has
        // no value.
        const FieldDesc* f = type.FindField(c.field);
        const std::string value = f ? NumberOf(*f, storage) : "";
        ok = cx.Fail("expected " + c.rule + (value.empty() ? "" : ", got " + value));
    });
    return ok;
}

// Leaves `out` untouched on failure. Out-of-range numbers are refused, never wrapped or clamped.
bool ReadInt(const Json& v, int& out) {
    using Limits = std::numeric_limits<int>;
    // Must come before the integer test, which is true for unsigned values as well. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < Limits::min() || i > Limits::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        // 3.0 is a whole number too (some writers always add the point).
        const double d = v.get<double>();
        // The negated range test also refuses NaN, for which both comparisons are false. It
        // precedes the cast because converting an out-of-range double to int is undefined. 3.0
        // passes, 3.5 differs from its floor and fails.
        if (!(d >= Limits::min() && d <= Limits::max()) || d != std::floor(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Checked as a double before narrowing: 1e39 is finite there but exceeds the largest float,
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Needs exactly `n` elements. A bad element leaves the earlier ones already written, which is why
// callers in this file read into a local array first.
bool ReadVec(const Json& v, float* out, int n) {
    if (!v.is_array() || v.size() != static_cast<size_t>(n)) return false;
    for (int i = 0; i < n; ++i)
        if (!ReadFloat(v[static_cast<size_t>(i)], out[i])) return false;
    return true;
}

// `p` is the address of the field itself. Numbers, vectors and colours are checked in locals and
// stored last, so a failure keeps the old value; references, templates, lists and calls are
// cleared first and may stay empty or half filled.
bool ReadField(LoadContext& cx, const FieldDesc& f, void* p, const Json& v) {
    const FieldLimit& lim = f.limit;
    switch (f.kind) {
        case FieldKind::Int: {
            int x;
            if (!ReadInt(v, x)) return cx.Fail("expected a whole number, got " + ShowJson(v));
            if (!lim.Accepts(x))
                return cx.Fail("expected a whole number" + Within(lim) + ", got " + ShowJson(v));
            *static_cast<int*>(p) = x;
            return true;
        }
        case FieldKind::Float: {
            float x;
            if (!ReadFloat(v, x)) return cx.Fail("expected a number, got " + ShowJson(v));
            if (!lim.Accepts(x)) return cx.Fail("expected a number" + Within(lim) + ", got " + ShowJson(v));
            *static_cast<float*>(p) = x;
            return true;
        }
        case FieldKind::Bool:
            if (!v.is_boolean()) return cx.Fail("expected true or false, got " + ShowJson(v));
            *static_cast<bool*>(p) = v.get<bool>();
            return true;
        case FieldKind::Text:
            if (!v.is_string()) return cx.Fail("expected a string, got " + ShowJson(v));
            *static_cast<std::string*>(p) = v.get_ref<const std::string&>();
            return true;
        case FieldKind::Vector2: {
            float x[2];
            if (!ReadVec(v, x, 2)) return cx.Fail("expected [x, y], got " + ShowJson(v));
            // The limit applies to the components one by one, not to the vector's length.
            if (!lim.Accepts(x[0]) || !lim.Accepts(x[1]))
                return cx.Fail("expected [x, y]" + Each(lim) + ", got " + ShowJson(v));
            *static_cast<Vec2*>(p) = Vec2(x[0], x[1]);
            return true;
        }
        case FieldKind::Vector3: {
            float x[3];
            if (!ReadVec(v, x, 3)) return cx.Fail("expected [x, y, z], got " + ShowJson(v));
            if (!lim.Accepts(x[0]) || !lim.Accepts(x[1]) || !lim.Accepts(x[2]))
                return cx.Fail("expected [x, y, z]" + Each(lim) + ", got " + ShowJson(v));
            *static_cast<Vec3*>(p) = Vec3(x[0], x[1], x[2]);
            return true;
        }
        // Both colour readers enforce their own component range; f.limit is not consulted.
        case FieldKind::Color:
            return ReadColor(cx, v, *static_cast<RgbaF*>(p));
        case FieldKind::Color32:
            return ReadColor32(cx, v, *static_cast<Rgba32*>(p));
        case FieldKind::Enum:
            return ReadEnum(cx, f, v, *static_cast<int*>(p));
        case FieldKind::LayerMask:
            return ReadLayerMask(cx, v, *static_cast<LayerMask*>(p));
        // A JSON null is a valid way to say "no object": the handle is cleared and nothing is
        // queued.
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // Every Ref<T> is one handle; clear it now, bind it once the tree is built.
            *static_cast<Ref<Object>*>(p) = nullptr;
            if (v.is_null()) return true;
            if (!v.is_string()) return cx.Fail("expected an object path or null, got " + ShowJson(v));
            // The location goes into the queue too, so that a path that cannot be bound later can
            // still be reported at this field through FailAt.
            cx.refs.push_back({p, &f, v.get<std::string>(), cx.self, cx.where});
            return true;
        case FieldKind::Template:
            *static_cast<Template*>(p) = Template{};
            if (v.is_null()) return true;
            if (!v.is_string()) return cx.Fail("expected a template name or null, got " + ShowJson(v));
            cx.templates.push_back({static_cast<Template*>(p), v.get<std::string>(), cx.where});
            return true;
        case FieldKind::Record:
            if (!f.record) return cx.Fail("the field's record type is not registered");
            if (!v.is_object())
                return cx.Fail("expected an object of " + f.record->name + " fields, got " + ShowJson(v));
            // Rules run only after all given keys are read, because a rule may compare two fields
            // and the keys come in no fixed order.
            return ReadFields(cx, *f.record, p, v) && CheckRules(cx, *f.record, p);
        case FieldKind::List: {
            if (!v.is_array()) return cx.Fail("expected a list, got " + ShowJson(v));
            // Start from default elements: a list given in full replaces the old one.
            f.list->Resize(p, 0);
            // The full size is set before any element is read: references and templates inside the
            // elements queue addresses from At(p, i), which a later resize could invalidate.
            f.list->Resize(p, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                FieldScope at(cx, Indexed("", i), true);
                if (!ReadField(cx, *f.element, f.list->At(p, i), v[i])) return false;
            }
            return true;
        }
        case FieldKind::Actions:
            return ReadCalls(cx, v, *static_cast<ActionList*>(p));
    }
    // Reached only by a kind without a case above. Having no `default` lets the compiler warn when
    // a new enumerator is not handled.
    return cx.Fail("unsupported field kind");
}

// Walks the JSON keys, not the type's fields: a field that is not mentioned keeps its value, and
// an empty object succeeds. Fields read before a failure stay written.
bool ReadFields(LoadContext& cx, const TypeDesc& type, void* storage, const Json& v,
                std::initializer_list<const char*> skip) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || key == s;
        if (skipped) continue;
        FieldScope at(cx, key);
        const FieldDesc* f = type.FindField(key);
        if (!f) {
            std::string names;
            int shown = 0;
            type.ForEachField([&](const FieldDesc& d) {
                // Names at most 16 fields, which keeps the message short for large types.
                if (shown++ < 16) names += (names.empty() ? "" : ", ") + d.name;
            });
            return cx.Fail("unknown field of " + type.name +
                           (names.empty() ? " (it has none)" : " (it has: " + names + ")"));
        }
        if (!ReadField(cx, *f, f->Storage(storage), *it)) return false;
    }
    return true;
}

// Always returns false, so a reader can report and leave in one statement. Overwrites `error`;
// empty parts of the location are left out.
bool LoadContext::FailAt(const Where& w, const std::string& message) {
    // "file: object "A/B" component Door field "openSeconds": message"
    std::string at;
    if (!w.object.empty()) at += "object \"" + Clip(w.object, 160) + "\"";
    if (!w.component.empty()) at += (at.empty() ? "" : " ") + ("component " + Clip(w.component, 80));
    if (!w.field.empty()) at += (at.empty() ? "" : " ") + ("field \"" + Clip(w.field, 160) + "\"");
    // OneLine goes last, so line breaks in names or in the message are flattened too.
    error = OneLine(file + ": " + (at.empty() ? "" : at + ": ") + message);
    return false;
}

// Describes a value briefly for an error message; large values are summarised, not printed.
std::string ShowJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: {
            const std::string& s = v.get_ref<const std::string&>();
            if (s.size() <= 40) return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
            // The cut at 40 bytes can split a UTF-8 sequence. By default dump throws on that; the
            // replace handler writes a substitute character instead.
            return Json(s.substr(0, 40)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
        }
        case Json::value_t::array: {
            // [1, 2, 3, 4] is printed in full, while five numbers become "a list of 5". Nested
            // values or a string over 24 bytes also lead to the short form.
            bool small = v.size() <= 4;
            for (const Json& x : v)
                small = small && x.is_primitive() &&
                        (!x.is_string() || x.get_ref<const std::string&>().size() <= 24);
            if (small) return v.dump(-1, ' ', false, Json::error_handler_t::replace);
            return "a list of " + std::to_string(v.size());
        }
        case Json::value_t::object:
            return "an object";
        case Json::value_t::discarded:
            return "nothing";
        default:
            return v.dump();
    }
}

// With an empty name this gives a bare "[2]", the form FieldScope appends as an index.
std::string Indexed(const char* name, size_t i) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely about `"[" + std::to_string(i)`.
    std::string s = name;
    s += '[';
    s += std::to_string(i);
    s += ']';
    return s;
}

std::string Clip(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    // Keep the start and the end, and never cut a UTF-8 sequence.
    auto continuation = [&](size_t i) { return (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80; };
    // Head, three dots and tail add up to `max`: for 160 that is 78 + 3 + 79. `max` must be at
    // least 4, or the unsigned subtraction wraps. The loops below only shorten the parts: head
    // steps back to a lead byte, which it excludes, and tail moves on to the next one.
    size_t head = max / 2 - 2, tail = s.size() - (max - head - 3);
    while (head > 0 && continuation(head)) --head;
    while (tail < s.size() && continuation(tail)) ++tail;
    return s.substr(0, head) + "..." + s.substr(tail);
}

std::string OneLine(std::string s) {
    s = Clip(s, kMaxErrorLine);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // replaced as control characters.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
}

/*
 * Reads sound recipes from JSON and hands them to the world's clip library. ParseSoundText parses
 * the text and gives it to a SoundReader, which walks it from the document down to clips, tones,
 * songs, tracks and steps. A method that meets a bad value goes through Fail, which writes the
 * message and returns false; callers pass that false up, so reading stops at the first problem.
 * Chords, arpeggios and songs are expanded on the way into single placed tones, so a finished
 * recipe holds no notes, bars or instruments.
 */
#include "platform/audio/sound_file.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/serial/json_text.h"
#include "platform/serial/value_reader.h"

namespace {

// The strings are what a file must spell, matched exactly and with case. NameList prints them in
// this order in error messages.
constexpr std::pair<const char*, Wave> kWaves[] = {
    {"Sine", Wave::Sine}, {"Square", Wave::Square}, {"Triangle", Wave::Triangle},
    {"Saw", Wave::Saw},   {"Noise", Wave::Noise},
};
constexpr std::pair<const char*, Filter> kFilters[] = {
    {"None", Filter::None},
    {"Lowpass", Filter::Lowpass},
    {"Highpass", Filter::Highpass},
    {"Bandpass", Filter::Bandpass},
};

constexpr float kMaxLength = 60;  // [s] longer clips are a broken file, not a sound
// Limits the steps of a whole song, and is also the upper limit of its "bars" field, since a bar
// has at least one step.
constexpr int kMaxSongSteps = 1 << 16;
// ReadStep tests these two marks before it looks up instrument names, which is why Instruments
// refuses them as names.
constexpr const char* kHold = "-";
constexpr const char* kRest = ".";

// The keys each kind of entry takes, for "unknown field" messages.
constexpr const char* kClipKeys = "length, loop, peak, tones, song, sameAs";
// Only text for messages, for tones and instruments alike. It has to be kept in step with the keys
// ToneField accepts.
constexpr const char* kToneFields =
    "wave, hz, note, endHz, endNote, seconds, envelope, volume, duty, filter, cutoffHz, endCutoffHz, "
    "tremoloHz, tremoloDepth";
// Song uses this list twice: to recognise a key and to report a missing one. The optional
// "instruments" is therefore not in it.
constexpr const char* kSongRequired[] = {"bpm", "beatsPerBar", "stepsPerBeat", "bars", "tracks"};

// Path("tones[1]", "wave") gives "tones[1].wave"; with an empty base the key stands alone, without
// a leading dot.
std::string Path(const std::string& base, const std::string& key) {
    return base.empty() ? key : base + "." + key;
}
std::string At(const std::string& base, size_t i) { return base + Indexed("", i); }

template <class E, size_t N>
std::string NameList(const std::pair<const char*, E> (&table)[N]) {
    // For kFilters this gives "None, Lowpass, Highpass, Bandpass": the separator is left out only
    // while the string is still empty.
    std::string s;
    for (auto& [name, value] : table) s += (s.empty() ? "" : ", ") + std::string(name);
    return s;
}

// A song instrument: a tone, how far its notes are moved and how long they ring.
struct Instrument {
    Tone tone;
    // Added to the notes of a step only; a hit plays the instrument's own pitch without it.
    int transpose = 0;  // [semitones]
    float legato = -1;  // < 0: the tone's own hold; else the note's steps less this [s]
};

// One step of a track: a rest, a hold of the note before, or notes to start.
struct Step {
    // Rest is the default, and ReadStep relies on it: for a rest it returns without touching the
    // step.
    enum class Kind { Rest, Hold, Notes, Hit } kind = Kind::Rest;
    std::vector<int> notes;  // Notes: MIDI numbers played on the track's instruments
    int instrument = -1;     // Hit: the instrument played at its own pitch
};

class SoundReader {
public:
    // Both arguments are kept as references, so they must outlive the reader.
    SoundReader(const std::string& file, std::string& error) : file_(file), error_(error) {}

    bool Document(const Json& doc, std::vector<SoundRecipe>& out) {
        if (!doc.is_object())
            return Fail("", "expected {\"clips\": {name: recipe, ...}}, got " + ShowJson(doc));
        // Unknown keys are refused before "clips" is looked for, so a misspelt "clip" is reported
        // under the name the file uses rather than as a missing field.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "clips") return Fail(it.key(), "unknown key (a sound file has \"clips\")");
        auto clips = doc.find("clips");
        if (clips == doc.end()) return Fail("clips", "missing");
        if (!clips->is_object())
            return Fail("clips", "expected {name: recipe, ...}, got " + ShowJson(*clips));
        // Recipes gather in a local list and move to `out` only at the end, which keeps `out`
        // untouched on each failing return.
        std::vector<SoundRecipe> recipes;
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            // Set before anything of the clip is read, because Fail takes the clip's name from
            // here.
            clip_ = it.key();
            if (clip_.empty()) return Fail("", "a clip needs a name");
            // contains() is false for a value that is no object, so such an entry goes on to Clip,
            // which reports it.
            if (it->contains("sameAs")) continue;  // once every recipe is read
            recipes.emplace_back();
            if (!Clip(*it, recipes.back())) return false;
        }
        // The second pass lets a sameAs name a clip that stands later in the file: by now the
        // clips with recipes of their own are all in the list.
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            if (!it->contains("sameAs")) continue;
            clip_ = it.key();
            SoundRecipe copy;
            if (!SameAs(*it, recipes, copy)) return false;
            recipes.push_back(std::move(copy));
        }
        clip_.clear();
        out = std::move(recipes);
        return true;
    }

private:
    // Returns false in every case so that callers can write `return Fail(...)`. With neither a
    // clip nor a field the result is just "file: message".
    bool Fail(const std::string& field, const std::string& message) {
        std::string where;  // as scene errors: "file: clip "a" field "tones[1].wave": message"
        if (!clip_.empty()) where += " clip \"" + clip_ + "\"";
        if (!field.empty()) where += " field \"" + field + "\"";
        error_ = OneLine(file_ + ":" + (where.empty() ? "" : where + ":") + " " + message);
        return false;
    }

    // --- numbers --------------------------------------------------------------------------------
    bool Float(const Json& v, const std::string& field, float& out, float lo, float hi,
               bool openLow = false) {
        // Read into a local first, so a refused value leaves `out` at the default it had.
        float x = 0;
        // The upper bound is inclusive; openLow shuts out the lower one. A clip's length in (0,
        // 60] refuses 0 and takes 60, while endHz in [0, 20000] takes 0.
        const bool ok = ReadFloat(v, x) && (openLow ? x > lo : x >= lo) && x <= hi;
        if (!ok) {
            char range[96];
            std::snprintf(range, sizeof range, "%s%g, %g]", openLow ? "(" : "[", lo, hi);
            return Fail(field, "expected a number in " + std::string(range) + ", got " + ShowJson(v));
        }
        out = x;
        return true;
    }
    bool Int(const Json& v, const std::string& field, int& out, int lo, int hi) {
        // Both bounds are inclusive, and as in Float `out` changes only on success.
        int x = 0;
        if (!ReadInt(v, x) || x < lo || x > hi)
            return Fail(field, "expected a whole number in [" + std::to_string(lo) + ", " +
                                   std::to_string(hi) + "], got " + ShowJson(v));
        out = x;
        return true;
    }
    bool Note(const Json& v, const std::string& field, int& out) { return Int(v, field, out, 0, 127); }
    bool Bool(const Json& v, const std::string& field, bool& out) {
        if (!v.is_boolean()) return Fail(field, "expected true or false, got " + ShowJson(v));
        out = v.get<bool>();
        return true;
    }
    template <class E, size_t N>
    bool Enum(const Json& v, const std::string& field, const std::pair<const char*, E> (&table)[N], E& out) {
        // get_ref throws when the value is not a string, so the type is tested first; other types
        // fall through to the message below.
        if (v.is_string())
            for (auto& [name, value] : table)
                if (v.get_ref<const std::string&>() == name) {
                    out = value;
                    return true;
                }
        return Fail(field, "expected one of " + NameList(table) + ", got " + ShowJson(v));
    }
    bool Object(const Json& v, const std::string& field, const char* shape) {
        // Fail runs only when the type is wrong, as || stops at the first true. `shape` completes
        // the sentence "expected ..., got ...".
        return v.is_object() || Fail(field, std::string("expected ") + shape + ", got " + ShowJson(v));
    }
    bool List(const Json& v, const std::string& field, const char* shape) {
        return v.is_array() || Fail(field, std::string("expected ") + shape + ", got " + ShowJson(v));
    }

    // --- clips ----------------------------------------------------------------------------------
    bool Clip(const Json& v, SoundRecipe& r) {
        if (!Object(v, "", "a recipe {\"length\": s, \"tones\": [...]}")) return false;
        r.name = clip_;
        // Becomes true only for a length that was read and accepted. A given length wins over the
        // one a song works out.
        bool hasLength = false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            bool ok = true;
            if (key == "length")
                ok = hasLength = Float(*it, key, r.length, 0, kMaxLength, true);
            else if (key == "loop")
                ok = Bool(*it, key, r.loop);
            else if (key == "peak")
                ok = Float(*it, key, r.peak, 0, 1, true);
            else if (key != "tones" && key != "song")
                return Fail(key, std::string("unknown field (a clip has ") + kClipKeys + ")");
            if (!ok) return false;
        }
        // Tones are read before the song whatever their order in the file, so they come first in
        // r.tones. That order matters because noise depends on the order of mixing.
        if (auto tones = v.find("tones"); tones != v.end() && !Tones(*tones, r)) return false;
        float songLength = 0;
        if (auto song = v.find("song"); song != v.end() && !Song(*song, r, songLength)) return false;
        // When a length is given beside a song, the song's tones are still all placed. Those
        // starting past the end are dropped by the synth, or wrapped round if the clip loops.
        if (!hasLength) {
            if (songLength <= 0) return Fail("length", "missing (only a song gives its own length)");
            // Float checked only a length written in the file, so a derived one needs its own
            // test: 20 bars of 4 beats at 60 bpm last 80 s and are refused.
            if (songLength > kMaxLength) {
                char why[96];
                std::snprintf(why, sizeof why, "lasts %g s, longer than a clip may be (%g s)", songLength,
                              kMaxLength);
                return Fail("song", why);
            }
            r.length = songLength;
        }
        return true;
    }

    bool SameAs(const Json& v, const std::vector<SoundRecipe>& recipes, SoundRecipe& out) {
        // The one field has to be sameAs itself, since Document calls this only for entries that
        // contain it. That also makes the lookup below valid, as the const [] needs an existing
        // key.
        if (v.size() != 1) return Fail("sameAs", "a clip that is the same as another has no other field");
        const Json& target = v["sameAs"];
        if (target.is_string())
            for (const SoundRecipe& r : recipes)
                if (r.name == target.get_ref<const std::string&>()) {
                    // Takes over everything, loop and peak included; only the name differs.
                    out = r;
                    out.name = clip_;
                    return true;
                }
        return Fail("sameAs",
                    "expected the name of a clip with a recipe of its own, got " + ShowJson(target));
    }

    // --- tones ----------------------------------------------------------------------------------
    enum class Read { NotMine, Done, Failed };

    // Both keys of a pair write the same Tone field, so if both were let through, the one read
    // last would silently win.
    bool OnePitch(const Json& v, const std::string& field, const char* hz, const char* note) {
        if (v.contains(hz) && v.contains(note))
            return Fail(Path(field, note), std::string("give ") + hz + " or " + note + ", not both");
        return true;
    }

    // The fields a tone shares with a song instrument.
    Read ToneField(const std::string& key, const Json& v, const std::string& field, Tone& t) {
        // NotMine means the key is not a shared one and no error has been written, so the caller
        // can try its own keys. After Failed the message is already in place.
        bool ok = true;
        // A note is stored as its frequency: 69 becomes 440 Hz and 81 becomes 880 Hz. The comma
        // expression converts only after Note succeeded and then yields true. endHz and
        // endCutoffHz may be 0, which the synth takes as no slide, whereas hz and cutoffHz must be
        // above 0.
        int note = 0;
        if (key == "wave")
            ok = Enum(v, field, kWaves, t.wave);
        else if (key == "hz")
            ok = Float(v, field, t.hz, 0, 20000, true);
        else if (key == "note")
            ok = Note(v, field, note) && ((t.hz = NoteHz(note)), true);
        else if (key == "endHz")
            ok = Float(v, field, t.endHz, 0, 20000);
        else if (key == "endNote")
            ok = Note(v, field, note) && ((t.endHz = NoteHz(note)), true);
        else if (key == "seconds")
            ok = Float(v, field, t.seconds, 0, kMaxLength);
        else if (key == "envelope")
            ok = Envelope(v, field, t.envelope);
        else if (key == "volume")
            ok = Float(v, field, t.volume, 0, 1);
        else if (key == "duty")
            ok = Float(v, field, t.duty, 0.05f, 0.95f);
        else if (key == "filter")
            ok = Enum(v, field, kFilters, t.filter);
        else if (key == "cutoffHz")
            ok = Float(v, field, t.cutoffHz, 0, 20000, true);
        else if (key == "endCutoffHz")
            ok = Float(v, field, t.endCutoffHz, 0, 20000);
        else if (key == "tremoloHz")
            ok = Float(v, field, t.tremoloHz, 0, 1000);
        else if (key == "tremoloDepth")
            ok = Float(v, field, t.tremoloDepth, 0, 1);
        else
            return Read::NotMine;
        return ok ? Read::Done : Read::Failed;
    }

    // Inside the class this method hides the type of the same name, hence ::Envelope for the
    // parameter.
    bool Envelope(const Json& v, const std::string& field, ::Envelope& out) {
        float e[4];
        if (!ReadVec(v, e, 4) || e[0] < 0 || e[1] < 0 || e[2] < 0 || e[2] > 1 || e[3] < 0)
            return Fail(field,
                        "expected [attack, decay, sustain, release] (seconds >= 0, sustain 0..1), got " +
                            ShowJson(v));
        out = {e[0], e[1], e[2], e[3]};
        return true;
    }

    bool Tones(const Json& list, SoundRecipe& r) {
        if (!List(list, "tones", "a list of tones")) return false;
        for (size_t i = 0; i < list.size(); ++i)
            if (!PlaceTone(list[i], At("tones", i), r)) return false;
        return true;
    }

    // A tone at one or more times, once per pitch of `notes` (`step` apart: an arpeggio; 0: a chord).
    bool PlaceTone(const Json& v, const std::string& field, SoundRecipe& r) {
        if (!Object(v, field, "a tone {\"wave\": ..., \"hz\": ..., ...}")) return false;
        // Looks at the whole object before the loop, which sees one key at a time and could not
        // tell that two of them clash.
        if (!OnePitch(v, field, "hz", "note") || !OnePitch(v, field, "endHz", "endNote")) return false;
        if (v.contains("notes") && (v.contains("hz") || v.contains("note")))
            return Fail(Path(field, "notes"), "give hz, note or notes, only one");
        Tone tone;
        // at{0} is a list holding the single time 0, not a list of zero entries, so a tone without
        // "at" starts once at the beginning of the clip.
        std::vector<float> at{0}, pitches;
        float step = 0;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const std::string f = Path(field, key);
            // The shared fields are tried first; only a key ToneField does not know reaches the
            // tests for at, notes and step.
            const Read read = ToneField(key, *it, f, tone);
            if (read == Read::Failed) return false;
            if (read == Read::Done) continue;
            bool ok = true;
            if (key == "at")
                ok = Times(*it, f, at);
            else if (key == "notes")
                ok = Pitches(*it, f, pitches);
            else if (key == "step")
                ok = Float(*it, f, step, 0, kMaxLength);
            else
                return Fail(f,
                            std::string("unknown field (a tone has ") + kToneFields + ", at, notes, step)");
            if (!ok) return false;
        }
        // Has to wait until the loop is done, since "step" may be met before "notes". Empty
        // pitches mean that "notes" is absent, because Pitches refuses an empty list.
        if (pitches.empty() && v.contains("step"))
            return Fail(Path(field, "step"), "a step goes with notes (an arpeggio), there are none");
        if (pitches.empty()) {
            for (float t : at) r.tones.push_back({tone, t});
            return true;
        }
        // This also discards a slide the tone itself gave through endHz or endNote.
        tone.endHz = 0;  // an arpeggio's notes hold their pitch
        // With at [0, 1], two notes and step 0.25 the first note starts at 0 and 1 and the second
        // at 0.25 and 1.25. With step 0 both start together.
        for (float t : at)
            for (size_t i = 0; i < pitches.size(); ++i) {
                tone.hz = pitches[i];
                r.tones.push_back({tone, t + step * static_cast<float>(i)});
            }
        return true;
    }

    bool Times(const Json& v, const std::string& field, std::vector<float>& out) {
        // Drops the caller's default start, which would otherwise stay beside the times read.
        out.clear();
        if (!v.is_array()) {
            // Float writes through a reference, so the element must exist before the call.
            out.push_back(0);
            return Float(v, field, out[0], 0, kMaxLength);
        }
        // An empty list would place the tone nowhere, so it is an error rather than silence.
        if (v.empty()) return Fail(field, "expected a time or a list of times, got []");
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            if (!Float(v[i], At(field, i), out[i], 0, kMaxLength)) return false;
        return true;
    }

    // Appends to `out` and so expects it empty; the numbers come out as frequencies in Hz.
    bool Pitches(const Json& v, const std::string& field, std::vector<float>& out) {
        if (!v.is_array() || v.empty())
            return Fail(field, "expected a list of MIDI note numbers, got " + ShowJson(v));
        for (size_t i = 0; i < v.size(); ++i) {
            int note = 0;
            if (!Note(v[i], At(field, i), note)) return false;
            out.push_back(NoteHz(note));
        }
        return true;
    }

    // --- songs ----------------------------------------------------------------------------------
    struct Grid {
        int bars = 0;
        // Beats per bar times steps per beat, so 4 beats of 4 steps make 16. Each bar of a track
        // must have exactly this many entries.
        int stepsPerBar = 0;
        float stepSeconds = 0;
        int steps() const { return bars * stepsPerBar; }
    };

    bool Song(const Json& v, SoundRecipe& r, float& length) {
        if (!Object(v, "song", "a song {\"bpm\": ..., \"tracks\": [...]}")) return false;
        // As in Document, unknown names are reported before missing ones, so a typo shows up under
        // its own spelling.
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = it.key() == "instruments";
            for (const char* key : kSongRequired) known = known || it.key() == key;
            if (!known)
                return Fail(
                    Path("song", it.key()),
                    "unknown field (a song has bpm, beatsPerBar, stepsPerBeat, bars, instruments, tracks)");
        }
        // The lookups below use [] on a const object, which is undefined for a key that is not
        // there, so this loop must stay ahead of them.
        for (const char* key : kSongRequired)
            if (!v.contains(key)) return Fail(Path("song", key), "missing");
        float bpm = 0;
        int beatsPerBar = 0, stepsPerBeat = 0;
        Grid grid;
        if (!Float(v["bpm"], "song.bpm", bpm, 0, 1000, true) ||
            !Int(v["beatsPerBar"], "song.beatsPerBar", beatsPerBar, 1, 64) ||
            !Int(v["stepsPerBeat"], "song.stepsPerBeat", stepsPerBeat, 1, 64) ||
            !Int(v["bars"], "song.bars", grid.bars, 1, kMaxSongSteps))
            return false;
        // The limits just checked keep the step count at or below 65536 * 64 * 64 = 2^28, which
        // fits an int, so testing the product afterwards is enough.
        grid.stepsPerBar = beatsPerBar * stepsPerBeat;
        if (grid.steps() > kMaxSongSteps)
            return Fail("song.bars", "at most " + std::to_string(kMaxSongSteps) + " steps in a song");
        // At 120 bpm a beat lasts 0.5 s, and with 4 steps per beat a step lasts 0.125 s. Eight
        // bars of 4 beats then give a length of 32 * 0.5 = 16 s.
        const float beat = 60.0f / bpm;
        grid.stepSeconds = beat / static_cast<float>(stepsPerBeat);
        length = static_cast<float>(grid.bars * beatsPerBar) * beat;

        // Two parallel lists: the instrument called names[i] is instruments[i]. Tracks keep only
        // the index.
        std::vector<std::string> names;
        std::vector<Instrument> instruments;
        // Instruments come before the tracks, which look them up by name. Without any, both lists
        // stay empty and a track can hold nothing but rests and holds.
        if (auto it = v.find("instruments"); it != v.end() && !Instruments(*it, names, instruments))
            return false;
        const Json& tracks = v["tracks"];
        if (!List(tracks, "song.tracks", "a list of tracks")) return false;
        // Each track appends all its tones before the next one starts, so r.tones is in time order
        // within a track but not across tracks.
        for (size_t i = 0; i < tracks.size(); ++i)
            if (!Track(tracks[i], At("song.tracks", i), grid, names, instruments, r)) return false;
        return true;
    }

    bool Instruments(const Json& v, std::vector<std::string>& names, std::vector<Instrument>& out) {
        if (!Object(v, "song.instruments", "{name: instrument, ...}")) return false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string field = Path("song.instruments", it.key());
            if (it.key().empty() || it.key() == kHold || it.key() == kRest)
                return Fail(field, "an instrument name may not be empty, \"-\" or \".\"");
            if (!Object(*it, field, "an instrument {\"wave\": ..., ...}") ||
                !OnePitch(*it, field, "hz", "note") || !OnePitch(*it, field, "endHz", "endNote"))
                return false;
            Instrument ins;
            for (auto f = it->begin(); f != it->end(); ++f) {
                const std::string fieldPath = Path(field, f.key());
                const Read read = ToneField(f.key(), *f, fieldPath, ins.tone);
                if (read == Read::Failed) return false;
                if (read == Read::Done) continue;
                // legato may not be negative in a file, because a value below 0 marks an
                // instrument that gives none.
                bool ok = true;
                if (f.key() == "transpose")
                    ok = Int(*f, fieldPath, ins.transpose, -96, 96);
                else if (f.key() == "legato")
                    ok = Float(*f, fieldPath, ins.legato, 0, kMaxLength);
                else
                    return Fail(fieldPath, std::string("unknown field (an instrument has ") + kToneFields +
                                               ", transpose, legato)");
                if (!ok) return false;
            }
            // Both lists grow together, which keeps their indexes matched.
            names.push_back(it.key());
            out.push_back(ins);
        }
        return true;
    }

    static int IndexOf(const std::vector<std::string>& names, const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }

    bool InstrumentName(const Json& v, const std::string& field, const std::vector<std::string>& names,
                        int& out) {
        // Anything that is not a string counts as an unknown name too, so one message covers both
        // cases.
        out = v.is_string() ? IndexOf(names, v.get<std::string>()) : -1;
        if (out >= 0) return true;
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
        return Fail(field, "unknown instrument " + ShowJson(v) +
                               " (instruments: " + (known.empty() ? "none" : known) + ")");
    }

    bool ReadStep(const Json& v, const std::string& field, const std::vector<std::string>& names,
                  bool pitched, Step& out) {
        // `out` must be a fresh Step, as a rest leaves it as it is.
        if (v.is_string() && v.get_ref<const std::string&>() == kRest) return true;
        if (v.is_string() && v.get_ref<const std::string&>() == kHold) {
            out.kind = Step::Kind::Hold;
            return true;
        }
        // Any other string names an instrument to hit. This works on a track without "play", since
        // the step brings its own instrument.
        if (v.is_string()) {
            out.kind = Step::Kind::Hit;
            return InstrumentName(v, field, names, out.instrument);
        }
        const bool chord = v.is_array();
        // Only the kind of value is tested here; Note checks each number later. An empty chord is
        // refused, so a Notes step has at least one note.
        if (!v.is_number() && !(chord && !v.empty()))
            return Fail(field,
                        "expected a MIDI note, a chord [notes], an instrument name, \"-\" (hold) or "
                        "\".\" (rest), got " +
                            ShowJson(v));
        // PlaceTrack plays notes on the instruments in "play", so with none of them the note would
        // vanish without a sound.
        if (!pitched)
            return Fail(field, "a note on a track that plays no instrument (give the track \"play\")");
        out.kind = Step::Kind::Notes;
        out.notes.resize(chord ? v.size() : 1);
        if (!chord) return Note(v, field, out.notes[0]);
        for (size_t i = 0; i < v.size(); ++i)
            if (!Note(v[i], At(field, i), out.notes[i])) return false;
        return true;
    }

    bool Track(const Json& v, const std::string& field, const Grid& grid,
               const std::vector<std::string>& names, const std::vector<Instrument>& instruments,
               SoundRecipe& r) {
        if (!Object(v, field, "a track {\"play\": [instruments], \"bars\": [[steps], ...]}")) return false;
        std::vector<int> play;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "play" && it.key() != "bars")
                return Fail(Path(field, it.key()), "unknown field (a track has play, bars)");
        // "play" is optional, and an empty list acts like a missing one. An instrument named twice
        // is placed twice for each note.
        if (auto it = v.find("play"); it != v.end()) {
            if (!List(*it, Path(field, "play"), "a list of instrument names")) return false;
            play.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                if (!InstrumentName((*it)[i], At(Path(field, "play"), i), names, play[i])) return false;
        }
        auto bars = v.find("bars");
        if (bars == v.end()) return Fail(Path(field, "bars"), "missing");
        // PlaceTrack takes step numbers modulo the pattern's size, so the pattern must not be
        // empty.
        if (!bars->is_array() || bars->empty())
            return Fail(Path(field, "bars"),
                        "expected a list of bars, each a list of steps, got " + ShowJson(*bars));
        // The bars given repeat until the song ends.
        std::vector<Step> pattern;
        for (size_t b = 0; b < bars->size(); ++b) {
            const Json& bar = (*bars)[b];
            const std::string barField = At(Path(field, "bars"), b);
            // Full bars keep the repeats on the bar lines. Two given bars in a song of three play
            // as first, second, first; given bars beyond the song's end are checked but not
            // played.
            if (!bar.is_array() || bar.size() != static_cast<size_t>(grid.stepsPerBar))
                return Fail(barField, "expected a list of " + std::to_string(grid.stepsPerBar) +
                                          " steps, got " + ShowJson(bar));
            for (size_t s = 0; s < bar.size(); ++s) {
                pattern.emplace_back();
                if (!ReadStep(bar[s], At(barField, s), names, !play.empty(), pattern.back())) return false;
            }
        }
        PlaceTrack(pattern, grid, play, instruments, r);
        return true;
    }

    // Every started step, in time order, becomes tones: each instrument of the track plays the step's
    // notes (a hit plays its own instrument). A note holds through the "-" steps after it, across bars,
    // and round the loop point when the clip loops.
    static void PlaceTrack(const std::vector<Step>& pattern, const Grid& grid, const std::vector<int>& play,
                           const std::vector<Instrument>& instruments, SoundRecipe& r) {
        const int total = grid.steps();
        // Maps a step of the song to the pattern, which starts over when it runs out.
        auto stepAt = [&](int k) -> const Step& { return pattern[static_cast<size_t>(k) % pattern.size()]; };
        for (int k = 0; k < total; ++k) {
            const Step& step = stepAt(k);
            // A hold makes no tone of its own: the note before it has counted it already. A hold
            // with no note before it is therefore silent.
            if (step.kind == Step::Kind::Rest || step.kind == Step::Kind::Hold) continue;
            int steps = 1;
            // j is brought back into the song before stepAt wraps it into the pattern, because the
            // song may end partway through a repeat. In a song of 48 steps over a pattern of 32,
            // step 48 is the song's step 0, while 48 % 32 would pick step 16.
            for (int j = k + 1;
                 steps < total && (r.loop || j < total) && stepAt(j % total).kind == Step::Kind::Hold; ++j)
                ++steps;
            // Computed from k rather than summed step by step, so rounding errors do not build up
            // over a long song.
            const float at = static_cast<float>(k) * grid.stepSeconds;
            // A null `note` marks a hit, which keeps the instrument's own pitch and slide.
            auto place = [&](const Instrument& ins, const int* note) {
                Tone t = ins.tone;
                if (note) {
                    t.hz = NoteHz(*note + ins.transpose);
                    t.endHz = 0;
                }
                // Applies to hits as well. A note over 2 steps of 0.125 s with a legato of 0.05
                // gets 0.2 s.
                if (ins.legato >= 0) t.seconds = static_cast<float>(steps) * grid.stepSeconds - ins.legato;
                r.tones.push_back({t, at});
            };
            if (step.kind == Step::Kind::Hit) {
                place(instruments[static_cast<size_t>(step.instrument)], nullptr);
                continue;
            }
            // The index is valid without a test, because InstrumentName let only known names
            // through.
            for (int i : play)
                for (const int& note : step.notes) place(instruments[static_cast<size_t>(i)], &note);
        }
    }

    const std::string& file_;
    std::string& error_;
    std::string clip_;  // the clip being read, for messages
};

}  // namespace

bool ParseSoundText(const std::string& text, const std::string& file, std::vector<SoundRecipe>& out,
                    std::string& error) {
    Json doc;
    if (!ParseJsonText(text, file, doc, error)) return false;
    // The temporary reader lives until Document returns, so its references to `file` and `error`
    // hold throughout.
    return SoundReader(file, error).Document(doc, out);
}

bool LoadSoundFile(const std::string& path, std::vector<SoundRecipe>& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot read the file";
        return false;
    }
    // The path doubles as the file name in messages.
    return ParseSoundText(text, path, out, error);
}

bool InstallSounds(World& world, const std::string& assetsDir, std::string& error) {
    const std::string path = assetsDir + "/sounds.json";
    std::error_code ec;
    // The overload with an error code does not throw; it returns false when the check itself
    // fails, which then counts as no file.
    if (!std::filesystem::exists(path, ec)) return true;
    std::vector<SoundRecipe> recipes;
    if (!LoadSoundFile(path, recipes, error)) return false;
    // Reached only after the whole file was read, so a broken file leaves the library's recipes as
    // they were.
    world.GetOrCreate<Audio>().clips().SetRecipes(std::move(recipes));
    return true;
}

/*
 * Builds tracks from path strings, keeps the keys of each track sorted by time and works out a
 * track's value at any moment. Callers refer to tracks and keys by index, and the editing calls
 * answer a wrong index or track type with -1 or false. The sorted order is kept on insertion, and
 * ValueAt's binary search depends on it.
 */
#include "Engine/Canvas/Animation.h"

#include <algorithm>

namespace Engine {

int Animation::AddValueTrack(const std::string& path, Interpolation interpolation) {
    Track t;
    t.type = TrackType::Value;
    // Only the first colon splits: "Label:position:y" gives node "Label" and property
    // "position:y". Without a colon the whole text is the property and the node is ".".
    const auto colon = path.find(':');
    std::string node = colon == std::string::npos ? std::string() : path.substr(0, colon);
    t.nodePath = node.empty() ? std::string(1, '.') : std::move(node);
    t.property = colon == std::string::npos ? path : path.substr(colon + 1);
    t.interpolation = interpolation;
    // Adding a track can move the others in memory, so pointers from GetTrack should not be kept
    // across it; indices stay valid.
    _Tracks.push_back(std::move(t));
    return int(_Tracks.size()) - 1;
}

int Animation::AddMethodTrack(const std::string& nodePath) {
    Track t;
    t.type = TrackType::Method;
    t.nodePath = nodePath.empty() ? std::string(1, '.') : nodePath;
    _Tracks.push_back(std::move(t));
    return int(_Tracks.size()) - 1;
}

// Compares with the stored form, so a track added as "modulate" is found as ".:modulate".
int Animation::FindTrack(const std::string& path) const {
    for (std::size_t i = 0; i < _Tracks.size(); ++i) {
        const Track& t = _Tracks[i];
        const std::string full = t.type == TrackType::Value ? t.nodePath + ":" + t.property : t.nodePath;
        if (full == path) return int(i);
    }
    return -1;
}

namespace {
// Finds the first key that is not earlier and replaces it at the same time, or inserts before it.
// With keys at 0, 0.5 and 1, a key at 0.25 gets index 1 and the later indices go up by one.
int Insert(std::vector<Animation::Key>& keys, Animation::Key key) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                                     [](const Animation::Key& k, double t) { return k.time < t; });
    if (it != keys.end() && std::fabs(it->time - key.time) < 1e-9) {
        *it = std::move(key);
        return int(it - keys.begin());
    }
    return int(keys.insert(it, std::move(key)) - keys.begin());
}
} // namespace

int Animation::InsertKey(int track, double time, Variant value) {
    Track* t = GetTrack(track);
    if (!t || t->type != TrackType::Value) return -1;
    Key k;
    // A negative time becomes 0 and so replaces a key already there.
    k.time = std::max(0.0, time);
    k.value = std::move(value);
    return Insert(t->keys, std::move(k));
}

int Animation::InsertMethodKey(int track, double time, std::string method, std::vector<Variant> args, Method call) {
    Track* t = GetTrack(track);
    if (!t || t->type != TrackType::Method) return -1;
    Key k;
    k.time = std::max(0.0, time);
    k.method = std::move(method);
    k.args = std::move(args);
    k.call = std::move(call);
    return Insert(t->keys, std::move(k));
}

int Animation::GetKeyCount(int track) const {
    const Track* t = GetTrack(track);
    return t ? int(t->keys.size()) : 0;
}

bool Animation::SetKeyValue(int track, int key, Variant value) {
    Track* t = GetTrack(track);
    if (!t || key < 0 || key >= int(t->keys.size())) return false;
    t->keys[std::size_t(key)].value = std::move(value);
    return true;
}

Variant Animation::GetKeyValue(int track, int key) const {
    const Track* t = GetTrack(track);
    if (!t || key < 0 || key >= int(t->keys.size())) return {};
    return t->keys[std::size_t(key)].value;
}

Variant Animation::ValueAt(int track, double time) const {
    const Track* t = GetTrack(track);
    if (!t || t->type != TrackType::Value || t->keys.empty()) return {};
    const auto& keys = t->keys;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so both
    // neighbours exist. For keys at 0 and 2, time 0.5 gives a weight of 0.25.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](double v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (t->interpolation == Interpolation::Step || std::holds_alternative<bool>(a.value)) return a.value;
    const double span = b.time - a.time;
    return InterpolateVariant(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0);
}

} // namespace Engine

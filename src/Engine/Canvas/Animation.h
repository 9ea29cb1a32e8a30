// A timeline of keyed tracks for the animation player. A value track drives one property of
// one node ("Sprite:modulate", "Label:position:y"; the node part is relative to the player's
// root, "." for the root itself), with linear or step interpolation between keys of real,
// vector, colour or bool values (bools always step). A method track calls a function at its
// keys. Key values can be changed while the game runs (a flash colour written into a key).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Variant.h"

namespace Engine {

class Node;

class Animation {
public:
    enum class TrackType { Value, Method };
    enum class Interpolation { Linear, Step };
    // Called with the resolved target node and the key's arguments.
    using Method = std::function<void(Node* target, const std::vector<Variant>& args)>;

    struct Key {
        double time = 0.0;
        Variant value;                // value tracks
        std::string method;           // method tracks: the name (for the log and callables)
        std::vector<Variant> args;
        Method call;
    };
    struct Track {
        TrackType type = TrackType::Value;
        std::string nodePath;         // part before the first ':'
        std::string property;         // the rest ("modulate", "position:y")
        Interpolation interpolation = Interpolation::Linear;
        bool enabled = true;
        std::vector<Key> keys;        // sorted by time
    };

    explicit Animation(double length = 1.0, bool loop = false) : _Length(length), _Loop(loop) {}

    void SetLength(double length) { _Length = std::max(0.0, length); }
    double GetLength() const { return _Length; }
    void SetLoop(bool loop) { _Loop = loop; }
    bool IsLooping() const { return _Loop; }

    // "Node/Path:property[:part]"; returns the track index.
    int AddValueTrack(const std::string& path, Interpolation interpolation = Interpolation::Linear);
    // "Node/Path" of the node the calls go to.
    int AddMethodTrack(const std::string& nodePath);
    int GetTrackCount() const { return int(_Tracks.size()); }
    // -1 when no track has that path (value tracks: "Node:property").
    int FindTrack(const std::string& path) const;
    Track* GetTrack(int index) { return index >= 0 && index < int(_Tracks.size()) ? &_Tracks[std::size_t(index)] : nullptr; }
    const Track* GetTrack(int index) const {
        return index >= 0 && index < int(_Tracks.size()) ? &_Tracks[std::size_t(index)] : nullptr;
    }

    // Keys are kept in time order; inserting at an existing time replaces that key.
    int InsertKey(int track, double time, Variant value);
    int InsertMethodKey(int track, double time, std::string method, std::vector<Variant> args = {}, Method call = {});
    int GetKeyCount(int track) const;
    bool SetKeyValue(int track, int key, Variant value);
    Variant GetKeyValue(int track, int key) const;

    // The value of a value track at a time (nil without keys).
    Variant ValueAt(int track, double time) const;

private:
    double _Length;
    bool _Loop;
    std::vector<Track> _Tracks;
};

using AnimationPtr = std::shared_ptr<Animation>;

} // namespace Engine

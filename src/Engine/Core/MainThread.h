// Which thread is the main thread: the one that runs the scene tree (it makes the tree and
// steps its frames). Scene objects may be touched only there; debug assertions ask here.
#pragma once

namespace Engine {

// True on the thread that made or last stepped a scene tree, and on any thread before a
// tree exists (start-up code that runs before the tree has no other thread to fear).
bool IsMainThread();

namespace MainThread {
// Called by the scene tree when it is made and at every frame.
void Claim();
} // namespace MainThread

} // namespace Engine

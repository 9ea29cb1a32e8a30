// The canvas: everything the game draws. Read this first.
//
//   Window            the SDL window and renderer (or nothing, headless); design size 1680 x 900
//                     letterboxed into the window; modes, vertical sync, screenshots.
//   FramePacer        frame-rate cap and low-processor sleeping for the run loop.
//   CanvasRenderer    Draw(root) once a frame: walks the tree, culls, sorts by layer, z-index
//                     and tree order, and paints through one Painter; then Window::Present().
//   Painter           shapes, pictures, text and effects turned into batched triangles for
//                     the RenderDevice (SDL_RenderGeometry, or counting only when headless).
//   Nodes             CanvasItem (visibility, modulate, z-index, top-level, material, draw
//                     callback), Node2D, CanvasLayer, Camera2D, Sprite2D, AnimatedSprite2D with
//                     SpriteFrames, AnimationPlayer with Animation, CpuParticles2D, Label2D,
//                     Line2D, Polygon2D, Path2D, PathFollow2D, RemoteTransform2D.
//   Resources         Texture, TextureCache (magenta placeholder), Font, FontCache (default
//                     and CJK fallback fonts from data/fonts), GlyphAtlas, Material (the named
//                     effects) with TextureVariants, Curve2D, Image (PNG), CanvasFormats (the
//                     resource loader's picture and font formats).
//
// A frame of the run loop, windowed or headless alike:
//     tree.Step(delta); renderer.Draw(tree.GetRoot()); window.Present(); pacer.EndFrame(...);
#pragma once

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/FramePacer.h"
#include "Engine/Canvas/Label2D.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Canvas/Polygon2D.h"
#include "Engine/Canvas/RemoteTransform2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/TextureCache.h"
#include "Engine/Canvas/Window.h"

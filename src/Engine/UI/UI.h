// The interface toolkit, read this first. Every screen is a tree of controls (Control.h):
// rectangles placed by anchors and offsets in their parent, or by a container (Container.h
// and the boxes, grids, flows, margins, centre, panel, aspect and scroll containers). The
// interface service (Gui.h), made per scene tree when the first control enters it, delivers
// input (mouse filters, hover, capture, touch), keeps the focus and moves it with the "ui_*"
// actions, shows tooltips, and lays out dirty containers once per frame. Looks come from
// themes (Theme.h, DefaultTheme.cpp) with style boxes (StyleBoxFlat.h, StyleBoxTexture.h).
// Text is Label.h (plain) or RichTextLabel.h (the markup documented in RichTextParser.h,
// custom effects in RichTextEffect.h). Buttons derive from BaseButton.h. Texts that are
// translation keys are translated and follow locale changes. The interface is laid out in
// the design size (1680 x 900) divided by the UI scale and drawn scaled by it.
#pragma once

#include "Engine/UI/AspectRatioContainer.h"
#include "Engine/UI/BaseButton.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/CheckButton.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Container.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LinkButton.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/NinePatchRect.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/Range.h"
#include "Engine/UI/RichTextEffect.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/StyleBoxTexture.h"
#include "Engine/UI/TextureButton.h"
#include "Engine/UI/TextureProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "Engine/UI/Theme.h"
